// The dialog base: data exchange with the program's number syntax and warnings, the guarded
// control operations, help on F1 and the Help button, and modal runs through the runner.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "common/controlsdoubles.h"
#include "controls/dialogplus.h"
#include "controls_fixture.h"

namespace zeph::testing {
namespace {

// Ids given to the test dialog's controls through SetControlId. No control gets kIdMissing, so any
// call made with it goes down the unknown-id path, which reports a glitch.
constexpr int kIdEdit = 1001;
constexpr int kIdCheck = 1002;
constexpr int kIdMissing = 1999;
// GetHelpTopic returns this value. The help test expects the page that g_helpTopics gives for it.
constexpr int kTopic = 47;  // any dialog topic

// A dialog with one line edit, one check box and a Help button. Each test supplies its own
// exchange through the exchange member, so this one class serves every case in the tables.
class CTestDialog : public CDialogPlus {
 public:
  // The controls are registered by id so that the base class's id-based operations and the DDX/DDV
  // functions can find them. The Help button is tied to the kIdHelp command through
  // ConnectCommand, not through a signal connected in the test.
  CTestDialog() : CDialogPlus(300, nullptr) {
    auto* layout = new QVBoxLayout(this);
    edit = new QLineEdit(this);
    SetControlId(edit, kIdEdit);
    check = new QCheckBox(QStringLiteral("Check"), this);
    SetControlId(check, kIdCheck);
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    ConnectCommand(help, kIdHelp);
    helpButton = help;
    layout->addWidget(edit);
    layout->addWidget(check);
    layout->addWidget(help);
  }
  int GetHelpTopic() const override { return kTopic; }
  // Only forwards to the test's exchange. When none is set, UpdateData exchanges nothing at all.
  void DoDataExchange(CDataExchange& dx) override {
    if (exchange) exchange(dx);
  }

