#pragma once
// What the whole-drawing operations of the document share with the editor: the pick filters,
// the editor's snapping distance, and the values a shape group publishes to the values bar.
#include <cstdint>
#include <functional>

#include "document/keepable.h"
#include "items/valuefields.h"
#include "platform/globals.h"

class CDrawItem;
class CTransform;
class CZephDoc;

// Filters of CZephDoc::FindNearestItem.
inline constexpr int kPickAnyItem = 0;
inline constexpr int kPickNoTexts = 1;
inline constexpr int kPickCurves = 2;  // lines, arcs, circles, ellipses, curves, elliptic arcs
inline constexpr int kPickDimensions = 3;
inline constexpr int kPickLines = 4;

// Filters of CZephDoc::FindNearestPoint.
inline constexpr int kPointAnyItem = 0;
inline constexpr int kPointNoTextsOrDimensions = 1;
inline constexpr int kPointLinesOnly = 2;

// The copy index of a transformation that makes no numbered copies.
inline constexpr int kNoCopyIndex = 65535;

// Which items CZephDoc::TransformItems transforms.
inline constexpr int kTransformAllItems = 0;
inline constexpr int kTransformChosen = 1;
inline constexpr int kTransformChosenKeepOriginals = 2;

// Whether applying the transform times over to the items CZephDoc::TransformItems would take
// (which) makes a sound item of each: none is carried beyond the coordinate limits (one that
// lay within them) nor shrunk or bent into no item at all. True as well when memory runs out,
// which the transform itself then reports.
bool CanTransformItems(CZephDoc& doc, const CTransform& transform, int which, int times);
// The same judgement, with the worst reason an item could not be kept (keepable.h).
Unkept JudgeTransformItems(CZephDoc& doc, const CTransform& transform, int which, int times);
// NoteSoundness and JudgeChangedItem of an item the drawing does not hold (a copy made to be
// judged, a copy about to be placed), measured as the drawing would hold it: a dimension's
// value text, and so its box, at the drawing's scale. Nothing is recorded.
ItemSoundness NoteSoundnessIn(CZephDoc& doc, CDrawItem& item);
Unkept JudgeChangedItemIn(CZephDoc& doc, CDrawItem& item, const ItemSoundness& before);
// Why the change would leave the item unkeepable, judged on a copy before anything changes
// (the values bar's typed values): kKept when it may be made. An item unsound already is not
// the change's doing.
Unkept JudgeChangeOfItem(CZephDoc& doc, const CDrawItem& item,
                         const std::function<void(CDrawItem&)>& change);

// The margin around the drawing's box in the extents.
inline constexpr int kExtentsMargin = 200;

// How near a handle must lie to a segment for CZephDoc::SnapToNearestHandle to take it.
inline constexpr double kSegmentHandleDistance = 400.0;

// The whole drawing's globals: type, name and start value. The list declares them here,
// defines them with their start values (wholedrawing.cpp) and gives ResetWholeDrawingGlobals
// its body.
// clang-format off
#define ZEPH_WHOLE_DRAWING_GLOBALS(X) \
  /* the pick distance in pixels of hunt snapping; the tools set it from the option */ \
  /* "HuntDistance" or "JoinDistance" before they snap */ \
  X(std::int16_t, g_snapDistance, 0) \
  /* the values-bar fields of a shape group, which CZephDoc::PublishShapeValues publishes: */ \
  /* the number of sides, the length of the reference side, the width of a rectangle and */ \
  /* the angle of the reference side (radians); information only, apart from the Shape */ \
  /* tool's own settings */ \
  X(std::int32_t, g_shapeSideCount, 0) \
  X(double, g_shapeSideLength, 0.0) \
  X(double, g_shapeWidth, 0.0) \
  X(double, g_shapeAngle, 0.0)
// clang-format on
ZEPH_WHOLE_DRAWING_GLOBALS(ZEPH_GLOBAL_DECLARE)

// Back to the start values (snap distance 0, no shape values). For tests.
void ResetWholeDrawingGlobals();
