// The document's named objects and object numbers: the name table in natural order, finding
// objects, unique names for copies, the object list with its ticks, the copy map and groups.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <vector>

#include "doc_fixture.h"
#include "document/document.h"
#include "document/drawingfile.h"
#include "items/drawitem.h"
#include "items/viewmapping.h"
#include "platform/presenter.h"
#include "support/filestatus.h"
#include "support/log.h"

// Gives googletest a printer for QString, so a failed comparison of names shows their text.
static void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace {

// Each test gets a new, empty document and a log with no glitches. This lets a test count exactly
// the glitches its own calls report.
class ObjectsTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // The document is made only after the base fixture is set up. TearDown destroys it before the
    // base tears down, in the reverse order.
    m_doc = std::make_unique<CZephDoc>();
    ResetLogState();
  }
  void TearDown() override {
    m_doc.reset();
    DocumentTest::TearDown();
  }

  // Exactly one glitch since the log was reset, with this code and number.
  static void ExpectGlitch(int code, int n, const std::string& name = "") {
    // The name only labels the failure. When this is called in a loop over inputs, it shows which
    // input broke the expectation.
    EXPECT_EQ(g_glitchCount, 1) << name;
    EXPECT_EQ(g_firstGlitchCode, code) << name;
    EXPECT_EQ(g_firstGlitchNumber, n) << name;
  }

  // A line of the given object number and group, added to the document.
  CDrawItem* AddLine(int objectNumber, int group = 0, int x = 0) {
    // The x offset lets lines of the same object or group lie apart, as the two grouped lines at 0
    // and 2000 do.
    DrawItemPtr line = MakeLine(x, 0, x + 1000, 500);
    // The cast is needed because SetObjectNumber takes a 16-bit value. Callers pass numbers in
    // range, so nothing is cut off.
    line->SetObjectNumber(static_cast<std::int16_t>(objectNumber));
    line->SetGroupNumber(group);
    // The returned pointer is kept by tests that compare items later, such as the statistics lists
    // and CopyItem.
    return Add(*m_doc, std::move(line));
  }

  // Items numbered 1..count, without undo records, and the object list rebuilt.
  void FillNumbers(int count) {
    // EnableUndo returns the earlier state so it can be put back. With undo off, tens of thousands
    // of lines are added without undo records.
    const int was = m_doc->EnableUndo(0);
    for (int n = 1; n <= count; ++n) AddLine(n, 0, n);
    m_doc->EnableUndo(was);
    // Every number from 1 to count is used once and none is named, so the rebuilt list has exactly
    // count entries.
    EXPECT_EQ(m_doc->RebuildObjectList(), count);
  }

  // Reads the names in table position order. That order is natural order unless names were added
  // with noSort.
  QStringList Names() const {
    QStringList names;
    for (int i = 0; i < m_doc->GetNameCount(); ++i) names << m_doc->GetNameAt(i);
    return names;
  }

  std::vector<int> ObjectList() const {
    std::vector<int> numbers;
    for (int i = 0; i < m_doc->GetObjectCount(); ++i)
      numbers.push_back(m_doc->GetObjectNumberAt(i));
    return numbers;
  }

  // The newest undoable record sits at undoCount - 1. With no records the result is nullopt, so
  // the index is never -1 and a comparison with any kind simply fails.
  std::optional<UndoKind> TopKind() const {
    const CUndoJournal& j = m_doc->GetJournal();
    if (j.undoCount == 0) return std::nullopt;
    return j.records[static_cast<std::size_t>(j.undoCount - 1)].Kind();
  }

  std::unique_ptr<CZephDoc> m_doc;
};

// Natural order ignores case and compares digit runs by value. That gives "wall 2" < "Wall 9" <
// "Wall 10", where plain text order would put "10" before "9".
TEST_F(ObjectsTest, NamesAreKeptInNaturalOrderWithTheirNumbers) {
  EXPECT_EQ(m_doc->SetObjectName(1, QStringLiteral("Wall 10")), 1);
  EXPECT_EQ(m_doc->SetObjectName(2, QStringLiteral("Wall 9")), 1);
  EXPECT_EQ(m_doc->SetObjectName(3, QStringLiteral("wall 2")), 1);
  EXPECT_EQ(Names(), QStringList({"wall 2", "Wall 9", "Wall 10"}));
  // Position 0 holds "wall 2", which belongs to object 3. Position 2 holds "Wall 10", which
  // belongs to object 1.
  EXPECT_EQ(m_doc->GetNameNumberAt(0), 3);
  EXPECT_EQ(m_doc->GetNameNumberAt(2), 1);
  EXPECT_EQ(m_doc->FindObjectNameIndex(2), 1);
  EXPECT_EQ(m_doc->FindObjectNameIndex(4), -1);

  // Several names in a row with noSort, then one sort.
  m_doc->SetObjectName(4, QStringLiteral("Arch"), 1);
  // With noSort, the new name is appended at position 3 even though "Arch" sorts first. Only
  // SortObjectNames moves it.
  EXPECT_EQ(m_doc->GetNameAt(3), QStringLiteral("Arch"));
  m_doc->SortObjectNames();
  EXPECT_EQ(Names(), QStringList({"Arch", "wall 2", "Wall 9", "Wall 10"}));
  EXPECT_EQ(g_glitchCount, 0);
}

