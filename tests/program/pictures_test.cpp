// A drawing's background picture as a person meets it: inserted with Edit > Picture > Insert,
// shown however far the drawing is zoomed in, and a picture path that is no plain file (a
// FIFO that no program writes to) answered with the picture's message in the preview while
// the drawing goes on being drawn and worked.
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include <sys/stat.h>

#include "app/mainframe.h"
#include "common/craftedpictures.h"
#include "common/fifowatchdog.h"
#include "common/pdfpage.h"
#include "items/viewmapping.h"
#include "platform/picturecodec.h"
#include "platform/qt/qtpicturecodec.h"
#include "platform/qt/vectorpicture.h"
#include "program/program_fixture.h"

namespace zeph::testing {
namespace {

class PicturesTest : public ProgramTest {
 protected:
  // Edit > Picture > Insert with path typed (none: the picture taken out), the preview looked
  // at, then OK.
  void InsertPicture(const QString& path, QImage* preview = nullptr) {
    ExpectPictureDialog(path, preview);
    Frame().RunCommand(cmd::kEditPictureInsert);
    Settle(100);
    EXPECT_EQ(m_person.Waiting(), 0);
  }
  // The picture dialog's answer, as above, without opening it.
  void ExpectPictureDialog(const QString& path, QImage* preview) {
    m_person.Expect(QStringLiteral("picture"), [path, preview](QWidget& window) {
      Settle(50);
      CPerson::TypeInto(window, 0, path);
      if (path.isEmpty()) KeyOnFocus(Qt::Key_Delete);  // what was there, selected, goes
      KeyOnFocus(Qt::Key_Tab);
      Settle(100);
      if (preview != nullptr) *preview = window.grab().toImage();
      CPerson::Press(window, QStringLiteral("OK"));
    });
  }
  // Pixels of an image near a colour.
  static int PixelsNear(const QImage& shot, QRgb colour) {
    int n = 0;
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) {
        const QRgb p = shot.pixel(x, y);
        if (std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                std::abs(qBlue(p) - qBlue(colour)) <
            60) {
          ++n;
        }
      }
    }
    return n;
  }
};

// Zoomed in step by step on the middle of a picture (red left, blue right) to the deepest
// level, where the whole picture at that size would be tens of gigabytes: the window still shows
// the two halves meeting in its middle, and no step scales the picture whole at many screens'
// worth on the window's thread.
TEST_F(PicturesTest, APictureZoomedFarInStaysShown) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("halves.png"));
  QImage halves(4000, 3000, QImage::Format_RGB32);
  halves.fill(QColor(0, 0, 255));
  QPainter(&halves).fillRect(0, 0, 2000, 3000, QColor(255, 0, 0));
  ASSERT_TRUE(halves.save(path, "PNG"));

  StartProgram();
  CreateDrawing();
  InsertPicture(path);
  // Inserted at (0, 0), half a millimetre a pixel: its middle is at (1 m, 0.75 m).
  const DrawingPoint middle{1000000, 750000};
  // Out until the middle is in sight, then in on it step by step.
  for (int step = 0; step < kZoomLevelCount && !Window().rect().contains(PixelOf(middle)); ++step) {
    Frame().RunCommand(cmd::kViewZoomOut);
    Settle(30);
  }
  // A line a little above the middle, so that the drawing reaches there and can be scrolled to.
  DrawLine(PixelOf(middle) + QPoint(-40, -40), PixelOf(middle) + QPoint(40, -40));
  // Within the pixel budget but at many screens' worth, the picture is not scaled whole on the
  // window's thread at a zoom step, only around the part shown (up to 2,048 x 2,048 pixels it is
  // still kept whole).
  const qint64 most =
      std::max(qint64(2048) * 2048, 4 * qint64(Window().width() + 32) * (Window().height() + 32));
  int largeSteps = 0;
  qint64 draws = 0;
  for (int step = 0; step < kZoomLevelCount; ++step) {
    ASSERT_TRUE(Window().rect().contains(PixelOf(middle))) << "lost sight of the middle";
    ResetRasterDrawWork();
    Frame().RunCommand(cmd::kViewZoomIn);
    Settle(10);
    MoveTo(&Window(), PixelOf(middle));
    Click(PixelOf(middle));
    Settle(30);
    // 2 m x 1.5 m in the drawing.
    const CViewMapping& mapping = Window().GetMapping();
    const qint64 fitted = (qint64(2000000) / mapping.scaleX) * (qint64(1500000) / mapping.scaleY);
    if (fitted > most && fitted <= kPicturePixelBudget) ++largeSteps;
    draws += LastRasterDrawWork().draws;
    EXPECT_LE(LastRasterDrawWork().mostPixels, most)
        << "step " << step << ": scaled whole at " << fitted << " pixels on the window's thread";
  }
  EXPECT_GT(draws, 0) << "the picture was never drawn";
  EXPECT_GT(largeSteps, 0) << "no step showed the picture at many screens within the budget";
  ASSERT_EQ(Window().GetMapping().GetZoomLevel(), kZoomLevelCount);
  const QImage screen = DrawingScreen();
  SaveShot(Window(), QStringLiteral("picture_zoomed_far_in.png"));
  const QPoint at = PixelOf(middle);
  ASSERT_TRUE(screen.rect().contains(at)) << at.x() << "," << at.y();
  EXPECT_EQ(screen.pixel(at.x() - 30, at.y()), qRgb(255, 0, 0));
  EXPECT_EQ(screen.pixel(at.x() + 30, at.y()), qRgb(0, 0, 255));
  // Taken out again: the drawing kept names no file of the test's.
  InsertPicture(QString());
}

