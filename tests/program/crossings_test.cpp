// Where curves cross, as a person meets it: the Fill tool clicked between an ellipse and a
// circle drawn on the ellipse's centre fills only the region clicked, and the lens between two
// arcs whose centres were clicked on one row fills, and a circle resting on the line that
// halves a rectangle leaves each half to fill.
#include <cmath>
#include <tuple>

#include "items/valuefields.h"

#include "items/boundaryloop.h"
#include "program/program_fixture.h"

namespace zeph::testing {
namespace {

using CrossingsTest = ProgramTest;

TEST_F(CrossingsTest, FillBetweenAnEllipseAndACircleOnItsCentreFillsTheCrescentClicked) {
  StartProgram();
  CreateDrawing();
  // Half a millimetre a pixel: an ellipse 35 x 15 mm (the end of its first axis, then of its
  // second) and a circle of 25 mm about the same centre.
  const QPoint centre(400, 300);
  ASSERT_EQ(At(centre + QPoint(70, 0)).x - At(centre).x, 35000) << "the scale changed";
  PickTool(kToolEllipse);
  Click(centre + QPoint(-70, 0));
  Click(centre + QPoint(0, -30));
  PickTool(kToolCircle);
  Click(centre);
  Click(centre + QPoint(50, 0));
  ASSERT_EQ(ItemsOfKind(kItemEllipse).size(), 1U);
  ASSERT_EQ(ItemsOfKind(kItemCircle).size(), 1U);
  int a = 0;
  int b = 0;
  ItemsOfKind(kItemEllipse)[0]->GetSemiAxes(a, b);
  ASSERT_EQ(a, 35000);
  ASSERT_EQ(b, 15000);
  ASSERT_EQ(ItemsOfKind(kItemCircle)[0]->GetRadius(), 25000);
  int ex = 0;
  int ey = 0;
  ItemsOfKind(kItemEllipse)[0]->GetCentre(ex, ey);
  ASSERT_EQ((DrawingPoint{ex, ey}), At(centre));

  // The top crescent: above the ellipse, inside the circle.
  PickTool(kToolFill);
  Click(centre + QPoint(0, -40));
  const std::vector<CDrawItem*> fills = ItemsOfKind(kItemFill);
  ASSERT_EQ(fills.size(), 1U) << "nothing filled";
  SaveShot(Frame(), QStringLiteral("crescent_fill.png"));
  const CBoundaryLoop* loop = fills[0]->GetBoundary();
  ASSERT_NE(loop, nullptr);
  // The crescent runs between the crossings (+-x0, y0) of x^2 + y^2 = r^2 and
  // x^2 / a^2 + y^2 / b^2 = 1, up to the top of the circle.
  const double r = 25000;
  const double y0 = b * std::sqrt((double(a) * a - r * r) / (double(a) * a - double(b) * b));
  const double x0 = std::sqrt(r * r - y0 * y0);
  const DrawingPoint o = At(centre);
  int minX = 0;
  int minY = 0;
  int maxX = 0;
  int maxY = 0;
  loop->GetBoundingBox(minX, minY, maxX, maxY);
  EXPECT_NEAR(minX - o.x, -x0, 2);
  EXPECT_NEAR(maxX - o.x, x0, 2);
  EXPECT_NEAR(minY - o.y, y0, 2);
  EXPECT_NEAR(maxY - o.y, r, 2);
  EXPECT_FALSE(loop->ContainsPoint(o.x, o.y, 0)) << "the ellipse's middle is filled";
  EXPECT_FALSE(loop->ContainsPoint(o.x, o.y - 20000, 0)) << "the lower crescent is filled";
  CheckGoldens();
}

TEST_F(CrossingsTest, TheLensOfTwoArcsWithCentresClickedOnOneRowFills) {
  StartProgram();
  CreateDrawing();
  // Arcs of 70 mm by their centre, start and end: the first about (250 mm, 212 mm) from -95 to
  // 50 degrees, the second about (350 mm, 212 mm), on the same pixel row, from 90 to 255.
  PickTool(kToolArc);
  ClickField(kFieldToolArcPoints);
  ClickField(kFieldToolArcRadiusAngle);
  TypeValue(QStringLiteral("70"));
  const QPoint first = PixelOf({250000, 212000});
  const QPoint second = PixelOf({350000, 212000});
  ASSERT_EQ(first.y(), second.y());
  ASSERT_EQ(second.x() - first.x(), 200) << "the scale changed";
  const auto towards = [](QPoint centre, double degrees) {
    const double a = degrees * M_PI / 180;
    return centre + QPoint(static_cast<int>(std::lround(100 * std::cos(a))),
                           static_cast<int>(std::lround(-100 * std::sin(a))));
  };
  for (const auto& [centre, from, to] :
       {std::tuple{first, -95.0, 50.0}, std::tuple{second, 90.0, 255.0}}) {
    Click(centre);
    Click(towards(centre, from));
    Click(towards(centre, to));
  }
  const std::vector<CDrawItem*> arcs = ItemsOfKind(kItemArc);
  ASSERT_EQ(arcs.size(), 2U);
  double cx[2] = {0, 0};
  double cy[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    double radius = 0;
    arcs[static_cast<std::size_t>(i)]->GetCircle(cx[i], cy[i], radius);
    ASSERT_NEAR(radius, 70000, 2);
  }
  ASSERT_NE(cy[0], cy[1]) << "the centres, derived from the ends, should differ a little";

  PickTool(kToolFill);
  Click(PixelOf({300000, 212000}));
  const std::vector<CDrawItem*> fills = ItemsOfKind(kItemFill);
  ASSERT_EQ(fills.size(), 1U) << "the lens did not fill";
  SaveShot(Frame(), QStringLiteral("lens_fill.png"));
  const CBoundaryLoop* loop = fills[0]->GetBoundary();
  ASSERT_NE(loop, nullptr);
  // The lens runs from 300 mm -+ 20 mm across and 212 mm -+ sqrt(70^2 - 50^2) mm up and down.
  const double h = std::sqrt(70000.0 * 70000 - 50000.0 * 50000);
  int minX = 0;
  int minY = 0;
  int maxX = 0;
  int maxY = 0;
  loop->GetBoundingBox(minX, minY, maxX, maxY);
  EXPECT_NEAR(minX, 280000, 3);
  EXPECT_NEAR(maxX, 320000, 3);
  EXPECT_NEAR(minY, 212000 - h, 3);
  EXPECT_NEAR(maxY, 212000 + h, 3);
  EXPECT_TRUE(loop->ContainsPoint(300000, 212000, 0));
  EXPECT_FALSE(loop->ContainsPoint(250000, 212000, 0)) << "beyond the lens";
  CheckGoldens();
}

TEST_F(CrossingsTest, ACircleRestingOnTheLineThatHalvesARectangleLeavesEachHalfToFill) {
  StartProgram();
  CreateDrawing();
  // A square of 100 mm of four lines, halved by a level line, and a circle of 15 mm standing
  // on that line.
  const QPoint corner(300, 200);
  DrawLine(corner, corner + QPoint(200, 0));
  DrawLine(corner + QPoint(200, 0), corner + QPoint(200, 200));
  DrawLine(corner + QPoint(200, 200), corner + QPoint(0, 200));
  DrawLine(corner + QPoint(0, 200), corner);
  DrawLine(corner + QPoint(0, 100), corner + QPoint(200, 100));
  PickTool(kToolCircle);
  Click(corner + QPoint(100, 70));
  Click(corner + QPoint(130, 70));
  ASSERT_EQ(ItemsOfKind(kItemLine).size(), 5U);
  ASSERT_EQ(ItemsOfKind(kItemCircle).size(), 1U);
  const DrawingPoint top = At(corner);
  const DrawingPoint middle = At(corner + QPoint(0, 100));
  const DrawingPoint bottom = At(corner + QPoint(200, 200));
  int cx = 0;
  int cy = 0;
  ItemsOfKind(kItemCircle)[0]->GetCentre(cx, cy);
  ASSERT_EQ(cy - ItemsOfKind(kItemCircle)[0]->GetRadius(), middle.y) << "the circle does not touch the line";

  PickTool(kToolFill);
  // The lower half, the upper half round the circle, and the circle.
  Click(corner + QPoint(60, 150));
  std::vector<CDrawItem*> fills = ItemsOfKind(kItemFill);
  ASSERT_EQ(fills.size(), 1U) << "the lower half did not fill";
  SaveShot(Frame(), QStringLiteral("halved_rectangle_fill.png"));
  int minX = 0;
  int minY = 0;
  int maxX = 0;
  int maxY = 0;
  fills[0]->GetBoundary()->GetBoundingBox(minX, minY, maxX, maxY);
  EXPECT_EQ(minX, top.x);
  EXPECT_EQ(maxX, bottom.x);
  EXPECT_EQ(minY, bottom.y);
  EXPECT_EQ(maxY, middle.y);
  EXPECT_EQ(fills[0]->GetHoleCount(), 0);

  Click(corner + QPoint(30, 30));
  fills = ItemsOfKind(kItemFill);
  ASSERT_EQ(fills.size(), 2U) << "the upper half did not fill";
  fills[1]->GetBoundary()->GetBoundingBox(minX, minY, maxX, maxY);
  EXPECT_EQ(minY, middle.y);
  EXPECT_EQ(maxY, top.y);
  ASSERT_EQ(fills[1]->GetHoleCount(), 1) << "the circle is no hole of the upper half";
  EXPECT_TRUE(fills[1]->IsInHole(cx, cy));

  Click(corner + QPoint(100, 70));
  fills = ItemsOfKind(kItemFill);
  ASSERT_EQ(fills.size(), 3U) << "the circle did not fill";
  EXPECT_TRUE(fills[2]->GetBoundary()->ContainsPoint(cx, cy, 0));
  EXPECT_FALSE(fills[2]->GetBoundary()->ContainsPoint(cx, middle.y - 1000, 0));
  SaveShot(Frame(), QStringLiteral("halved_rectangle_fills.png"));
  CheckGoldens();
}

}  // namespace
}  // namespace zeph::testing
