#pragma once
// Doubles of the platform services for tests: they answer from a script and remember what
// they were given, so that a test can play the user and read what the program asked for.
#include <QString>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/desktop.h"
#include "platform/filedialogs.h"
#include "platform/helpviewer.h"
#include "platform/presenter.h"

namespace zeph {

// Answers message boxes from a script, and remembers every box it was asked to show.
class ScriptedPresenter : public IPresenter {
 public:
  struct Shown {
    QString text;
    QString caption;
    unsigned style = 0;
    int answer = 0;
  };

  int ShowMessageBox(const QString& text, const QString& caption, unsigned style) override;

  // Queues the answer for the next box; without one the box gets its first button.
  void QueueAnswer(int answer) { m_answers.push_back(answer); }
  const std::vector<Shown>& shown() const { return m_shown; }
  void Clear() {
    m_answers.clear();
    m_shown.clear();
  }

 private:
  std::deque<int> m_answers;
  std::vector<Shown> m_shown;
};

// Answers file dialogs from a script (cancel when it is empty, the last folder being the one
// the dialog opened in) and remembers every request. A scripted result without a filter index
// reports the filter its request selected.
class CScriptedFileDialogs final : public IFileDialogs {
 public:
  FileDialogResult ShowFileDialog(const FileDialogRequest& request) override;
  void QueueResult(const FileDialogResult& result) { m_results.push_back(result); }
  const std::vector<FileDialogRequest>& requests() const { return m_requests; }
  void Clear() {
    m_results.clear();
    m_requests.clear();
  }

 private:
  std::deque<FileDialogResult> m_results;
  std::vector<FileDialogRequest> m_requests;
};

// Shows nothing and remembers every help request.
class RecordingHelpViewer : public IHelpViewer {
 public:
  struct Request {
    QString helpFolder;
    QString page;
    int command = 0;
  };

  void ShowHelpPage(const QString& helpFolder, const QString& page, int command) override;

  const std::vector<Request>& requests() const { return m_requests; }
  void Clear() { m_requests.clear(); }

 private:
  std::vector<Request> m_requests;
};

// Remembers the cursor and how often it was set, and holds a clipboard picture only when told
// to.
class CStandInDesktop final : public IDesktop {
 public:
  CursorShape SetCursor(CursorShape shape) override;
  bool GetClipboardPictureSize(DcSize& size) override;
  bool GetClipboardBitmap(std::vector<std::uint8_t>& block) override;

  CursorShape cursor() const { return m_cursor; }
  int cursorChanges() const { return m_cursorChanges; }
  // Puts a picture of size on the clipboard, or (present false) empties it.
  void SetClipboardPicture(bool present, DcSize size = {});
  // Puts a device-independent bitmap on the clipboard (an empty block: none).
  void SetClipboardBitmap(std::vector<std::uint8_t> block);
  void Reset();

 private:
  CursorShape m_cursor = CursorShape::kOwn;
  int m_cursorChanges = 0;
  bool m_clipboardHasPicture = false;
  DcSize m_clipboardSize;
  std::vector<std::uint8_t> m_clipboardBitmap;
};

}  // namespace zeph
