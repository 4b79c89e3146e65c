/*
 * Tests the support log: a ring of records holding a code and a stored value, a shadow call stack
 * driven by those values, glitch reports appended to a numbered .err file, an optional per-run
 * .log file, the choice of log folder, the stored options, probes and observers. The fixture
 * points HOME, the XDG folders and TMPDIR into a fresh temporary root, sets TZ to UTC, installs a
 * scripted presenter, and fixes the log folder and start time. TearDown undoes all of it in
 * reverse order. Each test drives the log through its public calls, then checks its globals and
 * the CR LF lines of the files it wrote. Table-driven tests call ResetLogState between cases so
 * that each case starts from program-start state.
 */
#include "support/log.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <ctime>
#include <functional>
#include <optional>
#include <ostream>
#include <thread>
#include <utility>
#include <vector>

#include "common/platformdoubles.h"
#include "common/statereset.h"
#include "platform/presenter.h"
#include "support/appservices.h"
#include "support/constants.h"
#include "support/sysinfo.h"

// Readable texts in failure messages.
static void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace {

// One drawing open in the application.
class FakeApp final : public IAppServices {
 public:
  // The path and item count below reappear word for word as the Pathname and Number of items lines
  // that FirstGlitchWritesReportAndDescriptions expects.
  bool HasActiveDocument() const override { return true; }
  QString GetActiveDocumentPath() const override {
    return QStringLiteral("/home/pupil/Drawings/house.zpd");
  }
  int GetActiveDocumentItemCount() const override { return 17; }
};

// Every test runs in its own home, config, data and temporary folders, in UTC, and leaves
// the log as at program start.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every folder below is derived from m_root, so nothing else can go on without a usable
    // temporary directory.
    ASSERT_TRUE(m_root.isValid());
    m_home = MakeFolder(QStringLiteral("home"));
    m_logs = MakeFolder(QStringLiteral("logs"));
    SetEnv("HOME", m_home);
    SetEnv("XDG_CONFIG_HOME", Path(QStringLiteral("config")));
    SetEnv("XDG_DATA_HOME", Path(QStringLiteral("data")));
    SetEnv("XDG_CACHE_HOME", Path(QStringLiteral("cache")));
    SetEnv("TMPDIR", MakeFolder(QStringLiteral("tmp")));
    // "UTC0" is a POSIX TZ value naming UTC with a zero offset. SetZone calls tzset so the C
    // library rereads it. The report's "Time zone: 0:00.00" line and kStartLine both depend on
    // this.
    SetZone("UTC0");
    // Saved so that tests that change the current folder, such as FilesFallBackToTheCurrentFolder,
    // are undone in TearDown.
    m_oldCurrent = QDir::currentPath();
    // The environment is redirected before this reset, so anything the reset reads from these
    // variables sees the temporary folders.
    ResetThroughSupport();
    zeph::SetPresenter(&m_presenter);
    // Assigned after the reset so that the reset cannot clear it; reports written without another
    // folder set land in m_logs.
    g_logFolder = m_logs;
    // With TZ at UTC this yields kStartLine. Hour 9 is shown without a leading zero, minutes and
    // seconds are 05 and 07, and the day and month are 8 December.
    g_startTime = CTime::FromLocal(2026, 12, 8, 9, 5, 7);
  }

  // The current folder is restored first, because a test may have left it in a folder that no
  // longer exists.
  void TearDown() override {
    QDir::setCurrent(m_oldCurrent);
    ResetThroughSupport();
    // Services and presenter are detached so that a later test never reaches this test's FakeApp
    // or m_presenter after they are destroyed.
    SetAppServices(nullptr);
    zeph::SetPresenter(nullptr);
    g_startTime = CTime();
    // Variables are restored in reverse order. TZ can be saved several times, once by SetUp and
    // again by each SetZone in MachineBlockVariants, so the entry saved first, which holds the
    // value from before the test, is applied last and wins.
    for (auto it = m_savedEnv.rbegin(); it != m_savedEnv.rend(); ++it) {
      if (it->second) {
        qputenv(it->first.constData(), *it->second);
      } else {
        qunsetenv(it->first.constData());
      }
    }
    // Makes the C library reread the restored TZ; without this it would keep the zone of the last
    // case.
    tzset();
  }

  QString Path(const QString& name) const { return m_root.filePath(name); }
  // mkpath also makes missing parents. Its result is ignored, so the path is returned even when
  // the folder could not be made.
  QString MakeFolder(const QString& name) const {
    QDir().mkpath(Path(name));
    return Path(name);
  }
  // Each call appends the old value before overwriting. Repeated calls for one name are therefore
  // all undone by the reverse walk in TearDown.
  void SetEnv(const char* name, const QString& value) {
    std::optional<QByteArray> old;
    // qEnvironmentVariableIsSet tells an unset variable apart from an empty one, so TearDown can
    // unset the variable instead of setting it to "".
    if (qEnvironmentVariableIsSet(name)) old = qgetenv(name);
    m_savedEnv.emplace_back(name, old);
    qputenv(name, value.toUtf8());
  }
  void SetZone(const QString& zone) {
    SetEnv("TZ", zone);
    tzset();
  }

  // A missing or unreadable file gives an empty array, so checks on content fail instead of
  // stopping the test.
  static QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // The file's lines; every line must end in CR LF.
  static QStringList Lines(const QString& path) {
    // Equal counts of "\n" and "\r\n" mean every LF is preceded by a CR.
    const QString text = QString::fromUtf8(ReadBytes(path));
    EXPECT_EQ(text.count(u'\n'), text.count(QStringLiteral("\r\n")))
        << "bare line end in " << path.toStdString();
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // A file ending in CR LF splits into a trailing empty string, which is dropped. Only one is
    // dropped, so a final blank line still shows up as "".
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
  }
  // WriteOnly truncates an existing file. An ASSERT inside a void helper returns only from the
  // helper, and the test goes on.
  static void Fill(const QString& path, const QString& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
  }
  // The lines of the machine block that the first report of a run appends.
  QStringList MachineBlock() {
    // On a fresh log this is the run's first report, which is the one that appends the machine
    // block.
    ReportGlitch(2101, 1);
    const QStringList lines = Lines(g_glitchFilePath);
    // QStringList::indexOf with a regular expression needs the whole line to match, so this finds
    // the block's first line.
    const qsizetype first =
        lines.indexOf(QRegularExpression(QStringLiteral("Current machine: .*")));
    // The first empty line at or after the block start marks the block's end.
    const qsizetype end = lines.indexOf(QString(), first);
    // When either line is missing the result is empty, so callers check the size before indexing.
    return first < 0 || end < 0 ? QStringList() : lines.mid(first, end - first);
  }

  // QTemporaryDir deletes the whole tree when the fixture is destroyed, which happens after
  // TearDown has run.
  QTemporaryDir m_root;
  QString m_home;
  QString m_logs;
  QString m_oldCurrent;
  zeph::ScriptedPresenter m_presenter;
  // Holds each variable name with its value from before the change, or nullopt if it was unset, in
  // the order SetEnv saw them.
  std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_savedEnv;
};

