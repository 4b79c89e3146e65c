// Gestures that meet something else while they run, as a person meets them: a right click after
// Values picks the item under it alone and shows a curve's handles once; the values bar shows
// the picked item as an Escape, an undo or a redo leaves it; an undo pressed while a line, a
// row of copies or another tool's feedback is being dragged leaves the screen equal to a
// redraw and the gesture anchored on the drawing as the undo left it, a curve's ends marked and
// no OK offered while Rotate places its centre; a drag released outside the drawing ends
// there; an angle just short of a whole turn reads as 0.
#include <QTest>
#include <cmath>

#include "editor/prompts.h"
#include "items/bezieritem.h"
#include "items/valuefields.h"
#include "program/program_fixture.h"

namespace zeph::testing {
namespace {

void CtrlKey(Qt::Key key) {
  KeyOnFocus(key, Qt::ControlModifier);
  Settle(30);
}

class GestureStepsTest : public ProgramTest {
 protected:
  // A curve from (300, 300) to (600, 300) with its control points pulled up.
  CDrawItem* DrawCurve() {
    PickTool(kToolCurve);
    Click({300, 300});
    Click({600, 300});
    Drag({350, 250}, {360, 200});
    Drag({550, 250}, {540, 200});
    const std::vector<CDrawItem*> curves = ItemsOfKind(kItemBezier);
    EXPECT_EQ(curves.size(), 1U);
    return curves.empty() ? nullptr : curves.back();
  }

  QPoint ControlPixel(const CDrawItem* curve, int i) {
    double x = 0.0;
    double y = 0.0;
    curve->GetControlPoint(i, x, y);
    return PixelOf({static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))});
  }
};

TEST_F(GestureStepsTest, ARightClickAfterValuesPicksOnlyTheItemUnderIt) {
  StartProgram();
  CreateDrawing();
  CDrawItem* line = DrawLine({100, 200}, {300, 200});
  ASSERT_NE(line, nullptr);
  PickTool(kToolCircle);
  Click({500, 300});
  Click({560, 300});
  ASSERT_EQ(ItemsOfKind(kItemCircle).size(), 1U);
  CDrawItem* circle = ItemsOfKind(kItemCircle)[0];

  PickTool(kToolValues);
  Click({200, 200});
  ASSERT_EQ(Window().GetPickCount(), 1);
  ASSERT_EQ(Window().GetPicked(0), line);
  RightClickAt(&Window(), {560, 300});
  Settle();
  ASSERT_EQ(g_currentTool, kToolModify);
  ASSERT_EQ(Window().GetPickCount(), 1);
  EXPECT_EQ(Window().GetPicked(0), circle);
  EXPECT_TRUE(line->IsSelected()) << "the line Values showed is still chosen";

  const DrawingPoint lineStart = StartOf(line);
  ClickField(kFieldCircleRadius);
  TypeValue(QStringLiteral("60"));
  EXPECT_EQ(circle->GetRadius(), 60000);
  EXPECT_EQ(StartOf(line), lineStart);
}

TEST_F(GestureStepsTest, ACurvesHandlesShowOnceWhicheverWayModifyPicksIt) {
  StartProgram();
  CreateDrawing();
  CDrawItem* curve = DrawCurve();
  ASSERT_NE(curve, nullptr);
  struct Way {
    const char* name;
    int before;  // the tool that picks it first, or -1
  };
  for (const Way& way : {Way{"from Values", kToolValues}, Way{"in Modify", kToolModify},
                         Way{"from New line", kToolNewLine}}) {
    SCOPED_TRACE(way.name);
    PickTool(way.before);
    if (way.before != kToolNewLine) {
      Click({302, 300});
      ASSERT_EQ(Window().GetPickCount(), 1);
    }
    RightClickAt(&Window(), {302, 300});
    Settle();
    ASSERT_EQ(g_currentTool, kToolModify);
    ASSERT_EQ(g_toolState, kStateCurveHandles);
    EXPECT_EQ(Window().GetGripCount(), 2) << "no grips at the control points";
    ExpectScreenIsARedraw(QStringLiteral("right-click-curve-handles"));
    PickTool(kToolNewLine);
    EXPECT_EQ(Window().GetGripCount(), 0);
    ExpectScreenIsARedraw(QStringLiteral("right-click-curve-left"));
  }
}

