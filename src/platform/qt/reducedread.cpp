#include "platform/qt/reducedread.h"

#include <png.h>
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace zeph {
namespace {

qint64 BigLong(QByteArrayView data, qsizetype at) {
  if (at < 0 || at + 4 > data.size()) return -1;
  return qint64(quint8(data[at])) << 24 | qint64(quint8(data[at + 1])) << 16 |
         qint64(quint8(data[at + 2])) << 8 | qint64(quint8(data[at + 3]));
}

int Channels(int colourType) {
  switch (colourType) {
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:  // grey, palette
      return 1;
  }
}

// Sums the premultiplied pixels of each block of by x by and gives a kept row once its blocks'
// rows are in.
class CBlockReducer {
 public:
  // grey: rows come as grey levels of a byte a pixel (no alpha), else as ARGB32 pixels.
  CBlockReducer(QImage& out, QSize covered, int by, bool grey = false)
      : m_out(out),
        m_covered(covered),
        m_by(by),
        m_grey(grey),
        m_sums(std::size_t(out.width()) * 4, 0) {}

  // One row of grey levels (y from 0); false once no more rows are needed.
  bool AddGrey(const uchar* row, int y) {
    if (y >= m_covered.height()) return false;
    quint32* sum = m_sums.data();
    const int width = m_out.width();
    const int right = m_covered.width();
    for (int x = 0, from = 0; x < width; ++x, from += m_by, sum += 4) {
      const int to = from + m_by < right ? from + m_by : right;
      quint32 level = 0;
      for (int i = from; i < to; ++i) level += row[i];
      sum[1] += level;
    }
    return Added(y);
  }

  // One row of the picture (y from 0), as premultiplied ARGB32 pixels; false once no more
  // rows are needed.
  bool Add(const QRgb* row, int y) {
    if (y >= m_covered.height()) return false;
    quint32* sum = m_sums.data();
    const int width = m_out.width();
    const int right = m_covered.width();
    for (int x = 0, from = 0; x < width; ++x, from += m_by, sum += 4) {
      const int to = from + m_by < right ? from + m_by : right;
      for (int i = from; i < to; ++i) {
        const QRgb p = row[i];
        sum[0] += p >> 24;
        sum[1] += (p >> 16) & 0xFF;
        sum[2] += (p >> 8) & 0xFF;
        sum[3] += p & 0xFF;
      }
    }
    return Added(y);
  }

 private:
  bool Added(int y) {
    ++m_rowsIn;
    if (m_rowsIn == m_by || y + 1 == m_covered.height()) Emit();
    return y + 1 < m_covered.height();
  }

  void Emit() {
    const int width = m_out.width();
    const int right = m_covered.width();
    auto* out = reinterpret_cast<QRgb*>(m_out.scanLine(m_rowOut));
    quint32* sum = m_sums.data();
    for (int x = 0, from = 0; x < width; ++x, from += m_by, sum += 4) {
      const int across = (from + m_by < right ? from + m_by : right) - from;
      const quint32 count = quint32(across) * quint32(m_rowsIn);
      const quint32 half = count / 2;
      if (m_grey) {
        const quint32 level = (sum[1] + half) / count;
        out[x] = 0xFF000000u | level << 16 | level << 8 | level;
      } else {
        out[x] = ((sum[0] + half) / count) << 24 | ((sum[1] + half) / count) << 16 |
                 ((sum[2] + half) / count) << 8 | ((sum[3] + half) / count);
      }
      sum[0] = sum[1] = sum[2] = sum[3] = 0;
    }
    m_rowsIn = 0;
    ++m_rowOut;
  }

  QImage& m_out;
  QSize m_covered;
  int m_by;
  bool m_grey;
  std::vector<quint32> m_sums;  // alpha, red, green, blue of each kept pixel of the row
  int m_rowsIn = 0;
  int m_rowOut = 0;
};

struct PngSource {
  const png_byte* data;
  std::size_t size;
  std::size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, std::size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > source->size - source->at) png_error(png, "cut off");
  std::memcpy(out, source->data + source->at, length);
  source->at += length;
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// What the row loop works with; kept outside the function that sets the jump, so that nothing
// it changes is lost by a jump back.
struct RowRead {
  PngSource source;
  std::vector<QRgb>* row;
  CBlockReducer* reducer;
  bool grey = false;  // read as grey levels
  qint64 decoded = 0;
};

// The rows of a PNG that is not interlaced, as unpremultiplied ARGB32, premultiplied and handed
// to the reducer until it needs no more. Only plain data lives in this frame: libpng leaves it
// by a long jump on an error.
bool DecodeRows(RowRead* read) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_set_read_fn(png, &read->source, ReadFromMemory);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE ||
      std::size_t(width) != read->row->size()) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  const bool grey = read->grey;
  if (grey && (png_get_color_type(png, info) != PNG_COLOR_TYPE_GRAY ||
               png_get_valid(png, info, PNG_INFO_tRNS) != 0)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  if (grey) {
    // Grey levels of a byte: a quarter of the work of a colour picture's (black and white).
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_scale_16(png);
  } else {
    png_set_expand(png);  // palette and low depths to 8 bits, a transparent colour to alpha
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);  // as an ARGB32 pixel lies in memory (little-endian)
  }
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t(width) * (grey ? 1 : 4)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  const png_uint_32 height = png_get_image_height(png, info);
  QRgb* row = read->row->data();
  for (png_uint_32 y = 0; y < height; ++y) {
    png_read_row(png, reinterpret_cast<png_bytep>(row), nullptr);
    read->decoded += width;
    if (grey) {
      if (!read->reducer->AddGrey(reinterpret_cast<const uchar*>(row), int(y))) break;
      continue;
    }
    for (png_uint_32 x = 0; x < width; ++x) {
      if (qAlpha(row[x]) != 255) row[x] = qPremultiply(row[x]);
    }
    if (!read->reducer->Add(row, int(y))) break;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

qint64 PngInfo::InflatedBytes() const {
  const qint64 bits = qint64(size.width()) * Channels(colourType) * bitDepth;
  const qint64 row = 1 + (bits + 7) / 8;
  // A header may claim more than any count holds: such a picture is only ever too large.
  const qint64 height = size.height();
  if (height > 0 && row > std::numeric_limits<qint64>::max() / height) {
    return std::numeric_limits<qint64>::max();
  }
  return height * row;
}

PngInfo ReadPngInfo(QByteArrayView data) {
  PngInfo info;
  static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (data.size() < 8 || std::memcmp(data.data(), kSignature, 8) != 0) return info;
  qsizetype at = 8;
  while (at + 8 <= data.size()) {
    const qint64 length = BigLong(data, at);
    const QByteArrayView type = data.sliced(at + 4, 4);
    if (type == "IHDR" && at == 8 && length >= 13 && at + 8 + 13 <= data.size()) {
      info.valid = true;
      info.size = QSize(int(std::min<qint64>(BigLong(data, at + 8), 0x7FFFFFFF)),
                        int(std::min<qint64>(BigLong(data, at + 12), 0x7FFFFFFF)));
      info.bitDepth = quint8(data[at + 16]);
      info.colourType = quint8(data[at + 17]);
      info.interlaced = quint8(data[at + 20]) != 0;
    } else if (type == "IDAT") {
      // A cut-off chunk counts what is there.
      info.dataBytes += std::min<qint64>(length, data.size() - (at + 8));
    } else if (type == "tRNS") {
      info.transparent = true;
    } else if (type == "IEND") {
      break;
    }
    at += 12 + qsizetype(length);
  }
  return info;
}

QSize ReducedSize(QSize size, int by) {
  return QSize(std::max(1, size.width() / by), std::max(1, size.height() / by));
}

QSize CoveredSize(QSize size, int by) {
  const QSize kept = ReducedSize(size, by);
  return QSize(std::min(kept.width() * by, size.width()),
               std::min(kept.height() * by, size.height()));
}

bool ReadPngReduced(QByteArrayView data, int by, QImage& image, QSize& covered,
                    qint64& decodedPixels) {
  decodedPixels = 0;
  const PngInfo info = ReadPngInfo(data);
  if (!info.valid || info.size.isEmpty() || info.interlaced) return false;
  try {
    QImage out(ReducedSize(info.size, by), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) return false;
    std::vector<QRgb> row(std::size_t(info.size.width()));
    covered = CoveredSize(info.size, by);
    const bool grey = info.colourType == 0 && !info.transparent;
    CBlockReducer reducer(out, covered, by, grey);
    RowRead read{{reinterpret_cast<const png_byte*>(data.data()), std::size_t(data.size()), 0},
                 &row,
                 &reducer,
                 grey};
    const bool done = DecodeRows(&read);
    decodedPixels = read.decoded;
    if (!done) return false;
    image = std::move(out);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

QImage ReduceImage(const QImage& image, int by) {
  try {
    QImage out(ReducedSize(image.size(), by), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) return QImage();
    // A picture of black and white or of greys (its colour table looked at, not its pixels)
    // is reduced a byte a pixel.
    const QImage::Format format = image.format();
    const bool grey = format == QImage::Format_Grayscale8 ||
                      ((format == QImage::Format_Mono || format == QImage::Format_MonoLSB ||
                        format == QImage::Format_Indexed8) &&
                       !image.hasAlphaChannel() && image.allGray());
    CBlockReducer reducer(out, CoveredSize(image.size(), by), by, grey);
    for (int y = 0; y < image.height(); y += by) {
      // A band of rows at a time, in grey levels or at four bytes a pixel.
      const int rows = std::min(by, image.height() - y);
      const QImage band = image.copy(0, y, image.width(), rows)
                              .convertToFormat(grey ? QImage::Format_Grayscale8
                                                    : QImage::Format_ARGB32_Premultiplied);
      if (band.isNull()) return QImage();
      bool more = true;
      for (int i = 0; i < rows && more; ++i) {
        more = grey ? reducer.AddGrey(band.constScanLine(i), y + i)
                    : reducer.Add(reinterpret_cast<const QRgb*>(band.constScanLine(i)), y + i);
      }
      if (!more) break;
    }
    return out;
  } catch (const std::bad_alloc&) {
    return QImage();
  }
}

}  // namespace zeph
