#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; runs apt-get only when
# something is missing, so it is cheap to call before every build.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config ccache
  clang libclang-rt-dev llvm
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev qt6-image-formats-plugins
  zlib1g-dev     # compressed SVG pictures are inflated within a limit of our own
  libpng-dev     # large PNG pictures are read a row at a time, reduced as they are read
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

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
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
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
