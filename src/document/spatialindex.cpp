#include "document/spatialindex.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "items/geometry.h"

namespace {

// Cells per filed item at most, and a curve's length over the cell's side on average: the
// grid's memory against the items a query meets.
constexpr double kCellsPerItem = 2.0;
constexpr double kPiecesPerCurve = 12.0;
// What a curve's reach beyond its own box starts from, in drawing units.
constexpr double kBoxSlack = 8.0;

// The pending list is folded into the grid once it holds more than this many records.
std::size_t PendingLimit(std::size_t count) { return 64 + count / 16; }
std::size_t GoneLimit(std::size_t count) { return 1024 + count / 4; }

}  // namespace

bool CSpatialIndex::IsBoxed(const CDrawItem& item) {
  switch (item.GetType()) {
    case kItemLine:
    case kItemArc:
    case kItemCircle:
    case kItemEllipse:
    case kItemEllipseArc:
    case kItemBezier:
      return true;
    default:
      return false;  // texts and dimensions measure by the view; fills are few and large
  }
}

CSpatialIndex::Box CSpatialIndex::CurveBoxOf(const CDrawItem& item) {
  // CalcBoundingBox answers through program-wide values that a caller may be using: kept.
  const ItemBounds savedBounds = g_itemBounds;
  const double savedStart = g_arcStartAngle;
  const double savedEnd = g_arcEndAngle;
  item.CalcBoundingBox(nullptr);
  Box box{static_cast<double>(g_itemBounds.minX), static_cast<double>(g_itemBounds.minY),
          static_cast<double>(g_itemBounds.maxX), static_cast<double>(g_itemBounds.maxY)};
  g_itemBounds = savedBounds;
  g_arcStartAngle = savedStart;
  g_arcEndAngle = savedEnd;
  if (box.maxX < box.minX) std::swap(box.minX, box.maxX);
  if (box.maxY < box.minY) std::swap(box.minY, box.maxY);
  if (item.GetType() == kItemBezier) {
    // A curve's own box is measured at sample points and may miss a bulge between them; the
    // control points hold the whole curve, however it is drawn.
    for (int i = 0; i < 2; ++i) {
      double x = 0;
      double y = 0;
      item.GetControlPoint(i, x, y);
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      box = {std::min(box.minX, x), std::min(box.minY, y), std::max(box.maxX, x),
             std::max(box.maxY, y)};
    }
  }
  return box;
}

double CSpatialIndex::MarginOf(const Box& curveBox) {
  const double size = std::max(curveBox.maxX - curveBox.minX, curveBox.maxY - curveBox.minY);
  return kBoxSlack + 2e-3 * size;
}

CSpatialIndex::Box CSpatialIndex::BoxOf(const CDrawItem& item) {
  const Box box = CurveBoxOf(item);
  const double margin = MarginOf(box);
  return {box.minX - margin, box.minY - margin, box.maxX + margin, box.maxY + margin};
}

bool CSpatialIndex::Answers(const CDrawItem& item, const Box& curveBox, const Box& box) {
  const double margin = MarginOf(curveBox);
  const Box wide{curveBox.minX - margin, curveBox.minY - margin, curveBox.maxX + margin,
                 curveBox.maxY + margin};
  if (!Meets(wide, box)) return false;
  // A box within the query's holds a curve within it.
  if (box.minX <= wide.minX && wide.maxX <= box.maxX && box.minY <= wide.minY &&
      wide.maxY <= box.maxY) {
    return true;
  }
  return CurveMeetsRect(item, box.minX, box.minY, box.maxX, box.maxY, margin);
}

