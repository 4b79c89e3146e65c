// A text typed letter by letter on the keyboard and finished with Enter, typed on again after
// Modify opened it, and a misspelt text corrected in the spell-check dialog (kept as a picture);
// Add in that dialog keeps the word in the drawing the run starts with; Enter in the dialog
// presses its default button and never gives the text a line break, and Enter on a button the
// person moved to presses that button, there, in the cancel question and in the drawing's word
// list; the text in the dialog shows its caret; a word written with a caron or a ligature is
// checked whole.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>

#include "app/spellcheck.h"
#include "common/golden.h"
#include "controls/commands.h"
#include "program/program_fixture.h"
#include "spell/docdict.h"

namespace zeph::testing {
namespace {

class TextTest : public ProgramTest {
 protected:
  // With the Text tool, a click at this point, the text typed and Enter, as a person does.
  void TypeText(QPoint at, const QString& text, int settle = 0) {
    PickTool(kToolText);
    Click(at);
    TypeOnFocus(text);
    KeyOnFocus(Qt::Key_Return);
    Settle(settle);
  }
};

// A dialog still open after a key that should have closed it: the test fails, and closes it
// with OK, which ends a check (or, in the cancel question, skips it).
void CloseIfStillOpen(QWidget& window, const char* after) {
  Settle(30);
  if (!window.isVisible()) return;
  auto* check = qobject_cast<CSpellCheckDialog*>(&window);
  ADD_FAILURE() << after << " left the dialog open"
                << (check != nullptr
                        ? ", its text now \"" +
                              check->GetSpellEdit()->GetWindowText().toStdString() + "\""
                        : std::string());
  static_cast<QDialog&>(window).done(kIdOk);
}

// Tab, as a person presses it, until the button with this caption has the focus; false when
// it never does.
bool TabTo(const QString& caption) {
  for (int i = 0; i < 12; ++i) {
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (button != nullptr && button->text().remove(u'&') == QString(caption).remove(u'&')) {
      return true;
    }
    KeyOnFocus(Qt::Key_Tab);
    Settle();
  }
  ADD_FAILURE() << "Tab never reached \"" << caption.toStdString() << "\"";
  return false;
}

TEST_F(TextTest, TypedEditedAndSpellChecked) {
  StartProgram();
  if (g_dictionaryStatus != 0) GTEST_SKIP() << "no main dictionary was built (package wbritish)";
  CreateDrawing();

  TypeText({200, 200}, QStringLiteral("Hello"));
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
  TypeText({200, 320}, QStringLiteral("A hous"));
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
  TypeText({200, 200}, QStringLiteral("my gizmoz"));
  EXPECT_EQ(m_person.Waiting(), 0) << "the word was not asked about";
  EXPECT_EQ(asked, QStringLiteral("gizmoz"));
  ASSERT_NE(Doc().GetDocDict(), nullptr) << "the drawing has no word list";
  EXPECT_TRUE(Doc().GetDocDict()->ContainsWord(QStringLiteral("GIZMOZ")));

  // Typed again, the word is known: no dialog opens (the person would find it unexpected).
  TypeText({200, 300}, QStringLiteral("gizmoz"));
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

  // Enter wherever the dialog put the focus: Ignore, the default, takes it.
  m_person.Expect(QStringLiteral("the spell check"), [](QWidget& window) {
    KeyOnFocus(Qt::Key_Return);
    CloseIfStillOpen(window, "Enter");
  });
  TypeText({200, 200}, QStringLiteral("WorXld!"));
  EXPECT_EQ(m_person.Waiting(), 0);
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 1U);
  EXPECT_EQ(ItemsOfKind(kItemText)[0]->GetText(), QStringLiteral("WorXld!"));

  // Typed into, the text's Change is the default: the keypad's Enter takes the typed text.
  m_person.Expect(QStringLiteral("the spell check, typed into"), [](QWidget& window) {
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
    CloseIfStillOpen(window, "the keypad's Enter");
  });
  TypeText({200, 300}, QStringLiteral("WorXld!"));
  EXPECT_EQ(m_person.Waiting(), 0);
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 2U);
  EXPECT_EQ(ItemsOfKind(kItemText)[1]->GetText(), QStringLiteral("World"));
}

