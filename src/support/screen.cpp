/*
 * Implements the screen helpers: colour lookup in g_colourTable, drawing of boxes, lines, arrows
 * and ticks that restores each pen and brush it changes, text measuring and fitting, display
 * set-up, and saving a screen area. SetUpDisplay runs once per run. It reads the device caps and
 * picks a colour mode by probing the nearest colour. On a palette screen it builds a logical
 * palette that g_paletteRealiser must realise. It then calls SetUpUiColours, which fills
 * g_colourTable; UiColour, every ...Ui helper and ApplyDormantColour read that table as it stands
 * when they are called. FillBox and ClipToRect add one to right and bottom to turn inclusive boxes
 * into the context's rects. CSavedScreenArea keeps one bitmap from Save to Restore and reuses it
 * while the saved size stays the same.
 */
#include "support/screen.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "support/log.h"
#include "support/numbers.h"
#include "support/options.h"
#include "support/textfile.h"
#include "support/textutil.h"
#include "support/uiutil.h"

using zeph::BkMode;
using zeph::CDrawContext;
using zeph::ColourRef;
using zeph::DcBrush;
using zeph::DcPen;
using zeph::DcRect;
using zeph::TextAlign;

namespace {

// On a palette screen without the program's palette the pastel entries take the plain
// colour (by entry) that such a screen can show; the rest keep their own.
constexpr std::array<int, kColourTableSize> kPlainEntries = {
    0,  1,  2,  3,  4,  5,  6,  7, 8,  9, 10, 11, 12, 13, 14, 15, 12, 14, 11, 11, 14, 13, 10,
    11, 24, 25, 14, 14, 14, 11, 3, 14, 9, 2,  12, 2,  9,  14, 15, 39, 40, 14, 2,  10, 11,
};

// Highlight and fill-highlight entries for the option DormantColour 1..6; any other value
// takes silver.
struct HighlightEntries {
  // Both fields are indices into g_colourTable, turned into colours through UiColour only when
  // ApplyDormantColour runs.
  int highlight;
  int fill;
};
// Entry 0 is the fallback; with seven entries, options 1 to 6 select their own row, and 0,
// negatives and 7 or more take row 0.
constexpr HighlightEntries kDormantColours[] = {
    {8, 24}, {34, 25}, {28, 20}, {30, 44}, {35, 22}, {17, 31}, {40, 21},
};

// Reports no entries realised, so SetUpDisplay cannot reach kDisplayPaletteRealised (0 is never at
// least 44) until SetPaletteRealiser installs another realiser.
int NoPaletteRealised(CDrawContext&, const CLogicalPalette&) { return 0; }

PaletteRealiser g_paletteRealiser = NoPaletteRealised;

DcPen SolidPen(ColourRef colour, int width) { return {zeph::PenStyle::kSolid, width, colour}; }

// Any value other than centre or right, kAlignLeft included, draws left-aligned.
TextAlign ToTextAlign(int alignment) {
  switch (alignment) {
    case kAlignCentre:
      return TextAlign::kCentre;
    case kAlignRight:
      return TextAlign::kRight;
    default:
      return TextAlign::kLeft;
  }
}

// The first length characters, or the whole text when length is negative or too large.
QStringView LeadingText(QStringView text, int length) {
  // Example: "abc" with 2 gives "ab"; with 3, 5 or -1 it gives "abc"; with 0 it gives the empty
  // text.
  return length >= 0 && length < text.size() ? text.first(length) : text;
}

}  // namespace

// Defines each global listed in the header macro with its start value.
ZEPH_SCREEN_GLOBALS(ZEPH_GLOBAL_DEFINE)

ColourRef UiColour(int index) {
  // Example: UiColour(45) and UiColour(-1) both give g_colourTable[0].
  if (index < 0 || index >= kColourTableSize) index = kUiBlack;
  return g_colourTable[static_cast<std::size_t>(index)];
}

// ---- Outlines, fills and lines ----

void DrawBoxOutline(CDrawContext& dc, int left, int top, int right, int bottom, ColourRef colour,
                    int width) {
  const DcPen previous = dc.SelectPen(SolidPen(colour, width));
  // The outline closes at its starting corner, so each segment begins where the previous one
  // ended; this covers the one end pixel LineTo leaves out of each segment.
  dc.MoveTo(left, top);
  dc.LineTo(left, bottom);
  dc.LineTo(right, bottom);
  dc.LineTo(right, top);
  dc.LineTo(left, top);
  dc.SelectPen(previous);
}

