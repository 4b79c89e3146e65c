// The index of a fill search: the items filed by the cells of a grid their curves cross, by
// class (lines by direction, the other kinds that bound, the kinds the index does not know),
// with the lines' carriers and the shapes keyed for the comparisons of duplicates.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/document.h"
#include "document/fill/fill_detail.h"
#include "document/fillsearch.h"
#include "document/itemcells.h"
#include "document/spatialindex.h"
#include "items/drawitem.h"

using fill_detail::kKeptScratchBytes;

namespace {

// How far from its curve an item's crossings may be reported: the intersection routines
// accept points a unit or two past an end, and large curves a little more.
constexpr double kCurveMargin = 16.0;
constexpr double kCurveMarginPerSize = 1e-4;

// Classes of the cells' entries: lines by direction, then the other kinds that bound, then
// the kinds the index does not know.
constexpr int kLineBuckets = 1024;
constexpr std::uint32_t kClassShapes = kLineBuckets + 1;
constexpr std::uint32_t kClassOther = kLineBuckets + 2;
// The step of sizes and places by which shapes are keyed, wider than the arcs' tolerance for
// the same circle.
constexpr double kShapeStep = 4.0;
constexpr double kSameCircleReach = 1.0 + 1e-6;
// Lines of about one carrier that the carriers' index hands over; with more, the cells do.
constexpr std::size_t kFewCarriers = 64;
// What was found of an item's candidates before the settling: nothing, the candidates, or
// that the carriers' index has too many lines to look at for it.
constexpr std::uint8_t kKnown = 1;
constexpr std::uint8_t kTooManyCarriers = 2;
// Classes of lines by length, each from a power of two of the shortest line on.
constexpr int kLengthClasses = 64;
constexpr int kClassShift = 20;  // list places take 20 bits: the list holds at most 2^20 items
static_assert(kClassOther < (1u << (32 - kClassShift)));
constexpr std::uint32_t kIndexMask = (1u << kClassShift) - 1;
constexpr double kPi = 3.14159265358979323846;
// An item whose box, with its margin, spans at most this many cells is filed by its box.
constexpr int kBoxCells = 4;

// The kinds whose comparisons the index knows; any other that bounds compares with all.
enum class Kind { kLine, kArcs, kEllipse, kEllipseArc, kCurve, kOther };
Kind KindOf(int type) {
  switch (type) {
    case kItemLine:
      return Kind::kLine;
    case kItemArc:
    case kItemCircle:
      return Kind::kArcs;
    case kItemEllipse:
      return Kind::kEllipse;
    case kItemEllipseArc:
      return Kind::kEllipseArc;
    case kItemBezier:
      return Kind::kCurve;
    default:
      return Kind::kOther;
  }
}

// The step a size or place falls in.
std::int64_t ShapeStep(double value) {
  const double q = std::floor(value / kShapeStep);
  return std::isfinite(q) ? static_cast<std::int64_t>(std::clamp(q, -1e15, 1e15)) : 0;
}

// What a shape compares by: an arc's or circle's radius and centre, an ellipse's first
// semi-axis and centre, an elliptic arc's first radius and centre, a curve's first end (in
// x, then y).
CSearchIndex::ShapeOf ShapeOfItem(const CDrawItem& item) {
  CSearchIndex::ShapeOf shape;
  switch (item.GetType()) {
    case kItemCircle: {
      int x = 0, y = 0;
      item.GetCentre(x, y);
      shape = {static_cast<double>(item.GetRadius()), static_cast<double>(x),
               static_cast<double>(y), kSameCircleReach};
      break;
    }
    case kItemArc:
      item.GetCircle(shape.x, shape.y, shape.size);
      shape.tolerance = kSameCircleReach;
      break;
    case kItemEllipse: {
      int x = 0, y = 0, a = 0, b = 0;
      item.GetCentre(x, y);
      item.GetSemiAxes(a, b);
      shape = {static_cast<double>(a), static_cast<double>(x), static_cast<double>(y), 0.0};
      break;
    }
    case kItemEllipseArc: {
      double b = 0.0;
      item.GetCentreExact(shape.x, shape.y);
      item.GetRadii(shape.size, b);
      break;
    }
    case kItemBezier: {
      int sx = 0, sy = 0, ex = 0, ey = 0;
      item.GetStart(sx, sy);
      item.GetEnd(ex, ey);
      const bool startFirst = sx < ex || (sx == ex && sy <= ey);
      shape.x = startFirst ? sx : ex;
      shape.y = startFirst ? sy : ey;
      break;
    }
    default:
      break;
  }
  return shape;
}

// The item's box as the spatial index measures it (a curve's with its control points).
void BoxOf(const CDrawItem& item, double& minX, double& minY, double& maxX, double& maxY) {
  const CSpatialIndex::Box box = CSpatialIndex::CurveBoxOf(item);
  minX = box.minX, minY = box.minY, maxX = box.maxX, maxY = box.maxY;
}

double MarginOf(double minX, double minY, double maxX, double maxY) {
  return kCurveMargin + kCurveMarginPerSize * std::max(maxX - minX, maxY - minY);
}

void LineOf(const CDrawItem& item, double& x1, double& y1, double& x2, double& y2) {
  int ax = 0, ay = 0, bx = 0, by = 0;
  item.GetStart(ax, ay);
  item.GetEnd(bx, by);
  x1 = ax;
  y1 = ay;
  x2 = bx;
  y2 = by;
}

// A line's direction, in [0, pi).
double DirectionOf(double dx, double dy) {
  double a = std::atan2(dy, dx);
  if (a < 0.0) a += kPi;
  if (!(a < kPi)) a -= kPi;
  return a >= 0.0 ? a : 0.0;
}

int BucketOf(double angle) {
  const int b = static_cast<int>(std::floor(angle / kPi * kLineBuckets));
  return std::clamp(b, 0, kLineBuckets - 1);
}

}  // namespace

