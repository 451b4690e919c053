#!/usr/bin/env bash
# velmirun-frames before and during a long run: refused at once when the disk lacks the room
# for what it would write, and a progress line with the time left on a terminal only.
# Usage: frames_tool_room.sh TOOL WORKDIR
set -u
tool=$1
work=$2
rm -rf "$work" && mkdir -p "$work"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# --- Room on the disk: a 2 MB tmpfs in a mount namespace of its own, so nothing outlives the test
# room NAME STATUS STDERR_RE FILES -- ARGS...: runs ARGS in a fresh 2 MB file system with a
# folder "sub"; FILES is what is left there afterwards (every path, sorted, one line), STDERR_RE "" means
# stderr must be empty.
room() {
  local name=$1 want_status=$2 err_re=$3 want_files=$4
  shift 5
  local dir="$work/$name"
  mkdir -p "$dir"
  unshare -m bash -c 'mount -t tmpfs -o size=2m tmpfs "$1" && cd "$1" && mkdir sub && shift &&
                      { "$@" >/dev/null 2>../'"$name"'.err; echo $? >../'"$name"'.status; find . -mindepth 1 -printf "%P\n" | sort | tr "\n" " " | sed "s/ \$//" >../'"$name"'.files; }' \
    room "$dir" "$tool" "$@"
  local status err files
  status=$(cat "$work/$name.status")
  err=$(cat "$work/$name.err")
  files=$(cat "$work/$name.files")
  [[ $status -eq $want_status ]] || fail "$name: status $status, expected $want_status"
  if [[ -z $err_re ]]; then
    [[ -z $err ]] || fail "$name: stderr not empty: $err"
  else
    [[ $err =~ $err_re ]] || fail "$name: stderr '$err' does not match '$err_re'"
  fi
  [[ $files == "$want_files" ]] || fail "$name: left '$files', expected '$want_files'"
}

free='and [0-9.]+ (kB|MB) is free$'
if unshare -m bash -c "mount -t tmpfs -o size=2m tmpfs '$work'" 2>/dev/null; then
  room png_set 1 "^velmirun-frames: not enough room in \.: the pictures would take about 5\.8 MB \([0-9.]+ MB with room to spare\), $free" \
    sub -- frames --phases 36 .
  room svg_set 1 "^velmirun-frames: not enough room in sub: the pictures would take about 5\.2 MB \(.*\), $free" \
    sub -- frames --format svg --phases 36 sub
  room webp_file 1 "^velmirun-frames: not enough room in \.: the animation would take about 31\.9 MB \(.*\), $free" \
    sub -- animation --phases 360 --scale 3 cycle.webp
  room default_set 1 "^velmirun-frames: not enough room in \.: the pictures would take about 3\.1 MB \(.*\), $free" \
    sub -- .
  # The room asked for is the folder's that the file goes into.
  room gif_in_folder 1 "^velmirun-frames: not enough room in sub: the animation would take about 25\.9 MB \(.*\), $free" \
    sub -- animation --phases 360 --scale 2 sub/cycle.gif
  # What fits is written; a stream has no folder to fill.
  room small_set 0 "" "lift-2-phase-0.png lift-2-phase-1.png sub" -- frames --lift 2 --phases 2 .
  room stream 0 "" sub -- animation --lift 2 --phases 200 --format gif -
else
  echo "note: no tmpfs could be mounted in a mount namespace here; room on the disk not checked"
fi

# --- Progress: a run of some seconds (WebP is encoded on one core, whatever the machine)
long=(animation --lift 2 --phases 60 --scale 2)
if command -v script >/dev/null; then
  (cd "$work" && script -qec "$(printf '%q ' "$tool" "${long[@]}" on-terminal.webp)" /dev/null >"$work/terminal.log")
  status=$?
  log=$(tr '\r' '\n' <"$work/terminal.log")
  [[ $status -eq 0 && -s $work/on-terminal.webp ]] || fail "terminal: status $status"
  [[ $log =~ frame\ [0-9]+\ of\ 60,\ about\ ([0-9]+\ min\ )?[0-9]+\ s\ left ]] || fail "terminal: no progress in '$log'"
  # The line is blanked at the end: the last thing written is spaces over it and a return.
  [[ $(tail -c 2 "$work/terminal.log" | od -An -c | tr -d ' ') == '\r' && $(tail -c 3 "$work/terminal.log" | head -c 1) == ' ' ]] ||
    fail "terminal: the progress line is left standing: $(tail -c 60 "$work/terminal.log" | od -An -c | tr -s ' ')"
else
  echo "note: script(1) is missing; progress on a terminal not checked"
fi
# Not a terminal: nothing on stderr at all.
(cd "$work" && "$tool" "${long[@]}" off-terminal.webp 2>"$work/off-terminal.err")
[[ $? -eq 0 && ! -s $work/off-terminal.err ]] || fail "off terminal: stderr '$(cat "$work/off-terminal.err")'"

echo "$failures failure(s)"
[[ $failures -eq 0 ]]
