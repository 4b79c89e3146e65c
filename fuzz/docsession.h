/*
 * A CSession draws every choice from one CChoices, which its CSessionPresenter shares to answer
 * the journal question, so one seed and one byte string give one session. Run installs that
 * presenter and, for a session drawn without a journal, a zero journal allocation limit, and puts
 * both back at the end. Each Step runs one tool's operation through Operate, clears the choice
 * marks, checks the glitch counter and the open step, then snapshots the drawing. Snapshots pile
 * up in m_states above m_base, each tagged with the journal's step count; Rebase replaces both
 * whenever undo can no longer reach the earlier ones, and CheckUndoRedo walks the journal down and
 * up, matching each snapshot by that count.
 */
#pragma once
// Random editing sessions on a drawing, driven the way the tools drive the document: items of
// every kind added (near the edges of the drawing, huge and tiny, nearly straight arcs, curves
// close to crossing themselves, long texts with characters outside the basic plane), then
// transformed, moved, reshaped point by point, extended, broken, cornered, given typed
// values, new texts, fills, deleted and wiped, each as its tool does it, with its tool's own
// judgement of what it may keep. After every step the drawing is written, read back and
// written again, and the two files must be equal byte for byte and hold every item the
// drawing holds; no glitch may be reported (the end of an undo step taking a change back is
// one: the change's own path should have refused it). At the end everything is undone and
// redone, and each state must be the one the session went through.
//
// The choices come from a seed, or from a fuzzer's bytes and then a seed; a failure names the
// seed and the steps that led to it.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/drawingfile.h"
#include "document/keepable.h"
#include "document/undostep.h"
#include "document/wholedrawing.h"
#include "items/dimensionitem.h"
#include "items/drawitem.h"
#include "items/fillitem.h"
#include "items/geometry.h"
#include "items/hatch.h"
#include "items/intersect.h"
#include "items/textitem.h"
#include "items/transform.h"
#include "platform/presenter.h"
#include "support/filestatus.h"
#include "support/fontspec.h"
#include "support/log.h"
#include "support/strings.h"

namespace docsession {

// Where the session's choices come from: the fuzzer's bytes while they last, then the seed.
class CChoices {
 public:
  // data may be null with size 0, and then every choice comes from the seed alone; only the
  // pointer is kept, so the bytes must stay alive as long as the choices are used.
  explicit CChoices(std::uint64_t seed, const std::uint8_t* data = nullptr, std::size_t size = 0)
      : m_random(seed), m_data(data), m_size(size) {}

  // A whole number from low to high, both included.
  int Int(int low, int high) {
    // An empty or reversed range gives low: Int(5, 3) is 5 and Int(4, 4) is 4, and neither draws a
    // value from the stream.
    if (high <= low) return low;
    // The span is worked out in 64 bits because high - low can pass the int range: Int(-50000000,
    // 50000000) has span 100000001.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
    // The remainder is added to low in 64 bits before narrowing, so the result always lies from
    // low to high.
    return static_cast<int>(low + static_cast<std::int64_t>(Next() % span));
  }
  double Real(double low, double high) {
    // The top 53 bits over 2^53 give a fraction from 0 up to but never reaching 1, so Real never
    // returns high: a shifted value of 2^52 gives exactly the middle of the range.
    const double unit = static_cast<double>(Next() >> 11) / 9007199254740992.0;
    return low + (high - low) * unit;
  }
  // True with chance 1 in n: OneIn(2) is a coin toss and OneIn(8) comes up one time in eight;
  // OneIn(1) is always true.
  bool OneIn(int n) { return Int(1, n) == 1; }
  template <typename T>
  const T& Pick(const std::vector<T>& from) {
    // The vector must hold at least one element; the index runs from 0 to size - 1.
    return from[static_cast<std::size_t>(Int(0, static_cast<int>(from.size()) - 1))];
  }

 private:
  // Each call uses up four of the fuzzer's bytes if that many are left; otherwise the value comes
  // from the seed's generator alone.
  std::uint64_t Next() {
    // A tail of one to three bytes is never used, so inputs differing only there give the same
    // session.
    if (m_used + 4 <= m_size) {
      std::uint64_t value = 0;
      // The bytes are read most significant first: bytes 01 02 03 04 make 0x01020304.
      for (int i = 0; i < 4; ++i) value = (value << 8) | m_data[m_used++];
      // Mixed with the seed's stream, so that a short input still reaches every choice.
      return value * 0x9E3779B97F4A7C15ULL ^ m_random();
    }
    // Once the bytes run out, the rest of the session is the seed's stream alone.
    return m_random();
  }

  // Seeded with the session's seed, so a session with no fuzzer bytes is replayed by its seed
  // alone.
  std::mt19937_64 m_random;
  const std::uint8_t* m_data;
  std::size_t m_size;
  // How many of m_data's bytes have been taken; it only grows, four at a time.
  std::size_t m_used = 0;
};

// Answers the session's message boxes: the question of a full undo journal from the choices,
// every other box with its first button (the messages that refuse a change among them).
class CSessionPresenter final : public zeph::IPresenter {
 public:
  // Keeps a reference: the choices must outlive the presenter, which CSession assures by declaring
  // m_choices before m_presenter.
  explicit CSessionPresenter(CChoices& choices) : m_choices(choices) {}
  int ShowMessageBox(const QString& text, const QString&, unsigned style) override {
    // The journal question is told apart from other boxes by comparing its whole text with the
    // program's string for it.
    if (text == LoadProgramString(kIdsUndoNoSpace)) {
      // Each question uses up one choice, so the answer depends on where in the stream the
      // question comes.
      m_goOn = m_choices.OneIn(2);
      ++m_questions;
      return m_goOn ? zeph::kIdYes : zeph::kIdNo;
    }
    // Every other box gets the first button of its style without drawing a choice, so such boxes
    // leave the stream unchanged.
    return zeph::FirstButtonOf(style);
  }
  // Step reads this count before and after an operation to learn whether the question came up
  // during it.
  int Questions() const { return m_questions; }
  // Holds only the latest answer; Step reads it together with a changed question count.
  bool WentOn() const { return m_goOn; }

 private:
  CChoices& m_choices;
  int m_questions = 0;
  bool m_goOn = false;
};

// The limits the generators aim at; Near, Away and the elliptic arc clamp to a million units past
// them, so points just outside the limits still occur.
constexpr int kLimitX = 50000000;
constexpr int kLimitY = 30000000;

// One session over its own document; Run changes the global presenter and journal limit while it
// runs and restores both when it ends.
class CSession {
 public:
  // folder: where the session writes its files (made when missing).
  CSession(std::uint64_t seed, const QString& folder, const std::uint8_t* data = nullptr,
           std::size_t size = 0)
      : m_seed(seed), m_choices(seed, data, size), m_presenter(m_choices), m_folder(folder) {
    // Both snapshot files, written.zpd and rewritten.zpd, are overwritten in this folder at every
    // snapshot.
    QDir().mkpath(folder);
    // Some sessions run with a journal that can take nothing, so that every step asks
    // whether to go on without undo.
    m_noJournal = m_choices.OneIn(8);
  }

