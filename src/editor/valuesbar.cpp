// The values bar: which fields the current tool shows, how many fit, their labels and boxes,
// the parameters' values in them, the live read-outs of a gesture, and the mouse over it.
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "document/document.h"
#include "document/wholedrawing.h"
#include "editor/buttoncolours.h"
#include "editor/editdrawing.h"
#include "editor/editingview.h"
#include "editor/editorstate.h"
#include "editor/toolparams.h"
#include "editor/valuesbar_fieldtable.h"
#include "editor/valuesbarparams.h"
#include "editor/viewparts.h"
#include "items/bezieritem.h"
#include "items/dimensionitem.h"
#include "items/drawitem.h"
#include "items/ellipseitem.h"
#include "items/fillitem.h"
#include "items/geometry.h"
#include "items/hatch.h"
#include "items/measure.h"
#include "items/textitem.h"
#include "items/valuefields.h"
#include "support/fontspec.h"
#include "support/log.h"
#include "support/numbers.h"
#include "support/screen.h"
#include "support/textfile.h"

using zeph::CDrawContext;
using zeph::DcRect;

namespace {

// Gap in pixels that FitValueFields reserves once for each fitted field, once for each of the
// caller's other items and once more, before it lets another field onto the row.
constexpr int kMinimumGap = 5;
// Converts the stored radians to the degrees that BarAngleText shows.
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// UI colours of the values bar.
constexpr int kUiInk = 0;
// Ink of the live read-outs, so a gesture's figures stand apart from the stored values drawn in
// kUiInk over the same kUiBoxFill.
constexpr int kUiLiveInk = 9;
constexpr int kUiBoxFill = 15;

// Answers the entry at index, or empty text for a null table or an index outside [0, count), so a
// stored value that no list entry matches shows an empty box instead of reading past the table.
QString ListText(const char16_t* const* names, int count, int index) {
  if (names == nullptr || index < 0 || index >= count) return {};
  return QString::fromUtf16(names[index]);
}
// Drawing units are scaled by 1e-4 and by g_realWorldScale before formatting: 25000 units at a
// scale of 2 reach FormatMeasurement as 5.0. Every length in the bar, stored or live, goes through
// here.
QString BarLengthText(double drawingUnits) {
  QString text;
  FormatMeasurement(drawingUnits * 1e-4 * g_realWorldScale, text, 21, -1, -1);
  return text;
}

// Folds degrees above 360 into (0, 360]: 450 becomes 90, and 720, whose remainder is 0, becomes
// 360. Negative and non-finite angles are not folded, and the degree sign is appended last.
QString BarAngleText(double radians) {
  double degrees = radians * kDegreesPerRadian;
  if (std::isfinite(degrees) && degrees > 360.0) {
    degrees = std::fmod(degrees, 360.0);
    if (degrees == 0.0) degrees = 360.0;
  }
  QString text;
  FormatDouble(degrees, text, 21);
  RoundNumberText(text, 1, kRoundNearest);
  // An angle short of a whole turn by less than the rounding is the direction 0, never 360.
  double shown = 0.0;
  // Only an angle below 360 before rounding takes this path, so a folded 360 keeps its text. An
  // angle whose rounded text reads 360 or more is shown as 0.
  if (degrees < 360.0 && TextToDouble(text, shown) == 1 && shown >= 360.0) {
    text = QStringLiteral("0");
  }
  return text + u'\u00B0';
}

// Answers the font's description as GetDescription fills it in.
QString FontText(const CFontSpec& font) {
  QString text;
  font.GetDescription(text);
  return text;
}

// Answers the name of the hatch definition at index, or empty text outside the definition table.
QString HatchText(int index) {
  if (index < 0 || index >= kHatchDefinitionCount) return {};
  return g_hatchDefinitions[static_cast<std::size_t>(index)].GetName();
}

// Selects the small font when it was made; answers the font it replaced.
zeph::DcFont SelectSmall(CDrawContext& dc) {
  // Reselecting the current font when the small one was not made still answers a font to put back,
  // so every caller can end with dc.SelectFont(old) whichever branch ran.
  return g_smallFontMade != 0 ? dc.SelectFont(g_smallFont) : dc.SelectFont(dc.GetFont());
}

// Width in pixels of the wider label, measured in the font selected on dc. The labels are
// right-aligned to this width, so the two labels of a two-line field end at the same x.
int WiderLabel(const CDrawContext& dc, const ValueFieldInfo& info) {
  int wider = GetTextWidth(dc, info.label1, 0, 0);
  if (info.label2 != nullptr) wider = std::max(wider, GetTextWidth(dc, info.label2, 0, 0));
  return wider;
}

}  // namespace

