#pragma once
// Doubles of the controls' services for tests: a dialog runner that plays the user from a
// function, and text metrics of the recording context's fake font.
#include <QDialog>
#include <QStringView>
#include <functional>
#include <utility>

#include "controls/dialogplus.h"
#include "controls/textmetrics.h"

namespace zeph {

// Hands each dialog to a function: the function plays the user (fills controls, calls
// OnCommand(kIdOk) ...) and the dialog's result is answered.
class CScriptedDialogRunner final : public IDialogRunner {
 public:
  using Script = std::function<void(QDialog&)>;
  explicit CScriptedDialogRunner(Script script) : m_script(std::move(script)) {}
  int RunModal(QDialog& dialog) override;
  int runs() const { return m_runs; }

 private:
  Script m_script;
  int m_runs = 0;
};

// The fake font of the recording context: every character's advance fixed by the font height.
class CFixedTextMetrics final : public ITextMetrics {
 public:
  TextMetrics GetTextMetrics(const DcFont& font) const override;
  DcSize GetTextExtent(const DcFont& font, QStringView text) const override;
};

}  // namespace zeph
