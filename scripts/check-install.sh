#!/usr/bin/env bash
# Installs a build into a folder of its own and checks it as a desktop and its users meet it:
# - an install from a build that lacks a part says what is missing before it copies anything;
# - the desktop entry and the software centre's metadata validate, the metadata names the
#   release the changelog gives, the icons come in every pixel size, and the manual page names
#   the install's own folders;
# - a drawing is given the drawing type, which opens with the program's entry, and the
#   manager's File types check finds the installed registration right;
# - xdg-open with no desktop set (its generic mode, on an X server of its own) starts the
#   program with a sample drawing, and the program opens it and finds its dictionary;
# - the folder all users share: without it a user's start keeps its usage row in the user's
#   own state folder; made by the package's script, two users' starts both write their rows
#   there (the files keep the folder's access); neither start reports a glitch; purging the
#   package removes it; nothing of the test users' is left in the temporary folder;
# - a user's desktop entry of an earlier version, quoting a path that needs no quotes, is found
#   wrong by the File types check, and after its repair xdg-open starts the program again.
# Exits non-zero at the first failure.
#
#   scripts/check-install.sh [build folder]
set -euo pipefail

build="$(cd "${1:-build}" && pwd)"
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
id=org.zephorin.Zephorin
drawing_type=application/x-zephorin-drawing

root="$(mktemp -d)"
# The users the check runs the program as must reach the install.
chmod 0755 "$root"
# Every process the check starts leads a process group of its own (setsid), which it ends whole:
# xdg-open waits for the program it starts.
pids=()
stop() {
  kill -- "-$1" 2>/dev/null || kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
hidden_part=""
cleanup() {
  for pid in "${pids[@]}"; do stop "$pid"; done
  if [ -n "$hidden_part" ]; then mv "$hidden_part.hidden" "$hidden_part"; fi
  rm -rf "$root"
}
trap cleanup EXIT

fail() {
  echo "check-install: $*" >&2
  exit 1
}

# Waits up to a minute for a condition (a command), while the process of pid runs.
wait_for() {
  local pid="$1" what="$2"
  shift 2
  for _ in $(seq 1 120); do
    if "$@"; then return 0; fi
    kill -0 "$pid" 2>/dev/null || fail "the program ended before $what"
    sleep 0.5
  done
  fail "no $what within a minute"
}

# ---- The set-up script over a busy package system ----
# Every state in which a package's files are in place counts as installed: no apt-get runs.
deps=()
mapfile -t deps < <(bash -c 'eval "$(sed -n "/^packages=(/,/^)/p" "$1")"; printf "%s\n" "${packages[@]}"' \
  _ "$source_dir/scripts/install-deps.sh")
[ "${#deps[@]}" -gt 10 ] || fail "no package list read from install-deps.sh"
admin="$root/dpkg"
mkdir -p "$admin/updates" "$admin/info" "$root/stub"
states=("install ok installed" "install ok triggers-pending" "install ok triggers-awaited"
  "hold ok installed")
write_status() { # the package named, if any, is missing
  local i=0
  for p in "${deps[@]}"; do
    local state="${states[$((i++ % ${#states[@]}))]}"
    [ "$p" != "${1:-}" ] || state="deinstall ok config-files"
    printf 'Package: %s\nStatus: %s\nMaintainer: check\nArchitecture: all\nVersion: 1\n' "$p" "$state"
    case "$state" in
      *triggers-pending) echo "Triggers-Pending: ldconfig" ;;
      *triggers-awaited) echo "Triggers-Awaited: ${deps[1]}" ;;
    esac
    printf 'Description: a package\n\n'
  done >"$admin/status"
}
write_status
printf '#!/bin/sh\necho "$@" >>"%s/apt-get.log"\nexit 1\n' "$root" >"$root/stub/apt-get"
cp "$root/stub/apt-get" "$root/stub/sudo"
chmod +x "$root/stub/apt-get" "$root/stub/sudo"
DPKG_ADMINDIR="$admin" PATH="$root/stub:$PATH" "$source_dir/scripts/install-deps.sh" \
  >"$root/deps.log" 2>&1 || { cat "$root/deps.log"; fail "install-deps.sh failed with every package in place"; }
