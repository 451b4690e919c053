#!/bin/bash
# The window's figures under a private Xvfb with openbox: time from process start to the
# window, to slot 0 on screen and to the first pass; passes per second with k < 0 beside
# the bare limit for putting whole pictures on the same X server; the bytes each pass
# sends, per lift level; and resident memory with all pictures loaded at pixel ratios 1,
# 2 and 3 (QT_SCALE_FACTOR).
#
#   bench/ui_bench.sh [build directory]    (default: build)
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}

# shellcheck source=../tests/x11/x_session.sh
source "$here/../tests/x11/x_session.sh"
trap stop_x_session EXIT
# Room for the window at ratio 3.
X_SESSION_SCREEN=1800x1400x24 start_x_session || exit 1
echo "display $DISPLAY with openbox; load: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== start-up, watched from outside (5 runs)"
"$build/bench/bench_ui_startup_probe" "$build/ui/velmirun" 5 2>/dev/null
echo "== passes per second, beside the bare limit of this X server (measured before and after)"
XSERVER_PID=$X_SESSION_XVFB_PID "$build/bench/bench_x11_put_limit" 3
XSERVER_PID=$X_SESSION_XVFB_PID "$build/bench/bench_ui_pass_rate" 3 2>/dev/null
XSERVER_PID=$X_SESSION_XVFB_PID "$build/bench/bench_x11_put_limit" 3
for ratio in 2 3; do
  echo "== at pixel ratio $ratio"
  XSERVER_PID=$X_SESSION_XVFB_PID QT_SCALE_FACTOR=$ratio "$build/bench/bench_ui_pass_rate" 1 2>/dev/null
done
