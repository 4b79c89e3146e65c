// The spell check of a text and the dictionary dialog, played through the scripted runner over
// a checker whose only known words are a small fixture list.
#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QTextDocument>
#include <QTest>
#include <memory>
#include <vector>

#include "app/spellcheck.h"
#include "app/spelldictdialog.h"
#include "common/controlsdoubles.h"
#include "controls/edits.h"
#include "dialogs_fixture.h"
#include "spell/spell.h"

namespace zeph::testing {
namespace {

// Each dialog the check opens is handed to the next step of the script.
using Step = std::function<void(QDialog&)>;

// Fixture: a CSpell whose user list holds only the eight fixture words, plus a document dictionary
// installed as current. Check drives CheckText and feeds each dialog it shows to one scripted
// step.
class SpellCheckTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    m_spell = std::make_unique<CSpell>();
    // The words are stored in uppercase. The tests still expect mixed-case text such as "The cat"
    // to pass as known. AddWord must answer 1 for each word, so a rejected word stops SetUp here.
    for (const char* word : {"THE", "CAT", "SAT", "ON", "MAT", "WELL", "KNOWN", "HOUSE"}) {
      ASSERT_EQ(m_spell->GetUserList()->AddWord(QString::fromLatin1(word)), 1);
    }
    // m_drawingList owns the document dictionary while m_spell is given only its raw pointer. The
    // Add test reads words back from this same list.
    m_drawingList = m_spell->CreateDocDict();
    ASSERT_NE(m_drawingList, nullptr);
    m_spell->SetCurrentDocDict(m_drawingList.get());
  }
  void TearDown() override {
    m_drawingList.reset();
    m_spell.reset();
    DialogTest::TearDown();
  }

  // Runs the check with one script step per dialog opened; answers the result.
  int Check(const QString& text, std::vector<Step> steps, int allowCancel = 1) {
    // next counts the steps already run. The runner's lambda captures it and steps by reference,
    // so both must outlive the runner, which is unregistered before Check returns.
    std::size_t next = 0;
    // Dialogs are matched to steps strictly in order. A dialog beyond the last step fails with its
    // title; the ASSERT only leaves the lambda, so CheckText itself carries on.
    CScriptedDialogRunner runner([&](QDialog& dialog) {
      ASSERT_LT(next, steps.size())
          << "an unexpected dialog " << dialog.windowTitle().toStdString();
      steps[next++](dialog);
    });
    // The runner is a global hook. It is cleared right after CheckText so no later dialog reaches
    // a runner whose captured locals are gone.
    SetDialogRunner(&runner);
    const int result = CheckText(*m_spell, text, allowCancel);
    SetDialogRunner(nullptr);
    // m_runs keeps the runner's count of shown dialogs, e.g. 0 when every word is known.
    m_runs = runner.runs();
    // Fewer dialogs than steps is a failure too, so each script lists exactly the dialogs the
    // check must show.
    EXPECT_EQ(next, steps.size()) << "dialogs left unshown";
    return result;
  }

  static CSpellCheckDialog& AsCheck(QDialog& dialog) {
    // Any other dialog, such as the cancel question, records a nonfatal failure here.
    auto* check = dynamic_cast<CSpellCheckDialog*>(&dialog);
    EXPECT_NE(check, nullptr);
    return *check;
  }
  // The highlighted text of the check dialog.
  static QString Highlighted(QDialog& dialog) {
    // The highlight is a start and length into the edit's shown text. In "The cat sat on teh mat",
    // start 15 and length 3 give "teh".
    CSpellEdit& edit = *AsCheck(dialog).GetSpellEdit();
    QString shown = edit.GetWindowText();
    return shown.mid(edit.GetHighlightStart(), edit.GetHighlightLength());
  }
  // Buttons are pressed by sending their id to CDialogPlus::OnCommand rather than by mouse, so
  // every dialog a step receives is taken to be a CDialogPlus.
  static void ClickAs(QDialog& dialog, int id) { static_cast<CDialogPlus&>(dialog).OnCommand(id); }

  std::unique_ptr<CSpell> m_spell;
  // The drawing's own dictionary, which Add fills instead of the user list.
  std::unique_ptr<CDocDict> m_drawingList;
  int m_runs = 0;
};

