/*
 * Turns typed text into the four typed values and turns times into the program's fixed text forms.
 * The parsers share one way of scanning: blanks are skipped with SkipBlanksFrom, each digit run is
 * measured with DigitRunEnd and refused when longer than its limit, and only then is it converted
 * with TextToShort, TextToInt or TextToDouble. CDate, CDuration and CClock write their error state
 * into the same member that holds a valid value, so a failed parse leaves the object reporting
 * why. CDate::Parse and CSalesDate::Parse both read the day, then the month through ReadMonth,
 * then the year, and leave the range checks to their own SetDayMonthYear. The text forms take
 * local fields through FieldsOf.
 */
#include "support/datetime.h"

#include <limits>

#include "support/numbers.h"
#include "support/textoutput.h"
#include "support/textutil.h"

namespace {

// Index k holds month k + 1; MonthOfName matches typed names against these full names, so "Sep" is
// found as the start of "September".
constexpr const char16_t* kMonthNames[12] = {u"January",   u"February", u"March",    u"April",
                                             u"May",       u"June",     u"July",     u"August",
                                             u"September", u"October",  u"November", u"December"};
// Used only for output with kTimeDateShortMonth; input never reads this table.
constexpr const char16_t* kShortMonthNames[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                  u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

// The longest digit runs the parsers look at; longer runs are refused before conversion.
constexpr qsizetype kDateFieldLimit = 20;
constexpr qsizetype kDurationFieldLimit = 50;
// Minute and second runs are cut after 21 digits rather than refused, and TextToShort then judges
// the cut run.
constexpr qsizetype kClockFieldLimit = 21;
// At most five leading digits are taken for the hour; a run of three or four is split so that its
// last two digits become the minutes.
constexpr qsizetype kClockHourDigits = 5;

// 13 September 1752 counted without the Gregorian correction: a larger count is a Gregorian
// date, and the counts 640164..640174 are the eleven days the calendar change dropped.
constexpr int kLastPlainCountOfChange = 640174;

constexpr int kSecondsPerDay = 86400;

// The Julian rule (every fourth year) before 1752 and the Gregorian rule from 1752; year 0 and
// negative years are never leap. So 1700 is leap, 1800 is not, and 2000 is.
bool IsLeapYear(int year) {
  if (year <= 0 || year % 4 != 0) return false;
  return year < 1752 || year % 100 != 0 || year % 400 == 0;
}

// Lets GetDayMonthYear check that a remainder still falls inside its year.
int YearLength(int year) { return IsLeapYear(year) ? 366 : 365; }

// Gregorian correction for years after the change: (y - 1) / 400 - (y - 1) / 100 + 2.
int GregorianCorrection(int year) { return (year - 1) / 400 - (year - 1) / 100 + 2; }

qsizetype SkipBlanksFrom(QStringView text, qsizetype i) {
  while (i < text.size() && IsBlankChar(text[i])) ++i;
  return i;
}

// End of the run of digits that starts at i.
qsizetype DigitRunEnd(QStringView text, qsizetype i) {
  while (i < text.size() && IsDigitChar(text[i])) ++i;
  return i;
}

// True at the end of the text as well, so a field may close the text.
bool OnlyBlanksFrom(QStringView text, qsizetype i) {
  return SkipBlanksFrom(text, i) == text.size();
}

// Month k (1..12) of a name: exactly three letters that begin the full name, or the full name,
// both regardless of case; 0 when no month has that name.
int MonthOfName(QStringView name) {
  // Only a three-letter name or a name of exactly the month's full length is compared, so "sept"
  // finds nothing: only June and July have four letters. An empty name never matches because no
  // full name is empty.
  for (int k = 0; k < 12; ++k) {
    const QStringView full(kMonthNames[k]);
    if (name.size() == 3 || name.size() == full.size()) {
      bool same = true;
      for (qsizetype j = 0; j < name.size() && same; ++j) {
        same = ToUpperChar(name[j].unicode()) == ToUpperChar(full[j].unicode());
      }
      if (same) return k + 1;
    }
  }
  return 0;
}

// Reads the month at pos, a run of digits or of letters, and moves pos past it. Gives 0, or
// the state: -3 for a run too long or an unknown name, -5 for a number that does not read.
int ReadMonth(QStringView text, qsizetype& pos, std::int16_t& month) {
  const qsizetype start = pos;
  // Callers check that pos is inside the text first, because text[pos] is read unchecked.
  if (IsDigitChar(text[pos])) {
    pos = DigitRunEnd(text, pos);
    if (pos - start > kDateFieldLimit) return kDateBadMonth;
    // The number's range is not checked here; a month such as 13 is refused later by
    // SetDayMonthYear.
    return TextToShort(text.sliced(start, pos - start), month) ? 0 : kDateBadSyntax;
  }
  while (pos < text.size() && IsLetterChar(text[pos])) ++pos;
  if (pos - start > kDateFieldLimit) return kDateBadMonth;
  const int k = MonthOfName(text.sliced(start, pos - start));
  if (k == 0) return kDateBadMonth;
  month = static_cast<std::int16_t>(k);
  return 0;
}

// Passes over everything up to the next digit or letter.
qsizetype SkipToDigitOrLetter(QStringView text, qsizetype i) {
  while (i < text.size() && !IsDigitChar(text[i]) && !IsLetterChar(text[i])) ++i;
  // Any punctuation or blanks may separate fields, so "8/Dec/2026" and "8-12-2026" read alike.
  return i;
}

QString TwoDigits(int value) { return QString::number(value).rightJustified(2, u'0'); }

QString TimeText(const LocalTimeFields& f) {
  // The hour is not padded, and a '.' sits between minutes and seconds: 9, 5, 7 gives "9:05.07".
  return QString::number(f.hour) + u':' + TwoDigits(f.minute) + u'.' + TwoDigits(f.second);
}

QString YearText(int year) {
  // Years of 0 and above are padded to four digits (800 gives "0800"); negative years are written
  // unpadded.
  return year >= 0 ? QString::number(year).rightJustified(4, u'0') : QString::number(year);
}

QString MonthText(int month, std::int16_t flags) {
  // A month outside 1..12 gives empty text, so the date still forms, as "8--2026".
  if (month < 1 || month > 12) return QString();
  return QString::fromUtf16((flags & kTimeDateShortMonth) ? kShortMonthNames[month - 1]
                                                          : kMonthNames[month - 1]);
}

LocalTimeFields FieldsOf(CTime t) {
  LocalTimeFields fields;
  // Discards whatever a failed GetLocalFields wrote, so the text shows the default fields rather
  // than a partly filled set.
  if (!t.GetLocalFields(fields)) fields = LocalTimeFields();
  return fields;
}

}  // namespace

std::array<std::int16_t, 12> GetMonthLengths(int year) {
  return {
      31, static_cast<std::int16_t>(IsLeapYear(year) ? 29 : 28), 31, 30, 31, 30, 31, 31, 30, 31, 30,
      31};
}

// ---- CDate ----

CDate::~CDate() = default;

// The checks run in the order year, month, day, and only the first failure is stored.
int CDate::SetDayMonthYear(std::int16_t day, std::int16_t month, std::int16_t year) {
  if (year < 0) {
    m_dayNumber = kDateBadYear;
    return 0;
  }
  if (month < 1 || month > 12) {
    m_dayNumber = kDateBadMonth;
    return 0;
  }
  const auto lengths = GetMonthLengths(year);
  if (day < 1 || day > lengths[month - 1]) {
    m_dayNumber = kDateBadDay;
    return 0;
  }
  // At most 32767 * 366 + 31: well inside 32 bits.
  int number = day + 365 * year + (year - 1) / 4;
  // Adds the lengths of the months before this one. For 1 March 2000: 1 + 730000 + 499 = 730500,
  // plus 31 + 29 gives 730560.
  for (int k = 0; k < month - 1; ++k) number += lengths[k];
  // The plain counts of 3..13 September 1752 are refused as -7. A later count is moved by the
  // correction: -11 in 1752 puts 14 September at 640164, right after 2 September, and -13 in 2000
  // turns 730560 into 730547.
  if (number > kLastPlainCountOfChange) {
    number += GregorianCorrection(year);
  } else if (number >= kFirstGregorianDay) {
    m_dayNumber = kDateDropped;
    return 0;
  }
  m_dayNumber = number;
  return 1;
}

void CDate::GetDayMonthYear(std::int16_t& day, std::int16_t& month, std::int16_t& year) const {
  const int n = m_dayNumber;
  if (n < 1) {
    day = month = year = 0;
    return;
  }
  // The calendar is chosen by the day number itself, matching the choice SetDayMonthYear made when
  // it built that number.
  const bool gregorian = n >= kFirstGregorianDay;
  auto remainder = [n, gregorian](int y) {
    int r = n - 365 * y - (y - 1) / 4;
    if (gregorian) r -= GregorianCorrection(y);
    return r;
  };
  // The year is estimated from the mean length of the year in the calendar that applies. For
  // 730547: 730546 / 365.2425 gives 2000; the remainder is 730547 - 730000 - 499 + 13 = 61, and
  // the month loop then takes off 31 and 29, leaving 1 March 2000.
  int y = gregorian ? TruncateToShort((n - 1) / 365.2425) : TruncateToShort(n / 365.25);
  int r = remainder(y);
  // The estimate is right or one year too high; the loops only make sure of it.
  while (r <= 0 && y > 0) r = remainder(--y);
  while (r > YearLength(y) && y < std::numeric_limits<std::int16_t>::max()) r = remainder(++y);
  const auto lengths = GetMonthLengths(y);
  int m = 1;
  while (m < 12 && r > lengths[m - 1]) r -= lengths[m++ - 1];
  day = static_cast<std::int16_t>(r);
  month = static_cast<std::int16_t>(m);
  year = static_cast<std::int16_t>(y);
}

int CDate::Parse(QStringView text, std::int16_t referenceYear) {
  auto fail = [this](std::int32_t state) {
    m_dayNumber = state;
    return 0;
  };
  qsizetype i = SkipBlanksFrom(text, 0);
  // The day must come first: after leading blanks the text has to start with a digit.
  if (i >= text.size() || !IsDigitChar(text[i])) return fail(kDateBadSyntax);

  qsizetype start = i;
  i = DigitRunEnd(text, i);
  std::int16_t day = 0;
  if (i - start > kDateFieldLimit) return fail(kDateBadDay);
  if (!TextToShort(text.sliced(start, i - start), day)) return fail(kDateBadDay);

  i = SkipToDigitOrLetter(text, i);
  if (i >= text.size()) return fail(kDateBadSyntax);
  std::int16_t month = 0;
  if (const int state = ReadMonth(text, i, month); state != 0) return fail(state);

  // allBlank records whether only blanks followed the month, so "8 Dec" may take the reference
  // year while "8 Dec," or "8/12/" is refused as -5.
  bool allBlank = true;
  while (i < text.size() && !IsDigitChar(text[i])) {
    if (!IsBlankChar(text[i])) allBlank = false;
    ++i;
  }
  int year = 0;
  if (i < text.size()) {
    start = i;
    i = DigitRunEnd(text, i);
    std::int16_t typed = 0;
    if (i - start > kDateFieldLimit) return fail(kDateBadYear);
    if (!TextToShort(text.sliced(start, i - start), typed)) return fail(kDateBadYear);
    // The year must be the last field; only blanks may follow it.
    if (!OnlyBlanksFrom(text, i)) return fail(kDateBadSyntax);
    year = typed;
  } else if (allBlank && referenceYear >= 1) {
    year = referenceYear;
  } else {
    return fail(kDateBadSyntax);
  }

  // A two-digit year lands within 50 years of the reference year, or, for a reference of 0
  // or below, at or after its magnitude.
  if (year < 100) {
    // With reference 2026, g is 26 and c is 2000: 99 is above 76 and becomes 1999, 10 becomes
    // 2010. With reference -1950, 26 is below 50 and becomes 2026, while 60 becomes 1960. With
    // reference 0 a two-digit year stays as typed.
    const int reference = referenceYear < 0 ? -referenceYear : referenceYear;
    const int g = reference % 100;
    const int c = reference / 100 * 100;
    if (referenceYear > 0) {
      if (year < g - 50)
        year += 100;
      else if (year > g + 50)
        year -= 100;
    } else if (year < g) {
      year += 100;
    }
    year += c;
  }
  // Placed near the last years a short holds, a year can pass them.
  if (year > std::numeric_limits<std::int16_t>::max()) return fail(kDateBadYear);
  // The day's range, the month's range and the dropped days of 1752 are all checked here, so those
  // errors come from SetDayMonthYear rather than from the parse.
  return SetDayMonthYear(day, month, static_cast<std::int16_t>(year));
}

bool CDate::IsEarlierThan(const CDate& other) const {
  // A valid date is earlier than any invalid one; an invalid date is earlier only than another
  // invalid one.
  if (!IsValid()) return !other.IsValid();
  return !other.IsValid() || m_dayNumber < other.m_dayNumber;
}

bool CDate::IsLaterThan(const CDate& other) const {
  // An invalid date is later than any date, invalid ones included; a valid date is later only than
  // a valid date with a smaller day number.
  if (!IsValid()) return true;
  return other.IsValid() && m_dayNumber > other.m_dayNumber;
}

// ---- CSalesDate ----

CSalesDate::~CSalesDate() = default;

int CSalesDate::SetDayMonthYear(std::int16_t day, std::int16_t month, std::int16_t year) {
  // Every month is given 31 slots whatever its length, so 31 February is stored. The values keep
  // date order but are not consecutive days.
  if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1980 || year > 2099) return 0;
  // Each year takes 372 slots and each month 31; 1980 * 372 + 31 + 1 = 736592 maps 1 January 1980
  // to 0. The largest value is 44639, so the unset marker 0xFFFF is never produced.
  m_value = static_cast<std::uint16_t>(year * 372 + month * 31 + day - 736592);
  return 1;
}

