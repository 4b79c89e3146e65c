/*
 * Breaks a text into lines that fit a rectangle, and draws them or only measures them, in one loop
 * that the other entry points reuse. LayOutText fits characters to the width and, when wrapping at
 * spaces, walks back to the last blank or kept punctuation mark. It can record each line's end in
 * a caller's array and leaves its counts in the result fields. LayOutTextCentred measures and then
 * draws; GetCaretPoint and GetFirstLineForSelection measure into a temporary array through
 * MeasureLineEnds and then walk those ends, advancing y and skipping consumed blanks the way
 * LayOutText does.
 */
#include "controls/textlayout.h"

#include <algorithm>
#include <new>
#include <vector>

#include "support/controlservices.h"
#include "support/screen.h"
#include "support/textutil.h"

namespace zeph {
namespace {

// Both the program's own break 127 and a newline end a line. Only the space counts as a blank, so
// a tab stays inside a word.
bool IsLineBreak(QChar c) { return c.unicode() == kLayoutLineBreak || c.unicode() == u'\n'; }
bool IsBlank(QChar c) { return c.unicode() == u' '; }

// Clamps the length into the int range, because every position below is an int.
int Length(QStringView text) {
  return static_cast<int>(std::min<qsizetype>(text.size(), 0x7FFFFFFF));
}

class CProgramTextLayout final : public ITextLayout {
 public:
  void LayOutTextCentred(CDrawContext& dc, UiRect& rect, const QString& text, int alignment,
                         int breakLongWords, int wrapAtSpaces) override {
    CTextLayout layout(breakLongWords, wrapAtSpaces);
    layout.LayOutTextCentred(dc, rect, text, alignment);
  }
};

}  // namespace

// The adapter is a function-level static, so the registered pointer stays valid for the rest of
// the program; each call builds a fresh CTextLayout with the caller's flags.
void InstallTextLayout() {
  static CProgramTextLayout layout;
  SetTextLayout(&layout);
}

bool IsKeptPunctuation(char16_t c) {
  switch (c) {
    case u'!':
    case u'"':
    case u'%':
    case u'\'':
    case u',':
    case u'.':
    case u'/':
    case u'?':
    case u'\\':
      return true;
    default:
      return false;
  }
}

// Example: " . " gives true; "..", "a." and an empty or all-blank text give false.
bool IsOnlyPunctuation(QStringView text) {
  qsizetype i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i == text.size() || !IsKeptPunctuation(text[i].unicode())) return false;
  for (++i; i < text.size(); ++i) {
    if (!IsBlank(text[i])) return false;
  }
  return true;
}

CTextLayout::CTextLayout(std::int32_t breakLongWords, std::int32_t wrapAtSpaces)
    : m_highlightColour(g_colourTable[0]),
      m_breakLongWords(breakLongWords),
      m_wrapAtSpaces(wrapAtSpaces) {}

void CTextLayout::SetLineEnds(std::int32_t* array, std::int32_t capacity) {
  m_lineEnds = array;
  m_lineEndCapacity = array != nullptr ? std::max(0, capacity) : 0;
}

