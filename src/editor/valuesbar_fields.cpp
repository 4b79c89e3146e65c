// The values bar's data: the parameters' storage and defaults, and which fields each tool
// shows at each click step (the field table is valuesbar_fieldtable.cpp).
#include <cmath>

#include "document/dochost.h"
#include "editor/editorstate.h"
#include "editor/toolparams.h"
#include "editor/valuesbarparams.h"
#include "items/valuefields.h"

ZEPH_VALUES_BAR_PARAMETERS(ZEPH_GLOBAL_DEFINE)

void ResetValuesBarParametersForNewDrawing() {
  // Tool parameters are reset first, and then the values bar's own per-drawing state is returned
  // to its defaults.
  ResetToolParametersForNewDrawing();
  g_drawingColour = 0;
  g_currentObject = 1;
  g_lineStyle = 1;
  g_lineLengthSet = 0;
  g_lineAngleSet = 0;
  g_arcPointChoice = 0;
  ZEPH_VALUES_BAR_PARAMETERS(ZEPH_GLOBAL_FOR_NEW_DRAWING)
  g_toolActionCounts.fill(0);
  g_readoutOrigin = {};
  g_lineStartSet = 0;
  g_transformOptionsRead = 0;
  g_copyOptionRead = 0;
}

// The full reset applies each parameter's reset step first. It then applies the per-drawing
// defaults, so those defaults are the final values of the fields they set.
void ResetValuesBarParameters() {
  ZEPH_VALUES_BAR_PARAMETERS(ZEPH_GLOBAL_RESET)
  ResetValuesBarParametersForNewDrawing();
}

namespace {

// Steps after the first point whose fields differ: the second point released (an arc's
// third point follows) and a curve's first control point.
constexpr int kStepSecondReleased = ClickStepOf(1, kPhaseReleased);
// This is the step before the third click goes down, which is when the curve's first control point
// is being placed.
constexpr int kStepCurveControls = ClickStepOf(2, kPhaseBeforeDown);

// The Modify tool's state while it offers no item fields.
constexpr int kModifyStateNoFields = 7;

// Builds a choice whose slot 0 is the coordinates field, marked not editable, unless coordinates
// is false; the given ids follow in order, and the total is capped at 5. For example, Fields({a,
// b, c, d, e}, 1) gives coordinates, a, b, c, d with count 5, and e is dropped. With coordinates
// false, the ids start at slot 0.
ValueFieldChoice Fields(std::initializer_list<int> ids, int drawValues, bool coordinates = true) {
  ValueFieldChoice choice;
  if (coordinates) choice.ids[static_cast<std::size_t>(choice.count++)] = kFieldCoordinates;
  for (const int id : ids) {
    if (choice.count >= 5) break;
    choice.ids[static_cast<std::size_t>(choice.count++)] = id;
  }
  if (coordinates) choice.editable[0] = 0;
  choice.drawValues = drawValues;
  return choice;
}

// A default choice with no fields at all. This differs from Fields({}, 0), which still shows the
// coordinates field.
ValueFieldChoice None() { return {}; }

// Group moves choose their fields by whether a drag is in progress. Single item or point moves
// choose by whether a click step has started. The idle choice draws values and offers the move
// angle; the live choice shows the move and distance/angle readouts with drawValues 0.
ValueFieldChoice ChooseMove(int s) {
  switch (g_toolSubMode) {
    case kMoveItems:
    case kMovePoints:
      return g_moveDragging != 0 ? Fields({kFieldLiveMove, kFieldLiveDistanceAngle}, 0)
                                 : Fields({kFieldToolMoveAngle}, 1);
    case kMoveItem:
    case kMovePoint:
    case kSplitPoint:
      return s != kStepIdle ? Fields({kFieldLiveMove, kFieldLiveDistanceAngle}, 0)
                    : Fields({kFieldToolMoveAngle}, 1);
    case kDragOutLine:
      return s != kStepIdle ? Fields({kFieldLiveMove, kFieldLiveDistanceAngle}, 0) : Fields({}, 1);
    default:
      return Fields({}, 0);
  }
}

// Each sub-mode adjusts editability after Fields has set its defaults. Identify makes slot 0
// (coordinates) editable and the identified field in slot 1 not editable. Name has no coordinates,
// so slot 0 is the object number, and it is locked. Transfer locks the new-object field in slot 1.
ValueFieldChoice ChooseObject() {
  ValueFieldChoice choice;
  switch (g_objectSubMode) {
    case kObjectIdentify:
      choice = Fields({kFieldObjectIdentified}, 1);
      choice.editable[0] = 1;
      choice.editable[1] = 0;
      return choice;
    case kObjectName:
      choice = Fields({kFieldObjectNumber, kFieldObjectName}, 1, false);
      choice.editable[0] = 0;
      return choice;
    case kObjectTransfer:
      choice = Fields({kFieldObjectNew}, 1);
      choice.editable[1] = 0;
      return choice;
    default:
      return Fields({}, 1);
  }
}

}  // namespace

