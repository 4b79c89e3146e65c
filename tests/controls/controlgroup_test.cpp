// Control groups: Tab and Shift+Tab order with wrap-around, Enter, mnemonics with and without
// Alt, first focus, and the captions beside lists.
#include <QKeyEvent>
#include <QTest>
#include <string>
#include <vector>

#include "controls/viewcontrols.h"
#include "controls_fixture.h"

namespace zeph::testing {
namespace {

// Each id names both a control and its caption string. The caption's ampersand marks the mnemonic
// that the key tests press.
constexpr int kIdEdit = 501;
constexpr int kIdMove = 502;
constexpr int kIdValues = 503;
constexpr int kIdOk = 504;

// A view with three buttons and a list in one group; every notification is recorded.
class ControlGroupTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // The captions are set before Create. The list's caption label is later seen to read
    // "&Values".
    TestStrings()[kIdEdit] = QStringLiteral("&Edit");
    TestStrings()[kIdMove] = QStringLiteral("&Move");
    TestStrings()[kIdValues] = QStringLiteral("&Values");
    TestStrings()[kIdOk] = QStringLiteral("&OK");
    // Rectangles are given as left, top, right, bottom. The caption test relies on the list's left
    // edge being 150, its top 10 and its bottom 100.
    m_edit.Create({10, 10, 90, 40}, m_host.get(), kIdEdit);
    m_move.Create({10, 50, 90, 80}, m_host.get(), kIdMove);
    m_values.Create({150, 10, 250, 100}, m_host.get(), kIdValues);
    m_values.addItems({QStringLiteral("one"), QStringLiteral("two")});
    m_ok.Create({10, 200, 90, 230}, m_host.get(), kIdOk);
    // Makes m_ok the button that Esc answers, as the "esc" case expects.
    m_ok.SetEscapeButton();
    for (CControl* control : std::initializer_list<CControl*>{&m_edit, &m_move, &m_values, &m_ok}) {
      // Group order is edit, move, values, ok. Control(i) and FocusIndex use the same indices 0 to
      // 3.
      m_group.AddControl(control, 1);
    }
    for (CViewButton* button : {&m_edit, &m_move, &m_ok}) {
      QObject::connect(button, &QPushButton::clicked, [this, button]() {
        m_events.push_back("command " + std::to_string(button->GetId()));
      });
      Watch(button);
    }
    Watch(&m_values);
    ShowHost();
  }

  template <typename Control>
  void Watch(Control* control) {
    // The cases show code 4 for Tab and Shift+Tab, and code 3 for Enter.
    QObject::connect(control, &Control::groupKey, [this](int id, int code) {
      m_events.push_back("group " + std::to_string(id) + " " + std::to_string(code));
    });
    // The cases expect "key 504 9" when Tab on the last control, with wrap off, passes out of the
    // group.
    QObject::connect(control, &Control::controlKey, [this](int id, int key) {
      m_events.push_back("key " + std::to_string(id) + " " + std::to_string(key));
    });
  }

  // The method is const, but the array holds non-const pointers, hence the casts.
  QWidget* Control(int index) const {
    return std::array<QWidget*, 4>{
        const_cast<CViewButton*>(&m_edit), const_cast<CViewButton*>(&m_move),
        const_cast<CViewList*>(&m_values),
        const_cast<CViewButton*>(&m_ok)}[static_cast<std::size_t>(index)];
  }

  // Answers -1 when none of the four controls has the focus.
  int FocusIndex() const {
    for (int i = 0; i < 4; ++i) {
      if (Control(i)->hasFocus()) return i;
    }
    return -1;
  }

  CViewButton m_edit;
  CViewButton m_move;
  CViewList m_values;
  CViewButton m_ok;
  CControlGroup m_group;
  std::vector<std::string> m_events;
};

