/*
 * Runs the player without its widget. loadAndPlay draws the pictures, loads them and runs the
 * frame loop, turning every escaping error into a run-time message and an exit status. The input
 * handlers change the shared run state and may start the quit action or an overflow error.
 * endProgram is guarded by ended_, so the first ending wins, and pumpEvents then throws
 * ProgramEnded to unwind the loading or the loop.
 */
#include "host/player_host.h"

#include <exception>
#include <new>
#include <utility>

#include "engine/frame_loop.h"
#include "engine/key_commands.h"
#include "engine/loading_sequence.h"
#include "engine/mouse_control.h"
#include "host/error_report.h"
#include "host/quit_action.h"

namespace velmirun {

namespace {

PlayerHost::Platform withDefaults(PlayerHost::Platform platform) {
  // A platform may leave endProgram empty; it then ends the process at once.
  if (!platform.endProgram) platform.endProgram = endProcessNow;
  return platform;
}

}  // namespace

PlayerHost::PlayerHost(PlayerView& view, Platform platform, std::unique_ptr<FrameStore> store)
    : view_(view), platform_(withDefaults(std::move(platform))), store_(std::move(store)) {}

PlayerHost::~PlayerHost() = default;

void PlayerHost::startDrawing() {
  // A store given to the constructor is kept; otherwise the pictures are drawn at the window's
  // current ratio.
  if (!store_) store_ = std::make_unique<FrameStore>(view_.pixelRatio());
}

void PlayerHost::loadAndPlay() {
  // Errors end the program here: none may cross Qt's event dispatch.
  try {
    startDrawing();
    runLoadingSequence(*this);
    initialiseRunState(state_);
    runFrameLoop(state_, *this);
  } catch (const ProgramEnded&) {
  } catch (const RunTimeError& error) {
    raiseRunTimeError(error.code(), QString::fromStdString(error.what()));
  } catch (const std::bad_alloc&) {
    raiseRunTimeError(RunTimeError::Code::outOfMemory, QStringLiteral("Out of memory"));
  } catch (const std::exception& error) {
    raiseRunTimeError(RunTimeError::Code::internalError, QString::fromLocal8Bit(error.what()));
  }
}

void PlayerHost::onKeyPress(std::int16_t charCode) {
  if (applyKeyPress(state_, charCode) == InputOutcome::quit) quitAction();
}

void PlayerHost::onPointerMove(float x, float y) {
  if (applyPointerMove(state_, x, y) == InputOutcome::floatingPointError) {
    const RunTimeError error = RunTimeError::overflow();
    raiseRunTimeError(error.code(), QString::fromStdString(error.what()));
  }
}

void PlayerHost::onClick() { applyClick(state_); }

void PlayerHost::onDoubleClick() {
  if (applyDoubleClick(state_) == InputOutcome::quit) quitAction();
}

void PlayerHost::endOnRequest() { endProgram(0); }

// An out-of-range slot makes at() throw std::out_of_range; inside loadAndPlay that reaches the
// std::exception catch.
void PlayerHost::takeFrame(int slot) { frames_.at(static_cast<std::size_t>(slot)) = store_->take(slot); }

bool PlayerHost::showFrame(int slot) { return view_.showPicture(frames_.at(static_cast<std::size_t>(slot))); }

void PlayerHost::pumpEvents() {
  view_.pumpEvents();
  // Neither the loading nor the loop may go on once the program has been ended.
  if (ended_) throw ProgramEnded{};
  // This runs after the ended check, so no store is swapped once the program has ended.
  followScreenDensity();
}

void PlayerHost::followScreenDensity() {
  if (!store_) return;
  std::unique_ptr<FrameStore> redrawn = densityRedraw_.poll(view_.pixelRatio(), *store_);
  if (!redrawn) return;
  // Every picture is ready, so this takes no time; slots not yet loaded come from the new
  // store when the loading gets to them. The next assignment shows the new picture.
  for (int slot = 0; slot < kFrameSlots; ++slot) {
    Frame& entry = frames_.at(static_cast<std::size_t>(slot));
    // Only slots already taken are replaced; null entries stay null, so the loading takes them
    // from the new store.
    if (!entry.isNull()) entry = redrawn->take(slot);
  }
  store_ = std::move(redrawn);
}

void PlayerHost::quitAction() {
  if (!view_.clear()) {
    raiseRunTimeError(RunTimeError::Code::clearFailed, QStringLiteral("The window could not be cleared"));
    // A failed clear ends the program through the error instead, with the error status.
    return;
  }
  endProgram(0);
}

void PlayerHost::raiseRunTimeError(RunTimeError::Code code, const QString& description) {
  // Once the program has ended, later errors are dropped, so the user never sees a second report.
  if (ended_) return;
  platform_.reportError(runTimeErrorMessage(static_cast<int>(code), description));
  endProgram(kRunTimeErrorStatus);
}

void PlayerHost::endProgram(int status) {
  if (ended_) return;
  ended_ = true;
  platform_.endProgram(status);
}

}  // namespace velmirun
