/*
 * A text item: one line of characters at an anchor point, with a font, an angle, a parameter and a
 * tag. Each setter first asks BeginChange or UpdateField to journal the change, and calls DropBox
 * after any change that alters the text's measured size. Editing works on shared globals.
 * BeginEdit copies the text into g_textEditBuffer and g_textEditCaret, EditKey changes the buffer
 * by erasing and redrawing it, and Enter (through CheckSpelling) stores the buffer with SetText,
 * while Escape or EndEdit drop it. Measuring builds a measuring font for the mapping; the device
 * box is cached per scale, and drawing with exclusive or saves and restores the pixels under that
 * box.
 */
#include "items/textitem.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "items/geometry.h"
#include "items/itemservices.h"
#include "items/rotatedtext.h"
#include "items/transform.h"
#include "items/valuefields.h"
#include "items/viewmapping.h"
#include "support/constants.h"
#include "support/log.h"
#include "support/numbers.h"
#include "support/options.h"
#include "support/screen.h"
#include "support/textutil.h"

// Defines the values-bar globals the macro lists; ResetTextValueFields resets the same list, so a
// field added to it is both defined and reset.
ZEPH_TEXT_VALUE_FIELDS(ZEPH_GLOBAL_DEFINE)

ZEPH_TEXT_EDIT_GLOBALS(ZEPH_GLOBAL_DEFINE)

namespace {

// Codes reported when a call is refused: a key while not editing, a bad handle, or the saved
// area's failures.
constexpr int kGlitchEditKeyNotEditing = 1951;
constexpr int kGlitchSetHandle = 1952;
constexpr int kGlitchHandleX = 1953;
constexpr int kGlitchHandleY = 1954;
constexpr int kGlitchSaveArea = 2001;
constexpr int kGlitchRestoreArea = 2002;

// Texts too small to measure in screen pixels.
constexpr int kSmallestMeasuredText = 2;

// The sum is formed in 64 bits, so it cannot overflow before ClampInt64ToInt brings it back to an
// int coordinate.
int Add(int a, std::int64_t b) { return ClampInt64ToInt(static_cast<std::int64_t>(a) + b); }

// A typed character that may go into a text: a whole character, of any plane. Control
// characters (a tab, Ctrl+Enter's line feed, Ctrl+Backspace's 127) are not: the characters of
// a text are written as one line of the drawing file, and 127 is the program's own line-break
// marker there. Half of a surrogate pair is no character.
bool IsTypedCharacter(unsigned key) {
  // For example, 0x1F600 passes as a whole character beyond the basic plane, while 0xD800 (half a
  // pair), 9 (tab) and 127 are refused.
  return key >= 32 && key != 127 && key <= 0x10FFFF && !QChar::isSurrogate(key);
}

int BufferLength() { return static_cast<int>(g_textEditBuffer.size()); }

// The buffer's characters are whole characters: one beyond the basic plane is a surrogate
// pair, two units, which the caret passes, and keys take, as one.
bool IsPairAt(int i) {
  // Both halves must lie inside the buffer, so a lone high surrogate at the end counts as one
  // unit.
  return i >= 0 && i + 1 < BufferLength() && g_textEditBuffer[i].isHighSurrogate() &&
         g_textEditBuffer[i + 1].isLowSurrogate();
}
// The units of the character after index i, and of the one before it.
int UnitsAfter(int i) { return IsPairAt(i) ? 2 : 1; }
// A pair that ends at index i starts at i - 2: with the buffer "a" plus a pair, caret 3 gives
// IsPairAt(1), so 2 units.
int UnitsBefore(int i) { return IsPairAt(i - 2) ? 2 : 1; }

// The number of characters in the buffer, a pair counting one.
int BufferCharacters() {
  // The index skips the low half after each pair, so "a" plus a pair (3 units) counts 2
  // characters.
  int pairs = 0;
  for (int i = 0; i + 1 < BufferLength(); ++i) {
    if (IsPairAt(i)) {
      ++pairs;
      ++i;
    }
  }
  return BufferLength() - pairs;
}

// The caret within the buffer, whatever was stored in the global, never between the halves
// of a pair.
int ClampedCaret() {
  // IsPairAt(caret - 1) means the caret sits just after a high surrogate whose low half follows,
  // so it steps back to before the whole pair.
  const int caret = std::clamp(g_textEditCaret, 0, BufferLength());
  return IsPairAt(caret - 1) ? caret - 1 : caret;
}

}  // namespace

