// What the editor holds of a drawing, as a person meets it: after Edit > Wipe, File > New or
// File > Open the tool at work holds nothing of the drawing that went (no picks, no copies, no
// grips, no Break offer, no item's fields on the values bar), and the next use of it works on
// the new drawing; after an undo that takes away the item Values or Modify shows, nothing is
// picked, and the values bar shows the tool's own fields; in the Colour tool an undo takes the
// gathered colours, the object list's ticks and the screen along with the choice.
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "common/findchild.h"
#include "editor/tickelements.h"
#include "items/valuefields.h"
#include "program/program_fixture.h"

namespace zeph::testing {
namespace {

class EditorListsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped()) return;
    StartProgram();
    CreateDrawing();
  }

  // A circle about the pixel, r pixels across.
  CDrawItem* DrawCircle(QPoint centre, int r) {
    PickTool(kToolCircle);
    Click(centre);
    Click(centre + QPoint(r, 0));
    const std::vector<CDrawItem*> circles = ItemsOfKind(kItemCircle);
    EXPECT_FALSE(circles.empty()) << "no circle was drawn";
    return circles.empty() ? nullptr : circles.back();
  }

  CDrawItem* DrawCurve(QPoint from, QPoint to) {
    PickTool(kToolCurve);
    Click(from);
    Click(to);
    Drag(from + QPoint(40, -40), from + QPoint(60, -90));
    Drag(to + QPoint(-40, -40), to + QPoint(-60, -90));
    const std::vector<CDrawItem*> curves = ItemsOfKind(kItemBezier);
    EXPECT_FALSE(curves.empty()) << "no curve was drawn";
    return curves.empty() ? nullptr : curves.back();
  }

  void CtrlKey(Qt::Key key) {
    KeyOnFocus(key, Qt::ControlModifier);
    Settle(30);
  }

  // A menu entry that empties the drawing, No to saving it.
  void EmptyBy(const QString& menu, const QString& entry) {
    m_person.Expect(QStringLiteral("the save question"),
                    [](QWidget& window) { CPerson::Press(window, QStringLiteral("No")); });
    ChooseMenu(menu, entry);
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
    m_person.ForgetAnswers();
    Settle(50);
  }
  void Wipe() { EmptyBy(QStringLiteral("Edit"), QStringLiteral("Wipe")); }

  // The fields the values bar shows now.
  std::vector<int> ShownFields() {
    Settle(20);
    std::vector<int> ids;
    for (int slot = View().GetFirstField(); slot < View().GetEndField(); ++slot) {
      ids.push_back(g_valueFieldIds[static_cast<std::size_t>(slot)]);
    }
    return ids;
  }
  bool IsShown(int field) {
    const std::vector<int> ids = ShownFields();
    return std::find(ids.begin(), ids.end(), field) != ids.end();
  }
  // Where the field's box is on the values bar now.
  QPoint FieldPoint(int field) {
    for (int slot = View().GetFirstField(); slot < View().GetEndField(); ++slot) {
      if (g_valueFieldIds[static_cast<std::size_t>(slot)] != field) continue;
      const DcRect& box = View().GetFieldBox(slot);
      return {(box.left + box.right) / 2, box.top + View().GetLineHeight() / 2 + 3};
    }
    ADD_FAILURE() << "field " << field << " is not shown";
    return {};
  }

  // The editor names only items of the drawing, and has nothing of a gesture or an offer
  // left.
  void ExpectHoldsOnlyTheDrawing() {
    for (int i = 0; i < Window().GetPickCount(); ++i) {
      EXPECT_TRUE(Doc().IsListed(Window().GetPicked(i))) << "picked item " << i;
    }
    if (Window().GetBreakItem() != nullptr) EXPECT_TRUE(Doc().IsListed(Window().GetBreakItem()));
    EXPECT_FALSE(Window().IsBreakOffered());
  }
  void ExpectHoldsNothing() {
    EXPECT_EQ(Window().GetPickCount(), 0);
    EXPECT_EQ(Window().GetCopyCount(), 0);
    EXPECT_EQ(Window().GetGripCount(), 0);
    EXPECT_EQ(Window().GetChosenCount(), 0);
    EXPECT_EQ(Window().GetBreakItem(), nullptr);
    ExpectHoldsOnlyTheDrawing();
  }
};

