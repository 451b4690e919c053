#!/bin/bash
# The real program under Wayland: weston with its X11 backend, nested in a private Xvfb (so it
# has a seat with keyboard and pointer), and Qt's Wayland platform plugin. Weston activates
# the new window, the frames load and the animation runs (the compositor's output, read from
# the Xvfb screen, changes), and Esc or SIGTERM ends the program with status 0. The start is
# given an activation token as a launcher would; a compositor without token support ignores
# it, and the program must start all the same.
#
#   wayland_e2e_test.sh <velmirun>
set -u

program=$1
failures=0
work=$(mktemp -d)
chmod 700 "$work"
xvfb_pid=
weston_pid=
app_pid=

# shellcheck source=../x11/x_session.sh
source "$(dirname "$0")/../x11/x_session.sh"

cleanup() {
  end_processes $app_pid $weston_pid $xvfb_pid
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if ! find /usr/lib -path '*qt6/plugins/platforms/libqwayland-generic.so' 2>/dev/null | grep -q .; then
  fail "Qt's Wayland platform plugin (qt6-wayland) is not installed"
  exit 1
fi

# --- Xvfb, then weston inside it ----------------------------------------------------------
export XDG_RUNTIME_DIR=$work
display_file=$work/display
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 200); do [[ -s $display_file ]] && break; sleep 0.05; done
[[ -s $display_file ]] || { fail "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$display_file")"

socket=velmirun-test
weston --backend=x11-backend.so --use-pixman --socket=$socket --width=800 --height=600 \
  --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 400); do [[ -S $work/$socket ]] && break; sleep 0.025; done
[[ -S $work/$socket ]] || { fail "weston did not start"; cat "$work/weston.log"; exit 1; }
# Keys from the X server reach weston through its window, under the pointer.
xdotool mousemove 400 300
echo "weston on Wayland socket $socket, nested in Xvfb $DISPLAY"

# Prints the number of pixels that differ between two grabs of weston's output $1 s apart.
output_changes() {
  import -window root -crop 800x600+0+0 "$work/a.png"
  sleep "$1"
  import -window root -crop 800x600+0+0 "$work/b.png"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1
}

start_program() {
  WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland XDG_ACTIVATION_TOKEN=velmirun-test-token \
    "$program" 2>>"$work/program.log" &
  app_pid=$!
}

# Waits until weston's output moves: the window is there, activated, and the loop runs.
expect_running() {
  local what=$1 changed=0
  for _ in $(seq 20); do
    is_running "$app_pid" || break
    changed=$(output_changes 0.3)
    [[ $changed =~ ^[0-9]+$ ]] && ((changed > 1000)) && break
  done
  if ! is_running "$app_pid"; then
    fail "$what: the program ended by itself"
    return 1
  elif ! [[ $changed =~ ^[0-9]+$ ]] || ((changed <= 1000)); then
    fail "$what: the picture does not move ($changed pixels changed)"
    return 1
  fi
  # Three more looks: the animation keeps going.
  local still=0
  for _ in 1 2 3; do
    changed=$(output_changes 0.2)
    [[ $changed =~ ^[0-9]+$ ]] && ((changed > 1000)) || still=$((still + 1))
  done
  if ((still > 0)); then
    fail "$what: the picture stood still in $still of 3 looks"
    return 1
  fi
  pass "$what: the frames change on weston's output"
}

expect_clean_end() {
  local what=$1 status=0
  wait_for_exit "$app_pid" 2 || status=$?
  app_pid=
  ((status == 0)) && pass "$what: ended with status 0" || fail "$what: exit status $status"
}

# --- run 1: Esc -----------------------------------------------------------------------------
start_program
if expect_running "run 1"; then
  xdotool key Escape
  xdotool keyup Escape
  expect_clean_end "Esc"
fi
end_processes $app_pid
app_pid=

# --- run 2: SIGTERM -------------------------------------------------------------------------
start_program
if expect_running "run 2"; then
  kill -TERM "$app_pid"
  expect_clean_end "SIGTERM"
fi

if grep -qiE 'fatal|protocol error|could not' "$work/program.log" 2>/dev/null; then
  echo "program messages:"
  cat "$work/program.log"
  fail "the program reported Wayland errors"
fi
if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all Wayland checks passed"