void CSpatialIndex::KnowBox(std::uint32_t id) {
  Record& record = m_records[id];
  const Box b = CurveBoxOf(*record.item);
  // Rounded outward, so that the small box holds the curve's.
  const auto down = [](double v) {
    auto f = static_cast<float>(v);
    return static_cast<double>(f) > v ? std::nextafter(f, -INFINITY) : f;
  };
  const auto up = [](double v) {
    auto f = static_cast<float>(v);
    return static_cast<double>(f) < v ? std::nextafter(f, INFINITY) : f;
  };
  if (m_boxes.size() <= id) m_boxes.resize(m_records.size());
  m_boxes[id] = {down(b.minX), down(b.minY), up(b.maxX), up(b.maxY)};
  record.boxKnown = true;
  record.shape = Shape::kOther;
  if (record.item->GetType() == kItemLine) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    record.item->GetStart(x1, y1);
    record.item->GetEnd(x2, y2);
    const bool rising = (static_cast<double>(x2) - x1) * (static_cast<double>(y2) - y1) >= 0.0;
    record.shape = rising ? Shape::kRising : Shape::kFalling;
  } else if (record.item->GetType() == kItemCircle) {
    record.shape = Shape::kCircle;
  }
  m_widestPen = std::max<int>(m_widestPen, record.item->GetPenWidth());
}

CSpatialIndex::Box CSpatialIndex::CurveBox(std::uint32_t id) const {
  const SmallBox& b = m_boxes[id];
  return {b.minX, b.minY, b.maxX, b.maxY};
}

double CSpatialIndex::DistanceTo(const Box& b, double x, double y) {
  const double dx = x < b.minX ? b.minX - x : (x > b.maxX ? x - b.maxX : 0.0);
  const double dy = y < b.minY ? b.minY - y : (y > b.maxY ? y - b.maxY : 0.0);
  return std::hypot(dx, dy);
}

double CSpatialIndex::SlackOf(std::uint32_t id) const {
  const SmallBox& b = m_boxes[id];
  return 1.0 +
         2e-7 * (std::fabs(b.minX) + std::fabs(b.maxX) + std::fabs(b.minY) + std::fabs(b.maxY));
}

bool CSpatialIndex::AnswersAs(std::uint32_t id, Shape shape, const Box& box) const {
  if (shape == Shape::kOther) return Answers(*m_records[id].item, CurveBox(id), box);
  const Box cb = CurveBox(id);
  const double margin = MarginOf(cb);
  const Box wide{cb.minX - margin, cb.minY - margin, cb.maxX + margin, cb.maxY + margin};
  if (!Meets(wide, box)) return false;
  const double reach = margin + SlackOf(id);
  if (shape == Shape::kCircle) {
    // The box's nearest and farthest points from the centre, compared in squares.
    const double r = (cb.maxX - cb.minX) / 2.0;
    const double cx = cb.minX + r;
    const double cy = (cb.minY + cb.maxY) / 2.0;
    const double nx = std::max({box.minX - cx, 0.0, cx - box.maxX});
    const double ny = std::max({box.minY - cy, 0.0, cy - box.maxY});
    const double fx = std::max(std::fabs(box.minX - cx), std::fabs(box.maxX - cx));
    const double fy = std::max(std::fabs(box.minY - cy), std::fabs(box.maxY - cy));
    const double outer = r + reach;
    const double inner = std::max(r - reach, 0.0);
    return nx * nx + ny * ny <= outer * outer && fx * fx + fy * fy >= inner * inner;
  }
  // The line runs along a diagonal of its box, from left to right: it meets the widened box
  // unless all four corners lie on one side of it, which the two corners farthest across it
  // tell, with no division.
  const bool rising = shape == Shape::kRising;
  const double x1 = cb.minX;
  const double y1 = rising ? cb.minY : cb.maxY;
  const double dx = cb.maxX - cb.minX;
  const double dy = rising ? cb.maxY - cb.minY : cb.minY - cb.maxY;
  const Box r{box.minX - reach, box.minY - reach, box.maxX + reach, box.maxY + reach};
  if (!Meets(cb, r)) return false;
  // (dx, dy) x (corner - start), greatest at the top corner on the side dy turns from.
  const double most = dx * (r.maxY - y1) - dy * ((dy > 0 ? r.minX : r.maxX) - x1);
  const double least = dx * (r.minY - y1) - dy * ((dy > 0 ? r.maxX : r.minX) - x1);
  return least <= 0.0 && most >= 0.0;
}

