/*
 * Runs the main window: it stacks the program's views in one central widget, keeps a table of
 * commands that fills the menus, the toolbar and the shortcuts, follows the window's state to save
 * its restored rectangle, and takes the program down on close. Each command entry carries a run
 * callback and an update callback that read the application's current view and document each time,
 * so the same actions serve every view. OnCreate must run before BuildMenus, because the menus
 * take their actions from the table OnCreate fills. An event filter on the whole application sees
 * every key for this window, tracks Alt, Shift and Ctrl, and turns F1 on a menu entry into a help
 * topic.
 */
#include "app/mainframe.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSessionManager>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QWindowStateChangeEvent>
#include <algorithm>

#include "app/editordialogsimpl.h"  // the symbol library's load
#include "app/views.h"
#include "app/zephapp.h"
#include "document/document.h"
#include "document/drawingfile.h"
#include "editor/editorstate.h"
#include "editor/zephview.h"
#include "items/intersect.h"
#include "platform/desktop.h"
#include "items/usedsegments.h"
#include "platform/qt/imagecontext.h"
#include "platform/qt/modalrun.h"
#include "spell/spell.h"
#include "support/filestatus.h"
#include "support/help.h"
#include "support/log.h"
#include "support/options.h"
#include "support/screen.h"
#include "support/sharedconfig.h"
#include "support/strings.h"
#include "support/sysinfo.h"
#include "support/uiutil.h"
#include "support/usagelog.h"

namespace {

// Trace codes given to LogScope, one for each method traced below.
constexpr int kLogCreate = 1108;
constexpr int kLogCheckFonts = 1101;
constexpr int kLogSysCommand = 1152;
constexpr int kLogMove = 1113;
constexpr int kLogSize = 1151;
constexpr int kLogClose = 1107;
constexpr int kLogEndSession = 1120;
constexpr int kLogActivate = 1106;
constexpr int kLogInitialValues = 1115;
constexpr int kLogStandard = 1119;
constexpr int kLogKeepOptions = 1116;
constexpr int kLogChooseLibrary = 1103;
constexpr int kLogSymbolSelect = 1124;
constexpr int kLogChooseSymbol = 1130;
constexpr int kLogTaskDone = 1104;

// A recent file's path as the File menu shows it: at most kRecentPathChars average characters
// wide, a longer one shortened in the middle of its folder so that the file's name stays whole.
constexpr int kRecentPathChars = 48;

// Returns the path untouched when it fits; otherwise only the folder part is elided, so with an
// average width of 7 pixels the limit is 336 pixels and a long folder loses its middle while the
// file name stays whole.
QString ShortenedRecentPath(const QString& path, const QFontMetrics& metrics) {
  const int most = metrics.averageCharWidth() * kRecentPathChars;
  if (metrics.horizontalAdvance(path) <= most) return path;
  // Either separator counts, and lastIndexOf gives -1 for a missing one, so slash is negative only
  // when the path has neither.
  const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  if (slash < 0) return metrics.elidedText(path, Qt::ElideMiddle, most);
  // The name starts at the separator, so the separator stays with the name and the elided folder
  // needs none of its own.
  const QString name = path.mid(slash);
  // Room can be negative when the name alone is wider than the limit; the floor below then keeps
  // one folder character and the ellipsis, and the result is wider than the limit.
  const int room = most - metrics.horizontalAdvance(name);
  // At least the folder's first character and the mark of what was left out.
  const QString folder =
      metrics.elidedText(path.left(slash), Qt::ElideMiddle,
                         std::max(room, metrics.horizontalAdvance(path.left(1) + QChar(0x2026))));
  return folder + name;
}

// One command range, both ends inclusive, and the help topic every id in it opens.
struct HelpTopicRow {
  int first;
  int last;
  int topic;
};

// F1 on a menu entry: the command's topic in the program's help-topic table.
constexpr HelpTopicRow kMenuHelpTopics[] = {
    {57634, 57634, 0},  {33038, 33038, 1},  {32776, 32776, 2},  {32788, 32788, 3},
    {57644, 57644, 4},  {57643, 57643, 5},  {32803, 32803, 6},  {32771, 32771, 7},
    {57665, 57665, 8},  {57600, 57600, 9},  {57601, 57601, 10}, {57605, 57605, 11},
    {32784, 32784, 12}, {57607, 57607, 13}, {57606, 57606, 14}, {57603, 57603, 16},
    {57604, 57604, 17}, {57664, 57664, 18}, {32793, 32793, 19}, {32782, 32782, 20},
    {57666, 57666, 21}, {32773, 32773, 22}, {32781, 32781, 23}, {32789, 32792, 24},
    {32785, 32785, 25}, {32783, 32783, 26}, {33095, 33095, 27}, {32778, 32778, 28},
    {32777, 32777, 29}, {32780, 32780, 30}, {32799, 32799, 31}, {32795, 32795, 32},
    {32801, 32801, 33}, {32797, 32797, 34}, {32796, 32796, 35}, {32800, 32800, 36},
    {32787, 32787, 37}, {32810, 32810, 38}, {32775, 32775, 39}, {32779, 32779, 40},
    {32816, 32816, 41}, {59393, 59393, 42}, {32815, 32815, 43}, {32811, 32811, 44},
    {32812, 32812, 45},
};

// Help > Text size: the entries in menu order and the help file each selects.
constexpr int kTextSizeFile[4] = {1, 0, 2, 3};  // small, medium, large, extra large

// A family counts as installed when the font database lists it, or when asking for it yields
// either that family or the given substitute, compared without case.
bool IsFamilyAvailable(const QString& family, const QString& substitute) {
  if (QFontDatabase::hasFamily(family)) return true;
  // The metric-compatible face the system puts in its place counts as the font itself.
  const QFontInfo info{QFont(family)};
  return info.family().compare(family, Qt::CaseInsensitive) == 0 ||
         info.family().compare(substitute, Qt::CaseInsensitive) == 0;
}

// The saved rectangle as the window takes it: the settings file may have been edited by hand,
// so each value is held to the desktop (no larger, wholly on it) before anything is added up.
QRect SavedRestoreRect(const WindowPosition& p, const QRect& desktop) {
  // The max with 1 keeps clamp's lower bound no higher than its upper bound on an empty desktop,
  // and qint64 keeps the sums below from overflowing on values edited by hand.
  const qint64 width = std::clamp<qint64>(p.width, 1, std::max(desktop.width(), 1));
  const qint64 height = std::clamp<qint64>(p.height, 1, std::max(desktop.height(), 1));
  // Because width is at most the desktop width, the upper bound is never below desktop.left();
  // with a 1920-wide desktop at 0, a saved x of 1800 and width 400 gives x = 1520.
  const qint64 x =
      std::clamp<qint64>(p.x, desktop.left(), qint64(desktop.left()) + desktop.width() - width);
  const qint64 y =
      std::clamp<qint64>(p.y, desktop.top(), qint64(desktop.top()) + desktop.height() - height);
  return QRect(int(x), int(y), int(width), int(height));
}

// The toggle commands, whose actions show a check mark; the four Help text sizes have consecutive
// ids from kHelpTextMedium.
bool IsCheckableCommand(int id) {
  return id == cmd::kViewToolBar || id == cmd::kViewStatusBar || id == cmd::kViewPicture ||
         id == cmd::kViewHidden || id == cmd::kPickColour ||
         (id >= cmd::kHelpTextMedium && id <= cmd::kHelpTextMedium + 3);
}

}  // namespace

