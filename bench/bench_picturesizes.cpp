// Pictures at the sizes their files declare, as a user inserts them: phone photographs of 12 to
// 48 million pixels, a scan of 4,096 x 4,096, and small files that claim huge pictures, each
// loaded from memory and drawn to fill a 1,280 x 960 window through the cached bitmap and
// directly; and SVG drawings of many short paths, loaded and drawn at two sizes and again at the
// first. Each reports its time and the most memory the process held meanwhile ("peak_mb",
// above what it held before).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>

#include "common/craftedpictures.h"
#include "platform/qt/imagecontext.h"
#include "platform/qt/qtpicturecodec.h"
#include "platform/qt/vectorpicture.h"
#include "platform/qt/vectorwork.h"
#include "support/picture.h"

namespace {

using namespace zeph::testing;

// The process's resident memory, now and at its highest since the highest was last cleared,
// in megabytes (Linux).
double ResidentMb(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith(field)) continue;
    return line.mid(int(qstrlen(field))).trimmed().split(' ')[0].toDouble() / 1024;
  }
  return 0;
}
// The processor time of the calling thread, in seconds.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void ClearPeak() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

void Start() {
  static const bool started = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_picturesizes";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    static zeph::CQtPictureCodec codec;
    zeph::SetPictureCodec(&codec);
    // The image plugins are loaded by the first picture of each kind, once a run: not measured.
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::white);
    for (const char* format : {"png", "jpeg", "bmp"}) {
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      small.save(&buffer, format);
      int status = 0;
      codec.LoadBytes(bytes, status);
    }
    int status = 0;
    codec.LoadBytes(ClaimingGif(8, 8), status);
    codec.LoadBytes("<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>", status);
    return true;
  }();
  (void)started;
}

const QByteArray& Picture(int which) {
  static std::map<int, QByteArray> made;
  auto found = made.find(which);
  if (found != made.end()) return found->second;
  QByteArray bytes;
  switch (which) {
    case 0:  // a photograph of 12 MP
      bytes = EncodedPicture(PhotoLike(4000, 3000, true), "jpeg");
      break;
    case 1:  // 24 MP
      bytes = EncodedPicture(PhotoLike(6000, 4000, true), "jpeg");
      break;
    case 2:  // 48 MP
      bytes = EncodedPicture(PhotoLike(8000, 6000, true), "jpeg");
      break;
    case 3:  // a scan
      bytes = EncodedPicture(PhotoLike(4096, 4096, true), "png");
      break;
    case 4:  // 26 bytes claiming 32.5 MP
      bytes = ClaimingGif(65066, 500);
      break;
    case 5:  // a few hundred bytes claiming 900 MP
      bytes = ClaimingJpeg({30000, 30000});
      break;
    case 6:  // about 1 KB claiming 32.5 MP
      bytes = ClaimingRunLengthBmp(5700);
      break;
    case 7:  // 26 bytes claiming the budget
      bytes = ClaimingGif(4096, 4096);
      break;
    case 8:  // a plan scanned in black and white, an A4 page at 600 dots an inch
      bytes = CraftedPng(
          4960, 7016, 1, 0,
          [](int y, QByteArray& row) {
            row.fill(y % 50 == 0 ? '\0' : '\xFF');
            for (int x = 64; x < 128; ++x)
              row[x / 8] = char(quint8(row[x / 8]) & ~(0x80 >> (x % 8)));
          },
          9);
      break;
    case 9:  // the same page as a Group 4 fax TIFF
      bytes = Group4Tiff(4960, 7016);
      break;
    case 10:  // the page scanned in colour: 8-bit RGB, a photograph's kind of content
      bytes = CraftedPng(
          4960, 7016, 8, 2,
          [](int y, QByteArray& row) {
            quint32 noise = quint32(y) * 2654435761u;
            for (int x = 0; x < 4960; ++x) {
              noise = noise * 1664525u + 1013904223u;
              row[3 * x] = char(x * 255 / 4960);
              row[3 * x + 1] = char(y * 255 / 7016);
              row[3 * x + 2] =
                  char(120 + int(50 * std::sin((x + 2 * y) / 97.0)) + int(noise >> 28));
            }
          },
          6);
      break;
    case 11:  // a paletted PNG of 5,790 x 5,790 zero rows, padded to a byte for 1,024 pixels
      bytes = CraftedPng(
          5790, 5790, 8, 3, [](int, QByteArray& row) { row.fill('\0'); }, 9, 200);
      break;
    case 12:  // 26 bytes: a GIF screen of 65,066 x 244 with a frame of a pixel
      bytes = ClaimingGif(65066, 244);
      break;
    default:  // the black-and-white page as a lossless WebP
      bytes = BilevelWebp(4960, 7016, [](int y, QByteArray& row) {
        row.fill(y % 50 == 0 ? '\xFF' : '\0');
        row[8] = row[9] = row[10] = row[11] = row[12] = row[13] = row[14] = row[15] = '\xFF';
      });
      break;
  }
  return made.emplace(which, bytes).first->second;
}