void CSalesDate::Parse(QStringView text) {
  Clear();
  qsizetype i = SkipBlanksFrom(text, 0);
  qsizetype start = i;
  i = DigitRunEnd(text, i);
  // The day must be followed by more text; "12" alone leaves the date unset.
  if (i == start || i - start > kDateFieldLimit || i >= text.size()) return;
  std::int16_t day = 0;
  if (!TextToShort(text.sliced(start, i - start), day)) return;

  i = SkipToDigitOrLetter(text, i);
  if (i >= text.size()) return;
  std::int16_t month = 0;
  if (ReadMonth(text, i, month) != 0) return;

  while (i < text.size() && !IsDigitChar(text[i])) ++i;
  start = i;
  i = DigitRunEnd(text, i);
  if (i == start || i - start > kDateFieldLimit || !OnlyBlanksFrom(text, i)) return;
  std::int16_t year = 0;
  if (!TextToShort(text.sliced(start, i - start), year)) return;
  // Two-digit years fall in a fixed window: 0..79 become 2000..2079 and 80..99 become 1980..1999.
  if (year < 80)
    year += 2000;
  else if (year < 100)
    year += 1900;
  SetDayMonthYear(day, month, year);
}

bool CSalesDate::IsEarlierThan(const CSalesDate& other) const {
  // An unset date is earlier than every date, another unset one included.
  return IsUnset() || (!other.IsUnset() && m_value < other.m_value);
}

