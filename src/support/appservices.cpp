/*
 * Defines the start-up globals the header lists and holds one registered services pointer.
 * GetAppServices falls back to a private object that reports no active document, an empty path and
 * zero items, and inherits the do-nothing ReapplyPrintSettings.
 */
#include "support/appservices.h"

ZEPH_APP_START_GLOBALS(ZEPH_GLOBAL_DEFINE)

namespace {
class NoApplication final : public IAppServices {
 public:
  bool HasActiveDocument() const override { return false; }
  QString GetActiveDocumentPath() const override { return {}; }
  int GetActiveDocumentItemCount() const override { return 0; }
};
NoApplication g_noApplication;
// Null until SetAppServices registers services, and null again after SetAppServices(nullptr).
IAppServices* g_appServices = nullptr;
}  // namespace

IAppServices& GetAppServices() {
  return g_appServices != nullptr ? *g_appServices : g_noApplication;
}

void SetAppServices(IAppServices* services) { g_appServices = services; }

void ResetAppGlobals() {
  ZEPH_APP_START_GLOBALS(ZEPH_GLOBAL_RESET)
}
