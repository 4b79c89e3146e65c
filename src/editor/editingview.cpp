/*
 * Builds the drawing editor's main view. A scroll area holds the drawing window at the top left, a
 * palette runs down the right edge and a values bar runs along the bottom. The view paints the
 * palette and the values bar into an off-screen image and copies that image to the window. Qt
 * mouse and key events go through OnLButtonDown, OnLButtonUp, OnMouseMove and OnChar, which hand
 * them to the zoom box, the values bar or the palette. Create builds the child widgets only once,
 * and OnSize must set the layout fields before painting uses them. Globals hold a shared small
 * font, the measured view area and pluggable values bar, object list and prompt handlers, each
 * with a fallback.
 */
#include "editor/editingview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <new>

#include "controls/controls.h"
#include "controls/edits.h"
#include "controls/input.h"
#include "controls/viewcontrols.h"
#include "document/document.h"
#include "editor/buttoncolours.h"
#include "editor/drawingscrollarea.h"
#include "editor/editdrawing.h"
#include "editor/editorstate.h"
#include "editor/valuesbarparams.h"
#include "editor/viewparts.h"
#include "platform/qt/imagecontext.h"
#include "support/fontspec.h"
#include "support/log.h"
#include "support/options.h"
#include "support/numbers.h"
#include "support/screen.h"
#include "support/strings.h"

using zeph::CDrawContext;
using zeph::DcRect;

// Made once by OnCreate and shared by every view. g_smallFontMade is 1 only when CreateFont
// returned 1, and ResetEditingViewGlobals clears both so that the next OnCreate makes the font
// again.
zeph::DcFont g_smallFont;
std::int32_t g_smallFontMade = 0;
// When not empty, PrepareToShow uses this size in place of the view's own size to estimate the
// drawing window's extent.
QSize g_viewAreaSize;

namespace {

// The size change traces under a code of its own, apart from the value editor's 2806.
constexpr int kLogEditingViewSize = 2804;

// Fallbacks returned by the getters below while no pointer is set. The pointers are stored as
// given and not owned, and null means "use the fallback".
IObjectListFactory g_nullObjectListFactory;
IPromptHandlers g_nullPromptHandlers;
IValuesBarPart* g_valuesBarPart = nullptr;
IObjectListFactory* g_objectListFactory = nullptr;
IPromptHandlers* g_promptHandlers = nullptr;

}  // namespace

// Leaves the pluggable pointers as they are. It resets only the font and the area size.
void ResetEditingViewGlobals() {
  g_smallFont = zeph::DcFont();
  g_smallFontMade = 0;
  g_viewAreaSize = QSize();
}

// Uses the values bar part from GetViewValuesBar until SetValuesBarPart installs another one.
IValuesBarPart& GetValuesBarPart() {
  return g_valuesBarPart != nullptr ? *g_valuesBarPart : GetViewValuesBar();
}
IObjectListFactory& GetObjectListFactory() {
  return g_objectListFactory != nullptr ? *g_objectListFactory : g_nullObjectListFactory;
}
IPromptHandlers& GetPromptHandlers() {
  return g_promptHandlers != nullptr ? *g_promptHandlers : g_nullPromptHandlers;
}
// An object passed in is used by reference through the getters, so it must outlive those uses.
// Passing null brings back the fallback.
void SetValuesBarPart(IValuesBarPart* part) { g_valuesBarPart = part; }
void SetObjectListFactory(IObjectListFactory* factory) { g_objectListFactory = factory; }
void SetPromptHandlers(IPromptHandlers* handlers) { g_promptHandlers = handlers; }

// ---- Creation and destruction ----

CEditingView::CEditingView(QWidget* parent)
    : CZephView(parent), m_controlGroup(std::make_unique<zeph::CControlGroup>()) {
  setWindowTitle(QStringLiteral("Drawing view"));
  // Mouse tracking lets moves with no button held reach OnMouseMove, which drives hover on the
  // values bar and the palette.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent fills every pixel of its rectangle from m_screen, so Qt need not clear the widget
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Must come before Create, because OnCreate measures text in a context on m_screen.
  EnsureScreen();
  // The children exist from the start: the program may forward to them before the view is
  // first shown.
  Create();
}

