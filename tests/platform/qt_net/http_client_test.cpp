// The Qt HTTP client against a server of the test's own on 127.0.0.1, with the proxy off: the
// latest-version check driven as the application's idle processing drives it, and the
// blocking requests of the error-report upload.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>

#include "loopback_server.h"
#include "platform/qt/qthttpclient.h"
#include "support/internet.h"
#include "support/net_sandbox.h"
#include "support/reportupload.h"
#include "support/usagelog.h"

namespace {

// Only latest-version tasks are passed on. CheckLatestVersion gets the finished task and
// g_latestVersion, and the tests read g_latestVersion afterwards.
class VersionOwner final : public IInternetTaskOwner {
 public:
  void OnInternetTaskDone(CInternetTask* task) override {
    if (task->type == kInternetTaskLatestVersion) CheckLatestVersion(task, g_latestVersion);
  }
};

// A port where nothing listens: connections to it are refused.
quint16 ClosedPort() {
  // Port 0 lets the system pick a free port. Closing the server right away leaves that port with
  // no listener.
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  const quint16 port = server.serverPort();
  server.close();
  return port;
}

class QtHttpClientTest : public NetSandbox {
 protected:
  void SetUp() override {
    NetSandbox::SetUp();
    // Every test in this file runs its requests through m_client. Each wake report bumps m_wakes,
    // so tests can count how often the application was woken.
    zeph::SetHttpClient(&m_client);
    SetInternetWakeHandler([this] { ++m_wakes; });
  }
  void TearDown() override {
    // g_internet is cleared before the client is removed, so no task list outlives the test that
    // made it.
    g_internet = nullptr;
    zeph::SetHttpClient(nullptr);
    NetSandbox::TearDown();
  }

  // The version check as the application runs it: a step whenever one is ready, otherwise
  // waiting for the event loop to deliver the client's reports. The final stage text.
  QString RunVersionCheck() {
    // The owner and the task list are locals. g_internet points at them only until this function
    // returns.
    VersionOwner owner;
    CInternet list(&owner);
    g_internet = &list;
    list.AddTask(kInternetTaskLatestVersion, false);
    QElapsedTimer clock;
    clock.start();
    // The 20 s cap only bounds the loop. A check that has not ended by then fails the AdvanceTasks
    // expectation below.
    while (clock.elapsed() < 20000) {
      if (list.IsStepReady()) {
        // A return of 0 from AdvanceTasks ends the loop, just as it does in the check after the
        // loop.
        if (list.AdvanceTasks() == 0) break;
      } else {
        // Blocks for up to 100 ms until an event arrives, so the client's network events get
        // delivered while no step is ready.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
      }
    }
    const QString text = list.GetTask(0)->GetStageText();
    EXPECT_EQ(list.AdvanceTasks(), 0) << "the check ended";
    g_internet = nullptr;
    return text;
  }

  zeph::QtHttpClient m_client{false};
  // Each test gets its own server on a fresh port, with its own list of received requests.
  LoopbackServer m_server;
  int m_wakes = 0;
};

TEST_F(QtHttpClientTest, TheVersionPageGivesTheLatestVersion) {
  struct Case {
    const char* name;
    QByteArray page;
    int version;
  };
  // The version text is matched without regard to case: "Zephorin 3.37" gives 337 and "ZEPHORIN
  // 3.36" gives 336. A page with no version gives -4.
  const Case cases[] = {
      {"a newer version", "<html><p>Zephorin 3.37 is here</p></html>", 337},
      {"the same version", "<html><p>ZEPHORIN 3.36</p></html>", 336},
      {"no version", "<html><p>Welcome</p></html>", -4},
  };
  // One address serves all three cases; only the handler changes between them.
  SetWebServer(m_server.address());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_latestVersion = 0;
    // The handler holds c by reference, which is safe because it is only called during this
    // iteration's RunVersionCheck.
    m_server.SetHandler([&](const LoopbackServer::Request&) {
      LoopbackServer::Answer answer;
      answer.body = c.page;
      return answer;
    });
    EXPECT_EQ(RunVersionCheck(), QStringLiteral("Task completed."));
    EXPECT_EQ(g_latestVersion, c.version);
  }
  const QList<LoopbackServer::Request> requests = m_server.Requests();
  // One request per case, all kept by the same server.
  ASSERT_EQ(requests.size(), 3);
  EXPECT_EQ(requests[0].target, "/versions.html");
  EXPECT_EQ(requests[0].userAgent, "InetURL/1.0");
  // Nine wakes means at least three for each of the three checks.
  EXPECT_GE(m_wakes, 9) << "every report wakes the application";
}

