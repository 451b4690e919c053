#!/bin/bash
# End-to-end test of the real program under its own Xvfb and openbox: the caption, the
# fixed 516 × 386 frame, slot 0 and then the running animation on screen, and each way of
# ending it (Esc, a double-click, the desktop's close command, SIGTERM) with status 0; a
# minimise, maximise or full-screen request from the desktop does not take it off screen.
#
# Run 1 uses a test build of the player that stops itself in the loading with slot 0 on
# screen, so the watcher sees slot 0 however busy the machine is.
#
#   window_e2e_test.sh <velmirun> <velmirun stopping in the loading> <e2e_frame_watch> <directory for screenshots>
set -u

program=$1
program_stopping_in_loading=$2
frame_watch=$3
shots=$4

caption='VelmirunVVA ConstantDurationVersion   SpaceBar:NextLift  +-*/,.mouse  ESC:Quit'
failures=0
mkdir -p "$shots"

# shellcheck source=../x11/x_session.sh
source "$(dirname "$0")/../x11/x_session.sh"
begin_player_test

now_ms() {
  echo $(( $(date +%s%N) / 1000000 ))
}

# --- display and window manager -----------------------------------------------------
start_x_session || exit 1
echo "display $DISPLAY with openbox"

# --- helpers for one run of the program ---------------------------------------------
start_program() {
  release_keys
  "$program" 2>>"$work/program.log" &
  app_pid=$!
}

# A quit request proves nothing if the player has already ended by itself.
expect_running() {
  if ! is_running "$app_pid"; then
    fail "$1: the player ended before the request"
    return 1
  fi
}

# Waits for the program to end, at most $1 ms; sets ended_ms and status.
wait_for_end() {
  local limit=$1 start
  start=$(now_ms)
  while kill -0 "$app_pid" 2>/dev/null; do
    if [ $(( $(now_ms) - start )) -gt "$limit" ]; then
      ended_ms=-1
      kill -KILL "$app_pid" 2>/dev/null
      wait "$app_pid" 2>/dev/null
      status=-1
      app_pid=
      return 1
    fi
    sleep 0.005
  done
  ended_ms=$(( $(now_ms) - start ))
  wait "$app_pid"
  status=$?
  app_pid=
  return 0
}

# Checks that the program ended with status 0 after the request. The limit leaves room for
# a busy machine; the time taken is reported.
expect_clean_end() {
  local what=$1
  if ! wait_for_end 10000; then
    fail "$what: still running 10 s after the request"
  elif [ "$status" -ne 0 ]; then
    fail "$what: exit status $status"
  else
    pass "$what: ended with status 0 after $ended_ms ms"
  fi
  if [ -n "$(xdotool search --name '^VelmirunVVA' 2>/dev/null)" ]; then
    fail "$what: a window is left behind"
  fi
}

# Prints the number of pixels of window $1 that differ between two screenshots $2 and $3
# taken 0.3 s apart, taking them again (up to ten times) while nothing differs: on a busy
# machine the player may not draw within one interval.
picture_changes() {
  local wid=$1 first=$2 second=$3 changed
  for _ in $(seq 10); do
    import -window "$wid" "$first"
    sleep 0.3
    import -window "$wid" "$second"
    changed=$(compare -metric AE "$first" "$second" null: 2>&1)
    [ "${changed%% *}" != 0 ] && break
  done
  echo "${changed%% *}"
}

# --- run 1: settings, frames on screen, Esc -------------------------------------------
"$frame_watch" VelmirunVVA 6 30000 >"$work/frames" 2>"$work/watch.log" &
watch_pid=$!
for _ in $(seq 400); do
  grep -q ready "$work/frames" 2>/dev/null && break
  sleep 0.025
done
release_keys
"$program_stopping_in_loading" 2>>"$work/program.log" &
app_pid=$!
wait_until_stopped "$app_pid" || { fail "the player did not stop in the loading"; exit 1; }
# Slot 0 is on screen while the player holds still; then it goes on.
for _ in $(seq 1000); do
  awk '$2 == 0 { found = 1 } END { exit !found }' "$work/frames" && break
  sleep 0.01