void CSearchIndex::Clear() {
  // The storage stays for the next search: taking it from the system afresh every time costs
  // more than building the index. Only the storage of a very large drawing is given back.
  const auto bytes = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
  const std::size_t held =
      bytes(m_cellStart) + bytes(m_entries) + bytes(m_filed) + bytes(m_fillAt) +
      bytes(m_filedList) + bytes(m_byClass) + bytes(m_shapes) + bytes(m_carriers) +
      bytes(m_carrierEnds) + bytes(m_bits) + bytes(m_isMoved) + bytes(m_plain) + bytes(m_shapeOf) +
      bytes(m_earlyStart) + bytes(m_earlyEnd) + bytes(m_early) + bytes(m_earlyKnown) +
      bytes(m_slotOf) + bytes(m_itemCells) + bytes(m_itemCellStart) + bytes(m_lineEnds);
  if (held > kKeptScratchBytes) {
    *this = CSearchIndex();
    return;
  }
  m_doc = nullptr;
  m_itemCount = 0;
  m_grid = CellGridShape();
  m_extentDiagonal = 0.0;
  m_shortestLine = 0.0;
  m_cellStart.clear();
  m_entries.clear();
  m_filed.clear();
  m_isMoved.clear();
  m_plain.clear();
  m_moved.clear();
  m_always.clear();
  m_filedList.clear();
  m_byClass.clear();
  m_shapes.clear();
  m_carriers.clear();
  m_carrierEnds.clear();
  m_carrierStart.clear();
  m_classShortest.clear();
  m_pointLines.clear();
  m_slotOf.clear();
  m_lineEnds.clear();
  m_shapeOf.clear();
  m_earlyStart.clear();
  m_earlyEnd.clear();
  m_early.clear();
  m_earlyKnown.clear();
}