[ ! -e "$root/apt-get.log" ] || fail "install-deps.sh ran apt-get with every package in place: $(cat "$root/apt-get.log")"
# A package really missing while another install holds the package system's locks: the
# script waits for them, then installs (here a package that is in fact there, so that
# nothing changes).
if [ "$(id -u)" -eq 0 ]; then
  write_status wbritish
  setsid python3 -c '
import fcntl, sys, time
held = [open(path, "a") for path in sys.argv[1:]]
for f in held:
    fcntl.lockf(f, fcntl.LOCK_EX)
print("held", flush=True)
time.sleep(8)
' /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock >"$root/locks.log" 2>&1 &
  locker=$!
  pids+=("$locker")
  for _ in $(seq 1 40); do grep -q held "$root/locks.log" 2>/dev/null && break; sleep 0.25; done
  grep -q held "$root/locks.log" || { cat "$root/locks.log"; fail "the package locks could not be taken"; }
  started_at=$SECONDS
  DPKG_ADMINDIR="$admin" ZEPH_APT_LOCK_WAIT=120 "$source_dir/scripts/install-deps.sh" \
    >"$root/deps.log" 2>&1 || { cat "$root/deps.log"; fail "install-deps.sh failed while the package locks were held"; }
  ((SECONDS - started_at >= 4)) || { cat "$root/deps.log"; fail "install-deps.sh did not wait for the package locks"; }
  stop "$locker"
fi

# ---- An install from a build that lacks a part ----
part="$build/desktop-icons/stamp"
[ -e "$part" ] || fail "the build has no $part: build it first"
mv "$part" "$part.hidden"
hidden_part="$part"
if cmake --install "$build" --prefix "$root/lacking" >"$root/lacking.log" 2>&1; then
  fail "an install from a build without $part went ahead"
fi
grep -qF "$part" "$root/lacking.log" && grep -qF "cmake --build" "$root/lacking.log" ||
  { cat "$root/lacking.log"; fail "the failed install did not say what is missing"; }
[ ! -e "$root/lacking" ] || fail "the failed install copied files before it stopped"
mv "$part.hidden" "$part"
hidden_part=""

# ---- The install, at a prefix of its own: its desktop entry names a program that exists ----
prefix="$root/usr"
cmake --install "$build" --prefix "$prefix" >"$root/install.log" 2>&1 ||
  { tail -n 20 "$root/install.log"; fail "the install failed"; }
share="$prefix/share"
program="$prefix/bin/zephorin"
[ -x "$program" ] || fail "no program at $program"
all_users="$root/var/lib/zephorin"

# A desktop that knows nothing but the install.
mkdir -p "$root/home" "$root/data" "$root/config" "$root/config-dirs" "$root/cache" "$root/state"
# A runtime folder of its own, or the program would make one in the temporary folder and leave it.
mkdir -m 0700 "$root/runtime"
export HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_DATA_DIRS="$share"
export XDG_RUNTIME_DIR="$root/runtime"
export XDG_CONFIG_HOME="$root/config" XDG_CONFIG_DIRS="$root/config-dirs"
export XDG_CACHE_HOME="$root/cache" XDG_STATE_HOME="$root/state"
unset XDG_CURRENT_DESKTOP DE DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
unset MATE_DESKTOP_SESSION_ID WAYLAND_DISPLAY

# Its databases, built as the system's triggers build them after a package is installed.
update-mime-database "$share/mime"
update-desktop-database "$share/applications"

# ---- The desktop entry, the metadata, the icons and the manual page ----
entry="$share/applications/$id.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate"
grep -qxF "Exec=$program %f" "$entry" || fail "the entry does not start $program bare: $(grep ^Exec= "$entry")"
metainfo="$share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" >"$root/appstream.log" 2>&1 ||
  { cat "$root/appstream.log"; fail "appstreamcli validate"; }
! grep -q "releases-info-missing" "$root/appstream.log" || fail "the metadata names no release"
# The release the changelog gives: its first entry's version and date.
changelog="$(gzip -dc "$share/doc/zephorin/changelog.gz")"
version="$(sed -n '1s/^zephorin (\([^)]*\)).*/\1/p' <<<"$changelog")"
date="$(date -u -d "$(sed -n 's/^ -- .*>  //p' <<<"$changelog" | head -n 1)" +%Y-%m-%d)"
grep -qF "<release version=\"$version\" date=\"$date\"/>" "$metainfo" ||
  fail "the metadata's release is not $version of $date: $(grep '<release ' "$metainfo")"
