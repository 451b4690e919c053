#!/usr/bin/env bash
# Installs a built tree the two ways a user gets the program, and checks what lands on disk:
#   1. cmake --install into a scratch prefix;
#   2. cpack -G DEB, then dpkg into a scratch root whose package database holds only the
#      packages the .deb depends on, copied from this system, so dpkg itself checks that the
#      declared dependencies exist and are new enough; then dpkg removes it again.
# In both trees: the programs, the desktop entry, the icons, the metainfo, the manual pages,
# the changelog and the copyright file are there, desktop-file-validate and appstreamcli validate pass, and the entries
# point at each other.
#
# Usage: check_installation.sh BUILD_DIR VERSION_TEXT
set -euo pipefail

build=$(cd "$1" && pwd)
version=$2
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

# --- 1. cmake --install ---------------------------------------------------------------------

step "cmake --install"
if cmake --install "$build" --prefix "$scratch/prefix" >"$scratch/install.log" 2>&1; then
  check_tree "$scratch/prefix" "cmake --install"
else
  cat "$scratch/install.log" >&2
  fail "cmake --install"
fi

# --- 2. The Debian package ------------------------------------------------------------------

step "cpack -G DEB"
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack"
  exit 1
fi
deb=("$scratch"/package/velmirun_*.deb)
[[ -f ${deb[0]} ]] || { fail "no velmirun_*.deb written"; exit 1; }
deb=${deb[0]}
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"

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
