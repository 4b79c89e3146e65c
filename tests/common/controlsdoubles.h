#pragma once
// Doubles of the controls' services for tests: a dialog runner that plays the user from a
// function, text metrics of the recording context's fake font, and a clock advanced by hand.
#include <QDialog>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "controls/dialogplus.h"
#include "controls/textmetrics.h"
#include "controls/timers.h"

namespace zeph {

// Hands each dialog to a function: the function plays the user (fills controls, calls
// OnCommand(kIdOk) ...) and the dialog's result is answered.
class CScriptedDialogRunner final : public IDialogRunner {
 public:
  using Script = std::function<void(QDialog&)>;
  explicit CScriptedDialogRunner(Script script) : m_script(std::move(script)) {}
  int RunModal(QDialog& dialog) override;
  int runs() const { return m_runs; }

 private:
  Script m_script;
  int m_runs = 0;
};

// The fake font of the recording context: every character's advance fixed by the font height.
class CFixedTextMetrics final : public ITextMetrics {
 public:
  TextMetrics GetTextMetrics(const DcFont& font) const override;
  DcSize GetTextExtent(const DcFont& font, QStringView text) const override;
};

// Time advanced by hand: Advance fires every tick that falls due, in time order (timers due at
// the same moment in the order they were set).
class CManualTimerService final : public ITimerService {
 public:
  void SetTimer(CTimerOwner& owner, int id, int milliseconds) override;
  bool KillTimer(CTimerOwner& owner, int id) override;
  void KillTimers(CTimerOwner& owner) override;

  void Advance(int milliseconds);
  std::int64_t Now() const { return m_now; }
  bool IsSet(const CTimerOwner& owner, int id) const;
  // The interval of a set timer, 0 when it is not set.
  int IntervalOf(const CTimerOwner& owner, int id) const;

 private:
  struct Timer {
    CTimerOwner* owner;
    int id;
    int interval;
    std::int64_t due;
    std::uint64_t order;
  };
  std::vector<Timer> m_timers;
  std::int64_t m_now = 0;
  std::uint64_t m_nextOrder = 0;
};

}  // namespace zeph