// Keeps the low 24 bits and replaces the top byte with 0x02, so 0xFF123456 becomes 0x02123456.
std::uint32_t MakePaletteRgb(std::uint32_t colour) { return (colour & 0xFFFFFFu) | 0x02000000u; }

int HelpTopicOfCommand(int id) {
  for (const HelpTopicRow& row : kMenuHelpTopics) {
    if (id >= row.first && id <= row.last) return row.topic;
  }
  return -1;
}

// The views are added later through AddView; the stack shows one at a time.
CMainFrame::CMainFrame(CZephApp& app) : m_app(app) {
  setObjectName(QStringLiteral("MainFrame"));
  m_stack = new QStackedWidget(this);
  setCentralWidget(m_stack);
}

// Undoes what OnCreate registered; the view frame is cleared only while it still names this frame,
// so another frame registered since keeps its place.
CMainFrame::~CMainFrame() {
  qApp->removeEventFilter(this);
  if (&GetViewFrame() == this) SetViewFrame(nullptr);
  SetStatusBar(nullptr);
}

// Measures the display through a one-pixel image context given the screen's device caps, before
// any widget exists, then builds the toolbar, the command table and the shortcuts.
int CMainFrame::OnCreate() {
  LogScope trace(kLogCreate);
  {
    // The set-up measures the screen itself: its size decides the fonts and the colours.
    QImage probe(1, 1, QImage::Format_RGB32);
    zeph::CImageContext dc(probe);
    dc.SetDeviceCaps(zeph::ScreenDeviceCaps());
    SetUpDisplay(dc);
  }
  m_toolBar = new QToolBar(tr("Toolbar"), this);
  m_toolBar->setObjectName(QStringLiteral("ToolBar"));
  m_toolBar->setMovable(false);
  addToolBar(Qt::TopToolBarArea, m_toolBar);
  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  // Shows program string 0xE001 when it loads with any text, and "Ready" when it comes back empty.
  statusBar()->showMessage(LoadProgramString(0xE001).isEmpty() ? tr("Ready") : LoadProgramString(0xE001));
  AddCommands();
  m_commands.FillToolBar(*m_toolBar,
                         std::initializer_list<int>{cmd::kFileNew, cmd::kFileOpen, cmd::kFileSave, 0,
                                                    cmd::kFilePrint, cmd::kFilePreview, 0, cmd::kEditUndo,
                                                    cmd::kEditRedo, cmd::kEditCopy, cmd::kPickColour, 0,
                                                    cmd::kViewZoomIn, cmd::kViewZoomOut, cmd::kViewFit, 0,
                                                    cmd::kHelpCurrentTool});
  m_commands.AddShortcutsTo(*this);
  // Menu, toolbar and shortcuts agree at every moment, not only when a menu opens.
  m_commands.KeepActionsCurrent();
  // The toolbar starts hidden; the views show it as they need.
  m_toolBar->hide();
  // From here this frame is the program's view frame and status bar, and every key event of the
  // application passes through eventFilter.
  SetViewFrame(this);
  SetStatusBar(this);
  qApp->installEventFilter(this);
  // Ending the desktop session asks the save question as closing does.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
    // Cancelling the session manager's request stops the logout when the user declines to close
    // the drawing.
    if (!OnQueryEndSession()) manager.cancel();
  });
  return trace.Return(0);
}

// A null view is ignored.
void CMainFrame::AddView(QWidget* view) {
  if (view != nullptr) m_stack->addWidget(view);
}

