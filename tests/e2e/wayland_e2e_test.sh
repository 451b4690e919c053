#!/bin/bash
# The real program under Wayland: weston with its X11 backend, nested in a private Xvfb (so it
# has a seat with keyboard and pointer), and Qt's Wayland platform plugin. Weston activates
# the new window, the frames load and the animation runs (the compositor's output, read from
# the Xvfb screen, changes), and Esc or SIGTERM ends the program with status 0. The start is
# given an activation token as a launcher would; a compositor without token support ignores
# it, and the program must start all the same. Qt draws the title bar itself there, with
# minimise and maximise buttons the window does not ask for: clicking each of them, found on
# a screenshot, must leave the window running at its own size, and the close button ends
# it with status 0.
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

# Prints the number of pixels of weston's output that differ between a grab $1 s from now
# and the one before it; forget_output makes the next call grab twice. Each grab serves as
# the first of the next pair, and as PPM it takes no compressing: on a busy machine the
# grabs are most of this test's work.
grab_output() { import -window root -crop 800x600+0+0 "$1"; }
forget_output() { rm -f "$work/last.ppm"; }
output_changes() {
  [[ -f $work/last.ppm ]] || grab_output "$work/last.ppm"
  sleep "$1"
  grab_output "$work/now.ppm"
  compare -metric AE "$work/last.ppm" "$work/now.ppm" null: 2>&1 | cut -d' ' -f1
  mv "$work/now.ppm" "$work/last.ppm"
}

start_program() {
  WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland XDG_ACTIVATION_TOKEN=velmirun-test-token \
    "$program" 2>>"$work/program.log" &
  app_pid=$!
}

# The pointer rests on weston's panel, at its right end, while the screen is read: weston
# draws the pointer into its output, and the panel lies outside what locate_window compares.
# Weston draws no pointer until one has moved over it, so the pointer first moves elsewhere:
# the desktop is then read with the pointer already drawn, as every later look sees it.
park_pointer() { xdotool mousemove 795 2; }

# The desktop without the window, below weston's panel (its clock changes), once weston's
# fade-in is over: two looks in a row the same.
xdotool mousemove 400 300
park_pointer
import -window root -crop 800x560+0+40 "$work/desktop.png"
for _ in $(seq 50); do
  sleep 0.2
  xdotool mousemove 400 300
  park_pointer
  import -window root -crop 800x560+0+40 "$work/again.png"
  [[ $(compare -metric AE "$work/desktop.png" "$work/again.png" null: 2>&1 | cut -d' ' -f1) == 0 ]] && break
  mv "$work/again.png" "$work/desktop.png"
done

# Finds the window on weston's output, title bar included, as what differs from the bare
# desktop; sets win_x, win_y (its top-left corner), win_w and win_h. Weston may still be
# drawing what came before (a pointer moving away, a window coming back), so the box counts
# once two looks in a row agree.
window_box() {
  import -window root -crop 800x560+0+40 "$work/now.png"
  convert "$work/desktop.png" "$work/now.png" -compose difference -composite -threshold 1% \
    -format '%@' info: 2>/dev/null
}
locate_window() {
  park_pointer
  local box last=
  for _ in $(seq 20); do
    box=$(window_box)
    [[ -n $box && $box == "$last" ]] && break
    last=$box
    sleep 0.2
  done
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  win_w=${BASH_REMATCH[1]} win_h=${BASH_REMATCH[2]}
  win_x=${BASH_REMATCH[3]} win_y=$((BASH_REMATCH[4] + 40))
}

# Clicks title-bar button $1 (minimise, maximise or close). Qt's title bar is 30 pixels
# high; its 18-pixel buttons sit 8 pixels from the right edge and 5 apart. Weston's X11
# backend moves its own pointer by the X pointer's steps, so the two drift apart (after a
# window moves or goes away under it, the next click landed on the title text and asked for
# a move); the pointer first leaves weston's window, and entering it again places weston's
# pointer where the X pointer is.
click_title_button() {
  local from_right
  case $1 in
    close) from_right=17 ;;
    maximise) from_right=40 ;;
    minimise) from_right=63 ;;
  esac
  xdotool mousemove 1010 750 mousemove $((win_x + win_w - from_right)) $((win_y + 15)) click 1
}

# Waits until weston's output moves: the window is there, activated, and the loop runs.
expect_running() {
  local what=$1 changed=0
  forget_output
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
  # Three more looks: the animation keeps going. On a busy machine weston may draw seldom,
  # so each look waits up to two seconds for a change.
  local still=0 look
  for look in 1 2 3; do
    for _ in $(seq 10); do
      changed=$(output_changes 0.2)
      [[ $changed =~ ^[0-9]+$ ]] && ((changed > 1000)) && continue 2
    done
    still=$((still + 1))
  done
  if ((still > 0)); then
    fail "$what: the picture stood still in $still of 3 looks"
    return 1
  fi
  pass "$what: the frames change on weston's output"
}

# The end comes through Xvfb, weston and Qt's Wayland client in turn, each slow on a busy
# machine: the wait ends on the program's exit, and its limit leaves that chain room.
expect_clean_end() {
  local what=$1 status=0
  wait_for_exit "$app_pid" 30 || status=$?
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

end_processes $app_pid
app_pid=

# --- run 3: every title-bar button but close, then Esc --------------------------------------
# The window's outer size on weston: the picture's 516 x 386 in a frame of 3 pixels and the
# title bar.
normal_size=522x419
start_program
if expect_running "run 3"; then
  for button in minimise maximise maximise minimise; do
    if ! locate_window; then
      fail "$button: the window is not on weston's output"
      break
    fi
    click_title_button "$button"
    sleep 1.5
    is_running "$app_pid" || { fail "$button: the program ended ($(tail -n 2 "$work/program.log"))"; break; }
    expect_running "after $button" || break
    # The window may come back elsewhere, never at another size. Leaving the maximised state
    # takes the compositor a few round trips, which a busy machine makes slow: the size is
    # looked at until it is right, for up to a minute.
    size_deadline=$((SECONDS + 60))
    while locate_window; [[ ${win_w}x$win_h != "$normal_size" ]] && ((SECONDS < size_deadline)); do
      sleep 0.5
    done
    [[ ${win_w}x$win_h == "$normal_size" ]] && pass "after $button: the window is back at $normal_size" ||
      fail "after $button: the window is ${win_w}x$win_h, not $normal_size"
  done
  if is_running "$app_pid"; then
    xdotool key Escape
    xdotool keyup Escape
    expect_clean_end "Esc after the title-bar buttons"
  fi
fi
end_processes $app_pid
app_pid=

# --- run 4: the close button ----------------------------------------------------------------
# The click waits until the window stands at its own size: weston may still be showing it.
start_program
if expect_running "run 4"; then
  size_deadline=$((SECONDS + 60))
  while ! locate_window || [[ ${win_w}x$win_h != "$normal_size" ]]; do
    ((SECONDS < size_deadline)) || break
    sleep 0.5
  done
  [[ ${win_w:-0}x${win_h:-0} == "$normal_size" ]] || fail "run 4: the window is ${win_w:-?}x${win_h:-?}, not $normal_size"
  click_title_button close
  expect_clean_end "close button"
fi

if grep -qiE 'fatal|protocol error|could not|does not match' "$work/program.log" 2>/dev/null; then
  echo "program messages:"
  cat "$work/program.log"
  fail "the program reported Wayland errors"
fi
if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all Wayland checks passed"