  std::function<void(CDataExchange&)> exchange;
  QLineEdit* edit;
  QCheckBox* check;
  QPushButton* helpButton;
};

class DialogPlusTest : public ControlsTest {
 protected:
  // The warnings shown so far, by text.
  std::vector<QString> Warnings() const {
    std::vector<QString> texts;
    // The presenter's shown list, in order. One entry is expected per warning the exchange raised.
    for (const auto& shown : m_presenter.shown()) texts.push_back(shown.text);
    return texts;
  }
};

// Warning texts the exchange functions are expected to show. They are compared whole and exactly,
// so every character matters, spacing included.
const QString kNumber = QStringLiteral("Please type a number.");
const QString kSmall = QStringLiteral("Please type  a small whole number.");
const QString kNonZero = QStringLiteral("Please type a number which is not zero.");
const QString kPositive = QStringLiteral("Please type a positive number.");

// One table over the exchange functions: what a box holds when saved, what the member gets
// and which warning shows; a failed exchange leaves the member at its old value (77).
TEST_F(DialogPlusTest, SavingTheBoxesChecksAndConvertsAsTheProgramReadsNumbers) {
  // Kind selects which DDX/DDV function the exchange calls. The two DDV kinds check c.text
  // directly and never write a member, so their expected value stays at 77 even when they pass.
  enum Kind { kNumberBox, kNumberOrBlank, kShortBox, kShortOrBlank, kCheckNumber, kCheckNonZero };
  struct Case {
    Kind kind;
    QString text;
    double expected;  // the member after saving
    QString warning;  // empty: none
  };
  // Far beyond any 64-bit integer, yet the table expects DDX_Number to accept it as a double.
  const QString longNumber = QStringLiteral("1234567890123456789012345");  // 25 characters
  const Case cases[] = {
      {kNumberBox, QStringLiteral("2.5"), 2.5, {}},
      {kNumberBox, QStringLiteral("1,000"), 1000, {}},
      {kNumberBox, QStringLiteral("-0"), 0, {}},
      {kNumberBox, QStringLiteral("abc"), 77, kNumber},
      {kNumberBox, QString(), 77, kNumber},
      {kNumberBox, longNumber, 1234567890123456789012345.0, {}},
      {kNumberOrBlank, QStringLiteral("   "), -1, {}},
      {kNumberOrBlank, QStringLiteral(" 3 "), 3, {}},
      {kNumberOrBlank, QStringLiteral("-4"), -4, {}},
      {kNumberOrBlank, QStringLiteral("x"), 77, kNumber},
      {kShortBox, QStringLiteral("12"), 12, {}},
      {kShortBox, QStringLiteral("40000"), 77, kSmall},
      {kShortBox, QStringLiteral("1.5"), 77, kSmall},
      {kShortBox, QStringLiteral("00000000001234"), 1234, {}},
      {kShortOrBlank, QString(), 0, {}},
      {kShortOrBlank, QStringLiteral("-3"), -3, {}},
      {kShortOrBlank, QStringLiteral("abc"), 77, kSmall},
      {kCheckNumber, QStringLiteral("1,000"), 77, kNumber},
      {kCheckNumber, QStringLiteral("1000"), 77, {}},
      {kCheckNonZero, QStringLiteral("0"), 77, kNonZero},
      {kCheckNonZero, QStringLiteral("0.0"), 77, kNonZero},
      {kCheckNonZero, QStringLiteral("-0"), 77, kNonZero},
      {kCheckNonZero, QStringLiteral("abc"), 77, kNumber},
      {kCheckNonZero, QStringLiteral("2"), 77, {}},
  };
  // Each case gets a fresh dialog and a cleared presenter, so no warning carries over between
  // cases. number and small start at 77, so a member still at 77 after saving shows the exchange
  // failed or wrote nothing.
  for (const Case& c : cases) {
    m_presenter.Clear();
    CTestDialog dialog;
    double number = 77;
    std::int16_t small = 77;
    dialog.exchange = [&](CDataExchange& dx) {
      switch (c.kind) {
        case kNumberBox:
          DDX_Number(dx, kIdEdit, number);
          break;
        case kNumberOrBlank:
          DDX_NumberOrBlank(dx, kIdEdit, number);
          break;
        case kShortBox:
          DDX_Short(dx, kIdEdit, small);
          break;
        case kShortOrBlank:
          DDX_ShortOrBlank(dx, kIdEdit, small);
          break;
        case kCheckNumber:
          DDV_Number(dx, c.text);
          break;
        case kCheckNonZero:
          DDV_NonZeroNumber(dx, c.text);
          break;
      }
    };
    // The box is filled before UpdateData(true). That call saves from the controls into the
    // members.
    dialog.edit->setText(c.text);
    const bool ok = dialog.UpdateData(true);
    // The short kinds write small and the others write number. For example, kShortBox with "12"
    // leaves small at 12 and number untouched.
    const double got = (c.kind == kShortBox || c.kind == kShortOrBlank) ? small : number;
    const std::string name = std::to_string(c.kind) + " '" + c.text.toStdString() + "'";
    EXPECT_DOUBLE_EQ(got, c.expected) << name;
    // Success and warning must match. "1,000" passes DDX_Number as 1000 but fails DDV_Number with
    // kNumber, while "1000" passes DDV_Number silently.
    EXPECT_EQ(ok, c.warning.isEmpty()) << name;
    EXPECT_EQ(Warnings(),
              c.warning.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.warning})
        << name;
    if (!c.warning.isEmpty()) {
      // A warning is expected to show with an OK button and an exclamation icon.
      EXPECT_EQ(m_presenter.shown()[0].style, kMbOk | kMbIconExclamation);
    }
  }
}

// The loading direction: the members are written into the box.
TEST_F(DialogPlusTest, LoadingShowsNumbersAndLeavesBlanksForNotSet) {
  struct Case {
    bool isShort;
    bool orBlank;
    double value;
    QString shown;
  };
  // In the table, the OrBlank forms leave the box empty for -1 and -0.5 as numbers, but show 0. As
  // shorts they leave it empty for 0 and -7, and show 32767.
  const Case cases[] = {
      {false, false, 2.5, QStringLiteral("2.5")},
      {false, false, -1, QStringLiteral("-1")},
      {false, true, -1, QString()},
      {false, true, -0.5, QString()},
      {false, true, 0, QStringLiteral("0")},
      {false, true, 1234.5, QStringLiteral("1234.5")},
      {true, false, 0, QStringLiteral("0")},
      {true, false, -7, QStringLiteral("-7")},
      {true, true, 0, QString()},
      {true, true, -7, QString()},
      {true, true, 32767, QStringLiteral("32767")},
  };
  for (const Case& c : cases) {
    CTestDialog dialog;
    double number = c.value;
    std::int16_t small = static_cast<std::int16_t>(c.value);
    // "old" is set first, so an empty result proves the load cleared the box rather than leaving
    // it unwritten.
    dialog.edit->setText(QStringLiteral("old"));
    dialog.exchange = [&](CDataExchange& dx) {
      if (c.isShort) {
        c.orBlank ? DDX_ShortOrBlank(dx, kIdEdit, small) : DDX_Short(dx, kIdEdit, small);
      } else {
        c.orBlank ? DDX_NumberOrBlank(dx, kIdEdit, number) : DDX_Number(dx, kIdEdit, number);
      }
    };
    // UpdateData(false) is expected to succeed in every case, since loading runs no checks here.
    EXPECT_TRUE(dialog.UpdateData(false));
    EXPECT_EQ(dialog.edit->text(), c.shown) << c.value;
  }
}

// DDV_NotNegative comes after DDX_Number, so it checks the value just saved. -1 fails with
// kPositive, then 1 passes, leaving exactly one warning.
TEST_F(DialogPlusTest, NegativeValuesAreRefusedByTheNotNegativeCheck) {
  CTestDialog dialog;
  double value = 0;
  dialog.exchange = [&](CDataExchange& dx) {
    DDX_Number(dx, kIdEdit, value);
    DDV_NotNegative(dx, value);
  };
  dialog.edit->setText(QStringLiteral("-1"));
  EXPECT_FALSE(dialog.UpdateData(true));
  dialog.edit->setText(QStringLiteral("1"));
  EXPECT_TRUE(dialog.UpdateData(true));
  EXPECT_EQ(Warnings(), std::vector<QString>{kPositive});
}

// A failed OK keeps the dialog open with the offending box focused; a good one ends it.
TEST_F(DialogPlusTest, OkEndsTheDialogOnlyWhenTheExchangeSucceeds) {
  CTestDialog dialog;
  double value = 5;
  dialog.exchange = [&](CDataExchange& dx) { DDX_Number(dx, kIdEdit, value); };
  // The runner stands in for the modal loop: DoModal hands the dialog to this lambda, which plays
  // the user's part. The first expectation shows that the members are loaded into the boxes before
  // the run starts.
  CScriptedDialogRunner runner([](QDialog& d) {
    auto& dialog = static_cast<CTestDialog&>(d);
    EXPECT_EQ(dialog.edit->text(), QStringLiteral("5"));  // initialised before the run
    dialog.show();
    dialog.edit->setText(QStringLiteral("abc"));
    // An OK with "abc" fails. result() stays 0, the dialog stays visible, and the bad text is
    // selected, ready to be typed over.
    dialog.OnCommand(kIdOk);
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.edit->selectedText(), QStringLiteral("abc"));
    dialog.edit->setText(QStringLiteral("6.5"));
    // This OK succeeds and ends the run. DoModal then returns kIdOk and value holds 6.5.
    dialog.OnCommand(kIdOk);
  });
  // The runner is set only around DoModal, so no later test uses it. runs() equal to 1 shows
  // exactly one modal run.
  SetDialogRunner(&runner);
  EXPECT_EQ(dialog.DoModal(), kIdOk);
  SetDialogRunner(nullptr);
  EXPECT_EQ(value, 6.5);
  EXPECT_EQ(runner.runs(), 1);
}