void CSearchIndex::Build(const CZephDoc& doc) {
  Clear();
  m_doc = &doc;
  m_itemCount = doc.GetItemCount();
  const auto count = static_cast<std::size_t>(m_itemCount);
  m_filed.assign(count, Filed());
  m_isMoved.assign(count, 0);
  m_plain.assign(count, 0);
  m_bits.assign((count + 63) / 64, 0);

  // The extent, the items' sizes and the lines' directions and ends.
  std::vector<int>& filed = m_filedList;
  m_lineEnds.clear();
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  double total = 0.0;
  for (int i = 0; i < m_itemCount; ++i) {
    const CDrawItem* item = doc.GetItem(i);
    if (item->IsHidden() != 0 || !item->CanBound()) continue;
    Filed& f = m_filed[static_cast<std::size_t>(i)];
    BoxOf(*item, f.minX, f.minY, f.maxX, f.maxY);
    if (filed.empty()) {
      minX = f.minX, minY = f.minY, maxX = f.maxX, maxY = f.maxY;
    } else {
      minX = std::min(minX, f.minX), minY = std::min(minY, f.minY);
      maxX = std::max(maxX, f.maxX), maxY = std::max(maxY, f.maxY);
    }
    total += (f.maxX - f.minX) + (f.maxY - f.minY);
    f.margin = MarginOf(f.minX, f.minY, f.maxX, f.maxY);
    m_plain[static_cast<std::size_t>(i)] = IsPlainCrossingType(item->GetType()) ? 1 : 0;
    switch (KindOf(item->GetType())) {
      case Kind::kLine: {
        double x1, y1, x2, y2;
        LineOf(*item, x1, y1, x2, y2);
        const double length = std::hypot(x2 - x1, y2 - y1);
        f.angle = DirectionOf(x2 - x1, y2 - y1);
        f.cls = 1 + static_cast<std::uint16_t>(BucketOf(f.angle));
        m_lineEnds.push_back({x1, y1, x2, y2, f.angle});
        if (length > 0.0 && (m_shortestLine == 0.0 || length < m_shortestLine)) {
          m_shortestLine = length;
        }
        break;
      }
      case Kind::kArcs:
      case Kind::kEllipse:
      case Kind::kEllipseArc:
      case Kind::kCurve:
        f.cls = kClassShapes;
        break;
      case Kind::kOther:
        f.cls = kClassOther;
        break;
    }
    filed.push_back(i);
  }
  if (filed.empty()) return;
  const double width = maxX - minX;
  const double height = maxY - minY;
  m_extentDiagonal = std::hypot(width, height);
  m_centreX = (minX + maxX) / 2.0;
  m_centreY = (minY + maxY) / 2.0;
  const auto n = static_cast<double>(filed.size());
  // Cells about as many as the items, and no smaller than half a curve on average: large
  // cells mean fewer of them for a long curve to cross, a comparison to look in and an
  // index to build.
  const double cell = std::max({std::sqrt(width * height / n), total / (8.0 * n), 1.0});
  const double pad = 4.0 * kCurveMargin;
  m_grid =
      CellGridShape::Over(minX - pad, minY - pad, maxX + pad, maxY + pad, cell, 2.0 * n + 16.0);

  // Every item's cells, worked out in list order, where the items lie in memory one after
  // another.
  std::vector<std::uint32_t>& itemCellStart = m_itemCellStart;
  std::vector<std::uint32_t>& itemCells = m_itemCells;
  itemCellStart.resize(filed.size() + 1);
  itemCellStart[0] = 0;
  itemCells.clear();
  const std::uint32_t cells = m_grid.CellCount();
  m_cellStart.assign(static_cast<std::size_t>(cells) + 1, 0);
  for (std::size_t p = 0; p < filed.size(); ++p) {
    const int i = filed[p];
    const Filed& f = m_filed[static_cast<std::size_t>(i)];
    CellsOf(*doc.GetItem(i), f.minX, f.minY, f.maxX, f.maxY, f.margin);
    for (const std::uint32_t c : m_cells) ++m_cellStart[static_cast<std::size_t>(c) + 1];
    itemCells.insert(itemCells.end(), m_cells.begin(), m_cells.end());
    itemCellStart[p + 1] = static_cast<std::uint32_t>(itemCells.size());
  }
  for (std::uint32_t c = 0; c < cells; ++c) m_cellStart[c + 1] += m_cellStart[c];
  // Then filed by class and in list order within a class (places in the filed list); the
  // entries gathered by cell keep that order, which the queries rely on.
  std::vector<int>& byClass = m_byClass;
  byClass.resize(filed.size());
  {
    std::vector<std::uint32_t>& start = m_fillAt;
    start.assign(static_cast<std::size_t>(kClassOther) + 2, 0);
    for (const int i : filed) ++start[m_filed[static_cast<std::size_t>(i)].cls + 1u];
    for (std::uint32_t c = 0; c <= kClassOther; ++c) start[c + 1] += start[c];
    for (std::size_t p = 0; p < filed.size(); ++p) {
      byClass[start[m_filed[static_cast<std::size_t>(filed[p])].cls]++] = static_cast<int>(p);
    }
  }
  m_entries.resize(itemCells.size());
  std::vector<std::uint32_t>& next = m_fillAt;
  next.assign(m_cellStart.begin(), m_cellStart.end() - 1);
  for (const int p : byClass) {
    const int i = filed[static_cast<std::size_t>(p)];
    const std::uint32_t cls = m_filed[static_cast<std::size_t>(i)].cls;
    if (cls == kClassOther) m_always.push_back(i);  // (in list order: the last class)
    const std::uint32_t entry = (cls << kClassShift) | static_cast<std::uint32_t>(i);
    for (std::uint32_t k = itemCellStart[static_cast<std::size_t>(p)];
         k < itemCellStart[static_cast<std::size_t>(p) + 1]; ++k) {
      m_entries[next[itemCells[k]]++] = entry;
    }
  }
  BuildCarriers();
  BuildShapes(doc);
  FindEarlyCandidates();
}

