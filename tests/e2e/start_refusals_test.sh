#!/bin/bash
# The player in environments where it cannot show its picture: no display named, a display
# that cannot be opened, a pixel ratio below 1, not a number, or so large that the pictures
# would not fit in memory. Each must end at once with status 1 and one line on standard
# error that names the cause, never with Qt's abort. Beside them, starts
# that must not be refused: a platform that needs no display, and one of two displays that
# can be opened.
#
#   start_refusals_test.sh <velmirun>
set -u

program=$1
failures=0
work=$(mktemp -d)
app_pid=

# shellcheck source=../x11/x_session.sh
source "$(dirname "$0")/../x11/x_session.sh"
trap 'end_processes $app_pid; stop_x_session; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

start_x_session || exit 1
live_display=$DISPLAY
# A display number nobody serves, and a runtime folder without a Wayland socket.
dead_display=:$((900 + RANDOM % 90))
while [[ -e /tmp/.X11-unix/X${dead_display#:} ]]; do dead_display=:$((${dead_display#:} + 1)); done
mkdir -m 700 "$work/runtime"


# case | environment | expected line on standard error
refusals=(
  "nothing set||velmirun: no display: neither DISPLAY nor WAYLAND_DISPLAY is set"
  "dead X display|DISPLAY=$dead_display|velmirun: cannot open display $dead_display"
  "dead Wayland display|WAYLAND_DISPLAY=nowhere|velmirun: cannot open Wayland display nowhere"
  "both dead|DISPLAY=$dead_display WAYLAND_DISPLAY=nowhere|velmirun: cannot open display $dead_display; cannot open Wayland display nowhere"
  "xcb asked for, no DISPLAY|QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY=nowhere|velmirun: no display: DISPLAY is not set"
  "wayland asked for, no socket|QT_QPA_PLATFORM=wayland DISPLAY=$live_display|velmirun: cannot open Wayland display wayland-0"
  "ratio 0.5 on X|DISPLAY=$live_display QT_SCALE_FACTOR=0.5|velmirun: the screen's pixel ratio is 0.5, below 1 (see QT_SCALE_FACTOR): the picture needs at least one pixel per point"
  "ratio 0.75 off screen|QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=0.75|velmirun: the screen's pixel ratio is 0.75, below 1 (see QT_SCALE_FACTOR): the picture needs at least one pixel per point"
  "ratio nan|QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=nan|velmirun: the screen's pixel ratio is nan (see QT_SCALE_FACTOR): the picture needs a finite ratio"
  "ratio inf on X|DISPLAY=$live_display QT_SCALE_FACTOR=inf|velmirun: the screen's pixel ratio is inf (see QT_SCALE_FACTOR): the picture needs a finite ratio"
  "ratio 1e9|QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1e9|velmirun: the screen's pixel ratio is 1e+09 (see QT_SCALE_FACTOR): its 54 pictures would take *"
  "ratio 100 on X|DISPLAY=$live_display QT_SCALE_FACTOR=100|velmirun: the screen's pixel ratio is 100 (see QT_SCALE_FACTOR): its 54 pictures would take 424.7 GB, more than the *"
)

for row in "${refusals[@]}"; do
  IFS='|' read -r what settings expected <<<"$row"
  status=0
  # shellcheck disable=SC2086 # the settings are words by design
  timeout 20 env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" $settings "$program" \
    >"$work/out" 2>"$work/err" || status=$?
  problems=()
  ((status == 1)) || problems+=("exit status $status")
  [[ -s $work/out ]] && problems+=("wrote to standard output")
  lines=$(wc -l <"$work/err")
  ((lines == 1)) || problems+=("$lines lines on standard error")
  # A line ending in "*" is matched up to there: the rest names this machine's memory.
  if [[ $expected == *'*' ]]; then
    [[ $(head -n 1 "$work/err") == "${expected%'*'}"* ]] || problems+=("message: $(head -c 300 "$work/err")")
  else
    grep -qxF -- "$expected" "$work/err" || problems+=("message: $(head -c 300 "$work/err")")
  fi
  if ((${#problems[@]})); then
    fail "$what: ${problems[*]}"
  else
    pass "$what: status 1, \"$expected\""
  fi
done

# case | environment: the player must start and run until SIGTERM ends it with status 0.
starts=(
  "no display needed|QT_QPA_PLATFORM=offscreen"
  "ratio 1 off screen|QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1"
  "live X, dead Wayland|DISPLAY=$live_display WAYLAND_DISPLAY=nowhere"
)
for row in "${starts[@]}"; do
  IFS='|' read -r what settings <<<"$row"
  # shellcheck disable=SC2086
  env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" $settings "$program" 2>"$work/err" &
  app_pid=$!
  # Once it catches SIGTERM, one ends it cleanly.
  wait_for_sigterm_handler "$app_pid"
  if ! is_running "$app_pid"; then
    wait "$app_pid"
    fail "$what: ended by itself with status $?: $(head -c 300 "$work/err")"
    app_pid=
    continue
  fi
  kill -TERM "$app_pid"
  status=0
  wait_for_exit "$app_pid" 10 || status=$?
  app_pid=
  ((status == 0)) && pass "$what: ran, and ended with status 0 on SIGTERM" || fail "$what: exit status $status after SIGTERM"
done

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all start checks passed"
