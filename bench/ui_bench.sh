#!/bin/bash
# The window's figures under a private Xvfb with openbox: time from process start to the
# window, to slot 0 on screen and to the first pass, and passes per second with k < 0.
#
#   bench/ui_bench.sh [build directory]    (default: build)
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}

# shellcheck source=../tests/x11/x_session.sh
source "$here/../tests/x11/x_session.sh"
trap stop_x_session EXIT
start_x_session || exit 1
echo "display $DISPLAY with openbox; load: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== start-up, watched from outside (5 runs)"
"$build/bench/bench_ui_startup_probe" "$build/ui/velmirun" 5 2>/dev/null
echo "== passes per second"
"$build/bench/bench_ui_pass_rate" 3 2>/dev/null