TEST_F(GestureStepsTest, TheValuesBarShowsThePickedItemAsEscapeUndoOrRedoLeavesIt) {
  StartProgram();
  CreateDrawing();
  CDrawItem* curve = DrawCurve();
  ASSERT_NE(curve, nullptr);
  {
    SCOPED_TRACE("a control point's drag given up with Escape");
    PickTool(kToolModify);
    Click({302, 300});
    ASSERT_EQ(g_toolState, kStateCurveHandles);
    const double length = g_valueControlLength0;
    const double angle = g_valueControlAngle0;
    const QPoint grip = ControlPixel(curve, 0);
    MoveTo(&Window(), grip);
    PressAt(&Window(), grip);
    MoveTo(&Window(), grip + QPoint(40, 20));
    MoveTo(&Window(), grip + QPoint(80, 40));
    Settle(30);
    ASSERT_NE(g_valueControlLength0, length) << "the drag did not reach the values bar";
    KeyOnFocus(Qt::Key_Escape);
    Settle(30);
    ReleaseAt(&Window(), grip + QPoint(80, 40));
    Settle();
    EXPECT_EQ(ControlPixel(curve, 0), grip) << "the curve did not go back";
    EXPECT_DOUBLE_EQ(g_valueControlLength0, length);
    EXPECT_DOUBLE_EQ(g_valueControlAngle0, angle);
    EXPECT_TRUE(View().GetLiveText(1, 0).isEmpty()) << View().GetLiveText(1, 0).toStdString();
    // Enter in the field, nothing typed, changes nothing.
    double x = 0.0;
    double y = 0.0;
    curve->GetControlPoint(0, x, y);
    ClickField(kFieldControl0);
    KeyOnFocus(Qt::Key_Return);
    Settle();
    double x2 = 0.0;
    double y2 = 0.0;
    curve->GetControlPoint(0, x2, y2);
    EXPECT_NEAR(x2, x, 1.0);
    EXPECT_NEAR(y2, y, 1.0);
  }
  PickTool(kToolCircle);
  Click({700, 400});
  Click({760, 400});
  ASSERT_EQ(ItemsOfKind(kItemCircle).size(), 1U);
  CDrawItem* circle = ItemsOfKind(kItemCircle)[0];
  const int radius = circle->GetRadius();
  {
    SCOPED_TRACE("Modify's radius undone and redone");
    PickTool(kToolModify);
    Click({760, 400});
    ASSERT_EQ(Window().GetPicked(0), circle);
    ClickField(kFieldCircleRadius);
    TypeValue(QStringLiteral("200"));
    ASSERT_EQ(circle->GetRadius(), 200000);
    CtrlKey(Qt::Key_Z);
    ASSERT_EQ(circle->GetRadius(), radius);
    EXPECT_EQ(g_valueCircleRadius, radius);
    // Enter in the field, nothing typed, leaves the circle as it is.
    ClickField(kFieldCircleRadius);
    KeyOnFocus(Qt::Key_Return);
    Settle();
    EXPECT_EQ(circle->GetRadius(), radius);
    CtrlKey(Qt::Key_Y);
    ASSERT_EQ(circle->GetRadius(), 200000);
    EXPECT_EQ(g_valueCircleRadius, 200000);
  }
  {
    SCOPED_TRACE("Values' radius undone");
    PickTool(kToolValues);
    ASSERT_EQ(Window().GetPicked(0), circle);
    EXPECT_EQ(g_valueRadius, 200000);
    CtrlKey(Qt::Key_Z);
    ASSERT_EQ(circle->GetRadius(), radius);
    EXPECT_EQ(g_valueRadius, radius);
    CtrlKey(Qt::Key_Y);
    EXPECT_EQ(g_valueRadius, 200000);
  }
}

