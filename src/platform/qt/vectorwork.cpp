#include "platform/qt/vectorwork.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace zeph {
namespace {

// The units are about a nanosecond of the raster engine's on a busy machine (measured by
// bench_picturesizes, BM_VectorPictureCountedWork).
// The renderer's walk to a shape: its style, the painter's state, the call.
constexpr double kPerShape = 2000;
// What the first drawing by a renderer costs more for each shape (the paths it converts and
// keeps for the raster engine).
constexpr double kFirstDrawPerShape = 30000;
// A cell put into its row's list in order: the list walked from its start.
constexpr double kCellInRow = 3;
// Qt's stroker at each join of a wide stroke: a round join's arc, or a corner.
constexpr double kRoundJoin = 8000;
constexpr double kCornerJoin = 800;
// The cells of outline the rasteriser keeps for a band of rows: an outline with more cells is
// rasterised a band at a time, and every band walks all of its points again.
constexpr double kBandCells = 300;
// A thin line's every point: its setup in the line drawer.
constexpr double kThinPoint = 200;
// A pixel filled with one opaque colour, and one blended (a gradient, a pattern, a
// translucent colour).
constexpr double kPlainPixel = 0.25;
constexpr double kBlendedPixel = 2;
// A pixel of an embedded picture, drawn scaled and smoothed, and each picture's setup; and
// every pixel of its own where it is drawn at under half its size, which is averaged first.
constexpr double kImagePixel = 1;
constexpr double kPerImage = 40000;
constexpr double kImageSourcePixel = 0.1;
// A dash pattern repeated more often than this along one path is drawn as a solid line.
constexpr double kMostDashRepeats = 10000;
// Kept finite whatever the file says.
constexpr double kMost = 1e18;

double Finite(double value) { return std::isfinite(value) ? std::min(value, kMost) : kMost; }

// The work of rasterising an outline of cells crossing height rows (clipped to the view) in
// width columns, with points to walk: every cell is put into its row's list in order (a row
// holds at most a cell a column), and every band of rows walks all the points.
double OutlineWork(double cells, double points, double height, double width) {
  const double rows = std::max(height, 1.0);
  const double crowding = std::min(cells / rows, width + 2);
  const double bands = std::min(rows, cells / kBandCells + 1);
  return Finite(cells * crowding * kCellInRow + points * bands + cells);
}

// The more cells, for each pixel of a stroke's half-width, of its join at a turn of angle
// (radians), and the points it adds, as Qt's stroker makes them: an arc for a round join, a
// point out to the corner for a miter, a line across for a bevel; and the way back round the
// inside of the turn for each.
double JoinCells(Qt::PenJoinStyle style, double angle, double miterLimit) {
  switch (style) {
    case Qt::RoundJoin:
      return 4 + 6 * angle;
    case Qt::BevelJoin:
      return 2 + 1.3 * angle;
    default: {
      const double half = std::cos(angle / 2);
      const double out = half > 1e-6 ? 1 / half : 1e6;
      return 2 + 1.3 * angle + 2 * std::min(out, std::max(miterLimit, 1.0));
    }
  }
}
double JoinPoints(Qt::PenJoinStyle style) { return style == Qt::RoundJoin ? 16 : 5; }
// The same for the two ends of an open stroke.
double CapCells(Qt::PenCapStyle style) {
  return style == Qt::RoundCap    ? 2 * (std::numbers::pi + 2)
         : style == Qt::SquareCap ? 2 * 4
                                  : 2 * 2;
}
double CapPoints(Qt::PenCapStyle style) { return style == Qt::RoundCap ? 16 : 6; }

// What a walk along a path (already placed on the device) finds.
struct PathWalk {
  double cells = 0;      // its length across and down, curves by their control points
  double closing = 0;    // the same of the lines that close each part, for a fill
  double points = 0;     // its points
  double curves = 0;     // its curves
  double joinCells = 0;  // its joins' cells for a half-width of a pixel
  double joins = 0;      // its turns
  double openEnds = 0;   // ends of parts not closed
  QRectF bounds;
};

double Across(QPointF from, QPointF to) {
  return std::abs(to.x() - from.x()) + std::abs(to.y() - from.y());
}

PathWalk Walk(const QPainterPath& path, const QTransform& transform, Qt::PenJoinStyle join,
              double miterLimit) {
  PathWalk walk;
  double left = kMost, top = kMost, right = -kMost, bottom = -kMost;
  QPointF start, last, heading;
  bool headed = false;  // the part has a direction so far
  bool firstHeading = false;
  QPointF startHeading;
  bool inPart = false;
  const auto endPart = [&] {
    if (!inPart) return;
    walk.closing += Across(last, start);
    if (Across(last, start) < 1e-9 && headed && firstHeading) {
      // Closed where it began: a join there, no ends.
      const double dot =
          std::clamp(heading.x() * startHeading.x() + heading.y() * startHeading.y(), -1.0, 1.0);
      walk.joinCells += JoinCells(join, std::acos(dot), miterLimit);
      walk.joins += 1;
    } else {
      walk.openEnds += 2;
    }
    inPart = false;
  };
  // A leg of the outline to, turning from the heading before it.
  const auto leg = [&](QPointF to) {
    walk.cells += Across(last, to);
    const double length = std::hypot(to.x() - last.x(), to.y() - last.y());
    if (length > 1e-9) {
      const QPointF direction = (to - last) / length;
      if (headed) {
        const double dot =
            std::clamp(direction.x() * heading.x() + direction.y() * heading.y(), -1.0, 1.0);
        const double angle = std::acos(dot);
        // Qt's stroker joins nearly straight legs without a join.
        if (angle > 1e-3) {
          walk.joinCells += JoinCells(join, angle, miterLimit);
          walk.joins += 1;
        }
      } else if (!firstHeading) {
        startHeading = direction;
        firstHeading = true;
      }
      heading = direction;
      headed = true;
    }
    last = to;
  };
  const int count = path.elementCount();
  for (int i = 0; i < count; ++i) {
    const QPainterPath::Element element = path.elementAt(i);
    const QPointF at = transform.map(QPointF(element.x, element.y));
    if (!std::isfinite(at.x()) || !std::isfinite(at.y())) continue;
    left = std::min(left, at.x());
    right = std::max(right, at.x());
    top = std::min(top, at.y());
    bottom = std::max(bottom, at.y());
    walk.points += 1;
    switch (element.type) {
      case QPainterPath::MoveToElement:
        endPart();
        start = last = at;
        headed = firstHeading = false;
        inPart = true;
        break;
      case QPainterPath::CurveToElement:
        walk.curves += 1;
        [[fallthrough]];
      default:
        leg(at);
        break;
    }
  }
  endPart();
  walk.cells = Finite(walk.cells);
  walk.closing = Finite(walk.closing);
  if (right >= left && bottom >= top) walk.bounds = QRectF(left, top, right - left, bottom - top);
  return walk;
}

class CTallyEngine final : public QPaintEngine {
 public:
  explicit CTallyEngine(std::vector<CVectorWork::Shape>& shapes)
      : QPaintEngine(AllFeatures), m_shapes(shapes) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  Type type() const override { return User; }

