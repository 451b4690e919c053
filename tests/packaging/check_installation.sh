#!/usr/bin/env bash
# Builds the Debian package the way it is released and checks it to Debian's standard:
#   1. two release builds of the sources with dpkg-buildflags, in folders of different names
#      and depths, each packaged with cpack; the .deb and the -dbgsym .ddeb of the two must
#      be byte for byte the same (reproducible). Given a finished build made the same way
#      (the test suite's own, see below), that build is the first and only the second is
#      made here;
#   2. cmake --install of the first build into a scratch prefix;
#   3. the .deb: control fields, lintian --pedantic -I on it and the -dbgsym package (no tag
#      but those overridden with a reason), then dpkg into a scratch root whose package database holds only the packages
#      the .deb depends on, copied from this system, so dpkg itself checks that the declared
#      dependencies exist and are new enough; then dpkg removes it again;
#   4. the installed programs: hardening-check (PIE, stack protector, FORTIFY, RELRO,
#      BIND_NOW), no RUNPATH, no .comment section, and their debug symbols in the -dbgsym
#      package under their build ids.
# In both installed trees: the programs, the desktop entry, the icons, the metainfo, the
# manual pages, the changelog and the copyright file are there, desktop-file-validate and
# appstreamcli validate pass, and the entries point at each other.
#
# Usage: check_installation.sh SOURCE_DIR VERSION_TEXT [BUILD_DIR]
#   BUILD_DIR: a finished build of SOURCE_DIR configured as the package is built (Release,
#   dpkg-buildflags, no compiler launcher); tests and benchmarks in it change nothing that
#   is packaged.
set -euo pipefail

source_dir=$(cd "$1" && pwd)
version=$2
given_build=${3:+$(cd "$3" && pwd)}
app_id=org.example.velmirun
# dpkg looks for ldconfig and friends on PATH, even when it installs elsewhere.
export PATH="$PATH:/usr/sbin:/sbin"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmirun-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
step() { echo "== $*"; }

# Width and height of a PNG file, from its header.
png_size() {
  local bytes
  bytes=($(od -An -tu1 -j16 -N8 "$1"))
  echo "$(((bytes[2] << 8) | bytes[3]))x$(((bytes[6] << 8) | bytes[7]))"
}

# The value of KEY in the [Desktop Entry] group of a desktop file.
desktop_value() {
  sed -n "/^\[Desktop Entry\]/,/^\[/s/^$2=//p" "$1" | head -n 1
}

# Runs a validator; it must pass and report nothing at all, not even hints or infos.
validate_cleanly() {
  local label=$1 output status=0
  shift
  output=$("$@" 2>&1) || status=$?
  [[ -n $output ]] && echo "$output"
  if ((status != 0)); then
    fail "$label (exit status $status)"
  elif grep -qE '^(E|W|I|P): |: (error|warning|hint): ' <<<"$output"; then
    fail "$label reports issues"
  fi
}

