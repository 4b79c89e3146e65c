// Pictures loaded by the Qt codec from files the test makes, drawn fitted onto the back buffer.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <array>
#include <vector>

#include "common/recordingcontext.h"
#include "common/statereset.h"
#include "platform/picturecodec.h"
#include "platform/qt/imagecontext.h"
#include "platform/qt/qtpicturecodec.h"
#include "support/log.h"
#include "support/picture.h"
#include "support/screen.h"

namespace {

constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kBlue = 0xFF0000FFu;
constexpr QRgb kGreen = 0xFF00FF00u;
constexpr QRgb kYellow = 0xFFFFFF00u;
constexpr QRgb kGrey = 0xFF808080u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

// A tall vector picture: green above, yellow below, 100 x 200.
const char kTallSvg[] =
    "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='200' viewBox='0 0 100 200'>"
    "<rect x='0' y='0' width='100' height='100' fill='#00ff00'/>"
    "<rect x='0' y='100' width='100' height='100' fill='#ffff00'/></svg>";

class QtPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.isValid());
    ResetThroughSupport();
    g_logFolder = m_folder.path();
    zeph::SetPictureCodec(&m_codec);

    // A wide raster picture: red left half, blue right half, 200 x 100.
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(kBlue);
    QPainter(&wide).fillRect(0, 0, 100, 100, QColor(kRed));
    m_png = m_folder.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(wide.save(m_png, "PNG"));
    m_svg = m_folder.filePath(QStringLiteral("tall.svg"));
    WriteFile(m_svg, kTallSvg);
  }
  void TearDown() override {
    zeph::SetPictureCodec(nullptr);
    ResetThroughSupport();
  }

  static void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  // A grey canvas of size with the picture drawn into rect.
  static QImage Drawn(CImage& image, QSize size, const zeph::DcRect& rect, int mode, int useCache) {
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(kGrey);
    zeph::CImageContext dc(canvas);
    EXPECT_EQ(image.Draw(&dc, rect, mode, useCache), 1);
    return canvas;
  }

  QTemporaryDir m_folder;
  zeph::CQtPictureCodec m_codec;
  QString m_png;
  QString m_svg;
};

TEST_F(QtPictureTest, RasterPictureIsFittedIntoARectangleOfAnotherAspect) {
  CImage image;
  image.LoadFromFile(m_png);
  ASSERT_EQ(image.GetState(), kImageLoaded);
  EXPECT_EQ(image.GetWidth(), 200);
  EXPECT_EQ(image.GetHeight(), 100);

  // Whole and centred: 100 x 50, 25 pixels below the top, grey above and below.
  for (int useCache : {0, 1}) {
    const QImage out = Drawn(image, {120, 120}, {10, 10, 110, 110}, kFitWholeCentred, useCache);
    EXPECT_EQ(out.pixel(60, 34), kGrey) << useCache;
    EXPECT_EQ(out.pixel(12, 36), kRed) << useCache;
    EXPECT_EQ(out.pixel(107, 83), kBlue) << useCache;
    EXPECT_EQ(out.pixel(60, 85), kGrey) << useCache;
    EXPECT_EQ(out.pixel(9, 60), kGrey) << useCache;
  }
  // Cut to the centre: the middle 100 x 100 of the picture at full size, red then blue.
  const QImage centre = Drawn(image, {100, 100}, {0, 0, 100, 100}, kFitCropCentre, 0);
  EXPECT_EQ(centre.pixel(0, 0), kRed);
  EXPECT_EQ(centre.pixel(49, 99), kRed);
  EXPECT_EQ(centre.pixel(50, 0), kBlue);
  EXPECT_EQ(centre.pixel(99, 99), kBlue);
  // Cut to the left: the red half only.
  const QImage left = Drawn(image, {100, 100}, {0, 0, 100, 100}, kFitCropTopLeft, 1);
  EXPECT_EQ(left.pixel(0, 0), kRed);
  EXPECT_EQ(left.pixel(99, 99), kRed);
}