// ---- Choosing and laying out the fields ----

void CEditingView::ChooseValueFields() {
  // Without a drawing, the choice is made for an idle step with no picks and no break offered.
  const int step = m_drawing != nullptr ? m_drawing->GetClickStep() : kStepIdle;
  const int picks = m_drawing != nullptr ? m_drawing->GetPickCount() : 0;
  const int breakOffered = m_drawing != nullptr ? m_drawing->IsBreakOffered() : 0;
  // The chosen ids, count and editable flags go to the globals that the bar's drawing, hit tests
  // and editors read. Only the first count ids are copied.
  const ValueFieldChoice choice = ChooseValueFieldsFor(g_currentTool, step, picks, breakOffered);
  g_valueFieldCount = static_cast<std::int16_t>(choice.count);
  for (int i = 0; i < choice.count; ++i) {
    g_valueFieldIds[static_cast<std::size_t>(i)] = choice.ids[static_cast<std::size_t>(i)];
  }
  g_valueFieldEditable = choice.editable;
  m_drawValues = choice.drawValues;
  // Read-outs belong to the fields they were written into: other fields, no read-outs.
  bool same = m_shownCount == choice.count;
  for (int i = 0; same && i < choice.count; ++i) {
    same = m_shownIds[static_cast<std::size_t>(i)] == choice.ids[static_cast<std::size_t>(i)];
  }
  // When the same ids come back in the same order, the read-outs stay, so choosing again during a
  // gesture keeps its figures.
  if (!same) {
    m_live = {};
    m_shownCount = choice.count;
    m_shownIds = choice.ids;
  }
  // When the bar was scrolled past the new end, it starts again at the first field. With no
  // fields, max(0, 1) is 1, so only 0 is kept.
  if (m_firstField >= std::max<int>(choice.count, 1)) m_firstField = 0;
}

// Walks the fields from m_firstField, adding each one's wider label, box width and 5 pixels while
// the row still has room for them, for an arrow column of h + 5 and for the gaps. The first field
// that fails becomes m_endField. Answers the fitted width, plus the arrow column when an arrow
// shows, and reports the count in fitted. Example: width 400, used 100, items 2, h 14 and a first
// field of 80 need 100 + 80 + 14 + 5 + 3 * 5 = 214, which fits.
int CEditingView::FitValueFields(CDrawContext& dc, int width, int used, int items, int& fitted) {
  const zeph::DcFont old = SelectSmall(dc);
  const int h = m_lineHeight;
  // The count is clamped to the slot table, so g_valueFieldIds is never indexed past its end.
  const int count = std::clamp<int>(g_valueFieldCount, 0, kValueFieldSlots);
  if (m_firstField >= std::max(count, 1)) m_firstField = 0;
  int fieldsWidth = 0;
  fitted = 0;
  m_endField = count;
  for (int slot = m_firstField; slot < count; ++slot) {
    const ValueFieldInfo* info = GetValueFieldInfo(g_valueFieldIds[static_cast<std::size_t>(slot)]);
    // A field id with no info still counts 5 pixels of width.
    const int e = info != nullptr ? WiderLabel(dc, *info) + info->width + 5 : 5;
    if (used + fieldsWidth + e + h + 5 + (fitted + items + 1) * kMinimumGap > width) {
      m_endField = slot;
      break;
    }
    fieldsWidth += e;
    ++fitted;
  }
  // Both arrow flags are recomputed on each fit, so an arrow shows only while fields lie beyond
  // that end of the visible run.
  m_valuesBarFlags &= ~(kArrowForwardShown | kArrowBackShown);
  if (m_endField < count) m_valuesBarFlags |= kArrowForwardShown;
  if (m_firstField != 0) m_valuesBarFlags |= kArrowBackShown;
  // The arrow column is added whenever either arrow shows, matching the room that the loop's test
  // kept for it.
  if (m_endField < count || m_firstField != 0) fieldsWidth += h + 5;
  dc.SelectFont(old);
  return fieldsWidth;
}

