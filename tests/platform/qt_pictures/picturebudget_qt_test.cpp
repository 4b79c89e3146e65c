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
#include "common/peakheap.h"
#include "common/statereset.h"
#include "platform/picturecodec.h"
#include "platform/qt/imagecontext.h"
#include "platform/qt/qtpicturecodec.h"
#include "platform/qt/vectorpicture.h"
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

 public:
  static QImage Rendered(const zeph::CPictureSource& picture, const QRect& band, QSize size,
                         QRgb background = kGrey) {
    const auto bitmap = picture.Render(
        {band.left(), band.top(), band.x() + band.width(), band.y() + band.height()}, size.width(),
        size.height(), zeph::MakeColour(qRed(background), qGreen(background), qBlue(background)),
        zeph::RenderWhen::kNow);
    if (bitmap == nullptr) return QImage();
    return *zeph::PictureBitmapImage(*bitmap);
  }

 protected:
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

// A file whose content cannot hold the pixels it claims is refused before anything is
// decoded: a GIF screen its frames' data could not paint, a JPEG with less than a bit for each
// block of its picture, a run-length bitmap of a few bytes. A JPEG beyond what an eighth of its
// sides keeps within the budget, or one whose coefficients would be kept whole beyond twice the
// limit, is refused as too large. A JPEG read a row at a time at a quarter of its sides loads,
// however large it claims to be within that.
TEST_F(PictureBudgetTest, ClaimsBeyondTheBudgetNeedTheContentAndAReducedRead) {
  constexpr int kDamaged = zeph::kPictureGenericError;
  constexpr int kTooLarge = zeph::kPictureOutOfMemory;
  struct Case {
    const char* name;
    QByteArray bytes;
    int width;  // 0: refused with status
    int height;
    int status;
  };
  const Case cases[] = {
      {"a GIF screen of 65,066 x 500 in 26 bytes", ClaimingGif(65066, 500), 0, 0, kDamaged},
      {"a GIF screen of 65,066 x 244 in 26 bytes", ClaimingGif(65066, 244), 0, 0, kDamaged},
      // No screen width: the reader paints on the first frame's width and the screen's height.
      {"a GIF painted on 65,535 x 65,535",
       [] {
         QByteArray gif = ClaimingGif(0, 65535);
         gif[18] = char(0xFF);  // the frame 65,535 wide
         gif[19] = char(0xFF);
         return gif;
       }(),
       0, 0, kDamaged},
      {"a run-length BMP of 5,700 x 5,700 in about a kilobyte", ClaimingRunLengthBmp(5700), 0, 0,
       kDamaged},
      {"a JPEG of 30,000 x 30,000 in a few hundred bytes", ClaimingJpeg({30000, 30000}, false, 0),
       0, 0, kDamaged},
      {"a JPEG of 4,096 x 4,096 in a few hundred bytes", ClaimingJpeg({4096, 4096}, false, 0), 0, 0,
       kDamaged},
      {"a JPEG of 40,000 x 30,000: an eighth of its sides is beyond the budget",
       ClaimingJpeg({40000, 30000}, false, 0), 0, 0, kTooLarge},
      {"a progressive JPEG of 12,000 x 8,000: 288 MB of coefficients",
       ClaimingJpeg({12000, 8000}, true, 600000), 0, 0, kTooLarge},
      {"the same JPEG read a row at a time", ClaimingJpeg({12000, 8000}, false, 600000), 12000,
       8000, 0},
      {"a progressive JPEG of 6,000 x 4,000", ClaimingJpeg({6000, 4000}, true, 160000), 6000, 4000,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetLogState();
    CImage image;
    image.LoadFromMemory(c.bytes.constData(), unsigned(c.bytes.size()));
    EXPECT_EQ(image.GetWidth(), c.width);
    EXPECT_EQ(image.GetHeight(), c.height);
    if (c.width == 0) {
      EXPECT_EQ(image.GetState(), c.status == kTooLarge ? kImageTooLarge : kImageMissingFromMemory);
      ASSERT_EQ(g_logPosition, 2);
      EXPECT_EQ(g_logValues[1], c.status);
      // Refused before a pixel was decoded.
      EXPECT_EQ(zeph::LastPictureLoadWork().decodedPixels, 0);
    }
  }
}

// A plan scanned in black and white: white, a black line every 50 rows and a black band
// across columns 64 to 127. Rows of a 1-bit PNG (0 black).
void PlanRow(int y, QByteArray& row) {
  const bool line = y % 50 == 0;
  row.fill(line ? '\0' : '\xFF');
  if (!line) {
    for (int x = 64; x < 128; ++x) row[x / 8] = char(quint8(row[x / 8]) & ~(0x80 >> (x % 8)));
  }
}

// Whether a picture drawn whole into a window of size shows the band black and the page white
// a little away from it, and a line where one is.
void ExpectPlan(const zeph::CPictureSource& picture, QSize size, bool lines) {
  const QRect whole(0, 0, picture.Width(), picture.Height());
  const QImage shown = PictureBudgetTest::Rendered(picture, whole, size, kGrey);
  ASSERT_FALSE(shown.isNull());
  const double across = double(size.width()) / picture.Width();
  const double down = double(size.height()) / picture.Height();
  const int middle = int(size.height() * 0.5 + 3);
  EXPECT_LT(qGray(shown.pixel(int(96 * across), middle)), 40) << "the band";
  EXPECT_GT(qGray(shown.pixel(int(400 * across), middle)), 215) << "the page";
  if (lines) {
    // The line across row 2,500, a pixel high: kept at half the sides, it is half as dark.
    const QImage closer = PictureBudgetTest::Rendered(picture, {300, 2490, 200, 20}, {200, 20});
    EXPECT_LT(qGray(closer.pixel(100, 10)), 170) << "the line";
    EXPECT_GT(qGray(closer.pixel(100, 2)), 215);
  }
  (void)down;
}

// A black-and-white scan beyond the pixel budget loads, however tightly its format packs it:
// a 1-bit PNG of 5,000 x 5,000 (a plan, 13 KB) or 4,500 x 4,500, an A4 page at 600 dots an
// inch (4,960 x 7,016) as a 1-bit PNG and as a Group 4 fax TIFF of 3 KB, and a lossless WebP.
// Each keeps its own size and is kept within the budget; the PNG is read once, a row at a time.
TEST_F(PictureBudgetTest, BlackAndWhiteScansBeyondTheBudgetLoad) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QSize size;
    bool rows;  // read a row at a time
  };
  const auto plan = [](int width, int height) {
    return CraftedPng(width, height, 1, 0, PlanRow, 9);
  };
  const QByteArray webp = [] {
    QImage scan(4500, 4500, QImage::Format_Mono);
    scan.fill(1);
    for (int y = 0; y < scan.height(); ++y) {
      for (int x = 64; x < 128; ++x) scan.setPixel(x, y, 0);
    }
    for (int y = 0; y < scan.height(); y += 50) {
      for (int x = 0; x < scan.width(); ++x) scan.setPixel(x, y, 0);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "webp");
    writer.setQuality(100);  // lossless
    EXPECT_TRUE(writer.write(scan.convertToFormat(QImage::Format_RGB32)));
    return bytes;
  }();
  const Case cases[] = {
      {"a 1-bit PNG of 5,000 x 5,000", plan(5000, 5000), {5000, 5000}, true},
      {"a 1-bit PNG of 4,500 x 4,500", plan(4500, 4500), {4500, 4500}, true},
      {"a 1-bit PNG of an A4 page", plan(4960, 7016), {4960, 7016}, true},
      {"a Group 4 TIFF of an A4 page", Group4Tiff(4960, 7016), {4960, 7016}, false},
      {"a lossless WebP of 4,500 x 4,500", webp, {4500, 4500}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Far fewer bytes than a byte for every 1,024 pixels.
    EXPECT_LT(c.bytes.size() * 1024, qint64(c.size.width()) * c.size.height());
    int status = -1;
    const auto picture = Load(c.bytes, status);
    ASSERT_NE(picture, nullptr) << status;
    EXPECT_EQ(QSize(picture->Width(), picture->Height()), c.size);
    const zeph::PictureLoadWork work = zeph::LastPictureLoadWork();
    EXPECT_LE(work.keptPixels, zeph::kPicturePixelBudget);
    if (c.rows) {
      EXPECT_EQ(work.decodedPixels, qint64(c.size.width()) * c.size.height());
    }
    ExpectPlan(*picture, {c.size.width() / 10, c.size.height() / 10}, c.rows);
  }
}

