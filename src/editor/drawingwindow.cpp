/*
 * Draws a document in a window and keeps its temporary overlays in step with the screen. A paint
 * runs the background picture, the grid and the items through one layered routine, then puts back
 * the marks, grips, guide line and rubber band, which are all drawn in exclusive-or so drawing one
 * twice removes it. An erased item goes into a set of pointers, and its device box grows a shared
 * bare rectangle; one queued repair per turn of the event loop paints that rectangle again and
 * copies only pixels still in the background colour. Marks and grips live in fixed arrays matched
 * by device pixel, and the scroll bars and wheel turn bar positions into the mapping's origin.
 */
#include "editor/drawingwindow.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "controls/controls.h"
#include "controls/input.h"
#include "document/document.h"
#include "document/itemref.h"
#include "document/spatialindex.h"
#include "editor/editorstate.h"
#include "items/drawitem.h"
#include "items/geometry.h"
#include "platform/presenter.h"
#include "platform/qt/imagecontext.h"
#include "platform/qt/qtfont.h"
#include "support/constants.h"
#include "support/log.h"
#include "support/numbers.h"
#include "support/options.h"
#include "support/picture.h"
#include "support/registry.h"
#include "support/screen.h"

using zeph::CDrawContext;
using zeph::DcPen;
using zeph::DcRect;
using zeph::RasterOp;

namespace {

// The option "GridDistance" as an index of the grid sizes: a value outside the table (a
// hand-edited options file) counts as the default, as it does for snapping to the grid.
int GridDistanceIndex() {
  const int index = GetOptionShort(kOptionGridDistance);
  return index >= 0 && index < kGridSizeCount ? index : kDefaultGridDistance;
}

// Maps the grid colour option to a colour index for the grid lines; option values other than 1, 2
// and 3 use the default entry.
int GridLineColourIndex(int gridColour) {
  switch (gridColour) {
    case 1:
      return 8;
    case 2:
      return 19;
    case 3:
      return 13;
    default:
      return 18;
  }
}

// The same choice for dotted grids, taken from the colour table; values other than 1, 2 and 3 get
// the default.
zeph::ColourRef GridDotColour(int gridColour) {
  switch (gridColour) {
    case 1:
      return g_colourTable[7];
    case 2:
      return g_colourTable[2];
    case 3:
      return g_colourTable[5];
    default:
      return g_colourTable[1];
  }
}

// The move sets the position that LineToWithEndUi continues from, so each grid line stands alone.
void GridLine(CDrawContext& dc, int x1, int y1, int x2, int y2, int colourIndex) {
  dc.MoveTo(x1, y1);
  LineToWithEndUi(dc, x2, y2, colourIndex, 1);
}

// A one-pixel line from (x1, y1) to (x2, y2), end pixel included, in exclusive-or.
void XorLine(CDrawContext& dc, int x1, int y1, int x2, int y2, zeph::ColourRef colour) {
  // The raster operation and pen in use are returned by the setters and put back at the end, so
  // the caller's context is unchanged.
  const RasterOp op = dc.SetRasterOp(RasterOp::kXor);
  const DcPen pen = dc.SelectPen(DcPen{zeph::PenStyle::kSolid, 1, colour});
  dc.MoveTo(x1, y1);
  dc.LineTo(x2, y2);
  // Sets the pixel the line leaves out, so the line includes its end point as promised.
  dc.SetPixel(x2, y2, colour);
  dc.SelectPen(pen);
  dc.SetRasterOp(op);
}

}  // namespace

CDrawingWindow::CDrawingWindow(QWidget* parent)
    : zeph::CBufferedWnd(parent), m_picture(std::make_unique<CImage>()) {
  // The window's background takes the global background colour, which the erase and the repair
  // also fill with.
  SetBackgroundColour(g_backgroundColour);
  // A picture slow to draw is drawn away from the window, which shows a stand-in meanwhile
  // and paints the picture once its drawing is ready.
  m_picture->SetRedrawHandler([this] { Invalidate(); });
}

CDrawingWindow::~CDrawingWindow() = default;

// The erased set and bare box hold pointers and areas of the old document's items, so both are
// emptied before anything else.
void CDrawingWindow::SetDocument(CZephDoc* document) {
  m_document = document;
  m_erased.clear();
  m_bare = {};
  if (document == nullptr) return;
  const DcRect client = GetClientRect();
  // A client area that does not start at 0,0 is reported; the document is still kept but gets no
  // window size.
  if (client.left != 0 || client.top != 0) {
    SetGlitchValue(client.left);
    SetGlitchValue(client.top);
    ReportGlitch(3602, 1);
    return;
  }
  // With left and top at zero, right and bottom are the width and height.
  document->SetWindowSize(client.right, client.bottom);
}

// Only the clip box is filled, so the repair, which clips to its box, fills just that area.
void CDrawingWindow::OnEraseBkgnd(CDrawContext& dc) {
  dc.FillRect(dc.GetClipBox(), g_backgroundColour);
}

void CDrawingWindow::OnPaint(CDrawContext& dc) { PaintDrawing(dc); }

void CDrawingWindow::OnSize(int cx, int cy) {
  // The document finds points and corners only where the window shows them.
  if (m_document != nullptr) m_document->SetWindowSize(cx, cy);
}

void CDrawingWindow::SetCursorPoint(int deviceX, int deviceY) {
  // Converts the device position to drawing units in the shared cursor point that the tools read.
  g_cursorPoint = {m_mapping.DeviceToDrawingX(deviceX), m_mapping.DeviceToDrawingY(deviceY, 0)};
}

// ---- Painting ----

