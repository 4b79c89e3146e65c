// Values typed on the values bar and texts typed in the drawing, as a person meets them: a value
// typed for one item goes to that item when a right click picks another (a refused value keeps
// its box and the click does nothing else) or an undo from the menu comes; Values on a tilted
// shape leaves the Rectangle tool's own rotation as it was; Escape in a text being edited leaves
// the text on the screen; a character outside the basic plane is typed, moved over and deleted
// whole.
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "controls/edits.h"
#include "document/wholedrawing.h"
#include "editor/prompts.h"
#include "editor/toolparams.h"
#include "items/textitem.h"
#include "items/valuefields.h"
#include "program/program_fixture.h"
#include "support/strings.h"

namespace zeph::testing {
namespace {

// One key press giving text that no key of the test keyboard has, as an input method or a
// keyboard layout with such a character sends it: the whole character in the event's text.
void TypeCharacterOnFocus(const QString& character) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr) << "no window has the focus for typing";
  QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, character, Qt::NoModifier);
}

class ValuesAndTextsTest : public ProgramTest {
 protected:
  CDrawItem* DrawCircle(QPoint centre, QPoint onIt) {
    PickTool(kToolCircle);
    const int before = Count();
    Click(centre);
    Click(onIt);
    EXPECT_EQ(Count(), before + 1);
    return Count() > before ? Last() : nullptr;
  }
};

TEST_F(ValuesAndTextsTest, ARightClickTakesTheValueTypedForTheItemPickedBefore) {
  StartProgram();
  CreateDrawing();
  CDrawItem* a = DrawCircle({250, 300}, {310, 300});
  CDrawItem* b = DrawCircle({550, 300}, {590, 300});
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const int radiusB = b->GetRadius();

  // Radius 45 typed for A without Enter; the right click on B takes it, for A.
  RightClickAt(&Window(), {310, 300});
  Settle();
  ASSERT_EQ(Window().GetPickCount(), 1);
  ASSERT_EQ(Window().GetPicked(0), a);
  ClickField(kFieldCircleRadius);
  KeyOnFocus(Qt::Key_A, Qt::ControlModifier);
  TypeOnFocus(QStringLiteral("45"));
  RightClickAt(&Window(), {590, 300});
  Settle();
  EXPECT_EQ(a->GetRadius(), 45000) << "the value typed for A";
  EXPECT_EQ(b->GetRadius(), radiusB);
  ASSERT_EQ(Window().GetPickCount(), 1);
  EXPECT_EQ(Window().GetPicked(0), b) << "the right click picked B";
  EXPECT_FALSE(View().GetValueEdit()->isVisible()) << "the value's box stayed open";
  // Enter now reaches no box: B keeps its radius.
  KeyOnFocus(Qt::Key_Return);
  Settle();
  EXPECT_EQ(b->GetRadius(), radiusB);

  // A value refused keeps its box with its message, and the right click does nothing else.
  ClickField(kFieldCircleRadius);
  KeyOnFocus(Qt::Key_A, Qt::ControlModifier);
  TypeOnFocus(QStringLiteral("wide"));
  ExpectMessage(QStringLiteral("the radius refused"), QStringLiteral("OK"), LoadProgramString(32));
  RightClickAt(&Window(), {310, 300});
  Settle();
  EXPECT_EQ(m_person.Waiting(), 0) << "the value was not refused";
  EXPECT_TRUE(View().GetValueEdit()->isVisible()) << "the refused value's box closed";
  ASSERT_EQ(Window().GetPickCount(), 1);
  EXPECT_EQ(Window().GetPicked(0), b) << "the right click went on to pick A";
  EXPECT_EQ(a->GetRadius(), 45000);
  EXPECT_EQ(b->GetRadius(), radiusB);
  // So does a left click on A: it picks nothing while the box holds B's value.
  ExpectMessage(QStringLiteral("the radius refused again"), QStringLiteral("OK"),
                LoadProgramString(32));
  Click({310, 300});
  EXPECT_EQ(m_person.Waiting(), 0) << "the value was not refused";
  EXPECT_TRUE(View().GetValueEdit()->isVisible()) << "the refused value's box closed";
  ASSERT_EQ(Window().GetPickCount(), 1);
  EXPECT_EQ(Window().GetPicked(0), b) << "the left click went on to pick A";
  // The box takes a proper value for B still.
  TypeValue(QStringLiteral("25"));
  EXPECT_EQ(b->GetRadius(), 25000);
  EXPECT_EQ(a->GetRadius(), 45000);
}

