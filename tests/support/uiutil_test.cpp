#include "support/uiutil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "common/statereset.h"
#include "common/testdoubles.h"
#include "folder_sandbox.h"
#include "platform/desktop.h"
#include "platform/presenter.h"
#include "support/filestatus.h"
#include "support/log.h"
#include "support/printer.h"
#include "support/settings.h"

namespace {

using ::testing::ElementsAre;
using zeph::ColourRef;
using zeph::CursorShape;
using zeph::DcRect;

// Copies the first g_logPosition entries of the two parallel log arrays into (code, value) pairs,
// so a whole log sequence can be matched at once. Only entries written since the last reset
// appear.
std::vector<std::pair<int, int>> LogRecords() {
  std::vector<std::pair<int, int>> records;
  for (int i = 0; i < g_logPosition; ++i) records.emplace_back(g_logCodes[i], g_logValues[i]);
  return records;
}

// Lookup installed with SetStringTable. Id 500 has one %1, 501 has two, 502 has none, and any
// other id gives an empty string.
QString TestStrings(int id) {
  switch (id) {
    case 500:
      return QStringLiteral("Save the changes to %1?");
    case 501:
      return QStringLiteral("%1 and %1 again");
    case 502:
      return QStringLiteral("No insert here");
    default:
      return QString();
  }
}

// SetUp resets shared state before installing the presenter. TearDown removes the presenter before
// resetting again, so no test sees another's boxes, log or cursor.
class UiUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetThroughSupport();
    zeph::SetPresenter(&m_presenter);
  }
  void TearDown() override {
    // The call depth must be back at zero, so each helper the test entered was also left.
    EXPECT_EQ(g_callDepth, 0);
    zeph::SetPresenter(nullptr);
    ResetThroughSupport();
  }

  // Holds every box shown since the last Clear and returns the answers queued with QueueAnswer.
  zeph::ScriptedPresenter m_presenter;
};

// ---- Message boxes ----

TEST_F(UiUtilTest, MessageBoxesShowTheStringWithItsInsertAndStyle) {
  // Cleared again at the end of the test, so a later test such as the out-of-memory one runs with
  // no table registered.
  SetStringTable(&TestStrings);
  const QString name = QStringLiteral("Plan.zpd");
  const unsigned question = zeph::kMbIconQuestion;
  // answerGiven is what the presenter returns and expected is what the helper returns. They differ
  // only for AskYes, which turns the answer into 0 or 1.
  struct Case {
    const char* name;
    std::function<int()> ask;
    int answerGiven;
    int expected;
    unsigned style;
    QString text;
  };
  const QString insert = name;
  // With no insert, the %1 stays in the text. With AskYes, only kIdNo gives 0, so a cancel answer
  // counts as 1.
  const Case cases[] = {
      {"yes/no", [&] { return AskYesNo(500, insert); }, zeph::kIdNo, zeph::kIdNo,
       zeph::kMbYesNo | question, QStringLiteral("Save the changes to Plan.zpd?")},
      {"yes/no/cancel", [&] { return AskYesNoCancel(500, insert); }, zeph::kIdCancel,
       zeph::kIdCancel, zeph::kMbYesNoCancel | question,
       QStringLiteral("Save the changes to Plan.zpd?")},
      {"every placeholder", [&] { return AskYesNo(501, insert); }, zeph::kIdYes, zeph::kIdYes,
       zeph::kMbYesNo | question, QStringLiteral("Plan.zpd and Plan.zpd again")},
      {"without insert", [&] { return AskYesNo(500); }, zeph::kIdYes, zeph::kIdYes,
       zeph::kMbYesNo | question, QStringLiteral("Save the changes to %1?")},
      {"AskYes: no", [&] { return AskYes(502); }, zeph::kIdNo, 0, zeph::kMbYesNo | question,
       QStringLiteral("No insert here")},
      {"AskYes: yes", [&] { return AskYes(500, insert); }, zeph::kIdYes, 1,
       zeph::kMbYesNo | question, QStringLiteral("Save the changes to Plan.zpd?")},
      {"AskYes: cancel counts as yes", [&] { return AskYes(502); }, zeph::kIdCancel, 1,
       zeph::kMbYesNo | question, QStringLiteral("No insert here")},
  };
  for (const Case& c : cases) {
    // Clearing first makes shown()[0] the box from this case. The answer must be queued before the
    // helper asks.
    m_presenter.Clear();
    m_presenter.QueueAnswer(c.answerGiven);
    EXPECT_EQ(c.ask(), c.expected) << c.name;
    // The ASSERT ends the test before shown()[0] is read when no box or extra boxes appeared.
    ASSERT_EQ(m_presenter.shown().size(), 1u) << c.name;
    EXPECT_EQ(m_presenter.shown()[0].text, c.text) << c.name;
    // Every box has the same fixed caption, whichever helper shows it.
    EXPECT_EQ(m_presenter.shown()[0].caption, QStringLiteral("Zephorin")) << c.name;
    EXPECT_EQ(m_presenter.shown()[0].style, c.style) << c.name;
  }

  m_presenter.Clear();
  // Only the style is checked here. Information boxes use OK with the information icon.
  ShowInformation(500, name);
  ASSERT_EQ(m_presenter.shown().size(), 1u);
  EXPECT_EQ(m_presenter.shown()[0].style, zeph::kMbOk | zeph::kMbIconInformation);
  SetStringTable(nullptr);
}

