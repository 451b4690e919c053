#!/bin/bash
# Command keys and pointer actions on the real window, under its own Xvfb and openbox, judged
# by the frames the window shows (read from outside by e2e_frame_watch).
#
# Each case starts a player and runs its steps in turn. For a step the player is frozen
# (SIGSTOP) right after it has put a frame on screen, or at any moment while it holds, so the
# phase it works on is the one on screen; the input is queued in the X server, the player is
# let go, and the frames that follow must be exactly the expected ones.
#
# Actions: "key NAME" (an X key name), "point" (the pointer into the picture: a speed
# change), "click", "move DX DY" (the pointer moved by so many pixels), "wait" (nothing).
# Expected frames, after "=>": each item is the next frame, as a phase change ("+1", "-2"),
# optionally with a new lift level first ("L0+1": level 0, one phase on); "." closes the
# list and means the picture then stands still. A list without "." means the motion goes on.
#
#   input_e2e_test.sh <velmirun> <e2e_frame_watch>
set -u

program=$1
frame_watch=$2
failures=0

# shellcheck source=../x11/x_session.sh
source "$(dirname "$0")/../x11/x_session.sh"
begin_player_test

# name | how the player starts | steps, separated by ";" (action => expected frames)
cases=(
  '"*" as the first key           | running      | key asterisk => +1 .'
  '"+", then "*" twice            | running      | key plus => +2 +1 +1 ; key asterisk => . ; key asterisk => +1 .'
  'keypad "-", then keypad "/"    | running      | key KP_Subtract => -2 -1 -1 ; key KP_Divide => . ; key KP_Divide => -1 .'
  'space bar cycles 2, 0, 1, 2    | running      | key space => L0+1 +1 ; key space => L1+1 +1 ; key space => L2+1 +1'
  'click, pointer down, up, side  | running      | key asterisk => +1 . ; point => . ; click => . ; move 0 40 => +1 . ; move 0 -40 => -1 . ; move 40 0 => +1 .'
  'click during loading           | click-loading| wait => +1 +1 ; move 0 40 => +1 . ; move 0 -40 => -1 . ; click => .'
)

now_ms() { echo $(($(date +%s%N) / 1000000)); }
frames_seen() { awk 'NF == 2 { n++ } END { print n + 0 }' "$work/frames"; }
last_slot() { awk 'NF == 2 { s = $2 } END { print s }' "$work/frames"; }
# The slots shown after the first $1 changes, space-separated.
slots_after() { awk -v from="$1" 'NF == 2 && ++n > from { printf "%s ", $2 }' "$work/frames"; }

# Waits up to $2 ms until more than $1 frame changes have been seen. The limits given leave
# room for a busy machine, where a frame may take seconds; the wait ends on the frame.
await_frames_beyond() {
  local count=$1 limit=$2 start
  start=$(now_ms)
  until (($(frames_seen) > count)); do
    (($(now_ms) - start > limit)) && return 1
    sleep 0.001
  done
}

# Asks the watcher to look at the window afresh and waits for its answer: after that, every
# frame the stopped player has shown is in $work/frames.
sync_watcher() {
  local answered start
  answered=$(grep -c '^synced$' "$work/frames")
  kill -USR1 "$watch_pid" || return 1
  start=$(now_ms)
  until (($(grep -c '^synced$' "$work/frames") > answered)); do
    (($(now_ms) - start > 30000)) && return 1
    sleep 0.001
  done
}

# Freezes the player at a moment where the frame on screen is the one it works on: at once
# while it holds, else right after a frame change (and again if another frame slipped in
# before the stop took hold).
freeze() {
  local motion=$1 tries=0 count
  while true; do
    if [[ $motion == held ]]; then
      kill -STOP "$app_pid"
      sync_watcher
      return 0
    fi
    count=$(frames_seen)
    await_frames_beyond "$count" 30000 || return 1
    kill -STOP "$app_pid"
    sync_watcher || return 1
    (($(frames_seen) == count + 1)) && return 0
    kill -CONT "$app_pid"
    ((++tries > 20)) && return 1
    echo "  (another frame came before the stop took hold; again)"
  done
}

# Lets the stopped player run in slices of a few milliseconds, far shorter than its quickest
# frame, with the watcher brought up to date after each, until more than $1 frame changes have
# been seen: a busy machine cannot make the watcher miss a frame that stays on screen for
# only a moment. Leaves the player stopped.
run_in_slices_until_frames_beyond() {
  local count=$1 start
  start=$(now_ms)
  until (($(frames_seen) > count)); do
    (($(now_ms) - start > 60000)) && return 1
    kill -CONT "$app_pid"
    sleep 0.002
    kill -STOP "$app_pid"
    sync_watcher || return 1
  done
}

send_input() {
  local action=$1 window=$2
  read -r -a words <<<"$action"
  case ${words[0]} in
    key) xdotool key "${words[1]}" ;;
    point) xdotool mousemove --window "$window" 200 150 ;;
    click) xdotool click 1 ;;
    move) xdotool mousemove_relative -- "${words[1]}" "${words[2]}" ;;
    wait) ;;
  esac
}