// Matches the shape of kStartLine, H:MM.SS, three spaces, day, month name, four-digit year, for
// time lines written at report time that cannot be compared literally.
const QRegularExpression kTimeLine(
    QStringLiteral("^\\d{1,2}:\\d\\d\\.\\d\\d   \\d{1,2} [A-Z][a-z]+ \\d{4}$"));
// The text that the start time set in SetUp produces under UTC.
const QString kStartLine = QStringLiteral("9:05.07   8 December 2026");

// The three arguments of a LogAction call, in call order.
struct Record {
  int code;
  int phase;
  int value;
};

// For a code of 1000 or more with a phase below 1000, the stored value is value plus phase: 7000 +
// 3 = 7003, and 2000 + (-5) = 1995. A phase of 1000 or more is stored alone: 1500. A code below
// 1000 stores only the phase, so 999 with phase 3 and value 7000 stores 3.
TEST_F(LogTest, StoredValueFollowsCodeAndPhase) {
  struct Case {
    const char* name;
    Record record;
    int stored;
  };
  const Case cases[] = {
      {"failure step adds its group", {1234, 3, 7000}, 7003},
      {"phase of 1000 or more stands alone", {1234, 1500, 7000}, 1500},
      {"number keeps its phase", {0, 42, 0}, 42},
      {"code below 1000 ignores the value", {999, 3, 7000}, 3},
      {"normal exit", {1234, 0, 1000}, 1000},
      {"negative phase", {1234, -5, 2000}, 1995},
  };
  // The reset empties the ring, so each case's single record lands at index 0.
  for (const Case& c : cases) {
    ResetLogState();
    LogAction(c.record.code, c.record.phase, c.record.value);
    // The ring has its full capacity once the first record is taken.
    ASSERT_EQ(g_logCapacity, kLogRingSize) << c.name;
    EXPECT_EQ(g_logCodes[0], c.record.code) << c.name;
    EXPECT_EQ(g_logValues[0], c.stored) << c.name;
    EXPECT_EQ(g_logPosition, 1) << c.name;
    EXPECT_EQ(g_logActionCount, 1) << c.name;
  }
}

// From the cases: value 0 with a new code opens an entry; the same code with a step or a 2000
// value updates the open entry's stored value, for example 2000 + 2 = 2002; 1000, 7000, 8000 and
// 9000 close it; 5000 changes nothing; codes below 1000 are ignored. On an empty stack an exit
// does not push.
TEST_F(LogTest, ShadowCallStackFollowsValueGroups) {
  struct Case {
    const char* name;
    std::vector<Record> records;
    std::vector<int> depths;                // after each record
    std::vector<std::pair<int, int>> open;  // (code, stored value) from the outermost
  };
  // In the minor-failure case, 2102 with 5000 is not pushed. In the "another function" case, 2102
  // with 7000 is pushed. The value decides this, not only the code.
  const Case cases[] = {
      {"nested entry and exit",
       {{2101, 0, 0}, {2102, 0, 0}, {2102, 0, 1000}, {2101, 0, 1000}},
       {1, 2, 1, 0},
       {}},
      {"steps and handled problems update the open entry",
       {{2101, 0, 0}, {2101, 3, 0}, {2101, 2, 2000}},
       {1, 1, 1},
       {{2101, 2002}}},
      {"minor failures leave the stack",
       {{2101, 0, 0}, {2101, 4, 5000}, {2102, 1, 5000}},
       {1, 1, 1},
       {{2101, 0}}},
      {"failure, memory and invalid-state exits close",
       {{2101, 0, 0},
        {2101, 3, 7000},
        {2102, 0, 0},
        {2102, 1, 8000},
        {2103, 0, 0},
        {2103, 0, 9000}},
       {1, 0, 1, 0, 1, 0},
       {}},
      {"exits on an empty stack push nothing",
       {{2101, 0, 1000}, {2101, 3, 7000}, {2101, 2, 5000}},
       {0, 0, 0},
       {}},
      {"another function is pushed whatever its value",
       {{2101, 0, 0}, {2102, 2, 7000}},
       {1, 2},
       {{2101, 0}, {2102, 7002}}},
      {"records below 1000 leave the stack",
       {{2101, 0, 0}, {0, 5, 0}, {2, 0, 0}, {3, 2101, 0}, {999, 0, 0}},
       {1, 1, 1, 1, 1},
       {{2101, 0}}},
  };
  // The depth is checked after every record, and the entries still open are compared from index 0,
  // the outermost, upward.
  for (const Case& c : cases) {
    ResetLogState();
    for (size_t i = 0; i < c.records.size(); ++i) {
      LogAction(c.records[i].code, c.records[i].phase, c.records[i].value);
      EXPECT_EQ(g_callDepth, c.depths[i]) << c.name << ", record " << i;
    }
    ASSERT_EQ(g_callDepth, static_cast<int>(c.open.size())) << c.name;
    for (size_t i = 0; i < c.open.size(); ++i) {
      EXPECT_EQ(g_callCodes[i], c.open[i].first) << c.name;
      EXPECT_EQ(g_callPhases[i], c.open[i].second) << c.name;
    }
  }
}

// Codes 3000 to 3000 + depth - 1 fill the stack. The expected top, 3018, assumes a depth of
// nineteen.
TEST_F(LogTest, ShadowCallStackStopsAtNineteen) {
  for (int i = 0; i < kCallStackDepth; ++i) LogAction(3000 + i, 0, 0);
  ASSERT_EQ(g_callDepth, kCallStackDepth);
  LogAction(4000, 0, 0);
  EXPECT_EQ(g_callDepth, kCallStackDepth);
  // The extra 4000 entry was dropped when the stack was full, so the last slot still holds the
  // nineteenth code.
  EXPECT_EQ(g_callCodes[kCallStackDepth - 1], 3018);
  LogAction(3018, 5, 0);  // the top still takes its steps
  EXPECT_EQ(g_callPhases[kCallStackDepth - 1], 5);
  LogAction(3018, 0, 1000);
  EXPECT_EQ(g_callDepth, kCallStackDepth - 1);
}

// kLogRingSize + 1 numbers overwrite slot 0 once, so the position wraps to 1 and the oldest
// record, "# 1", is lost. The report therefore starts its records at "# 2".
TEST_F(LogTest, RingKeepsTheLastTenThousand) {
  for (int i = 1; i <= kLogRingSize + 1; ++i) LogNumber(i);
  EXPECT_EQ(g_logActionCount, kLogRingSize + 1);
  // One past the ring size: the write position has wrapped round to slot 1.
  EXPECT_EQ(g_logPosition, 1);

  ReportGlitch(2101, 1);
  const QStringList lines = Lines(g_glitchFilePath);
  // Two header lines, kLogRingSize record lines, then five trailer lines: time, total, missing,
  // glitch number, blank.
  ASSERT_GE(lines.size(), kLogRingSize + 7);
  EXPECT_EQ(lines[0], QStringLiteral(">ZP336"));
  EXPECT_EQ(lines[1], kStartLine);
  EXPECT_EQ(lines[2], QStringLiteral("# 2"));
  EXPECT_EQ(lines[kLogRingSize + 1], QStringLiteral("# 10001"));
  EXPECT_TRUE(kTimeLine.match(lines[kLogRingSize + 2]).hasMatch())
      << lines[kLogRingSize + 2].toStdString();
  EXPECT_EQ(lines[kLogRingSize + 3], QStringLiteral("Total log actions: 10001"));
  // The missing count is total minus ring size: 10001 - 10000 = 1.
  EXPECT_EQ(lines[kLogRingSize + 4], QStringLiteral("Missing log actions: 1"));
  EXPECT_EQ(lines[kLogRingSize + 5], QStringLiteral("Glitch number 2101, 1"));
  EXPECT_EQ(lines[kLogRingSize + 6], QString());
  // The report empties the ring.
  EXPECT_EQ(g_logActionCount, 0);
  EXPECT_EQ(g_logPosition, 0);
}

