// Break: cutting one item at its crossings with the other items into pieces the user keeps or
// erases, then replacing the item by the stretches of kept pieces as one undo step.
//
// The cut points and the pieces live in the program-wide split list, which only one Break at a
// time may use.
#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "document/dochost.h"
#include "document/document.h"
#include "document/keepable.h"
#include "document/wholedrawing.h"
#include "document/undostep.h"
#include "items/arcitem.h"
#include "items/bezieritem.h"
#include "items/intersect.h"
#include "support/constants.h"
#include "support/log.h"
#include "support/screen.h"
#include "support/uiutil.h"

namespace {

constexpr int kLogSplit = 1274;
constexpr int kLogKeep = 1240;

// The slots of g_splitPieces filled by the last split whose pieces are not yet freed.
int g_piecesMade = 0;
// For tests: the split list takes no more points than this (negative: no limit).
int g_splitLimitForTest = -1;

bool SplitListFull() { return g_splitLimitForTest >= 0 && g_splitCount > g_splitLimitForTest; }

bool AppendSplitPoint(int x, int y, double parameter) {
  if (g_splitLimitForTest >= 0 && g_splitCount >= g_splitLimitForTest) return false;
  if (ReserveSplitList(1) == 0) return false;
  const auto i = static_cast<std::size_t>(g_splitCount);
  g_splitX[i] = x;
  g_splitY[i] = y;
  g_splitParam[i] = parameter;
  ++g_splitCount;
  return true;
}

void SwapSplitPoints(int i, int j) {
  const auto a = static_cast<std::size_t>(i);
  const auto b = static_cast<std::size_t>(j);
  std::swap(g_splitX[a], g_splitX[b]);
  std::swap(g_splitY[a], g_splitY[b]);
  std::swap(g_splitParam[a], g_splitParam[b]);
}

void RemoveSplitPoint(int i) {
  for (int k = i; k + 1 < g_splitCount; ++k) {
    const auto to = static_cast<std::size_t>(k);
    g_splitX[to] = g_splitX[to + 1];
    g_splitY[to] = g_splitY[to + 1];
    g_splitParam[to] = g_splitParam[to + 1];
  }
  --g_splitCount;
}

// Orders the points along the item and drops those at a parameter already listed or outside
// 0..1. Point 0 always stays: an open item's start, or a closed item's first crossing, which
// the sort brings to the smallest parameter.
void SortAndCleanSplitPoints() {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    int i = 0;
    while (i + 1 < g_splitCount) {
      const double a = g_splitParam[static_cast<std::size_t>(i)];
      const double b = g_splitParam[static_cast<std::size_t>(i) + 1];
      if (a > b && b >= 0.0) {
        SwapSplitPoints(i, i + 1);
        swapped = true;
        ++i;
      } else if (b > a && b <= 1.0) {
        ++i;
      } else {
        RemoveSplitPoint(i + 1);
      }
    }
  }
}

// Whether split point j lies closer to split point i, before it along a circle or an ellipse,
// than the shortest arc that can be kept: the same rounded point, or an angle about the centre
// within the margin of none. turns: whole turns added to j's parameter.
bool TooCloseAlongClosed(int i, int j, double turns) {
  const auto a = static_cast<std::size_t>(i);
  const auto b = static_cast<std::size_t>(j);
  if (g_splitX[a] == g_splitX[b] && g_splitY[a] == g_splitY[b]) return true;
  return (g_splitParam[b] + turns - g_splitParam[a]) * g_twoPi <= kAngleMargin;
}

// Points of a circle or an ellipse that lie too close together become one, the earlier, so
// that no piece nobody could see, nor keep, is offered. The last point is judged against the
// first, a turn on, as the piece between them closes the item.
void MergeCloseSplitPoints() {
  int i = 0;
  while (i + 1 < g_splitCount) {
    if (TooCloseAlongClosed(i, i + 1, 0.0)) {
      RemoveSplitPoint(i + 1);
    } else {
      ++i;
    }
  }
  while (g_splitCount > 1 && TooCloseAlongClosed(g_splitCount - 1, 0, 1.0)) {
    RemoveSplitPoint(g_splitCount - 1);
  }
}

// Failure points of keeping sections, as the log and the glitch report number them.
constexpr int kKeepNotCurve = 1;         // the item is not a curve item
constexpr int kKeepSplitListUnused = 2;  // nothing was split, or the split was of another item
constexpr int kKeepNoRunMemory = 3;      // no memory for the run arrays
constexpr int kKeepRunUnkept = 4;        // a run could not be kept: the Break is refused

