/*
 * Stands in for zeph::IHttpClient in tests, in two independent halves. The asynchronous half hands
 * out session handles from a counter and logs every session, URL and closed request. It serves
 * each request's Reply from the replies map, which the test fills under request handles it
 * chooses, and ReadData walks a Reply's body through its readPosition. The blocking half logs each
 * Get with its agent, timeouts and limit, and answers from the responses queue in order; Accepted
 * and Answer build the entries. The public flags sessionsOpen and urlsOpen make opening fail on
 * demand.
 */
#pragma once
// An HTTP client that sends nothing: it records what the program asks of it and answers from
// what the test gives it. Asynchronous reports are delivered by the test itself, through
// InternetStatusCallback, when it chooses.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "platform/http.h"

class FakeHttpClient final : public zeph::IHttpClient {
 public:
  struct OpenedUrl {
    zeph::HttpHandle session = 0;
    QString url;
    std::intptr_t context = 0;
  };
  // Kept in replies under its request handle. readPosition counts the body bytes ReadData has
  // already handed out, so each read continues where the last one stopped; failed makes every read
  // fail.
  struct Reply {
    bool hasContentLength = false;
    QByteArray contentLength;
    QByteArray body;
    bool failed = false;
    qsizetype readPosition = 0;
  };

  // ---- Asynchronous ----
  zeph::HttpHandle OpenSession(const QString& userAgent, zeph::HttpStatusCallback) override {
    agents << userAgent;
    // The agent is logged even when opening fails, and a failed open returns 0 without using up a
    // handle number.
    if (!sessionsOpen) return 0;
    const zeph::HttpHandle handle = nextHandle++;
    sessions.push_back(handle);
    return handle;
  }
  void CloseSession(zeph::HttpHandle session) override { closedSessions.push_back(session); }
  int OpenUrl(zeph::HttpHandle session, const QString& url, std::intptr_t context) override {
    opened.push_back({session, url, context});
    // No request handle is made here, only 1 or 0, so the keys of replies are whatever handles the
    // test chooses.
    return urlsOpen ? 1 : 0;
  }
  int QueryContentLength(zeph::HttpHandle request, QByteArray& text) override {
    const auto it = replies.find(request);
    if (it == replies.end() || !it->second.hasContentLength) return 0;
    text = it->second.contentLength;
    return 1;
  }
  int ReadData(zeph::HttpHandle request, char* buffer, int size, int& count) override {
    count = 0;
    const auto it = replies.find(request);
    // An unknown handle or a failed reply returns 0 with count already set to 0.
    if (it == replies.end() || it->second.failed) return 0;
    Reply& reply = it->second;
    // Hands out the smaller of size and what is left. With a 10-byte body and readPosition 8, a
    // read of 4 copies 2 bytes; the next read copies 0 and still returns 1, which is how the end
    // of the data is reported.
    count = static_cast<int>(std::min<qsizetype>(size, reply.body.size() - reply.readPosition));
    std::memcpy(buffer, reply.body.constData() + reply.readPosition, static_cast<size_t>(count));
    reply.readPosition += count;
    return 1;
  }
  void CloseRequest(zeph::HttpHandle request) override { closedRequests.push_back(request); }

  // ---- Blocking ----
  zeph::HttpResponse Get(const QString& url, const QString& userAgent,
                         const zeph::HttpTimeouts& timeouts, int limit) override {
    gets << url;
    getAgents << userAgent;
    lastTimeouts = timeouts;
    lastLimit = limit;
    // An empty queue answers with a default-constructed HttpResponse.
    if (responses.empty()) return {};
    zeph::HttpResponse response = responses.front();
    responses.pop_front();
    return response;
  }

  // A reply the server accepts.
  static zeph::HttpResponse Accepted() {
    zeph::HttpResponse response;
    response.opened = true;
    response.body = "<html><Body>ReportOK</Body></html>";
    return response;
  }
  static zeph::HttpResponse Answer(const QByteArray& body) {
    zeph::HttpResponse response;
    response.opened = true;
    response.body = body;
    return response;
  }

  bool sessionsOpen = true;
  bool urlsOpen = true;
  // Starts at 1 because OpenSession uses 0 for failure.
  zeph::HttpHandle nextHandle = 1;
  QStringList agents;
  std::vector<zeph::HttpHandle> sessions;
  std::vector<zeph::HttpHandle> closedSessions;
  std::vector<OpenedUrl> opened;
  std::vector<zeph::HttpHandle> closedRequests;
  std::map<zeph::HttpHandle, Reply> replies;

  QStringList gets;
  QStringList getAgents;
  zeph::HttpTimeouts lastTimeouts;
  int lastLimit = 0;
  std::deque<zeph::HttpResponse> responses;
};