void DrawBoxOutlineUi(CDrawContext& dc, int left, int top, int right, int bottom, int index,
                      int width) {
  DrawBoxOutline(dc, left, top, right, bottom, UiColour(index), width);
}

void DrawRectOutline(CDrawContext& dc, const UiRect& rect, ColourRef colour, int width) {
  DrawBoxOutline(dc, rect.left, rect.top, rect.right, rect.bottom, colour, width);
}

void DrawRectOutlineUi(CDrawContext& dc, const UiRect& rect, int index, int width) {
  DrawRectOutline(dc, rect, UiColour(index), width);
}

void FillBox(CDrawContext& dc, int left, int top, int right, int bottom, ColourRef colour) {
  // FillRect's right and bottom lie outside, hence the +1: left 0 and right 9 fill 10 columns.
  dc.FillRect({left, top, right + 1, bottom + 1}, colour);
}

void FillBoxUi(CDrawContext& dc, int left, int top, int right, int bottom, int index) {
  FillBox(dc, left, top, right, bottom, UiColour(index));
}

void FillRectColour(CDrawContext& dc, const UiRect& rect, ColourRef colour) {
  FillBox(dc, rect.left, rect.top, rect.right, rect.bottom, colour);
}

void FillRectUi(CDrawContext& dc, const UiRect& rect, int index) {
  FillRectColour(dc, rect, UiColour(index));
}

void FillBoxInside(CDrawContext& dc, int left, int top, int right, int bottom, ColourRef colour) {
  // In the context's exclusive terms this covers left + 1 to right - 1 and top + 1 to bottom - 1,
  // so the outline pixels are left untouched.
  dc.FillRect({left + 1, top + 1, right, bottom}, colour);
}

void FillBoxInsideUi(CDrawContext& dc, int left, int top, int right, int bottom, int index) {
  FillBoxInside(dc, left, top, right, bottom, UiColour(index));
}

void FillRectInside(CDrawContext& dc, const UiRect& rect, ColourRef colour) {
  FillBoxInside(dc, rect.left, rect.top, rect.right, rect.bottom, colour);
}

void DrawFramedRect(CDrawContext& dc, const UiRect& rect, ColourRef frame, ColourRef fill) {
  UiRect inside = rect;
  // After deflating, the fill covers the same pixels as FillBoxInside on the undeflated rect, so
  // the outline drawn next overlaps no filled pixel.
  DeflateRectByOne(inside);
  FillRectColour(dc, inside, fill);
  DrawRectOutline(dc, rect, frame, 1);
}

void DrawFramedRectUi(CDrawContext& dc, const UiRect& rect, int frameIndex, int fillIndex) {
  DrawFramedRect(dc, rect, UiColour(frameIndex), UiColour(fillIndex));
}

void DrawFramedBoxUi(CDrawContext& dc, int left, int top, int right, int bottom, int frameIndex,
                     int fillIndex) {
  FillBoxInsideUi(dc, left, top, right, bottom, fillIndex);
  DrawBoxOutlineUi(dc, left, top, right, bottom, frameIndex, 1);
}

void LineToWithEnd(CDrawContext& dc, int x, int y, ColourRef colour, int width) {
  const DcPen previous = dc.SelectPen(SolidPen(colour, width));
  dc.LineTo(x, y);
  // LineTo stops short of (x, y), so the end pixel is set separately. The current position stays
  // at (x, y), which lets calls chain, as DrawTickMark does.
  dc.SetPixel(x, y, colour);
  dc.SelectPen(previous);
}

void LineToWithEndUi(CDrawContext& dc, int x, int y, int index, int width) {
  LineToWithEnd(dc, x, y, UiColour(index), width);
}

void DrawHorizontalLine(CDrawContext& dc, int x1, int x2, int y, ColourRef colour) {
  dc.MoveTo(x1, y);
  LineToWithEnd(dc, x2, y, colour, 1);
}

void DrawHorizontalLineUi(CDrawContext& dc, int x1, int x2, int y, int index) {
  DrawHorizontalLine(dc, x1, x2, y, UiColour(index));
}

void DrawVerticalLine(CDrawContext& dc, int x, int y1, int y2, ColourRef colour) {
  dc.MoveTo(x, y1);
  LineToWithEnd(dc, x, y2, colour, 1);
}

