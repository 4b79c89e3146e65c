// A text typed letter by letter on the keyboard and finished with Enter, typed on again after
// Modify opened it, and a misspelt text corrected in the spell-check dialog (kept as a picture);
// Add in that dialog keeps the word in the drawing the run starts with; Enter in the dialog
// presses its default button and never gives the text a line break.
#include <QListWidget>
#include <QTest>

#include "app/spellcheck.h"
#include "common/golden.h"
#include "controls/commands.h"
#include "program/program_fixture.h"
#include "spell/docdict.h"

namespace zeph::testing {
namespace {

using TextTest = ProgramTest;

TEST_F(TextTest, TypedEditedAndSpellChecked) {
  StartProgram();
  if (g_dictionaryStatus != 0) GTEST_SKIP() << "no main dictionary was built (package wbritish)";
  CreateDrawing();

  PickTool(kToolText);
  Click({200, 200});
  TypeOnFocus(QStringLiteral("Hello"));
  KeyOnFocus(Qt::Key_Return);
  Settle();
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 1U);
  CDrawItem* text = ItemsOfKind(kItemText)[0];
  EXPECT_EQ(text->GetText(), QStringLiteral("Hello"));

  // Modify opens the text where it was left; what is typed goes on from there.
  PickTool(kToolModify);
  Click({210, 196});
  ASSERT_EQ(Window().GetPickCount(), 1);
  ASSERT_EQ(Window().GetPicked(0), text);
  TypeOnFocus(QStringLiteral(" there"));
  KeyOnFocus(Qt::Key_Return);
  Settle();
  EXPECT_EQ(text->GetText(), QStringLiteral("Hello there"));

  // A misspelt word: the dialog offers words, and Change takes the first.
  QStringList offered;
  m_person.Expect(QStringLiteral("the spell check"), [&offered](QWidget& window) {
    auto* check = qobject_cast<CSpellCheckDialog*>(&window);
    ASSERT_NE(check, nullptr) << window.metaObject()->className();
    SaveShot(window, QStringLiteral("spell_check_dialog.png"));
    QListWidget* list = check->GetSuggestionList();
    for (int i = 0; i < list->count(); ++i) offered << list->item(i)->text();
    CPerson::Press(window, QStringLiteral("&Change"));
  });
  PickTool(kToolText);
  Click({200, 320});
  TypeOnFocus(QStringLiteral("A hous"));
  KeyOnFocus(Qt::Key_Return);
  Settle();
  ASSERT_FALSE(offered.isEmpty());
  EXPECT_EQ(offered.front().toUpper(), QStringLiteral("HOUSE"));
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 2U);
  EXPECT_EQ(ItemsOfKind(kItemText)[1]->GetText(), QStringLiteral("A ") + offered.front());
}

// The drawing made as the run starts has its word list from the start: Add keeps the word, it
// is not asked about again, the drawing's file holds it, and Edit > Dictionary is offered.
TEST_F(TextTest, AddKeepsTheWordInTheDrawingTheRunStartsWith) {
  StartProgram();
  if (g_dictionaryStatus != 0) GTEST_SKIP() << "no main dictionary was built (package wbritish)";
  CreateDrawing();
  EXPECT_TRUE(Frame().IsCommandEnabled(cmd::kEditDictionary)) << "Edit > Dictionary is grey";

  QString asked;
  m_person.Expect(QStringLiteral("the spell check"), [&asked](QWidget& window) {
    auto* check = qobject_cast<CSpellCheckDialog*>(&window);
    ASSERT_NE(check, nullptr) << window.metaObject()->className();
    const CSpellEdit& edit = *check->GetSpellEdit();
    asked = edit.GetWindowText().mid(edit.GetHighlightStart(), edit.GetHighlightLength());
    CPerson::Press(window, QStringLiteral("&Add"));
  });
  PickTool(kToolText);
  Click({200, 200});
  TypeOnFocus(QStringLiteral("my gizmoz"));
  KeyOnFocus(Qt::Key_Return);
  Settle();
  EXPECT_EQ(m_person.Waiting(), 0) << "the word was not asked about";
  EXPECT_EQ(asked, QStringLiteral("gizmoz"));
  ASSERT_NE(Doc().GetDocDict(), nullptr) << "the drawing has no word list";
  EXPECT_TRUE(Doc().GetDocDict()->ContainsWord(QStringLiteral("GIZMOZ")));

  // Typed again, the word is known: no dialog opens (the person would find it unexpected).
  PickTool(kToolText);
  Click({200, 300});
  TypeOnFocus(QStringLiteral("gizmoz"));
  KeyOnFocus(Qt::Key_Return);
  Settle();
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 2U);
  EXPECT_EQ(ItemsOfKind(kItemText)[1]->GetText(), QStringLiteral("gizmoz"));
  // The drawing's file keeps the word (and the goldens hold the whole file).
  EXPECT_TRUE(DrawingBytes(Doc()).contains("GIZMOZ")) << "the file keeps no word";
}

