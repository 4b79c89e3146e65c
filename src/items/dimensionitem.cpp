/*
 * Keeps a dimension item, two measured points plus settings, and draws its dimension line with
 * extension lines, dashes or arrowheads, and the measured value as text. Drawing, picking and the
 * bounding box each start with NormalisePoints, which fills the mutable cache (m_first, m_second,
 * m_extras, m_textAngle). Layout then formats and measures the value text and sets m_anchor and
 * m_textGap. ComputePieces builds every straight piece from that cache, so NormalisePoints must
 * run before Layout, GetDimensionLine or ComputePieces. Setters change stored fields only through
 * BeginChange or UpdateField, each with its own undo kind, and do nothing when the value is
 * unchanged.
 */
#include "items/dimensionitem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "items/geometry.h"
#include "items/itemservices.h"
#include "items/measure.h"
#include "items/rotatedtext.h"
#include "items/transform.h"
#include "items/valuefields.h"
#include "items/viewmapping.h"
#include "platform/drawcontext.h"
#include "support/constants.h"
#include "support/log.h"
#include "support/numbers.h"
#include "support/printer.h"
#include "support/screen.h"

// The field list is expanded here with ZEPH_GLOBAL_DEFINE and in ResetDimensionValueFields with
// ZEPH_GLOBAL_RESET, so both cover the same fields.
ZEPH_DIMENSION_VALUE_FIELDS(ZEPH_GLOBAL_DEFINE)

namespace {

// Glitch codes handed on: one when formatting finds no document, the others to the shared handle
// helpers.
constexpr int kGlitchNoDocument = 1761;
constexpr int kGlitchSetHandle = 1762;
constexpr int kGlitchHandleX = 1763;
constexpr int kGlitchHandleY = 1764;

// The value text holds at most this many characters.
constexpr int kValueTextCapacity = 20;

// Splits line angles into ranges in HorizontalLayoutCase and sets the 45-degree arrow strokes in
// ComputePieces.
constexpr double kQuarterPi = kPi / 4;

// The 64-bit sum cannot overflow for int operands; ClampInt64ToInt brings the result back to int.
int Add(std::int64_t a, std::int64_t b) { return ClampInt64ToInt(a + b); }

struct Point {
  int x = 0;
  int y = 0;
};

// The offsets are 64-bit so that sums such as an extra plus a start offset are added without int
// overflow before the clamp.
Point Offset(Point p, std::int64_t dx, std::int64_t dy) { return {Add(p.x, dx), Add(p.y, dy)}; }

// Draws straight pieces of the dimension through the view mapping.
class CPieceDrawer {
 public:
  // The context is passed to the mapping as the printer only while printing; on screen the mapping
  // gets null.
  CPieceDrawer(zeph::CDrawContext& dc, const CViewMapping& mapping, bool printing)
      : m_dc(dc), m_mapping(mapping), m_printer(printing ? &dc : nullptr) {}

  void MoveTo(Point p) { m_dc.MoveTo(X(p), Y(p)); }
  void LineTo(Point p) { m_dc.LineTo(X(p), Y(p)); }
  void Line(Point a, Point b) {
    MoveTo(a);
    LineTo(b);
  }

 private:
  int X(Point p) const { return m_mapping.DrawingToDeviceX(p.x, m_printer); }
  int Y(Point p) const { return m_mapping.DrawingToDeviceY(p.y, m_printer); }

  zeph::CDrawContext& m_dc;
  const CViewMapping& m_mapping;
  const zeph::CDrawContext* m_printer;
};

// The geometry of the drawn pieces, shared by drawing and the bounding box.
struct Pieces {
  Point p1;
  Point p2;
  // An extension line runs from extensionStart, near the measured point, to extensionEnd, beyond
  // the dimension line.
  Point extensionStart[2];
  Point extensionEnd[2];
  Point dash[2][2];
  Point arrow[2][3];  // stroke end, tip, stroke end
};

}  // namespace

void ResetDimensionValueFields() {
  ZEPH_DIMENSION_VALUE_FIELDS(ZEPH_GLOBAL_RESET)
}

CDimensionItem::CDimensionItem() : CDrawItem(kItemDimension) {}

// ---- Points ----

void CDimensionItem::GetStart(int& x, int& y) const {
  x = m_startX;
  y = m_startY;
}

void CDimensionItem::GetEnd(int& x, int& y) const {
  x = m_endX;
  y = m_endY;
}

// An unchanged point returns early, so no undo step is opened; when BeginChange refuses, the point
// stays as it was.
void CDimensionItem::SetStart(int x, int y) {
  if (x == m_startX && y == m_startY) return;
  if (!BeginChange(UndoKind::kStart)) return;
  m_startX = x;
  m_startY = y;
}