double CSpatialIndex::Nearest(std::uint32_t id, double x, double y) const {
  const Record& record = m_records[id];
  if (record.shape == Shape::kOther) return 0.0;
  const SmallBox& b = m_boxes[id];
  const double slack = SlackOf(id);
  if (record.shape == Shape::kCircle) {
    const double r = (static_cast<double>(b.maxX) - b.minX) / 2.0;
    const double cx = b.minX + r;
    const double cy = (static_cast<double>(b.minY) + b.maxY) / 2.0;
    const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    // Near its middle a circle is picked by its centre.
    return std::min(d, std::fabs(d - r)) - slack;
  }
  const double x1 = b.minX;
  const double x2 = b.maxX;
  const double y1 = record.shape == Shape::kRising ? b.minY : b.maxY;
  const double y2 = record.shape == Shape::kRising ? b.maxY : b.minY;
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double squared = dx * dx + dy * dy;
  const double along = (x - x1) * dx + (y - y1) * dy;
  double d2 = 0.0;
  if (squared == 0.0 || along <= 0.0) {
    d2 = (x - x1) * (x - x1) + (y - y1) * (y - y1);
  } else if (along >= squared) {
    d2 = (x - x2) * (x - x2) + (y - y2) * (y - y2);
  } else {
    const double cross = dx * (y - y1) - dy * (x - x1);
    d2 = cross * cross / squared;
  }
  return std::sqrt(d2) - slack;
}

double CSpatialIndex::CellDistance(int column, int row, double x, double y) const {
  // A border cell holds what lies beyond the grid too.
  const double size = m_grid.cellSize;
  const double minX = column == 0 ? -INFINITY : m_grid.originX + size * column;
  const double maxX =
      column == m_grid.columns - 1 ? INFINITY : m_grid.originX + size * (column + 1);
  const double minY = row == 0 ? -INFINITY : m_grid.originY + size * row;
  const double maxY = row == m_grid.rows - 1 ? INFINITY : m_grid.originY + size * (row + 1);
  return DistanceTo({minX, minY, maxX, maxY}, x, y);
}

void CSpatialIndex::NewQuery() {
  if (m_stamp.size() < m_records.size()) m_stamp.resize(m_records.size(), 0);
  if (++m_stampNow == 0) {
    std::fill(m_stamp.begin(), m_stamp.end(), 0);
    m_stampNow = 1;
  }
}

void CSpatialIndex::Clear() {
  m_records.clear();
  m_boxes.clear();
  m_ids.clear();
  m_pending.clear();
  m_unboxed.clear();
  m_grid = CellGridShape();
  m_gridBuilt = false;
  m_cellStart.clear();
  m_cellIds.clear();
  m_stamp.clear();
  m_stampNow = 0;
  m_widestMargin = 0.0;
  m_gone = 0;
  m_lastRank = -1;
  m_byRank.clear();
  m_byRankKnown = false;
  m_marks.clear();
  m_numbersFollowRanks = false;
  m_filed.clear();
  m_seen.clear();
  m_inside.clear();
  m_orderKnown = true;
  m_unranked = 0;
  m_widestPen = 1;
}

void CSpatialIndex::Reserve(std::size_t count) {
  m_records.reserve(m_records.size() + count);
  m_ids.reserve(m_ids.size() + count);
  m_pending.reserve(m_pending.size() + count);
}

void CSpatialIndex::Add(const CDrawItem* item) {
  if (item == nullptr) return;
  if (m_ids.count(item) != 0) {
    Touch(item);
    return;
  }
  const auto id = static_cast<std::uint32_t>(m_records.size());
  Record record;
  record.item = item;
  record.place = IsBoxed(*item) ? Place::kPending : Place::kUnboxed;
  m_records.push_back(record);
  m_filed.push_back(0);
  m_ids.emplace(item, id);
  (record.place == Place::kPending ? m_pending : m_unboxed).push_back(id);
  ++m_unranked;
}

