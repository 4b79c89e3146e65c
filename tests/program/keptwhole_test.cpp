// A drawing saved is the drawing that opens. Every gesture that would leave an item the
// drawing file drops (a point beyond the edges of the drawing, a curve crossing itself, an arc
// too flat to be kept, a line of no length, a text longer than a file's line) is refused or
// taken back, with a message saying why; the drawing then saves and opens whole. The drawings
// near the edges are opened from files, as a pupil opens a drawing begun elsewhere.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <numbers>

#include "app/mainframe.h"
#include "app/spellcheck.h"
#include "controls/edits.h"
#include "document/drawingfile.h"
#include "editor/editingview.h"
#include "editor/valuesbarparams.h"
#include "items/dimensionitem.h"
#include "items/geometry.h"
#include "items/valuefields.h"
#include "items/viewmapping.h"
#include "program/program_fixture.h"

namespace zeph::testing {
namespace {

const QString kBeyondTheEdges =
    QStringLiteral("Sorry - this would take the chosen items\nbeyond the edges of the drawing.");
const QString kCurveCrosses = QStringLiteral("Sorry - this would make the curve cross itself.");
const QString kArcTooFlat = QStringLiteral("Sorry - this would make the arc too flat to be kept.");
const QString kImproperFactor = QStringLiteral("Please type a proper value for the scale factor.");

constexpr int kMetre = 1000000;
// Three lines across a circle of the largest radius about (50 m, 30 m), at these angles about
// its centre in degrees: the arc between the first two, from its whole-unit ends, is too flat.
constexpr double kTooFlatCuts[] = {198.7148214843404, 198.9787487425917, 202.28988257449828};

DrawItemPtr Line(int x1, int y1, int x2, int y2) {
  DrawItemPtr line = CreateItem(kItemLine);
  line->SetStart(x1, y1);
  line->SetEnd(x2, y2);
  line->SetLineStyle(kLineStyleUnbroken);
  return line;
}

DrawItemPtr Circle(int cx, int cy, int radius) {
  DrawItemPtr circle = CreateItem(kItemCircle);
  circle->SetCentre(cx, cy);
  circle->SetRadius(radius);
  return circle;
}

DrawItemPtr Arc(int sx, int sy, int ex, int ey, double angle) {
  DrawItemPtr arc = CreateItem(kItemArc);
  arc->SetStart(sx, sy);
  arc->SetEnd(ex, ey);
  arc->SetAngle(angle);
  arc->Recalculate();
  return arc;
}

DrawItemPtr Curve(DrawingPoint s, double c1x, double c1y, double c2x, double c2y, DrawingPoint e) {
  DrawItemPtr curve = CreateItem(kItemBezier);
  curve->SetStart(s.x, s.y);
  curve->SetEnd(e.x, e.y);
  curve->SetControlPoint(0, c1x, c1y);
  curve->SetControlPoint(1, c2x, c2y);
  curve->Recalculate();
  return curve;
}

class KeptWholeTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    m_path = QDir(QDir::tempPath()).filePath(QStringLiteral("kept whole.zpd"));
    QFile::remove(m_path);
  }
  void TearDown() override {
    QFile::remove(m_path);
    ProgramTest::TearDown();
  }

  // The items as a drawing file, opened with File > Open; saving keeps to that file.
  void OpenDrawingOf(std::vector<DrawItemPtr> items) {
    const QString made = m_path;
    {
      CZephDoc begun;
      for (DrawItemPtr& item : items) ASSERT_EQ(begun.AddItem(item), 1) << "a bad fixture item";
      begun.WriteDrawingFile(made);
    }
    if (Doc().IsChangedOrWordsAdded()) {
      ExpectMessage(QStringLiteral("the save question"), QStringLiteral("No"));
    }
    m_person.Expect(QStringLiteral("the file to open"),
                    [made](QWidget& window) { ChooseFile(window, made); });
    KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
    Settle(50);
    ASSERT_EQ(Count(), static_cast<int>(items.size())) << "the drawing did not open whole";
  }

  // Out until every point is in sight, well inside the window.
  void ZoomOutUntilSeen(std::initializer_list<DrawingPoint> points) {
    const auto seen = [&] {
      const QRect inner = Window().rect().adjusted(30, 30, -30, -30);
      for (const DrawingPoint& p : points) {
        if (!inner.contains(PixelOf(p))) return false;
      }
      return true;
    };
    for (int step = 0; step < kZoomLevelCount && !seen(); ++step) {
      Frame().RunCommand(cmd::kViewZoomOut);
      Settle(10);
    }
    ASSERT_TRUE(seen()) << "the points are not in sight";
  }
  void ZoomOutFully() {
    for (int step = 0; step < kZoomLevelCount; ++step) {
      Frame().RunCommand(cmd::kViewZoomOut);
      Settle(10);
    }
  }