TEST_F(GestureStepsTest, UndoDuringALineDragStartsTheLineWhereTheChainNowEnds) {
  StartProgram();
  CreateDrawing();
  const QPoint a(100, 300);
  const QPoint b(300, 300);
  const QPoint c(300, 450);
  PickTool(kToolNewLine);
  Click(a);
  ASSERT_EQ(g_currentTool, kToolLine);
  Drag(a, b);
  Drag(b, c);
  ASSERT_EQ(Count(), 2);
  CDrawItem* first = Item(0);

  const QPoint end(450, 520);
  MoveTo(&Window(), c);
  PressAt(&Window(), c);
  MoveTo(&Window(), {400, 480});
  Settle(30);
  CtrlKey(Qt::Key_Z);
  ASSERT_EQ(Count(), 1) << "the undo did not take B to C away";
  EXPECT_EQ(g_lineStart, EndOf(first));
  MoveTo(&Window(), end - QPoint(10, 10));
  ExpectScreenIsARedrawNow(QStringLiteral("line-after-undo"));
  MoveTo(&Window(), end);
  ReleaseAt(&Window(), end);
  Settle();
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(StartOf(Last()), EndOf(first)) << "the new line is not attached to the chain";
  EXPECT_TRUE(Near(EndOf(Last()), At(end), 2));
  ExpectScreenIsARedraw(QStringLiteral("line-after-undo-released"));

  // Redo puts B to C back while a drag runs: the line starts at C again.
  PickTool(kToolNewLine);
  Click(a);
  Drag(a, b);
  ASSERT_EQ(Count(), 3);
  CtrlKey(Qt::Key_Z);
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(g_lineStart, At(a)) << "the undo did not move the chain's start back";
  MoveTo(&Window(), {150, 200});
  PressAt(&Window(), {150, 200});
  MoveTo(&Window(), {160, 180});
  Settle(30);
  CtrlKey(Qt::Key_Y);
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(g_lineStart, EndOf(Last()));
  const DrawingPoint chainEnd = EndOf(Last());
  MoveTo(&Window(), {170, 160});
  ExpectScreenIsARedrawNow(QStringLiteral("line-after-redo"));
  ReleaseAt(&Window(), {170, 160});
  Settle();
  ASSERT_EQ(Count(), 4);
  EXPECT_EQ(StartOf(Last()), chainEnd);
  ExpectScreenIsARedraw(QStringLiteral("line-after-redo-released"));
}

TEST_F(GestureStepsTest, ALineDragReleasedOverThePaletteEndsThere) {
  StartProgram();
  CreateDrawing();
  PickTool(kToolNewLine);
  Click({200, 300});
  ASSERT_EQ(g_currentTool, kToolLine);
  const QPoint palette = Window().mapFrom(&View(), ToolRow(kToolCircle));
  ASSERT_GE(palette.x(), Window().width()) << "the palette is not beside the drawing";
  MoveTo(&Window(), {500, 400});
  Settle(30);
  const QImage idle = DrawingScreen();
  MoveTo(&Window(), {200, 300});
  PressAt(&Window(), {200, 300});
  MoveTo(&Window(), {400, 300});
  MoveTo(&Window(), {Window().width() - 5, 300});
  MoveTo(&Window(), palette);
  ReleaseAt(&Window(), palette);
  Settle(30);
  EXPECT_EQ(Window().GetClickStep(), kStepIdle);
  EXPECT_EQ(Count(), 0);
  // Back over the drawing with the button up: no rubber band follows.
  MoveTo(&Window(), {520, 410});
  MoveTo(&Window(), {500, 400});
  Settle(30);
  EXPECT_EQ(Window().GetClickStep(), kStepIdle);
  EXPECT_EQ(ComparePictures(idle, DrawingScreen(), QStringLiteral("palette-release-before.png"),
                            QStringLiteral("palette-release-after.png")),
            0)
      << "the drawing shows more than before the drag";
  // The next click draws from the chain's start as any other.
  Click({600, 420});
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(StartOf(Last()), At({200, 300}));
  ExpectScreenIsARedraw(QStringLiteral("line-released-over-palette"));
}

TEST_F(GestureStepsTest, UndoDuringACopyDragLeavesTheScreenARedraw) {
  StartProgram();
  CreateDrawing();
  DrawRectangle({300, 300}, {400, 380});
  ASSERT_EQ(Count(), 4);
  PickTool(kToolCopy);
  Drag({280, 280}, {420, 400});
  PressPromptButton(kIdPromptOK);
  ASSERT_NE(g_copyPlacing, 0);
  Drag({300, 300}, {360, 300});
  ASSERT_EQ(Count(), 8);
  // The second row is dragged right over the first one, which the undo takes away.
  MoveTo(&Window(), {300, 300});
  PressAt(&Window(), {300, 300});
  MoveTo(&Window(), {330, 300});
  MoveTo(&Window(), {360, 300});
  Settle(30);
  CtrlKey(Qt::Key_Z);
  ASSERT_EQ(Count(), 4);
  MoveTo(&Window(), {380, 320});
  ExpectScreenIsARedrawNow(QStringLiteral("copy-after-undo"));
  ReleaseAt(&Window(), {380, 320});
  Settle();
  EXPECT_EQ(Count(), 8);
  ExpectScreenIsARedraw(QStringLiteral("copy-after-undo-released"));
  // Redo meets a row being dragged the same way.
  MoveTo(&Window(), {300, 300});
  PressAt(&Window(), {300, 300});
  MoveTo(&Window(), {350, 310});
  MoveTo(&Window(), {380, 320});
  Settle(30);
  CtrlKey(Qt::Key_Z);
  ASSERT_EQ(Count(), 4);
  CtrlKey(Qt::Key_Y);
  ASSERT_EQ(Count(), 8);
  MoveTo(&Window(), {420, 330});
  ExpectScreenIsARedrawNow(QStringLiteral("copy-after-redo"));
  ReleaseAt(&Window(), {420, 330});
  Settle();
  EXPECT_EQ(Count(), 12);
  ExpectScreenIsARedraw(QStringLiteral("copy-after-redo-released"));
}

