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
#include <QImageWriter>
#include <QtEndian>
#include <cmath>
#include <map>
#include <vector>

#include "platform/qt/imagecontext.h"
#include "platform/qt/qtpicturecodec.h"
#include "support/picture.h"

namespace {

// The process's resident memory, now and at its highest since the highest was last cleared,
// in megabytes (Linux).
double ResidentMb(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ')[0].toDouble() / 1024;
  }
  return 0;
}
void ClearPeak() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(90);
  writer.write(image);
  return bytes;
}

// A photograph's kind of content: soft gradients, broad stripes and a little grain.
QImage Photo(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  std::vector<int> stripes(std::size_t(width + 2 * height));
  for (std::size_t i = 0; i < stripes.size(); ++i) stripes[i] = int(50 * std::sin(i / 97.0));
  quint32 grain = 7;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      grain = grain * 1664525u + 1013904223u;
      row[x] = qRgb(x * 255 / width, y * 255 / height,
                    120 + stripes[std::size_t(x + 2 * y)] + int(grain >> 28));
    }
  }
  return image;
}

QByteArray Gif(int width, int height) {
  QByteArray bytes("GIF89a");
  for (int v : {width, height}) {
    bytes += char(v & 0xFF);
    bytes += char((v >> 8) & 0xFF);
  }
  return bytes + QByteArray("\0\0\0,\0\0\0\0\x01\0\x01\0\0\x02\0;", 17);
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
    codec.LoadBytes(Gif(8, 8), status);
    codec.LoadBytes("<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>", status);
    return true;
  }();
  (void)started;
}

// A small JPEG whose frame claims another size.
QByteArray ClaimingJpeg(int width, int height) {
  QImage small(16, 16, QImage::Format_RGB32);
  small.fill(qRgb(90, 140, 200));
  QByteArray bytes = Encoded(small, "jpeg");
  for (qsizetype at = 2; at + 9 < bytes.size();) {
    if (quint8(bytes[at + 1]) == 0xC0) {
      qToBigEndian<quint16>(quint16(height), bytes.data() + at + 5);
      qToBigEndian<quint16>(quint16(width), bytes.data() + at + 7);
      break;
    }
    at += 2 + qFromBigEndian<quint16>(bytes.constData() + at + 2);
  }
  return bytes;
}

// An 8-bit run-length BMP of size x size whose runs end the picture at once.
QByteArray EmptyRunLengthBmp(int size) {
  QByteArray info(40, '\0');
  qToLittleEndian<quint32>(40, info.data());
  qToLittleEndian<qint32>(size, info.data() + 4);
  qToLittleEndian<qint32>(size, info.data() + 8);
  qToLittleEndian<quint16>(1, info.data() + 12);
  qToLittleEndian<quint16>(8, info.data() + 14);
  qToLittleEndian<quint32>(1, info.data() + 16);
  qToLittleEndian<quint32>(256, info.data() + 32);
  QByteArray fields(12, '\0');
  qToLittleEndian<quint32>(14 + 40 + 1024 + 2, fields.data());
  qToLittleEndian<quint32>(14 + 40 + 1024, fields.data() + 8);
  return "BM" + fields + info + QByteArray(1024, '\0') + QByteArray("\0\x01", 2);
}

const QByteArray& Picture(int which) {
  static std::map<int, QByteArray> made;
  auto found = made.find(which);
  if (found != made.end()) return found->second;
  QByteArray bytes;
  switch (which) {
    case 0: bytes = Encoded(Photo(4000, 3000), "jpeg"); break;   // 12 MP photograph
    case 1: bytes = Encoded(Photo(6000, 4000), "jpeg"); break;   // 24 MP
    case 2: bytes = Encoded(Photo(8000, 6000), "jpeg"); break;   // 48 MP
    case 3: bytes = Encoded(Photo(4096, 4096), "png"); break;    // a scan
    case 4: bytes = Gif(65066, 500); break;                      // 26 bytes, 32.5 MP
    case 5: bytes = ClaimingJpeg(30000, 30000); break;           // a few hundred bytes
    case 6: bytes = EmptyRunLengthBmp(5700); break;              // about 1 KB, 32.5 MP
    default: bytes = Gif(4096, 4096); break;                     // 26 bytes, the budget
  }
  return made.emplace(which, bytes).first->second;
}

void BM_PictureAtItsDeclaredSize(benchmark::State& state) {
  Start();
  const QByteArray& bytes = Picture(int(state.range(0)));
  QImage window(1280, 960, QImage::Format_RGB32);
  zeph::CImageContext dc(window);
  const double before = ResidentMb("VmRSS:");
  ClearPeak();
  int loaded = 0;
  for (auto _ : state) {
    CImage picture;
    picture.LoadFromMemory(bytes.constData(), unsigned(bytes.size()));
    loaded = picture.IsOk() ? 1 : 0;
    picture.Draw(&dc, {0, 0, 1280, 960}, kFitCropCentre, 1);
    picture.Draw(&dc, {0, 0, 1280, 960}, kFitWholeCentred, 0);
  }
  state.counters["loaded"] = loaded;
  state.counters["peak_mb"] = ResidentMb("VmHWM:") - before;
}
// 0-2 JPEG photographs of 12, 24 and 48 MP; 3 a PNG scan of 4,096 x 4,096; 4 a GIF screen of
// 65,066 x 500 in 26 bytes; 5 a JPEG claiming 30,000 x 30,000; 6 a run-length BMP claiming
// 5,700 x 5,700; 7 a GIF screen of 4,096 x 4,096 in 26 bytes.
BENCHMARK(BM_PictureAtItsDeclaredSize)
    ->DenseRange(0, 7)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// An SVG of paths short paths of 5 x 5 units over 1,000 x 1,000.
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
  const QByteArray& bytes = Svg(int(state.range(0)));
  QImage window(1280, 960, QImage::Format_RGB32);
  zeph::CImageContext dc(window);
  const double before = ResidentMb("VmRSS:");
  ClearPeak();
  int loaded = 0;
  for (auto _ : state) {
    CImage picture;
    picture.LoadFromMemory(bytes.constData(), unsigned(bytes.size()));
    loaded = picture.IsOk() ? 1 : 0;
    // The picture dialog's preview draws directly at every paint; the drawing window through
    // its cache, anew at every zoom.
    for (int paint = 0; paint < 3; ++paint) picture.Draw(&dc, {0, 0, 400, 300}, kFitWhole, 0);
    picture.Draw(&dc, {0, 0, 1280, 960}, kFitCropBottomLeft, 1);
    picture.Draw(&dc, {0, 0, 640, 480}, kFitCropBottomLeft, 1);
  }
  state.counters["loaded"] = loaded;
  state.counters["peak_mb"] = ResidentMb("VmHWM:") - before;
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
