/*
 * Runs the editor's modal dialogs. Each helper makes its dialog through MakeDialog, which shows
 * the out-of-memory warning and yields null when allocation fails. It then copies the caller's
 * values in, runs the dialog modally, and copies results back only when it closes with OK.
 * CEditorDialogs methods use m_parent, which InstallEditorDialogs sets on a single function-local
 * instance that it also registers as the current editor dialogs. Most methods answer 1 on OK and 0
 * on cancel or failure.
 */
#include "app/editordialogsimpl.h"

#include <QFont>
#include <QFontDialog>
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "app/analysis.h"
#include "app/picturedialog.h"
#include "app/symboldialogs.h"
#include "app/valuedialogs.h"
#include "controls/dialogplus.h"
#include "controls/viewcontrols.h"
#include "document/document.h"
#include "document/drawingfile.h"
#include "editor/viewframe.h"
#include "support/filestatus.h"
#include "support/log.h"
#include "support/screen.h"
#include "support/uiutil.h"

namespace zeph {
namespace {

// Makes a dialog; null after the out-of-memory warning.
template <typename Dialog>
std::unique_ptr<Dialog> MakeDialog(QWidget* parent) {
  // Only std::bad_alloc is caught; any other exception from the dialog's constructor passes on to
  // the caller.
  try {
    return std::make_unique<Dialog>(parent);
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return nullptr;
  }
}

// One instance for the whole program, made on first use; its address is what InstallEditorDialogs
// registers and what RemoveEditorDialogs compares against.
CEditorDialogs& ProgramDialogs() {
  static CEditorDialogs dialogs;
  return dialogs;
}

}  // namespace

void InstallEditorDialogs(QWidget* parent) {
  // The parent is set before registering, so the first call through the registered dialogs already
  // has it.
  ProgramDialogs().SetParent(parent);
  SetEditorDialogs(&ProgramDialogs());
}

void RemoveEditorDialogs() {
  // Unregisters only while this instance is still the registered one, so another set installed
  // since stays in place.
  if (&GetEditorDialogs() == &ProgramDialogs()) SetEditorDialogs(nullptr);
  // The parent is cleared either way; later dialogs from this instance get a null parent.
  ProgramDialogs().SetParent(nullptr);
}

bool RunChoosePicture(QWidget* parent, CZephDoc& document, QString& path) {
  auto dialog = MakeDialog<CChoosePictureDialog>(parent);
  if (!dialog) return false;
  dialog->m_document = &document;
  // The dialog starts at the document's current picture path; path is written only on OK.
  dialog->m_path = document.GetPicturePath();
  if (dialog->DoModal() != kIdOk) return false;
  path = dialog->m_path;
  return true;
}

bool RunChooseLibraryFile(QWidget* parent, QString& path) {
  auto dialog = MakeDialog<CChooseLibraryDialog>(parent);
  if (!dialog) return false;
  // An OK with no path chosen counts as a cancel and leaves path unchanged.
  if (dialog->DoModal() != kIdOk || dialog->m_path.isEmpty()) return false;
  path = dialog->m_path;
  return true;
}

bool LoadSymbolLibrary(const QString& path) {
  // Without a library document there is nothing to read into, so false is returned and nothing is
  // shown.
  if (g_symbolLibraryDoc == nullptr) return false;
  // The read's outcome comes from g_fileStatus rather than a return value; nonzero means it
  // failed.
  g_symbolLibraryDoc->ReadDrawingFile(path, 2);
  // The library keeps its path, so that choosing the library again starts at the one in use.
  if (g_fileStatus != 0) {
    // On failure the library's path is emptied before the error is shown.
    g_symbolLibraryDoc->SetFilePath(QString());
    ShowDrawingFileError(path);
    return false;
  }
  g_symbolLibraryDoc->SetFilePath(path);
  return true;
}

bool RunChooseSymbol(QWidget* parent) {
  auto dialog = MakeDialog<CChooseSymbolDialog>(parent);
  if (!dialog) return false;
  return dialog->DoModal() == kIdOk;
}

bool RunSymbolTransform(QWidget* parent, SymbolTransform transform) {
  std::unique_ptr<CDialogPlus> dialog;
  switch (transform) {
    // Each transform has its own dialog class; an enumerator not listed leaves dialog null, which
    // answers false like a failed allocation.
    case SymbolTransform::kReflect: dialog = MakeDialog<CSymbolMirrorDialog>(parent); break;
    case SymbolTransform::kRotate: dialog = MakeDialog<CSymbolRotateDialog>(parent); break;
    case SymbolTransform::kEnlarge: dialog = MakeDialog<CSymbolScaleDialog>(parent); break;
    case SymbolTransform::kStretch: dialog = MakeDialog<CSymbolStretchDialog>(parent); break;
  }
  if (!dialog) return false;
  return dialog->DoModal() == kIdOk;
}

// On cancel or failure, 0 is returned and value is left unchanged. On OK, value is written and the
// answer is kValueLeftBlank when the field was left empty, otherwise kValueTyped.
int CEditorDialogs::ChooseValue(double& value, int promptId, int helpTopic) {
  auto dialog = MakeDialog<CChooseSettingDialog>(m_parent);
  if (!dialog) return 0;
  dialog->m_value = value;
  dialog->m_prompt = promptId;
  dialog->m_helpTopic = helpTopic;
  if (dialog->DoModal() != kIdOk) return 0;
  value = dialog->m_value;
  return dialog->m_blank ? kValueLeftBlank : kValueTyped;
}

// sides goes in as the dialog's start value and comes back only on OK.
int CEditorDialogs::ChoosePolygonSides(std::int16_t& sides) {
  auto dialog = MakeDialog<CPolygonSidesDialog>(m_parent);
  if (!dialog) return 0;
  dialog->m_sides = sides;
  if (dialog->DoModal() != kIdOk) return 0;
  sides = dialog->m_sides;
  return 1;
}

// Each of the seven fields is copied in before the dialog and back only on OK; a field missing
// from either list would be neither shown nor kept.
int CEditorDialogs::ChooseGridSettings(GridDialogSettings& settings) {
  auto dialog = MakeDialog<CGridSettingsDialog>(m_parent);
  if (!dialog) return 0;
  dialog->m_snap = settings.snap;
  dialog->m_alwaysHidden = settings.alwaysHidden;
  dialog->m_alwaysShown = settings.alwaysShown;
  dialog->m_colour = settings.colour;
  dialog->m_linesOrDots = settings.linesOrDots;
  dialog->m_squareOrIsometric = settings.squareOrIsometric;
  dialog->m_gridSize = settings.gridSize;
  if (dialog->DoModal() != kIdOk) return 0;
  settings.snap = dialog->m_snap;
  settings.alwaysHidden = dialog->m_alwaysHidden;
  settings.alwaysShown = dialog->m_alwaysShown;
  settings.colour = dialog->m_colour;
  settings.linesOrDots = dialog->m_linesOrDots;
  settings.squareOrIsometric = dialog->m_squareOrIsometric;
  settings.gridSize = dialog->m_gridSize;
  return 1;
}

int CEditorDialogs::ChoosePrintingScale(PrintingScaleSettings& settings) {
  auto dialog = MakeDialog<CPrintingScaleDialog>(m_parent);
  if (!dialog) return 0;
  dialog->m_automatic = settings.automatic;
  dialog->m_scale = settings.scale;
  // automaticScale is shown but not copied back, so only the automatic flag and the chosen scale
  // change.
  dialog->m_automaticScale = settings.automaticScale;
  if (dialog->DoModal() != kIdOk) return 0;
  settings.automatic = dialog->m_automatic;
  settings.scale = dialog->m_scale;
  return 1;
}

int CEditorDialogs::ChooseRealWorldScale(QString& scaleText) {
  auto dialog = MakeDialog<CRealWorldScaleDialog>(m_parent);
  if (!dialog) return 0;
  dialog->m_scaleText = scaleText;
  if (dialog->DoModal() != kIdOk) return 0;
  scaleText = dialog->m_scaleText;
  return 1;
}

int CEditorDialogs::ChooseFont(DcFont& font) {
  std::unique_ptr<QFontDialog> dialog;
  try {
    dialog = std::make_unique<QFontDialog>(QtFontOf(font, m_parent), m_parent);
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return 0;
  }
  // Qt's own font dialog is used rather than the native one, and it runs through the shared dialog
  // runner.
  dialog->setOption(QFontDialog::DontUseNativeDialog, true);
  if (GetDialogRunner().RunModal(*dialog) != kIdOk) return 0;
  const QFont chosen = dialog->selectedFont();
  font.face = chosen.family();
  // The dialog speaks points; the logical form holds pixels at the screen's resolution.
  if (chosen.pointSizeF() > 0) {
    // For example, 12 points at 96 dpi gives 12*96/72 = 16 pixels, and any positive size gives at
    // least 1; a font without a point size leaves height unchanged.
    font.height =
        std::max(1, static_cast<int>(std::lround(chosen.pointSizeF() * g_screenDpiY / 72.0)));
  }
  // Only face, height, bold and italic are taken from the choice; the other fields of font keep
  // their values.
  font.bold = chosen.bold();
  font.italic = chosen.italic();
  return 1;
}

int CEditorDialogs::ChooseHatch(std::int32_t& pattern) {
  // The dialog is not given the current pattern; pattern is written only on OK.
  auto dialog = MakeDialog<CChooseHatchDialog>(m_parent);
  if (!dialog) return 0;
  if (dialog->DoModal() != kIdOk) return 0;
  pattern = dialog->m_chosenPattern;
  return 1;
}

// document is passed on as given, null included; objectNumber is set only on OK.
int CEditorDialogs::ChooseObject(CZephDoc* document, std::int16_t& objectNumber) {
  auto dialog = MakeDialog<CChooseObjectDialog>(m_parent);
  if (!dialog) return 0;
  dialog->m_document = document;
  if (dialog->DoModal() != kIdOk) return 0;
  objectNumber = dialog->m_objectNumber;
  return 1;
}

int CEditorDialogs::AnalyseObjects(CZephDoc* document) {
  auto dialog = MakeDialog<CAnalyseElementsDialog>(m_parent);
  if (!dialog) return 0;
  dialog->m_document = document;
  // Answers 1 only when the analysis dialog closes with OK.
  return dialog->DoModal() == kIdOk ? 1 : 0;
}

// Hands the choice to the view frame and turns its true or false into 1 or 0.
int CEditorDialogs::ChooseSymbolLibrary() { return GetViewFrame().ChooseSymbolLibrary() ? 1 : 0; }

int CEditorDialogs::ChooseSymbol() { return GetViewFrame().ChooseSymbol() ? 1 : 0; }

int CEditorDialogs::TransformSymbol(SymbolTransform transform) {
  // The transform dialog is parented to m_parent.
  return RunSymbolTransform(m_parent, transform) ? 1 : 0;
}

int CEditorDialogs::ChoosePicture(CZephDoc* document, QString& path) {
  // A null document answers 0 without showing any dialog.
  if (document == nullptr) return 0;
  return RunChoosePicture(m_parent, *document, path) ? 1 : 0;
}

}  // namespace zeph
