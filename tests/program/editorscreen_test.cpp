// What the drawing window and the prompt area show while the editor works, as a person sees
// them: a text being typed or edited survives a repaint with its caret; the drawing knows the
// window's size after the main window is made smaller or larger; the typing prompt stays when
// a text is opened by the right button or by Modify after Values; a curve taken from Values
// into Modify shows its handles and takes them away again; choosing a tool ends colour
// picking; the guide line, the rubber band and the colour swatch outlive a turn of the wheel;
// and the fill's order buttons move past the hatch fields.
#include <QAbstractScrollArea>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "controls/viewcontrols.h"
#include "editor/prompts.h"
#include "items/textitem.h"
#include "items/viewmapping.h"
#include "program/program_fixture.h"

namespace zeph::testing {
namespace {

// One notch of the wheel towards the user over the drawing window, with the buttons held.
void TurnWheel(QWidget* w, QPoint at, Qt::MouseButtons buttons = Qt::NoButton) {
  const QPointF point(at);
  QWheelEvent turn(point, w->mapToGlobal(point), QPoint(), QPoint(0, -120), buttons,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &turn);
  Settle(30);
}

class EditorScreenTest : public ProgramTest {
 protected:
  // The drawing window while the caret of the text being typed or edited is on show: taken at
  // once, before the caret's timer can run again.
  QImage ScreenWithCaretShown() {
    EXPECT_TRUE(QTest::qWaitFor([] { return g_textCaretShown != 0; }, 2000)) << "no caret";
    return DrawingScreen();
  }

  // The drawing scrolled one step down and back by the arrows of its scroll bar: two repaints
  // of the whole window, which ends where it began.
  void ScrollDownAndBack() {
    auto* area = qobject_cast<QAbstractScrollArea*>(Window().parentWidget());
    ASSERT_NE(area, nullptr);
    QScrollBar* bar = area->verticalScrollBar();
    const int start = bar->value();
    const int arrow = bar->width() / 2;
    ClickAt(bar, {arrow, bar->height() - arrow});
    Settle(30);
    ASSERT_NE(bar->value(), start) << "the arrow did not scroll";
    // On a loaded machine the arrow's press can outlast the bar's repeat delay and scroll more
    // than one step: the way back takes as many steps as the way down did.
    for (int steps = 0; bar->value() > start && steps < 20; ++steps) {
      bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
      Settle(30);
    }
    ASSERT_EQ(bar->value(), start);
  }

  // The text being typed or edited, its caret included, is on the screen after repaints just
  // as before them.
  void ExpectTextOutlivesRepaints(const QString& what) {
    const QImage before = ScreenWithCaretShown();
    ScrollDownAndBack();
    const QImage after = ScreenWithCaretShown();
    EXPECT_EQ(ComparePictures(before, after, QStringLiteral("repaint-%1-before.png").arg(what),
                              QStringLiteral("repaint-%1-after.png").arg(what)),
              0)
        << what.toStdString() << ": pixels the repaints changed";
  }