void DrawVerticalLineUi(CDrawContext& dc, int x, int y1, int y2, int index) {
  DrawVerticalLine(dc, x, y1, y2, UiColour(index));
}

void FillPolygon(CDrawContext& dc, std::span<const zeph::DcPoint> points, ColourRef colour) {
  // A pen of the fill colour makes the polygon's edge match its inside. The pen and brush are put
  // back in the reverse order they were selected.
  const DcBrush previousBrush = dc.SelectBrush({zeph::BrushStyle::kSolid, colour});
  const DcPen previousPen = dc.SelectPen(SolidPen(colour, 1));
  dc.Polygon(points);
  dc.SelectPen(previousPen);
  dc.SelectBrush(previousBrush);
}

void FillVerticalGradient(CDrawContext& dc, int left, int top, int right, int bottom,
                          ColourRef topColour, ColourRef bottomColour) {
  // The row count is worked out in double so that bottom - top + 1 cannot overflow int. f grows by
  // 1/rows per row: top 0 and bottom 3 give 0, 0.25, 0.5 and 0.75, so the last row stays one step
  // short of f = 1.
  const double rows = static_cast<double>(bottom) - top + 1.0;
  for (int row = top; row <= bottom; ++row) {
    const double f = (static_cast<double>(row) - top) / rows;
    DrawHorizontalLine(dc, left, right, row, BlendColours(bottomColour, topColour, f));
    if (row == bottom) break;  // bottom may be the largest int
  }
}

// ---- Rectangles and clipping ----

void DeflateRectByOne(UiRect& rect) { DeflateRectBy(rect, 1, 1); }

// Positive amounts shrink the rect and negative ones grow it. Nothing is checked, so a rect
// narrower than 2 * dx ends with right left of left.
void DeflateRectBy(UiRect& rect, int dx, int dy) {
  rect.left += dx;
  rect.top += dy;
  rect.right -= dx;
  rect.bottom -= dy;
}

void ExtendRectRightBottom(UiRect& rect) {
  ++rect.right;
  ++rect.bottom;
}

bool IsValidClipRect(const UiRect& rect) {
  // The differences are taken in 64 bits so extreme coordinates cannot overflow. Equal left and
  // right, a single column, count as valid.
  const std::int64_t width = static_cast<std::int64_t>(rect.right) - rect.left;
  const std::int64_t height = static_cast<std::int64_t>(rect.bottom) - rect.top;
  return width >= 0 && width <= kShortRangeMax && height >= 0 && height <= kShortRangeMax;
}

void ClipToRect(CDrawContext& dc, const UiRect& rect) {
  if (!IsValidClipRect(rect)) {
    // The four coordinates go to the glitch report before it is raised, and the context's clip is
    // left unchanged.
    SetGlitchValue(rect.left);
    SetGlitchValue(rect.top);
    SetGlitchValue(rect.right);
    SetGlitchValue(rect.bottom);
    ReportGlitch(20102, 1);
    return;
  }
  // The context takes logical coordinates and turns them into the device's itself, also
  // for print preview.
  UiRect exclusive = rect;
  // The context wants right and bottom outside: the inclusive box 0, 0, 9, 9 becomes the clip 0,
  // 0, 10, 10.
  ExtendRectRightBottom(exclusive);
  dc.SetClipRect({exclusive.left, exclusive.top, exclusive.right, exclusive.bottom});
}

void ClipToBox(CDrawContext& dc, int left, int top, int right, int bottom) {
  ClipToRect(dc, {left, top, right, bottom});
}

void CentreWindow(IPlacedWindow& window, double fraction) {
  // The negated test also sends NaN to 0.5.
  if (!(fraction >= 0.0 && fraction <= 1.0)) fraction = 0.5;
  const zeph::DcSize screen = window.GetScreenSize();
  const DcRect rect = window.GetWindowRect();
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // Example: a screen 1920 by 1080 and a window 800 by 600 give left 560. Fraction 0.5 gives top
  // 240 and fraction 0.25 gives top 120. A window larger than the screen gets a negative position.
  const int left = (screen.cx - width) / 2;
  const int top = RoundToInt(static_cast<double>(screen.cy - height) * fraction);
  window.MoveWindow(left, top, width, height, true);
}