TEST_F(UiUtilTest, WarningsAreLoggedWithTheirId) {
  SetStringTable(&TestStrings);
  ShowWarning(502);
  ASSERT_EQ(m_presenter.shown().size(), 1u);
  EXPECT_EQ(m_presenter.shown()[0].style, zeph::kMbOk | zeph::kMbIconExclamation);
  // A 20244 record with value 0 comes before the id, and one with value 1000 comes after it. The
  // id itself is logged with code 0.
  EXPECT_THAT(LogRecords(),
              ElementsAre(std::pair{20244, 0}, std::pair{0, 502}, std::pair{20244, 1000}));
  SetStringTable(nullptr);
}

TEST_F(UiUtilTest, OutOfMemoryIsShownWithoutARegisteredStringTable) {
  // No table is registered, yet the text appears. So this message does not come from the string
  // table.
  ShowOutOfMemory();
  ASSERT_EQ(m_presenter.shown().size(), 1u);
  EXPECT_EQ(m_presenter.shown()[0].text,
            QStringLiteral("There is not enough memory\r\nto carry out this command."));
  EXPECT_EQ(m_presenter.shown()[0].style, zeph::kMbOk | zeph::kMbIconExclamation);
  // The 20244 group inside the 20246 group has the same shape as the warning log, with 224 where
  // ShowWarning had its id.
  EXPECT_THAT(LogRecords(), ElementsAre(std::pair{20246, 0}, std::pair{20244, 0}, std::pair{0, 224},
                                        std::pair{20244, 1000}, std::pair{20246, 1000}));
}

// ---- Wait cursor ----