// Edit > Wipe, File > New and File > Open: each leaves the tool holding nothing of the drawing
// that went, and the next use of the tool works.
TEST_F(EditorListsTest, EmptyingTheDrawingLeavesTheToolHoldingNothingOfIt) {
  const QPoint centre(400, 300);
  {
    SCOPED_TRACE("a circle shown by Values, wiped, then Modify");
    ASSERT_NE(DrawCircle(centre, 60), nullptr);
    PickTool(kToolValues);
    Click(centre + QPoint(60, 0));
    ASSERT_EQ(Window().GetPickCount(), 1);
    Wipe();
    ASSERT_EQ(Count(), 0);
    ExpectHoldsNothing();
    PickTool(kToolModify);
    ExpectHoldsNothing();
    EXPECT_FALSE(IsShown(kFieldCircleRadius));
    ExpectScreenIsARedraw(QStringLiteral("values-wiped"));
  }
  {
    SCOPED_TRACE("Modify by the right button, wiped, then the Radius box where it was");
    ASSERT_NE(DrawCircle(centre, 60), nullptr);
    RightClickAt(&Window(), centre + QPoint(60, 0));
    Settle();
    ASSERT_EQ(g_currentTool, kToolModify);
    ASSERT_TRUE(IsShown(kFieldCircleRadius));
    const QPoint radiusBox = FieldPoint(kFieldCircleRadius);
    Wipe();
    EXPECT_EQ(g_currentTool, kToolModify);
    ExpectHoldsNothing();
    EXPECT_FALSE(IsShown(kFieldCircleRadius)) << "the wiped circle's radius is still offered";
    ClickAt(&View(), radiusBox);
    Settle();
    if (View().GetOpenEditor() != 0) TypeValue(QStringLiteral("40"));
    EXPECT_EQ(View().GetOpenEditor(), 0) << "a box opened for an item that is gone";
    EXPECT_EQ(Count(), 0);
    ExpectScreenIsARedraw(QStringLiteral("modify-wiped"));
  }
  {
    SCOPED_TRACE("Copy placing its copies, wiped, then a drag at a grip");
    ASSERT_NE(DrawCircle(centre, 60), nullptr);
    PickTool(kToolCopy);
    Drag(centre - QPoint(100, 100), centre + QPoint(100, 100));
    PressPromptButton(kIdPromptOK);
    ASSERT_EQ(g_copyPlacing, 1);
    ASSERT_GT(Window().GetGripCount(), 0);
    const DrawingPoint grip = Window().GetGrip(0);
    Wipe();
    ExpectHoldsNothing();
    EXPECT_EQ(g_copyPlacing, 0) << "Copy goes back to choosing";
    Drag(PixelOf(grip), PixelOf(grip) + QPoint(80, 0));
    EXPECT_EQ(Count(), 0);
    ExpectScreenIsARedraw(QStringLiteral("copy-wiped"));
  }
  {
    SCOPED_TRACE("a curve under Modify, wiped");
    ASSERT_NE(DrawCurve({300, 300}, {600, 300}), nullptr);
    RightClickAt(&Window(), {300, 300});
    Settle();
    ASSERT_EQ(g_toolState, kStateCurveHandles);
    ASSERT_TRUE(IsShown(kFieldControl0));
    Wipe();
    ExpectHoldsNothing();
    EXPECT_EQ(g_toolState, kStateModifyWaiting);
    EXPECT_FALSE(IsShown(kFieldControl0) || IsShown(kFieldControl1));
    ExpectScreenIsARedraw(QStringLiteral("curve-wiped"));
  }
  {
    SCOPED_TRACE("a Break offer, wiped, then Yes where it was");
    DrawLine({200, 300}, {600, 300});
    DrawLine({400, 150}, {400, 450});
    PickTool(kToolBreak);
    Click({300, 300});
    ASSERT_TRUE(Window().IsBreakOffered());
    zeph::CViewButton* yes = View().GetPromptButton(kIdPromptYes);
    ASSERT_NE(yes, nullptr);
    const QPoint yesPoint = yes->mapTo(&View(), yes->rect().center());
    Wipe();
    ExpectHoldsNothing();
    EXPECT_EQ(View().GetPromptButton(kIdPromptYes), nullptr) << "the offer's buttons stayed";
    for (int i = 0; i < 3; ++i) ClickAt(&View(), yesPoint);
    Settle();
    EXPECT_EQ(Count(), 0);
    ExpectScreenIsARedraw(QStringLiteral("break-wiped"));
  }
  {
    SCOPED_TRACE("a circle shown by Values, File > New, then Modify");
    ASSERT_NE(DrawCircle(centre, 60), nullptr);
    PickTool(kToolValues);
    Click(centre + QPoint(60, 0));
    ASSERT_EQ(Window().GetPickCount(), 1);
    EmptyBy(QStringLiteral("File"), QStringLiteral("New"));
    ExpectHoldsNothing();
    PickTool(kToolModify);
    ExpectHoldsNothing();
    EXPECT_FALSE(IsShown(kFieldCircleRadius));
  }
  {
    SCOPED_TRACE("a Break offer, File > Open, then the offered piece answered");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString saved = folder.filePath(QStringLiteral("cross.zpd"));
    DrawLine({200, 300}, {600, 300});
    DrawLine({400, 150}, {400, 450});
    m_person.Expect(QStringLiteral("the file to save"),
                    [saved](QWidget& window) { ChooseFile(window, saved); });
    ChooseMenu(QStringLiteral("File"), QStringLiteral("Save as..."));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
    Settle(50);
    PickTool(kToolBreak);
    Click({300, 300});
    ASSERT_TRUE(Window().IsBreakOffered());
    m_person.Expect(QStringLiteral("the file to open"),
                    [saved](QWidget& window) { ChooseFile(window, saved); });
    ChooseMenu(QStringLiteral("File"), QStringLiteral("Open..."));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
    Settle(50);
    ASSERT_EQ(Count(), 2);
    ExpectHoldsNothing();
    PickTool(kToolBreak);
    Click({300, 300});
    ASSERT_TRUE(Window().IsBreakOffered());
    for (int i = 0; i < 3 && Window().IsBreakOffered(); ++i) PressPromptButton(kIdPromptYes);
    EXPECT_FALSE(Window().IsBreakOffered());
    ExpectHoldsOnlyTheDrawing();
    ExpectScreenIsARedraw(QStringLiteral("break-opened"));
  }
}