# A PNG's width and height, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3*256+$4 "x" $7*256+$8}'; }
for size in 16 24 32 48 64 128 256; do
  icon="$share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$icon" ] && [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "no $size px icon at $icon"
done
for type in drawing backup symbols; do
  for size in 16 24 32 48 64; do
    icon="$share/icons/hicolor/${size}x${size}/mimetypes/application-x-zephorin-$type.png"
    [ -f "$icon" ] && [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "no $size px icon at $icon"
  done
done
manual="$(gzip -dc "$share/man/man1/zephorin.1.gz")"
grep -qF ".I $share/zephorin/" <<<"$manual" || fail "the manual page does not name $share/zephorin"
grep -qF ".I $all_users/" <<<"$manual" || fail "the manual page does not name $all_users"
grep -qF "/usr/share/zephorin" <<<"${manual//$share/}" && fail "the manual page names /usr/share/zephorin"

# ---- The drawing type and the File types check ----
sample="$root/lesson.zpd"
cp "$share/zephorin/Samples/House.zpd" "$sample"
content_type="$(gio info -a standard::content-type "$sample" |
  sed -n 's/^ *standard::content-type: *//p')"
[ "$content_type" = "$drawing_type" ] ||
  fail "gio gives a drawing the type '$content_type', not $drawing_type"
handler="$(xdg-mime query default "$drawing_type")"
[ "$handler" = "$id.desktop" ] ||
  fail "xdg-mime opens $drawing_type with '$handler', not $id.desktop"
"$build/tools/zeph_desktopfiles" check "$program" || fail "the File types check found a problem"

# A user's settings folder where the program knows the user's name, so that it asks nothing.
write_name() {
  mkdir -p "$1/Corvelle Software"
  printf '[SOFTWARE\\Corvelle Software]\nName=sz:Install check\n' \
    >"$1/Corvelle Software/Registry.ini"
}
write_name "$XDG_CONFIG_HOME"

# ---- xdg-open with no desktop set, on an X server of its own ----
exec 5>"$root/display"
setsid Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >"$root/xvfb.log" 2>&1 &
pids+=($!)
exec 5>&-
for _ in $(seq 1 40); do [ -s "$root/display" ] && break; sleep 0.25; done
[ -s "$root/display" ] || { cat "$root/xvfb.log"; fail "the X server did not start"; }
trace="$root/trace"
opened() { grep -F "\"$1\"" "$trace" 2>/dev/null | grep -v ' = -1 ' | grep -q "openat"; }
started() { grep -F "execve(\"$program\"" "$trace" 2>/dev/null | grep -qF "\"$sample\""; }
dictionary="$share/zephorin/ZDICT.SPE"
# xdg-open of the sample, traced; its pid in opener.
start_opener() {
  rm -f "$trace"
  DISPLAY=":$(cat "$root/display")" ASAN_OPTIONS=detect_leaks=0 setsid \
    strace -f -qq -e trace=execve,openat -o "$trace" xdg-open "$sample" >"$root/program.log" 2>&1 &
  opener=$!
  pids+=("$opener")
}
open_with_xdg() {
  start_opener
  wait_for "$opener" "start of $program by xdg-open $1" started
  wait_for "$opener" "opening of the dictionary $1" opened "$dictionary"
  wait_for "$opener" "opening of the drawing $1" opened "$sample"
  stop "$opener"
}
open_with_xdg ""

# ---- A user's entry of an earlier version, with the path quoted where it needs no quotes ----
# It shadows the installed entry and xdg-open's generic mode cannot start it; the File types
# check finds it wrong, and its repair writes the entry xdg-open starts again.
user_entry="$XDG_DATA_HOME/applications/$id.desktop"
mkdir -p "$XDG_DATA_HOME/applications"
sed "s|^Exec=.*|Exec=\"$program\" %f|" "$entry" >"$user_entry"
update-desktop-database "$XDG_DATA_HOME/applications"
start_opener
for _ in $(seq 1 20); do kill -0 "$opener" 2>/dev/null || break; sleep 0.5; done
! started || fail "xdg-open started $program through the quoted entry"
stop "$opener"
if "$build/tools/zeph_desktopfiles" check "$program" >"$root/check.log"; then
  fail "the File types check found the quoted entry right"
fi
grep -qF "Unexpected program link for this file type." "$root/check.log" ||
  { cat "$root/check.log"; fail "the File types check did not name the quoted entry"; }
"$build/tools/zeph_desktopfiles" repair "$program" || fail "the File types repair failed"
grep -qxF "Exec=$program %f" "$user_entry" || fail "the repair wrote $(grep ^Exec= "$user_entry")"
"$build/tools/zeph_desktopfiles" check "$program" || fail "the File types check after the repair"
open_with_xdg "after the repair"
rm -rf "${XDG_DATA_HOME:?}/applications" "${XDG_DATA_HOME:?}/mime" "${XDG_DATA_HOME:?}/icons"

# ---- The folder all users share ----
# One start of the program as a user (uid; empty for the user running this check), with its
# own home; it is stopped once its usage row is written.
start_as() {
  local uid="$1" home="$2" log="$3"
  write_name "$home/.config"
  # The user's runtime folder goes with the home; without one the program would make
  # /tmp/runtime-<user> and leave it there.
  mkdir -p -m 0700 "$home/runtime"
  local run=(setsid env)
  if [ -n "$uid" ]; then
    chown -R "$uid:$uid" "$home"
    run=(setsid setpriv --reuid="$uid" --regid="$uid" --clear-groups env)
  fi
  "${run[@]}" HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_STATE_HOME="$home/.local/state" XDG_CACHE_HOME="$home/.cache" \
    XDG_RUNTIME_DIR="$home/runtime" \
    QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$program" >"$root/start.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  rows() { [ -f "$log" ] && [ "$(grep -c ',1,' "$log")" -ge "$1" ]; }
  wait_for "$pid" "usage row in $log" rows "${4:-1}"
  stop "$pid"
  [ -z "$(find "$home" -name 'Zeph*.err')" ] ||
    fail "a start reported a glitch: $(find "$home" -name 'Zeph*.err' -exec head -n 30 {} +)"
  [ ! -e "$home/Corvelle" ] || fail "a start fell back to $home/Corvelle"
}
# Two users who are not root, where the check may start the program as them.
users=("")
if [ "$(id -u)" -eq 0 ]; then users=(64101 64102); fi

[ ! -e "$all_users" ] || fail "$all_users is there before the package's script made it"
home="$root/user-${users[0]:-self}"
start_as "${users[0]}" "$home" "$home/.local/state/Corvelle Software/Zephorin3/ZP3use.csv"

DPKG_ROOT="$root" sh "$source_dir/packaging/postinst" configure
[ "$(stat -c %a "$all_users")" = 777 ] || fail "the package's script made $all_users $(stat -c %a "$all_users")"
shared="$all_users/Corvelle Software/Zephorin3"
count=0
for uid in "${users[@]}"; do
  count=$((count + 1))
  start_as "$uid" "$root/shared-user-${uid:-self}" "$shared/ZP3use.csv" "$count"
done
for folder in "$all_users/Corvelle Software" "$shared"; do
  [ "$(stat -c %a "$folder")" = 777 ] || fail "$folder was made $(stat -c %a "$folder")"
done
[ "$(stat -c %a "$shared/ZP3use.csv")" = 666 ] ||
  fail "the usage log was made $(stat -c %a "$shared/ZP3use.csv")"
DPKG_ROOT="$root" sh "$source_dir/packaging/postrm" purge
[ ! -e "$all_users" ] || fail "purging left $all_users"
# Nothing of the test users' is left in the temporary folder.
for uid in "${users[@]}"; do
  [ -n "$uid" ] || continue
  left="$(find "${TMPDIR:-/tmp}" -maxdepth 1 -uid "$uid" -newer "$root/runtime" 2>/dev/null)"
  [ -z "$left" ] || fail "the starts as user $uid left $left"
done

echo "check-install: the install of $build is right"