// Dispatches on tool. s is the current click step. pickCount is read only for Modify and Values,
// and breakOffered only for Break.
ValueFieldChoice ChooseValueFieldsFor(int tool, int s, int pickCount, int breakOffered) {
  switch (tool) {
    case kToolNewLine:
      return s == kStepIdle
                 ? Fields({kFieldToolColourObject, kFieldToolLineStyle, kFieldToolLengthAngle}, 1)
                 : Fields({}, 0);
    case kToolLine:
      return s == kStepIdle
                 ? Fields({kFieldToolColourObject, kFieldToolLineStyle, kFieldToolLengthAngle}, 1)
                 : Fields({kFieldLiveMove, kFieldLiveLengthAngle}, 0);
    case kToolArc:
      if (s == kStepIdle)
        return Fields({kFieldToolColourObject, kFieldToolArcRadiusAngle, kFieldToolArcPoints}, 1);
      // Live arc fields appear once the second point is released. They appear earlier, after the
      // first release, if an angle has been set, or if a radius has been set while
      // g_arcPointChoice is 0. Otherwise only coordinates show.
      if (s > kStepSecondReleased || (s > kStepFirstReleased && g_arcAngleSet != 0) ||
          (s > kStepFirstReleased && g_arcRadiusSet != 0 && g_arcPointChoice == 0)) {
        return Fields({kFieldLiveCentre, kFieldLiveRadiusAngle, kFieldLiveLength}, 0);
      }
      return Fields({}, 0);
    case kToolCircle:
      if (s == kStepIdle) return Fields({kFieldToolColourObject, kFieldToolCircleRadius}, 1);
      // The radius readout starts only after the first point is released; while the first point is
      // held, only coordinates show.
      return s > kStepFirstReleased ? Fields({kFieldLiveRadius}, 0) : Fields({}, 0);
    case kToolEllipse:
      return s == kStepIdle ? Fields({kFieldToolColourObject, kFieldToolEllipseSlope}, 1) : Fields({}, 0);
    case kToolCurve:
      if (s == kStepIdle) return Fields({kFieldToolColourObject}, 1);
      // From the first control point onward, the control field is shown with drawValues 1, unlike
      // the other live readouts.
      return s >= kStepCurveControls ? Fields({kFieldLiveControl}, 1) : Fields({}, 0);
    case kToolFill:
      // Fill ignores the click step. The hatch pattern and hatch angle/scale fields appear only
      // when the fill type is hatch.
      return g_fillType == kFillHatch ? Fields({kFieldToolColourObject, kFieldToolFillType,
                                                kFieldToolHatch, kFieldToolHatchAngleScale},
                                               1)
                                      : Fields({kFieldToolColourObject, kFieldToolFillType}, 1);
    case kToolText:
      return s == kStepIdle
                 ? Fields({kFieldToolColourObject, kFieldToolTextFont, kFieldToolTextWidthAngle}, 1)
                 : Fields({}, 0);
    case kToolShape:
      if (s == kStepIdle) {
        if (g_shapeSubMode == kShapeSquare)
          return Fields({kFieldToolColourObject, kFieldToolSideLengthRotation}, 1);
        if (g_shapeSubMode == kShapeRectangle)
          return Fields({kFieldToolColourObject, kFieldToolRectangleSize, kFieldToolShapeRotation},
                        1);
        return Fields(
            {kFieldToolColourObject, kFieldToolPolygonSides, kFieldToolSideLengthRotation}, 1);
      }
      // After the first release, rectangles show their live size; every other shape shows live
      // side length and rotation.
      if (s > kStepFirstReleased)
        return Fields({g_shapeSubMode == kShapeRectangle ? kFieldLiveRectangleSize
                                                         : kFieldLiveSideLengthRotation},
                      0);
      return Fields({}, 0);
    case kToolDimension:
      return s == kStepIdle ? Fields({kFieldToolDimensionColourFont, kFieldToolDimensionTypeEnds,
                              kFieldToolDimensionText},
                             1)
                    : Fields({}, 0);
    case kToolCorner:
      if (s == kStepIdle)
        return Fields(
            {g_cornerSubMode == kCornerFillet ? kFieldToolFilletRadius : kFieldToolChamferLength},
            1);
      // The live corner readout omits the coordinates field, so the radius or length sits alone in
      // slot 0.
      if (s > kStepFirstReleased)
        return Fields({g_cornerSubMode == kCornerFillet ? kFieldLiveRadius : kFieldLiveLength}, 0,
                      false);
      return Fields({}, 0);
    case kToolInsert:
      return s == kStepIdle ? Fields({kFieldToolObject}, 1) : Fields({}, 0);
    case kToolMove:
      return ChooseMove(s);
    case kToolCopy:
      // While a copy is being placed, the live move readouts replace the count and angle/distance
      // settings.
      return g_copyPlacing != 0 ? Fields({kFieldLiveMove, kFieldLiveDistanceAngle}, 0)
                                : Fields({kFieldCopyCountNewObject, kFieldCopyAngleDistance}, 1);
    case kToolRotate:
      // The transform tools show the same settings at every click step.
      return Fields({kFieldRotateAngleCount, kFieldKeepOriginalsNewObject}, 1);
    case kToolReflect:
      return Fields({kFieldReflectDirection, kFieldKeepOriginalsNewObject}, 1);
    case kToolEnlarge:
      return Fields({kFieldEnlargeFactorCount, kFieldKeepOriginalsNewObject}, 1);
    case kToolStretch:
      return Fields(
          {kFieldStretchDirection, kFieldStretchFactorCount, kFieldKeepOriginalsNewObject}, 1);
    case kToolObject:
      return ChooseObject();
    case kToolDelete:
    case kToolOrigin:
      return Fields({}, 0);
    case kToolModify:
    case kToolValues:
      // Item fields come from g_valueFieldIds, not from Fields, so no coordinates field is
      // prepended. The count is clamped to 0..5; for example, a g_valueFieldCount of 7 yields 5
      // fields and -1 yields none. They are offered only when something is picked and the tool
      // state is not the no-fields state.
      if (g_toolState != kModifyStateNoFields && pickCount > 0) {
        ValueFieldChoice choice;
        choice.count = std::max<int>(0, std::min<int>(g_valueFieldCount, 5));
        for (int i = 0; i < choice.count; ++i) {
          choice.ids[static_cast<std::size_t>(i)] = g_valueFieldIds[static_cast<std::size_t>(i)];
        }
        choice.drawValues = 1;
        return choice;
      }
      return Fields({}, 0);
    case kToolColour:
      return Fields({kFieldRecolourColours}, 1);
    case kToolBreak:
      // When a break is offered, the bar is emptied entirely; otherwise it keeps only the
      // coordinates field.
      return breakOffered != 0 ? None() : Fields({}, 0);
    case kToolExtend:
      // Extend shows only coordinates, but with drawValues 1.
      return Fields({}, 1);
    default:
      // Unknown tools get an empty choice with no coordinates.
      return None();
  }
}