// Hooks and globals set below supply every description line, so the whole report can be compared
// line by line.
TEST_F(LogTest, FirstGlitchWritesReportAndDescriptions) {
  FakeApp app;
  SetAppServices(&app);
  g_userName = QStringLiteral("Ann Pupil");
  g_programFolder = QStringLiteral("/opt/zephorin/");
  g_documentsFolder = QStringLiteral("/home/pupil/Documents");
  LogHooks& hooks = GetLogHooks();
  // Each hook is replaced for this test only; TearDown's reset runs before the next test.
  hooks.machineDescription = [] { return QStringLiteral("Debian GNU/Linux 12, x86_64"); };
  hooks.displayColourMode = [] { return 2; };
  hooks.screenWidth = [] { return 1280; };
  hooks.screenHeight = [] { return 1024; };
  hooks.knownPrinters = [] {
    return QStringList{QStringLiteral("Inkjet"), QStringLiteral("Laser")};
  };
  hooks.selectedPrinter = [] { return 1; };

  LogAction(2101, 0, 0);
  LogNumber(7);
  LogString(QStringLiteral("Größe ✓"));
  LogAction(1, 0, 0);  // information blocks stay out of glitch reports
  LogAction(2, 9, 0);
  LogAction(5, 3, 0);
  // Code 3 is written as a glitch line: it shows "# Glitch 2000,0", followed by the message and
  // values that are pending when the report is written.
  LogAction(3, 2000, 0);
  // Stored as 7000 + 2 = 7002. It closes the 2101 entry and appears as ": 2101,7002".
  LogAction(2101, 2, 7000);
  SetGlitchValue(5);
  SetGlitchValue(-3);
  SetGlitchMessage(QStringLiteral("Index 12 of 10"));
  ReportGlitch(2101, 2);

  // The report goes to the first free name in the fixture's logs folder.
  EXPECT_EQ(g_glitchFilePath, m_logs + QStringLiteral("/Zeph.err"));
  QStringList lines = Lines(g_glitchFilePath);
  ASSERT_GT(lines.size(), 20);
  EXPECT_TRUE(kTimeLine.match(lines[12]).hasMatch()) << lines[12].toStdString();
  EXPECT_TRUE(lines[21].startsWith(QStringLiteral("User name: "))) << lines[21].toStdString();
  // The expected report has eight records in its total: the information record of code 1 is
  // counted but not listed. Colour mode 2 is shown as 16,777,216, printer index 1 as "Current
  // printer: 2", and the trailing slash of the program folder is dropped.
  lines[12] = QStringLiteral("<now>");
  lines[21] = QStringLiteral("<user>");
  const QStringList expected = {
      QStringLiteral(">ZP336"),
      kStartLine,
      QStringLiteral(": 2101,0"),
      QStringLiteral("# 7"),
      QStringLiteral("# Größe ✓"),
      QStringLiteral("# String 9"),
      QStringLiteral(": 5,3"),
      // A glitch record shows the context pending while the report is written.
      QStringLiteral("# Glitch 2000,0"),
      QStringLiteral("# Index 12 of 10"),
      QStringLiteral("# 5"),
      QStringLiteral("# -3"),
      QStringLiteral(": 2101,7002"),
      QStringLiteral("<now>"),
      QStringLiteral("Total log actions: 8"),
      QStringLiteral("Glitch number 2101, 2"),
      QStringLiteral("Glitch message: Index 12 of 10"),
      QStringLiteral("Glitch value: 5"),
      QStringLiteral("Glitch value: -3"),
      QString(),
      QStringLiteral("Current machine: Debian GNU/Linux 12, x86_64"),
      QStringLiteral("Computer name: ") + QSysInfo::machineHostName(),
      QStringLiteral("<user>"),
      QStringLiteral("Time zone: 0:00.00"),
      QStringLiteral("Number of colours: 16,777,216"),
      QStringLiteral("Screen dimensions: 1280 x 1024"),
      QStringLiteral("Current printer: 2"),
      QStringLiteral("    Inkjet"),
      QStringLiteral("    Laser"),
      QString(),
      QStringLiteral("Version: Zephorin version 3.36 (Release)"),
      QStringLiteral("Build: 1278"),
      QStringLiteral("Program directory: /opt/zephorin"),
      QStringLiteral("Working directory: /home/pupil/Documents"),
      QString(),
      QStringLiteral("Name: Ann Pupil"),
      QString(),
      QStringLiteral("Pathname: /home/pupil/Drawings/house.zpd"),
      QStringLiteral("Number of items: 17"),
  };
  EXPECT_EQ(lines, expected);
  // Checks the raw bytes: the logged text is stored as UTF-8 and followed by CR LF.
  EXPECT_TRUE(ReadBytes(g_glitchFilePath)
                  .contains("# Gr\xc3\xb6\xc3\x9f"
                            "e \xe2\x9c\x93\r\n"));

  EXPECT_EQ(g_glitchCount, 1);
  EXPECT_EQ(g_firstGlitchCode, 2101);
  EXPECT_EQ(g_firstGlitchNumber, 2);
  // The first glitch keeps its own copy of the values. They remain after the pending context is
  // cleared.
  EXPECT_EQ(g_firstGlitchValueCount, 2);
  EXPECT_EQ(g_firstGlitchValues[1], -3);
  // The values are joined with ", " in the order they were set.
  EXPECT_EQ(g_firstGlitchValuesText, QStringLiteral("5, -3"));
  EXPECT_EQ(g_firstGlitchMessage, QStringLiteral("Index 12 of 10"));
  // The report consumed the context.
  EXPECT_EQ(g_glitchValueCount, 0);
  EXPECT_TRUE(g_glitchMessage.isEmpty());
}