int CEditingView::Create() {
  // Later calls return 0 and build nothing, so the constructor, showEvent and resizeEvent can all
  // call it.
  if (m_windowCreated != 0) return 0;
  m_windowCreated = 1;
  return OnCreate();
}

void CEditingView::showEvent(QShowEvent* event) {
  Create();
  CZephView::showEvent(event);
}

CEditingView::~CEditingView() {
  // Items measure with the view while it is registered: they may not once it goes.
  if (GetEditingView() == this) SetEditingView(nullptr);
  // Timers and the event filter are removed before the children go, so no callback reaches a
  // half-destroyed view.
  KillAllTimers();
  if (m_drawing != nullptr) m_drawing->removeEventFilter(this);
  RemovePromptButtons();
  m_objectList.reset();
  m_objectListBox.reset();
  m_valueList.reset();
  // The drawing window asks its view for things while it goes: it goes first.
  delete m_scrollArea;
  m_scrollArea = nullptr;
  m_drawing = nullptr;
  m_valueEdit.reset();
  m_controlGroup.reset();
}

zeph::CDrawContext* CEditingView::BorrowMeasuringContext() {
  try {
    // Each borrow adds a new context on m_measuringImage. The context stays alive in m_measuring
    // until it is released. A failed allocation returns null, which callers must check.
    m_measuring.push_back(std::make_unique<zeph::CImageContext>(m_measuringImage));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return m_measuring.back().get();
}

void CEditingView::ReleaseMeasuringContext(zeph::CDrawContext* dc) {
  // Removes by pointer identity. A pointer that was never lent, or null, removes nothing.
  std::erase_if(m_measuring, [dc](const auto& lent) { return lent.get() == dc; });
}

int CEditingView::OnCreate() {
  LogScope trace(2800);
  g_screenDpiX = logicalDpiX();
  g_screenDpiY = logicalDpiY();
  if (g_smallFontMade == 0) {
    CFontSpec spec;
    spec.Set(QStringLiteral("Arial"), 8, true, false);
    g_smallFontMade = spec.CreateFont(&g_smallFont, nullptr, 100, 0) == 1 ? 1 : 0;
  }
  {
    zeph::CImageContext dc(m_screen);
    if (g_smallFontMade != 0) dc.SelectFont(g_smallFont);
    m_lineHeight = ::GetLineHeight(dc);
    // Widths are the text plus a fixed padding. For example, "Dimension" measuring 50 pixels gives
    // a palette 62 pixels wide.
    m_paletteWidth = GetTextWidth(dc, u"Dimension", 0, 0) + 12;
    m_flyoutWidth = GetTextWidth(dc, u"Move a dimension", 0, 0) + 14;
    // Two text lines plus 16 pixels. A 13-pixel line height gives a 42-pixel values bar.
    m_valuesBarHeight = 2 * m_lineHeight + 16;
  }
  const zeph::DcFont* smallFont = g_smallFontMade != 0 ? &g_smallFont : nullptr;
  trace.Step(1);
  m_valueList = std::make_unique<zeph::CViewList>();
  m_valueList->SetKeyHandOver(1);
  // Both lists start hidden and are shown only while a value editor is open over the values bar.
  m_valueList->Create({}, this, kIdValueList);
  m_valueList->SetFont(smallFont, false);
  m_valueList->hide();
  m_objectListBox = std::make_unique<zeph::CViewList>();
  m_objectListBox->SetKeyHandOver(1);
  m_objectListBox->Create({}, this, kIdObjectListBox);
  m_objectListBox->SetFont(smallFont, false);
  m_objectListBox->hide();
  trace.Step(2);
  m_valueEdit = std::make_unique<zeph::CZephoEdit>(0, this);
  m_valueEdit->setObjectName(QStringLiteral("valueEdit"));
  if (smallFont != nullptr) m_valueEdit->setFont(zeph::QtFontOf(*smallFont, m_valueEdit.get()));
  // Small margins, so that the box over a field of the values bar stays about a line high.
  m_valueEdit->document()->setDocumentMargin(1);
  m_valueEdit->hide();
  trace.Step(3);
  m_drawing = new CEditDrawing();
  m_drawing->setWindowTitle(QStringLiteral("Edit drawing"));
  m_scrollArea = new CDrawingScrollArea(m_drawing, this);
  // Zero-sized until OnSize gives it the drawing area.
  m_scrollArea->setGeometry(0, 0, 0, 0);
  m_drawing->SetOwnerView(this);
  // While the zoom box follows the mouse, the mouse over the drawing is the view's.
  m_drawing->installEventFilter(this);
  m_scrollArea->show();
  return trace.Return(0);
}

void CEditingView::EnsureScreen() {
  // At least 1×1, so that a zero-sized widget still has an image to draw into.
  const QSize wanted(std::max(width(), 1), std::max(height(), 1));
  if (m_screen.size() == wanted) return;
  // A size change replaces the image and clears it to white. Nothing drawn before survives.
  m_screen = QImage(wanted, QImage::Format_RGB32);
  m_screen.fill(Qt::white);
}

// ---- Layout ----

void CEditingView::resizeEvent(QResizeEvent* event) {
  CZephView::resizeEvent(event);
  Create();
  EnsureScreen();
  OnSize(width(), height());
}

void CEditingView::OnSize(int cx, int cy) {
  // resizeEvent calls this on every resize. Layout is redone only when the size really changed.
  if (cx == m_lastWidth && cy == m_lastHeight) return;
  LogScope trace(kLogEditingViewSize);
  m_lastWidth = cx;
  m_lastHeight = cy;
  // For example, 800×600 with a 62-pixel palette and a 42-pixel values bar gives paletteLeft 738
  // and a drawing area 558 high. The scroll area is clamped to zero if either value is negative.
  m_paletteLeft = cx - m_paletteWidth;
  m_drawingAreaHeight = cy - m_valuesBarHeight;
  if (m_scrollArea != nullptr) {
    m_scrollArea->setGeometry(0, 0, std::max(m_paletteLeft, 0), std::max(m_drawingAreaHeight, 0));
  }
  {
    zeph::CImageContext dc(m_screen);
    LayoutValuesBar(dc);
  }
  // The prompt buttons sit in the values bar, so they are rebuilt to match the new layout.
  if (m_buttonsShown != 0) RecreatePromptButtons();
  if (m_objectListShown != 0) PlaceObjectList();
  update();
  trace.Exit();
}

// Reserves width for the OK or restart caption and for the prompt text. FitValueFields then places
// what value fields fit in the rest, and the spare width is shared out as gaps and margins.
// Example at width 800: caption 70 and prompt 210 give items 2 and used 280. Fields 300 with
// fitted 3 leave spare 220. The gap is min(220/6, 30) = 30, which leaves spare 40. buttonMargin is
// 10, which leaves spare 0, below the gap. fieldMargin is therefore 15 and spare becomes 30.
void CEditingView::LayoutValuesBar(CDrawContext& dc) {
  const int width = m_lastWidth;
  int used = 0;
  int items = 0;
  // The OK caption takes precedence over the restart caption when both are set.
  const int caption = m_okCaption != 0 ? m_okCaption : m_restartCaption;
  if (caption != 0) {
    const QString text = LoadProgramString(caption);
    if (!text.isEmpty()) {
      const zeph::DcFont old = dc.SelectFont(GetDialogFont());
      used += GetTextWidth(dc, text, 0, 0) + 10;
      ++items;
      dc.SelectFont(old);
    }
  }
  if (m_promptTextId != 0) {
    const QString text = LoadProgramString(m_promptTextId);
    if (!text.isEmpty()) {
      // Made lazily, once per view, with the same spec as the shared small font.
      if (m_promptFontMade == 0) {
        CFontSpec spec;
        spec.Set(QStringLiteral("Arial"), 8, true, false);
        m_promptFontMade = spec.CreateFont(&m_promptFont, nullptr, 100, 0) == 1 ? 1 : 0;
      }
      const zeph::DcFont old = dc.SelectFont(m_promptFont);
      // Only the first line break splits the text. The width is the wider of the part before it
      // and everything after it.
      const int lineFeed = text.indexOf(QLatin1Char('\n'));
      int wider = GetTextWidth(dc, QStringView(text).left(lineFeed < 0 ? text.size() : lineFeed),
                               0, 0);
      if (lineFeed >= 0) {
        wider = std::max(wider, GetTextWidth(dc, QStringView(text).mid(lineFeed + 1), 0, 0));
      }
      used += wider + 10;
      ++items;
      dc.SelectFont(old);
    }
  }
  int fitted = 0;
  const int fieldsWidth = FitValueFields(dc, width, used, items, fitted);
  used += fieldsWidth;
  int spare = width - used;
  int gap = 0;
  int buttonMargin = 0;
  if (fitted + items > 0) {
    // The gap is kept between 5 and 30 even when spare is already negative. In that case spare
    // only becomes more negative.
    gap = std::max(std::min(spare / (fitted + items + 1), 30), 5);
    spare -= (fitted + items + 1) * gap;
  }
  if (items > 0 && spare > 0) {
    buttonMargin = std::min(spare / (2 * items), 25);
    spare -= 2 * items * buttonMargin;
  }
  int fieldMargin = gap;
  if (items > 0 && spare < gap) {
    fieldMargin = std::max(gap / 2, 5);
    spare += 2 * (gap - fieldMargin);
  }
  m_spareWidth = spare;
  m_fieldGap = gap;
  m_buttonMargin = buttonMargin;
  m_fieldMargin = fieldMargin;
  // With the example above this is 300 + 15 + 2×30 = 375. With no fitted fields, one gap is
  // subtracted.
  m_fieldsEnd = fieldsWidth + fieldMargin + (fitted - 1) * gap;
}

void CEditingView::InvalidateValuesBar() {
  update(0, m_drawingAreaHeight, std::max(m_lastWidth, 0), std::max(m_valuesBarHeight, 0));
}

// The argument is ignored.
void CEditingView::RedrawValuesBar(int) {
  InvalidateValuesBar();
  UpdateView();
  // Redrawing the image covers the button area, so the current caption's button is shown again.
  if (m_okCaption != 0) {
    ShowOKButton(m_okCaption);
  } else if (m_restartCaption != 0) {
    ShowRestartButton(m_restartCaption);
  }
}

void CEditingView::ResetValuesBarScroll() {
  m_firstField = 0;
  RedrawValuesBar(1);
}

// ---- Painting ----

void CEditingView::paintEvent(QPaintEvent* event) {
  EnsureScreen();
  {
    zeph::CImageContext dc(m_screen);
    const QRect area = event->rect();
    // OnEraseBkgnd takes exclusive right and bottom edges, while QRect's right() and bottom() are
    // inclusive, hence the +1.
    OnEraseBkgnd(dc, {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    OnDraw(dc);
  }
  QPainter painter(this);
  // Only the rectangle Qt asked for is copied from the image.
  painter.drawImage(event->rect(), m_screen, event->rect());
}

void CEditingView::UpdateView() {
  EnsureScreen();
  {
    zeph::CImageContext dc(m_screen);
    OnEraseBkgnd(dc, {0, 0, m_screen.width(), m_screen.height()});
    OnDraw(dc);
  }
  // repaint() paints at once rather than queuing an update, so the new image is on screen when
  // this returns.
  repaint();
}

void CEditingView::OnEraseBkgnd(CDrawContext& dc, const DcRect& area) {
  const int right = m_lastWidth - 1;
  const int bottom = m_lastHeight - 1;
  // Drawing is clipped to the requested area and the clip is reset at the end, so the OnDraw that
  // follows is not clipped.
  dc.SetClipRect(area);
  DrawHorizontalLineUi(dc, m_paletteLeft, right, 0, 15);
  DrawVerticalLineUi(dc, m_paletteLeft, 0, m_drawingAreaHeight, 7);
  DrawHorizontalLineUi(dc, 0, right, m_drawingAreaHeight, 7);
  // The fills are skipped when the palette or the values bar has no inside left, as on a tiny
  // window. The drawing area is never filled here.
  if (right > m_paletteLeft && m_drawingAreaHeight > 1) {
    FillBox(dc, m_paletteLeft + 1, 1, right, m_drawingAreaHeight - 1, g_buttonFaceColour);
  }
  if (bottom > m_drawingAreaHeight) {
    FillBox(dc, 0, m_drawingAreaHeight + 1, right, bottom, g_buttonFaceColour);
  }
  dc.ResetClip();
}

void CEditingView::OnDraw(CDrawContext& dc) {
  DrawPalette(dc);
  DrawValuesBar(dc);
}

void CEditingView::DrawValuesBar(CDrawContext& dc) {
  // The fields are chosen and laid out again on every draw. The break question and the prompt are
  // drawn over the bar's contents afterwards.
  ChooseValueFields();
  LayoutValuesBar(dc);
  DrawValuesBarContents(dc);
  if (m_drawing != nullptr && m_drawing->IsBreakOffered()) DrawBreakQuestion(dc);
  if (m_promptTextId != 0 && !LoadProgramString(m_promptTextId).isEmpty()) DrawPromptText(dc);
}

// ---- Lifecycle ----

void CEditingView::PrepareToShow() {
  LogScope trace(2807);
  Create();
  // Every way back to this view (a new or opened drawing, the start screen) attaches the
  // drawing again: hiding the view stopped the window following its size.
  m_drawing->AttachDrawing();
  CViewMapping& mapping = m_drawing->GetMapping();
  // Until the drawing window has been given a size, the view area tells what it will be
  // (the view's own size when the area was not measured).
  if (mapping.windowWidth <= 0 || mapping.windowHeight <= 0) {
    const QSize area = g_viewAreaSize.isEmpty() ? size() : g_viewAreaSize;
    // For example, an 800×600 area, a 62-pixel palette, a 42-pixel bar and a 16-pixel scroll bar
    // give a 722×542 extent. Both sides are clamped to at least 1.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int extentWidth = std::max(area.width() - m_paletteWidth - bar, 1);
    const int extentHeight = std::max(area.height() - m_valuesBarHeight - bar, 1);
    mapping.SetWindowExtent(extentWidth, extentHeight);
    mapping.SetClientSize(0, extentHeight);
  }
  ResetForNewDrawing();
  trace.Exit();
}

void CEditingView::ResetForNewDrawing() {
  LogScope trace(2831);
  // Every drawing starts with New line, the first of a run too: its row current on the
  // palette, its fields on the values bar and its prompt.
  SelectTool(kToolNewLine, -1);
  g_lineStartSet = 0;
  if (m_document != nullptr) g_realWorldScale = m_document->GetRealWorldScale();
  CViewMapping& mapping = m_drawing->GetMapping();
  int level = GetOptionShort(kOptionZoomStart);
  // A level outside the table would give no scale at all: the present level stays.
  if (level < 1 || level > kZoomLevelCount) level = mapping.GetZoomLevel();
  const int scale = ZoomScaleOfLevel(level);
  mapping.SetZoomLevel(level);
  mapping.scaleX = scale;
  mapping.scaleY = scale;
  // The product is formed in 64 bits before ClampInt64ToInt brings it back to an int. A large
  // anchor at a large scale would otherwise overflow.
  mapping.originX = ClampInt64ToInt(static_cast<std::int64_t>(scale) * mapping.anchorX);
  mapping.originY = ClampInt64ToInt(static_cast<std::int64_t>(scale) * mapping.anchorY);
  mapping.AlignOrigin();
  GetValuesBarPart().ResetParameters(*this);
  // Drawn afresh in the new mapping, the first time too: choosing New line above may already
  // have painted the drawing window in the mapping it had before.
  RedrawDrawing();
  trace.Exit();
}

void CEditingView::Deactivate() {
  LogScope trace(2803);
  // Any open operation and value editor are closed before the buttons and the break offer go.
  CancelOperation();
  RemovePromptButtons();
  m_drawing->EndBreakOffer();
  trace.Exit();
}

void CEditingView::CancelOperation() {
  LogScope trace(2801);
  m_drawing->EndOperation();
  CloseValueEditorResult();
  trace.Exit();
}

int CEditingView::CloseValueEditorResult() {
  // Returns 1 when no editor is open or when the values bar part accepted the value. Any other
  // result leaves the editor open and shown, and the part's value is returned to the caller.
  switch (m_openEditor) {
    case kValueEditorNone:
      return 1;
    case kValueEditorEdit:
    case kValueEditorList:
    case kValueEditorObjectChooser:
    case kValueEditorName: {
      const int result = GetValuesBarPart().ApplyValueEditor(*this, m_openEditor);
      if (result == 1) {
        m_openEditor = kValueEditorNone;
        m_valueEdit->hide();
        m_valueList->hide();
      }
      return result;
    }
    // An unknown editor code is reported as a glitch with that code, then cleared so that the view
    // can go on.
    default:
      SetGlitchValue(m_openEditor);
      ReportGlitch(2802, 1);
      m_openEditor = kValueEditorNone;
      return 1;
  }
}

void CEditingView::RedrawDrawing() {
  // Scroll ranges are brought up to date before the drawing and the values bar are invalidated for
  // repainting.
  UpdateScrollRanges(1);
  m_drawing->Invalidate();
  InvalidateValuesBar();
}

void CEditingView::DrawingWillBeCleared(const CZephDoc& doc) {
  // Notifications about other documents, or arriving before the drawing window exists, are
  // ignored.
  if (&doc != m_document || m_drawing == nullptr) return;
  HideValueEditors();
  m_drawing->DrawingWillBeCleared();
  // Hidden because its rows name the items that are being cleared.
  ShowObjectList(0);
}

void CEditingView::ItemsTakenBack(const CZephDoc& doc) {
  if (&doc != m_document || m_drawing == nullptr) return;
  m_drawing->ResyncChoice();
}

void CEditingView::ItemWillBeFreed(const CZephDoc& doc) {
  if (&doc != m_document || m_drawing == nullptr) return;
  m_drawing->KeepListedItems();
}

void CEditingView::ReleaseMouseCapture() {
  // The view's own capture flag is always cleared. The global capture is released only when it is
  // marked as held.
  m_holdsCapture = 0;
  if (g_mouseCaptured == 0) return;
  g_mouseCaptured = 0;
  zeph::ReleaseCapture();
}

void CEditingView::ShowPicture(int shown) {
  if (m_drawing != nullptr) m_drawing->SetShowPicture(shown);
}

void CEditingView::PrintPicture(zeph::CDrawContext& dc, const CViewMapping& mapping) {
  if (m_drawing != nullptr) m_drawing->PrintPicture(dc, mapping);
}

void CEditingView::SayPictureNotPrinted() {
  if (m_drawing != nullptr) m_drawing->SayPictureNotPrinted();
}

int CEditingView::IsPictureShown() const {
  return m_drawing != nullptr ? m_drawing->IsPictureShown() : 0;
}

void CEditingView::DrawItem(const CDrawItem* item, int colourMode) {
  m_drawing->DrawItem(item, colourMode);
}

int CEditingView::IsSelectionShown() const { return m_drawing->IsSelectionShown(); }

void CEditingView::SuspendFeedback() { m_drawing->SuspendFeedback(); }

// ---- Object list ----

void CEditingView::ShowObjectList(int show) {
  if (show == 0) {
    // Hiding keeps the list object, so a later show refills the same window.
    if (m_objectList != nullptr && m_objectList->GetWindow() != nullptr) {
      m_objectList->GetWindow()->hide();
    }
    m_objectListShown = 0;
    return;
  }
  if (m_document == nullptr) return;
  if (m_document->GetItemCount() == 0) {
    // The drawing has no objects left to list (its last items were deleted or undone): a list
    // shown would name objects that are gone.
    if (m_objectListShown != 0) ShowObjectList(0);
    return;
  }
  // Created lazily. Each failure is reported under 2835 with a value of its own, and the view goes
  // on without a list.
  if (m_objectList == nullptr) {
    try {
      m_objectList = GetObjectListFactory().Create(*this, this);
    } catch (const std::bad_alloc&) {
      SetGlitchValue(8991);
      ReportGlitch(2835, 1);
      return;
    }
    // No object list window is installed: the view goes on without it.
    if (m_objectList == nullptr) return;
    if (m_objectList->GetWindow() == nullptr) {
      m_objectList.reset();
      SetGlitchValue(9001);
      ReportGlitch(2835, 1);
      return;
    }
  }
  if (m_objectList->Fill(m_document) > 0) {
    m_objectListShown = 1;
    PlaceObjectList();
    m_objectList->GetWindow()->show();
    m_objectList->GetWindow()->raise();
  } else {
    // A list that fills nothing is dropped, so the next show creates a new one.
    m_objectList.reset();
    m_objectListShown = 0;
    SetGlitchValue(8992);
    ReportGlitch(2835, 1);
  }
}

void CEditingView::PlaceObjectList() {
  if (m_objectListShown == 0 || m_objectList == nullptr) return;
  QWidget* window = m_objectList->GetWindow();
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // The window is kept inside the drawing area, short of the scroll bars. For example, with limitX
  // 700 a window whose right edge is 750 moves so that its right edge is 699. The left and top
  // moves come last, so a window too big for the area stays aligned at 0.
  const int limitX = m_paletteLeft - bar;
  const int limitY = m_drawingAreaHeight - bar;
  QRect place = window->geometry();
  if (place.right() >= limitX) place.moveRight(limitX - 1);
  if (place.bottom() >= limitY) place.moveBottom(limitY - 1);
  if (place.left() < 0) place.moveLeft(0);
  if (place.top() < 0) place.moveTop(0);
  window->setGeometry(place);
}

int CEditingView::RefreshObjectList() {
  return m_objectList != nullptr ? m_objectList->Refresh() : 0;
}

void CEditingView::SelectObjectInList(int objectNumber, int select) {
  if (m_objectList != nullptr && m_objectListShown != 0) {
    m_objectList->SelectObject(objectNumber, select);
  }
}

void CEditingView::UpdateObjectListTicks() { UpdateObjectListTicksResult(); }

int CEditingView::UpdateObjectListTicksResult() {
  // A list not shown keeps the rows of its last filling, which the drawing may have left
  // since: it is filled afresh when it is shown again.
  return m_objectList != nullptr && m_objectListShown != 0 ? m_objectList->UpdateTicks() : 0;
}

void CEditingView::UpdateObjectListRow(int objectNumber) {
  if (m_objectList == nullptr) return;
  // Goes through the list's own document rather than m_document.
  if (CZephDoc* document = m_objectList->GetDocument(); document != nullptr) {
    document->SetObjectTickByNumber(objectNumber, 255);
  }
}

void CEditingView::OnObjectListTick(int objectNumber, int ticked) {
  // The flag is inverted: ticking passes 0 and unticking passes 1.
  m_drawing->ChooseObject(objectNumber, ticked != 0 ? 0 : 1);
}

bool CEditingView::IsPointInObjectList(QPoint point) const {
  if (m_objectListShown == 0 || m_objectList == nullptr) return false;
  const QWidget* window = m_objectList->GetWindow();
  if (window == nullptr || !window->isVisible()) return false;
  // The point is in drawing window coordinates, so it is mapped into this view's coordinates
  // before being tested against the window's geometry.
  return window->geometry().contains(m_drawing->mapTo(this, point));
}

// ---- Input ----

void CEditingView::mousePressEvent(QMouseEvent* event) {
  // Only the left button is handled. Other buttons are ignored.
  if (event->button() == Qt::LeftButton) {
    OnLButtonDown(zeph::MouseFlagsOf(*event), event->position().toPoint());
  }
}

void CEditingView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    OnLButtonUp(zeph::MouseFlagsOf(*event), event->position().toPoint());
  }
}

void CEditingView::mouseMoveEvent(QMouseEvent* event) {
  OnMouseMove(zeph::MouseFlagsOf(*event), event->position().toPoint());
}

void CEditingView::keyPressEvent(QKeyEvent* event) {
  // Esc is passed as 27. Other keys with text pass their first UTF-16 unit, and keys with no text
  // go to the base class.
  if (event->key() == Qt::Key_Escape) {
    OnChar(27);
  } else if (!event->text().isEmpty()) {
    OnChar(event->text().at(0).unicode());
  } else {
    CZephView::keyPressEvent(event);
  }
}

bool CEditingView::eventFilter(QObject* watched, QEvent* event) {
  // Drawing window events are taken over only while the zoom box is active or its capture is held.
  // Everything else passes on unchanged.
  if (watched != m_drawing || (m_zoomBoxMode == 0 && m_holdsCapture == 0)) {
    return CZephView::eventFilter(watched, event);
  }
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Mapped to view coordinates, so the zoom box sees the same coordinates as a direct mouse
      // event on the view. Presses are swallowed without any action.
      const QPoint point = m_drawing->mapTo(this, mouse->position().toPoint());
      const unsigned flags = zeph::MouseFlagsOf(*mouse);
      if (event->type() == QEvent::MouseMove) {
        OnMouseMove(flags, point);
      } else if (event->type() == QEvent::MouseButtonRelease) {
        OnLButtonUp(flags, point);
      }
      return true;
    }
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        OnChar(27);
        return true;
      }
      // Keys other than Esc still reach the drawing window.
      return false;
    default:
      return false;
  }
}