void CDrawingWindow::PaintLayers(CDrawContext& dc, bool withoutErased, int& stage, int& itemIndex) {
  // stage and itemIndex are set as the layers go, so that the caller's catch can tell which layer
  // failed: 0 picture, 1 grid, 2 items.
  const DcRect client = GetClientRect();
  stage = 0;
  PaintPicture(dc);
  stage = 1;
  m_gridShown = DecideGrid(m_mapping) ? 1 : 0;
  if (m_gridShown != 0) DrawGrid(dc, client);
  stage = 2;
  // A paint of the whole window shows every item it draws: none of them stays erased.
  const DcRect clip = dc.GetClipBox();
  // whole is set only when this is a full paint, not a repair, and the clip box covers the whole
  // client area.
  const bool whole = !withoutErased && !m_erased.empty() && clip.left <= 0 && clip.top <= 0 &&
                     clip.right >= client.right && clip.bottom >= client.bottom;
  // Only the items whose boxes reach the clip box (the document's spatial index), still in
  // list order; a failure names the item by its place in the list.
  m_document->DrawItemsInView(dc, m_mapping, [&](const CDrawItem& item) {
    if (item.IsInvisible()) return;
    // A repair skips items still noted as erased, so its image never shows them.
    if (withoutErased && m_erased.contains(&item)) return;
    if (whole) m_erased.erase(&item);
    int colourMode = kDrawOwnColour;
    // A selected item is highlighted only while the selection is shown; otherwise it keeps its own
    // colour and never takes the override.
    if (item.IsSelected()) {
      if (m_selectionShown != 0) colourMode = kDrawHighlight;
    } else if (m_overrideColour != -1) {
      colourMode = m_overrideColour;
    }
    try {
      item.Draw(&dc, &m_mapping, colourMode, 0);
    } catch (...) {
      // The failing item's list position is recorded before the exception goes on to the caller.
      itemIndex = m_document->FindItem(&item);
      throw;
    }
  });
  // Reached only without an exception, so a failure keeps the index it set.
  itemIndex = -1;
}

void CDrawingWindow::PaintDrawing(CDrawContext& dc) {
  LogScope trace(3601);
  // With no document only the erased background is seen.
  if (m_document == nullptr) {
    trace.Exit(kLogOk, 1);
    return;
  }
  int stage = 0;
  int itemIndex = -1;
  try {
    PaintLayers(dc, false, stage, itemIndex);
    stage = 3;
    // Marks go after the items so they lie on top; each is xor-drawn again at its device position.
    for (int i = 0; i < m_markCount; ++i) {
      const DrawingPoint& mark = m_marks[static_cast<std::size_t>(i)];
      DrawMarkAt(dc, m_mapping.DrawingToDeviceX(mark.x), m_mapping.DrawingToDeviceY(mark.y));
    }
    DrawGrips(dc);
    // So are the guide line and the rubber band, in exclusive-or where they were drawn: the
    // next move takes them off there.
    if (m_guidePosition != -1) DrawGuideLine(dc, m_guidePosition);
    // The band is drawn only when it was on the screen, which keeps the xor pair matched.
    if (m_bandDrawn != 0) DrawBand(dc);
  } catch (const std::exception& e) {
    // A failed paint leaves the window usable; the report names the stage (and the item).
    SetGlitchMessage(QString::fromLocal8Bit(e.what()));
    SetGlitchValue(GetExceptionKind(e));
    SetGlitchValue(stage);
    // The item index only has a meaning in the item layer.
    if (stage == 2) SetGlitchValue(itemIndex);
    ReportGlitch(3601, 3);
    trace.Exit(kLogFailed);
    return;
  }
  trace.Exit();
}

// ---- Erasing ----

DcRect CDrawingWindow::DeviceBoxOf(const CDrawItem& item) const {
  // Returns the item's drawing box in device pixels, clamped to the client area, and falls back to
  // the whole client area whenever the box cannot be trusted to cover the item.
  const DcRect client = GetClientRect();
  // Texts and dimensions measure by the view, fills are few: their box is the window.
  if (!CSpatialIndex::IsBoxed(item)) return client;
  const CSpatialIndex::Box box = CSpatialIndex::BoxOf(item);
  const double sx = m_mapping.GetScaleX();
  const double sy = m_mapping.GetScaleY();
  // A zero, negative or NaN scale would give no usable division, so the whole window is used.
  if (!(sx > 0.0) || !(sy > 0.0)) return client;
  // Widened by the item's pen and a few pixels of rounding, as the paint's own query is.
  const double reach =
      std::max(GetDevicePenWidth(item.GetPenWidth(), 0), static_cast<int>(item.GetPenWidth())) + 3;
  // Drawing y grows upwards, so the top edge comes from maxY. For example, minX 1000, originX 0,
  // scale 10 and reach 4 give left 100 - 4 = 96.
  const double left = (box.minX - m_mapping.originX) / sx - reach;
  const double right = (box.maxX - m_mapping.originX) / sx + reach + 1;
  const double top = (m_mapping.originY - box.maxY) / sy - reach;
  const double bottom = (m_mapping.originY - box.minY) / sy + reach + 1;
  if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) ||
      !std::isfinite(bottom)) {
    return client;
  }
  // floor and then clamp into the client range; this keeps huge or negative values from
  // overflowing the int cast.
  const auto within = [](double v, int low, int high) {
    return static_cast<int>(
        std::clamp(std::floor(v), static_cast<double>(low), static_cast<double>(high)));
  };
  return {within(left, client.left, client.right), within(top, client.top, client.bottom),
          within(right, client.left, client.right), within(bottom, client.top, client.bottom)};
}

