#include "platform/qt/webpread.h"

#include <webp/decode.h>
#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <new>

namespace zeph {
namespace {

// Bits of a lossless bitstream, least significant first; 0 past its end.
class CBits {
 public:
  explicit CBits(QByteArrayView data) : m_data(data) {}
  int Read(int count) {
    int value = 0;
    for (int i = 0; i < count; ++i, ++m_at) {
      const qsizetype byte = m_at / 8;
      const int bit = byte < m_data.size() ? (quint8(m_data[byte]) >> (m_at % 8)) & 1 : 0;
      value |= bit << i;
    }
    return value;
  }

 private:
  QByteArrayView m_data;
  qint64 m_at = 0;
};

// The payload of the file's first chunk named fourCc, or an empty view.
QByteArrayView Chunk(QByteArrayView data, const char* fourCc) {
  qsizetype at = 12;  // past "RIFF", its size and "WEBP"
  while (at + 8 <= data.size()) {
    const qint64 size = qFromLittleEndian<quint32>(data.data() + at + 4);
    const qsizetype payload = at + 8;
    if (data.sliced(at, 4) == QByteArrayView(fourCc, 4)) {
      return data.sliced(payload, qsizetype(std::min<qint64>(size, data.size() - payload)));
    }
    if (size > data.size() - payload) break;
    at = payload + qsizetype(size) + (size & 1);
  }
  return {};
}

// The pixels across a lossless picture's decoder keeps for every row: its colour-indexing
// transform packs two, four or eight pixels of a picture of at most 16, 4 or 2 colours into
// one. Read from the transforms ahead of the first one that carries data of its own, as an
// encoder writes the palette first; width where none packs.
int PackedWidth(QByteArrayView lossless, int width) {
  CBits bits(lossless);
  if (bits.Read(8) != 0x2F) return width;
  bits.Read(14 + 14 + 1 + 3);  // the size, alpha and version
  while (bits.Read(1) == 1) {
    const int type = bits.Read(2);
    if (type == 2) continue;  // subtracting green carries no data
    if (type != 3) break;     // a predictor or colour transform: its data follows
    const int colours = bits.Read(8) + 1;
    const int shift = colours > 16 ? 0 : colours > 4 ? 1 : colours > 2 ? 2 : 3;
    return (width + (1 << shift) - 1) >> shift;
  }
  return width;
}

}  // namespace

WebpInfo ReadWebpInfo(QByteArrayView data) {
  WebpInfo info;
  WebPBitstreamFeatures features;
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  if (WebPGetFeatures(bytes, size_t(data.size()), &features) != VP8_STATUS_OK) return info;
  info.valid = true;
  info.animated = features.has_animation != 0;
  info.size = QSize(features.width, features.height);
  const qint64 width = features.width;
  const qint64 height = features.height;
  // A few rows of every channel, and the scaler's sums.
  const qint64 rows = width * 4 * 32;
  const QByteArrayView lossless = Chunk(data, "VP8L");
  if (!lossless.isEmpty() || features.format == 2) {
    info.workingBytes = qint64(PackedWidth(lossless, features.width)) * height * 4 + rows;
  } else {
    // A lossy picture's alpha is decoded whole, a byte a pixel, and kept so.
    info.workingBytes = (features.has_alpha != 0 ? width * height * 2 : 0) + rows;
  }
  return info;
}

bool ReadWebpScaled(QByteArrayView data, QSize kept, QImage& image) {
  image = QImage();
  if (kept.isEmpty()) return false;
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return false;
  QImage out(kept, QImage::Format_ARGB32_Premultiplied);
  if (out.isNull()) return false;
  // Qt's premultiplied pixels in memory, as the decoder writes them.
  config.output.colorspace = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? MODE_bgrA : MODE_Argb;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = out.bits();
  config.output.u.RGBA.stride = int(out.bytesPerLine());
  config.output.u.RGBA.size = size_t(out.sizeInBytes());
  config.options.use_threads = 0;
  WebPBitstreamFeatures features;
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  if (WebPGetFeatures(bytes, size_t(data.size()), &features) != VP8_STATUS_OK) return false;
  if (kept != QSize(features.width, features.height)) {
    config.options.use_scaling = 1;
    config.options.scaled_width = kept.width();
    config.options.scaled_height = kept.height();
  }
  const VP8StatusCode status = WebPDecode(bytes, size_t(data.size()), &config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) return false;
  image = std::move(out);
  return true;
}

}  // namespace zeph