void CDimensionItem::SetEnd(int x, int y) {
  if (x == m_endX && y == m_endY) return;
  if (!BeginChange(UndoKind::kEnd)) return;
  m_endX = x;
  m_endY = y;
}

// Picks from the start and end x values by handle through the shared helper, which is given
// kGlitchHandleX.
int CDimensionItem::GetHandleX(int handle) const {
  return HandleCoordinate(handle, handle, {m_startX, m_endX}, kGlitchHandleX);
}

int CDimensionItem::GetHandleY(int handle) const {
  return HandleCoordinate(handle, handle, {m_startY, m_endY}, kGlitchHandleY);
}

void CDimensionItem::SetHandle(int handle, int x, int y) {
  SetEndHandle(handle, handle, x, y, kGlitchSetHandle);
}

void CDimensionItem::MoveBy(int dx, int dy) {
  // Nothing moves when BeginMove refuses; otherwise each coordinate is shifted and clamped through
  // Add.
  if (!BeginMove(dx, dy)) return;
  m_startX = Add(m_startX, dx);
  m_startY = Add(m_startY, dy);
  m_endX = Add(m_endX, dx);
  m_endY = Add(m_endY, dy);
}

// ---- Settings ----

void CDimensionItem::SetDimensionType(std::uint8_t type) {
  // Each setter below goes through UpdateField with its own undo kind, so an unchanged value
  // records nothing.
  UpdateField(m_type, type, UndoKind::kDimensionType, false);
}

void CDimensionItem::SetDecimals(std::uint8_t decimals) {
  UpdateField(m_decimals, decimals, UndoKind::kDecimals, false);
}

void CDimensionItem::SetArrowSize(int size) {
  UpdateField(m_arrowSize, size, UndoKind::kArrowSize, false);
}

void CDimensionItem::SetLineEnds(std::uint8_t ends) {
  UpdateField(m_lineEnds, ends, UndoKind::kLineEnds, false);
}

void CDimensionItem::SetExtension(int extension) {
  UpdateField(m_extension, extension, UndoKind::kExtension, false);
}

void CDimensionItem::SetExtensionGap(int gap) {
  UpdateField(m_extensionGap, gap, UndoKind::kExtensionGap, false);
}

void CDimensionItem::SetOffset(int offset) {
  UpdateField(m_offset, offset, UndoKind::kOffset, false);
}

void CDimensionItem::SetTextAngleMode(std::uint8_t mode) {
  UpdateField(m_textAngleMode, mode, UndoKind::kTextAngleMode, false);
}

void CDimensionItem::SetTextPosition(std::uint8_t position) {
  UpdateField(m_textPosition, position, UndoKind::kTextPosition, false);
}

void CDimensionItem::SetUnits(std::uint8_t units) {
  UpdateField(m_units, units, UndoKind::kUnits, false);
}

void CDimensionItem::SetFont(const CFontSpec& font) {
  if (m_font.IsEqual(font)) return;
  if (!BeginChange(UndoKind::kFont)) return;
  m_font.CopyFrom(font);
}

void CDimensionItem::SetFontSize(int widthPercent) {
  // Only the low 16 bits are kept, read as a signed short: 100 stays 100, 70000 becomes 4464. The
  // font's undo kind is shared with SetFont.
  const auto percent = static_cast<std::int16_t>(widthPercent & 0xFFFF);
  if (m_font.GetWidthPercent() == percent) return;
  if (!BeginChange(UndoKind::kFont)) return;
  m_font.SetWidthPercent(percent);
}

void CDimensionItem::ChooseTextPosition(int choice) {
  // The differences are taken in 64 bits, so opposite extreme coordinates cannot overflow.
  const std::int64_t dx = static_cast<std::int64_t>(m_endX) - m_startX;
  const std::int64_t dy = static_cast<std::int64_t>(m_endY) - m_startY;
  // For codes 3 and 4 the old files named the side by the direction of the measured points.
  const auto bySlope = [this, dx, dy](std::uint8_t axisAligned, std::uint8_t agreeing) {
    // With dx or dy zero the result is axisAligned. Otherwise it is agreeing when both differences
    // have the same sign and 3 - agreeing when not. Example: choice 3 with dx=5, dy=-2 gives 3 -
    // kTextOutside, which a negative offset turns back into kTextOutside.
    std::uint8_t p = axisAligned;
    if (dx != 0 && dy != 0) {
      p = ((dx <= 0) == (dy <= 0)) ? agreeing : static_cast<std::uint8_t>(3 - agreeing);
    }
    const auto q = static_cast<std::uint8_t>(3 - p);
    return m_offset < 0 ? q : p;
  };
  // Choice 0 and any code not listed leave the text in line.
  std::uint8_t position = kTextInLine;
  switch (choice) {
    case 1:
      position = m_offset <= 0 ? kTextInside : kTextOutside;
      break;
    case 2:
      position = m_offset <= 0 ? kTextOutside : kTextInside;
      break;
    case 3:
      position = bySlope(kTextOutside, kTextOutside);
      break;
    case 4:
      position = bySlope(kTextInside, kTextInside);
      break;
    default:
      break;
  }
  SetTextPosition(position);
}

