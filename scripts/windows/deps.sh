#!/usr/bin/env bash
# Installs the Debian packages that are missing for the Windows build: the
# MinGW-w64 cross compiler (posix threads, for std::thread), NSIS for the
# installer, Wine to run what it builds, a virtual display and the tools
# the smoke test uses.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

packages=(
  cmake ninja-build make pkg-config ccache
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  # zlib1.dll and its import library, which Tcl links.
  libz-mingw-w64-dev
  googletest nlohmann-json3-dev libexpected-dev
  # dpkg-source unpacks the Debian sources of FriBidi and FreeType.
  dpkg-dev
  # stb_image_write, one header, for writing PNG images.
  libstb-dev
  # Wine's UI Automation headers (the screen-reader adapter and its client
  # test), more complete than MinGW-w64's.
  libwine-dev
  # The installer's maker.
  nsis
  # Wine, 64-bit only; the libraries its X11 driver loads at run time
  # and fonts for its own dialogs and for the programs' text (see
  # qv_win_windows_like).
  wine wine64 libxrender1 libxrandr2 libxcursor1 libxi6 libxcomposite1
  libxinerama1 libxfixes3 libxxf86vm1 libgnutls30
  fonts-wine fonts-liberation fonts-dejavu-core fonts-symbola
  xvfb xauth x11-utils xdotool imagemagick
  # Unicode's bidi conformance cases for the editing layer's tests.
  unicode-data
)
qv_win_install "${packages[@]}"
