/*
 * Links the application object to the document, the support code, the dialogs and the views.
 * CAppDocumentHost passes the document's requests to the application and its views. CAppServices
 * answers questions about the active document. CRecentFiles keeps the recent-file list, newest
 * first, in a registry key of the current user and refreshes the frame's menu after an add. The
 * free functions run the program's dialogs and return whether they ended with OK. CProgramViews
 * creates the start screen and the editing view, keeps pointers that are cleared when those
 * widgets are destroyed, and forwards each call to the view if it still exists.
 */
#include "app/views.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QWidget>
#include <memory>

#include "app/appdialogs.h"
#include "app/editordialogsimpl.h"
#include "app/frontview.h"
#include "app/mainframe.h"
#include "app/managersheet.h"
#include "app/optionssheet.h"
#include "app/pagesetupsheet.h"
#include "app/spelldictdialog.h"  // spell check: Edit > Dictionary
#include "app/zephapp.h"
#include "document/document.h"
#include "editor/editingview.h"
#include "editor/editorstate.h"
#include "editor/zephview.h"
#include "items/itemservices.h"
#include "platform/presenter.h"
#include "platform/printersystem.h"
#include "platform/qt/modalrun.h"
#include "platform/qt/qtprintersystem.h"
#include "support/files.h"
#include "support/filestatus.h"
#include "support/registry.h"

// ---- The document's host ----

void CAppDocumentHost::CancelEditing() { m_app.CancelEditing(); }
void CAppDocumentHost::RefreshDrawing() { m_app.RefreshDrawing(); }
void CAppDocumentHost::UpdateTitle() { m_app.UpdateTitle(); }
void CAppDocumentHost::UpdateEditingView() { m_app.UpdateEditingView(); }
void CAppDocumentHost::SetStatusText(const QString& text) { ShowStatusText(text, 0); }
void CAppDocumentHost::OnDrawingChanged(const CZephDoc& doc) {
  // Only the drawing being edited has its words on the status bar.
  if (&doc == m_app.GetActiveDocument()) ClearDrawingStatusText();
}
int CAppDocumentHost::GetCurrentTool() const { return m_app.GetViews().GetCurrentTool(); }
int CAppDocumentHost::IsCopyPlacing() const { return m_app.GetViews().IsCopyPlacing(); }
int CAppDocumentHost::IsSelectionShown() const { return m_app.GetViews().IsSelectionShown(); }
int CAppDocumentHost::IsLineStartSet() const { return m_app.GetViews().IsLineStartSet(); }
void CAppDocumentHost::GetLineStart(int& x, int& y) const { m_app.GetViews().GetLineStart(x, y); }
void CAppDocumentHost::SetLineStart(int x, int y) { m_app.GetViews().SetLineStart(x, y); }
// An item is drawn at once only while the editing view is the active view; with any other view the
// call does nothing.
void CAppDocumentHost::DrawItem(const CDrawItem* item, int colourMode) {
  if (m_app.GetActiveViewCode() == kViewEditing) m_app.GetViews().DrawItem(item, colourMode);
}
int CAppDocumentHost::GetActiveViewCode() const { return m_app.GetActiveViewCode(); }
void CAppDocumentHost::ShowEditingView() { m_app.ShowEditingView(); }
void CAppDocumentHost::ResetEditingView() { m_app.ResetEditingView(); }
// ---- Spell check: Edit > Dictionary on the drawing's word list ----
int CAppDocumentHost::ShowDictionaryDialog(CDocDict* list) {
  // A null word list returns 0 without showing a dialog; otherwise the result is whatever the
  // dictionary dialog, parented to the main frame, returns.
  if (list == nullptr) return 0;
  return zeph::ShowSpellDictionaryDialog(*list, m_app.GetMainFrame());
}

// ---- The support code's services ----

bool CAppServices::HasActiveDocument() const { return m_app.GetActiveDocument() != nullptr; }
// With no active document this returns an empty path, and the item count below returns 0, instead
// of touching a null document.
QString CAppServices::GetActiveDocumentPath() const {
  const CZephDoc* doc = m_app.GetActiveDocument();
  return doc != nullptr ? doc->GetFilePath() : QString();
}
int CAppServices::GetActiveDocumentItemCount() const {
  const CZephDoc* doc = m_app.GetActiveDocument();
  return doc != nullptr ? doc->GetItemCount() : 0;
}
void CAppServices::ReapplyPrintSettings() { m_app.ReapplyPrintSettings(); }

