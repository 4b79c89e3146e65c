// Text and character utilities.
#include "support/textutil.h"

#include <algorithm>
#include <new>

#include "support/log.h"
#include "support/numbers.h"

namespace {

// IsUpperChar leaves this code out of its 192..221 range, so ToLowerChar does not add 32 to it and
// turn it into 247.
constexpr char16_t kTimes = 215;   // ×: not a letter, no case partner
// IsLowerChar leaves this code out of its 224..253 range, so ToUpperChar does not subtract 32 from
// it and turn it into 215.
constexpr char16_t kDivide = 247;  // ÷: likewise

// The accent table: one row per accent, one column per vowel (a, e, i, o, u).
constexpr int kVowelCount = 5;
// These values index the first dimension of kAccentTable, which is its rows, and they are also the
// entries of kNextInCycle.
enum AccentColumn { kPlain = 0, kAcute = 1, kHat = 2, kGrave = 3, kDiaeresis = 4 };
// The table holds only lower-case vowels, so FindAccentedVowel fails for capitals. Row 0 holds the
// plain vowels, so an unaccented vowel is found with accent 0 and can be given an accent.
constexpr char16_t kAccentTable[5][kVowelCount] = {
    {u'a', u'e', u'i', u'o', u'u'},  // plain
    {225, 233, 237, 243, 250},       // acute: á é í ó ú
    {226, 234, 238, 244, 251},       // hat: â ê î ô û
    {224, 232, 236, 242, 249},       // grave: à è ì ò ù
    {228, 235, 239, 246, 252},       // diaeresis: ä ë ï ö ü
};
// The cycle of CycleAccent: plain, acute, grave, diaeresis, hat, plain.
constexpr int kNextInCycle[5] = {kAcute, kGrave, kPlain, kDiaeresis, kHat};

// The special-letter pairs, searched from the first pair to the last.
constexpr int kSpecialPairCount = 13;
// kSpecialFirst and kSpecialSecond are parallel: entry i of one is paired with entry i of the
// other. CycleAccent swaps a pair in either direction and stops at the first index that matches.
constexpr char16_t kSpecialFirst[kSpecialPairCount] = {u'?', u'!', u'A', u'C', u'c', u'E', u'N',
                                                       u'n', u'O', u's', u'S', u'U', u'Z'};
// Both 's' and 'S' pair with 223. Because the search runs from index 0, 223 always matches index 9
// first, so CycleAccent and RemoveAccent turn ß into 's' and never into 'S'.
constexpr char16_t kSpecialSecond[kSpecialPairCount] = {
    191,   // ¿
    161,   // ¡
    196,   // Ä
    199,   // Ç
    231,   // ç
    201,   // É
    209,   // Ñ
    241,   // ñ
    214,   // Ö
    223,   // ß
    223,   // ß
    220,   // Ü
    0x17D  // Ž
};

// Every accented letter of Latin-1 (and beside Ž and ž the other letters of Windows-1252 with a
// caron or a diaeresis, Š š Ÿ) with its plain letter, for comparing words without accents; the
// accent keys keep to the table above.
struct PlainLetter {
  // The code RemoveAccent looks for.
  char16_t accented;
  // The code that replaces it.
  char16_t plain;
};
// RemoveAccent searches this list from start to end, after the special pairs. Codes not listed,
// such as 215 (0xD7) and 247 (0xF7) between the letters, are left unchanged.
constexpr PlainLetter kPlainLetters[] = {
    {0xC0, u'A'}, {0xC1, u'A'},  {0xC2, u'A'},  {0xC3, u'A'},  {0xC4, u'A'},  {0xC5, u'A'},
    {0xC7, u'C'}, {0xC8, u'E'},  {0xC9, u'E'},  {0xCA, u'E'},  {0xCB, u'E'},  {0xCC, u'I'},
    {0xCD, u'I'}, {0xCE, u'I'},  {0xCF, u'I'},  {0xD1, u'N'},  {0xD2, u'O'},  {0xD3, u'O'},
    {0xD4, u'O'}, {0xD5, u'O'},  {0xD6, u'O'},  {0xD8, u'O'},  {0xD9, u'U'},  {0xDA, u'U'},
    {0xDB, u'U'}, {0xDC, u'U'},  {0xDD, u'Y'},  {0xE0, u'a'},  {0xE1, u'a'},  {0xE2, u'a'},
    {0xE3, u'a'}, {0xE4, u'a'},  {0xE5, u'a'},  {0xE7, u'c'},  {0xE8, u'e'},  {0xE9, u'e'},
    {0xEA, u'e'}, {0xEB, u'e'},  {0xEC, u'i'},  {0xED, u'i'},  {0xEE, u'i'},  {0xEF, u'i'},
    {0xF1, u'n'}, {0xF2, u'o'},  {0xF3, u'o'},  {0xF4, u'o'},  {0xF5, u'o'},  {0xF6, u'o'},
    {0xF8, u'o'}, {0xF9, u'u'},  {0xFA, u'u'},  {0xFB, u'u'},  {0xFC, u'u'},  {0xFD, u'y'},
    {0xFF, u'y'}, {0x160, u'S'}, {0x161, u's'}, {0x178, u'Y'}, {0x17D, u'Z'}, {0x17E, u'z'},
};

// Finds c in the accent table: true with its accent row and vowel column.
bool FindAccentedVowel(char16_t c, int& accent, int& vowel) {
  // Rows are scanned in order and each code appears only once in the table, so the first hit is
  // the only hit.
  for (int a = 0; a < 5; ++a) {
    for (int v = 0; v < kVowelCount; ++v) {
      if (kAccentTable[a][v] == c) {
        accent = a;
        vowel = v;
        return true;
      }
    }
  }
  // On failure, accent and vowel are not written, and every caller sets both to 0 beforehand.
  return false;
}

// Sets the vowel to row wanted, or back to plain when it already has that accent. With wanted
// kAcute: 'e' becomes 233, 233 becomes 'e', and 232 becomes 233 directly.
int ToggleAccent(char16_t* c, int wanted) {
  int accent = 0;
  int vowel = 0;
  // A null pointer, or a code that is not in the table, leaves the character untouched and returns
  // 0.
  if (c == nullptr || !FindAccentedVowel(*c, accent, vowel)) return 0;
  *c = kAccentTable[accent == wanted ? kPlain : wanted][vowel];
  return 1;
}

// Characters of a text compared through ToUpperChar from position at.
bool MatchesAt(const QString& text, const QString& word, int at, bool noCase) {
  // There is no bounds check, so callers keep at..at+word.size() inside text. FindWordForward
  // stops at last, FindLastWordNoCase starts at size minus word size, and StartsWithNoCase and
  // IsWebAddress compare the lengths first.
  for (int k = 0; k < word.size(); ++k) {
    const char16_t t = text.at(at + k).unicode();
    const char16_t w = word.at(k).unicode();
    // With noCase, both sides go through ToUpperChar, so only ASCII and Latin-1 letters fold: 233
    // and 201 match, but other scripts must match exactly.
    if (noCase ? ToUpperChar(t) != ToUpperChar(w) : t != w) return false;
  }
  return true;
}

// Only a space or the edge of the text bounds a word. In "cat, dog", "cat" at 0 is not whole,
// because the ',' at 3 is not a blank.
bool IsWholeWordAt(const QString& text, int at, int length) {
  if (at > 0 && !IsBlankChar(text.at(at - 1))) return false;
  const int end = at + length;
  // An end at or past the size means the word reaches the end of the text.
  return end >= text.size() || IsBlankChar(text.at(end));
}

int FindWordForward(const QString& text, const QString& word, bool wholeWords, int start,
                    bool noCase) {
  // An empty word is found at 0, whatever start is.
  if (word.isEmpty()) return 0;
  // A start past the end finds nothing. A start equal to the size also finds nothing, because the
  // loop below does not run for a non-empty word.
  if (text.size() < start) return -1;
  // This is negative when the word is longer than the text, so the loop does not run and the
  // result is -1.
  const int last = int(text.size() - word.size());
  // A negative start is treated as 0.
  for (int at = std::max(start, 0); at <= last; ++at) {
    if (MatchesAt(text, word, at, noCase) &&
        (!wholeWords || IsWholeWordAt(text, at, int(word.size()))))
      return at;
  }
  return -1;
}

int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

}  // namespace

