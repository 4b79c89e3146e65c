// The shell's file commands and the update check as a person meets them: a drawing that cannot
// be read whole leaves on the screen exactly what the drawing holds once its message is
// answered; Save as gives the name typed the extension of the filter chosen in the dialog; and
// Help > Check for updates tells of an error when the maker's server cannot be reached.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "app/appdialogs.h"
#include "app/views.h"
#include "items/boundaryloop.h"
#include "items/fillitem.h"
#include "legacyplans.h"
#include "program/program_fixture.h"
#include "support/datafolders.h"
#include "support/internet.h"
#include "support/settings.h"

namespace zeph::testing {
namespace {

class FileShellTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(m_folder.isValid());
  }

  QString PathOf(const QString& name) const { return m_folder.filePath(name); }

  // The lines of the drawing every version test reads: a curve, two fills, lines, an arc, a
  // circle, a text, an ellipse, an elliptic arc and dimensions.
  static QStringList SampleLines() {
    QFile file(QStringLiteral(ZEPH_SOURCE_DIR "/../tests/data/drawings/zephorin7.zpd"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
    return lines;
  }
  QString Put(const QString& name, const QStringList& lines) {
    QFile file(PathOf(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write((lines.join(u'\n') + u'\n').toUtf8());
    return file.fileName();
  }

  // The main window as the X server shows it.
  QImage ScreenOfWindow() {
    QScreen* screen = Frame().screen();
    return screen->grabWindow(Frame().winId()).toImage().convertToFormat(QImage::Format_RGB32);
  }

  // Clicks a menu of the menu bar, then its entry.
  void ChooseMenu(const QString& menuTitle, const QString& entry) {
    QMenuBar* bar = Frame().menuBar();
    QAction* menuAction = nullptr;
    for (QAction* action : bar->actions()) {
      if (QString(action->text()).remove(u'&') == menuTitle) menuAction = action;
    }
    ASSERT_NE(menuAction, nullptr) << menuTitle.toStdString();
    ClickAt(bar, bar->actionGeometry(menuAction).center());
    QMenu* menu = menuAction->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << menuTitle.toStdString() << " never opened";
    QAction* item = nullptr;
    for (QAction* action : menu->actions()) {
      if (QString(action->text()).remove(u'&') == entry) item = action;
    }
    ASSERT_NE(item, nullptr) << entry.toStdString();
    ClickAt(menu, menu->actionGeometry(item).center());
  }

  // The File menu's recent file n as the menu shows it (a long path shortened in the middle).
  QString RecentEntry(int n) {
    for (QAction* action : Frame().menuBar()->actions()) {
      if (QString(action->text()).remove(u'&') != QLatin1String("File") || !action->menu()) continue;
      for (QAction* entry : action->menu()->actions()) {
        if (entry->text().startsWith(QStringLiteral("&%1 ").arg(n))) return entry->text().remove(u'&');
      }
    }
    return {};
  }

  // Opens path with File > Open (Ctrl+O) and answers the file-error message ending in
  // messageEnd; what is checks the screen while the message is up, and again once it has gone.
  void OpenBadFile(const QString& path, const QString& messageEnd, const QString& what) {
    m_person.Expect(QStringLiteral("the file to open"),
                    [path](QWidget& window) { ChooseFile(window, path); });
    m_person.Expect(QStringLiteral("the file's error"), [this, messageEnd, what](QWidget& window) {
      auto* box = qobject_cast<QMessageBox*>(&window);
      ASSERT_NE(box, nullptr) << "not a message box: " << window.windowTitle().toStdString();
      EXPECT_TRUE(box->text().endsWith(messageEnd)) << box->text().toStdString();
      ExpectScreenIsTheDrawing(what + QStringLiteral("-behind-the-message"));
      CPerson::Press(window, QStringLiteral("OK"));
    });
    KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
    Settle(100);
    ExpectScreenIsTheDrawing(what + QStringLiteral("-after-the-message"));
  }

  // What the screen shows of the main window now, against the same window once the drawing
  // has been drawn afresh from what it holds.
  void ExpectScreenIsTheDrawing(const QString& what) {
    Settle(50);
    const QImage shown = ScreenOfWindow();
    App().RefreshDrawing();
    Settle(100);
    const QImage fresh = ScreenOfWindow();
    ASSERT_EQ(shown.size(), fresh.size());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        if (shown.pixel(x, y) != fresh.pixel(x, y)) ++differing;
      }
    }
    if (differing != 0) {
      const QDir render(QStringLiteral(ZEPH_RENDER_DIR));
      render.mkpath(QStringLiteral("."));
      shown.save(render.filePath(QStringLiteral("fileshell-%1-shown.png").arg(what)));
      fresh.save(render.filePath(QStringLiteral("fileshell-%1-fresh.png").arg(what)));
    }
    EXPECT_EQ(differing, 0) << what.toStdString()
                            << ": pixels on the screen that the drawing does not hold";
  }

  QTemporaryDir m_folder;
};

TEST_F(FileShellTest, AFailedOpenLeavesOnTheScreenWhatTheDrawingHolds) {
  StartProgram();
  CreateDrawing();
  const QStringList good = SampleLines();
  ASSERT_GT(good.size(), 60);
  QStringList junk = good;
  // Line 41 lies inside the first fill: the curve before it is kept.
  junk[40] = QStringLiteral("junk");
  junk.insert(41, QStringLiteral("more junk"));
  struct Case {
    const char* name;
    QStringList lines;
    QString messageEnd;
    int itemsKept;  // -1: the drawing is left as it was
  };
  const Case cases[] = {
      {"bad-line", junk, QStringLiteral("illegal value in line 41."), 1},
      {"truncated", good.mid(0, 50), QStringLiteral("The file has ended too soon."), 1},
      {"not-a-drawing",
       {QStringLiteral("Dear diary,"), QStringLiteral("today I drew.")},
       QString(),
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A drawing on the screen first, so that what stays and what goes can both be seen.
    KeyOnFocus(Qt::Key_N, Qt::ControlModifier);
    Settle();
    DrawLine({100, 500}, {500, 500});
    m_person.Expect(QStringLiteral("the save question"),
                    [](QWidget& window) { CPerson::Press(window, QStringLiteral("No")); });
    const int before = Count();
    const QString path = Put(QStringLiteral("%1.zpd").arg(QLatin1String(c.name)), c.lines);
    OpenBadFile(path, c.messageEnd, QLatin1String(c.name));
    if (c.itemsKept >= 0) {
      EXPECT_EQ(Count(), c.itemsKept) << "the items read before the fault";
    } else {
      EXPECT_EQ(Count(), before);
    }
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Untitled - Zephorin"));
  }
}

// A class's old plans: each room's hatch, kept in the old file as its lines, comes back as a
// hatched fill in the room, with nothing to answer.
TEST_F(FileShellTest, AnOldHatchedPlanOpensWithItsHatchesAsFills) {
  StartProgram();
  CreateDrawing();
  const int rooms = 40;
  QFile file(PathOf(QStringLiteral("old plan.zpd")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(legacyplans::OldHatchedPlan(2 * rooms));
  file.close();
  m_person.Expect(QStringLiteral("the file to open"),
                  [&file](QWidget& window) { ChooseFile(window, file.fileName()); });
  KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 20000));
  Settle(100);
  EXPECT_EQ(Frame().GetStatusText(), QStringLiteral("The drawing has been loaded."));
  EXPECT_TRUE(Frame().windowTitle().endsWith(QStringLiteral("/old plan - Zephorin")))
      << Frame().windowTitle().toStdString();
  const std::vector<CDrawItem*> fills = ItemsOfKind(kItemFill);
  ASSERT_EQ(static_cast<int>(fills.size()), rooms);
  // Four walls a room and a line under every tenth; no temporary line is left.
  EXPECT_EQ(static_cast<int>(ItemsOfKind(kItemLine).size()), 4 * rooms + rooms / 10);
  for (const CDrawItem* fill : fills) {
    EXPECT_EQ(fill->GetFillStyle(), kFillHatch);
    ASSERT_NE(fill->GetBoundary(), nullptr);
    EXPECT_EQ(fill->GetBoundary()->GetCount(), 4);
  }
  SaveShot(Frame(), QStringLiteral("old-hatched-plan.png"));
  CheckGoldens();
}

TEST_F(FileShellTest, SaveAsGivesTheExtensionOfTheFilterChosen) {
  StartProgram();
  CreateDrawing();
  DrawLine({100, 100}, {300, 100});
  struct Case {
    const char* name;
    int filter;  // counted from 0 in the dialog's list
    const char* saved;
    const char* notSaved;
  };
  const Case cases[] = {
      {"drawing files", 0, "tree1.zpd", "tree1.zsy"},
      {"symbol library files", 1, "tree2.zsy", "tree2.zpd"},
      {"all files", 2, "tree3.zpd", "tree3.zsy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString bare = PathOf(QString::fromLatin1(c.saved).chopped(4));
    const int filter = c.filter;
    m_person.Expect(QStringLiteral("the file's name"), [bare, filter](QWidget& window) {
      auto* types = window.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      ASSERT_NE(types, nullptr) << "the save dialog has no list of file types";
      ASSERT_EQ(types->count(), 3);
      EXPECT_EQ(types->itemText(1), QStringLiteral("Symbol library file (*.zsy)"));
      // The list opened with a click, the type chosen with the arrow keys and Enter.
      ClickAt(types, types->rect().center());
      ASSERT_TRUE(QTest::qWaitFor([types] { return types->view()->isVisible(); }, 2000));
      for (int i = types->currentIndex(); i < filter; ++i) KeyOnFocus(Qt::Key_Down);
      for (int i = types->currentIndex(); i > filter; --i) KeyOnFocus(Qt::Key_Up);
      KeyOnFocus(Qt::Key_Return);
      ASSERT_TRUE(QTest::qWaitFor([types] { return !types->view()->isVisible(); }, 2000));
      EXPECT_EQ(types->currentIndex(), filter);
      ChooseFile(window, bare);
    });
    ChooseMenu(QStringLiteral("File"), QStringLiteral("Save as..."));
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
    Settle(50);
    EXPECT_TRUE(QFile::exists(PathOf(QLatin1String(c.saved)))) << c.saved;
    EXPECT_FALSE(QFile::exists(PathOf(QLatin1String(c.notSaved)))) << c.notSaved;
    EXPECT_EQ(Doc().GetFilePath(), PathOf(QLatin1String(c.saved)));
  }
}

// A drawing named on the command line (as a double click in a file manager names it) that can
// be read only in part: once the main window shows what was read, the program says what File >
// Open says of the same file, the line of a bad value included.
class CommandLineTest : public FileShellTest {
 protected:
  void StartWithDrawing(const QStringList& lines, const QString& said) {
    const QString path = Put(QStringLiteral("part.zpd"), lines);
    PrepareProgram();
    m_person.Expect(QStringLiteral("the user's name"), [](QWidget& window) {
      CPerson::TypeInto(window, 0, QStringLiteral("Tester"));
      CPerson::Press(window, QStringLiteral("OK"));
    });
    QString shown;
    bool drawingShown = false;
    m_person.Expect(QStringLiteral("the file's error"), [&](QWidget& window) {
      auto* box = qobject_cast<QMessageBox*>(&window);
      shown = box != nullptr ? box->text() : window.windowTitle();
      drawingShown =
          Frame().isVisible() && App().GetActiveViewCode() == kViewEditing && Window().isVisible();
      CPerson::Press(window, QStringLiteral("OK"));
    });
    m_app = std::make_unique<CZephApp>();
    m_app->InitInstance(u'"' + path + u'"');
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000))
        << "no word that the drawing was read only in part";
    m_person.ForgetAnswers();
    Settle(50);
    EXPECT_EQ(shown, path + said);
    EXPECT_TRUE(drawingShown) << "the message came before the drawing read was shown";
    EXPECT_EQ(App().GetActiveViewCode(), kViewEditing);
    EXPECT_GE(Count(), 1) << "what was read is not kept";
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Untitled - Zephorin"));
    // What was read is the untitled drawing's, which no golden file holds.
    m_app.reset();
  }
};

TEST_F(CommandLineTest, ADrawingCutShortIsSaidToHaveEndedTooSoon) {
  StartWithDrawing(SampleLines().mid(0, 50), QStringLiteral("\nThe file has ended too soon."));
}

TEST_F(CommandLineTest, ADrawingWithABadValueIsSaidWithItsLine) {
  QStringList junk = SampleLines();
  junk[40] = QStringLiteral("junk");
  StartWithDrawing(junk, QStringLiteral("\n\nThis file cannot be opened since\nit contains an "
                                        "illegal value in line 41."));
}

// A file manager names the drawing by its absolute path: one under a folder whose name begins
// with s (as /srv, /scratch or /snap do) opens, and sets no start folder as the switch /S would.
TEST_F(FileShellTest, ADrawingNamedByAnAbsolutePathBeginningWithSOpens) {
  const QString path = Put(QStringLiteral("a.zpd"), SampleLines());
  ASSERT_TRUE(path.startsWith(u'/'));
  const QString named = QStringLiteral("/sys/..") + path;
  ASSERT_TRUE(QFileInfo::exists(named));
  PrepareProgram();
  m_person.Expect(QStringLiteral("the user's name"), [](QWidget& window) {
    CPerson::TypeInto(window, 0, QStringLiteral("Tester"));
    CPerson::Press(window, QStringLiteral("OK"));
  });
  m_app = std::make_unique<CZephApp>();
  m_app->InitInstance(JoinArguments({named}));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
  EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
  Settle(50);
  EXPECT_EQ(App().GetActiveViewCode(), kViewEditing) << "the start screen is shown";
  EXPECT_EQ(QFileInfo(Doc().GetFilePath()).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
  EXPECT_GE(Count(), 1);
  m_app.reset();
}

// Entry 2 of the recent files opens that drawing and moves it to the top, the others kept in
// their order: c, b, a becomes b, c, a, in the menu and in the settings the next run reads.
TEST_F(FileShellTest, ARecentFileOpensAndMovesToTheTopOfAWholeList) {
  StartProgram();
  CreateDrawing();
  const QStringList good = SampleLines();
  const QString a = Put(QStringLiteral("a.zpd"), good);
  const QString b = Put(QStringLiteral("b.zpd"), good);
  const QString c = Put(QStringLiteral("c.zpd"), good);
  for (const QString& path : {a, b, c}) {
    m_person.Expect(QStringLiteral("the file to open"),
                    [path](QWidget& window) { ChooseFile(window, path); });
    KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
    Settle(50);
  }
  ASSERT_EQ(App().GetRecentFiles().Paths(), (QStringList{c, b, a}));
  EXPECT_TRUE(RecentEntry(2).endsWith(QStringLiteral("/b.zpd")));
  ChooseMenu(QStringLiteral("File"), RecentEntry(2));
  Settle(100);
  EXPECT_EQ(Doc().GetFilePath(), b);
  EXPECT_EQ(App().GetRecentFiles().Paths(), (QStringList{b, c, a}));
  // The last entry too, whose string the list would destroy as it moved it.
  ChooseMenu(QStringLiteral("File"), RecentEntry(3));
  Settle(100);
  EXPECT_EQ(Doc().GetFilePath(), a);
  EXPECT_EQ(App().GetRecentFiles().Paths(), (QStringList{a, b, c}));
  // As the next run reads them.
  CRecentFiles kept;
  kept.Load();
  EXPECT_EQ(kept.Paths(), (QStringList{a, b, c}));
}

// A drawing deep in folders of long names: the File menu shows its path shortened in the
// middle, the file's name whole, and stays far narrower than the screen; the entry opens the
// drawing by its whole path, which the list keeps.
TEST_F(FileShellTest, ALongRecentPathIsShortenedInTheMiddleKeepingTheName) {
  StartProgram();
  CreateDrawing();
  const QString deep = PathOf(QStringLiteral("Drawings of the school's technology department/") +
                              QString(120, u'y') + QStringLiteral("/Year ten"));
  ASSERT_TRUE(QDir().mkpath(deep));
  const QString path = QDir(deep).filePath(QStringLiteral("bridge plan.zpd"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((SampleLines().join(u'\n') + u'\n').toUtf8());
  }
  const QString other = Put(QStringLiteral("other.zpd"), SampleLines());
  for (const QString& open : {path, other}) {
    m_person.Expect(QStringLiteral("the file to open"),
                    [open](QWidget& window) { ChooseFile(window, open); });
    KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
    Settle(50);
  }
  ASSERT_EQ(App().GetRecentFiles().Paths().value(1), path);

  QMenuBar* bar = Frame().menuBar();
  QAction* fileMenu = nullptr;
  for (QAction* action : bar->actions()) {
    if (QString(action->text()).remove(u'&') == QStringLiteral("File")) fileMenu = action;
  }
  ASSERT_NE(fileMenu, nullptr);
  ClickAt(bar, bar->actionGeometry(fileMenu).center());
  QMenu* menu = fileMenu->menu();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  Settle(50);
  SaveShot(*menu, QStringLiteral("recent_file_long_path.png"));
  QAction* entry = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->isVisible() && action->text().startsWith(QStringLiteral("&2 "))) entry = action;
  }
  ASSERT_NE(entry, nullptr);
  const QString shown = entry->text().mid(3);
  EXPECT_TRUE(shown.endsWith(QStringLiteral("/bridge plan.zpd"))) << shown.toStdString();
  EXPECT_TRUE(shown.startsWith(PathOf(QString()).left(4))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  EXPECT_LT(shown.size(), path.size());
  EXPECT_LT(menu->width(), Frame().screen()->geometry().width() / 2) << shown.toStdString();
  ClickAt(menu, menu->actionGeometry(entry).center());
  Settle(100);
  EXPECT_EQ(Doc().GetFilePath(), path);
}

class UpdateCheckTest : public FileShellTest {
 protected:
  void SetUp() override {
    FileShellTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(m_shared.isValid());
    m_oldStateHome = qgetenv("XDG_STATE_HOME");
    // The machine settings a program run from its build tree reads live in the user's state
    // folder.
    qputenv("XDG_STATE_HOME", m_shared.path().toUtf8());
  }
  void TearDown() override {
    FileShellTest::TearDown();
    qputenv("XDG_STATE_HOME", m_oldStateHome);
  }

  QTemporaryDir m_shared;
  QByteArray m_oldStateHome;
};

TEST_F(UpdateCheckTest, AServerThatCannotBeReachedEndsTheCheckWithAnError) {
  // A port of the loopback address that nothing listens on refuses at once.
  quint16 port = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    port = probe.serverPort();
  }
  ASSERT_EQ(GetSharedDataFolder(1), 1);
  const QString server = QStringLiteral("http://127.0.0.1:%1").arg(port);
  ASSERT_EQ(WriteMachineSetting(QStringLiteral("WebServer"), server), 1);
  StartProgram();
  EXPECT_EQ(GetWebServerAddress(), server);
  // The check ends by itself, well within the request's time-outs.
  EXPECT_TRUE(QTest::qWaitFor([] { return g_latestVersion != 0; }, 15000))
      << "the check was still waiting";
  EXPECT_EQ(g_latestVersion, -2);

  m_person.Expect(QStringLiteral("the update check"), [](QWidget& window) {
    auto* text = qobject_cast<QLabel*>(FindControl(window, kIdcUpdateText));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(),
              QStringLiteral("Sorry - there was an error when checking for updates.\nCode: 2 "));
    QWidget* contact = FindControl(window, kIdcContactDetails);
    ASSERT_NE(contact, nullptr);
    EXPECT_FALSE(contact->isVisible()) << "the contact button shows";
    CPerson::Press(window, QStringLiteral("OK"));
  });
  ChooseMenu(QStringLiteral("Help"), QStringLiteral("Check for updates..."));
  EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
  Settle(50);
}

// A pupil's first start of a program run from its build tree, on a machine whose system data
// folders no user may write: the usage row goes into the user's own state folder, and no
// glitch is reported (nor the fallback folder in the home folder made).
class SharedFolderTest : public FileShellTest {
 protected:
  void SetUp() override {
    FileShellTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(m_state.isValid());
    for (const char* name : {"XDG_DATA_DIRS", "XDG_STATE_HOME"}) m_saved << qgetenv(name);
    // Below a plain file no folder can be made, not even by root.
    QFile plain(PathOf(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    qputenv("XDG_DATA_DIRS", (plain.fileName() + QStringLiteral("/share")).toUtf8());
    qputenv("XDG_STATE_HOME", m_state.path().toUtf8());
  }
  void TearDown() override {
    FileShellTest::TearDown();
    if (m_saved.size() != 2) return;
    qputenv("XDG_DATA_DIRS", m_saved[0]);
    qputenv("XDG_STATE_HOME", m_saved[1]);
  }

  QTemporaryDir m_state;
  QList<QByteArray> m_saved;
};

TEST_F(SharedFolderTest, AStartFromTheBuildTreeKeepsItsUsageRowInTheUsersOwnFolder) {
  StartProgram();
  QFile log(m_state.path() + QStringLiteral("/Corvelle Software/Zephorin3/ZP3use.csv"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
  const QList<QByteArray> lines = log.readAll().split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], "Time,Date,Action,Version,User\r");
  EXPECT_TRUE(lines[1].contains(",1,336,")) << lines[1].toStdString();
  EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + QStringLiteral("/Corvelle")));
}

}  // namespace
}  // namespace zeph::testing