// Records an item as erased and widens the bare area; the first erase in a turn of the event loop
// queues one repair for all of them.
void CDrawingWindow::NoteErased(const CDrawItem& item) {
  m_erased.insert(&item);
  const DcRect box = DeviceBoxOf(item);
  // An empty box, such as an item wholly off the window, leaves the item in the set but adds no
  // area.
  if (box.IsEmpty()) return;
  m_bare = m_bare.IsEmpty()
               ? box
               : DcRect{std::min(m_bare.left, box.left), std::min(m_bare.top, box.top),
                        std::max(m_bare.right, box.right), std::max(m_bare.bottom, box.bottom)};
  // A repair is already queued and will read the bare box grown here.
  if (m_repairQueued) return;
  m_repairQueued = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The flag is cleared before the repair, so an erase during or after it queues a fresh
        // one.
        m_repairQueued = false;
        RepairErased();
      },
      Qt::QueuedConnection);
}

void CDrawingWindow::NoteShown(const CDrawItem& item) {
  // A redrawn item leaves the set, so the paints and repairs draw it again.
  if (!m_erased.empty()) m_erased.erase(&item);
}

void CDrawingWindow::RepairErased() {
  // The box is taken and cleared first, so a failed repair is not tried again.
  DcRect box = m_bare;
  m_bare = {};
  if (box.IsEmpty() || m_document == nullptr) return;
  QImage& screen = BackBuffer();
  // The box was taken against the window's size at the erase; a queued repair may come after
  // the window shrank.
  box = {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, screen.width()),
         std::min(box.bottom, screen.height())};
  if (box.IsEmpty()) return;
  // The repair image is made again only when the back buffer's size or format changed.
  if (m_repairImage.size() != screen.size()) m_repairImage = QImage(screen.size(), screen.format());
  int stage = 0;
  int itemIndex = -1;
  try {
    zeph::CImageContext dc(m_repairImage);
    dc.SetClipRect(box);
    // The repair image gets background everywhere in the box, then the layers without the erased
    // items.
    OnEraseBkgnd(dc);
    PaintLayers(dc, true, stage, itemIndex);
  } catch (const std::exception&) {
    // Nothing is copied, so the bare pixels stay until the next full paint.
    return;  // the screen keeps the bare pixels, as the erase left them
  }
  // Only the pixels of the background colour: what was drawn since the erase, and the
  // overlays, keep their pixels.
  const QRgb bare = zeph::ToQColor(g_backgroundColour).rgb();
  // Copies only pixels still in the background colour. A pixel drawn since the erase, or an xor
  // overlay, differs from it and keeps its value.
  for (int y = box.top; y < box.bottom; ++y) {
    auto* to = reinterpret_cast<QRgb*>(screen.scanLine(y));
    const auto* from = reinterpret_cast<const QRgb*>(m_repairImage.constScanLine(y));
    for (int x = box.left; x < box.right; ++x) {
      if (to[x] == bare) to[x] = from[x];
    }
  }
  // Schedules the repaint of the repaired box from the back buffer.
  update(QRect(box.left, box.top, box.right - box.left, box.bottom - box.top));
}

// Returns whether the picture is ready to draw. A path is loaded once per change; a failure on the
// same path returns false at once, logging the state each time.
bool CDrawingWindow::LoadPicture(bool sayNow) {
  if (m_pictureShown == 0 || m_document == nullptr) return false;
  const QString path = m_document->GetPicturePath();
  if (path.isEmpty()) return false;
  // The block is entered for a new path or for an image not ready; only a new path loads.
  if (!m_picture->IsOk() || path != m_picturePathTried) {
    // A failed load is tried again only when the path changes, not at every paint.
    if (path != m_picturePathTried) {
      m_picturePathTried = path;
      if (path.startsWith(u'>')) {
        // A picture pasted from the clipboard lives in the drawing's picture table.
        m_picture->Release(kImageNotOpened);
        for (int row = 0; row < m_document->GetPictureCount(); ++row) {
          // The first row whose reference equals the path is loaded from the document's stored
          // bytes and size.
          if (m_document->GetPictureReference(row) == path) {
            m_picture->LoadFromMemory(m_document->GetPictureData(row),
                                      static_cast<unsigned>(m_document->GetPictureSize(row)));
            break;
          }
        }
      } else {
        m_picture->LoadFromFile(path);
      }
      if (m_picture->GetState() == kImageTooLarge) {
        // Said once, for this path (after the paint, when painting): the drawing is shown
        // without it.
        const auto say = [message = m_picture->GetStateMessage()] {
          zeph::GetPresenter().ShowMessageBox(message, QString::fromUtf16(kProductName),
                                              zeph::kMbOk | zeph::kMbIconExclamation);
        };
        // sayNow shows the message at once; otherwise a zero timer shows it after the current
        // paint has finished.
        if (sayNow) {
          say();
        } else {
          QTimer::singleShot(0, this, say);
        }
      }
    }
    if (!m_picture->IsOk()) {
      LogAction(3601, 5, m_picture->GetState());
      return false;
    }
  }
  return true;
}

DcRect CDrawingWindow::PictureTarget(const CViewMapping& mapping,
                                     const zeph::CDrawContext* printer) const {
  // The picture's bottom-left corner is at (x, y) in drawing units; its size is its pixel size
  // times the scale, rounded. For example, width 200 at scale 2.5 spans 500 units.
  const int x = m_document->GetPictureX();
  const int y = m_document->GetPictureY();
  const double k = m_document->GetPictureScale();
  DcRect target;
  target.left = mapping.DrawingToDeviceX(x, printer);
  target.bottom = mapping.DrawingToDeviceY(y, printer);
  target.right = mapping.DrawingToDeviceX(x + RoundToInt(m_picture->GetWidth() * k), printer);
  // Drawing y grows upwards, so the picture's top is at y plus its height.
  target.top = mapping.DrawingToDeviceY(y + RoundToInt(m_picture->GetHeight() * k), printer);
  return target;
}