// ---- Character classes and case ----

bool IsDigitChar(char16_t c) { return c >= u'0' && c <= u'9'; }

// 224..253 minus 32 gives exactly IsUpperChar's 192..221, and 247 and 215 are left out on both
// sides. This keeps ToUpperChar and ToLowerChar inverse on every letter.
bool IsLowerChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= 224 && c <= 253 && c != kDivide);
}

// The mirror of IsLowerChar: 192..221 plus 32 is 224..253, with 215 paired to the excluded 247.
bool IsUpperChar(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= 192 && c <= 221 && c != kTimes);
}

// 'A'..'Z', 'a'..'z', 192..221 and 224..253, except 215 and 247.
bool IsLetterChar(char16_t c) { return IsLowerChar(c) || IsUpperChar(c); }

// Tabs and other space codes are not blanks, so the trims, SkipBlanks and the whole-word tests
// stop at them.
bool IsBlankChar(char16_t c) { return c == u' '; }

// For example, 'a' (97) becomes 'A' (65) and 233 becomes 201. Codes outside the lower ranges,
// including surrogate halves, pass through.
char16_t ToUpperChar(char16_t c) { return IsLowerChar(c) ? char16_t(c - 32) : c; }

char16_t ToLowerChar(char16_t c) { return IsUpperChar(c) ? char16_t(c + 32) : c; }