void CDimensionItem::CopyFrom(const CDrawItem* other) {
  // Base attributes are copied for any item; the dimension fields are copied only from another
  // dimension, and a null font leaves this font unchanged.
  CopyBaseAttributes(other);
  if (other == nullptr || other->GetType() != kItemDimension) return;
  other->GetStart(m_startX, m_startY);
  other->GetEnd(m_endX, m_endY);
  m_offset = other->GetOffset();
  m_arrowSize = other->GetArrowSize();
  m_lineEnds = other->GetLineEnds();
  m_extensionGap = other->GetExtensionGap();
  m_extension = other->GetExtension();
  const CFontSpec* font = other->GetFont();
  if (font != nullptr) m_font.CopyFrom(*font);
  m_type = other->GetDimensionType();
  m_textAngleMode = other->GetTextAngleMode();
  m_textPosition = other->GetTextPosition();
  m_units = other->GetUnits();
  m_decimals = other->GetDecimals();
}

bool CDimensionItem::IsValid() const {
  if (!IsValidX(m_startX) || !IsValidY(m_startY) || !IsValidX(m_endX) || !IsValidY(m_endY)) {
    return false;
  }
  // The setting fields are unsigned, so only an upper bound is checked for each; offset, arrow
  // size and the extension sizes are not checked here.
  return m_type <= kDimensionVertical && m_lineEnds <= kLineEndsNone &&
         m_textAngleMode <= kTextAngleHorizontal && m_textPosition <= kTextInside &&
         m_units <= kUnitsPreference;
}

void CDimensionItem::Transform(const CTransform& transform) {
  // Only the measured points are transformed; offset, gap, extension and arrow size keep their
  // values.
  transform.TransformPoint(m_startX, m_startY);
  transform.TransformPoint(m_endX, m_endY);
}

// ---- Layout ----

void CDimensionItem::NormalisePoints() const {
  // Orders the points so the first has the smaller x, or the smaller y at equal x. Example: start
  // (10,5) and end (2,8) give first (2,8) and second (10,5).
  int fx = m_startX;
  int fy = m_startY;
  int sx = m_endX;
  int sy = m_endY;
  if (sx < fx || (sx == fx && sy < fy)) {
    std::swap(fx, sx);
    std::swap(fy, sy);
  }
  // Cleared on every call so that an adjustment from an earlier type or position does not remain.
  std::fill(std::begin(m_extras), std::end(m_extras), 0);
  // A horizontal dimension raises the lower point to the higher y and keeps the difference as a
  // negative extra for that point's extension start. Example: fy=10, sy=40 gives extras[1] = -30
  // and fy = 40, so the first extension line still reaches down to y=10.
  if (m_type == kDimensionHorizontal && fx != sx) {
    const int top = std::max(fy, sy);
    if (fy < top) {
      m_extras[1] = ClampInt64ToInt(static_cast<std::int64_t>(fy) - top);
      fy = top;
    } else if (sy < top) {
      m_extras[3] = ClampInt64ToInt(static_cast<std::int64_t>(sy) - top);
      sy = top;
    }
  } else if (m_type == kDimensionVertical && fy != sy) {
    // A vertical dimension moves only the first point across to the second's x. Example: fx=3,
    // sx=9 gives extras[0] = -6.
    m_extras[0] = ClampInt64ToInt(static_cast<std::int64_t>(fx) - sx);
    fx = sx;
  }
  m_first[0] = fx;
  m_first[1] = fy;
  m_second[0] = sx;
  m_second[1] = sy;
  // Horizontal text mode fixes the text angle at 0; otherwise the text follows the measured line.
  m_textAngle = m_textAngleMode == kTextAngleHorizontal ? 0.0 : MeasuredAngle();
}

double CDimensionItem::MeasuredAngle() const {
  // Reads the normalised points, so it is meaningful only after NormalisePoints. Since the first x
  // never exceeds the second, the angle lies in [-pi/2, pi/2].
  return std::atan2(static_cast<double>(m_second[1]) - m_first[1],
                    static_cast<double>(m_second[0]) - m_first[0]);
}