// Enter and the keypad's Enter in "Check spelling" press its default button: Ignore while the
// text is as it was, Change once it has been typed into; no line break goes into the text.
TEST_F(TextTest, EnterInTheSpellCheckPressesTheDefaultButton) {
  StartProgram();
  if (g_dictionaryStatus != 0) GTEST_SKIP() << "no main dictionary was built (package wbritish)";
  CreateDrawing();

  // A dialog still open after the key took a line break: the test fails and closes it.
  const auto closeIfOpen = [](QWidget& window, const char* key) {
    Settle(30);
    if (!window.isVisible()) return;
    auto* check = qobject_cast<CSpellCheckDialog*>(&window);
    ADD_FAILURE() << key << " left the dialog open, its text now \""
                  << (check != nullptr ? check->GetSpellEdit()->GetWindowText().toStdString()
                                       : std::string()) << "\"";
    static_cast<QDialog&>(window).done(kIdOk);
  };

  // Enter wherever the dialog put the focus: Ignore, the default, takes it.
  m_person.Expect(QStringLiteral("the spell check"), [&closeIfOpen](QWidget& window) {
    KeyOnFocus(Qt::Key_Return);
    closeIfOpen(window, "Enter");
  });
  PickTool(kToolText);
  Click({200, 200});
  TypeOnFocus(QStringLiteral("WorXld!"));
  KeyOnFocus(Qt::Key_Return);
  Settle();
  EXPECT_EQ(m_person.Waiting(), 0);
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 1U);
  EXPECT_EQ(ItemsOfKind(kItemText)[0]->GetText(), QStringLiteral("WorXld!"));

  // Typed into, the text's Change is the default: the keypad's Enter takes the typed text.
  m_person.Expect(QStringLiteral("the spell check, typed into"), [&closeIfOpen](QWidget& window) {
    auto* check = qobject_cast<CSpellCheckDialog*>(&window);
    ASSERT_NE(check, nullptr);
    CSpellEdit* edit = check->GetSpellEdit();
    ClickAt(edit->viewport(), {4, 8});
    KeyOnFocus(Qt::Key_A, Qt::ControlModifier);
    TypeOnFocus(QStringLiteral("World"));
    // Shift and Ctrl with Enter type nothing either.
    KeyOnFocus(Qt::Key_Return, Qt::ShiftModifier);
    KeyOnFocus(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(edit->GetWindowText(), QStringLiteral("World"));
    KeyOnFocus(Qt::Key_Enter, Qt::KeypadModifier);
    closeIfOpen(window, "the keypad's Enter");
  });
  PickTool(kToolText);
  Click({200, 300});
  TypeOnFocus(QStringLiteral("WorXld!"));
  KeyOnFocus(Qt::Key_Return);
  Settle();
  EXPECT_EQ(m_person.Waiting(), 0);
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 2U);
  EXPECT_EQ(ItemsOfKind(kItemText)[1]->GetText(), QStringLiteral("World"));
}

}  // namespace
}  // namespace zeph::testing
