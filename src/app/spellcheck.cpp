// The spell check of a text: its two dialogs, the edit that shows the text, and the check
// that walks the text's words and opens the dialogs at the first unknown one.
#include "app/spellcheck.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <new>

#include "controls/textlayout.h"
#include "items/textitem.h"
#include "platform/qt/imagecontext.h"
#include "spell/spell.h"
#include "support/log.h"
#include "support/screen.h"
#include "support/textutil.h"
#include "support/uiutil.h"

namespace zeph {

namespace {
constexpr int kCodeCheckText = 29101;
constexpr int kCodeShowCurrentWord = 29102;
constexpr int kCodeChange = 29103;
// "Sorry - this change would make the text too long."
constexpr int kIdsChangeMakesTextTooLong = 247;

constexpr ColourRef kHighlightRed = MakeColour(255, 0, 0);

QFont SpellFont() {
  QFont font(QStringLiteral("Times New Roman"));
  font.setPointSize(12);
  font.setBold(true);
  return font;
}

DcFont SpellDcFont(const QWidget& widget) {
  DcFont font;
  font.face = QStringLiteral("Times New Roman");
  font.height = std::max(1, widget.fontMetrics().ascent() + widget.fontMetrics().descent() -
                                widget.fontMetrics().leading());
  font.bold = true;
  return font;
}

}  // namespace

QPushButton* AddSpellDialogButton(CDialogPlus& dialog, QBoxLayout& layout, const QString& caption,
                                  int id) {
  auto* button = new QPushButton(caption, &dialog);
  // Enter presses the button that has the focus, the default button only while none has it.
  button->setAutoDefault(true);
  dialog.ConnectCommand(button, id);
  layout.addWidget(button);
  return button;
}

// ---- CSpellEdit ----

CSpellEdit::CSpellEdit(QWidget* parent) : CZephoEdit(0, parent, true) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // At least two pixels of margin either side, so the first and last letters are not cut.
  setViewportMargins(2, 0, 2, 0);
  // The edit redraws the rectangle its own caret would take as the caret blinks or moves; the
  // caret drawn over the highlighted text stands where that layout puts it, so the whole box
  // is drawn again.
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
    if (m_edited == 0 && m_highlightLength > 0 && dy == 0 && rect != viewport()->rect()) {
      viewport()->update();
    }
  });
}

void CSpellEdit::ShowText(const QString& text) {
  m_shownText = text;
  QString shown = text;
  shown.replace(QChar(kLayoutLineBreak), QChar(u'\n'));
  SetWindowText(shown);
  selectAll();
}

namespace {

// A character that a text can hold as typed: no control character, and 127 only as the line
// break it stands for.
bool IsTextCharacter(QChar c) { return c.unicode() >= 32 && c.unicode() != kLayoutLineBreak; }

}  // namespace

QString CSpellEdit::GetEncodedText() const {
  // The raw text: the plain one would also turn a no-break space of the text into a blank.
  const QString raw = document()->toRawText();
  QString text;
  text.reserve(raw.size());
  for (const QChar c : raw) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == u'\n') {
      text += QStringLiteral("\r\n");  // one of the text's own line breaks, shown as a line
    } else if (IsTextCharacter(c)) {
      text += c;
    }
  }
  return EncodeLineBreaks(text);
}

void CSpellEdit::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || !source->hasText()) return;
  // What is pasted goes into the text: its line breaks and tabs become blanks, and the other
  // characters a text cannot hold are left out.
  QString pasted;
  const QString text = source->text();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') continue;
    if (c == u'\r' || c == u'\n' || c == u'\t' || c == QChar::ParagraphSeparator ||
        c == QChar::LineSeparator) {
      pasted += u' ';
    } else if (IsTextCharacter(c)) {
      pasted += c;
    }
  }
  // What does not fit is left out, never half a character.
  const int room = Room();
  if (pasted.size() > room) {
    qsizetype length = room;
    if (length > 0 && pasted.at(length - 1).isHighSurrogate()) --length;
    pasted.truncate(length);
  }
  insertPlainText(pasted);
}

int CSpellEdit::Room() const {
  const QTextCursor cursor = textCursor();
  const qsizetype selected = cursor.selectionEnd() - cursor.selectionStart();
  const qsizetype length = document()->characterCount() - 1;
  return static_cast<int>(std::max<qsizetype>(0, kTextLengthLimit - (length - selected)));
}