TEST_F(UiUtilTest, NestedWaitCursorsRestoreTheFirstCursorOnce) {
  zeph::CStandInDesktop& desktop = zeph::TestDesktop();
  // A non-default cursor is set first, so a restore can be told apart from the arrow left when
  // nothing is saved.
  desktop.SetCursor(CursorShape::kOwn);
  ShowWaitCursor();
  EXPECT_EQ(desktop.cursor(), CursorShape::kWait);
  ASSERT_TRUE(g_savedCursor.has_value());
  EXPECT_EQ(*g_savedCursor, CursorShape::kOwn);
  // A second show does not overwrite the saved cursor, which still holds kOwn and not kWait.
  ShowWaitCursor();
  EXPECT_EQ(desktop.cursor(), CursorShape::kWait);
  EXPECT_EQ(*g_savedCursor, CursorShape::kOwn);

  // The first hide already restores kOwn and empties the saved slot. The second hide finds nothing
  // saved and leaves the arrow.
  HideWaitCursor();
  EXPECT_EQ(desktop.cursor(), CursorShape::kOwn);
  EXPECT_FALSE(g_savedCursor.has_value());
  HideWaitCursor();
  EXPECT_EQ(desktop.cursor(), CursorShape::kArrow);

  const std::vector<std::pair<int, int>> records = LogRecords();
  // Five records come from the two shows, because the nested show adds a 2001 record. Four come
  // from the first hide, which adds 10 and a duration. Three come from the second hide, which adds
  // 2000.
  ASSERT_EQ(records.size(), 12u);
  EXPECT_THAT(std::vector(records.begin(), records.begin() + 6),
              ElementsAre(std::pair{20218, 0}, std::pair{20218, 1000}, std::pair{20218, 0},
                          std::pair{20218, 2001}, std::pair{20218, 1000}, std::pair{20223, 0}));
  EXPECT_EQ(records[6], (std::pair{20223, 10}));
  // The duration depends on timing, so only its sign is checked.
  EXPECT_EQ(records[7].first, 0);  // the milliseconds the wait cursor was shown
  EXPECT_GE(records[7].second, 0);
  EXPECT_THAT(std::vector(records.begin() + 8, records.end()),
              ElementsAre(std::pair{20223, 1000}, std::pair{20223, 0}, std::pair{20223, 2000},
                          std::pair{20223, 1000}));
}

// ---- Keys ----

TEST_F(UiUtilTest, KeyMessagesTrackShiftAndCtrlOnly) {
  // state is the whole of g_keyState expected after that message is tracked.
  struct Step {
    unsigned message;
    int key;
    std::int32_t state;
  };
  // Shift down sets the Shift bit and Ctrl down adds the Ctrl bit. The Left key changes nothing,
  // and neither does a char message carrying the Shift code. Each key-up clears its bit, and a
  // repeated Shift up leaves the state as it was.
  const Step steps[] = {
      {zeph::kMsgKeyDown, zeph::kVkShift, kKeyStateShift},
      {zeph::kMsgKeyDown, zeph::kVkControl, kKeyStateShift | kKeyStateCtrl},
      {zeph::kMsgKeyDown, zeph::kVkLeft, kKeyStateShift | kKeyStateCtrl},
      {zeph::kMsgChar, zeph::kVkShift, kKeyStateShift | kKeyStateCtrl},
      {zeph::kMsgKeyUp, zeph::kVkShift, kKeyStateCtrl},
      {zeph::kMsgKeyUp, zeph::kVkShift, kKeyStateCtrl},
      {zeph::kMsgKeyUp, zeph::kVkControl, 0},
  };
  for (const Step& s : steps) {
    TrackModifierKeys({s.message, s.key});
    EXPECT_EQ(g_keyState, s.state) << s.message << ' ' << s.key;
  }
  // After the steps the state is 0. Setting Control adds only the Ctrl bit, and a key that is
  // neither Shift nor Ctrl adds nothing.
  SetModifierKey(zeph::kVkControl, true);
  SetModifierKey(0x41, true);
  EXPECT_EQ(g_keyState, kKeyStateCtrl);
}

// ---- Dialogs ----

class FakeDialog final : public zeph::IDialogWindow {
 public:
  // The fake keeps the dialog as plain fields and counts window moves and font sets, so a test can
  // prove a dialog was left untouched. fontSet marks each child that got the font.
  struct Child {
    zeph::DialogChildKind kind;
    DcRect rect;
    bool fontSet = false;
  };