  // A gesture that should end with the message text, answered OK.
  void ExpectTold(const char* what, const QString& text, const std::function<void()>& gesture) {
    SCOPED_TRACE(what);
    ExpectMessage(QStringLiteral("the refusal"), QStringLiteral("OK"), text);
    gesture();
    if (m_person.Waiting() != 0) {
      ADD_FAILURE() << "no message";
      m_person.ForgetAnswers();
    }
  }

  // Saved with Ctrl+S (named the first time), a new drawing, and the file opened again: the
  // drawing as it opens.
  void SaveAndReopen() {
    if (Doc().GetFilePath().isEmpty()) {
      m_person.Expect(QStringLiteral("the file's name"),
                      [this](QWidget& window) { ChooseFile(window, m_path); });
    }
    KeyOnFocus(Qt::Key_S, Qt::ControlModifier);
    Settle(50);
    ASSERT_TRUE(QFile::exists(m_path));
    const int items = Count();
    KeyOnFocus(Qt::Key_N, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(Count(), 0);
    m_person.Expect(QStringLiteral("the file to open"),
                    [this](QWidget& window) { ChooseFile(window, m_path); });
    KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
    Settle(50);
    EXPECT_EQ(m_person.Waiting(), 0);
    m_person.ForgetAnswers();
    EXPECT_EQ(Count(), items) << "the drawing did not open as it was saved";
  }

  static void ExpectSameCurve(const CDrawItem* curve, const CDrawItem* was) {
    EXPECT_EQ(StartOf(curve), StartOf(was));
    EXPECT_EQ(EndOf(curve), EndOf(was));
    for (int i = 0; i < 2; ++i) {
      double x = 0;
      double y = 0;
      double wx = 0;
      double wy = 0;
      curve->GetControlPoint(i, x, y);
      was->GetControlPoint(i, wx, wy);
      EXPECT_EQ(x, wx) << "control point " << i;
      EXPECT_EQ(y, wy) << "control point " << i;
    }
  }

  // Answered in turn while the Break offer runs; answers left once it ends are not given.
  void AnswerOffer(std::initializer_list<int> answers) {
    for (const int answer : answers) {
      if (Window().IsBreakOffered() == 0) break;
      PressPromptButton(answer);
    }
    EXPECT_FALSE(Window().IsBreakOffered());
  }

  // The first item of a kind; null, with a failure, when there is none.
  CDrawItem* FirstOf(int type) {
    const std::vector<CDrawItem*> items = ItemsOfKind(type);
    EXPECT_FALSE(items.empty()) << "no item of kind " << type;
    return items.empty() ? nullptr : items.front();
  }

  QString m_path;
};

// Extend on a line inside a circle that reaches past the top edge: the crossing lies beyond
// the edge, so the line stays as it is and the pupil is told why.
TEST_F(KeptWholeTest, ExtendingToACrossingBeyondTheEdgeIsRefused) {
  StartProgram();
  CreateDrawing();
  std::vector<DrawItemPtr> items;
  items.push_back(Circle(0, 0, 40 * kMetre));
  items.push_back(Line(0, -10 * kMetre, 0, 10 * kMetre));
  OpenDrawingOf(std::move(items));
  ZoomOutFully();
  CDrawItem* line = FirstOf(kItemLine);
  const DrawingPoint start = StartOf(line);
  const DrawingPoint end = EndOf(line);
  PickTool(kToolExtend);
  ExpectTold("the top end", kBeyondTheEdges, [&] { Click(PixelOf(end)); });
  EXPECT_EQ(StartOf(line), start);
  EXPECT_EQ(EndOf(line), end);
  EXPECT_FALSE(Doc().CanUndo()) << "a step was left behind";
  SaveAndReopen();
  ASSERT_EQ(ItemsOfKind(kItemLine).size(), 1U) << "the line was lost";
  EXPECT_EQ(EndOf(FirstOf(kItemLine)), end);
}

// Break of an arc and of a circle that reach past the right edge: a kept section ending at a
// crossing beyond the edge refuses the Break whole, before anything changes.
TEST_F(KeptWholeTest, BreakingPastTheEdgeIsRefusedWhole) {
  StartProgram();
  CreateDrawing();
  std::vector<DrawItemPtr> items;
  items.push_back(Arc(48 * kMetre, -20 * kMetre, 48 * kMetre, 20 * kMetre, 3.0));
  items.push_back(Circle(50 * kMetre, 0, 18 * kMetre));
  OpenDrawingOf(std::move(items));
  ZoomOutFully();
  CDrawItem* arc = FirstOf(kItemArc);
  CDrawItem* circle = FirstOf(kItemCircle);
  const DrawingPoint start = StartOf(arc);
  const DrawingPoint end = EndOf(arc);
  const double angle = arc->GetAngle();

  const auto breakAndAnswer = [&](DrawingPoint at, std::initializer_list<int> answers) {
    PickTool(kToolBreak);
    Click(PixelOf(at));
    ASSERT_NE(Window().IsBreakOffered(), 0) << "nothing offered";
    for (const int answer : answers) {
      if (Window().IsBreakOffered() == 0) break;
      PressPromptButton(answer);
    }
    EXPECT_FALSE(Window().IsBreakOffered());
  };
  // Its top stub kept, or its first and last sections: the arc would end beyond the edge.
  for (const auto& answers : {std::initializer_list<int>{kIdPromptYes, kIdPromptNo, kIdPromptNo},
                              std::initializer_list<int>{kIdPromptYes, kIdPromptNo, kIdPromptYes},
                              std::initializer_list<int>{kIdPromptNo, kIdPromptNo, kIdPromptYes}}) {
    ExpectTold("the arc", kBeyondTheEdges, [&] { breakAndAnswer({48 * kMetre, 20 * kMetre}, answers); });
    ASSERT_EQ(ItemsOfKind(kItemArc).size(), 1U);
    EXPECT_EQ(StartOf(arc), start);
    EXPECT_EQ(EndOf(arc), end);
    EXPECT_EQ(arc->GetAngle(), angle);
  }
  // The circle kept in part: its arcs would end beyond the edge.
  ExpectTold("the circle", kBeyondTheEdges, [&] {
    breakAndAnswer({32 * kMetre, 0}, {kIdPromptYes, kIdPromptNo, kIdPromptNo});
  });
  ASSERT_EQ(ItemsOfKind(kItemCircle).size(), 1U);
  EXPECT_EQ(FirstOf(kItemCircle), circle);
  EXPECT_EQ(Count(), 2);
  SaveAndReopen();
  EXPECT_EQ(ItemsOfKind(kItemArc).size(), 1U);
  EXPECT_EQ(ItemsOfKind(kItemCircle).size(), 1U);
}

// Break of a curve crossed by an upright line, the last section kept: the curve is never
// taken away while what was kept is dropped. Either the kept section is there, or the curve
// stays whole and the pupil is told it would cross itself.
TEST_F(KeptWholeTest, BreakingACurveNeverLosesWhatWasKept) {
  StartProgram();
  CreateDrawing();
  std::vector<DrawItemPtr> items;
  items.push_back(Curve({140000, 47000}, 78000, 112000, 31000, 62000, {71000, 94000}));
  items.push_back(Line(69000, 0, 69000, 150000));
  OpenDrawingOf(std::move(items));
  ZoomOutUntilSeen({{0, 0}, {150000, 150000}});
  bool told = false;
  m_person.Expect(QStringLiteral("a refusal, if any"), [&told](QWidget& window) {
    auto* box = qobject_cast<QMessageBox*>(&window);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), kCurveCrosses);
    told = true;
    CPerson::Press(window, QStringLiteral("OK"));
  });
  PickTool(kToolBreak);
  Click(PixelOf({140000, 47000}));
  ASSERT_NE(Window().IsBreakOffered(), 0) << "nothing offered";
  for (const int answer : {kIdPromptNo, kIdPromptNo, kIdPromptYes}) {
    if (Window().IsBreakOffered() == 0) break;
    PressPromptButton(answer);
  }
  m_person.ForgetAnswers();
  ASSERT_EQ(ItemsOfKind(kItemBezier).size(), 1U) << "what was kept is gone";
  if (told) EXPECT_EQ(StartOf(FirstOf(kItemBezier)), (DrawingPoint{140000, 47000}));
  for (const CDrawItem* curve : ItemsOfKind(kItemBezier)) EXPECT_TRUE(curve->IsValid());
  SaveAndReopen();
  EXPECT_EQ(ItemsOfKind(kItemBezier).size(), 1U);
}

