#pragma once
// Old drawings ("Zephorin2") of hatched room plans, as a class's schools kept them: rows of
// rooms of four walls each, every room hatched by two lines from wall to wall, and a line
// under every tenth room. The reader turns each room's hatch into a hatched fill. The walls
// the hatch lines do not touch leave gaps that the conversion bridges, so every room walks,
// hops and bridges as a real old plan does.
#include <QByteArray>

namespace legacyplans {

// The file of an old plan with this many hatch records (two a room).
inline QByteArray OldHatchedPlan(int records) {
  const int rooms = (records + 1) / 2;
  int columns = 1;
  while (columns * columns < rooms) ++columns;
  constexpr int kWidth = 6000;
  constexpr int kHeight = 4500;
  constexpr int kPitchX = 8000;
  constexpr int kPitchY = 7000;
  QByteArray hatch;
  QByteArray walls;
  int lines = 0;
  const auto line = [&](int x1, int y1, int x2, int y2, int object) {
    // x1 y1 x2 y2, line style, object, colour, group
    walls += QByteArray::number(x1) + "\r\n" + QByteArray::number(y1) + "\r\n" +
             QByteArray::number(x2) + "\r\n" + QByteArray::number(y2) + "\r\n1\r\n" +
             QByteArray::number(object) + "\r\n0\r\n0\r\n";
    ++lines;
  };
  int written = 0;
  for (int room = 0; room < rooms; ++room) {
    const int x0 = (room % columns) * kPitchX;
    const int y0 = (room / columns) * kPitchY;
    const int object = 2 * room + 1;
    line(x0, y0, x0 + kWidth, y0, object);
    line(x0 + kWidth, y0, x0 + kWidth, y0 + kHeight, object);
    line(x0 + kWidth, y0 + kHeight, x0, y0 + kHeight, object);
    line(x0, y0 + kHeight, x0, y0, object);
    if (room % 10 == 9) line(x0, y0 - 1000, x0 + kWidth, y0 - 1000, object);
    // Plain lines in most rooms, dotted and staggered ones in some.
    const int kind = room % 5 == 4 ? 1 : (room % 7 == 6 ? 2 : 0);
    const int spacing = kHeight / 3;
    for (int k = 1; k <= 2 && written < records; ++k, ++written) {
      const int y = y0 + k * spacing;
      // x1 y1 x2 y2, object, colour, kind, spacing, unused
      hatch += QByteArray::number(x0) + "\r\n" + QByteArray::number(y) + "\r\n" +
               QByteArray::number(x0 + kWidth) + "\r\n" + QByteArray::number(y) + "\r\n" +
               QByteArray::number(object + 1) + "\r\n1\r\n" + QByteArray::number(kind) + "\r\n" +
               QByteArray::number(spacing) + "\r\n0\r\n";
    }
  }
  // Counts: records, lines, arcs, circles, texts, ellipses, dimensions, reserved, names; the
  // real-world and printing scales.
  QByteArray file = "Zephorin2\r\n" + QByteArray::number(written) + "\r\n" +
                    QByteArray::number(lines) +
                    "\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n-1\r\n";
  return file + hatch + walls;
}

// The file of one large room hatched by this many lines from wall to wall, as one hatch; with
// walls false the hatch lines touch nothing and every end is loose.
inline QByteArray OldLargeHatch(int records, bool walls) {
  constexpr int kSpacing = 500;
  const int height = (records + 1) * kSpacing;
  const int width = 200000;
  QByteArray hatch;
  for (int k = 1; k <= records; ++k) {
    const int y = k * kSpacing;
    hatch += "0\r\n" + QByteArray::number(y) + "\r\n" + QByteArray::number(width) + "\r\n" +
             QByteArray::number(y) + "\r\n2\r\n1\r\n0\r\n" + QByteArray::number(kSpacing) +
             "\r\n0\r\n";
  }
  QByteArray lines;
  const int xs[] = {0, width, width, 0};
  const int ys[] = {0, 0, height, height};
  for (int i = 0; walls && i < 4; ++i) {
    lines += QByteArray::number(xs[i]) + "\r\n" + QByteArray::number(ys[i]) + "\r\n" +
             QByteArray::number(xs[(i + 1) % 4]) + "\r\n" + QByteArray::number(ys[(i + 1) % 4]) +
             "\r\n1\r\n1\r\n0\r\n0\r\n";
  }
  return "Zephorin2\r\n" + QByteArray::number(records) + "\r\n" +
         QByteArray::number(walls ? 4 : 0) + "\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n-1\r\n" +
         hatch + lines;
}

}  // namespace legacyplans
