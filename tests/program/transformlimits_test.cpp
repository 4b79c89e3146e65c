// Enlarge and Stretch factors as a newcomer types them: a factor that no item could be scaled
// by and stay on the drawing is refused where it is typed, on the values bar or in the
// question OK asks, like any other improper value; a factor that would carry the chosen items
// off the drawing is refused when the fixed point is clicked, with the items left as they were
// and still chosen, so that another factor and another click finish the job. Copies that
// would lie off the drawing are refused with a message too, rather than left out.
#include <QTest>

#include "controls/edits.h"
#include "editor/valuesbarparams.h"
#include "items/valuefields.h"
#include "program/program_fixture.h"

namespace zeph::testing {
namespace {

const QString kImproperFactor = QStringLiteral("Please type a proper value for the scale factor.");

class TransformLimitsTest : public ProgramTest {
 protected:
  // A value typed into a factor's box, refused with the message: the box stays open, and
  // Escape closes it.
  void TypeRefused(int fieldId, const QString& text) {
    SCOPED_TRACE("typed " + text.toStdString());
    ClickField(fieldId);
    ExpectMessage(QStringLiteral("the refusal"), QStringLiteral("OK"), kImproperFactor);
    TypeValue(text);
    if (m_person.Waiting() != 0) {
      ADD_FAILURE() << "no message";
      m_person.ForgetAnswers();
    }
    EXPECT_TRUE(View().GetValueEdit()->isVisible()) << "the edit box closed";
    KeyOnFocus(Qt::Key_Escape);
    Settle();
  }

  // An arc through three clicks; its ends and angle, to tell whether it changed.
  CDrawItem* DrawArc() {
    PickTool(kToolArc);
    Click({300, 340});
    Click({400, 340});
    Click({350, 300});
    const std::vector<CDrawItem*> arcs = ItemsOfKind(kItemArc);
    return arcs.empty() ? nullptr : arcs.back();
  }
};

TEST_F(TransformLimitsTest, AFactorNoItemCouldTakeIsRefusedWhereItIsTyped) {
  StartProgram();
  CreateDrawing();
  PickTool(kToolStretch);
  for (const char* text : {"1e20", "100000001", "-0", "nan", "1/3", "0", "-5"}) {
    TypeRefused(kFieldStretchFactorCount, QString::fromLatin1(text));
  }
  EXPECT_EQ(g_stretchFactorSet, 0) << "a refused factor was kept";
  // The largest factor a micrometre could be scaled by within the drawing's width is taken.
  ClickField(kFieldStretchFactorCount);
  TypeValue(QStringLiteral("1e8"));
  EXPECT_EQ(g_stretchFactorSet, 1);
  EXPECT_EQ(g_stretchFactor, 1e8);

  PickTool(kToolEnlarge);
  TypeRefused(kFieldEnlargeFactorCount, QStringLiteral("1e20"));
  EXPECT_EQ(g_enlargeFactorSet, 0);

  // Without a factor on the bar, OK asks for one: an improper one is refused and asked for
  // again, with what was typed, until a proper one comes.
  CDrawItem* line = DrawLine({300, 200}, {400, 200});
  ASSERT_NE(line, nullptr);
  PickTool(kToolEnlarge);
  Click({350, 200});
  m_person.Expect(QStringLiteral("the factor"), [](QWidget& window) {
    CPerson::TypeInto(window, 0, QStringLiteral("1e20"));
    CPerson::Press(window, QStringLiteral("OK"));
  });
  ExpectMessage(QStringLiteral("the refusal"), QStringLiteral("OK"), kImproperFactor);
  m_person.Expect(QStringLiteral("the factor again"), [](QWidget& window) {
    CPerson::TypeInto(window, 0, QStringLiteral("2"));
    CPerson::Press(window, QStringLiteral("OK"));
  });
  PressPromptButton(kIdPromptOK);
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 3000))
      << "the improper factor was not refused and asked for again";
  EXPECT_EQ(g_enlargeFactorSet, 1);
  EXPECT_EQ(g_enlargeFactor, 2.0);
  Click({300, 200});
  const int pixel = At({1, 0}).x - At({0, 0}).x;
  EXPECT_NE(FindLine(At({300, 200}), At({500, 200}), 2 * pixel), nullptr)
      << "the line was not enlarged twice from its start";
}

TEST_F(TransformLimitsTest, AStretchThatWouldCarryAnArcOffTheDrawingLeavesItAsItWas) {
  StartProgram();
  CreateDrawing();
  CDrawItem* arc = DrawArc();
  ASSERT_NE(arc, nullptr);
  const DrawingPoint start = StartOf(arc);
  const DrawingPoint end = EndOf(arc);
  const int items = Count();

  PickTool(kToolStretch);
  ClickField(kFieldStretchFactorCount);
  TypeValue(QStringLiteral("10000000"));
  ASSERT_EQ(g_stretchFactorSet, 1);
  Click({350, 300});
  PressPromptButton(kIdPromptOK);
  ExpectMessage(QStringLiteral("the refusal"), QStringLiteral("OK"), kImproperFactor);
  Click({350, 200});
  EXPECT_EQ(m_person.Waiting(), 0) << "the stretch was not refused";
  m_person.ForgetAnswers();
  ASSERT_EQ(Count(), items);
  ASSERT_EQ(ItemsOfKind(kItemArc).size(), 1U) << "the arc was replaced";
  EXPECT_TRUE(Near(StartOf(arc), start, 0));
  EXPECT_TRUE(Near(EndOf(arc), end, 0));
  EXPECT_TRUE(arc->IsValid());
  SaveShot(Frame(), QStringLiteral("stretch_refused.png"));

  // Still chosen: a proper factor and another click stretch it.
  ClickField(kFieldStretchFactorCount);
  TypeValue(QStringLiteral("2"));
  Click({350, 340});
  ASSERT_EQ(Count(), items);
  const std::vector<CDrawItem*> stretched = ItemsOfKind(kItemEllipseArc);
  ASSERT_EQ(stretched.size(), 1U) << "the arc was not stretched";
  EXPECT_TRUE(stretched.front()->IsValid());
}

TEST_F(TransformLimitsTest, CopiesThatWouldLieOffTheDrawingAreRefusedWithAMessage) {
  StartProgram();
  CreateDrawing();
  ASSERT_NE(DrawLine({300, 200}, {400, 200}), nullptr);
  const auto copy = [this](const char* copies) {
    PickTool(kToolCopy);
    Click({350, 200});
    ClickField(kFieldCopyCountNewObject);
    TypeValue(QString::fromLatin1(copies));
    ClickField(kFieldCopyAngleDistance, 1);
    TypeValue(QStringLiteral("1m"));
    PressPromptButton(kIdPromptOK);
    Drag({300, 200}, {340, 200});
  };
  // 255 copies a metre apart reach far beyond the drawing's hundred metres.
  ExpectMessage(
      QStringLiteral("the refusal"), QStringLiteral("OK"),
      QStringLiteral("Sorry - this would take the chosen items\nbeyond the edges of the drawing."));
  copy("255");
  EXPECT_EQ(m_person.Waiting(), 0) << "the copies were not refused";
  m_person.ForgetAnswers();
  EXPECT_EQ(Count(), 1) << "copies were placed";
  // Fewer of them fit, and are placed.
  copy("3");
  EXPECT_EQ(Count(), 4);
}

}  // namespace
}  // namespace zeph::testing