TEST_F(SpellCheckTest, KnownTextShowsNoDialogAndIgnoreLeavesItUnchanged) {
  // With every word known, CheckText shows no dialog at all and answers kSpellTextUnchanged.
  EXPECT_EQ(Check(QStringLiteral("The cat sat on the mat."), {}), kSpellTextUnchanged);
  EXPECT_EQ(m_runs, 0);

  // Ignore asks about the same word again later in the text.
  std::vector<QString> asked;
  // Records the highlighted word and presses Ignore. After the first press the dialog must still
  // be open (result 0) because a second "teh" follows.
  const Step ignore = [&](QDialog& d) {
    asked.push_back(Highlighted(d));
    ClickAs(d, kIdcSpellIgnore);
    if (asked.size() == 1) {
      EXPECT_EQ(d.result(), 0) << "closed before the second teh";
    }
  };
  // A single step presses Ignore twice, so both occurrences of "teh" must be asked about within
  // one dialog, not in two.
  const int result = Check(QStringLiteral("teh cat sat on teh mat"), {[&](QDialog& d) {
                             ignore(d);
                             ignore(d);
                           }});
  EXPECT_EQ(result, kSpellTextUnchanged);
  EXPECT_EQ(asked, (std::vector<QString>{QStringLiteral("teh"), QStringLiteral("teh")}));
  // Ignore alone leaves the corrected text exactly as given.
  EXPECT_EQ(m_spell->GetCorrectedText(), QStringLiteral("teh cat sat on teh mat"));
}

TEST_F(SpellCheckTest, ChangeReplacesTheWordWithTheChosenSuggestion) {
  const int result = Check(QStringLiteral("The cat sat on teh mat"), {[&](QDialog& d) {
                             CSpellCheckDialog& check = AsCheck(d);
                             EXPECT_EQ(Highlighted(d), QStringLiteral("teh"));
                             QListWidget* list = check.GetSuggestionList();
                             // Suggestions exist and the first is preselected, which is why Change
                             // is already enabled.
                             ASSERT_GT(list->count(), 0);
                             EXPECT_EQ(list->currentRow(), 0);
                             EXPECT_TRUE(FindControl(d, kIdcSpellChange)->isEnabled());
                             // MatchFixedString compares without case, so "the" is found however
                             // the suggestion is cased.
                             const auto items =
                                 list->findItems(QStringLiteral("the"), Qt::MatchFixedString);
                             ASSERT_FALSE(items.isEmpty());
                             list->setCurrentItem(items.front());
                             ClickAs(d, kIdcSpellChange);
                           }});
  EXPECT_EQ(result, kSpellTextChanged);
  // The suggestion's case is not fixed, so the whole text is compared in uppercase; the prefix
  // check shows the untouched words keep their own case.
  EXPECT_EQ(m_spell->GetCorrectedText().toUpper(), QStringLiteral("THE CAT SAT ON THE MAT"));
  EXPECT_TRUE(m_spell->GetCorrectedText().startsWith(QStringLiteral("The cat sat on ")));
}

TEST_F(SpellCheckTest, CancelAsksWhetherToSkipContinueOrSwitchOff) {
  struct Case {
    int cancelButton;
    int expected;
  };
  // Each case presses Cancel on the check dialog and then one button on the cancel question. Skip
  // and Switch Off each end the check with their own result.
  for (const Case& c : {Case{kIdcSpellSkip, kSpellCheckSkipped},
                        Case{kIdcSpellSwitchOff, kSpellCheckSwitchedOff}}) {
    SCOPED_TRACE(c.cancelButton);
    const int result = Check(QStringLiteral("a wrng word"),
                             {[](QDialog& d) { ClickAs(d, kIdCancel); },
                              [&](QDialog& d) {
                                EXPECT_NE(dynamic_cast<CCancelSpellDialog*>(&d), nullptr);
                                ClickAs(d, c.cancelButton);
                              }});
    EXPECT_EQ(result, c.expected);
  }

  // Continue: the same word is shown again, and the check goes on from it.
  QString again;
  // Here Cancel is pressed on the question as well. That means continue: a new check dialog opens
  // on the same word.
  const int result =
      Check(QStringLiteral("a wrng word"),
            {[](QDialog& d) { ClickAs(d, kIdCancel); }, [](QDialog& d) { ClickAs(d, kIdCancel); },
             [&](QDialog& d) {
               again = Highlighted(d);
               // After "wrng" is ignored the same dialog moves on to "word". That word is missing
               // from the fixture list, so it needs its own Ignore.
               ClickAs(d, kIdcSpellIgnore);  // "word" is unknown too
               ClickAs(d, kIdcSpellIgnore);
             }});
  EXPECT_EQ(again, QStringLiteral("wrng"));
  EXPECT_EQ(result, kSpellTextUnchanged);

  // Without the question, Cancel skips.
  EXPECT_EQ(Check(QStringLiteral("wrng"), {[](QDialog& d) { ClickAs(d, kIdCancel); }}, 0),
            kSpellCheckSkipped);
}