void CMainFrame::ShowView(QWidget* view) {
  // Recorded even when null; the print and preview commands look up their view from it.
  m_activeView = view;
  if (view != nullptr) {
    m_stack->setCurrentWidget(view);
    view->show();
    view->setFocus();
  }
}

// ---- Commands ----

void CMainFrame::AddViewCommand(int id, const QString& text, const QKeySequence& key, const QString& icon,
                                const QString& statusTip) {
  // Entries for commands the editing view handles itself: run does nothing unless the editing view
  // is active, and the entry is enabled only when that view reports a positive value.
  zeph::CommandEntry e;
  e.id = id;
  e.text = text;
  e.shortcut = key;
  e.iconName = icon;
  e.statusTip = statusTip;
  e.checkable = IsCheckableCommand(id);
  e.run = [this, id] {
    if (m_app.GetActiveViewCode() == kViewEditing) m_app.GetViews().RunEditingCommand(id);
  };
  // Copy, like Wipe and Print, has nothing to work on in an empty drawing.
  const bool needsItems = id == cmd::kEditCopy;
  e.update = [this, id, needsItems](zeph::CCmdUI& ui) {
    // Stays -1 unless the editing view reports a check state, so commands with none keep their
    // check mark untouched.
    int check = -1;
    const int enabled =
        m_app.GetActiveViewCode() == kViewEditing ? m_app.GetViews().UpdateEditingCommand(id, check) : 0;
    ui.Enable(enabled > 0 && (!needsItems || m_app.OnUpdateItemCommands() != 0));
    if (check >= 0) ui.SetCheck(check);
  };
  m_commands.Add(std::move(e));
}