bool CSalesDate::IsLaterThan(const CSalesDate& other) const {
  if (IsUnset()) return false;
  return other.IsUnset() || m_value > other.m_value;
}

// ---- CDuration ----

CDuration::~CDuration() = default;

int CDuration::SetHMS(int hours, std::int16_t minutes, double seconds, bool negative) {
  if (minutes < 0 || minutes > 59) {
    m_state = kDurationBadMinutes;
    m_seconds = 0;
    return 0;
  }
  // Written as a negated range test so that a NaN is refused as well.
  if (!(seconds >= 0 && seconds < 60)) {
    m_state = kDurationBadSeconds;
    m_seconds = 0;
    return 0;
  }
  // In doubles: any int count of hours times 3600 is exact there and cannot overflow.
  const double length = static_cast<double>(hours) * 3600.0 + minutes * 60.0 + seconds;
  m_seconds = negative ? -length : length;
  m_state = kDurationValid;
  return 1;
}

void CDuration::Parse(QStringView text) {
  auto fail = [this](std::int32_t state) {
    m_state = state;
    m_seconds = 0;
  };
  // The number of colons anywhere in the text fixes the form: two for h:m:s, one for m:s, none for
  // plain seconds.
  const qsizetype colons = text.count(u':');
  if (colons > 2) return fail(kDurationBadSyntax);

  // Before the first field: blanks and one '-'.
  bool negative = false;
  qsizetype i = 0;
  for (; i < text.size(); ++i) {
    if (IsBlankChar(text[i])) continue;
    if (text[i] != u'-') break;
    if (negative) return fail(kDurationBadSyntax);
    negative = true;
  }
  // After a field: blanks, ':' and blanks (a '-' there is refused with the other characters).
  auto passColon = [&text, &i]() {
    i = SkipBlanksFrom(text, i);
    if (i >= text.size() || text[i] != u':') return false;
    i = SkipBlanksFrom(text, i + 1);
    return true;
  };

  int hours = 0;
  std::int16_t minutes = 0;
  if (colons == 2) {
    if (i >= text.size() || !IsDigitChar(text[i])) return fail(kDurationBadSyntax);
    const qsizetype start = i;
    i = DigitRunEnd(text, i);
    if (i - start > kDurationFieldLimit) return fail(kDurationBadHours);
    if (!TextToInt(text.sliced(start, i - start), hours)) return fail(kDurationBadHours);
    if (!passColon()) return fail(kDurationBadSyntax);
  }
  if (colons >= 1) {
    if (i >= text.size() || !IsDigitChar(text[i])) return fail(kDurationBadSyntax);
    const qsizetype start = i;
    i = DigitRunEnd(text, i);
    if (i - start > kDurationFieldLimit) return fail(kDurationBadMinutes);
    // Minutes above 59 are refused here, before SetHMS sees them.
    if (!TextToShort(text.sliced(start, i - start), minutes) || minutes > 59) {
      return fail(kDurationBadMinutes);
    }
    if (!passColon()) return fail(kDurationBadSyntax);
  }

  if (i >= text.size() || !(IsDigitChar(text[i]) || text[i] == u'.')) {
    return fail(kDurationBadSyntax);
  }
  const qsizetype start = i;
  while (i < text.size() && (IsDigitChar(text[i]) || text[i] == u'.')) ++i;
  if (i - start > kDurationFieldLimit) return fail(kDurationBadSeconds);
  double seconds = 0;
  if (!TextToDouble(text.sliced(start, i - start), seconds)) return fail(kDurationBadSyntax);
  if (!OnlyBlanksFrom(text, i)) return fail(kDurationBadSyntax);

  // Seconds of 60 or more are allowed only when the whole text is plain seconds: "90" gives 90 s,
  // while "1:90" gives -4. "-1:30" gives -90 s.
  if (seconds < 60) {
    SetHMS(hours, minutes, seconds, negative);
  } else if (colons == 0) {
    m_seconds = negative ? -seconds : seconds;
    m_state = kDurationValid;
  } else {
    fail(kDurationBadSeconds);
  }
}