// The report's TZ offset keeps the POSIX sign: "XXX-1" is shown as -1:00.00. Colour modes 0, 1 and
// 2 map to 16, 256 and 16,777,216; any other mode gives "unknown."; -1 gives no colour line. The
// screen line appears when either side is non-zero, and a printer of -1 gives "none" with no list.
TEST_F(LogTest, MachineBlockVariants) {
  struct Case {
    const char* name;
    const char* zone;
    int colourMode;
    int width;
    int height;
    int printer;
    QStringList printers;
    QStringList lines;  // after the computer and user names
  };
  // The lines field starts after the computer and user name lines; block.mid(3) below skips those
  // two and the machine line.
  const Case cases[] = {
      {"nothing known", "UTC0", -1, 0, 0, -1, {}, {"Time zone: 0:00.00", "Current printer: none"}},
      {"east of Greenwich",
       "XXX-1",
       0,
       640,
       0,
       0,
       {"Pdf"},
       {"Time zone: -1:00.00", "Number of colours: 16", "Screen dimensions: 640 x 0",
        "Current printer: 1", "    Pdf"}},
      {"west with minutes and seconds",
       "XXX+5:30:15",
       1,
       0,
       480,
       -1,
       {},
       {"Time zone: 5:30.15", "Number of colours: 256", "Screen dimensions: 0 x 480",
        "Current printer: none"}},
      {"other colour mode",
       "XXX-5:45",
       3,
       0,
       0,
       -1,
       {},
       {"Time zone: -5:45.00", "Number of colours: unknown.", "Current printer: none"}},
  };
  for (const Case& c : cases) {
    ResetLogState();
    // Set again after the reset so the report lands in the fixture's logs folder.
    g_logFolder = m_logs;
    SetZone(QString::fromLatin1(c.zone));
    LogHooks& hooks = GetLogHooks();
    // The hooks capture the current case by reference, so each iteration's hooks read that
    // iteration's fields.
    hooks.displayColourMode = [&c] { return c.colourMode; };
    hooks.screenWidth = [&c] { return c.width; };
    hooks.screenHeight = [&c] { return c.height; };
    hooks.selectedPrinter = [&c] { return c.printer; };
    hooks.knownPrinters = [&c] { return c.printers; };
    const QStringList block = MachineBlock();
    ASSERT_GE(block.size(), 3) << c.name;
    EXPECT_EQ(block[0], QStringLiteral("Current machine: ") + DescribeMachine()) << c.name;
    // Only the lines that depend on zone, colours, screen and printers are compared. The computer
    // and user names vary by host.
    EXPECT_EQ(block.mid(3), c.lines) << c.name;
  }
}

// The reports name the machine as the system describes it: a report written before start-up
// has detected the system works the description out itself.
TEST_F(LogTest, ReportsNameTheMachine) {
  // Asked of the system directly, with no description preset.
  const QString described = DescribeMachine();
  EXPECT_FALSE(described.isEmpty());
  EXPECT_NE(described, QStringLiteral("Unknown system"));
  ASSERT_FALSE(MachineBlock().isEmpty());
  // The second call's report adds no machine block, but the helper reads the whole file and finds
  // the block that the first call wrote.
  EXPECT_EQ(MachineBlock()[0], QStringLiteral("Current machine: ") + described);
  ResetLogState();
  g_logFolder = m_logs;
  // A preset description replaces the one worked out from the system.
  g_machineDescription = QStringLiteral("Test system [Kernel 1.2]");
  const QStringList block = MachineBlock();
  ASSERT_FALSE(block.isEmpty());
  EXPECT_EQ(block[0], QStringLiteral("Current machine: Test system [Kernel 1.2]"));
  g_machineDescription.clear();
}

// The upload hook gets the total number of records: three LogAction calls give 3.
TEST_F(LogTest, SecondGlitchAppendsWithoutBlocksOrUpload) {
  std::vector<std::int64_t> uploads;
  GetLogHooks().sendGlitchReport = [&uploads](std::int64_t total) { uploads.push_back(total); };
  for (int i = 0; i < 3; ++i) LogAction(2101, i, 0);
  ReportGlitch(2101, 1);
  const QString path = g_glitchFilePath;
  LogNumber(1);
  SetGlitchValue(8);
  ReportGlitch(2102, 4);

  // Only the first glitch of a run is uploaded; the second report makes no call.
  EXPECT_EQ(uploads, std::vector<std::int64_t>{3});
  EXPECT_EQ(g_glitchCount, 2);
  EXPECT_EQ(g_firstGlitchCode, 2101);
  EXPECT_EQ(g_glitchFilePath, path);
  // Both reports share one .err file; no numbered second file is made.
  EXPECT_EQ(QDir(m_logs).entryList(QDir::Files), QStringList{QStringLiteral("Zeph.err")});

  const QStringList lines = Lines(path);
  EXPECT_EQ(lines.count(QStringLiteral(">ZP336")), 2);
  EXPECT_EQ(lines.filter(QStringLiteral("Current machine:")).size(), 1);
  EXPECT_EQ(lines.filter(QStringLiteral("Version:")).size(), 1);
  EXPECT_EQ(lines.filter(QStringLiteral("Pathname:")).size(), 1);
  ASSERT_GE(lines.size(), 8);
  // The second report's last eight lines: header, start line, its one record, time, total, glitch
  // number, value, blank. It has no description blocks.
  QStringList tail = lines.mid(lines.size() - 8);
  EXPECT_TRUE(kTimeLine.match(tail[3]).hasMatch()) << tail[3].toStdString();
  tail[3] = QStringLiteral("<now>");
  const QStringList expected = {QStringLiteral(">ZP336"),
                                kStartLine,
                                QStringLiteral("# 1"),
                                QStringLiteral("<now>"),
                                QStringLiteral("Total log actions: 1"),
                                QStringLiteral("Glitch number 2102, 4"),
                                QStringLiteral("Glitch value: 8"),
                                QString()};
  EXPECT_EQ(tail, expected);
}

// The reports up to kGlitchReportLimit are written, and the last one ends with the closing line.
// Glitches after that change nothing in the file but are still counted.
TEST_F(LogTest, GlitchReportsStopAtTheLimitAndLaterOnesAreOnlyCounted) {
  std::vector<std::int64_t> uploads;
  GetLogHooks().sendGlitchReport = [&uploads](std::int64_t total) { uploads.push_back(total); };
  SetGlitchValue(41);
  ReportGlitch(2101, 7);
  // Together with the report above this makes exactly kGlitchReportLimit written reports.
  for (int i = 1; i < kGlitchReportLimit; ++i) ReportGlitch(2102, i);
  const QString path = g_glitchFilePath;
  const QByteArray atTheLimit = ReadBytes(path);
  // The limit line must be the last bytes in the file, including its CR LF.
  EXPECT_TRUE(atTheLimit.endsWith(
      "Glitch reports end here: later glitches of this run are only counted\r\n"));

  for (int i = 0; i < 5; ++i) {
    SetGlitchValue(99);
    SetGlitchMessage(QStringLiteral("dropped"));
    LogNumber(i);
    ReportGlitch(2103, i);
  }
  // Byte-for-byte equal: none of the five later glitches wrote anything.
  EXPECT_EQ(ReadBytes(path), atTheLimit);
  EXPECT_EQ(Lines(path).filter(QStringLiteral("Glitch number")).size(), kGlitchReportLimit);
  EXPECT_EQ(g_glitchCount, kGlitchReportLimit + 5);
  // Only the glitches past the limit are counted here, not all glitches.
  EXPECT_EQ(g_unwrittenGlitchCount, 5);
  // The first glitch and its single upload are as they were.
  EXPECT_EQ(g_firstGlitchCode, 2101);
  EXPECT_EQ(g_firstGlitchNumber, 7);
  EXPECT_EQ(g_firstGlitchValuesText, QStringLiteral("41"));
  EXPECT_EQ(uploads.size(), 1u);
  // Each unwritten glitch leaves its record in the ring and nothing pending.
  int glitchRecords = 0;
  // The last written report emptied the ring. The positions since then hold the five numbers (code
  // 0) and five glitch records (code 3), so ten slots are scanned and five of them match.
  for (int i = 0; i < g_logPosition; ++i) glitchRecords += g_logCodes[i] == 3 ? 1 : 0;
  EXPECT_EQ(glitchRecords, 5);
  EXPECT_EQ(g_glitchValueCount, 0);
  EXPECT_TRUE(g_glitchMessage.isEmpty());

  ResetLogState();
  EXPECT_EQ(g_unwrittenGlitchCount, 0);
}

