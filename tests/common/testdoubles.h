#pragma once
// The doubles a test program runs on. The tests' reset installs a fresh set in place of the
// program's defaults for runs without a user interface, so that a test scripts the answers
// and reads what the program showed, asked for or was given; a test that needs another
// service installs its own on top, and the next reset puts the set back.
#include <QString>
#include <QStringList>

#include "common/platformdoubles.h"
#include "support/filestatus.h"
#include "support/uiutil.h"

// Keeps the paths given, most recent last.
class CStandInRecentFiles final : public IRecentFileList {
 public:
  void Add(const QString& path) override { m_paths.append(path); }
  const QStringList& paths() const { return m_paths; }

 private:
  QStringList m_paths;
};

// Keeps the last status-bar text.
class CKeptStatusText final : public IStatusBar {
 public:
  void SetStatusText(const QString& text, bool) override { m_text = text; }
  const QString& text() const { return m_text; }

 private:
  QString m_text;
};

namespace zeph::testdoubles {

struct Installed {
  ScriptedPresenter presenter;
  CScriptedFileDialogs fileDialogs;
  RecordingHelpViewer helpViewer;
  CStandInDesktop desktop;
  CStandInRecentFiles recentFiles;
  CKeptStatusText statusBar;
};

inline Installed& Current() {
  static Installed installed;
  return installed;
}

}  // namespace zeph::testdoubles

namespace zeph {

inline ScriptedPresenter& TestPresenter() { return testdoubles::Current().presenter; }
inline CScriptedFileDialogs& TestFileDialogs() { return testdoubles::Current().fileDialogs; }
inline RecordingHelpViewer& TestHelpViewer() { return testdoubles::Current().helpViewer; }
inline CStandInDesktop& TestDesktop() { return testdoubles::Current().desktop; }

}  // namespace zeph

inline CStandInRecentFiles& TestRecentFiles() { return zeph::testdoubles::Current().recentFiles; }
inline CKeptStatusText& TestStatusBar() { return zeph::testdoubles::Current().statusBar; }

// Installs the set afresh: nothing queued, nothing recorded.
inline void InstallTestDoubles() {
  zeph::testdoubles::Installed& set = zeph::testdoubles::Current();
  set = zeph::testdoubles::Installed();
  zeph::SetPresenter(&set.presenter);
  zeph::SetFileDialogs(&set.fileDialogs);
  zeph::SetHelpViewer(&set.helpViewer);
  zeph::SetDesktop(&set.desktop);
  SetRecentFileList(&set.recentFiles);
  SetStatusBar(&set.statusBar);
}

// Puts the program's own defaults back in place of the set.
inline void UninstallTestDoubles() {
  zeph::SetPresenter(nullptr);
  zeph::SetFileDialogs(nullptr);
  zeph::SetHelpViewer(nullptr);
  zeph::SetDesktop(nullptr);
  SetRecentFileList(nullptr);
  SetStatusBar(nullptr);
}