void CEditingView::OnLButtonDown(unsigned flags, QPoint point) {
  // Presses are ignored while the zoom box follows the mouse.
  if (m_zoomBoxMode != 0) return;
  m_mouseDown = 1;
  if (OnValuesBarPress(point) != 0) return;
  // Below the drawing area, only the scroll arrows react. Their boxes include the left and top
  // edges and exclude the right and bottom, and the forward arrow is checked first.
  if (point.y() >= m_drawingAreaHeight) {
    const auto inside = [point](const DcRect& box) {
      return point.x() >= box.left && point.x() < box.right && point.y() >= box.top &&
             point.y() < box.bottom;
    };
    if ((m_valuesBarFlags & kArrowForwardShown) != 0 && inside(m_rightArrowBox)) {
      m_valuesBarFlags |= kArrowForwardPressed;
      UpdateView();
      StartAutoScroll();
    } else if ((m_valuesBarFlags & kArrowBackShown) != 0 && inside(m_leftArrowBox)) {
      m_valuesBarFlags |= kArrowBackPressed;
      UpdateView();
      StartAutoScroll();
    }
    return;
  }
  // The flyout can reach left of the palette edge, so it is tested separately.
  if (point.x() >= m_paletteLeft || IsViewPointInFlyout(point)) {
    OnPaletteLButtonDown(flags, point);
  }
}