void Draw3dArrowButton(CDrawContext& dc, const UiRect& rect, int arrow, int pressed) {
  const int l = rect.left;
  const int t = rect.top;
  const int r = rect.right;
  const int b = rect.bottom;
  // A raised button is white at the top and left and grey at the right and bottom; pressed swaps
  // the two. Only the first pen's predecessor is kept, and it is restored at the end.
  const DcPen previous = dc.SelectPen(SolidPen(UiColour(pressed ? kUiGrey : kUiWhite), 1));
  dc.MoveTo(l, b);
  dc.LineTo(l, t);
  dc.LineTo(r, t);
  dc.SelectPen(SolidPen(UiColour(pressed ? kUiWhite : kUiGrey), 1));
  dc.LineTo(r, b);
  dc.LineTo(l, b);
  UiRect inner = rect;
  DeflateRectByOne(inner);
  FillRectUi(dc, inner, kUiSilver);

  // Example: the rect 0, 0, 15, 15 has the inner rect 1 to 14, so k = 13 / 3 = 4 and the centre is
  // (8, 8).
  const int k = std::min(inner.right - inner.left, inner.bottom - inner.top) / 3;
  int cx = (inner.left + inner.right + 1) / 2;
  int cy = (inner.top + inner.bottom + 1) / 2;
  // A pressed arrow moves one pixel right and down.
  if (pressed) {
    ++cx;
    ++cy;
  }
  dc.SelectPen(SolidPen(UiColour(kUiBlack), 1));
  // Rows or columns of the triangle from its base to its point, each one shorter at both
  // ends; the point's line is empty, as LineTo leaves out its end.
  switch (arrow) {
    case kArrowLeft:
    case kArrowRight: {
      const int step = arrow == kArrowLeft ? -1 : 1;
      // Example with k 4 and cx 8: left runs x from 9 down to 5, right runs x from 6 up to 10,
      // each with half-heights n from 4 to 0.
      int x = arrow == kArrowLeft ? cx + k / 2 - 1 : cx - k / 2;
      for (int n = k; n >= 0; --n, x += step) {
        dc.MoveTo(x, cy - n);
        dc.LineTo(x, cy + n);
      }
      break;
    }
    case kArrowUp:
    case kArrowDown: {
      const int step = arrow == kArrowUp ? -1 : 1;
      // Example with k 4 and cy 8: up runs y from 10 down to 6 and down runs y from 6 up to 10, so
      // the base is the line farthest from the point.
      int y = arrow == kArrowUp ? cy + k / 2 : cy - k / 2;
      for (int n = k; n >= 0; --n, y += step) {
        dc.MoveTo(cx - n, y);
        dc.LineTo(cx + n, y);
      }
      break;
    }
    default:
      break;
  }
  dc.SelectPen(previous);
}

void DrawTickMark(CDrawContext& dc, int left, int top, int right, int bottom, int margin,
                  int thickness) {
  // thickness is taken off the height so that the stacked copies, each one row lower, stay inside.
  // Example: the box 0, 0, 20, 20 with margin 2 and thickness 2 gives w 16, h 15, u 5, x0 2 and y0
  // 2. The strokes run from (2, 12) to (7, 17) to (17, 2), then once more one row lower.
  const int w = right - left - 2 * margin;
  const int h = bottom + 1 - top - 2 * margin - thickness;
  const int u = std::min(w, h) / 3;
  const int x0 = left + margin + (w - 3 * u) / 2;
  int y0 = top + margin + (h - 3 * u) / 2;
  for (int i = 0; i < thickness; ++i, ++y0) {
    // The second stroke starts where the first ends, because LineToWithEnd leaves the current
    // position at its end.
    dc.MoveTo(x0, y0 + 2 * u);
    LineToWithEndUi(dc, x0 + u, y0 + 3 * u, kUiBlue, 1);
    LineToWithEndUi(dc, x0 + 3 * u, y0, kUiBlue, 1);
  }
}

// ---- Text ----

void SetTransparentBk(CDrawContext& dc) { dc.SetBkMode(BkMode::kTransparent); }

void SetOpaqueBkColour(CDrawContext& dc, ColourRef colour) {
  dc.SetBkMode(BkMode::kOpaque);
  dc.SetBkColour(colour);
}

void SetOpaqueBkColourUi(CDrawContext& dc, int index) { SetOpaqueBkColour(dc, UiColour(index)); }

void SetTextColour(CDrawContext& dc, ColourRef colour) { dc.SetTextColour(colour); }

