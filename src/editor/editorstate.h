#pragma once
// The editor's program-wide state: the current tool and snap mode that the palette sets, the
// tool state and sub-modes of the tool at work, and the chaining point of the line tools. The
// editor, the editing view, the tool handlers and the document's host read them.
#include <array>
#include <cstdint>

#include "document/dochost.h"
#include "items/viewmapping.h"
#include "platform/drawcontext.h"
#include "support/constants.h"
#include "platform/globals.h"

// The 28 tools, in the palette's order. Hunt and Grid are switches of the snap mode and never
// become the current tool.
inline constexpr int kToolNewLine = 0;
inline constexpr int kToolLine = 1;
inline constexpr int kToolArc = 2;
inline constexpr int kToolCircle = 3;
inline constexpr int kToolEllipse = 4;
inline constexpr int kToolCurve = 5;
inline constexpr int kToolFill = 6;
inline constexpr int kToolText = 7;
inline constexpr int kToolShape = 8;
inline constexpr int kToolDimension = 9;
inline constexpr int kToolCorner = 10;
inline constexpr int kToolInsert = 11;
inline constexpr int kToolHunt = 12;
inline constexpr int kToolGrid = 13;
// 14 to 19 and 21 to 23 are named in document/dochost.h.
inline constexpr int kToolObject = 20;
inline constexpr int kToolColour = 24;
inline constexpr int kToolBreak = 25;
inline constexpr int kToolExtend = 26;
inline constexpr int kToolOrigin = 27;

// g_snapMode values.
inline constexpr int kSnapNone = 0;
inline constexpr int kSnapHunt = 1;
inline constexpr int kSnapGrid = 2;

// The click step of a gesture: the point being placed (from 0) times three plus the phase of
// the mouse button for it. A handler learns from the step which point it is at and where the
// button is. A press calls the handler twice, first with the point's phase 0, then with
// phase 1; moves call it with the step unchanged; the release with phase 2.
inline constexpr int kClickPhases = 3;
inline constexpr int kPhaseBeforeDown = 0;  // the button not yet down for the point
inline constexpr int kPhaseDown = 1;        // the button down (and, on moves, dragging)
inline constexpr int kPhaseReleased = 2;    // up again, the point placed
constexpr int ClickStepOf(int point, int phase) { return point * kClickPhases + phase; }
constexpr int ClickPointOf(int step) { return step / kClickPhases; }
constexpr int ClickPhaseOf(int step) { return step % kClickPhases; }
// No gesture running: the next press starts the tool's first point.
inline constexpr int kStepIdle = ClickStepOf(0, kPhaseBeforeDown);
// The first point of every tool: the button down on it, and released.
inline constexpr int kStepFirstDown = ClickStepOf(0, kPhaseDown);
inline constexpr int kStepFirstReleased = ClickStepOf(0, kPhaseReleased);

// The values of g_toolState, one table for every file that reads or sets it.
inline constexpr int kStateIdle = 0;
inline constexpr int kStateChoosing = 1;
inline constexpr int kStateValues = 2;
inline constexpr int kStateModifyWaiting = 3;
inline constexpr int kStateCurveHandles = 4;
inline constexpr int kStateControlPointDrag = 5;
inline constexpr int kStateDimensionPicked = 6;
inline constexpr int kStateDimensionDrag = 7;
inline constexpr int kStateObjectHide = 8;
inline constexpr int kStateObjectIdentify = 9;
inline constexpr int kStateObjectDelete = 10;

// The sub-modes of the tools with a flyout list, as the list orders them: Move's,
inline constexpr int kMoveItem = 0;
inline constexpr int kMoveItems = 1;
inline constexpr int kMovePoint = 2;
inline constexpr int kMovePoints = 3;
inline constexpr int kDragOutLine = 4;
inline constexpr int kSplitPoint = 5;
// Shape's,
inline constexpr int kShapeSquare = 0;
inline constexpr int kShapeRectangle = 1;
inline constexpr int kShapePolygon = 2;  // a regular polygon
// Corner's
inline constexpr int kCornerFillet = 0;
inline constexpr int kCornerChamfer = 1;
// and Object's.
inline constexpr int kObjectIdentify = 0;
inline constexpr int kObjectName = 1;
inline constexpr int kObjectTransfer = 2;
inline constexpr int kObjectHide = 3;
inline constexpr int kObjectDelete = 4;