TEST_F(QtHttpClientTest, AVersionCheckThatGetsNoReplyEndsAsNoConnection) {
  struct Case {
    const char* name;
    bool refused;
    LoopbackServer::Answer answer;
  };
  LoopbackServer::Answer silent;
  silent.silent = true;
  LoopbackServer::Answer huge;
  // The body runs past the limit and carries no Content-Length, so its size only shows while it is
  // read. The version text at its start must not count.
  huge.contentLength = false;
  huge.body = "Zephorin 3.37 " + QByteArray(zeph::kHttpReplyLimit, 'x');
  const Case cases[] = {
      {"a refused connection", true, {}},
      {"a server that never answers", false, silent},
      {"a reply beyond the limit", false, huge},
  };
  // Short timeouts let the silent-server case end well inside the 20 s loop of RunVersionCheck.
  m_client.SetTimeouts({100, 100, 100});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetInternetState();
    SetInternetWakeHandler([this] { ++m_wakes; });
    // The refused case goes to a port with no listener; the other two go to the loopback server.
    SetWebServer(c.refused ? QStringLiteral("http://127.0.0.1:") + QString::number(ClosedPort())
                           : m_server.address());
    m_server.SetHandler([&](const LoopbackServer::Request&) { return c.answer; });
    EXPECT_EQ(RunVersionCheck(), QStringLiteral("No internet connection."));
    EXPECT_EQ(g_latestVersion, -2);
  }
}

// The first glitch record is filled in, so SendGlitchReport has a report to send to the loopback
// server.
class QtBlockingGetTest : public QtHttpClientTest {
 protected:
  void SetUp() override {
    QtHttpClientTest::SetUp();
    SetWebServer(m_server.address());
    g_firstGlitchCode = 21817;
    g_firstGlitchNumber = 1;
    g_firstGlitchMessage = QStringLiteral("test");
  }
};

TEST_F(QtBlockingGetTest, TheUploadSendsThreeStagesEachAccepted) {
  m_server.SetHandler([](const LoopbackServer::Request&) {
    LoopbackServer::Answer answer;
    answer.body = "<html><body>\r\n<p>ReportOK</p></body></html>";
    return answer;
  });
  // Nothing of the caller's event loop runs while the requests wait.
  bool eventRan = false;
  // The zero-time timer is queued before the upload. If the blocking requests ran the caller's
  // event loop, it would fire during SendGlitchReport rather than in the processEvents call after
  // it.
  QTimer::singleShot(0, [&] { eventRan = true; });
  SendGlitchReport(10);
  EXPECT_FALSE(eventRan);
  QCoreApplication::processEvents();
  EXPECT_TRUE(eventRan);

  const QList<LoopbackServer::Request> requests = m_server.Requests();
  ASSERT_EQ(requests.size(), 3);
  // Every stage's target starts with this head. The character 14 places past it tells the stages
  // apart.
  const QByteArray head = "/cgi-bin/report.cgi?.1D0336";
  for (const LoopbackServer::Request& request : requests) {
    EXPECT_TRUE(request.target.startsWith(head)) << request.target.toStdString();
    EXPECT_EQ(request.userAgent, "InetURL/1.0");
  }
  EXPECT_EQ(requests[0].target.at(head.size() + 14), 'A');  // no installer found
  EXPECT_EQ(requests[1].target.at(head.size() + 14), 'Z');
  EXPECT_EQ(requests[2].target.at(head.size() + 14), 'Y');
}

TEST_F(QtBlockingGetTest, ARefusedStageEndsTheUpload) {
  m_server.SetHandler([](const LoopbackServer::Request&) {
    LoopbackServer::Answer answer;
    answer.status = "404 Not Found";
    answer.body = "<html><body>Not here</body></html>";
    return answer;
  });
  // A 404 on the first stage stops the upload, so no second request is made.
  SendGlitchReport(10);
  EXPECT_EQ(m_server.Requests().size(), 1);
}

