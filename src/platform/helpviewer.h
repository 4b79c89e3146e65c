#pragma once
// The help window behind a small interface: support code asks for a page of an HTML help
// folder, the user interface shows it. Until the user interface installs its window, nothing
// is shown.
#include <QString>

namespace zeph {

// What the viewer is asked to do with the page (the help command of a help request).
enum HelpCommand : int {
  kHelpDisplayTopic = 0,     // show the page
  kHelpDisplayContents = 1,  // show the page with the contents beside it
  kHelpDisplayIndex = 2,     // show the page with the index beside it
};

class IHelpViewer {
 public:
  virtual ~IHelpViewer() = default;
  // Shows page (a path relative to helpFolder, with '/' separators, such as
  // "html/tool_line.htm") of the HTML help in helpFolder. command is passed on as given.
  // A page that cannot be shown is the viewer's own business: nothing is reported back.
  virtual void ShowHelpPage(const QString& helpFolder, const QString& page, int command) = 0;
};

// The viewer in use; one that shows nothing until the user interface installs its own.
IHelpViewer& GetHelpViewer();
// Installs a viewer (not owned); null restores the one that shows nothing.
void SetHelpViewer(IHelpViewer* viewer);

}  // namespace zeph