void ResetTextValueFields() {
  ZEPH_TEXT_VALUE_FIELDS(ZEPH_GLOBAL_RESET)
}

void ResetTextEditState() {
  ZEPH_TEXT_EDIT_GLOBALS(ZEPH_GLOBAL_RESET)
}

// ---- Saved area ----

CSavedTextArea::CSavedTextArea() : m_area(kGlitchSaveArea, kGlitchRestoreArea) {}

// The anchor is kept only when the save succeeds, and IsSavedAt compares against it.
int CSavedTextArea::Save(zeph::CDrawContext& dc, const zeph::DcRect& rect, int anchorX,
                         int anchorY) {
  if (m_area.Save(dc, rect) == 0) return 0;
  m_anchorX = anchorX;
  m_anchorY = anchorY;
  return 1;
}

int CSavedTextArea::Restore(zeph::CDrawContext& dc) { return m_area.Restore(dc); }

bool CSavedTextArea::IsSavedAt(int x, int y) const {
  // A save made at another device anchor (after a scroll or a move) does not count as saved here.
  return m_area.IsSaved() != 0 && m_anchorX == x && m_anchorY == y;
}

void CSavedTextArea::Release() { m_area.Release(); }

// ---- Life ----

CTextItem::CTextItem() : CDrawItem(kItemText) {}

CTextItem::~CTextItem() {
  // The saved pixels are released with the item.
  if (m_savedArea) m_savedArea->Release();
}

// ---- Attributes ----

void CTextItem::GetPosition(int& x, int& y) const {
  x = m_x;
  y = m_y;
}

void CTextItem::SetPosition(int x, int y) {
  if (x == m_x && y == m_y) return;
  // BeginChange comes before the assignment so the journal can keep the old position; when it
  // refuses, nothing changes.
  if (!BeginChange(UndoKind::kPosition)) return;
  m_x = x;
  m_y = y;
}

// Empty until a text has been set or attached.
QString CTextItem::GetText() const { return m_hasText ? m_text : QString(); }

// Cuts at kTextLengthLimit units; if the last unit kept is a high surrogate it goes too, so no
// half pair is stored.
QString FitTextToLimit(const QString& text) {
  if (text.size() <= kTextLengthLimit) return text;
  qsizetype length = kTextLengthLimit;
  if (text.at(length - 1).isHighSurrogate()) --length;
  return text.left(length);
}

int CTextItem::SetText(const QString& given) {
  // A drawing file holds no longer text: saved, the whole drawing would not open again.
  const QString text = FitTextToLimit(given);
  // An unchanged text answers 1 with no journal entry.
  if (m_hasText && m_text == text) return 1;
  // The journal keeps the text it is given; QString shares it, so nothing is freed here.
  if (!BeginChange(UndoKind::kTextString)) return 0;
  m_text = text;
  m_hasText = true;
  DropBox();
  return 1;
}

// Unlike SetText, no journal entry and no cut to the limit.
void CTextItem::AttachText(const QString& text) {
  m_text = text;
  m_hasText = true;
  DropBox();
}

int CTextItem::GetTextLength() const {
  if (!m_hasText) return 0;
  // The length in units, capped at kShortRangeMax.
  return static_cast<int>(std::min<qsizetype>(m_text.size(), kShortRangeMax));
}

void CTextItem::SetFont(const CFontSpec& font) {
  if (m_font.IsEqual(font)) return;
  if (!BeginChange(UndoKind::kFont)) return;
  m_font.CopyFrom(font);
  DropBox();
}

void CTextItem::SetFontSize(int widthPercent) {
  // Only the low 16 bits are kept: 65636 becomes 100.
  const auto percent = static_cast<std::int16_t>(widthPercent & 0xFFFF);
  if (m_font.GetWidthPercent() == percent) return;
  if (!BeginChange(UndoKind::kFont)) return;
  m_font.SetWidthPercent(percent);
  DropBox();
}

void CTextItem::SetTextAngle(double angle) {
  // Only a positive answer from UpdateField, a change, drops the box.
  if (UpdateField(m_angle, angle, UndoKind::kTextAngle, false) > 0) DropBox();
}

