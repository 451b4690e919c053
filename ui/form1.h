#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/run_state.h"
#include "engine/run_time_error.h"
#include "model/frame_slots.h"
#include "frames/frame.h"
#include "frames/frame_store.h"
#include "ui/density_redraw.h"

namespace velmirun {

class PictureBox;

// The program's only window: a fixed-size frame around the picture box Picture1. It owns
// everything the animation uses — the run state, the frame table and the picture store —
// and runs the loading sequence and the endless frame loop from its first activation.
class Form1 : public QWidget {
  Q_OBJECT

public:
  // What the window reaches outside itself for. The defaults end the process and show the
  // standard message box; tests put in versions that record instead.
  struct Platform {
    // Ends the program with an exit status. Never returns by default.
    std::function<void(int status)> endProgram;
    // Shows the text of a run-time error and waits until the user has read it.
    std::function<void(QWidget* parent, const QString& message)> reportError;
    // Runs once, queued, after the first activation. By default Form_Activate.
    std::function<void(Form1&)> firstActivation;
  };

  // The caption, exactly as the window shows it.
  static const QString kCaption;
  // Client area of the window.
  static constexpr int kClientWidth = 516;
  static constexpr int kClientHeight = 386;
  // Size of Picture1: taller than the window, only its top part is visible.
  static constexpr int kPictureBoxWidth = 516;
  static constexpr int kPictureBoxHeight = 768;

  // `store` holds the frame pictures; started early it has slot 0 ready before the window
  // shows. Without one, Form_Activate starts a store for the window's screen.
  explicit Form1(std::unique_ptr<FrameStore> store = nullptr, Platform platform = {});
  ~Form1() override;

  // Hands over the picture store, if Form_Activate has not yet started one of its own.
  void setFrameStore(std::unique_ptr<FrameStore> store);

  // Event handlers of Picture1 and of the window.
  void Picture1_KeyPress(std::int16_t& KeyAscii);
  void Picture1_MouseMove(std::int16_t Button, std::int16_t Shift, float& X, float& Y);
  void Picture1_Click();
  void Picture1_DblClick();
  // Loads the frames, sets the run state and runs the frame loop. Returns only when the
  // program has been ended by a platform whose endProgram returns (tests).
  void Form_Activate();

  // The window's clear method: erases what was drawn on the window's own surface, which
  // is never anything, so it leaves the picture alone. Reports success.
  bool clear();

  // The close box, the desktop's close command or SIGTERM: ends the program with status 0.
  void endOnRequest();

  // The operations the loading sequence and the frame loop call.
  void takeFrame(int slot);
  bool showFrame(int slot);
  void pumpEvents();

  // Read-only views for tests and benchmarks.
  const RunState& runState() const { return state_; }
  PictureBox* picture1() const { return Picture1; }
  const Frame& frame(int slot) const { return frames.at(static_cast<std::size_t>(slot)); }

protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  // Unwinds the loading sequence or the frame loop once the program has been ended.
  struct ProgramEnded {};

  void quitAction();
  void followScreenDensity();
  void raiseRunTimeError(int number, const QString& description);
  void endProgram(int status);

  Platform platform_;                     // the outside world
  std::unique_ptr<FrameStore> store_;     // draws and holds the 54 pictures
  PictureBox* Picture1 = nullptr;         // the picture box filling the client area
  std::array<Frame, kFrameSlots> frames;  // the pictures by frame slot, filled by loading
  DensityRedraw densityRedraw_;           // the pictures again when the pixel ratio changes
  RunState state_;                        // k, l, m, mm, n, nm, yyy, n1, mm1, m1, hl
  bool activated_ = false;                // the first activation has been seen
  bool ended_ = false;                    // the program has been ended
};

}  // namespace velmirun