TEST_F(QtBlockingGetTest, RepliesThatCannotBeUsed) {
  const QString url = m_server.address() + QStringLiteral("/page");
  struct Case {
    const char* name;
    LoopbackServer::Answer answer;
    int result;
  };
  // A default Answer sends "Content-Length: 0" and an empty body.
  LoopbackServer::Answer announcedEmpty;
  LoopbackServer::Answer tooLong;
  tooLong.contentLength = false;
  tooLong.body = QByteArray(zeph::kHttpReplyLimit + 1, 'x');
  LoopbackServer::Answer atTheLimit;
  atTheLimit.body = QByteArray(zeph::kHttpReplyLimit, 'y');
  LoopbackServer::Answer silent;
  silent.silent = true;
  const Case cases[] = {
      {"announced as empty", announcedEmpty, kHttpResultEmpty},
      {"beyond the limit", tooLong, kHttpResultTooLarge},
      {"a server that never answers", silent, kHttpResultNoConnection},
      {"exactly the limit", atTheLimit, kHttpResultOk},
  };
  // Bounds how long the silent case waits before it gives up as no connection.
  g_httpTimeoutMs = 300;
  // The exact-limit case runs last, so the check of g_httpLength below sees its reply.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_server.SetHandler([&](const LoopbackServer::Request&) { return c.answer; });
    EXPECT_EQ(HttpGetToBuffer(url, true, false, false), c.result);
  }
  // g_httpLength is one more than the bytes received: kHttpReplyLimit bytes give kHttpReplyLimit +
  // 1.
  EXPECT_EQ(g_httpLength, zeph::kHttpReplyLimit + 1) << "the last reply kept";
  const QString refused = QStringLiteral("http://127.0.0.1:") + QString::number(ClosedPort());
  EXPECT_EQ(HttpGetToBuffer(refused + QStringLiteral("/page"), true, false, false),
            kHttpResultNoConnection);
}

// The status line of a redirect is no answer when the address it leads to never answers; a
// page that answers and is then cut short is a reply with what was read.
TEST_F(QtBlockingGetTest, RedirectsAreAnsweredOnlyWhereTheyLead) {
  const QString closed = QStringLiteral("http://127.0.0.1:") + QString::number(ClosedPort());
  const QByteArray page = "<html>here</html>";
  m_server.SetHandler([&](const LoopbackServer::Request& request) {
    LoopbackServer::Answer answer;
    if (request.target == "/nowhere") {
      answer.status = "302 Found";
      // An absolute Location to the port with no listener: the redirect is followed, and it ends
      // as no connection.
      answer.headers = "Location: " + closed.toLatin1() + "/page\r\n";
    } else if (request.target == "/loop") {
      answer.status = "302 Found";
      // Redirects to itself and never reaches a page; the expected result is no connection.
      answer.headers = "Location: /loop\r\n";
    } else if (request.target == "/moved") {
      answer.status = "301 Moved Permanently";
      answer.headers = "Location: /page\r\n";
    } else if (request.target == "/short" || request.target == "/moved-short") {
      if (request.target == "/moved-short") {
        answer.status = "302 Found";
        answer.headers = "Location: /short\r\n";
      } else {
        // Announces 100 bytes and closes after the first 10.
        answer.contentLength = false;
        answer.headers = "Content-Length: 100\r\n";
        answer.body = "0123456789";
      }
    } else {
      answer.body = page;
    }
    return answer;
  });
  struct Case {
    const char* target;
    int result;
    QByteArray body;
  };
  const Case cases[] = {
      {"/nowhere", kHttpResultNoConnection, {}},
      {"/loop", kHttpResultNoConnection, {}},
      {"/moved", kHttpResultOk, page},
      {"/short", kHttpResultOk, "0123456789"},
      {"/moved-short", kHttpResultOk, "0123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const QString url = m_server.address() + QString::fromLatin1(c.target);
    EXPECT_EQ(HttpGetToBuffer(url, true, false, false), c.result);
    if (c.result == kHttpResultOk) {
      // ASSERT stops before the buffer is read if the length is wrong. The stored length is the
      // body size plus one, as in RepliesThatCannotBeUsed.
      ASSERT_EQ(g_httpLength, c.body.size() + 1);
      EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(g_httpBuffer), c.body.size()), c.body);
    }
  }
}

}  // namespace