// Undo and Redo from the menu take the value typed first, as a press does: the box never
// outlives the item it was opened for, which the undo could take away.
TEST_F(ValuesAndTextsTest, UndoFromTheMenuTakesTheValueTypedFirst) {
  StartProgram();
  CreateDrawing();
  CDrawItem* c = DrawCircle({400, 300}, {460, 300});
  ASSERT_NE(c, nullptr);
  const int radius = c->GetRadius();
  RightClickAt(&Window(), {460, 300});
  Settle();
  ASSERT_EQ(Window().GetPicked(0), c);
  ClickField(kFieldCircleRadius);
  KeyOnFocus(Qt::Key_A, Qt::ControlModifier);
  TypeOnFocus(QStringLiteral("12"));
  MoveTo(&View(), {2, 2});
  ASSERT_TRUE(Frame().RunCommand(cmd::kEditUndo));
  Settle(30);
  EXPECT_FALSE(View().GetValueEdit()->isVisible()) << "the box outlived the undo";
  ASSERT_EQ(Count(), 1) << "the undo took the circle, not the value typed for it";
  EXPECT_EQ(Item(0)->GetRadius(), radius);
  // Enter reaches no box; Redo brings the value typed back.
  KeyOnFocus(Qt::Key_Return);
  Settle();
  ASSERT_TRUE(Frame().RunCommand(cmd::kEditRedo));
  Settle(30);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Item(0)->GetRadius(), 12000);
}

// Wipe and New, the question answered No, while a value is typed for a circle: the circle goes
// and its box with it, so that nothing typed later lands on a freed item or a new one. A
// value refused says so once and keeps nothing open.
TEST_F(ValuesAndTextsTest, EmptyingTheDrawingTakesTheBoxOfAValueTypedAlong) {
  StartProgram();
  CreateDrawing();
  for (const int command : {cmd::kEditWipe, cmd::kFileNew}) {
    for (const bool refused : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "command " << command << (refused ? ", refused" : ""));
      ASSERT_NE(DrawCircle({400, 300}, {460, 300}), nullptr);
      RightClickAt(&Window(), {460, 300});
      Settle();
      ASSERT_EQ(Window().GetPickCount(), 1);
      ClickField(kFieldCircleRadius);
      KeyOnFocus(Qt::Key_A, Qt::ControlModifier);
      TypeOnFocus(refused ? QStringLiteral("wide") : QStringLiteral("12"));
      // The value box closes with the editing operation, before the save question.
      if (refused) {
        ExpectMessage(QStringLiteral("the radius refused"), QStringLiteral("OK"),
                      LoadProgramString(32));
      }
      m_person.Expect(QStringLiteral("the save question"),
                      [](QWidget& window) { CPerson::Press(window, QStringLiteral("No")); });
      MoveTo(&View(), {2, 2});
      ASSERT_TRUE(Frame().RunCommand(command));
      ASSERT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
      Settle(50);
      ASSERT_EQ(Count(), 0);
      EXPECT_FALSE(View().GetValueEdit()->isVisible()) << "the box outlived its circle";
      EXPECT_EQ(View().GetOpenEditor(), 0);
      // The next circle keeps the radius it is drawn with, and Enter reaches no box.
      CDrawItem* next = DrawCircle({400, 300}, {430, 300});
      ASSERT_NE(next, nullptr);
      const int radius = next->GetRadius();
      KeyOnFocus(Qt::Key_Return);
      Settle();
      EXPECT_EQ(next->GetRadius(), radius);
      m_person.Expect(QStringLiteral("the save question"),
                      [](QWidget& window) { CPerson::Press(window, QStringLiteral("No")); });
      ASSERT_TRUE(Frame().RunCommand(cmd::kEditWipe));
      ASSERT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
      Settle(50);
    }
  }
}

