/*
 * Tests the report-upload support code: packing numbers and text into query characters, the shared
 * reply buffer and its acceptance check, blocking GETs, and the three-stage glitch report. The
 * tests share global state (g_httpBuffer, g_httpLength, g_httpCapacity, g_callDepth,
 * g_savedCursor), so each case resets what it reads. The fixtures install a FakeHttpClient that
 * answers requests from its queued responses and records each URL in gets. The glitch tests preset
 * a server, a login name and a first glitch, then compare each stage's URL after a fixed head and
 * fourteen time digits.
 */
#include "support/reportupload.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QSysInfo>
#include <climits>
#include <cstring>

#include "fake_http.h"
#include "net_sandbox.h"
#include "support/datetime.h"
#include "support/registry.h"
#include "support/sysinfo.h"
#include "support/textutil.h"
#include "support/uiutil.h"

namespace {

// Fills the reply buffer directly, so acceptance can be tested without a request. An empty reply
// skips AppendHttpBytes because a zero-length append returns false, which would fail the
// assertion.
void SetReply(const QByteArray& reply) {
  ResetHttpBuffer();
  if (!reply.isEmpty()) {
    ASSERT_TRUE(AppendHttpBytes(reinterpret_cast<const std::uint8_t*>(reply.constData()),
                                static_cast<int>(reply.size())));
  }
  // The zero byte ends the reply as IsReportAccepted reads it, so a zero inside a reply cuts it
  // short.
  ASSERT_TRUE(AppendHttpByte(0));
}

class ReportUploadTest : public NetSandbox {
 protected:
  void SetUp() override {
    NetSandbox::SetUp();
    zeph::SetHttpClient(&m_client);  // after the reset, which uninstalls it
  }
  // Each request takes the next queued response; gets, lastTimeouts, lastLimit and getAgents
  // record what the code sent.
  FakeHttpClient m_client;
};

TEST(QueryPacking, Numbers) {
  struct Case {
    int value;
    const char* text;
  };
  const Case cases[] = {{0, "A"},
                        {7, "H"},
                        {9, "J"},
                        {10, "1A"},
                        {12, "1C"},
                        {1000, "100A"},
                        {-1, "-B"},
                        {-5, "-F"},
                        {INT_MAX, "214748364H"},
                        {INT_MIN, "-214748364I"}};
  for (const Case& c : cases) {
    EXPECT_EQ(FormatQueryNumber(c.value), QString::fromLatin1(c.text)) << c.value;
  }
}

// 0 to 25 map to A to Z, 26 to 35 map to 0 to 9, and 36 to 61 map to a to z. The last two cases
// show that 62 wraps to A and that -1 also gives A.
TEST(QueryPacking, Base62Digits) {
  const struct {
    int v;
    char16_t digit;
  } cases[] = {{0, u'A'},  {25, u'Z'}, {26, u'0'}, {35, u'9'},
               {36, u'a'}, {61, u'z'}, {62, u'A'}, {-1, u'A'}};
  for (const auto& c : cases) EXPECT_EQ(Base62Digit(c.v), c.digit) << c.v;
}

TEST(QueryPacking, ScrambledText) {
  struct Case {
    QString text;
    int maxLength;
    const char* scrambled;
  };
  // Letters and digits are mirrored (a to z, 0 to 9) and a space becomes a hyphen. Other
  // characters become a dot followed by code characters, more of them for wider characters. A
  // maxLength of 0 or -1 sets no limit, while 3 drops the whole ".M" rather than half of it.
  const Case cases[] = {
      {QStringLiteral("abc"), 0, "zyx"},
      {QStringLiteral("Zap 09"), 0, "Azk-90"},
      {QStringLiteral("-._!~"), 0, ".M.N.0.A.5"},
      {QStringLiteral("\u00A3\u00E9\t"), 0, ".6.aDl.aAJ"},
      {QStringLiteral("\uFFFF"), 0, ".rDB"},
      // The output stops before a character whose whole encoding does not fit.
      {QStringLiteral("ab-c"), 3, "zy"},
      {QStringLiteral("ab-c"), 4, "zy.M"},
      {QStringLiteral("ab-c"), -1, "zy.Mx"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScrambleQueryText(c.text, c.maxLength), QString::fromLatin1(c.scrambled))
        << c.text.toStdString();
  }
  // q mirrors to j, and the 220 limit cuts the 300 characters to exactly 220.
  const QString longText(300, u'q');
  EXPECT_EQ(ScrambleQueryText(longText, 220), QString(220, u'j'));
  // Nothing needs escaping in a query.
  QString all;
  // Every code from 1 to 399 must come out as letters, digits, dot, hyphen or underscore.
  for (char16_t c = 1; c < 400; ++c) all += QChar(c);
  for (QChar c : ScrambleQueryText(all, 0)) {
    EXPECT_TRUE(c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_') << int(c.unicode());
  }
}

// Time digits are zero-padded as year, month, day, hour, minute and second. In the cases shown, a
// version value is accepted when its digits read 336 wherever the dot stands, and refused when it
// is empty or has a trailing letter.
TEST(QueryPacking, VersionAndTimeDigits) {
  QString text;
  FormatVersionCode(text);
  EXPECT_EQ(text, QStringLiteral("0336"));
  FormatTimeDigits(CTime::FromLocal(2026, 12, 8, 9, 5, 7), text);
  EXPECT_EQ(text, QStringLiteral("20261208090507"));
  EXPECT_EQ(DetectInstallerKind(), 0);
  for (const char* yes : {"3.36", "336", "33.6"}) EXPECT_TRUE(IsCurrentVersionValue(yes)) << yes;
  for (const char* no : {"3.37", "", "3.36a"}) EXPECT_FALSE(IsCurrentVersionValue(no)) << no;
}

// The body tag and ReportOK match in any letter case, and markup and line breaks between them are
// skipped. A space inside the tag or the word, a closing body tag first, or a missing body tag all
// refuse the reply.
TEST(ReportReply, AcceptedOnlyWhenTheBodyBeginsWithReportOk) {
  struct Case {
    const char* reply;
    bool accepted;
  };
  const Case cases[] = {
      {"<html><body><p>\r\n<br> reportok</p></body></html>", true},
      {"<BODY>ReportOK", true},
      {"<html>< Body>ReportOK</Body>", false},
      {"<html><body></body>ReportOK</html>", false},
      {"ReportOK", false},
      {"<body>Report OK</body>", false},
      {"<body><p", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SetReply(c.reply);
    EXPECT_EQ(IsReportAccepted(), c.accepted) << c.reply;
  }
  // The reply ends at its first zero byte.
  SetReply(QByteArray("<body>\0ReportOK", 15));
  EXPECT_FALSE(IsReportAccepted());
  // With no buffer at all the reply counts as refused.
  FreeHttpBuffer();
  EXPECT_FALSE(IsReportAccepted());
}

// Capacity grows in whole steps of 10000: asking for 5 gives 10000, 15000 gives 20000, and 95000
// gives 100000. A request past the limit fails and keeps the old capacity. Growing keeps the bytes
// already held.
TEST(ReportReply, TheBufferGrowsInStepsAndStopsAtTheLimit) {
  FreeHttpBuffer();
  EXPECT_TRUE(GrowHttpBuffer(5));
  EXPECT_EQ(g_httpCapacity, 10000);
  EXPECT_TRUE(GrowHttpBuffer(15000));
  EXPECT_EQ(g_httpCapacity, 20000);
  EXPECT_TRUE(GrowHttpBuffer(95000));
  EXPECT_EQ(g_httpCapacity, 100000);
  EXPECT_FALSE(GrowHttpBuffer(zeph::kHttpReplyLimit + 2));
  EXPECT_EQ(g_httpCapacity, 100000);
  const std::uint8_t bytes[] = {1, 2, 3};
  EXPECT_FALSE(AppendHttpBytes(bytes, 0));
  EXPECT_TRUE(AppendHttpBytes(bytes, 3));
  EXPECT_TRUE(GrowHttpBuffer(250000));
  EXPECT_EQ(g_httpLength, 3);
  EXPECT_EQ(g_httpBuffer[2], 3);
  FreeHttpBuffer();
  EXPECT_EQ(g_httpCapacity, 0);
  EXPECT_EQ(g_httpBuffer, nullptr);
}

// The length counts the terminating zero, so "hello" leaves 6 and "hi" leaves 3. Failed results
// leave nothing. A Content-Length past the limit is refused whatever the body holds.
TEST_F(ReportUploadTest, BlockingGetResults) {
  auto withLength = [](const QByteArray& length, const QByteArray& body) {
    zeph::HttpResponse response = FakeHttpClient::Answer(body);
    response.hasContentLength = true;
    response.contentLength = length;
    return response;
  };
  zeph::HttpResponse tooLarge = FakeHttpClient::Answer({});
  tooLarge.tooLarge = true;
  struct Case {
    const char* name;
    zeph::HttpResponse response;
    int result;
    int length;
  };
  const Case cases[] = {
      {"a reply", withLength("5", "hello"), kHttpResultOk, 6},
      {"no Content-Length", FakeHttpClient::Answer("hi"), kHttpResultOk, 3},
      {"announced as empty", withLength("0", ""), kHttpResultEmpty, 0},
      {"announced beyond the limit", withLength("999999999", "hi"), kHttpResultTooLarge, 0},
      {"cut off by the client", tooLarge, kHttpResultTooLarge, 0},
      {"longer than the limit", FakeHttpClient::Answer(QByteArray(zeph::kHttpReplyLimit + 1, 'x')),
       kHttpResultTooLarge, 0},
      {"no answer", zeph::HttpResponse{}, kHttpResultNoConnection, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreeHttpBuffer();
    m_client.responses = {c.response};
    EXPECT_EQ(HttpGetToBuffer(QStringLiteral("http://127.0.0.1:1/x"), true, false, false),
              c.result);
    EXPECT_EQ(g_httpLength, c.length);
    // Growth in steps must still stay within twice the largest reply.
    EXPECT_LE(g_httpCapacity, 2 * (zeph::kHttpReplyLimit + 1));
    // The call depth must return to 0 on every path, the failing ones included.
    EXPECT_EQ(g_callDepth, 0);
  }
  EXPECT_EQ(m_client.lastTimeouts.connectMs, 5000);
  EXPECT_EQ(m_client.lastTimeouts.receiveMs, 5000);
  EXPECT_EQ(m_client.lastLimit, zeph::kHttpReplyLimit);
  EXPECT_EQ(m_client.getAgents.value(0), QStringLiteral("InetURL/1.0"));

  // The probe tells a missing server from a missing internet.
  m_client.gets.clear();
  // With the probe on, a failed first request is followed by a second one. Its answer "site" shows
  // the internet works, so the server alone is unreachable.
  m_client.responses = {zeph::HttpResponse{}, FakeHttpClient::Answer("site")};
  EXPECT_EQ(HttpGetToBuffer(QStringLiteral("http://127.0.0.1:1/x"), true, true, false),
            kHttpResultServerUnreachable);
  m_client.responses.clear();
  EXPECT_EQ(HttpGetToBuffer(QStringLiteral("http://127.0.0.1:1/x"), true, true, false),
            kHttpResultNoConnection);
  // Each of the two probing calls sent two requests.
  EXPECT_EQ(m_client.gets.size(), 4);

  // An address without a server is never sent.
  m_client.gets.clear();
  // A query with no scheme or host fails before any request is made.
  EXPECT_EQ(HttpGetToBuffer(QStringLiteral("?.1D0336"), true, false, false),
            kHttpResultNoConnection);
  EXPECT_TRUE(m_client.gets.isEmpty());
}

// SetUp points the code at a local server, fixes the login name "jo" and the start time, and
// records a first glitch for the report. TearDown puts back the system code it replaced.
class GlitchUploadTest : public ReportUploadTest {
 protected:
  void SetUp() override {
    ReportUploadTest::SetUp();
    SetWebServer(QStringLiteral("http://127.0.0.1:8080"));
    SetLoginNameSource([] { return QStringLiteral("jo"); });
    m_oldSystemCode = g_systemCode;
    g_systemCode = QStringLiteral("0gb0");
    g_startTime = CTime::FromLocal(2026, 3, 2, 8, 0, 0);
    // A glitch as the log records it, with two values and a message.
    g_firstGlitchCode = 21817;
    g_firstGlitchNumber = 1;
    g_firstGlitchValueCount = 2;
    g_firstGlitchValues[0] = 3;
    g_firstGlitchValues[1] = -12;
    g_firstGlitchMessage = QStringLiteral("bad alloc");
  }
  void TearDown() override {
    g_systemCode = m_oldSystemCode;
    ReportUploadTest::TearDown();
  }

  static QString Head() {
    // ".1D0336" carries the version code 0336 that FormatVersionCode produces.
    return QStringLiteral("http://127.0.0.1:8080/cgi-bin/report.cgi?.1D0336");
  }
  // The head's own time digits are the time of sending: checked apart.
  static QString AfterHead(const QString& url) { return url.mid(Head().size() + 14); }

  QString m_oldSystemCode;
};

// The expected privilege letter follows the real user's level, with U when none of the three
// listed levels applies.
TEST_F(GlitchUploadTest, ThreeStagesEachAcceptedBeforeTheNext) {
  QString privilege = QStringLiteral("U");
  switch (GetUserPrivilegeLevel()) {
    case kPrivilegeStandardUser:
      privilege = QStringLiteral("S");
      break;
    case kPrivilegeAdministrator:
      privilege = QStringLiteral("A");
      break;
    case kPrivilegeElevated:
      privilege = QStringLiteral("E");
      break;
  }
  m_client.responses = {FakeHttpClient::Accepted(), FakeHttpClient::Accepted(),
                        FakeHttpClient::Accepted()};
  // These are set before sending to show that the upload does not overwrite them.
  g_fileStatus = kFileIllegalValue;
  g_fileLineNumber = 12;
  SendGlitchReport(1234);

  ASSERT_EQ(m_client.gets.size(), 3);
  for (const QString& url : m_client.gets) {
    EXPECT_TRUE(url.startsWith(Head())) << url.toStdString();
    EXPECT_TRUE(url.mid(Head().size(), 14).toLongLong() > 20000000000000) << url.toStdString();
  }
  // Stage one packs code 21817 as 2181H, number 1 as B, the count 2 as C, the values 3 and -12 as
  // D and -1C, then "bad alloc" scrambled.
  EXPECT_EQ(AfterHead(m_client.gets[0]),
            QStringLiteral("A0gb0") + privilege + QStringLiteral("2181HBCD-1Cyzw-zoolx"));
  // The call stack holds the upload itself, after its second stage began.
  EXPECT_EQ(AfterHead(m_client.gets[1]), QStringLiteral("ZB3001A11A") +
                                             ScrambleQueryText(QSysInfo::machineHostName(), 60) +
                                             QStringLiteral("_ql"));
  // No usage file: the runs are its status -2.
  EXPECT_EQ(AfterHead(m_client.gets[2]), QStringLiteral("Y20260302080000123E-CAA"));
  // The save or load that was under way still reports its own failure.
  EXPECT_EQ(g_fileStatus, kFileIllegalValue);
  EXPECT_EQ(g_fileLineNumber, 12);
  EXPECT_FALSE(g_savedCursor.has_value()) << "the wait cursor is gone";
  EXPECT_EQ(g_callDepth, 0);
}

// The six rows hold action codes 0 and 1 at several times of day across two dates.
TEST_F(GlitchUploadTest, TheThirdStageCarriesTheUsageStatistics) {
  const QByteArray rows =
      "Time,Date,Action,Version,User\r\n"
      "9:00.00,1 March 2026,0,336,\"jo\"\r\n"
      "9:00.00,1 March 2026,1,336,\"jo\"\r\n"
      "10:00.00,1 March 2026,0,336,\"jo\"\r\n"
      "11:00.00,1 March 2026,1,336,\"jo\"\r\n"
      "12:00.00,1 March 2026,1,336,\"jo\"\r\n"
      "8:00.00,2 March 2026,1,336,\"jo\"\r\n";
  WriteBytes(UsageLogPath(), rows);
  m_client.responses = {FakeHttpClient::Accepted(), FakeHttpClient::Accepted(),
                        FakeHttpClient::Accepted()};
  SendGlitchReport(7);
  ASSERT_EQ(m_client.gets.size(), 3);
  // The argument 7 packs as H after the start time, and row times follow as fourteen digits each.
  EXPECT_EQ(AfterHead(m_client.gets[2]),
            QStringLiteral("Y20260302080000HBBB") + QStringLiteral("20260301090000") +
                QStringLiteral("20260301100000") + QStringLiteral("20260301110000") +
                QStringLiteral("20260301090000"));
}

// Each stage is sent only after the one before it is accepted. The failed step logged under code
// 30010 differs between a refusal (4) and no answer (3) at stage one.
TEST_F(GlitchUploadTest, ARefusedOrFailedStageEndsTheUpload) {
  struct Case {
    const char* name;
    std::deque<zeph::HttpResponse> responses;
    int sent;
    int failedStep;
  };
  const Case cases[] = {
      {"stage 1 refused", {FakeHttpClient::Answer("<body>Sorry</body>")}, 1, 4},
      {"stage 1 unanswered", {}, 1, 3},
      {"stage 2 refused", {FakeHttpClient::Accepted(), FakeHttpClient::Answer("nope")}, 2, 6},
      {"stage 3 refused",
       {FakeHttpClient::Accepted(), FakeHttpClient::Accepted(), FakeHttpClient::Answer("x")},
       3,
       8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_client.gets.clear();
    m_client.responses = c.responses;
    // Clearing the log means a matching record can only come from this case.
    ResetLogState();
    SendGlitchReport(1);
    EXPECT_EQ(m_client.gets.size(), c.sent);
    bool found = false;
    for (int i = 0; i < g_logCapacity; ++i) {
      found = found || (g_logCodes[i] == 30010 && g_logValues[i] == c.failedStep + kLogFailed);
    }
    EXPECT_TRUE(found) << "record (30010, " << c.failedStep << ", 7000)";
    EXPECT_FALSE(g_savedCursor.has_value());
    EXPECT_EQ(g_callDepth, 0);
  }
}

TEST_F(GlitchUploadTest, NothingIsSentWhenSwitchedOffOrWithoutAServer) {
  g_glitchReportOff = 1;
  SendGlitchReport(1);
  EXPECT_TRUE(m_client.gets.isEmpty());

  g_glitchReportOff = 0;
  // With the internet state reset, the empty WebServer setting leaves no server, so the upload
  // stops before any request.
  ResetInternetState();
  ASSERT_EQ(WriteMachineSetting(QStringLiteral("WebServer"), QString()), 1);
  SendGlitchReport(1);
  EXPECT_TRUE(m_client.gets.isEmpty());
  EXPECT_EQ(g_callDepth, 0);
}

// The hook makes the first ReportGlitch start the upload; the second glitch adds no requests, so
// there are still three. The first URL packs code 20101 as 2010B, number 3 as D, one value as B
// and the value 5 as F.
TEST_F(GlitchUploadTest, TheFirstGlitchOfARunStartsTheUpload) {
  InstallUploadLogHook();
  m_client.responses = {FakeHttpClient::Accepted(), FakeHttpClient::Accepted(),
                        FakeHttpClient::Accepted()};
  SetGlitchValue(5);
  ReportGlitch(20101, 3);
  ReportGlitch(20102, 4);
  ASSERT_EQ(m_client.gets.size(), 3);
  EXPECT_TRUE(
      AfterHead(m_client.gets[0]).contains(QStringLiteral("2010B") + u'D' + QStringLiteral("BF")))
      << m_client.gets[0].toStdString();
}

}  // namespace
