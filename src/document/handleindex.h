#pragma once
// The handles of a drawing's items, for the handle nearest to a stretch of line: the old
// hatches' conversion asks it at every gap it bridges, and a large old drawing has tens of
// thousands of handles, so they are kept in trees of boxes instead of being measured all.
//
// The answer is the one a walk over every handle gives: the distance is DistanceToSegment's,
// and of equally near handles the one first in order wins (the caller numbers them in list
// order). Handles are added as items are; the last few wait in a short list, the rest are in
// a few trees of falling sizes, two of like size merged into one, so that adding stays cheap
// and a search meets only the boxes near the stretch.
#include <cstdint>
#include <vector>

class CHandleIndex {
 public:
  struct Handle {
    int x = 0;
    int y = 0;
    std::uint64_t order = 0;  // of equally near handles the smaller wins
  };

  void Add(int x, int y, std::uint64_t order);
  // Many at once, as cheaply as one tree of them is built.
  void AddMany(std::vector<Handle> handles);

  // Of the handles nearer than reach to the segment (x1, y1)-(x2, y2), the nearest (of equally
  // near ones the smallest order) into (x, y); false, leaving them, when there is none.
  bool FindNearest(int x1, int y1, int x2, int y2, double reach, int& x, int& y) const;

  std::size_t GetCount() const { return m_count; }

 private:
  struct Node {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::uint32_t first = 0;  // handles [first, last) of the tree
    std::uint32_t last = 0;
    std::int32_t low = -1;  // the children, or -1 for a leaf
    std::int32_t high = -1;
  };
  struct Tree {
    std::vector<Handle> handles;
    std::vector<Node> nodes;  // the root first
  };
  // The best handle so far of a search.
  struct Best {
    double distance = 0.0;
    std::uint64_t order = 0;
    bool found = false;
    int x = 0;
    int y = 0;
  };
  struct Segment;

  static void Build(Tree& tree);
  static std::int32_t BuildNode(Tree& tree, std::uint32_t first, std::uint32_t last);
  static void Consider(const Handle& h, const Segment& s, Best& best);
  static void Search(const Tree& tree, const Segment& s, Best& best);
  void FlushLoose();
  void AddTree(std::vector<Handle> handles);

  std::vector<Handle> m_loose;
  std::vector<Tree> m_trees;  // sizes falling
  std::size_t m_count = 0;
};