void CSpellEdit::keyPressEvent(QKeyEvent* event) {
  // A typed character that does not fit goes nowhere; keys that type nothing, or a line break
  // the dialog's buttons take, go on as ever.
  const QString typed = event->text();
  const bool types = !typed.isEmpty() && typed.at(0).unicode() >= 32 && typed.at(0) != QChar(127);
  if (types && typed.size() > Room()) {
    event->accept();
    return;
  }
  CZephoEdit::keyPressEvent(event);
}

void CSpellEdit::SetEdited(std::int32_t edited) {
  m_edited = edited;
  viewport()->update();
}

UiRect CSpellEdit::LayoutRect() const {
  const QRect area = viewport()->rect();
  // The margins of the edit's own text, so the laid-out text sits where typing would put it.
  return {1, 2, std::max(2, area.width() - 1), std::max(3, area.height() - 4)};
}

int CSpellEdit::SetHighlight(int start, int length) {
  m_highlightStart = static_cast<std::int16_t>(std::clamp(start, 0, 32767));
  m_highlightLength = static_cast<std::int16_t>(std::clamp(length, 0, 32767));
  ScrollToHighlight();
  viewport()->update();
  return m_firstLine;
}

void CSpellEdit::ScrollToHighlight() {
  QScrollBar* bar = verticalScrollBar();
  bar->setValue(FirstLineForHighlight());
  m_firstLine = bar->value();
}

void CSpellEdit::resizeEvent(QResizeEvent* event) {
  CZephoEdit::resizeEvent(event);
  // The lines are wrapped anew: the highlight's line is another.
  if (DrawsHighlight()) ScrollToHighlight();
}

void CSpellEdit::scrollContentsBy(int dx, int dy) {
  CZephoEdit::scrollContentsBy(dx, dy);
  // The edit moves the pixels it drew; the box drawn here is drawn again from its new line.
  if (DrawsHighlight()) viewport()->update();
}

int CSpellEdit::FirstLineForHighlight() const {
  QImage scratch(std::max(1, viewport()->width()), std::max(1, viewport()->height()),
                 QImage::Format_RGB32);
  CImageContext dc(scratch);
  dc.SelectFont(SpellDcFont(*this));
  CTextLayout layout(1, 1);
  layout.m_highlightStart = m_highlightStart;
  layout.m_highlightLength = m_highlightLength;
  return std::max(0, layout.GetFirstLineForSelection(dc, LayoutRect(), m_shownText));
}

void CSpellEdit::OnSetFocus() {
  CZephoEdit::OnSetFocus();
  int start = 0;
  int end = 0;
  GetSel(start, end);
  const int length = static_cast<int>(GetWindowText().size());
  if (start == 0 && end == length) {
    // A line break is one character in the edit, as in the shown text, so the end of the
    // highlight is the caret position as it stands.
    const int caret = std::min(m_highlightStart + m_highlightLength, length);
    SetSel(caret, caret);
  }
}

void CSpellEdit::paintEvent(QPaintEvent* event) {
  if (!DrawsHighlight()) {
    CZephoEdit::paintEvent(event);
    return;
  }
  // From the line the edit's scroll bar stands at, as the edit would draw its text.
  m_firstLine = verticalScrollBar()->value();
  QImage image(std::max(1, viewport()->width()), std::max(1, viewport()->height()),
               QImage::Format_RGB32);
  {
    CImageContext dc(image);
    dc.FillRect({0, 0, image.width(), image.height()}, MakeColour(255, 255, 255));
    dc.SelectFont(SpellDcFont(*this));
    dc.SetTextColour(MakeColour(0, 0, 0));
    dc.SetBkMode(BkMode::kTransparent);
    CTextLayout layout(1, 1);
    layout.m_highlightStart = m_highlightStart;
    layout.m_highlightLength = m_highlightLength;
    layout.m_highlightColour = kHighlightRed;
    layout.LayOutText(dc, LayoutRect(), m_shownText, m_firstLine, 0);
    // The caret, where typing goes, while the edit shows it (it blinks, and has the focus).
    const int caret = getPaintContext().cursorPosition;
    DcPoint at;
    if (caret >= 0 && cursorWidth() > 0 &&
        layout.GetCaretPoint(dc, LayoutRect(), m_shownText, m_firstLine, caret, at)) {
      dc.FillRect({at.x, at.y, at.x + cursorWidth(), at.y + GetLineHeight(dc)},
                  MakeColour(0, 0, 0));
    }
  }
  QPainter painter(viewport());
  painter.drawImage(0, 0, image);
}

