#include "common/controlsdoubles.h"

#include "common/recordingcontext.h"

namespace zeph {

int CScriptedDialogRunner::RunModal(QDialog& dialog) {
  ++m_runs;
  dialog.setResult(0);
  if (m_script) m_script(dialog);
  return dialog.result();
}

TextMetrics CFixedTextMetrics::GetTextMetrics(const DcFont& font) const {
  return FakeTextMetrics(font);
}

DcSize CFixedTextMetrics::GetTextExtent(const DcFont& font, QStringView text) const {
  int width = 0;
  for (const QChar c : text) width += FakeCharWidth(c, font);
  return {width, FakeTextMetrics(font).height};
}

}  // namespace zeph