TEST_F(SpellCheckTest, TextWithLineBreakComesBackEncodedOnceTheDialogWasShown) {
  const QString text = QStringLiteral("The cat\r\nsat on teh mat");
  const int result = Check(text, {[](QDialog& d) {
                             // The shown text has one character per line break, and the
                             // highlight sits on the word.
                             EXPECT_EQ(Highlighted(d), QStringLiteral("teh"));
                             ClickAs(d, kIdcSpellIgnore);
                           }});
  // Only Ignore was pressed, yet the result is Changed. Once a dialog was shown, the CR LF pair
  // comes back as the single QChar(127) the edit used.
  EXPECT_EQ(result, kSpellTextChanged);
  EXPECT_EQ(m_spell->GetCorrectedText(),
            QStringLiteral("The cat") + QChar(127) + QStringLiteral("sat on teh mat"));
  // When no dialog is shown, the text, line break and all, counts as unchanged.
  EXPECT_EQ(Check(QStringLiteral("The cat\r\nsat"), {}), kSpellTextUnchanged);
}

TEST_F(SpellCheckTest, TypingThenChangeRestartsAtTheBeginningOfTheTypedText) {
  std::vector<int> starts;
  const int result = Check(QStringLiteral("cat teh"), {[&](QDialog& d) {
                             CSpellCheckDialog& check = AsCheck(d);
                             CSpellEdit& edit = *check.GetSpellEdit();
                             // In "cat teh" the first unknown word starts at 4.
                             starts.push_back(edit.GetHighlightStart());
                             edit.moveCursor(QTextCursor::Start);
                             QTest::keyClicks(&edit, QStringLiteral("hous "));
                             // Typing marks the edit as edited. That disables the suggestions and
                             // Ignore, while Change stays enabled to commit the typing.
                             EXPECT_EQ(edit.IsEdited(), 1);
                             EXPECT_FALSE(check.GetSuggestionList()->isEnabled());
                             EXPECT_FALSE(FindControl(d, kIdcSpellIgnore)->isEnabled());
                             EXPECT_TRUE(FindControl(d, kIdcSpellChange)->isEnabled());
                             // Change rechecks from the start of the typed text. "hous" is unknown
                             // (the list has only HOUSE), so it is asked about at 0 and the edited
                             // mark is cleared.
                             ClickAs(d, kIdcSpellChange);
                             // The typed word at the start is asked about first.
                             starts.push_back(edit.GetHighlightStart());
                             EXPECT_EQ(Highlighted(d), QStringLiteral("hous"));
                             EXPECT_EQ(edit.IsEdited(), 0);
                             ClickAs(d, kIdcSpellIgnore);
                             EXPECT_EQ(Highlighted(d), QStringLiteral("teh"));
                             ClickAs(d, kIdcSpellIgnore);
                           }});
  EXPECT_EQ(starts, (std::vector<int>{4, 0}));
  EXPECT_EQ(result, kSpellTextChanged);
  // The typed "hous " stays in the corrected text even though it was ignored afterwards.
  EXPECT_EQ(m_spell->GetCorrectedText(), QStringLiteral("hous cat teh"));
}