// A picture path that is a FIFO: the preview shows the picture's message, and the inserted
// path neither stops the drawing window from painting nor the person from drawing.
TEST_F(PicturesTest, APicturePathThatIsAFifoShowsTheMessageAndNeverWaits) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString fifo = folder.filePath(QStringLiteral("fifo.png"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  FifoWatchdog watchdog(fifo);

  StartProgram();
  CreateDrawing();
  QImage preview;
  InsertPicture(fifo, &preview);
  EXPECT_GT(PixelsNear(preview, qRgb(255, 0, 0)), 20) << "no message in the preview";
  EXPECT_EQ(Doc().GetPicturePath(), fifo);
  Window().update();
  Settle(100);
  const int before = Count();
  DrawLine({100, 100}, {300, 200});
  EXPECT_EQ(Count(), before + 1);
  InsertPicture(QString());
  EXPECT_FALSE(watchdog.Stop()) << "the program waited for the FIFO";
}

// Pixels of an image darker than mid grey.
int Ink(const QImage& shot) {
  int n = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) n += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
  }
  return n;
}

// An SVG slow to draw (2,000 lines in a nested <svg> with a view box of its own), inserted and
// zoomed in three times: every drawing of it that is not quick is made away from the window,
// whose event loop keeps turning (a timer of no delay fires) until the drawing is ready, and
// the window then shows the picture; its thread makes no image larger than the window.
TEST_F(PicturesTest, ASlowPictureIsDrawnWhileTheWindowKeepsAnswering) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("nested.svg"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(NestedViewBoxSvg(2000));
  }
  StartProgram();
  CreateDrawing();
  DrawLine({100, 100}, {300, 100});
  ResetVectorDrawWork();
  int madeAway = 0;
  for (int step = 0; step <= 3; ++step) {
    SCOPED_TRACE(step);
    const VectorDrawWork before = LastVectorDrawWork();
    int ticks = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start();
    if (step == 0) {
      InsertPicture(path);
    } else {
      Frame().RunCommand(cmd::kViewZoomIn);
    }
    // A stand-in shown means a drawing under way: the loop turns until it comes.
    const auto ready = [&] {
      const VectorDrawWork now = LastVectorDrawWork();
      return now.standIns == before.standIns || now.drawnLater > before.drawnLater;
    };
    ASSERT_TRUE(QTest::qWaitFor(ready, 120000)) << "the drawing never came";
    if (LastVectorDrawWork().standIns > before.standIns) {
      ++madeAway;
      EXPECT_GT(ticks, 1) << "the window waited for the drawing";
    }
    Settle(100);
    EXPECT_GT(Ink(DrawingScreen()), 1000) << "no picture on the screen";
  }
  SaveShot(Window(), QStringLiteral("picture_slow_zoomed_in.png"));
  EXPECT_GT(madeAway, 0) << "every drawing was quick: nothing was drawn away from the window";
  // Nothing larger than the window (and the picture's own pixels it cuts into, whole) was
  // drawn, cut or scaled on its thread.
  EXPECT_LE(LastVectorDrawWork().mostPixelsHere,
            qint64(Window().width() + 32) * (Window().height() + 32));
  InsertPicture(QString());
}