void CSearchIndex::BuildCarriers() {
  // Lines by class of length (doubling from the shortest), then by direction, then by the
  // offset of their carriers: a line that may compare with a long one lies at an angle to it
  // that its own length bounds, so the long lines are looked for in few directions.
  m_carriers.clear();
  m_pointLines.clear();
  m_classShortest.clear();
  std::vector<std::uint32_t>& slotOf = m_slotOf;
  slotOf.clear();
  int classes = 0;
  std::size_t line = 0;  // the lines' ends come in list order
  for (const int i : m_filedList) {
    const Filed& f = m_filed[static_cast<std::size_t>(i)];
    if (f.cls < 1 || f.cls > kLineBuckets) continue;
    const Ends& ends = m_lineEnds[line++];
    const double length = std::hypot(ends.x2 - ends.x1, ends.y2 - ends.y1);
    if (!(length > 0.0)) {
      m_pointLines.push_back(i);
      slotOf.push_back(UINT32_MAX);
      continue;
    }
    const int c = std::clamp(std::ilogb(length / m_shortestLine), 0, kLengthClasses - 1);
    if (c >= classes) {
      classes = c + 1;
      m_classShortest.resize(static_cast<std::size_t>(classes), 0.0);
    }
    double& shortest = m_classShortest[static_cast<std::size_t>(c)];
    if (shortest == 0.0 || length < shortest) shortest = length;
    slotOf.push_back(static_cast<std::uint32_t>(c * kLineBuckets) + (f.cls - 1u));
  }
  const std::size_t slotCount = static_cast<std::size_t>(classes) * kLineBuckets;
  m_carrierStart.assign(slotCount + 1, 0);
  for (const std::uint32_t slot : slotOf) {
    if (slot != UINT32_MAX) ++m_carrierStart[slot + 1];
  }
  for (std::size_t b = 0; b < slotCount; ++b) m_carrierStart[b + 1] += m_carrierStart[b];
  m_carriers.resize(m_carrierStart.back());
  std::vector<std::uint32_t>& next = m_fillAt;
  next.assign(m_carrierStart.begin(), m_carrierStart.end() - 1);
  std::size_t k = 0;
  for (const int i : m_filedList) {
    const Filed& f = m_filed[static_cast<std::size_t>(i)];
    if (f.cls < 1 || f.cls > kLineBuckets) continue;
    const auto from = static_cast<int>(k);
    const std::uint32_t slot = slotOf[k++];
    if (slot == UINT32_MAX) continue;
    const Ends& ends = m_lineEnds[static_cast<std::size_t>(from)];
    m_carriers[next[slot]++] = {Offset(ends.x1, ends.y1, f.angle), i, from};
  }
  for (std::size_t b = 0; b < slotCount; ++b) {
    if (m_carrierStart[b + 1] - m_carrierStart[b] < 2) continue;
    std::sort(m_carriers.begin() + m_carrierStart[b], m_carriers.begin() + m_carrierStart[b + 1]);
  }
  m_carrierEnds.resize(m_carriers.size());
  for (std::size_t c = 0; c < m_carriers.size(); ++c) {
    m_carrierEnds[c] = m_lineEnds[static_cast<std::size_t>(m_carriers[c].from)];
  }
}

double CSearchIndex::Offset(double x, double y, double angle) const {
  // Across the direction, from the middle of the drawing.
  return -std::sin(angle) * (x - m_centreX) + std::cos(angle) * (y - m_centreY);
}

