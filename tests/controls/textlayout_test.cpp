// The word-wrapping routine, measured with the recording context's fixed-metrics font: with the
// default font a line is 22 pixels high, most characters 8 pixels wide and "iljI.,:;'|!" 4.
#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "common/recordingcontext.h"
#include "controls/textlayout.h"
#include "controls_fixture.h"

namespace zeph::testing {
namespace {

// One text-drawing call as the recording holds it: the first recorded point gives the position,
// and the colour is the one the call drew with.
struct DrawnText {
  int x;
  int y;
  QString text;
  ColourRef colour;
};

// Keeps both the clipped and the unclipped text operations, in call order, so a test sees every
// string drawn whichever operation the layout chose; every other recorded call is skipped.
std::vector<DrawnText> DrawnTexts(const CRecordingContext& dc) {
  std::vector<DrawnText> out;
  for (const DcCall& call : dc.calls()) {
    if (call.op == DcOp::kTextOutClipped || call.op == DcOp::kTextOut) {
      out.push_back({call.points[0].x, call.points[0].y, call.text, call.textColour});
    }
  }
  return out;
}

// Joins the drawn strings with '|' so a whole drawing compares as one string; no calls give an
// empty string, as the empty-text cases expect.
QString Texts(const std::vector<DrawnText>& drawn) {
  QStringList parts;
  for (const DrawnText& d : drawn) parts << d.text;
  return parts.join(u'|');
}

using TextLayoutTest = ControlsTest;

TEST_F(TextLayoutTest, BreaksLinesAsTheProgramExpects) {
  // The layout's own line-break character, tried beside '\n' in the case with both.
  const QString del = QString(QChar(kLayoutLineBreak));
  struct Case {
    const char* name;
    QString text;
    UiRect rect;
    int firstLine;
    bool halfBlank;
    int result;
    int lineCount;
    QString drawn;        // the texts drawn, '|' between calls
    std::vector<int> ys;  // their y coordinates
    int overlong = 0;
  };
  // Worked widths: in {0, 0, 51, 99} (52 wide), "abcde" plus the 8-pixel hyphen is 48 and fits,
  // while "abcdef-" would be 56. In {0, 0, 40, 99}, "abcd " is 41... 40 wide, and only the first
  // blank is eaten. A half-height blank line is 11 high, so "b" lands at 22 + 11 = 33.
  const Case cases[] = {
      {"empty text", QString(), {0, 0, 99, 21}, 0, false, 1, 1, QString(), {}},
      {"empty text, rectangle below one line",
       QString(),
       {0, 0, 99, 20},
       0,
       false,
       0,
       1,
       QString(),
       {}},
      // "abc," is 28 wide, the blank 8 and "de" 16: the cut falls inside the second word.
      {"break after a comma eats the blank",
       QStringLiteral("abc, defgh"),
       {0, 0, 51, 99},
       0,
       false,
       1,
       2,
       QStringLiteral("abc,|defgh"),
       {0, 22}},
      {"over-long word cut with a hyphen",
       QStringLiteral("abcdefghij"),
       {0, 0, 51, 99},
       0,
       false,
       1,
       2,
       QStringLiteral("abcde|-|fghij"),
       {0, 0, 22},
       1},
      // "Is it you" is exactly 64 wide, so the closing mark alone would start the next line.
      {"closing question mark kept with its word",
       QStringLiteral("Is it you?"),
       {0, 0, 63, 99},
       0,
       false,
       1,
       2,
       QStringLiteral("Is it|you?"),
       {0, 22}},
      {"three lines in a two-line rectangle",
       QStringLiteral("one\ntwo\nthree"),
       {0, 0, 99, 43},
       0,
       false,
       0,
       2,
       QStringLiteral("one|two"),
       {0, 22}},
      {"three lines from the second",
       QStringLiteral("one\ntwo\nthree"),
       {0, 0, 99, 43},
       1,
       false,
       1,
       3,
       QStringLiteral("two|three"),
       {0, 22}},
      {"both line-break characters",
       QStringLiteral("a") + del + QStringLiteral("b\nc"),
       {0, 0, 99, 99},
       0,
       false,
       1,
       3,
       QStringLiteral("a|b|c"),
       {0, 22, 44}},
      {"blank line at full height",
       QStringLiteral("a\n\nb"),
       {0, 0, 99, 99},
       0,
       false,
       1,
       3,
       QStringLiteral("a|b"),
       {0, 44}},
      {"half blank lines",
       QStringLiteral("a\n\nb"),
       {0, 0, 99, 99},
       0,
       true,
       1,
       3,
       QStringLiteral("a|b"),
       {0, 33}},
      {"further blanks begin the next line",
       QStringLiteral("abcd   efgh"),
       {0, 0, 40, 99},
       0,
       false,
       1,
       2,
       QStringLiteral("abcd | efgh"),
       {0, 22}},
  };
  // A fresh context and layout for each case, so neither recordings nor counters carry over.
  for (const Case& c : cases) {
    CRecordingContext dc;
    CTextLayout layout(1, 1);
    layout.SetHalfBlankLines(c.halfBlank ? 1 : 0);
    EXPECT_EQ(layout.LayOutText(dc, c.rect, c.text, c.firstLine, 0), c.result) << c.name;
    EXPECT_EQ(layout.m_lineCount, c.lineCount) << c.name;
    EXPECT_EQ(layout.m_overlongCount, c.overlong) << c.name;
    const std::vector<DrawnText> drawn = DrawnTexts(dc);
    EXPECT_EQ(Texts(drawn), c.drawn) << c.name;
    // An assertion, so ys is only indexed when the sizes match.
    ASSERT_EQ(drawn.size(), c.ys.size()) << c.name;
    for (std::size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(drawn[i].y, c.ys[i]) << c.name;

    // Measuring lays out the same lines and draws nothing.
    CRecordingContext measure;
    CTextLayout measured(1, 1);
    measured.SetHalfBlankLines(c.halfBlank ? 1 : 0);
    // A first line of -1 lays out without drawing.
    measured.LayOutText(measure, c.rect, c.text, -1, 0);
    EXPECT_TRUE(DrawnTexts(measure).empty()) << c.name;
    if (c.firstLine == 0 && c.result == 1) {
      EXPECT_EQ(measured.m_lineCount, c.lineCount) << c.name;
    }
  }
}

TEST_F(TextLayoutTest, WithoutBreakingLongWordsTheWordIsCutWithoutAHyphen) {
  CRecordingContext dc;
  // With a first argument of 0, "abcdef" (48) fits the 52-pixel line with no hyphen, and "ghij"
  // follows.
  CTextLayout layout(0, 1);
  layout.LayOutText(dc, {0, 0, 51, 99}, u"abcdefghij", 0, 0);
  EXPECT_EQ(Texts(DrawnTexts(dc)), QStringLiteral("abcdef|ghij"));
  EXPECT_EQ(layout.m_overlongCount, 1);
}

// A word of characters outside the basic plane (two units each, 16 pixels here) broken over
// lines: every line holds whole characters, also where a line is narrower than one of them.
TEST_F(TextLayoutTest, ALongWordIsBrokenBetweenWholeCharacters) {
  // Five copies of a character two UTF-16 units long: ten units in all.
  const QString word = QString(QStringLiteral("\U0001F600")).repeated(5);
  // Three characters are 48 wide and fit in 52 pixels, but with the hyphen they need 56. The
  // narrow rectangle is 10 wide, less than one 16-pixel character.
  const struct {
    const char* name;
    UiRect rect;
  } cases[] = {
      {"three fit, the hyphen's room taken back", {0, 0, 51, 199}},
      {"narrower than one", {0, 0, 9, 199}},
  };
  for (const auto& c : cases) {
    CRecordingContext dc;
    CTextLayout layout(1, 1);
    layout.LayOutText(dc, c.rect, word, 0, 0);
    QString joined;
    for (const DrawnText& d : DrawnTexts(dc)) {
      for (qsizetype i = 0; i < d.text.size(); ++i) {
        const QChar u = d.text.at(i);
        // A high surrogate must be followed, and a low one preceded, by its partner inside the
        // same drawn string. A pair split across two calls fails here.
        const bool paired = u.isHighSurrogate()
                                ? i + 1 < d.text.size() && d.text.at(i + 1).isLowSurrogate()
                            : u.isLowSurrogate() ? i > 0 && d.text.at(i - 1).isHighSurrogate()
                                                 : true;
        EXPECT_TRUE(paired) << c.name << ": half a character drawn in \"" << d.text.toStdString()
                            << '"';
      }
      // Hyphens are dropped, so the comparison shows that no unit was lost or drawn twice.
      if (d.text != QStringLiteral("-")) joined += d.text;
    }
    EXPECT_EQ(joined, word) << c.name;
  }
}

TEST_F(TextLayoutTest, KeptPunctuationBreaksAfterTheMark) {
  CRecordingContext dc;
  CTextLayout layout(1, 1);
  layout.m_keepPunctuation = 1;
  // "path/to/" is 64 wide: the line breaks after the last slash that fits.
  layout.LayOutText(dc, {0, 0, 59, 99}, u"path/to/sea", 0, 0);
  // The slash ends the first line instead of starting the second. "path/" is 40 and the line is 60
  // wide.
  EXPECT_EQ(Texts(DrawnTexts(dc)), QStringLiteral("path/|to/sea"));
}

TEST_F(TextLayoutTest, AlignsIndentsAndMeasuresTheWidestLine) {
  CRecordingContext dc;
  CTextLayout layout(1, 1);
  layout.m_firstIndent = 10;
  layout.m_otherIndent = 4;
  layout.LayOutText(dc, {0, 0, 99, 99}, u"ab\ncdef", 0, 1);
  const std::vector<DrawnText> drawn = DrawnTexts(dc);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].x, 10 + (90 - 16) / 2);  // the first line is 90 wide
  EXPECT_EQ(drawn[1].x, 4 + (95 - 32) / 2);   // later lines one pixel less
  // The widest line includes its indent: "ab" gives 10 + 16 = 26, and "cdef" gives 4 + 32 = 36.
  EXPECT_EQ(layout.m_widestLine, 4 + 32);