// ---- Recent files ----

namespace {

// The key path is built on the first call and then shared by Load and Save, so both always address
// the same key.
const QStringList& RecentFilesKeyPath() {
  static const QStringList path{QStringLiteral("Software"), QStringLiteral("Corvelle Software"),
                                QStringLiteral("Zephorin"), QStringLiteral("Recent File List")};
  return path;
}

}  // namespace

void CRecentFiles::Add(const QString& given) {
  // Taken before the list changes: the path given may be one of its own entries.
  const QString path = given;
  // Empty paths are ignored, so Add never stores an empty entry.
  if (path.isEmpty()) return;
  // Removing before prepending moves a known path to the front instead of duplicating it: adding B
  // to A, B, C gives B, A, C.
  m_paths.removeAll(path);
  m_paths.prepend(path);
  while (m_paths.size() > kRecentFileCount) m_paths.removeLast();
  // The list is saved on every add, and the menu is refreshed only when the application and its
  // main frame exist.
  Save();
  if (CZephApp* app = GetZephApp(); app != nullptr && app->GetMainFrame() != nullptr) {
    app->GetMainFrame()->RefreshRecentFileMenu();
  }
}

// Matching is on the exact string, and the registry is written only when something was actually
// removed.
void CRecentFiles::Remove(const QString& given) {
  const QString path = given;
  if (m_paths.removeAll(path) > 0) Save();
}

// The list is cleared first, so a key that can't be opened (result 0) leaves it empty.
void CRecentFiles::Load() {
  m_paths.clear();
  RegistryKey key;
  if (OpenRegistryPathForRead(RegistryKey::CurrentUser(), RecentFilesKeyPath(), key, false) == 0) return;
  // Missing or empty values are skipped and the gaps close up: if only File1 and File3 exist, the
  // list holds two paths.
  for (int i = 1; i <= kRecentFileCount; ++i) {
    QString path;
    if (ReadRegistryString(key, QStringLiteral("File%1").arg(i), path, false) != 0 && !path.isEmpty()) {
      m_paths << path;
    }
  }
}

// A result below 2 from opening the key ends Save without writing anything.
void CRecentFiles::Save() const {
  RegistryKey key;
  if (OpenRegistryPath(RegistryKey::CurrentUser(), RecentFilesKeyPath(), key, true, false) < 2) return;
  // Entries go to File1 onward, and every later numbered value is deleted, so paths dropped from
  // the list don't linger: with three paths, File1 to File3 are written and the rest removed.
  for (int i = 1; i <= kRecentFileCount; ++i) {
    const QString name = QStringLiteral("File%1").arg(i);
    if (i <= m_paths.size()) {
      WriteRegistryString(key, name, m_paths[i - 1]);
    } else {
      DeleteRegistryValue(key, name);
    }
  }
}

// ---- Dialogs ----

bool ShowPrinterSetup(QWidget* parent) {
  // The set-up works on the printer the next print job gets, and chooses for the jobs after
  // it: the printer and its paper. It prints nothing.
  auto* printers = dynamic_cast<zeph::CQtPrinterSystem*>(&zeph::GetPrinterSystem());
  // The dialog edits the printer made by the Qt printer system; any other printer system falls
  // back to a high-resolution default printer.
  std::unique_ptr<QPrinter> printer = printers != nullptr ? printers->MakePrinter() : nullptr;
  if (printer == nullptr) printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrintDialog dialog(printer.get(), parent);
  dialog.setWindowTitle(QObject::tr("Printer setup"));
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
      ok->setText(QObject::tr("OK"));
      ok->setIcon(QIcon());  // not the printer of a Print button
    }
  }
  // On Cancel nothing is chosen and false is returned; on OK the edited printer is passed on, but
  // only to the Qt printer system.
  if (zeph::ExecModal(dialog) != QDialog::Accepted) return false;
  if (printers != nullptr) printers->ChoosePrinter(*printer);
  return true;
}