TEST_F(QtPictureTest, VectorPictureIsDrawnAfreshAtEverySize) {
  CImage image;
  image.LoadFromFile(m_svg);
  ASSERT_EQ(image.GetState(), kImageLoaded);
  EXPECT_EQ(image.GetWidth(), 100);
  EXPECT_EQ(image.GetHeight(), 200);

  // Into a square: 50 x 100 centred across, green above yellow.
  const QImage square = Drawn(image, {100, 100}, {0, 0, 100, 100}, kFitWholeCentred, 1);
  EXPECT_EQ(square.pixel(24, 50), kGrey);
  EXPECT_EQ(square.pixel(26, 2), kGreen);
  EXPECT_EQ(square.pixel(73, 97), kYellow);
  EXPECT_EQ(square.pixel(75, 50), kGrey);

  // Four times its size the edge between the colours stays one sharp row.
  const QImage large = Drawn(image, {400, 800}, {0, 0, 400, 800}, kFitStretch, 0);
  EXPECT_EQ(large.pixel(200, 399), kGreen);
  EXPECT_EQ(large.pixel(200, 400), kYellow);

  // Cut to the bottom of a wide rectangle: the yellow half fills it.
  const QImage bottom = Drawn(image, {200, 100}, {0, 0, 200, 100}, kFitCropBottomLeft, 1);
  EXPECT_EQ(bottom.pixel(0, 0), kYellow);
  EXPECT_EQ(bottom.pixel(199, 99), kYellow);
}

TEST_F(QtPictureTest, PicturesFromMemoryAndTheirFailures) {
  QByteArray png;
  {
    QFile file(m_png);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    png = file.readAll();
  }
  CImage image;
  image.LoadFromMemory(png.constData(), static_cast<unsigned>(png.size()));
  EXPECT_EQ(image.GetState(), kImageLoaded);
  EXPECT_EQ(image.GetWidth(), 200);
  image.LoadFromMemory(kTallSvg, sizeof kTallSvg - 1);
  EXPECT_EQ(image.GetState(), kImageLoaded);
  EXPECT_EQ(image.GetHeight(), 200);
  image.LoadFromMemory("not a picture", 13);
  EXPECT_EQ(image.GetState(), kImageMissingFromMemory);

  const QString text = m_folder.filePath(QStringLiteral("notes.txt"));
  WriteFile(text, "Not a picture at all.\n");
  const QString broken = m_folder.filePath(QStringLiteral("broken.png"));
  WriteFile(broken, png.left(40));
  struct Case {
    const char* name;
    QString path;
    int state;
  };
  const Case cases[] = {
      {"missing", m_folder.filePath(QStringLiteral("gone.png")), kImageFileNotFound},
      {"not a picture", text, kImageFormatUnknown},
      {"damaged picture", broken, kImageOtherError},
      {"picture behind a wrong name",
       [&] {
         const QString renamed = m_folder.filePath(QStringLiteral("really-png.jpg"));
         QFile::copy(m_png, renamed);
         return renamed;
       }(),
       kImageLoaded},
  };
  for (const Case& c : cases) {
    image.LoadFromFile(c.path);
    EXPECT_EQ(image.GetState(), c.state) << c.name;
  }
}

TEST_F(QtPictureTest, TransparentPartsShowTheBackgroundColour) {
  QImage clear(10, 10, QImage::Format_ARGB32);
  clear.fill(Qt::transparent);
  QPainter(&clear).fillRect(0, 0, 5, 10, QColor(kRed));
  const QString path = m_folder.filePath(QStringLiteral("clear.png"));
  ASSERT_TRUE(clear.save(path, "PNG"));
  CImage image;
  image.LoadFromFile(path);
  const QImage out = Drawn(image, {10, 10}, {0, 0, 10, 10}, kFitStretch, 1);
  EXPECT_EQ(out.pixel(2, 5), kRed);
  EXPECT_EQ(out.pixel(8, 5), kWhite);
}

TEST_F(QtPictureTest, BitmapsHonourTheClip) {
  CImage image;
  image.LoadFromFile(m_png);
  QImage canvas(200, 100, QImage::Format_RGB32);
  canvas.fill(kGrey);
  zeph::CImageContext dc(canvas);
  dc.SetClipRect({50, 0, 150, 100});
  EXPECT_EQ(image.Draw(&dc, {0, 0, 200, 100}, kFitStretch, 1), 1);
  EXPECT_EQ(canvas.pixel(49, 50), kGrey);
  EXPECT_EQ(canvas.pixel(50, 50), kRed);
  EXPECT_EQ(canvas.pixel(149, 50), kBlue);
  EXPECT_EQ(canvas.pixel(150, 50), kGrey);
}