  // own describes the dialog's current font. other is returned for any font passed in, so tests
  // choose both sides of the comparison.
  zeph::TextMetrics GetOwnFontMetrics() const override { return own; }
  zeph::TextMetrics GetFontMetrics(const zeph::DcFont&) const override { return other; }
  DcRect GetWindowRect() const override { return window; }
  zeph::DcSize GetClientSize() const override { return client; }
  void MoveWindow(const DcRect& rect, bool) override {
    window = rect;
    ++moves;
  }
  void SetFont(const zeph::DcFont&, bool) override { ++fontsSet; }
  // Indexes go straight into the vector, so callers must stay within 0 to GetChildCount() - 1.
  int GetChildCount() const override { return static_cast<int>(children.size()); }
  zeph::DialogChildKind GetChildKind(int index) const override { return children[index].kind; }
  DcRect GetChildRect(int index) const override { return children[index].rect; }
  void SetChildFont(int index, const zeph::DcFont&) override { children[index].fontSet = true; }
  void MoveChild(int index, const DcRect& rect) override { children[index].rect = rect; }

  // A line is height plus externalLeading. The default own font gives a 13-unit line and 6-unit
  // characters.
  static zeph::TextMetrics Metrics(int height, int leading, int width) {
    zeph::TextMetrics tm;
    tm.height = height;
    tm.externalLeading = leading;
    tm.averageCharWidth = width;
    return tm;
  }

  zeph::TextMetrics own = Metrics(12, 1, 6);
  zeph::TextMetrics other;
  DcRect window{100, 50, 310, 180};  // a frame of 10 x 30 around the client area
  zeph::DcSize client{200, 100};
  std::vector<Child> children;
  int moves = 0;
  int fontsSet = 0;
};

TEST_F(UiUtilTest, LargerFontGrowsDialogAboutItsCentreAndScalesControls) {
  FakeDialog dialog;
  dialog.other = FakeDialog::Metrics(24, 2, 9);  // lines twice as high, 1.5 times as wide
  dialog.children = {
      {zeph::DialogChildKind::kOther, {10, 20, 50, 40}},
      {zeph::DialogChildKind::kOther, {7, 7, 13, 13}},
      {zeph::DialogChildKind::kComboBox, {10, 50, 110, 150}},
      {zeph::DialogChildKind::kRealSizePicture, {20, 10, 52, 42}},
  };
  // Scaling is 9/6 across and 26/13 down, so the client becomes 300 x 200 and grows by 100 each
  // way. The window is at left 100 - 50 = 50 and top 50 - 50 = 0. Its right edge is 50 + 300 + 10
  // = 360 and its bottom is 0 + 200 + 30 = 230.
  ScaleDialogToFont(dialog, zeph::DcFont());

  // The client area grows to 300 x 200; the window moves up and left by half the growth.
  EXPECT_EQ(dialog.window, (DcRect{50, 0, 360, 230}));
  EXPECT_EQ(dialog.fontsSet, 1);
  // {10, 20, 50, 40} becomes 10 * 1.5 = 15 and 50 * 1.5 = 75 across, and 20 * 2 = 40 and 40 * 2 =
  // 80 down.
  EXPECT_EQ(dialog.children[0].rect, (DcRect{15, 40, 75, 80}));
  EXPECT_EQ(dialog.children[1].rect, (DcRect{10, 14, 19, 26}));  // 10.5 and 19.5 truncated
  // A combo box scales exactly like any other control here.
  EXPECT_EQ(dialog.children[2].rect, (DcRect{15, 100, 165, 300}));
  // The picture keeps its 32 x 32 pixels, centred where the scaled centre (54, 52) lies.
  EXPECT_EQ(dialog.children[3].rect, (DcRect{38, 36, 70, 68}));
  // Every child gets the new font, including the picture that kept its size.
  for (const FakeDialog::Child& child : dialog.children) EXPECT_TRUE(child.fontSet);
}