TEST_F(DialogPlusTest, HelpKeyAndHelpButtonShowTheDialogsOwnTopic) {
  CTestDialog dialog;
  dialog.show();
  // The dialog must be the active window, or the F1 key click never reaches the focused check box.
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  dialog.check->setFocus();
  QTest::keyClick(dialog.check, Qt::Key_F1);  // over any control: the dialog's topic
  QTest::mouseClick(dialog.helpButton, Qt::LeftButton);
  // Three routes (F1 over a control, the Help button, and the kIdHelpCurrentTool command) each
  // make one request. All are expected to name the same page: "html/", then the topic's name, then
  // ".htm".
  dialog.OnCommand(kIdHelpCurrentTool);
  const QString page =
      QStringLiteral("html/") + g_helpTopics[kTopic].GetName() + QStringLiteral(".htm");
  EXPECT_EQ(HelpPagesShown(), std::vector<QString>(3, page));
}

TEST_F(DialogPlusTest, GuardedOperationsWorkOnKnownControls) {
  CTestDialog dialog;
  dialog.show();
  // A zero argument disables or hides. ShowControl with 5 shows the control again, so any nonzero
  // value counts as showing here.
  dialog.EnableControl(kIdEdit, 0);
  EXPECT_FALSE(dialog.edit->isEnabled());
  dialog.SetControlText(kIdEdit, QStringLiteral("text"));
  EXPECT_EQ(dialog.edit->text(), QStringLiteral("text"));
  dialog.ShowControl(kIdCheck, 0);
  EXPECT_FALSE(dialog.check->isVisible());
  dialog.ShowControl(kIdCheck, 5);
  EXPECT_TRUE(dialog.check->isVisible());
  // GetButtonCheck maps the states to 0 for unchecked, 1 for checked and 2 for partly checked.
  EXPECT_EQ(dialog.GetButtonCheck(kIdCheck), 0);
  dialog.check->setTristate(true);
  dialog.check->setCheckState(Qt::PartiallyChecked);
  EXPECT_EQ(dialog.GetButtonCheck(kIdCheck), 2);
  dialog.check->setCheckState(Qt::Checked);
  EXPECT_EQ(dialog.GetButtonCheck(kIdCheck), 1);
}

