#!/bin/bash
# The web pages' figures in Debian's headless Chromium. The player page: file size at 1x and
# 2x, time from opening the file to slot 0 and to the first pass, and passes per second with
# the page's pacing (k < 0, k = 0, the pointer over the centre, and the start-up count). The
# lesson page: file size, opening to the first drawn frame, and the time to draw a frame.
#
#   bench/web_bench.sh [build directory]    (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$here/../tests/web/install_modules.sh"
for scale in 1 2; do
  QT_QPA_PLATFORM=offscreen "$build/tools/velmirun-frames" page --scale "$scale" "$work/page-${scale}x.html"
done
QT_QPA_PLATFORM=offscreen "$build/tools/velmirun-frames" lesson "$work/lesson.html"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
node "$here/web_page_bench.js" "$work/page-1x.html" "$work/page-2x.html"
node "$here/lesson_page_bench.js" "$work/lesson.html"