// The edit shows a text's own line breaks as lines and gives them back; what is typed or pasted
// brings no character a text cannot hold: Enter in every form types nothing, and a pasted line
// break or tab becomes a blank.
TEST_F(SpellCheckTest, AnEditedTextKeepsItsOwnLineBreaksAndTakesNoOther) {
  const QString nbsp(QChar(0xA0));
  // The input already carries QChar(127) as an encoded line break and a no-break space. The edit
  // must show two blocks, and the no-break space must survive.
  const QString text = QStringLiteral("The cat") + QChar(127) + QStringLiteral("sat") + nbsp +
                       QStringLiteral("on teh mat");
  const int result = Check(text, {[](QDialog& d) {
                             CSpellCheckDialog& check = AsCheck(d);
                             CSpellEdit& edit = *check.GetSpellEdit();
                             EXPECT_EQ(edit.document()->blockCount(), 2) << "not two lines";
                             edit.moveCursor(QTextCursor::End);
                             // Return with no modifier, with Shift and with Control, then keypad
                             // Enter: none of them may add a block.
                             for (const auto modifiers :
                                  {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier}) {
                               QTest::keyClick(&edit, Qt::Key_Return, modifiers);
                             }
                             QTest::keyClick(&edit, Qt::Key_Enter, Qt::KeypadModifier);
                             EXPECT_EQ(edit.document()->blockCount(), 2) << "Enter made a line";
                             // The pasted text holds CR LF, a tab, QChar(1) and QChar(127).
                             QApplication::clipboard()->setText(
                                 QStringLiteral(" cat\r\nmat\ton") + QChar(1) + QChar(127));
                             edit.paste();
                             EXPECT_EQ(edit.document()->blockCount(), 2) << "a pasted line";
                             // Change commits the edited text. Ignore then passes over "teh", the
                             // only unknown word left.
                             ClickAs(d, kIdcSpellChange);
                             ClickAs(d, kIdcSpellIgnore);
                           }});
  EXPECT_EQ(result, kSpellTextChanged);
  // The paste arrives as " cat mat on": the line break and the tab became blanks, and QChar(1) and
  // the trailing QChar(127) are gone. The text's own QChar(127) and no-break space stay.
  EXPECT_EQ(m_spell->GetCorrectedText(), QStringLiteral("The cat") + QChar(127) +
                                             QStringLiteral("sat") + nbsp +
                                             QStringLiteral("on teh mat cat mat on"));
}

TEST_F(SpellCheckTest, AddPutsTheWordInTheDrawingsList) {
  const int result =
      Check(QStringLiteral("Zephy sat"), {[](QDialog& d) { ClickAs(d, kIdcSpellAdd); }});
  EXPECT_EQ(result, kSpellTextUnchanged);
  EXPECT_TRUE(m_drawingList->ContainsWord(QStringLiteral("ZEPHY")));
  EXPECT_FALSE(m_spell->GetUserList()->ContainsWord(QStringLiteral("ZEPHY")));
  // Known from now on.
  EXPECT_EQ(Check(QStringLiteral("zephy"), {}), kSpellTextUnchanged);
}

TEST_F(SpellCheckTest, ReplaceCurrentWordKeepsTheRestAndMovesPastTheReplacement) {
  // Whole words, then only the unknown part of a hyphenated word.
  m_spell->BeginTextCheck(QStringLiteral("on teh mat"));
  // This empty loop advances until NextWord stops answering 1 or finds an unknown word, leaving
  // the current word on "teh".
  while (m_spell->NextWord() == 1 && m_spell->IsKnownWord()) {
  }
  m_spell->ReplaceCurrentWord(QStringLiteral("the"));
  EXPECT_EQ(m_spell->GetCorrectedText(), QStringLiteral("on the mat"));
  // "on the" is six characters, so the word end sits just past the replacement.
  EXPECT_EQ(m_spell->GetWordEnd(), 6);

  m_spell->BeginTextCheck(QStringLiteral("a well-knwn cat"));
  while (m_spell->NextWord() == 1 && m_spell->IsKnownWord()) {
  }
  // In "well-knwn" only the part after the hyphen is unknown. kHyphenPart makes ReplaceCurrentWord
  // replace just "knwn".
  ASSERT_EQ(m_spell->GetHyphenMode(), kHyphenPart);
  m_spell->ReplaceCurrentWord(QStringLiteral("known"));
  EXPECT_EQ(m_spell->GetCorrectedText(), QStringLiteral("a well-known cat"));
  // "a well-known" is 12 characters, so the end is just past "known", and the next word found is
  // "cat".
  EXPECT_EQ(m_spell->GetWordEnd(), 12);
  EXPECT_EQ(m_spell->NextWord(), 1);
  // Words come back from GetWord in uppercase.
  EXPECT_EQ(m_spell->GetWord(), QStringLiteral("CAT"));
}