int CTextLayout::LayOutText(CDrawContext& dc, const UiRect& rect, QStringView text, int firstLine,
                            int alignment) {
  // Measuring lays out every line whatever the rectangle's height; drawing stops once y passes the
  // bottom.
  const bool measuring = firstLine < 0;
  // A pitch below one pixel would never leave the rectangle.
  const int pitch = std::max(1, GetLineHeight(dc) + m_extraSpacing);
  int skip = firstLine > 0 ? firstLine : 0;
  int x0 = rect.left + m_firstIndent;
  // The right edge is inside the rectangle, hence the +1.
  int available = rect.right - rect.left - m_firstIndent + 1;
  int y = rect.top;
  // Example: top 0, bottom 99 and a pitch of 20 give 5 fitting lines.
  m_fittingLines = std::max(0, (rect.bottom - rect.top + 1) / pitch);
  m_lineCount = 0;
  m_widestLine = 0;
  m_overlongCount = 0;
  const int length = Length(text);
  int p = 0;
  int result = 0;

  while (measuring || y <= rect.bottom) {
    const QStringView rest = text.sliced(p, length - p);
    int b = -1;
    for (int i = 0; i < rest.size(); ++i) {
      if (IsLineBreak(rest[i])) {
        b = i;
        break;
      }
    }
    // b is the first line break in the rest, -1 when there is none; n is the count of characters
    // placed on this line.
    int n = FitTextToWidth(dc, rest, available, 0, b, 1);
    // Every line takes a character, both halves of one outside the basic plane.
    if (n == 0 && b != 0 && !rest.isEmpty()) {
      n = rest.size() > 1 && rest[0].isHighSurrogate() && rest[1].isLowSurrogate() ? 2 : 1;
    }

    bool hyphen = false;
    // Only a cut that falls before any line break is moved. Example: for "ab cd" with room for "ab
    // c", n is 4 and rest[4] is 'd'. The walk back finds the blank at 2, so the line becomes "ab",
    // and that blank is consumed before "cd".
    if (m_wrapAtSpaces != 0 && (b < 0 || n < b)) {
      const bool atEnd = n >= rest.size();
      const bool onlyPunctuation = !atEnd && IsOnlyPunctuation(rest.sliced(n));
      if ((!atEnd && !IsBlank(rest[n])) || onlyPunctuation) {
        int k = n - 1;
        // A closing mark that would start the next line takes its word along.
        if (onlyPunctuation) {
          while (k > 0 && IsBlank(rest[k])) --k;
        }
        int position = 0;
        for (; k > 0; --k) {
          if (IsBlank(rest[k])) {
            position = k;
            break;
          }
          if (m_keepPunctuation != 0 && IsKeptPunctuation(rest[k].unicode())) {
            position = k + 1;
            break;
          }
        }
        // The walk stops at k 0, so a blank at the line's first position is never a break. Without
        // breakLongWords the line stays cut mid-word at n, and no hyphen is drawn.
        if (position <= 0) {
          ++m_overlongCount;
          if (m_breakLongWords != 0) {
            hyphen = true;
            // One whole character goes to the next line, unless the line holds only one.
            const int shorter = static_cast<int>(WholeCharsLength(rest, n - 1));
            if (shorter > 0) n = shorter;
          }
        } else {
          n = position;
        }
      }
    }

    const QStringView line = rest.first(n);
    const int w = n > 0 ? GetTextWidth(dc, line, -1, 1) : 0;
    // Measured from rect.left, so the indent is included.
    m_widestLine = std::max(m_widestLine, w + x0 - rect.left);

    // A skipped line still advances p and is counted, so the line ends and m_lineCount cover the
    // whole text.
    if (skip > 0) {
      --skip;  // neither drawn nor given height
    } else {
      if (!measuring && n > 0) {
        const TextAlign previousAlign = dc.SetTextAlign(TextAlign::kLeft);
        // The clip ends at the rectangle's bottom, so a line that only partly fits is cut at the
        // edge.
        const DcRect clip{x0, y, rect.right + 1, std::min(y + pitch, rect.bottom + 1)};
        int x = x0;
        // Alignment moves only a line narrower than the room; a wider line starts at x0 and is
        // clipped.
        if (w < available) {
          if (alignment == 1) x += (available - w) / 2;
          if (alignment == 2) x += available - w;
        }
        const std::int64_t hs = m_highlightStart;
        const std::int64_t he = hs + m_highlightLength;
        // Highlight positions count from the text's start and are clamped to this line. Example:
        // start 5 and length 3 on a line with p 3 and n 6 give a 2 and e 5, so the runs are [0,2),
        // [2,5) and [5,6); an empty run is skipped. The hyphen is drawn only on the branch without
        // a highlight.
        if (m_highlightLength > 0 && hs < p + n && he > p) {
          const int a = static_cast<int>(std::clamp<std::int64_t>(hs - p, 0, n));
          const int e = static_cast<int>(std::clamp<std::int64_t>(he - p, 0, n));
          const int bounds[4] = {0, a, e, n};
          for (int run = 0; run < 3; ++run) {
            const int from = bounds[run];
            const int to = bounds[run + 1];
            if (to <= from) continue;
            const QStringView piece = line.sliced(from, to - from);
            const ColourRef previousColour =
                run == 1 ? dc.SetTextColour(m_highlightColour) : dc.GetTextColour();
            dc.TextOutClipped(x, y, clip, piece);
            if (run == 1) dc.SetTextColour(previousColour);
            x += GetTextWidth(dc, piece, -1, 0);
          }
        } else {
          dc.TextOutClipped(x, y, clip, line);
          if (hyphen) dc.TextOutClipped(x + GetTextWidth(dc, line, -1, 0), y, clip, u"-");
        }
        dc.SetTextAlign(previousAlign);
      }
      // An empty line, such as two breaks in a row, takes half the pitch when half blank lines are
      // on.
      y += (n <= 0 && m_halfBlankLines != 0) ? pitch / 2 : pitch;
    }

    // Ends past the capacity are not stored, yet m_lineCount still counts them; MeasureLineEnds
    // relies on this to size its second pass.
    if (m_lineEnds != nullptr && m_lineCount < m_lineEndCapacity) m_lineEnds[m_lineCount] = p + n;
    ++m_lineCount;
    // From the second line on, the other indent applies.
    if (m_lineCount == 1) {
      x0 = rect.left + m_otherIndent;
      available = rect.right - x0;
    }
    if (p + n >= length) {
      // Ended within the rectangle: the last line's lowest pixel row is inside it.
      result = y - 1 <= rect.bottom ? 1 : 0;
      break;
    }
    p += n;
    // One blank (or the line break) is consumed at a break; further blanks begin the line.
    if (IsLineBreak(text[p]) || IsBlank(text[p])) ++p;
  }
  m_endY = y;
  return result;
}

