// Pictures bounded in time: a large raster picture kept within the pixel budget and drawn as
// it was, small files that claim huge pictures refused at once, vector pictures bounded by
// their content, and picture paths that are no plain file of a sane size refused unread.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "common/craftedpictures.h"
#include "common/fifowatchdog.h"
#include "common/statereset.h"
#include "platform/picturecodec.h"
#include "platform/qt/imagecontext.h"
#include "platform/qt/qtpicturecodec.h"
#include "support/log.h"
#include "support/picture.h"

namespace {

using namespace zeph::testing;

constexpr QRgb kGrey = 0xFF808080u;

QByteArray Gzipped(const QByteArray& data) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, MAX_WBITS + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
  QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = uInt(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(qsizetype(stream.total_out));
  deflateEnd(&stream);
  return out;
}

// The picture as it was drawn before pictures had a budget: its band cut out and scaled
// smoothly to the size, over the background.
QImage AsBefore(const QImage& whole, const QRect& band, QSize size, QRgb background) {
  QImage canvas(size, QImage::Format_RGB32);
  canvas.fill(background);
  const QImage part = whole.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                          .copy(band)
                          .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QPainter(&canvas).drawImage(0, 0, part);
  return canvas;
}

// The largest difference of a colour channel, and the mean over all channels.
std::pair<int, double> Difference(const QImage& a, const QImage& b) {
  int largest = 0;
  double total = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
        largest = std::max(largest, std::abs(d));
        total += std::abs(d);
      }
    }
  }
  return {largest, total / (3.0 * a.width() * a.height())};
}

class PictureBudgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.isValid());
    ResetThroughSupport();
    g_logFolder = m_folder.path();
    zeph::SetPictureCodec(&m_codec);
  }
  void TearDown() override {
    zeph::SetPictureCodec(nullptr);
    ResetThroughSupport();
  }

  std::unique_ptr<zeph::CPictureSource> Load(const QByteArray& bytes, int& status) {
    return m_codec.LoadBytes(bytes, status);
  }
  static QImage Rendered(const zeph::CPictureSource& picture, const QRect& band, QSize size,
                         QRgb background = kGrey) {
    const auto bitmap = picture.Render(
        {band.left(), band.top(), band.x() + band.width(), band.y() + band.height()}, size.width(),
        size.height(), zeph::MakeColour(qRed(background), qGreen(background), qBlue(background)));
    if (bitmap == nullptr) return QImage();
    return *zeph::PictureBitmapImage(*bitmap);
  }
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = m_folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
  }

  QTemporaryDir m_folder;
  zeph::CQtPictureCodec m_codec;
};

// Within the budget a picture is kept whole and every size and band is drawn exactly as
// before; the band is taken from the picture's own pixels without a copy.
TEST_F(PictureBudgetTest, PicturesWithinTheBudgetAreDrawnExactlyAsBefore) {
  QImage photo = PhotoLike(1200, 900);
  for (int i = 0; i < 900; i += 7) photo.setPixel(i, i % 900, qRgb(i % 256, 0, 255 - i % 256));
  int status = -1;
  const auto picture = Load(EncodedPicture(photo, "png"), status);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(status, zeph::kPictureOk);
  struct Case {
    QRect band;
    QSize size;
  };
  const Case cases[] = {
      {{0, 0, 1200, 900}, {300, 225}},    // whole, smaller
      {{0, 0, 1200, 900}, {1500, 1000}},  // whole, larger and stretched
      {{100, 50, 600, 600}, {200, 200}},  // a band
      {{1100, 0, 100, 900}, {100, 900}},  // a band at the edge at its own size: no scaling
      {{599, 449, 2, 2}, {40, 40}},       // two pixels by two
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.band.x() << "," << c.band.y() << " " << c.size.width());
    EXPECT_EQ(Rendered(*picture, c.band, c.size), AsBefore(photo, c.band, c.size, kGrey));
  }
}