// Break of a circle cut by two chords from one point of it (an inscribed angle): the chords
// cross it a unit apart, one crossing. The first piece erased and the other two kept, they
// are one arc, which saves and opens; the circle is never lost with what was kept.
TEST_F(KeptWholeTest, BreakingACircleAtTwoChordsKeepsWhatWasKept) {
  StartProgram();
  CreateDrawing();
  std::vector<DrawItemPtr> items;
  items.push_back(Circle(0, 0, kMetre));
  items.push_back(Line(996564, 82820, -653439, 756979));
  items.push_back(Line(996564, 82820, -505079, -863073));
  OpenDrawingOf(std::move(items));
  ZoomOutUntilSeen({{-kMetre, -kMetre}, {kMetre, kMetre}});
  m_person.ClearSeen();
  PickTool(kToolBreak);
  Click(PixelOf({500000, -866025}));
  ASSERT_NE(Window().IsBreakOffered(), 0) << "nothing offered";
  AnswerOffer({kIdPromptYes, kIdPromptNo, kIdPromptNo, kIdPromptNo});
  EXPECT_TRUE(m_person.SeenWindows().empty()) << "a message";
  EXPECT_TRUE(ItemsOfKind(kItemCircle).empty());
  ASSERT_EQ(ItemsOfKind(kItemArc).size(), 1U) << "what was kept is gone";
  const CDrawItem* arc = FirstOf(kItemArc);
  // From the second chord's far end round to the first chord's.
  EXPECT_TRUE(Near(StartOf(arc), {-653439, 756979}, 2));
  EXPECT_TRUE(Near(EndOf(arc), {996564, 82820}, 2));
  SaveAndReopen();
  EXPECT_EQ(ItemsOfKind(kItemArc).size(), 1U);
  EXPECT_EQ(ItemsOfKind(kItemLine).size(), 2U);
}

