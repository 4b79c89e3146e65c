/*
 * Shows one of the auxiliary documents (the symbol library, the selected symbol or the
 * hatch-sample sheet) in a drawing window that has its own two scroll bars. SetShowMode picks the
 * document, resets the mapping to a fixed zoom, records the drawing's extents and clears m_fitted.
 * The next OnPaint then runs Fit, which turns the extents, margin and window size into either a
 * centred origin or scroll-bar ranges, and each later resize fits again. Moving a scroll bar maps
 * its position back into the mapping's origin. Clicks in the library and hatch modes pick the
 * nearest point and mark its object, and CopyPickedSymbol copies a library pick into the
 * selected-symbol document.
 */
#include "editor/showdrawing.h"

#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <climits>
#include <cstdint>

#include "controls/dialogplus.h"
#include "document/document.h"
#include "document/wholedrawing.h"
#include "items/drawitem.h"
#include "platform/presenter.h"
#include "support/log.h"
#include "support/numbers.h"
#include "support/screen.h"

using zeph::CDrawContext;

namespace {

// Identifiers of the log scopes and glitch reports of SetShowMode and CopyPickedSymbol.
constexpr int kLogSetShowMode = 2504;
constexpr int kLogCopyPickedSymbol = 2505;
// Every mode shows the drawing at the scale the hatch sheet is laid out for.
constexpr int kPreviewZoomLevel = 8;
// Page step of both bars, counted in scroll steps rather than pixels.
constexpr int kScrollPage = 10;
// Index into g_colourTable for the captions and fills of the picked hatch sample.
constexpr int kPickedSampleColour = 12;

// a / b (b > 0) rounded to the nearest, halves towards zero as DivideRounded, for the
// difference of two coordinates, which an int does not always hold (a symbol enlarged to the
// ends of the coordinate range); limited to half the int range, so that the margins and bars
// added to it stay in range.
int DivideRounded64(std::int64_t a, int b) {
  const std::int64_t magnitude = a < 0 ? -a : a;
  std::int64_t q = magnitude / b;
  // Rounds up only past the half. For a = 7 and b = 4: q is 1, the doubled remainder 6 is above 4,
  // so the result is 2. For a = -6 and b = 4: q is 1, the doubled remainder 4 is not above 4, so
  // the result is -1.
  if (2 * (magnitude % b) > b) ++q;
  if (a < 0) q = -q;
  // Halving the int range leaves room for margins and bar sizes to be added without overflowing.
  return static_cast<int>(std::clamp<std::int64_t>(q, INT_MIN / 2, INT_MAX / 2));
}

// Colour of the sample captions and fills while not picked.
int PlainSampleColour() { return static_cast<int>(g_colourTable[0]); }

}  // namespace

// Double clicks are enabled because a double click accepts the pick.
CShowDrawing::CShowDrawing(QWidget* parent) : CDrawingWindow(parent) {
  SetShowPicture(0);
  SetWantsDoubleClicks(true);
  m_hBar = new QScrollBar(Qt::Horizontal, this);
  m_vBar = new QScrollBar(Qt::Vertical, this);
  // Both bars start empty and hidden. Fit gives them their ranges, and PlaceScrollBars shows a bar
  // only when it needs one.
  for (QScrollBar* bar : {m_hBar, m_vBar}) {
    bar->setRange(0, 0);
    bar->setPageStep(kScrollPage);
    bar->setSingleStep(1);
    bar->hide();
  }
  // valueChanged also fires on the setValue calls inside Fit, which is why the slots check
  // m_settingBars.
  connect(m_hBar, &QScrollBar::valueChanged, this, &CShowDrawing::OnHorizontalScroll);
  connect(m_vBar, &QScrollBar::valueChanged, this, &CShowDrawing::OnVerticalScroll);
}

CShowDrawing::~CShowDrawing() = default;