// Every other tool whose feedback is on the screen while an undo takes away an item under it.
TEST_F(GestureStepsTest, UndoDuringAnyToolsFeedbackLeavesTheScreenARedraw) {
  StartProgram();
  CreateDrawing();
  struct Case {
    const char* name;
    int tool;
    int subMode;
    std::vector<QPoint> clicks;  // the points fixed before the feedback shows
    QPoint hover;                // where the feedback is drawn when the undo comes
    QPoint finish;               // the click that ends the gesture
  };
  const Case cases[] = {
      {"circle", kToolCircle, -1, {{400, 300}}, {460, 300}, {470, 300}},
      {"arc", kToolArc, -1, {{350, 300}, {450, 300}}, {400, 260}, {400, 250}},
      {"ellipse", kToolEllipse, -1, {{400, 300}}, {470, 300}, {460, 270}},
      {"rectangle", kToolShape, 1, {{350, 260}}, {450, 340}, {460, 350}},
      {"dimension", kToolDimension, -1, {{400, 300}}, {400, 260}, {400, 250}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A line under the feedback, which the undo takes away.
    CDrawItem* under = DrawLine({300, 300}, {500, 300});
    ASSERT_NE(under, nullptr);
    const int before = Count();
    PickTool(c.tool, c.subMode);
    for (const QPoint& p : c.clicks) Click(p);
    MoveTo(&Window(), c.hover - QPoint(3, 3));
    MoveTo(&Window(), c.hover);
    Settle(30);
    ASSERT_NE(Window().GetClickStep(), kStepIdle) << "no gesture runs";
    CtrlKey(Qt::Key_Z);
    ASSERT_EQ(Count(), before - 1) << "the undo did not take the line away";
    ExpectScreenIsARedrawNow(QStringLiteral("%1-after-undo").arg(QLatin1String(c.name)));
    MoveTo(&Window(), c.finish);
    Click(c.finish);
    ExpectScreenIsARedraw(QStringLiteral("%1-finished").arg(QLatin1String(c.name)));
    // The next case starts from an empty drawing.
    while (Count() > 0) CtrlKey(Qt::Key_Z);
    PickTool(kToolNewLine);
  }
  while (Doc().CanRedo()) CtrlKey(Qt::Key_Y);
}

// The pieces Break offers are cut from an item an undo may take away: the offer goes first.
TEST_F(GestureStepsTest, UndoWhileBreakOffersPiecesGivesTheOfferUp) {
  StartProgram();
  CreateDrawing();
  CDrawItem* crossed = DrawLine({100, 300}, {500, 300});
  ASSERT_NE(crossed, nullptr);
  ASSERT_NE(DrawLine({300, 200}, {300, 400}), nullptr);
  const DrawingPoint start = StartOf(crossed);
  const DrawingPoint end = EndOf(crossed);
  PickTool(kToolBreak);
  Click({200, 300});
  ASSERT_TRUE(Window().IsBreakOffered());
  CtrlKey(Qt::Key_Z);
  EXPECT_FALSE(Window().IsBreakOffered());
  EXPECT_EQ(View().GetPromptButton(kIdPromptYes), nullptr);
  ASSERT_EQ(Count(), 1) << "the undo did not take the upright line away";
  EXPECT_EQ(StartOf(Item(0)), start);
  EXPECT_EQ(EndOf(Item(0)), end);
  ExpectScreenIsARedraw(QStringLiteral("break-offer-undone"));
  CtrlKey(Qt::Key_Y);
  ASSERT_EQ(Count(), 2);
}

// An undo while a curve's control points are placed leaves the marks of its fixed start and end,
// as does the mouse leaving the drawing and coming back.
TEST_F(GestureStepsTest, UndoWhileACurvesControlPointsArePlacedKeepsTheMarksOfItsEnds) {
  StartProgram();
  CreateDrawing();
  ASSERT_NE(DrawLine({300, 400}, {600, 400}), nullptr);
  PickTool(kToolCurve);
  Click({300, 300});
  Click({600, 300});
  MoveTo(&Window(), {350, 250});
  Settle(30);
  ASSERT_EQ(Window().GetMarkCount(), 2) << "the ends are not marked";
  CtrlKey(Qt::Key_Z);
  ASSERT_EQ(Count(), 0) << "the undo did not take the line away";
  MoveTo(&Window(), {352, 248});
  Settle(30);
  EXPECT_EQ(Window().GetMarkCount(), 2) << "the undo took the ends' marks";
  ExpectScreenIsARedrawNow(QStringLiteral("curve-undone"));
  // Out of the drawing and back, the second control point placed: the marks stay.
  Click({350, 250});
  MoveTo(&Window(), {-20, 250});
  Settle(30);
  MoveTo(&Window(), {550, 250});
  Settle(30);
  EXPECT_EQ(Window().GetMarkCount(), 2) << "leaving the drawing took the ends' marks";
  ExpectScreenIsARedrawNow(QStringLiteral("curve-back"));
  Click({550, 250});
  EXPECT_EQ(Window().GetMarkCount(), 0);
  ASSERT_EQ(ItemsOfKind(kItemBezier).size(), 1U);
  ExpectScreenIsARedraw(QStringLiteral("curve-finished"));
}

// While Rotate places its centre the prompt area has no button: an undo then leaves it so, and
// Esc brings back the choice with its OK.
TEST_F(GestureStepsTest, UndoWhileRotatePlacesItsCentreLeavesNoButton) {
  StartProgram();
  CreateDrawing();
  ASSERT_NE(DrawLine({200, 300}, {400, 300}), nullptr);
  ASSERT_NE(DrawLine({200, 400}, {400, 400}), nullptr);
  // The angle typed on the values bar: OK asks for none.
  PickTool(kToolRotate);
  ClickField(kFieldRotateAngleCount);
  TypeValue(QStringLiteral("90"));
  Click({300, 300});
  PressPromptButton(kIdPromptOK);
  MoveTo(&Window(), {500, 200});
  Settle();
  ASSERT_EQ(View().GetPromptTextId(), kPromptRotateCentre);
  ASSERT_EQ(View().GetPromptButton(kIdPromptOK), nullptr);
  // Undone from the menu, with the mouse off the drawing: no move places the centre again.
  MoveTo(&View(), {2, 2});
  Settle();
  ASSERT_TRUE(Frame().RunCommand(cmd::kEditUndo));
  Settle(30);
  ASSERT_EQ(Count(), 1) << "the undo did not take the second line away";
  MoveTo(&Window(), {510, 210});
  Settle();
  EXPECT_EQ(View().GetPromptTextId(), kPromptRotateCentre);
  zeph::CViewButton* ok = View().GetPromptButton(kIdPromptOK);
  EXPECT_TRUE(ok == nullptr || !ok->isVisible())
      << "\"" << (ok != nullptr ? ok->text().toStdString() : std::string())
      << "\" shows while the centre is placed";
  KeyOnFocus(Qt::Key_Escape);
  Settle();
  ASSERT_NE(View().GetPromptButton(kIdPromptOK), nullptr) << "no OK for the choice";
  EXPECT_TRUE(View().GetPromptButton(kIdPromptOK)->isEnabled());
  PressPromptButton(kIdPromptOK);
  EXPECT_EQ(View().GetPromptButton(kIdPromptOK), nullptr);
  Click({300, 300});
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(StartOf(Item(0)).x, EndOf(Item(0)).x) << "the line was not turned upright";
  ASSERT_NE(View().GetPromptButton(kIdPromptOK), nullptr) << "no OK after the transform";
}

// The move read-out shows an angle just below a whole turn as 0, never as 360.
TEST_F(GestureStepsTest, AMoveJustBelowAWholeTurnReadsAsNoAngle) {
  StartProgram();
  CreateDrawing();
  PickTool(kToolNewLine);
  ClickField(kFieldToolLengthAngle, 0);
  TypeValue(QStringLiteral("100"));
  ClickField(kFieldToolLengthAngle, 1);
  TypeValue(QStringLiteral("359.99"));
  Click({200, 300});
  ASSERT_EQ(g_currentTool, kToolLine);
  MoveTo(&Window(), {400, 300});
  PressAt(&Window(), {400, 300});
  MoveTo(&Window(), {420, 300});
  Settle(30);
  const QString angle = View().GetLiveText(2, 1);
  EXPECT_EQ(angle, QString::fromUtf8("0\xC2\xB0")) << angle.toStdString();
  ReleaseAt(&Window(), {420, 300});
  Settle();
  ASSERT_EQ(Count(), 1);
}

}  // namespace
}  // namespace zeph::testing