void CEditingView::OnLButtonUp(unsigned flags, QPoint point) {
  // A release on the palette or the values bar ends colour picking, whatever it then does.
  if (m_pickColourMode != 0) EndPickColour();
  if (m_zoomBoxMode != 0) {
    // The mode is cleared first, then the box takes the release point, the capture is released and
    // the view zooms to the box.
    m_zoomBoxMode = 0;
    MoveZoomBox(point.x(), point.y());
    ReleaseMouseCapture();
    ZoomToBox();
    return;
  }
  // A release ends the zoom box's capture left by Esc.
  if (m_holdsCapture != 0) {
    ReleaseMouseCapture();
    return;
  }
  m_mouseDown = 0;
  if ((m_valuesBarFlags & (kArrowForwardPressed | kArrowBackPressed)) != 0) {
    // Releasing a values bar arrow stops auto-scroll. m_timers[0] records whether that timer is
    // running.
    m_valuesBarFlags &= ~(kArrowForwardPressed | kArrowBackPressed);
    KillTimer(kViewTimerAutoScroll);
    m_timers[0] = 0;
    UpdateView();
    return;
  }
  if (OnValuesBarRelease(point) != 0) return;
  OnPaletteLButtonUp(flags, point);
  // After the palette has handled the release, auto-scroll stops only if no palette arrow remains
  // pressed.
  if ((m_paletteFlags & (kArrowForwardPressed | kArrowBackPressed)) == 0 && m_timers[0] != 0) {
    KillTimer(kViewTimerAutoScroll);
    m_timers[0] = 0;
  }
}

void CEditingView::OnMouseMove(unsigned flags, QPoint point) {
  // While the zoom box is active, every move goes to it. Otherwise both the values bar and the
  // palette see each move.
  if (m_zoomBoxMode != 0) {
    MoveZoomBox(point.x(), point.y());
    return;
  }
  OnValuesBarHover(point);
  OnPaletteMouseMove(flags, point);
}

void CEditingView::OnChar(int character) {
  // Esc ends the zoom box. Every other character, and Esc when no zoom box is active, goes to the
  // palette.
  if (character == 27 && m_zoomBoxMode != 0) {
    EndZoomBox();
    return;
  }
  OnPaletteChar(character);
}

void CEditingView::OnTimer(int id) {
  // One timer id drives auto-scroll, and every other id belongs to the palette.
  if (id == kViewTimerAutoScroll) {
    OnAutoScrollTimer();
  } else {
    OnPaletteTimer(id);
  }
}