// Loads the picture of bytes and draws it into a 1,280 x 960 window as draw does, at every
// iteration; counts whether it loaded and the most memory held meanwhile.
template <typename Draw>
void LoadAndDraw(benchmark::State& state, const QByteArray& bytes, Draw draw) {
  QImage window(1280, 960, QImage::Format_RGB32);
  zeph::CImageContext dc(window);
  const double before = ResidentMb("VmRSS:");
  ClearPeak();
  int loaded = 0;
  for (auto _ : state) {
    CImage picture;
    picture.LoadFromMemory(bytes.constData(), unsigned(bytes.size()));
    loaded = picture.IsOk() ? 1 : 0;
    draw(picture, dc);
  }
  state.counters["loaded"] = loaded;
  state.counters["peak_mb"] = ResidentMb("VmHWM:") - before;
}

void BM_PictureAtItsDeclaredSize(benchmark::State& state) {
  Start();
  LoadAndDraw(state, Picture(int(state.range(0))), [](CImage& picture, zeph::CDrawContext& dc) {
    picture.Draw(&dc, {0, 0, 1280, 960}, kFitCropCentre, 1);
    picture.Draw(&dc, {0, 0, 1280, 960}, kFitWholeCentred, 0);
  });
}
// 0-2 JPEG photographs of 12, 24 and 48 MP; 3 a PNG scan of 4,096 x 4,096; 4 a GIF screen of
// 65,066 x 500 in 26 bytes; 5 a JPEG claiming 30,000 x 30,000; 6 a run-length BMP claiming
// 5,700 x 5,700; 7 a GIF screen of 4,096 x 4,096 in 26 bytes; 8-10 an A4 page at 600 dots an
// inch (4,960 x 7,016) scanned in black and white as a 1-bit PNG and a Group 4 TIFF, and in
// colour as an 8-bit RGB PNG; 11 a paletted PNG of 5,790 x 5,790 zero rows padded to a byte
// for 1,024 pixels; 12 a GIF screen of 65,066 x 244 in 26 bytes; 13 the black-and-white page
// as a lossless WebP.
BENCHMARK(BM_PictureAtItsDeclaredSize)
    ->DenseRange(0, 13)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// An SVG of short paths of 5 x 5 units over 1,000 x 1,000.
const QByteArray& Svg(int paths) {
  static std::map<int, QByteArray> made;
  auto found = made.find(paths);
  if (found != made.end()) return found->second;
  QByteArray svg("<svg xmlns='http://www.w3.org/2000/svg' width='1000' height='1000'>");
  quint32 random = 1;
  for (int i = 0; i < paths; ++i) {
    random = random * 1664525u + 1013904223u;
    const int x = int(random >> 8) % 990;
    const int y = int(random >> 20) % 990;
    svg += "<path d='M" + QByteArray::number(x) + ' ' + QByteArray::number(y) +
           " l5 0 0 5z' fill='#" + QByteArray::number(0x100000 + int(random % 0xEFFFFF), 16) +
           "'/>";
  }
  svg += "</svg>";
  return made.emplace(paths, svg).first->second;
}

void BM_VectorPictureOfManyPaths(benchmark::State& state) {
  Start();
  LoadAndDraw(state, Svg(int(state.range(0))), [](CImage& picture, zeph::CDrawContext& dc) {
    // The picture dialog's preview draws directly at every paint; the drawing window through
    // its cache, anew at every zoom.
    for (int paint = 0; paint < 3; ++paint) picture.Draw(&dc, {0, 0, 400, 300}, kFitWhole, 0);
    picture.Draw(&dc, {0, 0, 1280, 960}, kFitCropBottomLeft, 1);
    picture.Draw(&dc, {0, 0, 640, 480}, kFitCropBottomLeft, 1);
  });
}
// 1,000 paths; 20,000 (the most elements allowed); 200,000 (9 MB).
BENCHMARK(BM_VectorPictureOfManyPaths)
    ->Arg(1000)
    ->Arg(19999)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// One path of segments to random points across a picture of 500 x 500.
