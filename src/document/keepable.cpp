// Whether an item a change leaves is one the drawing file brings back.
#include "document/keepable.h"

#include "document/spatialindex.h"
#include "items/arcitem.h"
#include "items/drawitem.h"
#include "items/geometry.h"
#include "items/textitem.h"
#include "support/uiutil.h"

namespace {

// The box holds doubles, so it is checked with the real-valued limits; the handles below are
// integers.
bool IsBoxWithinLimits(const CSpatialIndex::Box& box) {
  return IsValidXReal(box.minX) && IsValidXReal(box.maxX) && IsValidYReal(box.minY) &&
         IsValidYReal(box.maxY);
}

bool TextFits(const CDrawItem& item) {
  // Any item that is not a text fits.
  return item.GetType() != kItemText || item.GetText().size() <= kTextLengthLimit;
}

// Where a reason stands among the others: the smaller, the worse.
int Rank(Unkept reason) { return reason == Unkept::kKept ? 100 : static_cast<int>(reason); }

}  // namespace

bool LiesWithinLimits(const CDrawItem& item) {
  // The curve box includes a curve's control points.
  if (!IsBoxWithinLimits(CSpatialIndex::CurveBoxOf(item))) return false;
  // A fill's handles are its outline's corners, which its box holds.
  if (item.GetType() == kItemFill) return true;
  const int handles = item.GetHandleCount();
  for (int h = 0; h < handles; ++h) {
    if (!IsValidX(item.GetHandleX(h)) || !IsValidY(item.GetHandleY(h))) return false;
  }
  return true;
}

bool IsTooShortToBeItem(const CDrawItem& item) {
  const int type = item.GetType();
  if (type != kItemLine && type != kItemArc && type != kItemEllipseArc) return false;
  int sx = 0;
  int sy = 0;
  int ex = 0;
  int ey = 0;
  item.GetStart(sx, sy);
  item.GetEnd(ex, ey);
  // Coinciding ends make any of the three kinds too short. An arc is also too short when its
  // included angle lies within the margin.
  if (sx == ex && sy == ey) return true;
  return type == kItemArc && item.GetAngle() <= kAngleMargin;
}

ItemSoundness NoteSoundness(const CDrawItem& item) {
  ItemSoundness note;
  note.sound = item.IsValid();
  note.within = LiesWithinLimits(item);
  note.textFits = TextFits(item);
  return note;
}

Unkept JudgeChangedItem(const CDrawItem& item, const ItemSoundness& before) {
  // An item unsound before the change is not the change's doing.
  if (!before.sound) return Unkept::kKept;
  // An item that has become unsound and also lies beyond the limits reports kBeyondEdges, the
  // worst reason.
  if (!item.IsValid()) {
    if (!LiesWithinLimits(item)) return Unkept::kBeyondEdges;
    switch (item.GetType()) {
      case kItemBezier:
        return Unkept::kCurveCrosses;
      case kItemArc:
      case kItemEllipseArc:
        return Unkept::kArcTooFlat;
      default:
        return Unkept::kUnsound;
    }
  }
  // Limits and text length are held only when the item met them before the change. An item already
  // beyond them is not refused for staying so.
  if (before.within && !LiesWithinLimits(item)) return Unkept::kBeyondEdges;
  if (before.textFits && !TextFits(item)) return Unkept::kTextTooLong;
  return Unkept::kKept;
}

// Rank maps kKept to 100, so any reason beats kKept. Otherwise the smaller enum value wins, and a
// tie keeps a. For example, kArcTooFlat against kBeyondEdges gives kBeyondEdges.
Unkept WorseUnkept(Unkept a, Unkept b) { return Rank(b) < Rank(a) ? b : a; }

int UnkeptMessage(Unkept reason) {
  switch (reason) {
    case Unkept::kBeyondEdges:
      return kIdsBeyondTheDrawing;
    case Unkept::kCurveCrosses:
      return kIdsCurveCrossesItself;
    case Unkept::kArcTooFlat:
      return kIdsArcTooFlat;
    // kUnsound, kTextTooLong and kKept give 0.
    default:
      return 0;
  }
}

void TellUnkept(Unkept reason) {
  const int message = UnkeptMessage(reason);
  // For a reason with message 0, nothing is shown.
  if (message != 0) ShowWarning(message);
}