  void drawPath(const QPainterPath& path) override { Outline(path); }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    if (count <= 0) return;
    QPainterPath path(points[0]);
    for (int i = 1; i < count; ++i) path.lineTo(points[i]);
    if (mode != PolylineMode) path.closeSubpath();
    Outline(path, mode == PolylineMode);
  }
  void drawPixmap(const QRectF& r, const QPixmap&, const QRectF& source) override {
    Picture(r, source);
  }
  void drawImage(const QRectF& r, const QImage&, const QRectF& source,
                 Qt::ImageConversionFlags) override {
    Picture(r, source);
  }
  void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF&) override {
    Picture(r, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
  }

 private:
  void Outline(const QPainterPath& path, bool strokeOnly = false) {
    const QTransform transform = state->transform();
    const QPen pen = state->pen();
    const QBrush brush = state->brush();
    const bool filled = !strokeOnly && brush.style() != Qt::NoBrush;
    const bool stroked = pen.style() != Qt::NoPen && pen.brush().style() != Qt::NoBrush;
    if (!filled && !stroked) return;
    const PathWalk walk = Walk(path, transform, pen.joinStyle(), pen.miterLimit());
    if (walk.bounds.isNull() && walk.cells <= 0) return;
    if (filled) {
      CVectorWork::Shape shape;
      shape.kind = CVectorWork::Shape::Kind::kFill;
      shape.plain = brush.style() == Qt::SolidPattern && brush.color().alpha() == 255;
      shape.box = walk.bounds;
      shape.cells = Finite(walk.cells + walk.closing);
      shape.points = walk.points;
      m_shapes.push_back(shape);
    }
    if (stroked) {
      CVectorWork::Shape shape;
      shape.kind = CVectorWork::Shape::Kind::kStroke;
      shape.cosmetic = pen.isCosmetic();
      shape.plain = pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 255;
      const double scale = std::sqrt(std::abs(transform.determinant()));
      shape.width = Finite(shape.cosmetic ? std::max(pen.widthF(), 1.0) : pen.widthF() * scale);
      shape.box = walk.bounds;
      shape.cells = walk.cells;
      shape.legs = walk.points;
      shape.perRadius = walk.joinCells + walk.openEnds / 2 * CapCells(pen.capStyle());
      shape.stroker = walk.joins * (pen.joinStyle() == Qt::RoundJoin ? kRoundJoin : kCornerJoin);
      shape.points = 2 * walk.points + 6 * walk.curves + walk.joins * JoinPoints(pen.joinStyle()) +
                     walk.openEnds / 2 * CapPoints(pen.capStyle());
      if (pen.style() != Qt::SolidLine) {
        // Every dash a stroke of its own, with two ends; the pattern is in widths.
        double pattern = 0;
        const QList<qreal> dashes = pen.dashPattern();
        for (const qreal dash : dashes) pattern += std::max(dash, 0.0);
        const double across = std::max(shape.width, 1.0) * pattern;
        if (across > 0) {
          const double repeats = std::min(walk.cells / across, kMostDashRepeats);
          const double pieces = repeats * double(dashes.size() / 2);
          shape.perRadius += pieces * CapCells(pen.capStyle());
          shape.points += pieces * CapPoints(pen.capStyle());
        }
      }
      shape.perRadius = Finite(shape.perRadius);
      shape.points = Finite(shape.points);
      m_shapes.push_back(shape);
    }
  }

  void Picture(const QRectF& r, const QRectF& source) {
    CVectorWork::Shape shape;
    shape.kind = CVectorWork::Shape::Kind::kImage;
    shape.box = state->transform().mapRect(r);
    shape.area = Finite(std::abs(state->transform().determinant() * r.width() * r.height()));
    shape.cells = Finite(std::abs(source.width() * source.height()));  // its own pixels
    m_shapes.push_back(shape);
  }

  std::vector<CVectorWork::Shape>& m_shapes;
};

