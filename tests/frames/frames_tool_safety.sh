#!/usr/bin/env bash
# velmirun-frames under misuse: permissions, special paths, checks before the work, long names,
# signals, sets that appear whole, syncing, folders deeper than PATH_MAX, mistyped subcommands
# and a full standard output.
# Usage: frames_tool_safety.sh TOOL WORKDIR
set -u
umask 022
tool=$1
work=$2
rm -rf "$work" && mkdir -p "$work"
failures=0

# Fonts are looked up through a configuration whose first cache folder is this test's own: a
# run starved of memory cannot read the system's font caches and writes what it found, nothing,
# in their place; every later program on the machine would then have no fonts.
mkdir -p "$work/font-cache"
cat >"$work/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <cachedir>$work/font-cache</cachedir>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
</fontconfig>
EOF
export FONTCONFIG_FILE="$work/fonts.conf"

fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

# run NAME STATUS STDERR_RE -- ARGS...: runs in the directory NAME (made if missing) with
# stdout in NAME.out and stderr in NAME.err; STDERR_RE "" means stderr must be empty. The
# tool is started through the command in the array `launch`, if any.
launch=()
run() {
  local name=$1 want_status=$2 err_re=$3
  shift 4
  mkdir -p "$work/$name"
  (cd "$work/$name" && "${launch[@]}" "$tool" "$@" >"$work/$name.out" 2>"$work/$name.err")
  local status=$? err
  err=$(cat "$work/$name.err")
  local problem=""
  [[ $status -eq $want_status ]] || problem+=" status $status, expected $want_status;"
  if [[ -z $err_re ]]; then
    [[ -z $err ]] || problem+=" stderr not empty;"
  else
    [[ $err =~ $err_re ]] || problem+=" stderr does not match '$err_re';"
  fi
  if [[ -n $problem ]]; then
    fail "$name:$problem stderr: $err"
    return 1
  fi
  return 0
}

# expect NAME CONDITION: the bash condition holds inside the directory NAME.
expect() {
  (cd "$work/$1" && eval "$2") || fail "$1: not ($2); files: $(cd "$work/$1" && ls -lA | tail -n +2 | tr '\n' ';')"
}

is_gif() { [[ $(head -c 6 "$1" 2>/dev/null) == GIF89a ]]; }
mode_of() { stat -c %a "$1"; }
small_gif=(animation --lift 2 --phases 2)

# --- Permissions ---------------------------------------------------------------------------
# Hundreds of files from all threads, with far fewer descriptors than files: none more open
# than the umask allows, each exactly 0666 less the umask, and no descriptor held per file.
launch=(prlimit --nofile=64)
for mask in 022 077; do
  umask $mask
  run "umask_$mask" 0 "" -- frames --lift all --phases 100 --scale 0.25 .
  umask 022
  want=$(printf '%o' $((0666 & ~8#$mask)))
  expect "umask_$mask" "[[ \$(ls | wc -l) -eq 300 && -z \$(find . -type f ! -perm $want | head -1) ]]"
done
launch=()

# A replaced file keeps its permission bits, whatever the umask: mode, umask, how it is written.
while read -r name mode mask kind; do
  mkdir -p "$work/$name"
  case $kind in
    file) target=cycle.gif; args=("${small_gif[@]}" cycle.gif) ;;
    set) target=lift-0-phase-0.png; args=(frames --lift 0 --phases 1 .) ;;
    link) target=real.gif; args=("${small_gif[@]}" link.gif); ln -s real.gif "$work/$name/link.gif" ;;
  esac
  echo old >"$work/$name/$target" && chmod "$mode" "$work/$name/$target"
  umask "$mask"
  run "$name" 0 "" -- "${args[@]}"
  umask 022
  expect "$name" "[[ \$(stat -c %a $target) == $mode && \$(stat -c %s $target) -gt 4 ]]"
done <<'EOF'
keeps_private_mode     600 022 file
keeps_open_mode        664 077 file
keeps_mode_in_a_set    640 022 set
keeps_mode_behind_link 604 022 link
EOF