  // Runs steps operations, checking after each; false at the first failure.
  bool Run(int steps) {
    // The presenter in place before the run, to be put back when it ends.
    zeph::IPresenter& previous = zeph::GetPresenter();
    zeph::SetPresenter(&m_presenter);
    // A zero allocation limit makes every undo step ask the journal question, which the presenter
    // answers from the choices.
    const int savedLimit = g_journalAllocationLimit;
    if (m_noJournal) g_journalAllocationLimit = 0;
    // Glitches counted before the run are not the session's: only a rise above this count fails a
    // step.
    m_glitches = g_glitchCount;
    // The starting drawing becomes m_base, the state undoing everything must return to.
    bool ok = Snapshot(m_base);
    // The loop ends at the first failed step; m_failure then says why.
    for (int i = 0; ok && i < steps; ++i) {
      ok = Step(i);
      // Near the journal's limit, where its oldest steps would go, the undo and redo of what
      // it holds are checked and a fresh stretch of the session begins.
      if (ok && m_doc.GetJournal().top > kJournalLimit / 2) ok = CheckUndoRedo() && Rebase();
    }
    // A last pass over whatever the journal holds after the final step or the last rebase.
    if (ok) ok = CheckUndoRedo();
    // Restored on every path, failure included, since Run has no early return.
    g_journalAllocationLimit = savedLimit;
    // If the presenter found before was this session's own, none is set back rather than leaving a
    // pointer to this session installed.
    zeph::SetPresenter(&previous == &m_presenter ? nullptr : &previous);
    return ok;
  }

  // Empty until a check fails; then the message of the last Fail.
  const std::string& Failure() const { return m_failure; }
  // The seed, then the steps taken, one a line.
  std::string Trace() const {
    // The seed and the no-journal flag, with the fuzzer's bytes, are all that is needed to run the
    // session again.
    std::string text = "seed " + std::to_string(m_seed) + (m_noJournal ? " (no journal)" : "") +
                       "\n";
    for (const std::string& step : m_steps) text += "  " + step + "\n";
    return text;
  }
  // Counts the operations recorded, including one that then failed its checks; an operation that
  // ran out of memory is not counted.
  int StepsRun() const { return static_cast<int>(m_steps.size()); }
  CZephDoc& Document() { return m_doc; }

 private:
  // One snapshot of the drawing: its file bytes and the journal's step count when it was taken, by
  // which CheckUndoRedo finds it again.
  struct State {
    QByteArray bytes;
    int steps = 0;  // undo steps the journal holds
  };

  // ---- Checks ----

  bool Fail(const std::string& what) {
    // Keeps only the newest message and returns false, so a check can end with return Fail(...).
    m_failure = what;
    return false;
  }

  // A file that will not open gives empty bytes, which Snapshot counts as a failure.
  static QByteArray FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }

  // The first line in which two files differ, as "line n: a | b".
  static std::string FirstDifference(const QByteArray& a, const QByteArray& b) {
    // The files are compared line by line only for the message; the test itself compares the whole
    // bytes.
    const QList<QByteArray> linesA = a.split('\n');
    const QList<QByteArray> linesB = b.split('\n');
    for (qsizetype i = 0; i < std::max(linesA.size(), linesB.size()); ++i) {
      const QByteArray lineA = i < linesA.size() ? linesA[i] : QByteArray("(none)");
      const QByteArray lineB = i < linesB.size() ? linesB[i] : QByteArray("(none)");
      if (lineA != lineB) {
        // Line numbers count from 1, and each side is cut to 80 bytes before trimming, so long
        // lines stay readable.
        return "line " + std::to_string(i + 1) + ": " + lineA.left(80).trimmed().toStdString() +
               " | " + lineB.left(80).trimmed().toStdString();
      }
    }
    // Reached only when the two byte strings are equal, for example both empty when Snapshot finds
    // nothing was written.
    return "no line";
  }

  // Counts undo steps rather than records: a record whose SameStep() is true belongs to the step
  // before it, so records flagged false, true, false, true, true make two steps.
  int JournalSteps() const {
    const CUndoJournal& j = m_doc.GetJournal();
    int steps = 0;
    // Only the first undoCount records are counted.
    for (int i = 0; i < j.undoCount; ++i) {
      if (!j.records[static_cast<std::size_t>(i)].SameStep()) ++steps;
    }
    return steps;
  }

  // The drawing written, read back and written again: the same bytes, every item there.
  bool Snapshot(State& state) {
    // Both paths are reused by every snapshot, so after a failure they hold the last drawing
    // checked.
    const QString first = m_folder + QStringLiteral("/written.zpd");
    const QString second = m_folder + QStringLiteral("/rewritten.zpd");
    // The global status is reset before each file operation, so a status left by an earlier one is
    // not read as this one's.
    ResetFileStatus();
    m_doc.WriteDrawingFile(first);
    if (g_fileStatus != kFileOk) return Fail("the drawing was not written");
    // A fresh document, so reading back leaves m_doc and its journal alone.
    CZephDoc again;
    ResetFileStatus();
    // ReadDrawingFile must answer 1 and leave the status at kFileOk; the message gives the status
    // and the line the reader reached.
    if (again.ReadDrawingFile(first, kReadOpen) != 1 || g_fileStatus != kFileOk) {
      return Fail("the written drawing did not open (status " + std::to_string(g_fileStatus) +
                  ", line " + std::to_string(g_fileLineNumber) + ")");
    }
    // An item the writer left out or the reader refused shows up here as a difference in counts.
    if (again.GetItemCount() != m_doc.GetItemCount()) {
      return Fail("the drawing held " + std::to_string(m_doc.GetItemCount()) +
                  " items and opened with " + std::to_string(again.GetItemCount()));
    }
    ResetFileStatus();
    again.WriteDrawingFile(second);
    // The first file's bytes become the state's bytes, which later undo and redo snapshots are
    // compared with.
    state.bytes = FileBytes(first);
    const QByteArray rewritten = FileBytes(second);
    if (state.bytes.isEmpty() || state.bytes != rewritten) {
      return Fail("the drawing read back was written differently: " +
                  FirstDifference(state.bytes, rewritten));
    }
    // The step count is stored with the bytes so CheckUndoRedo can find this state by the
    // journal's count.
    state.steps = JournalSteps();
    return true;
  }

  bool Step(int number) {
    // Both counts are taken before the operation, to tell afterwards whether it asked the journal
    // question or left the journal with fewer steps.
    const int questions = m_presenter.Questions();
    const int stepsBefore = JournalSteps();
    std::string what;
    // Only bad_alloc is turned into a failure; any other exception passes out of Step.
    try {
      what = Operate();
    } catch (const std::bad_alloc&) {
      return Fail("out of memory");
    }
    // Recorded before the checks, so the trace ends with the operation that failed them.
    m_steps.push_back(std::to_string(number) + " " + what);
    // Choose leaves unchosen items with SetSelected(1); all are set back to 0, so the snapshot and
    // the next operation start from the same marks.
    for (int i = 0; i < m_doc.GetItemCount(); ++i) m_doc.GetItem(i)->SetSelected(0);
    // Any glitch during the operation fails the step; the code and number reported are those of
    // the first glitch recorded.
    if (g_glitchCount != m_glitches) {
      return Fail("glitch " + std::to_string(g_firstGlitchCode) + "/" +
                  std::to_string(g_firstGlitchNumber));
    }
    // Every operation's CUndoStep ends with its scope, so no step may still be open once Operate
    // has returned.
    if (m_doc.IsUndoStepOpen()) return Fail("a step was left open");
    State state;
    if (!Snapshot(state)) return false;
    // Going on without undo empties the journal: what it held can no longer be undone.
    const bool journalEmptied = m_presenter.Questions() != questions && m_presenter.WentOn();
    // A wipe, an emptied journal or fewer steps than before mean earlier states can no longer be
    // reached by undo, so a new stretch begins from this state.
    if (m_wiped || journalEmptied || state.steps < stepsBefore) return Rebase(state);
    // Otherwise the state is kept in order; CheckUndoRedo will look for it by its step count.
    m_states.push_back(std::move(state));
    return true;
  }

