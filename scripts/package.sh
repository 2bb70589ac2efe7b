#!/usr/bin/env bash
# Builds the Debian package, installs it with apt, and checks the installed copy: its AppStream
# metadata validates, and its desktop entry's Exec starts Velmora on a throw-away test desktop,
# where it must answer on D-Bus within 15 s and quit cleanly on SIGTERM. Needs root (or sudo) for
# the install. Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD/scripts
build_dir=${VELMORA_BUILD_DIR:-build}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target velmora
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
rm -f "$build_dir"/velmora_*.deb
(cd "$build_dir" && cpack -G DEB >cpack.log 2>&1) || { cat "$build_dir/cpack.log" >&2; exit 1; }
package=$(ls "$build_dir"/velmora_"$version"_*.deb)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
# Without recommends, so the check needs no network once setup.sh has run.
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --reinstall --no-install-recommends "./$package" \
  >"$build_dir/apt.log" 2>&1 || { cat "$build_dir/apt.log" >&2; exit 1; }

metainfo=/usr/share/metainfo/app.velmora.Velmora.metainfo.xml
if command -v appstreamcli >/dev/null; then appstreamcli validate --no-net "$metainfo" >/dev/null; fi
entry=/usr/share/applications/velmora.desktop
[ -f /usr/share/icons/hicolor/scalable/apps/velmora.svg ] || { echo "the icon is not installed" >&2; exit 1; }
exec_value=$(sed -n 's/^Exec=//p' "$entry")

# Runs on the test desktop: the entry's command, as a launcher would split it (it has no quoting).
check_start() {
  local -a argv
  read -ra argv <<<"$1"
  [ "$(command -v "${argv[0]}")" = /usr/bin/velmora ] || { echo "Exec does not start the installed velmora" >&2; return 1; }
  "${argv[@]}" >"$HOME/velmora.log" 2>&1 &
  local pid=$!
  # `velmora list` answers only once the running Velmora serves its D-Bus interface.
  local ready=""
  for _ in $(seq 150); do
    if /usr/bin/velmora list >/dev/null 2>&1; then ready=1; break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$ready" ]; then
    echo "the installed Velmora did not start:" >&2
    cat "$HOME/velmora.log" >&2
    kill -KILL "$pid" 2>/dev/null || true
    return 1
  fi
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || { echo "the installed Velmora exited with $status on SIGTERM" >&2; return 1; }
}
export -f check_start
"$here/test-desktop.sh" bash -c 'check_start "$1"' _ "$exec_value" >/dev/null
echo "$package"