# --- Special paths -------------------------------------------------------------------------
mkdir -p "$work/quoted_bytes/t"$'\xff\u202e'.csv
mkdir -p "$work/symlink" "$work/dangling" "$work/fifo" "$work/directory" "$work/socket" "$work/block" "$work/chardev"
ln -s real.gif "$work/symlink/link.gif" && echo old >"$work/symlink/real.gif"
ln -s made.gif "$work/dangling/link.gif"
mkdir "$work/directory/cycle.gif"
python3 -c 'import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$work/socket/cycle.gif" 2>/dev/null
mknod "$work/block/cycle.gif" b 7 250 2>/dev/null
mknod "$work/chardev/cycle.gif" c 1 3 2>/dev/null  # a second /dev/null, ours to lose
mkfifo "$work/fifo/cycle.gif"
(timeout 120 cat "$work/fifo/cycle.gif" >"$work/fifo.got") &
reader=$!

#   name       status stderr                                             condition afterwards
while IFS='|' read -r name status err_re condition; do
  [[ -e $work/$name/cycle.gif || -L $work/$name/cycle.gif || $name == symlink || $name == dangling ]] ||
    { echo "note: no $name could be made here; not checked"; continue; }
  file=cycle.gif
  [[ $name == symlink || $name == dangling ]] && file=link.gif
  run "$name" "$status" "$err_re" -- "${small_gif[@]}" "$file" && expect "$name" "$condition"
done <<'EOF'
symlink|0||[[ -L link.gif ]] && is_gif real.gif && [[ $(ls -A) == $'link.gif\nreal.gif' ]]
dangling|0||[[ -L link.gif ]] && is_gif made.gif
fifo|0||[[ -p cycle.gif && $(ls -A) == cycle.gif ]]
chardev|0||[[ -c cycle.gif && $(ls -A) == cycle.gif ]]
directory|1|^velmirun-frames: cannot write cycle\.gif: Is a directory$|[[ -d cycle.gif && -z $(ls -A cycle.gif) ]]
socket|1|^velmirun-frames: cannot write cycle\.gif: not a regular file, a FIFO or a character device$|[[ -S cycle.gif && $(ls -A) == cycle.gif ]]
block|1|^velmirun-frames: cannot write cycle\.gif: not a regular file|[[ -b cycle.gif && $(ls -A) == cycle.gif ]]
EOF
wait $reader
is_gif "$work/fifo.got" || fail "fifo: the reader got no GIF"

# Standard output, as "-" and as /proc/self/fd/1 (a link to a pipe): the bytes arrive whole.
while read -r name target; do
  mkdir -p "$work/$name"
  (cd "$work/$name" && "$tool" animation --format gif --lift 2 --phases 2 "$target" 2>"$work/$name.err" | cat >"$work/$name.got")
  status=${PIPESTATUS[0]}
  [[ $status -eq 0 && -z $(ls -A "$work/$name") ]] && is_gif "$work/$name.got" ||
    fail "$name: status $status, $(cat "$work/$name.err"), files: $(ls -A "$work/$name")"
done <<'EOF'
stdout_dash -
stdout_proc /proc/self/fd/1
EOF
# A set of files cannot go to standard output.
for command in frames diagrams ""; do
  run "stdout_set_$command" 2 "standard output \('-'\) cannot take a set of files" -- $command -
done

# --- Checks before the work ----------------------------------------------------------------
# Each of these would draw for minutes if the path were looked at afterwards (the test's
# time limit catches that); nothing is written.
big=(--scale 8 --phases 3600)
touch "$work/plain-file"
while IFS='|' read -r name status err_re args; do
  eval "set -- $args"
  run "$name" "$status" "$err_re" -- "$@" && expect "$name" '[[ -z $(ls -A) ]]'
done <<EOF
handout_extension|2|handout\.txt does not end in \.pdf|handout handout.txt
page_extension|2|page\.png does not end in \.html or \.htm|page page.png
animation_extension_first|2|name it \.webp or \.gif|animation ${big[*]} cycle.mp4
animation_folder_first|2|the directory /nonexistent for /nonexistent/x\.webp does not exist; expected|animation ${big[*]} /nonexistent/x.webp
page_folder_first|2|the directory no-such-dir for no-such-dir/p\.html does not exist|page no-such-dir/p.html
frames_outdir_first|2|output directory nowhere does not exist; expected an existing directory|frames ${big[*]} nowhere
frames_outdir_a_file|2|is not a directory; expected an existing directory|frames ${big[*]} $work/plain-file
frames_unwritable_first|2|output directory /proc/self is not writable|frames ${big[*]} /proc/self
animation_unwritable_first|1|^velmirun-frames: cannot write /proc/self/x\.gif: |animation ${big[*]} /proc/self/x.gif
EOF