  // Everything the journal holds undone, each state met on the way compared with the one the
  // session went through; then everything redone.
  bool CheckUndoRedo() {
    // The search for each state's match starts from the newest kept state.
    int index = static_cast<int>(m_states.size()) - 1;
    const auto expect = [&](int steps, const char* way) {
      State now;
      if (!Snapshot(now)) return false;
      // The journal must report exactly the count that undo or redo has just moved to.
      if (now.steps != steps) return Fail(std::string(way) + ": the journal lost its count");
      // With no kept state of the count, the base is wanted, which is only allowed for zero steps.
      const State* wanted = &m_base;
      // When several states share a count, the newest one is wanted: with counts 1, 2, 2, undoing
      // to 2 compares with the third.
      for (int i = index; i >= 0; --i) {
        if (m_states[static_cast<std::size_t>(i)].steps == steps) {
          wanted = &m_states[static_cast<std::size_t>(i)];
          break;
        }
      }
      // A count above zero that no kept state has is one the session never passed through.
      if (steps > 0 && wanted == &m_base) return Fail(std::string(way) + ": no such state");
      if (now.bytes != wanted->bytes) {
        return Fail(std::string(way) + " to " + std::to_string(steps) +
                    " steps: not the drawing the session had: " +
                    FirstDifference(now.bytes, wanted->bytes));
      }
      return true;
    };
    int steps = JournalSteps();
    const int top = steps;
    // Undo goes one step at a time, and each step must land on a state one step lower.
    while (m_doc.CanUndo()) {
      m_doc.Undo(nullptr, nullptr, 1);
      --steps;
      if (!expect(steps, "undo")) return false;
    }
    // CanUndo must stay true until the count reaches zero; stopping sooner is a failure.
    if (steps != 0) return Fail("undo stopped early");
    // Redo climbs back the same way, so it must rebuild exactly the bytes each step wrote the
    // first time.
    while (m_doc.CanRedo()) {
      m_doc.Redo(nullptr, nullptr);
      ++steps;
      if (!expect(steps, "redo")) return false;
    }
    // Redo must return to the count the journal held before undoing began.
    if (steps != top) return Fail("redo stopped early");
    // Glitches raised while undoing or redoing are caught here, since expect looks only at files
    // and counts.
    if (g_glitchCount != m_glitches) return Fail("a glitch while undoing or redoing");
    return true;
  }

  // A fresh stretch: what the journal holds now is where undoing ends.
  bool Rebase() {
    // The journal's records are freed before the snapshot, so the new base starts from the journal
    // as it is afterwards.
    m_doc.FreeJournalRecords(0);
    State now;
    if (!Snapshot(now)) return false;
    return Rebase(now);
  }
  // Takes a snapshot the caller has already made; its bytes become the new base.
  bool Rebase(State& now) {
    // A wipe is cleared once the session has rebased on it.
    m_wiped = false;
    // If the journal still holds steps, the snapshot is taken again after freeing them, so the
    // base's count matches the journal.
    if (JournalSteps() != 0) {
      // Steps the journal still holds before this one are gone from the list of states; what
      // this state is built on can be undone no further than the journal goes.
      m_doc.FreeJournalRecords(0);
      if (!Snapshot(now)) return false;
    }
    // now is moved from and is not read again by any caller.
    m_base = std::move(now);
    // Every kept state lay above the old base and is dropped.
    m_states.clear();
    return true;
  }

  // ---- Making items ----

  int X() {
    // Six cases over 0 to 5, the default taking 4 and 5: the middle spread of ±20000000 comes one
    // time in three, each other kind one in six.
    switch (m_choices.Int(0, 5)) {
      case 0:
        return m_choices.Int(-200000, 200000);
      case 1:
        // Within two million units of the positive limit, the limit included.
        return m_choices.Int(kLimitX - 2000000, kLimitX);
      case 2:
        return m_choices.Int(-kLimitX, -kLimitX + 2000000);
      case 3:
        // Anywhere within the limits, either side.
        return m_choices.Int(-kLimitX, kLimitX);
      default:
        return m_choices.Int(-20000000, 20000000);
    }
  }
  int Y() {
    // The same mix as X, with the smaller y limit and a middle spread of ±12000000.
    switch (m_choices.Int(0, 5)) {
      case 0:
        return m_choices.Int(-200000, 200000);
      case 1:
        return m_choices.Int(kLimitY - 2000000, kLimitY);
      case 2:
        return m_choices.Int(-kLimitY, -kLimitY + 2000000);
      case 3:
        return m_choices.Int(-kLimitY, kLimitY);
      default:
        return m_choices.Int(-12000000, 12000000);
    }
  }
  // A length from a micrometre to tens of metres.
  int Size() {
    // Five cases, each one time in five; the result is always at least 1.
    switch (m_choices.Int(0, 4)) {
      case 0:
        return m_choices.Int(1, 60);
      case 1:
        return m_choices.Int(1000, 100000);
      case 2:
        return m_choices.Int(100000, 3000000);
      case 3:
        return m_choices.Int(3000000, 40000000);
      default:
        return m_choices.Int(100, 1000000);
    }
  }
  // A shift either way of up to a length, its bounds drawn one after the other so that a seed
  // gives the same session whichever compiler built it.
  int Shift() {
    // With low from a first Size of 500 and a second Size of 20, the shift lies from -500 to 20.
    const int low = -Size();
    return m_choices.Int(low, Size());
  }
  // Near a point already in the drawing, so that items meet.
  DrawingPoint Near() {
    // Half the time, when items exist, the point lies near a random handle of a random item;
    // otherwise it is any point from X and Y.
    if (m_doc.GetItemCount() > 0 && m_choices.OneIn(2)) {
      const CDrawItem* item = m_doc.GetItem(m_choices.Int(0, m_doc.GetItemCount() - 1));
      // An item without handles falls through to X and Y.
      const int handles = item->GetHandleCount();
      if (handles > 0) {
        const int h = m_choices.Int(0, handles - 1);
        const int reach = Size();
        // The sum is formed in 64 bits and clamped to a million units past each limit, so it
        // cannot overflow int.
        return {Clamp(static_cast<std::int64_t>(item->GetHandleX(h)) +
                          m_choices.Int(-reach, reach), kLimitX + 1000000),
                Clamp(static_cast<std::int64_t>(item->GetHandleY(h)) +
                          m_choices.Int(-reach, reach), kLimitY + 1000000)};
      }
    }
    return {X(), Y()};
  }
  // Symmetric about zero: Clamp(-60000000, 51000000) gives -51000000.
  static int Clamp(std::int64_t value, int limit) {
    return static_cast<int>(std::clamp<std::int64_t>(value, -limit, limit));
  }
  // A point Size() away in a random direction; clamping may bring it closer than that.
  DrawingPoint Away(DrawingPoint from) {
    const int size = Size();
    const double angle = m_choices.Real(0.0, 2.0 * std::numbers::pi);
    return {Clamp(from.x + std::llround(std::cos(angle) * size), kLimitX + 1000000),
            Clamp(from.y + std::llround(std::sin(angle) * size), kLimitY + 1000000)};
  }

