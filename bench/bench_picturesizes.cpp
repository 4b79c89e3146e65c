// Pictures at the sizes their files declare, as a user inserts them: phone photographs of 12 to
// 48 million pixels, a scan of 4,096 x 4,096, and small files that claim huge pictures, each
// loaded from memory and drawn to fill a 1,280 x 960 window through the cached bitmap and
// directly; and SVG drawings of many short paths, loaded and drawn at two sizes and again at the
// first. Each reports its time and the most memory the process held meanwhile ("peak_mb",
// above what it held before).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <map>

#include "common/craftedpictures.h"
#include "platform/qt/imagecontext.h"
#include "platform/qt/qtpicturecodec.h"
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
    default:  // 26 bytes claiming the budget
      bytes = ClaimingGif(4096, 4096);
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
// 5,700 x 5,700; 7 a GIF screen of 4,096 x 4,096 in 26 bytes.
BENCHMARK(BM_PictureAtItsDeclaredSize)
    ->DenseRange(0, 7)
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

}  // namespace