void CTextItem::SetTextParameter(double parameter) {
  if (UpdateField(m_parameter, parameter, UndoKind::kTextParameter, false) > 0) DropBox();
}

// The tag does not alter the text's size, so the box stays.
void CTextItem::SetTextTag(int tag) { UpdateField(m_tag, tag, UndoKind::kTextTag, false); }

// ---- Handles ----

int CTextItem::GetHandleX(int handle) const {
  return HandleCoordinate(handle, handle, {m_x}, kGlitchHandleX);
}

int CTextItem::GetHandleY(int handle) const {
  return HandleCoordinate(handle, handle, {m_y}, kGlitchHandleY);
}

void CTextItem::SetHandle(int handle, int x, int y) {
  if (CheckHandle(handle, 1, handle, kGlitchSetHandle)) SetPosition(x, y);
}

void CTextItem::MoveHandle(int handle, int dx, int dy) {
  MoveHandleShared(handle, dx, dy);
  // The shared handle move is followed by Recalculate.
  Recalculate();
}

void CTextItem::MoveBy(int dx, int dy) {
  if (!BeginMove(dx, dy)) return;
  // Add keeps a move near the int limits from wrapping.
  m_x = Add(m_x, dx);
  m_y = Add(m_y, dy);
}

void CTextItem::CopyFrom(const CDrawItem* other) {
  CopyBaseAttributes(other);
  // Base attributes come from any item; the text's own fields only from another text item.
  if (other == nullptr || other->GetType() != kItemText) return;
  other->GetPosition(m_x, m_y);
  m_text = other->GetText();
  // Marked as having text even when the other item's text is empty, which IsValid then refuses.
  m_hasText = true;
  const CFontSpec* font = other->GetFont();
  if (font != nullptr) m_font.CopyFrom(*font);
  m_angle = other->GetTextAngle();
  m_parameter = other->GetTextParameter();
  m_tag = other->GetTextTag();
  DropBox();
}

bool CTextItem::IsValid() const {
  if (!m_hasText || m_text.isEmpty()) return false;
  if (!IsValidX(m_x) || !IsValidY(m_y)) return false;
  // Both are written to the drawing file, which never holds NaN or infinity.
  return std::isfinite(m_angle) && std::isfinite(m_parameter);
}

void CTextItem::Transform(const CTransform& transform) {
  transform.TransformPoint(m_x, m_y);
  // A rotation adds its parameter to the angle; any other kind leaves the angle alone.
  if (transform.GetKind() == kTransformRotation) {
    m_angle = NormaliseAngle(m_angle + transform.GetParameter(), 0);
  } else if (transform.GetKind() == kTransformEnlargement) {
    // A negative factor turns the text half round about its moved position and scales it by
    // the magnitude, as a circle takes the magnitude: a size never becomes negative.
    const double factor = transform.GetParameter();
    if (factor < 0) m_angle = NormaliseAngle(m_angle + kPi, 0);
    // A size of 12 with factor -1.5 becomes 18, and the text is turned by pi.
    m_font.SetSize(RoundToShort(m_font.GetSize() * std::fabs(factor)));
  }
  DropBox();
}

// ---- Measuring ----

QString CTextItem::ShownText() const { return m_editing != 0 ? g_textEditBuffer : m_text; }

bool CTextItem::MeasureDeviceBox(zeph::CDrawContext& dc, const CViewMapping& mapping, int& h,
                                 int& w) const {
  // The height is truncated; below kSmallestMeasuredText pixels no box is measured and callers get
  // 0.
  const std::int16_t height = TruncateToShort(GetMeasuringHeight(m_font.GetSize(), mapping));
  if (height < kSmallestMeasuredText) return false;
  const CMeasuringFont font(dc, m_font, height, AngleInDegrees(m_angle));
  const double f = GetMeasuringFactor(mapping);
  h = TruncateToInt(GetLineHeight(dc) * f);
  // The width gets a quarter of a blank's width: text 100 pixels wide with an 8-pixel blank gives
  // 102 pixels before f.
  const int blank = dc.GetTextExtent(u" ").cx;
  w = TruncateToInt((GetTextWidth(dc, ShownText(), -1, 1) + blank / 4) * f);
  return true;
}

