// How gestures end as a person meets them: Esc in the middle of a gesture leaves the tool's
// own prompt (a transform placing its centre goes back to its choice, with OK), and the
// Rectangle tool makes rectangles: with a fixed length and Hunt on its corners stay square, and
// a release level with the first corner finishes the rectangle shown.
#include <QTest>
#include <cmath>
#include <functional>

#include "editor/prompts.h"
#include "editor/toolparams.h"
#include "items/valuefields.h"
#include "program/program_fixture.h"

namespace zeph::testing {
namespace {

class GestureEndsTest : public ProgramTest {
 protected:
  // The line's start and end as they are now.
  static std::pair<DrawingPoint, DrawingPoint> Ends(const CDrawItem* line) {
    return {StartOf(line), EndOf(line)};
  }

  // Settle after the key lets the program handle the Escape before the caller checks the prompt or
  // the items.
  void Escape() {
    KeyOnFocus(Qt::Key_Escape);
    Settle();
  }

  // The prompt on the screen, and the one a later refresh of the prompt area would bring back.
  void ExpectPrompt(int wanted) {
    EXPECT_EQ(View().GetPromptTextId(), wanted) << "the prompt shown";
    EXPECT_EQ(Window().GetPromptId(), wanted) << "the prompt the tool keeps";
    // A click step of 0 shows the gesture itself has ended, not only that its prompt was replaced.
    EXPECT_EQ(Window().GetClickStep(), 0);
  }

  // Null when the prompt area has no OK button, so callers assert it is non-null before using it.
  zeph::CViewButton* OkButton() { return View().GetPromptButton(kIdPromptOK); }

  // The rectangle's four lines as its corners, from the first line's start, each line ending
  // where the next starts.
  std::vector<DrawingPoint> RectangleCorners() {
    std::vector<DrawingPoint> corners;
    // This relies on ItemsOfKind returning the four lines in the order they join, since each line
    // is checked against the next.
    const std::vector<CDrawItem*> lines = ItemsOfKind(kItemLine);
    EXPECT_EQ(lines.size(), 4U);
    // On a wrong count the vector is returned empty, so ExpectSquareCorners fails its size assert
    // instead of indexing past the end.
    if (lines.size() != 4U) return corners;
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(EndOf(lines[i]), StartOf(lines[(i + 1) % 4])) << "line " << i;
      corners.push_back(StartOf(lines[i]));
    }
    return corners;
  }

