// The word lists: the user's list, the second list and the lists of the drawings.
#include <new>
#include <string>
#include <string_view>
#include <unordered_set>

#include "spell/spell.h"
#include "support/files.h"
#include "support/filestatus.h"
#include "support/log.h"
#include "support/textfile.h"
#include "support/textutil.h"

namespace {

constexpr std::int64_t kWordListLineLimit = 65536;

constexpr int kCodeAddWord = 3920;
constexpr int kCodeLoadUserDictionary = 3921;
constexpr int kCodeCreateDocDict = 3922;
constexpr int kCodeUnregisterDocDict = 3923;
constexpr int kCodeAddCurrentWord = 3924;

// Length of a NUL-ended text.
int TextLength(const char16_t* text) {
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace

// ---- CDocDict ----

struct CDocDict::WordIndex {
  // Transparent hashing, together with std::equal_to<> on the set, lets contains take a
  // u16string_view of the caller's letters without building a std::u16string.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view word) const {
      return std::hash<std::u16string_view>{}(word);
    }
  };
  std::unordered_set<std::u16string, Hash, std::equal_to<>> words;
};

// A null owner leaves the list unregistered, and its destructor then calls no checker.
CDocDict::CDocDict(CSpell* owner) : m_owner(owner) {}

CDocDict::~CDocDict() {
  // Removes the list from the owner's registered array and current slot; ~CSpell detaches lists
  // still registered, so a list that outlives the checker does not call it.
  if (m_owner != nullptr) m_owner->UnregisterDocDict(this);
}

int CDocDict::AddWord(const QString& text, int length) {
  // A length below 1 or past the end takes the whole text; the text is then cut at its first NUL,
  // so "CAT", NUL, "DOG" adds only CAT.
  QString part = length < 1 || length > text.size() ? text : LeftWholeChars(text, length);
  const int nul = int(part.indexOf(QChar(0)));
  if (nul >= 0) part.truncate(nul);
  return AddWord(reinterpret_cast<const char16_t*>(part.utf16()), int(part.size()));
}

// Stores the word in lookup form: spaces dropped, letters unaccented and upper case, Æ and Œ as
// two letters, an apostrophe or hyphen kept only after a letter, at most kMaxWordLength letters
// ("-ed" becomes ED). Returns 1 when stored or when there is nothing to do, 0 when a limit or
// memory stops it.
int CDocDict::AddWord(const char16_t* text, int length) {
  LogScope trace(kCodeAddWord);
  if (text == nullptr) return trace.Return(1, kLogHandled, 1);
  const int used = m_words ? m_used : 0;
  if (length < 1) length = TextLength(text);

  std::array<char16_t, kMaxWordLength> word{};
  int kept = 0;
  for (int i = 0; i < length && kept < kMaxWordLength; ++i) {
    char16_t c = text[i];
    if (c == 0) break;
    if (c == u' ') continue;
    char16_t letters[2] = {0, 0};
    const int count = WordLetters(c, letters);
    for (int k = 0; k < count && kept < kMaxWordLength; ++k) word[kept++] = letters[k];
    if (count == 0 && (c == u'\'' || c == u'-') && kept > 0) word[kept++] = c;
  }
  if (kept == 0) return trace.Return(1, kLogHandled, 2);
  if (ContainsWord(word.data(), kept)) return trace.Return(1, kLogHandled, 3);

  // Words lie NUL-ended one after another, ended by one more NUL, and m_used counts them all. With
  // "CAT", NUL, NUL (used 5), adding DOG gives base 5 and needed 9, and writes DOG at 4..6 and
  // NULs at 7 and 8.
  const int base = used == 0 ? 1 : used;  // an empty list is a single NUL
  const int needed = base + kept + 1;
  // The count of characters in use must stay a valid signed 16-bit value.
  if (needed > kDocDictUsedLimit) return trace.Return(0, kLogMemory, 4);
  // Growth adds kDocDictGrowth characters and copies the used part, final NUL included; once
  // capacity reaches kDocDictCapacityLimit the word is refused.
  if (m_capacity < needed) {
    if (m_capacity >= kDocDictCapacityLimit) return trace.Return(0, kLogMemory, 5);
    const int capacity = m_capacity + kDocDictGrowth;
    std::unique_ptr<char16_t[]> grown;
    try {
      grown = std::make_unique<char16_t[]>(std::size_t(capacity));
    } catch (const std::bad_alloc&) {
      return trace.Return(0, kLogMemory, 6);
    }
    if (used == 0) {
      grown[0] = 0;
    } else {
      for (int i = 0; i < used; ++i) grown[i] = m_words[i];
    }
    m_words = std::move(grown);
    m_capacity = std::uint16_t(capacity);
  }
  if (used == 0) m_words[0] = 0;
  char16_t* at = m_words.get() + base - 1;
  for (int i = 0; i < kept; ++i) at[i] = word[i];
  at[kept] = 0;
  at[kept + 1] = 0;
  m_used = std::int16_t(needed);
  m_modified = 1;
  // While an index exists it must hold every stored word, since ContainsWord then asks only it.
  if (m_index) {
    try {
      m_index->words.emplace(word.data(), std::size_t(kept));
    } catch (const std::bad_alloc&) {
      m_index.reset();  // the list itself is whole: look-ups pass over it again
    }
  }
  return trace.Return(1);
}