done
kill -CONT "$app_pid"
wid=$(wait_for_player_window "$app_pid") || { fail "no window appeared"; exit 1; }

name=$(xprop -id "$wid" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
[ "$name" = "$caption" ] && pass "caption (_NET_WM_NAME)" || fail "caption is '$name'"
wm_name=$(xprop -id "$wid" WM_NAME | sed -n 's/^WM_NAME([A-Z_]*) = "\(.*\)"$/\1/p')
[ "$wm_name" = "$caption" ] && pass "caption (WM_NAME)" || fail "WM_NAME is '$wm_name'"

geometry=$(xwininfo -id "$wid")
width=$(sed -n 's/^ *Width: //p' <<<"$geometry")
height=$(sed -n 's/^ *Height: //p' <<<"$geometry")
[ "$width x $height" = "516 x 386" ] && pass "client area 516 x 386" || fail "client area $width x $height"

hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
if grep -q 'minimum size: 516 by 386' <<<"$hints" && grep -q 'maximum size: 516 by 386' <<<"$hints"; then
  pass "fixed frame (WM_NORMAL_HINTS minimum = maximum = 516 x 386)"
else
  fail "size hints: $hints"
fi

# _MOTIF_WM_HINTS: flags, functions, decorations. No minimise (functions 0x08, decorations
# 0x20) and no maximise (0x10, 0x40) may be asked for.
motif=$(xprop -id "$wid" _MOTIF_WM_HINTS | sed -n 's/.* = //p' | tr -d ' ')
IFS=, read -r m_flags m_functions m_decorations _ <<<"$motif"
if [ -n "$motif" ] && (( (m_functions & 0x18) == 0 && (m_decorations & 0x60) == 0 && (m_flags & 0x3) == 0x3 )); then
  pass "no minimise or maximise box asked for (_MOTIF_WM_HINTS $motif)"
else
  fail "_MOTIF_WM_HINTS is '$motif'"
fi

wait "$watch_pid"
watch_pid=
# The frames seen, in order, leaving out moments without a picture.
seen=$(awk '$2 >= 0 { print $2 }' "$work/frames" | uniq | tr '\n' ' ')
echo "frames seen: $seen"
read -r -a seen_slots <<<"$seen"
if [ "${#seen_slots[@]}" -gt 0 ] && [ "${seen_slots[0]}" = 0 ]; then
  pass "slot 0 is the first picture on screen"
else
  fail "first picture on screen is not slot 0 (seen: $seen)"
fi
if [ "${#seen_slots[@]}" -gt 1 ] && [ "${seen_slots[1]}" = 37 ]; then
  pass "the loop's first frame is slot 37"
else
  fail "slot 0 is not followed by slot 37 (seen: $seen)"
fi
# The start-up run moves forward through lift level 2, one phase per pass; a busy machine
# may hide a pass from the watcher, so up to three phases between sightings are fine.
previous=
in_order=yes
for slot in "${seen_slots[@]:1}"; do
  if (( slot < 36 || slot > 53 )); then in_order=no; fi
  if [ -n "$previous" ] && (( (slot - previous + 18) % 18 < 1 || (slot - previous + 18) % 18 > 3 )); then
    in_order=no
  fi
  previous=$slot
done
if [ "$in_order" = yes ] && [ "${#seen_slots[@]}" -ge 6 ]; then
  pass "the start-up run steps forward through lift level 2"
else
  fail "the start-up run is not 37, 38, 39, ... (seen: $seen)"
fi

# Two screenshots apart in time, for looking at and for a first check of motion.
differing=$(picture_changes "$wid" "$shots/running_1.png" "$shots/running_2.png")
size=$(identify -format '%wx%h' "$shots/running_1.png")
[ "$size" = "516x386" ] && pass "screenshot is 516x386" || fail "screenshot size $size"
[ "$differing" != 0 ] && pass "the picture moves ($differing pixels changed)" || fail "the picture stands still"

# Openbox ignores the missing minimise and maximise boxes and offers both: the window must
# come back, at its size, and go on moving. Once openbox has handled the request, the window
# is watched until it is shown normally again, which the player asks for at once.
window_state() { xprop -id "$wid" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
for attempt in "minimise:xdotool windowminimize $wid" \
               "maximise:wmctrl -i -r $wid -b add,maximized_vert,maximized_horz" \
               "full screen:wmctrl -i -r $wid -b add,fullscreen"; do
  what=${attempt%%:*}
  started=$(now_ms)
  ${attempt#*:}
  sync_with_window_manager
  for _ in $(seq 1000); do
    [ "$(window_state)" = Normal ] && [ "$(xwininfo -id "$wid" | sed -n 's/^ *Map State: //p')" = IsViewable ] && break
    sleep 0.01
  done
  away_ms=$(( $(now_ms) - started ))
  geometry=$(xwininfo -id "$wid")
  map_state=$(sed -n 's/^ *Map State: //p' <<<"$geometry")
  size="$(sed -n 's/^ *Width: //p' <<<"$geometry") x $(sed -n 's/^ *Height: //p' <<<"$geometry")"
  changed=$(picture_changes "$wid" "$work/after_1.png" "$work/after_2.png")
  if [ "$(window_state)" = Normal ] && [ "$map_state" = IsViewable ] && [ "$size" = "516 x 386" ] &&
     [ "$changed" != 0 ]; then
    pass "$what: back after $away_ms ms, 516 x 386, still moving"
  else
    fail "$what: WM_STATE $(window_state), $map_state, $size, $changed pixels changed"
  fi
done

expect_running "Esc" && press_escape "$wid"
expect_clean_end "Esc"

# --- run 2: started by a launcher with startup notification, then a double-click -------
# The launcher hands over a startup id; once the window shows, the program must tell the
# desktop that the start is complete (a "remove" message on the root window), or the busy
# pointer and a desktop's focus-stealing prevention wait for a window that never claims it.
xev -root -event property >"$work/root_events" 2>/dev/null &
xev_pid=$!
# xev listens once it reports a property set on the root window for the purpose.
for _ in $(seq 1000); do
  xprop -root -f _VELMIRUN_TEST_MARK 8s -set _VELMIRUN_TEST_MARK listening
  grep -q _VELMIRUN_TEST_MARK "$work/root_events" && break
  sleep 0.01
done
release_keys
DESKTOP_STARTUP_ID="velmirun-e2e-$$_TIME0" "$program" 2>>"$work/program.log" &
app_pid=$!
wid=$(wait_for_player_window "$app_pid") || { fail "no window appeared"; exit 1; }
# The message comes once the window shows; up to 10 s for a busy machine.
for _ in $(seq 1000); do
  grep -q '_NET_STARTUP_INFO_BEGIN' "$work/root_events" && break
  sleep 0.01
done
end_processes "$xev_pid"
if grep -q '_NET_STARTUP_INFO_BEGIN' "$work/root_events"; then
  pass "the startup notification is completed when the window shows"
else
  fail "no startup notification message on the root window"
fi
expect_running "double-click" && xdotool mousemove --window "$wid" 200 150 click --repeat 2 --delay 60 1
expect_clean_end "double-click"

# --- run 3: the desktop's close command -----------------------------------------------
start_program
wid=$(wait_for_player_window "$app_pid") || { fail "no window appeared"; exit 1; }
sleep 0.5
expect_running "close command" && wmctrl -i -c "$wid"
expect_clean_end "close command (wmctrl -c)"

# --- run 4: SIGTERM -------------------------------------------------------------------
start_program
wid=$(wait_for_player_window "$app_pid") || { fail "no window appeared"; exit 1; }
sleep 0.5
expect_running "SIGTERM" && kill -TERM "$app_pid"
expect_clean_end "SIGTERM"

# --- run 5: Esc as soon as the window shows, while the frames may still load ----------
start_program
wid=$(wait_for_player_window "$app_pid") || { fail "no window appeared"; exit 1; }
expect_running "Esc at once" && press_escape "$wid"
expect_clean_end "Esc at once"

if [ -s "$work/program.log" ] && grep -v 'XDG_RUNTIME_DIR' "$work/program.log" | grep -q .; then
  echo "program messages:"; cat "$work/program.log"
fi
if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
