/*
 * Keeps a small framed list floating in one corner of the editing view's drawing area. It has one
 * tick box per object of the owner's document and, with two or more objects outside Object >
 * Identify, an "All objects" row above them. The ticks are stored in the document, where 255 means
 * not yet worked out. Refill rebuilds the object list, sizes and places the window, sets the ticks
 * from the tool state and the items, and sets up scrolling. Mouse moves track the row, All row or
 * corner triangle under the pointer and repaint only those. A release toggles ticks and tells the
 * view through OnObjectListTick, or moves the list to the clicked corner.
 */
#include "editor/tickelements.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "document/document.h"
#include "editor/editdrawing.h"
#include "editor/editingview.h"
#include "editor/editorstate.h"
#include "platform/qt/imagecontext.h"
#include "support/fontspec.h"
#include "support/log.h"
#include "support/options.h"
#include "support/screen.h"
#include "support/uiutil.h"

namespace {

// Tick values are 0 (clear), 1 (ticked), 2 (partly), or -1 when there are no visible items to
// decide from.
constexpr int kTickUnknown = -1;
constexpr int kTickPartly = 2;
// Limits of the window width in pixels; longer names are clipped when drawn.
constexpr int kMinWidth = 100;
constexpr int kMaxWidth = 300;
// Rows moved by a page scroll.
constexpr int kScrollPage = 10;

// Scroll-bar thickness from the application style. It is used both for the list's own bar and for
// the drawing window's bars it must avoid.
int ScrollBarWidth() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

// The tick the object of a row has from its visible items: 0 all dormant, 1 all chosen, 2
// mixed, -1 without visible items.
int TickFromItems(const CZephDoc& document, int row) {
  const int number = document.GetObjectNumberAt(row);
  int dormant = 0;
  int chosen = 0;
  for (int i = 0; i < document.GetItemCount(); ++i) {
    const CDrawItem* item = document.GetItem(i);
    if (item->IsInvisible() || item->GetObjectNumber() != number) continue;
    (item->IsSelected() ? dormant : chosen) += 1;
  }
  if (dormant + chosen == 0) return kTickUnknown;
  return chosen == 0 ? 0 : dormant == 0 ? 1 : kTickPartly;
}

}  // namespace

CTickElements::CTickElements(CEditingView* owner) : CBufferedWnd(owner), m_owner(owner) {
  // Stays hidden until shown elsewhere. Create must run first to make the scroll bar and font.
  hide();
}

CTickElements::~CTickElements() = default;

int CTickElements::Create() {
  // Without an owner, Create fails and the factory returns nullptr.
  if (m_owner == nullptr) return 0;
  setObjectName(QStringLiteral("TickElements"));
  setWindowTitle(QStringLiteral("Tick elements"));
  // The size stays empty until Place sets it from the rows.
  setGeometry(0, 0, 0, 0);
  m_scrollBar = new QScrollBar(Qt::Vertical, this);
  m_scrollBar->hide();
  QObject::connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
    // Bar moves are applied through OnVScroll as a thumb position. A value equal to m_firstRow is
    // skipped because the rows are already there.
    if (value != m_firstRow) OnVScroll(kSbThumbPosition, static_cast<unsigned>(value));
  });
  MakeFont();
  return 1;
}

int CTickElements::MakeFont() {
  // The font is made only once; if making it fails, the default font is used.
  if (m_fontMade == 0) {
    CFontSpec spec;
    spec.Set(QStringLiteral("Arial"), 8, false, false);
    m_fontMade = spec.CreateFont(&m_font, nullptr, 100, 0) == 1 ? 1 : 0;
  }
  QImage probe(4, 4, QImage::Format_RGB32);
  zeph::CImageContext dc(probe);
  if (m_fontMade != 0) dc.SelectFont(m_font);
  // The row height is measured again on every call. It is at least 1, so the divisions by it never
  // divide by zero.
  m_rowHeight = std::max(1, dc.GetTextMetrics().height);
  return m_fontMade;
}