TEST_F(ControlGroupTest, KeysMoveTheFocusAndPressButtons) {
  struct Case {
    const char* name;
    int from;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool moveDisabled;
    bool wrap;
    int focusAfter;
    std::vector<std::string> events;
  };
  // Tab skips the disabled move button, going from 0 to 2. With wrap off, Tab on the last control
  // keeps the focus there. Enter moves on from a list but presses a button. A mnemonic letter,
  // with or without Alt, presses its button and moves the focus to it. Esc focuses the cancelling
  // button and presses it. A list's mnemonic only gives it the focus.
  const Case cases[] = {
      {"tab", 0, Qt::Key_Tab, Qt::NoModifier, false, true, 1, {"group 501 4"}},
      {"tab skips a disabled button",
       0,
       Qt::Key_Tab,
       Qt::NoModifier,
       true,
       true,
       2,
       {"group 501 4"}},
      {"tab wraps from the last", 3, Qt::Key_Tab, Qt::NoModifier, false, true, 0, {"group 504 4"}},
      {"shift+tab wraps from the first",
       0,
       Qt::Key_Backtab,
       Qt::ShiftModifier,
       false,
       true,
       3,
       {"group 501 4"}},
      {"shift+tab from the list",
       2,
       Qt::Key_Backtab,
       Qt::ShiftModifier,
       true,
       true,
       0,
       {"group 503 4"}},
      {"tab on the last without wrap goes to the view",
       3,
       Qt::Key_Tab,
       Qt::NoModifier,
       false,
       false,
       3,
       {"group 504 4", "key 504 9"}},
      {"enter on a list moves on",
       2,
       Qt::Key_Return,
       Qt::NoModifier,
       false,
       true,
       3,
       {"group 503 3"}},
      {"enter on a button presses it",
       1,
       Qt::Key_Return,
       Qt::NoModifier,
       false,
       true,
       1,
       {"group 502 3", "command 502"}},
      {"a letter presses its button",
       2,
       Qt::Key_E,
       Qt::NoModifier,
       false,
       true,
       0,
       {"command 501"}},
      {"alt and a letter press it too",
       3,
       Qt::Key_E,
       Qt::AltModifier,
       false,
       true,
       0,
       {"command 501"}},
      {"a disabled button's letter does nothing", 0, Qt::Key_M, Qt::NoModifier, true, true, 0, {}},
      {"esc answers the cancelling button",
       0,
       Qt::Key_Escape,
       Qt::NoModifier,
       false,
       true,
       3,
       {"command 504"}},
      {"a letter of a list gives it the focus", 0, Qt::Key_V, Qt::AltModifier, false, true, 2, {}},
  };
  // Each case sets every setting it uses, because the enabled state and wrap would otherwise carry
  // over from the case before.
  for (const Case& c : cases) {
    m_move.setEnabled(!c.moveDisabled);
    m_group.SetWrap(c.wrap ? 1 : 0);
    // The focus is set before the events are cleared, so only the key's effects are compared.
    Control(c.from)->setFocus();
    m_events.clear();
    QTest::keyClick(Control(c.from), c.key, c.modifiers);
    EXPECT_EQ(FocusIndex(), c.focusAfter) << c.name;
    EXPECT_EQ(m_events, c.events) << c.name;
  }
}

TEST_F(ControlGroupTest, FirstFocusTakesTheFirstUsableControlFromTheIndexOn) {
  m_move.setEnabled(false);
  m_group.SetFocusFrom(1);
  EXPECT_EQ(FocusIndex(), 2);
  // Index 4 is past the four controls, so the focus stays where it was.
  m_group.SetFocusFrom(4);  // past the end: nothing
  EXPECT_EQ(FocusIndex(), 2);
  m_values.hide();
  m_ok.hide();
  m_group.SetFocusFrom(1);
  // With move disabled and values and ok hidden, searching from 1 comes round to edit at 0.
  EXPECT_EQ(FocusIndex(), 0);
}

TEST_F(ControlGroupTest, AGroupOfOnlyADisabledControlDoesNotMove) {
  CControlGroup group;
  CViewButton lone;
  lone.Create({0, 0, 10, 10}, m_host.get(), kIdEdit);
  group.AddControl(&lone, 1);
  lone.setEnabled(false);
  // With its only control disabled, MoveFocus answers 0, both from 0 and from the out-of-range
  // start 5.
  EXPECT_EQ(group.MoveFocus(0, 1), 0);
  EXPECT_EQ(group.MoveFocus(5, 1), 0);
}

