/*
 * Implements the test doubles: dialogs driven by a script, text extents summed from a fake font,
 * and a list of timers that fire only when Advance moves a clock kept by hand, earliest due first.
 */
#include "common/controlsdoubles.h"

#include <algorithm>

#include "common/recordingcontext.h"

namespace zeph {

int CScriptedDialogRunner::RunModal(QDialog& dialog) {
  ++m_runs;
  // The result is cleared first, so a script that neither accepts nor rejects answers 0, and no
  // result from an earlier run of the same dialog leaks through.
  dialog.setResult(0);
  if (m_script) m_script(dialog);
  return dialog.result();
}

TextMetrics CFixedTextMetrics::GetTextMetrics(const DcFont& font) const {
  return FakeTextMetrics(font);
}

DcSize CFixedTextMetrics::GetTextExtent(const DcFont& font, QStringView text) const {
  int width = 0;
  // The widths of the characters are summed; the height is the fake font's.
  for (const QChar c : text) width += FakeCharWidth(c, font);
  return {width, FakeTextMetrics(font).height};
}


void CManualTimerService::SetTimer(CTimerOwner& owner, int id, int milliseconds) {
  // Setting an id again replaces its timer, so each owner and id has at most one entry.
  KillTimer(owner, id);
  // The interval is at least 1 ms: a zero interval would never move due forward, and Advance would
  // fire that timer forever.
  const int interval = std::max(1, milliseconds);
  m_timers.push_back({&owner, id, interval, m_now + interval, m_nextOrder++});
}

bool CManualTimerService::KillTimer(CTimerOwner& owner, int id) {
  const auto found = std::find_if(m_timers.begin(), m_timers.end(),
                                  [&](const Timer& t) { return t.owner == &owner && t.id == id; });
  if (found == m_timers.end()) return false;
  m_timers.erase(found);
  return true;
}

void CManualTimerService::KillTimers(CTimerOwner& owner) {
  std::erase_if(m_timers, [&](const Timer& t) { return t.owner == &owner; });
}

void CManualTimerService::Advance(int milliseconds) {
  const std::int64_t end = m_now + std::max(0, milliseconds);
  for (;;) {
    const auto next =
        std::min_element(m_timers.begin(), m_timers.end(), [](const Timer& a, const Timer& b) {
          return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
    if (next == m_timers.end() || next->due > end) break;
    m_now = next->due;
    // The timer is re-armed before the call, so a tick that kills or resets its own timer acts on
    // the re-armed entry. The fresh order puts it after timers already waiting at the same moment.
    next->due += next->interval;
    next->order = m_nextOrder++;
    // The tick may set or kill timers, so nothing of the list is held across it.
    CTimerOwner* owner = next->owner;
    const int id = next->id;
    owner->OnTimer(id);
  }
  // The clock ends at the target even when nothing fell due; a negative advance counts as 0.
  m_now = end;
}

bool CManualTimerService::IsSet(const CTimerOwner& owner, int id) const {
  // This relies on a set timer's interval never being 0.
  return IntervalOf(owner, id) != 0;
}

int CManualTimerService::IntervalOf(const CTimerOwner& owner, int id) const {
  for (const Timer& t : m_timers) {
    if (t.owner == &owner && t.id == id) return t.interval;
  }
  return 0;
}

}  // namespace zeph