  QString RandomText() {
    // Several pieces hold characters above the basic plane, which take two UTF-16 units each.
    static const char16_t* const kPieces[] = {
        u"A", u"house", u" ", u"\u20AC", u"\u00E9t\u00E9", u"\U0001F600", u"\U0001D49C",
        u"\U00020000", u"\u007F", u"wall 3", u"x\u00B2"};
    QString text;
    // One text in twelve is long, 8000 to 24000 pieces; the rest have 1 to 12.
    const int pieces = m_choices.OneIn(12) ? m_choices.Int(8000, 24000) : m_choices.Int(1, 12);
    for (int i = 0; i < pieces; ++i) {
      text += QString::fromUtf16(kPieces[m_choices.Int(0, static_cast<int>(std::size(kPieces)) - 1)]);
    }
    return text;
  }

  // Answers nullptr for the rectangle kind, which the caller draws as a shape; what is filled in
  // for every kind.
  DrawItemPtr MakeItem(std::string& what) {
    // Nine kinds, each one time in nine; every value from 0 to 8 has its own case.
    const int kind = m_choices.Int(0, 8);
    DrawItemPtr item;
    // Both points are drawn before the kind's own choices, so every kind takes the same leading
    // choices.
    const DrawingPoint a = Near();
    const DrawingPoint b = Away(a);
    switch (kind) {
      case 0:
      default: {
        item = CreateItem(kItemLine);
        item->SetStart(a.x, a.y);
        item->SetEnd(b.x, b.y);
        // Line styles 1 to 6.
        item->SetLineStyle(static_cast<std::uint8_t>(m_choices.Int(1, 6)));
        what = "line";
        break;
      }
      case 1: {
        item = CreateItem(kItemArc);
        item->SetStart(a.x, a.y);
        item->SetEnd(b.x, b.y);
        // One in three is nearly straight, one in six nearly a full turn (a quarter of the other
        // two thirds), and half lie between.
        const double angle = m_choices.OneIn(3)   ? m_choices.Real(1e-6, 2e-3)
                             : m_choices.OneIn(4) ? m_choices.Real(6.2, 6.283)
                                                  : m_choices.Real(0.05, 6.2);
        item->SetAngle(angle);
        // Recalculated after the angle is set, so the values derived from start, end and angle
        // agree.
        item->Recalculate();
        what = "arc";
        break;
      }
      case 2: {
        item = CreateItem(kItemCircle);
        item->SetCentre(a.x, a.y);
        item->SetRadius(Size());
        what = "circle";
        break;
      }
      case 3: {
        item = CreateItem(kItemEllipse);
        item->SetCentre(a.x, a.y);
        // This local a hides the point a for the rest of the case; the centre has already been set
        // from the point.
        const int a = Size();
        item->SetSemiAxes(a, Size());
        item->SetRotation(m_choices.Real(-3.2, 3.2));
        what = "ellipse";
        break;
      }
      case 4: {
        item = CreateItem(kItemEllipseArc);
        // The radii come from Size; one time in four the second is 0.1 to 2 percent of the first,
        // giving a very flat ellipse.
        const double ra = Size();
        const double rb = m_choices.OneIn(4) ? ra * m_choices.Real(0.001, 0.02) : Size();
        const double rotation = m_choices.Real(-3.2, 3.2);
        item->SetCentreExact(a.x, a.y);
        item->SetRadii(ra, rb);
        item->SetRotation(rotation);
        const double t0 = m_choices.Real(0.0, 6.28);
        // The end parameter lies 0.001 to 6.2 past the start, so the arc never quite closes.
        const double t1 = t0 + m_choices.Real(0.001, 6.2);
        // The point at parameter t of the turned ellipse: (ra cos t, rb sin t) rotated about the
        // centre, so t = 0 with rotation 0 gives (a.x + ra, a.y).
        const auto on = [&](double t) {
          const double x = ra * std::cos(t);
          const double y = rb * std::sin(t);
          return DrawingPoint{Clamp(std::llround(a.x + x * std::cos(rotation) -
                                                 y * std::sin(rotation)), kLimitX + 1000000),
                              Clamp(std::llround(a.y + x * std::sin(rotation) +
                                                 y * std::cos(rotation)), kLimitY + 1000000)};
        };
        const DrawingPoint s = on(t0);
        const DrawingPoint e = on(t1);
        item->SetStart(s.x, s.y);
        item->SetEnd(e.x, e.y);
        what = "elliptic arc";
        break;
      }
      case 5: {
        item = CreateItem(kItemBezier);
        item->SetStart(a.x, a.y);
        item->SetEnd(b.x, b.y);
        // Control points along the chord, off it, or crossed over, close to a loop.
        const double dx = static_cast<double>(b.x) - a.x;
        const double dy = static_cast<double>(b.y) - a.y;
        // Each control point lies at a fraction u or v along the chord plus s1 or s2 times the
        // chord turned a quarter turn: u = 0.5 with s1 = 0 puts it at the chord's middle.
        const double u = m_choices.Real(-0.4, 1.4);
        const double v = m_choices.Real(-0.4, 1.4);
        const double s1 = m_choices.Real(-1.2, 1.2);
        const double s2 = m_choices.Real(-1.2, 1.2);
        item->SetControlPoint(0, a.x + dx * u - dy * s1, a.y + dy * u + dx * s1);
        item->SetControlPoint(1, a.x + dx * v - dy * s2, a.y + dy * v + dx * s2);
        item->Recalculate();
        what = "curve";
        break;
      }
      case 6: {
        item = CreateItem(kItemText);
        CFontSpec font;
        // Point sizes 6 to 72; the face is always Arial.
        const auto points = static_cast<std::int16_t>(m_choices.Int(6, 72));
        const bool bold = m_choices.OneIn(3);
        font.Set(QStringLiteral("Arial"), points, bold, m_choices.OneIn(3));
        item->SetFont(font);
        item->SetFontSize(m_choices.Int(10, 1000));
        item->SetTextAngle(m_choices.Real(-3.2, 3.2));
        item->SetTextParameter(0.0);
        item->SetTextTag(-1);
        item->SetPosition(a.x, a.y);
        item->SetText(RandomText());
        // The size counts UTF-16 units, so a piece above the basic plane counts as two.
        what = "text of " + std::to_string(item->GetText().size()) + " units";
        break;
      }
      case 7: {
        item = CreateItem(kItemDimension);
        item->SetStart(a.x, a.y);
        item->SetEnd(b.x, b.y);
        // Dimension types 0 to 2.
        item->SetDimensionType(static_cast<std::uint8_t>(m_choices.Int(0, 2)));
        // The offset may fall on either side of the measured line.
        item->SetOffset(Shift());
        item->SetArrowSize(m_choices.Int(100, 20000));
        what = "dimension";
        break;
      }
      case 8: {
        // A closed rectangle for fills to find, as Shape draws it.
        what = "rectangle";
        // No item is made here; the caller draws the rectangle instead.
        return nullptr;
      }
    }
    // Shared by every kind but the rectangle: colour 0 to 15 and object number 1 to 3.
    item->SetColour(m_choices.Int(0, 15));
    item->SetObjectNumber(static_cast<std::int16_t>(m_choices.Int(1, 3)));
    // Only items whose IsCurve() is true get pen width 1.
    if (item->IsCurve()) item->SetPenWidth(1);
    what += " at (" + std::to_string(a.x) + ", " + std::to_string(a.y) + ")";
    return item;
  }