  // Each corner's two sides at right angles, within rounding.
  static void ExpectSquareCorners(const std::vector<DrawingPoint>& corners) {
    ASSERT_EQ(corners.size(), 4U);
    for (std::size_t i = 0; i < 4; ++i) {
      // Corner b is compared with its previous neighbour, (i + 3) % 4, and its next one, (i + 1) %
      // 4.
      const DrawingPoint& a = corners[(i + 3) % 4];
      const DrawingPoint& b = corners[i];
      const DrawingPoint& c = corners[(i + 1) % 4];
      const double ux = a.x - b.x;
      const double uy = a.y - b.y;
      const double vx = c.x - b.x;
      const double vy = c.y - b.y;
      // The cosine is 0 at a right angle. For corners (0,0), (50,0), (50,30), (0,30) at i = 0, u =
      // (0,30) and v = (50,0), so the dot product is 0. A side of zero length gives 0/0, which is
      // NaN, and EXPECT_NEAR fails on it.
      const double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
      EXPECT_NEAR(cosine, 0.0, 1e-4) << "corner " << i << " is not square";
    }
  }
};

TEST_F(GestureEndsTest, EscInAGestureLeavesTheToolsOwnPrompt) {
  StartProgram();
  CreateDrawing();
  CDrawItem* line = DrawLine({200, 300}, {400, 300});
  ASSERT_NE(line, nullptr);
  // These ends are kept so each Escape can be shown to have moved nothing.
  const auto drawn = Ends(line);

  {
    SCOPED_TRACE("Rotate, while it asks for its centre");
    PickTool(kToolRotate);
    ExpectPrompt(kPromptChooseRotate);
    Click({300, 300});
    // This sets what to do in the window that asks for the angle: type 90 into its first field and
    // press OK. Waiting() being 0 afterwards proves that window came and was answered.
    m_person.Expect(QStringLiteral("the angle"), [](QWidget& window) {
      CPerson::TypeInto(window, 0, QStringLiteral("90"));
      CPerson::Press(window, QStringLiteral("OK"));
    });
    PressPromptButton(kIdPromptOK);
    ASSERT_EQ(m_person.Waiting(), 0);
    // Moving over the drawing is what brings up the centre prompt that the Escape then leaves.
    MoveTo(&Window(), {500, 400});
    Settle();
    ASSERT_EQ(View().GetPromptTextId(), kPromptRotateCentre);
    Escape();
    ExpectPrompt(kPromptChooseRotate);
    EXPECT_EQ(Ends(line), drawn);
    // The choice stays, and OK takes it up again.
    ASSERT_NE(OkButton(), nullptr) << "no OK for the choice";
    EXPECT_TRUE(OkButton()->isEnabled());
    PressPromptButton(kIdPromptOK);
    EXPECT_EQ(View().GetPromptTextId(), kPromptRotateCentre);
    // Esc again gives it up as before.
    Escape();
    ExpectPrompt(kPromptChooseRotate);
    EXPECT_EQ(Ends(line), drawn);
  }
  {
    SCOPED_TRACE("Rotate, while a rubber band chooses");
    PickTool(kToolRotate);
    MoveTo(&Window(), {100, 100});
    PressAt(&Window(), {100, 100});
    MoveTo(&Window(), {150, 150});
    MoveTo(&Window(), {250, 200});
    Settle();
    // The Escape comes while the button is still held, so the later release must not restart the
    // choice.
    Escape();
    ReleaseAt(&Window(), {250, 200});
    Settle();
    ExpectPrompt(kPromptChooseRotate);
  }
  {
    SCOPED_TRACE("Reflect, while it asks for its mirror line");
    PickTool(kToolReflect);
    Click({300, 300});
    PressPromptButton(kIdPromptOK);
    MoveTo(&Window(), {500, 400});
    Settle();
    ASSERT_EQ(View().GetPromptTextId(), kPromptMirrorLine);
    Escape();
    ExpectPrompt(kPromptChooseReflect);
    ASSERT_NE(OkButton(), nullptr);
    EXPECT_TRUE(OkButton()->isEnabled());
    ExpectScreenIsARedraw(QStringLiteral("reflect-escaped"));
  }
  // The press, a midway move and the final move make a real drag, and Escape comes before the
  // release.
  const auto dragThenEscape = [this](QPoint from, QPoint to) {
    MoveTo(&Window(), from);
    PressAt(&Window(), from);
    MoveTo(&Window(), (from + to) / 2);
    MoveTo(&Window(), to);
    Settle();
    Escape();
    ReleaseAt(&Window(), to);
    Settle();
  };
  {
    SCOPED_TRACE("Move an item, while it is dragged");
    // The second argument picks the tool's sub-mode; sub-modes 0 and 1 of Move are tested in turn.
    PickTool(kToolMove, 0);
    ExpectPrompt(kPromptMoveItem);
    dragThenEscape({300, 300}, {300, 420});
    ExpectPrompt(kPromptMoveItem);
    EXPECT_EQ(Ends(line), drawn);
  }
  {
    SCOPED_TRACE("Move items, while what was chosen is dragged");
    PickTool(kToolMove, 1);
    Click({300, 300});
    PressPromptButton(kIdPromptOK);
    ASSERT_EQ(View().GetPromptTextId(), kPromptMoveGrips);
    dragThenEscape({400, 300}, {450, 420});
    ExpectPrompt(kPromptMoveGrips);
    EXPECT_EQ(Ends(line), drawn);
  }
  {
    SCOPED_TRACE("Copy, while a copy is placed");
    PickTool(kToolCopy);
    Click({300, 300});
    PressPromptButton(kIdPromptOK);
    ASSERT_EQ(View().GetPromptTextId(), kPromptCopyGrips);
    dragThenEscape({400, 300}, {400, 420});
    ExpectPrompt(kPromptCopyGrips);
    // A count of 1 means the escaped placing added no copy.
    EXPECT_EQ(Count(), 1);
  }
  {
    SCOPED_TRACE("Line, while its end is dragged");
    PickTool(kToolNewLine);
    Click({100, 500});
    // The first click of New line hands over to the Line tool, which owns the drag that follows.
    ASSERT_EQ(g_currentTool, kToolLine);
    MoveTo(&Window(), {200, 500});
    PressAt(&Window(), {200, 500});
    MoveTo(&Window(), {300, 520});
    Settle();
    ASSERT_EQ(View().GetPromptTextId(), kPromptLineEnd);
    Escape();
    ReleaseAt(&Window(), {300, 520});
    Settle();
    // Line shows no prompt between its lines; none is kept to come back later either.
    ExpectPrompt(0);
    EXPECT_EQ(Count(), 1);
  }
  ExpectScreenIsARedraw(QStringLiteral("escaped"));
}

TEST_F(GestureEndsTest, RectanglesWithAFixedLengthAreRectangles) {
  StartProgram();
  CreateDrawing();
  PickTool(kToolShape, 1);
  ClickField(kFieldToolRectangleSize, 0);
  TypeValue(QStringLiteral("50"));
  ASSERT_EQ(g_rectangleLengthSet, 1);
  // The length is read back from the tool rather than taken as 50, so the check below compares in
  // drawing units with a tolerance.
  const double length = g_rectangleLength;
  ASSERT_GT(length, 0.0);

  {
    SCOPED_TRACE("Hunt on: the corner released 200 pixels right and 100 down");
    PickTool(kToolHunt);
    // Picking Hunt toggles the snap mode; the second pick at the end of this block turns it off
    // for the next block.
    ASSERT_EQ(g_snapMode, kSnapHunt);
    Click({200, 200});
    // With a fixed length, the side from corner 0 to corner 1 has that length, and the release's y
    // sets the far side.
    Click({400, 300});
    const std::vector<DrawingPoint> corners = RectangleCorners();
    ExpectSquareCorners(corners);
    ASSERT_EQ(corners.size(), 4U);
    EXPECT_EQ(corners[0], At({200, 200}));
    EXPECT_NEAR(std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y), length, 2.0)
        << "the fixed length";
    EXPECT_NEAR(corners[2].y, At({400, 300}).y, 1.0) << "the width from the release";
    // One Ctrl+Z takes away all four lines, so the rectangle is a single undo step.
    KeyOnFocus(Qt::Key_Z, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(Count(), 0);
    PickTool(kToolHunt);
    ASSERT_EQ(g_snapMode, kSnapNone);
  }
  {
    SCOPED_TRACE("Hunt off: released level with the first corner");
    PickTool(kToolShape, 1);
    Click({200, 200});
    MoveTo(&Window(), {350, 250});
    PressAt(&Window(), {350, 250});
    Settle();
    ASSERT_EQ(View().GetPromptTextId(), kPromptRectangleOtherCorner);
    // The band is captured with its corner at (350, 250). The move to y 200, level with the first
    // corner at y 200, must leave the screen unchanged.
    const QImage band = DrawingScreen();
    MoveTo(&Window(), {350, 200});
    Settle();
    EXPECT_EQ(DrawingScreen(), band) << "a move level with the corner moved the rubber band";
    ReleaseAt(&Window(), {350, 200});
    Settle();
    EXPECT_EQ(Window().GetClickStep(), 0) << "the release did not end the gesture";
    const std::vector<DrawingPoint> corners = RectangleCorners();
    ExpectSquareCorners(corners);
    ASSERT_EQ(corners.size(), 4U);
    EXPECT_EQ(corners[0], At({200, 200}));
    // Corner 2 follows the last corner shown, at y 250, not the level release at y 200.
    EXPECT_NEAR(corners[2].y, At({350, 250}).y, 1.0) << "the corner last shown";
    // A move afterwards adds nothing.
    MoveTo(&Window(), {300, 320});
    Settle();
    EXPECT_EQ(Count(), 4);
  }
  {
    SCOPED_TRACE("Hunt off: pressed and released level, with no corner ever shown");
    // The press and the release at y 400 are level with the first corner and no corner was ever
    // shown, so the rectangle is given up. The count stays at the 4 lines from the earlier block.
    Click({200, 400});
    MoveTo(&Window(), {260, 400});
    PressAt(&Window(), {260, 400});
    ReleaseAt(&Window(), {260, 400});
    Settle();
    EXPECT_EQ(Window().GetClickStep(), 0) << "the rectangle was not given up";
    EXPECT_EQ(Count(), 4);
    EXPECT_EQ(View().GetPromptTextId(), 0);
    MoveTo(&Window(), {300, 460});
    Settle();
    EXPECT_EQ(Count(), 4) << "a later move finished it";
  }
  // The screen after both rectangles must match a full redraw.
  ExpectScreenIsARedraw(QStringLiteral("rectangles"));
}

}  // namespace
}  // namespace zeph::testing
