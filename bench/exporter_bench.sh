#!/bin/bash
# velmirun-frames end to end (wall time, best of RUNS, and file sizes); prints, asserts nothing.
#   one 18-frame level-2 cycle as GIF and as WebP, against ImageMagick's convert building the
#   same GIF from the exported PNGs; a 360-frame cycle at twice the size; the handout; the
#   56-file PNG export of `velmirun-frames OUTDIR`.
#
#   bench/exporter_bench.sh [build directory] [runs]    (defaults: build, 3)
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${2:-3}
tool="$build/tools/velmirun-frames"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "cores: $(nproc); load: $(cut -d' ' -f1-3 /proc/loadavg)"

# best NAME COMMAND...: runs COMMAND $runs times, prints the fastest wall time in ms.
best() {
  local name=$1 fastest=""
  shift
  for ((i = 0; i < runs; ++i)); do
    local start end ms
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    ms=$(((end - start) / 1000000))
    [[ -z $fastest || $ms -lt $fastest ]] && fastest=$ms
  done
  printf '%-44s %6d ms' "$name" "$fastest"
}
size() { printf '%9d bytes\n' "$(stat -c %s "$1")"; }

mkdir -p "$work/png"
"$tool" frames --lift 2 "$work/png" >/dev/null 2>&1
best "level-2 cycle, 18 frames: GIF" "$tool" animation --lift 2 "$work/cycle.gif"; size "$work/cycle.gif"
best "level-2 cycle, 18 frames: WebP" "$tool" animation --lift 2 "$work/cycle.webp"; size "$work/cycle.webp"
if command -v convert >/dev/null; then
  best "same GIF by convert from the PNGs" convert -delay 10 -loop 0 "$work"/png/lift-2-phase-*.png "$work/convert.gif"
  size "$work/convert.gif"
else
  echo "convert (ImageMagick) missing: no comparison"
fi
best "360-frame cycle at 2x (1024 x 768): WebP" "$tool" animation --lift 2 --phases 360 --scale 2 "$work/fine.webp"
size "$work/fine.webp"
best "360-frame cycle at 2x (1024 x 768): GIF" "$tool" animation --lift 2 --phases 360 --scale 2 "$work/fine.gif"
size "$work/fine.gif"
best "handout, 7 pages A4" "$tool" handout "$work/handout.pdf"; size "$work/handout.pdf"
best "diagrams, 5 PNG" "$tool" diagrams "$work/png"; echo
best "table, 3 levels at 1 degree (1080 rows)" "$tool" table "$work/motion.csv"; size "$work/motion.csv"
mkdir -p "$work/all"
best "velmirun-frames OUTDIR (56 PNG files)" "$tool" "$work/all"; echo " ($(du -sb "$work/all" | cut -f1) bytes)"
