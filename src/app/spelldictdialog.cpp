// The dialog that edits a drawing's word list.
#include "app/spelldictdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/spellcheck.h"
#include "controls/edits.h"
#include "spell/docdict.h"

namespace zeph {

// Keeps a reference to the caller's word list, so that list must outlive the dialog; nothing in it
// changes until OK.
CSpellDictionaryDialog::CSpellDictionaryDialog(CDocDict& list, QWidget* parent)
    : CDialogPlus(kIddSpellDictionary, parent), m_list(list) {
  setWindowTitle(tr("Edit words in the dictionary"));
  auto* columns = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right);
  auto* label = new QLabel(tr("Dictionary words for this drawing:"), this);
  m_words = new CListDragBox(this);
  SetControlId(m_words, kIdcDictionaryWords);
  m_words->setMinimumSize(200, 180);
  label->setBuddy(m_words);
  left->addWidget(label);
  left->addWidget(m_words);
  // OK is the default button, but the buttons are auto-default, so Enter presses whichever button
  // has the focus.
  AddSpellDialogButton(*this, *right, tr("OK"), kIdOk)->setDefault(true);
  AddSpellDialogButton(*this, *right, tr("Cancel"), kIdCancel);
  AddSpellDialogButton(*this, *right, tr("Clear &all words"), kIdcClearAllWords);
  AddSpellDialogButton(*this, *right, tr("&Help"), kIdHelp);
  right->addStretch(1);
}

bool CSpellDictionaryDialog::OnInitDialog() {
  CDialogPlus::OnInitDialog();
  ScaleAndCentre();
  m_words->SetRemoveMode(2);
  m_words->clear();
  m_list.RewindWords();
  // RewindWords starts the list from its first word, and an empty word ends the loading.
  for (QString word = m_list.GetNextWord(); !word.isEmpty(); word = m_list.GetNextWord()) {
    m_words->AddItem(word, 0);
  }
  return true;
}

bool CSpellDictionaryDialog::OnCommand(int id) {
  // Only the shown box is emptied; the drawing's list is emptied only if OK follows.
  if (id == kIdcClearAllWords) {
    m_words->clear();
    return true;
  }
  return CDialogPlus::OnCommand(id);
}

void CSpellDictionaryDialog::OnOK() {
  // The whole list is replaced by the box's words, in the box's order.
  m_list.Clear();
  for (int i = 0; i < m_words->count(); ++i) m_list.AddWord(m_words->item(i)->text(), -1);
  EndDialog(kIdOk);
}

// Answers 1 whether the user chose OK or Cancel.
int ShowSpellDictionaryDialog(CDocDict& list, QWidget* parent) {
  CSpellDictionaryDialog dialog(list, parent);
  dialog.DoModal();
  return 1;
}

}  // namespace zeph