bool CTextItem::MeasureInDrawingUnits(const CViewMapping& mapping, std::int16_t angleDegrees,
                                      double& height, double& width) const {
  // Measures with a borrowed context, and with the height rounded up and raised, unlike the
  // truncated height of the device box.
  const CBorrowedMeasuringContext borrowed;
  zeph::CDrawContext* dc = borrowed.Get();
  if (dc == nullptr) return false;
  const std::int16_t measuring =
      RaiseMeasuringHeight(CeilToShort(GetMeasuringHeight(m_font.GetSize(), mapping)));
  const CMeasuringFont font(*dc, m_font, measuring, angleDegrees);
  const double f = GetMeasuringFactor(mapping);
  height = GetLineHeight(*dc) * f * mapping.GetScaleY();
  width = GetTextWidth(*dc, ShownText(), -1, 1) * f * mapping.GetScaleX();
  return true;
}

int CTextItem::GetTextDeviceCorners(zeph::CDrawContext* dc, int dx, int dy,
                                    const CViewMapping* mapping, zeph::DcPoint corners[4]) const {
  if (dc == nullptr || mapping == nullptr || corners == nullptr) return 0;
  int h = 0;
  int w = 0;
  if (!MeasureDeviceBox(*dc, *mapping, h, w)) return 0;
  // Device y grows downwards: the baseline runs (w cos, -w sin) from the anchor and the line
  // height (h sin, h cos) across it, so the corners go round the rectangle starting at the anchor.
  const double c = std::cos(m_angle);
  const double s = std::sin(m_angle);
  const int acrossX = RoundToInt(h * s);
  const int acrossY = RoundToInt(h * c);
  corners[0] = {dx, dy};
  corners[1] = {Add(dx, RoundToInt(w * c)), Add(dy, -static_cast<std::int64_t>(RoundToInt(w * s)))};
  corners[2] = {Add(corners[1].x, acrossX), Add(corners[1].y, acrossY)};
  corners[3] = {Add(dx, acrossX), Add(dy, acrossY)};
  return 1;
}

int CTextItem::GetTextDeviceBox(zeph::CDrawContext* dc, int dx, int dy, const CViewMapping* mapping,
                                zeph::DcRect& box) const {
  if (dc == nullptr || mapping == nullptr) return 0;
  // Offsets are pixels: a new zoom, or characters that change as they are typed, need new
  // ones.
  if (m_boxValid == 0 || m_boxScale != mapping->scaleX || m_editing != 0) {
    int h = 0;
    int w = 0;
    if (!MeasureDeviceBox(*dc, *mapping, h, w)) return 0;
    const double c = std::cos(m_angle);
    const double s = std::sin(m_angle);
    const int acrossX = RoundToInt(h * s);
    const int acrossY = RoundToInt(h * c);
    const int alongX = RoundToInt(w * c);
    const int alongY = -RoundToInt(w * s);
    // The corners' offsets from the anchor; their extremes make the box. At angle 0 with h 10 and
    // w 50, xs {0,0,50,50} and ys {0,10,0,10} give (0,0)-(50,10).
    const int xs[] = {0, acrossX, alongX, Add(acrossX, alongX)};
    const int ys[] = {0, acrossY, alongY, Add(acrossY, alongY)};
    m_box[0] = *std::min_element(std::begin(xs), std::end(xs));
    m_box[1] = *std::min_element(std::begin(ys), std::end(ys));
    m_box[2] = *std::max_element(std::begin(xs), std::end(xs));
    m_box[3] = *std::max_element(std::begin(ys), std::end(ys));
    m_boxValid = 1;
    m_boxScale = mapping->scaleX;
  }
  box = {Add(dx, m_box[0]), Add(dy, m_box[1]), Add(dx, m_box[2]), Add(dy, m_box[3])};
  return 1;
}