  CRecordingContext right;
  CTextLayout rightLayout(1, 1);
  rightLayout.LayOutText(right, {0, 0, 99, 99}, u"ab", 0, 2);
  // A mode of 2 puts the text's right edge at the rectangle's: 100 - 16 = 84.
  EXPECT_EQ(DrawnTexts(right).at(0).x, 100 - 16);
}

TEST_F(TextLayoutTest, HighlightedRangeIsDrawnInItsColourAcrossLines) {
  CRecordingContext dc;
  // The context's own colour, which the unhighlighted runs use and which must be restored
  // afterwards.
  dc.SetTextColour(0x111111);
  CTextLayout layout(1, 1);
  layout.m_highlightStart = 2;
  layout.m_highlightLength = 5;  // "cd ef" across the break
  layout.m_highlightColour = 0x0000FF;
  // 40 pixels hold "abcd" and its blank. The highlight covers offsets 2 to 6, so each line is
  // drawn as two runs split at the highlight's edge.
  layout.LayOutText(dc, {0, 0, 39, 99}, u"abcd efgh", 0, 0);
  const std::vector<DrawnText> drawn = DrawnTexts(dc);
  ASSERT_EQ(Texts(drawn), QStringLiteral("ab|cd|ef|gh"));
  EXPECT_EQ(drawn[0].colour, 0x111111u);
  EXPECT_EQ(drawn[1].colour, 0x0000FFu);
  // The highlighted run starts after "ab", which is 16 wide.
  EXPECT_EQ(drawn[1].x, 16);
  EXPECT_EQ(drawn[2].colour, 0x0000FFu);
  EXPECT_EQ(drawn[2].y, 22);
  EXPECT_EQ(drawn[3].colour, 0x111111u);
  EXPECT_EQ(dc.GetTextColour(), 0x111111u);
}

TEST_F(TextLayoutTest, CentredLayoutMovesAFittingTextDown) {
  CRecordingContext dc;
  CTextLayout layout(1, 1);
  // One line in a rectangle 100 high: end y 22, moved down by (99 - 22) / 2.
  layout.LayOutTextCentred(dc, {0, 0, 99, 99}, u"ab", 0);
  // (99 - 22) / 2 in integers is 38.
  EXPECT_EQ(DrawnTexts(dc).at(0).y, 38);

  CRecordingContext tall;
  CTextLayout tallLayout(1, 1);
  // Three lines need 66 rows but the rectangle has 31, so there is no shift.
  tallLayout.LayOutTextCentred(tall, {0, 0, 99, 30}, u"a\nb\nc", 0);
  EXPECT_EQ(DrawnTexts(tall).at(0).y, 0);  // does not fit: from the top
}

TEST_F(TextLayoutTest, RecordsLineEndsUpToTheCapacity) {
  CRecordingContext dc;
  CTextLayout layout(1, 1);
  std::int32_t ends[2] = {-1, -1};
  // Room for two line ends only, so the third line's end is counted but not written.
  layout.SetLineEnds(ends, 2);
  // Ends are offsets: "ab" ends at 2, and "cd" runs from 3 to 4, ending at 5.
  layout.LayOutText(dc, {0, 0, 99, 99}, u"ab\ncd\nef", -1, 0);
  EXPECT_EQ(layout.m_lineCount, 3);
  EXPECT_EQ(ends[0], 2);
  EXPECT_EQ(ends[1], 5);
}

TEST_F(TextLayoutTest, FirstLineForSelectionStaysWithinTheText) {
  // One character per line, 1,500 lines: far more than a fixed table of line ends holds.
  QString lines;
  for (int i = 0; i < 1500; ++i) lines += i == 0 ? QStringLiteral("x") : QStringLiteral("\nx");
  struct Case {
    const char* name;
    QString text;
    int start;
    int length;
    int expected;
  };
  const Case cases[] = {
      {"empty text", QString(), 5, 3, 0},
      {"selection on the first page", lines, 2, 1, 0},
      {"selection on line 1200 of 1500", lines, 2400, 1, 1199},
      {"selection on the last line", lines, 2998, 1, 1498},
      {"selection past the end", lines, 100000, 10, 1499},
      {"short text, selection past its end", QStringLiteral("a\nb\nc"), 50, 2, 2},
  };
  for (const Case& c : cases) {
    CRecordingContext dc;
    CTextLayout layout(1, 1);
    layout.m_highlightStart = c.start;
    layout.m_highlightLength = c.length;
    // Two lines to a rectangle.
    EXPECT_EQ(layout.GetFirstLineForSelection(dc, {0, 0, 99, 43}, c.text), c.expected) << c.name;
  }
  // A rectangle lower than a line still shows one.
  CRecordingContext dc;
  CTextLayout layout(1, 1);
  layout.m_highlightStart = 8;
  layout.m_highlightLength = 1;
  EXPECT_EQ(layout.GetFirstLineForSelection(dc, {0, 0, 99, 5}, u"a\nb\nc\nd\ne"), 4);
}

TEST_F(TextLayoutTest, PunctuationHelpers) {
  EXPECT_TRUE(IsOnlyPunctuation(u"?"));
  EXPECT_TRUE(IsOnlyPunctuation(u"  ! "));
  EXPECT_FALSE(IsOnlyPunctuation(u"?!"));
  EXPECT_FALSE(IsOnlyPunctuation(u"a"));
  EXPECT_FALSE(IsOnlyPunctuation(u"   "));
  // The u"" array ends in a zero unit, which the loop skips.
  for (const char16_t c : u"!\"%',./?\\") {
    if (c != 0) {
      EXPECT_TRUE(IsKeptPunctuation(c)) << char(c);
    }
  }
  // ';' and '-' are marks the keep-punctuation rule does not hold back.
  EXPECT_FALSE(IsKeptPunctuation(u';'));
  EXPECT_FALSE(IsKeptPunctuation(u'-'));
}

}  // namespace
}  // namespace zeph::testing
