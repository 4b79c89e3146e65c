// Pictures from outside, loaded from memory through the Qt codec and drawn small twice (directly
// and through the cached bitmap), as the background picture of a drawing is: small files that
// claim huge pictures, and a real photograph-sized picture beside them.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <array>
#include <random>
#include <vector>

#include "common/craftedpictures.h"
#include "platform/qt/imagecontext.h"
#include "platform/qt/qtpicturecodec.h"
#include "support/picture.h"

namespace {

void Start() {
  static const bool started = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_picture";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    static zeph::CQtPictureCodec codec;
    zeph::SetPictureCodec(&codec);
    return true;
  }();
  (void)started;
}

void Put16(QByteArray& bytes, int value) {
  bytes += char(value & 0xFF);
  bytes += char((value >> 8) & 0xFF);
}

// A GIF of a logical screen and frames (left, top, width, height), each with no pixel data.
QByteArray Gif(int width, int height, const std::vector<std::array<int, 4>>& frames) {
  QByteArray bytes("GIF89a");
  Put16(bytes, width);
  Put16(bytes, height);
  bytes += QByteArray(3, '\0');
  for (const auto& f : frames) {
    bytes += '\x2c';
    for (int v : f) Put16(bytes, v);
    bytes += QByteArray("\0\x02\0", 3);
  }
  return bytes + ';';
}

// A 4,096 x 4,096 picture of colour gradients and noise, saved as PNG.
QByteArray RealPng() {
  QImage image(4096, 4096, QImage::Format_RGB32);
  std::mt19937 random(3);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      row[x] = qRgb(x / 16, y / 16, int((x ^ y) & 0x3F) + int(random() % 16));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QByteArray Picture(int which) {
  switch (which) {
    case 0:  // a logical screen 65,066 wide with one pixel of a frame: 26 bytes
      return Gif(65066, 500, {{0, 0, 1, 1}});
    case 1:  // no screen, one frame of 20,000 x 20,000
      return Gif(0, 0, {{0, 0, 20000, 20000}});
    case 2:  // a second frame far outside a screen of one pixel
      return Gif(1, 1, {{0, 0, 1, 1}, {60000, 60000, 1, 1}});
    case 3: {  // 2,000 frames on a screen of 3,000 x 3,000
      std::vector<std::array<int, 4>> frames;
      for (int i = 0; i < 2000; ++i) frames.push_back({i % 3000, i % 2999, 1, 1});
      return Gif(3000, 3000, frames);
    }
    case 4:  // 8 bits a pixel, 11,000 x 11,000, in 1,080 bytes
      return zeph::testing::ClaimingRunLengthBmp(11000);
    default:
      return RealPng();
  }
}

void BM_LoadAndDrawPicture(benchmark::State& state) {
  Start();
  const QByteArray bytes = Picture(int(state.range(0)));
  QImage canvas(48, 32, QImage::Format_RGB32);
  zeph::CImageContext dc(canvas);
  int loaded = 0;
  for (auto _ : state) {
    CImage picture;
    picture.LoadFromMemory(bytes.constData(), unsigned(bytes.size()));
    loaded = picture.IsOk() ? 1 : 0;
    picture.Draw(&dc, {2, 3, 45, 30}, 9, 0);
    picture.Draw(&dc, {2, 3, 45, 30}, 7, 1);
  }
  state.counters["loaded"] = loaded;
}
// 0 huge screen, 1 huge frame, 2 far frame, 3 many frames, 4 8-bit BMP, 5 real 4,096 PNG.
BENCHMARK(BM_LoadAndDrawPicture)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