// Beyond the budget a picture keeps its own size but is kept at half its sides: a JPEG read so
// by its reader, a PNG scaled down once read. Drawn at any size a screen or a page shows, the
// pixels are those of the whole picture within a few levels, every band in its place.
TEST_F(PictureBudgetTest, PicturesBeyondTheBudgetKeepTheirSizeAndLook) {
  const QImage photo = PhotoLike(4608, 4096);
  ASSERT_GT(qint64(photo.width()) * photo.height(), zeph::kPicturePixelBudget);
  for (const char* format : {"jpeg", "png"}) {
    SCOPED_TRACE(format);
    const QByteArray bytes = EncodedPicture(photo, format);
    // The file's own pixels, read whole as they were before.
    QImage whole;
    {
      QByteArray copy = bytes;
      QBuffer buffer(&copy);
      buffer.open(QIODevice::ReadOnly);
      ASSERT_TRUE(QImageReader(&buffer, format).read(&whole));
    }
    int status = -1;
    const auto picture = Load(bytes, status);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 4608);
    EXPECT_EQ(picture->Height(), 4096);
    const QRect bands[] = {{0, 0, 4608, 4096}, {2304, 0, 2304, 4096}, {1000, 3000, 640, 480}};
    for (const QRect& band : bands) {
      const QSize size(band.width() / 5, band.height() / 5);
      const auto [largest, mean] =
          Difference(Rendered(*picture, band, size), AsBefore(whole, band, size, kGrey));
      EXPECT_LE(largest, 3) << band.x() << "," << band.y();
      EXPECT_LT(mean, 0.3) << band.x() << "," << band.y();
    }
  }
}

