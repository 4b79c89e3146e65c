#pragma once
// The fill differential: random drawings of the curve kinds and random clicks, each click
// filled with the search as shipped in a new document, in the document that took the
// drawing's earlier clicks, there again, and with the plain search with every shortcut off;
// the fills' loops compared as the drawing file writes them, byte for byte, with the messages
// the user was given. A search depends on the drawing and the click alone, and the shortcuts
// never change its answer.
//
// Shared by the seeded test (tests/document/filldifferential_test.cpp) and the fuzz target
// (fuzz/fuzz_filldifferential.cpp); a further comparison is handed in as a DrawingCheck, which
// makes a ClickCheck for each drawing that runs at every click: FloodCheck judges each fill
// against the drawing's outlines flooded on fine grids (common/floodreference.h).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "items/drawitem.h"

class CZephDoc;

namespace filldiff {

// Where the choices come from: the bytes of a fuzz input, then a generator seeded from them;
// or a seed alone.
class CDice {
 public:
  explicit CDice(std::uint64_t seed);
  CDice(const std::uint8_t* data, std::size_t size);

  std::uint32_t Next();
  // From lo to hi, both included.
  int Uniform(int lo, int hi);
  double Real(double lo, double hi);
  bool Chance(int percent) { return Uniform(0, 99) < percent; }

 private:
  const std::uint8_t* m_data = nullptr;
  std::size_t m_size = 0;
  std::size_t m_at = 0;
  std::uint64_t m_state = 0;
};

// One item of a drawing, in drawing units (angles in radians).
struct Shape {
  enum class Kind { kLine, kCircle, kArc, kEllipse, kEllipseArc, kCurve };
  Kind kind = Kind::kLine;
  // line: x1 y1 x2 y2; circle: cx cy r; arc: sx sy ex ey sweep; ellipse: cx cy a b rotation;
  // elliptic arc: cx cy a b rotation start-angle end-angle; curve: sx sy c1x c1y c2x c2y ex ey.
  std::vector<double> v;
};

// What a drawing is made of: school-like (rooms, doors, tables on a grid) or random, with or
// without shapes that touch, nearly coincident lines and items reaching the drawing's edge.
struct Drawing {
  bool school = false;
  bool touching = false;
  bool nearlyCoincident = false;
  bool edge = false;
  std::vector<Shape> shapes;
};

struct Click {
  int x = 0;
  int y = 0;
};

// A drawing of 4 to 300 items.
Drawing MakeDrawing(CDice& dice);
// Clicks over the drawing: anywhere in and around it, near its items, at its edge, and some
// repeating an earlier one.
std::vector<Click> MakeClicks(CDice& dice, const Drawing& drawing, int count);

// The item of a shape (null for one that cannot be made).
DrawItemPtr MakeItem(const Shape& shape);
// Adds every shape the document takes (the others are left out alike every time); how many
// it took.
int Build(CZephDoc& doc, const Drawing& drawing);
// The drawing as text, a shape a line, exact enough to make it again.
std::string Describe(const Drawing& drawing);

// One fill search's outcome: the fill (null for none), its loops as the drawing file writes
// them ("none" for no fill) and the messages shown, one a line.
struct FillOutcome {
  DrawItemPtr fill;
  std::string loops;
  std::string messages;
  bool operator==(const FillOutcome& other) const {
    return loops == other.loops && messages == other.messages;
  }
};

// The switches of the search: as shipped, or the plain search with every shortcut off.
enum class Search { kShipped, kPlain };
FillOutcome FillAt(CZephDoc& doc, Click click, Search search);

// The fills of one click.
struct ClickFills {
  FillOutcome fresh;    // shipped, in a new document
  FillOutcome session;  // shipped, in the document that took the drawing's earlier clicks
  FillOutcome again;    // shipped, there again
  FillOutcome plain;    // the plain search, there
};

// A further comparison at a click: empty when it agrees, else what differs.
using ClickCheck = std::function<std::string(Click, const ClickFills&)>;

// What the runs did.
struct Counts {
  std::int64_t drawings = 0;
  std::int64_t items = 0;
  std::int64_t clicks = 0;
  std::int64_t fills = 0;     // clicks that gave a fill
  std::int64_t refusals = 0;  // ... and a message
  std::int64_t glitched = 0;  // clicks whose searches reported a glitch
  // The flood reference's share (FloodCheck).
  std::int64_t floodDrawings = 0;  // drawings small enough for its grids
  std::int64_t gapless = 0;        // ... of them with no near miss of two outlines
  std::int64_t judged = 0;         // clicks it judged
  std::int64_t discounted = 0;     // ... whose disagreement lay by a near miss
};

// The counts as one line of text.
std::string Describe(const Counts& counts);

// Makes the comparison for one drawing (built in the session document), or none.
using DrawingCheck = std::function<ClickCheck(const Drawing&, CZephDoc& session)>;

// The fills of a drawing judged against the flood of its outlines (common/floodreference.h) at
// points clear of every outline, for a drawing whose outlines' box the grids can cover; a
// disagreement by a near miss of two outlines is counted, not reported. Glitches are counted.
DrawingCheck FloodCheck(Counts& counts);

// The fills of one drawing, click by click, in a session document that keeps them coming.
class CDrawingRun {
 public:
  explicit CDrawingRun(const Drawing& drawing);
  ~CDrawingRun();
  CDrawingRun(const CDrawingRun&) = delete;
  CDrawingRun& operator=(const CDrawingRun&) = delete;

  ClickFills FillEveryWay(Click click);
  CZephDoc& Session() { return *m_session; }
  // Empty when the fills agree, else which differ and how.
  static std::string Difference(const ClickFills& fills);

 private:
  const Drawing& m_drawing;
  std::unique_ptr<CZephDoc> m_session;
};

// A drawing and its clicks from the dice, every click filled every way and checked (with
// `extra` too, when given); empty when everything agrees, else the first difference with the
// drawing and the click.
std::string CheckDrawing(CDice& dice, int clicks, const DrawingCheck& extra, Counts& counts);

}  // namespace filldiff