TEST_F(ObjectsTest, SettingANameAddsReplacesOrRemovesWithItsUndoKind) {
  // Names are cut to 16 characters: "A name far too long" keeps "A name far too l". The call still
  // returns 1.
  EXPECT_EQ(m_doc->SetObjectName(5, QStringLiteral("A name far too long")), 1);
  EXPECT_EQ(m_doc->GetObjectName(5, 0), QStringLiteral("A name far too l"));
  EXPECT_EQ(TopKind(), UndoKind::kNameAdded);
  // Adding a name marks the document changed, as well as recording kNameAdded.
  EXPECT_EQ(m_doc->IsChanged(), 1);

  m_doc->SetObjectName(5, QStringLiteral("Shed"));
  EXPECT_EQ(m_doc->GetObjectName(5, 0), QStringLiteral("Shed"));
  EXPECT_EQ(m_doc->GetNameCount(), 1);
  EXPECT_EQ(TopKind(), UndoKind::kNameReplaced);

  m_doc->SetObjectName(5, QString());
  EXPECT_EQ(m_doc->GetNameCount(), 0);
  EXPECT_EQ(TopKind(), UndoKind::kNameRemoved);

  // Nothing to remove: nothing recorded, nothing changed.
  const int records = m_doc->GetJournal().undoCount;
  // The changed flag is cleared first, so the check below shows that removing a name that does not
  // exist leaves the flag alone.
  m_doc->ClearChanged();
  EXPECT_EQ(m_doc->SetObjectName(5, QString()), 1);
  EXPECT_EQ(m_doc->GetJournal().undoCount, records);
  EXPECT_EQ(m_doc->IsChanged(), 0);

  // Each step undoes back to the name before it, and redoes again.
  m_doc->Undo(nullptr, nullptr, 1);
  // Undo reverses the newest record first: the removal, then the replacement, then the addition.
  // Redo goes forward in the same order.
  EXPECT_EQ(m_doc->GetObjectName(5, -1), QStringLiteral("Shed"));
  m_doc->Undo(nullptr, nullptr, 1);
  EXPECT_EQ(m_doc->GetObjectName(5, -1), QStringLiteral("A name far too l"));
  m_doc->Undo(nullptr, nullptr, 1);
  EXPECT_EQ(m_doc->GetNameCount(), 0);
  m_doc->Redo(nullptr, nullptr);
  m_doc->Redo(nullptr, nullptr);
  EXPECT_EQ(m_doc->GetObjectName(5, -1), QStringLiteral("Shed"));
  m_doc->Redo(nullptr, nullptr);
  EXPECT_EQ(m_doc->GetNameCount(), 0);
  EXPECT_EQ(g_glitchCount, 0);
}

TEST_F(ObjectsTest, ARefusedStepLeavesTheNameTableAsItWas) {
  // The journal can get no room, and the user declines to go on without undo.
  g_journalAllocationLimit = 0;
  // Undo is off here, so "Gate" goes in without needing journal room. This gives the refused steps
  // a name to leave untouched.
  m_doc->EnableUndo(0);
  m_doc->SetObjectName(1, QStringLiteral("Gate"));
  // With undo back on, each change below needs a journal record. It gets no room and asks the
  // user. The queued kIdNo declines, the call returns -1 and the table is not touched.
  m_doc->EnableUndo(1);
  presenter.QueueAnswer(zeph::kIdNo);
  EXPECT_EQ(m_doc->SetObjectName(2, QStringLiteral("Door")), -1);
  presenter.QueueAnswer(zeph::kIdNo);
  EXPECT_EQ(m_doc->SetObjectName(1, QStringLiteral("Fence")), -1);
  presenter.QueueAnswer(zeph::kIdNo);
  EXPECT_EQ(m_doc->SetObjectName(1, QString()), -1);
  EXPECT_EQ(Names(), QStringList({"Gate"}));
  EXPECT_EQ(m_doc->GetNameNumberAt(0), 1);
  // Each of the three refused calls shows one question, whether it adds, replaces or removes.
  EXPECT_EQ(presenter.shown().size(), 3U);
}