// Break of a circle of the largest radius, one piece between two of three lines kept: the
// arc's radius, worked out from its whole-unit ends, passes the largest. The Break is refused
// and said so; the circle stays, and saves and opens.
TEST_F(KeptWholeTest, BreakingTheLargestCircleTooFlatIsRefusedAndSaidSo) {
  StartProgram();
  CreateDrawing();
  const double cx = 50.0 * kMetre;
  const double cy = 30.0 * kMetre;
  const auto on = [&](double r, double degrees) {
    const double t = degrees * std::numbers::pi / 180;
    return DrawingPoint{static_cast<int>(std::lround(cx + r * std::cos(t))),
                        static_cast<int>(std::lround(cy + r * std::sin(t)))};
  };
  std::vector<DrawItemPtr> items;
  items.push_back(Circle(50 * kMetre, 30 * kMetre, 100 * kMetre));
  for (const double at : kTooFlatCuts) {
    const DrawingPoint inside = on(99.5 * kMetre, at);
    const DrawingPoint outside = on(100.5 * kMetre, at);
    items.push_back(Line(inside.x, inside.y, outside.x, outside.y));
  }
  OpenDrawingOf(std::move(items));
  ZoomOutFully();
  const CDrawItem* circle = FirstOf(kItemCircle);
  PickTool(kToolBreak);
  ExpectTold("the circle", kArcTooFlat, [&] {
    Click(PixelOf(on(100.0 * kMetre, 210)));
    ASSERT_NE(Window().IsBreakOffered(), 0) << "nothing offered";
    // The piece between the first two lines kept, the others erased.
    AnswerOffer({kIdPromptNo, kIdPromptYes, kIdPromptYes});
  });
  ASSERT_EQ(ItemsOfKind(kItemCircle).size(), 1U) << "the circle is gone";
  EXPECT_EQ(FirstOf(kItemCircle), circle);
  EXPECT_TRUE(ItemsOfKind(kItemArc).empty());
  SaveAndReopen();
  EXPECT_EQ(ItemsOfKind(kItemCircle).size(), 1U);
}

