/*
 * Turns SIGTERM into a Qt signal through a self-pipe: the handler writes one byte, and a
 * QSocketNotifier on the read end wakes the event pump, which empties the pipe and emits
 * received(). The pipe is opened before the handler is installed, and the default action is
 * restored before the pipe closes, so the handler never writes to a closed descriptor.
 */
#include "ui/termination_signal.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace velmirun {

namespace {

// Write end of the self-pipe; the signal handler may touch nothing else.
volatile std::sig_atomic_t pipeWriteFd = -1;

extern "C" void onTerminationSignal(int) {
  // Restored after the write, so the interrupted code never sees errno changed by the handler.
  const int savedErrno = errno;
  const char byte = 1;
  // A full pipe already holds a wake-up, so a failed write loses nothing.
  [[maybe_unused]] const ssize_t written = ::write(pipeWriteFd, &byte, 1);
  errno = savedErrno;
}

}  // namespace

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error("cannot create the pipe for SIGTERM");
  readFd_ = fds[0];
  pipeWriteFd = fds[1];

  notifier_ = new QSocketNotifier(readFd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    drain();
    emit received();
  });

  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
}

TerminationSignal::~TerminationSignal() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTERM, &action, nullptr);
  delete notifier_;
  ::close(pipeWriteFd);
  pipeWriteFd = -1;
  ::close(readFd_);
}

void TerminationSignal::drain() {
  char buffer[64];
  // The pipe is non-blocking, so this loop ends when the pipe is empty instead of stalling;
  // emptying it before emitting turns many queued bytes into one received().
  while (::read(readFd_, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace velmirun