TEST_F(ObjectsTest, NumbersOutsideTheObjectRangeGetNoName) {
  // 0, negative numbers, and numbers above 32767 are refused with return 0. Each one reports
  // glitch 1260 exactly once.
  for (const int number : {0, -5, 32768, 70000}) {
    ResetLogState();
    EXPECT_EQ(m_doc->SetObjectName(number, QStringLiteral("Ghost")), 0) << number;
    ExpectGlitch(1260, 1, std::to_string(number));
  }
  EXPECT_EQ(m_doc->GetNameCount(), 0);
  // 32767 is the highest number that takes a name. The lookup by name ignores case.
  EXPECT_EQ(m_doc->SetObjectName(32767, QStringLiteral("Top")), 1);
  EXPECT_EQ(m_doc->FindObjectByName(QStringLiteral("top")), 32767);
}

TEST_F(ObjectsTest, TheNameTableGrowsByDoublingAndStopsAt16384Names) {
  m_doc->EnableUndo(0);
  m_doc->SetObjectName(1, QStringLiteral("n"), 1);
  // The first name allocates room for 128. The 129th name doubles it to 256. Seven doublings from
  // 128 reach the 16384 limit exactly.
  EXPECT_EQ(m_doc->GetNameCapacity(), 128);
  for (int n = 2; n <= 129; ++n) m_doc->SetObjectName(n, QStringLiteral("n"), 1);
  EXPECT_EQ(m_doc->GetNameCapacity(), 256);
  for (int n = 130; n <= kNameTableLimit; ++n) m_doc->SetObjectName(n, QStringLiteral("n"), 1);
  EXPECT_EQ(m_doc->GetNameCount(), kNameTableLimit);
  EXPECT_EQ(m_doc->GetNameCapacity(), kNameTableLimit);
  // Dropped without a message; a name for a number that has one still changes.
  EXPECT_EQ(m_doc->SetObjectName(kNameTableLimit + 1, QStringLiteral("extra"), 1), 1);
  // Past the limit, a name for a new number is dropped. The call still returns 1, with no message
  // and no glitch.
  EXPECT_EQ(m_doc->GetNameCount(), kNameTableLimit);
  EXPECT_EQ(m_doc->FindObjectNameIndex(kNameTableLimit + 1), -1);
  // A full table can still rename a number that is already in it, because replacing needs no new
  // slot.
  m_doc->SetObjectName(7, QStringLiteral("seven"), 1);
  EXPECT_EQ(m_doc->GetObjectName(7, 0), QStringLiteral("seven"));
  EXPECT_TRUE(presenter.shown().empty());
  EXPECT_EQ(g_glitchCount, 0);
}

TEST_F(ObjectsTest, FindingAnObjectByNameOrNumber) {
  m_doc->SetObjectName(4, QStringLiteral("Garage"));
  m_doc->SetObjectName(9, QStringLiteral("Shed 2"));
  struct Case {
    const char* text;
    int number;
  };
  // Names match after spaces are trimmed and case is ignored, and a match must be whole: "gar" and
  // "Shed" find nothing. Digit text from 1 to 30000 is taken as the number itself even if no
  // object has it, so 25 answers 25. Text for 30001, 0, -3 or nothing answers -1.
  for (const Case& c : {Case{"  garage", 4}, Case{"GARAGE  ", 4}, Case{"shed 2", 9},
                        Case{"gar", -1}, Case{"25", 25}, Case{"30000", 30000}, Case{"30001", -1},
                        Case{"0", -1}, Case{"-3", -1}, Case{"", -1}, Case{"Shed", -1}}) {
    EXPECT_EQ(m_doc->FindObjectByName(QString::fromUtf8(c.text)), c.number) << c.text;
  }
}

TEST_F(ObjectsTest, UniqueNamesContinueAboveTheHighestNumberOfTheirStem) {
  struct Case {
    const char* name;
    int first;
    const char* expected;
  };
  m_doc->SetObjectName(1, QStringLiteral("Box"));
  m_doc->SetObjectName(2, QStringLiteral("Box 2"));
  m_doc->SetObjectName(3, QStringLiteral("box 5"));
  // This name has exactly 16 characters, the full length. Its " 9" still counts as the trailing
  // number of stem "ABCDEFGHIJKLMN".
  m_doc->SetObjectName(4, QStringLiteral("ABCDEFGHIJKLMN 9"));
  m_doc->SetObjectName(5, QStringLiteral("Boxes 12345"));
  // The result is the larger of first and one above the highest number already used on the stem,
  // matched without case. For "Box", "Box 2" and "box 5" give highest 5, so first 2 becomes 6. For
  // "BOX" with first 9, 9 is larger than 6, so 9 is kept.
  for (const Case& c : {
           Case{"Box", 2, "Box 6"},
           Case{"Box 7", 2, "Box 6"},  // the number of the name given does not count
           Case{"BOX", 9, "BOX 9"}, Case{"Crate", 2, "Crate 2"},
           Case{"PQRSTUVWXYZABCDE", 2, "PQRSTUVWXYZABC 2"},  // 16 characters: cut to 14
           // " 10" does not fit after 14 characters; the shorter stem is free again.
           Case{"ABCDEFGHIJKLMN", 2, "ABCDEFGHIJKLM 2"},
           Case{"Boxes", 2, "Boxes 2"},  // five digits are no trailing number
       }) {
    QString name = QString::fromUtf8(c.name);
    m_doc->MakeObjectNameUnique(name, c.first);
    EXPECT_EQ(name, QString::fromUtf8(c.expected)) << c.name;
    EXPECT_LE(name.size(), kObjectNameLength) << c.name;
  }
}