TEST_F(ControlGroupTest, TheThirtyFirstControlIsIgnored) {
  CControlGroup group;
  std::vector<std::unique_ptr<CViewButton>> buttons;
  for (int i = 0; i < 31; ++i) {
    buttons.push_back(std::make_unique<CViewButton>());
    group.AddControl(buttons.back().get(), 1);
  }
  // The group holds at most 30 controls. The 31st is not added and is given no group.
  EXPECT_EQ(group.GetCount(), 30);
  EXPECT_EQ(buttons[29]->GetGroup(), &group);
  EXPECT_EQ(buttons[30]->GetGroup(), nullptr);
}

// Unchecked, the auto-exclusive move button is no tab stop, so Tab goes from edit to values. Once
// checked, it becomes the stop.
TEST_F(ControlGroupTest, OfARunOfRadioButtonsOnlyTheCheckedOneIsATabStop) {
  m_move.setCheckable(true);
  m_move.setAutoExclusive(true);
  m_edit.setFocus();
  QTest::keyClick(&m_edit, Qt::Key_Tab);
  EXPECT_EQ(FocusIndex(), 2);
  m_move.setChecked(true);
  m_edit.setFocus();
  QTest::keyClick(&m_edit, Qt::Key_Tab);
  EXPECT_EQ(FocusIndex(), 1);
}

TEST_F(ControlGroupTest, MnemonicsComeFromTheFirstAmpersand) {
  struct Case {
    const char* caption;
    char16_t mnemonic;
  };
  // The character after the first ampersand, in upper case, is the mnemonic. A trailing ampersand
  // gives 0. In "A&b&c" only the first ampersand counts. Non-ASCII letters are upper-cased too,
  // but they do not match.
  const Case cases[] = {
      {"&Edit", u'E'}, {"Sa&ve", u'V'}, {"Edit&", 0}, {"Edit", 0}, {"&\u00e9t\u00e9", u'\u00c9'},
      {"A&b&c", u'B'}};
  CViewButton button;
  for (const Case& c : cases) {
    button.SetCaptionText(QString::fromUtf8(c.caption));
    EXPECT_EQ(button.GetMnemonic(), c.mnemonic) << c.caption;
    // The caption never becomes a Qt shortcut of its own.
    EXPECT_TRUE(button.shortcut().isEmpty()) << c.caption;
  }
  EXPECT_FALSE(button.MatchesMnemonic(u'\u00e9'));  // only characters below 128 match
}

TEST_F(ControlGroupTest, AListsCaptionSitsBesideItAndShowsTheFocus) {
  CLabel* label = m_values.GetLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetCaption(), QStringLiteral("&Values"));
  const int width = m_values.GetCaptionWidth();
  EXPECT_GT(width, 6);
  const QRect r = label->geometry();
  // The label's right edge sits 5 pixels left of the list at 150. Its left edge at 150 - width - 9
  // makes it width + 4 wide: a width of 30 gives pixels 111 to 144. Its top centres the caption
  // height on the list's span from 10 to 100.
  EXPECT_EQ(r.right() + 1, 150 - 5);
  EXPECT_EQ(r.left(), 150 - width - 9);
  EXPECT_EQ(r.top(), (10 + 100 - m_values.GetCaptionHeight()) / 2);
  m_values.move(160, 20);
  // Moving the list moves its label with it.
  EXPECT_EQ(label->geometry().right() + 1, 160 - 5);

  label->UpdateWindow();
  const QImage unfocused = label->BackBuffer().copy();
  m_values.setFocus();
  EXPECT_EQ(m_values.HasFocus(), 1);
  // Focusing the list redraws the label's back buffer. Moving the focus elsewhere brings back the
  // unfocused pixels exactly.
  EXPECT_NE(label->BackBuffer(), unfocused);  // the dotted frame
  m_edit.setFocus();
  EXPECT_EQ(label->BackBuffer(), unfocused);

  // SetLabel(0) removes the label, and with it the list's mnemonic.
  m_values.SetLabel(0);
  EXPECT_EQ(m_values.GetLabel(), nullptr);
  EXPECT_EQ(m_values.GetMnemonic(), 0);
}

TEST_F(ControlGroupTest, ButtonsTakeNoCaptionLabel) {
  m_edit.SetLabel(kIdEdit);
  // Asking a button for a caption label is reported as a glitch, which ExpectGlitch checks, and no
  // label is attached.
  ExpectGlitch(20002, 1);
  EXPECT_EQ(m_edit.GetLabel(), nullptr);
}

}  // namespace
}  // namespace zeph::testing
