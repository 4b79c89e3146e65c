#pragma once
// The values bar's parameters that the drawing tools (Arc, Circle, Ellipse, Curve, Fill, Text,
// Shape, Dimension) read for the next item, and the read-outs those tools write while a
// gesture runs. A value with a set flag counts only while its flag is 1. The values bar edits
// the parameters; a new drawing gives them their defaults (ResetToolParametersForNewDrawing).
// The font of new texts is g_textFont (items/drawitem.h); the colour, object, line and copy
// settings are in editor/editorstate.h.
#include <cstdint>

#include "items/dimensionitem.h"  // the dimension types
#include "items/fillitem.h"       // the fill types
#include "items/viewmapping.h"
#include "platform/globals.h"
#include "support/fontspec.h"

// The parameters, with their start values; New for those a new drawing gives their start
// value again, Kept for those it leaves (a value whose set flag a new drawing clears keeps its
// number: the values bar shows nothing for it and the tools take the mouse instead).
// clang-format off
#define ZEPH_TOOL_PARAMETERS(X) \
  /* ---- Arc and circle: radii in drawing units, the included angle in radians [0, 2 pi) */ \
  X(double, g_arcRadius, 0.0, Kept) \
  X(std::int32_t, g_arcRadiusSet, 0, New) \
  X(double, g_arcAngle, 0.0, Kept) \
  X(std::int32_t, g_arcAngleSet, 0, New) \
  X(double, g_circleRadius, 0.0, Kept) \
  X(std::int32_t, g_circleRadiusSet, 0, New) \
  /* ---- Ellipse: the slope of its first axis, in [0, pi) */ \
  X(double, g_ellipseSlope, 0.0, Kept) \
  /* ---- Text: width percent (10..1000) and angle (radians) of new texts */ \
  X(std::uint16_t, g_textWidth, 100, New) \
  X(double, g_textAngle, 0.0, New) \
  /* ---- Fill (items/fillitem.h's kFillSolid and kFillHatch); the hatch definition index, */ \
  /* -1 none chosen yet; its angle (radians) and scale (greater than 0) */ \
  X(std::int16_t, g_fillType, kFillSolid, New) \
  X(std::int16_t, g_hatchPattern, -1, New) \
  X(double, g_hatchAngle, 0.0, New) \
  X(double, g_hatchScale, 1.0, New) \
  /* ---- Dimension: the font (a new drawing takes the option's), the type */ \
  /* (items/dimensionitem.h), line ends 0 normal .. 4 none, text angle 0 line angle, */ \
  /* 1 horizontal, text position 0 in line, 1 outside, 2 inside, sizes in drawing units */ \
  X(CFontSpec, g_dimensionFont, , Kept) \
  X(std::uint8_t, g_dimensionType, kDimensionParallel, New) \
  X(std::uint8_t, g_dimensionLineEnds, 0, New) \
  X(std::uint8_t, g_dimensionTextAngle, 0, New) \
  X(std::uint8_t, g_dimensionTextPosition, 1, New) \
  X(std::int32_t, g_dimensionArrowSize, 2000, New) \
  X(std::int32_t, g_dimensionExtensionGap, 1000, New) \
  X(std::int32_t, g_dimensionExtension, 3000, New) \
  /* ---- Shape: the sides 3..1000, the side of squares and polygons (drawing units), */ \
  /* their rotation (radians, [0, 2 pi)), the rectangle's length and width, and the */ \
  /* rotation of rectangles (radians, [0, 2 pi), always applied) */ \
  X(std::uint16_t, g_polygonSides, 0, Kept) \
  X(std::int32_t, g_polygonSidesSet, 0, New) \
  X(double, g_sideLength, 0.0, Kept) \
  X(std::int32_t, g_sideLengthSet, 0, New) \
  X(double, g_polygonRotation, 0.0, Kept) \
  X(std::int32_t, g_polygonRotationSet, 0, New) \
  X(double, g_rectangleLength, 0.0, Kept) \
  X(std::int32_t, g_rectangleLengthSet, 0, New) \
  X(double, g_rectangleWidth, 0.0, Kept) \
  X(std::int32_t, g_rectangleWidthSet, 0, New) \
  X(double, g_shapeRotation, 0.0, New) \
  /* ---- Read-outs of the gesture in progress (drawing units) */ \
  X(double, g_readoutRadius, 0.0, Kept) \
  X(double, g_readoutWidth, 0.0, Kept) \
  X(DrawingPoint, g_readoutCentre, , Kept)
// clang-format on

ZEPH_TOOL_PARAMETERS(ZEPH_GLOBAL_DECLARE)

// Runs the hatch chooser: the pattern picked, as the definition index a fill takes (the
// chooser answers the pattern's number); -1 when cancelled or no definition has the number.
int ChooseHatchDefinition();

// The parameters marked New take their defaults for a new drawing, and the fonts come from the
// options FontDrawingText and FontDimensionText.
void ResetToolParametersForNewDrawing();
// Every parameter back to its start value, then a new drawing's defaults.
void ResetToolParameters();