int CShowDrawing::SetShowMode(int mode) {
  LogScope trace(kLogSetShowMode);
  // An out-of-range mode is reported and returns 0 with nothing changed.
  if (mode < kShowSymbolLibrary || mode > kShowHatchSamples) {
    SetGlitchValue(mode);
    ReportGlitch(kLogSetShowMode, 1);
    return trace.Return(0, kLogInvalid, 1);
  }
  // The size may not have reached OnSize yet while the dialog is being set up.
  if (width() > 0 && height() > 0) {
    m_clientWidth = width();
    m_clientHeight = height();
  }
  m_showMode = mode;
  // Clears marks, grips, the guide line, the override colour and the grid, so the preview shows
  // only the drawing.
  ClearMarks();
  ClearGrips();
  MoveGuideLine(0);
  SetOverrideColour(-1);
  SetGridMode(kGridHidden);
  // m_recentre is set again below only for the library and selected-symbol modes, so only the
  // hatch sheet keeps its scroll position across fits.
  m_recentre = 0;

  CViewMapping& mapping = GetMapping();
  // The scale is in drawing units per pixel and is the same on both axes. The origin, in drawing
  // units, is the anchor times that scale.
  mapping.SetZoomLevel(kPreviewZoomLevel);
  mapping.scaleX = ZoomScaleOfLevel(kPreviewZoomLevel);
  mapping.scaleY = mapping.scaleX;
  mapping.SetClientSize(0, 0);
  mapping.originX = mapping.scaleX * mapping.anchorX;
  mapping.originY = mapping.scaleY * mapping.anchorY;
  mapping.SetWindowExtent(m_clientWidth, m_clientHeight);
  trace.Step(2);

  CZephDoc* document = nullptr;
  if (mode == kShowSymbolLibrary) {
    m_recentre = 1;
    document = g_symbolLibraryDoc;
    SetSelectionShown(1);
    if (document != nullptr) {
      // The whole library shows dormant until a symbol is picked.
      for (int i = 0; i < document->GetItemCount(); ++i) {
        // Selecting every item puts the whole library into the dormant look. PickSymbol later
        // unselects the picked object's items.
        if (CDrawItem* item = document->GetItem(i)) item->Select();
      }
    }
    // Drops any earlier pick, since it referred to the library as it was before.
    m_pickedPoint = CItemRef::Invalid();
  } else if (mode == kShowHatchSamples) {
    document = g_hatchSamplesDoc;
    if (document != nullptr) {
      document->ClearDrawing();
      // The sample sheet is rebuilt for the current client width each time the mode is entered.
      document->BuildHatchSamples(m_clientWidth);
    }
    m_chosenSample = -1;
    m_pickedPoint = CItemRef::Invalid();
    SetSelectionShown(0);
  } else {
    m_recentre = 1;
    // Modes 2 to 5 all show the selected symbol.
    document = g_symbolDoc;
    SetSelectionShown(0);
  }
  SetDocument(document);
  trace.Step(3);

  // m_ready lets OnSize refit from now on.
  m_ready = 1;
  m_minX = m_minY = m_maxX = m_maxY = 0;
  if (document != nullptr &&
      document->GetExtents(&mapping, m_minX, m_minY, m_maxX, m_maxY, 1) == 0) {
    // Nothing to show: the document's earlier extents belong to another drawing.
    m_minX = m_minY = m_maxX = m_maxY = 0;
  }
  mapping.AdjustForHeight(m_clientHeight);
  mapping.SetClientSize(0, m_clientHeight);
  // Fitting waits for the next paint. m_startAtTop makes that first fit start at the top-left
  // corner even in the hatch mode, where m_recentre is 0.
  m_fitted = 0;
  m_startAtTop = 1;
  Invalidate();
  return trace.Return(1);
}

int CShowDrawing::GetChosenHatch() const {
  return m_showMode == kShowHatchSamples ? m_chosenSample : -1;
}