// Each unknown-id call reports its own glitch code with kIdMissing as its single value, and
// touches nothing else. GetButtonCheck returns -1 in this case.
TEST_F(DialogPlusTest, UnknownControlIdsAreReportedNotFollowed) {
  struct Case {
    std::function<void(CTestDialog&)> call;
    int glitch;
  };
  const Case cases[] = {
      {[](CTestDialog& d) { d.EnableControl(kIdMissing, 1); }, 20010},
      {[](CTestDialog& d) { EXPECT_EQ(d.GetButtonCheck(kIdMissing), -1); }, 20011},
      {[](CTestDialog& d) { d.SetControlText(kIdMissing, QStringLiteral("x")); }, 20014},
      {[](CTestDialog& d) { d.ShowControl(kIdMissing, 1); }, 20015},
  };
  for (const Case& c : cases) {
    // Clearing the log state per case makes the first-glitch fields hold this case's glitch.
    // ExpectGlitch also marks the glitch as expected, so TearDown skips its no-glitch check.
    ResetLogState();
    CTestDialog dialog;
    c.call(dialog);
    ExpectGlitch(c.glitch, 1);
    EXPECT_EQ(g_firstGlitchValueCount, 1);
    EXPECT_EQ(g_firstGlitchValues[0], kIdMissing);
  }
}

}  // namespace
}  // namespace zeph::testing
