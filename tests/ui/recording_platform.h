#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "ui/main_window.h"

namespace velmirun::test {

// Stands in for the outside world of a MainWindow: records how the program would have
// ended and which error messages it would have shown, instead of ending the test process.
struct RecordingPlatform {
  std::vector<int> endStatuses;  // exit statuses passed to endProgram, in order
  QStringList errorMessages;     // texts the standard error box would have shown
  int activations = 0;           // times the first-activation action ran

  // A platform for a MainWindow that records into this object. With `runActivation` false
  // the first activation only counts, so showing the window never starts the endless loop.
  MainWindow::Platform platform(bool runActivation = false) {
    MainWindow::Platform p;
    p.endProgram = [this](int status) { endStatuses.push_back(status); };
    p.reportError = [this](const QString& message) { errorMessages << message; };
    p.firstActivation = [this, runActivation](MainWindow& window) {
      ++activations;
      if (runActivation) window.host().loadAndPlay();
    };
    return p;
  }
};

}  // namespace velmirun::test
