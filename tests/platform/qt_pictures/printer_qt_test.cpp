// The printer set-up over Qt. Where no printer is installed (as in CI) pages go to a PDF file.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

#include "platform/qt/printercontext.h"
#include "platform/qt/qtprintersystem.h"
#include "support/log.h"
#include "support/printer.h"
#include "support/screen.h"
#include "common/statereset.h"

namespace {

// Every test runs only where Qt reports no default printer; support state is reset before and
// after each test, and the log folder points into a temporary folder that lives as long as the
// fixture.
class QtPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The checks expect the PDF printer or the A4 fallback to be chosen, which they can only count
    // on when no default printer exists.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is installed";
    ASSERT_TRUE(m_folder.isValid());
    ResetThroughSupport();
    g_logFolder = m_folder.path();
  }
  void TearDown() override {
    ResetPrinterState();  // closes the printer before its system goes
    // Each test's printer system is a local of the test body, so the pointer is cleared to keep
    // later tests from reaching it.
    zeph::SetPrinterSystem(nullptr);
    ResetThroughSupport();
  }

  // The page sizes of the PDF file, in points.
  static QList<QSizeF> PdfPageSizes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Latin-1 maps each byte to one character, so the binary parts of the PDF cannot stop the
    // search for the plain-text page boxes.
    const QString text = QString::fromLatin1(file.readAll());
    QList<QSizeF> sizes;
    // Only boxes starting at 0 0 are matched, and captures 1 and 2 give the width and height in
    // points. A file that cannot be opened gives an empty list, so the callers' size checks fail
    // instead of reading past the end.
    const QRegularExpression box(
        QStringLiteral(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])"));
    for (auto it = box.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      sizes.append({m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return sizes;
  }

  QTemporaryDir m_folder;
};

TEST_F(QtPrinterTest, PdfPageIsMeasuredAsA4AtThePrintersResolution) {
  const QString pdf = m_folder.filePath(QStringLiteral("page.pdf"));
  zeph::CQtPrinterSystem system(pdf);
  zeph::SetPrinterSystem(&system);
  MeasurePrinter();
  ASSERT_EQ(g_printerDCExists, 1);
  ASSERT_GE(g_currentPrinter, 0);
  EXPECT_EQ(g_printerNames[g_currentPrinter], QString::fromUtf16(zeph::kPdfPrinterName));
  EXPECT_EQ(g_printerDpiX, g_printerDpiY);
  const int dpi = g_printerDpiX;
  EXPECT_GT(dpi, 0);
  // The whole sheet, margins included, is 210 x 297 mm at the printer's resolution (across,
  // near-equal margins are made equal, within 0.02 inch).
  const double sheetWidth = g_printerLeftMargin + g_printerWidthInches + g_printerRightMargin;
  const double sheetHeight = g_printerTopMargin + g_printerHeightInches + g_printerBottomMargin;
  // For example, at 300 dpi A4's 210 mm is 8.2677 inches, about 2480 device pixels. Across, the
  // tolerance is 0.02 inch (6 pixels at 300 dpi) because the margins are made equal; down, it is
  // one pixel.
  EXPECT_NEAR(sheetWidth * dpi, 210 / 25.4 * dpi, 0.02 * dpi);
  EXPECT_NEAR(sheetHeight * dpi, 297 / 25.4 * dpi, 1.0);
  // At 300 dpi the line thickness is 300 / 150 = 2, and it is never below 1 at low resolutions.
  EXPECT_EQ(g_printerLineThickness[g_currentPrinter], std::max(1, dpi / 150));
  // Rounds dpi / 96 to the nearest whole number: 96 gives 1, 144 gives 2, and 300 gives (300 + 48)
  // / 96 = 3.
  EXPECT_EQ(g_printerScreenRatio, std::max(1, (dpi + 48) / 96));

  // A page printed on the shared context lands in the file as one A4 page.
  auto* device = dynamic_cast<zeph::CQtPrinterDevice*>(g_printerDC.get());
  ASSERT_NE(device, nullptr);
  zeph::CPrinterContext& dc = device->context();
  const zeph::DeviceCaps caps = dc.GetDeviceCaps();
  EXPECT_NEAR(caps.physicalWidth, 210 / 25.4 * dpi, 1.0);
  EXPECT_NEAR(caps.physicalHeight, 297 / 25.4 * dpi, 1.0);
  ASSERT_TRUE(dc.BeginDocument());
  dc.FillRect({0, 0, caps.width / 2, caps.height / 2}, 0x0000FF);
  dc.TextOut(dpi, dpi, QStringLiteral("Zephorin"));
  ASSERT_TRUE(dc.EndDocument());
  const QList<QSizeF> pages = PdfPageSizes(pdf);
  ASSERT_EQ(pages.size(), 1);
  // A4 at 72 points an inch: 210 / 25.4 × 72 ≈ 595.3 and 297 / 25.4 × 72 ≈ 841.9.
  EXPECT_NEAR(pages[0].width(), 595.3, 1.0);
  EXPECT_NEAR(pages[0].height(), 841.9, 1.0);
}

TEST_F(QtPrinterTest, LandscapeTurnsTheMeasuredPage) {
  const QString pdf = m_folder.filePath(QStringLiteral("landscape.pdf"));
  zeph::CQtPrinterSystem system(pdf);
  zeph::SetPrinterSystem(&system);
  MeasurePrinter();
  const double portraitWidth = g_printerWidthInches;
  const double portraitHeight = g_printerHeightInches;
  EXPECT_LT(portraitWidth, portraitHeight);
  // The return value is 1 only when the orientation actually changes. Asking for portrait while
  // already portrait gives 0, and asking for landscape twice gives 1 and then 0.
  EXPECT_EQ(SetPrinterOrientation(0), 0);
  EXPECT_EQ(SetPrinterOrientation(1), 1);
  EXPECT_DOUBLE_EQ(g_printerWidthInches, portraitHeight);
  EXPECT_DOUBLE_EQ(g_printerHeightInches, portraitWidth);
  EXPECT_EQ(SetPrinterOrientation(1), 0);

  auto* device = dynamic_cast<zeph::CQtPrinterDevice*>(g_printerDC.get());
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(device->context().BeginDocument());
  ASSERT_TRUE(device->context().EndDocument());
  const QList<QSizeF> pages = PdfPageSizes(pdf);
  ASSERT_EQ(pages.size(), 1);
  // The turned page is written to the PDF with a box wider than it is tall.
  EXPECT_GT(pages[0].width(), pages[0].height());
}

TEST_F(QtPrinterTest, WithoutPrinterOrFileTheA4FallbackHolds) {
  zeph::CQtPrinterSystem system;
  zeph::SetPrinterSystem(&system);
  MeasurePrinter();
  // With neither a file nor a printer there is no device context, and the state is -1 instead of
  // 1.
  EXPECT_EQ(g_printerDCExists, -1);
  EXPECT_EQ(GetPrinterDC(nullptr), nullptr);
  // The fallback is A4 in inches: 210 / 25.4 and 297 / 25.4, at 300 dpi, which gives a screen
  // ratio of (300 + 48) / 96 = 3.
  EXPECT_DOUBLE_EQ(g_printerWidthInches, 8.267716535433072);
  EXPECT_DOUBLE_EQ(g_printerHeightInches, 11.692913385826772);
  EXPECT_EQ(g_printerDpiX, 300);
  EXPECT_EQ(g_printerScreenRatio, 3);
  // Without a device the call reports 0, yet the fallback sizes still turn.
  EXPECT_EQ(SetPrinterOrientation(1), 0);
  EXPECT_DOUBLE_EQ(g_printerWidthInches, 11.692913385826772);
}

}  // namespace