void CMainFrame::AddCommands() {
  using zeph::CCmdUI;
  using zeph::CommandEntry;
  // The general entry: an empty update callback, key or icon name is left as the entry's default.
  auto add = [this](int id, const QString& text, std::function<void()> run,
                    std::function<void(CCmdUI&)> update = {}, const QKeySequence& key = {},
                    const QString& icon = {}) {
    CommandEntry e;
    e.id = id;
    e.text = text;
    e.run = std::move(run);
    e.update = std::move(update);
    e.shortcut = key;
    e.iconName = icon;
    e.checkable = IsCheckableCommand(id);
    m_commands.Add(std::move(e));
  };
  // Looks up the active document on each call, so every callback acts on the document current when
  // it runs, not at registration.
  auto doc = [this] { return m_app.GetActiveDocument(); };
  auto items = [this](CCmdUI& ui) { ui.Enable(m_app.OnUpdateItemCommands() != 0); };
  // Builds an update callback that enables the command only while IsDialogAvailable reports its
  // dialog.
  auto later = [](int id) { return [id](CCmdUI& ui) { ui.Enable(IsDialogAvailable(id)); }; };
  // The active view as a print view; null makes Print and Print preview do nothing.
  auto printView = [this]() -> CZephView* { return m_app.GetViews().AsPrintView(m_activeView); };

  // File
  add(cmd::kFileNew, tr("&New\tCtrl+N"), [this] { m_app.OnFileNew(); }, {}, QKeySequence::New,
      QStringLiteral("tb_new"));
  add(cmd::kFileOpen, tr("&Open...\tCtrl+O"), [this] { m_app.OnFileOpen(); }, {}, QKeySequence::Open,
      QStringLiteral("tb_open"));
  add(cmd::kFileAdd, tr("Ad&d..."), [doc] { if (doc()) doc()->OnFileAdd(); },
      [this](CCmdUI& ui) { ui.Enable(m_app.GetActiveViewCode() == kViewEditing); });
  add(cmd::kFileSave, tr("&Save\tCtrl+S"), [doc] { if (doc()) doc()->OnFileSave(); },
      [doc](CCmdUI& ui) { ui.Enable(doc() != nullptr && doc()->OnUpdateFileSave() != 0); }, QKeySequence::Save,
      QStringLiteral("tb_save"));
  add(cmd::kFileSaveAs, tr("Save &as..."), [doc] { if (doc()) doc()->OnFileSaveAs(); });
  add(cmd::kFilePrint, tr("&Print...\tCtrl+P"),
      [printView] { if (CZephView* v = printView()) v->OnFilePrint(kIdFilePrint); }, items, QKeySequence::Print,
      QStringLiteral("tb_print"));
  add(cmd::kFilePreview, tr("Print pre&view"),
      [printView] {
        if (CZephView* v = printView()) v->OnFilePrintPreview(kIdEditorPrintPreview);
      },
      items, {}, QStringLiteral("tb_preview"));
  add(cmd::kFilePageSetup, tr("Page set&up..."), [this] { ShowOptionSheet(this, cmd::kFilePageSetup); },
      later(cmd::kFilePageSetup));
  add(cmd::kFilePrinterSetup, tr("P&rinter setup..."), [this] { m_app.OnFilePrinterSetup(); });
  add(cmd::kFileExit, tr("E&xit"), [this] { close(); });
  // One command per recent-file slot; slot i opens the i-th path only if the list still has that
  // many when the command runs.
  for (int i = 0; i < kRecentFileCount; ++i) {
    add(cmd::kFileMru1 + i, QString(), [this, i] {
      // A copy: opening reorders the list (and saving first may too) while the path is used.
      const QStringList& paths = m_app.GetRecentFiles().Paths();
      if (i < paths.size()) m_app.OpenDocumentFile(QString(paths[i]));
    });
  }

  // Edit
  AddViewCommand(cmd::kEditUndo, tr("&Undo\tCtrl+Z"), QKeySequence::Undo, QStringLiteral("tb_undo"));
  AddViewCommand(cmd::kEditRedo, tr("&Redo\tCtrl+Y"), QKeySequence(Qt::CTRL | Qt::Key_Y), QStringLiteral("tb_redo"));
  AddViewCommand(cmd::kEditCopy, tr("&Copy\tCtrl+C"), QKeySequence::Copy, QStringLiteral("tb_copy"));
  // No menu carries it: the toolbar button's tip names it, the status bar says what it does.
  AddViewCommand(cmd::kPickColour, tr("Pick colour"), {}, QStringLiteral("tb_pickcolour"),
                 tr("Pick the colour of an existing item."));
  add(cmd::kEditWipe, tr("&Wipe"), [doc] { if (doc()) doc()->OnEditWipe(); }, items);
  AddViewCommand(cmd::kEditPrintingScale, tr("P&rinting scale..."));
  AddViewCommand(cmd::kEditRealWorldScale, tr("&Real world scale..."));
  add(cmd::kEditDictionary, tr("&Dictionary..."), [doc] { if (doc()) doc()->OnEditDictionary(); },
      [doc](CCmdUI& ui) { ui.Enable(doc() != nullptr && doc()->OnUpdateEditDictionary() != 0); });
  add(cmd::kEditPictureInsert, tr("&Insert..."), [this] { m_app.OnEditPictureInsert(); },
      later(cmd::kEditPictureInsert));
  add(cmd::kEditPictureScale, tr("&Scale..."), [] {}, [](CCmdUI& ui) { ui.Enable(false); });

  // View
  add(cmd::kViewToolBar, tr("&Toolbar"), [this] { OnViewToolBar(); },
      [](CCmdUI& ui) { ui.SetCheck(GetOptionFlag(kOptionToolBar) != 0 ? 1 : 0); });
  add(cmd::kViewStatusBar, tr("&Status Bar"), [this] { statusBar()->setVisible(!statusBar()->isVisible()); },
      [this](CCmdUI& ui) { ui.SetCheck(statusBar()->isVisible() ? 1 : 0); });
  AddViewCommand(cmd::kViewFit, tr("&Fit\tF8"), {}, QStringLiteral("tb_fit"));
  AddViewCommand(cmd::kViewRedraw, tr("Re&draw\tF3"));
  AddViewCommand(cmd::kViewZoomIn, tr("&Zoom in\tF9"), QKeySequence(Qt::Key_F9), QStringLiteral("tb_zoomin"));
  AddViewCommand(cmd::kViewZoomOut, tr("Zoom &out\tF10"), QKeySequence(Qt::Key_F10), QStringLiteral("tb_zoomout"));
  AddViewCommand(cmd::kViewGrid, tr("&Grid settings..."));
  AddViewCommand(cmd::kViewHidden, tr("&Hidden objects"));
  AddViewCommand(cmd::kViewObjectList, tr("Object &list..."));
  add(cmd::kViewPicture, tr("&Picture"), [this] { m_app.OnViewPicture(); }, [this](CCmdUI& ui) {
    ui.Enable(m_app.OnUpdateViewPictureEnabled() != 0);
    ui.SetCheck(m_app.OnUpdateViewPictureChecked());
  });

  // Options
  add(cmd::kOptionsPreferences, tr("&Preferences..."), [this] { ShowOptionSheet(this, cmd::kOptionsPreferences); },
      later(cmd::kOptionsPreferences));
  add(cmd::kOptionsInitial, tr("&Initial values"), [this] { OnOptionsInitialValues(); });
  add(cmd::kOptionsStandard, tr("&Standard"), [this] { OnOptionsStandard(); });
  add(cmd::kOptionsKeep, tr("&Keep options"), [this] { OnOptionsKeep(); },
      [](CCmdUI& ui) { ui.Enable(g_keepOptions == 1); });
  add(cmd::kOptionsName, tr("&Name..."), [this] { m_app.OnOptionsName(); }, later(cmd::kOptionsName));
  add(cmd::kOptionsManager, tr("&Manager..."), [this] { ShowOptionSheet(this, cmd::kOptionsManager); },
      later(cmd::kOptionsManager));

  // Symbol
  auto symbolHeld = [](CCmdUI& ui) {
    // Shared by the four transform commands: enabled only while g_symbolDoc exists, holds at least
    // one item and the rotate dialog is available.
    ui.Enable(g_symbolDoc != nullptr && g_symbolDoc->GetItemCount() > 0 && IsDialogAvailable(cmd::kSymbolRotate));
  };
  add(cmd::kSymbolLibrary, tr("&Library..."), [this] { ChooseSymbolLibrary(); }, later(cmd::kSymbolLibrary));
  add(cmd::kSymbolSelect, tr("&Select..."), [this] { OnSymbolSelect(); }, later(cmd::kSymbolSelect));
  add(cmd::kSymbolRotate, tr("&Rotate..."), [this] { OnSymbolTransform(cmd::kSymbolRotate); }, symbolHeld);
  add(cmd::kSymbolReflect, tr("&Reflect..."), [this] { OnSymbolTransform(cmd::kSymbolReflect); }, symbolHeld);
  add(cmd::kSymbolEnlarge, tr("&Enlarge..."), [this] { OnSymbolTransform(cmd::kSymbolEnlarge); }, symbolHeld);
  add(cmd::kSymbolStretch, tr("S&tretch..."), [this] { OnSymbolTransform(cmd::kSymbolStretch); }, symbolHeld);

  // Help
  add(cmd::kHelpContents, tr("&Contents"), [this] { m_app.OnHelpContents(); });
  add(cmd::kHelpIndex, tr("&Index"), [this] { m_app.OnHelpIndex(); });
  AddViewCommand(cmd::kHelpCurrentTool, tr("Current &tool"), {}, QStringLiteral("tb_help"));
  add(cmd::kHelpSupport, tr("&Support"), [this] { m_app.OnHelpSupport(); });
  const QString sizes[4] = {tr("S&mall"), tr("&Medium"), tr("&Large"), tr("&Extra large")};
  // Entry i selects the help file kTextSizeFile[i], so Small (i = 0) selects file 1; it is enabled
  // only when that file was found and checked when the saved option equals that file.
  for (int i = 0; i < 4; ++i) {
    add(cmd::kHelpTextMedium + i, sizes[i], [this, i] { OnHelpTextSize(i); }, [i](CCmdUI& ui) {
      const int file = kTextSizeFile[i];
      ui.Enable(g_helpFileFound[static_cast<std::size_t>(file)] >= 0);
      ui.SetCheck(GetOptionShort(kOptionHelpTextSize) == file ? 1 : 0);
    });
  }
  add(cmd::kHelpCheckUpdates, tr("Check for updates..."), [this] { m_app.OnHelpCheckForUpdates(); },
      later(cmd::kHelpCheckUpdates));
  add(cmd::kHelpAbout, tr("&About Zephorin..."), [this] { m_app.OnHelpAbout(); }, later(cmd::kHelpAbout));
}