bool CSearchIndex::NearCarrier(double x, double y, double angle, double reach, int below,
                               std::vector<int>& out) {
  // An earlier line with both ends within `reach` of the carrier through (x, y) lies at an
  // angle to it whose sine is at most twice the reach over its own length, and has its own
  // carrier's offset within reach, and that angle over the distance from the middle, of
  // this one's. A class of lines too short for that to tell much is taken whole.
  const double cosine = std::cos(angle);
  const double sine = std::sin(angle);
  const double offset = -sine * (x - m_centreX) + cosine * (y - m_centreY);
  const double bound = reach * (1.0 + 1e-9) + 1.0;
  const double width = kPi / kLineBuckets;
  const auto near = [&](double px, double py) {
    return std::abs(cosine * (py - y) - sine * (px - x)) <= bound;
  };
  out.clear();
  std::size_t examined = m_pointLines.size();
  if (examined > kFewCarriers) return false;
  const auto take = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      const Ends& ends = m_carrierEnds[k];
      const int index = m_carriers[k].index;
      if (index < below && near(ends.x1, ends.y1) && near(ends.x2, ends.y2)) {
        out.push_back(index);
      }
    }
  };
  for (const int index : m_pointLines) {
    double x1, y1, x2, y2;
    LineOf(*m_doc->GetItem(index), x1, y1, x2, y2);
    if (index < below && near(x1, y1)) out.push_back(index);
  }
  const auto classes = static_cast<int>(m_classShortest.size());
  for (int c = 0; c < classes; ++c) {
    const std::size_t base = static_cast<std::size_t>(c) * kLineBuckets;
    const std::size_t classFirst = m_carrierStart[base];
    const std::size_t classLast = m_carrierStart[base + kLineBuckets];
    if (classFirst == classLast) continue;
    // asin(s) <= s * pi / 3 for s up to 1/2. Past that (a line of a unit or two beside one
    // kilometres long gives billions) the directions tell nothing: the class is taken whole.
    const double s = 2.0 * bound / m_classShortest[static_cast<std::size_t>(c)];
    const double spread = s * (kPi / 3.0) * 1.01 + 1e-6;
    constexpr std::int64_t kMostBuckets = 16;
    std::int64_t lo = 0;
    std::int64_t hi = -1;
    bool whole = !(s < 0.5);
    if (!whole) {
      lo = static_cast<std::int64_t>(std::floor((angle - spread) / width));
      hi = static_cast<std::int64_t>(std::floor((angle + spread) / width));
      // A class of about as few lines as directions to look in is taken whole, sooner.
      const auto buckets = static_cast<std::size_t>(hi - lo + 1);
      whole = hi - lo + 1 > kMostBuckets || classLast - classFirst <= 2 * buckets;
    }
    if (whole) {
      examined += classLast - classFirst;
      if (examined > kFewCarriers) return false;
      take(classFirst, classLast);
      continue;
    }
    const double window = bound + spread * (m_extentDiagonal / 2.0) + 1.0;
    for (std::int64_t b = lo; b <= hi; ++b) {
      // Past a half turn a direction comes round reversed, its offset turned over.
      const bool turned = b < 0 || b >= kLineBuckets;
      const std::size_t bucket =
          base + static_cast<std::size_t>(((b % kLineBuckets) + kLineBuckets) % kLineBuckets);
      std::size_t from = m_carrierStart[bucket];
      const std::size_t last = m_carrierStart[bucket + 1];
      if (from == last) continue;
      const double centre = turned ? -offset : offset;
      // The first offset from centre - window on, by halving without branches.
      const double low = centre - window;
      for (std::size_t n = last - from; n > 1;) {
        const std::size_t half = n / 2;
        from = m_carriers[from + half - 1].offset < low ? from + half : from;
        n -= half;
      }
      if (m_carriers[from].offset < low) ++from;
      std::size_t to = from;
      const double high = centre + window;
      while (to < last && m_carriers[to].offset <= high) ++to;
      examined += to - from + 1;
      if (examined > kFewCarriers) return false;
      take(from, to);
    }
  }
  g_fillSearch.Spend(static_cast<std::int64_t>(examined) + classes);
  return true;
}

void CSearchIndex::BuildShapes(const CZephDoc& doc) {
  m_shapes.clear();
  m_shapeOf.clear();
  for (const int i : m_filedList) {
    if (m_filed[static_cast<std::size_t>(i)].cls != kClassShapes) continue;
    const CDrawItem& item = *doc.GetItem(i);
    const ShapeOf shape = ShapeOfItem(item);
    m_shapes.push_back({static_cast<int>(KindOf(item.GetType())), ShapeStep(shape.size),
                        ShapeStep(shape.x), shape.y, i, static_cast<int>(m_shapeOf.size())});
    m_shapeOf.push_back(shape);
  }
  std::sort(m_shapes.begin(), m_shapes.end());
}

void CSearchIndex::FindEarlyCandidates() {
  // Every item's own query, taken in the order of the carriers' and the shapes' tables rather
  // than in list order, so that neighbouring queries read neighbouring parts of the tables.
  // Each answer holds until the item's own ends move, which happens only in its own turn.
  const auto count = static_cast<std::size_t>(m_itemCount);
  m_earlyKnown.assign(count, 0);
  m_earlyStart.assign(count, 0);
  m_earlyEnd.assign(count, 0);
  m_early.clear();
  std::vector<int>& found = m_found;
  for (std::size_t k = 0; k < m_carriers.size(); ++k) {
    const Ends& ends = m_carrierEnds[k];
    const int i = m_carriers[k].index;
    LineReach line;
    if (!ReachOf(ends.x1, ends.y1, ends.x2, ends.y2, line)) continue;
    if (!NearCarrier(ends.x1, ends.y1, ends.angle, line.reach, i, found)) {
      m_earlyKnown[static_cast<std::size_t>(i)] = kTooManyCarriers;
      continue;
    }
    m_earlyKnown[static_cast<std::size_t>(i)] = kKnown;
    Keep(i, found);
  }
  for (const ShapeKey& key : m_shapes) {
    SameShapes(key.index, key.kind, m_shapeOf[static_cast<std::size_t>(key.from)], found);
    m_earlyKnown[static_cast<std::size_t>(key.index)] = kKnown;
    Keep(key.index, found);
  }
}

void CSearchIndex::Keep(int index, std::vector<int>& found) {
  std::sort(found.begin(), found.end());
  const auto slot = static_cast<std::size_t>(index);
  m_earlyStart[slot] = static_cast<std::uint32_t>(m_early.size());
  m_early.insert(m_early.end(), found.begin(), found.end());
  m_earlyEnd[slot] = static_cast<std::uint32_t>(m_early.size());
}

