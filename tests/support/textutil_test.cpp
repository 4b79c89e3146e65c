/*
 * Unit tests pin down the text helpers from support/textutil.h: character classes and case
 * mapping, accents, case cycling, comparison, search, cuts that keep UTF-16 pairs whole, trimming
 * and editing, line-break encoding, field parsing and product-name lookups. Most tests are
 * table-driven, where each row holds an input with its expected output and return code, and one
 * loop feeds every row through the helper. The failure message of each row names the input, so a
 * broken row can be found without a debugger. One test swaps the logging hooks from support/log.h
 * to force a CopyLeft failure and restores them through a scope guard, and one test overwrites and
 * resets the global product kind.
 */
#include "support/textutil.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "support/log.h"

namespace {

// Wraps a null-terminated UTF-16 literal in a QString, so table rows can hold char16_t pointers
// with accented characters and still be compared as QStrings.
QString U(const char16_t* text) { return QString::fromUtf16(text); }

// ---- Character classes and case ----

struct CharCase {
  // One row of the character table: the tested unit c, whether it must count as lower or upper
  // case, and its expected upper and lower mappings; name becomes the gtest parameter name.
  const char* name;
  char16_t c;
  bool lower;
  bool upper;
  char16_t toUpper;
  char16_t toLower;
};

// Rows probe the ends of each case range (a/z, A/Z, 192/221, 224/253), the ASCII neighbours just
// outside the letters, the Latin-1 letters with no fixed-offset partner (222, 223, 254, 255), the
// two symbols inside the ranges (215, 247), and units above 255 that must stay untouched.
const CharCase kCharCases[] = {
    {"digit", u'5', false, false, u'5', u'5'},
    {"a", u'a', true, false, u'A', u'a'},
    {"z", u'z', true, false, u'Z', u'z'},
    {"A", u'A', false, true, u'A', u'a'},
    {"Z", u'Z', false, true, u'Z', u'z'},
    {"at sign", u'@', false, false, u'@', u'@'},
    {"left bracket", u'[', false, false, u'[', u'['},
    {"backquote", u'`', false, false, u'`', u'`'},
    {"brace", u'{', false, false, u'{', u'{'},
    {"A grave 192", 192, false, true, 192, 224},
    {"Y acute 221", 221, false, true, 221, 253},
    {"thorn 222 has no partner", 222, false, false, 222, 222},
    {"sharp s 223", 223, false, false, 223, 223},
    {"a grave 224", 224, true, false, 192, 224},
    {"y acute 253", 253, true, false, 221, 253},
    {"small thorn 254", 254, false, false, 254, 254},
    {"y diaeresis 255", 255, false, false, 255, 255},
    {"times 215 is no letter", 215, false, false, 215, 215},
    {"divide 247 is no letter", 247, false, false, 247, 247},
    {"inverted question 191", 191, false, false, 191, 191},
    {"Z caron", 0x17D, false, false, 0x17D, 0x17D},
    {"z caron", 0x17E, false, false, 0x17E, 0x17E},
    {"Greek alpha", 0x3B1, false, false, 0x3B1, 0x3B1},
    {"DEL 127", 127, false, false, 127, 127},
};

// Each kCharCases row becomes its own test instance, so one wrong mapping fails only its own named
// test.
class CharCaseTest : public testing::TestWithParam<CharCase> {};

TEST_P(CharCaseTest, ClassAndMapping) {
  const CharCase& k = GetParam();
  EXPECT_EQ(IsLowerChar(k.c), k.lower);
  EXPECT_EQ(IsUpperChar(k.c), k.upper);
  // IsLetterChar must hold exactly when one of the two classes does, so 223, 254 and 255 are no
  // letters here.
  EXPECT_EQ(IsLetterChar(k.c), k.lower || k.upper);
  EXPECT_EQ(ToUpperChar(k.c), k.toUpper);
  EXPECT_EQ(ToLowerChar(k.c), k.toLower);
  // The QChar overloads must give the same mapping as the char16_t ones for every row.
  EXPECT_EQ(ToUpperChar(QChar(k.c)), QChar(k.toUpper));
  EXPECT_EQ(ToLowerChar(QChar(k.c)), QChar(k.toLower));
}

// The name generator replaces each non-alphanumeric character with an underscore, so "A grave 192"
// becomes A_grave_192; gtest rejects duplicate parameter names, so row names must stay distinct
// after this replacement.
INSTANTIATE_TEST_SUITE_P(Latin1, CharCaseTest, testing::ValuesIn(kCharCases),
                         [](const testing::TestParamInfo<CharCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// Checks all 65536 units against a closed rule: a letter is ASCII a-z or A-Z, or lies in 192-221
// or 224-253 with 215 and 247 left out, and its partner is exactly 32 away. For example 201 maps
// down to 233 and 233 back up to 201, while 254 lies outside both ranges and maps to itself.
TEST(TextUtilChars, WholeRangeFollowsTheFixedOffsetRule) {
  for (int code = 0; code < 0x10000; ++code) {
    const char16_t c = static_cast<char16_t>(code);
    const bool lower = (c >= u'a' && c <= u'z') || (code >= 224 && code <= 253 && code != 247);
    const bool upper = (c >= u'A' && c <= u'Z') || (code >= 192 && code <= 221 && code != 215);
    // ASSERT rather than EXPECT stops at the first mismatch, so a broken range reports one failure
    // instead of thousands; the streamed code names the failing unit.
    ASSERT_EQ(IsLowerChar(c), lower) << code;
    ASSERT_EQ(IsUpperChar(c), upper) << code;
    ASSERT_EQ(ToUpperChar(c), lower ? char16_t(code - 32) : c) << code;
    ASSERT_EQ(ToLowerChar(c), upper ? char16_t(code + 32) : c) << code;
    // A case change and back is the identity for every letter.
    if (lower) {
      ASSERT_EQ(ToLowerChar(ToUpperChar(c)), c) << code;
    }
    if (upper) {
      ASSERT_EQ(ToUpperChar(ToLowerChar(c)), c) << code;
    }
  }
}

// Only '0' to '9' count as digits, and '/' and ':' just outside them do not; only the space counts
// as blank, the tab does not.
TEST(TextUtilChars, PartEdgeCasesAndDigits) {
  EXPECT_EQ(ToUpperChar(char16_t(255)), 255);
  EXPECT_EQ(ToLowerChar(char16_t(222)), 222);
  EXPECT_FALSE(IsLetterChar(char16_t(223)));
  for (char16_t c = u'0'; c <= u'9'; ++c) EXPECT_TRUE(IsDigitChar(c));
  EXPECT_FALSE(IsDigitChar(u'/'));
  EXPECT_FALSE(IsDigitChar(u':'));
  EXPECT_FALSE(IsDigitChar(char16_t(0x661)));  // Arabic-Indic one is not a program digit
  EXPECT_TRUE(IsBlankChar(u' '));
  EXPECT_FALSE(IsBlankChar(u'\t'));
}

TEST(TextUtilChars, TextCaseHelpers) {
  // The whole-text helpers apply the per-character mapping: é becomes É, while ÿ and ß have no
  // capital here and stay; going down, Þ stays because 222 has no partner.
  EXPECT_EQ(ToUpperText(U(u"abc ÿéß")), U(u"ABC ÿÉß"));
  EXPECT_EQ(ToLowerText(U(u"ABC ÞÉ")), U(u"abc Þé"));
}

// × and ÷ are no case pair, whatever case operation runs.
TEST(TextUtilChars, TimesAndDivideSurviveEveryCaseOperation) {
  // Each sample goes through both text case helpers, six CycleCase presses over the whole text and
  // the three per-character accent functions; the symbols must survive each step and the length
  // must never change.
  for (const QString& original : {U(u"3×4"), U(u"3÷4"), U(u"a×b"), U(u"A÷B"), U(u"×"), U(u"÷")}) {
    SCOPED_TRACE(original.toStdString());
    const bool hasTimes = original.contains(QChar(215));
    const bool hasDivide = original.contains(QChar(247));
    // The check compares only whether 215 and 247 are present and the length, so it accepts
    // results whose letters changed case.
    auto check = [&](const QString& result) {
      EXPECT_EQ(result.contains(QChar(215)), hasTimes);
      EXPECT_EQ(result.contains(QChar(247)), hasDivide);
      EXPECT_EQ(result.size(), original.size());
    };
    check(ToUpperText(original));
    check(ToLowerText(original));
    QString cycled = original;
    // Six presses go past the point where CycleCaseSequence sees its round repeat, so each state
    // is applied to the symbols at least once.
    for (int press = 0; press < 6; ++press) {
      CycleCase(cycled, int(cycled.size()));
      check(cycled);
    }
    QString accent = original;
    for (int i = 0; i < accent.size(); ++i) {
      char16_t c = accent.at(i).unicode();
      // Only the return code is checked here: each accent function must report 0 for both symbols.
      if (c == 215 || c == 247) {
        EXPECT_EQ(CycleAccent(&c), 0);
        EXPECT_EQ(RemoveAccent(&c), 0);
        EXPECT_EQ(ToggleAcute(&c), 0);
      }
    }
  }
  // With no letter in the text, CycleCase returns 0 and leaves the string as it was, while any
  // text holding a letter returns 1.
  QString digits = U(u"3×4");
  EXPECT_EQ(CycleCase(digits, 3), 0);
  EXPECT_EQ(digits, U(u"3×4"));
  digits = U(u"3÷4");
  EXPECT_EQ(CycleCase(digits, 3), 0);
  EXPECT_EQ(digits, U(u"3÷4"));
  EXPECT_EQ(ToUpperChar(char16_t(247)), 247);
  EXPECT_EQ(ToLowerChar(char16_t(215)), 215);
}

// ---- Accents ----

TEST(TextUtilAccents, CycleAccentCycles) {
  // A start character and the characters that successive CycleAccent calls must produce from it,
  // one per call; each call must return 1.
  struct Cycle {
    char16_t start;
    std::vector<char16_t> steps;
  };
  // Lower vowels rotate through acute, grave, diaeresis and circumflex and back to the plain
  // letter, and other keys toggle between one partner and the base. S alone leaves its start for
  // good: the first press gives ß, the next lower s, and from then on it alternates between ß and
  // s.
  const Cycle cycles[] = {
      {u'a', {225, 224, 228, 226, u'a'}},  // á à ä â a
      {u'e', {233, 232, 235, 234, u'e'}},  // é è ë ê e
      {u'i', {237, 236, 239, 238, u'i'}},
      {u'o', {243, 242, 246, 244, u'o'}},
      {u'u', {250, 249, 252, 251, u'u'}},
      {u'S', {223, u's', 223, u's'}},  // ß s ß s
      {u's', {223, u's'}},
      {u'?', {191, u'?'}},
      {u'!', {161, u'!'}},
      {u'A', {196, u'A'}},
      {u'C', {199, u'C'}},
      {u'c', {231, u'c'}},
      {u'E', {201, u'E'}},
      {u'N', {209, u'N'}},
      {u'n', {241, u'n'}},
      {u'O', {214, u'O'}},
      {u'U', {220, u'U'}},
      {u'Z', {0x17D, u'Z'}},
  };
  for (const Cycle& cycle : cycles) {
    char16_t c = cycle.start;
    for (size_t i = 0; i < cycle.steps.size(); ++i) {
      EXPECT_EQ(CycleAccent(&c), 1) << int(cycle.start) << " step " << i;
      EXPECT_EQ(c, cycle.steps[i]) << int(cycle.start) << " step " << i;
    }
  }
  // Characters without an accent partner, including capital I, lower y and 255, must return 0 and
  // stay unchanged.
  for (char16_t c : {u'x', u'I', u'y', u'1', u' ', char16_t(255)}) {
    char16_t copy = c;
    EXPECT_EQ(CycleAccent(&copy), 0) << int(c);
    EXPECT_EQ(copy, c);
  }
}

TEST(TextUtilAccents, Toggles) {
  // A toggle on a letter that already bears its own accent gives the bare letter, on the bare
  // letter adds the accent, and on another accented form of the same vowel switches straight to
  // its own accent, as ë becomes é.
  struct Toggle {
    int (*fn)(char16_t*);
    char16_t from;
    char16_t to;
    int result;
  };
  const Toggle toggles[] = {
      {ToggleGrave, 225, 224, 1},                                       // á -> à
      {ToggleGrave, 224, u'a', 1},                                      // à -> a
      {ToggleGrave, u'a', 224, 1},                                      // a -> à
      {ToggleAcute, u'e', 233, 1},                                      // e -> é
      {ToggleAcute, 233, u'e', 1},                                      // é -> e
      {ToggleAcute, 235, 233, 1},                                       // ë -> é
      {ToggleHatAccent, u'o', 244, 1},                                  // o -> ô
      {ToggleHatAccent, 244, u'o', 1}, {ToggleHatAccent, 249, 251, 1},  // ù -> û
      {ToggleDiaeresis, u'i', 239, 1},                                  // i -> ï
      {ToggleDiaeresis, 239, u'i', 1}, {ToggleDiaeresis, 238, 239, 1},  // î -> ï
      {ToggleAcute, u'E', u'E', 0},  // capitals are not in the accent table
      {ToggleGrave, u'x', u'x', 0},    {ToggleDiaeresis, 255, 255, 0},
  };
  // The function pointer lets one loop check all four toggles, so each must have the signature
  // int(char16_t*).
  for (const Toggle& t : toggles) {
    char16_t c = t.from;
    EXPECT_EQ(t.fn(&c), t.result) << int(t.from);
    EXPECT_EQ(c, t.to) << int(t.from);
  }
}

TEST(TextUtilAccents, RemoveAccent) {
  struct Removal {
    char16_t from;
    char16_t to;
    int result;
  };
  // From 0xC0 on, past the accent keys' own letters: every accented capital, the rings, tildes
  // and strokes of either case, ý, ÿ, and the carons and diaeresis beside ž (Š š Ÿ); the
  // ligatures, eth, thorn and × are no accented letters.
  const Removal removals[] = {
      {0x17D, u'Z', 1}, {231, u'c', 1},   {161, u'!', 1},   {191, u'?', 1},    {223, u's', 1},
      {196, u'A', 1},   {201, u'E', 1},   {241, u'n', 1},   {225, u'a', 1},    {234, u'e', 1},
      {236, u'i', 1},   {246, u'o', 1},   {252, u'u', 1},   {u'a', u'a', 0},   {u'S', u'S', 0},
      {u'x', u'x', 0},  {255, u'y', 1},   {0xC0, u'A', 1},  {0xC1, u'A', 1},   {0xC2, u'A', 1},
      {0xC3, u'A', 1},  {0xC5, u'A', 1},  {0xC8, u'E', 1},  {0xCA, u'E', 1},   {0xCB, u'E', 1},
      {0xCC, u'I', 1},  {0xCF, u'I', 1},  {0xD2, u'O', 1},  {0xD4, u'O', 1},   {0xD5, u'O', 1},
      {0xD8, u'O', 1},  {0xD9, u'U', 1},  {0xDB, u'U', 1},  {0xDD, u'Y', 1},   {0xE3, u'a', 1},
      {0xE5, u'a', 1},  {0xF5, u'o', 1},  {0xF8, u'o', 1},  {0xFD, u'y', 1},   {0x17E, u'z', 1},
      {0xC6, 0xC6, 0},  {0xE6, 0xE6, 0},  {0xD0, 0xD0, 0},  {0xDE, 0xDE, 0},   {0xD7, 0xD7, 0},
      {0x160, u'S', 1}, {0x161, u's', 1}, {0x178, u'Y', 1}, {0x152, 0x152, 0}, {0x153, 0x153, 0},
  };
  // RemoveAccent also undoes the non-letter partners that CycleAccent makes: ¡ goes back to !, ¿
  // to ?, and ß to s. Rows returning 0 expect the character unchanged.
  for (const Removal& r : removals) {
    char16_t c = r.from;
    EXPECT_EQ(RemoveAccent(&c), r.result) << int(r.from);
    EXPECT_EQ(c, r.to) << int(r.from);
  }
}

// ---- Case cycling ----

TEST(TextUtilCase, CycleCaseSequence) {
  // Each press on the whole text moves to the next state: first letter capital, each word capital,
  // all capitals, all lower, then round again, so the fifth result equals the first.
  QString text = QStringLiteral("hello world");
  const char* expected[] = {"Hello world", "Hello World", "HELLO WORLD", "hello world",
                            "Hello world"};
  for (const char* step : expected) {
    EXPECT_EQ(CycleCase(text, int(text.size())), 1);
    EXPECT_EQ(text, QString::fromLatin1(step));
  }
}

TEST(TextUtilCase, CycleCaseTable) {
  // count is how many leading units CycleCase may read and change; result is its expected return
  // code.
  struct Case {
    const char16_t* before;
    int count;
    const char16_t* after;
    int result;
  };
  // CycleCase picks the next state from the present shape of the text within the count: mixed
  // input such as hELLO first becomes sentence case, and AbC with two capitals goes to all
  // capitals. Text past the count is never changed, and a count past the end is cut to the length.
  const Case cases[] = {
      {u"  x", 3, u"  X", 1},
      {u"123", 3, u"123", 0},
      {u"", 0, u"", 0},
      {u"A", 1, u"a", 1},                       // 2: lone capital at the end
      {u"Ab", 1, u"ab", 1},                     // the count ends after the capital
      {u"hELLO", 5, u"Hello", 1},               // 1
      {u"Hello wORLD", 11, u"Hello World", 1},  // 3: the rest of each word lower
      {u"HELLO world", 11, u"Hello World", 1},  // 3: the current word's rest lower too
      {u"Ab-cd", 5, u"Ab-Cd", 1},               // 3
      {u"AbC", 3, u"ABC", 1},                   // 4
      {u"ABC DEF", 7, u"abc def", 1},           // 5
      {u"1ABC", 4, u"1abc", 1},                 // 5 from the first letter
      {u"hello world", 5, u"Hello world", 1},   // only within the count
      {u"Hello World", 5, u"HELLO World", 1},
      {u"école", 5, u"École", 1},
      {u"ÉCOLE", 5, u"école", 1},
      {u"Über alles", 10, u"Über Alles", 1},
      {u"xyz", 99, u"Xyz", 1},  // the count is cut to the text
      {u"ßa", 2, u"ßA", 1},     // ß is no letter: 'a' is the first letter
  };
  // The first message streams text after the call has changed it; the second rebuilds the original
  // input.
  for (const Case& c : cases) {
    QString text = U(c.before);
    EXPECT_EQ(CycleCase(text, c.count), c.result) << text.toStdString();
    EXPECT_EQ(text, U(c.after)) << U(c.before).toStdString();
  }
}

TEST(TextUtilCase, CycleCaseOnBuffer) {
  char16_t buffer[] = u"abc def";
  EXPECT_EQ(CycleCase(buffer, 7), 1);
  EXPECT_EQ(QString::fromUtf16(buffer), QStringLiteral("Abc def"));
  // A count of 0 or a null buffer must return 0 and write nothing.
  EXPECT_EQ(CycleCase(buffer, 0), 0);
  EXPECT_EQ(CycleCase(static_cast<char16_t*>(nullptr), 3), 0);
}

// ---- Search and comparison ----

TEST(TextUtilSearch, Characters) {
  const QString text = QStringLiteral("a,b;c,d");
  EXPECT_EQ(FindChar(text, u','), 1);
  EXPECT_EQ(FindChar(text, u'x'), -1);
  // Searching for 0 finds the end of the text, so it returns the length, 7 here and 0 for an empty
  // string, rather than -1.
  EXPECT_EQ(FindChar(text, 0), 7);
  EXPECT_EQ(FindChar(QString(), 0), 0);
  // The earlier hit of the two wins: ';' at 3 comes before 'd' at 6.
  EXPECT_EQ(FindEitherChar(text, u';', u'd'), 3);
  EXPECT_EQ(FindEitherChar(text, u'x', u'y'), -1);
  EXPECT_EQ(FindLastChar(text, u','), 5);
  EXPECT_EQ(FindLastChar(text, u'x'), -1);
  EXPECT_EQ(CountChar(text, u','), 2);
  EXPECT_EQ(CountChar(text, u'x'), 0);
}

TEST(TextUtilSearch, StartsWithNoCase) {
  // The prefix match folds case, Latin-1 pairs included, so é matches É; an empty prefix always
  // matches and a prefix longer than the text never does.
  EXPECT_TRUE(StartsWithNoCase(QStringLiteral("Hello"), QStringLiteral("hEL")));
  EXPECT_TRUE(StartsWithNoCase(QStringLiteral("Hello"), QString()));
  EXPECT_FALSE(StartsWithNoCase(QStringLiteral("He"), QStringLiteral("Hel")));
  EXPECT_FALSE(StartsWithNoCase(QStringLiteral("Hello"), QStringLiteral("Hex")));
  EXPECT_TRUE(StartsWithNoCase(U(u"École"), U(u"é")));
}

// Shared row type for the comparison tables; n is read only by CompareNoCaseN, and expected is
// exactly -1, 0 or 1, so the helpers must return those values, not just any sign.
struct Comparison {
  const char16_t* a;
  const char16_t* b;
  int n;
  int expected;
};

TEST(TextUtilCompare, CompareNoCase) {
  // Case is folded with the file's own mapping, so é equals É, but ÿ (255) does not equal Ÿ (376,
  // no partner here) and sorts below it. Symbols compare by code, so × (215) comes before ÷ (247).
  const Comparison cases[] = {
      {u"abc", u"ABC", 0, 0}, {u"abc", u"abd", 0, -1}, {u"abd", u"ABC", 0, 1},
      {u"ab", u"abc", 0, -1}, {u"abc", u"ab", 0, 1},   {u"", u"", 0, 0},
      {u"é", u"É", 0, 0},     {u"ÿ", u"Ÿ", 0, -1},     {u"a", u"[", 0, -1},  // 'A' < '['
      {u"×", u"÷", 0, -1},
  };
  for (const Comparison& c : cases)
    EXPECT_EQ(CompareNoCase(U(c.a), U(c.b)), c.expected)
        << U(c.a).toStdString() << " / " << U(c.b).toStdString();
}

TEST(TextUtilCompare, CompareNoCaseN) {
  const Comparison cases[] = {
      {u"abc", u"ABCd", 3, 0}, {u"abc", u"abc", 5, -1}, {u"abcd", u"abcx", 3, 1},
      {u"abc", u"abd", 3, -1}, {u"abd", u"abc", 3, 1},  {u"abc", u"ab", 3, 1},
      {u"", u"abc", 0, 0},     {u"a", u"abc", 0, 1},    {u"ab", u"ab", 2, 0},
      {u"ab", u"", 2, 1},
  };
  // n is streamed with both strings so a failing row can be told apart.
  for (const Comparison& c : cases)
    EXPECT_EQ(CompareNoCaseN(U(c.a), U(c.b), c.n), c.expected)
        << U(c.a).toStdString() << " / " << U(c.b).toStdString() << " / " << c.n;
}

TEST(TextUtilCompare, CompareNoCaseTrimmed) {
  // Trailing blanks on either side are ignored and case is folded. Here the longer string sorts
  // first: abc against abcd gives 1, and abc against "abc  d" also gives 1, because the blanks are
  // followed by more text.
  const Comparison cases[] = {
      {u"abc", u"ABC   ", 0, 0}, {u"abc   ", u"ABC", 0, 0}, {u"abc", u"abcd", 0, 1},
      {u"abcd", u"abc", 0, -1},  {u"abc", u"abc  d", 0, 1}, {u"abc", u"abd", 0, -1},
      {u"", u"  ", 0, 0},        {u"", u"", 0, 0},          {u"ABC", u"abc", 0, 0},
  };
  for (const Comparison& c : cases)
    EXPECT_EQ(CompareNoCaseTrimmed(U(c.a), U(c.b)), c.expected)
        << U(c.a).toStdString() << " / " << U(c.b).toStdString();
}

TEST(TextUtilCompare, CompareNatural) {
  // Digit runs compare by value, so 9 sorts before 10 and "1,000" after 999, with the comma read
  // as part of the number. 10 and 10.0 compare equal, 2.5 sorts after 2.25, and letters compare
  // without case, so A1 comes before b1.
  const Comparison cases[] = {
      {u"Item 9", u"Item 10", 0, -1},
      {u"item 10", u"Item 10.0", 0, 0},
      {u"Item 9b", u"Item 10b", 0, 1},
      {u"Item 10", u"Item 9", 0, 1},
      {u"Item 2.5", u"Item 2.25", 0, 1},
      {u"abc", u"ABD", 0, -1},
      {u"abc", u"ab", 0, 1},
      {u"", u"", 0, 0},
      {u"A1", u"b1", 0, -1},
      {u"x 1,000", u"x 999", 0, 1},
  };
  for (const Comparison& c : cases)
    EXPECT_EQ(CompareNatural(U(c.a), U(c.b)), c.expected)
        << U(c.a).toStdString() << " / " << U(c.b).toStdString();
}

TEST(TextUtilSearch, FindWord) {
  // start is the first index searched; noCase and exact hold the positions FindWordNoCase and
  // FindWord must return, -1 for no match.
  struct Case {
    const char16_t* text;
    const char16_t* word;
    bool whole;
    int start;
    int noCase;
    int exact;
  };
  // With whole set, a match may not sit inside a longer word: "at" in "the cat sat" is rejected
  // both times, and "cat" in "cats cat" skips the first hit and lands at 5. An empty word matches
  // at 0, and a start past the end gives -1. Only the case-blind search finds école at 0 in ÉCOLE.
  const Case cases[] = {
      {u"the cat sat", u"CAT", false, 0, 4, -1},
      {u"the cat sat", u"cat", false, 0, 4, 4},
      {u"the cat sat", u"at", false, 0, 5, 5},
      {u"the cat sat", u"at", false, 6, 9, 9},
      {u"the cat sat", u"at", true, 0, -1, -1},
      {u"the cat sat", u"sat", true, 0, 8, 8},
      {u"the cat sat", u"the", true, 0, 0, 0},
      {u"cats cat", u"cat", true, 0, 5, 5},
      {u"abc", u"", false, 0, 0, 0},
      {u"abc", u"b", false, 4, -1, -1},  // text shorter than start
      {u"abc", u"abcd", false, 0, -1, -1},
      {u"ÉCOLE école", u"école", true, 0, 0, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindWordNoCase(U(c.text), U(c.word), c.whole, c.start), c.noCase)
        << U(c.text).toStdString() << " / " << U(c.word).toStdString();
    EXPECT_EQ(FindWord(U(c.text), U(c.word), c.whole, c.start), c.exact)
        << U(c.text).toStdString() << " / " << U(c.word).toStdString();
  }
}

TEST(TextUtilSearch, FindLastWordNoCase) {
  // Matches of cat begin at 0, 4, 9 (inside scat) and 13. A bound of 12 puts 13 out of reach, so 9
  // is found, or 4 when whole words are required; -1 and a bound past the end both search the
  // whole text.
  const QString text = QStringLiteral("cat Cat scat cat");
  EXPECT_EQ(FindLastWordNoCase(text, QStringLiteral("CAT"), false, -1), 13);
  EXPECT_EQ(FindLastWordNoCase(text, QStringLiteral("cat"), false, 12), 9);
  EXPECT_EQ(FindLastWordNoCase(text, QStringLiteral("cat"), true, 12), 4);
  EXPECT_EQ(FindLastWordNoCase(text, QStringLiteral("cat"), false, 99), 13);  // ignored
  EXPECT_EQ(FindLastWordNoCase(text, QStringLiteral("dog"), false, -1), -1);
  EXPECT_EQ(FindLastWordNoCase(QStringLiteral("ab"), QStringLiteral("abc"), false, -1), -1);
  EXPECT_EQ(FindLastWordNoCase(text, QString(), false, -1), 0);
}

TEST(TextUtilSearch, IsWebAddress) {
  EXPECT_TRUE(IsWebAddress(QStringLiteral("http://example.org")));
  EXPECT_TRUE(IsWebAddress(QStringLiteral("  HTTPS://example.org")));
  EXPECT_TRUE(IsWebAddress(QStringLiteral("HtTp://")));
  EXPECT_FALSE(IsWebAddress(QStringLiteral("ftp://example.org")));
  EXPECT_FALSE(IsWebAddress(QStringLiteral("http:/x")));
  EXPECT_FALSE(IsWebAddress(QStringLiteral("www.example.org")));
  EXPECT_FALSE(IsWebAddress(QString()));
}

// ---- Copy, trim and edit ----

// A character outside the basic plane is two UTF-16 units; a cut to a length keeps it whole or
// drops it, never keeping its first half.
TEST(TextUtilEdit, CutsToALengthKeepCharactersWhole) {
  const QString smile = QString::fromUtf16(u"\U0001F600");
  const QString text = QStringLiteral("ab") + smile + QStringLiteral("c");  // a b hi lo c
  struct Case {
    qsizetype length;
    qsizetype kept;
  };
  // Each row pairs a requested length with the units kept. The pair fills units 2 and 3, so asking
  // for 3 would split it and only 2 are kept; 4 keeps the pair, a negative length keeps nothing
  // and any length past the end keeps all 5.
  for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{4, 4},
                        Case{5, 5}, Case{9, 5}}) {
    EXPECT_EQ(WholeCharsLength(text, c.length), c.kept) << c.length;
    EXPECT_EQ(LeftWholeChars(text, c.length), text.left(c.kept)) << c.length;
    QString cut = text;
    TruncateWholeChars(cut, c.length);
    EXPECT_EQ(cut, text.left(c.kept)) << c.length;
  }
  // A lone half already in the text is cut as any other unit.
  const QString lone = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b");
  EXPECT_EQ(WholeCharsLength(lone, 2), 2);
  // The last character goes whole.
  QString chopped = QStringLiteral("ab") + smile;
  ChopLastChar(chopped);
  EXPECT_EQ(chopped, QStringLiteral("ab"));
  ChopLastChar(chopped);
  EXPECT_EQ(chopped, QStringLiteral("a"));
  // On an empty string ChopLastChar must leave it empty and do nothing else.
  chopped.clear();
  ChopLastChar(chopped);
  EXPECT_TRUE(chopped.isEmpty());
  // The copying helpers cut the same way.
  QString out;
  EXPECT_EQ(CopyLeft(out, text, 3), 1);
  EXPECT_EQ(out, QStringLiteral("ab"));
  // The array starts uninitialised, so the check relies on CopyTextN writing a terminator after
  // the copied units.
  std::array<char16_t, 4> buffer;
  EXPECT_EQ(CopyTextN(buffer.data(), 4, text, 9), 2);  // room for three units: the pair is cut
  EXPECT_EQ(QString::fromUtf16(buffer.data()), QStringLiteral("ab"));
  QString appended = QStringLiteral("x");
  AppendChars(appended, text, 3);
  EXPECT_EQ(appended, QStringLiteral("xab"));
}

TEST(TextUtilEdit, CopyLeft) {
  QString out = QStringLiteral("old");
  // CopyLeft replaces the old content, cuts the count to the source length, leaves the target
  // empty for a count of 0, and returns 1 on success.
  EXPECT_EQ(CopyLeft(out, QStringLiteral("abcdef"), 3), 1);
  EXPECT_EQ(out, QStringLiteral("abc"));
  EXPECT_EQ(CopyLeft(out, QStringLiteral("ab"), 5), 1);
  EXPECT_EQ(out, QStringLiteral("ab"));
  EXPECT_EQ(CopyLeft(out, QStringLiteral("ab"), 0), 1);
  EXPECT_EQ(out, QString());
}

TEST(TextUtilEdit, CopyLeftReportsAllocationFailure) {
  // The glitch report writes a glitch file: keep it inside a temporary folder.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Clearing the log state first makes the glitch counters start from zero, so the checks below
  // see only this test's glitch.
  ResetLogState();
  // When the test body ends, the guard puts back the saved hooks and clears the log state again,
  // so later tests run with the normal logging setup.
  struct HookRestore {
    LogHooks saved = GetLogHooks();
    ~HookRestore() {
      GetLogHooks() = saved;
      ResetLogState();
    }
  } restore;
  LogHooks& hooks = GetLogHooks();
  // Both folder hooks point into the temporary folder and the report sender is empty, so the
  // glitch leaves no file or report outside the test.
  hooks.roamingDataFolder = [&] { return folder.path(); };
  hooks.myDocumentsFolder = [&] { return folder.path(); };
  hooks.sendGlitchReport = [](std::int64_t) {};
  g_logFolderOverride = 0;

  QString out = QStringLiteral("old");
  // Setting the counter to 1 makes the next CopyLeft take its failure path once: it returns 0,
  // empties the target, records one glitch and counts the counter down to 0, so the following call
  // succeeds normally.
  g_copyLeftFailuresForTest = 1;
  EXPECT_EQ(CopyLeft(out, QStringLiteral("abcdef"), 3), 0);
  EXPECT_TRUE(out.isEmpty());
  EXPECT_EQ(g_glitchCount, 1);
  EXPECT_EQ(g_firstGlitchCode, 20248);
  EXPECT_EQ(g_firstGlitchNumber, 1);
  EXPECT_EQ(g_copyLeftFailuresForTest, 0);
  EXPECT_EQ(CopyLeft(out, QStringLiteral("abcdef"), 3), 1);
  EXPECT_EQ(out, QStringLiteral("abc"));
}

TEST(TextUtilEdit, CopyTextN) {
  std::array<char16_t, 5> out;
  out.fill(u'#');
  // The size counts the terminator: with 5 units at most 4 characters are copied, and the return
  // is the number copied. A size of 0 writes nothing, and a size of 1 writes only the terminator.
  EXPECT_EQ(CopyTextN(out.data(), 5, QStringLiteral("abcdefgh"), 10), 4);
  EXPECT_EQ(QString::fromUtf16(out.data()), QStringLiteral("abcd"));
  EXPECT_EQ(CopyTextN(out.data(), 5, QStringLiteral("abcdefgh"), 2), 2);
  EXPECT_EQ(QString::fromUtf16(out.data()), QStringLiteral("ab"));
  EXPECT_EQ(CopyTextN(out.data(), 5, QStringLiteral("x"), 3), 1);
  EXPECT_EQ(QString::fromUtf16(out.data()), QStringLiteral("x"));
  out.fill(u'#');
  EXPECT_EQ(CopyTextN(out.data(), 0, QStringLiteral("abc"), 3), 0);
  EXPECT_EQ(out[0], u'#');  // nothing written
  EXPECT_EQ(CopyTextN(out.data(), 1, QStringLiteral("abc"), 3), 0);
  EXPECT_EQ(out[0], 0);
}

TEST(TextUtilEdit, AppendChars) {
  QString s = QStringLiteral("ab");
  // The count is cut to the source length, and a count of 0 appends nothing.
  AppendChars(s, QStringLiteral("cdef"), 2);
  EXPECT_EQ(s, QStringLiteral("abcd"));
  AppendChars(s, QStringLiteral("xy"), 10);
  EXPECT_EQ(s, QStringLiteral("abcdxy"));
  AppendChars(s, QStringLiteral("z"), 0);
  EXPECT_EQ(s, QStringLiteral("abcdxy"));
}

TEST(TextUtilEdit, SkipBlanks) {
  const char16_t* text = u"   x y";
  const char16_t* cursor = text;
  // The pointer form moves the cursor past leading spaces, so a second call does not move it
  // again; the index form returns the first non-blank index from the given start, or the length if
  // only blanks follow.
  SkipBlanks(cursor);
  EXPECT_EQ(cursor, text + 3);
  SkipBlanks(cursor);
  EXPECT_EQ(cursor, text + 3);
  EXPECT_EQ(SkipBlanks(QStringLiteral("a  b"), 1), 3);
  EXPECT_EQ(SkipBlanks(QStringLiteral("   "), 0), 3);
}

TEST(TextUtilEdit, Trim) {
  // trimText is what TrimText returns, 1 when anything was removed and 0 otherwise; trailingCut is
  // what TrimTrailingBlanks returns.
  struct Case {
    const char* before;
    const char* after;
    int trimText;
    int trailingCut;
  };
  // TrimTrailingBlanks returns the new length after a cut, 6 for "  ab c  " and 0 for all blanks,
  // and -1 when there were no trailing blanks. Only spaces count as blanks, so tabs are kept.
  const Case cases[] = {
      {"  ab c  ", "ab c", 1, 6},  {"ab", "ab", 0, -1}, {"ab  ", "ab", 1, 2},
      {"  ab", "ab", 1, -1},       {"    ", "", 1, 0},  {"", "", 0, -1},
      {"\tab\t", "\tab\t", 0, -1},
  };
  for (const Case& c : cases) {
    QString text = QString::fromLatin1(c.before);
    EXPECT_EQ(TrimText(text), c.trimText) << c.before;
    EXPECT_EQ(text, QString::fromLatin1(c.after)) << c.before;
    text = QString::fromLatin1(c.before);
    EXPECT_EQ(TrimTrailingBlanks(text), c.trailingCut) << c.before;
  }
  // TrimString also stops at an embedded 0: the 0 and everything after it are dropped, and the
  // blanks around "pack 2" are trimmed.
  QString s = QStringLiteral(" pack 2 ");
  s += QChar(0);
  s += QStringLiteral("rest");
  TrimString(s);
  EXPECT_EQ(s, QStringLiteral("pack 2"));
}

TEST(TextUtilEdit, ShiftText) {
  struct Case {
    const char* before;
    int pos;
    int shift;
    const char* after;
  };
  // A positive shift moves the text from pos rightwards, leaving the old units in the gap and
  // spaces past the old end (abcdef, 5, 3 gives "abcdef  f"). A negative shift deletes the units
  // just before pos. A pos past the end, a zero shift or a deletion that would reach before the
  // start leaves the text unchanged.
  const Case cases[] = {
      {"abcdef", 2, 0, "abcdef"},   {"abcdef", 7, 2, "abcdef"},    {"abcdef", 2, 2, "abcdcdef"},
      {"abcdef", 6, 2, "abcdef  "}, {"abcdef", 5, 3, "abcdef  f"}, {"abcdef", 4, -2, "abef"},
      {"abcdef", 1, -2, "abcdef"},  {"abcdef", 6, -6, ""},         {"abc", 0, 1, "aabc"},
  };
  for (const Case& c : cases) {
    QString text = QString::fromLatin1(c.before);
    ShiftText(text, c.pos, c.shift);
    EXPECT_EQ(text, QString::fromLatin1(c.after)) << c.before << " " << c.pos << " " << c.shift;
  }
}

TEST(TextUtilEdit, RemoveMnemonicAndQuote) {
  QString out;
  // A single & before a letter is dropped, while a doubled && is kept as written.
  RemoveMnemonic(QStringLiteral("&File && more"), out);
  EXPECT_EQ(out, QStringLiteral("File && more"));
  RemoveMnemonic(QStringLiteral("Plain"), out);
  EXPECT_EQ(out, QStringLiteral("Plain"));
  QString s = QStringLiteral("say \"hi\"");
  // Quoting wraps the field in quotes and doubles each inner quote; an empty field becomes a pair
  // of quotes.
  QuoteCsvField(s);
  EXPECT_EQ(s, QStringLiteral("\"say \"\"hi\"\"\""));
  s.clear();
  QuoteCsvField(s);
  EXPECT_EQ(s, QStringLiteral("\"\""));
}

TEST(TextUtilEdit, LineBreakEncoding) {
  // Each CR LF pair and each lone CR becomes one DEL (127), and a lone LF is dropped. Decoding
  // turns each DEL back into CR LF, so only text whose breaks are all CR LF survives the round
  // trip unchanged.
  const QString del(QChar(char16_t(127)));
  struct Case {
    QString plain;
    QString encoded;
  };
  const Case encodeCases[] = {
      {QStringLiteral("one\r\ntwo"), QStringLiteral("one") + del + QStringLiteral("two")},
      {QStringLiteral("one\ntwo"), QStringLiteral("onetwo")},
      {QStringLiteral("one\rtwo"), QStringLiteral("one") + del + QStringLiteral("two")},
      {QStringLiteral("a\r\n\r\nb\r\n"),
       QStringLiteral("a") + del + del + QStringLiteral("b") + del},
      {QStringLiteral("plain"), QStringLiteral("plain")},
      {QString(), QString()},
  };
  for (const Case& c : encodeCases) EXPECT_EQ(EncodeLineBreaks(c.plain), c.encoded);
  EXPECT_EQ(DecodeLineBreaks(QStringLiteral("one") + del + QStringLiteral("two")),
            QStringLiteral("one\r\ntwo"));
  EXPECT_EQ(DecodeLineBreaks(del + del), QStringLiteral("\r\n\r\n"));
  EXPECT_EQ(DecodeLineBreaks(QStringLiteral("x")), QStringLiteral("x"));
  const QString text = QStringLiteral("first\r\nsecond\r\nthird");
  EXPECT_EQ(DecodeLineBreaks(EncodeLineBreaks(text)), text);
}

// ---- Fields ----

TEST(TextUtilFields, GetCommaItem) {
  // Items are counted from 0 and trimmed of blanks; a negative index, an index past the last item
  // or an empty item gives an empty string.
  const QString text = QStringLiteral("a, b ,c");
  const char* expected[] = {"a", "b", "c", ""};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GetCommaItem(text, i), QString::fromLatin1(expected[i]));
  EXPECT_EQ(GetCommaItem(text, -1), QString());
  EXPECT_EQ(GetCommaItem(QStringLiteral(",,x"), 1), QString());
  EXPECT_EQ(GetCommaItem(QStringLiteral(",,x"), 2), QStringLiteral("x"));
  EXPECT_EQ(GetCommaItem(QString(), 0), QString());
}