  CDrawItem* TypeText(QPoint at, const QString& text) {
    PickTool(kToolText);
    Click(at);
    TypeOnFocus(text);
    KeyOnFocus(Qt::Key_Return);
    Settle();
    const std::vector<CDrawItem*> texts = ItemsOfKind(kItemText);
    EXPECT_FALSE(texts.empty());
    return texts.empty() ? nullptr : texts.back();
  }
};

TEST_F(EditorScreenTest, ATextBeingTypedOrEditedOutlivesARepaintWithItsCaret) {
  StartProgram();
  CreateDrawing();
  ASSERT_NE(DrawLine({100, 260}, {400, 260}), nullptr);
  {
    SCOPED_TRACE("typed");
    PickTool(kToolText);
    Click({200, 200});
    TypeOnFocus(QStringLiteral("World"));
    Settle();
    ASSERT_EQ(Window().GetTextState(), kTextTyping);
    ExpectTextOutlivesRepaints(QStringLiteral("typed"));
    TypeOnFocus(QStringLiteral("!"));
    KeyOnFocus(Qt::Key_Return);
    Settle();
    ASSERT_EQ(ItemsOfKind(kItemText).size(), 1U);
    EXPECT_EQ(ItemsOfKind(kItemText)[0]->GetText(), QStringLiteral("World!"));
    // No caret bar is left behind.
    ExpectScreenIsARedraw(QStringLiteral("typed"));
  }
  {
    SCOPED_TRACE("edited");
    PickTool(kToolModify);
    Click({210, 196});
    ASSERT_EQ(Window().GetTextState(), kTextEditing);
    KeyOnFocus(Qt::Key_Backspace);
    TypeOnFocus(QStringLiteral("?"));
    Settle();
    ExpectTextOutlivesRepaints(QStringLiteral("edited"));
    TypeOnFocus(QStringLiteral("?"));
    KeyOnFocus(Qt::Key_Return);
    Settle();
    EXPECT_EQ(ItemsOfKind(kItemText)[0]->GetText(), QStringLiteral("World??"));
    ExpectScreenIsARedraw(QStringLiteral("edited"));
  }
}

TEST_F(EditorScreenTest, PointsAreFoundWithinTheWindowAsItIsAfterTheMainWindowIsResized) {
  StartProgram();
  CreateDrawing();
  const QSize full = Window().size();
  EXPECT_EQ(QSize(Doc().GetWindowWidth(), Doc().GetWindowHeight()), full);
  // Near the bottom left, which stays on the screen as the window shrinks, and at the right,
  // which goes off it.
  CDrawItem* left = DrawLine({40, full.height() - 60}, {100, full.height() - 60});
  CDrawItem* right =
      DrawLine({full.width() - 420, full.height() - 100}, {full.width() - 100, full.height() - 100});
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  const DrawingPoint leftEnd = EndOf(left);
  const DrawingPoint rightStart = StartOf(right);
  const DrawingPoint rightEnd = EndOf(right);

  Frame().showNormal();
  Frame().resize(full.width() / 2, full.height() * 3 / 4);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Window().width() < full.width() - 500; }, 3000))
      << "the main window did not shrink";
  Settle(50);
  const QSize small = Window().size();
  EXPECT_EQ(QSize(Doc().GetWindowWidth(), Doc().GetWindowHeight()), small);
  ASSERT_GT(PixelOf(rightStart).x(), small.width()) << "the right line is still on the screen";

  // Pressed near the visible corner, Move a point takes the nearest point on the screen: the
  // left line's end, never the right line's, which is off it.
  PickTool(kToolMove, 2);
  const QPoint corner(small.width() - 10, small.height() - 10);
  Drag(corner, corner - QPoint(40, 40));
  EXPECT_EQ(StartOf(right), rightStart);
  EXPECT_EQ(EndOf(right), rightEnd);
  EXPECT_NE(EndOf(left), leftEnd) << "the left line's end did not move";

  // Larger again: the right line's start, in the window again, can be moved.
  Frame().showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Window().width() > small.width() + 500; }, 3000))
      << "the main window did not grow";
  Settle(50);
  EXPECT_EQ(QSize(Doc().GetWindowWidth(), Doc().GetWindowHeight()), Window().size());
  const QPoint grabbed = PixelOf(rightStart);
  ASSERT_GT(grabbed.x(), small.width());
  Drag(grabbed + QPoint(3, 3), grabbed + QPoint(3, 43));
  EXPECT_NE(StartOf(right), rightStart) << "the right line's start did not move";
  EXPECT_EQ(EndOf(right), rightEnd);
}

// The drawing window follows the main window's size whichever way the editing view came back:
// a drawing opened, a new drawing, the print preview closed. F8 then fits a line drawn across
// the whole window into the smaller window.
TEST_F(EditorScreenTest, TheDrawingFollowsTheWindowAfterEveryWayBackToTheEditingView) {
  StartProgram();
  CreateDrawing();
  const QString shapes =
      QDir::cleanPath(QStringLiteral(ZEPH_RENDER_DIR "/../../resources/Samples/Shapes.zpd"));
  ASSERT_TRUE(QFile::exists(shapes)) << shapes.toStdString();
  struct Way {
    const char* name;
    std::function<void()> take;
  };
  const Way ways[] = {
      {"File > Open",
       [&] {
         m_person.Expect(QStringLiteral("the file to open"),
                         [shapes](QWidget& window) { ChooseFile(window, shapes); });
         KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
         EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
       }},
      {"File > New",
       [&] {
         ExpectMessage(QStringLiteral("saving the drawing"), QStringLiteral("&No"));
         KeyOnFocus(Qt::Key_N, Qt::ControlModifier);
       }},
      {"the print preview closed",
       [&] {
         ASSERT_TRUE(Frame().RunCommand(cmd::kFilePreview));
         Settle(100);
         Frame().EndPreview();
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Frame().showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Frame().isMaximized(); }, 3000));
    Settle(50);
    way.take();
    Settle(100);
    ASSERT_EQ(App().GetActiveViewCode(), kViewEditing);
    const QSize full = Window().size();
    CDrawItem* line = DrawLine({20, full.height() - 40}, {full.width() - 20, 40});
    ASSERT_NE(line, nullptr);

    Frame().showNormal();
    Frame().resize(900, 650);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().width() < full.width() - 200; }, 3000))
        << "the main window did not shrink";
    Settle(50);
    const CViewMapping& mapping = Window().GetMapping();
    EXPECT_EQ(QSize(mapping.windowWidth, mapping.windowHeight), Window().size())
        << "the drawing does not know the window's size";
    KeyOnFocus(Qt::Key_F8);
    Settle(50);
    const QRect shown = Window().rect();
    EXPECT_TRUE(shown.contains(PixelOf(StartOf(line))) && shown.contains(PixelOf(EndOf(line))))
        << "F8 left the line cut off: its ends at " << PixelOf(StartOf(line)).x() << ","
        << PixelOf(StartOf(line)).y() << " and " << PixelOf(EndOf(line)).x() << ","
        << PixelOf(EndOf(line)).y() << " in a window of " << shown.width() << "x" << shown.height();
  }
  SaveShot(Frame(), QStringLiteral("fits-after-preview.png"));
  Frame().showMaximized();
  Settle(100);
}

