// Vector pictures whose drawing takes seconds: counted before they are drawn for what their
// renderer does at the size drawn (wide strokes with their joins, a nested <svg> with a view
// box of its own, a picture drawn again by every <use>), refused past one drawing's work, and
// drawn away from the window's thread, which answers meanwhile. The pictures are made here.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "common/craftedpictures.h"
#include "common/statereset.h"
#include "platform/picturecodec.h"
#include "platform/qt/imagecontext.h"
#include "platform/qt/qtfont.h"
#include "platform/qt/qtpicturecodec.h"
#include "platform/qt/vectorpicture.h"
#include "platform/qt/vectorwork.h"
#include "support/picture.h"
#include "support/screen.h"

namespace {

using namespace zeph::testing;

constexpr QRgb kGrey = 0xFF808080u;

class SlowPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetThroughSupport();
    zeph::SetPictureCodec(&m_codec);
    zeph::ResetVectorDrawWork();
  }
  void TearDown() override {
    zeph::SetPictureCodec(nullptr);
    ResetThroughSupport();
  }

  zeph::CQtPictureCodec m_codec;
};

// The work counted for a drawing of the whole picture into side x side pixels, from what its
// renderer asks to paint.
double WorkAt(const QByteArray& svg, int side) {
  QSvgRenderer renderer(svg);
  const QSize own = renderer.defaultSize();
  return zeph::CVectorWork::Tally(renderer, own)
      .Of(QRectF(QPointF(0, 0), QSizeF(own)), QSizeF(side, side));
}

// The picture as its renderer draws it whole into side x side pixels over the colour under
// drawings, which a window shows once the drawing is ready.
QImage AsDrawn(const QByteArray& svg, int side) {
  QImage canvas(side, side, QImage::Format_RGB32);
  canvas.fill(zeph::ToQColor(g_backgroundColour));
  QSvgRenderer renderer(svg);
  QPainter painter(&canvas);
  renderer.render(&painter, QRectF(0, 0, side, side));
  return canvas;
}

// Runs the window's event loop until ready() is true, counting how often a timer of no delay
// fired meanwhile: it fires whenever the loop is free. A test that never gets ready fails
// after two minutes rather than hang.
int TicksUntil(const std::function<bool()>& ready) {
  int ticks = 0;
  QEventLoop loop;
  QTimer tick;
  tick.setInterval(0);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    ++ticks;
    if (ready()) loop.quit();
  });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  tick.start();
  guard.start(2 * 60 * 1000);
  loop.exec();
  EXPECT_TRUE(ready()) << "the drawing never came";
  return ticks;
}