// The copy is mapped one UTF-16 unit at a time, so the length never changes and surrogate pairs
// keep both halves.
QString ToUpperText(const QString& text) {
  QString out = text;
  for (QChar& c : out) c = ToUpperChar(c);
  return out;
}

// The same walk as ToUpperText, with ToLowerChar.
QString ToLowerText(const QString& text) {
  QString out = text;
  for (QChar& c : out) c = ToLowerChar(c);
  return out;
}

// ---- Accent keys ----

int CycleAccent(char16_t* c) {
  // A null pointer changes nothing.
  if (c == nullptr) return 0;
  // The special pairs are tried before the accent table. So 'c', 'n' and 's' and the capitals 'A',
  // 'C', 'E', 'N', 'O', 'S', 'U' and 'Z' go to their partner on every press.
  for (int i = 0; i < kSpecialPairCount; ++i) {
    if (*c == kSpecialFirst[i]) {
      *c = kSpecialSecond[i];
      return 1;
    }
    // A partner goes back to its first letter, for example 201 back to 'E'.
    if (*c == kSpecialSecond[i]) {
      *c = kSpecialFirst[i];
      return 1;
    }
  }
  int accent = 0;
  int vowel = 0;
  // A vowel steps one place through kNextInCycle. 'e' (101) goes to 233, then 232, 235, 234, and
  // back to 'e'.
  if (!FindAccentedVowel(*c, accent, vowel)) return 0;
  *c = kAccentTable[kNextInCycle[accent]][vowel];
  return 1;
}

// Each of these four toggles one row of kAccentTable. A vowel that has another accent switches
// straight to the wanted one.
int ToggleAcute(char16_t* c) { return ToggleAccent(c, kAcute); }
int ToggleHatAccent(char16_t* c) { return ToggleAccent(c, kHat); }
int ToggleGrave(char16_t* c) { return ToggleAccent(c, kGrave); }
int ToggleDiaeresis(char16_t* c) { return ToggleAccent(c, kDiaeresis); }

