/*
 * Draws a picture kept as a Qt image onto any draw context, choosing the path by context. A
 * printer context gets the image itself, scaled by its DrawImage. Other contexts first try to put
 * back a saved-pixels copy, made once on the first draw; when that fails, the visible part goes
 * over as runs of FillRect. Scaled drawing outside a printer renders only the clip's visible part
 * into a new image and draws that one unscaled.
 */
#include "platform/qt/qtbitmap.h"

#include <QPainter>
#include <algorithm>

#include "platform/qt/imagecontext.h"
#include "platform/qt/printercontext.h"
#include "platform/qt/qtfont.h"

namespace zeph {

CQtBitmap::CQtBitmap(QImage image, bool standIn) : m_image(std::move(image)), m_standIn(standIn) {}

bool CQtBitmap::DrawTo(CDrawContext& dc, int x, int y) const {
  if (auto* printer = dynamic_cast<CPrinterContext*>(&dc)) {
    return printer->DrawImage(m_image, {x, y, x + m_image.width(), y + m_image.height()});
  }
  // The flag makes a failed attempt count too, so it is not retried on every draw.
  if (!m_bitsTried) {
    m_bitsTried = true;
    m_bits = SavedBitsOf(m_image);  // the pixels themselves: they are only put back
  }
  // RestoreBits fails on contexts that take no saved pixels; the runs then draw it.
  if (m_bits != nullptr && dc.RestoreBits(*m_bits, x, y)) return true;
  DrawAsRuns(dc, x, y);
  return true;
}

bool CQtBitmap::DrawScaled(CDrawContext& dc, const DcRect& target) const {
  const int width = target.right - target.left;
  const int height = target.bottom - target.top;
  if (width <= 0 || height <= 0 || m_image.isNull()) return false;
  if (auto* printer = dynamic_cast<CPrinterContext*>(&dc))
    return printer->DrawImage(m_image, target);
  if (width == m_image.width() && height == m_image.height()) {
    return DrawTo(dc, target.left, target.top);
  }
  // Scaled here: only the part the clip shows.
  const DcRect clip = dc.GetClipBox();
  // Example: target (0,0)-(200,100) and clip (50,0)-(300,50) give shown at (50,0), size 150x50, so
  // the image is drawn at -50,0 inside part.
  const QRect shown =
      QRect(target.left, target.top, width, height)
          .intersected(QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
  if (shown.isEmpty()) return true;
  QImage part(shown.size(), QImage::Format_RGB32);
  if (part.isNull()) return false;
  {
    // The painter must end before part is moved out below.
    QPainter painter(&part);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(target.left - shown.x(), target.top - shown.y(), width, height),
                      m_image);
  }
  return CQtBitmap(std::move(part)).DrawTo(dc, shown.x(), shown.y());
}

// For contexts that take no back buffer's pixels: the visible part goes over as runs of equal
// pixels along each row.
void CQtBitmap::DrawAsRuns(CDrawContext& dc, int x, int y) const {
  const DcRect clip = dc.GetClipBox();
  const int left = std::max(x, clip.left);
  // qint64 keeps x plus width from overflowing; the result is no more than clip.right, so it fits
  // an int.
  const int right = std::min<qint64>(qint64(x) + m_image.width(), clip.right);
  const int top = std::max(y, clip.top);
  const int bottom = std::min<qint64>(qint64(y) + m_image.height(), clip.bottom);
  for (int row = top; row < bottom; ++row) {
    const auto* pixels = reinterpret_cast<const QRgb*>(m_image.constScanLine(row - y));
    int start = left;
    while (start < right) {
      // Alpha is masked off so that runs compare colour alone; five equal pixels become one 5x1
      // FillRect.
      const QRgb colour = pixels[start - x] & 0x00FFFFFFu;
      int end = start + 1;
      while (end < right && (pixels[end - x] & 0x00FFFFFFu) == colour) ++end;
      dc.FillRect({start, row, end, row + 1},
                  MakeColour(qRed(colour), qGreen(colour), qBlue(colour)));
      start = end;
    }
  }
}

QImage PictureCanvas(int width, int height, ColourRef background) {
  QImage canvas(width, height, QImage::Format_RGB32);
  if (!canvas.isNull()) canvas.fill(ToQColor(background));
  return canvas;
}

}  // namespace zeph