void CShowDrawing::Fit() {
  // Does nothing until the window has a positive size. OnSize calls Fit again once it does.
  if (m_clientWidth <= 0 || m_clientHeight <= 0) return;
  // While m_ready is 0, an OnSize that arrives during the fit only places the bars.
  m_ready = 0;
  m_settingBars = true;
  ScrollState& horizontal = HorizontalScroll();
  ScrollState& vertical = VerticalScroll();
  // Both scroll states are reset with a page of kScrollPage and their other fields set to zero.
  horizontal = {0, 0, kScrollPage, 0};
  vertical = {0, 0, kScrollPage, 0};

  CViewMapping& mapping = GetMapping();
  // At least 1, so the divisions below never divide by zero.
  const int s = std::max(1, mapping.scaleX);
  const int t = std::max(1, mapping.scaleY);
  const int m = m_margin;
  // A new drawing starts at its top-left corner; later fits keep the view where they can.
  const int recentre = m_recentre != 0 || m_startAtTop != 0 ? 1 : 0;
  const int barHeight = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_hBar);
  const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_vBar);

  // baseX is the drawing's left edge less the margin, and baseY its top (largest Y) plus the
  // margin. These are the origins for scroll position 0; Y points up, so scrolling down lowers the
  // origin.
  const int baseX = ClampInt64ToInt(static_cast<std::int64_t>(m_minX) -
                                    static_cast<std::int64_t>(m) * s);
  const int baseY = ClampInt64ToInt(static_cast<std::int64_t>(m_maxY) +
                                    static_cast<std::int64_t>(m) * t);
  // Pixels by which the drawing plus a margin on each side exceeds the window; a positive value
  // needs a bar. Example: extents 0 to 4000 at s = 2 give 2000 + 20 - 600 = 1420 for a
  // 600-pixel-wide window.
  int spareX = DivideRounded64(std::int64_t{m_maxX} - m_minX, s) + 2 * m - m_clientWidth;
  int spareY = DivideRounded64(std::int64_t{m_maxY} - m_minY, t) + 2 * m - m_clientHeight;

  int maxH = 0;
  int maxV = 0;
  // Each bar takes room from the other, so two passes are made. Example: in pass 0 no horizontal
  // bar is needed but a vertical one is. Adding the vertical bar's width can make spareX positive,
  // and pass 1 then finds the horizontal bar and adds its height to spareY.
  for (int pass = 0; pass < 2; ++pass) {
    // Rounds the spare pixels up to whole steps. At a 10-pixel step, 1420 spare pixels give a
    // maximum of 142.
    maxH = spareX <= 0 ? 0 : DivideAwayFromZero(spareX, kScrollStepPixels);
    if (maxH > 0) spareY += barHeight;
    maxV = spareY <= 0 ? 0 : DivideAwayFromZero(spareY, kScrollStepPixels);
    if (maxV <= 0 || pass == 1) break;
    // The vertical bar takes width from the window: the horizontal need is counted again.
    spareX += barWidth;
    // Undoes the bar height added in pass 0, so that pass 1 does not count it twice.
    if (maxH > 0) spareY -= barHeight;
  }
  const int visibleWidth = m_clientWidth - (maxV > 0 ? barWidth : 0);
  const int visibleHeight = m_clientHeight - (maxH > 0 ? barHeight : 0);

  int originX = mapping.originX;
  int originY = mapping.originY;
  // Without a horizontal bar, the origin is kept unless recentring or the drawing's left or right
  // edge would be cut off. baseX + s * spareX / 2 moves the origin left by half the unused width.
  // For example, spareX = -200 at s = 2 moves it 200 units left, leaving 100 blank pixels on each
  // side.
  if (maxH == 0) {
    const std::int64_t rightEdge = std::int64_t{mapping.DrawingToDeviceX(m_maxX)} + m;
    if (recentre != 0 || originX > baseX || rightEdge > visibleWidth) {
      originX = ClampInt64ToInt(static_cast<std::int64_t>(baseX) +
                                static_cast<std::int64_t>(s) * spareX / 2);
    }
    horizontal.base = originX;
  } else {
    int position = 0;
    // When not recentring, the current view is kept: the origin's pixel offset from baseX is
    // turned into a step position and clamped to the bar's range.
    if (recentre == 0) {
      position = DivideRounded(DivideRounded64(std::int64_t{originX} - m_minX, s) + m,
                               kScrollStepPixels);
      position = std::clamp(position, 0, maxH);
    }
    horizontal.base = baseX;
    horizontal.maximum = maxH;
    horizontal.position = position;
    originX = ClampInt64ToInt(static_cast<std::int64_t>(baseX) +
                              static_cast<std::int64_t>(s) * kScrollStepPixels * position);
  }
  // Mirrors the horizontal case with Y pointing up. Positions count downward from baseY, and the
  // bottom edge is measured from m_minY.
  if (maxV == 0) {
    const std::int64_t bottomEdge = std::int64_t{mapping.DrawingToDeviceY(m_minY)} + m;
    if (recentre != 0 || originY < baseY || bottomEdge > visibleHeight) {
      originY = ClampInt64ToInt(static_cast<std::int64_t>(baseY) -
                                static_cast<std::int64_t>(t) * spareY / 2);
    }
    vertical.base = originY;
  } else {
    int position = 0;
    if (recentre == 0) {
      position = DivideRounded(DivideRounded64(std::int64_t{m_maxY} - originY, t) + m,
                               kScrollStepPixels);
      position = std::clamp(position, 0, maxV);
    }
    vertical.base = baseY;
    vertical.maximum = maxV;
    vertical.position = position;
    originY = ClampInt64ToInt(static_cast<std::int64_t>(baseY) -
                              static_cast<std::int64_t>(t) * kScrollStepPixels * position);
  }
  mapping.originX = originX;
  mapping.originY = originY;

  // These calls run under m_settingBars, so the slots do not move the origin again.
  m_hBar->setRange(0, horizontal.maximum);
  m_hBar->setValue(horizontal.position);
  m_vBar->setRange(0, vertical.maximum);
  m_vBar->setValue(vertical.position);
  PlaceScrollBars();
  m_settingBars = false;
  m_fitted = 1;
  // Later fits keep the scroll position unless m_recentre is set.
  m_startAtTop = 0;
  m_ready = 1;
}

