/*
 * Each owner's timers go to one service: the installed one, or else a Qt service built on first
 * use that keeps one QTimer per owner and id. The owner remembers the service its timers were set
 * on. Killing therefore reaches them even after another service is installed. Setting a timer on a
 * different service first kills the owner's timers on the old one. The owner's destructor kills
 * whatever remains.
 */
#include "controls/timers.h"

#include <QTimer>
#include <algorithm>
#include <map>
#include <utility>

#include "controls/controlsglobals.h"

namespace zeph {
namespace {

// One QTimer per owner and id. A killed timer is deleted later, since it may be killed from
// its own tick.
class CQtTimerService final : public ITimerService {
 public:
  void SetTimer(CTimerOwner& owner, int id, int milliseconds) override {
    // operator[] adds a null slot for a new owner and id, so a timer that is already set is found
    // and only restarted.
    auto& slot = m_timers[{&owner, id}];
    if (slot == nullptr) {
      slot = new QTimer;
      // The owner is captured by reference. This holds because the owner's destructor kills its
      // timers, and Dispose disconnects them before any late tick.
      QObject::connect(slot, &QTimer::timeout, [&owner, id]() { owner.OnTimer(id); });
    }
    // start() on a running timer begins its interval again; zero or negative intervals become 1
    // ms.
    slot->start(std::max(1, milliseconds));
  }
  bool KillTimer(CTimerOwner& owner, int id) override {
    const auto found = m_timers.find({&owner, id});
    if (found == m_timers.end()) return false;
    Dispose(found->second);
    m_timers.erase(found);
    return true;
  }
  void KillTimers(CTimerOwner& owner) override {
    for (auto it = m_timers.begin(); it != m_timers.end();) {
      if (it->first.first == &owner) {
        Dispose(it->second);
        // erase answers the next entry, so the walk goes on without touching the removed iterator.
        it = m_timers.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  static void Dispose(QTimer* timer) {
    timer->stop();
    QObject::disconnect(timer, nullptr, nullptr, nullptr);
    timer->deleteLater();
  }
  std::map<std::pair<CTimerOwner*, int>, QTimer*> m_timers;
};

CQtTimerService& QtTimers() {
  static CQtTimerService service;
  return service;
}

}  // namespace

ITimerService& GetTimerService() {
  return g_timerService != nullptr ? *g_timerService : QtTimers();
}

void SetTimerService(ITimerService* service) { g_timerService = service; }

CTimerOwner::~CTimerOwner() {
  if (m_service != nullptr) m_service->KillTimers(*this);
}

int CTimerOwner::SetTimer(int id, int milliseconds) {
  ITimerService& service = GetTimerService();
  // Moving to a new service drops the timers left on the old one, so none tick from two places.
  if (m_service != nullptr && m_service != &service) m_service->KillTimers(*this);
  m_service = &service;
  service.SetTimer(*this, id, milliseconds);
  return id;
}

bool CTimerOwner::KillTimer(int id) {
  return m_service != nullptr && m_service->KillTimer(*this, id);
}

void CTimerOwner::KillAllTimers() {
  if (m_service != nullptr) m_service->KillTimers(*this);
}

}  // namespace zeph
