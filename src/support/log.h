#pragma once
// The activity log and glitch reports: the program's operations record their entry, progress
// points and way out as (code, value) records in a ring of the last 10000 (inner geometry and
// drawing routines record nothing); an impossible state is reported as a glitch to "Zeph.err".
// Called on the user-interface thread only.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

#include "platform/globals.h"
#include "support/timevalue.h"

// Value groups, the third argument of LogAction.
inline constexpr int kLogProgress = 0;
inline constexpr int kLogOk = 1000;
inline constexpr int kLogHandled = 2000;
inline constexpr int kLogMinorFailure = 5000;
inline constexpr int kLogFailed = 7000;
inline constexpr int kLogMemory = 8000;
inline constexpr int kLogInvalid = 9000;

inline constexpr int kLogRingSize = 10000;
inline constexpr int kLoggedStringCapacity = 1000;
inline constexpr int kCallStackDepth = 19;
inline constexpr int kGlitchValueLimit = 10;
// The glitch reports one run writes to "Zeph.err"; later glitches of the run are only counted
// (g_unwrittenGlitchCount) and recorded in the ring, so that no input can fill the disk.
inline constexpr int kGlitchReportLimit = 300;

void LogAction(int code, int phase, int value);
void LogNumber(int n);
void LogString(const QString& text);
void LogTime(CTime time);
void SetGlitchValue(int v);
void SetGlitchMessage(const QString& text);
void ReportGlitch(int code, int n);

void ReadLogOptions();
// The folder "Zeph.log" and "Zeph.err" go to: where they are, or where the first would be
// written now; the folder is not made.
QString GetLogFolderInUse();
int SetLogFileOption(bool on);
int SaveShowGlitchOption();
// Frees the ring and the string table at shut-down; later records are counted, not stored.
void FreeLogResources();
// Closes the log for the rest of the run, as the program's static objects are destroyed (also
// on an exit() that no close order came before): the ring and the strings are freed, no file
// is written and no glitch reported, and later records are only counted. The log calls it
// itself; tests reopen it with ResetLogState.
void CloseLog();

// Whether a LogProbe holds back what would be written (a LogMark then moves on for nothing).
bool IsLogProbing();

// Runs what it guards without writing to the log or reporting a glitch, noting whether
// anything would have been written: a question asked beforehand, to learn whether asking it
// again would write anything. Probes nest.
class LogProbe {
 public:
  LogProbe();
  ~LogProbe();
  LogProbe(const LogProbe&) = delete;
  LogProbe& operator=(const LogProbe&) = delete;
  bool WouldHaveWritten() const;

 private:
  bool m_outerWrote;
};

// Records a function's entry when made; its steps and exits stay one line each:
//   LogScope trace(2101);  ...  trace.Step(3);  ...  trace.Exit(kLogFailed, 5);
class LogScope {
 public:
  explicit LogScope(int code) : m_code(code) { LogAction(code, 0, kLogProgress); }
  LogScope(const LogScope&) = delete;
  LogScope& operator=(const LogScope&) = delete;

  int code() const { return m_code; }
  // A progress point (or a handled problem / minor failure with its value group).
  void Step(int phase, int value = kLogProgress) const { LogAction(m_code, phase, value); }
  // The way out: 1000 for success, or a failure group at a failure point.
  void Exit(int value = kLogOk, int phase = 0) const { LogAction(m_code, phase, value); }
  // Exit and hand the result back, so `return trace.Return(1);` stays one line.
  template <typename T>
  T Return(T result, int value = kLogOk, int phase = 0) const {
    LogAction(m_code, phase, value);
    return result;
  }

 private:
  int m_code;
};

// Program-wide state of the log, read by the settings and system-information pages. The ring
// of actions and the table of logged strings, which FreeLogResources frees:
extern std::int32_t* g_logCodes;
extern std::int32_t* g_logValues;
extern int g_logCapacity;
extern int g_logPosition;
extern int g_loggedStringCapacity;
// The rest: type, name and start value. The list declares them here, defines them with their
// start values (log.cpp) and gives ResetLogState its assignments.
using CallStack = std::array<std::int32_t, kCallStackDepth>;
using GlitchValues = std::array<std::int32_t, kGlitchValueLimit>;
// clang-format off
#define ZEPH_LOG_GLOBALS(X) \
  X(std::int64_t, g_logActionCount, 0) \
  X(int, g_loggedStringCount, 0) \
  X(std::int16_t, g_callDepth, 0) \
  X(CallStack, g_callCodes, ) \
  X(CallStack, g_callPhases, ) \
  X(GlitchValues, g_glitchValues, ) \
  X(std::int16_t, g_glitchValueCount, 0) \
  X(QString, g_glitchMessage, ) \
  X(int, g_glitchCount, 0) \
  /* glitches past kGlitchReportLimit, counted but not written */ \
  X(int, g_unwrittenGlitchCount, 0) \
  X(int, g_firstGlitchCode, -1) \
  X(int, g_firstGlitchNumber, -1) \
  X(int, g_firstGlitchValueCount, 0) \
  X(GlitchValues, g_firstGlitchValues, ) \
  X(QString, g_firstGlitchValuesText, ) \
  X(QString, g_firstGlitchMessage, ) \
  X(int, g_lastGlitchNumber, 0) \
  X(bool, g_logFileOption, false) \
  X(bool, g_loggingOn, false) \
  X(bool, g_showGlitch, false) \
  X(std::int16_t, g_logFolderOverride, -1) \
  X(QString, g_logFolderOverridePath, ) \
  X(QString, g_logFolder, ) \
  X(QString, g_logFilePath, ) \
  X(bool, g_logFileStarted, false) \
  X(QString, g_glitchFilePath, ) \
  X(bool, g_glitchFileStarted, false)
// clang-format on
ZEPH_LOG_GLOBALS(ZEPH_GLOBAL_DECLARE)

// How far the log has got: a call that moved it on is made again each time, not remembered.
struct LogMark {
  std::int64_t actions = g_logActionCount;
  int glitches = g_glitchCount;
  int unwritten = g_unwrittenGlitchCount;
  std::int16_t values = g_glitchValueCount;
  bool operator==(const LogMark&) const = default;
};

// What the log needs from parts of the program built later. The defaults behave sensibly
// on their own (no settings, the XDG config and documents folders, no upload, the machine as
// the system describes it, nothing known of the display or printers); later layers install
// the real ones at start-up and tests install fakes. A hook left empty answers as one that knows
// nothing (a setting write fails).
struct LogHooks {
  std::function<QString(const QString& key)> readMachineSetting;
  std::function<int(const QString& key, const QString& value)> writeMachineSetting;
  std::function<QString()> roamingDataFolder;
  std::function<QString()> myDocumentsFolder;
  std::function<void(std::int64_t totalActions)> sendGlitchReport;
  std::function<QString()> machineDescription;
  std::function<int()> displayColourMode;  // -1 not yet set
  std::function<int()> screenWidth;
  std::function<int()> screenHeight;
  std::function<int()> selectedPrinter;  // -1 when no printer is known
  std::function<QStringList()> knownPrinters;
};
LogHooks& GetLogHooks();

// Puts the log back as at program start (ring, strings, stack, glitch state, switches, files,
// hooks). For tests.
void ResetLogState();

// Sees every record the log takes (code, and phase with value as the ring keeps it), so that a
// comparison can cover more records than the ring holds; null for none. For tests and
// benchmarks; ResetLogState takes it away.
using LogRecordObserver = void (*)(int code, int value);
void SetLogRecordObserverForTest(LogRecordObserver observer);
