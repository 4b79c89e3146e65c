#pragma once
// Timers of the windows behind one small service: Qt timers in the program, a clock advanced
// by hand in tests (tests/common). A timer repeats every interval until it is killed; setting
// a timer that is already set starts its interval again.

namespace zeph {

class ITimerService;

// Anything that receives timer ticks. Its timers die with it.
class CTimerOwner {
 public:
  CTimerOwner() = default;
  CTimerOwner(const CTimerOwner&) = delete;
  CTimerOwner& operator=(const CTimerOwner&) = delete;
  virtual ~CTimerOwner();

  // Starts (or restarts) timer id with an interval of milliseconds (at least 1); answers id.
  int SetTimer(int id, int milliseconds);
  // Stops timer id; false when it was not set.
  bool KillTimer(int id);
  void KillAllTimers();

  virtual void OnTimer(int id) = 0;

 private:
  ITimerService* m_service = nullptr;  // where this owner's timers are set
};

class ITimerService {
 public:
  virtual ~ITimerService() = default;
  virtual void SetTimer(CTimerOwner& owner, int id, int milliseconds) = 0;
  virtual bool KillTimer(CTimerOwner& owner, int id) = 0;
  virtual void KillTimers(CTimerOwner& owner) = 0;
};

// The service in use: Qt's timers unless another is installed.
ITimerService& GetTimerService();
// Installs a service (not owned); null restores Qt's. Set it before any timer is started.
void SetTimerService(ITimerService* service);

}  // namespace zeph