double CTextItem::GetPickDistance(const CViewMapping* mapping) const {
  if (mapping == nullptr) return kFarAway;
  double height = 0.0;
  double width = 0.0;
  if (!MeasureInDrawingUnits(*mapping, 0, height, width)) return kFarAway;
  // Half the height and the width are truncated to whole drawing units.
  const double halfH = TruncateToInt(height / 2.0);
  const double w = TruncateToInt(width);
  const double c = std::cos(m_angle);
  const double s = std::sin(m_angle);
  // In drawing units y grows upwards: (px, py) is the middle of the left edge, half the height
  // below the anchor, and (ux, uy) runs along the text.
  const double px = m_x + halfH * s;
  const double py = m_y - halfH * c;
  const double ux = w * c;
  const double uy = w * s;
  const double dx = g_cursorPoint.x - px;
  const double dy = g_cursorPoint.y - py;
  const double ex = dx - ux;
  const double ey = dy - uy;
  // Past the far end the distance is to the end of the centre line; before the start, or with no
  // width, it is to its start.
  if (ex * ux + ey * uy > 0) return Hypot(ex, ey);
  if (dx * ux + dy * uy < 0 || w == 0) return Hypot(dx, dy);
  // Signed distance from the centre line, positive towards the top of the text; the band
  // reaches further down, where descenders are.
  double t = c * dy - s * dx;
  // With halfH 10, a point 6 above the centre line is 1 away, while one 6 below lies in the band
  // at 0.
  const double band = t > 0 ? 0.5 * halfH : 0.7 * halfH;
  t = std::fabs(t);
  return t <= band ? 0.0 : t - band;
}

void CTextItem::CalcBoundingBox(const CViewMapping* mapping) const {
  // The bounds start as the anchor alone, and stay so when measuring fails.
  g_itemBounds = {m_x, m_y, m_x, m_y};
  if (mapping == nullptr) return;
  double height = 0.0;
  double width = 0.0;
  // Measured at the text's own angle here, whereas picking and the character index measure at
  // angle 0.
  if (!MeasureInDrawingUnits(*mapping, AngleInDegrees(m_angle), height, width)) return;
  const int h = TruncateToInt(height);
  const int w = TruncateToInt(width);
  const double c = std::cos(m_angle);
  const double s = std::sin(m_angle);
  // The anchor and the three extended corners make the four corners of the rotated box.
  const std::int64_t downX = RoundToInt(h * s);
  const std::int64_t downY = -static_cast<std::int64_t>(RoundToInt(h * c));
  const std::int64_t alongX = RoundToInt(w * c);
  const std::int64_t alongY = RoundToInt(w * s);
  ExtendItemBounds(Add(m_x, downX), Add(m_y, downY));
  ExtendItemBounds(Add(m_x, alongX), Add(m_y, alongY));
  ExtendItemBounds(Add(m_x, downX + alongX), Add(m_y, downY + alongY));
}

int CTextItem::GetCharIndexAtCursor(const CViewMapping* mapping) const {
  if (mapping == nullptr) return -1;
  const CBorrowedMeasuringContext borrowed;
  zeph::CDrawContext* dc = borrowed.Get();
  if (dc == nullptr) return -1;
  const std::int16_t measuring =
      RaiseMeasuringHeight(CeilToShort(GetMeasuringHeight(m_font.GetSize(), *mapping)));
  const CMeasuringFont font(*dc, m_font, measuring, 0);
  const double f = GetMeasuringFactor(*mapping);
  const QString text = ShownText();
  const int h = TruncateToInt(GetLineHeight(*dc) * f * mapping->GetScaleY());
  const int w = TruncateToInt(GetTextWidth(*dc, text, -1, 1) * f * mapping->GetScaleX());
  // The cursor is turned into the text's frame: along the baseline from the anchor and down across
  // the line.
  const double dx = static_cast<double>(g_cursorPoint.x) - m_x;
  const double dy = static_cast<double>(g_cursorPoint.y) - m_y;
  const double r = Hypot(dx, dy);
  const double b = std::atan2(dy, dx) - m_angle;
  const double along = r * std::cos(b);
  const double down = -r * std::sin(b);
  // A cursor outside the text's rectangle, in either direction, gives -1.
  if (!(down >= 0 && down <= h && along >= 0 && along <= w)) return -1;
  // The distance along is turned back into pixels of the measuring font before FitTextToWidth
  // finds the character.
  const int pixels = RoundToInt(along / (f * mapping->GetScaleX()));
  return FitTextToWidth(*dc, text, pixels, 1, -1, 1);
}

// ---- Drawing ----

