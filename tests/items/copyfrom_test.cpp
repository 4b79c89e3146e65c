// Copy and paste, Copy and the symbol tools copy an item through CopyFrom, which each kind
// writes field by field: a property left out there is silently not copied. Each kind is made
// here with every property set away from a new item's value; its copy must answer every getter
// of the item operation table as the original does and draw the same, and the original must
// differ from a new item in every getter that holds a property, so that a property added to a
// kind without a value here fails until it has one (and then fails if CopyFrom leaves it out).
#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "common/recordingcontext.h"
#include "common/statereset.h"
#include "item_fixture.h"
#include "items/arcitem.h"
#include "items/bezieritem.h"
#include "items/boundaryloop.h"
#include "items/dimensionitem.h"
#include "items/drawitem.h"
#include "items/ellipseitem.h"
#include "items/fillitem.h"
#include "items/floodedge.h"
#include "items/lineitem.h"
#include "items/textitem.h"
#include "support/fontspec.h"
#include "support/log.h"
#include "textfakes.h"

namespace {

using zeph::CRecordingContext;

// Getters that answer what the kind is or what its geometry gives, not a property of their
// own: a new item may answer them alike.
const std::set<std::string> kNotProperties = {
    "CanBound",       "IsClosed",     "IsCurve",      "IsValid",
    "GetHandleCount", "IsHorizontal", "GetHoleCount", "GetTextLength",
    "IsHatched",  // a fill's hatch shows in its drawing
    "FindSelfIntersection",
};

// One getter's answer as text, or nothing when the kind does not answer it (a glitch).
struct Answer {
  bool answered = false;
  std::string text;
};

std::string Text(double v) { return std::to_string(v); }
std::string Text(const QString& v) { return v.toStdString(); }
std::string Text(const CFontSpec* v) {
  if (v == nullptr) return "null";
  return v->GetFaceName().toStdString() + "/" + std::to_string(v->GetSize()) + "/" +
         std::to_string(v->GetWidthPercent()) + "/" + std::to_string(v->IsBold()) + "/" +
         std::to_string(v->IsItalic());
}

// Calls `call` and tells whether the kind answered it without a glitch.
template <typename Call>
Answer Ask(Call call) {
  const int before = g_glitchCount;
  Answer answer;
  answer.text = call();
  answer.answered = g_glitchCount == before;
  return answer;
}

// The answers of every getter of the table that takes no input: no parameters, or only
// references it writes to.
using Answers = std::vector<std::pair<std::string, Answer>>;

template <typename R, typename... A>
void AddAnswer(Answers& out, const char* name, R (CDrawItem::*op)(A...) const,
               const CDrawItem& item) {
  if constexpr (sizeof...(A) == 0) {
    if constexpr (std::is_arithmetic_v<R> || std::is_same_v<R, QString> ||
                  std::is_same_v<R, const CFontSpec*>) {
      out.emplace_back(name, Ask([&] { return Text((item.*op)()); }));
    }
  } else if constexpr ((std::is_same_v<A, int&> && ...) || (std::is_same_v<A, double&> && ...)) {
    out.emplace_back(name, Ask([&] {
                       std::string text;
                       std::tuple<std::remove_reference_t<A>...> values{};
                       std::apply([&](auto&... v) { (item.*op)(v...); }, values);
                       std::apply([&](auto&... v) { ((text += Text(v) + " "), ...); }, values);
                       return text;
                     }));
  }
}
template <typename R, typename... A>
void AddAnswer(Answers&, const char*, R (CDrawItem::*)(A...), const CDrawItem&) {}

Answers AnswersOf(const CDrawItem& item) {
  Answers out;
#define ZEPH_ANSWER_OF(R, Name, Params, Quals, ...) \
  AddAnswer(out, #Name, &CDrawItem::Name, item);
  ZEPH_ITEM_OPERATIONS(ZEPH_ANSWER_OF)
#undef ZEPH_ANSWER_OF
  out.emplace_back("GetColour", Answer{true, Text(item.GetColour())});
  out.emplace_back("GetGroupNumber", Answer{true, Text(item.GetGroupNumber())});
  out.emplace_back("GetObjectNumber", Answer{true, Text(item.GetObjectNumber())});
  return out;
}

std::unique_ptr<CBoundaryLoop> Square(int x0, int y0, int x1, int y1) {
  auto loop = std::make_unique<CBoundaryLoop>();
  const int xs[] = {x0, x1, x1, x0};
  const int ys[] = {y0, y0, y1, y1};
  for (int i = 0; i < 4; ++i) {
    std::unique_ptr<CFloodEdge> edge = CreateFloodEdge(kEdgeLine);
    edge->SetStart(xs[i], ys[i]);
    EXPECT_EQ(loop->Append(std::move(edge)), 1);
  }
  loop->JoinEnds();
  return loop;
}

CFontSpec OddFont() {
  CFontSpec font;
  font.Set(QStringLiteral("Courier New"), 17, true, true);
  font.SetWidthPercent(130);
  return font;
}

// Every kind, each property away from a new item's value.
struct KindCase {
  const char* name;
  std::function<DrawItemPtr()> make;
};

DrawItemPtr WithBase(DrawItemPtr item) {
  item->SetColour(0x00a0b0);
  item->SetGroupNumber(7);
  item->SetObjectNumber(31);
  return item;
}

std::vector<KindCase> Kinds() {
  return {
      {"line",
       [] {
         auto item = std::make_unique<CLineItem>();
         item->SetStart(1000, 2000);
         item->SetEnd(51000, 9000);
         item->SetLineStyle(3);
         item->SetPenWidth(3);
         return WithBase(std::move(item));
       }},
      {"arc",
       [] {
         auto item = std::make_unique<CArcItem>();
         item->SetStart(20000, 0);
         item->SetEnd(0, 20000);
         item->SetAngle(1.2);
         item->Recalculate();  // as the tools do once the points are set
         item->SetPenWidth(2);
         return WithBase(std::move(item));
       }},
      {"circle",
       [] {
         auto item = std::make_unique<CCircleItem>();
         item->SetCentre(3000, 4000);
         item->SetRadius(12000);
         item->SetPenWidth(4);
         return WithBase(std::move(item));
       }},
      {"ellipse",
       [] {
         auto item = std::make_unique<CEllipseItem>();
         item->SetCentre(5000, -6000);
         item->SetSemiAxes(30000, 12000);
         item->SetRotation(0.4);
         item->SetPenWidth(2);
         return WithBase(std::move(item));
       }},
      {"elliptic arc",
       [] {
         auto item = std::make_unique<CEllipseArcItem>();
         item->SetCentreExact(1000.5, 2000.25);
         item->SetRadii(30000, 15000);
         item->SetRotation(0.3);
         item->SetStart(31000, 9000);
         item->SetEnd(-8000, 16000);
         item->SetPenWidth(3);
         return WithBase(std::move(item));
       }},
      {"curve",
       [] {
         auto item = std::make_unique<CBezierItem>();
         item->SetStart(500, -700);
         item->SetEnd(40000, 10000);
         item->SetControlPoint(1, 10000.5, 20000);
         item->SetControlPoint(2, 30000, -15000.5);
         item->SetPenWidth(2);
         return WithBase(std::move(item));
       }},
      {"text",
       [] {
         auto item = std::make_unique<CTextItem>();
         item->SetPosition(7000, 8000);
         item->SetText(QStringLiteral("Copied"));
         item->SetFont(OddFont());
         item->SetFontSize(80);
         item->SetTextAngle(0.7);
         item->SetTextParameter(0.5);
         item->SetTextTag(3);
         return WithBase(std::move(item));
       }},
      {"dimension",
       [] {
         auto item = std::make_unique<CDimensionItem>();
         item->SetStart(1000, 1000);
         item->SetEnd(41000, 21000);
         item->SetDimensionType(kDimensionVertical);
         item->SetDecimals(3);
         item->SetArrowSize(900);
         item->SetLineEnds(kLineEndsDashes);
         item->SetExtension(1500);
         item->SetExtensionGap(700);
         item->SetOffset(-4000);
         item->SetTextAngleMode(kTextAngleHorizontal);
         item->SetTextPosition(kTextInside);
         item->SetUnits(2);
         item->SetFont(OddFont());
         item->SetFontSize(90);
         return WithBase(std::move(item));
       }},
      {"fill",
       [] {
         auto item = std::make_unique<CFillItem>();
         item->AttachBoundary(Square(0, 0, 100000, 100000));
         item->AddHole(Square(40000, 40000, 60000, 60000));
         item->SetFillStyle(kFillHatch);
         item->SetHatch(5, 0.3, 2.0);
         return WithBase(std::move(item));
       }},
  };
}

class CopyFromTest : public ItemFixture {
 protected:
  void SetUp() override {
    ResetThroughItems();
    SetEditingView(&m_view);
  }
  void TearDown() override { ResetThroughItems(); }

  CMeasuringView m_view;
  CViewMapping m_mapping = MakeMapping(kPointScale, 100, 300);
};

TEST_F(CopyFromTest, EveryKindCopiesEveryPropertyItAnswers) {
  for (const KindCase& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    const DrawItemPtr original = kind.make();
    ASSERT_NE(original, nullptr);
    const DrawItemPtr fresh = CreateItem(original->GetType());
    const DrawItemPtr copy = CreateItem(original->GetType());
    copy->CopyFrom(original.get());

    const Answers originalAnswers = AnswersOf(*original);
    const Answers freshAnswers = AnswersOf(*fresh);
    const Answers copyAnswers = AnswersOf(*copy);
    ASSERT_EQ(originalAnswers.size(), copyAnswers.size());
    int answered = 0;
    for (std::size_t i = 0; i < originalAnswers.size(); ++i) {
      const auto& [name, mine] = originalAnswers[i];
      SCOPED_TRACE(name);
      EXPECT_EQ(copyAnswers[i].second.answered, mine.answered);
      if (!mine.answered) continue;
      ++answered;
      EXPECT_EQ(copyAnswers[i].second.text, mine.text) << "not copied";
      if (kNotProperties.count(name) == 0) {
        EXPECT_NE(freshAnswers[i].second.text, mine.text)
            << "the case leaves this property at a new item's value: give it another";
      }
    }
    EXPECT_GE(answered, 5);

    // What the getters cannot show (a fill's loops and hatch, a text's layout) shows in the
    // drawing.
    CRecordingContext drawnOriginal;
    CRecordingContext drawnCopy;
    original->Draw(&drawnOriginal, &m_mapping, kDrawOwnColour, 0);
    copy->Draw(&drawnCopy, &m_mapping, kDrawOwnColour, 0);
    EXPECT_EQ(drawnCopy.Lines(), drawnOriginal.Lines());
    EXPECT_FALSE(drawnOriginal.Lines().isEmpty());
  }
}

}  // namespace
