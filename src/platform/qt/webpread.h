#pragma once
// WebP pictures read through libwebp's own decoder, which scales while it decodes: a picture
// beyond the pixel budget is kept reduced without being held whole at four bytes a pixel, and
// what the decoder holds meanwhile is known before it starts.
#include <QByteArrayView>
#include <QSize>

class QImage;

namespace zeph {

// What a WebP file says of itself before a pixel is decoded.
struct WebpInfo {
  bool valid = false;     // libwebp reads its header
  bool animated = false;  // frames of an animation, which its decoder here does not read
  QSize size;
  // The bytes the decoder holds besides the picture it makes: a lossless picture's pixels
  // whole at four bytes each (two, four or eight of them packed into one where it has few
  // colours), a lossy one's alpha plane, and a few rows of either.
  qint64 workingBytes = 0;
};
WebpInfo ReadWebpInfo(QByteArrayView data);

// The picture decoded straight into kept pixels (its whole area, averaged where kept
// smaller), premultiplied ARGB32. False when the file is damaged or cut off, or the memory is
// short.
bool ReadWebpScaled(QByteArrayView data, QSize kept, QImage& image);

}  // namespace zeph
