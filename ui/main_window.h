#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "frames/frame_store.h"
#include "host/player_host.h"

namespace velmirun {

class PictureBox;

// The program's only window: a fixed-size frame around the picture box. A thin layer over
// the player host: it maps Qt's keys, pointer moves, clicks, double-clicks, activation and
// close onto the host, keeps its one size and state, and lends the host the picture box,
// the event pump and its pixel ratio.
class MainWindow : public QWidget, private PlayerView {
  Q_OBJECT

public:
  // What the window reaches outside itself for. The defaults end the process and show the
  // standard message box over the window; tests put in versions that record instead.
  struct Platform : PlayerHost::Platform {
    // Runs once, queued, after the first activation. By default the host's loadAndPlay.
    std::function<void(MainWindow&)> firstActivation;
  };

  // The caption, exactly as the window shows it.
  static const QString kCaption;
  // Client area of the window.
  static constexpr int kClientWidth = 516;
  static constexpr int kClientHeight = 386;
  // Size of the picture box: taller than the window, only its top part is visible.
  static constexpr int kPictureBoxWidth = 516;
  static constexpr int kPictureBoxHeight = 768;

  // `store` holds the frame pictures, for tests that want it drawn before the window;
  // without one, the host's startDrawing makes it.
  explicit MainWindow(std::unique_ptr<FrameStore> store = nullptr, Platform platform = {});
  ~MainWindow() override;

  PlayerHost& host() { return host_; }
  const PlayerHost& host() const { return host_; }
  PictureBox* pictureBox() const { return pictureBox_; }

protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  // What the host uses of the window.
  bool showPicture(const Frame& picture) override;
  void pumpEvents() override;
  qreal pixelRatio() const override;
  bool clear() override;

  PlayerHost::Platform hostPlatform(const Platform& platform);

  PictureBox* pictureBox_ = nullptr;                  // fills the client area; a child widget
  std::function<void(MainWindow&)> firstActivation_;  // the start after the first activation
  bool activated_ = false;                            // the first activation has been seen
  PlayerHost host_;                                   // the program behind the window
};

}  // namespace velmirun
