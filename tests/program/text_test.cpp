// A text typed letter by letter on the keyboard and finished with Enter, typed on again after
// Modify opened it, and a misspelt text corrected in the spell-check dialog (kept as a picture);
// Add in that dialog keeps the word in the drawing the run starts with; Enter in the dialog
// presses its default button and never gives the text a line break, and Enter on a button the
// person moved to presses that button, there, in the cancel question and in the drawing's word
// list; the text in the dialog shows its caret; a word written with a caron or a ligature is
// checked whole; the text in the dialog follows its scroll bar; what an input method commits
// is typed into the text.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "app/spellcheck.h"
#include "common/golden.h"
#include "controls/commands.h"
#include "items/textitem.h"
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

// What an input method commits (a dead key's or Compose's accent, a script composed through one)
// goes into the text being typed, each character whole and in order, and the drawing file keeps
// it; the drawing window takes an input method only while a text is typed.
TEST_F(TextTest, AnInputMethodsCommitsAreTypedIntoTheText) {
  StartProgram();
  CreateDrawing();
  // A check that asks about a word is ended as it stands.
  m_person.AnswerUnexpectedWith([](QWidget& window) {
    if (auto* dialog = qobject_cast<QDialog*>(&window)) dialog->done(kIdOk);
  });
  const auto takesInputMethod = [] {
    QObject* focus = QGuiApplication::focusObject();
    if (focus == nullptr) return false;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focus, &query);
    return query.value(Qt::ImEnabled).toBool();
  };
  const auto commit = [](const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QObject* focus = QGuiApplication::focusObject();
    ASSERT_NE(focus, nullptr);
    QCoreApplication::sendEvent(focus, &event);
    Settle();
  };
  EXPECT_FALSE(takesInputMethod()) << "an input method is taken with no text begun";
  EXPECT_FALSE(Window().inputMethodQuery(Qt::ImEnabled).toBool());

  PickTool(kToolText);
  Click({200, 200});
  ASSERT_EQ(QGuiApplication::focusObject(), &Window());
  EXPECT_TRUE(takesInputMethod()) << "the text being typed takes no input method";
  TypeOnFocus(QStringLiteral("caf"));
  // The caret where the input method shows its own windows: right of "caf", on its line.
  const QRect caret = Window().inputMethodQuery(Qt::ImCursorRectangle).toRect();
  EXPECT_GT(caret.left(), 200);
  EXPECT_LT(caret.left(), 300);
  EXPECT_LE(caret.top(), 200);
  EXPECT_GE(caret.bottom(), 190);
  const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600, two UTF-16 units
  commit(QString::fromUtf16(u"\u00e9"));
  TypeOnFocus(QStringLiteral(" "));
  commit(QString::fromUtf16(u"\u03b1\u03b2"));
  commit(face);
  TypeOnFocus(QStringLiteral("!"));
  const QString typed = QString::fromUtf16(u"caf\u00e9 \u03b1\u03b2") + face + u'!';
  EXPECT_EQ(g_textEditBuffer, typed);
  KeyOnFocus(Qt::Key_Return);
  Settle(50);
  EXPECT_FALSE(Window().inputMethodQuery(Qt::ImEnabled).toBool()) << "still taken after the text";
  EXPECT_FALSE(takesInputMethod());
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 1U);
  EXPECT_EQ(ItemsOfKind(kItemText)[0]->GetText(), typed);

  // Modify opens the text: it takes the input method again, and the commit goes on the end.
  PickTool(kToolModify);
  Click({205, 196});
  ASSERT_EQ(Window().GetTextState(), kTextEditing);
  EXPECT_TRUE(takesInputMethod());
  for (int i = 0; i < 12 && g_textEditCaret < g_textEditBuffer.size(); ++i) {
    KeyOnFocus(Qt::Key_Right);
  }
  commit(QString::fromUtf16(u"\u00fc"));
  KeyOnFocus(Qt::Key_Return);
  Settle(50);
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 1U);
  EXPECT_EQ(ItemsOfKind(kItemText)[0]->GetText(), typed + QString::fromUtf16(u"\u00fc"));

  // The file keeps it: saved, and opened again.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("cafe.zpd"));
  m_person.Expect(QStringLiteral("the file to save"),
                  [path](QWidget& window) { ChooseFile(window, path); });
  KeyOnFocus(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
  Settle(50);
  m_person.Expect(QStringLiteral("the file to open"),
                  [path](QWidget& window) { ChooseFile(window, path); });
  KeyOnFocus(Qt::Key_O, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_person.Waiting() == 0; }, 5000));
  Settle(50);
  ASSERT_EQ(ItemsOfKind(kItemText).size(), 1U);
  EXPECT_EQ(ItemsOfKind(kItemText)[0]->GetText(), typed + QString::fromUtf16(u"\u00fc"));
  PickTool(kToolNewLine);
}

