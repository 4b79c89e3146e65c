// Finding the words of a text and deciding whether each is known.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spell_fixture.h"

using namespace spelltest;

namespace {

// One expected word: the upper-case, accent-free form the checker reports, and its start and end
// as character offsets into the working text, end exclusive; in "Tom's hat", HAT runs from 6 to 9.
struct FoundWord {
  const char* word;
  int start;
  int end;
};

// A named text with every word expected from it, in order; the name also becomes the test's name
// and its printed form.
struct ExtractionCase {
  const char* name;
  const char16_t* text;
  std::vector<FoundWord> words;
};

const ExtractionCase kExtractionCases[] = {
    {"closing 's stays outside", u"Tom's hat", {{"TOM", 0, 3}, {"S", 4, 5}, {"HAT", 6, 9}}},
    {"apostrophe inside", u"don't", {{"DON'T", 0, 5}}},
    {"apostrophe s inside a word", u"bo'sun", {{"BO'SUN", 0, 6}}},
    {"apostrophe s before a hyphen", u"cat's-eye", {{"CAT", 0, 3}, {"S-EYE", 4, 9}}},
    {"closing apostrophe", u"goin' home", {{"GOIN", 0, 4}, {"HOME", 6, 10}}},
    {"leading and closing quotes", u"'quoted' words", {{"QUOTED", 1, 7}, {"WORDS", 9, 14}}},
    {"closing hyphen", u"Ca- x", {{"CA-", 0, 3}, {"X", 4, 5}}},
    {"hyphens inside", u"ice-cream, jam", {{"ICE-CREAM", 0, 9}, {"JAM", 11, 14}}},
    {"accents removed", u"\u00c9clair na\u00efve", {{"ECLAIR", 0, 6}, {"NAIVE", 7, 12}}},
    // Every accented capital, and the rings, tildes and strokes of either case, are letters.
    {"circumflex capitals", u"CR\u00caPE R\u00d4LE", {{"CREPE", 0, 5}, {"ROLE", 6, 10}}},
    {"grave and acute capitals",
     u"D\u00c9J\u00c0 \u00c0 \u00c8RE",
     {{"DEJA", 0, 4}, {"A", 5, 6}, {"ERE", 7, 10}}},
    {"ring capital", u"\u00c5ngstr\u00f6m", {{"ANGSTROM", 0, 8}}},
    {"ring, tilde and stroke",
     u"\u00e5r s\u00e3o p\u00f5e \u00f8re S\u00c3O \u00d8RE",
     {{"AR", 0, 2},
      {"SAO", 3, 6},
      {"POE", 7, 10},
      {"ORE", 11, 14},
      {"SAO", 15, 18},
      {"ORE", 19, 22}}},
    {"other capitals",
     u"\u00ccL \u00cdO \u00ceLE \u00cfLE \u00d2O \u00d3O \u00d9U \u00daU \u00dbU "
     u"\u00cbL \u00c1S \u00c2S \u00ddR \u00fdr",
     {{"IL", 0, 2},
      {"IO", 3, 5},
      {"ILE", 6, 9},
      {"ILE", 10, 13},
      {"OO", 14, 16},
      {"OO", 17, 19},
      {"UU", 20, 22},
      {"UU", 23, 25},
      {"UU", 26, 28},
      {"EL", 29, 31},
      {"AS", 32, 34},
      {"AS", 35, 37},
      {"YR", 38, 40},
      {"YR", 41, 43}}},
    // A ligature is its two letters in the word looked up, one character of the text.
    {"ligatures are two letters",
     u"\u00c6on encyclop\u00e6dia man\u0153uvre \u0152UVRE",
     {{"AEON", 0, 3}, {"ENCYCLOPAEDIA", 4, 16}, {"MANOEUVRE", 17, 25}, {"OEUVRE", 26, 31}}},
    {"eth and thorn stay signs", u"\u00d0a \u00fea", {{"A", 1, 2}, {"A", 4, 5}}},
    {"caron and diaeresis beside z",
     u"\u0160IMON \u0161ip \u0178ES \u00ffes \u017dOO",
     {{"SIMON", 0, 5}, {"SIP", 6, 9}, {"YES", 10, 13}, {"YES", 14, 17}, {"ZOO", 18, 21}}},
    {"digits end a word", u"3D model2go", {{"D", 1, 2}, {"MODEL", 3, 8}, {"GO", 9, 11}}},
    {"stored line break", u"one\u007ftwo", {{"ONE", 0, 3}, {"TWO", 4, 7}}},
    {"only signs", u" -- ' 42 ", {}},
    {"empty", u"", {}},
};

// gtest finds this overload by argument-dependent lookup, so a failing case is printed by its name
// instead of as raw bytes.
void PrintTo(const ExtractionCase& c, std::ostream* os) { *os << c.name; }

// An empty fixture, needed only so that TEST_P can take the cases as parameters.
class ExtractionTest : public testing::TestWithParam<ExtractionCase> {};

// Each expected word needs a successful NextWord; the ASSERT stops the case on a missing word, so
// GetWord is never read from a stale word. Once the words run out, NextWord must give 0 and leave
// an empty span.
TEST_P(ExtractionTest, FindsTheWordsInOrder) {
  const ExtractionCase& c = GetParam();
  CSpell checker;
  checker.SetWorkingText(QString::fromUtf16(c.text));
  for (const FoundWord& w : c.words) {
    ASSERT_EQ(checker.NextWord(), 1) << w.word;
    EXPECT_EQ(checker.GetWord(), QString::fromLatin1(w.word));
    EXPECT_EQ(checker.GetWordStart(), w.start) << w.word;
    EXPECT_EQ(checker.GetWordEnd(), w.end) << w.word;
  }
  EXPECT_EQ(checker.NextWord(), 0);
  EXPECT_EQ(checker.GetWordStart(), checker.GetWordEnd());
}

// gtest accepts only letters, digits and underscores in a test name, so every other character
// becomes '_', e.g. "ring, tilde and stroke" becomes "ring__tilde_and_stroke". The cast keeps
// isalnum away from negative char values. The names must stay distinct after this mapping, or
// registration fails.
INSTANTIATE_TEST_SUITE_P(Texts, ExtractionTest, testing::ValuesIn(kExtractionCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// IsWordLetter takes the character by reference: for a letter it returns 1 and rewrites it to its
// plain capital (0xDF becomes 'S'); for anything else it returns 0 and leaves it as it was. The
// ligature 0xE6 is no letter here, so the two-letter form the word search gives it is not made by
// this function.
TEST(WordLookup, WordLetters) {
  struct Case {
    char16_t in;
    int letter;
    char16_t out;
  };
  const Case cases[] = {{u'a', 1, u'A'}, {u'Z', 1, u'Z'},   {0xE9, 1, u'E'},  {0xC4, 1, u'A'},
                        {0xDF, 1, u'S'}, {u'\'', 0, u'\''}, {u'-', 0, u'-'},  {u'3', 0, u'3'},
                        {0xE6, 0, 0xE6}, {0x3B1, 0, 0x3B1}, {0x160, 1, u'S'}, {0xFF, 1, u'Y'}};
  for (const Case& c : cases) {
    // A copy, because the call rewrites its argument.
    char16_t ch = c.in;
    EXPECT_EQ(IsWordLetter(ch), c.letter) << int(c.in);
    EXPECT_EQ(ch, c.out) << int(c.in);
  }
}

// A case flag of 0 marks a capital and 1 marks anything else. In "HeLLo-World" the flags read H 0,
// e 1, L 0, L 0, o 1, '-' 1, W 0, and 1 for the rest.
TEST(WordLookup, CaseFlagsFollowPlainLettersAndFillTheRest) {
  CSpell checker;
  checker.SetWorkingText(QString::fromUtf16(u"\u00c9clair HeLLo-World o'Neil"));
  // The flags are only meaningful once a word has been taken, hence the ASSERT before they are
  // read.
  ASSERT_EQ(checker.NextWord(), 1);
  // An accented capital changes no case: the word starts lower.
  for (int i = 0; i < kMaxWordLength; ++i) EXPECT_EQ(checker.GetCaseFlag(i), 1) << i;
  ASSERT_EQ(checker.NextWord(), 1);
  // NextWord alone already reports the hyphen mode and the apostrophe-or-hyphen flag of the word
  // it found; no dictionary is involved.
  EXPECT_EQ(checker.GetHyphenMode(), kHyphenWhole);
  EXPECT_EQ(checker.HasApostropheOrHyphen(), 1);
  const int expected[] = {0, 1, 0, 0, 1, 1, 0, 1, 1, 1, 1};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(checker.GetCaseFlag(i), expected[i]) << i;
  // Positions past the word's end hold 1.
  EXPECT_EQ(checker.GetCaseFlag(20), 1);
  ASSERT_EQ(checker.NextWord(), 1);
  EXPECT_EQ(checker.GetWord(), QStringLiteral("O'NEIL"));
  EXPECT_EQ(checker.HasApostropheOrHyphen(), 1);
  EXPECT_EQ(checker.GetHyphenMode(), kHyphenNone);
  EXPECT_EQ(checker.GetCaseFlag(1), 1);  // the apostrophe keeps the case before it
  EXPECT_EQ(checker.GetCaseFlag(2), 0);
}

// A word longer than kMaxWordLength keeps only its first 36 letters, but its end still covers all
// 40 characters, so the search resumes after it and not in the middle of the x's.
TEST(WordLookup, LongWordsKeepTheirFirst36Letters) {
  CSpell checker;
  const QString forty = QString(40, u'x');
  checker.SetWorkingText(forty + QStringLiteral(" YES"));
  ASSERT_EQ(checker.NextWord(), 1);
  EXPECT_EQ(checker.GetWordLength(), 36);
  EXPECT_EQ(checker.GetWord(), QString(36, u'X'));
  EXPECT_EQ(checker.GetWordEnd(), 40);
  ASSERT_EQ(checker.NextWord(), 1);
  EXPECT_EQ(checker.GetWord(), QStringLiteral("YES"));
  // The flags are filled anew for each word: YES gets 0 at its capital first letter, whatever the
  // previous word left there.
  EXPECT_EQ(checker.GetCaseFlag(0), 0);
}

// SetWorkingText restarts the search at the start of the new text and makes that text the
// corrected text, even though the old text still had no words left to give.
TEST(WordLookup, TheSearchStartsAgainAfterANewWorkingText) {
  CSpell checker;
  checker.SetWorkingText(QStringLiteral("one two"));
  ASSERT_EQ(checker.NextWord(), 1);
  ASSERT_EQ(checker.NextWord(), 1);
  checker.SetWorkingText(QStringLiteral("three"));
  EXPECT_EQ(checker.GetCorrectedText(), QStringLiteral("three"));
  ASSERT_EQ(checker.NextWord(), 1);
  EXPECT_EQ(checker.GetWord(), QStringLiteral("THREE"));
}

// ---- Known words ----

class KnownWordTest : public testing::Test {
 protected:
  // MakeChecker builds a checker whose dictionary holds these words. The ASSERT inside SetUp ends
  // the test before m_checker could be dereferenced while null.
  void SetUp() override {
    m_checker = MakeChecker({"AN", "ICE", "CREAM", "JAM", "TOM", "HAT", "DON'T", "SELF", "HE",
                             "STAR", "STARS", "ROCK-SOLID", "WELL"});
    ASSERT_TRUE(m_checker);
  }
  std::unique_ptr<CSpell> m_checker;
};

// Single letters such as "a" and "x" are known without being in the dictionary. That is how
// "Tom's" passes, since it splits into TOM and S, and "stars'" passes because its closing
// apostrophe stays outside the word.
TEST_F(KnownWordTest, PlainWordsFromTheDictionaryAndTheLists) {
  CSpell& c = *m_checker;
  // An accented capital no longer splits a misspelt word into two known ones.
  EXPECT_TRUE(Knows(c, QStringLiteral("CR\u00caAM")));
  EXPECT_FALSE(Knows(c, QStringLiteral("J\u00c2M\u00c9S")));
  for (const char* text : {"a", "x", "An", "ice", "CREAM", "Tom's", "don't", "stars", "stars'"})
    EXPECT_TRUE(Knows(c, QString::fromLatin1(text))) << text;
  for (const char* text : {"ices", "dont", "do'nt", "creams", "zebra"})
    EXPECT_FALSE(Knows(c, QString::fromLatin1(text))) << text;
  c.GetUserList()->AddWord(QStringLiteral("zebra"));
  c.GetSecondList()->AddWord(QStringLiteral("dont"));
  EXPECT_TRUE(Knows(c, "zebra"));
  // IsInWordLists reports which list matched the last word checked: 1 for the user list, 2 for the
  // second list.
  EXPECT_EQ(c.IsInWordLists(), 1);
  EXPECT_TRUE(Knows(c, "dont"));
  EXPECT_EQ(c.IsInWordLists(), 2);
}

// The part offset is where the asked part starts inside the hyphenated text; for "he-he-hx" the
// part HX starts at 6.
TEST_F(KnownWordTest, HyphenatedWordsAsAWholeOrPartByPart) {
  CSpell& c = *m_checker;
  struct Case {
    const char* text;
    bool known;
    const char* word;  // the current word afterwards
    int hyphenMode;
    int partOffset;
  };
  const Case cases[] = {
      {"ice-cream", true, "ICE-CREAM", kHyphenWhole, 0},
      {"jam-ice-cream", true, "JAM-ICE-CREAM", kHyphenWhole, 0},
      {"rock-solid", true, "ROCK-SOLID", kHyphenWhole, 0},  // from the apostrophe block
      {"ice-cremm", false, "CREMM", kHyphenPart, 4},        // the unknown part is asked
      {"icx-cream", false, "ICX", kHyphenPart, 0},
      {"icx-crexm", false, "ICX-CREXM", kHyphenWhole, 0},   // nothing known: the whole
      {"a-crexm", false, "A-CREXM", kHyphenWhole, 0},       // a single letter is not enough
      {"ice-crexm-jxm", false, "CREXM", kHyphenPart, 4},    // the first unknown part
      {"ice--crexm", true, "ICE--CREXM", kHyphenWhole, 0},  // parts after "-" are not looked at
      {"ice-x", true, "ICE-X", kHyphenWhole, 0},
      {"self-", true, "SELF-", kHyphenWhole, 0},
      {"he-he-hx", false, "HX", kHyphenPart, 6},
  };
  // IsKnownWord may narrow the current word to one unknown part, so the word, hyphen mode and part
  // offset are read back after the check, not before.
  for (const Case& k : cases) {
    ASSERT_TRUE(TakeWord(c, QString::fromLatin1(k.text))) << k.text;
    EXPECT_EQ(c.IsKnownWord(), k.known ? 1 : 0) << k.text;
    EXPECT_EQ(c.GetWord(), QString::fromLatin1(k.word)) << k.text;
    EXPECT_EQ(c.GetHyphenMode(), k.hyphenMode) << k.text;
    EXPECT_EQ(c.GetPartOffset(), k.partOffset) << k.text;
  }
  // A ligature's two letters count as one character of the text: the part asked about and
  // its replacement are where the text holds them.
  ASSERT_TRUE(TakeWord(c, QString::fromUtf16(u"ice-cr\u00e6mm jam")));
  // CRAEMM has six letters, but its offset 4 is counted in characters of the text, where the
  // ligature is one character.
  EXPECT_EQ(c.IsKnownWord(), 0);
  EXPECT_EQ(c.GetWord(), QStringLiteral("CRAEMM"));
  EXPECT_EQ(c.GetHyphenMode(), kHyphenPart);
  EXPECT_EQ(c.GetPartOffset(), 4);
  // The replacement covers only the characters of the asked part, and the search then goes on
  // after it, so the next word is JAM.
  c.ReplaceCurrentWord(QStringLiteral("cream"));
  EXPECT_EQ(c.GetCorrectedText(), QStringLiteral("ice-cream jam"));
  ASSERT_EQ(c.NextWord(), 1);
  EXPECT_EQ(c.GetWord(), QStringLiteral("JAM"));
  // Here the unknown part is the first one, and only it is replaced; the unknown "cremm" after it
  // stays in the text untouched.
  ASSERT_TRUE(TakeWord(c, QString::fromUtf16(u"\u00e6ce-jam-cremm")));
  EXPECT_EQ(c.IsKnownWord(), 0);
  EXPECT_EQ(c.GetWord(), QStringLiteral("AECE"));
  c.ReplaceCurrentWord(QStringLiteral("ice"));
  EXPECT_EQ(c.GetCorrectedText(), QStringLiteral("ice-jam-cremm"));
  // The joined word counts, from the dictionary or a list.
  c.GetUserList()->AddWord(QStringLiteral("icecremm"));
  // The parts joined without hyphens are looked up too: ICECREMM from the user list makes
  // "ice-cremm" known, and WELL from the dictionary makes "we-ll" known.
  EXPECT_TRUE(Knows(c, "ice-cremm"));
  EXPECT_TRUE(Knows(c, "we-ll"));
}

TEST_F(KnownWordTest, AnAskedPartTakesItsOwnCase) {
  CSpell& c = *m_checker;
  // After the check narrows the word to its unknown part, the case flags are recomputed for that
  // part alone: C gets 0 and every later position 1.
  ASSERT_TRUE(TakeWord(c, "ice-Cremm"));
  EXPECT_FALSE(c.IsKnownWord());
  ASSERT_EQ(c.GetWord(), QStringLiteral("CREMM"));
  EXPECT_EQ(c.GetCaseFlag(0), 0);
  for (int i = 1; i < kMaxWordLength; ++i) EXPECT_EQ(c.GetCaseFlag(i), 1) << i;
}

}  // namespace