// Only the direction from second to first is used, so 191 and 161 become '?' and '!'. The special
// pairs are tried before kPlainLetters, so 196 matches there first; it gives 'A' either way.
int RemoveAccent(char16_t* c) {
  if (c == nullptr) return 0;
  for (int i = 0; i < kSpecialPairCount; ++i) {
    if (*c == kSpecialSecond[i]) {
      *c = kSpecialFirst[i];
      return 1;
    }
  }
  // Linear search. The first match in kPlainLetters wins, and every code in it appears once.
  for (const PlainLetter& letter : kPlainLetters) {
    if (*c == letter.accented) {
      *c = letter.plain;
      return 1;
    }
  }
  // Plain letters, digits, 215, 247 and every unlisted code return 0 and stay unchanged.
  return 0;
}

// ---- Cutting a text to a length ----

qsizetype WholeCharsLength(QStringView text, qsizetype maxLength) {
  // A non-positive limit gives 0.
  if (maxLength <= 0) return 0;
  // When the whole text fits, it is kept whole.
  if (maxLength >= text.size()) return text.size();
  // A cut just after a high surrogate whose low half follows would leave half a character.
  if (text.at(maxLength - 1).isHighSurrogate() && text.at(maxLength).isLowSurrogate()) {
    // The result is one unit shorter. For "a" followed by one character outside the basic plane,
    // the size is 3, and a limit of 2 gives 1.
    return maxLength - 1;
  }
  return maxLength;
}

// Returns the shortened copy; the text itself is not changed.
QString LeftWholeChars(const QString& text, qsizetype maxLength) {
  return text.left(WholeCharsLength(text, maxLength));
}

// Shortens text in place by the same rule.
void TruncateWholeChars(QString& text, qsizetype maxLength) {
  text.truncate(WholeCharsLength(text, maxLength));
}

// Size minus one passes through WholeCharsLength, so a trailing surrogate pair loses both halves.
// An empty text gives -1, which WholeCharsLength turns into 0, so the text stays empty.
void ChopLastChar(QString& text) { TruncateWholeChars(text, text.size() - 1); }

// ---- Case cycling ----

int CycleCase(char16_t* text, int count) {
  // A null buffer or a non-positive count changes nothing.
  if (text == nullptr || count <= 0) return 0;
  int first = 0;
  while (first < count && !IsLetterChar(text[first])) ++first;
  // A text with no letter returns 0 unchanged.
  if (first >= count) return 0;

  // A lower-case first letter is enough for this branch: "hELLO world" becomes "Hello world".
  if (IsLowerChar(text[first])) {  // 1. all lower -> Capitalised
    text[first] = ToUpperChar(text[first]);
    for (int i = first + 1; i < count; ++i) text[i] = ToLowerChar(text[i]);
    return 1;
  }
  // For example, "3A" becomes "3a".
  if (first == count - 1) {  // 2. a lone capital at the end
    text[first] = ToLowerChar(text[first]);
    return 1;
  }
  // This looks at what follows the first letter to pick one of the last three cases.
  bool anyLower = false;
  bool wordStartsLower = false;
  for (int i = first + 1; i < count; ++i) {
    if (!IsLowerChar(text[i])) continue;
    anyLower = true;
    // The lower-case letter follows a non-letter, for example the 'w' in "Hello world".
    if (!IsLetterChar(text[i - 1])) wordStartsLower = true;
  }
  // "Hello world" becomes "Hello World". A letter after a non-letter is raised, and one after a
  // letter is lowered. Non-letters pass through both mappings unchanged.
  if (wordStartsLower) {  // 3. Each Word Capitalised
    for (int i = first + 1; i < count; ++i) {
      text[i] = IsLetterChar(text[i - 1]) ? ToLowerChar(text[i]) : ToUpperChar(text[i]);
    }
  } else if (anyLower) {  // 4. ALL CAPITALS
    for (int i = first + 1; i < count; ++i) text[i] = ToUpperChar(text[i]);
  } else {  // 5. all lower
    for (int i = first; i < count; ++i) text[i] = ToLowerChar(text[i]);
  }
  return 1;
}