TEST_F(EditorScreenTest, TheTypingPromptStaysForATextOpenedByTheRightButtonOrFromValues) {
  StartProgram();
  CreateDrawing();
  CDrawItem* text = TypeText({200, 200}, QStringLiteral("Hello"));
  ASSERT_NE(text, nullptr);
  ASSERT_NE(DrawLine({100, 300}, {300, 300}), nullptr);

  // The text open in Modify shows the typing prompt until Enter ends it.
  const auto typeOn = [&](const QString& more, const QString& whole) {
    ASSERT_EQ(g_currentTool, kToolModify);
    ASSERT_EQ(Window().GetTextState(), kTextEditing);
    EXPECT_EQ(View().GetPromptTextId(), kPromptTypeText);
    TypeOnFocus(more);
    KeyOnFocus(Qt::Key_Return);
    Settle();
    EXPECT_EQ(text->GetText(), whole);
    EXPECT_EQ(View().GetPromptTextId(), 0);
  };
  {
    SCOPED_TRACE("the right button on the text");
    RightClickAt(&Window(), {210, 196});
    Settle();
    typeOn(QStringLiteral("!"), QStringLiteral("Hello!"));
  }
  {
    SCOPED_TRACE("Values shows the text, then Modify opens it");
    PickTool(kToolValues);
    Click({210, 196});
    ASSERT_EQ(Window().GetPickCount(), 1);
    PickTool(kToolModify);
    typeOn(QStringLiteral("?"), QStringLiteral("Hello!?"));
  }
}

TEST_F(EditorScreenTest, ACurveTakenFromValuesIntoModifyShowsItsHandlesAndTakesThemAway) {
  StartProgram();
  CreateDrawing();
  PickTool(kToolCurve);
  Click({300, 300});
  Click({600, 300});
  Drag({350, 250}, {360, 200});
  Drag({550, 250}, {540, 200});
  ASSERT_EQ(ItemsOfKind(kItemBezier).size(), 1U);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "left at once" : "redrawn first");
    PickTool(kToolValues);
    Click({302, 300});
    ASSERT_EQ(Window().GetPickCount(), 1);
    PickTool(kToolModify);
    ASSERT_EQ(g_toolState, kStateCurveHandles);
    EXPECT_EQ(Window().GetGripCount(), 2) << "no grips at the control points";
    if (round == 1) ExpectScreenIsARedraw(QStringLiteral("curve-handles"));
    PickTool(kToolNewLine);
    EXPECT_EQ(Window().GetGripCount(), 0);
    ExpectScreenIsARedraw(QStringLiteral("curve-left"));
  }
}

TEST_F(EditorScreenTest, ChoosingAToolOnThePaletteOrZoomingInEndsColourPicking) {
  StartProgram();
  CreateDrawing();
  ASSERT_NE(DrawLine({100, 200}, {400, 200}), nullptr);
  ASSERT_TRUE(Frame().IsCommandEnabled(cmd::kPickColour));
  ASSERT_TRUE(Frame().RunCommand(cmd::kPickColour));
  Settle();
  ASSERT_NE(View().IsPickingColour(), 0);
  // Over the line the swatch of its colour shows; then the mouse goes to the palette.
  MoveTo(&Window(), {250, 195});
  Settle(30);
  MoveTo(&Window(), {252, 196});
  Settle(30);
  PickTool(kToolNewLine);
  EXPECT_EQ(View().IsPickingColour(), 0);
  Frame().Commands().UpdateActions();
  QAction* action = Frame().Commands().Action(cmd::kPickColour);
  ASSERT_NE(action, nullptr);
  EXPECT_FALSE(action->isChecked()) << "the Pick colour button stays down";
  ExpectScreenIsARedraw(QStringLiteral("colour-swatch"));
  // The next two clicks draw a line: the first is no colour pick.
  const int before = Count();
  Click({260, 205});
  Click({260, 400});
  EXPECT_EQ(Count(), before + 1);

  // Zoom in ends it as well, and its swatch goes even when the zoom is given up.
  ASSERT_TRUE(Frame().RunCommand(cmd::kPickColour));
  Settle();
  MoveTo(&Window(), {250, 195});
  Settle(30);
  MoveTo(&Window(), {252, 196});
  Settle(30);
  KeyOnFocus(Qt::Key_F9);
  Settle();
  KeyOnFocus(Qt::Key_Escape);
  Settle();
  EXPECT_EQ(View().IsPickingColour(), 0);
  ExpectScreenIsARedraw(QStringLiteral("colour-swatch-zoom"));
}

