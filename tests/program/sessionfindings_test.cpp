// What the random editor sessions found, each in its smallest case as a person meets it.
#include <QTest>

#include "program/program_fixture.h"

namespace zeph::testing {
namespace {

class SessionFindingsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped()) return;
    StartProgram();
    CreateDrawing();
  }
};

// A line lengthened by Extend is drawn anew: none of the pixels of the shorter line it was
// stay on the screen where the longer one does not pass (a line's pixels move with its ends).
TEST_F(SessionFindingsTest, ExtendLeavesNoPixelOfTheShorterLine) {
  DrawLine({100, 150}, {800, 150});
  DrawLine({100, 650}, {800, 650});
  struct Case {
    const char* what;
    QPoint from;
    QPoint to;
    QPoint click;  // near the end that is lengthened
  };
  const Case cases[] = {
      {"its end", {300, 600}, {423, 401}, {421, 404}},
      {"its start", {523, 399}, {400, 598}, {521, 402}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDrawItem* line = DrawLine(c.from, c.to);
    ASSERT_NE(line, nullptr);
    const DrawingPoint start = StartOf(line);
    const DrawingPoint end = EndOf(line);
    PickTool(kToolExtend);
    Click(c.click);
    ASSERT_TRUE(StartOf(line) != start || EndOf(line) != end) << "the line was not extended";
    ExpectScreenIsARedraw(QStringLiteral("extended-%1").arg(QLatin1String(c.what)));
  }
}

}  // namespace
}  // namespace zeph::testing
