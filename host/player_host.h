#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/run_state.h"
#include "engine/run_time_error.h"
#include "frames/frame.h"
#include "frames/frame_store.h"
#include "host/density_redraw.h"
#include "model/frame_slots.h"

namespace velmirun {

// What the player needs from the window it plays in.
class PlayerView {
public:
  virtual ~PlayerView() = default;

  // Puts `picture` on show at once; false when the picture box refuses it.
  virtual bool showPicture(const Frame& picture) = 0;
  // Delivers the events waiting for the window; their handlers call back into the host.
  virtual void pumpEvents() = 0;
  // Device pixels per picture pixel where the window is now.
  virtual qreal pixelRatio() const = 0;
  // The window's clear method, run by the quit action; false when it failed.
  virtual bool clear() = 0;
};

// The program without its window (no widget here): it owns the run state, the frame table,
// the picture store and its redraw at a new pixel ratio, and the error policy, and it runs
// the loading sequence and the endless frame loop. The window turns Qt's events into calls
// of the input handlers below and lends the host its picture box and event pump.
class PlayerHost {
public:
  // What the host reaches outside itself for.
  struct Platform {
    // Ends the program with an exit status. By default ends the process at once.
    std::function<void(int status)> endProgram;
    // Shows the text of a run-time error and waits until the user has read it. Required:
    // the window puts in the standard message box.
    std::function<void(const QString& message)> reportError;
  };

  // `store` holds the frame pictures; without one, startDrawing makes it.
  PlayerHost(PlayerView& view, Platform platform, std::unique_ptr<FrameStore> store = nullptr);
  ~PlayerHost();

  PlayerHost(const PlayerHost&) = delete;
  PlayerHost& operator=(const PlayerHost&) = delete;

  // Starts drawing the pictures, unless a store is there already. The one place that
  // chooses their pixel ratio: the window's, which the redraw then follows.
  void startDrawing();

  // Loads the frames, sets the run state and runs the frame loop; every error ends the
  // program here, by the error policy. Returns only when the program has been ended by a
  // platform whose endProgram returns (tests).
  void loadAndPlay();

  // The input handlers: a typed character (Esc as kEscapeCode), a pointer move in the
  // picture box's scale, a click, a double-click.
  void onKeyPress(std::int16_t charCode);
  void onPointerMove(float x, float y);
  void onClick();
  void onDoubleClick();

  // The close box, the desktop's close command or SIGTERM: ends the program with status 0.
  void endOnRequest();

  // The operations the loading sequence and the frame loop call.
  void takeFrame(int slot);
  bool showFrame(int slot);
  void pumpEvents();

  // Read-only views for tests and benchmarks.
  const RunState& runState() const { return state_; }
  const Frame& frame(int slot) const { return frames_.at(static_cast<std::size_t>(slot)); }
  const FrameStore* frameStore() const { return store_.get(); }

private:
  // Unwinds the loading sequence or the frame loop once the program has been ended.
  struct ProgramEnded {};

  void quitAction();
  void followScreenDensity();
  void raiseRunTimeError(RunTimeError::Code code, const QString& description);
  void endProgram(int status);

  PlayerView& view_;                       // the window: picture box, pump, pixel ratio
  Platform platform_;                      // the outside world
  std::unique_ptr<FrameStore> store_;      // draws and holds the pictures
  std::array<Frame, kFrameSlots> frames_;  // the pictures by frame slot, filled by loading
  DensityRedraw densityRedraw_;            // the pictures again when the pixel ratio changes
  RunState state_;                         // what the loop and the input handlers share
  bool ended_ = false;                     // the program has been ended
};

}  // namespace velmirun