// ---- Drawing ----

const DcRect& CEditingView::GetFieldBox(int slot) const {
  // A function-static empty rectangle lets an out-of-range slot still answer a reference that
  // outlives the call.
  static const DcRect kNone;
  if (slot < 0 || slot >= kValueFieldSlots) return kNone;
  return m_fieldBoxes[static_cast<std::size_t>(slot)];
}

// Lays the visible fields out from m_fieldMargin: the labels are right-aligned within the wider
// label's width, and the box starts 5 pixels on. A field with two labels gets a box two lines
// tall. A field with one label gets a box one line tall, moved down half a line so it sits in the
// middle of the same band. DrawFieldValues, the live read-outs and HitTestValueField use the boxes
// kept in m_fieldBoxes, so this must run before them.
void CEditingView::DrawValuesBarFields(CDrawContext& dc) {
  const zeph::DcFont old = SelectSmall(dc);
  const int h = m_lineHeight;
  const int y0 = m_drawingAreaHeight + 5;
  // The boxes are cleared first: slots outside the visible run, or with no info, keep an empty
  // box, which the drawing and hit-test loops skip.
  m_fieldBoxes = {};
  SetTextColour(dc, g_foregroundColour);
  SetOpaqueBkColour(dc, g_buttonFaceColour);
  int x = m_fieldMargin;
  for (int slot = m_firstField; slot < m_endField; ++slot) {
    const ValueFieldInfo* info = GetValueFieldInfo(g_valueFieldIds[static_cast<std::size_t>(slot)]);
    // A field without info gets no box and takes no room on the row.
    if (info == nullptr) continue;
    const int labels = WiderLabel(dc, *info);
    const int boxLeft = x + labels + 5;
    const int boxRight = boxLeft + info->width;
    DcRect box;
    if (info->label2 != nullptr) {
      DrawTextInBox(dc, x, y0 + 3, info->label1, x + labels - 1, kAlignRight);
      DrawTextInBox(dc, x, y0 + h + 3, info->label2, x + labels - 1, kAlignRight);
      box = {boxLeft, y0, boxRight, y0 + 2 * h + 6};
    } else {
      DrawTextInBox(dc, x, y0 + h / 2 + 3, info->label1, x + labels - 1, kAlignRight);
      box = {boxLeft, y0 + h / 2, boxRight, y0 + h / 2 + h + 6};
    }
    m_fieldBoxes[static_cast<std::size_t>(slot)] = box;
    // The frame is drawn to right - 1 and bottom - 1, the last pixels inside the half-open box
    // that HitTestValueField tests.
    DrawFramedBoxUi(dc, box.left, box.top, box.right - 1, box.bottom - 1, kUiInk, kUiBoxFill);
    // Advances x past the label, the 5-pixel space and the box, then by the gap m_fieldGap between
    // fields.
    x += labels + 5 + info->width + m_fieldGap;
  }
  // The arrow buttons share a column ending at m_fieldsEnd. The forward button sits above the
  // bar's bottom less 3, and the back button one button and 3 pixels higher.
  const int bottom = m_lastHeight - 3;
  // Each arrow box is emptied before it is set, so an arrow that is not shown has an empty box.
  m_rightArrowBox = {};
  m_leftArrowBox = {};
  if ((m_valuesBarFlags & kArrowForwardShown) != 0) {
    m_rightArrowBox = {m_fieldsEnd - h, bottom - h, m_fieldsEnd, bottom};
    // The pressed flag draws the button pushed in.
    Draw3dArrowButton(dc,
                      {m_rightArrowBox.left, m_rightArrowBox.top, m_rightArrowBox.right - 1,
                       m_rightArrowBox.bottom - 1},
                      kArrowRight, (m_valuesBarFlags & kArrowForwardPressed) != 0 ? 1 : 0);
  }
  if ((m_valuesBarFlags & kArrowBackShown) != 0) {
    m_leftArrowBox = {m_fieldsEnd - h, bottom - 2 * h - 3, m_fieldsEnd, bottom - h - 3};
    Draw3dArrowButton(dc,
                      {m_leftArrowBox.left, m_leftArrowBox.top, m_leftArrowBox.right - 1,
                       m_leftArrowBox.bottom - 1},
                      kArrowLeft, (m_valuesBarFlags & kArrowBackPressed) != 0 ? 1 : 0);
  }
  dc.SelectFont(old);
}