TEST_F(ObjectsTest, RebuildListsNamedObjectsFirstThenTheOthersAscending) {
  m_doc->SetObjectName(9, QStringLiteral("B"));
  m_doc->SetObjectName(12, QStringLiteral("A"));
  AddLine(5);
  AddLine(3);
  AddLine(9);
  AddLine(0);
  AddLine(5);
  // The five lines use 5, 3, 9, 0 and 5 again. Object 0 is not listed and the repeated 5 is listed
  // once. Named 12 is listed with no items, so four entries result.
  EXPECT_EQ(m_doc->RebuildObjectList(), 4);
  // Named objects come first, in name order: "A" (12), then "B" (9). The unnamed ones follow in
  // ascending order: 3, then 5.
  EXPECT_EQ(ObjectList(), std::vector<int>({12, 9, 3, 5}));
  EXPECT_EQ(m_doc->FindObjectIndex(3), 2);
  EXPECT_TRUE(m_doc->IsObjectListed(5));
  EXPECT_FALSE(m_doc->IsObjectListed(0));

  EXPECT_EQ(m_doc->GetObjectNameAt(0, 1), QStringLiteral("A"));
  EXPECT_EQ(m_doc->GetObjectNameAt(1, 1), QStringLiteral("B"));
  // The second argument picks the caption for unnamed objects: 1 gives "Object 3" and 0 gives the
  // bare number.
  EXPECT_EQ(m_doc->GetObjectNameAt(2, 1), QStringLiteral("Object 3"));
  EXPECT_EQ(m_doc->GetObjectNameAt(3, 0), QStringLiteral("5"));
  EXPECT_EQ(g_glitchCount, 0);

  // Inserting keeps the unnamed part ascending and moves the ticks with their numbers.
  m_doc->SetObjectTickByNumber(5, kObjectTicked);
  // 4 goes between 3 and 5. 9 is already listed, so it is not added again. 1 goes to the front of
  // the unnamed part. The tick on 5 moves with it, and the new 4 starts unticked.
  m_doc->InsertObjectNumber(4);
  m_doc->InsertObjectNumber(9);
  m_doc->InsertObjectNumber(1);
  EXPECT_EQ(ObjectList(), std::vector<int>({12, 9, 1, 3, 4, 5}));
  EXPECT_EQ(m_doc->GetObjectTick(5), kObjectTicked);
  EXPECT_EQ(m_doc->GetObjectTick(4), kObjectNotTicked);
  EXPECT_EQ(m_doc->CountTickedObjects(), 1);
}

TEST_F(ObjectsTest, PositionsOutsideTheObjectListAreGlitchesOrNeutral) {
  AddLine(3);
  m_doc->RebuildObjectList();
  // Position 1 is past the one-entry list. The call reports glitch 1225 and answers 1.
  EXPECT_EQ(m_doc->GetObjectNumberAt(1), 1);
  ExpectGlitch(1225, 1);
  ResetLogState();
  // A negative position gives an empty name and glitch 1226.
  EXPECT_EQ(m_doc->GetObjectNameAt(-1, 1), QString());
  ExpectGlitch(1226, 1);
  ResetLogState();
  // Ticks outside the list read 0 and are not written.
  m_doc->SetObjectTick(1, kObjectTicked);
  m_doc->SetObjectTick(-1, kObjectTicked);
  EXPECT_EQ(m_doc->GetObjectTick(1), 0);
  EXPECT_EQ(m_doc->CountTickedObjects(), 0);
  // 8 is not in the list, so setting its tick by number changes nothing.
  m_doc->SetObjectTickByNumber(8, kObjectTicked);
  EXPECT_EQ(m_doc->CountTickedObjects(), 0);
  EXPECT_EQ(g_glitchCount, 0);

  // A cleared drawing has an empty list whose ticks can be set again after a rebuild.
  m_doc->ClearDrawing();
  EXPECT_EQ(m_doc->GetObjectTick(0), 0);
  AddLine(6);
  m_doc->RebuildObjectList();
  // After a rebuild the list is [6]. Inserting 2 in front moves 6 to position 1, and its partial
  // tick goes with it.
  m_doc->SetObjectTick(0, kObjectPartlyTicked);
  EXPECT_EQ(m_doc->GetObjectTick(0), kObjectPartlyTicked);
  m_doc->InsertObjectNumber(2);
  EXPECT_EQ(ObjectList(), std::vector<int>({2, 6}));
  EXPECT_EQ(m_doc->GetObjectTick(1), kObjectPartlyTicked);
}

