// The edit with its forwarded keys, accent and case keys and change reports; the drop list's
// extended keys; the drag list's reordering, removing and scrolling on the manual clock.
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "controls/dialogplus.h"
#include "controls/edits.h"
#include "controls/input.h"
#include "controls/resources.h"
#include "controls_fixture.h"

namespace zeph::testing {
namespace {

// Ids the edit and the drag list carry in their signals; the tests compare the first signal
// argument against them.
constexpr int kIdEdit = 1803;
constexpr int kIdList = 1810;

using EditTest = ControlsTest;

// Builds an edit with the given key options and registers kIdEdit, so its signals report that id.
// A single-line edit is 24 high and a multi-line one 80.
std::unique_ptr<CZephoEdit> MakeEdit(QWidget* host, std::uint32_t options, bool multiLine = false) {
  auto edit = std::make_unique<CZephoEdit>(options, host, multiLine);
  SetControlId(edit.get(), kIdEdit);
  edit->setGeometry(10, 10, 200, multiLine ? 80 : 24);
  edit->show();
  return edit;
}

// Ctrl+F3 toggles an acute accent on the character before the caret, e to é and back. Each change
// sends one editChanged carrying kIdEdit and sets the modify flag, and the caret stays after the
// changed character, at 4.
TEST_F(EditTest, CtrlFunctionKeysChangeTheCharacterBeforeTheCaret) {
  ShowHost();
  auto edit = MakeEdit(m_host.get(), 0);
  edit->setFocus();
  QTest::keyClicks(edit.get(), QStringLiteral("cafe"));
  QSignalSpy changed(edit.get(), &CZephoEdit::editChanged);
  QTest::keyClick(edit.get(), Qt::Key_F3, Qt::ControlModifier);
  EXPECT_EQ(edit->GetWindowText(), QStringLiteral("caf\u00e9"));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toInt(), kIdEdit);
  EXPECT_TRUE(edit->GetModify());
  int s = 0;
  int e = 0;
  edit->GetSel(s, e);
  EXPECT_EQ(s, 4);
  EXPECT_EQ(e, 4);
  QTest::keyClick(edit.get(), Qt::Key_F3, Qt::ControlModifier);
  EXPECT_EQ(edit->GetWindowText(), QStringLiteral("cafe"));
  EXPECT_EQ(changed.count(), 2);

