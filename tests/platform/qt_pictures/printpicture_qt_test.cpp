// Pictures on printed pages (PDF files; there is no printer in CI): drawn at the printer's
// resolution up to a cap of device pixels for the whole picture, once for every page it
// covers, only each page's own part written to that page, and a vector picture slow to draw
// drawn within one drawing's work before the page goes on, never a stand-in.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <vector>

#include "common/craftedpictures.h"
#include "common/pdfpage.h"
#include "common/statereset.h"
#include "platform/picturecodec.h"
#include "platform/qt/printercontext.h"
#include "platform/qt/qtpicturecodec.h"
#include "platform/qt/vectorpicture.h"
#include "support/picture.h"

namespace {

using namespace zeph::testing;

// The pictures a PDF file holds, by their size.
std::vector<QSize> PdfImages(const QByteArray& pdf) {
  std::vector<QSize> sizes;
  static const QRegularExpression pattern(
      QStringLiteral(R"(/Subtype /Image /Width (\d+) /Height (\d+))"));
  auto it = pattern.globalMatch(QString::fromLatin1(pdf));
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    sizes.emplace_back(m.captured(1).toInt(), m.captured(2).toInt());
  }
  return sizes;
}

class PrintedPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetThroughSupport();
    zeph::SetPictureCodec(&m_codec);
    ASSERT_TRUE(m_folder.isValid());
    m_printer.setOutputFormat(QPrinter::PdfFormat);
    m_printer.setOutputFileName(m_folder.filePath(QStringLiteral("page.pdf")));
    m_printer.setPageSize(QPageSize(QPageSize::A4));
    m_printer.setResolution(600);
  }
  void TearDown() override {
    zeph::SetPictureCodec(nullptr);
    ResetThroughSupport();
  }
  static void Load(CImage& image, const QByteArray& bytes) {
    image.LoadFromMemory(bytes.constData(), unsigned(bytes.size()));
    ASSERT_TRUE(image.IsOk());
  }
  QByteArray Written() const {
    QFile file(m_printer.outputFileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  zeph::CQtPictureCodec m_codec;
  QTemporaryDir m_folder;
  QPrinter m_printer{QPrinter::HighResolution};
};

// A picture printed within the cap is drawn at the printer's resolution; printed larger, at
// the cap's pixels for the whole picture, which the printer scales. A picture printed across
// two pages is drawn once, and each page holds its own part of it: red on the left page,
// blue on the right, as the picture is.
TEST_F(PrintedPictureTest, APictureIsPrintedAtThePrintersResolutionUpToTheCap) {
  QImage halves(400, 300, QImage::Format_RGB32);
  halves.fill(qRgb(255, 0, 0));
  for (int y = 0; y < 300; ++y) {
    for (int x = 200; x < 400; ++x) halves.setPixel(x, y, qRgb(0, 0, 255));
  }
  const QByteArray png = EncodedPicture(halves, "png");
  CImage image;
  image.LoadFromMemory(png.constData(), unsigned(png.size()));
  ASSERT_TRUE(image.IsOk());
  {
    zeph::CPrinterContext dc(m_printer);
    ASSERT_TRUE(dc.BeginDocument());
    // 2,000 x 1,500 device pixels: at the printer's own resolution.
    EXPECT_EQ(image.Print(&dc, {100, 100, 2100, 1600}, kFitStretch), 1);
    // 8,000 x 6,000 over two pages, each page clipped to its half.
    ASSERT_TRUE(dc.NewPage());
    dc.SetClipRect({0, 0, 4000, 6000});
    EXPECT_EQ(image.Print(&dc, {0, 0, 8000, 6000}, kFitStretch), 1);
    ASSERT_TRUE(dc.NewPage());
    dc.SetWindowOrigin({4000, 0});
    dc.SetClipRect({4000, 0, 8000, 6000});
    EXPECT_EQ(image.Print(&dc, {0, 0, 8000, 6000}, kFitStretch), 1);
    ASSERT_TRUE(dc.EndDocument());
  }
  const std::vector<QSize> images = PdfImages(Written());
  ASSERT_EQ(images.size(), 3U);
  EXPECT_EQ(images[0], QSize(2000, 1500));
  // The cap for the whole picture: its two halves together.
  const double scale = std::sqrt(double(zeph::kPrintPictureMostPixels) / (8000.0 * 6000));
  const QSize capped(int(8000 * scale), int(6000 * scale));
  EXPECT_NEAR(images[1].width() + images[2].width(), capped.width(), 2);
  EXPECT_EQ(images[1].height(), capped.height());
  EXPECT_EQ(images[2].height(), capped.height());
  EXPECT_LE(qint64(images[1].width() + images[2].width()) * images[1].height(),
            zeph::kPrintPictureMostPixels + capped.height() * 2);

  QString why;
  const QImage left = RenderPdfPage(m_printer.outputFileName(), 2, 20, why);
  const QImage right = RenderPdfPage(m_printer.outputFileName(), 3, 20, why);
  if (left.isNull() && why.isEmpty()) GTEST_SKIP() << "pdftoppm is not installed";
  ASSERT_FALSE(left.isNull()) << why.toStdString();
  ASSERT_FALSE(right.isNull()) << why.toStdString();
  const auto near = [](QRgb p, QRgb q) {
    return std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
               std::abs(qBlue(p) - qBlue(q)) <
           6;
  };
  EXPECT_TRUE(near(left.pixel(50, 50), qRgb(255, 0, 0))) << std::hex << left.pixel(50, 50);
  EXPECT_TRUE(near(right.pixel(50, 50), qRgb(0, 0, 255))) << std::hex << right.pixel(50, 50);
}

// A vector picture whose drawing at the printed size is not quick is drawn before the page
// goes on, never a stand-in, within one drawing's work (beyond it, whole at the most scale
// within it, and scaled by the printer); a second page, and printing again at the same size,
// draws nothing more.
TEST_F(PrintedPictureTest, AVectorPictureSlowToDrawIsPrintedWithinOneDrawingsWork) {
  const QByteArray svg = NestedViewBoxSvg(2000);
  CImage image;
  ASSERT_NO_FATAL_FAILURE(Load(image, svg));
  const zeph::VectorDrawWork before = zeph::LastVectorDrawWork();
  {
    zeph::CPrinterContext dc(m_printer);
    ASSERT_TRUE(dc.BeginDocument());
    EXPECT_EQ(image.Print(&dc, {0, 0, 4000, 4000}, kFitWhole), 1);
    ASSERT_TRUE(dc.NewPage());
    EXPECT_EQ(image.Print(&dc, {0, 0, 4000, 4000}, kFitWhole), 1);
    ASSERT_TRUE(dc.EndDocument());
  }
  const zeph::VectorDrawWork after = zeph::LastVectorDrawWork();
  EXPECT_EQ(after.standIns, before.standIns);
  EXPECT_EQ(after.draws, before.draws + 1);
  EXPECT_LE(after.lastWork, zeph::kVectorPictureDrawWork);
  EXPECT_EQ(PdfImages(Written()).size(), 2U);
  QString why;
  const QImage page = RenderPdfPage(m_printer.outputFileName(), 1, 20, why);
  if (page.isNull() && why.isEmpty()) GTEST_SKIP() << "pdftoppm is not installed";
  ASSERT_FALSE(page.isNull()) << why.toStdString();
  // The lines, all over the picture's square (in the printable area, from its corner).
  int ink = 0;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) ink += qGray(page.pixel(x, y)) < 200 ? 1 : 0;
  }
  EXPECT_GT(ink, 1000);
}