void SetTextColourUi(CDrawContext& dc, int index) { dc.SetTextColour(UiColour(index)); }

int GetLineHeight(const CDrawContext& dc) {
  const zeph::TextMetrics tm = dc.GetTextMetrics();
  return tm.height + tm.externalLeading;
}

int GetTextWidth(const CDrawContext& dc, QStringView text, int length, int italicAllowance) {
  // A length of 0 also measures the whole text, unlike LeadingText, where 0 gives the empty text.
  int width = dc.GetTextExtent(LeadingText(text, length > 0 ? length : -1)).cx;
  // An italic font leans past its advance; leave room for the last character's overhang.
  if (italicAllowance != 0 && dc.GetTextMetrics().italic) {
    // Integer arithmetic: a blank 8 pixels wide adds 6.
    width += dc.GetTextExtent(u" ").cx * 3 / 4;
  }
  return width;
}

int GetCaptionTextWidth(const CDrawContext& dc, const QString& text) {
  QString caption;
  RemoveMnemonic(text, caption);
  return GetTextWidth(dc, caption, -1, 1);
}

int GetWidestLineWidth(const CDrawContext& dc, QStringView text) {
  int widest = 0;
  qsizetype start = 0;
  // Each CR and each LF ends a line, so "ab\r\ncd" yields "ab", an empty piece and "cd". The end >
  // start test skips the empty piece.
  while (start < text.size()) {
    qsizetype end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    if (end > start) {
      widest = std::max(widest, GetTextWidth(dc, text.sliced(start, end - start), -1, 1));
    }
    start = end + 1;
  }
  return widest;
}

namespace {

int FitUnitsToWidth(const CDrawContext& dc, QStringView text, int width, int mode, int length,
                    int italic) {
  if (width <= 0) return 0;
  // The length is capped to the int range before it is compared with length.
  int n = static_cast<int>(std::min<qsizetype>(text.size(), kIntRangeMax));
  if (length >= 0 && length < n) n = length;
  // No characters to count: nothing can be the nearer count (a count of 0 measures the whole
  // text).
  if (n == 0) return 0;
  int d = GetTextWidth(dc, text, n, italic);
  // The whole count fits, so it is returned in either mode.
  if (width >= d) return n;
  // Interpolating search between a fitting count lo (width e) and a too wide one hi (width d).
  int lo = 0;
  int e = 0;
  int hi = n;
  // Invariant: count lo is width e, less than width, and count hi is width d, more than width. The
  // guess interpolates linearly, lo + (hi - lo) * (width - e) / (d - e). Example: n 10, d 100,
  // width 42 and e 0 give 420 / 100, about 4.
  while (lo + 1 < hi) {
    const std::int64_t numerator =
        static_cast<std::int64_t>(hi) * (width - e) + static_cast<std::int64_t>(d - width) * lo;
    int guess = DivideRoundedShort(ClampInt64ToInt(numerator), d - e);
    // Always strictly between lo and hi, so that the search ends.
    guess = std::clamp(guess, lo + 1, hi - 1);
    const int g = GetTextWidth(dc, text, guess, italic);
    // An exact fit returns at once in either mode.
    if (g < width) {
      lo = guess;
      e = g;
    } else if (g == width) {
      return guess;
    } else {
      hi = guess;
      d = g;
    }
  }
  // Here hi is lo + 1. Mode 1 takes it when it overshoots by less than lo falls short: e 40, d 48
  // and width 45 give 3 < 5, so lo + 1. On a tie lo stays.
  if (mode == 1 && d - width < width - e) return lo + 1;
  return lo;
}

}  // namespace

int FitTextToWidth(const CDrawContext& dc, QStringView text, int width, int mode, int length,
                   int italic) {
  // A line wrapped or a caret placed there never splits a character in two.
  return int(WholeCharsLength(text, FitUnitsToWidth(dc, text, width, mode, length, italic)));
}

void DrawTextAt(CDrawContext& dc, int x, int y, QStringView text, int alignment, int length) {
  // The previous alignment is put back so that callers' later TextOut calls keep their own.
  const TextAlign previous = dc.SetTextAlign(ToTextAlign(alignment));
  dc.TextOut(x, y, LeadingText(text, length));
  dc.SetTextAlign(previous);
}

