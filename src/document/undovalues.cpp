// The journal's table of item values: for each property kind, how the record keeps the item's
// value and how the item is given a kept value back. Recording and replay both go through it.
#include <array>
#include <type_traits>
#include <utility>

#include "document/undo.h"
#include "items/ellipseitem.h"
#include "items/fillitem.h"
#include "items/hatch.h"
#include "support/fontspec.h"

namespace {

// Turns the 64-bit integer a record keeps back into the setter's own parameter type. Recording
// widened the value from that same type, so a value kept from one property comes back as it was.
template <typename T>
T Narrow(std::int64_t v) {
  return static_cast<T>(v);
}

// The type a one-argument setter takes.
template <typename>
struct SetterArgument;
// Matches only a non-const CDrawItem member taking one argument. A setter of any other shape
// leaves Type undefined, and Single fails to compile for it.
template <typename R, typename A>
struct SetterArgument<R (CDrawItem::*)(A)> {
  using Type = A;
};
// The part type of a getter of two parts (a point, a pair of doubles).
template <typename>
struct PairPart;
// Matches only a const getter returning void that fills two references of one type. Its part type
// then chooses between the integer and the double slots in Pair.
template <typename T>
struct PairPart<void (CDrawItem::*)(T&, T&) const> {
  using Type = T;
};

// A value of one part, kept in a (integers) or d1 (doubles).
template <auto Get, auto Set>
constexpr UndoValueAccess Single(UndoKind kind) {
  using T = typename SetterArgument<decltype(Set)>::Type;
  // The setter's parameter type picks the slot. For example, SetAngle taking a double keeps its
  // value in d1, while SetColour taking an integer keeps it in a and is narrowed back on replay.
  if constexpr (std::is_floating_point_v<T>) {
    return {kind,
            [](const CDrawItem& item, UndoRecord& r) {
              r.d1 = (item.*Get)();
              return true;
            },
            [](CDrawItem& item, UndoRecord& r) { (item.*Set)(r.d1); }, nullptr};
  } else {
    // The row leaves exchange null, so replay goes through keep and then give, as
    // ExchangeUndoValue arranges.
    return {kind,
            [](const CDrawItem& item, UndoRecord& r) {
              r.a = (item.*Get)();
              return true;
            },
            [](CDrawItem& item, UndoRecord& r) { (item.*Set)(Narrow<T>(r.a)); }, nullptr};
  }
}

// A value of two parts, kept in a, b (integers) or d1, d2 (doubles).
template <auto Get, auto Set>
constexpr UndoValueAccess Pair(UndoKind kind) {
  using T = typename PairPart<decltype(Get)>::Type;
  if constexpr (std::is_floating_point_v<T>) {
    return {kind,
            [](const CDrawItem& item, UndoRecord& r) {
              (item.*Get)(r.d1, r.d2);
              return true;
            },
            [](CDrawItem& item, UndoRecord& r) { (item.*Set)(r.d1, r.d2); }, nullptr};
  } else {
    return {kind,
            [](const CDrawItem& item, UndoRecord& r) {
              // The getter writes into locals of its own part type, because the 64-bit fields a
              // and b cannot be bound as references of that type.
              T x = 0;
              T y = 0;
              (item.*Get)(x, y);
              r.a = x;
              r.b = y;
              return true;
            },
            [](CDrawItem& item, UndoRecord& r) { (item.*Set)(Narrow<T>(r.a), Narrow<T>(r.b)); },
            nullptr};
  }
}

// A Bezier control point, by its index.
template <int I>
constexpr UndoValueAccess ControlPoint(UndoKind kind) {
  // The index is fixed when the template is instantiated, so each control point has its own kind
  // and its own row.
  return {kind,
          [](const CDrawItem& item, UndoRecord& r) {
            item.GetControlPoint(I, r.d1, r.d2);
            return true;
          },
          [](CDrawItem& item, UndoRecord& r) { item.SetControlPoint(I, r.d1, r.d2); }, nullptr};
}

using D = CDrawItem;

// Each row gives either keep and give, or keep and exchange with give left null. The order of rows
// does not matter, because kRowOfKind files each row under its kind's number; if a kind appeared
// twice, the later row would win.
constexpr std::array kRows = {
    Single<&D::GetAngle, &D::SetAngle>(UndoKind::kArcAngle),
    Single<&D::GetTextTag, &D::SetTextTag>(UndoKind::kTextTag),
    Pair<&D::GetStart, &D::SetStart>(UndoKind::kStart),
    ControlPoint<0>(UndoKind::kControlPoint0),
    ControlPoint<1>(UndoKind::kControlPoint1),
    Pair<&D::GetCentre, &D::SetCentre>(UndoKind::kCentre),
    Pair<&D::GetCentreExact, &D::SetCentreExact>(UndoKind::kCentreExact),
    Single<&D::GetColour, &D::SetColour>(UndoKind::kColour),
    Single<&D::GetDimensionType, &D::SetDimensionType>(UndoKind::kDimensionType),
    Single<&D::GetDecimals, &D::SetDecimals>(UndoKind::kDecimals),
    Single<&D::GetArrowSize, &D::SetArrowSize>(UndoKind::kArrowSize),
    Single<&D::GetLineEnds, &D::SetLineEnds>(UndoKind::kLineEnds),
    Single<&D::GetExtension, &D::SetExtension>(UndoKind::kExtension),
    Single<&D::GetExtensionGap, &D::SetExtensionGap>(UndoKind::kExtensionGap),
    Single<&D::GetOffset, &D::SetOffset>(UndoKind::kOffset),
    Single<&D::GetTextAngleMode, &D::SetTextAngleMode>(UndoKind::kTextAngleMode),
    Single<&D::GetTextPosition, &D::SetTextPosition>(UndoKind::kTextPosition),
    Single<&D::GetUnits, &D::SetUnits>(UndoKind::kUnits),
    Single<&D::GetObjectNumber, &D::SetObjectNumber>(UndoKind::kObjectNumber),
    Pair<&D::GetEnd, &D::SetEnd>(UndoKind::kEnd),
    // The pattern is taken by the recorder once the record is written (the fill lets go of
    // it on that answer only), and exchanged in place.
    UndoValueAccess{UndoKind::kHatchPattern, [](const CDrawItem&, UndoRecord&) { return true; },
                    nullptr,
                    [](CDrawItem& item, UndoRecord& r) {
                      // Replay on an item that is not a fill leaves the item alone and the pattern
                      // stays in the record.
                      if (item.GetType() != kItemFill) return;
                      auto& fill = static_cast<CFillItem&>(item);
                      // After the swap the record holds the pattern the fill had, so replaying the
                      // record again restores it.
                      std::unique_ptr<CHatchPattern> current = fill.DetachHatchPattern();
                      fill.AttachHatchPattern(std::move(r.hatch));
                      r.hatch = std::move(current);
                    }},
    Single<&D::GetFillStyle, &D::SetFillStyle>(UndoKind::kFillStyle),
    Single<&D::GetLineStyle, &D::SetLineStyle>(UndoKind::kLineStyle),
    // The whole geometry of an elliptic arc, captured when recorded and swapped in place.
    UndoValueAccess{UndoKind::kEllipseArcGeometry,
                    [](const CDrawItem& item, UndoRecord& r) {
                      // Each recording builds fresh state; a zero from Capture makes keep answer
                      // false.
                      r.arcState = std::make_unique<CEllipseArcUndoState>();
                      return r.arcState->Capture(&item) != 0;
                    },
                    nullptr,
                    [](CDrawItem& item, UndoRecord& r) {
                      // A record that holds no captured state leaves the item untouched.
                      if (r.arcState) r.arcState->Swap(&item);
                    }},
    Pair<&D::GetRadii, &D::SetRadii>(UndoKind::kRadii),
    Pair<&D::GetSemiAxes, &D::SetSemiAxes>(UndoKind::kSemiAxes),
    Single<&D::GetRadius, &D::SetRadius>(UndoKind::kRadius),
    Single<&D::GetGroupNumber, &D::SetGroupNumber>(UndoKind::kGroupNumber),
    Single<&D::GetTextParameter, &D::SetTextParameter>(UndoKind::kTextParameter),
    Single<&D::GetRotation, &D::SetRotation>(UndoKind::kRotation),
    Single<&D::GetTextAngle, &D::SetTextAngle>(UndoKind::kTextAngle),
    UndoValueAccess{
        UndoKind::kTextString,
        [](const CDrawItem& item, UndoRecord& r) {
          // When the record holds no text, give below hands the item an empty string.
          r.text = item.GetText();
          return true;
        },
        [](CDrawItem& item, UndoRecord& r) { item.AttachText(r.text.value_or(QString())); },
        nullptr},
    Single<&D::GetPenWidth, &D::SetPenWidth>(UndoKind::kPenWidth),
    Pair<&D::GetPosition, &D::SetPosition>(UndoKind::kPosition),
    // A copy of the item's font and its width, exchanged in place.
    UndoValueAccess{UndoKind::kFont,
                    [](const CDrawItem& item, UndoRecord& r) {
                      // Every record gets a font. An item without one records a default CFontSpec,
                      // and replay then gives the item that default.
                      r.font = std::make_unique<CFontSpec>();
                      if (const CFontSpec* font = item.GetFont(); font != nullptr) *r.font = *font;
                      return true;
                    },
                    nullptr,
                    [](CDrawItem& item, UndoRecord& r) {
                      if (!r.font) return;
                      // The item's font is copied before SetFont replaces it, so that the record
                      // can take it afterwards and a second replay swaps the two fonts back.
                      CFontSpec current;
                      if (const CFontSpec* font = item.GetFont(); font != nullptr) current = *font;
                      item.SetFont(*r.font);
                      *r.font = current;
                    }},
};

// Built at compile time, with one slot per kind number. Kinds that have no row in kRows keep a
// null slot.
constexpr std::array<const UndoValueAccess*, kUndoKindCount> kRowOfKind = [] {
  std::array<const UndoValueAccess*, kUndoKindCount> rows{};
  for (const UndoValueAccess& row : kRows) rows[static_cast<std::size_t>(row.kind)] = &row;
  return rows;
}();

}  // namespace

