// The Modify and Values tools driven with the mouse: equally near items taking turns, a shape
// kept whole, a curve's control point dragged (and put back when the curve would cross
// itself), a text edited at the clicked character, a dimension line dragged, a fill's order
// buttons, Values only informing, and the right button entering Modify.
#include <vector>

#include "drawtools_fixture.h"
#include "items/itemservices.h"
#include "items/textitem.h"
#include "items/valuefields.h"

namespace zeph::testing {
namespace {

// Lends texts a context to measure themselves with, as the editing view does.
class CImageMeasuringView final : public IEditingView {
 public:
  QImage image{8, 8, QImage::Format_RGB32};
  // dc draws into image, so image must be declared first: members are built in declaration order,
  // and dc needs the image to exist when it is made.
  CImageContext dc{image};
  // Every borrow hands out the same context and a release does nothing, so borrows need not be
  // paired with releases for this view.
  CDrawContext* BorrowMeasuringContext() override { return &dc; }
  void ReleaseMeasuringContext(CDrawContext*) override {}
};

// Installs the measuring view around each test so texts made with the Text tool can be measured
// and hit-tested character by character.
class ModifyToolTest : public DrawToolTest {
 protected:
  void SetUp() override {
    DrawToolTest::SetUp();
    // Installed after the base set-up and removed in TearDown before the base tear-down, so the
    // window is not left pointing at the fixture's member once the test ends.
    SetEditingView(&m_measuring);
  }
  void TearDown() override {
    SetEditingView(nullptr);
    DrawToolTest::TearDown();
  }

  // Callers give device pixels; At turns them into drawing units. Lines sharing a nonzero group
  // form one shape, which the shape tests rely on, and the default 0 leaves the line loose.
  CDrawItem* AddLine(QPoint from, QPoint to, int group = 0) {
    const DrawingPoint a = At(from);
    const DrawingPoint b = At(to);
    DrawItemPtr line = MakeLine(a.x, a.y, b.x, b.y);
    line->SetGroupNumber(group);
    // The raw pointer is taken before ownership moves into the document, which then keeps the item
    // alive for the test.
    CDrawItem* added = line.get();
    Add(std::move(line));
    return added;
  }
  // A curve from start to end with its control points at c0 and c1, all in pixels.
  CDrawItem* AddCurve(QPoint start, QPoint c0, QPoint c1, QPoint end) {
    // Control point 0 belongs to the start and 1 to the end, as the crossing test's comment about
    // the end's control point relies on.
    DrawItemPtr curve = CreateItem(kItemBezier);
    const DrawingPoint s = At(start);
    const DrawingPoint e = At(end);
    curve->SetStart(s.x, s.y);
    curve->SetEnd(e.x, e.y);
    curve->SetControlPoint(0, At(c0).x, At(c0).y);
    curve->SetControlPoint(1, At(c1).x, At(c1).y);
    curve->SetColour(static_cast<int>(kBlue));
    CDrawItem* added = curve.get();
    Add(std::move(curve));
    return added;
  }
  // Rounds the double coordinates to whole drawing units so they compare directly with At results
  // and grip positions.
  static DrawingPoint ControlPoint(const CDrawItem* curve, int i) {
    double x = 0.0;
    double y = 0.0;
    curve->GetControlPoint(i, x, y);
    return {RoundToInt(x), RoundToInt(y)};
  }
  // A text typed with the Text tool at the pixel.
  CDrawItem* AddText(QPoint at, const char* characters) {
    g_textFont.SetSize(60);  // big enough to click between its letters
    // Typed through the Text tool rather than built directly, so the text goes the same way a
    // user's does; Enter ends it, which the check below asserts.
    Use(kToolText);
    Click(at);
    for (const char* c = characters; *c != 0; ++c) m_window->OnChar(*c, 1, 0);
    m_window->OnChar(kEditCharEnter, 1, 0);
    EXPECT_EQ(m_window->GetTextState(), kTextNone);
    // The typed text is taken to be the last item in the document; null only if the document is
    // still empty.
    return m_doc.GetItemCount() > 0 ? m_doc.GetItem(m_doc.GetItemCount() - 1) : nullptr;
  }
  // A pixel on the text's middle row at which the character index is wanted; (-1, -1) when
  // there is none.
  QPoint PixelOfCharacter(const CDrawItem* text, int wanted, QPoint at) {
    // Scans up to 40 rows down from at, each row from at.x() to the window's right edge, asking
    // the text which character the cursor is on; the first hit wins, so the topmost row's leftmost
    // matching pixel is returned. The window's cursor point is left at the last pixel tried.
    for (int dy = 0; dy < 40; ++dy) {
      for (int x = at.x(); x < kWidth; ++x) {
        m_window->SetCursorPoint(x, at.y() + dy);
        if (text->GetCharIndexAtCursor(&m_window->GetMapping()) == wanted) {
          return {x, at.y() + dy};
        }
      }
    }
    return {-1, -1};
  }
  // Read before and after a gesture so a test can tell whether exactly one undo step, or none, was
  // recorded.
  int UndoCount() const { return m_doc.GetJournal().undoCount; }