bool CSearchIndex::ReachOf(double x1, double y1, double x2, double y2, LineReach& line) const {
  // Two lines compare as more than unrelated only when both ends of the earlier one lie
  // within the comparison's tolerance of the later one's carrier; the tolerance grows with
  // the ends' distance from the later line's start, never beyond the drawing's diagonal over
  // twice its length. So the earlier line comes that near the later one, at an angle that
  // the same tolerance bounds.
  line.length = std::hypot(x2 - x1, y2 - y1);
  line.reach = m_extentDiagonal;
  line.spreadKnown = false;
  if (!(line.length > 0.0)) return false;
  line.reach = std::min(m_extentDiagonal, m_extentDiagonal / (2.0 * line.length) + 2.0);
  const double sine = m_shortestLine > 0.0 ? 2.0 * line.reach / m_shortestLine : 1.0;
  if (sine < 0.5) {
    line.spread = std::asin(sine) * 1.01 + 1e-6;
    line.spreadKnown = true;
  }
  return true;
}

void CSearchIndex::SameShapes(int below, int kind, const ShapeOf& shape, std::vector<int>& out) {
  // Arcs and circles compare within a tolerance of radius and centre, ellipses, elliptic
  // arcs and curves only when of the same size and place.
  out.clear();
  const double t = shape.tolerance;
  for (std::int64_t size = ShapeStep(shape.size - t); size <= ShapeStep(shape.size + t); ++size) {
    for (std::int64_t x = ShapeStep(shape.x - t); x <= ShapeStep(shape.x + t); ++x) {
      const auto from = std::lower_bound(m_shapes.begin(), m_shapes.end(),
                                         ShapeKey{kind, size, x, shape.y - t, INT32_MIN, 0});
      for (auto it = from; it != m_shapes.end() && it->kind == kind && it->size == size &&
                           it->x == x && it->y <= shape.y + t;
           ++it) {
        if (it->index < below) out.push_back(it->index);
      }
    }
  }
  g_fillSearch.Spend(static_cast<std::int64_t>(out.size()) + 4);
}

void CSearchIndex::NoteMoved(int index) {
  if (index < 0 || index >= m_itemCount) return;
  if (m_isMoved[static_cast<std::size_t>(index)] != 0) return;
  m_isMoved[static_cast<std::size_t>(index)] = 1;
  m_moved.push_back(index);
}

bool CSearchIndex::IsFiledPlain(int index) const {
  return index >= 0 && index < m_itemCount && m_plain[static_cast<std::size_t>(index)] != 0;
}

bool CSearchIndex::LiesBeyond(int index, int axis, int value, bool above) const {
  if (index < 0 || index >= m_itemCount) return false;
  const auto slot = static_cast<std::size_t>(index);
  const Filed& f = m_filed[slot];
  if (f.cls == 0 || m_isMoved[slot] != 0) return false;
  const double low = (axis == 0 ? f.minX : f.minY) - f.margin;
  const double high = (axis == 0 ? f.maxX : f.maxY) + f.margin;
  return above ? low > value : high < value;
}

template <typename Work>
void CSearchIndex::Meeting(Work&& work) {
  const std::size_t words = (static_cast<std::size_t>(m_itemCount) + 63) / 64;
  if (m_bits.size() != words) m_bits.assign(words, 0);
  try {
    work();
  } catch (...) {
    // Short of memory part way: no item stays marked for the next query.
    std::fill(m_bits.begin(), m_bits.end(), 0);
    throw;
  }
}

void CSearchIndex::Collect(const std::vector<std::uint32_t>& cells, const ClassRange* ranges,
                           int rangeCount, int below, std::vector<int>& out) {
  out.clear();
  Meeting([&] { CollectMeeting(cells, ranges, rangeCount, below, out); });
}

void CSearchIndex::CollectMeeting(const std::vector<std::uint32_t>& cells, const ClassRange* ranges,
                                  int rangeCount, int below, std::vector<int>& out) {
  // Entries are sorted by class within a cell, so each range of classes is one stretch of
  // the cell, found by halving.
  std::int64_t examined = 0;
  if (!m_cellStart.empty()) {
    for (const std::uint32_t c : cells) {
      const auto first = m_entries.begin() + m_cellStart[c];
      const auto last = m_entries.begin() + m_cellStart[c + 1];
      for (int r = 0; r < rangeCount; ++r) {
        const bool every = ranges[r].first <= 1 && ranges[r].last >= kClassOther;
        const auto from =
            every ? first : std::lower_bound(first, last, ranges[r].first << kClassShift);
        const auto to =
            every ? last : std::lower_bound(from, last, (ranges[r].last + 1) << kClassShift);
        examined += (to - from) + 1;
        for (auto it = from; it != to; ++it) {
          const auto index = static_cast<int>(*it & kIndexMask);
          if (index >= below || !MeetOnce(index)) continue;
          out.push_back(index);
        }
      }
    }
  }
  g_fillSearch.Spend(examined);
  AddMovedMet(below, out);
  SortAscending(out);
}

