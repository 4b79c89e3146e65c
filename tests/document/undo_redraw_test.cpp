// What Undo and Redo put on the screen: every item a step brings back or changes is drawn,
// however many records the step holds, and once anything was erased every item is drawn again
// after the erasing, so that nothing it cut into stays cut.
#include <QString>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "common/recordingcontext.h"
#include "doc_fixture.h"
#include "items/viewmapping.h"
#include "support/screen.h"

namespace {

// Colours no two items share, none of them the background's.
int ColourOf(int index) { return 0x00101010 + index * 0x00030507; }

// One item of each kind in turn, item i at its own place of a 10 x 6 grid of cells 9 mm wide.
DrawItemPtr MakeItem(int index, int kind) {
  const int x = 1000 + (index % 10) * 9000;
  const int y = 1000 + (index / 10) * 9000;
  const int colour = ColourOf(index);
  switch (kind) {
    case 0:
      return MakeLine(x, y, x + 6000, y + 3000, colour);
    case 1:
      return MakeCircle(x + 3000, y + 3000, 2500, colour);
    case 2:
      return MakeArc(x, y, x + 6000, y, 1.5, colour);
    case 3: {
      DrawItemPtr text = CreateItem(kItemText);
      text->SetPosition(x, y);
      text->SetText(QStringLiteral("T%1").arg(index));
      text->SetColour(colour);
      return text;
    }
    default:
      return MakeFill(x, y, 6000, colour);
  }
}

// What the replay drew: the colours of everything drawn after the last erase (a drawing in
// the background colour), and whether anything was erased at all.
struct Drawn {
  std::set<zeph::ColourRef> colours;
  bool erased = false;
};

Drawn WhatWasDrawn(const zeph::CRecordingContext& dc) {
  Drawn drawn;
  for (const zeph::DcCall& call : dc.calls()) {
    zeph::ColourRef colour = call.pen.colour;
    switch (call.op) {
      case zeph::DcOp::kLineTo:
      case zeph::DcOp::kArc:
      case zeph::DcOp::kEllipse:
      case zeph::DcOp::kPolyBezier:
        break;
      case zeph::DcOp::kPolygon:
        colour = call.brush.colour;
        break;
      case zeph::DcOp::kSetPixel:
      case zeph::DcOp::kFillRect:
        colour = call.colour;
        break;
      case zeph::DcOp::kTextOut:
      case zeph::DcOp::kTextOutClipped:
        colour = call.textColour;
        break;
      default:
        continue;
    }
    if (colour == g_backgroundColour) {
      drawn.erased = true;
      drawn.colours.clear();
    } else {
      drawn.colours.insert(colour);
    }
  }
  return drawn;
}

class UndoRedrawTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    m_mapping.scaleX = 100;
    m_mapping.scaleY = 100;
    m_mapping.originY = 70000;
  }

  // A drawing of count items, the kinds taken in turn from kinds.
  void Build(int count, const std::vector<int>& kinds) {
    for (int i = 0; i < count; ++i) {
      DrawItemPtr item = MakeItem(i, kinds[static_cast<std::size_t>(i) % kinds.size()]);
      CDrawItem* raw = item.get();
      ASSERT_EQ(m_doc.AddItem(item), 1);
      m_items.push_back(raw);
    }
    m_doc.FreeJournalRecords(0);
  }

  // Every listed item the step changed is drawn in its own colour; after an erase, every
  // listed item is.
  void ExpectShown(const char* replay, const std::set<const CDrawItem*>& changed) {
    SCOPED_TRACE(replay);
    const Drawn drawn = WhatWasDrawn(m_dc);
    int missing = 0;
    for (int i = 0; i < m_doc.GetItemCount(); ++i) {
      const CDrawItem* item = m_doc.GetItem(i);
      if (!drawn.erased && changed.count(item) == 0) continue;
      if (drawn.colours.count(static_cast<zeph::ColourRef>(item->GetColour())) == 0) ++missing;
    }
    EXPECT_EQ(missing, 0) << "items not drawn again";
    for (int i = 0; i < m_doc.GetItemCount(); ++i) EXPECT_FALSE(m_doc.GetItem(i)->HasUndoMark());
  }

  // The step, then Undo and Redo with a context, each checked.
  void CheckStep(const std::function<void()>& step,
                 const std::function<std::set<const CDrawItem*>()>& changed) {
    m_doc.SetUndoGroup(1);
    step();
    m_doc.SetUndoGroup(0);
    ASSERT_TRUE(m_doc.CanUndo());
    m_dc.Clear();
    m_doc.Undo(&m_dc, &m_mapping, 1);
    ExpectShown("undo", changed());
    m_dc.Clear();
    m_doc.Redo(&m_dc, &m_mapping);
    ExpectShown("redo", changed());
  }

  std::set<const CDrawItem*> FirstItems(int n) const {
    return {m_items.begin(), m_items.begin() + n};
  }

  CZephDoc m_doc;
  std::vector<CDrawItem*> m_items;
  zeph::CRecordingContext m_dc{1024, 768};
  CViewMapping m_mapping;
};

struct StepCase {
  const char* name;
  int changed;            // items the step changes: one, three or many
  std::vector<int> kinds;  // kinds of the drawing's items, in turn (4: a fill)
};