namespace {

// The value text's size in drawing units and the margins the layout keeps around it.
struct TextBox {
  std::int64_t h = 0;
  std::int64_t w = 0;
  std::int64_t h5 = 0;
  std::int64_t h3 = 0;
  std::int64_t h2 = 0;
  double widthWithMargins = 0.0;
  double heightWithMargins = 0.0;
};

TextBox BoxOf(std::int32_t height, std::int32_t width) {
  // Margins come from integer division of the height. Example: h=30, w=40 gives h5=6, h3=10,
  // h2=15, widthWithMargins 60 and heightWithMargins 42.
  TextBox box;
  box.h = height;
  box.w = width;
  box.h5 = box.h / 5;
  box.h3 = box.h / 3;
  box.h2 = box.h / 2;
  box.widthWithMargins = static_cast<double>(box.w + 2 * box.h3);
  box.heightWithMargins = static_cast<double>(box.h + 2 * box.h5);
  return box;
}

// The dimension line's direction, as its cosine and sine.
struct Direction {
  double a = 0.0;
  double c = 1.0;
  double s = 0.0;
};

// The anchor's offset from the middle of the measured points, and the gap the dimension line
// leaves for the text (0: none).
struct TextPlace {
  std::int64_t dx = 0;
  std::int64_t dy = 0;
  int gap = 0;
};

// Text along the dimension line: centred on it, over it, under it or in a gap of it.
TextPlace PlaceAlongTheLine(const TextBox& box, const Direction& d, int offsetValue,
                            std::uint8_t position) {
  TextPlace place;
  const double offset = offsetValue;
  // Half the text width backwards, so the text is centred on the middle of the line.
  const double along = static_cast<double>((-box.w) / 2);
  // Beyond a negative offset the sides swap: Outside stays away from the measured points.
  if (offsetValue < 0 && position == kTextOutside) {
    position = kTextInside;
  } else if (offsetValue < 0 && position == kTextInside) {
    position = kTextOutside;
  }
  double across = 0.0;
  // Across the line: over it by the text height plus a fifth, under it by a fifth, or centred on
  // it, with a gap as wide as the text plus its margins.
  if (position == kTextOutside) {
    across = offset + static_cast<double>(box.h + box.h5);
  } else if (position == kTextInside) {
    across = offset - static_cast<double>(box.h5);
  } else {
    across = offset + static_cast<double>(box.h2);
    place.gap = RoundToInt(box.widthWithMargins);
  }
  // Rotates (along, across) by the line's angle. Example: a=0, w=40, h=30, offset 100, Outside
  // gives dx=-20, dy=136; in line it gives dy=115 and gap 60.
  place.dx = RoundToInt(along * d.c - across * d.s);
  place.dy = RoundToInt(along * d.s + across * d.c);
  return place;
}

// Which side of the line horizontal text goes to: 1 to 4 by the text's position, the line's
// direction and the offset's sign; 0 for text in a gap of the line.
int HorizontalLayoutCase(std::uint8_t position, double a, bool positive) {
  // Angles below -pi/4, from -pi/4 up to pi/4, and from pi/4 on each map to one case per offset
  // sign. Example: Outside, a=0.2 and a positive offset give case 1.
  if (position == kTextOutside) {
    if (a < -kQuarterPi) return positive ? 4 : 3;
    if (a < kQuarterPi) return positive ? 1 : 2;
    return positive ? 3 : 4;
  }
  if (position == kTextInside) {
    if (a < -kQuarterPi) return positive ? 3 : 4;
    if (a < kQuarterPi) return positive ? 2 : 1;
    return positive ? 4 : 3;
  }
  return 0;
}

// Horizontal text beside the dimension line, clear of it, or in a gap of it.
TextPlace PlaceHorizontally(const TextBox& box, const Direction& d, double spanX, double spanY,
                            int offsetValue, std::uint8_t position) {
  const double a = d.a;
  const std::int64_t h = box.h;
  const std::int64_t w = box.w;
  TextPlace place;
  // Starts from the middle of the dimension line: the same perpendicular shift by the offset that
  // GetDimensionLine applies.
  place.dx = RoundToInt(-d.s * offsetValue);
  place.dy = RoundToInt(offsetValue * d.c);
  const double absSpanY = std::fabs(spanY);
  // Steep when the room left beside the text is no more than the room left above and below it.
  // Example: spanX=100, w=40 leaves 60; |spanY|=80, h=30 leaves 50, so the text goes over or under
  // the line.
  const bool steep = (spanX - static_cast<double>(w)) <= (absSpanY - static_cast<double>(h));
  // How far the text must keep from the middle of the line to clear it beside it (ga) or
  // above and below it (gb). A line that is exactly horizontal or vertical would need an
  // endless clearance; there the line's own half length is what the text has to clear.
  const double t = std::fabs(std::tan(a));
  // Example: h=30, w=40 and a line at 45 degrees (t about 1) give ga=15 and gb=20, so left=65,
  // right=25, above=56 and below=26.
  const std::int64_t ga =
      spanY == 0.0 ? static_cast<std::int64_t>(spanX / 2) : RoundToInt(h / t / 2);
  const std::int64_t gb =
      spanX == 0.0 ? static_cast<std::int64_t>(absSpanY / 2) : RoundToInt(w * t / 2);
  // The anchor is the text's top-left corner: text over the line has its top a whole line
  // height higher than its bottom, which clears the line by gb and a fifth of H; text
  // under the line has its top clear of it by as much.
  const std::int64_t left = w + ga + box.h3;   // moves the text's right edge left of the line
  const std::int64_t right = ga + box.h3;      // moves its left edge right of the line
  const std::int64_t above = gb + h + box.h5;  // raises it over the line
  const std::int64_t below = gb + box.h5;      // lowers it under the line
  switch (HorizontalLayoutCase(position, a, offsetValue > 0)) {
    case 1:
      if (steep) {
        place.dx += a > 0 ? -left : right;
        place.dy += box.h2;
      } else {
        place.dx -= w / 2;
        place.dy += above;
      }
      break;
    case 2:
      if (steep) {
        place.dx += a > 0 ? right : -left;
        place.dy += box.h2;
      } else {
        place.dx -= w / 2;
        place.dy -= below;
      }
      break;
    case 3:
      if (steep) {
        place.dx -= left;
        place.dy += box.h2;
      } else {
        place.dx -= w / 2;
        place.dy += a > 0 ? above : -below;
      }
      break;
    case 4:
      if (steep) {
        place.dx += right;
        place.dy += box.h2;
      } else {
        place.dx -= w / 2;
        place.dy += a > 0 ? -below : above;
      }
      break;
    // Text in line: the gap is the length of line inside the margin box. A line no steeper than
    // the box's diagonal leaves through its sides (width / |cos|), a steeper one through top or
    // bottom (height / |sin|), so neither branch divides by zero. Example: phi=0 with box 60 by 42
    // gives gap 60.
    default: {
      place.dx -= w / 2;
      place.dy += box.h2;
      const double phi = std::fabs(a);
      const double beta = std::atan2(box.heightWithMargins, box.widthWithMargins);
      place.gap = beta >= phi ? RoundToInt(box.widthWithMargins / std::fabs(d.c))
                              : RoundToInt(box.heightWithMargins / std::fabs(d.s));
      break;
    }
  }
  return place;
}

}  // namespace

