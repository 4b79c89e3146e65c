// What picture files say about themselves, read before any picture reader runs: a GIF's canvas
// and frames, a JPEG's frame and the coefficients its reader keeps, an SVG's elements, path
// data and embedded pictures, and a compressed SVG inflated within a limit. The first byte
// chooses the reader (its value modulo 4, in that order); the rest is the file.
#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

#include "fuzzcommon.h"
#include "platform/qt/picturecontent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int reader = data[0] % 4;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  switch (reader) {
    case 0: {
      const zeph::GifExtents gif = zeph::ReadGifExtents(bytes);
      // Sides are 16-bit words, or sums of two.
      fuzz::Check(gif.canvas.width() <= 2 * 65535 && gif.canvas.height() <= 2 * 65535);
      fuzz::Check(gif.largest >= 0 && gif.largest <= qint64(2 * 65535) * (2 * 65535));
      break;
    }
    case 1: {
      const zeph::JpegFrame frame = zeph::ReadJpegFrame(bytes);
      fuzz::Check(frame.coefficientBytes >= 0);
      fuzz::Check(frame.size.width() <= 65535 && frame.size.height() <= 65535);
      break;
    }
    case 2: {
      qint64 embedded = 0;
      const zeph::SvgContent svg = zeph::ScanSvg(bytes, 200, 1000, [&](const QByteArray& picture) {
        embedded += picture.size();
        return qint64(picture.size());
      });
      // The count stops once past a limit.
      fuzz::Check(svg.elements >= 0 && svg.elements <= 201);
      fuzz::Check(svg.pathBytes >= 0);
      fuzz::Check(svg.embeddedPixels == -1 || svg.embeddedPixels == embedded);
      break;
    }
    default: {
      QByteArray plain;
      const bool within = zeph::InflateGzip(bytes, 100000, plain);
      fuzz::Check(plain.size() <= 100000);
      fuzz::Check(within || plain.isEmpty());
      break;
    }
  }
  return 0;
}
