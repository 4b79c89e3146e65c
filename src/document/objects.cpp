// The document's named objects and object numbers: the name table (kept sorted in natural
// order), the object list with its tick marks, fresh numbers, the copy map of a multiple copy
// and the group counter with its remapping for copies.
#include <QString>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "document/document.h"
#include "support/log.h"
#include "support/numbers.h"
#include "support/textutil.h"

namespace {

// Identifiers handed to LogScope, one per traced method, so each traced call can be told apart in
// the log.
constexpr int kLogGrowNameTable = 1262;
constexpr int kLogGrowObjectList = 1263;
constexpr int kLogPrepareCopyNumbers = 1277;
constexpr int kLogGetCopyObjectNumber = 1243;

// Passed to ReportGlitch together with a second code that tells which check failed inside the
// method.
constexpr int kGlitchGroupMap = 1201;
constexpr int kGlitchCaptionMode = 1215;
constexpr int kGlitchNumberAt = 1225;
constexpr int kGlitchNameAt = 1226;
constexpr int kGlitchSetName = 1260;
constexpr int kGlitchRestoreName = 1261;

// Names keep at most this many characters before a copy's " n" is added.
constexpr int kUniqueStemLength = 14;
// The copy map is never sized below this many entries, and it is only reallocated when a run needs
// more, so small copy runs reuse one allocation.
constexpr int kCopyMapFirstCapacity = 100;

// 0 and negative numbers are rejected, so 0 can serve elsewhere as "none".
bool IsObjectNumber(int number) { return number >= 1 && number <= kObjectNumberMax; }

// One flag per possible object number: set for the numbers of the list.
std::vector<bool> ListedNumbers(const std::vector<std::int16_t>& objects) {
  // Sized kObjectNumberMax + 1 so a number indexes its own flag directly; slot 0 stays unused and
  // non-positive entries are skipped.
  std::vector<bool> listed(static_cast<std::size_t>(kObjectNumberMax) + 1, false);
  for (const std::int16_t number : objects) {
    if (number > 0) listed[static_cast<std::size_t>(number)] = true;
  }
  return listed;
}

// The smallest number >= start without a flag, or 0 when every number up to last is taken.
int NextUnlisted(const std::vector<bool>& listed, int start, int last = kObjectNumberMax) {
  // A start below 1 is raised to 1, so a return of 0 can only mean "none free". Example: flags set
  // for 1, 2 and 4 with start 1 give 3.
  for (int n = std::max(start, 1); n <= last; ++n) {
    if (!listed[static_cast<std::size_t>(n)]) return n;
  }
  return 0;
}

}  // namespace

// ---- The name table ----

int CZephDoc::SetObjectName(int number, const QString& name, int noSort) {
  // Returns 0 for an unusable number, -1 when the undo record fails, and 1 otherwise, including
  // when a full table drops the name.
  if (!IsObjectNumber(number)) {
    // A name for a number no item can carry would never be found again.
    SetGlitchValue(number);
    ReportGlitch(kGlitchSetName, 1);
    return 0;
  }
  const int index = FindObjectNameIndex(number);
  // Clearing the name of an unnamed number is a successful no-op and records no undo step.
  if (name.isEmpty() && index < 0) return 1;
  const QString stored = LeftWholeChars(name, kObjectNameLength);

  if (index < 0) {
    // A full table drops further names without a word.
    if (GrowNameTable() == 0) return 1;
    // The undo record is written before the table changes, so a failure leaves the table as it
    // was.
    if (RecordObjectName(UndoKind::kNameAdded, number, nullptr) < 0) return -1;
    NameEntry entry;
    entry.name = stored;
    entry.number = static_cast<std::uint16_t>(number);
    m_names.push_back(std::move(entry));
    MarkChanged();
  } else if (stored.isEmpty()) {
    const QString old = m_names[static_cast<std::size_t>(index)].name;
    if (RecordObjectName(UndoKind::kNameRemoved, number, &old) < 0) return -1;
    m_names.erase(m_names.begin() + index);
    MarkChanged();
  } else {
    const QString old = m_names[static_cast<std::size_t>(index)].name;
    if (RecordObjectName(UndoKind::kNameReplaced, number, &old) < 0) return -1;
    m_names[static_cast<std::size_t>(index)].name = stored;
    MarkChanged();
  }
  // Passing noSort == 1 lets a caller set several names and sort once, as NameCopiedObjects does.
  if (noSort != 1) SortObjectNames();
  return 1;
}