void CShowDrawing::PlaceScrollBars() {
  const bool horizontal = HorizontalScroll().maximum > 0;
  const bool vertical = VerticalScroll().maximum > 0;
  const int barHeight = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_hBar);
  const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_vBar);
  const int w = width();
  const int h = height();
  // When both bars show, each is shortened by the other's thickness so they do not overlap in the
  // corner.
  m_hBar->setGeometry(0, h - barHeight, w - (vertical ? barWidth : 0), barHeight);
  m_vBar->setGeometry(w - barWidth, 0, barWidth, h - (horizontal ? barHeight : 0));
  m_hBar->setVisible(horizontal);
  m_vBar->setVisible(vertical);
}

void CShowDrawing::OnHorizontalScroll(int position) {
  // Ignored during Fit and while the bar has no range.
  if (m_settingBars) return;
  ScrollState& state = HorizontalScroll();
  if (state.maximum <= 0) return;
  state.position = std::clamp(position, 0, state.maximum);
  CViewMapping& mapping = GetMapping();
  // Position 0 shows the left margin edge. Each step moves the view by kScrollStepPixels pixels,
  // which is scaleX times as many drawing units.
  mapping.originX = ClampInt64ToInt(static_cast<std::int64_t>(state.base) +
                                    static_cast<std::int64_t>(mapping.scaleX) *
                                        kScrollStepPixels * state.position);
  Invalidate();
}

void CShowDrawing::OnVerticalScroll(int position) {
  if (m_settingBars) return;
  ScrollState& state = VerticalScroll();
  if (state.maximum <= 0) return;
  state.position = std::clamp(position, 0, state.maximum);
  CViewMapping& mapping = GetMapping();
  // Subtracts because drawing Y points up: scrolling down lowers the origin from the top edge.
  mapping.originY = ClampInt64ToInt(static_cast<std::int64_t>(state.base) -
                                    static_cast<std::int64_t>(mapping.scaleY) *
                                        kScrollStepPixels * state.position);
  Invalidate();
}

void CShowDrawing::OnPaint(CDrawContext& dc) {
  // Fits lazily, on the first paint after SetShowMode.
  if (m_fitted == 0) Fit();
  PaintDrawing(dc);
}

void CShowDrawing::OnSize(int cx, int cy) {
  CDrawingWindow::OnSize(cx, cy);
  // Zero sizes are ignored, which keeps the last real client size.
  if (cx <= 0 || cy <= 0) return;
  m_clientWidth = cx;
  m_clientHeight = cy;
  CViewMapping& mapping = GetMapping();
  mapping.SetWindowExtent(cx, cy);
  // Before SetShowMode has run, only the bars are placed; after it, the mapping is adjusted to the
  // new height and the drawing is refitted.
  if (m_ready != 0) {
    mapping.AdjustForHeight(cy);
    mapping.SetClientSize(0, cy);
    Fit();
    Invalidate();
  } else {
    PlaceScrollBars();
  }
}

void CShowDrawing::OnLButtonDown(unsigned, QPoint) { m_buttonDown = 1; }

void CShowDrawing::OnLButtonUp(unsigned, QPoint point) {
  // A release does nothing unless a press in this window came first. Modes 2 to 5 ignore clicks.
  if (m_buttonDown == 0) return;
  m_buttonDown = 0;
  if (m_showMode == kShowSymbolLibrary) {
    SetCursorPoint(point.x(), point.y());
    PickSymbol();
  } else if (m_showMode == kShowHatchSamples) {
    SetCursorPoint(point.x(), point.y());
    PickHatchSample();
  }
}

void CShowDrawing::OnLButtonDblClk(unsigned flags, QPoint point) {
  CDrawingWindow::OnLButtonDblClk(flags, point);
  // Only a top-level window that is a CDialogPlus gets the OK command.
  if (auto* dialog = qobject_cast<zeph::CDialogPlus*>(window())) dialog->OnCommand(zeph::kIdOk);
}