// ---- CSpellCheckDialog ----

CSpellCheckDialog::CSpellCheckDialog(CSpell& spell, QWidget* parent)
    : CDialogPlus(kIddSpellCheck, parent), m_spell(spell) {
  setWindowTitle(tr("Check spelling"));
  auto* columns = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right);

  auto* textLabel = new QLabel(tr("&Not in dictionary:"), this);
  m_edit = new CSpellEdit(this);
  SetControlId(m_edit, kIdcSpellText);
  m_edit->setMinimumSize(300, 90);
  textLabel->setBuddy(m_edit);
  auto* listLabel = new QLabel(tr("&Suggestions:"), this);
  m_list = new QListWidget(this);
  SetControlId(m_list, kIdcSpellSuggestions);
  m_list->setMinimumHeight(110);
  listLabel->setBuddy(m_list);
  left->addWidget(textLabel);
  left->addWidget(m_edit);
  left->addWidget(listLabel);
  left->addWidget(m_list);

  m_ignore = AddSpellDialogButton(*this, *right, tr("&Ignore"), kIdcSpellIgnore);
  m_change = AddSpellDialogButton(*this, *right, tr("&Change"), kIdcSpellChange);
  m_add = AddSpellDialogButton(*this, *right, tr("&Add"), kIdcSpellAdd);
  AddSpellDialogButton(*this, *right, tr("Cancel"), kIdCancel);
  AddSpellDialogButton(*this, *right, tr("&Help"), kIdHelp);
  right->addStretch(1);

  connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnChange(); });
  connect(m_edit, &CZephoEdit::editChanged, this, [this] { OnTextEdited(); });
}

bool CSpellCheckDialog::OnInitDialog() {
  CDialogPlus::OnInitDialog();
  ScaleAndCentre();
  const QFont font = SpellFont();
  m_edit->setFont(font);
  m_list->setFont(font);
  ShowCurrentWord();
  return true;
}

bool CSpellCheckDialog::OnCommand(int id) {
  switch (id) {
    case kIdcSpellIgnore:
      OnIgnore();
      return true;
    case kIdcSpellChange:
      OnChange();
      return true;
    case kIdcSpellAdd:
      OnAdd();
      return true;
    default:
      return CDialogPlus::OnCommand(id);
  }
}

void CSpellCheckDialog::ShowCurrentWord() {
  LogScope trace(kCodeShowCurrentWord);
  m_edit->SetEdited(0);
  m_edit->ShowText(m_spell.GetCorrectedText());
  int start = m_spell.GetWordStart();
  int length = m_spell.GetWordEnd() - start;
  if (m_spell.GetHyphenMode() == kHyphenPart) {
    start += m_spell.GetPartOffset();
    length = m_spell.GetPartLength();
  }
  m_edit->SetHighlight(start, length);

  m_spell.FindSuggestions();
  m_list->clear();
  for (int i = 0; i < m_spell.GetSuggestionCount(); ++i) m_list->addItem(m_spell.GetSuggestion(i));
  m_list->setEnabled(true);
  if (m_list->count() > 0) m_list->setCurrentRow(0);
  m_change->setEnabled(m_list->count() > 0);
  m_ignore->setEnabled(true);
  m_add->setEnabled(true);
  m_change->setDefault(false);
  m_ignore->setDefault(true);
  trace.Exit();
}

int CSpellCheckDialog::AdvanceToNextUnknown() {
  while (m_spell.NextWord() == 1) {
    if (!m_spell.IsKnownWord()) {
      ShowCurrentWord();
      return 0;
    }
  }
  return 1;
}

void CSpellCheckDialog::MoveOn() {
  if (AdvanceToNextUnknown() == 1) EndDialog(kIdOk);
}

void CSpellCheckDialog::OnIgnore() { MoveOn(); }

void CSpellCheckDialog::OnAdd() {
  m_spell.AddCurrentWord(2);
  MoveOn();
}