// Ticks are read by object-list position while names are found by number, so erasing from m_names
// does not shift the walk over m_objects. A failed undo record stops the walk and returns -1;
// names removed before it stay removed.
int CZephDoc::DeleteTickedObjectNames() {
  const int count = GetObjectCount();
  for (int position = 0; position < count; ++position) {
    if (GetObjectTick(position) == kObjectNotTicked) continue;
    const int number = m_objects[static_cast<std::size_t>(position)];
    const int index = FindObjectNameIndex(number);
    if (index < 0) continue;
    const QString old = m_names[static_cast<std::size_t>(index)].name;
    if (RecordObjectName(UndoKind::kNameRemoved, number, &old) < 0) return -1;
    m_names.erase(m_names.begin() + index);
    MarkChanged();
  }
  return 1;
}

// Only an entry that still exists is renamed: code 1 reports a null name, code 2 a number without
// an entry.
void CZephDoc::RestoreObjectName(int number, const QString* name) {
  if (name == nullptr) {
    SetGlitchValue(number);
    ReportGlitch(kGlitchRestoreName, 1);
    return;
  }
  const int index = FindObjectNameIndex(number);
  if (index < 0) {
    SetGlitchValue(number);
    ReportGlitch(kGlitchRestoreName, 2);
    return;
  }
  m_names[static_cast<std::size_t>(index)].name = *name;
  // The new text can belong elsewhere in the order, so the table is sorted again.
  SortObjectNames();
}

void CZephDoc::SortObjectNames() {
  // Adjacent exchanges only, as a bubble sort does: equal names keep their order, and a
  // table that is sorted but for one new entry costs one pass.
  const std::size_t count = m_names.size();
  for (std::size_t i = 1; i < count; ++i) {
    for (std::size_t j = i; j > 0 && CompareNatural(m_names[j - 1].name, m_names[j].name) > 0;
         --j) {
      std::swap(m_names[j - 1], m_names[j]);
    }
  }
}

// Linear search by number; -1 means the number has no name.
int CZephDoc::FindObjectNameIndex(int number) const {
  for (std::size_t i = 0; i < m_names.size(); ++i) {
    if (m_names[i].number == number) return static_cast<int>(i);
  }
  return -1;
}

QString CZephDoc::GetObjectName(int number, int captionMode) const {
  const int index = FindObjectNameIndex(number);
  if (index >= 0) return m_names[static_cast<std::size_t>(index)].name;
  // With captionMode -1 an unnamed object yields an empty string, which NameCopiedObjects uses to
  // skip copies of unnamed objects.
  return GetObjectCaption(number, captionMode);
}

// Mode 0 gives the bare number, such as "7", mode 1 gives "Object 7", mode -1 gives an empty
// string, and any other mode is reported and also gives an empty string.
QString CZephDoc::GetObjectCaption(int number, int mode) {
  switch (mode) {
    case 0:
      return QString::number(number);
    case 1:
      return QStringLiteral("Object ") + QString::number(number);
    case -1:
      return QString();
    default:
      SetGlitchValue(mode);
      ReportGlitch(kGlitchCaptionMode, 1);
      return QString();
  }
}

// Leading blanks are skipped and names are matched first, so a name that reads as a number wins
// over that number. The numeric fallback accepts 1 to kObjectNumberDrawingMax whether or not any
// object carries it; -1 means neither matched.
int CZephDoc::FindObjectByName(const QString& text) const {
  const QString wanted = text.mid(SkipBlanks(text, 0));
  for (const NameEntry& entry : m_names) {
    if (CompareNoCaseTrimmed(entry.name, wanted) == 0) return entry.number;
  }
  std::int16_t number = 0;
  if (TextToShort(wanted, number) != 0 && number >= 1 && number <= kObjectNumberDrawingMax) {
    return number;
  }
  return -1;
}

// m_nameCapacity is the table's own count of room and doubles from kNameTableFirstCapacity; 1
// means one more name fits, 0 means the limit is reached or the reserve failed.
int CZephDoc::GrowNameTable() {
  LogScope trace(kLogGrowNameTable);
  const int count = GetNameCount();
  if (m_nameCapacity >= count + 1) return trace.Return(1);
  if (m_nameCapacity >= kNameTableLimit) return trace.Return(0, kLogMemory, 1);
  const int grown = m_nameCapacity == 0 ? kNameTableFirstCapacity : m_nameCapacity * 2;
  try {
    m_names.reserve(static_cast<std::size_t>(grown));
  } catch (const std::bad_alloc&) {
    return trace.Return(0, kLogMemory, 2);
  }
  m_nameCapacity = grown;
  return trace.Return(1);
}

