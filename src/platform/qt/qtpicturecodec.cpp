#include "platform/qt/qtpicturecodec.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/qt/imagecontext.h"
#include "platform/qt/picturecontent.h"
#include "platform/qt/qtbitmap.h"
#include "platform/qt/qtfont.h"
#include "platform/qt/reducedread.h"
#include "platform/qt/vectorpicture.h"
#include "platform/qt/webpread.h"

namespace zeph {
namespace {

QRect ToQRect(const DcRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The pixels of part of an image, shared with it rather than copied: valid while the image is.
QImage SharedPart(const QImage& image, const QRect& part) {
  const uchar* first = image.constBits() + qsizetype(part.y()) * image.bytesPerLine() +
                       qsizetype(part.x()) * (image.depth() / 8);
  return QImage(first, part.width(), part.height(), image.bytesPerLine(), image.format());
}

RasterDrawWork g_rasterWork;

void CountRasterDraw(QSize made) {
  ++g_rasterWork.draws;
  g_rasterWork.lastSize = made;
  g_rasterWork.mostPixels = std::max(g_rasterWork.mostPixels, qint64(made.width()) * made.height());
}

class CRasterPicture final : public CPictureSource {
 public:
  // image shows the part covered (from the corner) of a picture of size pixels.
  CRasterPicture(QImage image, QSize size, QSize covered)
      : m_image(std::move(image)), m_size(size), m_covered(covered) {}
  int Width() const override { return m_size.width(); }
  int Height() const override { return m_size.height(); }
  bool IsVector() const override { return false; }
  std::unique_ptr<CPictureBitmap> Render(const DcRect& band, int width, int height,
                                         ColourRef background, RenderWhen) const override {
    if (width <= 0 || height <= 0) return nullptr;
    const QRect own = ToQRect(band).intersected(QRect(QPoint(0, 0), m_size));
    if (own.isEmpty()) return nullptr;
    const QRect source = InImage(own);
    QImage canvas = PictureCanvas(width, height, background);
    if (canvas.isNull()) return nullptr;
    CountRasterDraw(QSize(width, height));
    QImage part = source == m_image.rect() ? m_image : SharedPart(m_image, source);
    if (part.size() != QSize(width, height)) {
      part = part.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (part.isNull()) return nullptr;
    QPainter painter(&canvas);
    painter.drawImage(0, 0, part);
    painter.end();
    return std::make_unique<CQtBitmap>(std::move(canvas));
  }

 private:
  // The image's pixels under a rectangle of the picture's own pixels; the same rectangle
  // when the image has every pixel of the picture.
  QRect InImage(const QRect& own) const {
    if (m_image.size() == m_covered) return own.intersected(m_image.rect());
    const int across = m_image.width();
    const int down = m_image.height();
    // From the picture's pixels to the image's, outwards.
    const auto scaled = [](qint64 at, qint64 to, qint64 from, bool up) {
      return int(up ? (at * to + from - 1) / from : at * to / from);
    };
    const int left = std::min(scaled(own.x(), across, m_covered.width(), false), across - 1);
    const int top = std::min(scaled(own.y(), down, m_covered.height(), false), down - 1);
    const int right = std::clamp(
        scaled(qint64(own.x()) + own.width(), across, m_covered.width(), true), left + 1, across);
    const int bottom = std::clamp(
        scaled(qint64(own.y()) + own.height(), down, m_covered.height(), true), top + 1, down);
    return QRect(left, top, right - left, bottom - top);
  }

  QImage m_image;  // Format_ARGB32_Premultiplied
  QSize m_size;
  QSize m_covered;
};

qint64 Pixels(QSize size) { return size.isValid() ? qint64(size.width()) * size.height() : -1; }

// The most bytes a reader may make a picture of, and the most pixels of a picture at 4 bytes a
// pixel, as every raster picture is drawn.
constexpr qint64 kAllocationLimitBytes = qint64(kPictureAllocationLimitMb) << 20;
constexpr qint64 kPixelLimit = kAllocationLimitBytes / 4;
// The most pixels a reader makes, at the 4 bytes a pixel that it counts.
constexpr qint64 kReaderPixelLimit = (qint64(kPictureReaderLimitMb) << 20) / 4;

// The bits a pixel takes in the format a reader makes; 32 where it does not say.
int BitsPerPixel(QImage::Format format) {
  return format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
}

// The bytes a picture of pixels takes at bits a pixel.
qint64 BytesOf(qint64 pixels, int bits) { return (pixels * bits + 7) / 8; }

// The smallest of 1, 2, 4 ... that the sides of a picture of size are divided by to keep it
// within the budget.
int Reduction(QSize size) {
  int by = 1;
  while (qint64(std::max(1, size.width() / by)) * std::max(1, size.height() / by) >
         kPicturePixelBudget) {
    by *= 2;
  }
  return by;
}

bool IsJpeg(const QByteArray& format) { return format == "jpeg" || format == "jpg"; }

// How a raster picture is read, decided from what its file declares before anything is
// decoded.
struct RasterRead {
  int status = kPictureOk;  // otherwise refused so
  int reduction = 1;        // read at this part of each side
  bool pngRows = false;     // read a row at a time by our own reading, else by its format's reader
  qint64 largest = 0;       // refused as too large: the most pixels a picture of its kind may have
  bool webpScaled = false;  // decoded by libwebp straight into the kept pixels
};

RasterRead TooLarge(qint64 largest) { return {kPictureOutOfMemory, 1, false, largest}; }
RasterRead Damaged() { return {kPictureGenericError}; }

// A picture is judged by what its format says it holds, not by the size of its file: a few
// bytes that claim millions of pixels cannot hold them, while a scan of black and white packs
// millions of pixels into a few kilobytes.
RasterRead PlanRasterRead(QByteArrayView data, const QByteArray& format, QSize declared,
                          QImage::Format produced) {
  qint64 pixels = Pixels(declared);
  if (format == "gif") {
    // A GIF is painted on its screen, or on its first frame's extent where the screen has none,
    // while the size declared may be its first frame's. Every frame's extent from the screen's
    // corner is bounded; and a screen far larger than what its frames' data can paint holds
    // nothing but its background: it is refused, as a few bytes would cost it all.
    const GifExtents gif = ReadGifExtents(data);
    if (gif.largest > kPixelLimit) return TooLarge(kPixelLimit);
    pixels = std::max(pixels, Pixels(gif.canvas));
    if (pixels > 4 * gif.paintable + (qint64(1) << 20)) return Damaged();
  }
  if (format == "png") {
    const PngInfo png = ReadPngInfo(data);
    if (png.valid) {
      // Its rows must be in its image data: packed tighter than that, they are next to
      // nothing but the same byte (a few bytes that claim millions of pixels).
      if (png.InflatedBytes() > png.MostInflatedBytes()) return Damaged();
      const bool wide = png.bitDepth == 16;  // read whole at 8 bytes a pixel
      if (!png.interlaced && (pixels > kPicturePixelBudget ||
                              BytesOf(pixels, wide ? 64 : 32) > kAllocationLimitBytes)) {
        const int reduction = Reduction(declared);
        if (reduction > kPngMostReduction) {
          return TooLarge(kPicturePixelBudget * kPngMostReduction * kPngMostReduction);
        }
        return {kPictureOk, reduction, true};
      }
    }
  }
  if (format == "webp") {
    // Scaled as it is decoded, so that only what its decoder works with and the kept pixels
    // are held; an animation is left to its format's reader, which reads its first frame.
    const WebpInfo webp = ReadWebpInfo(data);
    if (webp.valid && !webp.animated) {
      const int reduction = Reduction(webp.size);
      const qint64 bytes =
          webp.workingBytes + BytesOf(Pixels(ReducedSize(webp.size, reduction)), 32);
      // As a JPEG's coefficients, within twice the limit.
      if (bytes > kAllocationLimitBytes * 2) {
        return TooLarge(Pixels(webp.size) * (kAllocationLimitBytes * 2) / bytes);
      }
      RasterRead plan;
      plan.reduction = reduction;
      plan.webpScaled = true;
      return plan;
    }
  }
  if (IsJpeg(format)) {
    const JpegFrame frame = ReadJpegFrame(data);
    if (pixels > kPicturePixelBudget) {
      // Read at an eighth of its sides at the least; one read whole keeps all its
      // coefficients meanwhile, which must stay within twice the limit.
      if (frame.coefficientBytes > kAllocationLimitBytes * 2) {
        return TooLarge(pixels * (kAllocationLimitBytes * 2) / frame.coefficientBytes);
      }
      if (Reduction(declared) > kJpegMostReduction) {
        return TooLarge(kPicturePixelBudget * kJpegMostReduction * kJpegMostReduction);
      }
    }
    // Each block of each component takes at least a bit of Huffman-coded data (a sixteenth of
    // one where coded arithmetically): a file shorter than that cannot hold the picture.
    if (frame.blocks > qint64(data.size()) * 8 * (frame.arithmetic ? 16 : 1)) return Damaged();
    if (pixels <= kPicturePixelBudget) return {};
    return {kPictureOk, Reduction(declared)};
  }
  // Every other picture is read whole first, in the format its reader makes (a picture of
  // black and white at a bit a pixel), then reduced if beyond the budget. A TIFF or a WebP may
  // pack a scan of black and white tighter than any ratio; a picture of another format beyond
  // the budget must come in a file of at least a byte for kPicturePixelsPerFileByte pixels
  // (a run-length bitmap can end its picture in two bytes).
  if (pixels > kPicturePixelBudget && format != "gif" && format != "png" && format != "tiff" &&
      format != "webp" && pixels / kPicturePixelsPerFileByte > data.size()) {
    return Damaged();
  }
  const int bits = format == "gif" ? 32 : BitsPerPixel(produced);
  const qint64 largest = std::min(kAllocationLimitBytes * 8 / bits, kReaderPixelLimit);
  if (pixels > largest) return TooLarge(largest);
  return {};
}

int StatusOf(QImageReader::ImageReaderError error) {
  switch (error) {
    case QImageReader::FileNotFoundError:
      return kPictureFileNotFound;
    case QImageReader::UnsupportedFormatError:
      return kPictureUnknownFormat;
    default:
      return kPictureGenericError;
  }
}

// The content's own format; a name's extension counts only for formats without a signature.
QByteArray FormatOf(QBuffer& buffer, const QByteArray& formatHint) {
  // WebP is read by libwebp, with or without a plugin of Qt's for it.
  const QByteArray head = buffer.peek(12);
  if (head.size() == 12 && head.startsWith("RIFF") && head.endsWith("WEBP")) return "webp";
  QByteArray format = QImageReader::imageFormat(&buffer);
  if (format.isEmpty() && !formatHint.isEmpty() &&
      QImageReader::supportedImageFormats().contains(formatHint)) {
    format = formatHint;
  }
  buffer.seek(0);
  return format;
}

// The pixels a picture embedded in a vector picture declares: -1 when it declares none, and
// for a vector picture, which would hold more.
qint64 EmbeddedPixels(const QByteArray& bytes) {
  QByteArray data = bytes;
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return -1;
  const QByteArray format = FormatOf(buffer, QByteArray());
  if (format.isEmpty()) return 0;  // nothing reads it: nothing is drawn
  if (format == "svg" || format == "svgz") return -1;
  QImageReader reader(&buffer, format);
  qint64 pixels = Pixels(reader.size());
  if (pixels >= 0 && format == "gif")
    pixels = std::max(pixels, Pixels(ReadGifExtents(data).canvas));
  return pixels;
}

std::unique_ptr<CPictureSource> DecodeVector(QByteArray data, QByteArray format, int& status) {
  if (format == "svgz") {
    QByteArray plain;
    if (!InflateGzip(data, kVectorPictureLimitBytes, plain)) {
      status = kPictureOutOfMemory;
      return nullptr;
    }
    data = std::move(plain);
    format = "svg";
  }
  if (data.size() > kVectorPictureLimitBytes) {
    status = kPictureOutOfMemory;
    return nullptr;
  }
  const SvgContent content =
      ScanSvg(data, kVectorPictureElementLimit, kVectorPicturePathLimitBytes, EmbeddedPixels);
  if (content.external) {
    status = kPictureGenericError;
    return nullptr;
  }
  if (content.cyclic) {
    status = kPictureGenericError;
    return nullptr;
  }
  if (content.elements > kVectorPictureElementLimit ||
      content.drawnElements > kVectorPictureElementLimit ||
      content.pathBytes > kVectorPicturePathLimitBytes ||
      content.segments > kVectorPictureSegmentLimit || content.embeddedPixels < 0 ||
      content.embeddedPixels > kPicturePixelBudget) {
    status = kPictureOutOfMemory;
    return nullptr;
  }
  return LoadVectorPicture(std::move(data), status);
}

// What the last load made; see LastPictureLoadWork.
PictureLoadWork g_lastLoadWork;
// The most pixels of a picture of the kind last refused as too large.
qint64 g_largestPixels = 0;

std::unique_ptr<CPictureSource> DecodeRaster(QByteArray data, const QByteArray& format,
                                             int& status) {
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) {
    status = kPictureGenericError;
    return nullptr;
  }
  QImage image;
  bool reduced = false;
  QSize size;     // the picture's own
  QSize covered;  // the part of it the image shows
  {
    // The reader is gone before the conversion: a reader may keep a share of the picture it
    // gave, and a shared picture cannot be converted in place.
    QImageReader reader(&buffer, format);
    QSize declared = reader.size();
    if (format == "webp") {
      const WebpInfo webp = ReadWebpInfo(data);
      if (webp.valid) declared = webp.size;
    }
    const RasterRead plan = PlanRasterRead(data, format, declared, reader.imageFormat());
    if (plan.status != kPictureOk) {
      status = plan.status;
      g_largestPixels = plan.largest;
      return nullptr;
    }
    if (plan.webpScaled) {
      // The whole picture averaged into the kept pixels.
      if (!ReadWebpScaled(data, ReducedSize(declared, plan.reduction), image)) {
        status = kPictureGenericError;
        return nullptr;
      }
      g_lastLoadWork.decodedPixels = Pixels(declared);
      size = declared;
      covered = declared;
      reduced = true;
    } else if (plan.pngRows) {
      qint64 decoded = 0;
      const bool read = ReadPngReduced(data, plan.reduction, image, covered, decoded);
      g_lastLoadWork.decodedPixels = decoded;
      if (!read) {
        status = kPictureGenericError;
        return nullptr;
      }
      size = declared;
      reduced = true;
    } else {
      if (plan.reduction > 1) {
        // Read at a part of its sides by the reader itself, whole blocks of pixels each; the
        // last few columns and rows short of a whole block are left out.
        const QSize kept(declared.width() / plan.reduction, declared.height() / plan.reduction);
        covered = kept * plan.reduction;
        reader.setClipRect(QRect(QPoint(0, 0), covered));
        reader.setScaledSize(kept);
        size = declared;
        reduced = true;
      }
      if (!reader.read(&image) || image.isNull()) {
        status = StatusOf(reader.error());
        return nullptr;
      }
      g_lastLoadWork.decodedPixels = Pixels(image.size());
    }
  }
  if (!reduced) {
    // A reader that made more than it declared is refused before anything more is made of it.
    if (image.sizeInBytes() > kAllocationLimitBytes) {
      status = kPictureOutOfMemory;
      g_largestPixels = kAllocationLimitBytes * 8 / image.depth();
      return nullptr;
    }
    size = image.size();
    covered = size;
    const int by = Reduction(size);
    if (by > 1) {
      // A band of rows at a time, so that a picture of a bit a pixel never takes four.
      image = ReduceImage(image, by);
      covered = CoveredSize(size, by);
    }
  }
  if (image.format() != QImage::Format_ARGB32_Premultiplied) {
    // In place where the pixels keep their size.
    image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  if (image.isNull()) {
    status = kPictureOutOfMemory;
    return nullptr;
  }
  g_lastLoadWork.keptPixels = Pixels(image.size());
  status = kPictureOk;
  return std::make_unique<CRasterPicture>(std::move(image), size, covered);
}

std::unique_ptr<CPictureSource> Decode(QByteArray data, const QByteArray& formatHint, int& status) {
  QByteArray format;
  {
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) {
      status = kPictureGenericError;
      return nullptr;
    }
    format = FormatOf(buffer, formatHint);
  }
  if (format.isEmpty()) {
    status = kPictureUnknownFormat;
    return nullptr;
  }
  if (format == "svg" || format == "svgz") return DecodeVector(std::move(data), format, status);
  return DecodeRaster(std::move(data), format, status);
}

// Opens without blocking and reads a picture file whole, after refusing what is not a plain
// file (a FIFO would never answer, a device never end) or is larger than any picture could be.
int ReadPictureFile(const QString& path, QByteArray& data) {
  const QByteArray name = QFile::encodeName(path);
  struct stat status {};
  if (::stat(name.constData(), &status) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? kPictureFileNotFound : kPictureGenericError;
  }
  if (!S_ISREG(status.st_mode)) return kPictureGenericError;
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? kPictureFileNotFound : kPictureGenericError;
  // What was opened is looked at again: the name may have been given to something else since.
  int result = kPictureOk;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    result = kPictureGenericError;
  } else if (status.st_size > kPictureFileLimitBytes) {
    result = kPictureOutOfMemory;
  } else {
    data.resize(qsizetype(status.st_size));
    qsizetype done = 0;
    while (done < data.size()) {
      const ssize_t got = ::read(fd, data.data() + done, size_t(data.size() - done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        result = kPictureGenericError;
        break;
      }
      if (got == 0) break;  // the file got shorter meanwhile
      done += got;
    }
    data.resize(done);
  }
  ::close(fd);
  return result;
}

}  // namespace

CQtPictureCodec::CQtPictureCodec() { QImageReader::setAllocationLimit(kPictureReaderLimitMb); }

std::unique_ptr<CPictureSource> CQtPictureCodec::LoadFile(const QString& path, int& status) {
  g_lastLoadWork = {};
  g_largestPixels = 0;
  QByteArray data;
  status = ReadPictureFile(path, data);
  if (status != kPictureOk) return nullptr;
  return Decode(std::move(data), QFileInfo(path).suffix().toLower().toLatin1(), status);
}

std::unique_ptr<CPictureSource> CQtPictureCodec::LoadBytes(QByteArrayView bytes, int& status) {
  g_lastLoadWork = {};
  g_largestPixels = 0;
  if (bytes.isEmpty()) {
    status = kPictureUnknownFormat;
    return nullptr;
  }
  return Decode(bytes.toByteArray(), QByteArray(), status);
}

qint64 CQtPictureCodec::LargestPixels() const { return g_largestPixels; }

PictureLoadWork LastPictureLoadWork() { return g_lastLoadWork; }

RasterDrawWork LastRasterDrawWork() { return g_rasterWork; }

void ResetRasterDrawWork() { g_rasterWork = {}; }

const QImage* PictureBitmapImage(const CPictureBitmap& bitmap) {
  const auto* qt = dynamic_cast<const CQtBitmap*>(&bitmap);
  return qt != nullptr ? &qt->image() : nullptr;
}

}  // namespace zeph
