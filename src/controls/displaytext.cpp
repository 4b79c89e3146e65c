/*
 * Two read-only scrolling fields. The text field lays out one text with CTextLayout and scrolls by
 * layout lines. The list field paints appended lines at a fixed line height. New text or lines are
 * measured only after OnSize has given a nonzero size and while m_ready is set; a measure sets the
 * lines per page and the scroll range. Painting starts at m_firstLine, which the page keys, arrow
 * keys and scroll bar change through ScrollTo. The focus mark is drawn when focus arrives and
 * again when it leaves, with m_hasFocus keeping the two draws paired.
 */
#include "controls/displaytext.h"

#include <algorithm>

#include "controls/controls.h"
#include "controls/textlayout.h"
#include "controls/textmetrics.h"
#include "support/fontspec.h"
#include "support/log.h"
#include "support/screen.h"
#include "support/uiutil.h"

namespace zeph {
namespace {

// Only Shift and Ctrl are passed on to the shared modifier state; other keys leave it as it was.
void TrackModifier(int key, bool down) {
  if (key == kVkShift || key == kVkControl) SetModifierKey(key, down);
}

// The new first line for a scrolling key, or -1 for a key that does not scroll. A page of
// fewer than one line still moves by one.
int ScrollKeyTarget(int key, int first, int page, int maximum) {
  // Page keys move by one line less than a page, so one line stays in view: first 10, page 4 and
  // maximum 20 give 7 for Prior and 13 for Next. With the non-negative maximum the callers pass,
  // every scrolling key yields at least 0, so -1 stays free to mean no scroll.
  const int p = std::max(1, page);
  switch (key) {
    case kVkPrior:
      return std::max(0, first - p + 1);
    case kVkNext:
      return std::min(first + p - 1, maximum);
    case kVkHome:
      return 0;
    case kVkEnd:
      return maximum;
    case kVkUp:
      return std::max(0, first - 1);
    case kVkDown:
      return std::min(first + 1, maximum);
    default:
      return -1;
  }
}

}  // namespace

// ---- CDispTextWnd ----

CDispTextWnd::CDispTextWnd(QWidget* parent)
    : CScrollingWnd(parent), m_textColour(g_foregroundColour), m_backColour(g_backgroundColour) {}

// m_font stays empty until SetFont gets a non-null font; until then the dialog font is used.
const DcFont& CDispTextWnd::FontInUse() const { return m_font ? *m_font : GetDialogFont(); }

void CDispTextWnd::SetWindowText(const QString& text) {
  m_text = text;
  // Before the first nonzero size, or while a measure is running, the text is only stored; the
  // next OnSize measures it.
  if (m_lastWidth > 0 && m_lastHeight > 0 && m_ready != 0) RecomputeScroll();
  Invalidate();
}

void CDispTextWnd::SetColours(ColourRef text, ColourRef background) {
  m_textColour = text;
  m_backColour = background;
  m_brushMade = 0;  // the next erase makes the brush again
  Invalidate();
}

void CDispTextWnd::SetAlignment(std::int32_t alignment, std::int32_t centreVertically) {
  // Only the paint changes, so the text is not measured again; vertical centring applies only
  // while the text needs no scrolling.
  m_alignment = alignment;
  m_centreVertically = centreVertically;
  Invalidate();
}

void CDispTextWnd::SetFont(const DcFont* font, bool redraw) {
  if (font != nullptr) {
    m_font = *font;
  } else {
    m_font.reset();
  }
  // Unlike SetWindowText, this measures at once, even before the field has a size.
  RecomputeScroll();
  if (redraw) Invalidate();
}

UiRect CDispTextWnd::TextRect() const {
  // Matches the rectangle OnPaint lays out in, where the outline is one pixel inside the client:
  // client 0,0,200,100 with margins 5 and 4 gives 5,4,194,95 in both.
  const DcRect client = GetClientArea();
  return {client.left + m_marginX, client.top + m_marginY, client.right - (m_marginX + 1),
          client.bottom - (m_marginY + 1)};
}

void CDispTextWnd::RecomputeScroll() {
  // m_ready stays 0 until the end, so an OnSize or SetWindowText that arrives while the scroll
  // range changes does not start a second measure.
  m_ready = 0;
  ++m_measureCount;
  // A bar left by an earlier measure is collapsed first, so the first pass measures the full
  // width.
  if (m_scrollMax > 0) SetScrollRange(0, 1);
  CControlDC dc;
  dc->SelectFont(FontInUse());
  int overflow = 0;
  // There are at most two passes. If the first finds more lines than fit, the range is set so that
  // the bar appears, and the text is laid out again in the narrower field; the counts of that
  // second pass are kept. Example: 12 lines with 8 fitting leave an overflow of 4 after the first
  // pass.
  for (int pass = 0; pass < 2; ++pass) {
    CTextLayout layout(1, 1);
    layout.LayOutText(dc.get(), TextRect(), m_text, -1, 0);
    m_linesPerPage = layout.m_fittingLines;
    overflow = std::max(0, layout.m_lineCount - m_linesPerPage);
    if (overflow == 0 || pass == 1) break;
    // The bar narrows the field: measure once more in what is left.
    SetScrollRange(overflow, m_linesPerPage);
  }
  // Every measure returns the view to the first line, whatever was scrolled before.
  m_firstLine = 0;
  SetScrollRange(overflow, m_linesPerPage);
  SetScrollPos(0);
  // Paint, keys and the scroll bar read this as the highest first line.
  m_scrollMax = overflow;
  m_ready = 1;
  Invalidate();
}

void CDispTextWnd::OnSize(int cx, int cy) {
  // Zero sizes and repeats of the last size are ignored, so only a real change of size measures
  // again.
  if (cx <= 0 || cy <= 0 || (cx == m_lastWidth && cy == m_lastHeight)) return;
  m_lastWidth = cx;
  m_lastHeight = cy;
  if (m_ready != 0) RecomputeScroll();
}

void CDispTextWnd::OnEraseBkgnd(CDrawContext& dc) {
  // The brush colour is copied from m_backColour only after SetColours clears m_brushMade.
  if (m_brushMade == 0) {
    m_brushColour = m_backColour;
    m_brushMade = 1;
  }
  dc.FillRect(dc.GetClipBox(), m_brushColour);
}

void CDispTextWnd::OnPaint(CDrawContext& target) {
  LogScope trace(20026);
  CControlDC dc(target);
  // The previous font is put back before the focus mark is drawn.
  const DcFont previousFont = dc->SelectFont(FontInUse());
  const DcRect client = GetClientArea();
  const UiRect outline{0, 0, client.right - 1, client.bottom - 1};
  if (m_border != 0) {
    DrawBoxOutlineUi(dc.get(), outline.left, outline.top, outline.right, outline.bottom, kUiBlack,
                     1);
  }
  const UiRect rect{outline.left + m_marginX, outline.top + m_marginY, outline.right - m_marginX,
                    outline.bottom - m_marginY};
  SetTextColour(dc.get(), m_textColour);
  SetOpaqueBkColour(dc.get(), m_backColour);
  CTextLayout layout(1, 1);
  layout.SetHalfBlankLines(m_halfBlankLines);
  trace.Step(10, m_scrollMax);
  // Centred layout takes no first line, so it is used only when nothing scrolls; otherwise lines
  // are drawn from m_firstLine.
  if (m_scrollMax <= 0 && m_centreVertically != 0) {
    layout.LayOutTextCentred(dc.get(), rect, m_text, m_alignment);
  } else {
    layout.LayOutText(dc.get(), rect, m_text, m_firstLine, m_alignment);
  }
  dc->SelectFont(previousFont);
  // While the field has focus, every paint includes the focus mark, unless a subclass suppresses
  // it.
  if (m_hasFocus != 0 && !IsFocusRectSuppressed()) {
    DrawFocusRect(dc.get(), {1, 1, client.right - 1, client.bottom - 1});
  }
  trace.Exit();
}

void CDispTextWnd::ToggleFocusMark() {
  // Draws straight onto the window, outside a paint. OnSetFocus and OnKillFocus call it only when
  // m_hasFocus changes, so each mark drawn on gaining focus is matched by one on losing it.
  if (IsFocusRectSuppressed()) return;
  const DcRect client = GetClientArea();
  CClientDC dc(*this);
  DrawFocusRect(dc.get(), {1, 1, client.right - 1, client.bottom - 1});
}

void CDispTextWnd::OnSetFocus() {
  if (m_hasFocus == 0) ToggleFocusMark();
  m_hasFocus = 1;
}

void CDispTextWnd::OnKillFocus() {
  if (m_hasFocus != 0) ToggleFocusMark();
  m_hasFocus = 0;
}

void CDispTextWnd::ScrollTo(int firstLine) {
  // Scrolling to the same line does nothing and does not repaint. Otherwise the bar position
  // follows, and UpdateWindow paints at once.
  if (firstLine == m_firstLine) return;
  m_firstLine = firstLine;
  SetScrollPos(firstLine);
  Invalidate();
  UpdateWindow();
}

void CDispTextWnd::OnKeyDown(int key, int, unsigned) {
  TrackModifier(key, true);
  const int target = ScrollKeyTarget(key, m_firstLine, m_linesPerPage, std::max(0, m_scrollMax));
  if (target >= 0) ScrollTo(target);
}

void CDispTextWnd::OnKeyUp(int key, int, unsigned) { TrackModifier(key, false); }

void CDispTextWnd::OnVScroll(unsigned code, unsigned thumb) {
  int position = m_firstLine;
  // ApplyScrollCode works on a copy of the first line, and ScrollTo applies the new position only
  // when the result is nonzero.
  if (ApplyScrollCode(position, std::max(0, m_scrollMax), m_linesPerPage, code, thumb, -1, 1) !=
      0) {
    ScrollTo(position);
  }
}

CDisplayText::CDisplayText(QWidget* parent) : CDispTextWnd(parent) { SetBorder(1); }

// ---- CDispListWnd ----

CDispListWnd::CDispListWnd(QWidget* parent) : CScrollingWnd(parent) {}

const DcFont& CDispListWnd::FontInUse() const { return m_font ? *m_font : GetDialogFont(); }

// Lines are only ever appended; the page is computed again once the list has a size.
void CDispListWnd::AddLine(const QString& line) {
  m_lines.push_back(line);
  if (m_lastWidth > 0 && m_lastHeight > 0 && m_ready != 0) ComputePage();
  Invalidate();
}

void CDispListWnd::SetFont(const DcFont* font, bool redraw) {
  if (font != nullptr) {
    m_font = *font;
  } else {
    m_font.reset();
  }
  // A zero line height makes ComputePage measure the new font.
  m_lineHeight = 0;
  if (m_lastWidth > 0 && m_lastHeight > 0 && m_ready != 0) ComputePage();
  if (redraw) Invalidate();
}

void CDispListWnd::ComputePage() {
  ++m_pageCount;
  // The line height is measured once per font and kept at least 1, so the division below is never
  // by zero.
  if (m_lineHeight == 0) {
    CControlDC dc;
    dc->SelectFont(FontInUse());
    m_lineHeight = std::max(1, GetLineHeight(dc.get()));
  }
  // Height 100 with lines of 16 gives (100 - 8) / 16 = 5 lines per page; 12 lines then give a
  // maximum first line of 7.
  m_linesPerPage = std::max(0, (m_lastHeight - 8) / m_lineHeight);
  const int maximum = std::max(0, GetLineCount() - m_linesPerPage);
  // The view is reset to the top only when the maximum changes; an added line that leaves the
  // maximum as it was keeps the current first line.
  if (maximum != m_scrollMax) {
    m_ready = 0;
    m_scrollMax = maximum;
    SetScrollRange(maximum, m_linesPerPage);
    SetScrollPos(0);
    m_firstLine = 0;
    m_ready = 1;
  }
}

void CDispListWnd::OnSize(int cx, int cy) {
  if (cx <= 0 || cy <= 0 || (cx == m_lastWidth && cy == m_lastHeight)) return;
  m_lastWidth = cx;
  m_lastHeight = cy;
  if (m_ready != 0) ComputePage();
}

void CDispListWnd::OnPaint(CDrawContext& target) {
  CControlDC dc(target);
  const DcFont previousFont = dc->SelectFont(FontInUse());
  // Measured again with the selected font on each paint; m_linesPerPage is not changed here.
  m_lineHeight = std::max(1, GetLineHeight(dc.get()));
  const DcRect client = GetClientArea();
  if (m_border != 0) {
    DrawBoxOutlineUi(dc.get(), 0, 0, client.right - 1, client.bottom - 1, kUiBlack, 1);
  }
  SetTextColourUi(dc.get(), kUiBlack);
  SetOpaqueBkColourUi(dc.get(), kUiWhite);
  // Line i is drawn at top + 4 + i × height, for at most one page from m_firstLine.
  for (int i = 0; i < m_linesPerPage; ++i) {
    const int line = m_firstLine + i;
    if (line >= GetLineCount()) break;
    const QString& text = m_lines[static_cast<std::size_t>(line)];
    if (text.isEmpty()) continue;  // keeps its place
    DrawTextInBox(dc.get(), client.left + 5, client.top + 4 + i * m_lineHeight, text,
                  client.right - 6, kAlignLeft);
  }
  dc->SelectFont(previousFont);
  if (m_hasFocus != 0 && !IsFocusRectSuppressed()) {
    DrawFocusRect(dc.get(), {1, 1, client.right - 1, client.bottom - 1});
  }
}

void CDispListWnd::ToggleFocusMark() {
  if (IsFocusRectSuppressed()) return;
  const DcRect client = GetClientArea();
  CClientDC dc(*this);
  DrawFocusRect(dc.get(), {1, 1, client.right - 1, client.bottom - 1});
}

void CDispListWnd::OnSetFocus() {
  if (m_hasFocus == 0) ToggleFocusMark();
  m_hasFocus = 1;
}

void CDispListWnd::OnKillFocus() {
  if (m_hasFocus != 0) ToggleFocusMark();
  m_hasFocus = 0;
}

void CDispListWnd::ScrollTo(int firstLine) {
  if (firstLine == m_firstLine) return;
  m_firstLine = firstLine;
  SetScrollPos(firstLine);
  Invalidate();
  UpdateWindow();
}

void CDispListWnd::OnKeyDown(int key, int, unsigned) {
  TrackModifier(key, true);
  const int target = ScrollKeyTarget(key, m_firstLine, m_linesPerPage, std::max(0, m_scrollMax));
  if (target >= 0) ScrollTo(target);
}

void CDispListWnd::OnKeyUp(int key, int, unsigned) { TrackModifier(key, false); }

void CDispListWnd::OnVScroll(unsigned code, unsigned thumb) {
  int position = m_firstLine;
  if (ApplyScrollCode(position, std::max(0, m_scrollMax), m_linesPerPage, code, thumb, -1, 1) !=
      0) {
    ScrollTo(position);
  }
}

CDisplayList::CDisplayList(QWidget* parent) : CDispListWnd(parent) { SetBorder(1); }

}  // namespace zeph