CZephDoc* CTickElements::GetDocument() const {
  if (m_owner == nullptr) {
    // Reports a missing owner with code 1 and a missing document with code 2, under glitch 3001.
    ReportGlitch(3001, 1);
    return nullptr;
  }
  CZephDoc* document = m_owner->GetDocument();
  if (document == nullptr) ReportGlitch(3001, 2);
  return document;
}

int CTickElements::Refill() {
  LogScope trace(3002);
  CZephDoc* document = GetDocument();
  if (document == nullptr) {
    trace.Exit(9000);
    return 0;
  }
  MakeFont();
  // RebuildObjectList returns the number of objects, which is the number of rows.
  m_rowCount = document->RebuildObjectList();
  // In Object > Identify only one object is ticked at a time, so there is no All row there.
  m_allShown = m_rowCount >= 2 && g_toolState != kStateObjectIdentify ? 1 : 0;
  int widest = 0;
  {
    QImage probe(4, 4, QImage::Format_RGB32);
    zeph::CImageContext dc(probe);
    if (m_fontMade != 0) dc.SelectFont(m_font);
    for (int i = 0; i < m_rowCount; ++i) {
      widest = std::max(widest, dc.GetTextExtent(document->GetObjectNameAt(i, 1)).cx);
    }
  }
  // The name follows the tick box and 2 pixels, and ends kBoxX inside the client area; the
  // window's width counts its frame too, one pixel at each side.
  m_windowWidth =
      std::clamp(m_rowHeight + widest + 2 * kBoxX + 2 + 2 * kFrame, kMinWidth, kMaxWidth);
  m_allTick = 0;
  // All ticks start clear, so a tool state that sets none shows every box cleared.
  for (int i = 0; i < m_rowCount; ++i) document->SetObjectTick(i, 0);
  if (g_toolState == kStateObjectHide) {
    // Ticked means hidden here: the hidden items are the dormant ones.
    for (int i = 0; i < document->GetItemCount(); ++i) {
      const CDrawItem* item = document->GetItem(i);
      if (!item->IsInvisible() && item->IsSelected()) {
        document->SetObjectTickByNumber(item->GetObjectNumber(), 1);
      }
    }
  } else if (m_owner != nullptr && m_owner->IsSelectionShown() != 0) {
    // A list filled again while items are chosen (after an undo) shows them ticked: cleared
    // boxes over a choice would take two clicks to un-choose an object.
    for (int row = 0; row < m_rowCount; ++row) {
      // Rows whose objects have no visible items get 0 instead of -1.
      document->SetObjectTick(row, std::max(TickFromItems(*document, row), 0));
    }
  }
  UpdateAllTick();
  // The earlier hover refers to rows that may no longer exist.
  m_hoveredRow = -1;
  m_allHovered = 0;
  // When the list is visible, the old area is invalidated before the move and the new area after
  // it, then painted at once. When hidden, only the geometry and scrolling are set.
  if (isVisible()) {
    Invalidate();
    Place();
    Invalidate();
    SetUpScroll();
    UpdateWindow();
  } else {
    Place();
    SetUpScroll();
  }
  return 1;
}

// Place overwrites these sizes from the owner whenever there is one.
void CTickElements::SetViewSize(int width, int height) {
  m_viewWidth = width;
  m_viewHeight = height;
  Place();
}