TEST_F(UiUtilTest, FontNotLargerLeavesDialogAlone) {
  struct Case {
    const char* name;
    zeph::TextMetrics own;
    zeph::TextMetrics other;
  };
  // Lines are 12 against 13 (lower, though wider), 13 against 13 (same width), and 13 against 13
  // with width 5 against 6. The last case has an own font measuring zero in every field.
  const Case cases[] = {
      {"lower line", FakeDialog::Metrics(12, 1, 6), FakeDialog::Metrics(11, 1, 9)},
      {"same line, same width", FakeDialog::Metrics(12, 1, 6), FakeDialog::Metrics(12, 1, 6)},
      {"same line, narrower", FakeDialog::Metrics(12, 1, 6), FakeDialog::Metrics(13, 0, 5)},
      {"own font measures nothing", FakeDialog::Metrics(0, 0, 0), FakeDialog::Metrics(12, 1, 6)},
  };
  for (const Case& c : cases) {
    FakeDialog dialog;
    dialog.own = c.own;
    dialog.other = c.other;
    dialog.children = {{zeph::DialogChildKind::kOther, {10, 20, 50, 40}}};
    ScaleDialogToFont(dialog, zeph::DcFont());
    // Nothing is moved and no font is set, on the dialog or its children. The whole call does
    // nothing, not just the resize.
    EXPECT_EQ(dialog.moves, 0) << c.name;
    EXPECT_EQ(dialog.fontsSet, 0) << c.name;
    EXPECT_FALSE(dialog.children[0].fontSet) << c.name;
    EXPECT_EQ(dialog.children[0].rect, (DcRect{10, 20, 50, 40})) << c.name;
  }
}

// ---- Colours ----

