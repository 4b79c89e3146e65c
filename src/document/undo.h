#pragma once
// The undo journal's records. Each record keeps the value from the other side of one change;
// undo and redo exchange it with the current one, so the same record serves both in turn.
// Records are grouped into steps, one step per user action: the kind byte's bit 7 marks a
// record that belongs to the same step as the record below it.
//
// The journal's size limit is counted in the sizes the records have always had in the
// journal (kind byte included), so that users meet the limit, the dropping of the oldest
// steps and the question when memory runs out exactly where they did.
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "document/keepable.h"
#include "items/drawitem.h"
#include "items/itemdocument.h"
#include "platform/globals.h"

class CHatchPattern;
class CEllipseArcUndoState;
class CFontSpec;

inline constexpr std::uint8_t kUndoSameStep = 0x80;

// The step opened with SetUndoGroup: closed, open without records yet, open with records.
inline constexpr std::uint8_t kGroupClosed = 0;
inline constexpr std::uint8_t kGroupOpen = 1;
inline constexpr std::uint8_t kGroupRecorded = 2;
// While it is open, what became of a record the journal had no room for: none so far; the
// user went on without undo (the step's records are dropped); the user refused (closing the
// step takes its changes back). The latter two are also the answers recording gives.
inline constexpr std::int16_t kGroupNormal = 1;
inline constexpr std::int16_t kGroupDropping = 0;
inline constexpr std::int16_t kGroupRefused = -1;

// Journal space, in record bytes.
inline constexpr int kJournalFirstCapacity = 16384;
inline constexpr int kJournalLimit = 1048576;
inline constexpr int kJournalSpare = 1024;

// True for a kind of a record: every kind of ZEPH_UNDO_KINDS but kInvalid.
inline bool IsValidUndoKind(UndoKind kind) { return UndoRecordSize(kind) > 0; }
// True for the item property kinds, kArcAngle to kFont but kInvalid and kNameReplaced: the
// kinds of the table of values.
bool IsItemValueKind(UndoKind kind);

struct UndoRecord {
  std::uint8_t kindByte = 0;  // the kind, with kUndoSameStep for a record of the step below
  CDrawItem* item = nullptr;  // the changed item (property kinds and moves); not owned
  // The list position (kItemAdded, kItemRemoved, kItemReplaced), or the from position
  // (kListMove).
  std::int32_t position = 0;
  std::int32_t position2 = 0;  // the to position (kListMove)
  std::uint16_t number = 0;    // the object number (kNameAdded, kNameRemoved, kNameReplaced)
  // The kept value: integers (a point as a, b; a move as dx, dy; a single value as a) or
  // doubles (d1, d2 likewise).
  std::int64_t a = 0;
  std::int64_t b = 0;
  double d1 = 0.0;
  double d2 = 0.0;
  // Owned objects; which one a kind keeps is fixed by the kind.
  DrawItemPtr storedItem;  // kItemAdded (once undone), kItemRemoved, kItemReplaced
  // The name of kNameAdded (once undone), kNameRemoved and kNameReplaced; kTextString's text.
  std::optional<QString> text;
  std::unique_ptr<CHatchPattern> hatch;            // kHatchPattern
  std::unique_ptr<CEllipseArcUndoState> arcState;  // kEllipseArcGeometry
  std::unique_ptr<CFontSpec> font;                 // kFont

  UndoRecord();
  ~UndoRecord();
  UndoRecord(UndoRecord&&) noexcept;
  UndoRecord& operator=(UndoRecord&&) noexcept;

  UndoKind Kind() const { return static_cast<UndoKind>(kindByte & 0x7F); }
  bool SameStep() const { return (kindByte & kUndoSameStep) != 0; }
  int Size() const { return UndoRecordSize(Kind()); }
};

// A row of the table of item values: how a record keeps one property of an item and how the
// item is given a kept value back. Undo and redo exchange the two (ExchangeUndoValue).
struct UndoValueAccess {
  UndoKind kind;
  // Keeps the item's current value in the record; false when it cannot be kept.
  bool (*keep)(const CDrawItem& item, UndoRecord& record);
  // Gives the item the value the record keeps; the record may be emptied.
  void (*give)(CDrawItem& item, UndoRecord& record);
  // Set for the kinds whose record owns an object that is exchanged in place; keep then serves
  // recording only, and give is null.
  void (*exchange)(CDrawItem& item, UndoRecord& record);
};

// The kind's row; null for a kind that is no property of an item.
const UndoValueAccess* FindUndoValueAccess(UndoKind kind);
// Gives the record's item the value the record keeps and keeps the item's current value in
// the record instead, so that the same record serves undo and redo in turn. The caller has
// recording off, so that the setters write no records.
void ExchangeUndoValue(UndoRecord& record);

struct CUndoJournal {
  // Records below the top first (oldest at 0), then the undone records kept for redo (the
  // oldest undone first: records[undoCount] is the next to redo).
  std::vector<UndoRecord> records;
  std::int32_t top = 0;       // bytes of the records below the top
  std::int32_t redoEnd = 0;   // top plus the bytes of the redo records
  std::int32_t capacity = 0;  // bytes reserved
  std::int32_t undoCount = 0;
  std::int32_t redoCount = 0;
  std::uint8_t groupState = kGroupClosed;
  std::int16_t groupStatus = kGroupNormal;
  // The drawing's changed flag when the open step began: a step taken back whole gives it back.
  std::int32_t changedAtOpen = 0;

  // Where the newest step's records of each item lie, so that coalescing a change into the
  // step does not walk the whole step (a drag of thousands of items would be quadratic).
  // Kept while records are only added; anything else that changes the records drops it, and
  // it is rebuilt from the records when next needed.
  struct StepEntry {
    int newest = -1;           // index of the item's newest record in the step
    std::uint64_t kinds = 0;   // bit k: the step holds a record of kind k for the item
  };
  std::unordered_map<const CDrawItem*, StepEntry> stepIndex;
  bool stepIndexValid = false;
  int stepIndexCount = 0;  // undoCount when the index was last brought up to date

  // While a step is open: what each listed item it has changed or added was before the step
  // (an added item as it was added), so that its end can judge what the step leaves. The
  // journal keeps no "before" of its own: a record holds the value before one change only.
  std::unordered_map<const CDrawItem*, ItemSoundness> stepNotes;
};

// The journal's globals: type, name and start value. The list declares them here, defines
// them with their start values (undo.cpp) and gives ResetDocumentState its line for them.
// clang-format off
#define ZEPH_JOURNAL_GLOBALS(X) \
  /* for tests and the out-of-memory path: the journal cannot reserve more bytes than this */ \
  /* (the real limit is kJournalLimit) */ \
  X(int, g_journalAllocationLimit, kJournalLimit)
// clang-format on
ZEPH_JOURNAL_GLOBALS(ZEPH_GLOBAL_DECLARE)

// Messages of the journal.
inline constexpr int kIdsUndoCorrupt = 274;
inline constexpr int kIdsRedoCorrupt = 275;
inline constexpr int kIdsUndoNoSpace = 276;

// The glitch of a step its own path let through although it leaves an item the drawing file
// could not bring back: the step's end takes it back.
inline constexpr int kGlitchStepUnkept = 1611;