TEST_F(ObjectsTest, CaptionsOfUnnamedObjects) {
  // Captions are static and need no document: 1 gives "Object 7", 0 gives "7", -1 gives empty.
  // Style 2 gives empty and glitch 1215.
  EXPECT_EQ(CZephDoc::GetObjectCaption(7, 1), QStringLiteral("Object 7"));
  EXPECT_EQ(CZephDoc::GetObjectCaption(7, 0), QStringLiteral("7"));
  EXPECT_EQ(CZephDoc::GetObjectCaption(7, -1), QString());
  EXPECT_EQ(g_glitchCount, 0);
  EXPECT_EQ(CZephDoc::GetObjectCaption(7, 2), QString());
  ExpectGlitch(1215, 1);
  m_doc->SetObjectName(7, QStringLiteral("Porch"));
  EXPECT_EQ(m_doc->GetObjectName(7, 1), QStringLiteral("Porch"));
  // GetObjectName falls back to the caption when a number has no name. Object 8 is unnamed, so
  // style 1 gives "Object 8".
  EXPECT_EQ(m_doc->GetObjectName(8, 1), QStringLiteral("Object 8"));
}

TEST_F(ObjectsTest, TickedNamesAreDeletedEachAsAnUndoableRemoval) {
  m_doc->SetObjectName(1, QStringLiteral("Roof"));
  m_doc->SetObjectName(2, QStringLiteral("Wall"));
  AddLine(1);
  AddLine(2);
  AddLine(3);
  m_doc->RebuildObjectList();
  m_doc->SetObjectTickByNumber(1, kObjectTicked);
  m_doc->SetObjectTickByNumber(3, kObjectPartlyTicked);
  // The deletion runs inside undo group 1, so a single Undo below brings "Roof" back.
  m_doc->SetUndoGroup(1);
  // Only object 1 is fully ticked and named, so only "Roof" goes, recorded as kNameRemoved.
  EXPECT_EQ(m_doc->DeleteTickedObjectNames(), 1);
  m_doc->SetUndoGroup(0);
  EXPECT_EQ(Names(), QStringList({"Wall"}));
  EXPECT_EQ(TopKind(), UndoKind::kNameRemoved);
  m_doc->Undo(nullptr, nullptr, 1);
  EXPECT_EQ(Names(), QStringList({"Roof", "Wall"}));
  EXPECT_EQ(m_doc->GetObjectName(1, -1), QStringLiteral("Roof"));
  EXPECT_EQ(g_glitchCount, 0);
}

class CountingStatistics : public IElementStatistics {
 public:
  // Keeps every item it is given, in call order, so tests can compare both which items arrive and
  // their order.
  void AddItem(const CDrawItem* item) override { items.push_back(item); }
  std::vector<const CDrawItem*> items;
};

TEST_F(ObjectsTest, ObjectContentsGoToTheStatisticsOfTheirListPosition) {
  m_doc->SetObjectName(4, QStringLiteral("Named"));
  const CDrawItem* a = AddLine(2);
  const CDrawItem* b = AddLine(4);
  const CDrawItem* c = AddLine(2);
  AddLine(0);
  AddLine(7);
  m_doc->RebuildObjectList();  // 4, 2, 7
  CountingStatistics named;
  CountingStatistics two;
  // Statistics are matched to list positions: [4, 2, 7] pairs 4 with named and 2 with two. The
  // vector ends before position 2, so items of object 7 go nowhere, and object 0 is not listed at
  // all.
  std::vector<IElementStatistics*> statistics = {&named, &two};  // none for 7
  m_doc->CountObjectContents(statistics);
  EXPECT_EQ(named.items, std::vector<const CDrawItem*>({b}));
  // Items reach the statistics in the order they were added, so a comes before c.
  EXPECT_EQ(two.items, std::vector<const CDrawItem*>({a, c}));
}