void CDimensionItem::FormatValueText() const {
  // After NormalisePoints a horizontal dimension shares one y and a vertical one shares one x, so
  // the length below is the horizontal or vertical distance.
  const double spanX = static_cast<double>(m_second[0]) - m_first[0];
  const double spanY = static_cast<double>(m_second[1]) - m_first[1];
  double scale = 1.0;
  // Without a document the glitch is reported and the scale stays 1.
  if (GetDocument() == nullptr) {
    ReportGlitch(kGlitchNoDocument, 1);
  } else {
    scale = GetDocument()->GetRealWorldScale();
  }
  // The value is the length times 1e-4 times the document's scale. Example: a span of 30000 at
  // scale 1 formats 3.
  FormatMeasurement(Hypot(spanX, spanY) * 1e-4 * scale, m_valueText, kValueTextCapacity,
                    static_cast<std::int16_t>(m_decimals), static_cast<std::int16_t>(m_units));
}

void CDimensionItem::MeasureValueText(const CViewMapping* mapping) const {
  // The size is 0 by 0 when there is no mapping or no measuring context, so the layout then places
  // an empty box.
  m_textHeight = 0;
  m_textWidth = 0;
  if (mapping == nullptr) return;
  const CBorrowedMeasuringContext borrowed;
  zeph::CDrawContext* dc = borrowed.Get();
  if (dc == nullptr) return;
  const std::int16_t measuring =
      RaiseMeasuringHeight(RoundToShort(GetMeasuringHeight(m_font.GetSize(), *mapping)));
  const CMeasuringFont font(*dc, m_font, measuring, 0);
  const double f = GetMeasuringFactor(*mapping);
  // The line height and text width of the measuring font are scaled by the measuring factor and
  // the mapping's scales into drawing units.
  m_textHeight = TruncateToInt(GetLineHeight(*dc) * f * mapping->GetScaleY());
  m_textWidth = TruncateToInt(::GetTextWidth(*dc, m_valueText, -1, 1) * f * mapping->GetScaleX());
}

