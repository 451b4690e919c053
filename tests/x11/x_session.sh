# Helpers for tests that need a real X server: sourced, not run.
# start_x_session starts Xvfb on a free display and openbox on it, and exports DISPLAY;
# stop_x_session stops both. wait_for_player_window prints the player's window id.

start_x_session() {
  X_SESSION_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR=$X_SESSION_RUNTIME_DIR
  local display_file
  display_file=$(mktemp)
  # X_SESSION_SCREEN: a bigger screen for windows at a high pixel ratio, or another depth.
  # X_SESSION_TCP=1: clients reach the server over TCP on loopback, as over a network.
  local listen=(-nolisten tcp)
  [[ ${X_SESSION_TCP:-0} = 1 ]] && listen=(-listen tcp)
  Xvfb -displayfd 3 -screen 0 "${X_SESSION_SCREEN:-1024x768x24}" "${listen[@]}" 3>"$display_file" 2>/dev/null &
  X_SESSION_XVFB_PID=$!
  # Each start waits on its event; a busy machine can take many seconds.
  local deadline=$((SECONDS + 60))
  until [[ -s $display_file ]]; do
    kill -0 "$X_SESSION_XVFB_PID" 2>/dev/null || { echo "Xvfb ended at its start" >&2; return 1; }
    ((SECONDS < deadline)) || { echo "Xvfb did not start in 60 s" >&2; return 1; }
    sleep 0.05
  done
  export DISPLAY=":$(head -n1 "$display_file")"
  [[ ${X_SESSION_TCP:-0} = 1 ]] && DISPLAY="localhost$DISPLAY"
  rm -f "$display_file"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  # Openbox is ready once it names itself on the root window. On a loaded machine it has been
  # seen to end within half a second of its start, rarely and for a reason it did not print;
  # it is then started again, up to three times, and each such end is reported.
  local attempt log="$X_SESSION_RUNTIME_DIR/openbox.log"
  deadline=$((SECONDS + 60))
  for attempt in 1 2 3; do
    openbox --sm-disable >"$log" 2>&1 &
    X_SESSION_WM_PID=$!
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
      if ! kill -0 "$X_SESSION_WM_PID" 2>/dev/null; then
        wait "$X_SESSION_WM_PID"
        echo "note: openbox ended at start $attempt with status $?: $(tr '\n' ' ' <"$log")" >&2
        X_SESSION_WM_PID=
        continue 2
      fi
      ((SECONDS < deadline)) || { echo "openbox did not start in 60 s" >&2; return 1; }
      sleep 0.05
    done
    return 0
  done
  echo "openbox ended at each of three starts" >&2
  return 1
}

stop_x_session() {
  [[ -n ${X_SESSION_WM_PID:-} ]] && kill "$X_SESSION_WM_PID" 2>/dev/null && wait "$X_SESSION_WM_PID" 2>/dev/null
  [[ -n ${X_SESSION_XVFB_PID:-} ]] && kill "$X_SESSION_XVFB_PID" 2>/dev/null && wait "$X_SESSION_XVFB_PID" 2>/dev/null
  [[ -n ${X_SESSION_RUNTIME_DIR:-} ]] && rm -rf "$X_SESSION_RUNTIME_DIR"
  X_SESSION_WM_PID=
  X_SESSION_XVFB_PID=
  X_SESSION_RUNTIME_DIR=
  return 0
}

# For a test of the player and its frame watcher: a scratch folder in $work, and the pids
# in $app_pid and $watch_pid; on exit both processes end, the session stops and the folder
# goes. Sets the traps of the calling script.
begin_player_test() {
  work=$(mktemp -d)
  app_pid=
  watch_pid=
  trap end_player_test EXIT
  trap 'exit 130' INT TERM
}

end_player_test() {
  end_processes $app_pid $watch_pid
  stop_x_session
  rm -rf "$work"
}