// Each wrapper reports true only when its dialog ended with OK.
bool ShowAboutBox(QWidget* parent) { return zeph::RunAboutDialog(parent) == zeph::kIdOk; }
bool ShowUpdateCheck(QWidget* parent) { return zeph::RunCheckUpdatesDialog(parent) == zeph::kIdOk; }
bool AskUserName(QWidget* parent) { return zeph::RunEditNameDialog(parent) == zeph::kIdOk; }
bool ChoosePicture(QWidget* parent, CZephDoc& document, QString& path) {
  return zeph::RunChoosePicture(parent, document, path);
}
bool ChooseLibraryFile(QWidget* parent, QString& path) { return zeph::RunChooseLibraryFile(parent, path); }
bool ChooseSymbolFromLibrary(QWidget* parent) { return zeph::RunChooseSymbol(parent); }
// Commands other than the four symbol transforms return false without showing a dialog.
bool TransformSymbol(QWidget* parent, int commandId) {
  switch (commandId) {
    case cmd::kSymbolReflect: return zeph::RunSymbolTransform(parent, SymbolTransform::kReflect);
    case cmd::kSymbolRotate: return zeph::RunSymbolTransform(parent, SymbolTransform::kRotate);
    case cmd::kSymbolEnlarge: return zeph::RunSymbolTransform(parent, SymbolTransform::kEnlarge);
    case cmd::kSymbolStretch: return zeph::RunSymbolTransform(parent, SymbolTransform::kStretch);
    default: return false;
  }
}
bool ShowOptionSheet(QWidget* parent, int commandId) {
  CZephApp* app = GetZephApp();
  switch (commandId) {
    case cmd::kOptionsPreferences:
      return zeph::ShowOptionsSheet(parent) == zeph::kIdOk;
    // Page setup needs the application for the active document, so with no application it returns
    // false and shows nothing.
    case cmd::kFilePageSetup:
      return app != nullptr &&
             zeph::ShowPageSetupSheet(parent, app->GetActiveDocument(), app->NoDrawingShownYet()) == zeph::kIdOk;
    case cmd::kOptionsManager:
      return zeph::ShowManagerSheet(parent, GetUserPrivilegeLevel()) == zeph::kIdOk;
    default:
      return false;
  }
}

// Every command's dialog has been built; a command whose dialog comes later answers false
// here, and its menu entry shows disabled.
bool IsDialogAvailable(int /*commandId*/) { return true; }

// One entry point both installs the editor dialogs (given a parent) and removes them (given null).
void InstallProgramDialogs(QWidget* parent) {
  if (parent != nullptr) {
    zeph::InstallEditorDialogs(parent);
  } else {
    zeph::RemoveEditorDialogs();
  }
}

// ---- The program's views ----

namespace {

// Holds at most one pointer to each view; every forwarding method checks its pointer, so calls
// made before a view exists or after it is destroyed do nothing.
class CProgramViews final : public IAppViews, public IFrontViewOwner {
 public:
  QWidget* CreateFrontView(QWidget* parent, CZephDoc* document) override {
    m_front = new CFrontView(parent, document);
    m_front->SetOwner(this);
    // Clearing the pointer when the widget is destroyed keeps later calls from reaching a deleted
    // front view.
    QObject::connect(m_front, &QObject::destroyed, [this] { m_front = nullptr; });
    return m_front;
  }
  void SetUpFrontColours() override {
    if (m_front) m_front->SetUpColours();
  }
  void EnableFrontPainting() override {
    if (m_front) m_front->EnablePainting();
  }
  void PrepareFrontToShow() override {
    if (m_front) m_front->PrepareToShow();
  }
  void DeactivateFront() override {
    if (m_front) m_front->Deactivate();
  }
  // The start screen's buttons.
  void ShowEditingView() override {
    if (CZephApp* app = GetZephApp()) app->ShowEditingView();
  }
  QWidget* GetMainWindow() const override {
    CZephApp* app = GetZephApp();
    return app != nullptr ? app->GetMainFrame() : nullptr;
  }
  QWidget* CreateEditingView(QWidget* parent, CZephDoc* document) override {
    m_editing = new CEditingView(parent);
    m_editing->SetDocument(document);
    m_editing->setWindowTitle(QStringLiteral("Drawing view"));
    // Texts and dimensions measure themselves with the editing view.
    SetEditingView(m_editing);
    // Gone with the frame's close order; the pointer must not outlive it.
    QObject::connect(m_editing, &QObject::destroyed, [this] { m_editing = nullptr; });
    return m_editing;
  }
  // qobject_cast gives null for a widget that isn't a CZephView, such as the front view.
  CZephView* AsPrintView(QWidget* view) const override { return qobject_cast<CZephView*>(view); }