// kGlitchValueLimit is ten; the eleventh value is dropped without error.
TEST_F(LogTest, EleventhGlitchValueIsIgnored) {
  for (int v = 1; v <= 11; ++v) SetGlitchValue(v);
  EXPECT_EQ(g_glitchValueCount, kGlitchValueLimit);
  ReportGlitch(2101, 1);
  const QStringList values =
      Lines(g_glitchFilePath).filter(QRegularExpression(QStringLiteral("^Glitch value: ")));
  ASSERT_EQ(values.size(), 10);
  EXPECT_EQ(values.first(), QStringLiteral("Glitch value: 1"));
  EXPECT_EQ(values.last(), QStringLiteral("Glitch value: 10"));
  EXPECT_EQ(g_firstGlitchValuesText, QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8, 9, 10"));
}

// A glitch reported while a report is still in progress is dropped: it is not counted, not
// uploaded and not shown.
TEST_F(LogTest, GlitchDuringReportIsIgnored) {
  int uploads = 0;
  LogHooks& hooks = GetLogHooks();
  hooks.machineDescription = [] {
    // Re-enters ReportGlitch in the middle of writing the machine block.
    ReportGlitch(998, 8);
    return QStringLiteral("M");
  };
  hooks.sendGlitchReport = [&uploads](std::int64_t) {
    ++uploads;
    ReportGlitch(999, 9);
  };
  // Turns on the message box, so the single box shown proves the nested glitches showed none.
  g_showGlitch = true;
  ReportGlitch(2101, 1);
  EXPECT_EQ(g_glitchCount, 1);
  EXPECT_EQ(uploads, 1);
  EXPECT_EQ(m_presenter.shown().size(), 1u);
  EXPECT_EQ(Lines(g_glitchFilePath).filter(QStringLiteral("Glitch number")),
            QStringList{QStringLiteral("Glitch number 2101, 1")});
  // Once the report is done, glitches count again.
  ReportGlitch(2102, 2);
  EXPECT_EQ(g_glitchCount, 2);
}

// A probe holds back every record, glitch value and report made under it, nested probes
// included, and tells whether any would have been written.
// An observer sees every record the log takes, in order, with the value the ring stores,
// past what the ring holds; none while a probe holds the log back, and none once taken away
// or after ResetLogState.
TEST_F(LogTest, AnObserverSeesEveryRecordBeyondTheRing) {
  // Static so that the capture-free lambdas below can reach it; it is cleared because it outlives
  // a single run of the test.
  static std::vector<std::pair<int, int>> seen;
  seen.clear();
  SetLogRecordObserverForTest([](int code, int value) { seen.emplace_back(code, value); });
  // Stored as 3 + kLogProgress, following the value-plus-phase rule.
  LogAction(2101, 3, kLogProgress);
  for (int i = 1; i <= kLogRingSize + 5; ++i) LogNumber(i);
  {
    const LogProbe probe;
    LogNumber(-1);
  }
  // One action plus kLogRingSize + 5 numbers gives kLogRingSize + 6. The number logged under the
  // probe is not seen.
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(kLogRingSize) + 6);
  EXPECT_EQ(seen.front(), std::make_pair(2101, 3 + kLogProgress));
  EXPECT_EQ(seen[1], std::make_pair(0, 1));
  EXPECT_EQ(seen.back(), std::make_pair(0, kLogRingSize + 5));
  SetLogRecordObserverForTest(nullptr);
  LogNumber(7);
  SetLogRecordObserverForTest([](int code, int value) { seen.emplace_back(code, value); });
  // After the reset, even a newly set observer receives nothing, so the count stays where it was.
  ResetLogState();
  LogNumber(8);
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kLogRingSize) + 6);
}

// A probe reports whether anything would have been written under it, while keeping every counter,
// table and the presenter untouched.
TEST_F(LogTest, AProbeWritesNothingAndTellsWhetherItWould) {
  g_showGlitch = true;
  LogAction(2101, 0, kLogProgress);
  // Captured after the setup record so that the checks below see only what was logged under the
  // probes.
  const std::int64_t actions = g_logActionCount;
  {
    const LogProbe outer;
    EXPECT_FALSE(outer.WouldHaveWritten());
    {
      const LogProbe inner;
      SetGlitchValue(7);
      // A glitch value set under the inner probe also marks the outer probe.
      EXPECT_TRUE(inner.WouldHaveWritten());
    }
    EXPECT_TRUE(outer.WouldHaveWritten());
  }
  // Each kind of write is tried under its own probe, so one that goes unflagged is seen on its
  // own.
  for (const auto& write : std::vector<std::function<void()>>{
           [] { LogAction(2101, 1, kLogProgress); }, [] { LogNumber(5); },
           [] { LogString(QStringLiteral("plan")); }, [] { ReportGlitch(2101, 1); },
           [] { SetGlitchMessage(QStringLiteral("odd")); }}) {
    const LogProbe probe;
    write();
    EXPECT_TRUE(probe.WouldHaveWritten());
  }
  // None of the five writes under the probes reached the ring, the string table, the glitch state
  // or the presenter.
  EXPECT_EQ(g_logActionCount, actions);
  EXPECT_EQ(g_loggedStringCount, 0);
  EXPECT_EQ(g_glitchValueCount, 0);
  EXPECT_EQ(g_glitchCount, 0);
  EXPECT_TRUE(g_glitchMessage.isEmpty());
  EXPECT_TRUE(m_presenter.shown().empty());
  // Past the probes the log writes again.
  ReportGlitch(2101, 2);
  EXPECT_EQ(g_glitchCount, 1);
}

// Each logged string adds one record whose value is its index in the string table; the last slot
// therefore stores capacity - 1.
TEST_F(LogTest, LoggedStringsStopAtTheTableSize) {
  for (int i = 0; i < kLoggedStringCapacity; ++i) LogString(QString::number(i));
  EXPECT_EQ(g_loggedStringCount, kLoggedStringCapacity);
  EXPECT_EQ(g_logActionCount, kLoggedStringCapacity);
  // Once the table is full, a further string adds neither a table entry nor a record.
  EXPECT_EQ(g_logValues[kLoggedStringCapacity - 1], kLoggedStringCapacity - 1);
  LogString(QStringLiteral("one too many"));
  EXPECT_EQ(g_loggedStringCount, kLoggedStringCapacity);
  EXPECT_EQ(g_logActionCount, kLoggedStringCapacity);
}