bool CDuration::IsShorterThan(const CDuration& other) const {
  // A valid duration is shorter than any invalid one; an invalid one is shorter only than another
  // invalid one.
  const bool otherValid = other.m_state == kDurationValid;
  if (m_state != kDurationValid) return !otherValid;
  return !otherValid || other.m_seconds > m_seconds;
}

bool CDuration::IsLongerThan(const CDuration& other) const {
  // An invalid duration is longer than everything, invalid ones included.
  if (m_state != kDurationValid) return true;
  return other.m_state == kDurationValid && m_seconds > other.m_seconds;
}

// ---- CClock ----

CClock::~CClock() = default;

int CClock::SetHMS(std::int16_t h, std::int16_t m, std::int16_t s) {
  // Exactly 24:00:00 skips the checks and is stored as 86400.
  if (!(h == 24 && m == 0 && s == 0)) {
    if (h < 0 || h > 23) {
      m_value = kClockBadHour;
      return 0;
    }
    if (m < 0 || m > 59) {
      m_value = kClockBadMinute;
      return 0;
    }
    if (s < 0 || s > 59) {
      m_value = kClockBadSecond;
      return 0;
    }
  }
  m_value = h * 3600 + m * 60 + s;
  return 1;
}

void CClock::GetHMS(std::int16_t& h, std::int16_t& m, std::int16_t& s) const {
  // Meant for a valid value: 86400 gives 24, 0, 0, while an error state gives meaningless parts.
  h = static_cast<std::int16_t>(m_value / 3600);
  m = static_cast<std::int16_t>(m_value % 3600 / 60);
  s = static_cast<std::int16_t>(m_value % 60);
}