void CSearchIndex::SortAscending(std::vector<int>& out) {
  // Few are sorted and their bits cleared one by one; many come out in order sooner from the
  // bits themselves.
  if (out.size() < 256 || out.size() * 16 < static_cast<std::size_t>(m_itemCount)) {
    std::sort(out.begin(), out.end());
    for (const int index : out) m_bits[static_cast<std::size_t>(index) / 64] = 0;
    return;
  }
  out.clear();
  for (std::size_t w = 0; w < m_bits.size(); ++w) {
    for (std::uint64_t word = m_bits[w]; word != 0; word &= word - 1) {
      out.push_back(static_cast<int>(w * 64 + static_cast<std::size_t>(std::countr_zero(word))));
    }
    m_bits[w] = 0;
  }
}

void CSearchIndex::AddMovedOnce(int below, std::vector<int>& out) {
  Meeting([&] {
    for (const int index : out) MeetOnce(index);
    AddMovedMet(below, out);
    // Sorted as given, each mark cleared after.
    std::sort(out.begin(), out.end());
    for (const int index : out) m_bits[static_cast<std::size_t>(index) / 64] = 0;
  });
}

void CSearchIndex::AddMovedMet(int below, std::vector<int>& out) {
  for (const std::vector<int>* list : {&m_moved, &m_always}) {
    for (const int index : *list) {
      if (index < below && MeetOnce(index)) out.push_back(index);
    }
  }
}

void CSearchIndex::CellsOf(const CDrawItem& item, double minX, double minY, double maxX,
                           double maxY, double margin) {
  m_cells.clear();
  // An item within a few cells takes the cells of its box: no fewer, and sooner found.
  const bool small = (m_grid.ColumnOf(maxX + margin) - m_grid.ColumnOf(minX - margin) + 1) *
                         (m_grid.RowOf(maxY + margin) - m_grid.RowOf(minY - margin) + 1) <=
                     kBoxCells;
  if (small || !AddCurveCells(item, m_grid, margin, false, m_cells)) {
    AddRectCells(minX - margin, minY - margin, maxX + margin, maxY + margin, m_grid, m_cells);
  }
  // One straight piece gives its cells in order; a chain of them may repeat some.
  if (!std::is_sorted(m_cells.begin(), m_cells.end())) std::sort(m_cells.begin(), m_cells.end());
  m_cells.erase(std::unique(m_cells.begin(), m_cells.end()), m_cells.end());
}

void CSearchIndex::CellsOfItem(const CDrawItem& item) {
  double minX, minY, maxX, maxY;
  BoxOf(item, minX, minY, maxX, maxY);
  CellsOf(item, minX, minY, maxX, maxY, MarginOf(minX, minY, maxX, maxY));
}

void CSearchIndex::Neighbours(const CDrawItem& item, std::vector<int>& out) {
  CellsOfItem(item);
  const ClassRange all{1, kClassOther};
  Collect(m_cells, &all, 1, INT32_MAX, out);
}