// The name used is the first free one: Zeph, then Zeph(2), Zeph(3) and so on, filling any gap.
// Files already there are never overwritten.
TEST_F(LogTest, EachRunStartsANewNumberedFile) {
  struct Case {
    const char* name;
    bool glitch;
    QStringList existing;
    QString chosen;
  };
  const Case cases[] = {
      {"free name", false, {}, "Zeph.log"},
      {"taken name", false, {"Zeph.log"}, "Zeph(2).log"},
      {"first numbers taken", false, {"Zeph.log", "Zeph(2).log"}, "Zeph(3).log"},
      {"gap in the series", false, {"Zeph.log", "Zeph(3).log"}, "Zeph(2).log"},
      {"glitch file", true, {"Zeph.err"}, "Zeph(2).err"},
  };
  int run = 0;
  for (const Case& c : cases) {
    ResetLogState();
    g_logFolder = MakeFolder(QStringLiteral("run") + QString::number(++run));
    for (const QString& name : c.existing) Fill(g_logFolder + u'/' + name, QStringLiteral("old"));
    // Logging is off for the glitch case, so only the .err file is made.
    g_loggingOn = !c.glitch;
    if (c.glitch) {
      ReportGlitch(2101, 1);
    } else {
      LogAction(2101, 0, 0);
    }
    const QString path = c.glitch ? g_glitchFilePath : g_logFilePath;
    // A fresh folder per case keeps names from earlier cases from taking part.
    EXPECT_EQ(path, g_logFolder + u'/' + c.chosen) << c.name;
    EXPECT_GT(ReadBytes(path).size(), 10) << c.name;
    for (const QString& name : c.existing) {
      EXPECT_EQ(ReadBytes(g_logFolder + u'/' + name), QByteArray("old")) << c.name;
    }
  }
}

// Records made before the options are read are kept. The file is started only when logging is on,
// and then gets the head followed by those records.
TEST_F(LogTest, LogFileGetsHeadThenOneRecordPerLine) {
  // Records made before the options are read reach the file with its head.
  LogNumber(1);
  LogAction(2101, 0, 0);
  EXPECT_FALSE(g_logFileStarted);
  EXPECT_TRUE(QDir(m_logs).isEmpty());
  QStringList asked;
  // The answer " yes " checks that surrounding spaces are accepted.
  GetLogHooks().readMachineSetting = [&asked](const QString& key) {
    asked << key;
    return QStringLiteral(" yes ");
  };
  ReadLogOptions();
  // The options are asked for in this order, one call each.
  EXPECT_EQ(asked, (QStringList{QStringLiteral("LogFile"), QStringLiteral("ShowGlitch")}));
  ASSERT_TRUE(g_loggingOn);

  LogAction(2101, 1, 2000);
  const QString path = g_logFilePath;
  EXPECT_EQ(path, m_logs + QStringLiteral("/Zeph.log"));
  EXPECT_EQ(Lines(path),
            (QStringList{QStringLiteral(">ZP336"), kStartLine, QString(), QStringLiteral("# 1"),
                         QStringLiteral(": 2101,0"), QStringLiteral(": 2101,2001")}));

  g_programFolder = QStringLiteral("/opt/zephorin");
  // An information record of code 1, phase 1 writes the description blocks into the log file; they
  // come before the string logged next.
  LogAction(1, 1, 0);
  LogString(QStringLiteral("drawing.zpd"));
  // With the box off, the report also leaves a "# Glitch 2101,3" line in the log file.
  g_showGlitch = false;
  SetGlitchMessage(QStringLiteral("consumed by the report"));
  ReportGlitch(2101, 3);
  EXPECT_EQ(g_lastGlitchNumber, 3);
  LogAction(2101, 0, 1000);

  // Skips the six lines checked above.
  QStringList lines = Lines(path).mid(6);
  ASSERT_GT(lines.size(), 8);
  EXPECT_EQ(lines.first(), QString());
  EXPECT_EQ(lines[1], QStringLiteral("Version: Zephorin version 3.36 (Release)"));
  EXPECT_EQ(lines[3], QStringLiteral("Program directory: /opt/zephorin"));
  EXPECT_EQ(lines[6], QStringLiteral("Current machine: ") + DescribeMachine());
  // The printer line is the last line of the machine block; the comparison starts at the line
  // after it.
  const qsizetype afterBlocks = lines.indexOf(QStringLiteral("Current printer: none")) + 2;
  ASSERT_GT(afterBlocks, 2);
  EXPECT_EQ(lines.mid(afterBlocks - 1),
            (QStringList{QString(), QString(), QStringLiteral("# drawing.zpd"),
                         QStringLiteral("# Glitch 2101,3"), QStringLiteral(": 2101,1000")}));
}

// With no option and no override folder, only the glitch report makes a file.
TEST_F(LogTest, NoLogFileWithoutOptionOrOverride) {
  LogAction(2101, 0, 0);
  ReportGlitch(2101, 1);
  EXPECT_EQ(g_logFolderOverride, 0);
  EXPECT_FALSE(g_logFileStarted);
  EXPECT_EQ(QDir(m_logs).entryList(QDir::Files), QStringList{QStringLiteral("Zeph.err")});
}

// An existing "Zephorin log" folder in the home folder turns on the log file without the option
// and takes both files.
TEST_F(LogTest, OverrideFolderLogsEveryRun) {
  const QString folder = m_home + QStringLiteral("/Zephorin log");
  ASSERT_TRUE(QDir().mkpath(folder));

  LogAction(2101, 0, 0);
  EXPECT_EQ(g_logFolderOverride, 1);
  EXPECT_EQ(g_logFolderOverridePath, folder);
  EXPECT_EQ(g_logFilePath, folder + QStringLiteral("/Zeph.log"));
  ReportGlitch(2101, 1);
  EXPECT_EQ(g_glitchFilePath, folder + QStringLiteral("/Zeph.err"));
  // Without "LogFile" the glitch is not recorded.
  EXPECT_TRUE(Lines(g_logFilePath).filter(QStringLiteral("# Glitch")).isEmpty());
  EXPECT_TRUE(QDir(m_logs).isEmpty());

  // The next run, this time with "LogFile" on.
  ResetLogState();
  // Second run: the name is numbered, and glitch lines are now written because logging is on.
  g_loggingOn = true;
  LogAction(2101, 0, 0);
  EXPECT_EQ(g_logFilePath, folder + QStringLiteral("/Zeph(2).log"));
  ReportGlitch(2102, 5);
  EXPECT_EQ(Lines(g_logFilePath).filter(QStringLiteral("# Glitch")),
            QStringList{QStringLiteral("# Glitch 2102,5")});
}