TEST(UiColours, ChannelsAreTruncatedAndLimited) {
  struct Case {
    const char* name;
    ColourRef result;
    ColourRef expected;
  };
  const ColourRef flag = zeph::kPaletteColourFlag;
  // Lightening by 0.5 moves 100 to 100 + 155 * 0.5 = 177.5, truncated to 177, and 0 to 127.5,
  // truncated to 127. A negative fraction leaves the channels unchanged. Every result carries the
  // palette flag, even when the input lacked it.
  const Case cases[] = {
      {"lighten by half", LightenColour(zeph::MakeColour(100, 0, 255), 0.5),
       flag | zeph::MakeColour(177, 127, 255)},
      {"lighten by 2 is white", LightenColour(zeph::MakeColour(100, 0, 255), 2.0),
       flag | zeph::MakeColour(255, 255, 255)},
      {"lighten by -1 changes nothing", LightenColour(zeph::MakeColour(100, 0, 255), -1.0),
       flag | zeph::MakeColour(100, 0, 255)},
      {"blend black and white", BlendColours(0x000000, 0xFFFFFF, 0.25),
       flag | zeph::MakeColour(191, 191, 191)},
      {"blend ignores the flag byte", BlendColours(flag | 0x0000FF, 0x00FF00, 1.0),
       flag | zeph::MakeColour(255, 0, 0)},
      {"darken past black", DarkenColour(zeph::MakeColour(200, 100, 50), 1.5), flag},
      {"darken by a negative fraction", DarkenColour(zeph::MakeColour(200, 100, 50), -0.5),
       flag | zeph::MakeColour(255, 150, 75)},
      {"darken by a fifth", DarkenColour(zeph::MakeColour(200, 100, 50), 0.2),
       flag | zeph::MakeColour(160, 80, 40)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;

  EXPECT_EQ(ToColourChannel(0.0), 0);
  EXPECT_EQ(ToColourChannel(-3.0), 0);
  // Plain truncation of this product would give 8. The allowance inside ToColourChannel lifts it
  // to 9.
  EXPECT_EQ(ToColourChannel(0.3 * 3 * 10), 9);  // 8.999999999999998 with the allowance
  EXPECT_EQ(ToColourChannel(300.0), 255);
  // NaN ends up at the lower limit, the same as negative input.
  EXPECT_EQ(ToColourChannel(std::numeric_limits<double>::quiet_NaN()), 0);

  // Only the low 24 bits are compared, so the top byte is ignored but a one-unit channel
  // difference is not.
  EXPECT_TRUE(SameRgb(0x02123456, 0x00123456));
  EXPECT_FALSE(SameRgb(0x00123456, 0x00123457));
}

// ---- Rectangles and scroll bars ----

TEST(UiRects, NormaliseOrdersBothAxes) {
  // Each axis is swapped on its own so that left <= right and top <= bottom. An ordered rect stays
  // as it is.
  UiRect r{30, 40, 10, 20};
  NormaliseRect(r);
  EXPECT_EQ(r, (UiRect{10, 20, 30, 40}));
  UiRect ordered{1, 2, 3, 4};
  NormaliseRect(ordered);
  EXPECT_EQ(ordered, (UiRect{1, 2, 3, 4}));
}

TEST(UiScroll, CodesMoveThePositionWithinItsRange) {
  // result is what ApplyScrollCode returns: 1 when the position changed, 0 when it did not.
  // pageUpStep -1 means page up moves by the page size.
  struct Case {
    const char* name;
    int pos;
    unsigned code;
    unsigned thumb;
    int pageUpStep;
    int result;
    int newPos;
  };
  // max 100, page 30, line step 10 throughout.
  const Case cases[] = {
      {"line down to the end", 95, kSbLineDown, 0, -1, 1, 100},
      {"line down at the end", 100, kSbLineDown, 0, -1, 0, 100},
      {"line up to the start", 5, kSbLineUp, 0, -1, 1, 0},
      {"line up at the start", 0, kSbLineUp, 0, -1, 0, 0},
      {"page up by the page", 20, kSbPageUp, 0, -1, 1, 0},
      {"page up by its own step", 50, kSbPageUp, 0, 15, 1, 35},
      {"page down", 50, kSbPageDown, 0, -1, 1, 80},
      {"page down to the end", 80, kSbPageDown, 0, -1, 1, 100},
      {"thumb past the end", 20, kSbThumbTrack, 150, -1, 1, 100},
      {"thumb position", 20, kSbThumbPosition, 40, -1, 1, 40},
      {"thumb where it is", 40, kSbThumbTrack, 40, -1, 0, 40},
      {"top", 40, kSbTop, 0, -1, 1, 0},
      {"top already", 0, kSbTop, 0, -1, 0, 0},
      {"bottom", 40, kSbBottom, 0, -1, 1, 100},
      {"end scroll", 40, kSbEndScroll, 0, -1, 0, 40},
  };
  for (const Case& c : cases) {
    int pos = c.pos;
    // pos is passed by reference and changed in place, so it is checked after the call.
    EXPECT_EQ(ApplyScrollCode(pos, 100, 30, c.code, c.thumb, c.pageUpStep, 10), c.result) << c.name;
    EXPECT_EQ(pos, c.newPos) << c.name;
  }
}

// ---- Files and settings ----

class UiUtilFilesTest : public FolderSandbox {
 protected:
  void SetUp() override { FolderSandbox::SetUp(); }
  void TearDown() override { FolderSandbox::TearDown(); }
};

TEST_F(UiUtilFilesTest, OnlyFullPathsOfExistingFilesBecomeRecentFiles) {
  // The file has to exist on disk. Its bytes are never checked by this test.
  const QString drawing = Path(QStringLiteral("Plan.zpd"));
  WriteBytes(drawing, "ZP336\r\n");
  // Glitches show their numbers in message boxes.
  zeph::ScriptedPresenter presenter;
  // This fixture does not install a presenter, so the test installs its own and removes it at the
  // end.
  zeph::SetPresenter(&presenter);
  // With g_showGlitch set, each rejected path shows a glitch box numbered 20201 with a running
  // count.
  g_showGlitch = true;

  // A bare name is rejected even though a file of that name sits in the sandbox. A full path to a
  // missing file is rejected as well.
  AddToRecentFiles(QStringLiteral("Plan.zpd"));
  AddToRecentFiles(Path(QStringLiteral("Missing.zpd")));
  EXPECT_EQ(g_firstGlitchMessage, QStringLiteral("Plan.zpd"));
  ASSERT_EQ(presenter.shown().size(), 2u);
  EXPECT_TRUE(presenter.shown()[0].text.startsWith(QStringLiteral("Glitch number 20201, 1\n")));
  EXPECT_TRUE(presenter.shown()[1].text.startsWith(QStringLiteral("Glitch number 20201, 2\n")));
  EXPECT_TRUE(TestRecentFiles().paths().isEmpty());

  AddToRecentFiles(drawing);
  // The count stays 2, so the accepted full path raised no glitch.
  EXPECT_EQ(g_glitchCount, 2);
  EXPECT_EQ(TestRecentFiles().paths(), QStringList{drawing});
  zeph::SetPresenter(nullptr);
}

TEST_F(UiUtilFilesTest, WindowPositionRoundTripsThroughTheUserSettings) {
  g_windowPosition = {22, 10, 1200, 800};
  g_windowPositionValid = 1;
  // The four numbers are stored comma-separated under WindowPosition. ReadUserSetting returns 1
  // when the key exists.
  WriteWindowPosition();
  QString stored;
  ASSERT_EQ(ReadUserSetting(QStringLiteral("WindowPosition"), stored), 1);
  EXPECT_EQ(stored, QStringLiteral("22,10,1200,800"));

  g_windowPosition = {};
  g_windowPositionValid = 0;
  // Reading parses the four numbers back and sets the valid flag.
  ReadWindowPosition();
  EXPECT_EQ(g_windowPositionValid, 1);
  EXPECT_EQ(g_windowPosition, (WindowPosition{22, 10, 1200, 800}));

  // Invalid positions are not written.
  g_windowPosition = {1, 2, 3, 4};
  g_windowPositionValid = 0;
  // The position is invalid, so the stored text still holds the earlier values.
  WriteWindowPosition();
  ASSERT_EQ(ReadUserSetting(QStringLiteral("WindowPosition"), stored), 1);
  EXPECT_EQ(stored, QStringLiteral("22,10,1200,800"));
}

TEST_F(UiUtilFilesTest, ReadingStopsAtTheFirstItemThatIsNotANumber) {
  WriteUserSetting(QStringLiteral("WindowPosition"), QStringLiteral("10,20,abc,40"));
  g_windowPosition = {1, 2, 3, 4};
  g_windowPositionValid = 1;
  // Clearing the log here keeps the setting write out of the records checked below.
  ResetLogState();
  ReadWindowPosition();
  EXPECT_EQ(g_windowPositionValid, 0);
  // 10 and 20 are read before "abc" stops the parse. Right and bottom keep 3 and 4, and the valid
  // flag drops to 0.
  EXPECT_EQ(g_windowPosition, (WindowPosition{10, 20, 3, 4}));
  const std::vector<std::pair<int, int>> records = LogRecords();
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[records.size() - 2], (std::pair{20240, 7010}));
  EXPECT_EQ(records.back(), (std::pair{0, 2}));
}

TEST_F(UiUtilFilesTest, WithoutAStoredPositionNothingChanges) {
  g_windowPosition = {1, 2, 3, 4};
  g_windowPositionValid = 1;
  // With no WindowPosition setting, both the position and the flag keep their values. A missing
  // setting does not clear the valid flag.
  ReadWindowPosition();
  EXPECT_EQ(g_windowPositionValid, 1);
  EXPECT_EQ(g_windowPosition, (WindowPosition{1, 2, 3, 4}));
}

TEST(UiPrintableRect, ComesFromThePrintingCodesArea) {
  ResetPrinterState();
  // The printer globals are shared, so they are reset before and after the test. The rect is
  // origin plus size: 120 + 4720 = 4840 and 90 + 6800 = 6890.
  g_printableOrigin = {120, 90};
  g_printableWidth = 4720;
  g_printableHeight = 6800;
  UiRect r;
  GetPrintableRect(r);
  EXPECT_EQ(r, (UiRect{120, 90, 4840, 6890}));
  ResetPrinterState();
}

}  // namespace