const QByteArray& LongPathSvg(int segments) {
  static std::map<int, QByteArray> made;
  auto found = made.find(segments);
  if (found != made.end()) return found->second;
  QByteArray d("M250 250");
  quint32 random = 1;
  for (int i = 0; i < segments; ++i) {
    random = random * 1664525u + 1013904223u;
    const int x = int(random >> 8) % 500;
    random = random * 1664525u + 1013904223u;
    const int y = int(random >> 8) % 500;
    d += " L" + QByteArray::number(x) + " " + QByteArray::number(y);
  }
  return made
      .emplace(segments,
               "<svg xmlns='http://www.w3.org/2000/svg' width='500' height='500'>"
               "<path d='" +
                   d + "' fill='#336699' stroke='black'/></svg>")
      .first->second;
}

void BM_VectorPictureOfOneLongPath(benchmark::State& state) {
  Start();
  LoadAndDraw(state, LongPathSvg(int(state.range(0))), [](CImage& picture, zeph::CDrawContext& dc) {
    // The drawing window through its cache at its own size, then at eight zoom steps in on
    // the middle, each twice the last.
    for (int step = 0; step < 8; ++step) {
      const int side = 500 << step;
      const int left = 640 - side / 2;
      const int top = 480 - side / 2;
      picture.Draw(&dc, {left, top, left + side, top + side}, kFitCropBottomLeft, 1);
    }
  });
  state.counters["draws"] = double(zeph::LastVectorDrawWork().draws);
}
// One path of 1,000 segments across the picture; 10,000 (86 KB); 40,000 (343 KB).
BENCHMARK(BM_VectorPictureOfOneLongPath)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The SVGs whose drawing freezes a window that waits for it: wide strokes with round joins,
// a nested <svg> with a view box of its own, an embedded picture drawn again by 5,000 <use>
// (refused) and by 2,000 <use> (7, shown); and, to set the counted work against, a wide stroke with
// bevel joins, one long path across the picture and many small paths.
const QByteArray& CountedSvg(int which) {
  static std::map<int, QByteArray> made;
  auto found = made.find(which);
  if (found != made.end()) return found->second;
  QByteArray bytes;
  switch (which) {
    case 0:
      bytes = WideStrokeSvg(1, 30000, 40, "round");
      break;
    case 1:
      bytes = WideStrokeSvg(3, 30000, 200, "round");
      break;
    case 2:
      bytes = NestedViewBoxSvg(2000);
      break;
    case 3:
      bytes = ReusedPictureSvg(5000, 1000);
      break;
    case 4:
      bytes = WideStrokeSvg(1, 30000, 10, "bevel");
      break;
    case 5:
      bytes = LongPathSvg(10000);
      break;
    case 7:
      bytes = ReusedPictureSvg(2000, 250);
      break;
    default:
      bytes = Svg(19999);
      break;
  }
  return made.emplace(which, bytes).first->second;
}

// The work counted for a drawing of the whole picture at a size, against the renderer's time
// for it (the thread's processor time, which other work on the machine disturbs less): the
// first drawing by a fresh renderer, which converts every shape's outline once, and a second.
// "ns_per_unit" is what a unit of counted work took the second time, "first_ns_per_unit" the
// first time, counted with what a first drawing costs more.
void BM_VectorPictureCountedWork(benchmark::State& state) {
  Start();
  const int side = int(state.range(1));
  double counted = 0;
  double first = 0;
  double seconds[2] = {};
  for (auto _ : state) {
    QSvgRenderer renderer(CountedSvg(int(state.range(0))));
    const QSize own = renderer.defaultSize();
    const zeph::CVectorWork work = zeph::CVectorWork::Tally(renderer, own);
    counted = work.Of(QRectF(QPointF(0, 0), QSizeF(own)), QSizeF(side, side));
    first = work.FirstDraw();
    for (double& took : seconds) {
      QImage canvas(side, side, QImage::Format_RGB32);
      canvas.fill(Qt::white);
      const double start = ThreadSeconds();
      QPainter painter(&canvas);
      renderer.render(&painter, QRectF(0, 0, side, side));
      painter.end();
      took = ThreadSeconds() - start;
    }
  }
  state.counters["work_M"] = counted / 1e6;
  state.counters["first_ms"] = seconds[0] * 1e3;
  state.counters["then_ms"] = seconds[1] * 1e3;
  state.counters["first_ns_per_unit"] = seconds[0] * 1e9 / std::max(counted + first, 1.0);
  state.counters["ns_per_unit"] = seconds[1] * 1e9 / std::max(counted, 1.0);
}
// 0 one path of 30,000 steps 40 wide, round joins; 1 three 200 wide; 2 2,000 lines in a
// nested view box; 3 a picture of 1,000 x 1,000 used 5,000 times; 4 one path of 30,000 steps
// 10 wide, bevel joins; 5 one path of 10,000 segments across; 6 19,999 small paths. Drawn
// whole at 62, 125, 250, 500 and 1,000 pixels a side.
void CountedWorkArguments(benchmark::internal::Benchmark* bench) {
  for (int which = 0; which <= 6; ++which) {
    for (const int side : {62, 125, 250, 500, 1000}) {
      if (which == 1 && side > 125) continue;  // minutes
      bench->Args({which, side});
    }
  }
}
BENCHMARK(BM_VectorPictureCountedWork)
    ->Apply(CountedWorkArguments)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The slow SVGs inserted, painted, zoomed in on three times and scrolled in a 1,280 x 960
