// Finding the words of the text being checked and deciding whether each is known.
#include <algorithm>

#include "spell/spell.h"
#include "support/log.h"
#include "support/textutil.h"

namespace {

constexpr int kCodeNextWord = 3910;
constexpr int kCodeKnownHyphenated = 3912;

bool IsAsciiUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool IsAsciiLower(char16_t c) { return c >= u'a' && c <= u'z'; }

}  // namespace

int WordLetters(char16_t c, char16_t letters[2]) {
  switch (c) {
    case 0xC6:  // Æ
    case 0xE6:  // æ
      letters[0] = u'A';
      letters[1] = u'E';
      return 2;
    case 0x152:  // Œ
    case 0x153:  // œ
      letters[0] = u'O';
      letters[1] = u'E';
      return 2;
    default:
      letters[0] = c;
      // Any other character is looked up alone; letters[1] is left as it was.
      return IsWordLetter(letters[0]) ? 1 : 0;
  }
}

bool IsWordLetter(char16_t& c) {
  // The accent is removed first, then a plain lower-case letter becomes upper case by subtracting
  // 32 ('b', 0x62, gives 'B', 0x42); on false, c keeps its value.
  char16_t plain = c;
  RemoveAccent(&plain);
  if (IsAsciiUpper(plain)) {
    c = plain;
    return true;
  }
  if (IsAsciiLower(plain)) {
    c = char16_t(plain - 32);
    return true;
  }
  return false;
}

int CSpell::NextWord() {
  // Continues from the end of the last word: it skips to the next letter, then takes letters,
  // inner apostrophes and hyphens up to the first other character. Returns 1 with a word, 0 at the
  // end of the text.
  const QString text = GetCorrectedText();
  const int n = int(text.size());
  int pos = m_wordEnd;
  if (pos < 0 || pos > n) pos = n;  // the text changed under the search
  m_wordStart = pos;
  m_word.fill(0);
  m_wordLength = 0;
  m_caseFlags.fill(0);
  m_apostropheOrHyphen = 0;
  m_hyphenMode = kHyphenNone;
  m_partOffset = 0;
  m_partLength = 0;

  char16_t letters[2] = {0, 0};
  while (pos < n) {
    if (WordLetters(text.at(pos).unicode(), letters) > 0) break;
    ++pos;
  }
  m_wordStart = pos;
  if (pos >= n) {
    m_wordEnd = m_wordStart;
    return 0;
  }

  m_wordEnd = pos;
  int caseFlag = 1;  // lower until a plain capital is seen
  int stored = 0;
  for (int i = pos; i < n; ++i) {
    const char16_t raw = text.at(i).unicode();
    // Only plain ASCII letters set the flag; an accented letter takes the flag of the letter
    // before it.
    if (IsAsciiUpper(raw)) caseFlag = 0;
    if (IsAsciiLower(raw)) caseFlag = 1;
    int count = WordLetters(raw, letters);
    if (count == 0 && raw == u'\'') {
      // A closing "'s" stays outside the word, so "Tom's" is looked up as TOM.
      char16_t next[2] = {0, 0};
      char16_t after[2] = {0, 0};
      if (i + 1 < n && WordLetters(text.at(i + 1).unicode(), next) > 0 &&
          (next[0] != u'S' || (i + 2 < n && WordLetters(text.at(i + 2).unicode(), after) > 0))) {
        // So "don't" and "o'clock" keep their apostrophe, while one at the end of the word is left
        // out.
        letters[0] = raw;
        count = 1;
        m_apostropheOrHyphen = 1;
      }
    } else if (count == 0 && raw == u'-') {
      // A hyphen is taken wherever it follows a letter, even at the end as in "well-"; a leading
      // one was skipped by the search for the first letter.
      letters[0] = raw;
      count = 1;
      m_apostropheOrHyphen = 1;
      m_hyphenMode = kHyphenWhole;
    }
    if (count == 0) break;
    // A ligature's two letters both stand for its one character of the text.
    for (int k = 0; k < count && stored < kMaxWordLength; ++k) {
      m_word[stored] = letters[k];
      m_caseFlags[stored] = caseFlag;
      m_letterOffsets[stored] = static_cast<std::int16_t>(std::min(i - pos, 32767));
      ++stored;
    }
    // Letters past kMaxWordLength are not stored, yet the end still moves, so the next search
    // begins after the whole run.
    m_wordEnd = i + 1;
  }
  m_wordLength = stored;
  m_word[stored] = 0;
  // The first character was a letter, so an empty word can only be a glitch.
  if (stored == 0) {
    ReportGlitch(kCodeNextWord, 1);
    return 0;
  }
  // Positions past the word repeat the last letter's case flag.
  for (int k = stored; k < kMaxWordLength; ++k) m_caseFlags[k] = m_caseFlags[stored - 1];
  return 1;
}

bool CSpell::IsKnownPlainLetters(const char16_t* letters, int length) {
  // Zero or one letter counts as known; two or three go to the mask table, four or more to the
  // main dictionary.
  if (length <= 1) return true;
  if (length <= 3) return IsInMaskTable(letters, length);
  return IsInMainDictionary(letters, length);
}