TEST(TextUtilFields, TakeField) {
  struct Case {
    const char* before;
    char16_t separator;
    const char* field;
    const char* rest;
  };
  // TakeField removes and returns the trimmed text before the first separator and leaves the
  // untrimmed text after it; with no separator it takes the whole trimmed string and leaves s
  // empty.
  const Case cases[] = {
      {" a , b,c", u',', "a", " b,c"}, {",b", u',', "", "b"}, {"  whole  ", u',', "whole", ""},
      {"x;y", u';', "x", "y"},         {"", u',', "", ""},    {"a,", u',', "a", ""},
  };
  for (const Case& c : cases) {
    QString s = QString::fromLatin1(c.before);
    EXPECT_EQ(TakeField(s, c.separator), QString::fromLatin1(c.field)) << c.before;
    EXPECT_EQ(s, QString::fromLatin1(c.rest)) << c.before;
  }
}

TEST(TextUtilFields, TakeCsvField) {
  struct Case {
    const char* before;
    const char* field;
    const char* rest;
  };
  // A quoted field ends at a quote not followed by another, doubled quotes inside become one, and
  // blanks inside and around the quotes are trimmed. The rest starts just after the closing quote,
  // so its comma stays, while an unquoted field's comma is removed. An unclosed quote takes
  // everything to the end.
  const Case cases[] = {
      {"\"say \"\"hi\"\" \",next", "say \"hi\"", ",next"},
      {"  \" padded \" tail", "padded", " tail"},
      {"\"no end \"\"quote ", "no end \"quote", ""},  // the rest, untrimmed
      {" a , b", "a", " b"},
      {"plain", "plain", ""},
      {"\"\"", "", ""},
  };
  for (const Case& c : cases) {
    QString s = QString::fromLatin1(c.before);
    EXPECT_EQ(TakeCsvField(s), QString::fromLatin1(c.field)) << c.before;
    EXPECT_EQ(s, QString::fromLatin1(c.rest)) << c.before;
  }
  // Quoting and taking back give the field again.
  QString quoted = QStringLiteral("He said \"no\", twice");
  QuoteCsvField(quoted);
  quoted += QStringLiteral(",x");
  EXPECT_EQ(TakeCsvField(quoted), QStringLiteral("He said \"no\", twice"));
  EXPECT_EQ(quoted, QStringLiteral(",x"));
}