// A fillet whose radius passes the largest (on lines meeting at 170 degrees) is shown
// while it is sized but cannot be kept: the lines keep their corner, and the pupil is told why.
TEST_F(KeptWholeTest, AFilletTooFlatToBeKeptIsSaidSo) {
  StartProgram();
  CreateDrawing();
  const double turn = 10 * std::numbers::pi / 180;
  const DrawingPoint far{static_cast<int>(std::lround(20 * kMetre * std::cos(turn))),
                         static_cast<int>(std::lround(20 * kMetre * std::sin(turn)))};
  std::vector<DrawItemPtr> items;
  items.push_back(Line(-20 * kMetre, 0, 0, 0));
  items.push_back(Line(0, 0, far.x, far.y));
  OpenDrawingOf(std::move(items));
  ZoomOutUntilSeen({{-20 * kMetre, 0}, far});
  PickTool(kToolCorner, 0);
  Click(PixelOf({0, 0}));
  // 14 m from the corner: a radius of 160 m, shown while sized, refused when the button goes up.
  ExpectTold("the fillet", kArcTooFlat, [&] { Click(PixelOf({-14 * kMetre, kMetre})); });
  EXPECT_TRUE(ItemsOfKind(kItemArc).empty());
  ASSERT_EQ(ItemsOfKind(kItemLine).size(), 2U);
  EXPECT_NE(FindLine({-20 * kMetre, 0}, {0, 0}), nullptr) << "the first line lost its corner";
  EXPECT_NE(FindLine({0, 0}, far), nullptr) << "the second line lost its corner";
  SaveAndReopen();
  EXPECT_EQ(ItemsOfKind(kItemLine).size(), 2U);
  EXPECT_TRUE(ItemsOfKind(kItemArc).empty());
}

// Move a point on an arc, a dimension and a line: a drag that would leave the item too flat,
// beyond the edge or of no length is taken back, and the item is as it was.
TEST_F(KeptWholeTest, APointDragThatWouldLeaveAnItemUnsoundIsTakenBack) {
  StartProgram();
  CreateDrawing();
  std::vector<DrawItemPtr> items;
  // A metre long, bent by an angle of 1 degree: a radius of 57 m.
  items.push_back(Arc(0, 0, kMetre, 0, std::numbers::pi / 180.0));
  // A vertical dimension near the right edge, its box about its dimension line alone, and a
  // line.
  DrawItemPtr dimension = CreateItem(kItemDimension);
  dimension->SetStart(44 * kMetre, 10 * kMetre);
  dimension->SetEnd(46 * kMetre, 12 * kMetre);
  dimension->SetDimensionType(kDimensionVertical);
  items.push_back(std::move(dimension));
  items.push_back(Line(0, 3 * kMetre, kMetre, 3 * kMetre));
  OpenDrawingOf(std::move(items));
  for (CDrawItem* item : {Item(0), Item(1), Item(2)}) ASSERT_TRUE(item->IsValid());
  ZoomOutUntilSeen({{-kMetre, -kMetre}, {3 * kMetre, 4 * kMetre}});

  PickTool(kToolMove, kMovePoint);
  CDrawItem* arc = FirstOf(kItemArc);
  const DrawingPoint arcEnd = EndOf(arc);
  const double arcAngle = arc->GetAngle();
  ExpectTold("the arc", kArcTooFlat,
             [&] { Drag(PixelOf(arcEnd), PixelOf({arcEnd.x + kMetre, arcEnd.y})); });
  EXPECT_EQ(EndOf(arc), arcEnd);
  EXPECT_EQ(arc->GetAngle(), arcAngle);
  EXPECT_TRUE(arc->IsValid());

  CDrawItem* line = FirstOf(kItemLine);
  const DrawingPoint lineStart = StartOf(line);
  const DrawingPoint lineEnd = EndOf(line);
  m_person.ClearSeen();
  Drag(PixelOf(lineEnd), PixelOf(lineStart));
  EXPECT_EQ(StartOf(line), lineStart);
  EXPECT_EQ(EndOf(line), lineEnd) << "the line was dragged to no length";
  EXPECT_TRUE(line->IsValid());
  EXPECT_TRUE(m_person.SeenWindows().empty()) << "a line of no length is simply not kept";

  ZoomOutFully();
  CDrawItem* dimension2 = FirstOf(kItemDimension);
  const DrawingPoint dimensionEnd = EndOf(dimension2);
  ASSERT_GT(Window().width() - 10, PixelOf({75 * kMetre, 0}).x()) << "75 m is not in sight";
  ExpectTold("the dimension", kBeyondTheEdges, [&] {
    Drag(PixelOf(dimensionEnd), PixelOf({dimensionEnd.x + 29 * kMetre, dimensionEnd.y}));
  });
  EXPECT_EQ(EndOf(dimension2), dimensionEnd);
  EXPECT_TRUE(dimension2->IsValid());
  SaveAndReopen();
}