// The folder is chosen in this order: an existing folder that was set; the roaming hook's folder,
// made if needed; the documents folder when roaming is empty; the temporary folder last. With the
// built-in hooks, the XDG config folder is used.
TEST_F(LogTest, LogFolderChoice) {
  struct Case {
    const char* name;
    QString logFolder;  // before the first record
    QString roaming;    // hook answer; "default" keeps the built-in hook
    QString documents;
    QString chosen;
  };
  const QString missing = Path(QStringLiteral("missing"));
  const Case cases[] = {
      {"existing folder kept", m_logs, "", "", m_logs},
      {"roaming folder made", "", Path(QStringLiteral("roam/deep")), "",
       Path(QStringLiteral("roam/deep"))},
      {"missing folder replaced", missing, Path(QStringLiteral("roam2")), "",
       Path(QStringLiteral("roam2"))},
      {"documents without roaming", "", "", Path(QStringLiteral("docs")),
       Path(QStringLiteral("docs"))},
      {"temporary folder last", "", "", "", Path(QStringLiteral("tmp"))},
      {"built-in roaming folder", "", "default", "", Path(QStringLiteral("config"))},
  };
  for (const Case& c : cases) {
    ResetLogState();
    g_logFolder = c.logFolder;
    // "default" leaves the built-in hooks in place to test their answer.
    if (c.roaming != QStringLiteral("default")) {
      GetLogHooks().roamingDataFolder = [&c] { return c.roaming; };
      GetLogHooks().myDocumentsFolder = [&c] { return c.documents; };
    }
    g_loggingOn = true;
    LogNumber(1);
    EXPECT_EQ(g_logFolder, c.chosen) << c.name;
    EXPECT_TRUE(QFileInfo::exists(c.chosen + QStringLiteral("/Zeph.log"))) << c.name;
    // Removed so that a later case choosing the same folder gets the plain name again.
    QFile::remove(c.chosen + QStringLiteral("/Zeph.log"));
  }
}

// The roaming folder would have to sit under a plain file, so it cannot be made, and the file ends
// up in the current folder.
TEST_F(LogTest, FilesFallBackToTheCurrentFolder) {
  // The log folder cannot be made: it would lie under a plain file.
  Fill(Path(QStringLiteral("plain")), QStringLiteral("x"));
  g_logFolder.clear();
  GetLogHooks().roamingDataFolder = [this] { return Path(QStringLiteral("plain/sub")); };
  const QString current = MakeFolder(QStringLiteral("current"));
  ASSERT_TRUE(QDir::setCurrent(current));

  g_loggingOn = true;
  // The first record with logging on picks the folder and starts the file.
  LogNumber(1);
  EXPECT_EQ(g_logFilePath, current + QStringLiteral("/Zeph.log"));
  LogNumber(2);
  // mid(3) skips the three-line head.
  EXPECT_EQ(Lines(g_logFilePath).mid(3),
            (QStringList{QStringLiteral("# 1"), QStringLiteral("# 2")}));

  // A record whose append fails is lost; the file is not made again.
  ASSERT_TRUE(QFile::remove(g_logFilePath));
  // The append fails silently; the file is not created again.
  LogNumber(3);
  EXPECT_FALSE(QFileInfo::exists(g_logFilePath));
}

// The report cannot reach any file, yet the upload and the box still happen. The ring, values and
// message stay pending for the next report.
TEST_F(LogTest, UnwritableGlitchFileKeepsContextPending) {
  Fill(Path(QStringLiteral("plain")), QStringLiteral("x"));
  g_logFolder.clear();
  std::vector<std::int64_t> uploads;
  GetLogHooks().roamingDataFolder = [this] { return Path(QStringLiteral("plain/sub")); };
  GetLogHooks().sendGlitchReport = [&uploads](std::int64_t total) { uploads.push_back(total); };
  // A current folder that has been removed takes no new files, not even for root.
  const QString gone = MakeFolder(QStringLiteral("gone"));
  // A removed folder cannot take new files, so every fallback fails.
  ASSERT_TRUE(QDir::setCurrent(gone));
  ASSERT_TRUE(QDir().rmdir(gone));

  LogNumber(1);
  LogNumber(2);
  SetGlitchValue(4);
  SetGlitchMessage(QStringLiteral("kept"));
  g_showGlitch = true;
  ReportGlitch(2101, 1);
  EXPECT_FALSE(g_glitchFileStarted);
  // The upload carries two records: the failed report neither added to nor emptied the ring.
  EXPECT_EQ(uploads, std::vector<std::int64_t>{2});
  EXPECT_EQ(m_presenter.shown().size(), 1u);
  // One value and the message are still pending after the failed report.
  EXPECT_EQ(g_glitchValueCount, 1);
  EXPECT_EQ(g_glitchMessage, QStringLiteral("kept"));
  EXPECT_EQ(g_logActionCount, 2);

  // The next report that reaches a file carries the context.
  SetGlitchValue(5);
  const QString current = MakeFolder(QStringLiteral("current"));
  ASSERT_TRUE(QDir::setCurrent(current));
  // In a usable folder the report carries the context left over from before, plus the new value 5.
  ReportGlitch(2102, 2);
  EXPECT_EQ(g_glitchFilePath, current + QStringLiteral("/Zeph.err"));
  const QStringList lines = Lines(g_glitchFilePath);
  EXPECT_EQ(lines.mid(2, 2), (QStringList{QStringLiteral("# 1"), QStringLiteral("# 2")}));
  EXPECT_TRUE(lines.contains(QStringLiteral("Total log actions: 2")));
  // The message comes before the values, and the values keep the order they were set in: 4, then
  // 5.
  EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^Glitch (message|value)"))),
            (QStringList{QStringLiteral("Glitch message: kept"), QStringLiteral("Glitch value: 4"),
                         QStringLiteral("Glitch value: 5")}));
  // Still one upload: the second report is not treated as the run's first.
  EXPECT_EQ(uploads.size(), 1u);
}

// The box offers OK and Cancel. OK changes nothing; Cancel turns the box off for the rest of the
// run without touching the stored option.
TEST_F(LogTest, CancelSuppressesLaterGlitchBoxesOnly) {
  int writes = 0;
  GetLogHooks().writeMachineSetting = [&writes](const QString&, const QString&) {
    return ++writes;
  };
  g_showGlitch = true;
  // Queued answers are taken by the next box in order.
  m_presenter.QueueAnswer(zeph::kIdOk);
  ReportGlitch(2101, 1);
  ASSERT_EQ(m_presenter.shown().size(), 1u);
  EXPECT_EQ(
      m_presenter.shown()[0].text,
      QStringLiteral("Glitch number 2101, 1\n\nOnly choose Cancel if you do NOT wish to show\n"
                     "any more glitches for this run of the program."));
  // The box uses the OK/Cancel buttons with the exclamation icon.
  EXPECT_EQ(m_presenter.shown()[0].style, zeph::kMbOkCancel | zeph::kMbIconExclamation);
  EXPECT_TRUE(g_showGlitch);

  // Cancel on the second box: that box is shown, and only later ones are suppressed.
  m_presenter.QueueAnswer(zeph::kIdCancel);
  ReportGlitch(2102, 2);
  EXPECT_EQ(m_presenter.shown().size(), 2u);
  EXPECT_FALSE(g_showGlitch);
  ReportGlitch(2103, 3);
  EXPECT_EQ(m_presenter.shown().size(), 2u);
  EXPECT_EQ(g_glitchCount, 3);
  EXPECT_EQ(writes, 0);  // the stored option is left alone
}

// Whitespace anywhere in the stored text is ignored and letter case does not matter. Any other
// character, or an extra letter, means no.
TEST_F(LogTest, ReadLogOptionsAcceptsYesInAnyForm) {
  struct Case {
    const char* stored;
    bool yes;
  };
  // " y E s " is accepted while "Y.es" and "Yess" are not, so spaces and tabs are removed but
  // nothing else.
  const Case cases[] = {{"Yes", true}, {" y E s ", true}, {"\tYES", true}, {"No", false},
                        {"", false},   {"Yess", false},   {"Y.es", false}};
  for (const Case& c : cases) {
    ResetLogState();
    GetLogHooks().readMachineSetting = [&c](const QString&) { return QString::fromUtf8(c.stored); };
    ReadLogOptions();
    EXPECT_EQ(g_logFileOption, c.yes) << c.stored;
    EXPECT_EQ(g_loggingOn, c.yes) << c.stored;
    EXPECT_EQ(g_showGlitch, c.yes) << c.stored;
  }
  // A "No" never clears the glitch box switch.
  g_showGlitch = true;
  ReadLogOptions();
  EXPECT_TRUE(g_showGlitch);
}