// The letters must already be in stored form; a negative length means NUL-ended. Without the index
// the words are scanned in order up to the ending empty word.
bool CDocDict::ContainsWord(const char16_t* letters, int length) const {
  if (!m_words || letters == nullptr) return false;
  if (length < 0) length = TextLength(letters);
  if (m_index) return m_index->words.contains(std::u16string_view(letters, std::size_t(length)));
  int pos = 0;
  while (pos < m_used && m_words[pos] != 0) {
    int n = 0;
    while (m_words[pos + n] != 0) ++n;
    if (n == length) {
      bool same = true;
      for (int i = 0; i < n && same; ++i) same = m_words[pos + i] == letters[i];
      if (same) return true;
    }
    pos += n + 1;
  }
  return false;
}

bool CDocDict::ContainsWord(const QString& word) const {
  return ContainsWord(reinterpret_cast<const char16_t*>(word.utf16()), int(word.size()));
}

// True when a one-letter word fits now or after one more growth; for an empty list that needs 1 +
// 2 = 3 characters.
bool CDocDict::HasRoomForAWord() const {
  const int used = m_words ? m_used : 0;
  const int needed = (used == 0 ? 1 : used) + 2;  // one letter and its NUL
  if (needed > kDocDictUsedLimit) return false;
  return m_capacity >= needed || m_capacity < kDocDictCapacityLimit;
}

// The index is built from the words present and then kept current by AddWord and Clear; without
// memory for it the list goes on without one.
void CDocDict::KeepWordIndex(bool keep) {
  if (!keep) {
    m_index.reset();
    return;
  }
  if (m_index) return;
  try {
    auto index = std::make_unique<WordIndex>();
    int pos = 0;
    while (m_words && pos < m_used && m_words[pos] != 0) {
      int n = 0;
      while (m_words[pos + n] != 0) ++n;
      index->words.emplace(m_words.get() + pos, std::size_t(n));
      pos += n + 1;
    }
    m_index = std::move(index);
  } catch (const std::bad_alloc&) {
    // Without the index every look-up passes over the list, as it always may.
  }
}

// The buffer and its capacity stay; the list becomes the single ending NUL and GetNextWord starts
// again at the first word.
void CDocDict::Clear() {
  if (m_index) m_index->words.clear();
  if (m_words) m_words[0] = 0;
  m_used = 1;
  m_cursor = 0;
  m_modified = 1;
}