// The frame's event filter goes on each menu so that F1 over an entry reaches eventFilter with the
// menu as the watched object.
QMenu* CMainFrame::MakeMenu(const QString& title, std::initializer_list<int> ids) {
  QMenu* menu = menuBar()->addMenu(title);
  std::vector<int> list(ids);
  m_commands.FillMenu(*menu, list);
  menu->installEventFilter(this);
  return menu;
}

// Clears the bar and rebuilds every menu; the editing layout adds the Picture submenu under Edit
// and the Picture entry under View.
void CMainFrame::BuildMenus(bool editingMenu) {
  m_editingMenu = editingMenu;
  menuBar()->clear();
  m_recentActions.clear();
  m_fileMenu = MakeMenu(tr("&File"), {cmd::kFileNew, cmd::kFileOpen, cmd::kFileAdd, cmd::kFileSave,
                                      cmd::kFileSaveAs, 0, cmd::kFilePrint, cmd::kFilePreview,
                                      cmd::kFilePageSetup, cmd::kFilePrinterSetup});
  // The recent-file actions sit between this separator and the one before Exit, so
  // RefreshRecentFileMenu can hide the whole block when the list is empty.
  m_recentSeparator = m_fileMenu->addSeparator();
  for (int i = 0; i < kRecentFileCount; ++i) {
    QAction* a = m_commands.Action(cmd::kFileMru1 + i);
    m_fileMenu->addAction(a);
    m_recentActions << a;
  }
  m_fileMenu->addSeparator();
  m_fileMenu->addAction(m_commands.Action(cmd::kFileExit));
  connect(m_fileMenu, &QMenu::aboutToShow, this, &CMainFrame::RefreshRecentFileMenu);
  // Sets the recent entries' labels now, and the aboutToShow connection refreshes them each time
  // the menu opens, since opening and saving reorder the list.
  RefreshRecentFileMenu();

  QMenu* edit = MakeMenu(tr("&Edit"), {cmd::kEditUndo, cmd::kEditRedo, 0, cmd::kEditCopy, cmd::kEditWipe, 0,
                                       cmd::kEditPrintingScale, cmd::kEditRealWorldScale, cmd::kEditDictionary});
  if (editingMenu) {
    QMenu* picture = edit->addMenu(tr("&Picture"));
    m_commands.FillMenu(*picture, std::vector<int>{cmd::kEditPictureInsert, cmd::kEditPictureScale});
    picture->installEventFilter(this);
  }
  QMenu* view = MakeMenu(tr("&View"), {cmd::kViewToolBar, cmd::kViewStatusBar, 0, cmd::kViewFit, cmd::kViewRedraw,
                                       cmd::kViewZoomIn, cmd::kViewZoomOut, 0, cmd::kViewGrid, cmd::kViewHidden,
                                       cmd::kViewObjectList});
  if (editingMenu) m_commands.FillMenu(*view, std::vector<int>{0, cmd::kViewPicture});
  MakeMenu(tr("&Options"), {cmd::kOptionsPreferences, cmd::kOptionsInitial, cmd::kOptionsStandard,
                            cmd::kOptionsKeep, 0, cmd::kOptionsName, cmd::kOptionsManager});
  MakeMenu(tr("&Symbol"), {cmd::kSymbolLibrary, cmd::kSymbolSelect, 0, cmd::kSymbolRotate, cmd::kSymbolReflect,
                           cmd::kSymbolEnlarge, cmd::kSymbolStretch});
  QMenu* help = MakeMenu(tr("&Help"), {cmd::kHelpContents, cmd::kHelpIndex, cmd::kHelpCurrentTool, cmd::kHelpSupport});
  QMenu* sizes = help->addMenu(tr("Text si&ze"));
  m_commands.FillMenu(*sizes, std::vector<int>{cmd::kHelpTextMedium, cmd::kHelpTextMedium + 1,
                                               cmd::kHelpTextMedium + 2, cmd::kHelpTextMedium + 3});
  sizes->installEventFilter(this);
  m_commands.FillMenu(*help, std::vector<int>{0, cmd::kHelpCheckUpdates, cmd::kHelpAbout});
  // Brings enabled and checked states up to date for the new actions at once.
  m_commands.UpdateActions();
}