void CDimensionItem::Layout(const CViewMapping* mapping) const {
  // Formatting must come first: the measured width is that of the fresh value text.
  FormatValueText();
  MeasureValueText(mapping);
  const TextBox box = BoxOf(m_textHeight, m_textWidth);
  Direction direction;
  direction.a = MeasuredAngle();
  direction.c = std::cos(direction.a);
  direction.s = std::sin(direction.a);
  const double spanX = static_cast<double>(m_second[0]) - m_first[0];
  const double spanY = static_cast<double>(m_second[1]) - m_first[1];
  const TextPlace place =
      m_textAngleMode != kTextAngleHorizontal
          ? PlaceAlongTheLine(box, direction, m_offset, m_textPosition)
          : PlaceHorizontally(box, direction, spanX, spanY, m_offset, m_textPosition);
  m_textGap = place.gap;
  // The middle is taken in 64 bits; the place offsets are added and clamped through Add.
  const std::int64_t midX = (static_cast<std::int64_t>(m_first[0]) + m_second[0]) / 2;
  const std::int64_t midY = (static_cast<std::int64_t>(m_first[1]) + m_second[1]) / 2;
  m_anchor[0] = Add(midX, place.dx);
  m_anchor[1] = Add(midY, place.dy);
}

// These getters return what the last NormalisePoints and Layout left in the cache.
void CDimensionItem::GetFirstPoint(int& x, int& y) const {
  x = m_first[0];
  y = m_first[1];
}

void CDimensionItem::GetSecondPoint(int& x, int& y) const {
  x = m_second[0];
  y = m_second[1];
}

// The caller's array must hold four values: x and y for the first point, then for the second.
void CDimensionItem::GetExtensionExtras(int extras[4]) const {
  std::copy(std::begin(m_extras), std::end(m_extras), extras);
}

void CDimensionItem::GetTextAnchor(int& x, int& y) const {
  x = m_anchor[0];
  y = m_anchor[1];
}

void CDimensionItem::GetDimensionLine(int& x1, int& y1, int& x2, int& y2) const {
  const double a = MeasuredAngle();
  // Shifts both normalised points perpendicular to the line by the offset. Example: a=0, offset 50
  // moves both points 50 up the y axis.
  const std::int64_t moveX = -static_cast<std::int64_t>(RoundToInt(m_offset * std::sin(a)));
  const std::int64_t moveY = RoundToInt(m_offset * std::cos(a));
  x1 = Add(m_first[0], moveX);
  y1 = Add(m_first[1], moveY);
  x2 = Add(m_second[0], moveX);
  y2 = Add(m_second[1], moveY);
}

namespace {

// The pieces of a dimension whose points have been normalised.
Pieces ComputePieces(const CDimensionItem& item, double a, const int extras[4]) {
  // Example: a=0, point (0,0), offset 100, gap 10, extension 20 gives p=(0,100); g=90, so the
  // extension runs from (0,10) to (0,120).
  Pieces pieces;
  item.GetDimensionLine(pieces.p1.x, pieces.p1.y, pieces.p2.x, pieces.p2.y);
  const double c = std::cos(a);
  const double s = std::sin(a);
  const Point ends[2] = {pieces.p1, pieces.p2};

  std::int64_t g = std::llabs(static_cast<std::int64_t>(item.GetOffset())) - item.GetExtensionGap();
  std::int64_t e = item.GetExtension();
  // With a negative offset both signs flip, so the gap is still kept next to the measured point
  // and the extension still reaches past the line, away from it.
  if (item.GetOffset() < 0) {
    g = -g;
    e = -e;
  }
  const std::int64_t startX = RoundToInt(static_cast<double>(g) * s);
  const std::int64_t startY = -static_cast<std::int64_t>(RoundToInt(static_cast<double>(g) * c));
  const std::int64_t endX = -static_cast<std::int64_t>(RoundToInt(static_cast<double>(e) * s));
  const std::int64_t endY = RoundToInt(static_cast<double>(e) * c);

  const double arrow = item.GetArrowSize();
  // A dash crosses the line at each end, reaching the arrow size to either side.
  const std::int64_t dashX = -static_cast<std::int64_t>(RoundToInt(arrow * s));
  const std::int64_t dashY = RoundToInt(arrow * c);
  const double phi = a + kQuarterPi;
  // Example: a=0 and arrow size 10 give ax=ay=7, so the strokes from the first end go to (+7,+7)
  // and (+7,-7).
  const std::int64_t ax = RoundToInt(arrow * std::cos(phi));
  const std::int64_t ay = RoundToInt(arrow * std::sin(phi));

  for (int i = 0; i < 2; ++i) {
    const Point p = ends[i];
    pieces.extensionStart[i] = Offset(p, extras[2 * i] + startX, extras[2 * i + 1] + startY);
    pieces.extensionEnd[i] = Offset(p, endX, endY);
    pieces.dash[i][0] = Offset(p, dashX, dashY);
    pieces.dash[i][1] = Offset(p, -dashX, -dashY);
    // Two strokes at 45 degrees to the line, the tip at the end, pointing outwards.
    const std::int64_t sign = i == 0 ? 1 : -1;
    pieces.arrow[i][0] = Offset(p, sign * ax, sign * ay);
    pieces.arrow[i][1] = p;
    pieces.arrow[i][2] = Offset(p, sign * ay, -sign * ax);
  }
  return pieces;
}

// Normal draws both extension lines and arrowheads, Lines only extension lines, Arrows only
// arrowheads; Dashes is handled on its own.
bool HasExtensionLines(std::uint8_t ends) {
  return ends == kLineEndsNormal || ends == kLineEndsLines;
}

bool HasArrowheads(std::uint8_t ends) { return ends == kLineEndsNormal || ends == kLineEndsArrows; }

}  // namespace

