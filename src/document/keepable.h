#pragma once
// The rule every change to a drawing keeps: an item a change leaves must be one the drawing
// file brings back. It must be sound (the reader drops an item that is not), still wholly
// within the coordinate limits when it was before the change, and a text no longer than the
// reader's longest line. An item that was not sound before a change is not that change's
// doing, and does not make it refused.
//
// Each path that changes items judges what it leaves before it keeps it; the undo step that
// ends a change judges it again (CZephDoc::SetUndoGroup), for whatever a path missed.

class CDrawItem;

// Messages of a change refused, by their string-table ids.
inline constexpr int kIdsBeyondTheDrawing = 243;   // "... beyond the edges of the drawing."
inline constexpr int kIdsCurveCrossesItself = 244;  // "... make the curve cross itself."
inline constexpr int kIdsArcTooFlat = 245;          // "... make the arc too flat to be kept."
inline constexpr int kIdsChangeNotKept = 246;       // "... this change could not be kept."

// What a change must keep of an item: what the item was before it.
struct ItemSoundness {
  bool sound = true;     // sound (IsValid)
  bool within = true;    // wholly within the coordinate limits
  bool textFits = true;  // a text no longer than a drawing file's line holds
};

// What the item is now.
ItemSoundness NoteSoundness(const CDrawItem& item);

// Why a changed item cannot be kept, worst first: a reason earlier in the list wins when
// several items of one change fail.
enum class Unkept {
  kKept = 0,
  kBeyondEdges,   // a point or the body of the item would lie beyond the limits
  kCurveCrosses,  // a curve would cross itself
  kArcTooFlat,    // an arc or an elliptic arc would be too flat (too large a radius)
  kUnsound,       // any other unsound item: a line or dimension of no length, an empty fill
  kTextTooLong,   // a text longer than a drawing file's line holds
};

// How the item, as a change left it, stands against what it was before the change.
Unkept JudgeChangedItem(const CDrawItem& item, const ItemSoundness& before);
// The worse of two reasons.
Unkept WorseUnkept(Unkept a, Unkept b);
// The message telling the user why; 0 where none fits (a degenerate item is simply not kept,
// as a degenerate gesture adds nothing).
int UnkeptMessage(Unkept reason);
// Shows that message, where there is one.
void TellUnkept(Unkept reason);

// Whether a line, an arc or an elliptic arc is too short to be an item at all: its ends
// coincide or, for an arc, its included angle is within the margin of none. Such a stretch is
// simply not made, as a gesture too small adds nothing; any other unsound one is refused.
bool IsTooShortToBeItem(const CDrawItem& item);

// Whether the item lies wholly within the coordinate limits: its box (a curve's control
// points included) and every handle, such as a dimension's measured points, which its box
// leaves out.
bool LiesWithinLimits(const CDrawItem& item);
