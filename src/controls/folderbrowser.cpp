/*
 * Runs a folder chooser on Qt's non-native file dialog, which lists only folders, reads no file to
 * show them and carries an added selectable status label. BrowseForFolder builds the dialog, puts
 * it at the network mounts or the home folder, then calls BrowseCallback once to open on the
 * initial folder. The currentChanged signal calls BrowseCallback again on each move of the
 * highlight to show that path in the status label. A symbolic initial folder is classified and
 * resolved through MakeSpecialFolderPath first. An accepted choice is cleaned, checked to be an
 * existing folder and kept in g_browsedFolder, which each browse clears first.
 */
#include "controls/folderbrowser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QStandardPaths>

#include "controls/dialogplus.h"
#include "controls/filezephodialog.h"
#include "platform/presenter.h"
#include "support/datafolders.h"
#include "support/log.h"

namespace zeph {

namespace {

// StatusLabel, AddStatusLine and GetBrowserStatusText find the label by this object name, so all
// three must use it.
constexpr char kStatusName[] = "browserStatusText";

// Null when the dialog has no such label; every caller checks before use.
QLabel* StatusLabel(const QFileDialog& browser) {
  return browser.findChild<QLabel*>(QString::fromLatin1(kStatusName));
}

// A status line under the dialog's own controls.
void AddStatusLine(QFileDialog& browser) {
  // Parented to the dialog, which owns and deletes it.
  auto* label = new QLabel(&browser);
  label->setObjectName(QString::fromLatin1(kStatusName));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // In a grid the label takes a new last row spanning every column, below the dialog's own
  // controls; another layout just appends it; with no layout it is left out of any layout.
  if (auto* grid = qobject_cast<QGridLayout*>(browser.layout())) {
    grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
  } else if (browser.layout() != nullptr) {
    browser.layout()->addWidget(label);
  }
}

// The empty check comes first, so an empty path never counts as a folder.
bool IsFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

}  // namespace

// Looks for "gvfs" under the runtime location, e.g. a runtime folder "/run/user/x" gives
// "/run/user/x/gvfs", but only when that exists as a folder.
QString GetNetworkFolder() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) return {};
  const QString mounts = runtime + QStringLiteral("/gvfs");
  return IsFolder(mounts) ? mounts : QString();
}

QString MakeSpecialFolderPath(int kind, const QString& rest) {
  LogScope trace(20903);
  QString folder;
  int found = 0;
  // Each getter fills folder and answers nonzero on success; any kind other than 1 to 3 answers
  // empty, logged as invalid.
  switch (kind) {
    case 1:
      found = GetMyDocumentsFolder(folder);
      break;
    case 2:
      found = GetMyMusicFolder(folder);
      break;
    case 3:
      found = GetMyPicturesFolder(folder);
      break;
    default:
      return trace.Return(QString(), kLogInvalid, 1);
  }
  // A getter that reports success but leaves the folder empty is still a failure.
  if (found == 0 || folder.isEmpty()) return trace.Return(QString(), kLogFailed, 2);
  if (rest.isEmpty()) return trace.Return(folder);
  // E.g. folder "/home/u/Documents" and rest "Lessons" give "/home/u/Documents/Lessons".
  const QString inside = QDir(folder).filePath(rest);
  if (!IsFolder(inside)) {
    // Not there (any more): the special folder itself.
    trace.Step(4, kLogFailed);
    return trace.Return(folder);
  }
  return trace.Return(QDir::cleanPath(inside));
}

int BrowseCallback(QFileDialog& browser, int event, const QString& value) {
  LogScope trace(20901);
  if (event == kBrowseInitialised) {
    if (!value.isEmpty()) {
      QString rest;
      // Kind 0 means a plain path, used as given; otherwise rest receives the part after the
      // symbolic name.
      const int kind = ClassifyFolderName(value, rest);
      const QString folder = kind != 0 ? MakeSpecialFolderPath(kind, rest) : value;
      if (!folder.isEmpty()) {
        // The folder opens highlighted, inside its parent.
        const QFileInfo info(QDir::cleanPath(folder));
        browser.setDirectory(info.absolutePath());
        browser.selectFile(info.absoluteFilePath());
        if (QLabel* status = StatusLabel(browser)) status->setText(info.absoluteFilePath());
      }
    }
  } else if (event == kBrowseSelectionChanged) {
    // An empty path leaves the status showing the last path.
    if (!value.isEmpty()) {
      if (QLabel* status = StatusLabel(browser)) status->setText(value);
    }
  }
  trace.Exit();
  return 0;
}

QString BrowseForFolder(QWidget* owner, const QString& title, unsigned,
                        const QString& initialFolder, int startAtNetwork) {
  LogScope trace(20902);
  // Cleared first, so a cancelled or failed browse leaves it empty rather than holding the
  // previous choice.
  g_browsedFolder.clear();
  QFileDialog browser(owner, title);
  browser.setOption(QFileDialog::DontUseNativeDialog, true);
  ListFilesByName(browser);
  browser.setOption(QFileDialog::ShowDirsOnly, true);
  // With ShowDirsOnly this mode makes the dialog accept a folder, not a file.
  browser.setFileMode(QFileDialog::Directory);
  browser.setAcceptMode(QFileDialog::AcceptOpen);
  AddStatusLine(browser);
  // The top: the network places when asked for and present, else the home folder (the
  // desktop of the system's own browser).
  QString root = startAtNetwork != 0 ? GetNetworkFolder() : QString();
  // Also the fallback when network places were asked for but GetNetworkFolder found none.
  if (root.isEmpty()) root = QDir::homePath();
  browser.setDirectory(root);
  QObject::connect(
      &browser, &QFileDialog::currentChanged, &browser,
      [&browser](const QString& path) { BrowseCallback(browser, kBrowseSelectionChanged, path); });
  // Runs after the root is set, so a usable initial folder replaces the root; an empty or
  // unresolved one leaves the root shown.
  BrowseCallback(browser, kBrowseInitialised, initialFolder);
  // Any result other than kIdOk, cancel included, answers empty.
  if (GetDialogRunner().RunModal(browser) != kIdOk) return trace.Return(QString());
  const QStringList chosen = browser.selectedFiles();
  const QString path = chosen.isEmpty() ? QString() : QDir::cleanPath(chosen.front());
  // An empty or non-existing path answers empty and leaves g_browsedFolder cleared.
  if (!IsFolder(path)) {
    // Nothing with a place in the file system was chosen.
    return trace.Return(QString(), kLogInvalid, 6);
  }
  g_browsedFolder = path;
  return trace.Return(g_browsedFolder);
}

QString GetBrowserStatusText(const QFileDialog& browser) {
  const QLabel* status = StatusLabel(browser);
  return status != nullptr ? status->text() : QString();
}


}  // namespace zeph