// Zoomed far in (the whole picture at that size beyond the budget), the window shows what the
// whole picture drawn at that size would show there, directly and through the cache.
TEST_F(PictureBudgetTest, APictureZoomedFarInShowsWhatTheWholeOfItWouldShow) {
  const QImage photo = PhotoLike(420, 420);
  const QByteArray png = EncodedPicture(photo, "png");
  CImage image;
  image.LoadFromMemory(png.constData(), unsigned(png.size()));
  ASSERT_TRUE(image.IsOk());
  // Ten device pixels a picture pixel: 4,200 x 4,200; the window shows 600 x 400 of it.
  const zeph::DcRect rect{-1800, -2000, 2400, 2200};
  const QImage whole = photo.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                           .scaled(4200, 4200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage expected = whole.copy(1800, 2000, 600, 400).convertToFormat(QImage::Format_RGB32);
  for (int useCache : {0, 1}) {
    SCOPED_TRACE(useCache);
    QImage window(600, 400, QImage::Format_RGB32);
    window.fill(kGrey);
    zeph::CImageContext dc(window);
    ASSERT_EQ(image.Draw(&dc, rect, kFitStretch, useCache), 1);
    const auto [largest, mean] = Difference(window, expected);
    EXPECT_LE(largest, 3);
    EXPECT_LT(mean, 0.3);
  }
}

// A file too small for the pixels it claims is refused before anything is decoded; a JPEG
// beyond what an eighth of its sides keeps within the budget, or one whose coefficients
// would be kept whole beyond twice the limit, as well. A JPEG read a row at a time at a
// quarter of its sides loads, however large it claims to be within that.
TEST_F(PictureBudgetTest, ClaimsBeyondTheBudgetNeedTheBytesAndAReducedRead) {
  struct Case {
    const char* name;
    QByteArray bytes;
    int width;  // 0: refused as too large
    int height;
  };
  const Case cases[] = {
      {"a GIF screen of 65,066 x 500 in 26 bytes", ClaimingGif(65066, 500), 0, 0},
      // No screen width: the reader paints on the first frame's width and the screen's height.
      {"a GIF painted on 65,535 x 65,535",
       [] {
         QByteArray gif = ClaimingGif(0, 65535);
         gif[18] = char(0xFF);  // the frame 65,535 wide
         gif[19] = char(0xFF);
         return gif;
       }(),
       0, 0},
      {"a run-length BMP of 5,700 x 5,700 in about a kilobyte", ClaimingRunLengthBmp(5700), 0, 0},
      {"a JPEG of 30,000 x 30,000 in a few hundred bytes", ClaimingJpeg({30000, 30000}, false, 0),
       0, 0},
      {"a JPEG of 40,000 x 30,000: an eighth of its sides is beyond the budget",
       ClaimingJpeg({40000, 30000}, false, 1200000), 0, 0},
      {"a progressive JPEG of 12,000 x 8,000: 288 MB of coefficients",
       ClaimingJpeg({12000, 8000}, true, 100000), 0, 0},
      {"the same JPEG read a row at a time", ClaimingJpeg({12000, 8000}, false, 100000), 12000,
       8000},
      {"a progressive JPEG of 6,000 x 4,000", ClaimingJpeg({6000, 4000}, true, 30000), 6000, 4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetLogState();
    CImage image;
    image.LoadFromMemory(c.bytes.constData(), unsigned(c.bytes.size()));
    EXPECT_EQ(image.GetWidth(), c.width);
    EXPECT_EQ(image.GetHeight(), c.height);
    if (c.width == 0) {
      EXPECT_EQ(image.GetState(), kImageMissingFromMemory);
      ASSERT_EQ(g_logPosition, 2);
      EXPECT_EQ(g_logValues[1], zeph::kPictureOutOfMemory);
    }
  }
}

// A path that is no plain file, or a file larger than any picture, is refused before it is
// read, with the picture's own message; opening a FIFO does not wait for a writer.
TEST_F(PictureBudgetTest, PathsThatAreNoPlainFileOfASaneSizeAreRefusedUnread) {
  const QString fifo = m_folder.filePath(QStringLiteral("fifo.png"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString link = m_folder.filePath(QStringLiteral("link.png"));
  ASSERT_TRUE(QFile::link(fifo, link));
  const QString big = Write(QStringLiteral("big.png"), QByteArray("\x89PNG\r\n\x1a\n", 8));
  ASSERT_TRUE(QFile::resize(big, zeph::kPictureFileLimitBytes + 1));  // sparse
  const QString real = Write(QStringLiteral("real.png"), EncodedPicture(PhotoLike(40, 30), "png"));
  struct Case {
    const char* name;
    QString path;
    int status;
  };
  const Case cases[] = {
      {"a FIFO", fifo, zeph::kPictureGenericError},
      {"a link to a FIFO", link, zeph::kPictureGenericError},
      {"a device", QStringLiteral("/dev/zero"), zeph::kPictureGenericError},
      {"a file larger than any picture", big, zeph::kPictureOutOfMemory},
      {"a picture", real, zeph::kPictureOk},
  };
  FifoWatchdog watchdog(fifo);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    EXPECT_EQ(m_codec.LoadFile(c.path, status) != nullptr, c.status == zeph::kPictureOk);
    EXPECT_EQ(status, c.status);
    ResetLogState();
    CImage image;
    image.LoadFromFile(c.path);
    if (c.status == zeph::kPictureOk) {
      EXPECT_TRUE(image.IsOk());
      EXPECT_EQ(image.GetWidth(), 40);
      continue;
    }
    EXPECT_EQ(image.GetState(), kImageOtherError);
    EXPECT_EQ(image.GetStateMessage(), QStringLiteral("Error when showing a picture"));
    ASSERT_EQ(g_logPosition, 2);
    EXPECT_EQ(g_logValues[1], c.status);
  }
  EXPECT_FALSE(watchdog.Stop()) << "a load waited for a writer of the FIFO";
}

// An SVG is bounded by its elements, its path data, the pictures it embeds and its inflated
// size, and never takes a picture from another file (here a FIFO, which would never answer).
TEST_F(PictureBudgetTest, VectorPicturesAreBoundedByTheirContent) {
  const auto svg = [](const QByteArray& inside) {
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'"
           " width='40' height='30'>" +
           inside + "</svg>";
  };
  const auto rects = [](qint64 count) {
    QByteArray many;
    for (qint64 i = 0; i < count; ++i) many += "<rect width='1' height='1'/>";
    return many;
  };
  const auto image = [](const QByteArray& href) {
    return "<image x='0' y='0' width='40' height='30' xlink:href='" + href + "'/>";
  };
  const QString fifo = m_folder.filePath(QStringLiteral("linked.png"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  FifoWatchdog watchdog(fifo);
  const QByteArray red = [] {
    QImage small(4, 3, QImage::Format_RGB32);
    small.fill(qRgb(255, 0, 0));
    return EncodedPicture(small, "png");
  }();
  const QByteArray redSvg = svg(image("data:image/png;base64," + red.toBase64()));
  struct Case {
    const char* name;
    QByteArray bytes;
    int status;
  };
  const Case cases[] = {
      {"as many elements as allowed", svg(rects(zeph::kVectorPictureElementLimit - 1)),
       zeph::kPictureOk},
      {"one element more", svg(rects(zeph::kVectorPictureElementLimit)), zeph::kPictureOutOfMemory},
      {"too much path data",
       svg("<path d='M0 0" + QByteArray(zeph::kVectorPicturePathLimitBytes, ' ') + "'/>"),
       zeph::kPictureOutOfMemory},
      {"a picture taken from another file", svg(image(QFile::encodeName(fifo))),
       zeph::kPictureGenericError},
      {"an embedded picture", redSvg, zeph::kPictureOk},
      {"an embedded picture claiming 32.5 million pixels",
       svg(image("data:image/gif;base64," + ClaimingGif(65066, 500).toBase64())),
       zeph::kPictureOutOfMemory},
      {"an embedded vector picture", svg(image("data:image/svg+xml;base64," + redSvg.toBase64())),
       zeph::kPictureOutOfMemory},
      {"compressed", Gzipped(redSvg), zeph::kPictureOk},
      {"compressed, inflating beyond the limit",
       Gzipped(svg(QByteArray(zeph::kVectorPictureLimitBytes, ' '))), zeph::kPictureOutOfMemory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    const auto picture = Load(c.bytes, status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(picture != nullptr, c.status == zeph::kPictureOk);
  }
  EXPECT_FALSE(watchdog.Stop()) << "the linked FIFO was opened";
  // What is embedded is drawn, compressed or not, the same.
  int status = -1;
  const auto plain = Load(redSvg, status);
  const auto compressed = Load(Gzipped(redSvg), status);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(compressed, nullptr);
  const QImage drawn = Rendered(*plain, {0, 0, 40, 30}, {80, 60});
  EXPECT_EQ(drawn.pixel(40, 30), qRgb(255, 0, 0));
  EXPECT_EQ(Rendered(*compressed, {0, 0, 40, 30}, {80, 60}), drawn);
}

// The last drawing of a vector picture is kept, and given again only for the same band, size
// and background.
TEST_F(PictureBudgetTest, AVectorPicturesKeptDrawingServesOnlyItsOwnRequest) {
  const QByteArray svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
      "<rect x='0' y='0' width='50' height='100' fill='#00ff00'/></svg>";
  int status = -1;
  const auto picture = Load(svg, status);
  ASSERT_NE(picture, nullptr);
  const QImage first = Rendered(*picture, {0, 0, 100, 100}, {100, 100});
  EXPECT_EQ(first.pixel(10, 10), qRgb(0, 255, 0));
  EXPECT_EQ(first.pixel(90, 10), kGrey);
  EXPECT_EQ(Rendered(*picture, {0, 0, 100, 100}, {100, 100}), first);
  EXPECT_EQ(Rendered(*picture, {0, 0, 100, 100}, {100, 100}, 0xFFFFFFFFu).pixel(90, 10),
            0xFFFFFFFFu);
  EXPECT_EQ(Rendered(*picture, {50, 0, 100, 100}, {100, 100}).pixel(10, 10), kGrey);
  EXPECT_EQ(Rendered(*picture, {0, 0, 100, 100}, {50, 50}).size(), QSize(50, 50));
  EXPECT_EQ(Rendered(*picture, {0, 0, 100, 100}, {100, 100}), first);
}

}  // namespace