  // F2 cycles the vowel through its accented forms.
  const QString cycle[] = {QStringLiteral("caf\u00e9"), QStringLiteral("caf\u00e8"),
                           QStringLiteral("caf\u00eb"), QStringLiteral("caf\u00ea"),
                           QStringLiteral("cafe")};
  // Each Ctrl+F2 moves one step through é, è, ë and ê. The fifth press returns to a plain e.
  for (const QString& expected : cycle) {
    QTest::keyClick(edit.get(), Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(edit->GetWindowText(), expected);
  }

  // Nothing changes without Ctrl, with a selection, or at the start of the text.
  const int reports = changed.count();
  // In turn: F3 without Ctrl, a selection from 1 to 3, the caret at 0 with nothing before it, and
  // the caret after 'c'. None of these may change the text or send a report.
  QTest::keyClick(edit.get(), Qt::Key_F3);
  edit->SetSel(1, 3);
  QTest::keyClick(edit.get(), Qt::Key_F3, Qt::ControlModifier);
  edit->SetSel(0, 0);
  QTest::keyClick(edit.get(), Qt::Key_F3, Qt::ControlModifier);
  edit->SetSel(1, 1);
  QTest::keyClick(edit.get(), Qt::Key_F3, Qt::ControlModifier);  // 'c' has no acute form
  EXPECT_EQ(edit->GetWindowText(), QStringLiteral("cafe"));
  EXPECT_EQ(changed.count(), reports);
}

// With no selection, F7 changes the character after the caret and moves the caret past it. With a
// selection, it changes the whole selection and keeps the selection where it was.
TEST_F(EditTest, F7CyclesTheCaseOfTheSelectionOrTheNextCharacter) {
  ShowHost();
  auto edit = MakeEdit(m_host.get(), 0);
  edit->SetWindowText(QStringLiteral("hello world"));
  QSignalSpy changed(edit.get(), &CZephoEdit::editChanged);
  edit->SetSel(0, 0);
  QTest::keyClick(edit.get(), Qt::Key_F7);
  EXPECT_EQ(edit->GetWindowText(), QStringLiteral("Hello world"));
  int s = 0;
  int e = 0;
  edit->GetSel(s, e);
  EXPECT_EQ(s, 1);  // the caret moves on
  EXPECT_EQ(changed.count(), 1);
  edit->SetSel(6, 11);
  QTest::keyClick(edit.get(), Qt::Key_F7);
  EXPECT_EQ(edit->GetWindowText(), QStringLiteral("Hello World"));
  edit->GetSel(s, e);
  EXPECT_EQ(s, 6);
  EXPECT_EQ(e, 11);
  // At the end of the text there is no next character, so the report count stays at 2.
  edit->SetSel(11, 11);  // at the end: nothing to change
  QTest::keyClick(edit.get(), Qt::Key_F7);
  EXPECT_EQ(changed.count(), 2);

  // A character beyond the basic plane (two units) is passed whole: the caret never stands
  // between its halves, and the letter after it is the next one changed.
  const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
  edit->SetWindowText(face + QStringLiteral("ab"));
  edit->SetSel(0, 0);
  // The first F7 lands on the two-unit character and moves the caret from 0 to 2 in one step, past
  // both halves. The second F7 then capitalises 'a'.
  QTest::keyClick(edit.get(), Qt::Key_F7);
  edit->GetSel(s, e);
  EXPECT_EQ(s, 2);
  EXPECT_EQ(e, 2);
  QTest::keyClick(edit.get(), Qt::Key_F7);
  EXPECT_EQ(edit->GetWindowText(), face + QStringLiteral("Ab"));
}

// A paste sends two editChanged reports, one before and one after the change. A single-line edit
// keeps only the clipboard's first line, and IsChanged becomes 1.
TEST_F(EditTest, PastingReportsBeforeAndAfterTheChange) {
  ShowHost();
  auto edit = MakeEdit(m_host.get(), 0);
  edit->setFocus();
  QApplication::clipboard()->setText(QStringLiteral("first\nsecond"));
  QSignalSpy changed(edit.get(), &CZephoEdit::editChanged);
  QTest::keyClick(edit.get(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(edit->GetWindowText(), QStringLiteral("first"));  // one line only
  EXPECT_EQ(edit->IsChanged(), 1);

  // A fresh multi-line edit starts with IsChanged at 0, and its paste keeps the line break.
  auto lines = MakeEdit(m_host.get(), 0, true);
  lines->setFocus();
  EXPECT_EQ(lines->IsChanged(), 0);
  QTest::keyClick(lines.get(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(lines->GetWindowText(), QStringLiteral("first\nsecond"));

  // Text set by the program is not reported; the focus clears the changed mark.
  QSignalSpy quiet(edit.get(), &CZephoEdit::editChanged);
  edit->SetWindowText(QStringLiteral("set"));
  EXPECT_EQ(quiet.count(), 0);
  // processEvents lets the focus-in event arrive. That event is what clears the changed mark.
  edit->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(edit->IsChanged(), 0);
}

// Each row gives the key options, a key and its modifiers, and the code that controlKey should
// send with kIdEdit, or -1 when no signal is expected.
TEST_F(EditTest, KeysGoToTheParentAsTheOptionsSay) {
  struct Case {
    const char* name;
    std::uint32_t options;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int forwarded;  // -1: not forwarded
  };
  const Case cases[] = {
      {"Enter", kEditForwardEnter, Qt::Key_Return, Qt::NoModifier, kCharEnter},
      {"Shift+Enter without the modifier bit", kEditForwardEnter, Qt::Key_Return, Qt::ShiftModifier,
       -1},
      {"Shift+Enter", kEditForwardEnterWithModifiers, Qt::Key_Return, Qt::ShiftModifier,
       kCharEnter},
      {"Enter not asked for", 0, Qt::Key_Return, Qt::NoModifier, -1},
      {"Page Down", kEditForwardNavigation, Qt::Key_PageDown, Qt::NoModifier, kVkNext},
      {"Up", kEditForwardNavigation, Qt::Key_Up, Qt::NoModifier, kVkUp},
      {"Home not asked for", kEditForwardEnter, Qt::Key_Home, Qt::NoModifier, -1},
      {"Esc", kEditForwardEscape, Qt::Key_Escape, Qt::NoModifier, kCharEscape},
      {"Tab", kEditForwardTab, Qt::Key_Tab, Qt::NoModifier, kCharTab},
      {"Tab not asked for", kEditForwardEscape, Qt::Key_Tab, Qt::NoModifier, -1},
  };
  // The host is shown and active first, so setFocus takes effect for every edit the loop creates.
  ShowHost();
  for (const Case& c : cases) {
    auto edit = MakeEdit(m_host.get(), c.options);
    edit->setFocus();
    QSignalSpy keys(edit.get(), &CZephoEdit::controlKey);
    QTest::keyClick(edit.get(), c.key, c.modifiers);
    if (c.forwarded < 0) {
      EXPECT_EQ(keys.count(), 0) << c.name;
    } else {
      ASSERT_EQ(keys.count(), 1) << c.name;
      EXPECT_EQ(keys.at(0).at(0).toInt(), kIdEdit) << c.name;
      EXPECT_EQ(keys.at(0).at(1).toInt(), c.forwarded) << c.name;
    }
    // Whether forwarded or not, none of these keys may put text into the edit.
    EXPECT_TRUE(edit->GetWindowText().isEmpty()) << c.name;
  }
  // A multi-line edit types no line break either: Enter, also the keypad's and with Shift or
  // Ctrl, is the dialog's.
  auto lines = MakeEdit(m_host.get(), 0, true);
  lines->setFocus();
  // Return and keypad Enter are pressed plainly, with Shift and with Ctrl: six presses, and none
  // may add a line break.
  for (const auto modifiers : {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier}) {
    QTest::keyClick(lines.get(), Qt::Key_Return, modifiers);
    QTest::keyClick(lines.get(), Qt::Key_Enter, modifiers | Qt::KeypadModifier);
  }
  EXPECT_TRUE(lines->GetWindowText().isEmpty());
  CZephoEdit edit;
  // The expected results match the given bits outside 0x0F: 0x1F gives 0x10 and 0x0F gives 0.
  EXPECT_EQ(edit.SetKeyOptions(0x1F), 0x10u);
  EXPECT_EQ(edit.SetKeyOptions(0x0F), 0u);
}

// The drop list turns on its extended interface only once it has focus. After that, Down opens the
// list without moving currentIndex. hidePopup closes the list again before the box is destroyed.
TEST_F(EditTest, DropListOpensWithTheDownArrowOnceFocused) {
  ShowHost();
  CDropComboBox box(m_host.get());
  box.addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
  box.show();
  EXPECT_FALSE(box.IsExtendedUi());
  box.setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(box.IsExtendedUi());
  QTest::keyClick(&box, Qt::Key_Down);
  EXPECT_TRUE(box.view()->isVisible());
  EXPECT_EQ(box.currentIndex(), 0);  // the list opened; the choice did not move
  box.hidePopup();
}

class DragListTest : public ControlsTest {
 protected:
  // Ten items (data 100 + index) in a list showing about five.
  std::unique_ptr<CListDragBox> MakeList(int items = 10) {
    auto list = std::make_unique<CListDragBox>(m_host.get());
    SetControlId(list.get(), kIdList);
    for (int i = 0; i < items; ++i) list->AddItem(QStringLiteral("item %1").arg(i), 100 + i);
    ShowHost();
    // The list is first given a height of 10 so the row height h can be measured with
    // sizeHintForRow. It is then sized for five rows plus the frame on both sides plus 1. For
    // example, h 20 and frame 1 give 103.
    list->setGeometry(10, 10, 150, 10);
    list->show();
    h = list->sizeHintForRow(0);
    list->setGeometry(10, 10, 150, 5 * h + 2 * list->frameWidth() + 1);
    QApplication::processEvents();
    return list;
  }

  // The item texts from top to bottom. Reorders are checked by comparing these lists.
  QStringList Texts(const CListDragBox& list) const {
    QStringList out;
    for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
    return out;
  }

  // Events go straight to the viewport, where the list handles the mouse. button is the one that
  // caused the event (none for a move). held is left for a press or a move and none after a
  // release.
  static void Send(CListDragBox& list, QEvent::Type type, QPoint p) {
    QWidget* viewport = list.viewport();
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(p), viewport->mapToGlobal(QPointF(p)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  }

  // Presses on item index's middle, moves by dy and releases there.
  void Drag(CListDragBox& list, int index, int dy) {
    // The y of the item's middle, relative to the top visible item. For example, with index 4, top
    // 0 and h 20, y is 90.
    const QPoint start(20, (index - list.GetTopIndex()) * h + h / 2);
    Send(list, QEvent::MouseButtonPress, start);
    Send(list, QEvent::MouseMove, start + QPoint(0, dy));
    Send(list, QEvent::MouseButtonRelease, start + QPoint(0, dy));
  }

  int h = 0;
};

// Ctrl+Up on the top item changes nothing. Ctrl+Down and then Shift+Down carry item 0 to row 2.
// Its data (100), the current row and the movable index all follow the item.
TEST_F(DragListTest, ArrowsWithCtrlOrShiftMoveTheSelectedItem) {
  auto list = MakeList(4);
  list->setFocus();
  list->setCurrentRow(0);
  list->SetMovableItem(0);
  QTest::keyClick(list.get(), Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(Texts(*list), (QStringList{"item 0", "item 1", "item 2", "item 3"}));
  EXPECT_EQ(list->currentRow(), 0);
  QTest::keyClick(list.get(), Qt::Key_Down, Qt::ControlModifier);
  QTest::keyClick(list.get(), Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(Texts(*list), (QStringList{"item 1", "item 2", "item 0", "item 3"}));
  EXPECT_EQ(list->currentRow(), 2);
  EXPECT_EQ(list->GetMovableItem(), 2);
  EXPECT_EQ(list->GetItemData(2), 100);
  QTest::keyClick(list.get(), Qt::Key_Down);  // a plain arrow only moves the selection
  EXPECT_EQ(list->currentRow(), 3);
  EXPECT_EQ(Texts(*list), (QStringList{"item 1", "item 2", "item 0", "item 3"}));
}

// A drop on the item itself, or on the next item's upper half, leaves the order unchanged.
// Dropping item 0 at 2h+4 puts it after item 2. Dragging item 4 up by 3h puts it at row 1, data
// 104.
TEST_F(DragListTest, DraggingReordersOnlyBeyondTheNextItem) {
  auto list = MakeList(5);
  ASSERT_GT(h, 6);
  Drag(*list, 1, 0);  // onto itself
  EXPECT_EQ(Texts(*list), (QStringList{"item 0", "item 1", "item 2", "item 3", "item 4"}));
  Drag(*list, 1, h / 2 + 1);  // onto the next item's upper half
  EXPECT_EQ(Texts(*list), (QStringList{"item 0", "item 1", "item 2", "item 3", "item 4"}));
  Drag(*list, 0, 2 * h + 4);
  EXPECT_EQ(Texts(*list), (QStringList{"item 1", "item 2", "item 0", "item 3", "item 4"}));
  EXPECT_EQ(list->currentRow(), 2);
  Drag(*list, 4, -3 * h);
  EXPECT_EQ(Texts(*list), (QStringList{"item 1", "item 4", "item 2", "item 0", "item 3"}));
  EXPECT_EQ(list->GetItemData(1), 104);
  EXPECT_FALSE(list->IsDragging());

  // Only the movable item can be dragged.
  list->SetMovableItem(0);
  // Row 3 is not the movable row, so its drag changes nothing. Row 0 is the movable row, so its
  // drag moves it, leaving "item 4" at the top.
  Drag(*list, 3, -2 * h);
  EXPECT_EQ(list->item(3)->text(), QStringLiteral("item 0"));
  Drag(*list, 0, 2 * h + 4);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("item 4"));
}

TEST_F(DragListTest, DraggingOutRemovesOnlyInRemoveMode) {
  auto list = MakeList(5);
  QSignalSpy removed(list.get(), &CListDragBox::dragItemRemoved);
  // A drop 3h below the viewport's bottom removes nothing while no remove mode is set.
  const int outside = list->viewport()->height() + 3 * h;
  Drag(*list, 2, outside);
  EXPECT_EQ(list->count(), 5);
  EXPECT_EQ(removed.count(), 0);

  for (const int mode : {1, 2}) {
    list->SetRemoveMode(mode);
    const QPoint start(20, 2 * h + h / 2);
    Send(*list, QEvent::MouseButtonPress, start);
    // Moving 300 pixels to the right takes the pointer past the 150-wide list. Outside the list,
    // the cursor is expected to become a bitmap cursor until release.
    Send(*list, QEvent::MouseMove, start + QPoint(300, 0));
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::BitmapCursor) << mode;
    Send(*list, QEvent::MouseButtonRelease, start + QPoint(300, 0));
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::ArrowCursor);
  }
  // Both modes remove the item on row 2. The first run removes data 102, after which row 2 holds
  // item 3, so the second removes 103.
  ASSERT_EQ(removed.count(), 2);
  EXPECT_EQ(removed.at(0).at(0).toInt(), kIdList);
  EXPECT_EQ(removed.at(0).at(1).toLongLong(), 102);
  EXPECT_EQ(removed.at(1).at(1).toLongLong(), 103);
  // No item is left selected after a removal.
  EXPECT_EQ(list->selectedItems().size(), 0);
  EXPECT_EQ(GetRemoveModeCursor(1).shape(), Qt::BitmapCursor);
  EXPECT_EQ(GetRemoveModeCursor(2).shape(), Qt::BitmapCursor);

  // Delete and Space remove the selected item too.
  list->setFocus();
  list->setCurrentRow(0);
  // Delete on row 0 removes item 0 (data 100), which leaves only item 1 and item 4.
  QTest::keyClick(list.get(), Qt::Key_Delete);
  EXPECT_EQ(removed.count(), 3);
  EXPECT_EQ(removed.at(2).at(1).toLongLong(), 100);
  EXPECT_EQ(Texts(*list), (QStringList{"item 1", "item 4"}));
}

// Starting at top index 30 leaves room to scroll up. A held drag above the list scrolls nothing
// after 100 ms and one item at 200 ms. It then scrolls one item per 200 ms, going 29 to 20 over
// 1800 ms, and after that one item per 100 ms, reaching 16.
TEST_F(DragListTest, HoldingAnItemBeyondTheListScrollsItSlowlyThenFaster) {
  auto list = MakeList(40);
  list->SetTopIndex(30);
  ASSERT_EQ(list->GetTopIndex(), 30);
  const QPoint start(20, h / 2);
  Send(*list, QEvent::MouseButtonPress, start);
  // Minus h/2 lies above the viewport's top edge. That gives direction 1 (up) and a vertical-size
  // cursor.
  Send(*list, QEvent::MouseMove, QPoint(20, -h / 2));  // just above the list
  EXPECT_EQ(list->GetScrollDirection(), 1);
  EXPECT_EQ(list->viewport()->cursor().shape(), Qt::SizeVerCursor);
  m_clock.Advance(100);
  EXPECT_EQ(list->GetTopIndex(), 30);
  m_clock.Advance(100);
  EXPECT_EQ(list->GetTopIndex(), 29);
  m_clock.Advance(1800);  // two seconds: one item every 200 ms
  EXPECT_EQ(list->GetTopIndex(), 20);
  m_clock.Advance(100);
  EXPECT_EQ(list->GetTopIndex(), 19);
  m_clock.Advance(300);  // then every 100 ms
  EXPECT_EQ(list->GetTopIndex(), 16);

  // Back inside the list the scrolling stops; below it, it goes down.
  Send(*list, QEvent::MouseMove, QPoint(20, h));
  EXPECT_EQ(list->GetScrollDirection(), 0);
  m_clock.Advance(1000);
  EXPECT_EQ(list->GetTopIndex(), 16);
  // Two pixels below the viewport's bottom gives direction 2, which scrolls down one item within
  // 200 ms.
  Send(*list, QEvent::MouseMove, QPoint(20, list->viewport()->height() + 2));
  EXPECT_EQ(list->GetScrollDirection(), 2);
  m_clock.Advance(200);
  EXPECT_EQ(list->GetTopIndex(), 17);
  // Releasing there stops the scrolling. With no remove mode set, all 40 items stay.
  Send(*list, QEvent::MouseButtonRelease, QPoint(20, list->viewport()->height() + 2));
  EXPECT_EQ(list->GetScrollDirection(), 0);
  m_clock.Advance(1000);
  EXPECT_EQ(list->GetTopIndex(), 17);
  EXPECT_EQ(list->count(), 40);  // released beyond the list without remove mode
}

}  // namespace
}  // namespace zeph::testing