void CSpatialIndex::Remove(const CDrawItem* item) {
  const auto it = m_ids.find(item);
  if (it == m_ids.end()) return;
  Record& record = m_records[it->second];
  if (record.rank < 0 && m_unranked > 0) --m_unranked;
  record.place = Place::kGone;
  record.item = nullptr;
  SetFiled(it->second, false);
  m_ids.erase(it);
  ++m_gone;
}

void CSpatialIndex::Touch(const CDrawItem* item) {
  const auto it = m_ids.find(item);
  if (it == m_ids.end()) return;
  Record& record = m_records[it->second];
  if (record.place == Place::kTree) {
    record.place = Place::kPending;
    SetFiled(it->second, false);
    m_pending.push_back(it->second);
  }
  record.boxKnown = false;
}

void CSpatialIndex::Appended(const CDrawItem* item) {
  const auto it = m_ids.find(item);
  if (it == m_ids.end()) return;
  Record& record = m_records[it->second];
  // Only when every other item's place is known does the newcomer's follow from them.
  if (m_orderKnown && record.rank < 0 && m_unranked == 1) {
    record.rank = ++m_lastRank;
    if (m_byRankKnown && static_cast<std::size_t>(record.rank) == m_byRank.size()) {
      m_byRank.push_back(it->second);
    } else {
      m_byRankKnown = false;
    }
    m_unranked = 0;
  }
}

std::int64_t CSpatialIndex::RankOf(const CDrawItem* item) const {
  const auto it = m_ids.find(item);
  return it == m_ids.end() ? -1 : m_records[it->second].rank;
}

void CSpatialIndex::RefreshRanks(std::span<const DrawItemPtr> list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i]) continue;
    const auto it = m_ids.find(list[i].get());
    if (it != m_ids.end()) m_records[it->second].rank = static_cast<std::int64_t>(i);
  }
  m_lastRank = static_cast<std::int64_t>(list.size()) - 1;
  m_byRankKnown = false;
  m_orderKnown = true;
  m_unranked = 0;
}

void CSpatialIndex::Refresh(std::span<const DrawItemPtr> list) {
  if (!m_orderKnown || m_unranked > 0) RefreshRanks(list);
  for (std::uint32_t id : m_pending) {
    Record& record = m_records[id];
    if (record.place == Place::kPending && !record.boxKnown) KnowBox(id);
  }
  if (m_pending.size() > PendingLimit(m_ids.size()) || m_gone > GoneLimit(m_ids.size())) {
    Rebuild();
  }
}

std::vector<std::uint32_t> CSpatialIndex::RecordsInListOrder() const {
  constexpr std::uint32_t kNone = UINT32_MAX;
  std::vector<std::uint32_t> byRank(static_cast<std::size_t>(m_lastRank + 1), kNone);
  bool ranked = m_orderKnown && m_unranked == 0;
  for (std::uint32_t id = 0; id < m_records.size() && ranked; ++id) {
    const Record& r = m_records[id];
    if (r.place == Place::kGone) continue;
    const auto rank = static_cast<std::size_t>(r.rank);
    if (r.rank < 0 || rank >= byRank.size() || byRank[rank] != kNone) {
      ranked = false;
    } else {
      byRank[rank] = id;
    }
  }
  std::vector<std::uint32_t> order;
  order.reserve(m_ids.size());
  if (ranked) {
    for (const std::uint32_t id : byRank) {
      if (id != kNone) order.push_back(id);
    }
  } else {
    for (std::uint32_t id = 0; id < m_records.size(); ++id) {
      if (m_records[id].place != Place::kGone) order.push_back(id);
    }
  }
  return order;
}