# --- Names, signals, sets and syncing ------------------------------------------------------
# The longest name the file system allows, new and replaced.
long=$(printf 'n%.0s' $(seq 251)).gif
run long_name 0 "" -- "${small_gif[@]}" "$long" && run long_name 0 "" -- "${small_gif[@]}" "$long" &&
  expect long_name "is_gif $long && [[ \$(ls -A) == $long ]]"

# Every signal that ends the program by default removes every temporary, and the program then
# ends by that signal: the signal goes in once a temporary of the set is there for certain,
# and the folder is empty afterwards. (SIGQUIT would leave a core file: none is wanted here.)
ulimit -c 0
for signal in INT:130 TERM:143 HUP:129 QUIT:131 USR1:138 USR2:140 ALRM:142 VTALRM:154 PROF:155; do
  name=signal_${signal%:*}
  mkdir -p "$work/$name"
  "$tool" frames --phases 3600 "$work/$name" 2>"$work/$name.err" &
  pid=$!
  for _ in $(seq 600); do
    [[ -n $(ls -A "$work/$name") ]] && break
    sleep 0.1
  done
  kill -"${signal%:*}" $pid
  wait $pid
  status=$?
  [[ $status -eq ${signal#*:} && -z $(ls -A "$work/$name") ]] ||
    fail "$name: status $status, expected ${signal#*:}; left: $(ls -A "$work/$name" | head -3)"
done

# Hitting the soft processor-time limit (SIGXCPU) is a signal like the others.
mkdir -p "$work/signal_XCPU"
(ulimit -S -t 3 && exec "$tool" frames --phases 3600 "$work/signal_XCPU" 2>"$work/signal_XCPU.err")
status=$?
[[ $status -eq 152 && -z $(ls -A "$work/signal_XCPU") ]] ||
  fail "signal_XCPU: status $status, expected 152; left: $(ls -A "$work/signal_XCPU" | head -3)"

# A run killed outright (SIGKILL, nothing runs) leaves its temporaries. In a PID namespace the
# next run has the same process number; it must neither trip over them nor keep them: they
# belong to a run that has ended, and it removes them.
if unshare --pid --fork true 2>/dev/null; then
  while IFS='|' read -r name listing args; do
    mkdir -p "$work/$name"
    (cd "$work/$name" && exec unshare --pid --fork "$tool" frames --phases 3600 . 2>/dev/null) &
    outer=$!
    for _ in $(seq 600); do
      [[ $(ls -A "$work/$name" | wc -l) -gt 150 ]] && break
      sleep 0.1
    done
    kill -KILL $(cat /proc/$outer/task/$outer/children)
    wait $outer
    left=$(ls -A "$work/$name" | wc -l)
    (cd "$work/$name" && unshare --pid --fork "$tool" $args >/dev/null 2>"$work/$name.err")
    status=$?
    [[ $left -gt 150 && $status -eq 0 && $(ls -A "$work/$name" | tr '\n' ' ') == "$listing " ]] ||
      fail "$name: $left left by the killed run; status $status, $(cat "$work/$name.err"); now: $(ls -A "$work/$name" | head -3 | tr '\n' ' ')"
  done <<'EOF2'
stale_table|t.csv|table t.csv
stale_frames|lift-0-phase-0.png lift-0-phase-1.png|frames --lift 0 --phases 2 .
stale_animation|cycle.gif|animation --lift 2 --phases 2 cycle.gif
EOF2
else
  echo "note: no PID namespace could be made here; leftovers of killed runs not checked"
fi

# A set that fails (a full disk) leaves the folder as it was: no part of the set, the old
# file untouched. The disk has room for the bytes, so the run starts, but only for a dozen
# files, so it fills part way.
mkdir -p "$work/full_set"
if mount -t tmpfs -o size=8m,nr_inodes=12 tmpfs "$work/full_set" 2>/dev/null; then
  echo old >"$work/full_set/lift-0-phase-00.png"
  run full_set 1 "No space left on device" -- frames --lift 0 --phases 36 .
  expect full_set '[[ $(ls -A) == lift-0-phase-00.png && $(cat lift-0-phase-00.png) == old ]]'
  umount "$work/full_set"
else
  echo "note: no tmpfs could be mounted here; a failing set not checked"
fi

# The data is synced before a name points at it, and the folder after the rename.
if command -v strace >/dev/null; then
  mkdir -p "$work/synced"
  (cd "$work/synced" && strace -f -qq -o "$work/synced.trace" -e trace=fsync,syncfs,rename,renameat,renameat2 \
    "$tool" "${small_gif[@]}" cycle.gif 2>/dev/null)
  calls=$(grep -oE '(fsync|syncfs|rename[a-z0-9]*)\(' "$work/synced.trace" | tr -d '(' | tr '\n' ' ')
  [[ $calls == "fsync rename"*" fsync " ]] || fail "synced file: calls in order: $calls"
  (cd "$work/synced" && strace -f -qq -o "$work/synced.trace" -e trace=fsync,syncfs,rename,renameat,renameat2 \
    "$tool" frames --lift 0 --phases 3 . 2>/dev/null)
  calls=$(grep -oE '(fsync|syncfs|rename[a-z0-9]*)\(' "$work/synced.trace" | tr -d '(' | tr '\n' ' ')
  [[ $calls =~ ^syncfs\ (rename[a-z0-9]*\ ){3}fsync\ $ ]] || fail "synced set: calls in order: $calls"
else
  echo "note: strace missing; syncing not checked"
fi

# Two runs into one folder while one of them renames slowly (a slow or network file system):
# the other waits its turn, and the folder then holds one run's whole set, never a mix of
# sizes. The second run starts once the slow one has put its first file in place. (A sanitized
# build's leak check cannot run under strace, and would end the slow run at its exit.)
if command -v strace >/dev/null; then
  mkdir -p "$work/two_runs"
  (cd "$work/two_runs" && export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" &&
    exec strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2 \
      -e inject=rename,renameat,renameat2:delay_enter=200000 \
      "$tool" frames --lift 0 --phases 18 . 2>"$work/two_runs.slow.err") &
  slow=$!
  for _ in $(seq 1200); do
    compgen -G "$work/two_runs/lift-*" >/dev/null && break
    sleep 0.1
  done
  run two_runs 0 "" -- frames --lift 0 --phases 18 --scale 2 .
  wait $slow
  status=$?
  sizes=$(cd "$work/two_runs" && for f in lift-*; do file -b "$f" | grep -oE '[0-9]+ x [0-9]+'; done | sort | uniq -c | tr -s ' \n' ' ')
  [[ $status -eq 0 && $(ls -A "$work/two_runs" | wc -l) -eq 18 && $(wc -w <<<"$sizes") -eq 4 ]] ||
    fail "two_runs: slow run's status $status, $(cat "$work/two_runs.slow.err"); pictures by size:$sizes"
fi

# --- Folders deeper than PATH_MAX ----------------------------------------------------------
# The system takes at most PATH_MAX (4096) bytes of path at once; a folder deeper than that is
# still a folder. Each row's deep folder lies 24 levels of 200 bytes below the row's own folder
# and is made and entered a step at a time, as mkdir or cd of the whole path would fail. SETUP
# and CONDITION run in the deep folder; the program runs there (deep) or in the row's folder
# (top), from where $deep is the relative path down.
segment=$(printf 'd%.0s' $(seq 200))
deep=$(printf "$segment/%.0s" $(seq 24))
deep=${deep%/}
too_long=$(printf 'n%.0s' $(seq 300))  # one name over NAME_MAX (255)
make_deep() { (cd "$work/$1" && for _ in $(seq 24); do mkdir -p "$segment" && cd "$segment" || exit 1; done); }
into_deep() {
  cd "$work/$1" || return 1
  for _ in $(seq 24); do cd "$segment" || return 1; done
}
#   name|where|status|stderr|setup|arguments|condition afterwards
while IFS='|' read -r name where status err_re setup args condition; do
  mkdir -p "$work/$name"
  make_deep "$name" && (into_deep "$name" && eval "$setup") || { fail "$name: the deep folder could not be set up"; continue; }
  eval "set -- $args"
  if [[ $where == deep ]]; then
    (into_deep "$name" && "$tool" "$@" >"$work/$name.out" 2>"$work/$name.err")
  else
    (cd "$work/$name" && "$tool" "$@" >"$work/$name.out" 2>"$work/$name.err")
  fi
  got=$?
  err=$(cat "$work/$name.err")
  if [[ $got -ne $status || ! $err =~ ${err_re:-^$} ]]; then
    fail "$name: status $got, expected $status; stderr: ${err:0:300}"
  elif ! (into_deep "$name" && eval "$condition"); then
    fail "$name: not ($condition); files: $(into_deep "$name" && ls -lA | tail -n +2 | tr '\n' ';')"
  fi
done <<'EOF'
deep_link|deep|0||echo old >real.csv && chmod 604 real.csv && ln -s real.csv link.csv|table link.csv|[[ -L link.csv && $(readlink link.csv) == real.csv && $(head -c 12 real.csv) == 'lift setting' && $(stat -c %a real.csv) == 604 && $(ls -A) == $'link.csv\nreal.csv' ]]
deep_link_up|top|0||mkdir ../up && echo old >../up/real.csv && ln -s ../up/real.csv link.csv|table "$deep/link.csv"|[[ -L link.csv && $(head -c 12 ../up/real.csv) == 'lift setting' && $(ls -A ../up) == real.csv && $(ls -A) == link.csv ]]
deep_frames|top|0||:|frames --lift 0 --phases 2 "$deep"|[[ $(ls -A) == $'lift-0-phase-0.png\nlift-0-phase-1.png' ]]
deep_animation|top|0||echo old >cycle.gif|animation --lift 2 --phases 2 "$deep/cycle.gif"|is_gif cycle.gif && [[ $(ls -A) == cycle.gif ]]
deep_name_too_long|deep|1|^velmirun-frames: cannot write into n+: File name too long$|:|frames "$too_long"|[[ -z $(ls -A) ]]
deep_default_too_long|top|1|^velmirun-frames: cannot write into n+: File name too long$|:|"$too_long"|[[ -z $(ls -A) ]]
EOF

# A signal removes the temporaries in a deep folder too.
mkdir -p "$work/deep_signal"
make_deep deep_signal || fail "deep_signal: the deep folder could not be set up"
(cd "$work/deep_signal" && exec "$tool" frames --phases 3600 "$deep" 2>"$work/deep_signal.err") &
pid=$!
for _ in $(seq 600); do
  kill -0 $pid 2>/dev/null || break
  (into_deep deep_signal && [[ -n $(ls -A) ]]) && break
  sleep 0.1
done
kill -TERM $pid
wait $pid
status=$?
left=$(into_deep deep_signal && ls -A | head -3)
[[ $status -eq 143 && -z $left ]] || fail "deep_signal: status $status, expected 143; left: $left"

# --- Names with control characters ----------------------------------------------------------
# An argument or a path in a message is shown in the shell's $'...' form when it holds
# characters a terminal would act on, so every message stays one visible line per line.
#   name           status first line of stderr, exactly                         arguments
while IFS='|' read -r name status want args; do
  mkdir -p "$work/$name"
  eval "set -- $args"
  (cd "$work/$name" && "$tool" "$@" >/dev/null 2>"$work/$name.err")
  got=$?
  first=$(head -n 1 "$work/$name.err")
  [[ $got -eq $status && $first == "$want" && -z $(tr -d '\n' <"$work/$name.err" | tr -d '[:print:]') ]] ||
    fail "$name: status $got, expected $status; stderr: $(od -c "$work/$name.err" | head -5)"
done <<'EOF2'
quoted_outdir|2|velmirun-frames: output directory $'D\E[31mred\nx' does not exist; expected an existing directory|frames $'D\e[31mred\nx'
quoted_typo|2|velmirun-frames: $'bogu\x01s' is neither a subcommand nor an existing directory: output directory $'bogu\x01s' does not exist|$'bogu\x01s'
quoted_option|2|velmirun-frames: Unknown option $'col\bour'.|$'--col\bour' .
quoted_format|2|velmirun-frames: --format must be png or svg, not $'p\rng'|frames --format $'p\rng' .
quoted_lift|2|velmirun-frames: --lift must be a number from 0 to 2 or 'all', not $'one\E[2J'|frames --lift $'one\e[2J' .
quoted_file_name|2|velmirun-frames: cannot tell the format of $'a\tb.mp4'; name it .webp or .gif, or give --format|animation $'a\tb.mp4'
quoted_folder|2|velmirun-frames: the directory $'no\nwhere' for $'no\nwhere/p.html' does not exist; expected a file in an existing directory|page $'no\nwhere/p.html'
quoted_bytes|1|velmirun-frames: cannot write $'t\xff\u202e.csv': Is a directory|table $'t\xff\u202e.csv'
EOF2

# --- Short of memory -----------------------------------------------------------------------
# Under `ulimit -v LIMIT` (kB) a run either writes everything whole (status 0) or fails with
# status 1 and one line that says memory ran out, never an abort or a crash; either way no empty
# file and no temporary is left, and the files that were there (OLD) keep their content unless
# the run succeeded. How far a run gets depends on the threads' timing, not the outcome's form.
#   name               limit   old files                        arguments
while IFS='|' read -r name limit olds args; do
  if [[ -n ${VELMIRUN_TOOL_SANITIZED:-} ]]; then
    echo "skipped $name: a sanitized build cannot start under ulimit -v"
    continue
  fi
  mkdir -p "$work/$name"
  for old in $olds; do echo old >"$work/$name/$old"; done
  eval "set -- $args"
  (cd "$work/$name" && ulimit -v "$limit" && timeout 300 "$tool" "$@" >/dev/null 2>"$work/$name.err")
  status=$?
  err=$(cat "$work/$name.err")
  kept=true replaced=true
  for old in $olds; do
    [[ $(head -c 8 "$work/$name/$old" | tr -d "\\0") == old ]] && replaced=false || kept=false
  done
  problem=""
  case $status in
    0) [[ -z $err ]] && $replaced || problem="status 0 with stderr or an old file left" ;;
    1) [[ $(wc -l <"$work/$name.err") -eq 1 && $err == "velmirun-frames: "*"out of memory"* ]] && $kept &&
         [[ $(ls -A "$work/$name" | sort | tr '\n' ' ') == "$(tr ' ' '\n' <<<"$olds" | sort | tr '\n' ' ')" ]] ||
         problem="failed without one line about memory, or the folder changed" ;;
    *) problem="status $status" ;;
  esac
  [[ -n $(find "$work/$name" -empty -type f) || -n $(ls -A "$work/$name" | grep '^\.velmirun') ]] &&
    problem+=" empty files or temporaries left;"
  [[ -z $problem ]] || fail "$name: $problem; stderr: $err; files: $(ls -lA "$work/$name" | tail -n +2 | tr '\n' ';')"
