/*
 * Chooses the HTTP client the program talks through and checks addresses. GetHttpClient answers
 * the installed client, or else a function-local client without a network whose every call returns
 * 0, a zero count or an empty response, so each request fails to start.
 */
#include "platform/http.h"

#include <QUrl>

#include "platform/platformglobals.h"

namespace zeph {
namespace {

// A machine without a network: nothing opens, nothing is sent.
class NoConnectionClient final : public IHttpClient {
 public:
  HttpHandle OpenSession(const QString&, HttpStatusCallback) override { return 0; }
  void CloseSession(HttpHandle) override {}
  int OpenUrl(HttpHandle, const QString&, std::intptr_t) override { return 0; }
  int QueryContentLength(HttpHandle, QByteArray&) override { return 0; }
  int ReadData(HttpHandle, char*, int, int& count) override {
    count = 0;
    return 0;
  }
  void CloseRequest(HttpHandle) override {}
  HttpResponse Get(const QString&, const QString&, const HttpTimeouts&, int) override { return {}; }
};

}  // namespace

IHttpClient& GetHttpClient() {
  static NoConnectionClient standIn;
  return g_httpClient != nullptr ? *g_httpClient : standIn;
}

void SetHttpClient(IHttpClient* client) { g_httpClient = client; }

bool IsHttpUrl(const QString& url) {
  const QUrl parsed(url, QUrl::StrictMode);
  // Strict parsing refuses malformed text, and an address without a host, such as a relative path,
  // is refused before its scheme is compared.
  if (!parsed.isValid() || parsed.host().isEmpty()) return false;
  const QString scheme = parsed.scheme();
  return scheme == u"http" || scheme == u"https";
}

}  // namespace zeph