TEST_F(ObjectsTest, CopyNumbersAreHandedOutCopyByCopyRowByRow) {
  AddLine(1);
  AddLine(2);
  AddLine(4);
  m_doc->RebuildObjectList();
  m_doc->SetObjectTickByNumber(1, kObjectTicked);
  m_doc->SetObjectTickByNumber(4, kObjectTicked);
  // The list is [1, 2, 4] and 1 and 4 are ticked. Free numbers are handed out in ascending order,
  // one copy at a time across the ticked objects. Copy 0 gives 1→3 and 4→5, copy 1 gives 6 and 7,
  // copy 2 gives 8 and 9.
  m_doc->PrepareCopyNumbers(3);
  ASSERT_EQ(m_doc->GetCopyRows(), 2);
  ASSERT_EQ(m_doc->GetCopiesPerRow(), 3);
  // Rows [1, 3, 6, 8] and [4, 5, 7, 9].
  struct Case {
    int number;
    int copy;
    int expected;
  };
  for (const Case& c : {Case{1, 0, 3}, Case{1, 1, 6}, Case{1, 2, 8}, Case{4, 0, 5}, Case{4, 1, 7},
                        Case{4, 2, 9}, Case{3, 1, 6},  // a copy of the first copy
                        Case{7, 2, 9}, Case{2, 0, 2}, Case{1, 3, 1}, Case{1, -1, 1}}) {
    // A number is looked up in whichever row holds it, and the answer is that row's entry for the
    // next copy. Number 3 sits in row 1, so copy 1 gives 6. Unticked 2 and copies outside 0..2
    // give the number back unchanged.
    EXPECT_EQ(m_doc->GetCopyObjectNumber(c.number, c.copy), c.expected)
        << c.number << " copy " << c.copy;
  }

  // Nothing ticked, or no copies: no map.
  m_doc->PrepareCopyNumbers(0);
  EXPECT_EQ(m_doc->GetCopyRows(), 0);
  EXPECT_EQ(m_doc->GetCopyObjectNumber(1, 0), 1);
}

TEST_F(ObjectsTest, NamesAreNeverCutBetweenTheHalvesOfACharacter) {
  const QString smile = QString::fromUtf16(u"\U0001F600");
  // A lone surrogate does not survive a round trip through UTF-8. So equality shows that no
  // surrogate pair was split.
  const auto whole = [](const QString& s) { return s == QString::fromUtf8(s.toUtf8()); };
  // Stored: at most 16 units, a character of two kept whole or dropped.
  m_doc->SetObjectName(1, QString(15, u'a') + smile);
  EXPECT_EQ(m_doc->GetObjectName(1, -1), QString(15, u'a'));
  m_doc->SetObjectName(2, QString(14, u'b') + smile);
  EXPECT_EQ(m_doc->GetObjectName(2, -1), QString(14, u'b') + smile);
  // 12 units, the pair and " 9" make exactly 16 units. This gives the stem of 12 'c' plus the pair
  // a trailing number 9.
  m_doc->SetObjectName(3, QString(12, u'c') + smile + QStringLiteral(" 9"));
  struct Case {
    QString name;
    QString expected;
  };
  // 13 'd' plus the pair is 15 units, and a cut to 14 would fall inside the pair, so the stem
  // keeps 13. In the third case the stem of 12 'c' plus the pair already has 9, and 14 + " 10"
  // would be 17 units. Dropping the pair frees the stem, so 2 is used.
  const Case cases[] = {
      // The stem of 14 units would end in the first half.
      {QString(13, u'd') + smile, QString(13, u'd') + QStringLiteral(" 2")},
      // A stem of 14 units that ends in a whole character keeps it.
      {QString(12, u'e') + smile, QString(12, u'e') + smile + QStringLiteral(" 2")},
      // " 10" does not fit: the stem loses the whole character, and is free again.
      {QString(12, u'c') + smile, QString(12, u'c') + QStringLiteral(" 2")},
  };
  for (const Case& c : cases) {
    QString name = c.name;
    m_doc->MakeObjectNameUnique(name, 2);
    EXPECT_EQ(name, c.expected);
    EXPECT_TRUE(whole(name)) << name.toStdString();
    EXPECT_LE(name.size(), kObjectNameLength);
  }
  // The copy of an object so named, as a multiple copy names it.
  m_doc->SetObjectName(4, QString(13, u'd') + smile);
  AddLine(4);
  m_doc->RebuildObjectList();
  m_doc->SetObjectTickByNumber(4, kObjectTicked);
  // The single copy of object 4 is named by the same rule as MakeObjectNameUnique, so the pair is
  // never split there either.
  m_doc->PrepareCopyNumbers(1);
  m_doc->NameCopiedObjects(1);
  EXPECT_TRUE(Names().contains(QString(13, u'd') + QStringLiteral(" 2")))
      << Names().join(u'|').toStdString();
  for (const QString& name : Names()) EXPECT_TRUE(whole(name)) << name.toStdString();
}

TEST_F(ObjectsTest, CopiesOfNamedObjectsGetUniqueNamesAndAllAreListed) {
  m_doc->SetObjectName(1, QStringLiteral("Box"));
  AddLine(1);
  AddLine(2);
  AddLine(4);
  m_doc->RebuildObjectList();
  m_doc->SetObjectTickByNumber(1, kObjectTicked);
  m_doc->SetObjectTickByNumber(4, kObjectTicked);
  m_doc->PrepareCopyNumbers(3);
  // Only copies of named objects get names: 3, 6 and 8 become "Box 2" to "Box 4". The copies of
  // unnamed 4 (5, 7, 9) stay unnamed. Naming also lists every copy number and clears the copy map.
  m_doc->NameCopiedObjects(1);
  EXPECT_EQ(Names(), QStringList({"Box", "Box 2", "Box 3", "Box 4"}));
  EXPECT_EQ(m_doc->GetObjectName(3, -1), QStringLiteral("Box 2"));
  EXPECT_EQ(m_doc->GetObjectName(6, -1), QStringLiteral("Box 3"));
  EXPECT_EQ(m_doc->GetObjectName(8, -1), QStringLiteral("Box 4"));
  for (const int number : {3, 5, 6, 7, 8, 9}) {
    EXPECT_TRUE(m_doc->IsObjectListed(number)) << number;
  }
  EXPECT_EQ(m_doc->GetObjectName(5, -1), QString());
  EXPECT_EQ(m_doc->GetCopyRows(), 0);
  EXPECT_EQ(m_doc->GetCopiesPerRow(), 0);
  EXPECT_EQ(g_glitchCount, 0);
}

