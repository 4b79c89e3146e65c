#include "platform/qt/picturecontent.h"

#include <zlib.h>
#include <QString>
#include <QXmlStreamReader>
#include <algorithm>

namespace zeph {
namespace {

// Bytes of data, with 0 past its end: a cut-off file reads as zeros.
struct Bytes {
  QByteArrayView data;
  int At(qsizetype at) const { return at >= 0 && at < data.size() ? int(quint8(data[at])) : 0; }
  int LittleWord(qsizetype at) const { return At(at) | At(at + 1) << 8; }
  int BigWord(qsizetype at) const { return At(at) << 8 | At(at + 1); }
};

bool IsStartOfFrame(int marker) {
  // SOF0-SOF15 without DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool IsProgressive(int marker) {
  return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

qint64 DivideRoundingUp(qint64 value, qint64 by) { return (value + by - 1) / by; }

// The coefficient store of a frame at `at` (its segment's data): every component's blocks,
// padded to whole units of its sampling, at 64 coefficients of 2 bytes each.
qint64 CoefficientBytes(const Bytes& b, qsizetype at, QSize size) {
  const int components = b.At(at + 5);
  int maxH = 1;
  int maxV = 1;
  for (int i = 0; i < components; ++i) {
    maxH = std::max(maxH, b.At(at + 7 + 3 * i) >> 4);
    maxV = std::max(maxV, b.At(at + 7 + 3 * i) & 15);
  }
  qint64 bytes = 0;
  for (int i = 0; i < components; ++i) {
    const int h = std::max(1, b.At(at + 7 + 3 * i) >> 4);
    const int v = std::max(1, b.At(at + 7 + 3 * i) & 15);
    const qint64 across = DivideRoundingUp(qint64(size.width()) * h, qint64(maxH) * 8);
    const qint64 down = DivideRoundingUp(qint64(size.height()) * v, qint64(maxV) * 8);
    bytes += DivideRoundingUp(across, h) * h * DivideRoundingUp(down, v) * v * 128;
  }
  return bytes;
}

// Every picture an <image> element embeds counts; one taken from another file makes the
// document refused. The reader reads data: addresses in base64 only.
void CountImage(QStringView href, SvgContent& content,
                const std::function<qint64(const QByteArray&)>& pixelsOf) {
  const QStringView trimmed = href.trimmed();
  if (trimmed.isEmpty()) return;
  if (!trimmed.startsWith(u"data")) {
    content.external = true;
    return;
  }
  const qsizetype base64 = trimmed.lastIndexOf(u"base64,");
  if (base64 < 0) return;
  const qint64 pixels = pixelsOf(QByteArray::fromBase64(trimmed.mid(base64 + 7).toLatin1()));
  if (pixels < 0 || content.embeddedPixels < 0) {
    content.embeddedPixels = -1;
  } else {
    content.embeddedPixels += pixels;
  }
}

bool NameIs(QStringView qualified, QStringView local) {
  return qualified == local || (qualified.endsWith(local) && qualified.size() > local.size() &&
                                qualified[qualified.size() - local.size() - 1] == u':');
}

}  // namespace

GifExtents ReadGifExtents(QByteArrayView data) {
  const Bytes b{data};
  GifExtents extents;
  if (data.size() < 13) return extents;
  const int screenWidth = b.LittleWord(6);
  const int screenHeight = b.LittleWord(8);
  extents.canvas = QSize(screenWidth, screenHeight);
  extents.largest = qint64(screenWidth) * screenHeight;
  bool first = true;
  qsizetype at = 13;
  if ((b.At(10) & 0x80) != 0) at += qsizetype(3) << ((b.At(10) & 7) + 1);  // colour table
  while (at < data.size()) {
    const int block = b.At(at);
    if (block == 0x21) {  // an extension: its label, then data blocks
      at += 2;
    } else if (block == 0x2C) {  // a frame: its place and size, then its pixels' data blocks
      const int right = b.LittleWord(at + 1) + b.LittleWord(at + 5);
      const int bottom = b.LittleWord(at + 3) + b.LittleWord(at + 7);
      extents.largest = std::max(extents.largest, qint64(right) * bottom);
      if (first) {
        extents.canvas =
            QSize(screenWidth > 0 ? screenWidth : right, screenHeight > 0 ? screenHeight : bottom);
        first = false;
      }
      const int flags = b.At(at + 9);
      at += 10;
      if ((flags & 0x80) != 0) at += qsizetype(3) << ((flags & 7) + 1);
      at += 1;  // the code size
    } else {
      return extents;  // the trailer, or what no reader goes past
    }
    for (int length = -1; length != 0 && at < data.size(); at += length) {
      length = b.At(at);
      ++at;
    }
  }
  return extents;
}

JpegFrame ReadJpegFrame(QByteArrayView data) {
  const Bytes b{data};
  JpegFrame frame;
  if (b.At(0) != 0xFF || b.At(1) != 0xD8) return frame;
  qsizetype at = 2;
  qsizetype frameAt = -1;
  bool progressive = false;
  bool multiScan = false;
  while (at + 4 <= data.size() && b.At(at) == 0xFF) {
    const int marker = b.At(at + 1);
    if (marker == 0xFF) {  // fill
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // markers without a length
      at += 2;
      continue;
    }
    const int length = b.BigWord(at + 2);
    if (marker == 0xD9 || length < 2) break;
    if (IsStartOfFrame(marker) && frameAt < 0) {
      frameAt = at + 4;
      progressive = IsProgressive(marker);
      frame.size = QSize(b.BigWord(frameAt + 3), b.BigWord(frameAt + 1));
    } else if (marker == 0xDA && frameAt >= 0) {
      multiScan = b.At(at + 4) < b.At(frameAt + 5);
      break;
    }
    at += 2 + length;
  }
  if (frameAt >= 0 && (progressive || multiScan)) {
    frame.coefficientBytes = CoefficientBytes(b, frameAt, frame.size);
  }
  return frame;
}

SvgContent ScanSvg(const QByteArray& document, qint64 elementLimit, qint64 pathLimit,
                   const std::function<qint64(const QByteArray&)>& pixelsOf) {
  SvgContent content;
  QXmlStreamReader reader(document);
  // As the SVG reader reads: names as written, prefixes and all.
  reader.setNamespaceProcessing(false);
  while (!reader.atEnd() && content.elements <= elementLimit && content.pathBytes <= pathLimit) {
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    ++content.elements;
    const bool image = NameIs(reader.qualifiedName(), u"image");
    const QXmlStreamAttributes attributes = reader.attributes();
    for (const QXmlStreamAttribute& attribute : attributes) {
      const QStringView name = attribute.qualifiedName();
      if (name == u"d" || name == u"points") {
        content.pathBytes += attribute.value().size();
      } else if (image && NameIs(name, u"href")) {
        CountImage(attribute.value(), content, pixelsOf);
      }
    }
  }
  return content;
}

bool IsGzip(QByteArrayView data) {
  return data.size() >= 2 && quint8(data[0]) == 0x1F && quint8(data[1]) == 0x8B;
}

bool InflateGzip(QByteArrayView data, qint64 limit, QByteArray& out) {
  out.clear();
  z_stream stream{};
  if (inflateInit2(&stream, MAX_WBITS + 16) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = uInt(std::min<qsizetype>(data.size(), 0x7FFFFFFF));
  constexpr qsizetype kChunk = 64 * 1024;
  bool within = true;
  for (;;) {
    const qsizetype done = out.size();
    if (done > limit) {
      within = false;
      break;
    }
    out.resize(done + std::min<qsizetype>(kChunk, limit + 1 - done));
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + done);
    stream.avail_out = uInt(out.size() - done);
    const int result = inflate(&stream, Z_NO_FLUSH);
    out.resize(out.size() - qsizetype(stream.avail_out));
    if (result == Z_STREAM_END) {
      // Another member may follow, as gzip allows.
      if (stream.avail_in == 0 || inflateReset(&stream) != Z_OK) break;
    } else if (result != Z_OK) {
      break;  // what a damaged or cut-off stream gave is kept, as the SVG reader keeps it
    }
  }
  inflateEnd(&stream);
  if (!within) out.clear();
  return within;
}

}  // namespace zeph