CItemRef CShowDrawing::PickNearestPoint(int& x, int& y) {
  CZephDoc* document = GetDocument();
  if (document == nullptr) return CItemRef::Invalid();
  // Removes the grip of the earlier pick before a new one is looked for.
  if (!m_pickedPoint.IsInvalid()) ClearGrips();
  m_pickedPoint = document->FindNearestPoint(&GetMapping(), kPointAnyItem, 0);
  // With no point found, or no item behind it, the pick becomes invalid and x and y are left
  // unchanged.
  if (m_pickedPoint.IsInvalid() || document->GetRefItem(m_pickedPoint) == nullptr) {
    m_pickedPoint = CItemRef::Invalid();
    return m_pickedPoint;
  }
  x = document->GetRefX(m_pickedPoint);
  y = document->GetRefY(m_pickedPoint);
  return m_pickedPoint;
}

void CShowDrawing::PickSymbol() {
  int x = 0;
  int y = 0;
  const CItemRef picked = PickNearestPoint(x, y);
  if (picked.IsInvalid()) return;
  CZephDoc* document = GetDocument();
  const int object = document->GetRefItem(picked)->GetObjectNumber();
  for (int i = 0; i < document->GetItemCount(); ++i) {
    CDrawItem* item = document->GetItem(i);
    if (item == nullptr || item->IsInvisible()) continue;
    // The picked object's items are unselected, which shows them as chosen, and every other
    // visible item is selected, which shows it as dormant. Invisible items are left alone.
    item->SetSelected(item->GetObjectNumber() == object ? 0 : 1);
  }
  Invalidate();
  DrawGrip(x, y, nullptr, 1);
}

void CShowDrawing::PickHatchSample() {
  int x = 0;
  int y = 0;
  const CItemRef picked = PickNearestPoint(x, y);
  if (picked.IsInvalid()) return;
  CZephDoc* document = GetDocument();
  const int object = document->GetRefItem(picked)->GetObjectNumber();
  for (int i = 0; i < document->GetItemCount(); ++i) {
    CDrawItem* item = document->GetItem(i);
    if (item == nullptr || item->IsInvisible()) continue;
    // Only fills and texts are recoloured.
    if (item->GetType() != kItemFill && item->GetType() != kItemText) continue;
    // If the picked sample is picked again, this first branch wins, so it keeps the picked colour.
    if (item->GetObjectNumber() == object) {
      item->SetColour(static_cast<int>(g_colourTable[kPickedSampleColour]));
    } else if (item->GetObjectNumber() == m_chosenSample) {
      item->SetColour(PlainSampleColour());
    }
  }
  // Remembered so that the next pick can restore this sample's plain colour; GetChosenHatch
  // reports it.
  m_chosenSample = static_cast<std::int16_t>(object);
  Invalidate();
  DrawGrip(x, y, nullptr, 1);
}

void CShowDrawing::CopyPickedSymbol() {
  LogScope trace(kLogCopyPickedSymbol);
  // Works only in the library mode; in any other mode it is reported and nothing is changed.
  if (m_showMode != kShowSymbolLibrary) {
    SetGlitchValue(m_showMode);
    ReportGlitch(kLogCopyPickedSymbol, 1);
    trace.Exit(kLogInvalid, 1);
    return;
  }
  CZephDoc* library = GetDocument();
  if (g_symbolDoc == nullptr || library == nullptr) {
    trace.Exit(kLogFailed, 2);
    return;
  }
  // The symbol document is cleared before the pick is checked, so without a pick it is left empty.
  g_symbolDoc->ClearDrawing();
  const CDrawItem* pickedItem = library->GetRefItem(m_pickedPoint);
  if (m_pickedPoint.IsInvalid() || pickedItem == nullptr) {
    trace.Exit(kLogOk, 3);
    return;
  }
  const int x = library->GetRefX(m_pickedPoint);
  const int y = library->GetRefY(m_pickedPoint);
  const int object = pickedItem->GetObjectNumber();
  // Copies take group numbers through the source's map, so the symbol's groups stay apart
  // from any the symbol document gets later.
  library->SetGroupRemapping(1);
  for (int i = 0; i < library->GetItemCount(); ++i) {
    const CDrawItem* item = library->GetItem(i);
    if (item == nullptr || item->GetObjectNumber() != object) continue;
    if (item->GetType() == kItemText || item->GetType() == kItemDimension) continue;
    // When a copy fails, copying stops; the copies already made stay.
    if (g_symbolDoc->AddCopyOfItem(item) == 0) break;
  }
  library->SetGroupRemapping(0);
  for (int i = 0; i < g_symbolDoc->GetItemCount(); ++i) {
    CDrawItem* item = g_symbolDoc->GetItem(i);
    // Moves each copy so the picked point becomes the origin of the symbol document, and selects
    // it.
    item->MoveBy(-x, -y);
    item->Select();
  }
  trace.Exit();
}
