#!/usr/bin/env bash
# Installs what Velmora needs to build, run and test on Debian 12, then configures and builds.
# Velmora itself never needs root; only the package install does.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev libqt6svg6 nlohmann-json3-dev libicu-dev libssl-dev
  libx11-dev libxcb1-dev libxcb-ewmh-dev libxcb-icccm4-dev libxcb-randr0-dev
  libxcb-composite0-dev libxcb-xinput-dev libxcb-keysyms1-dev libxcb-res0-dev
  libxcb-shm0-dev libxcb-image0-dev libxcb-xfixes0-dev libxcb-xtest0-dev libxcb-util-dev libxkbcommon-dev
  xvfb openbox x11-utils x11-xserver-utils x11-apps xterm xdotool wmctrl imagemagick
  trayer fonts-dejavu-core xauth gtk-3-examples
  xfwm4 xfconf dbus
  fluxbox
  dpkg-dev appstream  # the Debian package: dependencies by dpkg-shlibdeps, metadata validation
  rofi  # the switcher benchmark measures against it
  at-spi2-core python3-pyatspi  # the group row test reads the settings window as a screen reader does
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_dir=${VELMORA_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