void DrawTextInBox(CDrawContext& dc, int left, int top, QStringView text, int right,
                   int alignment) {
  // The clip's right is right + 1 so the right column is kept, and it is exactly one line high.
  const DcRect clip{left, top, right + 1, top + GetLineHeight(dc)};
  int x = left;
  TextAlign align = TextAlign::kLeft;
  // Text that would not fit keeps its start visible at left, and the clip cuts its end. Example:
  // centred in 0 to 100, text 60 wide is drawn about x 50.
  if ((alignment == kAlignCentre || alignment == kAlignRight) &&
      GetTextWidth(dc, text, -1, 1) < right - left) {
    align = ToTextAlign(alignment);
    x = alignment == kAlignCentre ? (left + right) / 2 : right;
  }
  const TextAlign previous = dc.SetTextAlign(align);
  dc.TextOutClipped(x, top, clip, text);
  dc.SetTextAlign(previous);
}

void DrawTextLine(CDrawContext& dc, int left, int top, QStringView text, int right) {
  if (dc.GetBkMode() == BkMode::kOpaque) {
    // The whole line from left to right, one line high, takes the background colour before the
    // text is drawn.
    FillBox(dc, left, top, right, top + GetLineHeight(dc) - 1, dc.GetBkColour());
  }
  DrawTextInBox(dc, left, top, text, right, kAlignLeft);
}

void DrawNumberInBox(CDrawContext& dc, int left, int top, double value, int right, int alignment) {
  QString text;
  FormatDouble(value, text, 21);
  DrawTextInBox(dc, left, top, text, right, alignment);
}

void DrawNumberAt(CDrawContext& dc, int x, int y, double value, int alignment) {
  QString text;
  FormatDouble(value, text, 21);
  DrawTextAt(dc, x, y, text, alignment, -1);
}

// ---- Display and colours ----

void SetUpDisplay(CDrawContext& dc) {
  // Later calls return at once; only ResetScreenState clears the flag.
  if (g_displaySetUpDone != 0) return;
  g_displaySetUpDone = 1;
  LogScope trace(20108);
  // The context never reports a resolution of 0.
  const zeph::DeviceCaps caps = dc.GetDeviceCaps();
  g_screenWidth = caps.width;
  g_screenHeight = caps.height;
  g_screenDpiX = caps.dpiX;
  g_screenDpiY = caps.dpiY;

  constexpr ColourRef kProbe = 0x0080FF00;
  // The probe coming back unchanged counts as a screen that shows exact colours, and no palette is
  // built.
  if (dc.GetNearestColour(kProbe) == kProbe) {
    g_displayColourMode = kDisplayExactColours;
  } else {
    // The mode starts at "without" and is raised only when the realiser accepts the palette; an
    // out-of-memory exception leaves it there.
    g_displayColourMode = kDisplayPaletteWithout;
    try {
      IColourSchemePalette& schemes = GetColourSchemePalette();
      auto palette = std::make_unique<CLogicalPalette>();
      palette->version = 0x300;
      // The table's colours fill the first 45 entries and the scheme colours are added from entry
      // 45. Their count is clamped to 0 to 256.
      palette->entries.resize(static_cast<std::size_t>(
          kColourTableSize + std::clamp(schemes.GetSchemePaletteEntryCount(), 0, 256)));
      for (int i = 0; i < kColourTableSize; ++i) {
        const RgbTriple& rgb = g_defaultColours[static_cast<std::size_t>(i)];
        palette->entries[static_cast<std::size_t>(i)] = {rgb.red, rgb.green, rgb.blue, 0};
      }
      schemes.AddSchemeColoursToPalette(*palette, kColourTableSize);
      // Too few entries realised to show the table: the plain colours serve better.
      if (g_paletteRealiser(dc, *palette) >= kColourTableSize - 1) {
        g_palette = std::move(palette);
        g_displayColourMode = kDisplayPaletteRealised;
      }
    } catch (const std::bad_alloc&) {
      g_palette.reset();
    }
  }
  // Runs in every mode, so g_colourTable always matches the mode just chosen.
  SetUpUiColours();
  trace.Exit();
}