  // ---- The tools' operations ----

  std::string Operate() {
    const int count = m_doc.GetItemCount();
    // Percentages of the roll: add 28, rectangle 5, transform 10, move items 7, move points 10,
    // extend 4, break 6, corner 3, typed value 10, text 4, fill 4, delete 5, recolour 3, wipe 1.
    const int roll = m_choices.Int(0, 99);
    // With fewer than three items every roll adds one, so the tools that pick existing items
    // always have some; the roll is drawn even then.
    if (count < 3 || roll < 28) return AddItem();
    if (roll < 33) return AddShape();
    if (roll < 43) return Transform();
    if (roll < 50) return MoveItems();
    if (roll < 60) return MovePoints();
    if (roll < 64) return Extend();
    if (roll < 70) return Break();
    if (roll < 73) return Corner();
    if (roll < 83) return TypeValue();
    if (roll < 87) return ChangeText();
    if (roll < 91) return Fill();
    if (roll < 96) return Delete();
    if (roll < 99) return Recolour();
    return Wipe();
  }

  // Needs at least one item in the drawing.
  CDrawItem* AnyItem() { return m_doc.GetItem(m_choices.Int(0, m_doc.GetItemCount() - 1)); }
  int IndexOf(const CDrawItem* item) const { return m_doc.FindItem(item); }

  // As a tool hands over what it drew: one step.
  std::string AddItem() {
    std::string what;
    DrawItemPtr item = MakeItem(what);
    // The rectangle kind goes to AddShape, whose choices then follow those MakeItem took.
    if (!item) return AddShape();
    int answer = 0;
    {
      // The step closes at the end of these braces, so the addition is one undo step whether or
      // not it was accepted.
      const CUndoStep step(m_doc);
      answer = m_doc.AddItem(item);
    }
    // Any answer other than 1 is logged as refused.
    return "add " + what + (answer == 1 ? "" : " (refused)");
  }

  // As Shape: a rectangle's four lines, whole or not at all.
  std::string AddShape() {
    const DrawingPoint a = Near();
    const DrawingPoint c = Away(a);
    // Corners in order a, (c.x, a.y), c, (a.x, c.y); line i runs from corner i to corner i + 1
    // modulo 4, so the four lines close.
    const DrawingPoint corners[] = {a, {c.x, a.y}, c, {a.x, c.y}};
    std::vector<DrawItemPtr> lines;
    // One new group number ties the four lines, so Choose later takes them as a whole.
    const int group = m_doc.NewGroupNumber();
    bool sound = true;
    for (int i = 0; i < 4; ++i) {
      DrawItemPtr line = CreateItem(kItemLine);
      line->SetStart(corners[i].x, corners[i].y);
      line->SetEnd(corners[(i + 1) % 4].x, corners[(i + 1) % 4].y);
      line->SetLineStyle(kLineStyleUnbroken);
      line->SetGroupNumber(group);
      line->SetObjectNumber(1);
      line->SetPenWidth(1);
      // Every line is checked before any is added; one invalid line refuses the whole shape with
      // no step opened.
      sound = sound && line->IsValid();
      lines.push_back(std::move(line));
    }
    std::string what = "rectangle (" + std::to_string(a.x) + ", " + std::to_string(a.y) +
                       ") to (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
    if (!sound) return what + " (refused)";
    const CUndoStep step(m_doc);
    for (DrawItemPtr& line : lines) {
      if (m_doc.AddItem(line) != 1) {
        // A line the document refuses takes back the open step rather than leaving part of the
        // shape.
        m_doc.TakeBackOpenStep(nullptr, nullptr);
        return what + " (not added)";
      }
    }
    return what;
  }

  // A choice as the choosing click makes it: whole groups, the others dormant.
  std::vector<CDrawItem*> Choose(const std::function<bool(const CDrawItem&)>& allowed) {
    std::vector<CDrawItem*> chosen;
    // One to six draws, fewer in a smaller drawing; repeated items and items allowed() refuses are
    // skipped, so fewer may be chosen, even none.
    const int want = m_choices.Int(1, std::min(6, m_doc.GetItemCount()));
    for (int i = 0; i < want; ++i) {
      CDrawItem* item = AnyItem();
      if (!allowed(*item)) continue;
      if (std::find(chosen.begin(), chosen.end(), item) == chosen.end()) chosen.push_back(item);
    }
    // Groups are widened from a copy, since chosen grows in the loop; group members join whether
    // allowed() accepts them or not.
    const std::vector<CDrawItem*> picked = chosen;
    for (const CDrawItem* item : picked) {
      const int group = item->GetGroupNumber();
      // Group 0 means ungrouped and adds nothing.
      if (group == 0) continue;
      for (int i = 0; i < m_doc.GetItemCount(); ++i) {
        CDrawItem* other = m_doc.GetItem(i);
        if (other->GetGroupNumber() == group &&
            std::find(chosen.begin(), chosen.end(), other) == chosen.end()) {
          chosen.push_back(other);
        }
      }
    }
    for (int i = 0; i < m_doc.GetItemCount(); ++i) {
      CDrawItem* item = m_doc.GetItem(i);
      // Chosen items get 0 and all others 1.
      item->SetSelected(std::find(chosen.begin(), chosen.end(), item) == chosen.end() ? 1 : 0);
    }
    return chosen;
  }
  static std::string Count(const std::vector<CDrawItem*>& items) {
    return std::to_string(items.size()) + " items";
  }