// ---- Drawing and measuring ----

void CDimensionItem::Draw(zeph::CDrawContext* dc, const CViewMapping* mapping, int colourMode,
                          int thin) const {
  if (dc == nullptr || mapping == nullptr) return;
  const bool printing = dc->IsPrinting();
  // Printer factors apply only to a print that is not drawn thin.
  const int printerFactors = (printing && thin == 0) ? 1 : 0;
  NormalisePoints();

  int breakLength = 0;
  // A rubber band draws in XOR without the text and without a break in the line; its raster op is
  // restored at the end.
  const bool rubberBand = colourMode == kDrawXor;
  const zeph::RasterOp previousOp =
      rubberBand ? dc->SetRasterOp(zeph::RasterOp::kXor) : dc->GetRasterOp();
  if (!rubberBand) {
    // Layout runs before the line is drawn because it sets m_textGap, used as the break.
    Layout(mapping);
    DrawRotatedText(*this, dc, mapping, m_anchor[0], m_anchor[1], m_valueText, m_textAngle, m_font,
                    colourMode, thin);
    breakLength = m_textGap;
  }

  // When IsColourPrinter answers 0 while printing, the first colour table entry takes the place of
  // the colour mode.
  if (printing && IsColourPrinter(dc, 1) == 0) colourMode = static_cast<int>(g_colourTable[0]);
  zeph::DcPen pen;
  pen.style = zeph::PenStyle::kSolid;
  pen.width = GetDevicePenWidth(1, printerFactors);
  pen.colour = static_cast<zeph::ColourRef>(ResolveDrawColour(colourMode, GetColour()));
  const zeph::DcPen previousPen = dc->SelectPen(pen);

  const Pieces pieces = ComputePieces(*this, MeasuredAngle(), m_extras);
  CPieceDrawer drawer(*dc, *mapping, printing);

  const double lineX = static_cast<double>(pieces.p2.x) - pieces.p1.x;
  const double lineY = static_cast<double>(pieces.p2.y) - pieces.p1.y;
  const double length = Hypot(lineX, lineY);
  if (length != 0.0 && breakLength != 0) {
    // A break longer than the line makes u negative: the pieces then reach past the ends.
    const double u = (1.0 - breakLength / length) / 2.0;
    const Point a = {RoundToInt(pieces.p1.x + u * lineX), RoundToInt(pieces.p1.y + u * lineY)};
    const Point b = {RoundToInt(pieces.p1.x + (1.0 - u) * lineX),
                     RoundToInt(pieces.p1.y + (1.0 - u) * lineY)};
    drawer.Line(pieces.p1, a);
    drawer.Line(b, pieces.p2);
  } else {
    drawer.Line(pieces.p1, pieces.p2);
  }

  // Each end gets the line-end pieces its setting calls for.
  for (int i = 0; i < 2; ++i) {
    if (HasExtensionLines(m_lineEnds))
      drawer.Line(pieces.extensionStart[i], pieces.extensionEnd[i]);
    if (m_lineEnds == kLineEndsDashes) drawer.Line(pieces.dash[i][0], pieces.dash[i][1]);
    if (HasArrowheads(m_lineEnds)) {
      drawer.MoveTo(pieces.arrow[i][0]);
      drawer.LineTo(pieces.arrow[i][1]);
      drawer.LineTo(pieces.arrow[i][2]);
    }
  }

  // The previous pen goes back into the context before returning.
  dc->SelectPen(previousPen);
  if (rubberBand) dc->SetRasterOp(previousOp);
}