namespace {

// What one field's box shows: up to two texts, or colour boxes, or a sample line.
struct FieldView {
  // Up to two text lines, drawn one line height apart from the box's top; an empty text draws
  // nothing.
  QString lines[2];
  bool colour = false;
  // Read only when colour is set, as the colour of a strip across the box.
  std::int32_t colourValue = 0;
  bool sampleLine = false;
  // Read only when sampleLine is set, and passed to DrawStyledLine.
  std::uint8_t style = 1;
  // Draws the g_recolourColours strips instead of text.
  bool recolourBoxes = false;
  // Clears the box to the background before drawing, so a chosen-object field shows nothing,
  // rather than its last text, once g_objectChosen is 0.
  bool eraseFirst = false;
};

// Answers a coordinate relative to the read-out origin, shown as a length: x 1500 with origin 500
// is shown as the length 1000.
QString PointText(std::int32_t value, std::int32_t origin) {
  return BarLengthText(static_cast<double>(value) - origin);
}

// Gives two point names when an arc angle is set, or when g_arcPointChoice is 0 and a radius is
// set, and three otherwise. A nonzero g_arcPointChoice puts Centre first.
QString ArcPointsText() {
  const bool twoPoints = g_arcAngleSet != 0 || (g_arcPointChoice == 0 && g_arcRadiusSet != 0);
  if (twoPoints) {
    return g_arcPointChoice != 0 ? QStringLiteral("Centre | Start") : QStringLiteral("Start | End");
  }
  return g_arcPointChoice != 0 ? QStringLiteral("Centre | Start | End")
                               : QStringLiteral("Start | End | Any other");
}

QString NumberText(double value) {
  QString text;
  FormatDouble(value, text, 21);
  return text;
}

// The value is rounded as an angle is and followed by a percent sign.
QString PercentText(double value) {
  QString text;
  FormatDouble(value, text, 21);
  RoundNumberText(text, 1, kRoundNearest);
  return text + u'%';
}

QString YesNo(int flag) { return flag != 0 ? QStringLiteral("Yes") : QStringLiteral("No"); }

// Builds one field's view from its table row. Each of the row's two lines has a show kind, an
// optional value getter (read as 0 when absent) and an optional set flag (taken as set when
// absent). Kinds that depend on the set flag leave the text empty while it is 0, so the box shows
// no stale value. An id with no row gives an empty view.
FieldView ViewOfField(int id, const CZephDoc* document) {
  FieldView v;
  const ValueFieldRow* row = GetValueFieldRow(id);
  if (row == nullptr) return v;
  // Without a document, the bare object number is shown.
  const auto objectName = [document](int number) {
    return document != nullptr ? document->GetObjectName(number, 0) : QString::number(number);
  };
  const DrawingPoint origin = g_readoutOrigin;
  for (int i = 0; i < 2; ++i) {
    const ValueFieldLine& line = row->lines[i];
    QString& text = v.lines[i];
    const double value = line.value != nullptr ? line.value() : 0.0;
    const bool set = line.set == nullptr || *line.set != 0;
    switch (line.show) {
      case FieldShow::kNothing:
        break;  // the live read-outs write their own
      case FieldShow::kLength:
        text = BarLengthText(value);
        break;
      case FieldShow::kSetLength:
        if (set) text = BarLengthText(value);
        break;
      case FieldShow::kAngle:
        text = BarAngleText(value);
        break;
      case FieldShow::kSetAngle:
        if (set) text = BarAngleText(value);
        break;
      case FieldShow::kLineAngle:
        if (set) {
          text = BarAngleText(value);
          // The suffix is appended only when IsValidAngleStep accepts the value.
          if (IsValidAngleStep(value)) text += QStringLiteral(" multiples");
        }
        break;
      case FieldShow::kNumber:
        text = NumberText(value);
        break;
      case FieldShow::kSetNumber:
        if (set) text = NumberText(value);
        break;
      case FieldShow::kPercent:
        text = PercentText(value);
        break;
      case FieldShow::kList:
        // The stored value less listBase picks the entry: 3 with a base of 1 shows entry 2.
        text = ListText(line.names, line.nameCount, static_cast<int>(value) - line.listBase);
        break;
      case FieldShow::kYesNo:
        text = YesNo(static_cast<int>(value));
        break;
      case FieldShow::kFont:
        // A line shown as a font must carry a non-null font.
        text = FontText(*line.font);
        break;
      case FieldShow::kHatch:
        text = HatchText(static_cast<int>(value));
        break;
      case FieldShow::kPointX:
        text = PointText(static_cast<std::int32_t>(value), origin.x);
        break;
      case FieldShow::kPointY:
        text = PointText(static_cast<std::int32_t>(value), origin.y);
        break;
      case FieldShow::kObjectName:
        text = objectName(static_cast<int>(value));
        break;
      case FieldShow::kChosenObjectName:
        // Each chosen-object kind sets eraseFirst even when no object is chosen, and that is what
        // empties the box.
        v.eraseFirst = true;
        if (g_objectChosen != 0) text = objectName(static_cast<int>(value));
        break;
      case FieldShow::kChosenObjectNumber:
        v.eraseFirst = true;
        if (g_objectChosen != 0) text = NumberText(value);
        break;
      case FieldShow::kChosenObjectLongName:
        v.eraseFirst = true;
        // The long name, flag 1, needs the document, and this kind has no number to fall back on.
        if (g_objectChosen != 0 && document != nullptr) {
          text = document->GetObjectName(static_cast<int>(value), 1);
        }
        break;
      case FieldShow::kColour:
        v.colour = true;
        v.colourValue = static_cast<std::int32_t>(value);
        break;
      case FieldShow::kSampleLine:
        v.sampleLine = true;
        v.style = static_cast<std::uint8_t>(value);
        break;
      case FieldShow::kRecolourBoxes:
        v.recolourBoxes = true;
        break;
      case FieldShow::kArcPoints:
        text = ArcPointsText();
        break;
      case FieldShow::kRadii:
        // Both radii are shown on one line, separated by a comma.
        text = BarLengthText(g_valueRadiusA) + QStringLiteral(", ") + BarLengthText(g_valueRadiusB);
        break;
      case FieldShow::kPlottingOrder:
        text = g_valuePlottingOrder;
        break;
    }
  }
  return v;
}

}  // namespace

