#pragma once
// The activity-log record of one run of a tool's click handler, under the handler's own code:
// the entry when the handler starts and the exit when it returns. The exit is 1000 unless the
// handler names another on its way out (a case it handled, a creation that failed for lack of
// memory, a state that cannot happen), so that an early return is a plain return.
#include "support/log.h"

class CClickTrace {
 public:
  explicit CClickTrace(int code) : m_code(code) { LogAction(code, 0, kLogProgress); }
  ~CClickTrace() { LogAction(m_code, m_phase, m_value); }
  CClickTrace(const CClickTrace&) = delete;
  CClickTrace& operator=(const CClickTrace&) = delete;

  int code() const { return m_code; }
  // The exit value (and failure point) logged when the handler returns.
  void Exit(int value, int phase = 0) {
    m_value = value;
    m_phase = phase;
  }

 private:
  int m_code;
  int m_value = kLogOk;
  int m_phase = 0;
};