// A curve's end dragged so far that the curve would cross itself has its control points
// swapped to keep it whole; Undo gives the curve back as it was drawn, not one that crosses
// itself.
TEST_F(KeptWholeTest, UndoGivesBackTheCurveAsItWasDrawn) {
  StartProgram();
  CreateDrawing();
  std::vector<DrawItemPtr> items;
  items.push_back(Curve({0, 0}, 30000, 50000, 70000, 50000, {100000, 0}));
  OpenDrawingOf(std::move(items));
  ZoomOutUntilSeen({{-30000, -10000}, {110000, 60000}});
  CDrawItem* curve = FirstOf(kItemBezier);
  DrawItemPtr drawn = Doc().CopyItem(curve);
  ASSERT_TRUE(drawn);
  // The end dragged back past the start: the control lines would cross.
  PickTool(kToolMove, kSplitPoint);
  Drag(PixelOf({100000, 0}), PixelOf({-20000, 0}));
  ASSERT_NE(EndOf(curve), (DrawingPoint{100000, 0})) << "the drag did not take";
  EXPECT_TRUE(curve->IsValid());
  KeyOnFocus(Qt::Key_Z, Qt::ControlModifier);
  Settle();
  ExpectSameCurve(curve, drawn.get());
  EXPECT_TRUE(curve->IsValid());
  SaveAndReopen();
  ASSERT_EQ(ItemsOfKind(kItemBezier).size(), 1U);
  ExpectSameCurve(FirstOf(kItemBezier), drawn.get());
}

// 40,000 euro signs pasted into "Check spelling" and changed: the text holds what a drawing
// file's line holds, and the drawing saves and opens.
TEST_F(KeptWholeTest, APastedCorrectionHoldsNoMoreThanADrawingHolds) {
  StartProgram();
  if (g_dictionaryStatus != 0) GTEST_SKIP() << "no main dictionary was built (package wbritish)";
  CreateDrawing();
  QApplication::clipboard()->setText(QString(40000, QChar(0x20AC)));
  int shown = -1;
  m_person.Expect(QStringLiteral("the spell check"), [&shown](QWidget& window) {
    auto* check = qobject_cast<CSpellCheckDialog*>(&window);
    ASSERT_NE(check, nullptr);
    CSpellEdit* edit = check->GetSpellEdit();
    ClickAt(edit->viewport(), {4, 8});
    KeyOnFocus(Qt::Key_A, Qt::ControlModifier);
    KeyOnFocus(Qt::Key_V, Qt::ControlModifier);
    shown = static_cast<int>(edit->GetWindowText().size());
    CPerson::Press(window, QStringLiteral("&Change"));
  });
  PickTool(kToolText);
  Click({200, 200});
  TypeOnFocus(QStringLiteral("A hous"));
  KeyOnFocus(Qt::Key_Return);
  Settle(50);
  EXPECT_EQ(m_person.Waiting(), 0);
  m_person.ForgetAnswers();
  EXPECT_LE(shown, 32767) << "the box took more than a drawing holds";
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 1U);
  const QString text = FirstOf(kItemText)->GetText();
  EXPECT_LE(text.size(), 32767);
  EXPECT_GT(text.size(), 30000) << "what fitted was not kept";
  SaveAndReopen();
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 1U);
  EXPECT_EQ(FirstOf(kItemText)->GetText(), text);
}