QString CDocDict::GetNextWord() {
  if (!m_words || m_cursor < 0 || m_cursor >= m_used || m_words[m_cursor] == 0) return QString();
  int n = 0;
  while (m_words[m_cursor + n] != 0) ++n;
  QString word = QString::fromUtf16(m_words.get() + m_cursor, n);
  m_cursor += n + 1;
  return word;
}

int CDocDict::GetWordCount() const {
  if (!m_words) return 0;
  int count = 0;
  int pos = 0;
  while (pos < m_used && m_words[pos] != 0) {
    while (m_words[pos] != 0) ++pos;
    ++pos;
    ++count;
  }
  return count;
}

// ---- The checker's lists ----

void CSpell::LoadUserDictionary(const QString& programFolder) {
  LogScope trace(kCodeLoadUserDictionary);
  if (!m_userList) return trace.Exit(kLogHandled, 1);
  QString path = programFolder;
  AddBackslash(path);
  path += QString::fromUtf16(kUserDictionaryFileName);
  CTextFileReader reader;  // the user's list is a Windows-1252 file
  // A word is a few dozen characters; a line far longer is no word, and is passed over.
  reader.SetLineLimit(kWordListLineLimit);
  reader.PassOverLongLines();
  if (reader.Open(path)) {
    // Every line is read, whatever the file holds: with the words hashed, each line costs the
    // same however full the list is.
    m_userList->KeepWordIndex(true);
    QString line;
    while (reader.ReadLine(line) && g_fileStatus == kFileOk) m_userList->AddWord(line, -1);
    m_userList->KeepWordIndex(false);
    reader.Close();
  }
  // A missing or unreadable list is no failure: the checker works without it.
  m_userList->ClearModified();
  // No read error is left in g_fileStatus for later file work.
  g_fileStatus = kFileOk;
  trace.Exit();
}

std::unique_ptr<CDocDict> CSpell::CreateDocDict() {
  LogScope trace(kCodeCreateDocDict);
  // Only while fewer than ten are registered does a new list get this checker as owner and a place
  // in m_docDicts, where InWordLists searches every registered list, not only the current one.
  const bool registering = m_docDictCount < kMaxRegisteredDocDicts;
  std::unique_ptr<CDocDict> list;
  try {
    list = std::make_unique<CDocDict>(registering ? this : nullptr);
  } catch (const std::bad_alloc&) {
    return trace.Return(std::unique_ptr<CDocDict>(), kLogMemory, 1);
  }
  if (!registering) {
    // The caller owns it alone and no lookup sees it.
    return trace.Return(std::move(list), kLogHandled, 2);
  }
  // The array holds a borrowed pointer; the caller's unique_ptr owns the list, and its destructor
  // takes it out again.
  m_docDicts[m_docDictCount++] = list.get();
  return trace.Return(std::move(list));
}

void CSpell::UnregisterDocDict(CDocDict* list) {
  LogScope trace(kCodeUnregisterDocDict);
  for (int i = 0; i < m_docDictCount; ++i) {
    if (m_docDicts[i] != list) continue;
    // Later entries move down one place and keep their order; a list that is not found leaves the
    // array as it is.
    for (int k = i + 1; k < m_docDictCount; ++k) m_docDicts[k - 1] = m_docDicts[k];
    m_docDicts[--m_docDictCount] = nullptr;
    break;
  }
  if (m_currentDocDict == list) m_currentDocDict = nullptr;
  trace.Exit();
}

int CSpell::AddCurrentWord(int which) {
  LogScope trace(kCodeAddCurrentWord);
  // The current word is already in stored form (in hyphen mode 2, the unknown part); an unknown
  // which or a missing list changes nothing and returns 1.
  CDocDict* list = nullptr;
  if (which == 1) list = m_secondList.get();
  if (which == 2) list = m_currentDocDict;
  if (which == 3) list = m_userList.get();
  if (list == nullptr) return trace.Return(1, kLogHandled, 1);
  return trace.Return(list->AddWord(m_word.data(), m_wordLength));
}
