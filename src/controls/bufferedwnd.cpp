/*
 * A widget base that paints into its own off-screen image and turns Qt's input events into the
 * program's handler calls (OnPaint, OnLButtonDown, OnKeyDown and the rest, empty here for
 * subclasses to override). Drawing has two stages: InvalidateRect gathers a dirty box in
 * m_invalid, and PaintInvalid, run from paintEvent or UpdateWindow, erases and repaints only that
 * box into m_buffer before Qt copies the buffer to the screen. CClientDC lets code draw straight
 * into the buffer outside a paint and asks for a screen update when it goes. Mouse events outside
 * the widget reach handlers only while it holds the capture, and key presses pass through
 * TakesKey, which in a dialog follows OnGetDlgCode.
 */
#include "controls/bufferedwnd.h"

#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "platform/qt/imagecontext.h"

namespace zeph {
namespace {

// An empty rectangle adds nothing, so the first dirty area is taken as it is; otherwise the result
// is the bounding box, e.g. {0,0,10,10} and {20,5,30,8} give {0,0,30,10}, which also covers the
// gap between them.
DcRect Union(const DcRect& a, const DcRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// When the computed overlap is empty, as for {0,0,10,10} with {20,0,30,10}, whose left 20 lies
// past its right 10, the default rectangle is returned instead of one with crossed edges.
DcRect Intersect(const DcRect& a, const DcRect& b) {
  const DcRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
  return r.IsEmpty() ? DcRect{} : r;
}

// QRect takes a width and height, so {2,3,12,8} becomes x 2, y 3, 10 wide and 5 high.
QRect ToQRect(const DcRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

}  // namespace

// The context draws into the same back buffer that paintEvent shows; BackBuffer first resizes it
// to the widget when needed.
CBufferedWnd::CClientDC::CClientDC(CBufferedWnd& window)
    : m_window(window), m_dc(std::make_unique<CImageContext>(window.BackBuffer())) {}

// What was drawn through the context sits only in the buffer until this asks Qt to repaint the
// widget, which copies it out.
CBufferedWnd::CClientDC::~CClientDC() { m_window.update(); }

CDrawContext& CBufferedWnd::CClientDC::operator*() { return *m_dc; }
CDrawContext* CBufferedWnd::CClientDC::operator->() { return m_dc.get(); }
CDrawContext& CBufferedWnd::CClientDC::get() { return *m_dc; }

CBufferedWnd::CBufferedWnd(QWidget* parent) : QWidget(parent) {
  // Our buffer covers every pixel: Qt need not clear the widget first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);  // moves without a button arrive, as the program expects
  setFocusPolicy(Qt::StrongFocus);
}

CBufferedWnd::~CBufferedWnd() {
  // Gives up the mouse capture if this window holds it, so that the capture does not outlive the
  // window.
  if (HasCapture()) zeph::ReleaseCapture();
}

QImage& CBufferedWnd::BackBuffer() {
  EnsureBuffer();
  return m_buffer;
}

void CBufferedWnd::EnsureBuffer() {
  // The buffer is at least 1 by 1 even for a widget of zero size, so a context can always be made
  // on it.
  const QSize size(std::max(1, width()), std::max(1, height()));
  if (m_buffer.size() == size) return;
  // A size change throws the old pixels away: the new image is filled with the background colour
  // and the whole client area is marked dirty, so the next PaintInvalid repaints all of it.
  m_buffer = QImage(size, QImage::Format_RGB32);
  m_buffer.fill(
      QColor(RedOf(m_backgroundColour), GreenOf(m_backgroundColour), BlueOf(m_backgroundColour)));
  m_invalid = GetClientRect();
}

void CBufferedWnd::Invalidate() { InvalidateRect(GetClientRect()); }

void CBufferedWnd::InvalidateRect(const DcRect& rect) {
  // Only the part inside the client area is kept, and a rectangle wholly outside does nothing; Qt
  // is asked to repaint just that part, where paintEvent first brings the buffer up to date.
  const DcRect clipped = Intersect(rect, GetClientRect());
  if (clipped.IsEmpty()) return;
  m_invalid = Union(m_invalid, clipped);
  update(ToQRect(clipped));
}

void CBufferedWnd::UpdateWindow() {
  // Paints the pending area into the buffer at once instead of waiting for the next paint event.
  EnsureBuffer();
  PaintInvalid();
}

void CBufferedWnd::PaintInvalid() {
  if (m_invalid.IsEmpty()) return;
  const DcRect area = m_invalid;
  // Cleared before painting, so that an invalidation made by OnPaint itself is kept for the next
  // pass rather than wiped.
  m_invalid = {};
  CImageContext dc(m_buffer);
  // Clipping to the dirty area makes OnEraseBkgnd, which fills the clip box, and OnPaint touch
  // only those pixels.
  dc.SetClipRect(area);
  OnEraseBkgnd(dc);
  OnPaint(dc);
  update(ToQRect(area));
}

bool CBufferedWnd::HasCapture() const { return GetCapture() == this; }
void CBufferedWnd::SetCapture() { zeph::SetCapture(this); }
void CBufferedWnd::ReleaseCapture() {
  if (HasCapture()) zeph::ReleaseCapture();
}

void CBufferedWnd::OnPaint(CDrawContext&) {}

void CBufferedWnd::OnEraseBkgnd(CDrawContext& dc) {
  // The clip box is the dirty area set by PaintInvalid, so only that part is wiped to the
  // background colour.
  dc.FillRect(dc.GetClipBox(), m_backgroundColour);
}

void CBufferedWnd::OnSize(int, int) {}
void CBufferedWnd::OnLButtonDown(unsigned, QPoint) {}
void CBufferedWnd::OnLButtonUp(unsigned, QPoint) {}
void CBufferedWnd::OnLButtonDblClk(unsigned, QPoint) {}
void CBufferedWnd::OnRButtonDown(unsigned, QPoint) {}
void CBufferedWnd::OnRButtonUp(unsigned, QPoint) {}
void CBufferedWnd::OnMButtonDown(unsigned, QPoint) {}
void CBufferedWnd::OnMButtonUp(unsigned, QPoint) {}
void CBufferedWnd::OnMouseMove(unsigned, QPoint) {}
void CBufferedWnd::OnMouseWheel(unsigned, int, QPoint) {}
void CBufferedWnd::OnMouseHWheel(unsigned, int, QPoint) {}
void CBufferedWnd::OnKeyDown(int, int, unsigned) {}
void CBufferedWnd::OnKeyUp(int, int, unsigned) {}
void CBufferedWnd::OnChar(int, int, unsigned) {}
void CBufferedWnd::OnSysChar(int, int, unsigned) {}
void CBufferedWnd::OnSetFocus() {}
void CBufferedWnd::OnKillFocus() {}
void CBufferedWnd::OnTimer(int) {}

bool CBufferedWnd::event(QEvent* event) {
  // A window is painted whole when it is shown: what changed while it was hidden (a list
  // filled again) was never painted into the buffer.
  if (event->type() == QEvent::Show && !event->spontaneous()) Invalidate();
  // Tab and Shift+Tab would move Qt's focus before keyPressEvent saw them.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Only a Tab the window takes is kept from Qt's focus chain; in a dialog that does not want
    // tabs the event goes on to QWidget::event and moves focus as usual.
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && TakesKey(*key)) {
      HandleKeyPress(*key);
      return true;
    }
  }
  return QWidget::event(event);
}

void CBufferedWnd::paintEvent(QPaintEvent* event) {
  EnsureBuffer();
  PaintInvalid();
  QPainter painter(this);
  // Only the area Qt asks for is copied; the PaintInvalid before it makes that area of the buffer
  // current.
  painter.drawImage(event->rect(), m_buffer, event->rect());
}

void CBufferedWnd::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The buffer is resized before OnSize, so a subclass that draws while laying itself out there
  // already has a buffer of the new size.
  EnsureBuffer();
  OnSize(width(), height());
}