// The editor's globals: type, name and start value. The list declares them here, defines them
// with their start values (editorstate.cpp) and gives ResetEditorGlobals its body.
// clang-format off
#define ZEPH_EDITOR_GLOBALS(X) \
  /* the tool in use, 0..27, and the snap mode */ \
  X(std::int32_t, g_currentTool, kToolNewLine) \
  X(std::int32_t, g_snapMode, kSnapNone) \
  /* the current tool's state (kState...); what it means belongs to the tool */ \
  X(std::int32_t, g_toolState, kStateIdle) \
  /* the sub-mode shown in the flyout list, -1 when the tool has none */ \
  X(std::int32_t, g_currentSubMode, -1) \
  /* the sub-modes the tools remember between uses: Move's, Shape's, Corner's, Object's */ \
  X(std::int32_t, g_toolSubMode, kMoveItem) \
  X(std::int32_t, g_shapeSubMode, kShapeSquare) \
  X(std::int32_t, g_cornerSubMode, kCornerFillet) \
  X(std::int32_t, g_objectSubMode, kObjectIdentify) \
  /* Copy is placing its copies (1) rather than having its items chosen (0) */ \
  X(std::int32_t, g_copyPlacing, 0) \
  /* Move is dragging its items */ \
  X(std::int32_t, g_moveDragging, 0) \
  /* the chaining point of the line tools, valid while g_lineStartSet is non-zero */ \
  X(DrawingPoint, g_lineStart, ) \
  X(std::int32_t, g_lineStartSet, 0) \
  /* the main window's state, kept by the main frame and read by the editor: the program is */ \
  /* active, it was just activated by a click (that click only activates), the editing view */ \
  /* or the editor holds the mouse capture, a system key is down */ \
  X(std::int32_t, g_appActive, 0) \
  X(std::int32_t, g_justActivated, 0) \
  X(std::int32_t, g_mouseCaptured, 0) \
  X(std::int32_t, g_systemKeyDown, 0) \
  /* the values bar's parameters for the next item; a value with a set flag counts only */ \
  /* while the flag is 1: colour, object, line style 1..6, length (drawing units), angle */ \
  /* (radians: an angle step when valid as one, else a fixed direction) */ \
  X(std::int32_t, g_drawingColour, 0) \
  X(std::int16_t, g_currentObject, 0) \
  X(std::uint8_t, g_lineStyle, 1) \
  X(double, g_lineLength, 0.0) \
  X(std::int32_t, g_lineLengthSet, 0) \
  X(double, g_lineAngle, 0.0) \
  X(std::int32_t, g_lineAngleSet, 0) \
  /* Copy with a fixed distance (drawing units) and angle (radians) repeats its copies */ \
  /* along that offset */ \
  X(double, g_copyDistance, 0.0) \
  X(std::int32_t, g_copyDistanceSet, 0) \
  X(double, g_copyAngle, 0.0) \
  X(std::int32_t, g_copyAngleSet, 0) \
  /* the live read-outs of the gesture in progress: length (drawing units), angle (radians) */ \
  X(double, g_readoutLength, 0.0) \
  X(double, g_readoutAngle, 0.0) \
  X(DrawingPoint, g_readoutMove, ) \
  /* the Arc tool's form: 1 centre first, otherwise three points */ \
  X(std::uint8_t, g_arcPointChoice, 0) \
  /* what the tools remember between uses in a run: the copies or repetitions of Copy and */ \
  /* the transforms, the remembered counts of Copy, Rotate, Enlarge and Stretch, and their */ \
  /* options */ \
  X(std::uint16_t, g_actionCount, 1) \
  X(ToolActionCounts, g_toolActionCounts, ) \
  X(std::int32_t, g_keepOriginals, 0) \
  X(std::int32_t, g_makeNewObject, 0) \
  /* the Copy option, and the two transform options, have been read from the options */ \
  X(std::int32_t, g_copyOptionRead, 0) \
  X(std::int32_t, g_transformOptionsRead, 0) \
  /* the Stretch tool warns once that shapes cannot be stretched */ \
  X(std::int32_t, g_stretchWarningArmed, 0) \
  /* the Object tool: an object was chosen; the Object and Colour tools: items recoloured, */ \
  /* and their distinct colours (g_recolourCount of them) */ \
  X(std::int32_t, g_objectChosen, 0) \
  X(std::int32_t, g_recolourCount, 0) \
  X(RecolourColours, g_recolourColours, ) \
  /* items hidden by the Object tool exist; View > Hidden objects shows them */ \
  X(std::int32_t, g_hiddenObjectsExist, 0) \
  X(std::int32_t, g_showHiddenObjects, 0) \
  /* the point the coordinate read-outs are measured from (set by the Origin tool) */ \
  X(DrawingPoint, g_readoutOrigin, )
// clang-format on

using ToolActionCounts = std::array<std::int16_t, 4>;
using RecolourColours = std::array<std::int32_t, 10>;
ZEPH_EDITOR_GLOBALS(ZEPH_GLOBAL_DECLARE)

// The 45 exclusive-or colours of the overlays: drawn in exclusive-or over the background
// colour, entry i shows the colour table's entry i.
extern std::array<zeph::ColourRef, 45> g_overlayXorColours;
// Builds g_overlayXorColours from the colour table and the background colour.
void SetUpOverlayXorColours();
// The colour mode that draws an item in the background colour, taking it off the screen.
int BackgroundColourMode();

// Every listed global back to its start value, and the overlay colours set up again.
void ResetEditorGlobals();