// The count is clamped to the size. Non-const QString::data() detaches, so the edit reaches only
// this string. QChar and char16_t are both 16-bit units.
int CycleCase(QString& text, int count) {
  count = std::min(count, int(text.size()));
  if (count <= 0) return 0;
  return CycleCase(reinterpret_cast<char16_t*>(text.data()), count);
}

// ---- Search and comparison ----

int FindChar(const QString& text, char16_t c) {
  // The first index of c, or -1.
  const int at = int(text.indexOf(QChar(c)));
  // A QString has no terminator, so a search for 0 that finds none gives the length, where a
  // terminated buffer would hold its 0. A 0 unit inside the text is found at its own index.
  if (c == 0 && at < 0) return int(text.size());  // the terminator
  return at;
}

// Scans once from the start and returns the first index holding either code, or -1.
int FindEitherChar(const QString& text, char16_t c1, char16_t c2) {
  for (int i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (c == c1 || c == c2) return i;
  }
  return -1;
}

// The last index of c, narrowed to std::int16_t; -1 when c is absent.
std::int16_t FindLastChar(const QString& text, char16_t c) {
  return static_cast<std::int16_t>(text.lastIndexOf(QChar(c)));
}

int CountChar(const QString& text, char16_t c) { return int(text.count(QChar(c))); }

// A prefix longer than the text cannot match, and the check keeps MatchesAt inside the text. An
// empty prefix always matches.
bool StartsWithNoCase(const QString& text, const QString& prefix) {
  if (prefix.size() > text.size()) return false;
  return MatchesAt(text, prefix, 0, true);
}

// The result is the sign of the first difference after ToUpperChar, then the shorter text sorts
// first. "abc" and "ABD" give -1; "ab" and "abc" give -1.
int CompareNoCase(const QString& a, const QString& b) {
  const int n = int(std::min(a.size(), b.size()));
  for (int i = 0; i < n; ++i) {
    const int d = int(ToUpperChar(a.at(i).unicode())) - int(ToUpperChar(b.at(i).unicode()));
    if (d != 0) return Sign(d);
  }
  return Sign(int(a.size() - b.size()));
}

// Compares the first n units, and a missing unit of b counts as 0. The result is 0 only when a has
// exactly n units and they match: "ab" and "abc" with n 2 give 0, but "abc" and "abc" with n 2
// give 1.
int CompareNoCaseN(const QString& a, const QString& b, int n) {
  for (int i = 0;; ++i) {
    const bool aEnds = i >= a.size();
    // At n, the result depends only on whether a has ended there.
    if (i >= n) return aEnds ? 0 : 1;
    // a ended before n.
    if (aEnds) return -1;
    // Once b has ended, its unit counts as 0, so any remaining unit of a is larger.
    const char16_t cb = i < b.size() ? ToUpperChar(b.at(i).unicode()) : char16_t(0);
    const int d = int(ToUpperChar(a.at(i).unicode())) - int(cb);
    if (d != 0) return Sign(d);
  }
}

// Compares like CompareNoCase, but the longer text's extra units are ignored when they are all
// blanks. "ab" and "ab  " give 0; "ab" and "abc" give 1.
int CompareNoCaseTrimmed(const QString& a, const QString& b) {
  const int n = int(std::min(a.size(), b.size()));
  for (int i = 0; i < n; ++i) {
    const int d = int(ToUpperChar(a.at(i).unicode())) - int(ToUpperChar(b.at(i).unicode()));
    if (d != 0) return Sign(d);
  }
  if (a.size() == b.size()) return 0;
  const QString& longer = a.size() > b.size() ? a : b;
  // SkipBlanks returns the size when only blanks follow position n.
  if (SkipBlanks(longer, n) >= longer.size()) return 0;
  return a.size() < b.size() ? 1 : -1;  // the text that ended is the larger
}