void CTickElements::Place() {
  if (m_owner != nullptr) {
    // The drawing area less the drawing window's scroll bars.
    const int bar = ScrollBarWidth();
    // The drawing area left of the palette, less the drawing window's scroll bars.
    m_viewWidth = m_owner->GetPaletteLeft() - bar;
    m_viewHeight = m_owner->GetDrawingAreaHeight() - bar;
  }
  // The rows plus gaps above and below them and one frame pixel on each side.
  int height = m_rowCount * m_rowHeight + 2 * kTopGap + 2;
  if (m_allShown != 0) height += m_rowHeight + 2 * kTopGap;
  int width = m_windowWidth;
  const int half = (m_owner != nullptr ? m_owner->GetDrawingAreaHeight() : m_viewHeight) / 2;
  // The height is capped at half the drawing-area height, and a scroll bar's width is added then.
  // Example: 30 rows of 13 pixels exceed half of a 600-pixel area, so the height becomes 300.
  if (height > half) {
    height = std::max(half, 1);
    width += ScrollBarWidth();
  }
  int x = 0;
  int y = 0;
  if (m_corner == kTopRight || m_corner == kBottomRight) x = m_viewWidth - width;
  if (m_corner == kBottomRight || m_corner == kBottomLeft) y = m_viewHeight - height;
  // Kept at 0 or more, so a list larger than the view stays at the view's top-left.
  setGeometry(std::max(0, x), std::max(0, y), width, height);
  // Keeps the list above the drawing.
  raise();
}

void CTickElements::UpdateCornerBoxes() {
  // Inside the one-pixel frame, left of the scroll bar.
  const int right = ClientWidth() + 1;
  const int bottom = height() - 1;
  const int s = kTriangleSize;
  // Four squares of kTriangleSize: index 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
  // Each sits inside the frame and left of the bar.
  m_cornerBoxes[0] = {1, 1, 1 + s, 1 + s};
  m_cornerBoxes[1] = {right - s, 1, right, 1 + s};
  m_cornerBoxes[2] = {right - s, bottom - s, right, bottom};
  m_cornerBoxes[3] = {1, bottom - s, 1 + s, bottom};
}

int CTickElements::ClientWidth() const {
  int width = this->width() - 2 * kFrame;
  // The bar's width is taken off only while the bar is shown.
  if (m_scrollBar != nullptr && m_scrollBar->isVisible()) width -= m_scrollBar->width();
  return width;
}

int CTickElements::RowsTop() const {
  // Below the All row, its two gaps and the separator line when that row is shown.
  return m_allShown != 0 ? kTopGap + m_rowHeight + 2 * kTopGap : kTopGap;
}

void CTickElements::SetUpScroll() {
  int rowsHeight = height() - 2 - kTopGap;
  if (m_allShown != 0) rowsHeight -= m_rowHeight + 2 * kTopGap;
  // Rows that fit below the frame, the top gap and any All row; m_scrollMax is how many rows are
  // left over.
  m_visibleRows = std::max(0, rowsHeight / std::max(1, m_rowHeight));
  m_scrollMax = std::max(0, m_rowCount - m_visibleRows);
  m_firstRow = 0;
  if (m_scrollBar == nullptr) {
    UpdateCornerBoxes();
    return;
  }
  // Blocked so that setValue does not reach the valueChanged lambda.
  const QSignalBlocker blocker(m_scrollBar);
  m_scrollBar->setRange(0, m_scrollMax);
  m_scrollBar->setPageStep(std::max(1, m_visibleRows));
  m_scrollBar->setValue(0);
  const int bar = ScrollBarWidth();
  m_scrollBar->setGeometry(width() - 1 - bar, 1, bar, std::max(0, height() - 2));
  m_scrollBar->setVisible(m_scrollMax > 0);
  // Runs after the bar's visibility is set, because ClientWidth, and so the corner boxes, depend
  // on it.
  UpdateCornerBoxes();
}

void CTickElements::OnVScroll(unsigned code, unsigned thumb) {
  // When ApplyScrollCode returns 0, nothing is redrawn.
  if (ApplyScrollCode(m_firstRow, m_scrollMax, kScrollPage, code, thumb, -1, 1) == 0) {
    return;
  }
  if (m_scrollBar != nullptr) {
    const QSignalBlocker blocker(m_scrollBar);
    m_scrollBar->setValue(m_firstRow);
  }
  // Repaints from just above the rows, leaving the All row alone when it is shown.
  InvalidateRect({0, m_allShown != 0 ? RowsTop() - kTopGap : 0, width(), height()});
  UpdateWindow();
}

