#pragma once

#include <QObject>

class QSocketNotifier;

namespace velmirun {

// Turns SIGTERM into a Qt signal delivered by the event pump, so the program can end
// cleanly from where it normally handles events. While an object of this class lives,
// SIGTERM no longer kills the process by itself. Only one may exist at a time.
class TerminationSignal : public QObject {
  Q_OBJECT

public:
  explicit TerminationSignal(QObject* parent = nullptr);
  ~TerminationSignal() override;

  TerminationSignal(const TerminationSignal&) = delete;
  TerminationSignal& operator=(const TerminationSignal&) = delete;

signals:
  // SIGTERM arrived (once per pump, however many arrived since the last).
  void received();

private:
  void drain();

  int readFd_ = -1;                      // end of the self-pipe the pump watches
  QSocketNotifier* notifier_ = nullptr;  // reports bytes waiting on readFd_
};

}  // namespace velmirun