void CDrawingWindow::PaintPicture(CDrawContext& dc) {
  if (!LoadPicture()) return;
  if (m_picture->Draw(&dc, PictureTarget(m_mapping), kFitCropBottomLeft, 1) == 0) {
    LogAction(3601, 8, m_picture->GetState());
  }
}

void CDrawingWindow::PrintPicture(CDrawContext& dc, const CViewMapping& mapping) {
  // Loaded as the window loads it; a picture refused was said before the print began.
  const QString tried = m_picturePathTried;
  // Prints only the picture the window already loaded for this same path; a path not yet tried is
  // not loaded here.
  if (m_pictureShown == 0 || m_document == nullptr || m_document->GetPicturePath() != tried ||
      !m_picture->IsOk()) {
    return;
  }
  // A printing context passes itself to the mapping; a screen context maps as the window does.
  if (m_picture->Print(&dc, PictureTarget(mapping, dc.IsPrinting() ? &dc : nullptr),
                       kFitCropBottomLeft) == 0) {
    LogAction(3601, 9, m_picture->GetState());
  }
}

void CDrawingWindow::SayPictureNotPrinted() {
  if (m_pictureShown == 0 || m_document == nullptr) return;
  const QString path = m_document->GetPicturePath();
  if (path.isEmpty()) return;
  // A path never painted is loaded now with sayNow, which shows any refusal itself.
  if (path != m_picturePathTried) {
    // Not painted since the path was set: loaded now, and a refusal said at once.
    LoadPicture(true);
    return;
  }
  // Only a picture refused for its size is told again.
  if (m_picture->GetState() != kImageTooLarge) return;
  zeph::GetPresenter().ShowMessageBox(m_picture->GetStateMessage(),
                                      QString::fromUtf16(kProductName),
                                      zeph::kMbOk | zeph::kMbIconExclamation);
}

// Returns whether the grid is drawn. The window's mode comes first, then the options; a zoom too
// far out for the spacing always hides it.
bool CDrawingWindow::DecideGrid(const CViewMapping& mapping) {
  bool shown = false;
  switch (m_gridMode) {
    case kGridShown:
      shown = true;
      break;
    case kGridHidden:
      break;
    case kGridByOptions: {
      const int show = GetOptionShort(kOptionGridShow);
      // Option 0 shows the grid only while snapping to the grid; 1 shows it; 2 hides it.
      if (show == 0) {
        shown = g_snapMode == kSnapGrid;
      } else if (show == 1) {
        shown = true;
      } else if (show != 2) {
        SetGlitchValue(show);
        ReportGlitch(3601, 1);
        // An unknown value is reported and stored as 0; this call still leaves the grid hidden.
        SetOptionShort(kOptionGridShow, 0);
      }
      break;
    }
    default:
      SetGlitchValue(m_gridMode);
      ReportGlitch(3601, 2);
      // An unknown mode is reported and replaced by by-options; the grid stays hidden this time.
      m_gridMode = kGridByOptions;
      break;
  }
  // Closer lines than this would cover the drawing.
  if (mapping.GetZoomLevel() + GridDistanceIndex() < 9) shown = false;
  return shown;
}