void CSpellCheckDialog::OnChange() {
  LogScope trace(kCodeChange);
  if (m_edit->IsEdited() != 0) {
    m_spell.SetWorkingText(m_edit->GetEncodedText());
  } else {
    QListWidgetItem* chosen = m_list->isEnabled() ? m_list->currentItem() : nullptr;
    if (chosen == nullptr) return trace.Exit(kLogInvalid, 1);
    // A text that would grow past what a text holds is left as it is, and the check with it.
    if (m_spell.LengthAfterReplacing(chosen->text()) > kTextLengthLimit) {
      ShowWarning(kIdsChangeMakesTextTooLong);
      return trace.Exit();
    }
    m_spell.ReplaceCurrentWord(chosen->text());
  }
  m_edit->viewport()->update();
  MoveOn();
  trace.Exit();
}

void CSpellCheckDialog::OnTextEdited() {
  if (m_edit->IsEdited() != 0) return;
  m_edit->SetEdited(1);
  m_list->setCurrentRow(-1);
  m_list->clearSelection();
  m_list->setEnabled(false);
  m_ignore->setEnabled(false);
  m_add->setEnabled(false);
  m_change->setEnabled(true);
  m_ignore->setDefault(false);
  m_change->setDefault(true);
}

// ---- CCancelSpellDialog ----

CCancelSpellDialog::CCancelSpellDialog(QWidget* parent) : CDialogPlus(kIddCancelSpell, parent) {
  setWindowTitle(tr("Cancel during spell check"));
  auto* layout = new QVBoxLayout(this);
  AddSpellDialogButton(*this, *layout, tr("&Skip this spell check"), kIdcSpellSkip);
  QPushButton* keepOn =
      AddSpellDialogButton(*this, *layout, tr("&Continue this spell check"), kIdCancel);
  keepOn->setDefault(true);
  AddSpellDialogButton(*this, *layout, tr("Switch &off spell checking"), kIdcSpellSwitchOff);
  AddSpellDialogButton(*this, *layout, tr("&Help"), kIdHelp);
}

bool CCancelSpellDialog::OnInitDialog() {
  m_switchOff = 0;
  CDialogPlus::OnInitDialog();
  ScaleAndCentre();
  return true;
}

bool CCancelSpellDialog::OnCommand(int id) {
  switch (id) {
    case kIdcSpellSkip:
      EndDialog(kIdOk);
      return true;
    case kIdcSpellSwitchOff:
      m_switchOff = 1;
      EndDialog(kIdOk);
      return true;
    default:
      return CDialogPlus::OnCommand(id);
  }
}

// ---- The check ----

int CheckText(CSpell& spell, const QString& text, int allowCancel, QWidget* parent) {
  LogScope trace(kCodeCheckText);
  try {
    spell.BeginTextCheck(text);
    for (;;) {
      if (spell.NextWord() != 1) return trace.Return(kSpellTextUnchanged);
      if (!spell.IsKnownWord()) break;
    }
    for (;;) {
      {
        CSpellCheckDialog check(spell, parent);
        if (check.DoModal() == kIdOk) {
          return trace.Return(spell.HasWorkingCopy() != 0 ? kSpellTextChanged
                                                          : kSpellTextUnchanged);
        }
      }
      if (allowCancel == 0) return trace.Return(kSpellCheckSkipped);
      CCancelSpellDialog cancel(parent);
      if (cancel.DoModal() == kIdOk) {
        return trace.Return(cancel.IsSwitchOff() != 0 ? kSpellCheckSwitchedOff
                                                      : kSpellCheckSkipped);
      }
      // Continue: the check dialog shows the same word again.
    }
  } catch (const std::bad_alloc&) {
    trace.Step(1, kLogMemory);
  } catch (const std::exception&) {
    trace.Step(2, kLogInvalid);
  }
  return trace.Return(kSpellCheckSwitchedOff);
}

int CSpellTextCheck::IsReady() const {
  return g_spellChecker != nullptr && g_spellChecker->HasMainDictionary() ? 1 : 0;
}

int CSpellTextCheck::CheckText(const QString& text, int flag) {
  if (g_spellChecker == nullptr) return kSpellCheckSwitchedOff;
  return zeph::CheckText(*g_spellChecker, text, flag, QApplication::activeWindow());
}

QString CSpellTextCheck::GetCorrectedText() const {
  return g_spellChecker != nullptr ? g_spellChecker->GetCorrectedText() : QString();
}

void InstallTextSpellCheck() {
  static CSpellTextCheck check;
  SetTextSpellCheck(&check);
}

}  // namespace zeph