// What an input method commits into "Check spelling" goes in as far as the text has room, cut
// after the last whole character that fits; Change keeps exactly what the box shows.
TEST_F(KeptWholeTest, ACommittedCorrectionHoldsNoMoreThanADrawingHolds) {
  StartProgram();
  if (g_dictionaryStatus != 0) GTEST_SKIP() << "no main dictionary was built (package wbritish)";
  CreateDrawing();
  // Words of one letter: the box wraps them quickly, and the check knows them.
  const QString words = QStringLiteral("a ").repeated(16382) + u'a';
  QApplication::clipboard()->setText(words);
  const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
  QString shown;
  m_person.Expect(QStringLiteral("the spell check"), [&](QWidget& window) {
    auto* check = qobject_cast<CSpellCheckDialog*>(&window);
    ASSERT_NE(check, nullptr);
    CSpellEdit* edit = check->GetSpellEdit();
    ClickAt(edit->viewport(), {4, 8});
    KeyOnFocus(Qt::Key_A, Qt::ControlModifier);
    KeyOnFocus(Qt::Key_V, Qt::ControlModifier);
    KeyOnFocus(Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(edit->GetWindowText().size(), 32765);
    const auto commit = [edit](const QString& text) {
      QInputMethodEvent event;
      event.setCommitString(text);
      QCoreApplication::sendEvent(edit, &event);
      Settle();
    };
    // Room for two units: "a" goes in; a face, two units, cannot with one left; of "éx" the
    // é fits; with none left, é goes nowhere.
    commit(QStringLiteral("a"));
    commit(face);
    commit(QString::fromUtf16(u"\u00e9x"));
    commit(QString::fromUtf16(u"\u00e9"));
    shown = edit->GetWindowText();
    CPerson::Press(window, QStringLiteral("&Change"));
    // The check goes on over the text changed: its last word is ignored.
    for (int i = 0; i < 5 && window.isVisible(); ++i) {
      Settle(20);
      CPerson::Press(window, QStringLiteral("&Ignore"));
    }
  });
  PickTool(kToolText);
  Click({200, 200});
  TypeOnFocus(QStringLiteral("A hous"));
  KeyOnFocus(Qt::Key_Return);
  Settle(50);
  EXPECT_EQ(m_person.Waiting(), 0);
  m_person.ForgetAnswers();
  EXPECT_EQ(shown, words + QString::fromUtf16(u"a\u00e9"));
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 1U);
  EXPECT_EQ(FirstOf(kItemText)->GetText(), shown) << "Change did not keep what the box showed";
}

// Change to a longer word in a text that holds all a drawing holds would cut the text's end: it
// is refused with a message, the text and the check stay as they are, and Ignore goes on.
TEST_F(KeptWholeTest, AChangeThatWouldMakeTheTextTooLongIsRefused) {
  StartProgram();
  if (g_dictionaryStatus != 0) GTEST_SKIP() << "no main dictionary was built (package wbritish)";
  CreateDrawing();
  const QString full =
      QStringLiteral("acommodate ") + QString(32753, QChar(0x20AC)) + QStringLiteral("END");
  ASSERT_EQ(full.size(), 32767);
  QApplication::clipboard()->setText(full);
  bool offered = false;
  bool kept = false;
  m_person.Expect(QStringLiteral("the spell check"), [&](QWidget& window) {
    auto* check = qobject_cast<CSpellCheckDialog*>(&window);
    ASSERT_NE(check, nullptr);
    CSpellEdit* edit = check->GetSpellEdit();
    // The whole text typed over the word asked about: the check starts again on it.
    ClickAt(edit->viewport(), {4, 8});
    KeyOnFocus(Qt::Key_A, Qt::ControlModifier);
    KeyOnFocus(Qt::Key_V, Qt::ControlModifier);
    CPerson::Press(window, QStringLiteral("&Change"));
    Settle(20);
    ASSERT_TRUE(window.isVisible());
    QListWidget* list = check->GetSuggestionList();
    const QList<QListWidgetItem*> found =
        list->findItems(QStringLiteral("accommodate"), Qt::MatchFixedString);
    offered = !found.isEmpty();
    if (offered) {
      ClickAt(list->viewport(), list->visualItemRect(found.front()).center());
      ExpectMessage(QStringLiteral("the text too long"), QStringLiteral("OK"),
                    QStringLiteral("Sorry - this change would make the text too long."));
      CPerson::Press(window, QStringLiteral("&Change"));
      Settle(20);
      kept = window.isVisible() && edit->GetWindowText() == full &&
             edit->GetWindowText().mid(edit->GetHighlightStart(), edit->GetHighlightLength()) ==
                 QStringLiteral("acommodate");
    }
    // Ignore goes on to the end of the text.
    for (int i = 0; i < 10 && window.isVisible(); ++i) {
      CPerson::Press(window, QStringLiteral("&Ignore"));
      Settle(20);
    }
  });
  PickTool(kToolText);
  Click({200, 200});
  TypeOnFocus(QStringLiteral("A hous"));
  KeyOnFocus(Qt::Key_Return);
  Settle(50);
  EXPECT_EQ(m_person.Waiting(), 0) << "the message was not shown";
  m_person.ForgetAnswers();
  EXPECT_TRUE(offered) << "accommodate was not offered";
  EXPECT_TRUE(kept) << "the refused change did not leave the text and its word as they were";
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 1U);
  EXPECT_EQ(FirstOf(kItemText)->GetText(), full);
  SaveAndReopen();
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 1U);
  EXPECT_EQ(FirstOf(kItemText)->GetText(), full);
}