TEST_F(EditorScreenTest, TheGuideLineTheRubberBandAndTheColourSwatchOutliveAWheelScroll) {
  StartProgram();
  CreateDrawing();
  CDrawItem* line = DrawLine({200, 400}, {500, 400});
  ASSERT_NE(line, nullptr);
  {
    SCOPED_TRACE("Reflect's guide line");
    PickTool(kToolReflect);
    Click({350, 400});
    PressPromptButton(kIdPromptOK);
    MoveTo(&Window(), {700, 500});
    MoveTo(&Window(), {710, 500});
    Settle(30);
    ASSERT_NE(Window().GetGuidePosition(), -1);
    TurnWheel(&Window(), {710, 500});
    MoveTo(&Window(), {760, 500});
    Settle(30);
    ExpectScreenIsARedraw(QStringLiteral("guide-line"));
  }
  {
    SCOPED_TRACE("Delete's rubber band");
    PickTool(kToolDelete);
    MoveTo(&Window(), {600, 300});
    PressAt(&Window(), {600, 300});
    MoveTo(&Window(), {650, 350});
    MoveTo(&Window(), {700, 400});
    Settle(30);
    TurnWheel(&Window(), {700, 400}, Qt::LeftButton);
    MoveTo(&Window(), {720, 420});
    ReleaseAt(&Window(), {720, 420});
    Settle(30);
    ExpectScreenIsARedraw(QStringLiteral("rubber-band"));
  }
  {
    SCOPED_TRACE("the colour swatch");
    // The swatch beside the pointer covers a line above the one picked, which the wheel moves.
    const QPoint onLine = (PixelOf(StartOf(line)) + PixelOf(EndOf(line))) / 2 + QPoint(0, -2);
    ASSERT_NE(DrawLine(onLine + QPoint(-100, -18), onLine + QPoint(100, -18)), nullptr);
    ASSERT_TRUE(Frame().RunCommand(cmd::kPickColour));
    Settle();
    MoveTo(&Window(), onLine);
    MoveTo(&Window(), onLine + QPoint(1, 0));
    Settle(30);
    TurnWheel(&Window(), onLine + QPoint(1, 0));
    MoveTo(&Window(), {900, 600});
    Settle(30);
    ExpectScreenIsARedraw(QStringLiteral("colour-swatch-wheel"));
    ASSERT_TRUE(Frame().RunCommand(cmd::kPickColour));
    Settle();
  }
}

TEST_F(EditorScreenTest, AFillChangedToHatchHasItsOrderButtonsPastTheHatchFields) {
  StartProgram();
  CreateDrawing();
  DrawRectangle({300, 260}, {420, 340});
  PickTool(kToolFill);
  Click({360, 300});
  ASSERT_EQ(ItemsOfKind(kItemFill).size(), 1U);
  PickTool(kToolModify);
  Click({360, 300});
  ASSERT_EQ(Window().GetPickCount(), 1);
  ASSERT_NE(View().GetPromptButton(kIdPromptBringToFront), nullptr);
  m_person.Expect(QStringLiteral("the hatch"), [](QWidget& window) { ChooseHatchSample(window, 0); });
  ChooseInList(30, QStringLiteral("Hatch"));
  ASSERT_EQ(m_person.Waiting(), 0);
  for (const int id : {kIdPromptBringToFront, kIdPromptSendToBack}) {
    const zeph::CViewButton* button = View().GetPromptButton(id);
    ASSERT_NE(button, nullptr) << id;
    for (int slot = View().GetFirstField(); slot < View().GetEndField(); ++slot) {
      EXPECT_LE(View().GetFieldBox(slot).right, button->geometry().left())
          << "button " << id << " covers field slot " << slot;
    }
  }
}

}  // namespace
}  // namespace zeph::testing