void CTextItem::Draw(zeph::CDrawContext* dc, const CViewMapping* mapping, int colourMode,
                     int thin) const {
  if (dc == nullptr || mapping == nullptr) return;
  // With exclusive or, the first draw saves the pixels under the box and draws in the text's own
  // colour; a second draw at the same anchor restores them. When no saved area can be made or
  // saved, the text is drawn with exclusive or.
  if (colourMode == kDrawXor) {
    if (!m_savedArea) {
      try {
        m_savedArea = std::make_unique<CSavedTextArea>();
      } catch (const std::bad_alloc&) {
        // Drawn with exclusive or below.
      }
    }
    if (m_savedArea) {
      const int dx = mapping->DrawingToDeviceX(m_x);
      const int dy = mapping->DrawingToDeviceY(m_y);
      if (!m_savedArea->IsSavedAt(dx, dy)) {
        zeph::DcRect box;
        // The box's corners are inside it; the saved rectangle leaves out right and bottom.
        if (GetTextDeviceBox(dc, dx, dy, mapping, box) != 0 &&
            m_savedArea->Save(*dc, {box.left, box.top, Add(box.right, 1), Add(box.bottom, 1)}, dx,
                              dy) != 0) {
          colourMode = kDrawOwnColour;
        }
      } else if (m_savedArea->Restore(*dc) != 0) {
        return;
      }
    }
  }
  DrawRotatedText(*this, dc, mapping, m_x, m_y, ShownText(), m_angle, m_font, colourMode, thin);
}

void CTextItem::DrawEditBuffer(zeph::CDrawContext* dc, const CViewMapping* mapping,
                               int colourMode) const {
  DrawRotatedText(*this, dc, mapping, m_x, m_y, g_textEditBuffer, m_angle, m_font, colourMode, 0);
}

void CTextItem::DrawEditText(zeph::CDrawContext* dc, const CViewMapping* mapping) {
  DrawEditBuffer(dc, mapping, kDrawOwnColour);
}

void CTextItem::EraseTextBox(zeph::CDrawContext* dc, const CViewMapping* mapping) {
  if (dc == nullptr || mapping == nullptr) return;
  zeph::DcPoint corners[4];
  if (GetTextDeviceCorners(dc, mapping->DrawingToDeviceX(m_x), mapping->DrawingToDeviceY(m_y),
                           mapping, corners) == 0) {
    return;
  }
  // Erases by filling the rotated rectangle with the background colour.
  FillPolygon(*dc, corners, g_backgroundColour);
}

// ---- Editing ----

void CTextItem::BeginEdit(int caret) {
  m_editing = 1;
  // The whole text: a longer one read from a file is edited, never cut.
  g_textEditBuffer = m_hasText ? m_text : QString();
  const int n = BufferLength();
  // A negative caret means the end; one beyond the buffer is cut to the end.
  g_textEditCaret = caret < 0 ? n : std::min(caret, n);
  g_textEditCaret = ClampedCaret();
  // The caret starts hidden and stale, so the next DrawCaret measures its place.
  g_textCaretShown = 0;
  m_caretStale = 1;
}

template <typename Change>
void CTextItem::ChangeBuffer(zeph::CDrawContext* dc, const CViewMapping* mapping, Change change) {
  // The old characters are drawn in the background colour before the change; erasing after it
  // would leave the pixels of what was removed.
  DrawEditBuffer(dc, mapping, static_cast<int>(g_backgroundColour));
  change();
  DrawEditBuffer(dc, mapping, kDrawOwnColour);
}