// Moves the name out and erases the entry without an undo record or MarkChanged; returns 0 when
// the number has no name.
int CZephDoc::TakeName(int number, QString& out) {
  const int index = FindObjectNameIndex(number);
  if (index < 0) return 0;
  out = std::move(m_names[static_cast<std::size_t>(index)].name);
  m_names.erase(m_names.begin() + index);
  return 1;
}

void CZephDoc::AppendName(const QString& name, int number) {
  // Undo puts back a name that was in the table, so the limit never stops it.
  GrowNameTable();
  NameEntry entry;
  entry.name = name;
  entry.number = static_cast<std::uint16_t>(number);
  m_names.push_back(std::move(entry));
  // The name is pushed even when GrowNameTable refused, so the recorded capacity is raised to
  // cover the real count.
  m_nameCapacity = std::max(m_nameCapacity, GetNameCount());
  SortObjectNames();
}

// ---- The object list ----

int CZephDoc::GetFreeObjectNumber(int start) const {
  // Example: with 1, 2 and 3 listed and start 1 the result is 4. When no number is free,
  // kObjectNumberMax is returned instead of 0.
  const int found = NextUnlisted(ListedNumbers(m_objects), start);
  return found == 0 ? kObjectNumberMax : found;
}

// On success there is room for one more number and m_ticks is at least as long as the capacity,
// which InsertObjectNumber relies on when it shifts ticks.
int CZephDoc::GrowObjectList() {
  LogScope trace(kLogGrowObjectList);
  const int count = GetObjectCount();
  if (m_objectCapacity >= count + 1 &&
      m_ticks.size() >= static_cast<std::size_t>(m_objectCapacity)) {
    return trace.Return(1);
  }
  // Room for a number already exists, but the ticks are shorter than the capacity, so only they
  // are extended.
  if (m_objectCapacity >= count + 1) {
    // The ticks always cover the whole capacity.
    try {
      m_ticks.resize(static_cast<std::size_t>(m_objectCapacity), kObjectNotTicked);
    } catch (const std::bad_alloc&) {
      return trace.Return(0, kLogMemory, 3);
    }
    return trace.Return(1);
  }
  // Stops the doubling below from overflowing int.
  if (m_objectCapacity > std::numeric_limits<int>::max() / 2) {
    return trace.Return(0, kLogMemory, 1);
  }
  const int grown = m_objectCapacity == 0 ? kObjectListFirstCapacity : m_objectCapacity * 2;
  try {
    m_objects.reserve(static_cast<std::size_t>(grown));
    m_ticks.resize(static_cast<std::size_t>(grown), kObjectNotTicked);
  } catch (const std::bad_alloc&) {
    return trace.Return(0, kLogMemory, 2);
  }
  m_objectCapacity = grown;
  return trace.Return(1);
}

// Named numbers come first, in name-table order, followed by the numbers of unnamed items in
// ascending order, each listed once. Example: names Door for 7 and Wall for 3, and items numbered
// 5, 3, 2, 5, give [7, 3, 2, 5]. If growing fails, the count reached so far is returned.
int CZephDoc::RebuildObjectList() {
  m_objects.clear();
  std::vector<bool> listed(static_cast<std::size_t>(kObjectNumberMax) + 1, false);
  for (const NameEntry& entry : m_names) {
    if (GrowObjectList() == 0) return GetObjectCount();
    m_objects.push_back(static_cast<std::int16_t>(entry.number));
    // Out-of-range numbers are still listed but get no flag.
    if (IsObjectNumber(entry.number)) listed[entry.number] = true;
  }
  const auto namedEnd = static_cast<std::ptrdiff_t>(m_objects.size());
  for (const DrawItemPtr& item : m_items) {
    if (!item) continue;
    const int number = item->GetObjectNumber();
    if (number <= 0 || listed[static_cast<std::size_t>(number)]) continue;
    if (GrowObjectList() == 0) break;
    // The unnamed part stays ascending; ticks stay with their positions.
    const auto at = std::upper_bound(m_objects.begin() + namedEnd, m_objects.end(),
                                     static_cast<std::int16_t>(number));
    m_objects.insert(at, static_cast<std::int16_t>(number));
    listed[static_cast<std::size_t>(number)] = true;
  }
  return GetObjectCount();
}