void SetUpUiColours() {
  for (std::size_t i = 0; i < kColourTableSize; ++i) {
    // Only in kDisplayPaletteWithout is each entry replaced by the colour of the entry
    // kPlainEntries names; otherwise each entry keeps its own colour.
    const std::size_t from = g_displayColourMode == kDisplayPaletteWithout
                                 ? static_cast<std::size_t>(kPlainEntries[i])
                                 : i;
    g_colourTable[i] = TableColour(g_defaultColours[from]);
  }
  // The highlight colours are not touched here; ApplyDormantColour sets them from the table.
  g_backgroundColour = g_colourTable[kUiWhite];
  g_foregroundColour = g_colourTable[kUiBlack];
}

void ApplyDormantColour() {
  const int option = GetOptionShort(kOptionDormantColour);
  const int count = static_cast<int>(std::size(kDormantColours));
  // Example: option 3 selects {30, 44}; 0, negatives and 7 or more select {8, 24}.
  const HighlightEntries& entries = kDormantColours[option > 0 && option < count ? option : 0];
  g_highlightColour = UiColour(entries.highlight);
  g_highlightFillColour = UiColour(entries.fill);
}

void SetPaletteRealiser(PaletteRealiser realiser) {
  g_paletteRealiser = realiser != nullptr ? realiser : NoPaletteRealised;
}

void InstallScreenLogHooks() {
  LogHooks& hooks = GetLogHooks();
  // The lambdas read the globals when the log calls them, so reports made after SetUpDisplay show
  // its values.
  hooks.displayColourMode = [] { return static_cast<int>(g_displayColourMode); };
  hooks.screenWidth = [] { return static_cast<int>(g_screenWidth); };
  hooks.screenHeight = [] { return static_cast<int>(g_screenHeight); };
}

void ResetScreenState() {
  // The realiser is not in the macro's list, so it is reset on its own.
  ZEPH_SCREEN_GLOBALS(ZEPH_GLOBAL_RESET)
  g_paletteRealiser = NoPaletteRealised;
}

// ---- Saved screen area ----

CSavedScreenArea::CSavedScreenArea() = default;
CSavedScreenArea::CSavedScreenArea(int saveGlitch, int restoreGlitch)
    : m_saveGlitch(saveGlitch), m_restoreGlitch(restoreGlitch) {}
CSavedScreenArea::~CSavedScreenArea() = default;

int CSavedScreenArea::Save(CDrawContext& dc, const DcRect& rect) {
  // Cleared first, so after a failed Save, Restore reports nothing saved instead of putting back
  // old pixels.
  m_saved = 0;
  m_left = rect.left;
  m_top = rect.top;
  // Both sizes are clamped to the int range before they are compared with the kept bitmap's size.
  const int width = ClampInt64ToInt(static_cast<std::int64_t>(rect.right) - rect.left);
  const int height = ClampInt64ToInt(static_cast<std::int64_t>(rect.bottom) - rect.top);
  // The bitmap is kept only for an area of its own size: a larger one would put back pixels
  // outside the area, which may have been drawn since.
  if (m_bitmap && (m_width != width || m_height != height)) Release();
  if (!m_bitmap) {
    try {
      // Out of memory and a null result are reported with different subcodes, 2 and 3.
      m_bitmap = dc.CreateSavedBits(width, height);
    } catch (const std::bad_alloc&) {
      ReportGlitch(m_saveGlitch, 2);
      return 0;
    }
    if (!m_bitmap) {
      ReportGlitch(m_saveGlitch, 3);
      return 0;
    }
    // The size is recorded only once a bitmap exists, so the next Save of the same size reuses it.
    m_width = width;
    m_height = height;
  }
  if (!dc.SaveBits(*m_bitmap, m_left, m_top)) {
    ReportGlitch(m_saveGlitch, 4);
    return 0;
  }
  m_saved = 1;
  return 1;
}

int CSavedScreenArea::Restore(CDrawContext& dc) {
  if (m_saved == 0) {
    ReportGlitch(m_restoreGlitch, 1);
    return 0;
  }
  if (!m_bitmap) {
    ReportGlitch(m_restoreGlitch, 2);
    return 0;
  }
  if (!dc.RestoreBits(*m_bitmap, m_left, m_top)) {
    ReportGlitch(m_restoreGlitch, 4);
    return 0;
  }
  // Cleared after a restore so that a second Restore without a Save is glitch 1; the bitmap is
  // kept for reuse.
  m_saved = 0;
  return 1;
}

void CSavedScreenArea::Release() {
  m_saved = 0;
  m_bitmap.reset();
  // With the size reset, the next Save always creates a new bitmap.
  m_width = 0;
  m_height = 0;
}
