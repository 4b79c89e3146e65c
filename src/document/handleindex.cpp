#include "document/handleindex.h"

#include <algorithm>
#include <cmath>

#include "items/geometry.h"

namespace {

// Handles in a leaf of a tree, and in the short list before it becomes a tree.
constexpr std::uint32_t kLeafSize = 8;
constexpr std::size_t kLooseLimit = 32;
// What a box's distance is lowered by, so that rounding never makes it exceed the distance of
// a handle inside it.
constexpr double kSlack = 1.0;
// Deeper than any tree of 2^32 handles in leaves of eight.
constexpr int kStackDepth = 128;

}  // namespace

struct CHandleIndex::Segment {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  double dx = 0, dy = 0, length = 0;

  Segment(int ax, int ay, int bx, int by) : x1(ax), y1(ay), x2(bx), y2(by) {
    minX = std::min(ax, bx);
    maxX = std::max(ax, bx);
    minY = std::min(ay, by);
    maxY = std::max(ay, by);
    dx = static_cast<double>(bx) - ax;
    dy = static_cast<double>(by) - ay;
    length = std::hypot(dx, dy);
  }

  // A distance that no handle inside the box is nearer than: the gap between the box and the
  // segment's own box, or the gap between the box and the segment's line.
  double LowerBound(double bx0, double by0, double bx1, double by1) const {
    const double gx = std::max({0.0, bx0 - maxX, minX - bx1});
    const double gy = std::max({0.0, by0 - maxY, minY - by1});
    double d = std::hypot(gx, gy);
    if (length > 0.0) {
      // The corners' signed distances across the line, times the length.
      const double c[4] = {Across(bx0, by0), Across(bx1, by0), Across(bx0, by1), Across(bx1, by1)};
      const double low = std::min({c[0], c[1], c[2], c[3]});
      const double high = std::max({c[0], c[1], c[2], c[3]});
      if (low > 0.0) d = std::max(d, low / length);
      if (high < 0.0) d = std::max(d, -high / length);
    }
    return d - kSlack;
  }

  double Across(double px, double py) const { return dx * (py - y1) - dy * (px - x1); }
};

void CHandleIndex::Add(int x, int y, std::uint64_t order) {
  m_loose.push_back(Handle{x, y, order});
  ++m_count;
  if (m_loose.size() >= kLooseLimit) FlushLoose();
}

void CHandleIndex::AddMany(std::vector<Handle> handles) {
  m_count += handles.size();
  AddTree(std::move(handles));
}

void CHandleIndex::FlushLoose() {
  std::vector<Handle> handles;
  handles.swap(m_loose);
  AddTree(std::move(handles));
}

void CHandleIndex::AddTree(std::vector<Handle> handles) {
  if (handles.empty()) return;
  Tree tree;
  tree.handles = std::move(handles);
  Build(tree);
  m_trees.push_back(std::move(tree));
  // Two trees of like size become one, so that there are only a few.
  while (m_trees.size() >= 2 &&
         m_trees[m_trees.size() - 2].handles.size() <= 2 * m_trees.back().handles.size()) {
    Tree& into = m_trees[m_trees.size() - 2];
    const Tree& from = m_trees.back();
    into.handles.insert(into.handles.end(), from.handles.begin(), from.handles.end());
    m_trees.pop_back();
    Build(m_trees.back());
  }
}

void CHandleIndex::Build(Tree& tree) {
  tree.nodes.clear();
  if (tree.handles.empty()) return;
  tree.nodes.reserve(2 * (tree.handles.size() / kLeafSize) + 2);
  BuildNode(tree, 0, static_cast<std::uint32_t>(tree.handles.size()));
}

std::int32_t CHandleIndex::BuildNode(Tree& tree, std::uint32_t first, std::uint32_t last) {
  Node node;
  node.first = first;
  node.last = last;
  node.minX = node.maxX = tree.handles[first].x;
  node.minY = node.maxY = tree.handles[first].y;
  for (std::uint32_t i = first + 1; i < last; ++i) {
    const Handle& h = tree.handles[i];
    node.minX = std::min<double>(node.minX, h.x);
    node.maxX = std::max<double>(node.maxX, h.x);
    node.minY = std::min<double>(node.minY, h.y);
    node.maxY = std::max<double>(node.maxY, h.y);
  }
  const auto id = static_cast<std::int32_t>(tree.nodes.size());
  tree.nodes.push_back(node);
  if (last - first <= kLeafSize) return id;
  // Halves across the box's longer side.
  const bool byX = node.maxX - node.minX >= node.maxY - node.minY;
  const std::uint32_t middle = first + (last - first) / 2;
  std::nth_element(tree.handles.begin() + first, tree.handles.begin() + middle,
                   tree.handles.begin() + last,
                   [byX](const Handle& a, const Handle& b) { return byX ? a.x < b.x : a.y < b.y; });
  const std::int32_t low = BuildNode(tree, first, middle);
  const std::int32_t high = BuildNode(tree, middle, last);
  tree.nodes[static_cast<std::size_t>(id)].low = low;
  tree.nodes[static_cast<std::size_t>(id)].high = high;
  return id;
}

void CHandleIndex::Consider(const Handle& h, const Segment& s, Best& best) {
  const double d = DistanceToSegment(h.x, h.y, s.x1, s.y1, s.x2, s.y2);
  if (d < best.distance || (best.found && d == best.distance && h.order < best.order)) {
    best.distance = d;
    best.order = h.order;
    best.found = true;
    best.x = h.x;
    best.y = h.y;
  }
}

void CHandleIndex::Search(const Tree& tree, const Segment& s, Best& best) {
  if (tree.nodes.empty()) return;
  struct Pending {
    std::int32_t node;
    double bound;
  };
  Pending stack[kStackDepth];
  int depth = 0;
  const Node& root = tree.nodes.front();
  stack[depth++] = Pending{0, s.LowerBound(root.minX, root.minY, root.maxX, root.maxY)};
  while (depth > 0) {
    const Pending p = stack[--depth];
    // Equally near handles are still looked at: one may come first in order.
    if (p.bound > best.distance) continue;
    const Node& node = tree.nodes[static_cast<std::size_t>(p.node)];
    if (node.low < 0) {
      for (std::uint32_t i = node.first; i < node.last; ++i) Consider(tree.handles[i], s, best);
      continue;
    }
    const Node& a = tree.nodes[static_cast<std::size_t>(node.low)];
    const Node& b = tree.nodes[static_cast<std::size_t>(node.high)];
    Pending pa{node.low, s.LowerBound(a.minX, a.minY, a.maxX, a.maxY)};
    Pending pb{node.high, s.LowerBound(b.minX, b.minY, b.maxX, b.maxY)};
    // The nearer child is searched first.
    if (pa.bound < pb.bound) std::swap(pa, pb);
    if (depth + 2 > kStackDepth) return;  // never: the trees are balanced
    stack[depth++] = pa;
    stack[depth++] = pb;
  }
}

bool CHandleIndex::FindNearest(int x1, int y1, int x2, int y2, double reach, int& x, int& y) const {
  const Segment s(x1, y1, x2, y2);
  Best best;
  best.distance = reach;
  for (const Handle& h : m_loose) Consider(h, s, best);
  for (const Tree& tree : m_trees) Search(tree, s, best);
  if (!best.found) return false;
  x = best.x;
  y = best.y;
  return true;
}