int CTickElements::TickAt(int row) const {
  CZephDoc* document = m_owner != nullptr ? m_owner->GetDocument() : nullptr;
  if (document == nullptr) return 0;
  const int tick = document->GetObjectTick(row);
  // 255 in the document means not yet worked out, and is returned as -1.
  return tick == 255 ? kTickUnknown : tick;
}

int CTickElements::UpdateTicks() {
  CZephDoc* document = GetDocument();
  if (document == nullptr) return 0;
  int changed = 0;
  for (int row = 0; row < m_rowCount; ++row) {
    // Only rows still unknown are worked out; rows whose objects have no visible items stay
    // unknown.
    if (TickAt(row) != kTickUnknown) continue;
    const int tick = TickFromItems(*document, row);
    if (tick == kTickUnknown) continue;  // stays to be worked out
    document->SetObjectTick(row, tick);
    // Only boxes in the visible rows are repainted. The return value counts every row set.
    if (row >= m_firstRow && row < m_firstRow + m_visibleRows) {
      const zeph::DcRect box = BoxRect(row);
      InvalidateRect(box);
    }
    ++changed;
  }
  UpdateAllTick();
  UpdateWindow();
  return changed;
}

void CTickElements::InvalidateTick(int objectNumber) {
  if (CZephDoc* document = GetDocument(); document != nullptr) {
    // Marks the object's tick as unknown, so the next UpdateTicks works it out from its items.
    document->SetObjectTickByNumber(objectNumber, 255);
  }
}

void CTickElements::SetTick(int objectNumber, int on) {
  CZephDoc* document = GetDocument();
  if (document == nullptr) return;
  const int row = document->FindObjectIndex(objectNumber);
  // Object numbers not in the list are ignored.
  if (row < 0) return;
  document->SetObjectTick(row, on != 0 ? 1 : 0);
  InvalidateRect(BoxRect(row));
  if (m_allShown != 0) UpdateAllTick();
  UpdateWindow();
}

void CTickElements::UpdateAllTick() {
  int ticked = 0;
  int partly = 0;
  for (int row = 0; row < m_rowCount; ++row) {
    const int tick = TickAt(row);
    if (tick == 1) ++ticked;
    if (tick == kTickPartly) ++partly;
  }
  // Example: ticks 1, 1, 0 give ticked 2 out of 3 and no partly rows, so the All tick is 2.
  // Unknown rows count as neither ticked nor partly.
  const std::uint8_t all = partly == 0 && ticked == m_rowCount ? 1
                           : partly == 0 && ticked == 0      ? 0
                                                             : kTickPartly;
  // The All box is repainted only when its tick changes.
  if (all == m_allTick) return;
  m_allTick = all;
  if (m_allShown != 0) InvalidateRect(BoxRect(-1));
}

void CTickElements::OnSize(int cx, int cy) {
  // Scrolling is set up again only on a height change, or on a width change to a non-empty size.
  if (cy != m_lastHeight || (cx != m_lastWidth && cx > 0 && cy > 0)) {
    m_lastWidth = cx;
    m_lastHeight = cy;
    SetUpScroll();
  }
}

zeph::DcRect CTickElements::BoxRect(int row) const {
  // Row -1 is the All row's box at the top. Other rows are placed relative to the first visible
  // row, as squares the height of a row.
  const int top = row < 0 ? kTopGap : RowsTop() + (row - m_firstRow) * m_rowHeight;
  return {kBoxX, top, kBoxX + m_rowHeight, top + m_rowHeight};
}

QPoint CTickElements::RowPoint(int row) const {
  const zeph::DcRect box = BoxRect(row);
  // Just right of the box, at mid-height.
  return {box.right + 4, (box.top + box.bottom) / 2};
}

