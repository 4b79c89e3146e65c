#!/usr/bin/env bash
# Installs a build into a staging folder (DESTDIR) and checks it as a desktop would see it:
# the desktop entry and the software centre's metadata validate; a drawing is given the
# drawing type, which opens with the program's entry; the manager's File types check finds
# the installed registration right; and the staged program, started from the staged prefix,
# opens a sample drawing and finds its dictionary. Exits non-zero at the first failure.
#
#   scripts/check-install.sh [build folder]
set -euo pipefail

build="${1:-build}"
prefix=/usr
id=org.zephorin.Zephorin
drawing_type=application/x-zephorin-drawing

root="$(mktemp -d)"
tracer_pid=""
# The program is the tracer's child; ending the tracer alone would leave it running.
stop_program() {
  if [ -n "$tracer_pid" ]; then
    for child in $(pgrep -P "$tracer_pid" || true); do kill "$child" 2>/dev/null || true; done
    wait "$tracer_pid" 2>/dev/null || true
    tracer_pid=""
  fi
}
cleanup() {
  stop_program
  rm -rf "$root"
}
trap cleanup EXIT

fail() {
  echo "check-install: $*" >&2
  exit 1
}

stage="$root/stage"
DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >"$root/install.log" ||
  { tail -n 20 "$root/install.log"; fail "the install failed"; }
share="$stage$prefix/share"
program="$stage$prefix/bin/zephorin"
[ -x "$program" ] || fail "no program at $program"

# A desktop that knows nothing but the staged tree.
mkdir -p "$root/home" "$root/data" "$root/config" "$root/config-dirs" "$root/cache"
export HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_DATA_DIRS="$share"
export XDG_CONFIG_HOME="$root/config" XDG_CONFIG_DIRS="$root/config-dirs"
export XDG_CACHE_HOME="$root/cache"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID

# Its databases, built as the system's triggers build them after a package is installed.
update-mime-database "$share/mime"
update-desktop-database "$share/applications"

desktop-file-validate "$share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"

sample="$root/lesson.zpd"
cp "$share/zephorin/Samples/House.zpd" "$sample"
content_type="$(gio info -a standard::content-type "$sample" |
  sed -n 's/^ *standard::content-type: *//p')"
[ "$content_type" = "$drawing_type" ] ||
  fail "gio gives a drawing the type '$content_type', not $drawing_type"
handler="$(xdg-mime query default "$drawing_type")"
[ "$handler" = "$id.desktop" ] ||
  fail "xdg-mime opens $drawing_type with '$handler', not $id.desktop"

# The manager's File types check, for the program as installed.
"$build/tools/zeph_desktopfiles" check "$prefix/bin/zephorin" ||
  fail "the File types check found a problem"

# The staged program with a drawing, on the offscreen platform. A kept user name spares the
# question at start; the trace of the files it opens shows the dictionary and the drawing.
mkdir -p "$XDG_CONFIG_HOME/Corvelle Software"
printf '[SOFTWARE\\Corvelle Software]\nName=sz:Install check\n' \
  >"$XDG_CONFIG_HOME/Corvelle Software/Registry.ini"
trace="$root/trace"
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
  strace -f -qq -e trace=openat -o "$trace" "$program" "$sample" >"$root/program.log" 2>&1 &
tracer_pid=$!
dictionary="$share/zephorin/ZDICT.SPE"
opened() { grep -F "\"$1\"" "$trace" 2>/dev/null | grep -qv ' = -1 '; }
for _ in $(seq 1 120); do
  if opened "$dictionary" && opened "$sample"; then break; fi
  kill -0 "$tracer_pid" 2>/dev/null || { cat "$root/program.log"; fail "the program ended"; }
  sleep 0.5
done
opened "$dictionary" || fail "the staged program did not open $dictionary"
opened "$sample" || fail "the staged program did not open the drawing $sample"
kill -0 "$tracer_pid" 2>/dev/null || { cat "$root/program.log"; fail "the program ended"; }
stop_program
echo "check-install: the staged install of $build is right"
