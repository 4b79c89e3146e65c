#pragma once
// The values bar's parameters beyond the drawing tools' own (editor/toolparams.h) and the
// editor's (editor/editorstate.h): the corner, move and transform settings, and the field list
// the view shows. A value with a set flag counts only while its flag is 1; an empty edit box
// clears it and the tool takes the value from the mouse.
#include <array>
#include <cstdint>
#include "items/valuefields.h"
#include "platform/globals.h"

class IValuesBarPart;

// The parameters, with their start values; New for those a new drawing gives their start
// value again, Kept for those it leaves.
// clang-format off
#define ZEPH_VALUES_BAR_PARAMETERS(X) \
  /* ---- Corner: the fillet's radius, the chamfer's length (drawing units) */ \
  X(double, g_filletRadius, 0.0, Kept) \
  X(std::int32_t, g_filletRadiusSet, 0, New) \
  X(double, g_chamferLength, 0.0, Kept) \
  X(std::int32_t, g_chamferLengthSet, 0, New) \
  /* ---- Move and the transforms: a fixed direction (radians, [0, pi)), the rotation */ \
  /* (radians, not reduced: several turns are allowed), the mirror's and the stretch's */ \
  /* direction (0 vertical, 1 horizontal), the factors (greater than 0) */ \
  X(double, g_moveAngle, 0.0, Kept) \
  X(std::int32_t, g_moveAngleSet, 0, New) \
  X(double, g_rotateAngle, 0.0, Kept) \
  X(std::int32_t, g_rotateAngleSet, 0, New) \
  X(std::uint8_t, g_reflectDirection, 0, New) \
  X(double, g_enlargeFactor, 0.0, Kept) \
  X(std::int32_t, g_enlargeFactorSet, 0, New) \
  X(std::uint8_t, g_stretchDirection, 0, New) \
  X(double, g_stretchFactor, 0.0, Kept) \
  X(std::int32_t, g_stretchFactorSet, 0, New) \
  /* ---- The fields shown (ids and counts are in items/valuefields.h): 1 where a click on */ \
  /* the slot's field opens an editor (the I-beam cursor shows over it) */ \
  X(FieldFlags, g_valueFieldEditable, kAllFieldsEditable, Kept)
// clang-format on

using FieldFlags = std::array<std::int32_t, 5>;
inline constexpr FieldFlags kAllFieldsEditable{1, 1, 1, 1, 1};
ZEPH_VALUES_BAR_PARAMETERS(ZEPH_GLOBAL_DECLARE)

// Every values-bar parameter takes its default for a newly opened drawing (the drawing tools'
// own included); the ellipse slope, the polygon's sides and the entries marked as kept in the
// editor's state stay.
void ResetValuesBarParametersForNewDrawing();
// Every parameter back to its start value, then a new drawing's defaults.
void ResetValuesBarParameters();

// Units of the values bar's edit box.
inline constexpr int kValueUnitLength = 0;
inline constexpr int kValueUnitAngle = 1;
inline constexpr int kValueUnitTenths = 2;
inline constexpr int kValueUnitNumber = 3;
inline constexpr int kValueUnitPercent = 4;

// ---- The field table ----
// The coordinates read-out ("x:" "y:").

struct ValueFieldInfo {
  const char16_t* label1;
  const char16_t* label2;  // null for a one-line field
  int width;               // of the box, pixels
};
// The labels and box width of a field id 0..82; null for another id.
const ValueFieldInfo* GetValueFieldInfo(int id);

// The fields the values bar shows for the current tool and its click step.
struct ValueFieldChoice {
  int count = 0;
  std::array<std::int32_t, 5> ids{};
  std::array<std::int32_t, 5> editable{1, 1, 1, 1, 1};
  int drawValues = 0;  // the parameters' values are drawn into the boxes
};
// The choice for tool at click step clickStep, from the tools' sub-modes and flags (editor
// state). pickCount is the number of items Modify or Values has selected (their fields are
// the ones the item published); breakOffered whether Break offers its question.
ValueFieldChoice ChooseValueFieldsFor(int tool, int clickStep, int pickCount, int breakOffered);

// The values bar part the editing view uses unless another is installed: it resets the
// parameters above and applies the view's own editors.
IValuesBarPart& GetViewValuesBar();