int CClock::Parse(QStringView text) {
  auto fail = [this]() {
    m_value = kClockBadSyntax;
    return 0;
  };
  qsizetype i = SkipBlanksFrom(text, 0);
  if (i >= text.size() || !IsDigitChar(text[i])) return fail();

  // Three or four digits in a row are the hour and two digits of minutes: 930, 1430.
  const qsizetype start = i;
  while (i < text.size() && i - start < kClockHourDigits && IsDigitChar(text[i])) ++i;
  qsizetype hourDigits = i - start;
  // "930" reads hour 9 and "1430" reads hour 14; the two digits left over are read as minutes by
  // the loop below. Five digits stay whole as the hour and are refused by SetHMS.
  if (hourDigits == 3 || hourDigits == 4) hourDigits -= 2;
  std::int16_t hour = 0;
  if (!TextToShort(text.sliced(start, hourDigits), hour)) return fail();
  // Moves back to just after the hour, so any split-off minute digits are read again as their own
  // number.
  i = start + hourDigits;

  std::int16_t minutes = 0;
  std::int16_t seconds = 0;
  bool haveMinutes = false;
  bool separator = false;
  // Reads at most two more numbers, minutes and then seconds, each after at most one separator;
  // two separators in a row fail. The loop stops at the first character that is neither a digit
  // nor a separator, which is where am or pm may begin.
  while (true) {
    i = SkipBlanksFrom(text, i);
    if (i >= text.size()) break;
    const char16_t c = text[i].unicode();
    if (IsClockSeparator(c)) {
      if (separator) return fail();
      separator = true;
      ++i;
      continue;
    }
    if (!IsDigitChar(c)) break;
    const qsizetype runStart = i;
    while (i < text.size() && i - runStart < kClockFieldLimit && IsDigitChar(text[i])) ++i;
    std::int16_t value = 0;
    if (!TextToShort(text.sliced(runStart, i - runStart), value)) return fail();
    separator = false;
    if (haveMinutes) {
      seconds = value;
      break;
    }
    minutes = value;
    haveMinutes = true;
  }

  // What remains, blanks left out, may only say am or pm.
  QString rest;
  for (; i < text.size(); ++i) {
    if (IsBlankChar(text[i])) continue;
    if (rest.size() == 4) return fail();
    rest += QChar(ToLowerChar(text[i].unicode()));
  }
  if (rest == u"am" || rest == u"a.m.") {
    // "13 am" fails and "12 am" becomes hour 0.
    if (hour > 12) return fail();
    if (hour == 12) hour = 0;
  } else if (rest == u"pm" || rest == u"p.m.") {
    // An hour of 12 or more is kept as it is, so "12 pm" is noon and "14 pm" stays 14.
    if (hour < 12) hour = static_cast<std::int16_t>(hour + 12);
  } else if (!rest.isEmpty()) {
    return fail();
  }
  return SetHMS(hour, minutes, seconds);
}

