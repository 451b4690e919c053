#!/bin/bash
# The real window, read back from the X server, shows every one of the 54 frames exactly
# as drawn: at pixel ratio 1 against the PNGs of velmirun-frames, at ratio 2 against the
# renderer's pictures at that ratio (velmirun-frames writes ratio 1 only).
#
#   frame_identity_test.sh <velmirun> <velmirun-frames> <e2e_frame_identity> <work dir>
set -u
here=$(cd "$(dirname "$0")" && pwd)
player=$1 exporter=$2 checker=$3 work=$4

# shellcheck source=../x11/x_session.sh
source "$here/../x11/x_session.sh"
app_pid=
cleanup() {
  end_processes "$app_pid"
  stop_x_session
}
trap cleanup EXIT
# Room for the window at ratio 2 (1032 x 772 plus the frame).
X_SESSION_SCREEN=1600x1200x24 start_x_session || exit 1

rm -rf "$work" && mkdir -p "$work/pictures"
"$exporter" "$work/pictures" || { echo "FAIL: velmirun-frames did not write the pictures"; exit 1; }

failed=0
for ratio in 1 2; do
  references=render
  [ "$ratio" = 1 ] && references=$work/pictures
  QT_SCALE_FACTOR=$ratio "$player" &
  app_pid=$!
  wid=$(wait_for_player_window "$app_pid") || { echo "FAIL: no window at ratio $ratio"; failed=1; continue; }
  if (cd "$work" && "$checker" "$wid" "$ratio" "$references"); then
    echo "PASS: ratio $ratio"
  else
    echo "FAIL: ratio $ratio"
    failed=1
  fi
  import -window "$wid" "$work/held_ratio_$ratio.png" 2>/dev/null
  kill -TERM "$app_pid" 2>/dev/null
  wait "$app_pid"
  status=$?
  app_pid=
  [ "$status" = 0 ] || { echo "FAIL: the player ended with status $status at ratio $ratio"; failed=1; }
done
exit "$failed"
