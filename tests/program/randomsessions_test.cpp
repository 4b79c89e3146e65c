// Random editor sessions: the program as main() starts it, worked by a person whose every
// choice comes from a seed. Tools are chosen from the palette and by their letters; the mouse
// clicks and drags in the drawing, over the palette and on the prompt's buttons, with the
// right button too; Esc, Ctrl+Z and Ctrl+Y come between gestures and in the middle of them;
// values are typed into the values bar; Wipe, New, Undo, Redo, Open of a sample and the object
// analysis run through the menus or their keys; every window the program opens is answered
// from the seed with any of its own buttons. After every step nothing the editor shows or
// lists names an item that is not in the drawing, the object list holds the named objects and
// those with items, no glitch was reported, no window stayed open, the session is within its
// time, and between gestures the screen is bare where a redraw is and drawn where it is. A
// sanitizer's report, or a session that never ends, ends the process: the seed and the steps
// so far are written out first.
//
// make test runs the seeds of kFixedSeeds; `make random-sessions` runs more (docs/fuzzing.md).
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/mainframe.h"
#include "common/findchild.h"
#include "editor/flyouttools.h"
#include "editor/tickelements.h"
#include "items/valuefields.h"
#include "platform/qt/qtfont.h"
#include "program/program_fixture.h"
#include "support/log.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEPH_SESSION_DEATH_CALLBACK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZEPH_SESSION_DEATH_CALLBACK 1
#endif
#ifdef ZEPH_SESSION_DEATH_CALLBACK
#include <sanitizer/common_interface_defs.h>
#endif

namespace zeph::testing {
namespace {

// The sessions of make test: a few minutes at most under the sanitizers.
constexpr std::uint32_t kFixedSeeds[] = {1, 2};
constexpr int kFixedSteps = 70;

// What a dying process writes: the session's seed and its steps so far. The watchdog reads
// it from its own thread.
std::mutex g_sessionLogLock;
std::string g_sessionLog;
void WriteSessionLog() {
  std::fputs(g_sessionLog.c_str(), stderr);
  std::fflush(stderr);
}

// A session's time: its steps at most this long on average, and a little to start and end.
constexpr int kSecondsPerStep = 4;
constexpr int kSecondsToStartAndEnd = 60;
// A session that never comes back from a step (a loop outside the event loop, or one no
// window answer ends) is ended this long past its bound, its seed and steps written out.
constexpr int kWatchdogGraceSeconds = 120;
// A window still open after this many answers is shut: its own buttons keep it open.
constexpr int kAnswersPerWindow = 12;

// Ends the process with the session's log when a session runs past its bound and grace.
class CSessionWatchdog {
 public:
  explicit CSessionWatchdog(std::chrono::seconds limit)
      : m_thread([this, limit] {
          std::unique_lock<std::mutex> lock(m_lock);
          if (m_done.wait_for(lock, limit, [this] { return m_stop; })) return;
          std::lock_guard<std::mutex> log(g_sessionLogLock);
          std::fprintf(stderr, "random editor session past its time bound and never ended:\n");
          WriteSessionLog();
          std::_Exit(3);
        }) {}
  ~CSessionWatchdog() {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_stop = true;
    }
    m_done.notify_all();
    m_thread.join();
  }
  CSessionWatchdog(const CSessionWatchdog&) = delete;
  CSessionWatchdog& operator=(const CSessionWatchdog&) = delete;

 private:
  std::mutex m_lock;
  std::condition_variable m_done;
  bool m_stop = false;
  std::thread m_thread;
};

// Pixels where one picture shows the background and the other something drawn. Where items
// cross, which is drawn last (and so the colour there) follows the order they were drawn in
// since the last redraw, and a picked item is drawn over those after it; only a pixel left
// bare or left drawn differs from a redraw. The marks and grips, drawn in exclusive-or over
// whatever lies there, are passed over too (the boxes given).
int CountBareDifferences(const QImage& shown, const QImage& fresh, QRgb background,
                         const std::vector<QRect>& passedOver) {
  if (shown.size() != fresh.size()) return shown.width() * shown.height();
  int differing = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const QPoint p(x, y);
      if (std::any_of(passedOver.begin(), passedOver.end(),
                      [p](const QRect& box) { return box.contains(p); })) {
        continue;
      }
      const bool bareShown = (shown.pixel(x, y) & 0xffffffu) == (background & 0xffffffu);
      const bool bareFresh = (fresh.pixel(x, y) & 0xffffffu) == (background & 0xffffffu);
      differing += bareShown != bareFresh;
    }
  }
  return differing;
}

