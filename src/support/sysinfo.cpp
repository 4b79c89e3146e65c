/*
 * Works out the system facts once at start-up. DetectWindowsVersion reads the kernel's name,
 * release and machine through uname and fills the class, the server flag, the system code, the
 * description and the bitness from them. An exception partway through is logged, and the globals
 * keep whatever was already set; the help-topic check and the copy into g_uiOsClass still run
 * afterwards.
 */
#include "support/sysinfo.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <QSysInfo>
#include <QVersionNumber>
#include <new>

#include "support/help.h"
#include "support/log.h"
#include "support/registry.h"
#include "support/textutil.h"

ZEPH_SYSTEM_INFO_GLOBALS(ZEPH_GLOBAL_DEFINE)

namespace {

// Serves both as the trace code of DetectWindowsVersion and as the code of the glitch the
// help-topic check reports.
constexpr int kCodeDetect = 25001;
constexpr std::int32_t kClassNewest = 2;

QChar VersionLetter(int number) {
  if (number < 0) return u'a';
  if (number < 26) return QChar(u'a' + number);
  if (number < 52) return QChar(u'A' + (number - 26));
  return u'Z';
}

// The kernel as uname names it: system name, release and machine.
struct KernelFacts {
  QString system;
  QString release;
  QString machine;
};

KernelFacts ReadKernelFacts() {
  KernelFacts facts;
  utsname names{};
  if (uname(&names) == 0) {
    facts.system = QString::fromLocal8Bit(names.sysname);
    facts.release = QString::fromLocal8Bit(names.release);
    facts.machine = QString::fromLocal8Bit(names.machine);
  }
  // Used when uname fails or leaves a field empty, so each fact comes from one source or the
  // other.
  if (facts.system.isEmpty()) facts.system = QSysInfo::kernelType();
  if (facts.release.isEmpty()) facts.release = QSysInfo::kernelVersion();
  if (facts.machine.isEmpty()) facts.machine = QSysInfo::currentCpuArchitecture();
  return facts;
}

// The first check of the help-topic table: the entry at index i must have the number i.
void CheckHelpTopicTable() {
  const int count = static_cast<int>(g_helpTopics.size());
  for (int i = 0; i < kHelpTopicCount; ++i) {
    // Stops at the first bad index and reports it; a table shorter than kHelpTopicCount fails at
    // its size, and entries past kHelpTopicCount are not checked.
    if (i >= count || g_helpTopics[static_cast<std::size_t>(i)].GetNumber() != i) {
      SetGlitchValue(i);
      ReportGlitch(kCodeDetect, 1);
      return;
    }
  }
}

}  // namespace

QString MakeSystemCode(bool server, int major, int minor, int servicePack) {
  QString code;
  code += server ? u'1' : u'0';
  code += VersionLetter(major);
  code += VersionLetter(minor);
  code += QChar(u'0' + (servicePack < 0 ? 0 : servicePack > 9 ? 9 : servicePack));
  return code;
}

std::int32_t BitnessOfMachine(const QString& machine) {
  const QString name = machine.toLower();
  if (name.isEmpty()) return 0;
  // "64" catches x86_64 and aarch64; s390x and alpha are 64-bit without it. Any other non-empty
  // name, such as "i686", counts as 32-bit.
  if (name.contains(u"64") || name == u"s390x" || name == u"alpha") return 2;
  return 1;
}

QString FormatMachineDescription(const QString& name, const QString& detail) {
  return detail.isEmpty() ? name : name + QStringLiteral(" [") + detail + u']';
}

QString DescribeMachine() {
  const KernelFacts kernel = ReadKernelFacts();
  // The distribution names the system; the kernel stands where a service pack would.
  QString name = QSysInfo::prettyProductName();
  QString detail = kernel.system;
  if (!kernel.release.isEmpty()) detail += u' ' + kernel.release;
  TrimString(detail);
  // With no usable distribution name, the kernel text becomes the whole description without
  // brackets, such as "Linux 6.1.0"; with neither, it is "Unknown system".
  if (name.isEmpty() || name == detail || name == QStringLiteral("unknown")) {
    name = detail.isEmpty() ? QStringLiteral("Unknown system") : detail;
    detail.clear();
  }
  return FormatMachineDescription(name, detail);
}

QString GetMachineDescription() {
  return g_machineDescription.isEmpty() ? DescribeMachine() : g_machineDescription;
}

QString GetLogonName() {
  QString login;
  if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_name != nullptr) {
    login = QString::fromLocal8Bit(entry->pw_name);
  }
  if (login.isEmpty()) login = qEnvironmentVariable("USER");
  return login;
}

void DetectWindowsVersion() {
  LogScope trace(kCodeDetect);
  try {
    const KernelFacts kernel = ReadKernelFacts();
    // A release of "6.1.0-18-amd64" reads as 6.1.0, giving the code "0gb0"; a release without
    // leading numbers gives 0.0 and "0aa0".
    const QVersionNumber version = QVersionNumber::fromString(kernel.release);
    g_isServer = 0;
    g_osClass = kClassNewest;
    g_systemCode =
        MakeSystemCode(g_isServer != 0, version.majorVersion(), version.minorVersion(), 0);
    g_machineDescription = DescribeMachine();
    g_isVistaOrLater = g_osClass == kClassNewest ? 1 : 0;

    g_windowsBitness = BitnessOfMachine(kernel.machine);
    // An architecture that cannot be classed takes this program's own pointer width.
    if (g_windowsBitness == 0) g_windowsBitness = sizeof(void*) == 8 ? 2 : 1;
  } catch (const std::exception& e) {
    // Set-up goes on with what it has.
    LogString(QString::fromLocal8Bit(e.what()));
    LogNumber(GetExceptionKind(e));
  }
  CheckHelpTopicTable();
  g_uiOsClass = g_osClass;
  trace.Exit(kLogOk);
}

void FreeSupportResources() { FreeLogResources(); }

void ResetSystemInfo() {
  ZEPH_SYSTEM_INFO_GLOBALS(ZEPH_GLOBAL_RESET)
}