// Draws the stored values into the boxes that DrawValuesBarFields just laid out, so it must follow
// that call in the same paint. A slot with an empty box is skipped. Within a box the erase comes
// first, then the colour, sample line and recolour strips, and the text last so it stays on top.
void CEditingView::DrawFieldValues(CDrawContext& dc) {
  const zeph::DcFont old = SelectSmall(dc);
  const int h = m_lineHeight;
  SetTextColourUi(dc, kUiInk);
  SetOpaqueBkColourUi(dc, kUiBoxFill);
  for (int slot = m_firstField; slot < m_endField; ++slot) {
    const DcRect& box = m_fieldBoxes[static_cast<std::size_t>(slot)];
    if (box.IsEmpty()) continue;
    const FieldView v = ViewOfField(g_valueFieldIds[static_cast<std::size_t>(slot)], m_document);
    const int left = box.left + 5;
    const int right = box.right - 5;
    if (v.eraseFirst)
      FillBox(dc, box.left + 1, box.top + 1, box.right - 2, box.bottom - 2, g_backgroundColour);
    // A one-line strip, inset 5 pixels from the left and 6 from the right.
    if (v.colour) {
      FillBox(dc, left, box.top + 3, box.right - 6, box.top + h - 1,
              static_cast<zeph::ColourRef>(v.colourValue));
    }
    if (v.sampleLine) {
      // The sample sits at the box's vertical middle on a cleared band 3 pixels high, and the pen
      // is put back afterwards.
      const int y = box.top + (box.bottom - box.top) / 2;
      FillBox(dc, left, y - 1, right, y + 1, g_backgroundColour);
      const zeph::DcPen pen =
          dc.SelectPen(zeph::DcPen{zeph::PenStyle::kSolid, 1, g_foregroundColour});
      DrawStyledLine(dc, left, y, right, y, v.style);
      dc.SelectPen(pen);
    }
    if (v.recolourBoxes) {
      // At most 10 colour strips are drawn.
      const int count = std::clamp<int>(g_recolourCount, 0, 10);
      const int top = box.top + 3;
      const int bottom = box.bottom - 4;
      if (count == 0) {
        FillBox(dc, left, top, box.right - 6, bottom, g_backgroundColour);
      } else {
        // The width is split evenly, and the last strip runs to the right edge to take the
        // remainder: an inner width of 100 and 3 colours give strips of 33, 33 and 34 pixels. With
        // more colours than pixels, each strip is still 1 pixel wide.
        const int each = std::max((box.right - 6 - left + 1) / count, 1);
        for (int i = 0; i < count; ++i) {
          const int l = left + i * each;
          const int r = i == count - 1 ? box.right - 6 : l + each - 1;
          FillBox(dc, l, top, r, bottom,
                  static_cast<zeph::ColourRef>(g_recolourColours[static_cast<std::size_t>(i)]));
        }
      }
    }
    for (int line = 0; line < 2; ++line) {
      if (v.lines[line].isEmpty()) continue;
      DrawTextLine(dc, left, box.top + 3 + line * h, v.lines[line], right);
    }
  }
  dc.SelectFont(old);
}