// Tool letters of the palette, and the digits that choose a sub-mode.
constexpr char kToolKeys[] = "NLACEFTSDIHGMROVB123456";
// Values typed into the values bar's boxes and the program's dialogs.
const char* const kTypedValues[] = {"10", "0", "-5", "45", "3.5", "250", "1e9", "abc", "", "90"};

std::uint32_t EnvNumber(const char* name, std::uint32_t fallback) {
  bool ok = false;
  const std::uint32_t value = qEnvironmentVariable(name).toUInt(&ok);
  return ok ? value : fallback;
}

class RandomSessionsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // The drawing a session leaves is its seed's own, not a golden one.
    m_checkGoldens = false;
  }

  // Runs one session; false (after a failure naming the seed and the steps) on a finding.
  bool RunSession(std::uint32_t seed, int steps) {
    m_rng.seed(seed);
    m_seed = seed;
    m_steps.clear();
    m_finding.clear();
    RewriteLog();
#ifdef ZEPH_SESSION_DEATH_CALLBACK
    __sanitizer_set_death_callback(&WriteSessionLog);
#endif
    const std::int64_t bound = EnvNumber(
        "ZEPH_SESSION_SECONDS", static_cast<std::uint32_t>(kSecondsToStartAndEnd + kSecondsPerStep * steps));
    CSessionWatchdog watchdog(std::chrono::seconds(bound + kWatchdogGraceSeconds));
    QElapsedTimer clock;
    clock.start();
    m_person.AnswerUnexpectedWith([this](QWidget& window) { AnswerWindow(window); });
    StartProgram();
    CreateDrawing();
    m_glitches = g_glitchCount;
    const int failuresBefore = FailureCount();
    bool clean = FailureCount() == failuresBefore;
    for (int i = 0; clean && i < steps; ++i) {
      Step();
      clean = Check() && FailureCount() == failuresBefore;
      if (clean && clock.elapsed() > bound * 1000) {
        clean = Fail("the session ran past its bound of " + std::to_string(bound) + " s");
      }
    }
    if (!clean) {
      ADD_FAILURE() << "random editor session, seed " << seed << ": " << m_finding
                    << "\nsteps:\n"
                    << StepsText();
    }
    ++m_sessions;
    m_stepsRun += static_cast<int>(m_steps.size());
    EndSession();
    return clean;
  }

  // The program of a session goes before the next starts, as TearDown would take it.
  void EndSession() {
    m_person.AnswerUnexpectedWith({});
    m_person.ForgetAnswers();
    {
      std::lock_guard<std::mutex> lock(g_sessionLogLock);
      g_sessionLog.clear();
    }
    // The program goes as at the test's end, and the next session starts with the state a
    // first start has.
    ProgramTest::TearDown();
    m_person.ClearSeen();
    ProgramTest::SetUp();
    m_checkGoldens = false;
  }

  int m_sessions = 0;
  int m_stepsRun = 0;

  // The failures of the test so far: a session's own are those it adds.
  static int FailureCount() {
    const ::testing::TestResult* result =
        ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failures = 0;
    for (int i = 0; i < result->total_part_count(); ++i) {
      failures += result->GetTestPartResult(i).failed() ? 1 : 0;
    }
    return failures;
  }

 private:
  int Below(int n) { return n <= 1 ? 0 : static_cast<int>(m_rng() % static_cast<std::uint32_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }

  // A step is noted before it is taken, so that a process that dies in it names it; what it
  // met on the way (windows answered, values typed) is added to it.
  void Note(const std::string& step) {
    m_steps.push_back(step);
    RewriteLog();
  }
  void Detail(const std::string& detail) {
    if (m_steps.empty()) m_steps.emplace_back();
    m_steps.back() += detail;
    RewriteLog();
  }
  void RewriteLog() {
    std::lock_guard<std::mutex> lock(g_sessionLogLock);
    g_sessionLog = "random editor session, seed " + std::to_string(m_seed) + "\n" + StepsText();
  }
  std::string StepsText() const {
    std::string text;
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
      text += "  " + std::to_string(i + 1) + ": " + m_steps[i] + "\n";
    }
    return text;
  }
  static std::string Text(QPoint p) {
    return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")";
  }

  // A point of the drawing window: often on or near an item's handle, so that the tools
  // that pick find something.
  QPoint DrawingPoint() {
    const int w = std::max(Window().width(), 40);
    const int h = std::max(Window().height(), 40);
    if (Count() > 0 && Chance(60)) {
      const CDrawItem* item = Item(Below(Count()));
      const int handles = item->GetHandleCount();
      if (handles > 0) {
        const int k = Below(handles);
        const int dx = Below(9) - 4;  // drawn before dy whichever compiler built it
        const QPoint p =
            PixelOf({item->GetHandleX(k), item->GetHandleY(k)}) + QPoint(dx, Below(9) - 4);
        if (p.x() > 2 && p.y() > 2 && p.x() < w - 3 && p.y() < h - 3) return p;
      }
    }
    return {10 + Below(w - 20), 10 + Below(h - 20)};
  }

  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    KeyOnFocus(key, modifiers);
    Settle(20);
  }

  // ---- The steps ----
  void Step() {
    const int kind = Below(100);
    if (kind < 14) return PaletteTool();
    if (kind < 20) return KeyTool();
    if (kind < 40) return ClickDrawing();
    if (kind < 56) return DragDrawing();
    if (kind < 59) return DragPalette();
    if (kind < 64) return RightClick();
    if (kind < 67) {
      Note("Esc");
      return Key(Qt::Key_Escape);
    }
    if (kind < 74) {
      const bool undo = Chance(60);
      Note(undo ? "Ctrl+Z" : "Ctrl+Y");
      return Key(undo ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
    }
    if (kind < 82) return TypeIntoField();
    if (kind < 86) return PromptButton();
    if (kind < 89) return TypeText();
    return MenuCommand();
  }

  void PaletteTool() {
    const int tool = Below(kToolCount);
    Note("palette: tool " + std::to_string(tool));
    ClickAt(&View(), ToolRow(tool));
    Settle();
    if (View().GetFlyout() != nullptr && View().GetFlyout()->isVisible() && Chance(85)) {
      const int entries = View().GetFlyoutEntryCount(tool);
      const int entry = Below(std::max(entries, 1));
      Detail(", entry " + std::to_string(entry));
      const QRect box = View().GetFlyout()->geometry();
      const int pitch = View().GetLineHeight() + View().m_flyoutSpacing;
      ClickAt(&View(), {box.left() + 8, box.top() + entry * pitch + 4 + View().GetLineHeight() / 2});
      Settle();
    }
  }

  void KeyTool() {
    const char key = kToolKeys[Below(static_cast<int>(sizeof kToolKeys) - 1)];
    Note(std::string("key ") + key);
    Key(static_cast<Qt::Key>(key));
  }

  void ClickDrawing() {
    const QPoint p = DrawingPoint();
    Note("click " + Text(p));
    Click(p);
  }

  void RightClick() {
    const QPoint p = DrawingPoint();
    Note("right click " + Text(p));
    RightClickAt(&Window(), p);
    Settle();
  }

  // A press, moves, and a release, with now and then a key or the right button in between.
  void DragDrawing() {
    const QPoint from = DrawingPoint();
    const QPoint to = DrawingPoint();
    Note("drag " + Text(from) + " -> " + Text(to) + ":");
    MoveTo(&Window(), from);
    PressAt(&Window(), from);
    Settle();
    const int moves = 1 + Below(4);
    for (int i = 1; i <= moves; ++i) {
      const QPoint at = from + (to - from) * i / moves;
      Detail(" " + Text(at));
      MoveTo(&Window(), at);
      Settle();
      if (i < moves && Chance(20)) Interrupt();
    }
    if (Chance(15)) Interrupt();
    Detail(" released");
    ReleaseAt(&Window(), to);
    Settle();
  }

  void Interrupt() {
    switch (Below(6)) {
      case 0:
        Detail(" [Esc]");
        return Key(Qt::Key_Escape);
      case 1:
        Detail(" [Ctrl+Z]");
        return Key(Qt::Key_Z, Qt::ControlModifier);
      case 2:
        Detail(" [Ctrl+Y]");
        return Key(Qt::Key_Y, Qt::ControlModifier);
      case 3: {
        const QPoint p = DrawingPoint();
        Detail(" [right click " + Text(p) + "]");
        RightClickAt(&Window(), p);
        return Settle();
      }
      case 4: {
        const char key = kToolKeys[Below(static_cast<int>(sizeof kToolKeys) - 1)];
        Detail(std::string(" [key ") + key + "]");
        return Key(static_cast<Qt::Key>(key));
      }
      default: {
        const int tool = Below(kToolCount);
        Detail(" [palette tool " + std::to_string(tool) + "]");
        ClickAt(&View(), ToolRow(tool));
        return Settle();
      }
    }
  }

  // A press on the palette released over the drawing, or the other way round.
  void DragPalette() {
    const int tool = Below(kToolCount);
    const QPoint row = ToolRow(tool);
    const QPoint p = Window().mapTo(&View(), DrawingPoint());
    const bool fromPalette = Chance(50);
    const QPoint from = fromPalette ? row : p;
    const QPoint to = fromPalette ? p : row;
    Note(std::string("drag on the view ") + Text(from) + " -> " + Text(to));
    MoveTo(&View(), from);
    PressAt(&View(), from);
    Settle();
    MoveTo(&View(), (from + to) / 2);
    MoveTo(&View(), to);
    ReleaseAt(&View(), to);
    Settle();
  }

  void TypeIntoField() {
    const int first = View().GetFirstField();
    const int end = View().GetEndField();
    if (end <= first) {
      Note("no field to type into");
      return;
    }
    const int slot = first + Below(end - first);
    const int line = Below(2);
    const DcRect& box = View().GetFieldBox(slot);
    const int y = line == 0 ? box.top + View().GetLineHeight() / 2 + 3
                            : box.top + View().GetLineHeight() * 3 / 2 + 3;
    Note("field " + std::to_string(g_valueFieldIds[static_cast<std::size_t>(slot)]) + " line " +
         std::to_string(line));
    ClickAt(&View(), {(box.left + box.right) / 2, y});
    Settle();
    if (View().GetOpenEditor() != 0) {
      const char* value = kTypedValues[Below(static_cast<int>(std::size(kTypedValues)))];
      const bool enter = Chance(75);
      Detail(std::string(": \"") + value + (enter ? "\" Enter" : "\" Esc"));
      KeyOnFocus(Qt::Key_A, Qt::ControlModifier);
      TypeOnFocus(QString::fromLatin1(value));
      Key(enter ? Qt::Key_Return : Qt::Key_Escape);
    }
  }

  void PromptButton() {
    static const int kButtons[] = {kIdPromptOK,     kIdPromptYes,   kIdPromptNo,
                                   kIdPromptCancel, kIdPromptRestart, kIdPromptBringToFront,
                                   kIdPromptSendToBack};
    std::vector<int> shown;
    for (const int id : kButtons) {
      zeph::CViewButton* button = View().GetPromptButton(id);
      if (button != nullptr && button->isVisible() && button->isEnabled()) shown.push_back(id);
    }
    if (shown.empty()) {
      Note("no prompt button");
      return;
    }
    const int id = shown[static_cast<std::size_t>(Below(static_cast<int>(shown.size())))];
    Note("prompt button " + std::to_string(id));
    zeph::CViewButton* button = View().GetPromptButton(id);
    ClickAt(button, button->rect().center());
    Settle();
  }

  void TypeText() {
    static const char* const kWords[] = {"ab", "Tree", "x y", "12"};
    const char* word = kWords[Below(static_cast<int>(std::size(kWords)))];
    const bool enter = Chance(70);
    Note(std::string("type \"") + word + (enter ? "\" Enter" : "\""));
    TypeOnFocus(QString::fromLatin1(word));
    if (enter) Key(Qt::Key_Return);
    Settle();
  }

  void MenuCommand() {
    struct Command {
      const char* menu;
      const char* entry;
      Qt::Key key;  // Qt::Key_unknown: the menu only
    };
    static const Command kCommands[] = {
        {"Edit", "Wipe", Qt::Key_unknown},  {"File", "New", Qt::Key_N},
        {"Edit", "Undo", Qt::Key_Z},        {"Edit", "Redo", Qt::Key_Y},
        {"File", "Open...", Qt::Key_O},     {"View", "Object list...", Qt::Key_unknown},
    };
    const Command& c = kCommands[Below(static_cast<int>(std::size(kCommands)))];
    if (c.key != Qt::Key_unknown && Chance(50)) {
      Note(std::string("Ctrl+") + static_cast<char>(c.key) + " (" + c.entry + ")");
      Key(c.key, Qt::ControlModifier);
    } else {
      Note(std::string("menu ") + c.menu + " > " + c.entry);
      ChooseMenuIfEnabled(QString::fromLatin1(c.menu), QString::fromLatin1(c.entry));
    }
    (void)QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 5000);
    Settle(30);
  }

  void ChooseMenuIfEnabled(const QString& menuTitle, const QString& entryText) {
    const auto plain = [](QString text) { return text.remove(u'&').section(u'\t', 0, 0); };
    QMenuBar* bar = Frame().menuBar();
    for (QAction* title : bar->actions()) {
      if (plain(title->text()) != menuTitle || title->menu() == nullptr) continue;
      for (QAction* entry : title->menu()->actions()) {
        if (plain(entry->text()) != entryText) continue;
        Frame().Commands().UpdateActions();
        if (!entry->isEnabled()) {
          Detail(" (disabled)");
          return;
        }
        ChooseMenu(menuTitle, entryText);
        return;
      }
    }
    ADD_FAILURE() << "no menu entry " << entryText.toStdString();
  }

  // ---- Windows the program opens, answered from the seed ----
  void AnswerWindow(QWidget& window) {
    const std::string title = window.windowTitle().toStdString();
    if (auto* box = qobject_cast<QMessageBox*>(&window)) {
      if (box->text().contains(QStringLiteral("not enough memory"))) {
        m_finding = "the program said it had not enough memory";
      }
      QList<QAbstractButton*> buttons = box->buttons();
      if (buttons.isEmpty()) return;
      QAbstractButton* button = buttons[Below(static_cast<int>(buttons.size()))];
      Detail(" {answered \"" + box->text().simplified().toStdString() + "\" with " +
             button->text().toStdString() + "}");
      ClickAt(button, button->rect().center());
      return;
    }
    if (window.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) != nullptr) {
      if (Chance(20)) {
        Detail(" {cancelled \"" + title + "\"}");
        CPerson::Press(window, QStringLiteral("Cancel"));
        return;
      }
      const bool reading = title.find("Load") != std::string::npos ||
                           title.find("Open") != std::string::npos;
      static const char* const kSamples[] = {"Shapes.zpd", "Bridge.zpd", "House.zpd"};
      QString path;
      if (reading) {
        // A copy of the sample, so that a save answered later never writes over the project's.
        const QString name = QString::fromLatin1(kSamples[Below(3)]);
        path = m_saved.filePath(name);
        QFile::remove(path);
        QFile::copy(QStringLiteral(ZEPH_SOURCE_DIR "/../resources/samples/") + name, path);
      } else {
        path = m_saved.filePath(QStringLiteral("session%1.zpd").arg(Below(3)));
      }
      Detail(" {answered \"" + title + "\" with " + path.toStdString() + "}");
      ChooseFile(window, path);
      return;
    }
    QList<QLineEdit*> edits;
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
      if (edit->isVisible() && edit->isEnabled()) edits << edit;
    }
    const int answers = window.property("sessionAnswers").toInt() + 1;
    window.setProperty("sessionAnswers", answers);
    std::string step = " {answered \"" + title + "\"";
    if (answers > 1) step += " again";
    if (answers > kAnswersPerWindow) {
      Detail(step + " by shutting it}");
      if (auto* dialog = qobject_cast<QDialog*>(&window)) dialog->reject();
      return;
    }
    if (!edits.isEmpty() && Chance(60)) {
      const char* value = kTypedValues[Below(static_cast<int>(std::size(kTypedValues)))];
      step += std::string(" typing \"") + value + "\"";
      CPerson::TypeInto(window, 0, QString::fromLatin1(value));
    }
    // Any of the window's own buttons but Help, which leaves the program: a dialog whose way
    // out is a button of its own (the spelling check's Ignore, Change or Skip) is left so.
    std::vector<QPushButton*> buttons;
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
      const QString text = QString(button->text()).remove(u'&');
      if (button->isVisible() && button->isEnabled() && !text.trimmed().isEmpty() &&
          text != QLatin1String("Help")) {
        buttons.push_back(button);
      }
    }
    if (buttons.empty()) {
      Detail(step + " by shutting it}");
      if (auto* dialog = qobject_cast<QDialog*>(&window)) dialog->reject();
      return;
    }
    QPushButton* button = buttons[static_cast<std::size_t>(Below(static_cast<int>(buttons.size())))];
    Detail(step + " with " + button->text().toStdString() + "}");
    ClickAt(button, button->rect().center());
    // A window its button keeps open (a value refused, the next word to check) is answered
    // again once it is the one on top, each time from the seed.
    AnswerAgainWhileOpen(&window);
  }

  void AnswerAgainWhileOpen(QPointer<QWidget> window) {
    QTimer::singleShot(300, &m_person, [this, window] {
      if (window.isNull() || !window->isVisible()) return;
      if (QApplication::activeModalWidget() != window) return AnswerAgainWhileOpen(window);
      AnswerWindow(*window);
    });
  }

  // ---- After every step ----
  bool Fail(const std::string& finding) {
    if (m_finding.empty()) m_finding = finding;
    return false;
  }

  bool Check() {
    if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 5000)) {
      return Fail("a window stayed open");
    }
    Settle();
    if (!m_finding.empty()) return false;
    if (g_glitchCount != m_glitches) {
      return Fail("glitch " + std::to_string(g_firstGlitchCode) + "/" +
                  std::to_string(g_firstGlitchNumber));
    }
    if (m_app->GetActiveViewCode() != kViewEditing) return true;
    CEditDrawing& window = Window();
    CZephDoc& doc = Doc();
    const bool copies = g_currentTool == kToolCopy && g_copyPlacing != 0;
    for (int i = 0; !copies && i < window.GetPickCount(); ++i) {
      if (!doc.IsListed(window.GetPicked(i))) return Fail("a picked item is not in the drawing");
    }
    for (int i = 0; i < window.GetCopyCount(); ++i) {
      if (!doc.IsListed(window.GetCopied(i))) return Fail("an item to copy is not in the drawing");
    }
    if (window.GetBreakItem() != nullptr && !doc.IsListed(window.GetBreakItem())) {
      return Fail("the item offered by Break is not in the drawing");
    }
    if ((g_currentTool == kToolModify || g_currentTool == kToolValues) &&
        window.GetPickCount() == 0) {
      // With nothing picked the tool's own field is the cursor's read-out alone.
      std::string ids;
      for (int slot = View().GetFirstField(); slot < View().GetEndField(); ++slot) {
        const int id = g_valueFieldIds[static_cast<std::size_t>(slot)];
        if (id != kFieldCoordinates) ids += " " + std::to_string(id);
      }
      if (!ids.empty()) return Fail("the values bar shows fields" + ids + " with nothing picked");
    }
    if (View().IsObjectListShown() != 0) {
      auto* list = FindChildOfType<CTickElements>(View());
      if (list != nullptr && list->isVisible()) {
        std::set<int> objects;
        for (int i = 0; i < doc.GetItemCount(); ++i) objects.insert(doc.GetItem(i)->GetObjectNumber());
        if (list->GetRowCount() != doc.GetObjectCount()) {
          return Fail("the object list has " + std::to_string(list->GetRowCount()) +
                      " rows for " + std::to_string(doc.GetObjectCount()) + " objects");
        }
        // The named objects first, in the name table's order, whether or not they hold
        // items; then every other object that holds one.
        for (int row = 0; row < list->GetRowCount(); ++row) {
          const int number = doc.GetObjectNumberAt(row);
          if (row < doc.GetNameCount() && doc.FindObjectNameIndex(number) != row) {
            return Fail("the object list's row " + std::to_string(row) + " is not the name " +
                        "table's entry there");
          }
          if (row >= doc.GetNameCount() && objects.count(number) == 0) {
            return Fail("the object list names an unnamed object with no item");
          }
        }
      }
    }
    return CheckScreen();
  }

  // Between gestures the drawing on the screen is what a redraw paints.
  bool CheckScreen() {
    CEditDrawing& window = Window();
    if (window.GetClickStep() != 0 || window.IsRubberBandVisible() != 0 ||
        window.GetTextState() != 0 || window.IsBreakOffered() ||
        window.GetTimerId(kTimerFlashChosen) != 0 || View().IsPickingColour() != 0 ||
        QApplication::mouseButtons() != Qt::NoButton) {
      return true;
    }
    MoveTo(&Window(), {Window().width() - 40, Window().height() - 40});
    Settle(30);
    const QImage shown = DrawingScreen();
    Frame().RunCommand(cmd::kViewRedraw);
    Settle(60);
    const QImage fresh = DrawingScreen();
    const QString name = QStringLiteral("session-%1-step-%2").arg(m_seed).arg(m_steps.size());
    const QRgb background = ToQColor(static_cast<ColourRef>(BackgroundColourMode())).rgb();
    std::vector<QRect> xorFeedback;
    for (int i = 0; i < window.GetMarkCount(); ++i) {
      xorFeedback.emplace_back(PixelOf(window.GetMark(i)) - QPoint(4, 4), QSize(9, 9));
    }
    for (int i = 0; i < window.GetGripCount(); ++i) {
      xorFeedback.emplace_back(PixelOf(window.GetGrip(i)) - QPoint(3, 3), QSize(7, 7));
    }
    if (CountBareDifferences(shown, fresh, background, xorFeedback) != 0) {
      (void)ComparePictures(shown, fresh, name + QStringLiteral("-shown.png"),
                            name + QStringLiteral("-redrawn.png"));
      return Fail("the screen is bare or drawn where a redraw is not (pictures " +
                  name.toStdString() + "-*.png)");
    }
    return true;
  }

  std::mt19937 m_rng;
  std::uint32_t m_seed = 0;
  std::vector<std::string> m_steps;
  std::string m_finding;
  int m_glitches = 0;
  QTemporaryDir m_saved;
};