// A page asking for the picture at two sizes in turn: the larger drawing, once made, serves
// the smaller too, so that the picture is not drawn again at each turn.
TEST_F(PrintedPictureTest, ADrawingPrintedLargerServesAPreviewsSmallerTurns) {
  const QByteArray svg = SvgOf(400, 400,
                               "<rect x='20' y='20' width='360' height='360' fill='red'/>"
                               "<circle cx='200' cy='200' r='120' fill='blue'/>");
  CImage image;
  ASSERT_NO_FATAL_FAILURE(Load(image, svg));
  const zeph::VectorDrawWork before = zeph::LastVectorDrawWork();
  {
    zeph::CPrinterContext dc(m_printer);
    ASSERT_TRUE(dc.BeginDocument());
    for (int turn = 0; turn < 3; ++turn) {
      if (turn > 0) ASSERT_TRUE(dc.NewPage());
      EXPECT_EQ(image.Print(&dc, {0, 0, 1600, 1600}, kFitWhole), 1);
      EXPECT_EQ(image.Print(&dc, {0, 0, 4000, 4000}, kFitWhole), 1);
    }
    ASSERT_TRUE(dc.EndDocument());
  }
  const zeph::VectorDrawWork after = zeph::LastVectorDrawWork();
  EXPECT_EQ(after.draws, before.draws + 2);
  EXPECT_EQ(after.lastSize, QSize(4000, 4000));
}