bool IsClockSeparator(char16_t c) {
  // Blanks are not separators; Parse passes over them on its own.
  switch (c) {
    case u'"':
    case u'\'':
    case u',':
    case u'-':
    case u'.':
    case u'/':
    case u':':
    case u'\\':
    case u'^':
    case u'_':
    case u'|':
      return true;
    default:
      return false;
  }
}

// ---- Times and text ----

CTime MakeTime(QStringView dateText, QStringView timeText) {
  std::int16_t day = 1;
  std::int16_t month = 1;
  std::int16_t year = 1970;
  CDate date;
  // Reference year 0 means a date without a year fails, and then the whole date text is ignored. A
  // two-digit year stays as typed, so "8 Dec 26" is raised to 8 December 1970.
  if (date.Parse(dateText, 0)) {
    date.GetDayMonthYear(day, month, year);
    if (year < 1970) year = 1970;
  }
  std::int16_t h = 0;
  std::int16_t m = 0;
  std::int16_t s = 0;
  CClock clock;
  // Time text that does not parse leaves midnight.
  if (clock.Parse(timeText)) clock.GetHMS(h, m, s);
  return CTime::FromLocal(year, month, day, h, m, s);
}

QString FormatTimeSpan(CTime a, CTime b) {
  // Unsigned, so the difference of any two times is exact.
  const std::int64_t ta = a.GetTime();
  const std::int64_t tb = b.GetTime();
  const std::uint64_t span = ta >= tb
                                 ? static_cast<std::uint64_t>(ta) - static_cast<std::uint64_t>(tb)
                                 : static_cast<std::uint64_t>(tb) - static_cast<std::uint64_t>(ta);
  // For a span of 93905 s: 1 day, and 7505 s left, which is 2 h, 5 min and 5 s, giving "1d 2h 5m
  // 5s".
  const std::uint64_t days = span / kSecondsPerDay;
  const int inDay = static_cast<int>(span % kSecondsPerDay);
  const int hours = inDay / 3600;
  const int minutes = inDay % 3600 / 60;
  const int seconds = inDay % 60;

  QString text;
  // Hours and minutes that are zero are left out, and seconds are always written with no space
  // before the unit: 3783 s gives "1hrs 3mins 3secs" and 45 s gives "45seconds".
  if (days > 0) {
    text += QString::number(days) + QStringLiteral("d ");
    if (hours > 0) text += QString::number(hours) + QStringLiteral("h ");
    if (minutes > 0) text += QString::number(minutes) + QStringLiteral("m ");
    text += QString::number(seconds) + u's';
    return text;
  }
  if (hours > 0) text += QString::number(hours) + QStringLiteral("hrs ");
  if (minutes > 0) text += QString::number(minutes) + QStringLiteral("mins ");
  text += QString::number(seconds);
  text += (hours > 0 || minutes > 0) ? QStringLiteral("secs") : QStringLiteral("seconds");
  return text;
}

