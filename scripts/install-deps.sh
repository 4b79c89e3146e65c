#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; runs apt-get only when
# something is missing, so it is cheap to call before every build. While another install
# holds the package system's locks it waits for them (up to ZEPH_APT_LOCK_WAIT seconds,
# ten minutes by default) rather than fail.
set -euo pipefail

lock_wait="${ZEPH_APT_LOCK_WAIT:-600}"

packages=(
  cmake ninja-build g++ make pkg-config ccache
  clang libclang-rt-dev llvm
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev qt6-image-formats-plugins
  zlib1g-dev     # compressed SVG pictures are inflated within a limit of our own
  libpng-dev     # large PNG pictures are read a row at a time, reduced as they are read
  libwebp-dev    # WebP pictures are read by libwebp's own decoder, reduced as they are read
  fonts-liberation2 fonts-dejavu-core
  wbritish
  poppler-utils  # the printing tests look at written PDF pages through pdftoppm
  xvfb openbox   # the program tests run the program on a private X server with a window manager
  # saves onto a FAT file system (a pupil's USB stick, which keeps no permissions): an image
  # made with mkfs.vfat and mounted through FUSE, as the kernel may have no FAT driver
  dosfstools fusefat
  # the install check: the desktop's own tools over an install, xdg-open on an X server of its
  # own (xvfb) and a trace of the files the program opens; `make deb`: dpkg-shlibdeps
  desktop-file-utils appstream shared-mime-info xdg-utils libglib2.0-bin strace procps
  # xdg-mime outside GNOME and KDE reads the shared MIME database only through `mimetype`
  # (without it, it asks `file`, which knows no drawing type)
  libfile-mimeinfo-perl
  dpkg-dev
)

# Installed is every state whose files are all in place: "installed", and a package whose
# trigger is pending or awaited (another install is still busy with it), whatever is wanted of
# it (install, hold).
installed() {
  case "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" in
    installed | triggers-pending | triggers-awaited) return 0 ;;
    *) return 1 ;;
  esac
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# apt-get waits for dpkg's locks itself; the lists' lock of an update running elsewhere it
# does not wait for, so the update is tried again until the wait is over.
apt_get=("${sudo_cmd[@]}" apt-get -o "DPkg::Lock::Timeout=$lock_wait")
deadline=$((SECONDS + lock_wait))
until output="$("${apt_get[@]}" update -qq 2>&1)"; do
  if ! grep -q "Could not get lock" <<<"$output" || ((SECONDS >= deadline)); then
    echo "$output" >&2
    exit 1
  fi
  sleep 2
done
[ -z "$output" ] || echo "$output"
"${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