void CMainFrame::RefreshRecentFileMenu() {
  const QStringList& paths = m_app.GetRecentFiles().Paths();
  // Slots past the end of the list are hidden rather than removed, so the action set stays fixed
  // at kRecentFileCount.
  for (int i = 0; i < m_recentActions.size(); ++i) {
    QAction* a = m_recentActions[i];
    const bool shown = i < paths.size();
    a->setVisible(shown);
    if (shown) {
      // The list keeps the whole path; only the menu's text is shortened.
      QString text = ShortenedRecentPath(paths[i], m_fileMenu->fontMetrics());
      // Doubling '&' keeps a path's ampersand from becoming a mnemonic; the leading "&1".."&n"
      // gives each entry its number as the menu letter, so a third path "a&b.zph" shows as "&3
      // a&&b.zph".
      text.replace(u'&', QStringLiteral("&&"));
      a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(text));
    }
  }
  if (m_recentSeparator != nullptr) m_recentSeparator->setVisible(!paths.isEmpty());
}

bool CMainFrame::RunCommand(int id) { return m_commands.Run(id); }

// Refreshes every action before reading the state, so the answer is current even when no menu has
// opened; an unknown id gives false.
bool CMainFrame::IsCommandEnabled(int id) {
  QAction* a = m_commands.Action(id);
  m_commands.UpdateActions();
  return a != nullptr && a->isEnabled();
}

// 1 or 0 for a checkable command, -1 for an unknown or uncheckable one.
int CMainFrame::GetCommandCheck(int id) {
  QAction* a = m_commands.Action(id);
  m_commands.UpdateActions();
  return a != nullptr && a->isCheckable() ? (a->isChecked() ? 1 : 0) : -1;
}

// ---- Toolbar and status bar ----

void CMainFrame::ShowToolBar(bool show) {
  // isVisibleTo judges visibility relative to the frame, so the toolbar's own state is read even
  // while the frame itself is hidden.
  if (m_toolBar != nullptr && m_toolBar->isVisibleTo(this) != show) m_toolBar->setVisible(show);
}

bool CMainFrame::IsToolBarShown() const { return m_toolBar != nullptr && m_toolBar->isVisibleTo(this); }

void CMainFrame::SetStatusText(const QString& text, bool repaint) {
  m_statusText = text;
  statusBar()->showMessage(text);
  // repaint paints the status bar at once instead of waiting for the event loop.
  if (repaint) statusBar()->repaint();
}

QString CMainFrame::GetStatusText() const { return statusBar()->currentMessage(); }

// ---- Fonts ----

void CMainFrame::CheckFonts() {
  LogScope trace(kLogCheckFonts);
  // Each global is 1 when the family or its metric-compatible substitute is present, 0 otherwise.
  g_timesNewRomanInstalled = IsFamilyAvailable(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")) ? 1 : 0;
  g_verdanaInstalled = IsFamilyAvailable(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")) ? 1 : 0;
}

// ---- Window position ----

QRect CMainFrame::GetNormalRect() const {
  const QRect normal = normalGeometry();
  // Falls back to the current geometry when Qt has no valid normal geometry to report.
  return normal.isValid() ? normal : geometry();
}

QRect CMainFrame::GetAvailableArea() const {
  const QScreen* screen = this->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  // Without any screen the stored screen size stands in, placed at the origin.
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, g_screenWidth, g_screenHeight);
}

QRect CMainFrame::DefaultRestoreRect(const QRect& available) {
  // Four fifths of each side, centred: an area of 1920 by 1040 gives 1536 by 832.
  const QSize size(available.width() * 4 / 5, available.height() * 4 / 5);
  QRect r(QPoint(0, 0), size);
  r.moveCenter(available.center());
  return r;
}

void CMainFrame::ShowMaximisedAtStart() {
  // m_inOwnGeometry stops moveEvent and resizeEvent from recording this set-up geometry as a
  // position the user chose.
  m_inOwnGeometry = true;
  setGeometry(GetAvailableArea());
  m_inOwnGeometry = false;
  showMaximized();
  // Without a window manager nothing else makes the window active: every shortcut and menu
  // letter would wait for a click.
  zeph::RequestActivation(*this);
}

// Records the normal (restored) rectangle into the global position and returns whether it differs
// from what was held; a rectangle from left 100 to right 899 gives a width of 800.
bool CMainFrame::UpdateWindowPosition() {
  const QRect r = GetNormalRect();
  // Widths are inclusive: right - left + 1.
  const WindowPosition now{r.left(), r.top(), r.right() - r.left() + 1, r.bottom() - r.top() + 1};
  const bool changed = !(now == g_windowPosition);
  g_windowPosition = now;
  g_windowPositionValid = 1;
  return changed;
}

// Tracks the window's state, and on the first restore only places the window: at the saved
// rectangle held to the virtual desktop of all screens, or at the default rectangle when none was
// saved.
void CMainFrame::OnSysCommand(int command) {
  LogScope trace(kLogSysCommand);
  LogNumber(command);
  if (command == kScMinimise) {
    m_windowState = kWindowMinimised;
  } else if (command == kScMaximise) {
    m_windowState = kWindowMaximised;
  } else if (command == kScRestore) {
    m_windowState = kWindowNormal;
    if (m_restoredOnce == 0) {
      if (g_windowPositionValid != 0) {
        const QScreen* screen =
            this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
        const QRect desktop =
            screen != nullptr ? screen->availableVirtualGeometry() : GetAvailableArea();
        m_inOwnGeometry = true;
        setGeometry(SavedRestoreRect(g_windowPosition, desktop));
        m_inOwnGeometry = false;
      } else {
        // The window opened over the whole available area; restored, it leaves room around.
        m_inOwnGeometry = true;
        setGeometry(DefaultRestoreRect(GetAvailableArea()));
        m_inOwnGeometry = false;
        // The guard above suppressed the move and resize handlers, so the default rectangle is
        // recorded here directly; it does not set g_windowPositionChanged.
        UpdateWindowPosition();
      }
      m_restoredOnce = 1;
    }
  }
}

void CMainFrame::OnMove(int x, int y) {
  LogScope trace(kLogMove);
  LogNumber(x);
  LogNumber(y);
  // Only a normal window after its first restore records its place, so a maximised or minimised
  // geometry never replaces the saved one; a change marks the position for writing on close.
  if (m_windowState == kWindowNormal && m_restoredOnce == 1 && UpdateWindowPosition()) g_windowPositionChanged = 1;
}

void CMainFrame::OnSize(int width, int height) {
  LogScope trace(kLogSize);
  LogNumber(width);
  LogNumber(height);
  // Same rule as OnMove, so a size change alone also marks the position for writing.
  if (m_windowState == kWindowNormal && m_restoredOnce == 1 && UpdateWindowPosition()) g_windowPositionChanged = 1;
}

// Maps Qt's window states onto the three system commands, with full screen counted as maximised;
// every return to normal sends a restore, but only the first places the window.
void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) {
    const Qt::WindowStates states = windowState();
    if (states & Qt::WindowMinimized) {
      OnSysCommand(kScMinimise);
    } else if (states & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
      OnSysCommand(kScMaximise);
    } else {
      OnSysCommand(kScRestore);
    }
  } else if (event->type() == QEvent::ActivationChange) {
    // Activation changes reach OnActivate with the frame's current active state.
    OnActivate(isActiveWindow());
  }
}