TEST_F(RandomSessionsTest, FixedSeeds) {
  for (const std::uint32_t seed : kFixedSeeds) {
    if (!RunSession(seed, kFixedSteps)) break;
  }
}

// More sessions than make test runs, from the environment (`make random-sessions`):
// ZEPH_SESSION_SEED the first seed, ZEPH_SESSION_COUNT sessions or ZEPH_SESSION_MINUTES of
// them, ZEPH_SESSION_STEPS steps each.
TEST_F(RandomSessionsTest, SeedsFromTheEnvironment) {
  if (qEnvironmentVariableIsEmpty("ZEPH_SESSION_SEED")) {
    GTEST_SKIP() << "no ZEPH_SESSION_SEED: the sessions run by `make random-sessions`";
  }
  const std::uint32_t first = EnvNumber("ZEPH_SESSION_SEED", 1);
  const std::uint32_t count = EnvNumber("ZEPH_SESSION_COUNT", 0);
  const std::uint32_t minutes = EnvNumber("ZEPH_SESSION_MINUTES", count == 0 ? 10 : 0);
  const int steps = static_cast<int>(EnvNumber("ZEPH_SESSION_STEPS", 100));
  QElapsedTimer clock;
  clock.start();
  // A finding is reported with its seed and the sessions go on, so that an unattended run
  // lists every seed that found something.
  std::string found;
  for (std::uint32_t seed = first;; ++seed) {
    if (count != 0 && seed - first >= count) break;
    if (minutes != 0 && clock.elapsed() >= std::int64_t{minutes} * 60000) break;
    const bool clean = RunSession(seed, steps);
    if (!clean) found += " " + std::to_string(seed);
    std::fprintf(stderr, "session %u %s (%d sessions, %d steps so far, %lld s)\n", seed,
                 clean ? "clean" : "FOUND", m_sessions, m_stepsRun,
                 static_cast<long long>(clock.elapsed() / 1000));
  }
  std::fprintf(stderr, "%d sessions, %d steps; seeds with findings:%s\n", m_sessions,
               m_stepsRun, found.empty() ? " none" : found.c_str());
}

}  // namespace
}  // namespace zeph::testing