// The program's limit holds for every reader, whatever was set before; a small file that
// claims a picture of 30000 x 30000 is refused, not decoded into gigabytes.
TEST_F(QtPictureTest, PicturesPastTheAllocationLimitAreRefused) {
  QImageReader::setAllocationLimit(1);
  zeph::CQtPictureCodec codec;
  EXPECT_EQ(QImageReader::allocationLimit(), zeph::kPictureReaderLimitMb);
  EXPECT_GE(zeph::kPictureAllocationLimitMb, 128);

  QByteArray bmp("BM");
  const auto put32 = [&bmp](quint32 v) {
    for (int i = 0; i < 4; ++i) bmp += char((v >> (8 * i)) & 0xFF);
  };
  const auto put16 = [&bmp](quint16 v) {
    bmp += char(v & 0xFF);
    bmp += char(v >> 8);
  };
  put32(54 + 64);  // file size, as claimed
  put32(0);
  put32(54);     // pixel data offset
  put32(40);     // info header size
  put32(30000);  // width
  put32(30000);  // height
  put16(1);
  put16(24);
  put32(0);
  put32(0);
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  bmp += QByteArray(64, '\x7f');
  const QString path = m_folder.filePath(QStringLiteral("huge.bmp"));
  WriteFile(path, bmp);
  CImage image;
  image.LoadFromFile(path);
  EXPECT_FALSE(image.IsOk());
  EXPECT_EQ(image.GetWidth(), 0);
}

// A GIF of a logical screen and frames (left, top, width, height), each without pixel data.
QByteArray Gif(int width, int height, const std::vector<std::array<int, 4>>& frames) {
  QByteArray bytes("GIF89a");
  const auto put16 = [&bytes](int v) {
    bytes += char(v & 0xFF);
    bytes += char((v >> 8) & 0xFF);
  };
  put16(width);
  put16(height);
  bytes += QByteArray(3, '\0');
  for (const auto& frame : frames) {
    bytes += '\x2c';
    for (int v : frame) put16(v);
    bytes += QByteArray("\0\x02\0", 3);  // no colour table; code size 2; no data
  }
  return bytes + ';';
}

