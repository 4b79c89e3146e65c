#pragma once
// Picture files made for tests and benchmarks: pictures written by Qt's own writers, a
// photograph's kind of content, and small files whose headers claim far larger pictures than
// they hold.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QSize>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <vector>

namespace zeph::testing {

// image written in format (quality 90; a JPEG progressive when asked); empty when it could not
// be written.
inline QByteArray EncodedPicture(const QImage& image, const char* format,
                                 bool progressive = false) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(90);
  writer.setProgressiveScanWrite(progressive);
  if (!writer.write(image)) bytes.clear();
  return bytes;
}

// Soft gradients and broad stripes, with a little grain when asked: a photograph's kind of
// content, which a picture kept at half its sides shows nearly as it is.
inline QImage PhotoLike(int width, int height, bool grain = false) {
  QImage image(width, height, QImage::Format_RGB32);
  std::vector<int> stripes(std::size_t(width + 2 * height));
  for (std::size_t i = 0; i < stripes.size(); ++i) stripes[i] = int(50 * std::sin(i / 97.0));
  quint32 noise = 7;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      noise = noise * 1664525u + 1013904223u;
      const int speck = grain ? int(noise >> 28) : 0;
      row[x] =
          qRgb(x * 255 / width, y * 255 / height, 120 + stripes[std::size_t(x + 2 * y)] + speck);
    }
  }
  return image;
}

// A GIF of a logical screen of width x height with one frame of a pixel and no pixel data.
inline QByteArray ClaimingGif(int width, int height) {
  QByteArray bytes("GIF89a");
  for (int v : {width, height}) {
    bytes += char(v & 0xFF);
    bytes += char((v >> 8) & 0xFF);
  }
  return bytes + QByteArray("\0\0\0,\0\0\0\0\x01\0\x01\0\0\x02\0;", 17);
}

// A JPEG of 16 x 16 pixels whose frame claims another size, with padding bytes of comment
// segments after its start (so that the file is large enough to hold what it claims).
inline QByteArray ClaimingJpeg(QSize claimed, bool progressive = false, qsizetype padding = 0) {
  QImage small(16, 16, QImage::Format_RGB32);
  small.fill(qRgb(90, 140, 200));
  QByteArray bytes = EncodedPicture(small, "jpeg", progressive);
  for (qsizetype at = 2; at + 9 < bytes.size();) {
    const int marker = quint8(bytes[at + 1]);
    if (marker == 0xC0 || marker == 0xC2) {
      qToBigEndian<quint16>(quint16(claimed.height()), bytes.data() + at + 5);
      qToBigEndian<quint16>(quint16(claimed.width()), bytes.data() + at + 7);
      break;
    }
    at += 2 + qFromBigEndian<quint16>(bytes.constData() + at + 2);
  }
  QByteArray comments;
  while (padding > 0) {
    const qsizetype length = std::min<qsizetype>(padding, 65533);
    comments += "\xFF\xFE";
    comments += char((length + 2) >> 8);
    comments += char((length + 2) & 0xFF);
    comments += QByteArray(length, ' ');
    padding -= length;
  }
  return bytes.insert(2, comments);
}

// An 8-bit run-length BMP of size x size whose runs end the picture at once: about 1 KB.
inline QByteArray ClaimingRunLengthBmp(int size) {
  QByteArray info(40, '\0');
  qToLittleEndian<quint32>(40, info.data());
  qToLittleEndian<qint32>(size, info.data() + 4);
  qToLittleEndian<qint32>(size, info.data() + 8);
  qToLittleEndian<quint16>(1, info.data() + 12);
  qToLittleEndian<quint16>(8, info.data() + 14);
  qToLittleEndian<quint32>(1, info.data() + 16);
  qToLittleEndian<quint32>(256, info.data() + 32);
  QByteArray fields(12, '\0');
  qToLittleEndian<quint32>(14 + 40 + 1024 + 2, fields.data());
  qToLittleEndian<quint32>(14 + 40 + 1024, fields.data() + 8);
  return "BM" + fields + info + QByteArray(1024, '\0') + QByteArray("\0\x01", 2);
}

}  // namespace zeph::testing