  CImageMeasuringView m_measuring;
};

// Two identical lines lie the same distance from a click two pixels above them; the expected order
// starts with the one added last and then alternates.
TEST_F(ModifyToolTest, EquallyNearItemsTakeTurnsOnRepeatedClicks) {
  CDrawItem* first = AddLine({40, 80}, {160, 80});
  CDrawItem* second = AddLine({40, 80}, {160, 80});
  Use(kToolModify);
  std::vector<const CDrawItem*> picked;
  for (int i = 0; i < 4; ++i) {
    Click({100, 78});
    ASSERT_EQ(m_window->GetPickCount(), 1);
    picked.push_back(m_window->GetPicked(0));
    EXPECT_EQ(g_toolState, 3);
  }
  EXPECT_EQ(picked, (std::vector<const CDrawItem*>{second, first, second, first}));
  // After the fourth click, first is the picked item and second the other one.
  EXPECT_FALSE(first->IsSelected()) << "the picked one is chosen";
  EXPECT_NE(second->IsSelected(), 0) << "the other is dormant again";
}

TEST_F(ModifyToolTest, ShapeLineKeepsOneFieldAndOffersRemovingTheProtection) {
  AddLine({40, 40}, {120, 40}, 5);
  AddLine({120, 40}, {120, 100}, 5);
  AddLine({120, 100}, {40, 40}, 5);
  AddLine({150, 120}, {190, 120});
  Use(kToolModify);
  // Cleared after Use so only the calls made by the click are checked.
  m_view.calls.clear();
  Click({80, 42});
  EXPECT_EQ(m_window->GetPickCount(), 3) << "the whole shape is picked";
  EXPECT_EQ(g_valueFieldCount, 1);
  EXPECT_TRUE(m_view.calls.contains(QStringLiteral("SetAction 60 1")));
  // A plain line picked next takes the button away again.
  m_view.calls.clear();
  Click({170, 121});
  EXPECT_EQ(m_window->GetPickCount(), 1);
  EXPECT_GT(g_valueFieldCount, 1);
  EXPECT_TRUE(m_view.calls.contains(QStringLiteral("RemovePromptButtons")));
  EXPECT_FALSE(m_view.calls.contains(QStringLiteral("SetAction 60 1")));
}

TEST_F(ModifyToolTest, DraggedControlPointMovesTheCurveAsOneUndoStep) {
  // Worked number: a cubic curve's middle is (start + 3·c0 + 3·c1 + end) / 8, here (720/8, 560/8)
  // = (90, 70) in pixels, so the click at (90, 72) lands two pixels off the curve.
  CDrawItem* curve = AddCurve({40, 100}, {60, 60}, {120, 60}, {140, 100});
  Repaint();
  Use(kToolModify);
  Click({90, 72});
  ASSERT_EQ(m_window->GetPicked(0), curve);
  EXPECT_EQ(g_toolState, 4);
  EXPECT_EQ(m_window->GetGripCount(), 2) << "grips at both control points";
  const DrawingPoint before = ControlPoint(curve, 0);
  const int undoCount = UndoCount();
  m_view.calls.clear();
  // The press is one pixel from control point 0 at (60, 60), so grip 0 is caught. Moving 10 pixels
  // right and 20 up adds 10 and 20 pixels' worth of units, since the drawing's y grows upward.
  Drag({61, 61}, {71, 41});
  // The values bar follows the control point being dragged.
  EXPECT_FALSE(m_view.Calls(QStringLiteral("ShowControlPointValues 0")).isEmpty());
  EXPECT_TRUE(m_view.Calls(QStringLiteral("ShowControlPointValues 1")).isEmpty());
  EXPECT_EQ(g_toolState, 4);
  EXPECT_EQ(m_window->GetClickStep(), 0);
  EXPECT_EQ(ControlPoint(curve, 0),
            (DrawingPoint{before.x + 10 * Scale(), before.y + 20 * Scale()}));
  EXPECT_EQ(ControlPoint(curve, 1), At({120, 60})) << "the other control point stays";
  EXPECT_EQ(m_window->GetGripCount(), 2) << "the grips are back";
  EXPECT_EQ(m_window->GetGrip(0), ControlPoint(curve, 0));
  // A groupState of 0 shows that the drag's undo group was closed on release.
  EXPECT_EQ(m_doc.GetJournal().groupState, 0);
  ExpectCleanScreen();
  EXPECT_EQ(UndoCount(), undoCount + 1);
  // One undo takes back the whole drag, not each mouse move within it.
  m_window->Undo(1);
  EXPECT_EQ(ControlPoint(curve, 0), before);
  EXPECT_EQ(m_window->GetGrip(0), before) << "the grips follow the undo";
}

TEST_F(ModifyToolTest, CurveDraggedIntoCrossingItselfIsPutBackOnRelease) {
  // With control point 1 at (120, 40) the curve is valid; the probe below shows that moving it to
  // (5, 20) makes the curve invalid, so the drag to that pixel is known to make it cross itself.
  CDrawItem* curve = AddCurve({40, 100}, {190, 20}, {120, 40}, {140, 100});
  ASSERT_NE(curve->IsValid(), 0);
  // The same curve with its end's control point far to the left loops over itself.
  {
    DrawItemPtr probe = CreateItem(kItemBezier);
    // A copy is changed, not the curve itself, so the drawing is untouched before the gesture.
    probe->CopyFrom(curve);
    probe->SetControlPoint(1, At({5, 20}).x, At({5, 20}).y);
    ASSERT_FALSE(probe->IsValid());
  }
  Repaint();
  Use(kToolModify);
  Click({140, 58});
  ASSERT_EQ(m_window->GetPicked(0), curve);
  ASSERT_EQ(g_toolState, 4);
  const DrawingPoint before0 = ControlPoint(curve, 0);
  const DrawingPoint before1 = ControlPoint(curve, 1);
  const int undoCount = UndoCount();
  m_view.calls.clear();
  // Pressed on control point 1 and released at the pixel the probe showed to be invalid.
  Drag({120, 40}, {5, 20});
  EXPECT_FALSE(m_view.Calls(QStringLiteral("ShowControlPointValues 1")).isEmpty())
      << "the values follow the control point while the curve is not drawn";
  EXPECT_EQ(ControlPoint(curve, 0), before0);
  EXPECT_EQ(ControlPoint(curve, 1), before1);
  EXPECT_NE(curve->IsValid(), 0);
  EXPECT_EQ(g_toolState, 4);
  EXPECT_EQ(UndoCount(), undoCount) << "nothing is left to undo";
  EXPECT_EQ(m_window->GetGripCount(), 2);
  ExpectCleanScreen();
}

TEST_F(ModifyToolTest, DragCutShortPutsTheCurveBack) {
  CDrawItem* curve = AddCurve({40, 100}, {60, 60}, {120, 60}, {140, 100});
  Repaint();
  Use(kToolModify);
  Click({90, 72});
  const DrawingPoint before = ControlPoint(curve, 0);
  const int undoCount = UndoCount();
  // Pressed on control point 0 and moved without a release, so the drag is still under way when it
  // is cancelled.
  QTest::mouseMove(m_window.get(), {60, 60});
  QTest::mousePress(m_window.get(), Qt::LeftButton, {}, {60, 60});
  QTest::mouseMove(m_window.get(), {90, 30});
  // The state while dragging differs from the 4 the cancel has to bring back.
  ASSERT_EQ(g_toolState, 5);
  ASSERT_NE(ControlPoint(curve, 0), before);
  m_window->CancelOperation();  // as Esc does
  EXPECT_EQ(ControlPoint(curve, 0), before);
  EXPECT_EQ(g_toolState, 4);
  EXPECT_EQ(m_window->GetClickStep(), 0);
  EXPECT_EQ(m_window->GetGripCount(), 2);
  EXPECT_EQ(m_doc.GetJournal().groupState, 0);
  EXPECT_EQ(UndoCount(), undoCount);
  m_window->UpdateWindow();
  ExpectCleanScreen();
  // The lost release changes nothing further.
  QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, {90, 30});
  EXPECT_EQ(ControlPoint(curve, 0), before);
}

TEST_F(ModifyToolTest, TextOpensAtTheClickedCharacterAndAClickOutsideEndsIt) {
  const QPoint origin{30, 50};
  CDrawItem* text = AddText(origin, "Hello");
  ASSERT_NE(text, nullptr);
  AddLine({20, 130}, {180, 130});
  // Index 1 is the 'e' of Hello; the pixel found is where the cursor maps to that character.
  const QPoint second = PixelOfCharacter(text, 1, origin);
  ASSERT_NE(second.x(), -1) << "the text is big enough to click on";
  Use(kToolModify);
  Click(second);
  ASSERT_EQ(m_window->GetTextState(), kTextEditing);
  ASSERT_EQ(m_window->GetPicked(0), text);
  EXPECT_EQ(g_textEditCaret, 1);
  EXPECT_NE(m_window->GetTimerId(kTimerCaret), 0) << "the caret blinks";
  m_window->OnChar('X', 1, 0);
  // A later click inside moves the caret; nothing else is picked.
  const QPoint fourth = PixelOfCharacter(text, 3, origin);
  ASSERT_NE(fourth.x(), -1);
  Click(fourth);
  EXPECT_EQ(m_window->GetTextState(), kTextEditing);
  EXPECT_EQ(m_window->GetPicked(0), text);
  EXPECT_EQ(g_textEditCaret, 3);
  m_window->OnChar('Y', 1, 0);
  // A click outside ends the editing, keeps what was typed, and picks the line.
  Click({100, 128});
  EXPECT_EQ(m_window->GetTextState(), kTextNone);
  EXPECT_EQ(m_window->GetTimerId(kTimerCaret), 0);
  EXPECT_EQ(text->GetText(), QStringLiteral("HXeYllo"));
  ASSERT_EQ(m_window->GetPickCount(), 1);
  EXPECT_EQ(m_window->GetPicked(0)->GetType(), kItemLine);
}

TEST_F(ModifyToolTest, HorizontalDimensionOfAVerticalLineIsDraggedParallelToIt) {
  // s turns pixels into drawing units for the 20-pixel offset.
  const int s = Scale();
  AddLine({100, 120}, {100, 40});
  DrawItemPtr made = CreateItem(kItemDimension);
  made->SetStart(At({100, 120}).x, At({100, 120}).y);
  made->SetEnd(At({100, 40}).x, At({100, 40}).y);
  made->SetDimensionType(kDimensionHorizontal);
  made->SetOffset(20 * s);
  made->SetColour(static_cast<int>(kBlue));
  // The cast relies on CreateItem returning a CDimensionItem for kItemDimension; the pointer is
  // taken before the item moves into the document.
  auto* dimension = static_cast<CDimensionItem*>(made.get());
  Add(std::move(made));
  Repaint();
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  dimension->GetDimensionLine(x1, y1, x2, y2);
  ASSERT_EQ(x1, x2);
  // x1 equals x2, so the dimension line is one pixel column; y 80 lies between the measured line's
  // ends at 40 and 120.
  const int lineX = m_window->GetMapping().DrawingToDeviceX(x1);
  Use(kToolModify);
  Click({lineX, 80});
  ASSERT_EQ(m_window->GetPicked(0), dimension);
  ASSERT_EQ(g_toolState, 6);
  const int undoCount = UndoCount();
  // Dragged left and down: the line follows the cursor's x only.
  Drag({lineX, 80}, {lineX - 25, 100});
  EXPECT_EQ(g_toolState, 6);
  dimension->GetDimensionLine(x1, y1, x2, y2);
  EXPECT_EQ(x1, x2) << "still parallel to the measured line";
  // Within one unit because a pixel turned into drawing units and back may round.
  EXPECT_NEAR(x1, At({lineX - 25, 100}).x, 1);
  EXPECT_EQ(UndoCount(), undoCount + 1);
  EXPECT_EQ(m_doc.GetJournal().groupState, 0);
  ExpectCleanScreen();
}

TEST_F(ModifyToolTest, FillGetsTheOrderButtonsForItsPlace) {
  // Two squares, each filled; the later fill lies in front.
  for (const int left : {30, 110}) {
    const DrawingPoint a = At({left, 100});
    const DrawingPoint b = At({left + 50, 50});
    Add(MakeLine(a.x, a.y, b.x, a.y));
    Add(MakeLine(b.x, a.y, b.x, b.y));
    Add(MakeLine(b.x, b.y, a.x, b.y));
    Add(MakeLine(a.x, b.y, a.x, a.y));
  }
  Use(kToolFill);
  // Each square spans 50 pixels from its left edge and y 50 to 100, so (55, 75) and (135, 75) are
  // the two centres.
  Click({55, 75});
  Click({135, 75});
  Use(kToolModify);
  const struct {
    QPoint at;
    const char* buttons;
  } cases[] = {{{55, 75}, "ShowOrderButtons 0 1"}, {{135, 75}, "ShowOrderButtons 1 0"}};
  for (const auto& c : cases) {
    m_view.calls.clear();
    Click(c.at);
    ASSERT_EQ(m_window->GetPickCount(), 1);
    EXPECT_EQ(m_window->GetPicked(0)->GetType(), kItemFill);
    const QStringList shown = m_view.Calls(QStringLiteral("ShowOrderButtons"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front(), QString::fromLatin1(c.buttons));
    // indexOf finds the first occurrence of each call in the recorded list.
    EXPECT_GT(m_view.calls.indexOf(shown.front()),
              m_view.calls.indexOf(QStringLiteral("SetPromptText 0")))
        << "the buttons come after the prompt is cleared";
  }
}

TEST_F(ModifyToolTest, ValuesShowsInformationAndChangesNothing) {
  CDrawItem* curve = AddCurve({40, 100}, {60, 60}, {120, 60}, {140, 100});
  // Two lines of group 3 make a shape, picked whole further down.
  AddLine({40, 30}, {120, 30}, 3);
  AddLine({120, 30}, {120, 10}, 3);
  const int undoCount = UndoCount();
  Use(kToolValues);
  const DrawingPoint before = ControlPoint(curve, 0);
  Click({90, 72});
  EXPECT_EQ(m_window->GetPicked(0), curve);
  EXPECT_EQ(g_toolState, 2) << "no control points to drag";
  EXPECT_EQ(m_window->GetGripCount(), 0);
  EXPECT_GT(g_valueFieldCount, 0);
  // Pressing where a control point would be and dragging changes nothing.
  Drag({60, 60}, {80, 40});
  EXPECT_EQ(ControlPoint(curve, 0), before);
  m_view.calls.clear();
  Click({80, 31});
  EXPECT_EQ(m_window->GetPickCount(), 2) << "a shape is shown whole";
  EXPECT_GT(g_valueFieldCount, 0);
  EXPECT_TRUE(m_view.Calls(QStringLiteral("SetAction")).isEmpty());
  EXPECT_EQ(UndoCount(), undoCount);
  // The curve and the two lines: nothing was added or removed.
  EXPECT_EQ(m_doc.GetItemCount(), 3);
}

TEST_F(ModifyToolTest, TextKeptForValuesIsFinishedBeforeValuesPicksAnother) {
  const QPoint origin{30, 50};
  CDrawItem* text = AddText(origin, "Hi");
  ASSERT_NE(text, nullptr);
  CDrawItem* line = AddLine({20, 130}, {180, 130});
  Use(kToolModify);
  // Index 1 in Hi puts the caret after H, so the 'o' typed next gives Hoi.
  Click(PixelOfCharacter(text, 1, origin));
  ASSERT_EQ(m_window->GetTextState(), kTextEditing);
  m_window->OnChar('o', 1, 0);
  Use(kToolValues);
  // Switching to Values keeps the unfinished text instead of ending it, and the next Values click
  // ends it.
  EXPECT_EQ(m_window->GetTextState(), kTextKept);
  Click({100, 128});
  EXPECT_EQ(m_window->GetTextState(), kTextNone);
  EXPECT_EQ(text->GetText(), QStringLiteral("Hoi"));
  ASSERT_EQ(m_window->GetPickCount(), 1);
  EXPECT_EQ(m_window->GetPicked(0), line);
  // Leaving Values later leaves the line in the drawing.
  Use(kToolLine);
  EXPECT_EQ(m_doc.FindItem(line), 1);
  EXPECT_EQ(m_doc.GetItemCount(), 2);
}

TEST_F(ModifyToolTest, TextKeptForValuesGoesOnWithWhatWasTypedBackInModify) {
  const QPoint origin{30, 50};
  CDrawItem* text = AddText(origin, "Hi");
  ASSERT_NE(text, nullptr);
  Use(kToolModify);
  Click(PixelOfCharacter(text, 1, origin));
  m_window->OnChar('o', 1, 0);
  Use(kToolValues);
  Use(kToolModify);
  // The kept text resumes with its caret at 2, after Ho, so '!' gives Ho!i.
  EXPECT_EQ(m_window->GetTextState(), kTextEditing);
  EXPECT_EQ(g_textEditCaret, 2) << "the caret stays where the typing left it";
  m_window->OnChar('!', 1, 0);
  m_window->OnChar(kEditCharEnter, 1, 0);
  EXPECT_EQ(m_window->GetTextState(), kTextNone);
  EXPECT_EQ(text->GetText(), QStringLiteral("Ho!i"));
}

TEST_F(ModifyToolTest, RightButtonEntersModifyOnTheItemUnderTheCursor) {
  CDrawItem* curve = AddCurve({40, 100}, {60, 60}, {120, 60}, {140, 100});
  AddLine({40, 30}, {160, 30});
  // Circle is in use so the switch shows in the DrawToolButton calls: Circle's button is redrawn
  // with 0 and Modify's with 3.
  Use(kToolCircle);
  m_view.calls.clear();
  QTest::mouseMove(m_window.get(), {90, 72});
  QTest::mouseClick(m_window.get(), Qt::RightButton, {}, {90, 72});
  EXPECT_EQ(g_currentTool, kToolModify);
  EXPECT_TRUE(m_view.calls.contains(QStringLiteral("DrawToolButton %1 0").arg(kToolCircle)));
  EXPECT_TRUE(m_view.calls.contains(QStringLiteral("DrawToolButton %1 3").arg(kToolModify)));
  ASSERT_EQ(m_window->GetPickCount(), 1);
  EXPECT_EQ(m_window->GetPicked(0), curve);
  EXPECT_EQ(g_toolState, 4);
  // The control point it shows can be dragged at once.
  Drag({60, 60}, {70, 50});
  EXPECT_EQ(ControlPoint(curve, 0), At({70, 50}));
  // The right button again, on the line, moves the pick there.
  QTest::mouseClick(m_window.get(), Qt::RightButton, {}, {100, 31});
  ASSERT_EQ(m_window->GetPickCount(), 1);
  EXPECT_EQ(m_window->GetPicked(0)->GetType(), kItemLine);
  // A line gives state 3 and no grips, unlike the curve picked before.
  EXPECT_EQ(g_toolState, 3);
  EXPECT_EQ(m_window->GetGripCount(), 0);
  ExpectCleanScreen();
}

}  // namespace
}  // namespace zeph::testing