// The stretches of kept pieces: run r goes from split point start[r] to split point end[r].
struct Runs {
  std::vector<std::int32_t> start;
  std::vector<std::int32_t> end;
  int count = 0;
  bool lastOpen = false;  // the last run reaches the last piece

  int StartOf(int r) const { return start[static_cast<std::size_t>(r)]; }
  int EndOf(int r) const { return end[static_cast<std::size_t>(r)]; }
};

int SplitPointX(int i) { return g_splitX[static_cast<std::size_t>(i)]; }
int SplitPointY(int i) { return g_splitY[static_cast<std::size_t>(i)]; }

// Gives the item the ends of run r.
void SetEndsOfRun(CDrawItem& item, const Runs& runs, int r) {
  item.SetStart(SplitPointX(runs.StartOf(r)), SplitPointY(runs.StartOf(r)));
  item.SetEnd(SplitPointX(runs.EndOf(r)), SplitPointY(runs.EndOf(r)));
}

// One entry per run at most, and there are fewer runs than split points.
bool AllocateRuns(Runs& runs) {
  try {
    runs.start.resize(static_cast<std::size_t>(g_splitCount));
    runs.end.resize(static_cast<std::size_t>(g_splitCount));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Draws every piece in the background colour, which takes it off the editor's display, and
// frees the pieces.
void WipePieces(IDocumentHost& host) {
  const int made = std::min(g_piecesMade, g_splitCount - 1);
  for (int i = 0; i < made; ++i) {
    CDrawItem* piece = g_splitPieces[static_cast<std::size_t>(i)];
    if (piece != nullptr) host.DrawItem(piece, static_cast<int>(g_backgroundColour));
  }
  CZephDoc::FreeSplitPieces();
}

void FindRuns(Runs& runs) {
  int previous = 0;
  for (int i = 0; i + 1 < g_splitCount; ++i) {
    const int flag = g_splitKeep[static_cast<std::size_t>(i)] != 0 ? 1 : 0;
    if (flag == previous) continue;
    previous = flag;
    if (flag == 1) {
      runs.start[static_cast<std::size_t>(runs.count)] = i;
    } else {
      runs.end[static_cast<std::size_t>(runs.count)] = i;
      ++runs.count;
    }
  }
  if (previous == 1) {
    runs.lastOpen = true;
    ++runs.count;
  }
}

// When the last piece stays, the last run is still open: it ends at the last point, or, on a
// closed item whose first run starts at point 0, joins the first run across that point.
// Answers true when every piece stays, so the item stays as it was.
bool CloseLastRun(Runs& runs, const CDrawItem& item) {
  if (!runs.lastOpen) return false;
  const int lastRun = runs.count - 1;
  if (runs.count == 1 && runs.StartOf(0) == 0) return true;
  if (item.IsClosed() && runs.StartOf(0) == 0) {
    runs.start[0] = runs.StartOf(lastRun);
    --runs.count;
  } else {
    runs.end[static_cast<std::size_t>(lastRun)] = g_splitCount - 1;
  }
  return false;
}

// Adds a new stretch: 1 added and drawn, 0 not valid (deleted), -1 refused (deleted; stop).
int AddStretch(CZephDoc& doc, IDocumentHost& host, DrawItemPtr& stretch) {
  CDrawItem* raw = stretch.get();
  const int added = doc.AddItem(stretch);
  if (added == 1) {
    host.DrawItem(raw, kDrawOwnColour);
    return 1;
  }
  stretch.reset();
  return added == 0 ? 0 : -1;
}

// The curve of run r: a copy that is the broken curve's exact stretch between the run's
// parameters. Null when memory runs out.
DrawItemPtr MakeCurveRun(CZephDoc& doc, CDrawItem* item, const Runs& runs, int r) {
  DrawItemPtr copy = doc.CopyItem(item);
  if (!copy) return copy;
  SetEndsOfRun(*copy, runs, r);
  static_cast<const CBezierItem&>(*item).ShapePiece(
      *copy, g_splitParam[static_cast<std::size_t>(runs.StartOf(r))],
      g_splitParam[static_cast<std::size_t>(runs.EndOf(r))]);
  return copy;
}

// A curve: each run is its exact stretch; the broken item goes once they are all in. Runs
// that could not be kept (a stretch so short that its rounded ends bend it into a loop) have
// refused the Break before anything changed.
int RebuildCurveRuns(CZephDoc& doc, IDocumentHost& host, CDrawItem* item, const Runs& runs) {
  for (int r = 0; r < runs.count; ++r) {
    DrawItemPtr copy = MakeCurveRun(doc, item, runs, r);
    if (!copy || AddStretch(doc, host, copy) < 0) return 0;
  }
  return doc.RemoveItem(item) != 0 ? 1 : 0;
}

// What a circle or an ellipse hands on to the arcs that replace it.
struct ClosedShape {
  bool circle = true;
  int cx = 0;
  int cy = 0;
  int a = 0;
  int b = 0;
  double rotation = 0.0;
  int colour = 0;
  std::int16_t object = 0;
  int group = 0;
  int penWidth = 0;
};

ClosedShape RememberClosedShape(const CDrawItem& item) {
  ClosedShape shape;
  shape.circle = item.GetType() == kItemCircle;
  item.GetCentre(shape.cx, shape.cy);
  if (!shape.circle) item.GetSemiAxes(shape.a, shape.b);
  shape.rotation = shape.circle ? 0.0 : item.GetRotation();
  shape.colour = item.GetColour();
  shape.object = item.GetObjectNumber();
  shape.group = item.GetGroupNumber();
  shape.penWidth = item.GetPenWidth();
  return shape;
}

// The arc or elliptic arc of run r, or null when there is no memory (the message is shown).
DrawItemPtr MakeArcOfRun(const ClosedShape& shape, const Runs& runs, int r) {
  DrawItemPtr arc = CreateItem(shape.circle ? kItemArc : kItemEllipseArc);
  if (!arc) {
    ShowOutOfMemory();
    return arc;
  }
  // Everything is set while the arc has no owner, so nothing is recorded for an arc the
  // document then refuses.
  arc->SetColour(shape.colour);
  arc->SetObjectNumber(shape.object);
  arc->SetGroupNumber(shape.group);
  arc->SetPenWidth(shape.penWidth);
  if (!shape.circle) {
    arc->SetCentreExact(shape.cx, shape.cy);
    arc->SetRadii(shape.a, shape.b);
    arc->SetRotation(shape.rotation);
  }
  SetEndsOfRun(*arc, runs, r);
  if (shape.circle) {
    arc->SetAngleFromCentre(shape.cx, shape.cy);
    arc->Recalculate();
  }
  return arc;
}

// A circle or an ellipse: removed first, then one arc or elliptic arc for each run.
int RebuildClosedAsArcs(CZephDoc& doc, IDocumentHost& host, CDrawItem* item, const Runs& runs) {
  const ClosedShape shape = RememberClosedShape(*item);
  if (doc.RemoveItem(item) == 0) return 0;
  for (int r = 0; r < runs.count; ++r) {
    DrawItemPtr arc = MakeArcOfRun(shape, runs, r);
    if (!arc || AddStretch(doc, host, arc) < 0) return 0;
  }
  return 1;
}

// A line, an arc or an elliptic arc of run r >= 1: a copy of the item with the run's ends; the
// run reaching the last point ends exactly at the item's former end (endX, endY). Null when
// memory runs out.
DrawItemPtr MakeFurtherRun(CZephDoc& doc, const CDrawItem* item, const Runs& runs, int r,
                           int endX, int endY) {
  DrawItemPtr copy = doc.CopyItem(item);
  if (!copy) return copy;
  if (runs.EndOf(r) == g_splitCount - 1) {
    copy->SetStart(SplitPointX(runs.StartOf(r)), SplitPointY(runs.StartOf(r)));
    copy->SetEnd(endX, endY);
  } else {
    SetEndsOfRun(*copy, runs, r);
  }
  if (copy->GetType() == kItemArc) copy->RecalculateAngle();
  return copy;
}

// A line, an arc or an elliptic arc keeps itself as the first run, shortened, and each further
// run is a copy of it; the run reaching the last point ends exactly at the item's former end.
int RebuildFromItem(CZephDoc& doc, IDocumentHost& host, CDrawItem* item, const Runs& runs) {
  const int last = g_splitCount - 1;
  int endX = 0;
  int endY = 0;
  item->GetEnd(endX, endY);
  const bool arc = item->GetType() == kItemArc;
  bool changed = false;
  if (runs.StartOf(0) != 0) {
    item->SetStart(SplitPointX(runs.StartOf(0)), SplitPointY(runs.StartOf(0)));
    changed = true;
  }
  if (runs.EndOf(0) != last) {
    item->SetEnd(SplitPointX(runs.EndOf(0)), SplitPointY(runs.EndOf(0)));
    changed = true;
  }
  if (arc && changed) item->RecalculateAngle();
  host.DrawItem(item, kDrawOwnColour);
  for (int r = 1; r < runs.count; ++r) {
    DrawItemPtr copy = MakeFurtherRun(doc, item, runs, r, endX, endY);
    if (!copy || AddStretch(doc, host, copy) < 0) return 0;
  }
  return 1;
}

// The first run of a line, an arc or an elliptic arc, as the item shortened to it would be.
DrawItemPtr MakeFirstRun(CZephDoc& doc, const CDrawItem* item, const Runs& runs) {
  DrawItemPtr copy = doc.CopyItem(item);
  if (!copy) return copy;
  const int last = g_splitCount - 1;
  bool changed = false;
  if (runs.StartOf(0) != 0) {
    copy->SetStart(SplitPointX(runs.StartOf(0)), SplitPointY(runs.StartOf(0)));
    changed = true;
  }
  if (runs.EndOf(0) != last) {
    copy->SetEnd(SplitPointX(runs.EndOf(0)), SplitPointY(runs.EndOf(0)));
    changed = true;
  }
  if (copy->GetType() == kItemArc && changed) copy->RecalculateAngle();
  return copy;
}

// Whether every run could be kept, judged before anything changes: each as the rebuilding would
// make it, against what the item is (keepable.h). A stretch the document would refuse, or that
// a file would not bring back, refuses the whole Break: keeping the rest while dropping it
// would lose what the user chose to keep.
Unkept JudgeRuns(CZephDoc& doc, CDrawItem* item, const Runs& runs) {
  const ItemSoundness before = NoteSoundness(*item);
  const int type = item->GetType();
  const bool closed = type == kItemCircle || type == kItemEllipse;
  const ClosedShape shape = closed ? RememberClosedShape(*item) : ClosedShape{};
  int endX = 0;
  int endY = 0;
  if (!closed) item->GetEnd(endX, endY);
  Unkept worst = Unkept::kKept;
  // Further runs are copies of the item already shortened to the first, as the rebuilding
  // makes them: an arc's centre follows its new ends.
  DrawItemPtr first;
  for (int r = 0; r < runs.count; ++r) {
    DrawItemPtr run;
    if (type == kItemBezier) {
      run = MakeCurveRun(doc, item, runs, r);
    } else if (closed) {
      run = MakeArcOfRun(shape, runs, r);
    } else if (r == 0) {
      run = MakeFirstRun(doc, item, runs);
    } else {
      run = MakeFurtherRun(doc, first.get(), runs, r, endX, endY);
    }
    // Without memory the rebuilding meets the same shortage, and says so.
    if (!run) return worst;
    Unkept reason = JudgeChangedItemIn(doc, *run, before);
    // A further stretch of a line or an arc too short to be an item is left out, as a gesture
    // too small adds nothing. The first run is the item itself, shortened, and a curve's run
    // is the user's whole choice: neither is ever left out. Any other stretch that could not
    // be kept refuses the Break: leaving it out would drop what the user kept.
    const bool mayLeaveOut = type != kItemBezier && (closed || r != 0);
    if (mayLeaveOut && reason != Unkept::kBeyondEdges && IsTooShortToBeItem(*run)) {
      reason = Unkept::kKept;
    }
    worst = WorseUnkept(worst, reason);
    if (r == 0) first = std::move(run);
  }
  return worst;
}

// Replaces the item by its runs, by kind; answers 1, or 0 when a stretch could not be made or
// the document refused one.
int RebuildRuns(CZephDoc& doc, IDocumentHost& host, CDrawItem* item, const Runs& runs) {
  const int type = item->GetType();
  if (type == kItemBezier) return RebuildCurveRuns(doc, host, item, runs);
  if (type == kItemCircle || type == kItemEllipse)
    return RebuildClosedAsArcs(doc, host, item, runs);
  return RebuildFromItem(doc, host, item, runs);
}

}  // namespace

void CZephDoc::SetSplitListLimitForTest(int limit) { g_splitLimitForTest = limit; }

void CZephDoc::FreeSplitPieces() {
  const int made = std::min(g_piecesMade, static_cast<int>(g_splitPieces.size()));
  for (int i = 0; i < made; ++i) {
    CDrawItem*& piece = g_splitPieces[static_cast<std::size_t>(i)];
    DrawItemPtr owned(piece);
    piece = nullptr;
  }
  g_piecesMade = 0;
}

int CZephDoc::SplitItemAtCrossings(CDrawItem* item) {
  LogScope trace(kLogSplit);
  FreeSplitPieces();
  g_splitCount = 0;
  if (item == nullptr || !item->IsCurve()) {
    LogNumber(item != nullptr ? item->GetType() : -1);
    return trace.Return(0, kLogInvalid);
  }
  // The list is left empty, so that nothing is ever made of the points gathered so far.
  const auto outOfMemory = [&trace](int phase) {
    g_splitCount = 0;
    ShowOutOfMemory();
    return trace.Return(0, kLogMemory, phase);
  };

  const bool closed = item->IsClosed();
  if (!closed) {
    int x = 0;
    int y = 0;
    item->GetStart(x, y);
    if (!AppendSplitPoint(x, y, 0.0)) return outOfMemory(1);
  }
  for (const DrawItemPtr& owned : m_items) {
    CDrawItem* other = owned.get();
    if (other == item || other == nullptr || other->IsHidden() || !other->IsCurve()) {
      continue;
    }
    if (item->AddSplitPoints(other) == 0 || SplitListFull()) return outOfMemory(3);
  }
  if (g_splitCount < 2) return trace.Return(0, kLogHandled, 4);

  trace.Step(2);
  SortAndCleanSplitPoints();
  if (closed) {
    MergeCloseSplitPoints();
    // Crossings so close that they are one point cut nothing, as a single crossing does.
    if (g_splitCount < 2) return trace.Return(0, kLogHandled, 5);
    // The last piece ends where the first begins.
    if (!AppendSplitPoint(g_splitX[0], g_splitY[0], g_splitParam[0])) return outOfMemory(6);
  } else if (g_splitParam[static_cast<std::size_t>(g_splitCount) - 1] < 1.0) {
    int x = 0;
    int y = 0;
    item->GetEnd(x, y);
    if (!AppendSplitPoint(x, y, 1.0)) return outOfMemory(6);
  }

  for (int i = 0; i + 1 < g_splitCount; ++i) {
    DrawItemPtr piece = item->CreatePiece(i);
    if (!piece) {
      // The message has been shown; no piece is offered of a split that is not whole.
      FreeSplitPieces();
      g_splitCount = 0;
      return trace.Return(0, kLogMemory, 7);
    }
    g_splitPieces[static_cast<std::size_t>(i)] = piece.release();
    g_splitKeep[static_cast<std::size_t>(i)] = 1;
    g_piecesMade = i + 1;
  }
  LogNumber(g_splitCount);
  return trace.Return(g_splitCount);
}

int CZephDoc::KeepItemSections(CDrawItem* item) {
  LogScope trace(kLogKeep);
  if (item == nullptr || !item->IsCurve()) {
    SetGlitchValue(item != nullptr ? item->GetType() : -1);
    ReportGlitch(kLogKeep, kKeepNotCurve);
    return trace.Return(0, kLogInvalid, kKeepNotCurve);
  }
  if (g_splitCount < 2) {
    FreeSplitPieces();
    return trace.Return(1, kLogOk, kKeepSplitListUnused);
  }
  if (FindItem(item) < 0) {
    // The split list was made for an item of this drawing.
    ReportGlitch(kLogKeep, kKeepSplitListUnused);
    FreeSplitPieces();
    return trace.Return(0, kLogInvalid, kKeepSplitListUnused);
  }
  Runs runs;
  if (!AllocateRuns(runs)) {
    FreeSplitPieces();
    ShowOutOfMemory();
    return trace.Return(0, kLogMemory, kKeepNoRunMemory);
  }

  IDocumentHost& host = GetDocumentHost();
  WipePieces(host);
  FindRuns(runs);
  const bool whole = runs.count != 0 && CloseLastRun(runs, *item);
  const Unkept refused =
      runs.count == 0 || whole ? Unkept::kKept : JudgeRuns(*this, item, runs);
  if (whole || refused != Unkept::kKept) {
    // Every piece kept, or the Break refused: the item stays as it was, and the screen, which
    // lost it with its pieces, shows it again.
    host.DrawItem(item, kDrawOwnColour);
    if (refused == Unkept::kKept) return trace.Return(1);
    TellUnkept(refused);
    return trace.Return(kKeepRefused, kLogHandled, kKeepRunUnkept);
  }
  CUndoStep step(this);
  int answer = 1;
  if (runs.count == 0) {
    if (RemoveItem(item) == 0) answer = 0;
  } else {
    answer = RebuildRuns(*this, host, item, runs);
  }
  if (answer != 1 && TakeBackOpenStep(nullptr, nullptr) != 0) {
    // A stretch the document refused (its list full): the item goes back whole rather than
    // losing some of what was kept.
    host.RefreshDrawing();
  }
  step.Close();
  return trace.Return(answer, answer == 1 ? kLogOk : kLogFailed);
}
