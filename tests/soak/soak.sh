#!/usr/bin/env bash
# Runs the player under a real X server for a bounded time while random keys, pointer moves
# and clicks arrive (never Esc, never two clicks close enough to make a double-click), then
# quits it with Esc. Fails when the process dies, ends with a non-zero status, or its
# resident memory grows by more than 1 MB between the start and the end of the run.
#
# usage: soak.sh PLAYER [SECONDS]    (SECONDS defaults to $VELMIRUN_SOAK_SECONDS or 60)
set -euo pipefail
player=$1
duration=${2:-${VELMIRUN_SOAK_SECONDS:-60}}
allowed_growth_kb=1024
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../x11/x_session.sh"

start_x_session
pid=
cleanup() {
  end_processes "$pid"
  stop_x_session
}
trap cleanup EXIT

"$player" &
pid=$!
window=$(wait_for_player_window "$pid")
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y: the client area on the screen

RANDOM=${VELMIRUN_SOAK_SEED:-20261213}
keys=(plus minus asterisk slash comma period space a 1 equal Return BackSpace
      KP_Add KP_Subtract KP_Multiply KP_Divide KP_Decimal)
actions=0
last_click=0

# One random input: mostly moves, some keys, now and then a click.
random_input() {
  local roll=$((RANDOM % 100))
  if ((roll < 55)); then
    # Over the picture and a little beyond its edges.
    local x=$((X + RANDOM % 560 - 20)) y=$((Y + RANDOM % 430 - 20))
    xdotool mousemove $((x < 0 ? 0 : x)) $((y < 0 ? 0 : y))
  elif ((roll < 95)); then
    xdotool key --clearmodifiers "${keys[RANDOM % ${#keys[@]}]}"
  else
    local now_ms
    now_ms=$(($(date +%s%N) / 1000000))
    # Clicks stay a second apart, well outside any double-click interval.
    if ((now_ms - last_click > 1000)); then
      xdotool mousemove --window "$window" $((RANDOM % 500 + 6)) $((RANDOM % 370 + 6)) click 1
      last_click=$now_ms
    fi
  fi
  actions=$((actions + 1))
}

resident_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }

# A short warm-up with the same input lets the toolkit fill its caches first.
warm_until=$((SECONDS + 3))
while ((SECONDS < warm_until)); do random_input; done
start_kb=$(resident_kb)
echo "soak: resident memory at start ${start_kb} kB"

end_at=$((SECONDS + duration))
while ((SECONDS < end_at)); do
  is_running "$pid" || { echo "soak: the player died during the run"; exit 1; }
  random_input
done
end_kb=$(resident_kb)
echo "soak: resident memory at end ${end_kb} kB after ${duration} s and ${actions} inputs"

# The player is gone before the key's release arrives, which xdotool reports as an error;
# whether Esc worked is judged by the exit below.
is_running "$pid" || { echo "soak: the player ended before the quit request"; exit 1; }
xdotool key Escape 2>/dev/null || true
# Released, so a press that outlived the window cannot stay held in the server.
xdotool keyup Escape 2>/dev/null || true
status=0
wait_for_exit "$pid" 5 || status=$?
pid=
if ((status != 0)); then
  echo "soak: Esc ended the player with status $status"
  exit 1
fi
growth=$((end_kb - start_kb))
echo "soak: growth ${growth} kB (allowed ${allowed_growth_kb} kB)"
# Under AddressSanitizer freed memory sits in quarantine, so only a plain build is judged.
[[ ${VELMIRUN_SOAK_MEMORY_CHECK:-1} == 0 ]] || ((growth <= allowed_growth_kb))
