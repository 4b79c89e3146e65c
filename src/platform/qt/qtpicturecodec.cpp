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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/qt/imagecontext.h"
#include "platform/qt/picturecontent.h"
#include "platform/qt/qtfont.h"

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

// A vector picture keeps its document and is drawn anew for every size asked for; the last
// drawing is kept, so that drawing it again at the same size is one copy.
class CVectorPicture final : public CPictureSource {
 public:
  CVectorPicture(QByteArray data, QByteArray format, QSize size)
      : m_data(std::move(data)), m_format(std::move(format)), m_size(size) {}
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
      m_kept = Draw(source, QSize(width, height), background);
      m_keptBand = source;
      m_keptBackground = background;
    }
    if (m_kept.isNull()) return nullptr;
    return std::make_unique<CQtBitmap>(m_kept);
  }

 private:
  QImage Draw(const QRect& source, QSize size, ColourRef background) const {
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

  QByteArray m_data;
  QByteArray m_format;
  QSize m_size;
  mutable QImage m_kept;  // the last drawing: of m_keptBand at its size, on m_keptBackground
  mutable QRect m_keptBand;
  mutable ColourRef m_keptBackground = 0;
};

// Every raster picture is drawn from 4 bytes a pixel, whatever its file stores: the limit holds
// for the picture as converted, so that an 8-bit picture cannot grow past it fourfold.
constexpr qint64 kPixelLimit = (qint64(kPictureAllocationLimitMb) << 20) / 4;

bool WithinLimit(qint64 width, qint64 height) {
  return width >= 0 && height >= 0 && (width == 0 || height <= kPixelLimit / width);
}

qint64 Pixels(QSize size) { return size.isValid() ? qint64(size.width()) * size.height() : -1; }

// The smallest of 1, 2, 4 ... that the sides of a picture of size are divided by to keep it
// within the budget.
int Reduction(QSize size) {
  int by = 1;
  while (qint64(size.width() / by) * (size.height() / by) > kPicturePixelBudget) by *= 2;
  return by;
}

bool IsJpeg(const QByteArray& format) { return format == "jpeg" || format == "jpg"; }

// How a raster picture is read, decided from what its file declares before anything is
// decoded.
struct RasterRead {
  int status = kPictureOk;  // otherwise refused so
  int reduction = 1;        // read at this part of each side by its format's own reader
};

RasterRead PlanRasterRead(QByteArrayView data, const QByteArray& format, QSize declared) {
  qint64 pixels = Pixels(declared);
  if (format == "gif") {
    // A GIF is painted on its screen, or on its first frame's extent where the screen has none,
    // while the size declared may be its first frame's; every frame's extent from the screen's
    // corner is bounded too. A damaged or cut-off file is left to the reader.
    const GifExtents gif = ReadGifExtents(data);
    if (gif.largest > kPixelLimit) return {kPictureOutOfMemory};
    pixels = std::max(pixels, Pixels(gif.canvas));
  }
  // Every picture but a JPEG is read whole first.
  if (pixels > kPixelLimit && !IsJpeg(format)) return {kPictureOutOfMemory};
  if (pixels <= kPicturePixelBudget) return {};
  if (pixels / kPicturePixelsPerFileByte > data.size()) return {kPictureOutOfMemory};
  if (!IsJpeg(format)) return {};  // read whole, then reduced
  // A JPEG is read at an eighth of its sides at the least; one read whole keeps all its
  // coefficients meanwhile, which must stay within twice the limit.
  const JpegFrame frame = ReadJpegFrame(data);
  if (frame.coefficientBytes > (qint64(kPictureAllocationLimitMb) << 20) * 2) {
    return {kPictureOutOfMemory};
  }
  const int reduction = Reduction(declared);
  if (reduction > 8) return {kPictureOutOfMemory};
  return {kPictureOk, reduction};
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
  if (content.elements > kVectorPictureElementLimit ||
      content.pathBytes > kVectorPicturePathLimitBytes || content.embeddedPixels < 0 ||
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
  status = kPictureOk;
  return std::make_unique<CVectorPicture>(std::move(data), format, size);
}

// Reduced by halves until within the budget, when it was read whole.
QImage WithinBudget(QImage image) {
  const int by = Reduction(image.size());
  if (by == 1) return image;
  return image.scaled(std::max(1, image.width() / by), std::max(1, image.height() / by),
                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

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
    const RasterRead plan = PlanRasterRead(data, format, declared);
    if (plan.status != kPictureOk) {
      status = plan.status;
      return nullptr;
    }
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
  }
  if (!reduced) {
    // A reader that made more than it declared is refused before the conversion.
    if (!WithinLimit(image.width(), image.height())) {
      status = kPictureOutOfMemory;
      return nullptr;
    }
    size = image.size();
    covered = size;
    image = WithinBudget(std::move(image));
  }
  if (image.format() != QImage::Format_ARGB32_Premultiplied) {
    // In place where the pixels keep their size.
    image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  if (image.isNull()) {
    status = kPictureOutOfMemory;
    return nullptr;
  }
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

CQtPictureCodec::CQtPictureCodec() { QImageReader::setAllocationLimit(kPictureAllocationLimitMb); }

std::unique_ptr<CPictureSource> CQtPictureCodec::LoadFile(const QString& path, int& status) {
  QByteArray data;
  status = ReadPictureFile(path, data);
  if (status != kPictureOk) return nullptr;
  return Decode(std::move(data), QFileInfo(path).suffix().toLower().toLatin1(), status);
}

std::unique_ptr<CPictureSource> CQtPictureCodec::LoadBytes(QByteArrayView bytes, int& status) {
  if (bytes.isEmpty()) {
    status = kPictureUnknownFormat;
    return nullptr;
  }
  return Decode(bytes.toByteArray(), QByteArray(), status);
}

const QImage* PictureBitmapImage(const CPictureBitmap& bitmap) {
  const auto* qt = dynamic_cast<const CQtBitmap*>(&bitmap);
  return qt != nullptr ? &qt->image() : nullptr;
}

}  // namespace zeph