TEST_F(SpellCheckTest, ScreenshotOfBothDialogs) {
  // Cancel and then Skip end the check after both dialogs have been pictured.
  Check(QStringLiteral("The cat sat on teh mat,\r\nwhich was well-knwn to the house."),
        {[](QDialog& d) {
           Shoot(d, QStringLiteral("spell_check.png"));
           ClickAs(d, kIdCancel);
         },
         [](QDialog& d) {
           Shoot(d, QStringLiteral("spell_cancel.png"));
           ClickAs(d, kIdcSpellSkip);
         }});
}

// ---- The dictionary dialog ----

TEST_F(SpellCheckTest, DictionaryDialogWritesTheListBackOnOkOnly) {
  for (const char* word : {"ZEBRA", "APPLE", "MANGO"})
    m_drawingList->AddWord(QString::fromLatin1(word));
  // Clearing the mark here means IsModified later reflects only what the dialogs did.
  m_drawingList->ClearModified();
  // Reads the list in its stored order: it rewinds, then calls GetNextWord until that returns an
  // empty string.
  auto words = [this] {
    std::vector<QString> all;
    m_drawingList->RewindWords();
    for (QString w = m_drawingList->GetNextWord(); !w.isEmpty(); w = m_drawingList->GetNextWord())
      all.push_back(w);
    return all;
  };

  {  // Cancel changes nothing, even after removing words.
    CSpellDictionaryDialog dialog(*m_drawingList, nullptr);
    Run(dialog, [](QDialog& d) {
      auto& box = *static_cast<CSpellDictionaryDialog&>(d).GetWordList();
      ASSERT_EQ(box.count(), 3);
      // The box shows the list in stored order, so ZEBRA comes first.
      EXPECT_EQ(box.item(0)->text(), QStringLiteral("ZEBRA"));
      Click(d, kIdcClearAllWords);
      Click(d, kIdCancel);
    });
    EXPECT_EQ(words(), (std::vector<QString>{"ZEBRA", "APPLE", "MANGO"}));
    EXPECT_EQ(m_drawingList->IsModified(), 0);
  }
  {  // Delete removes the chosen word; OK stores the rest in the list's order.
    CSpellDictionaryDialog dialog(*m_drawingList, nullptr);
    Run(dialog, [](QDialog& d) {
      auto& box = *static_cast<CSpellDictionaryDialog&>(d).GetWordList();
      // The dialog is shown so that focus and the Delete key reach the list box.
      d.show();
      // Row 1 is APPLE, the word Delete removes.
      box.setCurrentRow(1);
      box.setFocus();
      QTest::keyClick(&box, Qt::Key_Delete);
      EXPECT_EQ(box.count(), 2);
      Shoot(d, QStringLiteral("spell_dictionary.png"));
      Click(d, kIdOk);
    });
    EXPECT_EQ(words(), (std::vector<QString>{"ZEBRA", "MANGO"}));
    EXPECT_EQ(m_drawingList->IsModified(), 1);
  }
  {  // Clear all words and OK: an empty list.
    CSpellDictionaryDialog dialog(*m_drawingList, nullptr);
    // Run answers the button that closed the dialog, here kIdOk.
    EXPECT_EQ(Run(dialog,
                  [](QDialog& d) {
                    Click(d, kIdcClearAllWords);
                    Click(d, kIdOk);
                  }),
              kIdOk);
    EXPECT_EQ(m_drawingList->GetWordCount(), 0);
  }
}

}  // namespace
}  // namespace zeph::testing