// Paints the bar in three passes: fields and boxes first, then the stored values when m_drawValues
// is set, then the live read-outs in kUiLiveInk over them. A read-out marked blank empties its box
// and hides the stored value under it.
void CEditingView::DrawValuesBarContents(CDrawContext& dc) {
  DrawValuesBarFields(dc);
  if (m_drawValues != 0) DrawFieldValues(dc);
  // The read-outs of the gesture in progress over the boxes.
  const zeph::DcFont old = SelectSmall(dc);
  SetTextColourUi(dc, kUiLiveInk);
  SetOpaqueBkColourUi(dc, kUiBoxFill);
  for (int slot = m_firstField; slot < m_endField; ++slot) {
    const DcRect& box = m_fieldBoxes[static_cast<std::size_t>(slot)];
    const LiveLines& live = m_live[static_cast<std::size_t>(slot)];
    if (box.IsEmpty()) continue;
    if (live.blank != 0) {
      FillBox(dc, box.left + 1, box.top + 1, box.right - 2, box.bottom - 2, g_backgroundColour);
      continue;
    }
    for (int line = 0; line < 2; ++line) {
      if (live.lines[line].isEmpty()) continue;
      DrawTextLine(dc, box.left + 5, box.top + 3 + line * m_lineHeight, live.lines[line],
                   box.right - 5);
    }
  }
  dc.SelectFont(old);
}

// Every slot's read-outs go, not only the changed field's, and the bar is only invalidated here.
void CEditingView::DrawFieldValues() {
  // The tools call this after a value changed: the read-outs give way to the values.
  m_live = {};
  InvalidateValuesBar();
}

// ---- Live read-outs ----

QString CEditingView::GetLiveText(int slot, int line) const {
  // Out-of-range slots and lines answer empty text.
  if (slot < 0 || slot >= kValueFieldSlots || line < 0 || line > 1) return {};
  return m_live[static_cast<std::size_t>(slot)].lines[line];
}

// Writing a line ends a blank state, so a slot blanked by ShowArcValues shows text again, and each
// write invalidates the bar. Out-of-range slots and lines are ignored.
void CEditingView::SetLiveText(int slot, int line, const QString& text) {
  if (slot < 0 || slot >= kValueFieldSlots || line < 0 || line > 1) return;
  LiveLines& live = m_live[static_cast<std::size_t>(slot)];
  live.lines[line] = text;
  live.blank = 0;
  InvalidateValuesBar();
}

