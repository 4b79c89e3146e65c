#pragma once
// For tests that give the program a FIFO where it expects a file: should the program wait for
// a writer after all, writers come after a while and keep coming until the watchdog stops, so
// that the test fails (Stop answers true) rather than hangs.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace zeph::testing {

class FifoWatchdog {
 public:
  explicit FifoWatchdog(const QString& fifo,
                        std::chrono::seconds patience = std::chrono::seconds(30))
      : m_fifo(QFile::encodeName(fifo)), m_patience(patience), m_thread([this] { Watch(); }) {}
  ~FifoWatchdog() { Stop(); }
  FifoWatchdog(const FifoWatchdog&) = delete;
  FifoWatchdog& operator=(const FifoWatchdog&) = delete;

  // True when a writer had to come.
  bool Stop() {
    m_done = true;
    if (m_thread.joinable()) m_thread.join();
    return m_rescued;
  }

 private:
  void Watch() {
    const auto until = std::chrono::steady_clock::now() + m_patience;
    while (!m_done && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    while (!m_done) {
      // Succeeds only while a reader has the FIFO open, or waits in opening it: a test slower
      // than the patience without a reader is no rescue.
      const int writer = ::open(m_fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) {
        m_rescued = true;
        ::close(writer);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  const QByteArray m_fifo;
  const std::chrono::seconds m_patience;
  std::atomic<bool> m_done = false;
  std::atomic<bool> m_rescued = false;
  std::thread m_thread;
};

}  // namespace zeph::testing