void CDrawingWindow::DrawGrid(CDrawContext& dc, const DcRect& client) {
  const int left = client.left;
  const int top = client.top;
  const int right = client.right - 1;
  const int bottom = client.bottom - 1;
  const int s = m_mapping.scaleX;
  const int t = m_mapping.scaleY;
  if (s <= 0 || t <= 0) return;
  const int ox = m_mapping.originX;
  const int oy = m_mapping.originY;
  // The table holds millimetres; times 1000 gives drawing units.
  const int spacing =
      g_programConstants.gridSpacingsMm[static_cast<std::size_t>(GridDistanceIndex())] * 1000;
  // p is the spacing in pixels: drawing units divided by units per pixel, rounded.
  const int p = DivideRoundedShort(spacing, s);
  if (p < 1) return;  // a degenerate scale would never get across the window
  const double bigS = spacing * g_sqrt3;
  const double bigP = p * g_sqrt3;
  const int leftX = m_mapping.DeviceToDrawingX(left);
  // Division truncates toward zero, so gx is a multiple of the spacing near the left edge's
  // drawing x.
  const int gx = leftX / spacing * spacing;
  const int x0 = DivideRoundedShort(gx - ox, s);
  // Worked out in 64 bits because origin minus bottom times scale can pass the int range; then
  // clamped to 32 bits.
  const std::int64_t bottomY64 = static_cast<std::int64_t>(oy) - std::int64_t{bottom} * t;
  const int bottomY = static_cast<int>(std::clamp<std::int64_t>(bottomY64, INT32_MIN, INT32_MAX));
  const int gy = bottomY / spacing * spacing;
  const int y0 = DivideRoundedShort(oy - gy, t);
  const int layout = GetOptionShort(kOptionGridLayout);
  const int gridColour = GetOptionShort(kOptionGridColour);

  if (GetOptionShort(kOptionGridType) == 0) {
    const int colour = GridLineColourIndex(gridColour);
    if (layout == 0) {
      int x = x0;
      // do-while draws at least one line even when the first lies past the edge.
      do {
        GridLine(dc, x, top, x, bottom, colour);
        x += p;
      } while (x <= right);
      int y = y0;
      do {
        GridLine(dc, left, y, right, y, colour);
        // Device y grows downwards, so lines step upwards from the bottom until they pass the top.
        y -= p;
      } while (y >= top);
      return;
    }
    // h is the horizontal run of each slanted line over the window's height: sqrt3 times that
    // height.
    const int h = RoundToShort((bottom - top) * g_sqrt3);
    const double bottomDrawingY = static_cast<double>(bottomY64);
    const double f = ox - bottomDrawingY * g_sqrt3;
    // d starts on a line of the drawing-fixed lattice, spaced bigS in drawing units and bigP in
    // pixels.
    double d = (std::floor(f / bigS) * bigS - f) / t;
    while (RoundToShort(d) + h > left) d -= bigP;
    for (int x = RoundToShort(d); x <= right; d += bigP, x = RoundToShort(d)) {
      GridLine(dc, x, bottom, x + h, top, colour);
    }
    // The other family slopes the other way, with the same lattice measured from the mirrored
    // intercept.
    const double g = ox + bottomDrawingY * g_sqrt3;
    d = (std::floor(g / bigS) * bigS - g) / t;
    while (RoundToShort(d) < left) d += bigP;
    for (int x = RoundToShort(d); x - h < right; d += bigP, x = RoundToShort(d)) {
      GridLine(dc, x, bottom, x - h, top, colour);
    }
    return;
  }

  const zeph::ColourRef colour = GridDotColour(gridColour);
  if (layout == 0) {
    // Dots at each lattice crossing, rows upward from the bottom, columns to the right.
    for (int y = y0; y >= top; y -= p) {
      for (int x = x0; x <= right; x += p) dc.SetPixel(x, y, colour);
    }
    return;
  }
  // Offset rows: each row has dots every bigP, with a second dot half a step right and half a row
  // higher.
  const double d0 = (std::floor(ox / bigS) * bigS - ox) / s;
  for (int y = y0; y >= top; y -= p) {
    for (double d = d0;; d += bigP) {
      const int x = RoundToShort(d);
      if (x >= right) break;
      dc.SetPixel(x, y, colour);
      const int x2 = RoundToShort(d + bigP / 2.0);
      if (x2 >= right) break;
      dc.SetPixel(x2, y - p / 2, colour);
    }
  }
}

// ---- Marks ----

bool CDrawingWindow::SameDevicePoint(int x1, int y1, int x2, int y2) const {
  // True when two drawing points fall on the same pixel at the current mapping.
  return m_mapping.DrawingToDeviceX(x1) == m_mapping.DrawingToDeviceX(x2) &&
         m_mapping.DrawingToDeviceY(y1) == m_mapping.DrawingToDeviceY(y2);
}

DrawingPoint CDrawingWindow::GetMark(int index) const {
  // An index outside the marks gives the zero point.
  return index >= 0 && index < m_markCount ? m_marks[static_cast<std::size_t>(index)]
                                           : DrawingPoint{};
}

// Removes a mark already at that pixel or adds a new one, and returns 1; with the list full it
// returns 0, so the caller draws nothing.
int CDrawingWindow::ToggleMark(int x, int y) {
  for (int i = 0; i < m_markCount; ++i) {
    const DrawingPoint& mark = m_marks[static_cast<std::size_t>(i)];
    if (SameDevicePoint(mark.x, mark.y, x, y)) {
      // Later marks shift down, keeping the order.
      for (int j = i; j + 1 < m_markCount; ++j) {
        m_marks[static_cast<std::size_t>(j)] = m_marks[static_cast<std::size_t>(j + 1)];
      }
      --m_markCount;
      return 1;
    }
  }
  if (m_markCount >= kMarkLimit) return 0;
  m_marks[static_cast<std::size_t>(m_markCount++)] = {x, y};
  return 1;
}

void CDrawingWindow::DrawMarkAt(CDrawContext& dc, int u, int v) const {
  const zeph::ColourRef colour = g_colourTable[15];
  const RasterOp op = dc.SetRasterOp(RasterOp::kXor);
  const DcPen pen = dc.SelectPen(DcPen{zeph::PenStyle::kSolid, 1, colour});
  // A 9 by 9 pixel cross of two diagonals.
  dc.MoveTo(u - 4, v - 4);
  dc.LineTo(u + 4, v + 4);
  dc.MoveTo(u - 4, v + 4);
  dc.LineTo(u + 4, v - 4);
  // The ends the lines leave out, in exclusive-or too, so that drawing again leaves nothing.
  dc.SetPixel(u + 4, v + 4, colour);
  dc.SetPixel(u + 4, v - 4, colour);
  dc.SelectPen(pen);
  dc.SetRasterOp(op);
}

void CDrawingWindow::DrawMark(int x, int y, CDrawContext* dc, int toggle) {
  // toggle 0 only draws and leaves the list alone; a toggle refused when the list is full leaves
  // the screen alone as well.
  if (toggle != 0 && ToggleMark(x, y) == 0) return;
  const int u = m_mapping.DrawingToDeviceX(x);
  const int v = m_mapping.DrawingToDeviceY(y);
  if (dc != nullptr) {
    DrawMarkAt(*dc, u, v);
    return;
  }
  CClientDC own(*this);
  DrawMarkAt(*own, u, v);
}

void CDrawingWindow::ClearMarks() {
  if (m_markCount > 0) {
    CClientDC dc(*this);
    for (int i = 0; i < m_markCount; ++i) {
      const DrawingPoint& mark = m_marks[static_cast<std::size_t>(i)];
      // Each mark is xor-drawn again, removing it, before the count goes to zero.
      DrawMarkAt(*dc, m_mapping.DrawingToDeviceX(mark.x), m_mapping.DrawingToDeviceY(mark.y));
    }
  }
  m_markCount = 0;
}