void CEditingView::SetLivePoint(int slot, const DrawingPoint& point) {
  SetLiveText(slot, 0, BarLengthText(static_cast<double>(point.x) - g_readoutOrigin.x));
  SetLiveText(slot, 1, BarLengthText(static_cast<double>(point.y) - g_readoutOrigin.y));
}

// Writes only while the coordinates field is visible as the first slot. A which of 0 writes both
// lines, 1 writes only x and 2 writes only y.
void CEditingView::ShowPointValues(int x, int y, int which) {
  if (m_firstField != 0 || g_valueFieldCount < 1 || g_valueFieldIds[0] != kFieldCoordinates) {
    return;
  }
  if (which == 0 || which == 1)
    SetLiveText(0, 0, BarLengthText(static_cast<double>(x) - g_readoutOrigin.x));
  if (which == 0 || which == 2)
    SetLiveText(0, 1, BarLengthText(static_cast<double>(y) - g_readoutOrigin.y));
}

void CEditingView::ShowCursorPoint() { ShowPointValues(g_cursorPoint.x, g_cursorPoint.y, 0); }

// With flag 0, only the point is shown and slots 1 to 3 are blanked. Otherwise slot 1 gets the
// centre, slot 2 the radius and angle, and slot 3 the arc length, angle times radius: a radius of
// 1000 and an angle of pi / 2 give about 1570.8 drawing units before scaling.
void CEditingView::ShowArcValues(int flag) {
  SetLivePoint(0, g_snapPoint);
  if (flag == 0) {
    for (int slot = 1; slot <= 3; ++slot) {
      // The slot is reset and marked blank directly, which SetLiveText does not do, hence the
      // explicit invalidation.
      m_live[static_cast<std::size_t>(slot)] = {};
      m_live[static_cast<std::size_t>(slot)].blank = 1;
    }
    InvalidateValuesBar();
    return;
  }
  SetLivePoint(1, g_readoutCentre);
  SetLiveText(2, 0, BarLengthText(g_readoutRadius));
  SetLiveText(2, 1, BarAngleText(g_readoutAngle));
  SetLiveText(3, 0, BarLengthText(g_readoutAngle * g_readoutRadius));
}

void CEditingView::ShowCurveValues() {
  SetLivePoint(0, g_cursorPoint);
  SetLiveText(1, 0, BarLengthText(g_readoutLength));
  SetLiveText(1, 1, BarAngleText(g_readoutAngle));
}

// Slot 1 shows the move's x and y distances, and slot 2 its length and angle.
void CEditingView::ShowMoveValues() {
  SetLivePoint(0, g_snapPoint);
  SetLiveText(1, 0, BarLengthText(g_readoutMove.x));
  SetLiveText(1, 1, BarLengthText(g_readoutMove.y));
  SetLiveText(2, 0, BarLengthText(g_readoutLength));
  SetLiveText(2, 1, BarAngleText(g_readoutAngle));
}

void CEditingView::ShowShapeValues() {
  SetLivePoint(0, g_snapPoint);
  SetLiveText(1, 0, BarLengthText(g_readoutLength));
  SetLiveText(1, 1, BarAngleText(g_readoutAngle));
}

void CEditingView::ShowCircleValues() {
  SetLivePoint(0, g_snapPoint);
  SetLiveText(1, 0, BarLengthText(g_readoutRadius));
}

void CEditingView::ShowRectangleValues() {
  SetLivePoint(0, g_snapPoint);
  SetLiveText(1, 0, BarLengthText(g_readoutLength));
  SetLiveText(1, 1, BarLengthText(g_readoutWidth));
}

void CEditingView::ShowLiveLength() { SetLiveText(0, 0, BarLengthText(g_readoutLength)); }

