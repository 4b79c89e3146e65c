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
#include "platform/qt/qtfont.h"
#include "platform/qt/reducedread.h"

namespace zeph {
namespace {

QRect ToQRect(const DcRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

class CQtBitmap final : public CPictureBitmap {
 public:
  explicit CQtBitmap(QImage image);
  int Width() const override { return m_image.width(); }
  int Height() const override { return m_image.height(); }
  bool DrawTo(CDrawContext& dc, int x, int y) const override;
  const QImage& image() const { return m_image; }

 private:
  void DrawAsRuns(CDrawContext& dc, int x, int y) const;

  QImage m_image;  // Format_RGB32
  // The pixels as a back buffer keeps saved pixels, which every back buffer puts back with
  // one copy; null when they could not be made.
  std::unique_ptr<CSavedBits> m_bits;
};

CQtBitmap::CQtBitmap(QImage image) : m_image(std::move(image)) {
  QImage shared = m_image;  // the context only reads it: no copy is made
  CImageContext source(shared);
  m_bits = source.CreateSavedBits(m_image.width(), m_image.height());
  if (m_bits != nullptr && !source.SaveBits(*m_bits, 0, 0)) m_bits.reset();
}

bool CQtBitmap::DrawTo(CDrawContext& dc, int x, int y) const {
  if (m_bits != nullptr && dc.RestoreBits(*m_bits, x, y)) return true;
  DrawAsRuns(dc, x, y);
  return true;
}

// For contexts that take no back buffer's pixels (printers): the visible part goes over as
// runs of equal pixels along each row.
void CQtBitmap::DrawAsRuns(CDrawContext& dc, int x, int y) const {
  const DcRect clip = dc.GetClipBox();
  const int left = std::max(x, clip.left);
  const int right = std::min<qint64>(qint64(x) + m_image.width(), clip.right);
  const int top = std::max(y, clip.top);
  const int bottom = std::min<qint64>(qint64(y) + m_image.height(), clip.bottom);
  for (int row = top; row < bottom; ++row) {
    const auto* pixels = reinterpret_cast<const QRgb*>(m_image.constScanLine(row - y));
    int start = left;
    while (start < right) {
      const QRgb colour = pixels[start - x] & 0x00FFFFFFu;
      int end = start + 1;
      while (end < right && (pixels[end - x] & 0x00FFFFFFu) == colour) ++end;
      dc.FillRect({start, row, end, row + 1},
                  MakeColour(qRed(colour), qGreen(colour), qBlue(colour)));
      start = end;
    }
  }
}

// An opaque image of size filled with background, for drawing a picture onto.
QImage Canvas(int width, int height, ColourRef background) {
  QImage canvas(width, height, QImage::Format_RGB32);
  if (!canvas.isNull()) canvas.fill(ToQColor(background));
  return canvas;
}

// The pixels of part of an image, shared with it rather than copied: valid while the image is.
QImage SharedPart(const QImage& image, const QRect& part) {
  const uchar* first = image.constBits() + qsizetype(part.y()) * image.bytesPerLine() +
                       qsizetype(part.x()) * (image.depth() / 8);
  return QImage(first, part.width(), part.height(), image.bytesPerLine(), image.format());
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
                                         ColourRef background) const override {
    if (width <= 0 || height <= 0) return nullptr;
    const QRect own = ToQRect(band).intersected(QRect(QPoint(0, 0), m_size));
    if (own.isEmpty()) return nullptr;
    const QRect source = InImage(own);
    QImage canvas = Canvas(width, height, background);
    if (canvas.isNull()) return nullptr;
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

// What the vector pictures drew; see LastVectorDrawWork.
VectorDrawWork g_vectorWork;

// A vector picture keeps its document and is drawn anew for every size asked for; the last
// drawing is kept, so that drawing it again at the same size is one copy. Drawn larger than
// its work allows, it is drawn whole once at the largest scale within it, and every larger
// view is cut from that drawing and scaled.
class CVectorPicture final : public CPictureSource {
 public:
  // workAtOwnSize: the work of a drawing of it at its own size.
  CVectorPicture(QByteArray data, QByteArray format, QSize size, double workAtOwnSize)
      : m_data(std::move(data)),
        m_format(std::move(format)),
        m_size(size),
        m_workAtOwnSize(workAtOwnSize) {}
  int Width() const override { return m_size.width(); }
  int Height() const override { return m_size.height(); }
  bool IsVector() const override { return true; }
  std::unique_ptr<CPictureBitmap> Render(const DcRect& band, int width, int height,
                                         ColourRef background) const override {
    if (width <= 0 || height <= 0) return nullptr;
    const QRect source = ToQRect(band);
    if (source.isEmpty()) return nullptr;
    if (m_kept.isNull() || source != m_keptBand || m_kept.size() != QSize(width, height) ||
        background != m_keptBackground) {
      const double scale =
          std::max(double(width) / source.width(), double(height) / source.height());
      m_kept = scale <= MostScale() ? Draw(source, QSize(width, height), scale, background)
                                    : FromWhole(source, QSize(width, height), background);
      m_keptBand = source;
      m_keptBackground = background;
    }
    if (m_kept.isNull()) return nullptr;
    return std::make_unique<CQtBitmap>(m_kept);
  }

 private:
  double MostScale() const {
    return m_workAtOwnSize > 0 ? kVectorPictureDrawWork / m_workAtOwnSize : 1e9;
  }

  QImage Draw(const QRect& source, QSize size, double scale, ColourRef background) const {
    ++g_vectorWork.draws;
    g_vectorWork.lastWork = m_workAtOwnSize * scale;
    g_vectorWork.lastSize = size;
    QByteArray data = m_data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return QImage();
    QImageReader reader(&buffer, m_format);
    reader.setClipRect(source);
    reader.setScaledSize(size);
    reader.setBackgroundColor(ToQColor(background));
    const QImage drawn = reader.read();
    if (drawn.isNull()) return QImage();
    QImage canvas = Canvas(size.width(), size.height(), background);
    if (canvas.isNull()) return QImage();
    QPainter painter(&canvas);
    painter.drawImage(0, 0, drawn);
    painter.end();
    return canvas;
  }

  // The band cut from the whole picture drawn at the most scale (within the pixel budget as
  // well), scaled to size.
  QImage FromWhole(const QRect& source, QSize size, ColourRef background) const {
    const QRect own(QPoint(0, 0), m_size);
    if (m_whole.isNull() || background != m_wholeBackground) {
      const double scale =
          std::min(MostScale(), std::sqrt(double(kPicturePixelBudget) / (double(Pixels(m_size)))));
      const QSize whole(std::max(1, int(m_size.width() * scale)),
                        std::max(1, int(m_size.height() * scale)));
      m_whole = Draw(own, whole, scale, background);
      m_wholeBackground = background;
      if (m_whole.isNull()) return QImage();
    }
    const double across = double(m_whole.width()) / m_size.width();
    const double down = double(m_whole.height()) / m_size.height();
    const QRectF part(source.x() * across, source.y() * down, source.width() * across,
                      source.height() * down);
    QImage canvas = Canvas(size.width(), size.height(), background);
    if (canvas.isNull()) return QImage();
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, size.width(), size.height()), m_whole, part);
    painter.end();
    return canvas;
  }

  QByteArray m_data;
  QByteArray m_format;
  QSize m_size;
  double m_workAtOwnSize;  // the work of a drawing of it at its own size
  mutable QImage m_kept;   // the last drawing: of m_keptBand at its size, on m_keptBackground
  mutable QRect m_keptBand;
  mutable ColourRef m_keptBackground = 0;
  mutable QImage m_whole;  // drawn whole at the most scale, once needed
  mutable ColourRef m_wholeBackground = 0;
};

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
  QSize size;
  {
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) {
      status = kPictureGenericError;
      return nullptr;
    }
    size = QImageReader(&buffer, format).size();
  }
  if (!size.isValid() || size.isEmpty()) {
    status = kPictureGenericError;
    return nullptr;
  }
  // The document's units to the picture's pixels.
  const double perUnit = content.viewBox.isEmpty()
                             ? 1.0
                             : std::max(size.width() / content.viewBox.width(),
                                        size.height() / content.viewBox.height());
  const double work = content.work * perUnit;
  if (work / 8 > kVectorPictureDrawWork) {
    status = kPictureOutOfMemory;
    return nullptr;
  }
  status = kPictureOk;
  return std::make_unique<CVectorPicture>(std::move(data), format, size, work);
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
    const QSize declared = reader.size();
    const RasterRead plan = PlanRasterRead(data, format, declared, reader.imageFormat());
    if (plan.status != kPictureOk) {
      status = plan.status;
      g_largestPixels = plan.largest;
      return nullptr;
    }
    if (plan.pngRows) {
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

VectorDrawWork LastVectorDrawWork() { return g_vectorWork; }

const QImage* PictureBitmapImage(const CPictureBitmap& bitmap) {
  const auto* qt = dynamic_cast<const CQtBitmap*>(&bitmap);
  return qt != nullptr ? &qt->image() : nullptr;
}

}  // namespace zeph