// A device of a picture's size that paints nothing and tallies what it is asked to paint.
class CTallyDevice final : public QPaintDevice {
 public:
  CTallyDevice(QSize size, std::vector<CVectorWork::Shape>& shapes)
      : m_size(size), m_engine(shapes) {}
  QPaintEngine* paintEngine() const override { return &m_engine; }

 protected:
  // As an image of the same size: the renderer sizes texts and lengths by it.
  int metric(PaintDeviceMetric metric) const override {
    static const QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    switch (metric) {
      case PdmWidth:
        return m_size.width();
      case PdmHeight:
        return m_size.height();
      case PdmWidthMM:
        return qRound(m_size.width() * 25.4 / probe.logicalDpiX());
      case PdmHeightMM:
        return qRound(m_size.height() * 25.4 / probe.logicalDpiY());
      case PdmNumColors:
        return 0;
      case PdmDepth:
        return 32;
      case PdmDpiX:
        return probe.logicalDpiX();
      case PdmDpiY:
        return probe.logicalDpiY();
      case PdmPhysicalDpiX:
        return probe.physicalDpiX();
      case PdmPhysicalDpiY:
        return probe.physicalDpiY();
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    }
    return 0;
  }

 private:
  QSize m_size;
  mutable CTallyEngine m_engine;
};

}  // namespace

double CVectorWork::FirstDraw() const { return double(m_shapes.size()) * kFirstDrawPerShape; }

CVectorWork CVectorWork::Tally(QSvgRenderer& renderer, QSize size) {
  CVectorWork work;
  if (size.isEmpty()) return work;
  CTallyDevice device(size, work.m_shapes);
  QPainter painter(&device);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  painter.end();
  return work;
}

double CVectorWork::Of(const QRectF& band, QSizeF size) const {
  if (band.isEmpty() || size.isEmpty()) return 0;
  const double sx = size.width() / band.width();
  const double sy = size.height() / band.height();
  const double scale = std::max(sx, sy);
  const QRectF view(QPointF(0, 0), size);
  double total = 0;
  for (const Shape& shape : m_shapes) {
    total += kPerShape;
    const double width = shape.kind != Shape::Kind::kStroke ? 0
                         : shape.cosmetic                   ? shape.width
                                                            : shape.width * scale;
    const QRectF placed((shape.box.x() - band.x()) * sx, (shape.box.y() - band.y()) * sy,
                        shape.box.width() * sx, shape.box.height() * sy);
    const double reach = width / 2 + 1;
    const QRectF reached = placed.adjusted(-reach, -reach, reach, reach);
    const QRectF shown = reached.intersected(view);
    if (shown.isEmpty()) continue;
    // The part of its rows the view shows, as the rasteriser clips them.
    const double rows = shown.height() / std::max(reached.height(), 1.0);
    const double pixels = shown.width() * shown.height();
    switch (shape.kind) {
      case Shape::Kind::kImage: {
        const double drawn = shape.area * sx * sy;
        total += kPerImage + std::min(pixels, drawn) * kImagePixel;
        if (drawn * 4 < shape.cells) total += shape.cells * kImageSourcePixel;
        break;
      }
      case Shape::Kind::kFill:
        total +=
            OutlineWork(shape.cells * scale * rows, shape.points, shown.height(), shown.width()) +
            pixels * (shape.plain ? kPlainPixel : kBlendedPixel);
        break;
      case Shape::Kind::kStroke: {
        const double centre = shape.cells * scale * rows;
        if (width <= 1) {
          total += centre + shape.legs * kThinPoint;
          break;
        }
        const double cells = 2 * centre + shape.perRadius * width / 2 * rows;
        total += shape.stroker + OutlineWork(cells, shape.points, shown.height(), shown.width()) +
                 std::min(pixels, centre * width) * (shape.plain ? kPlainPixel : kBlendedPixel);
        break;
      }
    }
    total = Finite(total);
  }
  return total;
}

}  // namespace zeph