// An undo that takes away the item Values or Modify shows leaves nothing picked, and the
// values bar with the tool's own fields: Modify then changes nothing that is not in the
// drawing, and a redo brings the item back as it was.
TEST_F(EditorListsTest, AnUndoThatTakesThePickedItemAwayLeavesNothingPicked) {
  const QPoint centre(400, 300);
  CDrawItem* circle = DrawCircle(centre, 60);
  ASSERT_NE(circle, nullptr);
  const int radius = circle->GetRadius();
  {
    SCOPED_TRACE("Values, then Modify");
    PickTool(kToolValues);
    Click(centre + QPoint(60, 0));
    ASSERT_EQ(Window().GetPickCount(), 1);
    CtrlKey(Qt::Key_Z);
    ASSERT_EQ(Count(), 0);
    ExpectHoldsNothing();
    PickTool(kToolModify);
    ExpectHoldsNothing();
    EXPECT_FALSE(IsShown(kFieldCircleRadius)) << "Modify offers the radius of no circle";
    ExpectScreenIsARedraw(QStringLiteral("values-undone"));
    CtrlKey(Qt::Key_Y);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Item(0)->GetRadius(), radius) << "the circle came back at another size";
  }
  {
    SCOPED_TRACE("Modify, then its Radius box where it was");
    RightClickAt(&Window(), centre + QPoint(60, 0));
    Settle();
    ASSERT_TRUE(IsShown(kFieldCircleRadius));
    const QPoint radiusBox = FieldPoint(kFieldCircleRadius);
    CtrlKey(Qt::Key_Z);
    ASSERT_EQ(Count(), 0);
    ExpectHoldsNothing();
    EXPECT_FALSE(IsShown(kFieldCircleRadius));
    ClickAt(&View(), radiusBox);
    Settle();
    if (View().GetOpenEditor() != 0) TypeValue(QStringLiteral("40"));
    EXPECT_EQ(View().GetOpenEditor(), 0) << "a box opened for an item that is gone";
    EXPECT_EQ(Count(), 0);
    ExpectScreenIsARedraw(QStringLiteral("modify-undone"));
    CtrlKey(Qt::Key_Y);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Item(0)->GetRadius(), radius);
  }
}

// In the Colour tool an undo that takes the chosen item away takes its gathered colour and its
// tick in the object list too, and leaves the dormant items dormant on the screen; the redo
// brings the item back dormant.
TEST_F(EditorListsTest, AnUndoInTheColourToolTakesTheChoiceAlong) {
  DrawLine({200, 200}, {600, 200});
  const QPoint centre(400, 350);
  ASSERT_NE(DrawCircle(centre, 60), nullptr);
  PickTool(kToolColour);
  Click(centre + QPoint(60, 0));
  ASSERT_EQ(g_recolourCount, 1);
  auto* list = FindChildOfType<CTickElements>(View());
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->isVisible());
  ASSERT_EQ(Doc().GetObjectCount(), 1);
  EXPECT_EQ(Doc().GetObjectTick(0), 2) << "one of the object's items is chosen";
  CtrlKey(Qt::Key_Z);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(g_recolourCount, 0) << "the colour of an item that is gone is still offered";
  EXPECT_EQ(Window().GetChosenCount(), 0);
  ASSERT_EQ(Doc().GetObjectCount(), 1);
  EXPECT_EQ(Doc().GetObjectTick(0), 0) << "the object is still ticked";
  ExpectScreenIsARedraw(QStringLiteral("colour-undone"));
  CtrlKey(Qt::Key_Y);
  ASSERT_EQ(Count(), 2);
  EXPECT_TRUE(Last()->IsSelected()) << "the circle came back chosen";
  EXPECT_EQ(g_recolourCount, 0);
  EXPECT_EQ(Window().GetChosenCount(), 0);
  ExpectScreenIsARedraw(QStringLiteral("colour-redone"));
}

}  // namespace
}  // namespace zeph::testing