// Enter presses the button that has the focus: Add in "Check spelling" keeps the word, Cancel
// asks what Cancel means, and there Skip ends the check; in the drawing's word list Cancel
// keeps a word removed before it.
TEST_F(TextTest, EnterOnAFocusedButtonPressesThatButton) {
  StartProgram();
  if (g_dictionaryStatus != 0) GTEST_SKIP() << "no main dictionary was built (package wbritish)";
  CreateDrawing();

  m_person.Expect(QStringLiteral("the spell check, Add"), [](QWidget& window) {
    if (TabTo(QStringLiteral("&Add"))) KeyOnFocus(Qt::Key_Return);
    CloseIfStillOpen(window, "Enter on Add");
  });
  TypeText({200, 200}, QStringLiteral("my gizmoz"));
  EXPECT_EQ(m_person.Waiting(), 0);
  ASSERT_NE(Doc().GetDocDict(), nullptr);
  EXPECT_TRUE(Doc().GetDocDict()->ContainsWord(QStringLiteral("GIZMOZ")))
      << "Enter on Add did not add the word";

  // Cancel, then Skip in the question: the check ends there, the text as typed. A check that
  // comes back is ended with OK.
  bool checkedAgain = false;
  m_person.Expect(QStringLiteral("the spell check, Cancel"), [](QWidget& window) {
    if (TabTo(QStringLiteral("Cancel"))) KeyOnFocus(Qt::Key_Return);
    CloseIfStillOpen(window, "Enter on Cancel");
  });
  m_person.Expect(QStringLiteral("the cancel question, Skip"), [](QWidget& window) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Cancel during spell check"));
    if (TabTo(QStringLiteral("&Skip this spell check"))) KeyOnFocus(Qt::Key_Return);
    CloseIfStillOpen(window, "Enter on Skip");
  });
  m_person.Expect(QStringLiteral("no further check"), [&checkedAgain](QWidget& window) {
    checkedAgain = true;
    static_cast<QDialog&>(window).done(kIdOk);
  });
  TypeText({200, 300}, QStringLiteral("wurdz wurdz"), 50);
  EXPECT_EQ(m_person.Waiting(), 1) << "the cancel question was never asked";
  EXPECT_FALSE(checkedAgain) << "Enter on Skip went on with the check";
  m_person.ForgetAnswers();
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 2U);
  EXPECT_EQ(ItemsOfKind(kItemText)[1]->GetText(), QStringLiteral("wurdz wurdz"));

  // The drawing's word list: the word removed, then Cancel by Tab and Enter keeps it.
  m_person.Expect(QStringLiteral("the word list, Cancel"), [](QWidget& window) {
    auto* list = window.findChild<QListWidget*>();
    if (list != nullptr && list->count() == 1) {
      ClickAt(list->viewport(), list->visualItemRect(list->item(0)).center());
      KeyOnFocus(Qt::Key_Delete);
      Settle();
      EXPECT_EQ(list->count(), 0) << "Delete did not take the word out of the list";
      if (TabTo(QStringLiteral("Cancel"))) KeyOnFocus(Qt::Key_Return);
    } else {
      ADD_FAILURE() << "the list does not hold the one word";
    }
    CloseIfStillOpen(window, "Enter on Cancel");
  });
  EXPECT_TRUE(Frame().RunCommand(cmd::kEditDictionary));
  Settle(30);
  EXPECT_EQ(m_person.Waiting(), 0);
  EXPECT_TRUE(Doc().GetDocDict()->ContainsWord(QStringLiteral("GIZMOZ")))
      << "Enter on Cancel took the word out of the drawing's list";
}

