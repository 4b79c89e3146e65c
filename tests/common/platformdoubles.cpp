/*
 * The test doubles here answer from their queues front first, so answers come back in the order
 * they were queued, and each call is appended to a record as it is answered. An empty queue gives
 * a default answer instead: the style's first button for a message box, or cancel for a file
 * dialog.
 */
#include "common/platformdoubles.h"

#include <utility>

namespace zeph {

// ---- ScriptedPresenter ----

int ScriptedPresenter::ShowMessageBox(const QString& text, const QString& caption, unsigned style) {
  // The answer actually given, scripted or default, is what goes into the record of the box.
  int answer = FirstButtonOf(style);
  if (!m_answers.empty()) {
    answer = m_answers.front();
    m_answers.pop_front();
  }
  m_shown.push_back({text, caption, style, answer});
  return answer;
}

// ---- CScriptedFileDialogs ----

FileDialogResult CScriptedFileDialogs::ShowFileDialog(const FileDialogRequest& request) {
  m_requests.push_back(request);
  if (m_results.empty()) {
    FileDialogResult cancelled;
    cancelled.lastFolder = request.initialFolder;
    return cancelled;
  }
  FileDialogResult result = m_results.front();
  m_results.pop_front();
  // For example, a queued result with index 0 answering a request that selected filter 2 comes
  // back with 2; any other queued index is kept as it is.
  if (result.filterIndex == 0) result.filterIndex = request.filterIndex;
  return result;
}

// ---- RecordingHelpViewer ----

void RecordingHelpViewer::ShowHelpPage(const QString& helpFolder, const QString& page,
                                       int command) {
  m_requests.push_back({helpFolder, page, command});
}

// ---- CStandInDesktop ----

CursorShape CStandInDesktop::SetCursor(CursorShape shape) {
  // Every call counts as a change, even one that sets the shape already held.
  const CursorShape previous = m_cursor;
  m_cursor = shape;
  ++m_cursorChanges;
  return previous;
}

bool CStandInDesktop::GetClipboardPictureSize(DcSize& size) {
  if (!m_clipboardHasPicture) return false;
  size = m_clipboardSize;
  return true;
}

void CStandInDesktop::SetClipboardPicture(bool present, DcSize size) {
  m_clipboardHasPicture = present;
  // The size is zeroed when the picture is removed, so the state matches a fresh object.
  m_clipboardSize = present ? size : DcSize{};
}

bool CStandInDesktop::GetClipboardBitmap(std::vector<std::uint8_t>& block) {
  block = m_clipboardBitmap;
  return !block.empty();
}

void CStandInDesktop::SetClipboardBitmap(std::vector<std::uint8_t> block) {
  m_clipboardBitmap = std::move(block);
}

// Assigning a new object returns every field to its declared start value, so a field added later
// is reset as well.
void CStandInDesktop::Reset() { *this = CStandInDesktop(); }

}  // namespace zeph