// What a drawing costs its renderer is counted at the size it is drawn: a stroke's width and
// its joins (a round join costs more than twice a bevel; a thin line a fraction of a wide
// stroke), an inner <svg>'s view box as the renderer applies it (the same as the group it
// stands for), an embedded picture at the area every <use> covers. Each of the three, drawn
// 800 pixels a side, is more than a quick drawing. A picture that cannot be drawn within one
// drawing's work even at an eighth of its size is refused as too large (three strokes of
// 30,000 steps 200 wide, and the picture drawn again 5,000 times, whose every drawing averages
// a million pixels); one that can loads.
TEST_F(SlowPictureTest, SlowDrawingsAreCountedForWhatTheirRendererDoes) {
  const double round = WorkAt(WideStrokeSvg(1, 30000, 40, "round"), 800);
  const double bevel = WorkAt(WideStrokeSvg(1, 30000, 40, "bevel"), 800);
  const double thin = WorkAt(WideStrokeSvg(1, 30000, 0.5, "bevel"), 800);
  EXPECT_GT(round, zeph::kVectorPictureQuickWork);
  EXPECT_GT(round, 2 * bevel);
  EXPECT_GT(bevel, 10 * thin);

  const double nested = WorkAt(NestedViewBoxSvg(2000), 800);
  const double grouped = WorkAt(NestedViewBoxSvg(2000, false), 800);
  EXPECT_GT(nested, zeph::kVectorPictureQuickWork);
  EXPECT_NEAR(nested, grouped, grouped * 0.01);

  const QByteArray reused = ReusedPictureSvg(5000, 1000);
  const double large = WorkAt(reused, 800);
  EXPECT_GT(large, zeph::kVectorPictureQuickWork);
  EXPECT_GE(large, 5000.0 * 800 * 800) << "every use covers the whole picture";
  EXPECT_GT(WorkAt(reused, 1600), 3 * large) << "the work grows with the area drawn";

  struct Case {
    const char* name;
    QByteArray svg;
    bool refused;
  };
  const Case cases[] = {
      {"three strokes 200 wide", WideStrokeSvg(3, 30000, 200, "round"), true},
      {"a picture of 1,000 x 1,000 used 5,000 times", reused, true},
      {"a stroke of 10,000 steps 40 wide", WideStrokeSvg(1, 10000, 40, "round"), false},
      {"2,000 lines in a nested view box", NestedViewBoxSvg(2000), false},
      {"a picture of 250 x 250 used 2,000 times", ReusedPictureSvg(2000, 250), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CImage image;
    image.LoadFromMemory(c.svg.constData(), unsigned(c.svg.size()));
    if (c.refused) {
      EXPECT_EQ(image.GetState(), kImageTooLarge);
      EXPECT_EQ(image.GetStateMessage(), QStringLiteral("This picture is too large to be shown."));
    } else {
      EXPECT_TRUE(image.IsOk());
    }
  }
}

// Drawn where the drawing is not quick, the picture is drawn away from the window's thread:
// the window shows a stand-in at once (a plain frame the first time: nothing is drawn on its
// thread), its thread keeps answering (a timer fires while the picture is drawn), and once
// the drawing is ready the owner is asked to draw again, which shows the picture as its
// renderer draws it.
TEST_F(SlowPictureTest, ASlowDrawingIsMadeAwayFromTheWindowWhichKeepsAnswering) {
  struct Case {
    const char* name;
    QByteArray svg;
    int side;
  };
  const Case cases[] = {
      {"wide strokes with round joins", WideStrokeSvg(1, 10000, 40, "round"), 150},
      {"a nested <svg> with a view box of its own", NestedViewBoxSvg(2000), 150},
      {"a picture drawn again by 2,000 <use>", ReusedPictureSvg(2000, 250), 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage drawn = AsDrawn(c.svg, c.side);
    CImage image;
    int redraws = 0;
    image.SetRedrawHandler([&] { ++redraws; });
    image.LoadFromMemory(c.svg.constData(), unsigned(c.svg.size()));
    ASSERT_TRUE(image.IsOk());
    QImage window(c.side, c.side, QImage::Format_RGB32);
    window.fill(kGrey);
    zeph::CImageContext dc(window);
    const zeph::DcRect rect{0, 0, c.side, c.side};
    const zeph::VectorDrawWork before = zeph::LastVectorDrawWork();
    EXPECT_EQ(image.Draw(&dc, rect, kFitStretch, 1), 1);
    EXPECT_EQ(zeph::LastVectorDrawWork().draws, before.draws) << "drawn on the window's thread";
    EXPECT_EQ(zeph::LastVectorDrawWork().standIns, before.standIns + 1);
    EXPECT_NE(window, drawn);

    const int ticks = TicksUntil([&] { return redraws > 0; });
    EXPECT_GT(ticks, 1) << "the window's thread waited for the drawing";
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(zeph::LastVectorDrawWork().drawnLater, before.drawnLater + 1);
    EXPECT_EQ(image.Draw(&dc, rect, kFitStretch, 1), 1);
    EXPECT_EQ(window, drawn);
    EXPECT_EQ(zeph::LastVectorDrawWork().standIns, before.standIns + 1);
  }
}

// Zoomed in three times far beyond the window and scrolled, a slow picture is drawn only where
// the window shows it, and the window's thread makes no image larger than the view (and the
// picture's own pixels it cuts into, whole) meanwhile: neither the drawing nor a stand-in
// scaled from what is kept. The drawing at the end is the picture where it falls.
TEST_F(SlowPictureTest, AZoomedInPictureIsMadeOnTheWindowsThreadNoLargerThanTheView) {
  const QByteArray svg = WideStrokeSvg(1, 10000, 40, "round");
  constexpr int kWide = 320;
  constexpr int kHigh = 240;
  CImage image;
  int redraws = 0;
  image.SetRedrawHandler([&] { ++redraws; });
  image.LoadFromMemory(svg.constData(), unsigned(svg.size()));
  ASSERT_TRUE(image.IsOk());
  QImage window(kWide, kHigh, QImage::Format_RGB32);
  zeph::CImageContext dc(window);
  zeph::DcRect rect;
  bool sharp = false;
  const auto paint = [&] {
    const qint64 standIns = zeph::LastVectorDrawWork().standIns;
    window.fill(kGrey);
    EXPECT_EQ(image.Draw(&dc, rect, kFitStretch, 1), 1);
    sharp = zeph::LastVectorDrawWork().standIns == standIns;
  };
  struct Step {
    const char* name;
    int side;
    int left;
  };
  const Step steps[] = {
      {"first paint", 240, 40},    {"zoom in once", 480, -80}, {"twice", 960, -320},
      {"three times", 1920, -800}, {"scrolled", 1920, -1000},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const int top = kHigh / 2 - step.side / 2;
    rect = {step.left, top, step.left + step.side, top + step.side};
    paint();
    if (sharp) continue;
    int seen = redraws;
    TicksUntil([&] {
      if (redraws != seen) {
        seen = redraws;
        paint();
      }
      return sharp;
    });
  }
  const zeph::VectorDrawWork work = zeph::LastVectorDrawWork();
  EXPECT_EQ(work.drawnLater, 5);
  EXPECT_EQ(work.draws, work.drawnLater) << "drawn on the window's thread";
  // 500 own pixels 1,920 large: each under 4 of the window's.
  EXPECT_LE(work.mostPixelsHere, qint64(kWide + 8) * (kHigh + 8));

  QImage expected(kWide, kHigh, QImage::Format_RGB32);
  expected.fill(zeph::ToQColor(g_backgroundColour));
  {
    QSvgRenderer renderer(svg);
    QPainter painter(&expected);
    renderer.render(&painter,
                    QRectF(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
  }
  // Zoomed in so far, the picture is cut from its whole drawing at the most scale within one
  // drawing's work, so it is compared where it lies, not how sharp: it is a twentieth apart
  // from the renderer's own drawing, while the same drawn 20 pixels aside is over a fifteenth.
  const QImage got =
      window.scaled(kWide / 8, kHigh / 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage want =
      expected.scaled(kWide / 8, kHigh / 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  int apart = 0;
  for (int y = 0; y < got.height(); ++y) {
    for (int x = 0; x < got.width(); ++x) {
      const QRgb a = got.pixel(x, y);
      const QRgb b = want.pixel(x, y);
      if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
              std::abs(qBlue(a) - qBlue(b)) >
          96) {
        ++apart;
      }
    }
  }
  EXPECT_LE(apart, got.width() * got.height() / 20)
      << "the part drawn is not the picture where it falls";
}

// Zoomed again before the drawing came, the window waits only for the newer drawing: the
// older one is dropped (before it began or once made), the one kept is the newer's, and the
// older size asked again is a stand-in meanwhile, drawn from what is kept.
TEST_F(SlowPictureTest, ADrawingMadeStaleByANewerZoomIsDropped) {
  const QByteArray svg = WideStrokeSvg(1, 10000, 40, "round");
  const QImage drawn = AsDrawn(svg, 150);
  CImage image;
  int redraws = 0;
  image.SetRedrawHandler([&] { ++redraws; });
  image.LoadFromMemory(svg.constData(), unsigned(svg.size()));
  ASSERT_TRUE(image.IsOk());
  QImage window(150, 150, QImage::Format_RGB32);
  zeph::CImageContext dc(window);
  const zeph::VectorDrawWork before = zeph::LastVectorDrawWork();
  EXPECT_EQ(image.Draw(&dc, {0, 0, 120, 120}, kFitStretch, 1), 1);
  EXPECT_EQ(image.Draw(&dc, {0, 0, 150, 150}, kFitStretch, 1), 1);
  TicksUntil([&] { return redraws > 0; });
  // Nothing more comes: the older drawing was dropped, not handed over late.
  TicksUntil([&] { return zeph::LastVectorDrawWork().dropped == before.dropped + 1; });
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(zeph::LastVectorDrawWork().drawnLater, before.drawnLater + 1);
  EXPECT_EQ(zeph::LastVectorDrawWork().lastSize, QSize(150, 150));
  window.fill(kGrey);
  EXPECT_EQ(image.Draw(&dc, {0, 0, 150, 150}, kFitStretch, 1), 1);
  EXPECT_EQ(window, drawn);
  const qint64 standIns = zeph::LastVectorDrawWork().standIns;
  EXPECT_EQ(image.Draw(&dc, {0, 0, 120, 120}, kFitStretch, 1), 1);
  EXPECT_EQ(zeph::LastVectorDrawWork().standIns, standIns + 1);
}

// A picture released or freed while its drawing is under way is handed nothing: the drawing
// ends unseen, its owner is never called (the owner here freed with it, as a closed window
// is), and a picture loaded into the same place meanwhile (the drawing wiped, or its picture
// taken back and put again) takes only its own drawing.
TEST_F(SlowPictureTest, APictureGoneWhileItsDrawingRunsIsHandedNothing) {
  const QByteArray svg = WideStrokeSvg(1, 10000, 40, "round");
  QImage window(150, 150, QImage::Format_RGB32);
  zeph::CImageContext dc(window);
  const zeph::VectorDrawWork before = zeph::LastVectorDrawWork();

  auto freedRedraws = std::make_unique<int>(0);
  auto freed = std::make_unique<CImage>();
  freed->SetRedrawHandler([count = freedRedraws.get()] { ++*count; });
  freed->LoadFromMemory(svg.constData(), unsigned(svg.size()));
  ASSERT_TRUE(freed->IsOk());

  CImage reloaded;
  int redraws = 0;
  reloaded.SetRedrawHandler([&] { ++redraws; });
  reloaded.LoadFromMemory(svg.constData(), unsigned(svg.size()));
  ASSERT_TRUE(reloaded.IsOk());

  EXPECT_EQ(freed->Draw(&dc, {0, 0, 150, 150}, kFitStretch, 1), 1);
  EXPECT_EQ(reloaded.Draw(&dc, {0, 0, 150, 150}, kFitStretch, 1), 1);
  ASSERT_EQ(zeph::LastVectorDrawWork().standIns, before.standIns + 2);
  freed.reset();
  freedRedraws.reset();
  reloaded.Release(kImageNotOpened);
  reloaded.LoadFromMemory(svg.constData(), unsigned(svg.size()));
  ASSERT_TRUE(reloaded.IsOk());
  zeph::WaitForVectorDrawings();
  EXPECT_EQ(redraws, 0);
  EXPECT_EQ(zeph::LastVectorDrawWork().drawnLater, before.drawnLater);

  EXPECT_EQ(reloaded.Draw(&dc, {0, 0, 150, 150}, kFitStretch, 1), 1);
  TicksUntil([&] { return redraws > 0; });
  zeph::WaitForVectorDrawings();
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(zeph::LastVectorDrawWork().drawnLater, before.drawnLater + 1);
  window.fill(kGrey);
  EXPECT_EQ(reloaded.Draw(&dc, {0, 0, 150, 150}, kFitStretch, 1), 1);
  EXPECT_EQ(window, AsDrawn(svg, 150));
}

}  // namespace