// A scan of an A4 page at 600 dots an inch (4,960 x 7,016) kept as a lossless WebP loads as
// the same scan does as a PNG or a TIFF: libwebp's decoder packs its two colours eight pixels
// to a word and scales as it decodes, so it is kept at half its sides and the load holds no
// more memory at its peak than the pixel budget takes as drawn, never the page at four bytes
// a pixel.
TEST_F(PictureBudgetTest, AWebpScanOfAnA4PageIsReadReducedByItsOwnDecoder) {
  const QByteArray webp = BilevelWebp(4960, 7016, [](int y, QByteArray& packed) {
    packed.fill(y % 50 == 0 ? '\xFF' : '\0');
    if (y % 50 != 0) std::fill(packed.begin() + 8, packed.begin() + 16, '\xFF');  // x 64 to 127
  });
  std::unique_ptr<zeph::CPictureSource> picture;
  int status = -1;
  const long long peak = PeakHeapDuring([&] { picture = Load(webp, status); });
  ASSERT_NE(picture, nullptr) << status;
  EXPECT_EQ(QSize(picture->Width(), picture->Height()), QSize(4960, 7016));
  const zeph::PictureLoadWork work = zeph::LastPictureLoadWork();
  EXPECT_EQ(work.decodedPixels, qint64(4960) * 7016);
  EXPECT_EQ(work.keptPixels, qint64(2480) * 3508);
  if (peak >= 0) {
    EXPECT_LE(peak, zeph::kPicturePixelBudget * 4) << "bytes held at once";
  }
  ExpectPlan(*picture, {496, 701}, true);
}

