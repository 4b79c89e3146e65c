#pragma once
// Picture files made for tests and benchmarks: pictures written by Qt's own writers, a
// photograph's kind of content, and small files whose headers claim far larger pictures than
// they hold.
#include <zlib.h>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QSize>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>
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

// A PNG chunk: its length, type, data and check sum.
inline QByteArray PngChunk(const char* type, const QByteArray& data) {
  QByteArray chunk(4, '\0');
  qToBigEndian<quint32>(quint32(data.size()), chunk.data());
  const QByteArray typed = QByteArray(type, 4) + data;
  chunk += typed;
  QByteArray sum(4, '\0');
  qToBigEndian<quint32>(
      quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))),
      sum.data());
  return chunk + sum;
}

// A PNG of width x height, not interlaced, written a row at a time (so that a picture of
// hundreds of megabytes is made without them): row(y, bytes) fills a row's bytes as the file
// holds them (without the filter byte); a palette of grey levels for colour type 3; the image
// data deflated at level, then a text chunk of textBytes when asked.
inline QByteArray CraftedPng(int width, int height, int bitDepth, int colourType,
                             const std::function<void(int, QByteArray&)>& row, int level = 1,
                             int textBytes = 0) {
  const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
  const qsizetype rowBytes = (qint64(width) * channels * bitDepth + 7) / 8;
  QByteArray header(13, '\0');
  qToBigEndian<quint32>(quint32(width), header.data());
  qToBigEndian<quint32>(quint32(height), header.data() + 4);
  header[8] = char(bitDepth);
  header[9] = char(colourType);
  QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header);
  if (colourType == 3) {
    QByteArray palette;
    for (int i = 0; i < (1 << bitDepth); ++i)
      palette += QByteArray(3, char(i * 255 / ((1 << bitDepth) - 1)));
    png += PngChunk("PLTE", palette);
  }
  z_stream stream{};
  deflateInit(&stream, level);
  QByteArray line(rowBytes + 1, '\0');
  QByteArray pixels(rowBytes, '\0');
  QByteArray out(1 << 20, '\0');
  QByteArray data;
  for (int y = 0; y <= height; ++y) {
    if (y < height) {
      row(y, pixels);
      std::copy(pixels.cbegin(), pixels.cend(), line.begin() + 1);
      stream.next_in = reinterpret_cast<Bytef*>(line.data());
      stream.avail_in = uInt(line.size());
    }
    const int flush = y < height ? Z_NO_FLUSH : Z_FINISH;
    do {
      stream.next_out = reinterpret_cast<Bytef*>(out.data());
      stream.avail_out = uInt(out.size());
      deflate(&stream, flush);
      data += out.left(out.size() - qsizetype(stream.avail_out));
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  for (qsizetype at = 0; at < data.size(); at += 1 << 20) {
    png += PngChunk("IDAT", data.mid(at, 1 << 20));
  }
  if (textBytes > 0)
    png += PngChunk("tEXt", "Comment" + QByteArray(1, '\0') + QByteArray(textBytes, 'x'));
  return png + PngChunk("IEND", QByteArray());
}

// A TIFF of black and white coded as a fax (Group 4) whose rows are all white but for a black
// band across columns 64 to 127: the first row codes its runs, every other row says "as the
// row above" in three bits. width must be larger than 128.
inline QByteArray Group4Tiff(int width, int height) {
  QByteArray bits;
  const auto put = [&bits](const char* code) { bits += code; };
  // Horizontal mode: white 64 (make-up 64, then 0), black 64 (make-up 64, then 0); then the
  // rest of the row white as the imaginary row above (vertical 0).
  put("001");
  put("11011");
  put("00110101");
  put("0000001111");
  put("0000110111");
  put("1");
  for (int y = 1; y < height; ++y) put("111");
  put("000000000001000000000001");  // the end of the facsimile block
  while (bits.size() % 8 != 0) bits += '0';
  QByteArray strip(bits.size() / 8, '\0');
  for (qsizetype i = 0; i < bits.size(); ++i) {
    if (bits[i] == '1') strip[i / 8] = char(quint8(strip[i / 8]) | (0x80 >> (i % 8)));
  }
  return [&] {
    // Header, strip, then the directory.
    QByteArray tiff("II*\0", 4);
    QByteArray offset(4, '\0');
    const quint32 directory = quint32(8 + strip.size());
    qToLittleEndian<quint32>(directory, offset.data());
    tiff += offset + strip;
    const std::vector<std::pair<int, std::pair<int, quint32>>> tags = {
        {256, {4, quint32(width)}},
        {257, {4, quint32(height)}},
        {258, {3, 1}},
        {259, {3, 4}},
        {262, {3, 0}},
        {273, {4, 8}},
        {277, {3, 1}},
        {278, {4, quint32(height)}},
        {279, {4, quint32(strip.size())}},
    };
    QByteArray entries(2, '\0');
    qToLittleEndian<quint16>(quint16(tags.size()), entries.data());
    for (const auto& [tag, value] : tags) {
      QByteArray entry(12, '\0');
      qToLittleEndian<quint16>(quint16(tag), entry.data());
      qToLittleEndian<quint16>(quint16(value.first), entry.data() + 2);
      qToLittleEndian<quint32>(1, entry.data() + 4);
      if (value.first == 3) {
        qToLittleEndian<quint16>(quint16(value.second), entry.data() + 8);
      } else {
        qToLittleEndian<quint32>(value.second, entry.data() + 8);
      }
      entries += entry;
    }
    return tiff + entries + QByteArray(4, '\0');
  }();
}

// The header of an uncompressed TIFF of width x height in 8-bit RGB, without its pixels.
inline QByteArray ClaimingRgbTiff(int width, int height) {
  QByteArray tiff("II*\0\x08\0\0\0", 8);
  const std::vector<std::pair<int, std::pair<int, quint32>>> tags = {
      {256, {4, quint32(width)}},
      {257, {4, quint32(height)}},
      {258, {3, 8}},
      {259, {3, 1}},
      {262, {3, 2}},
      {273, {4, 200}},
      {277, {3, 3}},
      {278, {4, quint32(height)}},
      {279, {4, quint32(qint64(width) * height * 3)}},
  };
  QByteArray entries(2, '\0');
  qToLittleEndian<quint16>(quint16(tags.size()), entries.data());
  for (const auto& [tag, value] : tags) {
    QByteArray entry(12, '\0');
    qToLittleEndian<quint16>(quint16(tag), entry.data());
    qToLittleEndian<quint16>(quint16(value.first), entry.data() + 2);
    qToLittleEndian<quint32>(1, entry.data() + 4);
    if (value.first == 3) {
      qToLittleEndian<quint16>(quint16(value.second), entry.data() + 8);
    } else {
      qToLittleEndian<quint32>(value.second, entry.data() + 8);
    }
    entries += entry;
  }
  return tiff + entries + QByteArray(4, '\0') + QByteArray(1024, '\0');
}

// A lossless WebP of black and white, width x height (width a multiple of 8), as an encoder
// writes a scan of two colours: a palette of white and black, eight pixels packed into each
// coded pixel, each coded pixel one bit (two literal codes of a bit, no back references, so
// about a byte for 64 pixels). row(y, packed) gives row y's width / 8 packed bytes, each 0
// (eight white pixels) or 0xFF (eight black ones); any other byte is written white.
inline QByteArray BilevelWebp(int width, int height,
                              const std::function<void(int, QByteArray&)>& row) {
  QByteArray stream;
  int used = 8;  // bits of the last byte written
  const auto put = [&](quint32 value, int bits) {
    for (int i = 0; i < bits; ++i) {
      if (used == 8) {
        stream += '\0';
        used = 0;
      }
      if ((value >> i) & 1) stream[stream.size() - 1] = char(quint8(stream.back()) | (1 << used));
      ++used;
    }
  };
  // A code of one symbol (no bits a pixel), or of two (a bit each, the smaller symbol 0).
  const auto code = [&](std::initializer_list<int> symbols) {
    put(1, 1);  // simple
    put(quint32(symbols.size() - 1), 1);
    put(1, 1);  // the first symbol in 8 bits
    for (int symbol : symbols) put(quint32(symbol), 8);
  };
  put(0x2F, 8);
  put(quint32(width - 1), 14);
  put(quint32(height - 1), 14);
  put(0, 1 + 3);  // no alpha, version 0
  // The colour-indexing transform: two colours, white then black (black coded as its
  // difference from white), as an image of 2 x 1 without a colour cache.
  put(1, 1);
  put(3, 2);
  put(1, 8);
  put(0, 1);
  for (int i = 0; i < 3; ++i) code({1, 255});  // green, red, blue
  code({0, 255});                              // alpha
  code({0});                                   // distance
  put(0b1111, 4);                              // white: every channel 255 (code 1)
  put(0b0000, 4);                              // black - white: 1, 1, 1 and 0
  put(0, 1);                                   // no more transforms
  put(0, 1);                                   // no colour cache
  put(0, 1);                                   // one set of codes for the whole picture
  code({0, 255});                              // green: 8 white pixels, or 8 black ones
  for (int i = 0; i < 3; ++i) code({0});       // red, blue, alpha
  code({0});                                   // distance
  QByteArray packed(width / 8, '\0');
  for (int y = 0; y < height; ++y) {
    row(y, packed);
    for (const char byte : packed) {
      // Literal green codes: only all-white and all-black bytes have a code of their own.
      put(quint8(byte) == 0xFF ? 1 : 0, 1);
    }
  }
  const auto littleLong = [](quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
  };
  QByteArray chunk = "VP8L" + littleLong(quint32(stream.size())) + stream;
  if (stream.size() % 2 != 0) chunk += '\0';
  return "RIFF" + littleLong(quint32(4 + chunk.size())) + "WEBP" + chunk;
}

// An SVG document of width x height holding inside.
inline QByteArray SvgOf(int width, int height, const QByteArray& inside) {
  return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'"
         " width='" +
         QByteArray::number(width) + "' height='" + QByteArray::number(height) + "'>" + inside +
         "</svg>";
}

// Wide strokes over a picture of 500 x 500: paths of steps short steps each (a pen's
// wandering: up to 4 units across and down), stroked width units wide with joins of join
// ("round", "bevel" or "miter") and not filled. One path of 30,000 steps 40 wide with round
// joins is 174 KB; three of them 200 wide 522 KB.
inline QByteArray WideStrokeSvg(int paths, int steps, double width, const char* join) {
  QByteArray inside;
  quint32 random = 1;
  for (int p = 0; p < paths; ++p) {
    QByteArray d = "M250 250";
    int x = 250;
    int y = 250;
    for (int i = 0; i < steps; ++i) {
      random = random * 1664525u + 1013904223u;
      int dx = int(random >> 24) % 9 - 4;
      random = random * 1664525u + 1013904223u;
      int dy = int(random >> 24) % 9 - 4;
      if (x + dx < 0 || x + dx > 500) dx = -dx;
      if (y + dy < 0 || y + dy > 500) dy = -dy;
      x += dx;
      y += dy;
      d += " l" + QByteArray::number(dx) + " " + QByteArray::number(dy);
    }
    inside += "<path d='" + d + "' fill='none' stroke='#204080' stroke-width='" +
              QByteArray::number(width) + "' stroke-linejoin='" + join + "'/>";
  }
  return SvgOf(500, 500, inside);
}

// segments random lines in a box of 10 x 10 units, filled and stroked, drawn over 500 x 500
// by a nested <svg> with a view box of its own (48 KB for 2,000), or, when nested is false,
// by a group scaled the same (which draws the same).
inline QByteArray NestedViewBoxSvg(int segments, bool nested = true) {
  QByteArray d;
  quint32 random = 7;
  const auto next = [&random] {
    random = random * 1664525u + 1013904223u;
    return QByteArray::number(double((random >> 8) % 1000) / 100);
  };
  for (int i = 0; i < segments; ++i) {
    const QByteArray x1 = next(), y1 = next(), x2 = next(), y2 = next();
    d += "M" + x1 + " " + y1 + "L" + x2 + " " + y2;
  }
  const QByteArray path = "<path d='" + d + "' stroke='black' stroke-width='0.05' fill='#88aacc'/>";
  return SvgOf(500, 500,
               nested ? "<svg width='500' height='500' viewBox='0 0 10 10'>" + path + "</svg>"
                      : "<g transform='scale(50)'>" + path + "</g>");
}

// One embedded PNG of side x side pixels (a photograph's kind), drawn over the whole picture
// of 500 x 500 again by each of uses <use> elements (486 KB for a picture of 1,000 x 1,000
// used 5,000 times).
inline QByteArray ReusedPictureSvg(int uses, int side) {
  const QByteArray png = EncodedPicture(PhotoLike(side, side), "png");
  QByteArray inside =
      "<defs><image id='p' width='500' height='500' xlink:href='"
      "data:image/png;base64," +
      png.toBase64() + "'/></defs>";
  for (int i = 0; i < uses; ++i) {
    inside += "<use xlink:href='#p' x='" + QByteArray::number(i % 7) + "'/>";
  }
  return SvgOf(500, 500, inside);
}

}  // namespace zeph::testing