// A drawing with a photo under it: File > Print preview, opened twice, draws the picture on
// the window's thread no finer than the page is shown, and none for the pass that lays the
// texts out at the printer's resolution; the page shows the photo.
TEST_F(PicturesTest, APrintPreviewDrawsThePictureNoFinerThanShown) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("photo.png"));
  QImage photo(1200, 900, QImage::Format_RGB32);
  photo.fill(QColor(0, 0, 255));
  QPainter(&photo).fillRect(0, 0, 600, 900, QColor(255, 0, 0));
  ASSERT_TRUE(photo.save(path, "PNG"));

  StartProgram();
  CreateDrawing();
  InsertPicture(path);
  // The page shows the items' extent: a line across the picture, from corner to corner (half a
  // millimetre a pixel from (0, 0)).
  const DrawingPoint corner{600000, 450000};
  for (int step = 0; step < kZoomLevelCount && !(Window().rect().contains(PixelOf({0, 0})) &&
                                                 Window().rect().contains(PixelOf(corner)));
       ++step) {
    Frame().RunCommand(cmd::kViewZoomOut);
    Settle(30);
  }
  DrawLine(PixelOf({0, 0}), PixelOf(corner));
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    ResetRasterDrawWork();
    ASSERT_TRUE(Frame().RunCommand(cmd::kFilePreview));
    QPrintPreviewWidget* preview = Frame().GetPreviewWidget();
    ASSERT_NE(preview, nullptr);
    Settle(300);
    auto* view = preview->findChild<QGraphicsView*>();
    ASSERT_NE(view, nullptr);
    const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    SaveShot(Frame(), QStringLiteral("picture_print_preview_%1.png").arg(opening));
    EXPECT_GT(PixelsNear(shown, qRgb(255, 0, 0)), 1000) << "no photo on the page";
    EXPECT_GT(PixelsNear(shown, qRgb(0, 0, 255)), 1000) << "no photo on the page";
    // The drawing made at the first opening serves the next.
    const RasterDrawWork work = LastRasterDrawWork();
    if (opening == 0) EXPECT_GT(work.draws, 0);
    EXPECT_LE(work.mostPixels, qint64(shown.width()) * shown.height())
        << "a drawing of " << work.lastSize.width() << " x " << work.lastSize.height();
    Frame().EndPreview();
    Settle(50);
  }
  InsertPicture(QString());
}