void CDrawingWindow::ToggleSnapMark() { DrawMark(g_snapPoint.x, g_snapPoint.y, nullptr, 1); }

void CDrawingWindow::ToggleLineStartMark(CDrawContext* dc) {
  DrawMark(g_lineStart.x, g_lineStart.y, dc, 1);
}

// ---- Grips ----

DrawingPoint CDrawingWindow::GetGrip(int index) const {
  return index >= 0 && index < m_gripCount ? m_grips[static_cast<std::size_t>(index)]
                                           : DrawingPoint{};
}

// Works as ToggleMark does, with the kept flag shifted alongside each grip; a new grip starts as
// not kept.
int CDrawingWindow::ToggleGrip(int x, int y) {
  for (int i = 0; i < m_gripCount; ++i) {
    const DrawingPoint& grip = m_grips[static_cast<std::size_t>(i)];
    if (SameDevicePoint(grip.x, grip.y, x, y)) {
      for (int j = i; j + 1 < m_gripCount; ++j) {
        m_grips[static_cast<std::size_t>(j)] = m_grips[static_cast<std::size_t>(j + 1)];
        m_gripKept[static_cast<std::size_t>(j)] = m_gripKept[static_cast<std::size_t>(j + 1)];
      }
      --m_gripCount;
      return 1;
    }
  }
  if (m_gripCount >= kGripLimit) return 0;
  m_gripKept[static_cast<std::size_t>(m_gripCount)] = 0;
  m_grips[static_cast<std::size_t>(m_gripCount++)] = {x, y};
  return 1;
}

void CDrawingWindow::DrawGripAt(CDrawContext& dc, int u, int v) const {
  const zeph::ColourRef colour = g_overlayXorColours[8];
  const RasterOp op = dc.SetRasterOp(RasterOp::kXor);
  // Every pixel of the outline once, so that drawing it again removes it exactly.
  for (int x = u - 3; x <= u + 3; ++x) {
    dc.SetPixel(x, v - 3, colour);
    dc.SetPixel(x, v + 3, colour);
  }
  for (int y = v - 2; y <= v + 2; ++y) {
    dc.SetPixel(u - 3, y, colour);
    dc.SetPixel(u + 3, y, colour);
  }
  dc.SetRasterOp(op);
}

void CDrawingWindow::DrawGrip(int x, int y, CDrawContext* dc, int toggle) {
  if (toggle != 0 && ToggleGrip(x, y) == 0) return;
  const int u = m_mapping.DrawingToDeviceX(x);
  const int v = m_mapping.DrawingToDeviceY(y);
  if (dc != nullptr) {
    DrawGripAt(*dc, u, v);
    return;
  }
  CClientDC own(*this);
  DrawGripAt(*own, u, v);
}

void CDrawingWindow::DrawGrips(CDrawContext& dc) {
  for (int i = 0; i < m_gripCount; ++i) {
    const DrawingPoint& grip = m_grips[static_cast<std::size_t>(i)];
    DrawGripAt(dc, m_mapping.DrawingToDeviceX(grip.x), m_mapping.DrawingToDeviceY(grip.y));
  }
}

void CDrawingWindow::ClearGrips() {
  if (m_gripCount > 0) {
    CClientDC dc(*this);
    DrawGrips(*dc);
  }
  m_gripCount = 0;
}

void CDrawingWindow::SetOnlyGrip(int x, int y) {
  // toggle 0 draws this grip without touching the list; then the list becomes just this one kept
  // grip.
  DrawGrip(x, y, nullptr, 0);
  m_grips[0] = {x, y};
  m_gripKept[0] = 1;
  m_gripCount = 1;
}

// Returns the first grip on exactly that pixel, or -1.
int CDrawingWindow::FindGrip(int deviceX, int deviceY) const {
  for (int i = 0; i < m_gripCount; ++i) {
    const DrawingPoint& grip = m_grips[static_cast<std::size_t>(i)];
    if (m_mapping.DrawingToDeviceX(grip.x) == deviceX &&
        m_mapping.DrawingToDeviceY(grip.y) == deviceY) {
      return i;
    }
  }
  return -1;
}

int CDrawingWindow::FindGripAtCursor() const {
  const int cu = m_mapping.DrawingToDeviceX(g_cursorPoint.x);
  const int cv = m_mapping.DrawingToDeviceY(g_cursorPoint.y);
  for (int i = 0; i < m_gripCount; ++i) {
    const DrawingPoint& grip = m_grips[static_cast<std::size_t>(i)];
    const int du = m_mapping.DrawingToDeviceX(grip.x) - cu;
    const int dv = m_mapping.DrawingToDeviceY(grip.y) - cv;
    // Within 5 pixels on both axes, an 11 by 11 square; the first grip found wins.
    if (std::abs(du) <= 5 && std::abs(dv) <= 5) return i;
  }
  return -1;
}