  // As Rotate, Reflect, Enlarge and Stretch.
  std::string Transform() {
    // Tools 0 to 3: rotate, reflect, enlarge and stretch, in the order of the cases.
    const int tool = m_choices.Int(0, 3);
    const bool noTexts = tool == 1 || tool == 3;
    // Reflect and stretch leave texts out of the choice; stretch also leaves out grouped items.
    const std::vector<CDrawItem*> chosen = Choose([&](const CDrawItem& item) {
      if (noTexts && item.GetType() == kItemText) return false;
      return tool != 3 || item.GetGroupNumber() == 0;
    });
    if (chosen.empty()) return "transform of nothing";
    const DrawingPoint p = Near();
    CTransform transform;
    std::string what;
    switch (tool) {
      case 0: {
        const double degrees = m_choices.Real(-360.0, 360.0);
        transform.SetRotation(degrees, p.x, p.y);
        what = "rotate by " + std::to_string(degrees);
        break;
      }
      case 1: {
        const int across = m_choices.Int(0, 1);
        // The coordinate passed follows the choice: p.x when across is 1, p.y when it is 0.
        transform.SetReflection(across, across != 0 ? p.x : p.y);
        what = "reflect";
        break;
      }
      case 2: {
        // One time in three the factor is a steep shrink, 1e-7 to 1e-2.
        const double factor = m_choices.OneIn(3) ? m_choices.Real(1e-7, 1e-2)
                                                  : m_choices.Real(0.1, 40.0);
        transform.SetEnlargement(factor, p.x, p.y);
        what = "enlarge by " + std::to_string(factor);
        break;
      }
      default: {
        const double factor = m_choices.OneIn(3) ? m_choices.Real(1e-6, 1e-2)
                                                  : m_choices.Real(0.1, 30.0);
        const int along = m_choices.Int(0, 1);
        transform.SetStretch(along, factor, along != 0 ? p.x : p.y);
        what = "stretch by " + std::to_string(factor);
        break;
      }
    }
    // One in three keeps the originals and adds copies; one in four repeats the transform 2 to 4
    // times.
    const bool keep = m_choices.OneIn(3);
    const int times = m_choices.OneIn(4) ? m_choices.Int(2, 4) : 1;
    what += " about (" + std::to_string(p.x) + ", " + std::to_string(p.y) + "), " +
            Count(chosen) + ", " + std::to_string(times) + (keep ? " copies" : " times");
    const int which = keep ? kTransformChosenKeepOriginals : kTransformChosen;
    // Judged before anything changes or a step opens; a refusal leaves the drawing and journal as
    // they were.
    const Unkept refused = JudgeTransformItems(m_doc, transform, which, times);
    if (refused != Unkept::kKept) return what + " (refused)";
    const bool named = keep && m_choices.OneIn(2);
    // Copy numbers are prepared before the step opens, and only kept copies may be named.
    m_doc.PrepareCopyNumbers(named ? times : 0);
    const CUndoStep step(m_doc);
    // Each pass gets its index; a pass answering 0 ends the repeats.
    for (int i = 0; i < times; ++i) {
      if (m_doc.TransformItems(transform, which, i) == 0) break;
    }
    if (named) m_doc.NameCopiedObjects(1);
    return what;
  }

  // As Move items: one drag, taken back when it would leave an item the file drops.
  std::string MoveItems() {
    const std::vector<CDrawItem*> chosen = Choose([](const CDrawItem&) { return true; });
    const int dx = Shift();
    const int dy = Shift();
    std::string what = "move " + Count(chosen) + " by (" + std::to_string(dx) + ", " +
                       std::to_string(dy) + ")";
    const CUndoStep step(m_doc);
    for (CDrawItem* item : chosen) item->MoveBy(dx, dy);
    // The step is judged while still open, after every item has moved.
    if (m_doc.JudgeOpenStep() != Unkept::kKept) {
      // When taking back the step answers 0, the items are moved back by hand.
      if (m_doc.TakeBackOpenStep(nullptr, nullptr) == 0) {
        for (CDrawItem* item : chosen) item->MoveBy(-dx, -dy);
      }
      what += " (taken back)";
    }
    return what;
  }

  // As Move a point, Split a point and Drag out a line: the points moved, each owning item
  // tidied as the drag goes, taken back when it would leave an item the file drops.
  std::string MovePoints() {
    CDrawItem* item = AnyItem();
    // Fills and items without handles are not dragged.
    if (item->GetType() == kItemFill || item->GetHandleCount() == 0) return "move no point";
    const int index = IndexOf(item);
    const CItemRef handle(index, static_cast<std::int16_t>(m_choices.Int(0, item->GetHandleCount() - 1)));
    CItemRefList points;
    // Mode 0 moves a point with every point on it and their groups, mode 1 one handle alone, mode
    // 2 a line's end along the line.
    const int mode = m_choices.Int(0, 2);
    std::string what;
    int dx = Shift();
    int dy = Shift();
    if (mode == 0) {
      m_doc.AddCoincidentPoints(points, handle);
      m_doc.ExpandToGroups(points);
      what = "move a point";
    } else if (mode == 1) {
      // Splitting is refused for grouped items, texts and dimensions.
      if (item->GetGroupNumber() != 0 || item->GetType() == kItemText ||
          item->GetType() == kItemDimension) {
        return "split no point";
      }
      points.Add(handle);
      what = "split a point";
    } else {
      if (item->GetType() != kItemLine || item->GetGroupNumber() != 0) return "drag out no line";
      points.Add(handle);
      int sx = 0;
      int sy = 0;
      int ex = 0;
      int ey = 0;
      item->GetStart(sx, sy);
      item->GetEnd(ex, ey);
      // The drag is the line's own vector times -2 to 2: a line from (0, 0) to (100, 50) with 0.5
      // gives (50, 25).
      const double length = m_choices.Real(-2.0, 2.0);
      dx = static_cast<int>((static_cast<double>(ex) - sx) * length);
      dy = static_cast<int>((static_cast<double>(ey) - sy) * length);
      what = "drag out a line";
    }
    // Each owning item once, however many of its points move, so it is tidied once per move.
    std::vector<CDrawItem*> owners;
    for (std::uint16_t i = 0; i < points.GetCount(); ++i) {
      // A reference with no item still moves but adds no owner.
      CDrawItem* owner = m_doc.GetRefItem(points.GetAt(i));
      if (owner != nullptr && std::find(owners.begin(), owners.end(), owner) == owners.end()) {
        owners.push_back(owner);
      }
    }
    what += " of " + std::to_string(points.GetCount()) + " points of a " +
            std::to_string(item->GetType()) + " by (" + std::to_string(dx) + ", " +
            std::to_string(dy) + ")";
    const CUndoStep step(m_doc);
    // The drag comes in a few moves, each tidied as the editor tidies it.
    const int moves = m_choices.Int(1, 3);
    // The running total moved so far, so each move adds only the difference.
    int doneX = 0;
    int doneY = 0;
    for (int k = 1; k <= moves; ++k) {
      // The target after k of the moves, worked in 64 bits: dx 10 over 3 moves gives 3, 6 and 10,
      // so the moves add 3, 3 and 4 and the total is exact.
      const int toX = static_cast<int>(static_cast<std::int64_t>(dx) * k / moves);
      const int toY = static_cast<int>(static_cast<std::int64_t>(dy) * k / moves);
      for (std::uint16_t i = 0; i < points.GetCount(); ++i) {
        m_doc.MoveRefPoint(points.GetAt(i), toX - doneX, toY - doneY);
      }
      for (CDrawItem* owner : owners) owner->Normalise();
      doneX = toX;
      doneY = toY;
    }
    if (m_doc.JudgeOpenStep() != Unkept::kKept) {
      // When taking back answers 0, every point goes back by the total moved and the owners are
      // tidied again.
      if (m_doc.TakeBackOpenStep(nullptr, nullptr) == 0) {
        for (std::uint16_t i = 0; i < points.GetCount(); ++i) {
          m_doc.MoveRefPoint(points.GetAt(i), -doneX, -doneY);
        }
        for (CDrawItem* owner : owners) owner->Normalise();
      }
      what += " (taken back)";
    }
    return what;
  }

  std::vector<CDrawItem*> ItemsOf(const std::function<bool(const CDrawItem&)>& kind) const {
    std::vector<CDrawItem*> items;
    for (int i = 0; i < m_doc.GetItemCount(); ++i) {
      if (kind(*m_doc.GetItem(i))) items.push_back(m_doc.GetItem(i));
    }
    return items;
  }

