#!/usr/bin/env bash
# velmirun-frames as users run it, one row per case: arguments -> exit status, what stdout
# and stderr say, which files are left. Usage: frames_tool_cli.sh TOOL WORKDIR
set -u
tool=$1
work=$2
rm -rf "$work" && mkdir -p "$work"
failures=0

# Size of a PNG file as "W x H".
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 " x " $5*16777216+$6*65536+$7*256+$8}'; }

# case NAME STATUS STDOUT_RE STDERR_RE FILES -- ARGS...
# Runs in a fresh directory NAME; FILES is the expected listing (ls -A, sorted, one line,
# globs allowed via a leading "~" for a regular expression); "" means no files at all.
# STDERR_RE "" means stderr must be empty; ARGS may use @ for the case directory.
run_case() {
  local name=$1 want_status=$2 out_re=$3 err_re=$4 want_files=$5
  shift 6
  local dir="$work/$name"
  mkdir -p "$dir"
  (cd "$dir" && "$tool" "$@" >"$work/$name.out" 2>"$work/$name.err")
  local status=$?
  local out err files
  out=$(cat "$work/$name.out")
  err=$(cat "$work/$name.err")
  files=$(cd "$dir" && ls -A | sort | tr '\n' ' ' | sed 's/ $//')
  local problem=""
  [[ $status -eq $want_status ]] || problem+=" status $status, expected $want_status;"
  [[ $out =~ $out_re ]] || problem+=" stdout does not match '$out_re';"
  if [[ -z $err_re ]]; then
    [[ -z $err ]] || problem+=" stderr not empty;"
  else
    [[ $err =~ $err_re ]] || problem+=" stderr does not match '$err_re';"
  fi
  if [[ $want_files == "~"* ]]; then
    [[ $files =~ ${want_files#"~"} ]] || problem+=" files '$files' do not match '${want_files#"~"}';"
  else
    [[ $files == "$want_files" ]] || problem+=" files '$files', expected '$want_files';"
  fi
  if [[ -n $problem ]]; then
    echo "FAIL $name:$problem"
    echo "  stderr: $err"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

usage_hint="^velmirun-frames: [^"$'\n'"]+"$'\n'"Try 'velmirun-frames( [a-z]+)? --help' for more information\.$"

#        name                 status stdout                      stderr                             files  -- arguments
run_case help                 0 "^Usage: velmirun-frames"      ""                                   ""     -- --help
run_case help_lists_commands  0 "frames.*animation.*diagrams.*handout.*\./frames" "" ""                    -- -h
run_case version              0 "^velmirun-frames 1\.00$"      ""                                   ""     -- --version
run_case frames_help          0 "lift-L-phase-P.*--phases"     ""                                   ""     -- frames --help
run_case no_arguments         2 "^$"                           "missing OUTDIR"                     ""     --
run_case no_arguments_hint    2 "^$"                           "$usage_hint"                        ""     --
run_case unknown_option       2 "^$"                           "Unknown option 'colour'"            ""     -- --colour red .
run_case unknown_option_hint  2 "^$"                           "$usage_hint"                        ""     -- frames --colour red .
run_case too_many_arguments   2 "^$"                           "unexpected argument 'b'"            ""     -- a b
run_case lift_out_of_range    2 "^$"                           "--lift must be .* not '2.5'"        ""     -- frames --lift 2.5 .
run_case phases_zero          2 "^$"                           "--phases must be"                   ""     -- frames --phases 0 .
run_case phases_fraction      2 "^$"                           "--phases must be a whole number"    ""     -- frames --phases 2.5 .
run_case frames_bad_format    2 "^$"                           "--format must be png or svg"        ""     -- frames --format jpg .
run_case animation_extension  2 "^$"                           "name it \.webp or \.gif"            ""     -- animation cycle.png
run_case animation_format     2 "^$"                           "--format must be webp or gif"       ""     -- animation --format avi cycle.gif
run_case handout_no_file      2 "^$"                           "missing FILE.*"$'\n'"Try 'velmirun-frames handout --help'" "" -- handout
run_case missing_outdir       2 "^$"                           "output directory nowhere does not exist" "" -- frames nowhere
run_case frames_fraction      0 "^$"                           ""  "lift-1.5-phase-0.png lift-1.5-phase-1.png lift-1.5-phase-2.png lift-1.5-phase-3.png" \
                                                                                                           -- frames --lift 1.5 --phases 4 --scale 2 .
run_case frames_svg           0 "^$"                           ""  "lift-0-phase-0.svg lift-0-phase-1.svg lift-1-phase-0.svg lift-1-phase-1.svg lift-2-phase-0.svg lift-2-phase-1.svg" \
                                                                                                           -- frames --phases 2 --format svg .
run_case frames_fine_names    0 "^$"                           ""  "~^lift-2-phase-000.png lift-2-phase-001.png .* lift-2-phase-119.png$" \
                                                                                                           -- frames --lift 2 --phases 120 --scale 0.25 .
run_case animation_gif        0 "^$"                           ""                                   "cycle.gif"  -- animation --lift 2 cycle.gif
run_case animation_webp       0 "^$"                           ""                                   "cycle.WEBP" -- animation --lift all --phases 6 --fps 25 cycle.WEBP
run_case animation_forced     0 "^$"                           ""                                   "cycle.bin"  -- animation --format gif --phases 4 cycle.bin
run_case diagrams_png         0 "^$"                           ""  "constant-duration.png dynamics.png forces.png lift-family.png valve-lift.png valve-motion.png" -- diagrams .
run_case diagrams_svg         0 "^$"                           ""  "constant-duration.svg dynamics.svg forces.svg lift-family.svg valve-lift.svg valve-motion.svg" -- diagrams --format svg .
run_case diagrams_units       0 "^$"                           ""  "~valve-motion.svg" -- diagrams --format svg --mm-per-pixel 0.2 --engine-rpm 6000 .
run_case diagrams_bad_scale   2 "^$"                           "--mm-per-pixel"                     ""     -- diagrams --mm-per-pixel 0 .
run_case handout_bad_speed    2 "^$"                           "--engine-rpm"                       ""     -- handout --engine-rpm fast h.pdf
# The train options of the table, for the train in motion of the diagrams and the handout:
# listed in the help, taken, and a value out of range refused before anything is written.
run_case diagrams_train_help  0 "dynamics\.png.*--spring-preload.*--spring-rate.*--valve-mass.*--roller-mass.*--friction" "" "" -- diagrams --help
run_case handout_train_help   0 "--spring-preload.*--spring-rate.*--valve-mass.*--roller-mass.*--friction" "" "" -- handout --help
run_case diagrams_preload     0 "^$"                           ""  "~dynamics.svg" -- diagrams --format svg --spring-preload 300 .
run_case diagrams_bad_preload 2 "^$"                           "^velmirun-frames: --spring-preload must be a number from 0 to 5000, not '6000'"$'\n'"Try 'velmirun-frames diagrams --help' for more information\.$" "" -- diagrams --spring-preload 6000 .
run_case diagrams_bad_mass    2 "^$"                           "^velmirun-frames: --roller-mass must be a number from 0 to 1000, not '2kg'"$'\n'"Try 'velmirun-frames diagrams --help' for more information\.$" "" -- diagrams --format svg --roller-mass 2kg .
run_case handout_bad_friction 2 "^$"                           "^velmirun-frames: --friction must be a number from 0 to 0.2, not '0.5'"$'\n'"Try 'velmirun-frames handout --help' for more information\.$" "" -- handout --friction 0.5 h.pdf
# The ends of the scales and speeds: each limit itself is taken, a step past it refused with
# the limits named, and the help states them.
ws="[[:space:]]+"
run_case scale_speed_help     0 "--mm-per-pixel <MM>${ws}[^-]*0\\.1${ws}to${ws}1\\.${ws}.*--engine-rpm <RPM>${ws}[^-]*800${ws}to${ws}12000;" "" "" -- diagrams --help
run_case diagrams_smallest    0 "^$"                           ""  "~valve-motion.svg" -- diagrams --format svg --mm-per-pixel 0.1 --engine-rpm 800 .
run_case diagrams_largest     0 "^$"                           ""  "~valve-motion.svg" -- diagrams --format svg --mm-per-pixel 1 --engine-rpm 12000 .
run_case lesson_smallest      0 "^$"                           ""                                   "lesson.html" -- lesson --mm-per-pixel 0.1 --engine-rpm 800 lesson.html
run_case lesson_largest       0 "^$"                           ""                                   "lesson.html" -- lesson --mm-per-pixel 1 --engine-rpm 8000 lesson.html
run_case table_ends           0 "^lift setting,"               ""                                   ""     -- table --lift 2 --step 90 --mm-per-pixel 1 --engine-rpm 800 -
run_case scale_too_small      2 "^$"                           "--mm-per-pixel must be a number from 0.1 to 1, not '0.099'" "" -- diagrams --mm-per-pixel 0.099 .
run_case scale_too_large      2 "^$"                           "--mm-per-pixel must be a number from 0.1 to 1, not '1.001'" "" -- lesson --mm-per-pixel 1.001 lesson.html
run_case speed_too_slow       2 "^$"                           "--engine-rpm must be a number from 800 to 12000, not '799'" "" -- table --engine-rpm 799 -
run_case speed_too_fast       2 "^$"                           "--engine-rpm must be a number from 800 to 12000, not '12001'" "" -- handout --engine-rpm 12001 h.pdf
run_case table_stdout         0 "^lift setting,cam angle \(cam deg\),crank angle \(crank deg\),lift \(mm\)" "" "" -- table --lift 1.5 --step 30 -
run_case table_file           0 "^$"                           ""                                   "motion.csv" -- table motion.csv
run_case table_bad_lift       2 "^$"                           "--lift must be .* not '3'"          ""     -- table --lift 3 -
run_case table_bad_step       2 "^$"                           "--step"                             ""     -- table --step 0 -
run_case table_no_file        2 "^$"                           "missing FILE"                       ""     -- table
run_case table_help           0 "--engine-rpm.*--spring-preload.*--spring-rate.*--valve-mass.*--roller-mass.*--friction" "" "" -- table --help
run_case table_bad_preload    2 "^$"                           "--spring-preload must be a number from 0 to 5000, not '6000'" "" -- table --spring-preload 6000 -
run_case table_bad_rate       2 "^$"                           "--spring-rate .* not '30N'"         ""     -- table --spring-rate 30N -
run_case table_bad_valve_mass 2 "^$"                           "--valve-mass must be a number from 1 to 1000"     "" -- table --valve-mass 0 -
run_case table_bad_roller_mass 2 "^$"                          "--roller-mass"                      ""     -- table --roller-mass 2000 -
run_case table_bad_friction   2 "^$"                           "--friction .* not '0.5'"            ""     -- table --friction 0.5 -
run_case handout              0 "^$"                           ""                                   "velmirun.pdf" -- handout velmirun.pdf
run_case handout_train        0 "^$"                           ""                                   "h.pdf" -- handout --spring-preload 300 --valve-mass 60 h.pdf
run_case lesson_help          0 "--mm-per-pixel.*--engine-rpm <RPM>${ws}[^-]*800${ws}to${ws}8000;.*--spring-preload.*--spring-rate.*--valve-mass.*--roller-mass.*--friction.*FILE" "" "" -- lesson --help
run_case lesson_file          0 "^$"                           ""                                   "lesson.html" -- lesson lesson.html
run_case lesson_stdout        0 "^<!DOCTYPE html>"             ""                                   ""     -- lesson --engine-rpm 6000 --spring-preload 300 -
run_case lesson_extension     2 "^$"                           "html"                               ""     -- lesson lesson.png
run_case lesson_bad_speed     2 "^$"                           "--engine-rpm"                       ""     -- lesson --engine-rpm 0 lesson.html
run_case lesson_too_fast      2 "^$"                           "--engine-rpm must be a number from 800 to 8000, not '8001'" "" -- lesson --engine-rpm 8001 lesson.html
run_case lesson_bad_train     2 "^$"                           "--roller-mass"                      ""     -- lesson --roller-mass 2000 lesson.html
run_case lesson_no_file       2 "^$"                           "missing FILE"                       ""     -- lesson

# Output sizes and file signatures.
[[ $(png_size "$work/frames_fraction/lift-1.5-phase-2.png") == "1024 x 768" ]] || { echo "FAIL frames_fraction: not 1024 x 768"; failures=$((failures + 1)); }
[[ $(png_size "$work/frames_fine_names/lift-2-phase-007.png") == "128 x 96" ]] || { echo "FAIL frames_fine_names: not 128 x 96"; failures=$((failures + 1)); }
[[ $(head -c 6 "$work/animation_gif/cycle.gif") == GIF89a ]] || { echo "FAIL animation_gif: not a GIF"; failures=$((failures + 1)); }
[[ $(head -c 4 "$work/animation_webp/cycle.WEBP") == RIFF && $(head -c 12 "$work/animation_webp/cycle.WEBP" | tail -c 4) == WEBP ]] ||
  { echo "FAIL animation_webp: not a WebP"; failures=$((failures + 1)); }
[[ $(head -c 6 "$work/animation_forced/cycle.bin") == GIF89a ]] || { echo "FAIL animation_forced: not a GIF"; failures=$((failures + 1)); }
[[ $(png_size "$work/diagrams_png/valve-motion.png") == "1188 x 840" ]] || { echo "FAIL diagrams_png: valve-motion size"; failures=$((failures + 1)); }
grep -q '<svg width="960" height="600"' "$work/diagrams_svg/constant-duration.svg" || { echo "FAIL diagrams_svg: size"; failures=$((failures + 1)); }
# The train in motion states the float speed at setting 2 that the table gives for the same
# train: a stronger valve spring raises it.
# An SVG's lettering as one line: each <text> element's content ends with </text>.
svg_words() { sed -n 's/^ *>\(.*\)<\/text>$/\1/p' "$1" | tr '\n' ' ' | tr -s ' '; }
stated_float() { svg_words "$1" | grep -o 'floats first at [0-9]* rpm' | head -1 | tr -dc 0-9; }
table_float() { "$tool" table --lift 2 --step 90 "$@" - | awk -F, 'NR == 2 { printf "%.0f", $28 }'; }
default_float=$(stated_float "$work/diagrams_svg/dynamics.svg")
stronger_float=$(stated_float "$work/diagrams_preload/dynamics.svg")
[[ -n $default_float && $default_float == "$(table_float)" ]] ||
  { echo "FAIL diagrams_svg: float speed '$default_float', the table's $(table_float)"; failures=$((failures + 1)); }
[[ -n $stronger_float && $stronger_float == "$(table_float --spring-preload 300)" && $stronger_float -gt $default_float ]] ||
  { echo "FAIL diagrams_preload: float speed '$stronger_float', the table's $(table_float --spring-preload 300), default $default_float"; failures=$((failures + 1)); }
[[ $(svg_words "$work/diagrams_preload/dynamics.svg") == *"Valve spring 300 N closed, 30 N/mm"* ]] ||
  { echo "FAIL diagrams_preload: the chart does not state the preload"; failures=$((failures + 1)); }

# The lesson page: one file under its content policy that names nothing outside it, the
# engine speed it opens at and the train it was written for.
lesson="$work/lesson_file/lesson.html"
grep -q "default-src 'none'" "$lesson" || { echo "FAIL lesson_file: no content policy"; failures=$((failures + 1)); }
! grep -qE "(src|href|url)[=(][\"']?(https?:|//)" "$lesson" || { echo "FAIL lesson_file: names an outside address"; failures=$((failures + 1)); }
grep -q '"engineRpm":6000' "$work/lesson_stdout.out" || { echo "FAIL lesson_stdout: not written for 6000 rpm"; failures=$((failures + 1)); }
grep -q '"springPreloadN":300' "$work/lesson_stdout.out" || { echo "FAIL lesson_stdout: not written for a 300 N spring"; failures=$((failures + 1)); }

# The table: one header and 360 rows per level, 28 fields each, decimal points only, in any
# locale the system has.
csv="$work/table_file/motion.csv"
[[ $(wc -l <"$csv") -eq 1081 ]] || { echo "FAIL table_file: $(wc -l <"$csv") lines, expected 1081"; failures=$((failures + 1)); }
awk -F, '{ if (NF != 28) bad++ } END { exit bad > 0 }' "$csv" || { echo "FAIL table_file: a row without 28 fields"; failures=$((failures + 1)); }
for loc in de_DE.UTF-8 de_DE.utf8 fr_FR.UTF-8; do
  if locale -a 2>/dev/null | grep -qix "${loc/UTF-8/utf8}"; then
    LC_ALL=$loc "$tool" table "$work/table_file/motion-$loc.csv" &&
      cmp -s "$csv" "$work/table_file/motion-$loc.csv" || { echo "FAIL table_file: differs under $loc"; failures=$((failures + 1)); }
  fi
done
# Double the engine speed, double the velocity in m/s, same mm per degree.
"$tool" table --lift 2 --step 45 - >"$work/table_3000.csv"
"$tool" table --lift 2 --step 45 --engine-rpm 6000 - >"$work/table_6000.csv"
paste -d, "$work/table_3000.csv" "$work/table_6000.csv" | awk -F, 'NR > 1 {
    if ($5 != $33 || ($6 == 0 ? $34 != 0 : ($34 / $6 < 1.999999 || $34 / $6 > 2.000001))) bad++ }
  END { exit bad > 0 }' || { echo "FAIL table: --engine-rpm does not scale the velocity"; failures=$((failures + 1)); }
# A stronger valve spring leaves the motion's columns alone, raises the valve load and the
# float speed.
"$tool" table --lift 2 --step 45 --spring-preload 300 - >"$work/table_300N.csv"
cmp -s <(cut -d, -f1-18 "$work/table_3000.csv") <(cut -d, -f1-18 "$work/table_300N.csv") ||
  { echo "FAIL table: --spring-preload changes the motion"; failures=$((failures + 1)); }
paste -d, "$work/table_3000.csv" "$work/table_300N.csv" | awk -F, 'NR > 1 {
    if (!($47 > $19 + 79.999 && $47 < $19 + 80.001 && $56 > $28)) bad++ }
  END { exit bad > 0 }' || { echo "FAIL table: --spring-preload does not raise the valve load and float speed"; failures=$((failures + 1)); }

# The handout: A4 pages, each with its title (the typesetter's ligatures spelt out); page 1
# names the parts and states the principle.
if command -v pdfinfo >/dev/null; then
  pdf="$work/handout/velmirun.pdf"
  info=$(pdfinfo "$pdf")
  [[ $info =~ Pages:\ +12 ]] || { echo "FAIL handout: not 12 pages"; failures=$((failures + 1)); }
  [[ $info =~ Page\ size:\ +842\ x\ 595\ pts\ \(A4\) ]] || { echo "FAIL handout: not A4 landscape"; failures=$((failures + 1)); }
  page=1
  for title in "How the valve train works" "What the model assumes, and the words it uses" \
               "The 54 frame pictures" "Valve lift against cam angle" \
               "Valve lift, velocity, acceleration and jerk" "Valve lift at nine lift settings" \
               "Constant duration, variable lift" "Forces through the train" \
               "Loads in motion, float speed and contact stress" \
               "A fixed cam beside the variable train" "The train in motion" "Exercises"; do
    pdftotext -f $page -l $page "$pdf" - | sed 's/ﬁ/fi/g; s/ﬂ/fl/g; s/ﬀ/ff/g' | grep -q "$title" ||
      { echo "FAIL handout: page $page lacks '$title'"; failures=$((failures + 1)); }
    page=$((page + 1))
  done
  # Words as one line, so sentences wrapped over lines are found whole.
  first=$(pdftotext -f 1 -l 1 "$pdf" - | tr -s ' \n' '  ')
  for label in "cam" "base circle" "nose" "intermediate roller" "control piece" "pivot (roller's rest centre)" \
               "guide face" "rocker" "rocker roller" "rocker pivot" "adjusting screw" "spring" \
               "Why the timing at the seat stays constant while the lift varies" \
               "At rest the intermediate roller touches the cam's base circle, and it rests exactly on the control piece's pivot." \
               "The valve leaves its seat at 58.5° and meets it again at 211.5° cam at every lift setting: the timing at the seat, and the 153.0° cam (306.0° crank) between, stay constant." \
               "above 1 mm it is open for 121.4° cam at setting 2 but only 71.3° at setting 0" \
               "above 0.1 mm it is open for 138.1° cam at setting 2 but only 128.3° at setting 0" \
               "The peak comes 8.9° earlier at setting 2 than at setting 0." \
               "the lift varies." "mm per picture pixel; engine 3000 rpm, camshaft 1500 rpm"; do
    [[ $first == *"$label"* ]] || { echo "FAIL handout: page 1 lacks '$label'"; failures=$((failures + 1)); }
  done
  pdftotext -f 3 -l 3 "$pdf" - | grep -q "level 2, phase 17" || { echo "FAIL handout: contact sheet not labelled by level and phase"; failures=$((failures + 1)); }
  motion=$(pdftotext -f 5 -l 5 "$pdf" -)
  for unit in "lift, mm" "velocity, mm/°" "velocity, m/s" "acceleration, mm/°²" "acceleration, m/s²" "jerk, 10⁶ m/s³" "crank degrees" "engine 3000 rpm"; do
    [[ $motion == *"$unit"* ]] || { echo "FAIL handout: motion page lacks '$unit'"; failures=$((failures + 1)); }
  done
  pdftotext -f 8 -l 8 "$pdf" - | tr -s ' \n' '  ' | grep -q "static forces from the kinematics, per unit valve force" ||
    { echo "FAIL handout: the forces page does not say what its forces are"; failures=$((failures + 1)); }
  # The train options reach every page that states the train: the assumptions, the chart of
  # the train in motion and the worked example.
  trained="$work/handout_train/h.pdf"
  for check in "2:spring pushes with 300 N" "9:Valve spring 300 N closed" "9:valve 60 g" "11:Valve spring 300 N closed" "11:Valve 60 g"; do
    pdftotext -f "${check%%:*}" -l "${check%%:*}" "$trained" - | tr -s ' \n' '  ' | grep -qF "${check#*:}" ||
      { echo "FAIL handout_train: page ${check%%:*} lacks '${check#*:}'"; failures=$((failures + 1)); }
  done
else
  echo "note: pdfinfo missing (poppler-utils); PDF pages not checked"
fi

# A directory named like a subcommand is reached as ./NAME.
mkdir -p "$work/dot_slash/frames"
(cd "$work/dot_slash" && "$tool" ./frames 2>"$work/dot_slash.err")
[[ $? -eq 0 && $(ls "$work/dot_slash/frames" | wc -l) -eq 56 && ! -s "$work/dot_slash.err" ]] ||
  { echo "FAIL dot_slash: ./frames not written as OUTDIR"; failures=$((failures + 1)); }

# File names that are not UTF-8 are used byte for byte, and messages name those bytes as
# escapes in the shell's $'...' form.
odd="$work/odd_name/"$'caf\xe9'
mkdir -p "$odd"
"$tool" frames --lift 0 --phases 1 "$odd" 2>"$work/odd_name.err"
[[ $? -eq 0 && -f "$odd/lift-0-phase-0.png" ]] || { echo "FAIL odd_name: $(cat "$work/odd_name.err")"; failures=$((failures + 1)); }
"$tool" frames --lift 0 --phases 1 "$odd-missing" 2>"$work/odd_name.err"
grep -qF "/odd_name/caf\\xe9-missing' does not exist" "$work/odd_name.err" || { echo "FAIL odd_name: message does not name the bytes"; failures=$((failures + 1)); }

# Any display setting, no runtime directory: no display needed, nothing on stderr.
mkdir -p "$work/no_display"
env -u XDG_RUNTIME_DIR -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
  "$tool" frames --lift 0 --phases 1 "$work/no_display" 2>"$work/no_display.err"
[[ $? -eq 0 && ! -s "$work/no_display.err" && -f "$work/no_display/lift-0-phase-0.png" ]] ||
  { echo "FAIL no_display: $(cat "$work/no_display.err")"; failures=$((failures + 1)); }

# One --lift text, one setting: the setting a frame's name shows is the one the table's rows
# carry, for texts finer than the millionth the settings are told apart to as well.
for lift in 1.5 1.23456789 0.0000004 1.9999996 0.1234565 2e-7 .5; do
  dir="$work/same_lift_$lift"
  mkdir -p "$dir"
  frame=$("$tool" frames --lift "$lift" --phases 1 "$dir" 2>/dev/null && ls -A "$dir")
  row=$("$tool" table --lift "$lift" --step 90 - 2>/dev/null | sed -n 2p)
  [[ $frame == "lift-${row%%,*}-phase-0.png" ]] ||
    { echo "FAIL same_lift $lift: frames wrote '$frame', the table's row is '$row'"; failures=$((failures + 1)); }
done

# A write that fails: the message names the file and the reason, and nothing is left over.
mkdir -p "$work/file_limit"
(ulimit -f 16 && cd "$work/file_limit" && "$tool" animation --lift 2 big.gif 2>"$work/file_limit.err")
status=$?
[[ $status -eq 1 && $(cat "$work/file_limit.err") =~ ^velmirun-frames:\ cannot\ write\ big\.gif:\ File\ too\ large$ &&
   -z $(ls -A "$work/file_limit") ]] ||
  { echo "FAIL file_limit: status $status, $(cat "$work/file_limit.err"), left: $(ls -A "$work/file_limit")"; failures=$((failures + 1)); }
echo "old" >"$work/file_limit/frames.pdf"
(ulimit -f 16 && cd "$work/file_limit" && "$tool" handout frames.pdf 2>"$work/file_limit.err")
[[ $? -eq 1 && $(cat "$work/file_limit/frames.pdf") == old && $(ls -A "$work/file_limit") == frames.pdf ]] ||
  { echo "FAIL file_limit: an old file was touched or a temporary left"; failures=$((failures + 1)); }
(cd "$work" && "$tool" animation /proc/self/cycle.gif 2>"$work/proc.err")
[[ $? -eq 1 && $(cat "$work/proc.err") =~ ^velmirun-frames:\ cannot\ write\ /proc/self/cycle\.gif:\ .+$ ]] ||
  { echo "FAIL unwritable: $(cat "$work/proc.err")"; failures=$((failures + 1)); }

# A full disk, where a small tmpfs can be mounted (as root): the reason is the system's.
mkdir -p "$work/full_disk"
if mount -t tmpfs -o size=64k tmpfs "$work/full_disk" 2>/dev/null; then
  (cd "$work/full_disk" && "$tool" handout velmirun.pdf 2>"$work/full_disk.err")
  status=$?
  left=$(ls -A "$work/full_disk")
  umount "$work/full_disk"
  [[ $status -eq 1 && $(cat "$work/full_disk.err") == "velmirun-frames: cannot write velmirun.pdf: No space left on device" &&
     -z $left ]] || { echo "FAIL full_disk: status $status, $(cat "$work/full_disk.err"), left: $left"; failures=$((failures + 1)); }
else
  echo "note: no tmpfs could be mounted here; full disk not checked"
fi

echo "$failures failure(s)"
[[ $failures -eq 0 ]]
