/*
 * Checks message boxes through the presenter installed with SetPresenter. ScriptedPresenter
 * answers from a queue of scripted answers and records each box it shows. Once its queue is empty,
 * and when no presenter is installed at all, a box answers with its first button.
 */
#include "platform/presenter.h"

#include <gtest/gtest.h>

#include "common/platformdoubles.h"

namespace zeph {

TEST(ScriptedPresenter, AnswersFromScriptThenFirstButton) {
  ScriptedPresenter presenter;
  SetPresenter(&presenter);
  presenter.QueueAnswer(kIdCancel);
  EXPECT_EQ(GetPresenter().ShowMessageBox(QStringLiteral("a"), QString(), kMbOkCancel), kIdCancel);
  // The queue is spent, so OK, the first button, answers.
  EXPECT_EQ(GetPresenter().ShowMessageBox(QStringLiteral("b"), QString(), kMbOkCancel), kIdOk);
  EXPECT_EQ(GetPresenter().ShowMessageBox(QStringLiteral("c"), QString(), kMbYesNo), kIdYes);
  ASSERT_EQ(presenter.shown().size(), 3u);
  EXPECT_EQ(presenter.shown()[0].text, QStringLiteral("a"));
  EXPECT_EQ(presenter.shown()[0].answer, kIdCancel);
  SetPresenter(nullptr);
  // Removing it leaves a different presenter in place.
  EXPECT_NE(&GetPresenter(), &presenter);
}

TEST(Presenter, WithoutOneInstalledEveryBoxTakesItsFirstButton) {
  SetPresenter(nullptr);
  const struct {
    unsigned style;
    int answer;
  } cases[] = {
      {kMbOk | kMbIconInformation, kIdOk},
      {kMbOkCancel | kMbIconExclamation, kIdOk},
      {kMbYesNo | kMbIconQuestion, kIdYes},
      {kMbYesNoCancel | kMbIconQuestion, kIdYes},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetPresenter().ShowMessageBox(QStringLiteral("a"), QString(), c.style), c.answer)
        << c.style;
  }
}

}  // namespace zeph
