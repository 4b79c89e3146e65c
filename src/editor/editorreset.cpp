#include "editor/editorreset.h"

#include "editor/buttoncolours.h"
#include "editor/editingview.h"
#include "editor/editordialogs.h"
#include "editor/editorstate.h"
#include "editor/toolparams.h"
#include "editor/valuesbarparams.h"
#include "editor/viewframe.h"
#include "editor/viewparts.h"
#include "editor/zephview.h"

void ResetEditorState() {
  SetViewFrame(nullptr);
  SetValuesBarPart(nullptr);
  SetObjectListFactory(nullptr);
  SetPromptHandlers(nullptr);
  SetPrintJobDriver(nullptr);
  SetEditorDialogs(nullptr);
  ResetEditorGlobals();
  // The start value: the colours are made from the display's, which the layers below reset
  // only after this.
  g_overlayXorColours = {};
  ResetToolParameters();
  ResetValuesBarParameters();
  ResetEditingViewGlobals();
  ResetButtonColours();
  ResetPrintLayoutState();
}