bool CSpell::IsKnownPlainWord() { return IsKnownPlainLetters(m_word.data(), m_wordLength); }

int CSpell::InWordLists(const char16_t* letters, int length) const {
  // The user list and the drawing lists give 1, the second list 2; the user list is asked first,
  // so a word in both it and the second list gives 1.
  if (m_userList && m_userList->ContainsWord(letters, length)) return 1;
  if (m_secondList && m_secondList->ContainsWord(letters, length)) return 2;
  for (int i = 0; i < m_docDictCount; ++i) {
    if (m_docDicts[i] != nullptr && m_docDicts[i]->ContainsWord(letters, length)) return 1;
  }
  return 0;
}

int CSpell::IsInWordLists() { return InWordLists(m_word.data(), m_wordLength); }

bool CSpell::IsKnownWord() {
  if (m_wordLength <= 1) return true;
  // A word with an apostrophe or hyphen is looked for only in block C and the lists; it is split
  // into parts only when it has a hyphen.
  if (m_apostropheOrHyphen) {
    if (IsInApostropheBlock()) return true;
    if (IsInWordLists()) return true;
    for (int i = 0; i < m_wordLength; ++i) {
      if (m_word[i] == u'-') return IsKnownHyphenated();
    }
    return false;
  }
  if (IsKnownPlainWord()) return true;
  return IsInWordLists() != 0;
}

bool CSpell::IsKnownHyphenated() {
  LogScope trace(kCodeKnownHyphenated);
  m_savedWord = m_word;
  m_savedLength = m_wordLength;

  std::array<char16_t, kMaxWordLength + 2> joined{};
  int joinedLength = 0;
  for (int i = 0; i < m_savedLength; ++i) {
    if (m_savedWord[i] != u'-') joined[joinedLength++] = m_savedWord[i];
  }
  // The parts joined come first: E-MAIL is looked up as EMAIL.
  if (IsKnownPlainLetters(joined.data(), joinedLength) || InWordLists(joined.data(), joinedLength))
    return trace.Return(true);

  // Part by part, each with its hyphen.
  int unknownCount = 0;
  int firstUnknown = 0;
  int firstUnknownLength = 0;
  bool knownLongPart = false;
  int start = 0;
  while (start < m_savedLength) {
    int end = start;
    while (end < m_savedLength && m_savedWord[end] != u'-') ++end;
    // Each part but the last keeps its hyphen: WELL-KNOWN gives WELL- (5) and KNOWN (5). A part of
    // one letter ends the loop, and later parts go unchecked.
    const int partLength = end < m_savedLength ? end - start + 1 : end - start;
    if (partLength <= 1) break;  // a final single letter, or a hyphen after a hyphen
    const char16_t* part = m_savedWord.data() + start;
    int letters = partLength;
    bool known = false;
    // A part is looked up with its hyphen first, then without it.
    if (part[partLength - 1] == u'-') {
      known = IsInApostropheBlock(part, partLength) || InWordLists(part, partLength);
      if (!known) --letters;
    }
    if (!known) known = IsKnownPlainLetters(part, letters) || InWordLists(part, letters);
    if (known) {
      if (letters > 1) knownLongPart = true;
    } else if (unknownCount++ == 0) {
      firstUnknown = start;
      firstUnknownLength = letters;
    }
    start += partLength;
  }

  if (unknownCount == 0) return trace.Return(true);
  // Without a known part of two or more letters the whole word is reported, still in hyphen mode
  // 1.
  if (!knownLongPart) {
    m_word = m_savedWord;
    m_wordLength = m_savedLength;
    m_partOffset = 0;
    return trace.Return(false, kLogHandled, 1);
  }
  // The first unknown part is what the user is asked about; its letters keep their own case.
  m_word.fill(0);
  for (int i = 0; i < firstUnknownLength; ++i) m_word[i] = m_savedWord[firstUnknown + i];
  m_wordLength = firstUnknownLength;
  // Case flags move with the part: flag i comes from letter firstUnknown + i, and the part's last
  // flag fills the rest.
  const std::array<int, kMaxWordLength> flags = m_caseFlags;
  for (int i = 0; i < kMaxWordLength; ++i) {
    const int from = firstUnknown + (i < firstUnknownLength ? i : firstUnknownLength - 1);
    m_caseFlags[i] = flags[from < kMaxWordLength ? from : kMaxWordLength - 1];
  }
  // The part where the text holds it: a ligature is two letters of one character.
  m_partOffset = m_letterOffsets[firstUnknown];
  // From "ok-Ærx" the letters O K - A E R X have offsets 0 1 2 3 3 4 5; the part AERX gives offset
  // 3 and length 5 + 1 - 3 = 3 characters.
  m_partLength = m_letterOffsets[firstUnknown + firstUnknownLength - 1] + 1 - m_partOffset;
  m_hyphenMode = kHyphenPart;
  return trace.Return(false, kLogHandled, 2);
}