// At the first position where both texts have a digit, the numbers starting there are compared by
// value, when both parse. "file9" and "file10" give -1 at position 4.
int CompareNatural(const QString& a, const QString& b) {
  const int n = int(std::min(a.size(), b.size()));
  for (int i = 0; i < n; ++i) {
    const char16_t ca = a.at(i).unicode();
    const char16_t cb = b.at(i).unicode();
    if (IsDigitChar(ca) && IsDigitChar(cb)) {
      double va = 0;
      double vb = 0;
      if (TextToDouble(QStringView(a).mid(i), va) && TextToDouble(QStringView(b).mid(i), vb)) {
        // This returns at once, with 0 for equal values, without looking at any later characters.
        return va < vb ? -1 : (va > vb ? 1 : 0);
      }
    }
    // When either number fails to parse, the digits are compared as plain units.
    const int d = int(ToUpperChar(ca)) - int(ToUpperChar(cb));
    if (d != 0) return Sign(d);
  }
  return Sign(int(a.size() - b.size()));
}

// Searches forward, ignoring case.
int FindWordNoCase(const QString& text, const QString& word, bool wholeWords, int start) {
  return FindWordForward(text, word, wholeWords, start, true);
}

// Searches forward with exact units.
int FindWord(const QString& text, const QString& word, bool wholeWords, int start) {
  return FindWordForward(text, word, wholeWords, start, false);
}

// Searches backward, ignoring case. With a size of 10 and a word of 3, the search starts at 7. A
// before of 4 starts it at 4, and a match there may reach past position 4. A negative before
// searches from the end. An empty word gives 0.
int FindLastWordNoCase(const QString& text, const QString& word, bool wholeWords, int before) {
  if (word.isEmpty()) return 0;
  int at = int(text.size() - word.size());
  if (before >= 0 && before < at) at = before;
  for (; at >= 0; --at) {
    if (MatchesAt(text, word, at, true) &&
        (!wholeWords || IsWholeWordAt(text, at, int(word.size()))))
      return at;
  }
  return -1;
}

bool IsWebAddress(const QString& text) {
  const int at = SkipBlanks(text, 0);
  for (const QString& scheme : {QStringLiteral("http://"), QStringLiteral("https://")}) {
    if (text.size() - at >= scheme.size() && MatchesAt(text, scheme, at, true)) return true;
  }
  return false;
}

// ---- Copy, trim and edit ----

int g_copyLeftFailuresForTest = 0;

// A negative count copies nothing. The cut keeps surrogate pairs whole.
int CopyLeft(QString& out, const QString& text, int count) {
  try {
    // This simulates an allocation failure, so the catch path can be run on demand.
    if (g_copyLeftFailuresForTest > 0) {
      --g_copyLeftFailuresForTest;
      throw std::bad_alloc();
    }
    out = LeftWholeChars(text, std::max(count, 0));
    return 1;
  } catch (const std::bad_alloc& e) {
    constexpr int kExceptionKindMemory = 3;  // GetExceptionKind: memory
    SetGlitchMessage(QString::fromLatin1(e.what()));
    SetGlitchValue(kExceptionKindMemory);
    ReportGlitch(20248, 1);
    // out is assigned only on success, so clearing it here leaves it empty after a failure instead
    // of holding its old value.
    out.clear();
    return 0;
  }
}

// At most outSize - 1 units are copied, which leaves room for the 0. With outSize 4, count 10 and
// "abcdef", out holds "abc" and a 0, and the result is 3. A negative count writes only the 0.
int CopyTextN(char16_t* out, int outSize, const QString& text, int count) {
  if (out == nullptr || outSize <= 0) return 0;
  const int n = int(WholeCharsLength(text, std::max(0, std::min(count, outSize - 1))));
  std::copy_n(reinterpret_cast<const char16_t*>(text.constData()), n, out);
  out[n] = 0;
  return n;
}