int CDrawingWindow::FindNearestGrip(int& x, int& y) const {
  // With no grips it returns 0 and leaves x and y as they were.
  if (m_gripCount == 0) return 0;
  int best = 0;
  int bestDistance = GetCursorDistance(m_grips[0].x, m_grips[0].y);
  for (int i = 1; i < m_gripCount; ++i) {
    const DrawingPoint& grip = m_grips[static_cast<std::size_t>(i)];
    const int distance = GetCursorDistance(grip.x, grip.y);
    // Strictly less, so on a tie the earlier grip wins.
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  x = m_grips[static_cast<std::size_t>(best)].x;
  y = m_grips[static_cast<std::size_t>(best)].y;
  return 1;
}

// Moves the stored points only; the caller erases and redraws them on the screen.
void CDrawingWindow::MoveGrips(int dx, int dy) {
  for (int i = 0; i < m_gripCount; ++i) {
    DrawingPoint& grip = m_grips[static_cast<std::size_t>(i)];
    grip.x += dx;
    grip.y += dy;
  }
}

// Skipped when the list is full or a grip already lies on that pixel; otherwise added not kept and
// xor-drawn.
void CDrawingWindow::AddGripIfNew(CDrawContext& dc, int x, int y) {
  if (m_gripCount >= kGripLimit) return;
  if (FindGrip(m_mapping.DrawingToDeviceX(x), m_mapping.DrawingToDeviceY(y)) >= 0) return;
  m_gripKept[static_cast<std::size_t>(m_gripCount)] = 0;
  m_grips[static_cast<std::size_t>(m_gripCount++)] = {x, y};
  DrawGripAt(dc, m_mapping.DrawingToDeviceX(x), m_mapping.DrawingToDeviceY(y));
}

void CDrawingWindow::ShowGripsOfActive() {
  LogScope trace(3603);
  if (m_document == nullptr) {
    trace.Exit(kLogInvalid);
    return;
  }
  // The list restarts without erasing grips already on the screen; this call only adds and draws.
  m_gripCount = 0;
  CClientDC dc(*this);
  const int count = m_document->GetItemCount();
  for (int i = 0; i < count && m_gripCount < kGripLimit; ++i) {
    const CDrawItem* item = m_document->GetItem(i);
    // Selected and invisible items give no grips.
    if (item == nullptr || item->IsInvisible() || item->IsSelected()) continue;
    const int handles = item->GetHandleCount();
    for (int h = 0; h < handles; ++h) AddGripIfNew(*dc, item->GetHandleX(h), item->GetHandleY(h));
  }
  trace.Exit();
}

// Leaves exactly one grip per pixel of the given points and erases the rest. For example, grips A,
// B, C with points at B and D give B, D; A and C are xor-erased.
void CDrawingWindow::SyncGripsToPoints(const CItemRefList& points) {
  LogScope trace(3604);
  if (m_document == nullptr) {
    trace.Exit(kLogInvalid);
    return;
  }
  CClientDC dc(*this);
  // All are unkept first; a grip survives only if some point lands on its pixel.
  for (int i = 0; i < m_gripCount; ++i) m_gripKept[static_cast<std::size_t>(i)] = 0;
  for (std::uint16_t r = 0; r < points.GetCount(); ++r) {
    const CItemRef& ref = points.GetAt(r);
    const int x = m_document->GetRefX(ref);
    const int y = m_document->GetRefY(ref);
    const int found = FindGrip(m_mapping.DrawingToDeviceX(x), m_mapping.DrawingToDeviceY(y));
    if (found >= 0) {
      m_gripKept[static_cast<std::size_t>(found)] = 1;
    } else if (m_gripCount < kGripLimit) {
      AddGripIfNew(*dc, x, y);
      // The check just before guarantees AddGripIfNew appended, so the new grip is last.
      m_gripKept[static_cast<std::size_t>(m_gripCount - 1)] = 1;
    }
  }
  int kept = 0;
  for (int i = 0; i < m_gripCount; ++i) {
    const DrawingPoint grip = m_grips[static_cast<std::size_t>(i)];
    if (m_gripKept[static_cast<std::size_t>(i)] == 0) {
      DrawGripAt(*dc, m_mapping.DrawingToDeviceX(grip.x), m_mapping.DrawingToDeviceY(grip.y));
      continue;
    }
    // Kept grips move down in order; kept and kept flags stay paired.
    m_grips[static_cast<std::size_t>(kept)] = grip;
    m_gripKept[static_cast<std::size_t>(kept)] = 1;
    ++kept;
  }
  m_gripCount = kept;
  trace.Exit();
}

// ---- Guide line ----

void CDrawingWindow::DrawGuideLine(CDrawContext& dc, int position) const {
  const DcRect client = GetClientRect();
  // Spans the whole client height or width, end pixel included.
  if (m_guideVertical != 0) {
    XorLine(dc, position, client.top, position, client.bottom - 1, g_overlayXorColours[9]);
  } else {
    XorLine(dc, client.left, position, client.right - 1, position, g_overlayXorColours[9]);
  }
}

void CDrawingWindow::MoveGuideLine(int show) {
  int position = -1;
  // -1 means no guide line; otherwise the line follows the snap point's device x or y.
  if (show != 0) {
    position = m_guideVertical != 0 ? m_mapping.DrawingToDeviceX(g_snapPoint.x)
                                    : m_mapping.DrawingToDeviceY(g_snapPoint.y);
  }
  // An unchanged position does nothing, so the xor line is not drawn off and on again.
  if (position == m_guidePosition) return;
  CClientDC dc(*this);
  if (m_guidePosition != -1) DrawGuideLine(*dc, m_guidePosition);
  if (position != -1) DrawGuideLine(*dc, position);
  m_guidePosition = position;
}

// ---- Rubber band ----

void CDrawingWindow::DrawBand(CDrawContext& dc) const { zeph::DrawFocusRect(dc, m_bandRect); }

void CDrawingWindow::StartRubberBand(int x, int y) {
  // Anchor, last point and rectangle all start at the press, with nothing on the screen.
  m_bandAnchor = {x, y};
  m_bandLast = {x, y};
  m_bandRect = {x, y, x, y};
  m_bandVisible = 0;
  m_bandDrawn = 0;
}

void CDrawingWindow::UpdateRubberBand(unsigned flags, int x, int y) {
  // With Ctrl the anchor moves by the mouse's step, so the band keeps its size.
  if ((flags & zeph::kMkControl) != 0) {
    // With Ctrl the whole band travels with the mouse.
    m_bandAnchor.x += x - m_bandLast.x;
    m_bandAnchor.y += y - m_bandLast.y;
  }
  m_bandLast = {x, y};
  m_bandRect = {std::min(m_bandAnchor.x, x), std::min(m_bandAnchor.y, y),
                std::max(m_bandAnchor.x, x), std::max(m_bandAnchor.y, y)};
  // Shown only when width plus height is at least 4 pixels; a 2 by 1 band, totalling 3, stays
  // hidden.
  m_bandVisible =
      (m_bandRect.right - m_bandRect.left) + (m_bandRect.bottom - m_bandRect.top) >= 4 ? 1 : 0;
}

void CDrawingWindow::TrackRubberBand(unsigned flags, int x, int y) {
  CClientDC dc(*this);
  // The old band comes off before the rectangle changes, since exclusive-or needs the same
  // rectangle twice.
  if (m_bandDrawn != 0) DrawBand(*dc);
  UpdateRubberBand(flags, x, y);
  if (m_bandVisible != 0) DrawBand(*dc);
  m_bandDrawn = m_bandVisible;
}

void CDrawingWindow::EndRubberBand(unsigned flags, int x, int y) {
  // The final rectangle is worked out after the band is off the screen and is not drawn.
  HideRubberBand();
  UpdateRubberBand(flags, x, y);
}

void CDrawingWindow::HideRubberBand() {
  if (m_bandDrawn == 0) return;
  CClientDC dc(*this);
  DrawBand(*dc);
  m_bandDrawn = 0;
}

// ---- Scroll bars ----

void CDrawingWindow::OnScrollBars(int horizontal, int vertical) {
  // Values pushed by PushScrollBars come back here; they already match the mapping, so they are
  // ignored.
  if (m_pushingScrollBars != 0) return;
  bool moved = false;
  // One bar unit is kScrollUnit pixels in drawing units, worked out in 64 bits before the cast.
  const std::int64_t stepX = std::int64_t{kScrollUnit} * m_mapping.scaleX;
  const std::int64_t stepY = std::int64_t{kScrollUnit} * m_mapping.scaleY;
  if (horizontal != m_scrollH.position) {
    m_scrollH.position = horizontal;
    m_mapping.originX = static_cast<std::int32_t>(stepX * horizontal + m_scrollH.base);
    moved = true;
  }
  if (vertical != m_scrollV.position) {
    m_scrollV.position = vertical;
    // Drawing y grows upwards, so moving the bar down lowers the origin.
    m_mapping.originY = static_cast<std::int32_t>(m_scrollV.base - stepY * vertical);
    moved = true;
  }
  if (!moved) return;
  Invalidate();
  // The repaint happens now, not at the next idle turn.
  UpdateWindow();
}

void CDrawingWindow::OnMouseWheel(unsigned flags, int delta, QPoint) {
  // Vertical unless Shift is held; the sign is turned so a forward turn lowers the bar's value.
  ScrollByWheel((flags & zeph::kMkShift) != 0, -delta);
}

void CDrawingWindow::OnMouseHWheel(unsigned, int delta, QPoint) { ScrollByWheel(true, delta); }

void CDrawingWindow::ScrollByWheel(bool horizontal, int delta) {
  auto* area = qobject_cast<QAbstractScrollArea*>(parentWidget());
  QScrollBar* bar = nullptr;
  // The scroll area's bars are used when this window is its viewport; otherwise the window's own
  // bars.
  if (area != nullptr && area->viewport() == this) {
    bar = horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
  } else {
    bar = OwnScrollBar(horizontal);
  }
  if (bar == nullptr) return;
  int& rest = horizontal ? m_wheelRestH : m_wheelRestV;
  // The lines a notch scrolls, as every scroll bar of the desktop does; a finer wheel adds up.
  const std::int64_t turned = std::int64_t{rest} + std::int64_t{delta} *
                                                       QApplication::wheelScrollLines() *
                                                       bar->singleStep();
  // 120 units make one notch. For example, delta 120 with 3 lines and step 1 gives 360 / 120 = 3
  // steps; delta 20 gives 60, no step, and 60 kept.
  const std::int64_t steps = turned / 120;
  // The remainder keeps its sign, because division truncates toward zero.
  rest = static_cast<int>(turned - steps * 120);
  if (steps == 0) return;
  // The bar moves and tells its owner, which moves the drawing as for a drag of the bar.
  bar->setValue(static_cast<int>(
      std::clamp<std::int64_t>(bar->value() + steps, bar->minimum(), bar->maximum())));
}

void CDrawingWindow::PushScrollBars() {
  auto* area = qobject_cast<QAbstractScrollArea*>(parentWidget());
  if (area == nullptr || area->viewport() != this) return;
  // Set while the bars are changed, so OnScrollBars ignores the values they send back.
  m_pushingScrollBars = 1;
  const auto push = [](QScrollBar* bar, const ScrollState& state) {
    // A negative maximum becomes 0 and a page under 1 becomes 1; step 1 makes a wheel step one bar
    // unit.
    bar->setRange(0, std::max(state.maximum, 0));
    bar->setPageStep(std::max(state.page, 1));
    bar->setSingleStep(1);
    bar->setValue(state.position);
  };
  push(area->horizontalScrollBar(), m_scrollH);
  push(area->verticalScrollBar(), m_scrollV);
  m_pushingScrollBars = 0;
}