// A picture prints under the drawing as the window shows it: File > Print writes a PDF page
// with the picture's two halves on it. A picture refused as too large is said to be again
// before printing, and the page is printed without it.
TEST_F(PicturesTest, APicturePrintsUnderTheDrawingAndOneTooLargeIsSaidAgain) {
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is installed";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString halvesPath = folder.filePath(QStringLiteral("halves.png"));
  QImage halves(400, 300, QImage::Format_RGB32);
  halves.fill(QColor(0, 0, 255));
  QPainter(&halves).fillRect(0, 0, 200, 300, QColor(255, 0, 0));
  ASSERT_TRUE(halves.save(halvesPath, "PNG"));
  const QString largePath = folder.filePath(QStringLiteral("scribble.svg"));
  {
    QFile file(largePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(WideStrokeSvg(3, 30000, 200, "round"));
  }
  const QString documents = QDir(QDir::homePath()).filePath(QStringLiteral("Documents"));
  ASSERT_TRUE(QDir().mkpath(documents));
  const QString pdf = QDir(documents).filePath(QStringLiteral("Untitled.pdf"));

  StartProgram();
  CreateDrawing();
  InsertPicture(halvesPath);
  // The page shows the items' extent: a line across the picture, from corner to corner (half a
  // millimetre a pixel from (0, 0)).
  const DrawingPoint corner{200000, 150000};
  for (int step = 0; step < kZoomLevelCount && !(Window().rect().contains(PixelOf({0, 0})) &&
                                                 Window().rect().contains(PixelOf(corner)));
       ++step) {
    Frame().RunCommand(cmd::kViewZoomOut);
    Settle(30);
  }
  DrawLine(PixelOf({0, 0}), PixelOf(corner));
  const auto print = [&] {
    QFile::remove(pdf);
    m_person.Expect(QStringLiteral("the print dialog"),
                    [](QWidget& window) { CPerson::Press(window, QStringLiteral("Print")); });
    Frame().RunCommand(cmd::kFilePrint);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(pdf); }, 20000));
  };
  print();
  QString why;
  QImage page = RenderPdfPage(pdf, 1, 30, why);
  if (page.isNull() && why.isEmpty()) GTEST_SKIP() << "pdftoppm is not installed";
  ASSERT_FALSE(page.isNull()) << why.toStdString();
  EXPECT_GT(PixelsNear(page, qRgb(255, 0, 0)), 100) << "no picture on the page";
  EXPECT_GT(PixelsNear(page, qRgb(0, 0, 255)), 100) << "no picture on the page";

  ExpectPictureDialog(largePath, nullptr);
  ExpectMessage(QStringLiteral("the picture is too large"), QStringLiteral("OK"),
                QStringLiteral("This picture is too large to be shown."));
  Frame().RunCommand(cmd::kEditPictureInsert);
  Settle(300);
  EXPECT_EQ(m_person.Waiting(), 0) << "the drawing window did not say so";
  ExpectMessage(QStringLiteral("the picture is too large, again for the print"),
                QStringLiteral("OK"), QStringLiteral("This picture is too large to be shown."));
  print();
  page = RenderPdfPage(pdf, 1, 30, why);
  ASSERT_FALSE(page.isNull()) << why.toStdString();
  EXPECT_EQ(PixelsNear(page, qRgb(255, 0, 0)), 0);
  EXPECT_EQ(PixelsNear(page, qRgb(0, 0, 255)), 0);
  EXPECT_GT(Ink(page), 10) << "the drawing was not printed";
  InsertPicture(QString());
}

// A picture refused as too large (an SVG of three paths of 30,000 short steps stroked 200 units
// wide with round joins, whose drawing takes over a second even at an eighth of its size): the
// preview says so, the drawing window says so once when it first paints it, and the drawing is
// drawn, zoomed and worked without it.
TEST_F(PicturesTest, APictureTooLargeIsSaidOnceAndTheDrawingGoesOn) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("scribble.svg"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(WideStrokeSvg(3, 30000, 200, "round"));
  }
  StartProgram();
  CreateDrawing();
  QImage preview;
  ExpectPictureDialog(path, &preview);
  ExpectMessage(QStringLiteral("the picture is too large"), QStringLiteral("OK"),
                QStringLiteral("This picture is too large to be shown."));
  Frame().RunCommand(cmd::kEditPictureInsert);
  Settle(300);
  EXPECT_EQ(m_person.Waiting(), 0) << "the drawing window did not say so";
  EXPECT_GT(PixelsNear(preview, qRgb(255, 0, 0)), 20) << "no message in the preview";
  EXPECT_EQ(Doc().GetPicturePath(), path);
  // The drawing is worked, painted again and zoomed: not said again.
  const int before = Count();
  DrawLine({100, 100}, {300, 200});
  EXPECT_EQ(Count(), before + 1);
  for (int step = 0; step < 3; ++step) {
    Frame().RunCommand(cmd::kViewZoomIn);
    Settle(50);
  }
  Window().update();
  Settle(100);
  EXPECT_EQ(m_person.Waiting(), 0);
  InsertPicture(QString());
}

}  // namespace
}  // namespace zeph::testing