// A preview shows its pages at the screen's resolution: the picture is drawn there no finer
// than shown and within the preview's cap, the pass that lays out the texts at the printer's
// resolution draws no picture at all, and a drawing the printer was given is not handed to
// the preview, which would scale it at every paint.
TEST_F(PrintedPictureTest, APreviewDrawsThePictureNoFinerThanShownAndOnce) {
  QImage photo(1200, 900, QImage::Format_RGB32);
  photo.fill(qRgb(0, 128, 255));
  const QByteArray png = EncodedPicture(photo, "png");
  CImage image;
  ASSERT_NO_FATAL_FAILURE(Load(image, png));
  // Printed at 600 dots an inch first: the printer's drawing is made.
  {
    zeph::CPrinterContext dc(m_printer);
    ASSERT_TRUE(dc.BeginDocument());
    EXPECT_EQ(image.Print(&dc, {0, 0, 4551, 3413}, kFitWhole), 1);
    ASSERT_TRUE(dc.EndDocument());
  }
  zeph::ResetRasterDrawWork();
  struct Shown {
    int dpi;
    zeph::DcRect rect;
    QSize drawn;
  };
  // Zoomed far in: the preview's cap for the whole picture, the printer scaling the rest.
  const double capped = std::sqrt(double(zeph::kPreviewPictureMostPixels) / (9102.0 * 6826));
  const Shown shown[] = {
      {97, {0, 0, 736, 552}, {736, 552}},
      {1200, {0, 0, 9102, 6826}, {int(9102 * capped), int(6826 * capped)}},
  };
  for (const Shown& s : shown) {
    SCOPED_TRACE(s.dpi);
    const zeph::RasterDrawWork before = zeph::LastRasterDrawWork();
    m_printer.setResolution(s.dpi);
    zeph::CPrinterContext dc(m_printer);
    dc.SetPictureMostPixels(zeph::kPreviewPictureMostPixels);
    ASSERT_TRUE(dc.BeginDocument());
    dc.SetPreviewPass(zeph::CPrinterContext::PreviewPass::kShapes);
    EXPECT_EQ(image.Print(&dc, s.rect, kFitWhole), 1);
    dc.SetPreviewPass(zeph::CPrinterContext::PreviewPass::kTexts, 600);
    EXPECT_EQ(image.Print(&dc, {0, 0, 4551, 3413}, kFitWhole), 1);
    ASSERT_TRUE(dc.EndDocument());
    const zeph::RasterDrawWork after = zeph::LastRasterDrawWork();
    EXPECT_EQ(after.draws, before.draws + 1);
    EXPECT_EQ(after.lastSize, s.drawn);
    EXPECT_LE(after.mostPixels, zeph::kPreviewPictureMostPixels);
    const std::vector<QSize> images = PdfImages(Written());
    ASSERT_EQ(images.size(), 1U);
    EXPECT_EQ(images[0], s.drawn);
  }
}

}  // namespace