void CSpatialIndex::Rebuild() {
  // The records still held, renumbered; every boxed one goes into the grid.
  std::vector<Record> kept;
  std::vector<SmallBox> keptBoxes;
  kept.reserve(m_ids.size());
  keptBoxes.reserve(m_ids.size());
  std::vector<std::uint32_t> filed;
  m_unboxed.clear();
  m_pending.clear();
  m_widestPen = 1;
  m_widestMargin = 0.0;
  double total = 0.0;
  for (const std::uint32_t old : RecordsInListOrder()) {
    Record& record = m_records[old];
    const auto id = static_cast<std::uint32_t>(kept.size());
    m_ids[record.item] = id;
    if (record.place == Place::kUnboxed) {
      m_unboxed.push_back(id);
      keptBoxes.emplace_back();
    } else {
      if (!record.boxKnown) KnowBox(old);
      m_widestPen = std::max<int>(m_widestPen, record.item->GetPenWidth());
      record.place = Place::kTree;
      keptBoxes.push_back(m_boxes[old]);
      const Box b = CurveBox(old);
      if (filed.empty()) {
        m_gridBox = b;
      } else {
        m_gridBox = {std::min(m_gridBox.minX, b.minX), std::min(m_gridBox.minY, b.minY),
                     std::max(m_gridBox.maxX, b.maxX), std::max(m_gridBox.maxY, b.maxY)};
      }
      total += (b.maxX - b.minX) + (b.maxY - b.minY);
      m_widestMargin = std::max(m_widestMargin, MarginOf(b));
      filed.push_back(id);
    }
    kept.push_back(record);
  }
  m_records = std::move(kept);
  m_boxes = std::move(keptBoxes);
  m_filed.assign(m_records.size(), 0);
  for (const std::uint32_t id : filed) SetFiled(id, true);
  m_byRankKnown = false;  // renumbered
  m_gone = 0;
  m_stamp.assign(m_records.size(), 0);
  m_stampNow = 0;
  m_cellStart.clear();
  m_cellIds.clear();
  m_gridBuilt = !filed.empty();
  if (!m_gridBuilt) return;

  // Cells about twice as many as the items, of a side that a curve of average length crosses
  // a dozen times at most.
  const double n = static_cast<double>(filed.size());
  const double width = m_gridBox.maxX - m_gridBox.minX;
  const double height = m_gridBox.maxY - m_gridBox.minY;
  const double side = std::max(
      {std::sqrt(width * height / (kCellsPerItem * n)), total / (kPiecesPerCurve * n), 1.0});
  m_grid = CellGridShape::Over(m_gridBox.minX, m_gridBox.minY, m_gridBox.maxX, m_gridBox.maxY, side,
                               kCellsPerItem * n + 16.0);

  // Each record's cells, then a counting sort by cell.
  std::vector<std::uint32_t> cellOf;
  std::vector<std::uint32_t> idOf;
  std::vector<std::uint32_t> cells;
  for (const std::uint32_t id : filed) {
    const Record& record = m_records[id];
    const Box b = CurveBox(id);
    const double margin = MarginOf(b);
    cells.clear();
    if (!AddCurveCells(*record.item, m_grid, margin, true, cells)) {
      AddRectCells(b.minX - margin, b.minY - margin, b.maxX + margin, b.maxY + margin, m_grid,
                   cells);
    }
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    for (const std::uint32_t c : cells) {
      cellOf.push_back(c);
      idOf.push_back(id);
    }
  }
  std::vector<std::uint32_t> next;
  GatherByCell(cellOf, idOf, m_grid.CellCount(), m_cellStart, m_cellIds, next);
  m_cellIds.shrink_to_fit();
}

void CSpatialIndex::KnowRanks() {
  const auto count = static_cast<std::size_t>(m_lastRank + 1);
  if (!m_byRankKnown) {
    m_byRank.assign(count, 0);
    m_numbersFollowRanks = true;
    std::int64_t last = -1;
    for (std::uint32_t id = 0; id < m_records.size(); ++id) {
      const Record& r = m_records[id];
      if (r.place == Place::kGone) continue;
      if (r.rank >= 0 && static_cast<std::size_t>(r.rank) < count) {
        m_byRank[static_cast<std::size_t>(r.rank)] = id;
      }
      if (r.rank <= last || static_cast<std::size_t>(r.rank) >= count) m_numbersFollowRanks = false;
      last = std::max(last, r.rank);
    }
    m_byRankKnown = true;
  }
  m_marks.resize((std::max(count, m_records.size()) + 63) / 64, 0);
}