done <<'EOF2'
starved_frames|250000|lift-1-phase-0.png lift-1-phase-3.png|frames --lift 1 --phases 4 --scale 8 .
starved_diagrams|250000|valve-lift.png forces.png|diagrams --scale 8 .
starved_default|140000|slot-00.png contact-sheet.png|.
starved_default_less|120000|slot-53.png valve-lift.png|.
starved_handout|250000|h.pdf|handout h.pdf
starved_animation|250000|a.gif|animation --scale 8 --phases 4 a.gif
starved_animation_less|100000|a.webp|animation --phases 4 a.webp
starved_lesson|100000|l.html|lesson l.html
starved_page|100000|p.html|page p.html
starved_page_less|90000|p.html|page p.html
starved_table|90000|t.csv|table t.csv
starved_diagrams_less|95000|valve-lift.png|diagrams .
starved_animation_least|90000|a.webp|animation --phases 4 a.webp
EOF2

# --- Mistyped subcommands ------------------------------------------------------------------
while IFS='|' read -r name err_re args; do
  run "$name" 2 "$err_re"$'\n'"Try 'velmirun-frames --help'" -- $args && expect "$name" '[[ -z $(ls -A) ]]'
done <<'EOF'
typo_animation|'animaton' is not a subcommand; did you mean 'animation'\?|animaton cycle.gif
typo_frames|'framse' is not a subcommand; did you mean 'frames'\?|framse .
typo_diagrams|did you mean 'diagrams'\?|diagram .
typo_handout|did you mean 'handout'\?|Handout x.pdf
typo_page|did you mean 'page'\?|pgae x.html
typo_alone|'bogus' is neither a subcommand nor an existing directory: output directory bogus does not exist|bogus
EOF

# --- Full standard output, names of lift settings --------------------------------------------
while read -r name args; do
  (cd "$work" && "$tool" $args >/dev/full 2>"$work/$name.err")
  status=$?
  [[ $status -eq 1 && $(cat "$work/$name.err") =~ "No space left on device" ]] || fail "$name: status $status, $(cat "$work/$name.err")"
done <<'EOF'
full_help --help
full_version --version
full_frames_help frames --help
full_stream handout -
EOF

while read -r name lift file; do
  run "$name" 0 "" -- frames --lift "$lift" --phases 1 . && expect "$name" "[[ \$(ls -A) == $file ]]"
done <<'EOF'
lift_tiny       1e-320     lift-0-phase-0.png
lift_negzero    -0         lift-0-phase-0.png
lift_small      5e-7       lift-0.000001-phase-0.png
lift_digits     0.1234567  lift-0.123457-phase-0.png
lift_half       1.5        lift-1.5-phase-0.png
lift_quarter    0.25       lift-0.25-phase-0.png
EOF

echo "$failures failure(s)"
[[ $failures -eq 0 ]]