const StepCase kStepCases[] = {
    {"OneLine", 1, {0}},
    {"ThreeLines", 3, {0}},
    {"ThreeOfMixedKinds", 3, {0, 1, 2}},
    {"ManyOfMixedKinds", 40, {0, 1, 2, 3}},
    {"ThreeWithAFill", 3, {4, 0, 1}},
    {"ManyWithFills", 40, {4, 0, 1, 2, 3}},
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class UndoRedrawStepTest : public UndoRedrawTest,
                           public ::testing::WithParamInterface<StepCase> {};

// Items removed by one step (Delete of several items): Undo brings them all back on screen.
TEST_P(UndoRedrawStepTest, Removals) {
  const StepCase& c = GetParam();
  Build(50, c.kinds);
  CheckStep([&] {
              for (int i = 0; i < c.changed; ++i) ASSERT_EQ(m_doc.RemoveItem(m_items[i]), 1);
            },
            [this, &c] { return FirstItems(c.changed); });
}

// Items added by one step (a pasted group, the pieces of a Break): Redo shows them all.
TEST_P(UndoRedrawStepTest, AdditionsRedone) {
  const StepCase& c = GetParam();
  Build(10, c.kinds);
  std::vector<CDrawItem*> added;
  CheckStep(
      [&] {
        for (int i = 0; i < c.changed; ++i) {
          DrawItemPtr item =
              MakeItem(10 + i, c.kinds[static_cast<std::size_t>(i) % c.kinds.size()]);
          added.push_back(item.get());
          ASSERT_EQ(m_doc.AddItem(item), 1);
        }
      },
      [&] { return std::set<const CDrawItem*>(added.begin(), added.end()); });
}

// Moves, property changes, a removal with additions (as Break makes) and replacements.
TEST_P(UndoRedrawStepTest, ChangesOfEveryKind) {
  const StepCase& c = GetParam();
  Build(50, c.kinds);
  const auto changed = [this, &c] { return FirstItems(c.changed); };
  {
    SCOPED_TRACE("moved");
    CheckStep([&] { for (int i = 0; i < c.changed; ++i) m_items[i]->MoveBy(500, 700); },
              changed);
  }
  {
    SCOPED_TRACE("coloured");
    CheckStep([&] {
                for (int i = 0; i < c.changed; ++i) m_items[i]->SetColour(ColourOf(100 + i));
              },
              changed);
  }
  {
    SCOPED_TRACE("one removed, pieces added");
    std::vector<CDrawItem*> pieces;
    CheckStep(
        [&] {
          ASSERT_EQ(m_doc.RemoveItem(m_items[0]), 1);
          for (int i = 0; i < c.changed; ++i) {
            DrawItemPtr piece = MakeItem(60 + i, 0);
            pieces.push_back(piece.get());
            ASSERT_EQ(m_doc.AddItem(piece), 1);
          }
        },
        [&] {
          std::set<const CDrawItem*> both(pieces.begin(), pieces.end());
          both.insert(m_items[0]);
          return both;
        });
  }
  {
    SCOPED_TRACE("replaced");
    std::vector<CDrawItem*> copies;
    CheckStep(
        [&] {
          // The first item went in the step before.
          for (int i = 1; i <= c.changed; ++i) {
            DrawItemPtr copy = m_doc.CopyItem(m_items[i]);
            copy->MoveBy(300, 0);
            copies.push_back(copy.get());
            ASSERT_EQ(m_doc.ReplaceItemAt(m_doc.FindItem(m_items[i]), copy), 1);
          }
        },
        [&] {
          std::set<const CDrawItem*> both(copies.begin(), copies.end());
          both.insert(m_items.begin() + 1, m_items.begin() + 1 + c.changed);
          return both;
        });
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, UndoRedrawStepTest, ::testing::ValuesIn(kStepCases),
                         [](const ::testing::TestParamInfo<StepCase>& info) {
                           return std::string(info.param.name);
                         });

// A fill's place among the fills changed: everything from its place on is drawn again, as it
// lies under all of it.
TEST_F(UndoRedrawTest, FillsBroughtToTheFrontAndBack) {
  Build(12, {4, 4, 0, 1});
  CDrawItem* fill = m_items[0];
  const auto fromTheFill = [&] {
    std::set<const CDrawItem*> all;
    for (int i = m_doc.FindItem(fill); i < m_doc.GetItemCount(); ++i) all.insert(m_doc.GetItem(i));
    return all;
  };
  CheckStep([&] { ASSERT_EQ(m_doc.BringToFront(fill), 1); }, fromTheFill);
  CheckStep([&] { ASSERT_EQ(m_doc.SendToBack(fill), 1); }, fromTheFill);
}

// Without a context the replay changes the data only, and leaves no item marked.
TEST_F(UndoRedrawTest, WithoutAContextNothingIsDrawnAndNoMarkStays) {
  Build(6, {0, 1});
  m_doc.SetUndoGroup(1);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(m_doc.RemoveItem(m_items[i]), 1);
  m_doc.SetUndoGroup(0);
  m_doc.Undo(nullptr, nullptr, 1);
  m_doc.Redo(nullptr, &m_mapping);
  m_doc.Undo(&m_dc, nullptr, 1);
  EXPECT_TRUE(m_dc.calls().empty());
  ASSERT_EQ(m_doc.GetItemCount(), 6);
  for (int i = 0; i < m_doc.GetItemCount(); ++i) EXPECT_FALSE(m_doc.GetItem(i)->HasUndoMark());
}

}  // namespace
