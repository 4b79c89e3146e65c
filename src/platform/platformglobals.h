#pragma once
// The platform layer's globals: the services the application installs over the defaults for
// runs without a user interface. Each is null until installed and is installed through its
// Set... (desktop.h, filedialogs.h, ...); its Get... answers the default while it is null.
#include <type_traits>

#include "platform/fileoutput.h"
#include "platform/globals.h"

namespace zeph {

class IDesktop;
class IFileDialogs;
class IHelpViewer;
class IHttpClient;
class IPictureCodec;
class IPresenter;
class IPrinterSystem;

// The list declares them here, defines them with their start values and gives
// ResetPlatformState its body (platformreset.cpp). A pointer type is named with
// std::add_pointer_t, as T*{start} is no expression.
// clang-format off
#define ZEPH_PLATFORM_GLOBALS(X) \
  X(std::add_pointer_t<IDesktop>, g_desktop, nullptr) \
  X(std::add_pointer_t<IFileDialogs>, g_fileDialogs, nullptr) \
  X(FileOutputOpener, g_fileOutputOpener, nullptr) \
  X(std::add_pointer_t<IHelpViewer>, g_helpViewer, nullptr) \
  X(std::add_pointer_t<IHttpClient>, g_httpClient, nullptr) \
  X(std::add_pointer_t<IPictureCodec>, g_pictureCodec, nullptr) \
  X(std::add_pointer_t<IPresenter>, g_presenter, nullptr) \
  X(std::add_pointer_t<IPrinterSystem>, g_printerSystem, nullptr)
// clang-format on

ZEPH_PLATFORM_GLOBALS(ZEPH_GLOBAL_DECLARE)

}  // namespace zeph
