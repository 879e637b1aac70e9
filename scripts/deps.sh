#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that are missing for building
# (and, with "test", for testing) the suite. Uses sudo when not root and
# waits for another apt that holds the lock.
#   bash scripts/deps.sh        # build and run
#   bash scripts/deps.sh test   # also the test and benchmark tools
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config tcl-dev tk-dev nlohmann-json3-dev
          libfribidi-dev libfreetype-dev libfontconfig-dev libstb-dev
          libcurl4-openssl-dev libssl-dev libglib2.0-dev libexpected-dev
          libatk1.0-dev libatk-bridge2.0-dev
          fonts-dejavu-core fonts-noto-color-emoji xdg-utils)
if [[ "${1:-}" == "test" ]]; then
  packages+=(googletest libgtest-dev libbenchmark-dev xvfb xauth x11-utils
             x11-xkb-utils x11-xserver-utils xdotool imagemagick libcpp-httplib-dev ccache
             tk8.6 dpkg-dev file desktop-file-utils unicode-data python3
             clang libclang-rt-14-dev python3-gi gir1.2-gtk-3.0
             dbus-daemon at-spi2-core libglib2.0-bin python3-pyatspi orca)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
apt_opts=(-o DPkg::Lock::Timeout=600 -y -q)
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_opts[@]}" update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get "${apt_opts[@]}" install --no-install-recommends "${missing[@]}"