void CMainFrame::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // Moves made by the frame itself, under m_inOwnGeometry, are not recorded.
  if (!m_inOwnGeometry) OnMove(x(), y());
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (!m_inOwnGeometry) OnSize(width(), height());
}

// ---- Closing ----

bool CMainFrame::OnClose() {
  // Returns true only when the window may close: with a print preview shown, closing ends the
  // preview and keeps the window.
  LogScope trace(kLogClose);
  if (IsPreviewShown()) {
    EndPreview();
    trace.Exit(kLogOk, 1);
    return false;
  }
  trace.Step(3);
  // The window position is written before the save question, so it is kept even when the user then
  // cancels.
  if (g_windowPositionChanged != 0) WriteWindowPosition();
  trace.Step(5);
  if (CZephDoc* doc = m_app.GetActiveDocument(); doc != nullptr && doc->QuerySaveModified() == 0) {
    trace.Exit(kLogOk, 2);
    return false;
  }
  trace.Step(10);
  // Set before the teardown: OnActivate skips suspending the editing feedback, and closeEvent
  // accepts a further close without running OnClose again.
  m_closing = 1;
  CZephDoc::FreeSplitPieces();
  FreeSplitList();
  FreeIntersectionArrays();
  FreePathNodes();
  delete g_internet;
  g_internet = nullptr;
  trace.Step(12);
  // Auxiliary documents and the views go before the main document is closed, and the spell checker
  // after it.
  DeleteAuxiliaryDocuments();
  trace.Step(15);
  m_app.DestroyViews();
  trace.Step(20);
  m_app.CloseDocument();
  trace.Step(25);
  g_spellChecker.reset();
  trace.Exit(kLogOk, 0);
  FreeSupportResources();
  LogProgramStop();
  return true;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // A close already under way is accepted at once; otherwise OnClose decides.
  if (m_closing != 0 || OnClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

bool CMainFrame::OnQueryEndSession() {
  LogScope trace(kLogEndSession);
  CZephDoc* doc = m_app.GetActiveDocument();
  // True, letting the session end, when there is no document or the save question lets it go;
  // false cancels the logout.
  if (doc == nullptr || doc->QuerySaveModified() != 0) return trace.Return(true);
  return trace.Return(false, kLogOk, 2);
}

// ---- Activation ----

void CMainFrame::OnActivate(bool active) {
  // Losing activation drops any held mouse capture; gaining it marks the program just activated,
  // and from the second activation on the application is told it came back.
  LogScope trace(kLogActivate);
  if (!active) {
    g_appActive = 0;
    if (g_mouseCaptured != 0) {
      m_app.ReleaseEditingCapture();
      g_mouseCaptured = 0;
    }
    if (m_closing == 0) m_app.SuspendEditingFeedback();
  } else {
    g_appActive = 1;
    g_justActivated = 1;
    if (++m_activations > 1) m_app.NoteReactivation();
  }
}

// Passes every event to QMainWindow unchanged.
bool CMainFrame::event(QEvent* event) { return QMainWindow::event(event); }

// What the program sees of every key before it is handled: the system key (Alt) lets a held
// mouse capture go, and the Shift and Ctrl state is followed.
void CMainFrame::PreTranslateKey(const QKeyEvent& key, bool down) {
  // Enters for the Alt key itself, pressed or released, and for any press made while Alt is held;
  // a press lets a held mouse capture go.
  if (key.key() == Qt::Key_Alt || (down && (key.modifiers() & Qt::AltModifier))) {
    if (down) {
      if (g_mouseCaptured != 0) {
        m_app.ReleaseEditingCapture();
        g_mouseCaptured = 0;
      }
      g_systemKeyDown = 1;
    } else {
      g_systemKeyDown = 0;
    }
  }
  // Only Shift and Control are passed on as key messages; every other key leaves the modifier
  // tracking alone.
  int vk = 0;
  if (key.key() == Qt::Key_Shift) vk = zeph::kVkShift;
  if (key.key() == Qt::Key_Control) vk = zeph::kVkControl;
  if (vk != 0) TrackModifierKeys(zeph::KeyMessage{down ? zeph::kMsgKeyDown : zeph::kMsgKeyUp, vk});
}

// ---- Help ----

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  // Key events for any widget inside this frame's window reach PreTranslateKey, whatever widget
  // has the focus.
  if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    PreTranslateKey(*static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress);
  }
  // F1 over a menu entry: the table's ids are searched for the active action, and the event is
  // consumed only when OnHelpInfo finds a topic; entries with no row fall through to the default
  // handling.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    if (auto* menu = qobject_cast<QMenu*>(watched)) {
      if (QAction* a = menu->activeAction()) {
        for (const HelpTopicRow& row : kMenuHelpTopics) {
          for (int id = row.first; id <= row.last; ++id) {
            if (m_commands.Action(id) == a) return OnHelpInfo(id);
          }
        }
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// False when the command has no topic, so the caller handles the key normally.
bool CMainFrame::OnHelpInfo(int commandId) {
  const int topic = HelpTopicOfCommand(commandId);
  if (topic < 0) return false;
  ShowHelpTopic(topic, 0);
  return true;
}

// ---- Frame commands ----

void CMainFrame::OnHelpTextSize(int index) {
  // The index must be 0..3, as it indexes kTextSizeFile unchecked; the option is saved only when
  // the help file could be selected.
  const int file = kTextSizeFile[index];
  if (SelectHelpFile(file)) SetOptionShort(kOptionHelpTextSize, static_cast<std::int16_t>(file));
}

void CMainFrame::OnOptionsInitialValues() {
  LogScope trace(kLogInitialValues);
  // ResetOptions(1) gives the initial values and ResetOptions(0) the standard ones; both then show
  // the toolbar and redraw the editing view.
  ResetOptions(1);
  ShowToolBar(true);
  m_app.UpdateEditingView();
  // The program's own text says "initial"; the table's "inital" was a misspelling.
  SetStatusText(tr("The options have been set to their initial values."), false);
}

void CMainFrame::OnOptionsStandard() {
  LogScope trace(kLogStandard);
  ResetOptions(0);
  ShowToolBar(true);
  m_app.UpdateEditingView();
  SetStatusText(tr("The options have been set to their standard values."), false);
}

void CMainFrame::OnOptionsKeep() {
  LogScope trace(kLogKeepOptions);
  // Writes the current options to the options file.
  WriteOptionsFile(0);
}

// Flips the saved toolbar option; the toolbar itself changes at once only in the editing view, and
// elsewhere only the option changes.
void CMainFrame::OnViewToolBar() {
  const int on = GetOptionFlag(kOptionToolBar) != 0 ? 0 : 1;
  SetOptionFlag(kOptionToolBar, on);
  if (m_app.GetActiveViewCode() == kViewEditing) ShowToolBar(on != 0);
}

// False when the user cancels the file choice or there is no library document; otherwise true even
// if loading fails, with the status message shown only on success.
bool CMainFrame::ChooseSymbolLibrary() {
  LogScope trace(kLogChooseLibrary);
  QString path;
  if (!ChooseLibraryFile(this, path)) return false;
  if (g_symbolLibraryDoc == nullptr) return false;
  if (zeph::LoadSymbolLibrary(path)) SetStatusText(tr("The symbol library has been loaded."), false);
  return true;
}

bool CMainFrame::ChooseSymbol() {
  LogScope trace(kLogChooseSymbol);
  return ChooseSymbolFromLibrary(this);
}

// An empty or absent library first offers the library choice; if it is still empty, selection
// stops there and is logged as invalid.
void CMainFrame::OnSymbolSelect() {
  LogScope trace(kLogSymbolSelect);
  auto empty = [] { return g_symbolLibraryDoc == nullptr || g_symbolLibraryDoc->GetItemCount() == 0; };
  if (empty()) ChooseSymbolLibrary();
  if (empty()) return trace.Exit(kLogInvalid, 1);
  ChooseSymbol();
}

void CMainFrame::OnSymbolTransform(int id) { TransformSymbol(this, id); }

// A null task is ignored; type 2 is the only one acted on, and any other type is logged as failed
// with its number.
void CMainFrame::OnInternetTaskDone(CInternetTask* task) {
  LogScope trace(kLogTaskDone);
  if (task == nullptr) return;
  if (task->type == 2) {
    CheckLatestVersion(task, g_latestVersion);
  } else {
    trace.Step(1, kLogFailed);
    LogNumber(task->type);
  }
}