QPoint CTickElements::CornerPoint(int corner) const {
  // The corner is masked to 0..3 before indexing the boxes.
  const zeph::DcRect& box = m_cornerBoxes[static_cast<std::size_t>(corner & 3)];
  return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

// ---- Painting ----

void CTickElements::OnEraseBkgnd(zeph::CDrawContext& dc) {
  // Fills the area to be painted with the list's background colour entry.
  dc.FillRect(dc.GetClipBox(), g_colourTable[20]);
}

void CTickElements::DrawBox(zeph::CDrawContext& dc, const zeph::DcRect& box, int tick) {
  dc.FillRect(box, g_colourTable[20]);
  const zeph::DcPen old = dc.SelectPen({zeph::PenStyle::kSolid, 1, g_colourTable[7]});
  dc.MoveTo(box.left, box.top);
  dc.LineTo(box.right - 1, box.top);
  dc.LineTo(box.right - 1, box.bottom - 1);
  dc.LineTo(box.left, box.bottom - 1);
  dc.LineTo(box.left, box.top);
  dc.SelectPen(old);
  if (tick == 1) {
    DrawTickMark(dc, box.left, box.top, box.right, box.bottom, m_rowHeight / 6, 2);
  } else if (tick == kTickPartly) {
    const int x = (box.left + box.right) / 2 - 1;
    const int y = (box.top + box.bottom) / 2 - 1;
    // A partly ticked box shows a 2-by-2 square at its centre.
    dc.FillRect({x, y, x + 2, y + 2}, UiColour(9));
  }
}

void CTickElements::DrawAllRow(zeph::CDrawContext& dc, int highlighted) {
  const zeph::ColourRef back = highlighted != 0 ? g_colourTable[9] : g_colourTable[20];
  dc.SetTextColour(highlighted != 0 ? g_colourTable[14] : g_foregroundColour);
  dc.SetBkMode(zeph::BkMode::kOpaque);
  dc.SetBkColour(back);
  const int x = kBoxX + m_rowHeight + 2;
  // Only the caption area is filled; DrawBox then draws the All box itself.
  dc.FillRect({x, kTopGap, ClientWidth() - kBoxX, kTopGap + m_rowHeight}, back);
  dc.TextOutClipped(x, kTopGap, {x, kTopGap, ClientWidth() - kBoxX, kTopGap + m_rowHeight},
                    u"All objects");
  DrawBox(dc, BoxRect(-1), m_allTick);
}

void CTickElements::DrawRow(zeph::CDrawContext& dc, int row, int highlighted) {
  // Rows outside the visible range or past the last row are not drawn.
  if (row < m_firstRow || row >= m_firstRow + m_visibleRows || row >= m_rowCount) return;
  CZephDoc* document = m_owner != nullptr ? m_owner->GetDocument() : nullptr;
  if (document == nullptr) return;
  const zeph::DcRect box = BoxRect(row);
  const zeph::ColourRef back = highlighted != 0 ? g_colourTable[9] : g_colourTable[20];
  dc.SetTextColour(highlighted != 0 ? g_colourTable[14] : g_foregroundColour);
  dc.SetBkMode(zeph::BkMode::kOpaque);
  dc.SetBkColour(back);
  const int x = box.right + 2;
  const zeph::DcRect text{x, box.top, ClientWidth() - kBoxX, box.bottom};
  dc.FillRect(text, back);
  dc.TextOutClipped(x, box.top, text, document->GetObjectNameAt(row, 1));
  DrawBox(dc, box, TickAt(row));
}

void CTickElements::DrawTriangle(zeph::CDrawContext& dc, int corner, zeph::ColourRef colour) {
  const zeph::DcRect& b = m_cornerBoxes[static_cast<std::size_t>(corner)];
  const int r = b.right - 1;
  const int d = b.bottom - 1;
  std::array<zeph::DcPoint, 3> points;
  switch (corner) {
    // Each triangle has its right angle at its own corner of the window.
    case kTopLeft: points = {{{b.left, b.top}, {r, b.top}, {b.left, d}}}; break;
    case kTopRight: points = {{{r, b.top}, {b.left, b.top}, {r, d}}}; break;
    case kBottomRight: points = {{{r, d}, {b.left, d}, {r, b.top}}}; break;
    default: points = {{{b.left, d}, {r, d}, {b.left, b.top}}}; break;
  }
  const zeph::DcPen oldPen = dc.SelectPen({zeph::PenStyle::kSolid, 1, colour});
  const zeph::DcBrush oldBrush = dc.SelectBrush({zeph::BrushStyle::kSolid, colour});
  dc.Polygon(points);
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
}

void CTickElements::OnPaint(zeph::CDrawContext& dc) {
  if (m_fontMade != 0) dc.SelectFont(m_font);
  if (m_allShown != 0) {
    DrawAllRow(dc, m_allHovered);
    // Separator line under the All row.
    const int y = kTopGap + m_rowHeight + kTopGap;
    const zeph::DcPen old = dc.SelectPen({zeph::PenStyle::kSolid, 1, g_colourTable[7]});
    dc.MoveTo(0, y);
    dc.LineTo(ClientWidth(), y);
    dc.SelectPen(old);
  }
  for (int row = m_firstRow; row < m_rowCount && row < m_firstRow + m_visibleRows; ++row) {
    DrawRow(dc, row, row == m_hoveredRow ? 1 : 0);
  }
  const zeph::DcPen old = dc.SelectPen({zeph::PenStyle::kSolid, 1, g_colourTable[7]});
  const int right = width() - 1;
  const int bottom = height() - 1;
  dc.MoveTo(0, 0);
  dc.LineTo(right, 0);
  dc.LineTo(right, bottom);
  dc.LineTo(0, bottom);
  dc.LineTo(0, 0);
  dc.SelectPen(old);
  for (int corner = 0; corner < 4; ++corner) {
    // The corner the list sits in has no triangle. The hovered corner always shows one; the others
    // show one only with the triangles option.
    if (corner == m_corner) continue;
    if (corner == m_hoveredCorner) {
      DrawTriangle(dc, corner, g_colourTable[9]);
    } else if (GetOptionFlag(kOptionObjectListTriangles) != 0) {
      DrawTriangle(dc, corner, g_colourTable[kTriangleColour]);
    }
  }
}

// ---- Mouse ----

void CTickElements::OnMouseMove(unsigned /*flags*/, QPoint point) {
  const bool inside = point.x() >= 0 && point.y() >= 0 && point.x() < width() && point.y() < height();
  // Capture is held while the pointer is inside, so a move outside is still seen and releases the
  // capture.
  if (!inside) {
    if (HasCapture()) ReleaseCapture();
  } else if (!HasCapture()) {
    SetCapture();
  }
  int allHovered = 0;
  int row = -1;
  int corner = -1;
  if (inside) {
    if (point.x() >= kBoxX && point.x() < ClientWidth() - kBoxX) {
      if (m_allShown != 0 && point.y() >= kTopGap && point.y() < kTopGap + m_rowHeight) {
        allHovered = 1;
      } else if (point.y() >= RowsTop()) {
        // Example: with RowsTop 30 and rows 13 pixels high, y = 58 gives row 2 plus m_firstRow.
        const int candidate = (point.y() - RowsTop()) / m_rowHeight + m_firstRow;
        if (candidate < m_rowCount && candidate < m_firstRow + m_visibleRows) row = candidate;
      }
    }
    // Corner boxes are hit-tested only when the pointer is on no row.
    if (allHovered == 0 && row < 0) {
      for (int c = 0; c < 4; ++c) {
        const zeph::DcRect& b = m_cornerBoxes[static_cast<std::size_t>(c)];
        if (c != m_corner && point.x() >= b.left && point.x() < b.right && point.y() >= b.top &&
            point.y() < b.bottom) {
          corner = c;
          break;
        }
      }
    }
  }
  // Nothing changed, so nothing is painted.
  if (allHovered == m_allHovered && row == m_hoveredRow && corner == m_hoveredCorner) return;
  // Only the changed parts are drawn directly through a client context, instead of invalidating
  // the whole list.
  CClientDC dc(*this);
  if (m_fontMade != 0) dc->SelectFont(m_font);
  if (row != m_hoveredRow) {
    const int old = m_hoveredRow;
    m_hoveredRow = row;
    if (old >= 0) DrawRow(*dc, old, 0);
    if (row >= 0) DrawRow(*dc, row, 1);
  }
  if (allHovered != m_allHovered) {
    m_allHovered = allHovered;
    if (m_allShown != 0) DrawAllRow(*dc, allHovered);
  }
  if (corner != m_hoveredCorner) {
    const int old = m_hoveredCorner;
    m_hoveredCorner = corner;
    // Without the triangles option a triangle shows only under the mouse.
    const zeph::ColourRef rest = GetOptionFlag(kOptionObjectListTriangles) != 0
                                     ? g_colourTable[kTriangleColour]
                                     : g_colourTable[20];
    if (old >= 0) DrawTriangle(*dc, old, rest);
    if (corner >= 0) DrawTriangle(*dc, corner, g_colourTable[9]);
  }
}

void CTickElements::TellView(int objectNumber, int ticked) {
  if (m_owner == nullptr) return;
  // In Object > Hide a tick hides the object, that is un-chooses it.
  if (g_toolState == kStateObjectHide) ticked = ticked != 0 ? 0 : 1;
  m_owner->OnObjectListTick(objectNumber, ticked);
}

void CTickElements::OnLButtonUp(unsigned flags, QPoint point) {
  CZephDoc* document = GetDocument();
  if (document != nullptr) {
    if (m_hoveredRow >= 0 && m_hoveredRow < m_rowCount) {
      const int row = m_hoveredRow;
      const int number = document->GetObjectNumberAt(row);
      if (g_toolState == kStateObjectIdentify) {
        // One object at a time.
        if (TickAt(row) != 1) {
          for (int other = 0; other < m_rowCount; ++other) {
            if (other != row && TickAt(other) == 1) {
              document->SetObjectTick(other, 0);
              InvalidateRect(BoxRect(other));
            }
          }
          document->SetObjectTick(row, 1);
          InvalidateRect(BoxRect(row));
          TellView(number, 1);
        }
      } else {
        // A partly or unknown tick becomes 1.
        const int ticked = TickAt(row) == 1 ? 0 : 1;
        document->SetObjectTick(row, ticked);
        InvalidateRect(BoxRect(row));
        if (m_allShown != 0) UpdateAllTick();
        TellView(number, ticked);
      }
      UpdateWindow();
    } else if (m_allHovered != 0 && m_allShown != 0) {
      // A partly ticked All row becomes 1. Every row is set before the view is told about each
      // object.
      m_allTick = m_allTick == 1 ? 0 : 1;
      for (int row = 0; row < m_rowCount; ++row) document->SetObjectTick(row, m_allTick);
      Invalidate();
      UpdateWindow();
      for (int row = 0; row < m_rowCount; ++row) {
        TellView(document->GetObjectNumberAt(row), m_allTick);
      }
    } else if (m_hoveredCorner >= 0) {
      // Hiding the list sends it a leave event, which forgets the corner under the mouse.
      const int corner = m_hoveredCorner;
      hide();
      m_corner = corner;
      m_hoveredCorner = -1;
      Place();
      SetUpScroll();
      show();
      Invalidate();
    }
  }
  // Runs for every release, whatever the list did with it.
  CBufferedWnd::OnLButtonUp(flags, point);
}

// ---- Installation ----

std::unique_ptr<IObjectListWindow> CTickElementsFactory::Create(CEditingView& view,
                                                                QWidget* /*parent*/) {
  auto list = std::make_unique<CTickElements>(&view);
  // A failed Create drops the list and returns nullptr.
  if (list->Create() == 0) return nullptr;
  return list;
}