int CTextItem::EditKey(zeph::CDrawContext* dc, IDrawingWindow* window, unsigned key, int isKeyDown,
                       std::int16_t& outcome) {
  outcome = kEditGoesOn;
  if (m_editing == 0) {
    ReportGlitch(kGlitchEditKeyNotEditing, 1);
    return 0;
  }
  // With no window or no mapping, mapping stays null and DrawCaret does nothing.
  CViewMapping copy;
  const CViewMapping* mapping = nullptr;
  if (window != nullptr && window->GetViewMapping() != nullptr) {
    copy = *window->GetViewMapping();
    mapping = &copy;
  }
  // The caret is hidden before the buffer changes; the stale mark set at the end makes the next
  // DrawCaret measure its new place.
  HideCaret(dc, mapping);
  const int n = BufferLength();
  int caret = ClampedCaret();
  int result = 0;
  // Key-down brings the delete and arrow keys and F7; typed characters, backspace, Enter and
  // Escape come as characters.
  if (isKeyDown != 0) {
    switch (key) {
      case kEditKeyDelete:
        if (caret < n) {
          const int units = UnitsAfter(caret);
          ChangeBuffer(dc, mapping, [caret, units] { g_textEditBuffer.remove(caret, units); });
          result = 1;
        }
        break;
      case kEditKeyLeft:
        if (caret > 0) {
          caret -= UnitsBefore(caret);
          result = 1;
        }
        break;
      case kEditKeyRight:
        if (caret < n) {
          caret += UnitsAfter(caret);
          result = 1;
        }
        break;
      case kEditKeyF7:
        if (caret < n) {
          // Only the basic plane has letters whose case cycles; a pair is passed over.
          if (UnitsAfter(caret) == 1) {
            // F7 cycles the case of one basic-plane unit and then steps past it, a pair or not.
            ChangeBuffer(dc, mapping, [caret] {
              char16_t c = g_textEditBuffer[caret].unicode();
              CycleCase(&c, 1);
              g_textEditBuffer[caret] = QChar(c);
            });
          }
          caret += UnitsAfter(caret);
          result = 1;
        }
        break;
      default:
        break;
    }
    g_textEditCaret = caret;
  } else {
    switch (key) {
      case kEditCharBackspace:
        if (caret > 0) {
          const int units = UnitsBefore(caret);
          caret -= units;
          ChangeBuffer(dc, mapping, [caret, units] { g_textEditBuffer.remove(caret, units); });
          result = 1;
        }
        g_textEditCaret = caret;
        break;
      case kEditCharEnter:
        // CheckSpelling stores the buffer with SetText and ends editing.
        CheckSpelling(window);
        outcome = kEditAccepted;
        result = 1;
        break;
      case kEditCharEscape:
        // Escape erases the buffer's drawing and leaves the stored text as it was.
        DrawEditBuffer(dc, mapping, static_cast<int>(g_backgroundColour));
        outcome = kEditCancelled;
        m_editing = 0;
        result = 1;
        break;
      default:
        // The pound sign goes in as itself like any other character: 127 is the stored
        // line-break marker. The limit counts characters, whatever their units.
        if (IsTypedCharacter(key) && BufferCharacters() < kTextEditLimit) {
          const char32_t code = key;
          const QString typed = QString::fromUcs4(&code, 1);
          ChangeBuffer(dc, mapping, [caret, &typed] { g_textEditBuffer.insert(caret, typed); });
          // The caret moves past the inserted character, one unit or two.
          caret += static_cast<int>(typed.size());
          result = 1;
        }
        g_textEditCaret = caret;
        break;
    }
  }
  m_caretStale = 1;
  return result;
}

void CTextItem::DrawCaret(zeph::CDrawContext* dc, const CViewMapping* mapping) {
  if (dc == nullptr || mapping == nullptr) return;
  // The line is measured only while the caret is hidden: a shown caret must be drawn again at its
  // old line to erase it.
  if (g_textCaretShown == 0 && m_caretStale == 1) {
    const std::int16_t measuring =
        RaiseMeasuringHeight(TruncateToShort(GetMeasuringHeight(m_font.GetSize(), *mapping)));
    const CMeasuringFont font(*dc, m_font, measuring, AngleInDegrees(m_angle));
    const double f = GetMeasuringFactor(*mapping);
    const int h = TruncateToInt(GetLineHeight(*dc) * f * mapping->GetScaleY());
    const int caret = ClampedCaret();
    // The width of the buffer's first caret units gives the caret's distance along the text.
    const int along = caret == 0 ? 0
                                 : TruncateToInt(GetTextWidth(*dc, g_textEditBuffer, caret, 1) * f *
                                                 mapping->GetScaleX());
    const double c = std::cos(m_angle);
    const double s = std::sin(m_angle);
    const int x1 = Add(m_x, RoundToInt(along * c));
    const int y1 = Add(m_y, RoundToInt(along * s));
    // From its point on the text's top edge the caret runs down across the line height (y grows
    // upwards in drawing units).
    const int x2 = Add(x1, RoundToInt(h * s));
    const int y2 = Add(y1, -static_cast<std::int64_t>(RoundToInt(h * c)));
    m_caretLine[0] = mapping->DrawingToDeviceX(x1);
    m_caretLine[1] = mapping->DrawingToDeviceY(y1);
    m_caretLine[2] = mapping->DrawingToDeviceX(x2);
    m_caretLine[3] = mapping->DrawingToDeviceY(y2);
    m_caretStale = 0;
  }
  // Each call toggles the caret, so two calls leave the pixels as they were.
  g_textCaretShown = g_textCaretShown == 0 ? 1 : 0;
  // Exclusive or with the background (white) inverts the pixels; the same line again puts
  // them back.
  const zeph::RasterOp previous = dc->SetRasterOp(zeph::RasterOp::kXor);
  dc->MoveTo(m_caretLine[0], m_caretLine[1]);
  LineToWithEnd(*dc, m_caretLine[2], m_caretLine[3], g_backgroundColour, 1);
  dc->SetRasterOp(previous);
}

