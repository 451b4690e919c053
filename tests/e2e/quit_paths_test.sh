#!/bin/bash
# Every way of ending the real program — Esc, a double-click, the desktop's close command
# and SIGTERM — tried while the frames load and while the loop runs. Each must end the
# process with status 0, take its window with it and leave no process behind.
#
# To catch the loading for certain, those cases run a test build of the player that stops
# itself (SIGSTOP) in the loading's first event pump, with slot 0 on screen and 52 slots
# still to take; the request is queued while it stands still, and then it is let go. A
# watcher that reads the window from outside confirms that the loop never showed a frame.
#
#   quit_paths_test.sh <velmirun> <velmirun stopping in the loading> <e2e_frame_watch>
set -u

program=$1
program_stopping_in_loading=$2
frame_watch=$3
failures=0

# shellcheck source=../x11/x_session.sh
source "$(dirname "$0")/../x11/x_session.sh"
begin_player_test

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Waits up to $2 ms for a line of the watcher's output that satisfies the awk test $1.
await_line() {
  local test=$1 limit=$2 start
  start=$(now_ms)
  until awk "$test { found = 1 } END { exit !found }" "$work/frames" 2>/dev/null; do
    (( $(now_ms) - start > limit )) && return 1
    sleep 0.002
  done
}

send_request() {
  local path=$1 window=$2
  case $path in
    Esc) press_escape "$window" ;;
    double-click) xdotool mousemove --window "$window" 200 150 click --repeat 2 --delay 60 1 2>/dev/null ;;
    close) wmctrl -i -c "$window" ;;
    SIGTERM) kill -TERM "$app_pid" ;;
  esac
}

try_path() {
  local path=$1 moment=$2 window start ms status=0
  : >"$work/frames"
  # The watcher and the waits below end on what they wait for; their limits leave room for a
  # machine so busy that loading the pictures takes many seconds.
  "$frame_watch" VelmirunVVA 1000 60000 >"$work/frames" 2>/dev/null &
  watch_pid=$!
  await_line '$1 == "ready"' 30000 || { echo "FAIL: the window watcher did not start"; failures=$((failures + 1)); return; }

  release_keys
  if [[ $moment == loading ]]; then
    "$program_stopping_in_loading" 2>/dev/null &
  else
    "$program" 2>/dev/null &
  fi
  app_pid=$!

  if [[ $moment == loading ]]; then
    # The player stops itself once the loading is under way.
    wait_until_stopped "$app_pid" || { echo "FAIL: $path during $moment: the player did not stop in the loading"; failures=$((failures + 1)); return; }
    await_line 'NF == 2 && $2 == 0' 30000 || { echo "FAIL: $path during $moment: slot 0 is not on screen"; failures=$((failures + 1)); return; }
    window=$(wait_for_player_window "$app_pid") || { echo "FAIL: $path during $moment: no window"; failures=$((failures + 1)); return; }
    is_running "$app_pid" || { echo "FAIL: $path during $moment: the player ended before the request"; failures=$((failures + 1)); return; }
    send_request "$path" "$window"
    # The request waits on the stopped player's connection, or its signal is pending: input
    # is queued once a round trip of another client has passed the X server, and the close
    # command once openbox has handled it.
    case $path in
      Esc | double-click) xdotool getmouselocation >/dev/null ;;
      close) sync_with_window_manager ;;
    esac
    start=$(now_ms)
    kill -CONT "$app_pid"
  else
    window=$(wait_for_player_window "$app_pid") || { echo "FAIL: $path during $moment: no window"; failures=$((failures + 1)); return; }
    await_line 'NF == 2 && $2 >= 36' 60000 || { echo "FAIL: $path during $moment: the loop never showed a frame"; failures=$((failures + 1)); return; }
    sleep 0.3
    is_running "$app_pid" || { echo "FAIL: $path during $moment: the player ended before the request"; failures=$((failures + 1)); return; }
    start=$(now_ms)
    send_request "$path" "$window"
  fi

  wait_for_exit "$app_pid" 2 || status=$?
  ms=$(( $(now_ms) - start ))
  local pid=$app_pid
  app_pid=
  kill "$watch_pid" 2>/dev/null && wait "$watch_pid" 2>/dev/null
  watch_pid=

  local problems=()
  ((status == 0)) || problems+=("exit status $status")
  [[ -d /proc/$pid ]] && problems+=("process $pid still there")
  xwininfo -id "$window" >/dev/null 2>&1 && problems+=("window left behind")
  if [[ $moment == loading ]] && awk 'NF == 2 && $1 != "ready" && $2 > 0 { bad = 1 } END { exit !bad }' "$work/frames"; then
    problems+=("the loop had already started: $(tr "\n" " " <"$work/frames")")
  fi
  if ((${#problems[@]})); then
    echo "FAIL: $path during $moment: ${problems[*]}"
    failures=$((failures + 1))
  else
    echo "ok: $path during $moment ended with status 0 in $ms ms"
  fi
}

start_x_session || exit 1
for moment in loading loop; do
  for path in Esc double-click close SIGTERM; do
    try_path "$path" "$moment"
  done
done

if ((failures)); then
  echo "$failures quit path(s) failed"
  exit 1
fi
echo "all quit paths passed"
