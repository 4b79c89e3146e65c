// What a change leaves must be what the drawing file brings back: each path judges the items it
// changes before keeping them, and the end of an undo step takes back a step whose path let
// through an item the file would drop, as a glitch.
#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "doc_fixture.h"
#include "document/document.h"
#include "document/undostep.h"
#include "items/intersect.h"
#include "items/textitem.h"
#include "support/filestatus.h"
#include "support/log.h"

namespace {

constexpr int kMetre = 1000000;

DrawItemPtr MakeCurve(int sx, int sy, double c1x, double c1y, double c2x, double c2y, int ex,
                      int ey) {
  DrawItemPtr curve = CreateItem(kItemBezier);
  curve->SetStart(sx, sy);
  curve->SetEnd(ex, ey);
  curve->SetControlPoint(0, c1x, c1y);
  curve->SetControlPoint(1, c2x, c2y);
  return curve;
}

struct Ends {
  int sx = 0;
  int sy = 0;
  int ex = 0;
  int ey = 0;
  bool operator==(const Ends&) const = default;
};
Ends EndsOf(const CDrawItem& item) {
  Ends e;
  item.GetStart(e.sx, e.sy);
  item.GetEnd(e.ex, e.ey);
  return e;
}

class KeepableTest : public DocumentTest {
 protected:
  // A split of item with the keep flags given, then the kept sections made.
  int BreakKeeping(CZephDoc& doc, CDrawItem* item, const std::vector<int>& keep) {
    const int points = doc.SplitItemAtCrossings(item);
    EXPECT_EQ(points - 1, static_cast<int>(keep.size())) << "pieces";
    for (std::size_t i = 0; i < keep.size() && i + 1 < static_cast<std::size_t>(points); ++i) {
      g_splitKeep[i] = static_cast<std::uint8_t>(keep[i]);
    }
    return doc.KeepItemSections(item);
  }
};

// Extend to a circle that reaches past the top edge: the crossing lies beyond it, so nothing
// changes and no step is left.
TEST_F(KeepableTest, ExtendStopsShortOfACrossingBeyondTheEdge) {
  CZephDoc doc;
  Add(doc, MakeCircle(0, 0, 40 * kMetre));
  CDrawItem* line = Add(doc, MakeLine(0, -10 * kMetre, 0, 10 * kMetre));
  const Ends was = EndsOf(*line);
  EXPECT_NE(doc.ExtendLineEnd(CItemRef(1, 1)), 1);
  EXPECT_EQ(EndsOf(*line), was);
  EXPECT_EQ(doc.GetJournal().undoCount, 2) << "a step was recorded";
  // Within the drawing the line does run on to the circle.
  CDrawItem* inner = Add(doc, MakeCircle(0, 0, 20 * kMetre));
  EXPECT_EQ(doc.ExtendLineEnd(CItemRef(1, 1)), 1);
  EXPECT_EQ(EndsOf(*line).ey, 20 * kMetre);
  (void)inner;
}

// Break of an arc and of a circle that reach past the right edge, keeping a section that ends
// beyond it: the Break is refused whole, before anything changes.
TEST_F(KeepableTest, BreakPastTheEdgeChangesNothing) {
  CZephDoc doc;
  CDrawItem* arc = Add(doc, MakeArc(48 * kMetre, -20 * kMetre, 48 * kMetre, 20 * kMetre, 3.0));
  CDrawItem* circle = Add(doc, MakeCircle(50 * kMetre, 0, 18 * kMetre));
  const Ends was = EndsOf(*arc);
  const double angle = arc->GetAngle();
  const int steps = doc.GetJournal().undoCount;
  for (const std::vector<int>& keep : {std::vector<int>{1, 0, 0}, std::vector<int>{1, 0, 1},
                                       std::vector<int>{0, 0, 1}, std::vector<int>{0, 1, 0}}) {
    BreakKeeping(doc, arc, keep);
    ASSERT_EQ(doc.GetItemCount(), 2);
    EXPECT_EQ(doc.GetItem(0), arc);
    EXPECT_EQ(EndsOf(*arc), was);
    EXPECT_EQ(arc->GetAngle(), angle);
  }
  BreakKeeping(doc, circle, {1, 0});
  BreakKeeping(doc, circle, {0, 1});
  ASSERT_EQ(doc.GetItemCount(), 2);
  EXPECT_EQ(doc.GetItem(1), circle);
  // Keeping the middle section, which lies within the drawing, breaks the circle as asked.
  EXPECT_EQ(doc.GetJournal().undoCount, steps) << "a refused Break left a step";
  EXPECT_EQ(g_glitchCount, 0) << g_firstGlitchCode << "/" << g_firstGlitchNumber;
}

// Dragging a curve's end so far that it would cross itself swaps its control points; the swap
// is recorded, so that undo gives the curve back as it was drawn.
TEST_F(KeepableTest, UndoOfADragGivesBackTheCurveAsDrawn) {
  CZephDoc doc;
  CDrawItem* curve = Add(doc, MakeCurve(0, 0, 30000, 50000, 70000, 50000, 100000, 0));
  ASSERT_TRUE(curve->IsValid());
  double c0x = 0;
  double c0y = 0;
  double c1x = 0;
  double c1y = 0;
  curve->GetControlPoint(0, c0x, c0y);
  curve->GetControlPoint(1, c1x, c1y);
  {
    const CUndoStep step(doc);
    // The end dragged back past the start: the control lines cross, and so would the curve.
    curve->SetEnd(-20000, 0);
    ASSERT_FALSE(curve->IsValid());
    curve->Normalise();
    ASSERT_TRUE(curve->IsValid());
  }
  doc.Undo(nullptr, nullptr, 1);
  double x = 0;
  double y = 0;
  curve->GetControlPoint(0, x, y);
  EXPECT_EQ(x, c0x);
  EXPECT_EQ(y, c0y);
  curve->GetControlPoint(1, x, y);
  EXPECT_EQ(x, c1x);
  EXPECT_EQ(y, c1y);
  EXPECT_TRUE(curve->IsValid());
}

// An end of a short elliptic arc dragged far: turned and scaled about its other end, the arc
// would need radii beyond those an ellipse may have. Judged in the drag's step, it is too flat
// to be kept, and taking the step back gives the arc back exactly.
TEST_F(KeepableTest, AnEllipticArcDraggedTooFlatIsJudgedSo) {
  CZephDoc doc;
  DrawItemPtr made = CreateItem(kItemEllipseArc);
  made->SetCentreExact(0.0, -500000.0);
  made->SetRadii(1000000.0, 500000.0);
  made->SetRotation(0.0);
  made->SetStart(1250, 0);
  made->SetEnd(-1250, 0);
  CDrawItem* arc = Add(doc, std::move(made));
  ASSERT_TRUE(arc->IsValid());
  const Ends was = EndsOf(*arc);
  {
    const CUndoStep step(doc);
    doc.MoveRefPoint(CItemRef(0, 1), -300000, 0);
    EXPECT_FALSE(arc->IsValid());
    EXPECT_EQ(doc.JudgeOpenStep(), Unkept::kArcTooFlat);
    EXPECT_EQ(doc.TakeBackOpenStep(nullptr, nullptr), 1);
    EXPECT_EQ(doc.JudgeOpenStep(), Unkept::kKept);
  }
  EXPECT_EQ(EndsOf(*arc), was);
  double a = 0;
  double b = 0;
  arc->GetRadii(a, b);
  EXPECT_EQ(a, 1000000.0);
  EXPECT_EQ(b, 500000.0);
  EXPECT_EQ(g_glitchCount, 0);
}

// A text holds at most what a drawing file's line holds, cut on a whole character.
TEST_F(KeepableTest, ATextHoldsNoMoreThanADrawingHolds) {
  DrawItemPtr text = CreateItem(kItemText);
  text->SetText(QString(40000, QChar(0x20AC)));
  EXPECT_EQ(text->GetText().size(), 32767);
  // A character outside the basic plane is two units: never cut in half.
  QString pairs;
  for (int i = 0; i < 20000; ++i) pairs += QString::fromUcs4(U"\U0001F600");
  text->SetText(pairs);
  EXPECT_EQ(text->GetText().size(), 32766);
  EXPECT_FALSE(text->GetText().back().isHighSurrogate());
}

// A step whose own path let through an item the file would drop is taken back where it ends,
// told to the user and reported; an item unsound before the step does not make it refused.
TEST_F(KeepableTest, TheEndOfAStepTakesBackWhatCouldNotBeKept) {
  // Each message by its id.
  SetStringTable([](int id) { return QStringLiteral("#%1").arg(id); });
  struct TableGuard {
    ~TableGuard() { SetStringTable(nullptr); }
  } tableGuard;
  CZephDoc doc;
  CDrawItem* line = Add(doc, MakeLine(0, 0, kMetre, 0));
  const Ends was = EndsOf(*line);
  {
    const CUndoStep step(doc);
    line->MoveBy(60 * kMetre, 0);
  }
  EXPECT_EQ(EndsOf(*line), was) << "the move beyond the edge was kept";
  EXPECT_EQ(g_glitchCount, 1);
  EXPECT_EQ(doc.GetJournal().undoCount, 1) << "the line's own step is gone too";
  EXPECT_FALSE(doc.CanRedo());
  ASSERT_EQ(presenter.shown().size(), 1u);
  EXPECT_EQ(presenter.shown()[0].text, QStringLiteral("#243"));
  // A line's end dragged to its start: a line of no length, which no gesture's own refusal
  // names; the user still hears that the change went.
  {
    const CUndoStep step(doc);
    line->SetEnd(0, 0);
  }
  EXPECT_EQ(EndsOf(*line), was);
  EXPECT_EQ(g_glitchCount, 2);
  ASSERT_EQ(presenter.shown().size(), 2u);
  EXPECT_EQ(presenter.shown()[1].text, QStringLiteral("#246"));
  g_glitchCount = 0;

  // A line that is unsound already may go on being changed.
  DrawItemPtr far = MakeLine(0, kMetre, 10, kMetre);
  CDrawItem* unsound = far.get();
  Add(doc, std::move(far));
  doc.EnableUndo(0);
  unsound->SetEnd(60 * kMetre, kMetre);
  doc.EnableUndo(1);
  ASSERT_FALSE(unsound->IsValid());
  {
    const CUndoStep step(doc);
    unsound->SetColour(4);
  }
  EXPECT_EQ(unsound->GetColour(), 4);
  EXPECT_EQ(g_glitchCount, 0);
}

}  // namespace

