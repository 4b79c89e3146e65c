#include "platform/platformreset.h"

#include "platform/desktop.h"
#include "platform/filedialogs.h"
#include "platform/fileoutput.h"
#include "platform/helpviewer.h"
#include "platform/http.h"
#include "platform/picturecodec.h"
#include "platform/presenter.h"
#include "platform/printersystem.h"

namespace zeph {

void ResetPlatformState() {
  SetDesktop(nullptr);
  SetFileDialogs(nullptr);
  SetFileOutputOpener(nullptr);
  SetHelpViewer(nullptr);
  SetHttpClient(nullptr);
  SetPictureCodec(nullptr);
  SetPresenter(nullptr);
  SetPrinterSystem(nullptr);
}

}  // namespace zeph