// Small files that claim large pictures: each is refused before it is decoded, or decoded
// within the limit over the pixels as drawn (4 bytes each) and the budget; a real large picture
// still loads.
TEST_F(QtPictureTest, PicturesAreBoundedBeforeTheyAreDecoded) {
  // 1 byte a pixel in the file, 4 once drawn: within the reader's own limit, not within ours.
  QByteArray greyHeader("\x89PNG\r\n\x1a\n", 8);
  {
    QImage grey(8, 8, QImage::Format_Grayscale8);
    grey.fill(0);
    QBuffer buffer(&greyHeader);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(grey.save(&buffer, "PNG"));
    // The same header claiming 8,000 x 8,000: the data no longer matches, so nothing would
    // come of decoding it anyway; what counts is that it is refused before.
    qToBigEndian<quint32>(8000, greyHeader.data() + 16);
    qToBigEndian<quint32>(8000, greyHeader.data() + 20);
    quint32 crc = 0xFFFFFFFFu;
    for (char c : QByteArrayView(greyHeader).sliced(12, 17)) {
      crc ^= quint8(c);
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    qToBigEndian<quint32>(~crc, greyHeader.data() + 29);
  }
  QByteArray real;
  {
    QImage photo(4096, 4096, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
      for (int x = 0; x < photo.width(); ++x) row[x] = qRgb(x / 16, y / 16, (x ^ y) & 0xFF);
    }
    QBuffer buffer(&real);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(photo.save(&buffer, "PNG"));
  }
  std::vector<std::array<int, 4>> many;
  for (int i = 0; i < 2000; ++i) many.push_back({i % 3000, i % 2999, 1, 1});

  struct Case {
    const char* name;
    QByteArray bytes;
    int width;  // 0: refused with status
    int height;
    int status;
  };
  constexpr int kDamaged = zeph::kPictureGenericError;
  constexpr int kTooLarge = zeph::kPictureOutOfMemory;
  const Case cases[] = {
      // A screen that its frames' data could not paint holds nothing but its background.
      {"26 bytes, a screen 65,066 wide", Gif(65066, 500, {{0, 0, 1, 1}}), 0, 0, kDamaged},
      {"26 bytes, a screen of 4,096 x 4,096", Gif(4096, 4096, {{0, 0, 1, 1}}), 0, 0, kDamaged},
      {"a screen of 65,535 x 65,535", Gif(65535, 65535, {{0, 0, 1, 1}}), 0, 0, kTooLarge},
      {"no screen, a frame of 20,000 x 20,000", Gif(0, 0, {{0, 0, 20000, 20000}}), 0, 0, kTooLarge},
      {"a frame reaching 8,192 x 4,096", Gif(1, 1, {{0, 0, 1, 1}, {8191, 4095, 1, 1}}), 1, 1, 0},
      {"a frame reaching one row further", Gif(1, 1, {{0, 0, 1, 1}, {8191, 4096, 1, 1}}), 0, 0,
       kTooLarge},
      {"2,000 frames of a pixel on a screen of 3,000 x 3,000", Gif(3000, 3000, many), 0, 0,
       kDamaged},
      {"2,000 frames of a pixel on a screen of 1,000 x 1,000", Gif(1000, 1000, many), 1000, 1000,
       0},
      // Its image data could not hold a row of it.
      {"an 8-bit picture of 8,000 x 8,000", greyHeader, 0, 0, kDamaged},
      {"a real picture of 4,096 x 4,096", real, 4096, 4096, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = m_folder.filePath(QStringLiteral("crafted"));
    WriteFile(path, c.bytes);
    ResetLogState();
    CImage fromFile;
    fromFile.LoadFromFile(path);
    CImage fromMemory;
    fromMemory.LoadFromMemory(c.bytes.constData(), unsigned(c.bytes.size()));
    EXPECT_EQ(fromFile.GetWidth(), c.width);
    EXPECT_EQ(fromFile.GetHeight(), c.height);
    EXPECT_EQ(fromMemory.GetWidth(), c.width);
    if (c.width > 0) {
      EXPECT_TRUE(fromFile.IsOk());
      EXPECT_TRUE(fromMemory.IsOk());
      continue;
    }
    // Refused with the picture's own message: too large, or damaged.
    if (c.status == kTooLarge) {
      EXPECT_EQ(fromFile.GetState(), kImageTooLarge);
      EXPECT_EQ(fromMemory.GetState(), kImageTooLarge);
      EXPECT_TRUE(fromFile.GetStateMessage().startsWith(
          QStringLiteral("This picture is too large to be shown.")));
    } else {
      EXPECT_EQ(fromFile.GetState(), kImageOtherError);
      EXPECT_EQ(fromFile.GetStateMessage(), QStringLiteral("Error when showing a picture"));
      EXPECT_EQ(fromMemory.GetState(), kImageMissingFromMemory);
    }
    ASSERT_EQ(g_logPosition, 4);
    EXPECT_EQ(g_logValues[1], c.status);
    EXPECT_EQ(g_logValues[3], c.status);
  }
}

// A context that takes no back buffer's pixels gets the picture as runs of equal pixels.
TEST_F(QtPictureTest, OtherContextsGetRunsOfPixels) {
  CImage image;
  image.LoadFromFile(m_png);
  zeph::CRecordingContext dc(100, 100);
  dc.SetClipRect({0, 0, 100, 3});
  EXPECT_EQ(image.Draw(&dc, {5, 0, 25, 10}, kFitStretch, 1), 1);
  std::vector<zeph::DcCall> fills;
  for (const zeph::DcCall& call : dc.calls())
    if (call.op == zeph::DcOp::kFillRect) fills.push_back(call);
  // Three visible rows, each red then blue.
  ASSERT_EQ(fills.size(), 6u);
  EXPECT_EQ(fills[0].rect, (zeph::DcRect{5, 0, 15, 1}));
  EXPECT_EQ(fills[0].colour, zeph::MakeColour(255, 0, 0));
  EXPECT_EQ(fills[1].rect, (zeph::DcRect{15, 0, 25, 1}));
  EXPECT_EQ(fills[1].colour, zeph::MakeColour(0, 0, 255));
  EXPECT_EQ(fills[5].rect, (zeph::DcRect{15, 2, 25, 3}));
}

}  // namespace