// window, as the drawing window paints them: the load ("load_ms", on insertion); at each step
// the longest one paint held the window's thread, through the stand-ins until the drawing
// made away from it is painted ("first_ms", "zoom1_ms", "zoom2_ms", "zoom3_ms", "scroll_ms",
// real time, which the drawing threads and other work on the machine stretch; "first_cpu" and
// so on, the window thread's processor time);
// the longest until that drawing was painted ("ready_ms"), and the most pixels of one image
// the window's thread made ("here_Mpx"). "refused" is 1 where the picture is refused as too
// large.
void BM_SlowVectorPictureInTheWindow(benchmark::State& state) {
  Start();
  const QByteArray& bytes = CountedSvg(int(state.range(0)));
  QImage window(1280, 960, QImage::Format_RGB32);
  window.fill(Qt::white);  // as a window's back buffer, painted before
  zeph::CImageContext dc(window);
  static const char* const kSteps[] = {"first_ms", "zoom1_ms", "zoom2_ms", "zoom3_ms", "scroll_ms"};
  static const char* const kStepsProcessor[] = {"first_cpu", "zoom1_cpu", "zoom2_cpu", "zoom3_cpu",
                                                "scroll_cpu"};
  double load = 0;
  double held[5] = {};
  double heldProcessor[5] = {};
  double ready = 0;
  int refused = 0;
  for (auto _ : state) {
    zeph::ResetVectorDrawWork();
    QElapsedTimer clock;
    clock.start();
    CImage picture;
    int redraws = 0;
    picture.SetRedrawHandler([&] { ++redraws; });
    picture.LoadFromMemory(bytes.constData(), unsigned(bytes.size()));
    load = double(clock.nsecsElapsed()) / 1e6;
    refused = picture.IsOk() ? 0 : 1;
    for (int step = 0; step < 5 && picture.IsOk(); ++step) {
      // The picture fills the window's height at the first step, twice as large at each
      // zoom, about its middle; then scrolled by a third of the window.
      const int side = 960 << std::min(step, 3);
      const int left = 640 - side / 2 - (step == 4 ? 400 : 0);
      const zeph::DcRect rect{left, 480 - side / 2, left + side, 480 + side / 2};
      clock.start();
      for (;;) {
        QElapsedTimer paint;
        paint.start();
        const double processor = ThreadSeconds();
        const qint64 standIns = zeph::LastVectorDrawWork().standIns;
        picture.Draw(&dc, rect, kFitCropBottomLeft, 1);
        held[step] = std::max(held[step], double(paint.nsecsElapsed()) / 1e6);
        heldProcessor[step] = std::max(heldProcessor[step], (ThreadSeconds() - processor) * 1e3);
        if (zeph::LastVectorDrawWork().standIns == standIns) break;  // the drawing
        const int seen = redraws;
        while (redraws == seen && clock.elapsed() < 600000) {
          QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        if (redraws == seen) break;
      }
      ready = std::max(ready, double(clock.nsecsElapsed()) / 1e6);
    }
  }
  state.counters["load_ms"] = load;
  for (int step = 0; step < 5; ++step) {
    state.counters[kSteps[step]] = held[step];
    state.counters[kStepsProcessor[step]] = heldProcessor[step];
  }
  state.counters["ready_ms"] = ready;
  state.counters["refused"] = refused;
  state.counters["here_Mpx"] = double(zeph::LastVectorDrawWork().mostPixelsHere) / 1e6;
}
// 0 one path of 30,000 steps 40 wide with round joins; 1 three 200 wide; 2 2,000 lines in a
// nested view box; 3 a picture of 1,000 x 1,000 used 5,000 times; 7 a picture of 250 x 250
// used 2,000 times.
BENCHMARK(BM_SlowVectorPictureInTheWindow)
    ->DenseRange(0, 3)
    ->Arg(7)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