TEST_F(ObjectsTest, FreeNumbersStayWithinOneTo32767) {
  // The starting number is held within 1..32767: 0 and -40 start at 1, and 40000 answers 32767.
  EXPECT_EQ(m_doc->GetFreeObjectNumber(0), 1);
  EXPECT_EQ(m_doc->GetFreeObjectNumber(-40), 1);
  EXPECT_EQ(m_doc->GetFreeObjectNumber(40000), 32767);
  FillNumbers(32766);
  // 1 to 32766 are taken, so the first free number from 1 is 32767.
  EXPECT_EQ(m_doc->GetFreeObjectNumber(1), 32767);
  EXPECT_EQ(m_doc->GetFreeObjectNumber(32767), 32767);
  m_doc->InsertObjectNumber(32767);
  // Every number taken: the answer stays at the top.
  EXPECT_EQ(m_doc->GetFreeObjectNumber(1), 32767);
  EXPECT_EQ(m_doc->GetObjectCount(), 32767);
}

// Copies take numbers a drawing file holds, 1 to 30000: a number above would join another
// object when the file is read back. A copy that finds none is refused, and no map is made.
TEST_F(ObjectsTest, CopiesTakeNumbersWithinTheDrawingsOrNone) {
  FillNumbers(29998);
  m_doc->SetObjectName(10, QStringLiteral("Door"));
  m_doc->RebuildObjectList();
  m_doc->SetObjectTickByNumber(10, kObjectTicked);
  // 1 to 29998 are taken, so two copies fit in 29999 and 30000, and the call returns 1.
  EXPECT_EQ(m_doc->PrepareCopyNumbers(2), 1);
  EXPECT_EQ(m_doc->GetCopyObjectNumber(10, 0), 29999);
  EXPECT_EQ(m_doc->GetCopyObjectNumber(10, 1), 30000);

  // A third copy would need 30001, so the call returns 0. The map is left empty and each lookup
  // gives back 10.
  EXPECT_EQ(m_doc->PrepareCopyNumbers(3), 0) << "a copy numbered past the drawing's numbers";
  EXPECT_EQ(m_doc->GetCopyRows(), 0);
  EXPECT_EQ(m_doc->GetCopiesPerRow(), 0);
  for (int copy = 0; copy < 3; ++copy) EXPECT_EQ(m_doc->GetCopyObjectNumber(10, copy), 10);
  m_doc->NameCopiedObjects(1);  // nothing to name
  EXPECT_EQ(m_doc->GetObjectCount(), 29998);
  // Far more copies than numbers; no copies at all needs none.
  m_doc->SetObjectTickByNumber(11, kObjectTicked);
  // Two ticked objects with 30000 copies each would need far more numbers than are free, so the
  // call is refused.
  EXPECT_EQ(m_doc->PrepareCopyNumbers(30000), 0);
  EXPECT_EQ(m_doc->GetCopiesPerRow(), 0);
  EXPECT_EQ(m_doc->PrepareCopyNumbers(0), 1);
  EXPECT_EQ(g_glitchCount, 0);

  // The two copies that fit, saved and read back: each stays an object of its own, with its
  // own name, and object 1 keeps being unnamed.
  m_doc->SetObjectTickByNumber(11, kObjectNotTicked);
  // The maps before were refused or empty, so the two-copy map has to be prepared again before the
  // lines are numbered from it.
  ASSERT_EQ(m_doc->PrepareCopyNumbers(2), 1);
  for (int copy = 0; copy < 2; ++copy) {
    DrawItemPtr line = MakeLine(-5000, 100 * copy, -4000, 100 * copy);
    line->SetObjectNumber(static_cast<std::int16_t>(m_doc->GetCopyObjectNumber(10, copy)));
    Add(*m_doc, std::move(line));
  }
  m_doc->NameCopiedObjects(1);
  const QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("copies.zpd"));
  m_doc->WriteDrawingFile(path);
  ASSERT_EQ(g_fileStatus, kFileOk);
  CZephDoc read;
  ASSERT_EQ(read.ReadDrawingFile(path, kReadOpen), 1);
  ASSERT_EQ(g_fileStatus, kFileOk);
  // 29998 filler lines plus the two copies.
  ASSERT_EQ(read.GetItemCount(), 30000);
  std::vector<int> copyNumbers;
  for (int i = 0; i < read.GetItemCount(); ++i) {
    int x = 0;
    int y = 0;
    read.GetItem(i)->GetStart(x, y);
    // Only the copy lines start at x = -5000, which picks them out from the filler lines.
    if (x == -5000) copyNumbers.push_back(read.GetItem(i)->GetObjectNumber());
  }
  std::sort(copyNumbers.begin(), copyNumbers.end());
  EXPECT_EQ(copyNumbers, std::vector<int>({29999, 30000}));
  EXPECT_EQ(read.GetObjectName(29999, -1), QStringLiteral("Door 2"));
  EXPECT_EQ(read.GetObjectName(30000, -1), QStringLiteral("Door 3"));
  EXPECT_EQ(read.GetObjectName(1, -1), QString());
  // After reading, every number from 1 to 30000 is listed, including the two copy numbers.
  EXPECT_EQ(read.GetObjectCount(), 30000);
}