// The text of "Check spelling" shows the caret where typing goes, after the unknown word, before
// anything is typed into it.
TEST_F(TextTest, TheSpellingBoxShowsTheCaretWhereTypingGoes) {
  StartProgram();
  if (g_dictionaryStatus != 0) GTEST_SKIP() << "no main dictionary was built (package wbritish)";
  CreateDrawing();
  // A caret that does not blink, so that every picture of the box shows it.
  QStyleHints* hints = QGuiApplication::styleHints();
  const int flashTime = hints->cursorFlashTime();
  hints->setCursorFlashTime(0);

  m_person.Expect(QStringLiteral("the spell check"), [](QWidget& window) {
    auto* check = qobject_cast<CSpellCheckDialog*>(&window);
    if (check == nullptr) return static_cast<QDialog&>(window).done(kIdOk);
    CSpellEdit* edit = check->GetSpellEdit();
    Settle(30);
    EXPECT_EQ(QApplication::focusWidget(), edit) << "the text does not have the focus";
    EXPECT_EQ(edit->textCursor().position(), edit->GetHighlightStart() + edit->GetHighlightLength())
        << "typing would not go after the unknown word";
    // The box with its caret and without: they differ in the caret alone.
    const QImage shown = edit->viewport()->grab().toImage();
    edit->setCursorWidth(0);
    const QImage bare = edit->viewport()->grab().toImage();
    edit->setCursorWidth(1);
    SaveShot(*edit, QStringLiteral("spell_check_caret.png"));
    QRect caret;
    int redRight = -1;
    for (int y = 0; y < shown.height() && y < bare.height(); ++y) {
      for (int x = 0; x < shown.width() && x < bare.width(); ++x) {
        const QColor c = shown.pixelColor(x, y);
        if (c.red() > 150 && c.green() < 100 && c.blue() < 100) redRight = std::max(redRight, x);
        if (shown.pixel(x, y) != bare.pixel(x, y)) caret |= QRect(x, y, 1, 1);
      }
    }
    EXPECT_FALSE(caret.isEmpty()) << "no caret is shown";
    EXPECT_GE(redRight, 0) << "no word is shown in red";
    if (!caret.isEmpty() && redRight >= 0) {
      EXPECT_LE(caret.width(), 2);
      EXPECT_GE(caret.height(), edit->fontMetrics().height() / 2);
      // Right after the word in red.
      EXPECT_GE(caret.left(), redRight - 1);
      EXPECT_LE(caret.left(), redRight + 4);
    }
    CPerson::Press(window, QStringLiteral("&Ignore"));
  });
  TypeText({200, 200}, QStringLiteral("A hous"));
  hints->setCursorFlashTime(flashTime);
  EXPECT_EQ(m_person.Waiting(), 0);
}

// Š, Ÿ and the ligatures Æ and Œ are letters of a word: a known word written with them is no
// unknown one, and an unknown one is shown and changed where the text holds it.
TEST_F(TextTest, CaronsAndLigaturesAreLettersOfTheWordsChecked) {
  StartProgram();
  if (g_dictionaryStatus != 0) GTEST_SKIP() << "no main dictionary was built (package wbritish)";
  CreateDrawing();

  // Known words: no question. Each word asked about is ignored.
  QStringList asked;
  const auto ignoreEach = [&asked](QWidget& window) {
    auto* check = qobject_cast<CSpellCheckDialog*>(&window);
    for (int i = 0; i < 10 && check != nullptr && window.isVisible(); ++i) {
      const CSpellEdit& edit = *check->GetSpellEdit();
      asked << edit.GetWindowText().mid(edit.GetHighlightStart(), edit.GetHighlightLength());
      CPerson::Press(window, QStringLiteral("&Ignore"));
      Settle(20);
    }
    if (window.isVisible()) static_cast<QDialog&>(window).done(kIdOk);
  };
  m_person.Expect(QStringLiteral("no check"), ignoreEach);
  TypeText({200, 200}, QString::fromUtf16(u"\u0160ister encyclop\u00e6dia man\u0153uvre \u00ffes"),
           50);
  EXPECT_EQ(asked, QStringList()) << "known words were asked about";
  m_person.ForgetAnswers();
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 1U);

  // An unknown word with a ligature: the whole of it in red, and Change puts the word chosen
  // in its place.
  QString shown;
  QString offered;
  m_person.Expect(QStringLiteral("the spell check"), [&](QWidget& window) {
    auto* check = qobject_cast<CSpellCheckDialog*>(&window);
    if (check != nullptr) {
      const CSpellEdit& edit = *check->GetSpellEdit();
      shown = edit.GetWindowText().mid(edit.GetHighlightStart(), edit.GetHighlightLength());
      if (check->GetSuggestionList()->count() > 0) {
        offered = check->GetSuggestionList()->item(0)->text();
        CPerson::Press(window, QStringLiteral("&Change"));
        Settle(20);
      }
    }
    asked.clear();
    ignoreEach(window);
  });
  TypeText({200, 300}, QString::fromUtf16(u"an \u00e6sthetix view"), 50);
  EXPECT_EQ(m_person.Waiting(), 0);
  m_person.ForgetAnswers();
  EXPECT_EQ(shown, QString::fromUtf16(u"\u00e6sthetix"));
  EXPECT_EQ(offered.toUpper(), QStringLiteral("AESTHETIC"));
  EXPECT_EQ(asked, QStringList()) << "words after the change were asked about";
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 2U);
  EXPECT_EQ(ItemsOfKind(kItemText)[1]->GetText(),
            QStringLiteral("an ") + offered + QStringLiteral(" view"));
}

}  // namespace
}  // namespace zeph::testing