// Control point 0 or 1 writes its length and angle into slot i + 1, leaving slot 0 for the point.
// Any other i is reported and shown as point 0 with zero length and angle.
void CEditingView::ShowControlPointValues(int i) {
  double length = 0.0;
  double angle = 0.0;
  if (i == 0) {
    length = g_valueControlLength0;
    angle = g_valueControlAngle0;
  } else if (i == 1) {
    length = g_valueControlLength1;
    angle = g_valueControlAngle1;
  } else {
    SetGlitchValue(i);
    ReportGlitch(2833, 1);
    i = 0;
  }
  SetLiveText(i + 1, 0, BarLengthText(length));
  SetLiveText(i + 1, 1, BarAngleText(angle));
}

// Uses the same guard as ShowPointValues, so only the coordinates field, visible as the first
// slot, loses its read-outs.
void CEditingView::ClearCoordinateField() {
  if (g_valueFieldCount < 1 || g_valueFieldIds[0] != kFieldCoordinates || m_firstField != 0) {
    return;
  }
  m_live[0] = {};
  InvalidateValuesBar();
}

// ---- Hit testing and the mouse ----

int CEditingView::HitTestValueField(int x, int y) {
  // Boxes are half-open, with right and bottom excluded. Answers -1 when no visible box holds the
  // point.
  for (int slot = m_firstField; slot < m_endField; ++slot) {
    const DcRect& box = m_fieldBoxes[static_cast<std::size_t>(slot)];
    if (box.IsEmpty()) continue;
    if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) {
      // A hit below the first text line, at top + h + 3, marks the second line, which
      // OpenValueEditor reads to open the lower value of a two-label field.
      m_secondLineHit = y > box.top + m_lineHeight + 3 ? 1 : 0;
      return slot;
    }
  }
  return -1;
}

int CEditingView::OnValuesBarPress(QPoint point) {
  // A press anywhere on the view takes the open editor's value first; a refused value keeps
  // the editor and the press goes no further.
  if (m_openEditor != kValueEditorNone && CloseValueEditorResult() == 0) return 1;
  // Cleared first, so a release after a press the bar did not take does nothing.
  m_pressedField = -1;
  // Presses above the bar or on the palette are not the bar's: answering 0 leaves them to the rest
  // of the view.
  if (point.y() < m_drawingAreaHeight || point.x() >= m_paletteLeft) return 0;
  const int slot = HitTestValueField(point.x(), point.y());
  if (slot < 0) return 0;
  m_pressedField = slot;
  return 1;
}

// The editor opens only when the release lands on the pressed field and that field is editable. A
// press that the bar took is answered 1 either way.
int CEditingView::OnValuesBarRelease(QPoint point) {
  const int pressed = m_pressedField;
  m_pressedField = -1;
  if (pressed < 0) return 0;
  if (HitTestValueField(point.x(), point.y()) == pressed &&
      g_valueFieldEditable[static_cast<std::size_t>(pressed)] != 0) {
    OpenValueEditor(pressed);
  }
  return 1;
}

// An I-beam cursor marks editable fields. The cursor changes only when m_iBeam flips, not on each
// move.
void CEditingView::OnValuesBarHover(QPoint point) {
  int iBeam = 0;
  if (point.y() >= m_drawingAreaHeight) {
    const int slot = HitTestValueField(point.x(), point.y());
    iBeam = slot >= 0 && g_valueFieldEditable[static_cast<std::size_t>(slot)] != 0 ? 1 : 0;
  }
  if (iBeam == m_iBeam) return;
  m_iBeam = iBeam;
  if (iBeam != 0) {
    setCursor(Qt::IBeamCursor);
  } else {
    unsetCursor();
  }
}

// ---- A new drawing ----

void CEditingView::ResetValuesBarParameters() {
  // A new drawing starts with no read-outs and the first field at the left.
  ResetValuesBarParametersForNewDrawing();
  m_live = {};
  m_firstField = 0;
}

namespace {

// Routes the IValuesBarPart calls to the view's own methods. GetViewValuesBar answers one
// function-static instance.
class CViewValuesBar final : public IValuesBarPart {
 public:
  void ResetParameters(CEditingView& view) override { view.ResetValuesBarParameters(); }
  int ApplyValueEditor(CEditingView& view, int kind) override {
    return view.ApplyValueEditorOfKind(kind);
  }
};

}  // namespace

IValuesBarPart& GetViewValuesBar() {
  static CViewValuesBar part;
  return part;
}