// A text longer than "Check spelling" shows, with its unknown word in red: the wheel, Page Down
// and Page Up move the text and the scroll bar together, and the screen shows each line once,
// as the box draws it.
TEST_F(TextTest, TheSpellingBoxFollowsItsScrollBar) {
  StartProgram();
  if (g_dictionaryStatus != 0) GTEST_SKIP() << "no main dictionary was built (package wbritish)";
  CreateDrawing();
  QString words = QStringLiteral("the zzxqy");
  while (words.size() < 1800) words += QStringLiteral(" a long text of many lines and words");
  QApplication::clipboard()->setText(words);
  // The box's pixels as the screen holds them against the box painted afresh, and the line
  // its scroll bar stands at.
  const auto onScreen = [](QWidget* viewport) {
    Settle(30);
    const QPoint at = viewport->mapToGlobal(QPoint(0, 0));
    return viewport->screen()
        ->grabWindow(0, at.x(), at.y(), viewport->width(), viewport->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  m_person.Expect(QStringLiteral("the spell check"), [&](QWidget& window) {
    auto* check = qobject_cast<CSpellCheckDialog*>(&window);
    ASSERT_NE(check, nullptr);
    CSpellEdit* edit = check->GetSpellEdit();
    ClickAt(edit->viewport(), {4, 8});
    KeyOnFocus(Qt::Key_A, Qt::ControlModifier);
    KeyOnFocus(Qt::Key_V, Qt::ControlModifier);
    CPerson::Press(window, QStringLiteral("&Change"));
    Settle(30);
    ASSERT_TRUE(window.isVisible());
    ASSERT_EQ(edit->GetWindowText().mid(edit->GetHighlightStart(), edit->GetHighlightLength()),
              QStringLiteral("zzxqy"));
    QScrollBar* bar = edit->verticalScrollBar();
    QWidget* viewport = edit->viewport();
    edit->setCursorWidth(0);  // a caret that blinks or moves would stand between pictures
    ASSERT_GT(bar->maximum(), 6) << "the text is not longer than the box";
    const QImage top = onScreen(viewport);
    const auto expectDrawnAt = [&](const char* after, int line) {
      SCOPED_TRACE(after);
      EXPECT_EQ(bar->value(), line);
      const QImage screen = onScreen(viewport);
      const QImage painted = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
      EXPECT_EQ(ComparePictures(screen, painted, QStringLiteral("spell_scroll_screen.png"),
                                QStringLiteral("spell_scroll_painted.png")),
                0)
          << "the screen is not what the box draws";
      EXPECT_EQ(screen == top, line == 0) << "the text shown is not the scroll bar's";
    };
    const QPoint middle = viewport->rect().center();
    for (int notch = 0; notch < 3; ++notch) {
      QWheelEvent wheel(middle, viewport->mapToGlobal(middle), {}, {0, -120}, Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(viewport, &wheel);
    }
    const int wheeled = bar->value();
    EXPECT_GT(wheeled, 0) << "the wheel did not scroll";
    expectDrawnAt("three notches of the wheel", wheeled);
    bar->setValue(0);
    ClickAt(viewport, {4, 8});
    ASSERT_EQ(QApplication::focusWidget(), edit);
    KeyOnFocus(Qt::Key_PageDown);
    EXPECT_GT(bar->value(), 0) << "Page Down did not scroll";
    expectDrawnAt("Page Down", bar->value());
    KeyOnFocus(Qt::Key_PageUp);
    KeyOnFocus(Qt::Key_PageUp);
    expectDrawnAt("Page Up", 0);
    CPerson::Press(window, QStringLiteral("&Ignore"));
    for (int i = 0; i < 10 && window.isVisible(); ++i) {
      CPerson::Press(window, QStringLiteral("&Ignore"));
      Settle(20);
    }
  });
  TypeText({200, 200}, QStringLiteral("A hous"), 50);
  EXPECT_EQ(m_person.Waiting(), 0);
}

}  // namespace
}  // namespace zeph::testing