  // As Extend on an ungrouped line's end.
  std::string Extend() {
    const std::vector<CDrawItem*> lines = ItemsOf([](const CDrawItem& item) {
      return item.GetType() == kItemLine && item.GetGroupNumber() == 0;
    });
    if (lines.empty()) return "extend nothing";
    CDrawItem* line = m_choices.Pick(lines);
    const int end = m_choices.Int(0, 1);
    // The answer is logged as given; no value of it is treated as a failure here.
    const int answer = m_doc.ExtendLineEnd(CItemRef(IndexOf(line), static_cast<std::int16_t>(end)));
    return "extend end " + std::to_string(end) + " of line " + std::to_string(IndexOf(line)) +
           " (" + std::to_string(answer) + ")";
  }

  // As Break: the pieces answered from the choices.
  std::string Break() {
    const std::vector<CDrawItem*> curves = ItemsOf(
        [](const CDrawItem& item) { return item.IsCurve() && item.GetGroupNumber() == 0; });
    if (curves.empty()) return "break nothing";
    CDrawItem* item = m_choices.Pick(curves);
    std::string what = "break item " + std::to_string(IndexOf(item)) + " (kind " +
                       std::to_string(item->GetType()) + ")";
    // The answer counts points; fewer than two leave nothing to keep, and the pieces made are
    // freed.
    const int points = m_doc.SplitItemAtCrossings(item);
    if (points < 2) {
      CZephDoc::FreeSplitPieces();
      return what + ": nothing crosses it";
    }
    what += ", keeping";
    // There is one section fewer than points, each kept or not by a choice written into
    // g_splitKeep: four points give three sections.
    for (int i = 0; i + 1 < points; ++i) {
      const int keep = m_choices.Int(0, 1);
      g_splitKeep[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(keep);
      what += keep != 0 ? " y" : " n";
    }
    const int answer = m_doc.KeepItemSections(item);
    return what + " (" + std::to_string(answer) + ")";
  }

  // As Corner: two ungrouped lines ending together, filleted or chamfered.
  std::string Corner() {
    const std::vector<CDrawItem*> lines = ItemsOf([](const CDrawItem& item) {
      return item.GetType() == kItemLine && item.GetGroupNumber() == 0;
    });
    // The first pair of lines, in drawing order, with an end at exactly the same coordinates is
    // cornered.
    for (std::size_t i = 0; i < lines.size(); ++i) {
      for (std::size_t j = i + 1; j < lines.size(); ++j) {
        for (int e1 = 0; e1 < 2; ++e1) {
          for (int e2 = 0; e2 < 2; ++e2) {
            if (lines[i]->GetHandleX(e1) == lines[j]->GetHandleX(e2) &&
                lines[i]->GetHandleY(e1) == lines[j]->GetHandleY(e2)) {
              return CornerAt(lines[i], e1, lines[j], e2);
            }
          }
        }
      }
    }
    // No corner yet: one is drawn from a line's end.
    if (lines.empty()) return AddItem();
    // A new line from the chosen line's handle 1 gives a later Corner a shared end to work on.
    CDrawItem* line = m_choices.Pick(lines);
    DrawItemPtr leg = CreateItem(kItemLine);
    const DrawingPoint end{line->GetHandleX(1), line->GetHandleY(1)};
    const DrawingPoint to = Away(end);
    leg->SetStart(end.x, end.y);
    leg->SetEnd(to.x, to.y);
    leg->SetLineStyle(kLineStyleUnbroken);
    leg->SetObjectNumber(1);
    leg->SetPenWidth(1);
    const CUndoStep step(m_doc);
    const int answer = m_doc.AddItem(leg);
    return "a leg for a corner" + std::string(answer == 1 ? "" : " (refused)");
  }

  std::string CornerAt(CDrawItem* line1, int end1, CDrawItem* line2, int end2) {
    const DrawingPoint k{line1->GetHandleX(end1), line1->GetHandleY(end1)};
    const DrawingPoint p1{line1->GetHandleX(1 - end1), line1->GetHandleY(1 - end1)};
    const DrawingPoint p2{line2->GetHandleX(1 - end2), line2->GetHandleY(1 - end2)};
    // d1 and d2 are the legs' lengths; the cut q is at most the shorter of them.
    const double d1 = std::hypot(static_cast<double>(k.x) - p1.x, static_cast<double>(k.y) - p1.y);
    const double d2 = std::hypot(static_cast<double>(p2.x) - k.x, static_cast<double>(p2.y) - k.y);
    const double a1 = std::atan2(static_cast<double>(k.y) - p1.y, static_cast<double>(k.x) - p1.x);
    const double a2 = std::atan2(static_cast<double>(p2.y) - k.y, static_cast<double>(p2.x) - k.x);
    // f is the turn between the directions, its sign noted in reversed: a1 = 0 and a2 = π/2 give f
    // = π/2 with reversed false, while swapping them gives reversed true.
    double f = a1 - a2;
    bool reversed = false;
    if (f < 0.0) {
      f = -f;
    } else {
      reversed = true;
    }
    if (f > 2.0 * std::numbers::pi) f -= 2.0 * std::numbers::pi;
    // A turn past π is folded back: f = 3π/2 becomes π/2 and reversed flips.
    if (f > std::numbers::pi) {
      f = 2.0 * std::numbers::pi - f;
      reversed = !reversed;
    }
    const bool chamfer = m_choices.OneIn(2);
    // q is 2 to 100 percent of the shorter leg.
    const double q = std::min(d1, d2) * m_choices.Real(0.02, 1.0);
    std::string what = std::string(chamfer ? "chamfer" : "fillet") + " the corner at (" +
                       std::to_string(k.x) + ", " + std::to_string(k.y) + ") by " +
                       std::to_string(q);
    DrawItemPtr item = CreateItem(chamfer ? kItemLine : kItemArc);
    item->SetColour(line1->GetColour());
    item->SetObjectNumber(line1->GetObjectNumber());
    item->SetPenWidth(1);
    if (chamfer) item->SetLineStyle(line1->GetLineStyle());
    // A fillet's arc spans the turn f.
    if (!chamfer) item->SetAngle(f);
    const CItemRef ref1(IndexOf(line1), static_cast<std::int16_t>(end1));
    const CItemRef ref2(IndexOf(line2), static_cast<std::int16_t>(end2));
    const DrawingPoint s{k.x - static_cast<int>(std::lround(std::cos(a1) * q)),
                         k.y - static_cast<int>(std::lround(std::sin(a1) * q))};
    const DrawingPoint e{k.x + static_cast<int>(std::lround(std::cos(a2) * q)),
                         k.y + static_cast<int>(std::lround(std::sin(a2) * q))};
    // The step opens before the lines are shortened, so their new ends and the added item undo
    // together.
    const CUndoStep step(m_doc);
    item->SetStart(s.x, s.y);
    // Each line's shared end moves to where the new item meets it.
    m_doc.SetRefPoint(ref1, s.x, s.y);
    item->SetEnd(e.x, e.y);
    m_doc.SetRefPoint(ref2, e.x, e.y);
    if (!chamfer) {
      // A reversed turn swaps the arc's ends before it is recalculated.
      if (reversed) item->Reverse();
      item->Recalculate();
    }
    if (m_doc.AddItem(item) == 1) {
      // A line cut to zero length, where q equals its whole length, is removed.
      for (CDrawItem* line : {line1, line2}) {
        int x1 = 0;
        int y1 = 0;
        int x2 = 0;
        int y2 = 0;
        line->GetStart(x1, y1);
        line->GetEnd(x2, y2);
        if (x1 == x2 && y1 == y2) m_doc.RemoveItem(line);
      }
    } else {
      // On refusal both ends go back to k, inside the same still open step.
      m_doc.SetRefPoint(ref1, k.x, k.y);
      m_doc.SetRefPoint(ref2, k.x, k.y);
      what += " (refused)";
    }
    return what;
  }

  // As the values bar: the value judged on a copy, then set as one step.
  std::string TypeValue() {
    CDrawItem* item = AnyItem();
    const int type = item->GetType();
    std::function<void(CDrawItem&)> change;
    std::string what = "type into item " + std::to_string(IndexOf(item)) + " (kind " +
                       std::to_string(type) + "): ";
    // One time in four the value is wild, ±1e9; otherwise it comes from Size.
    const double value = m_choices.OneIn(4) ? m_choices.Real(-1e9, 1e9) : Size();
    const double angle = m_choices.Real(-7.0, 7.0);
    switch (type) {
      case kItemArc:
        if (m_choices.OneIn(2)) {
          change = [=](CDrawItem& i) {
            i.SetAngle(angle);
            i.Recalculate();
          };
          what += "angle " + std::to_string(angle);
        }
        break;
      case kItemCircle:
        // Only radii from 1 that fit an int are typed.
        if (value >= 1.0 && value < 2e9) {
          change = [=](CDrawItem& i) { i.SetRadius(static_cast<int>(value)); };
          what += "radius " + std::to_string(value);
        }
        break;
      case kItemEllipse:
      case kItemEllipseArc:
        change = [=](CDrawItem& i) { i.SetRotation(angle); };
        what += "rotation " + std::to_string(angle);
        break;
      case kItemBezier: {
        const int c = m_choices.Int(0, 1);
        if (m_choices.OneIn(2) && value > 0.0) {
          change = [=](CDrawItem& i) { i.SetControlLength(c, value); };
          what += "control length " + std::to_string(value);
        } else {
          change = [=](CDrawItem& i) { i.SetControlAngle(c, angle); };
          what += "control angle " + std::to_string(angle);
        }
        break;
      }
      case kItemText:
        if (m_choices.OneIn(2)) {
          const int width = m_choices.Int(10, 1000);
          change = [=](CDrawItem& i) { i.SetFontSize(width); };
          what += "width " + std::to_string(width);
        } else {
          change = [=](CDrawItem& i) { i.SetTextAngle(angle); };
          what += "text angle " + std::to_string(angle);
        }
        break;
      case kItemDimension: {
        const int size = m_choices.Int(0, 100000);
        if (m_choices.OneIn(2)) {
          change = [=](CDrawItem& i) { i.SetArrowSize(size); };
          what += "arrow size " + std::to_string(size);
        } else {
          const int dimension = m_choices.Int(0, 2);
          change = [=](CDrawItem& i) { i.SetDimensionType(static_cast<std::uint8_t>(dimension)); };
          what += "dimension type " + std::to_string(dimension);
        }
        break;
      }
      case kItemFill: {
        const double scale = m_choices.Real(0.1, 10.0);
        change = [=](CDrawItem& i) { i.SetHatchSpacing(scale); };
        what += "hatch scale " + std::to_string(scale);
        break;
      }
      default: {
        const int style = m_choices.Int(1, 6);
        change = [=](CDrawItem& i) { i.SetLineStyle(static_cast<std::uint8_t>(style)); };
        what += "line style " + std::to_string(style);
        break;
      }
    }
    // Some kinds leave no change half the time, such as an arc when the angle was not chosen.
    if (!change) return what + "nothing";
    // Only a change judged kept opens a step and is applied.
    if (JudgeChangeOfItem(m_doc, *item, change) != Unkept::kKept) return what + " (refused)";
    const CUndoStep step(m_doc);
    change(*item);
    return what;
  }

  // As the text's hand-over after typing or the spell check: its text set anew.
  std::string ChangeText() {
    const std::vector<CDrawItem*> texts =
        ItemsOf([](const CDrawItem& item) { return item.GetType() == kItemText; });
    if (texts.empty()) return AddItem();
    CDrawItem* text = m_choices.Pick(texts);
    const QString given = RandomText();
    const CUndoStep step(m_doc);
    text->SetText(given);
    return "set the text of item " + std::to_string(IndexOf(text)) + " to " +
           std::to_string(given.size()) + " units";
  }

  // As Fill, at a point near an item, solid or hatched.
  std::string Fill() {
    const DrawingPoint p = Near();
    // When no outline surrounds the point no fill is made, and no step opens.
    DrawItemPtr fill = m_doc.FillAreaAtPoint(p.x, p.y);
    std::string what = "fill at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    if (!fill) return what + ": no outline";
    fill->SetColour(m_choices.Int(0, 15));
    fill->SetObjectNumber(1);
    const bool hatched = m_choices.OneIn(2);
    fill->SetFillStyle(hatched ? kFillHatch : kFillSolid);
    if (hatched) {
      const int pattern = m_choices.Int(0, kHatchDefinitionCount - 1);
      const double angle = m_choices.Real(0.0, 3.0);
      // When SetHatch answers 0 the fill is dropped without being added.
      if (fill->SetHatch(pattern, angle, m_choices.Real(0.2, 5.0)) == 0) {
        return what + ": no hatch";
      }
    } else {
      // A solid fill still gets an empty hatch pattern attached.
      fill->AttachHatchPattern(std::make_unique<CHatchPattern>());
    }
    int answer = 0;
    {
      const CUndoStep step(m_doc);
      answer = m_doc.AddItem(fill);
    }
    return what + (answer == 1 ? "" : " (refused)");
  }

  std::string Delete() {
    // The chosen items are deleted, groups whole, in one step.
    const std::vector<CDrawItem*> chosen = Choose([](const CDrawItem&) { return true; });
    const CUndoStep step(m_doc);
    for (CDrawItem* item : chosen) m_doc.RemoveItem(item);
    return "delete " + Count(chosen);
  }

  std::string Recolour() {
    const std::vector<CDrawItem*> chosen = Choose([](const CDrawItem&) { return true; });
    const int colour = m_choices.Int(0, 15);
    const CUndoStep step(m_doc);
    for (CDrawItem* item : chosen) item->SetColour(colour);
    return "colour " + Count(chosen);
  }

  std::string Wipe() {
    // m_wiped makes Step rebase on the wiped drawing.
    m_doc.WipeDrawing(1);
    m_wiped = true;
    return "wipe";
  }

  std::uint64_t m_seed;
  // Declared before m_presenter, which holds a reference to it and so must be built after it.
  CChoices m_choices;
  CSessionPresenter m_presenter;
  QString m_folder;
  // Drawn in the constructor as the session's first choice.
  bool m_noJournal = false;
  CZephDoc m_doc;
  // The glitch count at Run's start; any rise fails the session.
  int m_glitches = 0;
  bool m_wiped = false;
  // The state where undoing must stop: the start, or the latest rebase.
  State m_base;
  // The states since m_base, oldest first.
  std::vector<State> m_states;
  // One line per operation, each numbered, for Trace.
  std::vector<std::string> m_steps;
  std::string m_failure;
};

}  // namespace docsession