// Appends the first count units, with a surrogate pair kept whole or dropped. A count of 0 or less
// appends nothing.
void AppendChars(QString& s, const QString& text, int count) {
  if (count > 0) s += QStringView(text).left(WholeCharsLength(text, count));
}

// A null cursor is left as it is. The 0 terminator is not a blank, so the loop stops there.
void SkipBlanks(const char16_t*& cursor) {
  while (cursor != nullptr && IsBlankChar(*cursor)) ++cursor;
}

// The same walk as the const overload above, for a writable buffer.
void SkipBlanks(char16_t*& cursor) {
  while (cursor != nullptr && IsBlankChar(*cursor)) ++cursor;
}

// A negative pos starts at 0, and a pos past the end gives the size.
int SkipBlanks(const QString& text, int pos) {
  pos = std::max(pos, 0);
  while (pos < text.size() && IsBlankChar(text.at(pos))) ++pos;
  return int(std::min(qsizetype(pos), text.size()));
}

// "ab  " becomes "ab" and returns 2. "   " returns 0. "ab" returns -1 and is untouched.
int TrimTrailingBlanks(QString& text) {
  qsizetype end = text.size();
  while (end > 0 && IsBlankChar(text.at(end - 1))) --end;
  if (end == text.size()) return -1;
  text.truncate(end);
  return int(end);
}

// Trailing blanks go first, so an all-blank text is emptied and lead is 0; "   " still returns 1.
int TrimText(QString& text) {
  const bool trailing = TrimTrailingBlanks(text) >= 0;
  const int lead = SkipBlanks(text, 0);
  if (lead > 0) text.remove(0, lead);
  return trailing || lead > 0 ? 1 : 0;
}

// Everything from the first 0 unit onward is discarded before trimming.
int TrimString(QString& text) {
  const qsizetype end = text.indexOf(QChar(0));
  if (end >= 0) text.truncate(end);
  return TrimText(text);
}

// "abcdef" with pos 2 and shift 3 becomes "abcdecdef". With pos 4 and shift 3, the gap "ef" is
// padded with one blank, giving "abcdef ef". With pos 4 and shift -2, it becomes "abef".
void ShiftText(QString& text, int pos, int shift) {
  const int length = int(text.size());
  if (shift == 0 || pos < 0 || pos > length) return;
  if (shift > 0) {
    // The gap keeps the old characters; beyond the old end (a buffer's unused room) blanks.
    QString gap = text.mid(pos, shift);
    gap += QString(shift - gap.size(), QChar(u' '));
    text.insert(pos, gap);
  } else if (pos + shift >= 0) {
    // When pos + shift is negative, nothing is removed.
    text.remove(pos + shift, -shift);
  }
}

// Only the first '&' is removed, so "A&&B" becomes "A&B".
void RemoveMnemonic(const QString& text, QString& out) {
  out = text;
  const qsizetype at = out.indexOf(QChar(u'&'));
  if (at >= 0) out.remove(at, 1);
}

// Every field is quoted, even without a comma in it, and each quote is doubled: He said "hi"
// becomes "He said ""hi""".
void QuoteCsvField(QString& s) {
  QString quoted;
  quoted.reserve(s.size() + 2);
  quoted += u'"';
  for (QChar c : s) {
    if (c == u'"') quoted += u'"';
    quoted += c;
  }
  quoted += u'"';
  s = quoted;
}

// Each code 127 grows to two units, so "a", 127, "b" becomes "a\r\nb".
QString DecodeLineBreaks(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c.unicode() == kStoredLineBreak)
      out += QStringLiteral("\r\n");
    else
      out += c;
  }
  return out;
}

// "a\r\nb" becomes "a", 127, "b", which DecodeLineBreaks restores. A lone CR also becomes a break,
// while a lone LF is lost.
QString EncodeLineBreaks(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c == u'\r')
      out += QChar(kStoredLineBreak);
    else if (c != u'\n')
      out += c;
  }
  return out;
}