void CSpatialIndex::MeetCells(const Box& box) {
  // The records met in the view's cells, a bit each (small enough to stay in the cache,
  // where a stamp per record would not), so that a record met in several cells is looked at
  // once, and in number order.
  m_seen.resize((m_records.size() + 63) / 64, 0);
  m_inside.resize(m_seen.size(), 0);
  if (!m_gridBuilt || !Meets(m_gridBox, box)) return;
  // A line is filed only in cells it comes within its margin of: met in a cell that lies
  // wholly inside the box, it answers with no test. (A circle is filed by its centre too.)
  // Such records are flagged in the top bit of their candidate entry.
  const bool flagInside = m_records.size() < kInsideFlag;
  const int c0 = m_grid.ColumnOf(box.minX);
  const int c1 = m_grid.ColumnOf(box.maxX);
  const int r0 = m_grid.RowOf(box.minY);
  const int r1 = m_grid.RowOf(box.maxY);
  const double size = m_grid.cellSize;
  // Cells on the grid's border hold what lies beyond it as well: never inside.
  const auto columnInside = [&](int c) {
    return c > 0 && c < m_grid.columns - 1 && m_grid.originX + size * c >= box.minX &&
           m_grid.originX + size * (c + 1) <= box.maxX;
  };
  const auto rowInside = [&](int r) {
    return r > 0 && r < m_grid.rows - 1 && m_grid.originY + size * r >= box.minY &&
           m_grid.originY + size * (r + 1) <= box.maxY;
  };
  for (int r = r0; r <= r1; ++r) {
    const bool rowIn = flagInside && rowInside(r);
    for (int c = c0; c <= c1; ++c) {
      const std::uint32_t cell = m_grid.CellOf(c, r);
      const std::uint32_t end = m_cellStart[cell + 1];
      std::vector<std::uint64_t>& bits = rowIn && columnInside(c) ? m_inside : m_seen;
      for (std::uint32_t k = m_cellStart[cell]; k < end; ++k) {
        const std::uint32_t id = m_cellIds[k];
        bits[id / 64] |= std::uint64_t(1) << (id % 64);
      }
    }
  }
}

void CSpatialIndex::MarkAnswer(std::uint32_t id, RankMarks& marks) {
  std::size_t at = id;
  if (!marks.byNumber) {
    const std::int64_t rank = m_records[id].rank;
    if (rank < 0 || rank > m_lastRank) {  // never while the document keeps the index in step
      m_strays.push_back({rank, id});
      return;
    }
    at = static_cast<std::size_t>(rank);
  }
  const std::size_t word = at / 64;
  m_marks[word] |= std::uint64_t(1) << (at % 64);
  marks.firstWord = std::min(marks.firstWord, word);
  marks.lastWord = std::max(marks.lastWord, word);
}

void CSpatialIndex::GatherCandidates(bool byNumber) {
  m_candidates.clear();
  for (std::size_t word = 0; word < m_seen.size(); ++word) {
    const std::uint64_t inside = m_inside[word];
    std::uint64_t bits = m_seen[word] | inside;
    if (byNumber && word < m_marks.size()) bits |= m_marks[word];
    if (bits == 0) continue;
    m_seen[word] = 0;
    m_inside[word] = 0;
    while (bits != 0) {
      const int bit = std::countr_zero(bits);
      const auto id = static_cast<std::uint32_t>(word * 64 + static_cast<std::size_t>(bit));
      bits &= bits - 1;
      m_candidates.push_back((inside >> bit & 1) != 0 ? id | kInsideFlag : id);
    }
  }
}