QString FormatTimeAndDate(CTime t, std::int16_t flags) {
  const LocalTimeFields f = FieldsOf(t);
  const QString time = TimeText(f);
  const QString date =
      QString::number(f.day) + u'-' + MonthText(f.month, flags) + u'-' + YearText(f.year);
  // Flags 13 are 1 + 4 + 8: comma, short month, date first. kTimeDateNoLineEnd has no effect on
  // this form.
  const QChar joint = (flags & kTimeDateComma) ? u',' : u' ';
  return (flags & kTimeDateDateFirst) ? date + joint + time : time + joint + date;
}

void WriteTimeAndDate(ITextOutput& file, CTime t, std::int16_t flags) {
  const LocalTimeFields f = FieldsOf(t);
  QString line = TimeText(f);
  // The comma takes the place of the three-space gap, with nothing else between time and date.
  line += (flags & kTimeDateComma) ? QStringLiteral(",") : QStringLiteral("   ");
  line += QString::number(f.day) + u' ' + MonthText(f.month, flags) + u' ' + YearText(f.year);
  if (!(flags & kTimeDateNoLineEnd)) line += u'\n';
  file.WriteString(line);
}

void ToLocalStandardTime(CTime& t) {
  // For a zone one hour east of UTC the difference is -3600, so the time moves forward by one
  // hour.
  const std::int64_t difference = GetTimeZoneDifference();
  std::int64_t value = t.GetTime();
  // Saturates rather than wrapping at the ends of the range.
  if (difference > 0 && value < std::numeric_limits<std::int64_t>::min() + difference) {
    value = std::numeric_limits<std::int64_t>::min();
  } else if (difference < 0 && value > std::numeric_limits<std::int64_t>::max() + difference) {
    value = std::numeric_limits<std::int64_t>::max();
  } else {
    value -= difference;
  }
  t = CTime(value);
}