// ---- Fields ----

QString GetCommaItem(const QString& text, int index) {
  // A negative index gives an empty text.
  if (index < 0) return QString();
  qsizetype start = 0;
  // Commas are counted with no quote handling. An index past the last comma gives an empty text,
  // the same as an empty item.
  for (int i = 0; i < index; ++i) {
    const qsizetype comma = text.indexOf(QChar(u','), start);
    if (comma < 0) return QString();
    start = comma + 1;
  }
  const qsizetype end = text.indexOf(QChar(u','), start);
  // Without a following comma, -1 takes the rest. For "1, 2 ,3" with index 1, the item " 2 " is
  // trimmed to "2".
  QString item = text.mid(start, end < 0 ? -1 : end - start);
  TrimText(item);
  return item;
}

// The field is taken up to the first separator, and the separator is consumed. With no separator,
// all of s is the field and s is emptied. The field is trimmed; s is not.
QString TakeField(QString& s, char16_t separator) {
  QString field;
  const qsizetype at = s.indexOf(QChar(separator));
  if (at < 0) {
    field = s;
    s.clear();
  } else {
    field = s.left(at);
    s.remove(0, at + 1);
  }
  TrimText(field);
  return field;
}

// What follows the closing quote (up to and including the next separator) stays in s; the
// next call takes it as a field of its own. The usage log's only quoted field is its last.
QString TakeCsvField(QString& s) {
  // Trimming first lets blanks before an opening quote be skipped, and it leaves s trimmed.
  TrimText(s);
  if (!s.startsWith(u'"')) return TakeField(s, u',');
  QString field;
  // Starts after the opening quote.
  for (qsizetype i = 1; i < s.size(); ++i) {
    if (s.at(i) != u'"') {
      field += s.at(i);
    } else if (i + 1 < s.size() && s.at(i + 1) == u'"') {
      field += u'"';  // a doubled quote stands for one
      ++i;
    } else {
      // For s = "a""b",x with an opening quote, the field is a"b and s keeps ",x". The next call
      // returns an empty field and leaves "x".
      s.remove(0, i + 1);
      TrimText(field);
      return field;
    }
  }
  s.clear();  // no end quote: the rest is the field, untrimmed
  return field;
}

// "A 5" gives "A" and 5. "12345" has five digits and gives -1. Only one blank is cut, so "Box  12"
// leaves "Box ".
int SplitTrailingNumber(QString& s) {
  const int length = int(s.size());
  // Needs at least a character, a blank and a digit.
  if (length <= 2) return -1;
  int digits = 0;
  while (digits < length && IsDigitChar(s.at(length - 1 - digits))) ++digits;
  // At most four digits keeps the value within 9999, which fits std::int16_t.
  if (digits < 1 || digits > 4) return -1;
  const int blank = length - 1 - digits;
  // There must be at least one character before the blank, and the unit just before the digits
  // must be a space.
  if (blank < 1 || !IsBlankChar(s.at(blank))) return -1;
  std::int16_t number = 0;
  if (!TextToShort(QStringView(s).mid(blank + 1), number)) return -1;
  // s is changed only after every check has passed.
  s.truncate(blank);
  return number;
}

// ---- Product and tool names ----

ZEPH_PRODUCT_GLOBALS(ZEPH_GLOBAL_DEFINE)

void ResetProductKind() { ZEPH_PRODUCT_GLOBALS(ZEPH_GLOBAL_RESET) }

// Only the program's own kind, 3, gives a name; any other kind gives an empty text.
QString GetProductName(int kind) {
  return kind == kZephorinProductKind ? QStringLiteral("Zephorin") : QString();
}

// 3 for the program's own kind, 0 for any other.
int GetProductVersionDigit(int kind) { return kind == kZephorinProductKind ? 3 : 0; }

QString GetToolName(int /*number*/) {
  // The maker's tool names are not given for this program; none is used by it.
  return QString();
}