# The slot that item $2 (see above) leads to from slot $1.
next_slot() {
  local slot=$1 item=$2 level phase
  level=$((slot / 18))
  phase=$((slot % 18))
  if [[ $item =~ ^L([0-2])(.*)$ ]]; then
    level=${BASH_REMATCH[1]}
    item=${BASH_REMATCH[2]}
  fi
  echo $((18 * level + ((phase + item + 18) % 18)))
}

# Pause length of the start-up run, from the frames seen so far: how long "stands still" is
# watched for.
still_ms=400

run_case() {
  local name=$1 start=$2 steps=$3
  local problems=() window motion=running case_start
  case_start=$(now_ms)
  : >"$work/frames"
  "$frame_watch" VelmirunVVA 100000 60000 >"$work/frames" 2>/dev/null &
  watch_pid=$!
  local tries=0
  until grep -q ready "$work/frames"; do
    ((++tries > 1000)) && { echo "FAIL: $name: the window watcher did not start"; failures=$((failures + 1)); return; }
    sleep 0.01
  done

  release_keys
  xdotool mousemove 1020 760  # the pointer away from the window: no speed change by chance
  "$program" 2>/dev/null &
  app_pid=$!

  if [[ $start == click-loading ]]; then
    # Runs in slices until slot 0 is on screen: the frames are then still loading.
    kill -STOP "$app_pid"
    local slices=0
    until awk 'NF == 2 && $2 == 0 { found = 1 } END { exit !found }' "$work/frames"; do
      ((++slices > 2000)) && break
      kill -CONT "$app_pid"
      sleep 0.002
      kill -STOP "$app_pid"
      sleep 0.01
    done
    window=$(wait_for_player_window "$app_pid") || problems+=("no window")
    xdotool mousemove --window "$window" 200 150 click 1
    sleep 0.1
    kill -CONT "$app_pid"
  else
    window=$(wait_for_player_window "$app_pid") || problems+=("no window")
  fi
  # The loop runs once frames of lift level 2 come; the first one is slot 37.
  local limit
  limit=$(($(now_ms) + 60000))
  until awk 'NF == 2 && $2 >= 36 { n++ } END { exit n < 3 }' "$work/frames"; do
    (($(now_ms) > limit)) && { problems+=("the loop never ran"); break; }
    sleep 0.005
  done
  local interval
  interval=$(awk 'NF == 2 && $2 >= 36 { if (t) d = $1 - t; t = $1 } END { printf "%d", d }' "$work/frames")
  still_ms=$((interval * 6 > 400 ? interval * 6 : 400))

  local step action expected seen_from base slot item seen want
  IFS=';' read -r -a step_list <<<"$steps"
  for step in "${step_list[@]}"; do
    ((${#problems[@]})) && break
    action=$(sed 's/=>.*//; s/^ *//; s/ *$//' <<<"$step")
    expected=$(sed 's/.*=>//' <<<"$step")
    if ! is_running "$app_pid"; then
      problems+=("the player ended before '$action'")
      break
    fi
    freeze "$motion" || { problems+=("could not catch a frame before '$action'"); break; }
    base=$(last_slot)
    seen_from=$(frames_seen)
    send_input "$action" "$window"
    # A round trip of another client: the X server takes in pending input before it answers,
    # so the event is already on the stopped player's connection when it runs on, however
    # busy the machine is.
    xdotool getmouselocation >/dev/null

    want=
    slot=$base
    motion=running
    for item in $expected; do
      if [[ $item == . ]]; then
        motion=held
        continue
      fi
      slot=$(next_slot "$slot" "$item")
      want+="$slot "
    done
    # Wait for as many frames as expected, then, for a still picture, for a while longer.
    read -r -a want_list <<<"$want"
    run_in_slices_until_frames_beyond $((seen_from + ${#want_list[@]} - 1))
    kill -CONT "$app_pid"
    if [[ $motion == held ]]; then
      sleep "$(awk -v ms="$still_ms" 'BEGIN { print ms / 1000 }')"
      seen=$(slots_after "$seen_from")
    else
      seen=$(slots_after "$seen_from" | cut -d' ' -f1-${#want_list[@]})
      [[ -n $seen ]] && seen+=" "
    fi
    if [[ $seen != "$want" ]]; then
      problems+=("'$action' from slot $base: expected ${want:-nothing}(then $motion), saw ${seen:-nothing}")
    fi
  done

  if is_running "$app_pid"; then
    kill -TERM "$app_pid"
    wait_for_exit "$app_pid" 2 || problems+=("did not end on SIGTERM")
  else
    problems+=("the player ended by itself")
  fi
  app_pid=
  end_processes "$watch_pid"
  watch_pid=
  if ((${#problems[@]})); then
    echo "FAIL: $name: ${problems[*]}"
    echo "  frames: $(awk 'NF == 2 { printf "%s ", $2 }' "$work/frames")"
    failures=$((failures + 1))
  else
    echo "ok: $name ($(($(now_ms) - case_start)) ms, pause ${still_ms} ms for still pictures)"
  fi
}

start_x_session || exit 1
for entry in "${cases[@]}"; do
  IFS='|' read -r name start steps <<<"$entry"
  run_case "$(sed 's/ *$//' <<<"$name")" "$(tr -d ' ' <<<"$start")" "$steps"
done

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all input cases passed"