# Ends each process given (children of this shell left over from a test) and reaps it.
# SIGKILL, because a player frozen by SIGSTOP would not act on a gentler signal.
end_processes() {
  local pid
  for pid; do
    [[ -n $pid ]] && kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  return 0
}

# Prints the id of the top-level window of process $1 (the one the window manager manages:
# the program may have child windows of its own), waiting up to 10 s for it.
wait_for_player_window() {
  local pid=$1 tries=0 id
  while :; do
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      xprop -id "$id" WM_STATE 2>/dev/null | grep -q 'window state' && { echo "$id"; return 0; }
    done
    ((++tries > 1000)) && { echo "no window from process $pid" >&2; return 1; }
    sleep 0.01
  done
}

# True while process $1 runs (a child that has ended but was not waited for does not).
is_running() {
  local state
  state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) && [[ -n $state && $state != Z ]]
}

# Waits up to 30 s until process $1 catches SIGTERM, so that one ends it cleanly from then
# on; fails if it ends first. Until the program is started in it, the process is a copy of
# this shell, or env, and a shell that traps TERM shows it caught as well: those do not count.
wait_for_sigterm_handler() {
  local pid=$1 tries=0 caught exe shell
  shell=$(readlink -f "$BASH")
  while :; do
    exe=$(readlink "/proc/$pid/exe" 2>/dev/null)
    caught=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$pid/status" 2>/dev/null)
    [[ -n $exe && $exe != "$shell" && $exe != */env && -n $caught ]] && ((0x$caught & (1 << 14))) && return 0
    is_running "$pid" || return 1
    ((++tries > 3000)) && return 1
    sleep 0.01
  done
}

# Waits up to $2 seconds for process $1 (a child of this shell) to end; returns its status,
# or 124 (after killing it) when it did not end in time.
wait_for_exit() {
  local pid=$1 limit_ms=$(($2 * 1000)) waited=0
  while is_running "$pid"; do
    if ((waited >= limit_ms)); then
      kill -KILL "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      return 124
    fi
    sleep 0.01
    waited=$((waited + 10))
  done
  wait "$pid"
}

# Presses Esc in window $1 and releases it again. The player ends on the press, so
# `xdotool key --window` may die with BadWindow before it sends the release; Esc would then
# stay down in the X server and auto-repeat into the next window, ending the next player
# by itself. The release goes through the server's test extension, window or no window.
press_escape() {
  xdotool key --window "$1" Escape 2>/dev/null
  xdotool keyup Escape 2>/dev/null
  return 0
}

# Releases every key a test may have left down, so each run starts with a clean keyboard.
release_keys() {
  xdotool keyup Escape space plus minus asterisk slash KP_Add KP_Subtract KP_Multiply KP_Divide 2>/dev/null
  return 0
}

# Returns once openbox has handled every request sent to it so far: it takes a change of the
# number of desktops in turn after them and answers it on the root window.
sync_with_window_manager() {
  local count want tries=0
  count=$(xprop -root _NET_NUMBER_OF_DESKTOPS | sed -n 's/.* = //p')
  want=$((count == 1 ? 2 : 1))
  wmctrl -n "$want"
  until [[ $(xprop -root _NET_NUMBER_OF_DESKTOPS | sed -n 's/.* = //p') == "$want" ]]; do
    ((++tries > 1000)) && { echo "openbox did not answer" >&2; return 1; }
    sleep 0.01
  done
}

# A check that failed, counted in $failures (the caller ends non-zero when any did).
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A check that passed.
pass() {
  echo "ok: $*"
}

# Waits up to 30 s until process $1 has stopped itself (a test build of the player stops in
# the loading); fails if it ends or never stops.
wait_until_stopped() {
  local pid=$1 tries=0
  until [[ $(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null) == T ]]; do
    is_running "$pid" || return 1
    ((++tries > 3000)) && return 1
    sleep 0.01
  done
}