// A PNG is judged by its image data, at its bit depth: rows that the data could only hold
// packed tighter than deflate packs anything but the same byte over and over are refused
// before a pixel is decoded, however the file is padded; a GIF's screen by what its frames
// can paint.
TEST_F(PictureBudgetTest, FewBytesClaimingManyPixelsCostNothing) {
  const auto zeros = [](int, QByteArray& row) { row.fill('\0'); };
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      // 32.6 KB of zero rows at level 9, padded with a text chunk to a byte for every 1,024
      // pixels.
      {"a paletted 5,790 x 5,790 PNG of zero rows, padded",
       CraftedPng(5790, 5790, 8, 3, zeros, 9, 200)},
      {"a 1-bit 20,000 x 20,000 PNG of zero rows", CraftedPng(20000, 20000, 1, 0, zeros, 9)},
      {"the same PNG cut after its first kilobyte",
       CraftedPng(20000, 20000, 1, 0, zeros, 9).left(1024)},
      {"26 bytes, a GIF screen of 65,066 x 244 with a frame of a pixel", ClaimingGif(65066, 244)},
      {"26 bytes, a GIF screen of 4,096 x 4,096 with a frame of a pixel", ClaimingGif(4096, 4096)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    EXPECT_EQ(Load(c.bytes, status), nullptr);
    EXPECT_EQ(status, zeph::kPictureGenericError);
    EXPECT_EQ(zeph::LastPictureLoadWork().decodedPixels, 0);
  }
  // The padded PNG held a byte for every 1,024 of its pixels.
  EXPECT_GE(cases[0].bytes.size() * 1024, qint64(5790) * 5790);
}

