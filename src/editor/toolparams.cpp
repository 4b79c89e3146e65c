/*
 * Defines the tool parameters and resets them; a full reset returns each to its start value, then
 * applies a new drawing's defaults, including the option fonts.
 */
#include "editor/toolparams.h"

#include "document/wholedrawing.h"
#include "editor/editordialogs.h"
#include "items/dimensionitem.h"
#include "items/drawitem.h"
#include "items/fillitem.h"
#include "items/hatch.h"
#include "support/options.h"

ZEPH_TOOL_PARAMETERS(ZEPH_GLOBAL_DEFINE)

void ResetToolParametersForNewDrawing() {
  ZEPH_TOOL_PARAMETERS(ZEPH_GLOBAL_FOR_NEW_DRAWING)
  if (const CFontSpec* font = GetOptionFont(kOptionFontDrawingText)) g_textFont = *font;
  if (const CFontSpec* font = GetOptionFont(kOptionFontDimensionText)) {
    g_dimensionFont = *font;
  }
}

void ResetToolParameters() {
  ZEPH_TOOL_PARAMETERS(ZEPH_GLOBAL_RESET)
  g_textFont = CFontSpec();
  ResetToolParametersForNewDrawing();
}

int ChooseHatchDefinition() {
  std::int32_t pattern = -1;
  // Cancelling, or a number outside the int16 range, gives -1 before any lookup, so the cast below
  // never loses bits.
  if (GetEditorDialogs().ChooseHatch(pattern) == 0 || pattern < 0 || pattern > INT16_MAX) {
    return -1;
  }
  return FindHatchDefinition(static_cast<std::int16_t>(pattern));
}