// Invalid or already listed numbers are ignored. The search starts after the named part, so the
// unnamed part stays ascending.
void CZephDoc::InsertObjectNumber(int number) {
  if (!IsObjectNumber(number) || IsObjectListed(number)) return;
  if (GrowObjectList() == 0) return;
  const int count = GetObjectCount();
  int position = std::min(GetNameCount(), count);
  while (position < count && m_objects[static_cast<std::size_t>(position)] <= number) ++position;
  m_objects.insert(m_objects.begin() + position, static_cast<std::int16_t>(number));
  // m_ticks is sized to the capacity, so m_ticks[count] exists after GrowObjectList. The ticks are
  // moved one slot right by hand to stay with their numbers, and the new slot starts unticked.
  for (int j = count; j > position; --j) {
    m_ticks[static_cast<std::size_t>(j)] = m_ticks[static_cast<std::size_t>(j - 1)];
  }
  m_ticks[static_cast<std::size_t>(position)] = kObjectNotTicked;
}

int CZephDoc::FindObjectIndex(int number) const {
  for (std::size_t i = 0; i < m_objects.size(); ++i) {
    if (m_objects[i] == number) return static_cast<int>(i);
  }
  return -1;
}

bool CZephDoc::IsObjectListed(int number) const { return FindObjectIndex(number) >= 0; }

// An out-of-range position reports both the position and the count, and then answers 1 instead of
// failing.
int CZephDoc::GetObjectNumberAt(int position) const {
  if (position < 0 || position >= GetObjectCount()) {
    SetGlitchValue(position);
    SetGlitchValue(GetObjectCount());
    ReportGlitch(kGlitchNumberAt, 1);
    return 1;
  }
  return m_objects[static_cast<std::size_t>(position)];
}

QString CZephDoc::GetObjectNameAt(int position, int captionMode) const {
  if (position < 0 || position >= GetObjectCount()) {
    SetGlitchValue(position);
    SetGlitchValue(GetObjectCount());
    ReportGlitch(kGlitchNameAt, 1);
    return QString();
  }
  // Relies on the list starting with the named numbers in name-table order, as RebuildObjectList
  // builds it, so a position below the name count is also a name index.
  if (position < GetNameCount()) return m_names[static_cast<std::size_t>(position)].name;
  return GetObjectCaption(m_objects[static_cast<std::size_t>(position)], captionMode);
}

int CZephDoc::GetObjectTick(int position) const {
  if (position < 0 || position >= GetObjectCount() ||
      static_cast<std::size_t>(position) >= m_ticks.size()) {
    // Positions outside the list or the tick array read as not ticked.
    return kObjectNotTicked;
  }
  return m_ticks[static_cast<std::size_t>(position)];
}

void CZephDoc::SetObjectTick(int position, int tick) {
  if (position < 0 || position >= GetObjectCount() ||
      static_cast<std::size_t>(position) >= m_ticks.size()) {
    return;
  }
  // Stored as one byte, so a tick of 256 would read back as 0. Out-of-range positions are ignored.
  m_ticks[static_cast<std::size_t>(position)] = static_cast<std::uint8_t>(tick);
}

void CZephDoc::SetObjectTickByNumber(int number, int tick) {
  const int position = FindObjectIndex(number);
  if (position >= 0) SetObjectTick(position, tick);
}

int CZephDoc::CountTickedObjects() const {
  int ticked = 0;
  for (int position = 0; position < GetObjectCount(); ++position) {
    if (GetObjectTick(position) != kObjectNotTicked) ++ticked;
  }
  return ticked;
}

// statistics is indexed by object-list position. The backward walk leaves the first position of a
// repeated number in positions. Items whose number is not listed, lies past the statistics vector
// or meets a null entry are skipped.
void CZephDoc::CountObjectContents(std::vector<IElementStatistics*>& statistics) const {
  std::vector<int> positions(static_cast<std::size_t>(kObjectNumberMax) + 1, -1);
  for (int position = GetObjectCount() - 1; position >= 0; --position) {
    const int number = m_objects[static_cast<std::size_t>(position)];
    if (IsObjectNumber(number)) positions[static_cast<std::size_t>(number)] = position;
  }
  for (const DrawItemPtr& item : m_items) {
    if (!item) continue;
    const int number = item->GetObjectNumber();
    if (!IsObjectNumber(number)) continue;
    const int position = positions[static_cast<std::size_t>(number)];
    if (position < 0 || static_cast<std::size_t>(position) >= statistics.size()) continue;
    IElementStatistics* entry = statistics[static_cast<std::size_t>(position)];
    if (entry != nullptr) entry->AddItem(item.get());
  }
}