bool CBufferedWnd::Delivers(const QPoint& point) const {
  // Points outside the widget still reach the handlers while it holds the capture, so a drag that
  // leaves the window keeps being followed.
  return rect().contains(point) || HasCapture();
}

void CBufferedWnd::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const unsigned flags = MouseFlagsOf(*event);
  switch (event->button()) {
    case Qt::LeftButton:
      OnLButtonDown(flags, point);
      break;
    case Qt::RightButton:
      OnRButtonDown(flags, point);
      break;
    case Qt::MiddleButton:
      OnMButtonDown(flags, point);
      break;
    default:
      break;
  }
  // Other buttons reach no handler; accepting the press keeps it from going on to the parent
  // widget.
  event->accept();
}

void CBufferedWnd::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  event->accept();
  // A release outside the window that does not hold the capture is lost, as the program
  // expects when it dropped the capture on leaving the window.
  if (!Delivers(point)) return;
  const unsigned flags = MouseFlagsOf(*event);
  switch (event->button()) {
    case Qt::LeftButton:
      OnLButtonUp(flags, point);
      break;
    case Qt::RightButton:
      OnRButtonUp(flags, point);
      break;
    case Qt::MiddleButton:
      OnMButtonUp(flags, point);
      break;
    default:
      break;
  }
}