const UndoValueAccess* FindUndoValueAccess(UndoKind kind) {
  const int number = UndoKindNumber(kind);
  // A kind numbered at or past kUndoKindCount has no slot and yields null rather than an index out
  // of range.
  return number < kUndoKindCount ? kRowOfKind[static_cast<std::size_t>(number)] : nullptr;
}

// Only kinds with a row count as item values. List changes such as kItemReplaced have no row, so
// they are not item values.
bool IsItemValueKind(UndoKind kind) { return FindUndoValueAccess(kind) != nullptr; }

// Replay exchanges the record's value with the item's, so one record serves both undo and redo.
// For example, a colour record with a = 5 on an item coloured 7 leaves the item at 5 and the
// record at 7.
void ExchangeUndoValue(UndoRecord& r) {
  const UndoValueAccess* row = FindUndoValueAccess(r.Kind());
  if (row == nullptr || r.item == nullptr) return;
  if (row->exchange != nullptr) {
    row->exchange(*r.item, r);
    return;
  }
  // The record's value is set aside before keep overwrites those fields with the item's current
  // value. The text is moved rather than copied because keep assigns r.text again.
  UndoRecord kept;
  kept.a = r.a;
  kept.b = r.b;
  kept.d1 = r.d1;
  kept.d2 = r.d2;
  kept.text = std::move(r.text);
  row->keep(*r.item, r);
  row->give(*r.item, kept);
}