// ---- Numbers and names of the copies of a multiple copy ----

int CZephDoc::PrepareCopyNumbers(int copies) {
  LogScope trace(kLogPrepareCopyNumbers);
  // Zero copies or no ticks reset the map's dimensions and count as success.
  const int ticked = copies <= 0 || m_ticks.empty() ? 0 : CountTickedObjects();
  m_copyRows = 0;
  m_copiesPerRow = 0;
  if (ticked == 0) return trace.Return(1);

  const auto dropMap = [this]() {
    std::vector<std::int16_t>().swap(m_copyMap);
    m_copyRows = 0;
    m_copiesPerRow = 0;
  };
  // Every copy needs a number of its own, and a drawing file holds no more than the
  // drawing's largest: a number above it would join another object when read back.
  if (static_cast<std::int64_t>(ticked) * copies > kObjectNumberDrawingMax) {
    dropMap();
    return trace.Return(0, kLogHandled, 1);
  }
  const int width = copies + 1;
  const std::size_t needed = static_cast<std::size_t>(ticked) * static_cast<std::size_t>(width);
  if (m_copyMap.size() < needed) {
    std::vector<std::int16_t>().swap(m_copyMap);
    try {
      m_copyMap.resize(std::max<std::size_t>(needed, kCopyMapFirstCapacity), 0);
    } catch (const std::bad_alloc&) {
      // Without a map the copies keep their originals' numbers.
      dropMap();
      return trace.Return(1, kLogMemory, 2);
    }
  }
  m_copyRows = ticked;
  m_copiesPerRow = static_cast<std::uint16_t>(copies);

  int row = 0;
  for (int position = 0; position < GetObjectCount() && row < ticked; ++position) {
    if (GetObjectTick(position) == kObjectNotTicked) continue;
    m_copyMap[static_cast<std::size_t>(row) * width] =
        m_objects[static_cast<std::size_t>(position)];
    ++row;
  }

  const std::vector<bool> listed = ListedNumbers(m_objects);
  int next = 1;
  for (int copy = 1; copy <= copies; ++copy) {
    for (row = 0; row < ticked; ++row) {
      // Fresh numbers are not flagged, but next moves past each one, so no number is handed out
      // twice. 0 means the numbers up to the drawing's largest ran out.
      next = NextUnlisted(listed, next, kObjectNumberDrawingMax);
      if (next == 0) {
        dropMap();
        return trace.Return(0, kLogHandled, 3);
      }
      m_copyMap[static_cast<std::size_t>(row) * width + copy] = static_cast<std::int16_t>(next);
      ++next;
    }
  }
  return trace.Return(1);
}

// copyIndex is zero-based: copy k reads column k + 1. A row matches on its original number or on
// the number of the previous copy. Example with row [3, 2, 6]: (3, 0) gives 2, (3, 1) gives 6, and
// (2, 1) also gives 6. Numbers found in no row come back unchanged.
int CZephDoc::GetCopyObjectNumber(int number, int copyIndex) const {
  LogScope trace(kLogGetCopyObjectNumber);
  const int copies = m_copiesPerRow;
  if (copies == 0 || copyIndex < 0 || copyIndex >= copies) return trace.Return(number);
  const std::size_t width = static_cast<std::size_t>(copies) + 1;
  for (int row = 0; row < m_copyRows; ++row) {
    const std::size_t first = static_cast<std::size_t>(row) * width;
    if (m_copyMap[first] == number || m_copyMap[first + copyIndex] == number) {
      return trace.Return(static_cast<int>(m_copyMap[first + copyIndex + 1]));
    }
  }
  return trace.Return(number);
}