TEST_F(ValuesAndTextsTest, ValuesOnATiltedShapeLeavesTheRectangleToolsRotation) {
  StartProgram();
  CreateDrawing();
  // A square on a side 100 pixels right and 50 up: tilted by atan(1/2), 26.57 degrees.
  PickTool(kToolShape, 0);
  Click({300, 350});
  Click({400, 300});
  ASSERT_EQ(ItemsOfKind(kItemLine).size(), 4U);
  const double tilt = std::atan2(1.0, 2.0);

  PickTool(kToolValues);
  Click({350, 325});
  ASSERT_GE(Window().GetPickCount(), 1);
  ASSERT_EQ(g_valueFieldCount, 2);
  EXPECT_EQ(g_valueFieldIds[1], kFieldShapeRotation);
  EXPECT_NEAR(g_shapeAngle, tilt, 1e-3) << "the shape's angle shown";

  // Modify goes on with the shape: what it offers is the shape's colour and object.
  PickTool(kToolModify);
  ASSERT_GE(Window().GetPickCount(), 1);
  EXPECT_EQ(g_valueFieldCount, 1);
  EXPECT_EQ(g_valueFieldIds[0], kFieldColourObject);

  // The Rectangle tool's own rotation is what it was: nobody typed one.
  PickTool(kToolShape, 1);
  EXPECT_EQ(g_shapeRotation, 0.0);
  const int lines = static_cast<int>(ItemsOfKind(kItemLine).size());
  Click({500, 400});
  Click({600, 450});
  const std::vector<CDrawItem*> drawn = ItemsOfKind(kItemLine);
  ASSERT_EQ(static_cast<int>(drawn.size()), lines + 4);
  const CDrawItem* first = drawn[static_cast<std::size_t>(lines)];
  EXPECT_EQ(StartOf(first).y, EndOf(first).y) << "the new rectangle is tilted";

  // A rotation typed for the tool stays the tool's when Values shows a shape again.
  ClickField(kFieldToolShapeRotation);
  TypeValue(QStringLiteral("10"));
  EXPECT_NEAR(g_shapeRotation, 10.0 * std::acos(-1.0) / 180.0, 1e-9);
  PickTool(kToolValues);
  Click({350, 325});
  EXPECT_NEAR(g_shapeAngle, tilt, 1e-3);
  PickTool(kToolShape, 1);
  EXPECT_NEAR(g_shapeRotation, 10.0 * std::acos(-1.0) / 180.0, 1e-9);
}

TEST_F(ValuesAndTextsTest, EscapeInATextBeingEditedLeavesItOnTheScreen) {
  StartProgram();
  CreateDrawing();
  PickTool(kToolText);
  Click({200, 200});
  TypeOnFocus(QStringLiteral("Kept"));
  KeyOnFocus(Qt::Key_Return);
  Settle();
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 1U);
  CDrawItem* text = ItemsOfKind(kItemText)[0];

  struct Way {
    const char* name;
    bool rightClick;
  };
  for (const Way& way : {Way{"right click", true}, Way{"Modify", false}}) {
    SCOPED_TRACE(way.name);
    if (way.rightClick) {
      RightClickAt(&Window(), {210, 196});
    } else {
      PickTool(kToolModify);
      Click({210, 196});
    }
    Settle();
    ASSERT_EQ(Window().GetTextState(), kTextEditing);
    TypeOnFocus(QStringLiteral("xy"));
    KeyOnFocus(Qt::Key_Escape);
    Settle();
    EXPECT_EQ(Window().GetTextState(), kTextNone);
    EXPECT_EQ(text->GetText(), QStringLiteral("Kept"));
    ExpectScreenIsARedrawNow(QStringLiteral("escape-%1").arg(QLatin1String(way.name)));
  }
  PickTool(kToolNewLine);
  ExpectScreenIsARedraw(QStringLiteral("typed-escape-left"));
}