TEST(TextUtilFields, SplitTrailingNumber) {
  struct Case {
    const char* before;
    int number;
    const char* after;
  };
  // A final number of one to four digits after a space is split off: its value is returned, and
  // the digits and the one space before them are removed, so "Box  7" keeps "Box ". Leading zeros
  // are allowed. Five digits, no space, nothing before the space, a trailing space or a tab give
  // -1 and leave the text alone.
  const Case cases[] = {
      {"Box 12", 12, "Box"},   {"a 1", 1, "a"},
      {"Box  7", 7, "Box "},   {"Box 9999", 9999, "Box"},
      {"Box 0012", 12, "Box"}, {"Box12", -1, "Box12"},
      {"12", -1, "12"},        {"Box 12345", -1, "Box 12345"},
      {"Box ", -1, "Box "},    {" 12", -1, " 12"},
      {"a b", -1, "a b"},      {"", -1, ""},
      {"x\t3", -1, "x\t3"},
  };
  for (const Case& c : cases) {
    QString s = QString::fromLatin1(c.before);
    EXPECT_EQ(SplitTrailingNumber(s), c.number) << c.before;
    EXPECT_EQ(s, QString::fromLatin1(c.after)) << c.before;
  }
}

// ---- Product and tool names ----

TEST(TextUtilProducts, OnlyThisProgramsKindIsKnown) {
  // Only kind 3 gives a name and version digit; every other kind, negative ones included, gives an
  // empty name and 0.
  EXPECT_EQ(GetProductName(3), QStringLiteral("Zephorin"));
  EXPECT_EQ(GetProductVersionDigit(3), 3);
  EXPECT_EQ(GetProductName(3) + QString::number(GetProductVersionDigit(3)),
            QStringLiteral("Zephorin3"));
  for (int kind : {-1, 0, 1, 2, 4, 99}) {
    EXPECT_TRUE(GetProductName(kind).isEmpty()) << kind;
    EXPECT_EQ(GetProductVersionDigit(kind), 0) << kind;
  }
  // No tool number from -1 to 11 has a name.
  for (int number = -1; number <= 11; ++number) EXPECT_TRUE(GetToolName(number).isEmpty());
  // g_productKind starts at 3 here, and ResetProductKind puts it back after the overwrite, so the
  // global is left as the test found it.
  EXPECT_EQ(g_productKind, 3);
  g_productKind = 5;
  ResetProductKind();
  EXPECT_EQ(g_productKind, 3);
}

}  // namespace