TEST_F(ObjectsTest, GroupNumbersAndTheirRemappingForCopies) {
  // A new document's first group is 1. RaiseGroupCounter only raises, so 12 after 40 leaves 40.
  EXPECT_EQ(m_doc->NewGroupNumber(), 1);
  m_doc->RaiseGroupCounter(40);
  m_doc->RaiseGroupCounter(12);
  EXPECT_EQ(m_doc->GetGroupCounter(), 40);
  EXPECT_EQ(m_doc->MapGroupNumber(7), 7);  // remapping off

  m_doc->SetGroupRemapping(1);
  EXPECT_EQ(m_doc->MapGroupNumber(0), 0);
  // With remapping on, group 0 stays 0. Other groups take fresh numbers from the counter in the
  // order first seen: 7→41, then 3→42. Seeing 7 again gives 41 again.
  EXPECT_EQ(m_doc->MapGroupNumber(7), 41);
  EXPECT_EQ(m_doc->MapGroupNumber(3), 42);
  EXPECT_EQ(m_doc->MapGroupNumber(7), 41);
  m_doc->SetGroupRemapping(1);  // a new table for the next copy
  // Switching remapping on again starts an empty table while the counter keeps going, so 7 now
  // gets 43.
  EXPECT_EQ(m_doc->MapGroupNumber(7), 43);
  m_doc->SetGroupRemapping(0);
  EXPECT_EQ(m_doc->MapGroupNumber(7), 7);

  // Many groups: the table grows past its first 1000 entries.
  m_doc->SetGroupRemapping(1);
  // The counter stood at 43, so group g gets 43 + g. Each repeat below returns the number it
  // already got.
  for (int g = 1; g <= 2500; ++g) EXPECT_EQ(m_doc->MapGroupNumber(g), 43 + g);
  EXPECT_EQ(m_doc->MapGroupNumber(1), 44);
  EXPECT_EQ(m_doc->MapGroupNumber(2500), 2543);

  // A counter read at the top stays there instead of overflowing.
  m_doc->RaiseGroupCounter(2147483647);
  // With the counter at INT_MAX, a new group number stays at INT_MAX instead of wrapping around.
  EXPECT_EQ(m_doc->NewGroupNumber(), 2147483647);
  EXPECT_EQ(g_glitchCount, 0);
}

TEST_F(ObjectsTest, CopiedItemsShareOneFreshGroupPerOriginalGroup) {
  CDrawItem* a = AddLine(0, 5);
  CDrawItem* b = AddLine(0, 5, 2000);
  // The counter is raised to 5, so the first fresh group is 6. Both copies come from group 5, so
  // both share 6.
  m_doc->RaiseGroupCounter(5);
  m_doc->SetGroupRemapping(1);
  DrawItemPtr copyA = m_doc->CopyItem(a);
  DrawItemPtr copyB = m_doc->CopyItem(b);
  m_doc->SetGroupRemapping(0);
  ASSERT_TRUE(copyA && copyB);
  EXPECT_EQ(copyA->GetGroupNumber(), 6);
  EXPECT_EQ(copyB->GetGroupNumber(), 6);
}

TEST_F(ObjectsTest, ClearingTheLoadNumberMap) {
  CZephDoc::LoadNumberMap& map = m_doc->GetLoadNumberMap();
  map.read = {3, 4};
  map.given = {30, 40};
  map.nextFree = 41;
  map.outOfRange = 45;
  // map is a reference into the document, so it shows the cleared state. nextFree goes back to 1
  // and outOfRange back to 0.
  m_doc->ClearLoadNumberMap();
  EXPECT_TRUE(map.read.empty());
  EXPECT_TRUE(map.given.empty());
  EXPECT_EQ(map.nextFree, 1);
  EXPECT_EQ(map.outOfRange, 0);
}

}  // namespace