int CTextLayout::LayOutTextCentred(CDrawContext& dc, const UiRect& rect, QStringView text,
                                   int alignment) {
  UiRect placed = rect;
  // Example: with bottom 99 and m_endY 60 the top moves down by 19; a text that does not fit is
  // drawn from the top.
  if (LayOutText(dc, rect, text, -1, 0) != 0) placed.top += (rect.bottom - m_endY) / 2;
  return LayOutText(dc, placed, text, 0, alignment);
}

bool CTextLayout::MeasureLineEnds(CDrawContext& dc, const UiRect& rect, QStringView text,
                                  std::vector<std::int32_t>& ends) {
  // The caller's array is restored on both the success and the failure path, so a SetLineEnds made
  // by the owner survives.
  std::int32_t* const callerEnds = m_lineEnds;
  const std::int32_t callerCapacity = m_lineEndCapacity;
  try {
    // The first pass has room for 1000 ends; a second pass runs only for longer texts.
    ends.resize(1000);
    SetLineEnds(ends.data(), static_cast<std::int32_t>(ends.size()));
    LayOutText(dc, rect, text, -1, 0);
    if (m_lineCount > static_cast<int>(ends.size())) {
      // A long text: measure again with room for every line.
      ends.resize(static_cast<std::size_t>(m_lineCount));
      SetLineEnds(ends.data(), static_cast<std::int32_t>(ends.size()));
      LayOutText(dc, rect, text, -1, 0);
    }
  } catch (const std::bad_alloc&) {
    SetLineEnds(callerEnds, callerCapacity);
    return false;
  }
  SetLineEnds(callerEnds, callerCapacity);
  return true;
}

bool CTextLayout::GetCaretPoint(CDrawContext& dc, const UiRect& rect, QStringView text,
                                int firstLine, int index, DcPoint& at) {
  std::vector<std::int32_t> ends;
  if (!MeasureLineEnds(dc, rect, text, ends)) return false;
  const int n = std::min(m_lineCount, static_cast<int>(ends.size()));
  const int length = Length(text);
  const int pitch = std::max(1, GetLineHeight(dc) + m_extraSpacing);
  index = std::clamp(index, 0, length);
  int start = 0;
  int y = rect.top;
  for (int line = 0; line < n; ++line) {
    const int end =
        std::clamp(static_cast<int>(ends[static_cast<std::size_t>(line)]), start, length);
    // A caret on the blank or line break a break consumed stands at the end of the line.
    if (index <= end || line == n - 1) {
      // A line before firstLine is skipped when drawing, and a line starting below the bottom is
      // never drawn.
      if (line < firstLine || y > rect.bottom) return false;
      const int left = rect.left + (line == 0 ? m_firstIndent : m_otherIndent);
      const int before = std::clamp(index, start, end) - start;
      at = {left + (before > 0 ? GetTextWidth(dc, text.sliced(start, before), -1, 0) : 0), y};
      return true;
    }
    // y advances only for shown lines, because LayOutText gives skipped lines no height.
    if (line >= firstLine) y += (end <= start && m_halfBlankLines != 0) ? pitch / 2 : pitch;
    start = end;
    // Steps over the blank or line break that the break consumed, as LayOutText does.
    if (start < length && (IsLineBreak(text[start]) || IsBlank(text[start]))) ++start;
  }
  return false;
}

int CTextLayout::GetFirstLineForSelection(CDrawContext& dc, const UiRect& rect, QStringView text) {
  std::vector<std::int32_t> ends;
  if (!MeasureLineEnds(dc, rect, text, ends)) return 0;

  // Every index below stays under the line count, and a rectangle shows at least one line.
  const int n = std::min(m_lineCount, static_cast<int>(ends.size()));
  const int f = std::max(1, m_fittingLines);
  const std::int64_t s = m_highlightStart;
  const std::int64_t end = s + std::max(0, m_highlightLength);
  int r = 0;
  // r is the first line shown. It moves down while the selection starts at or past the end of line
  // r+1 and a page of f lines from r stays inside the text. It stops once that page's last line
  // ends at or after the selection's end, first taking one more line when the start is also past
  // line r+2 and a page from r+1 still fits.
  while (r + 1 < n && s >= ends[static_cast<std::size_t>(r + 1)] && r + f - 1 < n) {
    if (ends[static_cast<std::size_t>(r + f - 1)] >= end) {
      if (r + 2 < n && s >= ends[static_cast<std::size_t>(r + 2)] && f + r < n) ++r;
      break;
    }
    ++r;
  }
  // A rectangle of one line must show the selection's own line, not the one above it.
  int selectionLine = 0;
  // selectionLine becomes the first line whose end lies past the selection's start.
  while (selectionLine + 1 < n && s >= ends[static_cast<std::size_t>(selectionLine)]) {
    ++selectionLine;
  }
  // Example: f 1 and ends {5, 10, 15} with a selection over 7 to 8 leave r at 0. selectionLine is
  // 1, so r becomes 1.
  if (selectionLine > r + f - 1) r = selectionLine - f + 1;
  return r;
}

}  // namespace zeph