void CSearchIndex::CompareCandidates(int index, bool changed, std::vector<int>& out) {
  const CDrawItem& item = *m_doc->GetItem(index);
  const Kind kind = KindOf(item.GetType());
  if (kind == Kind::kOther || m_cellStart.empty()) {
    // A kind the index does not know compares with every earlier item, as the plain pass.
    out.clear();
    for (int j = 0; j < index; ++j) out.push_back(j);
    return;
  }
  // Found beforehand, while the item is as it was filed.
  const std::uint8_t early = m_earlyKnown[static_cast<std::size_t>(index)];
  if (!changed && early == kKnown) {
    out.assign(m_early.begin() + m_earlyStart[static_cast<std::size_t>(index)],
               m_early.begin() + m_earlyEnd[static_cast<std::size_t>(index)]);
    AddMovedOnce(index, out);
    return;
  }
  // The box filed for the item, unless its ends have moved since.
  const Filed& filed = m_filed[static_cast<std::size_t>(index)];
  double minX = filed.minX, minY = filed.minY, maxX = filed.maxX, maxY = filed.maxY;
  if (changed) BoxOf(item, minX, minY, maxX, maxY);
  const double margin = MarginOf(minX, minY, maxX, maxY);
  if (kind != Kind::kLine) {
    SameShapes(index, static_cast<int>(kind), ShapeOfItem(item), out);
    AddMovedOnce(index, out);
    return;
  }
  double x1, y1, x2, y2;
  LineOf(item, x1, y1, x2, y2);
  LineReach line;
  const bool some = ReachOf(x1, y1, x2, y2, line);
  const double length = line.length;
  const double reach = line.reach;
  ClassRange ranges[2] = {{1, kLineBuckets}, {1, 0}};
  int rangeCount = 1;
  if (some) {
    const double angle = DirectionOf(x2 - x1, y2 - y1);
    // Few lines of about that carrier: those, from the carriers' index (not asked again when
    // it had too many for the line as filed).
    if ((changed || early != kTooManyCarriers) && NearCarrier(x1, y1, angle, reach, index, out)) {
      AddMovedOnce(index, out);
      return;
    }
    if (line.spreadKnown) {
      const double spread = line.spread;
      const double width = kPi / kLineBuckets;
      const int lo = static_cast<int>(std::floor((angle - spread) / width));
      const int hi = static_cast<int>(std::floor((angle + spread) / width));
      // Directions wrap round at a half turn.
      const auto bucket = [](int b) { return static_cast<std::uint32_t>(1 + b); };
      if (lo < 0) {
        ranges[0] = {bucket(0), bucket(hi)};
        ranges[1] = {bucket(lo + kLineBuckets), bucket(kLineBuckets - 1)};
        rangeCount = 2;
      } else if (hi >= kLineBuckets) {
        ranges[0] = {bucket(lo), bucket(kLineBuckets - 1)};
        ranges[1] = {bucket(0), bucket(hi - kLineBuckets)};
        rangeCount = 2;
      } else {
        ranges[0] = {bucket(lo), bucket(hi)};
      }
    }
  }
  CellsOf(item, minX, minY, maxX, maxY, margin + reach);
  Collect(m_cells, ranges, rangeCount, index, out);
  if (length > 0.0) KeepNearCarrier(x1, y1, x2 - x1, y2 - y1, length, reach, out);
}

void CSearchIndex::KeepNearCarrier(double x, double y, double dx, double dy, double length,
                                   double reach, std::vector<int>& out) const {
  // A short line's comparison reaches far, so its cells hold many lines of about its
  // direction; only those with both ends within reach of its carrier can compare. A line's
  // ends are corners of its box, the lower left one for a direction below a quarter turn.
  const double bound = reach * (1.0 + 1e-9) + 1.0;
  const auto near = [&](double px, double py) {
    return std::abs(dx * (py - y) - dy * (px - x)) / length <= bound;
  };
  std::size_t kept = 0;
  for (const int j : out) {
    const Filed& f = m_filed[static_cast<std::size_t>(j)];
    const bool rising = f.angle < kPi / 2.0;
    const bool keep =
        m_isMoved[static_cast<std::size_t>(j)] != 0 || f.cls < 1 || f.cls > kLineBuckets ||
        (near(f.minX, rising ? f.minY : f.maxY) && near(f.maxX, rising ? f.maxY : f.minY));
    if (keep) out[kept++] = j;
  }
  out.resize(kept);
}

void CSearchIndex::RowUpTo(int x, int y, std::vector<int>& out) {
  m_cells.clear();
  const int row = m_grid.RowOf(y);
  const int last = m_grid.ColumnOf(x);
  for (int c = 0; c <= last; ++c) m_cells.push_back(m_grid.CellOf(c, row));
  const ClassRange all{1, kClassOther};
  Collect(m_cells, &all, 1, INT32_MAX, out);
}

void CSearchIndex::NeighboursInRect(const CDrawItem& item, double minX, double minY, double maxX,
                                    double maxY, std::vector<int>& out) {
  CellsOfItem(item);
  const auto firstRow = static_cast<std::uint32_t>(m_grid.RowOf(minY));
  const auto lastRow = static_cast<std::uint32_t>(m_grid.RowOf(maxY));
  const auto firstColumn = static_cast<std::uint32_t>(m_grid.ColumnOf(minX));
  const auto lastColumn = static_cast<std::uint32_t>(m_grid.ColumnOf(maxX));
  const auto columns = static_cast<std::uint32_t>(m_grid.columns);
  std::erase_if(m_cells, [&](std::uint32_t cell) {
    const std::uint32_t row = cell / columns;
    const std::uint32_t column = cell % columns;
    return row < firstRow || row > lastRow || column < firstColumn || column > lastColumn;
  });
  const ClassRange all{1, kClassOther};
  Collect(m_cells, &all, 1, INT32_MAX, out);
}

void CSearchIndex::InRect(double minX, double minY, double maxX, double maxY,
                          std::vector<int>& out) {
  m_cells.clear();
  AddRectCells(minX, minY, maxX, maxY, m_grid, m_cells);
  const ClassRange all{1, kClassOther};
  Collect(m_cells, &all, 1, INT32_MAX, out);
}

bool IsPlainCrossingType(int type) {
  return type == kItemLine || type == kItemArc || type == kItemCircle;
}