void CSpatialIndex::TestCandidates(const Box& box, std::span<const DrawItemPtr> list,
                                   RankMarks& marks, std::vector<const CDrawItem*>& out) {
  const bool byNumber = marks.byNumber;
  const bool byPlace = marks.byPlace;
  // Their boxes and records lie scattered: each is fetched a few records ahead of its test.
  constexpr std::size_t kAhead = 16;
  const std::size_t count = m_candidates.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) {
      const std::uint32_t entry = m_candidates[i + kAhead];
      const std::uint32_t ahead = entry & ~kInsideFlag;
      // Only a record the grid holds has a box (one added since the last build has none yet),
      // and a line met inside the view needs none.
      const std::uint8_t filedAhead = m_filed[ahead];
      if (filedAhead != 0 &&
          ((entry & kInsideFlag) == 0 || !IsLine(static_cast<Shape>(filedAhead - 1)))) {
        __builtin_prefetch(&m_boxes[ahead]);
      }
      if (byNumber && !byPlace) __builtin_prefetch(&m_records[ahead]);
    }
    const std::uint32_t id = m_candidates[i] & ~kInsideFlag;
    const std::uint8_t filed = m_filed[id];
    // A record filed since its last change; a line met inside the box answers straight away.
    const auto answers = [&] {
      if (filed == 0) return false;
      const auto shape = static_cast<Shape>(filed - 1);
      if ((m_candidates[i] & kInsideFlag) != 0 && IsLine(shape)) return true;
      return AnswersAs(id, shape, box);
    };
    if (byNumber) {
      if ((m_marks[id / 64] >> (id % 64) & 1) != 0 || answers()) {
        out.push_back(byPlace ? list[id].get() : m_records[id].item);
      }
    } else if (answers()) {
      MarkAnswer(id, marks);
    }
  }
}

void CSpatialIndex::HandOverMarked(const RankMarks& marks, std::vector<const CDrawItem*>& out) {
  // Answers of no known rank keep their place in rank order, before or after the others.
  std::sort(m_strays.begin(), m_strays.end());
  auto stray = m_strays.begin();
  for (; stray != m_strays.end() && stray->first < 0; ++stray) {
    out.push_back(m_records[stray->second].item);
  }
  for (std::size_t word = marks.firstWord; word <= marks.lastWord && word < m_marks.size();
       ++word) {
    std::uint64_t bits = m_marks[word];
    m_marks[word] = 0;
    while (bits != 0) {
      const std::size_t rank = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      bits &= bits - 1;
      out.push_back(m_records[m_byRank[rank]].item);
    }
  }
  for (; stray != m_strays.end(); ++stray) out.push_back(m_records[stray->second].item);
}

void CSpatialIndex::Collect(const Box& box, std::span<const DrawItemPtr> list,
                            std::vector<const CDrawItem*>& out) {
  Refresh(list);
  KnowRanks();
  out.clear();
  MeetCells(box);
  // Where numbers follow ranks, the records in number order are in list order: each is
  // handed over as soon as it answers. Otherwise each answer marks its rank, and reading the
  // marks back gives list order without sorting.
  RankMarks marks;
  marks.byNumber = m_numbersFollowRanks;
  // Where, besides, no record is gone and the list has no empty place, the ranks are the
  // numbers, so a record's item is read from its place in the list, where the items lie
  // densely, and the records are not fetched at all.
  marks.byPlace = marks.byNumber && m_ids.size() == m_records.size() &&
                  m_records.size() == list.size();
  marks.firstWord = m_marks.size();
  m_strays.clear();
  // Unfiled records are few: they answer through the marks first.
  for (std::uint32_t id : m_unboxed) {
    if (m_records[id].place == Place::kUnboxed) MarkAnswer(id, marks);
  }
  for (std::uint32_t id : m_pending) {
    const Record& r = m_records[id];
    if (r.place == Place::kPending && AnswersRecord(id, box)) MarkAnswer(id, marks);
  }
  // The filed records met, in number order; with numbers following ranks, the marked ones
  // join them in their places.
  GatherCandidates(marks.byNumber);
  TestCandidates(box, list, marks, out);
  if (marks.byNumber) {
    for (std::size_t word = marks.firstWord; word <= marks.lastWord && word < m_marks.size();
         ++word) {
      m_marks[word] = 0;
    }
    return;
  }
  HandOverMarked(marks, out);
}
