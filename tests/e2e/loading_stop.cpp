// Linked into a test build of the player only: the process stops itself (SIGSTOP) as the
// loading's first event pump begins, after slot 0 is on screen and with 52 more slots to
// take. A test then queues a request and lets it go on with SIGCONT, so the
// request is certain to arrive during the loading, however busy the machine is.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <csignal>
#include <memory>

namespace {

class LoadingStop : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (stage_) {
      case Stage::beforeActivation:
        // The window's first activation queues the call that loads the frames.
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
          window_ = watched;
          stage_ = Stage::beforeLoading;
        }
        break;
      case Stage::beforeLoading:
        // That call runs the loading; the next round of the event dispatcher is its first pump.
        if (event->type() == QEvent::MetaCall && watched == window_) {
          stage_ = Stage::done;
          QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
          auto connection = std::make_shared<QMetaObject::Connection>();
          *connection = connect(dispatcher, &QAbstractEventDispatcher::awake, this, [connection] {
            QObject::disconnect(*connection);
            std::raise(SIGSTOP);
          });
        }
        break;
      case Stage::done:
        break;
    }
    return false;
  }

private:
  enum class Stage { beforeActivation, beforeLoading, done };
  Stage stage_ = Stage::beforeActivation;
  QObject* window_ = nullptr;
};

void installLoadingStop() { QCoreApplication::instance()->installEventFilter(new LoadingStop); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installLoadingStop)