// Each copy's name enters the table before the next one is made unique, so later copies see
// earlier ones. Every copy number is listed even when the original has no name, and a nonzero
// clear resets the map so GetCopyObjectNumber then returns numbers unchanged.
void CZephDoc::NameCopiedObjects(int clear) {
  const int copies = m_copiesPerRow;
  const std::size_t width = static_cast<std::size_t>(copies) + 1;
  for (int row = 0; row < m_copyRows; ++row) {
    const std::size_t first = static_cast<std::size_t>(row) * width;
    const QString original = GetObjectName(m_copyMap[first], -1);
    for (int copy = 1; copy <= copies; ++copy) {
      const int number = m_copyMap[first + static_cast<std::size_t>(copy)];
      if (!original.isEmpty()) {
        QString name = original;
        MakeObjectNameUnique(name, 2);
        SetObjectName(number, name, 1);
      }
      InsertObjectNumber(number);
    }
  }
  SortObjectNames();
  if (clear != 0) {
    m_copyRows = 0;
    m_copiesPerRow = 0;
  }
}

// The stem loses its trailing number and is cut to kUniqueStemLength characters. The suffix number
// ends one above the largest trailing number, at least firstNumber, among names whose stem matches
// regardless of case, or is firstNumber when none match; gaps are not reused.
void CZephDoc::MakeObjectNameUnique(QString& name, int firstNumber) const {
  QString stem = name;
  SplitTrailingNumber(stem);
  TruncateWholeChars(stem, kUniqueStemLength);
  QString suffix;
  for (;;) {
    int number = firstNumber;
    for (const NameEntry& entry : m_names) {
      QString other = entry.name;
      const int used = SplitTrailingNumber(other);
      if (used >= number && CompareNoCase(other, stem) == 0) number = used + 1;
    }
    suffix = QStringLiteral(" ") + QString::number(number);
    // A shorter stem can match other names, so the number is computed again after each chop; an
    // empty stem ends the loop.
    if (stem.isEmpty() || stem.size() + suffix.size() <= kObjectNameLength) break;
    ChopLastChar(stem);
  }
  name = stem + suffix;
}

// ---- Group numbers ----

int CZephDoc::NewGroupNumber() {
  // A counter read from a file may already stand at the top; it then stays there.
  if (m_groupCounter < std::numeric_limits<std::int32_t>::max()) ++m_groupCounter;
  return m_groupCounter;
}

// After raising, the next NewGroupNumber lies above number, so a group read in is not issued
// again.
void CZephDoc::RaiseGroupCounter(int number) {
  if (m_groupCounter < number) m_groupCounter = number;
}

// Turning remapping on starts an empty set of pairs; turning it off keeps the pairs but
// MapGroupNumber then returns groups unchanged.
void CZephDoc::SetGroupRemapping(int on) {
  if (on != 0) {
    m_groupRemapping = 1;
    m_groupOld.clear();
    m_groupNew.clear();
  } else {
    m_groupRemapping = 0;
  }
}

// Group 0 stays 0. Each old group maps to one fresh number for the whole run: with the counter at
// 40, 7 first becomes 41, and later 7s also become 41.
int CZephDoc::MapGroupNumber(int group) {
  if (m_groupRemapping == 0) return group;
  if (group == 0) return 0;
  for (std::size_t i = 0; i < m_groupOld.size(); ++i) {
    if (m_groupOld[i] == group) return m_groupNew[i];
  }
  // Both parallel arrays are reserved before either push, so the pair is added together; if either
  // reserve fails, the group is returned unmapped.
  if (m_groupOld.size() == m_groupOld.capacity()) {
    const std::size_t grown = m_groupOld.capacity() == 0
                                  ? static_cast<std::size_t>(kGroupMapFirstCapacity)
                                  : m_groupOld.capacity() * 2;
    try {
      m_groupOld.reserve(grown);
    } catch (const std::bad_alloc&) {
      ReportGlitch(kGlitchGroupMap, 8991);
      return group;
    }
    try {
      m_groupNew.reserve(grown);
    } catch (const std::bad_alloc&) {
      ReportGlitch(kGlitchGroupMap, 8992);
      return group;
    }
  }
  const int fresh = NewGroupNumber();
  m_groupOld.push_back(group);
  m_groupNew.push_back(fresh);
  return fresh;
}

// Both lists are emptied and nextFree restarts at 1, the lowest number IsObjectNumber accepts.
void CZephDoc::ClearLoadNumberMap() {
  m_loadNumbers.read.clear();
  m_loadNumbers.given.clear();
  m_loadNumbers.nextFree = 1;
  m_loadNumbers.outOfRange = 0;
}