// Colour pictures beyond the budget: an A4 page scanned in colour at 600 dots an inch
// (4,960 x 7,016, 104 MB in 8-bit RGB) and a 16-bit PNG of 18 million pixels
// are read a row at a time and kept within the budget, every pixel the mean of its block. A
// picture beyond what a reduced read keeps within the budget, or beyond what a reader that
// reads whole may make, is refused as too large, with a message that says how large one may be.
TEST_F(PictureBudgetTest, LargeColourPicturesAreReadReducedOrRefusedAsTooLarge) {
  // Red across, green down, blue a fine weave across.
  const auto colour = [](int width, int height, int bytesPerChannel) {
    const int step = 3 * bytesPerChannel;
    QByteArray across(qsizetype(width) * step, '\0');
    for (int x = 0; x < width; ++x) {
      const int values[] = {x * 255 / (width - 1), 0, (x * 7) & 0xFF};
      for (int i = 0; i < 3; ++i) {
        for (int b = 0; b < bytesPerChannel; ++b)
          across[x * step + i * bytesPerChannel + b] = char(values[i]);
      }
    }
    return [=](int y, QByteArray& row) {
      row = across;
      const char green = char(y * 255 / (height - 1));
      char* out = row.data() + bytesPerChannel;
      for (int x = 0; x < width; ++x, out += step) std::fill(out, out + bytesPerChannel, green);
    };
  };
  struct Case {
    const char* name;
    QByteArray bytes;
    QSize size;
  };
  const Case cases[] = {
      // Stored without compression: quick to make.
      {"8-bit RGB of an A4 page",
       CraftedPng(4960, 7016, 8, 2, colour(4960, 7016, 1), 0),
       {4960, 7016}},
      {"16-bit RGB of 4,300 x 4,300",
       CraftedPng(4300, 4300, 16, 2, colour(4300, 4300, 2), 0),
       {4300, 4300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    const auto picture = Load(c.bytes, status);
    ASSERT_NE(picture, nullptr) << status;
    EXPECT_EQ(QSize(picture->Width(), picture->Height()), c.size);
    const zeph::PictureLoadWork work = zeph::LastPictureLoadWork();
    EXPECT_EQ(work.decodedPixels, qint64(c.size.width()) * c.size.height());
    EXPECT_LE(work.keptPixels, zeph::kPicturePixelBudget);
    const QImage shown = Rendered(*picture, {0, 0, c.size.width(), c.size.height()}, {600, 600});
    for (const QPoint at : {QPoint(60, 60), QPoint(300, 450), QPoint(540, 150)}) {
      EXPECT_NEAR(qRed(shown.pixel(at)), at.x() * 255 / 599, 4) << at.x() << "," << at.y();
      EXPECT_NEAR(qGreen(shown.pixel(at)), at.y() * 255 / 599, 4) << at.x() << "," << at.y();
    }
  }

  // Rows that do not pack tight: a 1-bit PNG of 20,000 x 20,000, beyond a quarter of its sides.
  const auto speckled = [](int y, QByteArray& row) {
    row.fill('\0');
    for (qsizetype i = y % 64; i < row.size(); i += 64) row[i] = char((i * 31 + y * 17) % 251);
  };
  struct Refused {
    const char* name;
    QByteArray bytes;
    QString message;
  };
  const Refused refused[] = {
      {"a PNG of 20,000 x 20,000", CraftedPng(20000, 20000, 1, 0, speckled),
       QStringLiteral("This picture is too large to be shown. A picture of its kind may have up "
                      "to 268 million pixels, such as 16,384 x 16,384.")},
      {"a TIFF of 6,000 x 6,000 in colour, read whole", ClaimingRgbTiff(6000, 6000),
       QStringLiteral("This picture is too large to be shown. A picture of its kind may have up "
                      "to 33 million pixels, such as 5,792 x 5,792.")},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.name);
    ResetLogState();
    CImage image;
    image.LoadFromMemory(c.bytes.constData(), unsigned(c.bytes.size()));
    EXPECT_EQ(image.GetState(), kImageTooLarge);
    EXPECT_EQ(image.GetStateMessage(), c.message);
    EXPECT_EQ(zeph::LastPictureLoadWork().decodedPixels, 0);
    const QString path = Write(QStringLiteral("large"), c.bytes);
    CImage fromFile;
    fromFile.LoadFromFile(path);
    EXPECT_EQ(fromFile.GetState(), kImageTooLarge);
    EXPECT_EQ(fromFile.GetStateMessage(), c.message);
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
    if (c.status == zeph::kPictureOutOfMemory) {
      EXPECT_EQ(image.GetState(), kImageTooLarge);
      EXPECT_EQ(image.GetStateMessage(), QStringLiteral("This picture is too large to be shown."));
    } else {
      EXPECT_EQ(image.GetState(), kImageOtherError);
      EXPECT_EQ(image.GetStateMessage(), QStringLiteral("Error when showing a picture"));
    }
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

// An SVG of size x size holding inside.
QByteArray Svg(int size, const QByteArray& inside) {
  return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'"
         " width='" +
         QByteArray::number(size) + "' height='" + QByteArray::number(size) + "'>" + inside +
         "</svg>";
}

// One path of segments to random points across size x size, filled and stroked.
QByteArray RandomPath(int segments, int size) {
  QByteArray d = "M" + QByteArray::number(size / 2) + " " + QByteArray::number(size / 2);
  quint32 random = 1;
  for (int i = 0; i < segments; ++i) {
    random = random * 1664525u + 1013904223u;
    const int x = int(random >> 8) % size;
    random = random * 1664525u + 1013904223u;
    const int y = int(random >> 8) % size;
    d += " L" + QByteArray::number(x) + " " + QByteArray::number(y);
  }
  return "<path d='" + d + "' fill='#336699' stroke='black'/>";
}

// An SVG is bounded by what its renderer does, not by what its file spells: each <use> counts
// what it refers to again (through further uses), segments are counted, and the work of a
// drawing, counted from what the renderer paints, grows with the scale it is drawn at. One
// too large at an eighth of its size is refused (eight paths of 40,000 segments across the
// picture); one
// too large only when larger (10,000 or 40,000 of them) is drawn once at the largest scale
// within the work, and larger views are scaled from that drawing, while a drawing of ordinary
// paths is drawn afresh at every size, however far in.
TEST_F(PictureBudgetTest, VectorPicturesAreBoundedByWhatTheirRendererDoes) {
  const auto paths = [](int count) {
    QByteArray many;
    for (int i = 0; i < count; ++i) {
      many += "<path d='M" + QByteArray::number(i % 97 * 10) + " " +
              QByteArray::number(i / 97 * 10) + " l5 0 0 5z'/>";
    }
    return many;
  };
  const auto uses = [](const char* id, int count) {
    QByteArray many;
    for (int i = 0; i < count; ++i) {
      many += "<use xlink:href='#" + QByteArray(id) + "' x='" + QByteArray::number(i) + "'/>";
    }
    return many;
  };
  struct Case {
    const char* name;
    QByteArray bytes;
    int status;
  };
  const Case cases[] = {
      {"1,000 paths used 100 times",
       Svg(1000, "<defs><g id='g'>" + paths(1000) + "</g></defs>" + uses("g", 100)),
       zeph::kPictureOutOfMemory},
      {"1,000 paths used 19 times",
       Svg(1000, "<defs><g id='g'>" + paths(1000) + "</g></defs>" + uses("g", 19)),
       zeph::kPictureOk},
      {"ten rectangles used ten times over, four deep",
       Svg(1000, "<defs><g id='a'>" + QByteArray("<rect width='1' height='1'/>").repeated(10) +
                     "</g><g id='b'>" + uses("a", 10) + "</g><g id='c'>" + uses("b", 10) +
                     "</g><g id='d'>" + uses("c", 10) + "</g></defs>" + uses("d", 10)),
       zeph::kPictureOutOfMemory},
      {"a use that leads back to itself",
       Svg(100, "<g id='a'><use xlink:href='#b'/></g><g id='b'><use xlink:href='#a'/></g>"),
       zeph::kPictureGenericError},
      {"600,000 short segments",
       Svg(1000, "<path d='M0 0" + QByteArray(" l1 0").repeated(600000) + "'/>"),
       zeph::kPictureOutOfMemory},
      {"one path of 10,000 segments across the picture", Svg(500, RandomPath(10000, 500)),
       zeph::kPictureOk},
      {"one path of 40,000 segments across the picture", Svg(500, RandomPath(40000, 500)),
       zeph::kPictureOk},
      {"eight paths of 40,000 segments across the picture",
       Svg(500, RandomPath(40000, 500).repeated(8)), zeph::kPictureOutOfMemory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    EXPECT_EQ(Load(c.bytes, status) != nullptr, c.status == zeph::kPictureOk);
    EXPECT_EQ(status, c.status);
  }

  // A path of 1,000 segments across the picture, drawn ever larger: never more work than a
  // drawing may take, and past its scale one drawing serves every view.
  int status = -1;
  const auto crossing = Load(Svg(500, RandomPath(1000, 500)), status);
  ASSERT_NE(crossing, nullptr);
  const qint64 before = zeph::LastVectorDrawWork().draws;
  for (const int size : {250, 500, 1000, 4000, 16000}) {
    SCOPED_TRACE(size);
    // The middle of the picture, as a window of 500 x 500 shows it.
    const int band = std::max(1, 500 * 500 / size);
    const QImage shown =
        Rendered(*crossing, {250 - band / 2, 250 - band / 2, band, band}, {500, 500});
    ASSERT_FALSE(shown.isNull());
    EXPECT_LE(zeph::LastVectorDrawWork().lastWork, zeph::kVectorPictureDrawWork);
  }
  EXPECT_LE(zeph::LastVectorDrawWork().draws - before, 4) << "drawn again past its scale";

  // 2,000 small paths, zoomed in sixteen times: drawn afresh at that size.
  const auto map = Load(Svg(1000, paths(2000)), status);
  ASSERT_NE(map, nullptr);
  const QImage near = Rendered(*map, {0, 0, 60, 60}, {960, 960});
  EXPECT_EQ(zeph::LastVectorDrawWork().lastSize, QSize(960, 960));
  // The first triangle, from (0, 0) to (5, 0) and (5, 5), 16 pixels a unit.
  EXPECT_EQ(near.pixel(70, 20), qRgb(0, 0, 0));
  EXPECT_EQ(near.pixel(20, 70), kGrey);
  EXPECT_EQ(near.pixel(90, 20), kGrey);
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