// A square whose side crosses the right edge goes in whole or not at all: not at all, with the
// message; a rectangle released level with its first corner on the grid is flat, and simply
// not added.
TEST_F(KeptWholeTest, AShapeGoesInWholeOrNotAtAll) {
  StartProgram();
  CreateDrawing();
  PickTool(kToolGrid);
  PickTool(kToolShape, kShapeRectangle);
  m_person.ClearSeen();
  Click({300, 300});
  Click({420, 300});
  EXPECT_EQ(Count(), 0) << "a flat rectangle was added";
  EXPECT_TRUE(m_person.SeenWindows().empty()) << "a flat shape is simply not added";
  PickTool(kToolGrid);

  ZoomOutFully();
  PickTool(kToolShape, kShapeSquare);
  const QPoint inside = PixelOf({46 * kMetre, 0});
  const QPoint outside = PixelOf({54 * kMetre, 0});
  ASSERT_LT(outside.x(), Window().width() - 5) << "54 m is not in sight";
  Click(inside);
  ExpectTold("the square", kBeyondTheEdges, [&] { Click(outside); });
  EXPECT_EQ(Count(), 0) << "part of the square was added";
  EXPECT_FALSE(Doc().CanUndo());
  // Within the drawing it goes in whole.
  Click(PixelOf({40 * kMetre, 0}));
  Click(inside);
  EXPECT_EQ(Count(), 4);
}

// A line drawn past the right edge, a circle centred beyond it and a text placed beyond it
// vanish at the release: the pupil is told why.
TEST_F(KeptWholeTest, AnItemRefusedForLyingBeyondTheEdgeIsSaidSo) {
  StartProgram();
  CreateDrawing();
  ZoomOutFully();
  const QPoint inside = PixelOf({40 * kMetre, 0});
  const QPoint outside = PixelOf({54 * kMetre, 0});
  ASSERT_LT(outside.x(), Window().width() - 5) << "54 m is not in sight";
  PickTool(kToolNewLine);
  Click(inside);
  ExpectTold("the line", kBeyondTheEdges, [&] { Click(outside); });
  PickTool(kToolCircle);
  ExpectTold("the circle", kBeyondTheEdges, [&] {
    Click(outside);
    Click(outside + QPoint(10, 0));
  });
  PickTool(kToolText);
  ExpectTold("the text", kBeyondTheEdges, [&] {
    Click(outside);
    TypeOnFocus(QStringLiteral("Far"));
    KeyOnFocus(Qt::Key_Return);
    Settle();
  });
  EXPECT_EQ(Count(), 0);
  // A line of no length is simply not added.
  m_person.ClearSeen();
  PickTool(kToolNewLine);
  Click(inside);
  Click(inside);
  EXPECT_EQ(Count(), 0);
  EXPECT_TRUE(m_person.SeenWindows().empty());
}

// Enlarge by a factor that shrinks a square to nothing blames the factor; a control length that
// would make a curve cross itself says so.
TEST_F(KeptWholeTest, ARefusedValueSaysWhatIsWrong) {
  StartProgram();
  CreateDrawing();
  ASSERT_NE(DrawLine({300, 200}, {400, 200}), nullptr);
  PickTool(kToolEnlarge);
  ClickField(kFieldEnlargeFactorCount);
  TypeValue(QStringLiteral("0.000001"));
  ASSERT_EQ(g_enlargeFactorSet, 1);
  Click({350, 200});
  PressPromptButton(kIdPromptOK);
  ExpectTold("the enlargement", kImproperFactor, [&] { Click({350, 300}); });
  EXPECT_EQ(Count(), 1);
  KeyOnFocus(Qt::Key_Escape);
  Settle();

  std::vector<DrawItemPtr> items;
  // The start's control line, made longer, would cross the end's.
  items.push_back(Curve({0, 0}, 30000, 10000, 20000, 40000, {100000, 0}));
  OpenDrawingOf(std::move(items));
  ZoomOutUntilSeen({{-10000, -10000}, {110000, 40000}});
  CDrawItem* curve = FirstOf(kItemBezier);
  DrawItemPtr was = Doc().CopyItem(curve);
  PickTool(kToolModify);
  Click(PixelOf({1000, 1000}));
  ClickField(kFieldControl0);
  ExpectTold("the control length", kCurveCrosses, [&] { TypeValue(QStringLiteral("270")); });
  KeyOnFocus(Qt::Key_Escape);
  Settle();
  ExpectSameCurve(curve, was.get());
}

}  // namespace
}  // namespace zeph::testing