# Checks the files of one installed tree under PREFIX (a prefix such as /usr).
check_tree() {
  local prefix=$1 what=$2
  step "files installed by $what"
  local program
  for program in velmirun velmirun-frames; do
    [[ -f $prefix/bin/$program && -x $prefix/bin/$program ]] ||
      fail "$what: bin/$program missing or not executable"
  done

  local desktop=$prefix/share/applications/$app_id.desktop
  local metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
  local copyright=$prefix/share/doc/velmirun/copyright
  local size icon
  for size in 16 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/velmirun.png
    if [[ ! -f $icon ]]; then
      fail "$what: ${size}x${size} icon missing"
    elif [[ $(png_size "$icon") != "${size}x${size}" ]]; then
      fail "$what: ${size}x${size} icon is $(png_size "$icon")"
    fi
  done
  icon=$prefix/share/icons/hicolor/scalable/apps/velmirun.svg
  grep -q '<svg' "$icon" 2>/dev/null || fail "$what: scalable icon missing or not SVG"
  grep -q '^License: Expat' "$copyright" 2>/dev/null || fail "$what: copyright file missing or without licence"
  local page
  for page in velmirun velmirun-frames; do
    gzip -cd "$prefix/share/man/man1/$page.1.gz" 2>/dev/null | grep -q "^\.TH ${page^^} 1 " ||
      fail "$what: manual page $page(1) missing or unreadable"
  done
  [[ $(gzip -cd "$prefix/share/doc/velmirun/changelog.gz" 2>/dev/null | head -n 1) == "velmirun ($version) "* ]] ||
    fail "$what: changelog missing or not for $version"

  if [[ ! -f $desktop ]]; then
    fail "$what: desktop entry missing"
  else
    step "desktop-file-validate ($what)"
    validate_cleanly "$what: desktop-file-validate" desktop-file-validate "$desktop"
    local exec icon_name categories
    exec=$(desktop_value "$desktop" Exec)
    icon_name=$(desktop_value "$desktop" Icon)
    categories=$(desktop_value "$desktop" Categories)
    [[ -x $prefix/bin/${exec%% *} ]] || fail "$what: Exec=$exec is not an installed program"
    [[ -f $prefix/share/icons/hicolor/32x32/apps/$icon_name.png ]] ||
      fail "$what: Icon=$icon_name is not an installed icon"
    [[ ";$categories" == *";Education;"* && ";$categories" == *";Engineering;"* ]] ||
      fail "$what: Categories=$categories"
    [[ $(desktop_value "$desktop" Terminal) == false ]] || fail "$what: Terminal is not false"
  fi

  if [[ ! -f $metainfo ]]; then
    fail "$what: metainfo missing"
  else
    step "appstreamcli validate ($what)"
    validate_cleanly "$what: appstreamcli validate" appstreamcli validate --no-net --pedantic "$metainfo"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
      fail "$what: metainfo does not launch $app_id.desktop"
    grep -q "<release version=\"$version\"" "$metainfo" ||
      fail "$what: metainfo has no release $version"
    local binary
    for binary in $(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo"); do
      [[ -x $prefix/bin/$binary ]] || fail "$what: metainfo provides $binary, which is not installed"
    done
  fi
}

# The installed programs in $1, built as Debian builds them; their debug symbols in the
# dbgsym package $2.
check_binaries() {
  local bin=$1 dbgsym=$2 program name
  local debug_root=$scratch/dbgsym
  mkdir -p "$debug_root"
  [[ -f $dbgsym ]] && dpkg-deb -x "$dbgsym" "$debug_root"
  for program in "$bin"/*; do
    name=$(basename "$program")
    step "hardening-check $name"
    # Every feature must be "yes": PIE, stack protector, FORTIFY, RELRO and BIND_NOW.
    local report
    report=$(hardening-check "$program" 2>&1) || true
    echo "$report"
    local feature value
    for feature in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
                   "Read-only relocations" "Immediate binding"; do
      value=$(sed -n "s/^ *$feature: //p" <<<"$report")
      [[ $value == yes* ]] && continue
      # A program whose every call of a fortifiable function has a size the compiler proves
      # in range gets no checked call at all; that is fine where the package says so, and
      # where the compiler had the flag (checked below for every file compiled).
      if [[ $feature == Fortify* && $value == "no, only unprotected functions found!" ]] &&
         grep -q "hardening-no-fortify-functions \[usr/bin/$name\]" "$bin/../share/lintian/overrides/velmirun" 2>/dev/null; then
        echo "(no checked call needed in $name: overridden with its reason)"
        continue
      fi
      fail "$name: $feature: ${value:-not reported}"
    done

    step "ELF sections and dynamic entries of $name"
    if readelf -d "$program" | grep -qE '\((RUNPATH|RPATH)\)'; then
      fail "$name has a RUNPATH or RPATH: $(readelf -d "$program" | grep -E 'RUNPATH|RPATH')"
    fi
    readelf -S -W "$program" | grep -q ' \.comment ' && fail "$name keeps its .comment section"
    readelf -S -W "$program" | grep -q ' \.debug_info ' && fail "$name is not stripped of its debug information"
    local build_id
    build_id=$(readelf -n "$program" 2>/dev/null | sed -n 's/.*Build ID: //p')
    local debug_file=$debug_root/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
    if [[ -z $build_id ]]; then
      fail "$name has no build id"
    elif [[ ! -f $debug_file ]]; then
      fail "$name: no debug symbols for build id $build_id in the dbgsym package"
    elif ! readelf -S -W "$debug_file" 2>/dev/null | grep -q ' \.debug_info '; then
      fail "$name: the dbgsym file for build id $build_id holds no debug information"
    else
      echo "debug symbols: /usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug"
    fi
    local folder
    for folder in "$scratch" ${given_build:+"$given_build"}; do
      readelf --debug-dump=info "$debug_file" 2>/dev/null | grep -qF "$folder" &&
        fail "$name: the debug information names the build folder $folder"
    done
  done
  return 0
}

# --- 1. Two release builds, packaged ---------------------------------------------------------

# The time stamp of the files in the package: the last change of the sources.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null ||
                                               stat -c %Y "$source_dir/CMakeLists.txt")}

# Builds and packages into $1/build, logging to $1.log; what a release needs only, no tests
# or benchmarks. Writes the seconds it took to $1.seconds.
build_package() {
  local tree=$1 started=$SECONDS
  mkdir -p "$tree"
  # No compiler launcher: ccache with a base folder would hand the compiler paths relative
  # to the build folder, whose depth would then show in the debug information.
  env -u CCACHE_BASEDIR -u CMAKE_CXX_COMPILER_LAUNCHER \
    cmake -S "$source_dir" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELMIRUN_DPKG_BUILDFLAGS=ON >"$tree.log" 2>&1 &&
    cmake --build "$tree/build" -j "$(nproc)" >>"$tree.log" 2>&1 &&
    cpack --config "$tree/build/CPackConfig.cmake" -G DEB -B "$tree/package" >>"$tree.log" 2>&1 &&
    echo "$((SECONDS - started))" >"$tree.seconds"
}

# Packages the finished build $1 into $2/package, logging to $2.log.
package_given_build() {
  local started=$SECONDS
  mkdir -p "$2"
  cpack --config "$1/CPackConfig.cmake" -G DEB -B "$2/package" >"$2.log" 2>&1 &&
    echo "$((SECONDS - started))" >"$2.seconds"
}

# The two builds run side by side, so that the steps of one that keep a single processor
# busy (configuring, linking, cpack) overlap the compiling of the other.
trees=("$scratch/first" "$scratch/the/second/tree")
builders=()
if [[ -n $given_build ]]; then
  step "cpack of the finished build in $given_build"
  package_given_build "$given_build" "${trees[0]}" &
  builders+=($!)
  build=$given_build
else
  step "release build and cpack in ${trees[0]}"
  build_package "${trees[0]}" &
  builders+=($!)
  build=${trees[0]}/build
fi
step "release build and cpack in ${trees[1]}"
build_package "${trees[1]}" &
builders+=($!)
for i in "${!trees[@]}"; do
  if wait "${builders[i]}"; then
    echo "packaged in $(cat "${trees[i]}.seconds") s: ${trees[i]}"
  else
    tail -n 40 "${trees[i]}.log" >&2
    fail "release build or cpack for ${trees[i]}"
  fi
done
((failures == 0)) || exit 1

step "compiler and linker flags of the package build"
# Every file is compiled with Debian's flags, CPPFLAGS included, and linked with BIND_NOW.
for flag in -D_FORTIFY_SOURCE=2 -fstack-protector-strong -ffile-prefix-map; do
  total=$(grep -c '"command"' "$build/compile_commands.json")
  with=$(grep '"command"' "$build/compile_commands.json" | grep -c -- "$flag")
  ((with == total)) && echo "$flag: in all $with compile commands" || fail "$flag only in $with of $total compile commands"
done
grep -q -- '-Wl,-z,now' "$build/build.ninja" || fail "the programs are not linked with -z now"

step "the two builds give the same packages"
for file in "$scratch"/first/package/*.deb "$scratch"/first/package/*.ddeb; do
  [[ -f $file ]] || continue
  other=$scratch/the/second/tree/package/$(basename "$file")
  if cmp -s "$file" "$other"; then
    echo "$(basename "$file"): identical ($(stat -c %s "$file") bytes)"
  else
    fail "$(basename "$file") differs between the two builds"
    (rm -rf "$scratch/a" "$scratch/b" && dpkg-deb -R "$file" "$scratch/a" && dpkg-deb -R "$other" "$scratch/b" &&
      diff -r "$scratch/a" "$scratch/b" | head -n 20) >&2 || true
  fi
done

# --- 2. cmake --install -----------------------------------------------------------------------

step "cmake --install"
if cmake --install "$build" --prefix "$scratch/prefix" >"$scratch/install.log" 2>&1; then
  check_tree "$scratch/prefix" "cmake --install"
else
  cat "$scratch/install.log" >&2
  fail "cmake --install"
fi

# --- 3. The Debian package ------------------------------------------------------------------

deb=("$scratch"/first/package/velmirun_*.deb)
[[ -f ${deb[0]} ]] || { fail "no velmirun_*.deb written"; exit 1; }
deb=${deb[0]}
dbgsym=("$scratch"/first/package/velmirun-dbgsym_*.ddeb)
dbgsym=${dbgsym[0]}
[[ -f $dbgsym ]] || fail "no velmirun-dbgsym_*.ddeb written"
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"

step "lintian --pedantic"
# Tags overridden in the package say why; they are listed as overridden, not as issues.
# Both packages at once, as they are uploaded: lintian then sees that the -dbgsym package's
# documentation link points into velmirun, built from the same source.
lintian_output=$(lintian --pedantic -I --show-overrides --tag-display-limit 0 "$deb" "$dbgsym" 2>&1 |
                 grep -v '^running with root privileges') || true
[[ -n $lintian_output ]] && echo "$lintian_output"
if grep -qE '^[EWIPX]: ' <<<"$lintian_output"; then
  fail "lintian reports tags"
fi

step "control fields"
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == velmirun ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version), expected $version"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] || fail "Architecture: $(field Architecture)"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
[[ $(field Section) =~ ^(education|science)$ ]] || fail "Section: $(field Section)"
[[ -n $(field Description) ]] || fail "no Description"
depends=$(field Depends)
echo "Depends: $depends"
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  pattern="(^|[ ,|])${needed//+/\\+}( |,|$)"
  [[ $depends =~ $pattern ]] || fail "Depends lacks $needed"
done

step "dpkg -i into a scratch root"
root=$scratch/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
touch "$admin/status" "$admin/available"
# Each dependency as this system has it installed, without its files.
for package in $(sed -e 's/([^)]*)//g' -e 's/[,|]/\n/g' <<<"$depends" | tr -d ' ' | sort -u); do
  if ! dpkg-query -s "$package" >>"$admin/status" 2>/dev/null; then
    echo "(dependency $package is not installed here; dpkg will report it)"
    continue
  fi
  echo >>"$admin/status"
  for instance in $(dpkg-query -W -f '${binary:Package}\n' "$package"); do
    touch "$admin/info/$instance.list"
  done
done
dpkg_root=(dpkg --root="$root" --log=/dev/null)
if [[ $(id -u) -ne 0 ]]; then
  dpkg_root=(fakeroot "${dpkg_root[@]}" --force-not-root)
fi
if "${dpkg_root[@]}" -i "$deb" >"$scratch/dpkg.log" 2>&1; then
  check_tree "$root/usr" "the .deb"
  step "shared libraries of the installed programs"
  for program in "$root"/usr/bin/*; do
    if ldd "$program" | grep -q 'not found'; then
      ldd "$program" >&2
      fail "$(basename "$program"): a shared library is not found"
    fi
  done

  check_binaries "$root/usr/bin" "$dbgsym"

  step "dpkg -r"
  if "${dpkg_root[@]}" -r velmirun >>"$scratch/dpkg.log" 2>&1; then
    left=$(find "$root/usr" -type f 2>/dev/null || true)
    [[ -z $left ]] || fail "files left after removal: $left"
  else
    cat "$scratch/dpkg.log" >&2
    fail "dpkg -r"
  fi
else
  cat "$scratch/dpkg.log" >&2
  fail "dpkg -i into the scratch root"
fi

if ((failures > 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all installation checks passed"