void CBufferedWnd::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends a double click in place of the second press, so the press handler runs first;
  // OnLButtonDblClk follows only for the left button and only when m_wantsDoubleClicks is set, and
  // other windows see two plain presses.
  mousePressEvent(event);
  if (event->button() == Qt::LeftButton && m_wantsDoubleClicks) {
    OnLButtonDblClk(MouseFlagsOf(*event), event->position().toPoint());
  }
}

void CBufferedWnd::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  event->accept();
  if (!Delivers(point)) return;
  OnMouseMove(MouseFlagsOf(*event), point);
}

void CBufferedWnd::wheelEvent(QWheelEvent* event) {
  const unsigned flags = MouseFlags(event->buttons(), event->modifiers());
  const QPoint point = event->position().toPoint();
  const QPoint delta = event->angleDelta();
  // A turn with both a vertical and a horizontal part calls both handlers, each with Qt's angle
  // delta for its axis.
  if (delta.y() != 0) OnMouseWheel(flags, delta.y(), point);
  // Qt counts a turn to the left as positive.
  if (delta.x() != 0) OnMouseHWheel(flags, -delta.x(), point);
  event->accept();
}

void CBufferedWnd::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  // Qt sends no mouse move once the pointer has left, so while this window holds the capture one
  // move to a point outside it is sent with no buttons and the current modifier keys, letting a
  // handler see the exit.
  if (HasCapture()) {
    OnMouseMove(MouseFlags(Qt::NoButton, QGuiApplication::keyboardModifiers()),
                PointOutside(*this));
  }
}

bool CBufferedWnd::TakesKey(const QKeyEvent& event) const {
  // Outside a dialog every key is the window's. In a dialog kDlgcWantAllKeys takes everything, Tab
  // and Shift+Tab need kDlgcWantTab, and Return, Enter and Escape are left to the dialog.
  if (qobject_cast<const QDialog*>(window()) == nullptr) return true;  // views take them all
  const unsigned code = OnGetDlgCode();
  if (code & kDlgcWantAllKeys) return true;
  switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return (code & kDlgcWantTab) != 0;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      return false;
    default:
      return true;
  }
}

void CBufferedWnd::HandleKeyPress(QKeyEvent& event) {
  const KeyInput input = TranslateKey(event);
  // One Qt key press can give a key-down, when TranslateKey finds a virtual key, and a character;
  // a character with input.system set goes to OnSysChar rather than OnChar. The repeat count
  // passed is always 1.
  if (input.virtualKey != 0) OnKeyDown(input.virtualKey, 1, input.flags);
  if (input.character >= 0) {
    if (input.system) {
      OnSysChar(input.character, 1, input.flags);
    } else {
      OnChar(input.character, 1, input.flags);
    }
  }
  // Keys left to the default handling stay here: a letter typed into a window must not
  // travel on to its parent.
  event.accept();
}

void CBufferedWnd::keyPressEvent(QKeyEvent* event) {
  if (!TakesKey(*event)) {
    // A key the window does not take is ignored, so Qt passes it on to the parent, e.g. Escape
    // reaching the dialog.
    event->ignore();
    return;
  }
  HandleKeyPress(*event);
}

void CBufferedWnd::keyReleaseEvent(QKeyEvent* event) {
  // Releases are accepted even when no key-up is sent, so they never reach the parent.
  event->accept();
  if (event->isAutoRepeat()) return;  // a held key stays down until it is really released
  const KeyInput input = TranslateKey(*event);
  if (input.virtualKey != 0) OnKeyUp(input.virtualKey, 1, input.flags);
}

void CBufferedWnd::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  OnSetFocus();
}

void CBufferedWnd::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  OnKillFocus();
}

void CopyBufferToWidget(QWidget& widget, const QImage& buffer, const QRect& rect) {
  // Copies a rectangle of the buffer to the same place on the widget; as it opens a QPainter on
  // the widget, it belongs in that widget's paint event.
  QPainter painter(&widget);
  painter.drawImage(rect, buffer, rect);
}

}  // namespace zeph
