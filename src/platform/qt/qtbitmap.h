#pragma once
// A picture rendered at one size, as a Qt image, with the copy of its pixels that every back
// buffer puts back in one step.
#include <QImage>
#include <memory>

#include "platform/picturecodec.h"

namespace zeph {

class CQtBitmap final : public CPictureBitmap {
 public:
  // image: Format_RGB32. standIn: shown while the drawing asked for is made.
  explicit CQtBitmap(QImage image, bool standIn = false);
  int Width() const override { return m_image.width(); }
  int Height() const override { return m_image.height(); }
  bool DrawTo(CDrawContext& dc, int x, int y) const override;
  bool DrawScaled(CDrawContext& dc, const DcRect& target) const override;
  bool IsStandIn() const override { return m_standIn; }
  const QImage& image() const { return m_image; }

 private:
  void DrawAsRuns(CDrawContext& dc, int x, int y) const;

  QImage m_image;
  bool m_standIn = false;
  // The pixels as a back buffer keeps saved pixels, made when first drawn onto one; null
  // until then or when they could not be made.
  mutable std::unique_ptr<CSavedBits> m_bits;
  mutable bool m_bitsTried = false;
};

// An opaque image of width x height filled with background, for drawing a picture onto; null
// when the memory is short.
QImage PictureCanvas(int width, int height, ColourRef background);

}  // namespace zeph
