#pragma once
// The imaging library over Qt: raster pictures through QImageReader (every format Qt and its
// installed image plugins read; large PNGs and WebP pictures by their own decoders, reduced as
// they are read), vector pictures (SVG) through Qt's SVG renderer, which draws them afresh at
// every size (vectorpicture.h).
#include <QSize>

#include "platform/picturecodec.h"

class QImage;

namespace zeph {

class CQtPictureCodec final : public IPictureCodec {
 public:
  // Sets the readers' allocation limit to kPictureReaderLimitMb.
  CQtPictureCodec();
  std::unique_ptr<CPictureSource> LoadFile(const QString& path, int& status) override;
  std::unique_ptr<CPictureSource> LoadBytes(QByteArrayView bytes, int& status) override;
  qint64 LargestPixels() const override;
};

// What the last load made: the pixels its reader decoded (a picture read a row at a time
// counts every row it read, whole) and the pixels the picture is kept with. For tests and
// benchmarks, which judge a picture's cost by them.
struct PictureLoadWork {
  qint64 decodedPixels = 0;
  qint64 keptPixels = 0;
};
PictureLoadWork LastPictureLoadWork();

// What drawing raster pictures took (they are drawn where they are asked for, on the
// user-interface thread while painting): the drawings made, and the most pixels one of them
// made. For tests and benchmarks, which judge by them how long the window is held.
struct RasterDrawWork {
  qint64 draws = 0;
  qint64 mostPixels = 0;
  QSize lastSize;
};
RasterDrawWork LastRasterDrawWork();
// Counts from nothing again. For tests.
void ResetRasterDrawWork();

// A rendered picture as a Qt image (32-bit RGB), for contexts and tests that show it.
const QImage* PictureBitmapImage(const CPictureBitmap& bitmap);

}  // namespace zeph