  void PrepareEditingToShow() override {
    if (m_editing) m_editing->PrepareToShow();
  }
  void DeactivateEditing() override {
    if (m_editing) m_editing->Deactivate();
  }
  void ResetEditingForNewDrawing() override {
    if (m_editing) m_editing->ResetForNewDrawing();
  }
  void RedrawEditingDrawing() override {
    if (m_editing) m_editing->RedrawDrawing();
  }
  void CancelEditingOperation() override {
    if (m_editing) m_editing->CancelOperation();
  }
  void SuspendEditingFeedback() override {
    if (m_editing) m_editing->SuspendFeedback();
  }
  void ReleaseEditingCapture() override {
    if (m_editing) m_editing->ReleaseMouseCapture();
  }
  bool IsPictureShown() const override { return m_editing && m_editing->IsPictureShown() != 0; }
  void ShowPicture(bool show) override {
    if (m_editing) m_editing->ShowPicture(show ? 1 : 0);
  }
  // With no editing view the command counts as unhandled (false); the four view commands handled
  // here always report true.
  bool RunEditingCommand(int id) override {
    if (!m_editing) return false;
    switch (id) {
      case cmd::kViewZoomIn: m_editing->OnViewZoomIn(); return true;
      case cmd::kViewZoomOut: m_editing->OnViewZoomOut(); return true;
      case cmd::kViewFit: m_editing->OnViewFit(); return true;
      case cmd::kViewRedraw: m_editing->OnViewRedraw(); return true;
      // The editing view runs the rest of its commands itself.
      default: return m_editing->RunCommand(id);
    }
  }
  // The result is -1 with no editing view, 1 or 0 from the view's own test for zoom and fit, and 1
  // for redraw; for these four, check is left untouched.
  int UpdateEditingCommand(int id, int& check) const override {
    if (!m_editing) return -1;
    switch (id) {
      case cmd::kViewZoomIn: return m_editing->OnUpdateViewZoomIn() ? 1 : 0;
      case cmd::kViewZoomOut: return m_editing->OnUpdateViewZoomOut() ? 1 : 0;
      case cmd::kViewFit: return m_editing->OnUpdateViewFit() ? 1 : 0;
      case cmd::kViewRedraw: return 1;
      // The editing view runs the rest of its commands itself.
      default: return m_editing->UpdateCommand(id, check);
    }
  }

  // The tool, the copy-placing flag and the line start come from shared globals, not from the
  // view, so they answer even when no editing view exists; only the selection needs the view (0
  // without it).
  int GetCurrentTool() const override { return g_currentTool; }
  int IsCopyPlacing() const override { return g_copyPlacing; }
  int IsSelectionShown() const override { return m_editing ? m_editing->IsSelectionShown() : 0; }
  int IsLineStartSet() const override { return g_lineStartSet; }
  void GetLineStart(int& x, int& y) const override {
    x = g_lineStart.x;
    y = g_lineStart.y;
  }
  // Setting the start also marks it set; nothing in this class clears that flag.
  void SetLineStart(int x, int y) override {
    g_lineStart.x = x;
    g_lineStart.y = y;
    g_lineStartSet = 1;
  }
  void DrawItem(const CDrawItem* item, int colourMode) override {
    if (m_editing) m_editing->DrawItem(item, colourMode);
  }

 private:
  CFrontView* m_front = nullptr;
  CEditingView* m_editing = nullptr;
};

}  // namespace

// Each call returns a new, independent set of views that the caller owns.
std::unique_ptr<IAppViews> CreateProgramViews() { return std::make_unique<CProgramViews>(); }