namespace {

// A step taken back whole leaves the drawing's changed flag as the step found it: a saved
// drawing stays unchanged, so leaving it asks nothing; one changed before stays changed, and a
// step that keeps something, or records again after a take-back, marks it changed.
TEST_F(KeepableTest, AStepTakenBackWholeLeavesTheChangedFlagAsItWas) {
  enum Way { kGivenUp, kRefusedAtItsEnd, kGivenUpThenRedone, kKept };
  const struct {
    const char* name;
    Way way;
    int changedBefore;
    int changedAfter;
  } cases[] = {
      {"given up, saved drawing", kGivenUp, 0, 0},
      {"given up, changed drawing", kGivenUp, 1, 1},
      {"taken back by its end, saved drawing", kRefusedAtItsEnd, 0, 0},
      {"taken back by its end, changed drawing", kRefusedAtItsEnd, 1, 1},
      {"given up, then moved again", kGivenUpThenRedone, 0, 1},
      {"kept", kKept, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CZephDoc doc;
    CDrawItem* line = Add(doc, MakeLine(0, 0, kMetre, 0));
    doc.ClearChanged();
    if (c.changedBefore != 0) line->SetColour(3);
    ASSERT_EQ(doc.IsChanged(), c.changedBefore);
    {
      const CUndoStep step(doc);
      // Beyond the edge when refused at its end; a drag's half-made move otherwise.
      line->MoveBy(c.way == kRefusedAtItsEnd ? 60 * kMetre : 7000, 0);
      if (c.way == kGivenUp || c.way == kGivenUpThenRedone) {
        EXPECT_EQ(doc.TakeBackOpenStep(nullptr, nullptr), 1);
      }
      if (c.way == kGivenUpThenRedone) line->MoveBy(5000, 0);
    }
    EXPECT_EQ(doc.IsChanged(), c.changedAfter);
    g_glitchCount = 0;
  }
}

}  // namespace