TEST_F(ValuesAndTextsTest, ACharacterOutsideTheBasicPlaneIsTypedMovedOverAndDeletedWhole) {
  StartProgram();
  CreateDrawing();
  const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600, two UTF-16 units
  PickTool(kToolText);
  Click({200, 200});
  TypeOnFocus(QStringLiteral("ab"));
  TypeCharacterOnFocus(face);
  TypeOnFocus(QStringLiteral("c"));
  EXPECT_EQ(g_textEditBuffer, QStringLiteral("ab") + face + u'c');
  // Left steps over c, Backspace takes the whole face.
  KeyOnFocus(Qt::Key_Left);
  KeyOnFocus(Qt::Key_Backspace);
  EXPECT_EQ(g_textEditBuffer, QStringLiteral("abc"));
  // Typed again; Left over it and Delete take it whole; Right steps over a whole one.
  TypeCharacterOnFocus(face);
  KeyOnFocus(Qt::Key_Left);
  KeyOnFocus(Qt::Key_Delete);
  EXPECT_EQ(g_textEditBuffer, QStringLiteral("abc"));
  TypeCharacterOnFocus(face);
  TypeCharacterOnFocus(face);
  KeyOnFocus(Qt::Key_Left);
  KeyOnFocus(Qt::Key_Left);
  KeyOnFocus(Qt::Key_Right);
  TypeOnFocus(QStringLiteral("-"));
  EXPECT_EQ(g_textEditBuffer, QStringLiteral("ab") + face + u'-' + face + u'c');
  KeyOnFocus(Qt::Key_Return);
  Settle();
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 1U);
  CDrawItem* text = ItemsOfKind(kItemText)[0];
  EXPECT_EQ(text->GetText(), QStringLiteral("ab") + face + u'-' + face + u'c');

  // The text opened by Modify, the caret moved to its end, two Backspaces and Enter.
  const auto twoBackspacesAtTheEnd = [this] {
    PickTool(kToolModify);
    Click({205, 196});
    ASSERT_EQ(Window().GetTextState(), kTextEditing);
    for (int i = 0; i < 10 && g_textEditCaret < g_textEditBuffer.size(); ++i) {
      KeyOnFocus(Qt::Key_Right);
    }
    KeyOnFocus(Qt::Key_Backspace);
    KeyOnFocus(Qt::Key_Backspace);
    KeyOnFocus(Qt::Key_Return);
    Settle();
  };
  // Opened again at its end, Backspace takes the last face whole.
  twoBackspacesAtTheEnd();
  EXPECT_EQ(text->GetText(), QStringLiteral("ab") + face + u'-');

  // Saved and opened again: the face comes back whole, and Backspace takes it whole.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("face.zpd"));
  m_person.Expect(QStringLiteral("the file to save"),
                  [path](QWidget& window) { ChooseFile(window, path); });
  KeyOnFocus(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
  Settle(50);
  m_person.Expect(QStringLiteral("the file to open"),
                  [path](QWidget& window) { ChooseFile(window, path); });
  KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
  Settle(50);
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 1U);
  text = ItemsOfKind(kItemText)[0];
  EXPECT_EQ(text->GetText(), QStringLiteral("ab") + face + u'-');
  twoBackspacesAtTheEnd();
  EXPECT_EQ(text->GetText(), QStringLiteral("ab"));
  PickTool(kToolNewLine);
}

}  // namespace
}  // namespace zeph::testing