// The hook's return value is passed back. A zero leaves the option flag unchanged, a non-zero
// result sets it, and logging itself is not switched either way.
TEST_F(LogTest, SavingOptions) {
  std::vector<std::pair<QString, QString>> written;
  int result = 0;
  GetLogHooks().writeMachineSetting = [&](const QString& key, const QString& value) {
    written.emplace_back(key, value);
    return result;
  };
  // The write is attempted and recorded even though it reports failure.
  EXPECT_EQ(SetLogFileOption(true), 0);
  EXPECT_FALSE(g_logFileOption);
  result = 1;
  EXPECT_EQ(SetLogFileOption(true), 1);
  EXPECT_TRUE(g_logFileOption);
  EXPECT_FALSE(g_loggingOn);  // takes effect at the next start
  EXPECT_EQ(SetLogFileOption(false), 1);
  EXPECT_FALSE(g_logFileOption);
  g_showGlitch = true;
  // Saves the current switch, whether on or off.
  EXPECT_EQ(SaveShowGlitchOption(), 1);
  g_showGlitch = false;
  EXPECT_EQ(SaveShowGlitchOption(), 1);
  using Entry = std::pair<QString, QString>;
  EXPECT_EQ(written, (std::vector<Entry>{{"LogFile", "Yes"},
                                         {"LogFile", "Yes"},
                                         {"LogFile", "No"},
                                         {"ShowGlitch", "Yes"},
                                         {"ShowGlitch", "No"}}));
}

// Six records of code 0, one per local field, in the order year, month, day, hour, minute, second.
TEST_F(LogTest, LogTimeRecordsLocalFields) {
  LogTime(CTime::FromLocal(2026, 12, 8, 9, 5, 7));
  ASSERT_EQ(g_logActionCount, 6);
  const std::vector<int> values(g_logValues, g_logValues + 6);
  EXPECT_EQ(values, (std::vector<int>{2026, 12, 8, 9, 5, 7}));
  EXPECT_EQ(std::vector<int>(g_logCodes, g_logCodes + 6), std::vector<int>(6, 0));
}

// After the resources are freed, records are still counted and written, but nothing is stored in
// the ring or the string table.
TEST_F(LogTest, NothingIsStoredAfterShutDown) {
  g_loggingOn = true;
  LogString(QStringLiteral("before"));
  // Frees the ring and the string table; the capacity drops to zero.
  FreeLogResources();
  EXPECT_EQ(g_logCodes, nullptr);
  EXPECT_EQ(g_logCapacity, 0);
  LogNumber(2);
  LogString(QStringLiteral("after"));
  EXPECT_EQ(g_logCapacity, 0);
  // The string logged after the free is not taken: neither the table count nor the record count
  // grows for it.
  EXPECT_EQ(g_loggedStringCount, 1);
  EXPECT_EQ(g_logActionCount, 2);
  // Records still reach the file; a string's text is gone with its table.
  LogAction(2, 0, 0);
  // The string record written after the free shows its index, "# String 0", because the text of
  // "before" is gone with the table.
  EXPECT_EQ(Lines(g_logFilePath).mid(3),
            (QStringList{QStringLiteral("# before"), QStringLiteral("# 2"),
                         QStringLiteral("# String 0")}));
}

// Closed as the program's static objects go (also on an exit() that no close order came
// before): whatever is destroyed later and logs finds nothing to write into.
TEST_F(LogTest, AClosedLogOnlyCountsRecords) {
  // The log file is started and read first, so the check below can show that closing freezes it.
  g_loggingOn = true;
  g_showGlitch = true;
  LogNumber(1);
  const QString logFile = g_logFilePath;
  const QStringList written = Lines(logFile);
  const std::int64_t actions = g_logActionCount;
  // After closing, only plain records are still counted. Strings, glitch messages and reports are
  // dropped, and no file is written or made.
  CloseLog();
  EXPECT_EQ(g_logCapacity, 0);
  EXPECT_EQ(g_logCodes, nullptr);
  LogNumber(2);
  LogString(QStringLiteral("after"));
  SetGlitchMessage(QStringLiteral("after"));
  ReportGlitch(2101, 1);
  // Only LogNumber(2) adds to the count.
  EXPECT_EQ(g_logActionCount, actions + 1);
  EXPECT_EQ(g_logCapacity, 0);
  EXPECT_EQ(g_loggedStringCount, 0);
  EXPECT_EQ(g_glitchCount, 0);
  EXPECT_TRUE(g_glitchMessage.isEmpty());
  EXPECT_TRUE(m_presenter.shown().empty());
  EXPECT_EQ(Lines(logFile), written);
  EXPECT_FALSE(QFileInfo::exists(m_logs + QStringLiteral("/Zeph.err")));
  EXPECT_TRUE(GetLogFolderInUse().isEmpty());
  // Reopened for the next test.
  ResetLogState();
  LogNumber(3);
  EXPECT_EQ(g_logCapacity, kLogRingSize);
}

// The system information shows where the log files go before the first is written; asking
// makes no folder.
TEST_F(LogTest, TheLogFolderInUseIsKnownBeforeAnyFileAndIsNotMade) {
  // Asking for the folder in use neither makes the folder nor sets g_logFolder.
  const QString roaming = Path(QStringLiteral("roam/deep"));
  ResetLogState();
  GetLogHooks().roamingDataFolder = [&roaming] { return roaming; };
  // The answer comes from the roaming hook before any file exists.
  EXPECT_EQ(GetLogFolderInUse(), roaming);
  EXPECT_FALSE(QFileInfo::exists(roaming));
  EXPECT_TRUE(g_logFolder.isEmpty());
  // The first file goes there.
  g_loggingOn = true;
  LogNumber(1);
  EXPECT_TRUE(QFileInfo::exists(roaming + QStringLiteral("/Zeph.log")));
  EXPECT_EQ(GetLogFolderInUse(), roaming);
  // The override folder takes every file of a run once it exists.
  const QString override = m_home + QStringLiteral("/Zephorin log");
  ResetLogState();
  QDir().mkpath(override);
  // An existing override folder is preferred over the roaming hook.
  EXPECT_EQ(GetLogFolderInUse(), override);
  QDir(override).removeRecursively();
}

#ifndef NDEBUG
// Checked only in builds without NDEBUG. A record made from another thread must stop the program
// with a message containing "OnUiThread".
TEST_F(LogTest, RecordingOffTheUserInterfaceThreadIsCaught) {
  // The threadsafe style runs the death statement in a fresh process, which suits a statement that
  // starts its own thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        std::thread other([] { LogAction(2101, 0, 0); });
        other.join();
      },
      "OnUiThread");
}
#endif

}  // namespace