double CDimensionItem::GetPickDistance(const CViewMapping*) const {
  NormalisePoints();
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  GetDimensionLine(x1, y1, x2, y2);
  const double vx = static_cast<double>(x2) - x1;
  const double vy = static_cast<double>(y2) - y1;
  const double dx = static_cast<double>(g_cursorPoint.x) - x1;
  const double dy = static_cast<double>(g_cursorPoint.y) - y1;
  const double ex = static_cast<double>(g_cursorPoint.x) - x2;
  const double ey = static_cast<double>(g_cursorPoint.y) - y2;
  // Distance from the cursor to the dimension line as a segment: past the second end it is the
  // distance to that end, before the first end (or for a line of zero length) to the first end,
  // otherwise the perpendicular distance. Example: line (0,0)-(100,0), cursor (50,30) gives 30,
  // and cursor (130,40) gives 50.
  if (ex * vx + ey * vy > 0) return Hypot(ex, ey);
  if ((vx == 0 && vy == 0) || dx * vx + dy * vy < 0) return Hypot(dx, dy);
  return std::fabs(vx * dy - vy * dx) / Hypot(vx, vy);
}

void CDimensionItem::CalcBoundingBox(const CViewMapping* mapping) const {
  NormalisePoints();
  const double a = MeasuredAngle();
  const double c = std::cos(a);
  const double s = std::sin(a);
  // Layout reads the normalised points, so it follows NormalisePoints; it fills m_anchor and the
  // text size used below.
  Layout(mapping);
  const Point anchor = {m_anchor[0], m_anchor[1]};
  // The shared bounds start at the text anchor and only grow through ExtendItemBounds.
  g_itemBounds = {anchor.x, anchor.y, anchor.x, anchor.y};
  const auto extend = [](Point p) { ExtendItemBounds(p.x, p.y); };

  const double h = m_textHeight;
  const double w = m_textWidth;
  if (m_textAngleMode == kTextAngleHorizontal) {
    // The anchor is the text's top-left corner, so horizontal text reaches w along x and h down.
    extend(Offset(anchor, RoundToInt(w), -static_cast<std::int64_t>(RoundToInt(h))));
  } else {
    // Rotated text: the other three corners of its box, by height across and width along the line.
    const std::int64_t downX = RoundToInt(h * s);
    const std::int64_t downY = -static_cast<std::int64_t>(RoundToInt(h * c));
    const std::int64_t alongX = RoundToInt(w * c);
    const std::int64_t alongY = RoundToInt(w * s);
    extend(Offset(anchor, downX, downY));
    extend(Offset(anchor, alongX, alongY));
    extend(Offset(anchor, downX + alongX, downY + alongY));
  }

  const Pieces pieces = ComputePieces(*this, a, m_extras);
  extend(pieces.p1);
  extend(pieces.p2);
  for (int i = 0; i < 2; ++i) {
    // The dash ends as they are drawn.
    if (m_lineEnds == kLineEndsDashes) {
      extend(pieces.dash[i][0]);
      extend(pieces.dash[i][1]);
    }
    if (HasExtensionLines(m_lineEnds)) {
      extend(pieces.extensionStart[i]);
      extend(pieces.extensionEnd[i]);
    }
    // The tip is the line end, already included, so only the two stroke ends are added.
    if (HasArrowheads(m_lineEnds)) {
      extend(pieces.arrow[i][0]);
      extend(pieces.arrow[i][2]);
    }
  }
}

// ---- Values bar ----

void CDimensionItem::PublishProperties() const {
  // Copies the settings into the values bar's globals together with the field ids that show them.
  PublishFieldIds({kFieldDimensionColourFont, kFieldDimensionTypeEnds, kFieldDimensionText,
                   kFieldDimensionUnits, kFieldDimensionSizes});
  g_valueColour = GetColour();
  g_valueDimensionFont = m_font;
  g_valueDimensionType = m_type;
  g_valueLineEnds = m_lineEnds;
  g_valueTextAngleMode = m_textAngleMode;
  g_valueTextPosition = m_textPosition;
  g_valueUnits = m_units;
  g_valueDecimals = m_decimals;
  g_valueArrowSize = m_arrowSize;
  g_valueExtension = m_extension;
}

void CDimensionItem::PublishInformation() const {
  // Publishes the stored start and end, not the normalised points.
  PublishFieldIds({kFieldStart, kFieldEnd});
  g_valueStartX = m_startX;
  g_valueStartY = m_startY;
  g_valueEndX = m_endX;
  g_valueEndY = m_endY;
}