void CTextItem::HideCaret(zeph::CDrawContext* dc, const CViewMapping* mapping) {
  if (g_textCaretShown == 1) DrawCaret(dc, mapping);
}

bool CTextItem::GetCaretBox(zeph::DcRect& box) const {
  if (m_editing == 0 || m_caretStale != 0) return false;
  // One is added to the right and bottom so the box holds both ends of the line.
  box = {std::min(m_caretLine[0], m_caretLine[2]), std::min(m_caretLine[1], m_caretLine[3]),
         std::max(m_caretLine[0], m_caretLine[2]) + 1,
         std::max(m_caretLine[1], m_caretLine[3]) + 1};
  return true;
}

void CTextItem::SetCaret(int index) {
  if (m_editing == 0) return;
  const int n = BufferLength();
  // An index outside the buffer puts the caret at the end.
  g_textEditCaret = (index >= 0 && index < n) ? index : n;
  g_textEditCaret = ClampedCaret();
  m_caretStale = 1;
}

void CTextItem::EndEdit(zeph::CDrawContext* dc, const CViewMapping* mapping) {
  HideCaret(dc, mapping);
  // The buffer's drawing is erased and editing ends without storing the text.
  DrawEditBuffer(dc, mapping, static_cast<int>(g_backgroundColour));
  m_editing = 0;
}

void CTextItem::CheckSpelling(IDrawingWindow* window) {
  if (m_editing == 0) return;
  ITextSpellCheck* check = GetTextSpellCheck();
  // Checked only when the option is on, the checker is ready and a check exists; either way the
  // buffer is stored below.
  if (GetOptionFlag(kOptionSpellCheck) != 0 && IsSpellCheckerReady() && check != nullptr) {
    const int result = check->CheckText(g_textEditBuffer, 1);
    if (result == kSpellTextChanged) {
      if (window != nullptr) {
        // Draw shows the buffer while editing, so drawing in the background colour erases it
        // before the corrected text replaces it.
        Draw(window->GetDrawContext(), window->GetViewMapping(),
             static_cast<int>(g_backgroundColour), 0);
      }
      // The corrected text is cut to the limit and the caret kept inside it.
      g_textEditBuffer = FitTextToLimit(check->GetCorrectedText());
      g_textEditCaret = ClampedCaret();
    } else if (result == kSpellCheckSwitchedOff) {
      // The checker answered that it is switched off, so the option is cleared.
      SetOptionFlag(kOptionSpellCheck, 0);
    }
  }
  // SetText cuts to the limit; if the journal refuses, the stored text stays as it was while
  // editing still ends.
  SetText(g_textEditBuffer);
  m_editing = 0;
}

// ---- Values bar ----

void CTextItem::PublishProperties() const {
  // The field ids come first, then the values those fields show.
  PublishFieldIds({kFieldColourObject, kFieldTextFont, kFieldTextWidthAngle});
  g_valueColour = GetColour();
  g_valueObject = GetObjectNumber();
  g_valueTextFont = m_font;
  g_valueFontWidth = m_font.GetWidthPercent();
  g_valueTextAngle = m_angle;
}

void CTextItem::PublishInformation() const {
  PublishFieldIds({kFieldStart});
  g_valueStartX = m_x;
  g_valueStartY = m_y;
}
