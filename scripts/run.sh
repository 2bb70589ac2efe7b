#!/usr/bin/env bash
# Sets up and builds (Debian 12), then runs Velmora on this X display. Without a display it shows
# Velmora on a private test desktop with a few sample windows, saves a screenshot, prints its
# path and stops everything it started.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
build_dir=${VELMORA_BUILD_DIR:-build}
velmora="$PWD/$build_dir/src/main/velmora"

if [ -n "${DISPLAY:-}" ]; then
  exec "$velmora" "$@"
fi

root=$(mktemp -d -t velmora-run.XXXXXX)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT

# Waits up to 10 s for a command to succeed.
wait_for() {
  for _ in $(seq 100); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "run.sh: gave up waiting for: $*" >&2
  return 1
}

# A clean home: openbox, Qt and Velmora write only below $root.
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" XDG_STATE_HOME="$root/state" \
  XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY XDG_SESSION_TYPE

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$root/display" 2>"$root/xvfb.log" &
pids+=($!)
wait_for test -s "$root/display"
export DISPLAY=":$(cat "$root/display")"
# openbox without key bindings, so Velmora's own grabs never collide; trayer provides the tray.
openbox --config-file "$PWD/scripts/openbox-rc.xml" >"$root/openbox.log" 2>&1 &
pids+=($!)
wait_for sh -c 'xprop -root -notype _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
trayer --SetDockType true --edge top --align right --widthtype request --height 24 >"$root/trayer.log" 2>&1 &
pids+=($!)

for title in "Groceries - Notes" "Build log" "Shell"; do
  xterm -fa "DejaVu Sans Mono" -fs 10 -geometry 80x24 -T "$title" -e sh -c "echo '$title'; exec sleep 600" &
  pids+=($!)
  wait_for xdotool search --onlyvisible --name "^$title\$"
done

"$velmora" >"$root/velmora.log" 2>&1 &
pids+=($!)
wait_for test -S "$XDG_RUNTIME_DIR/velmora-$(id -u)-${DISPLAY#:}.socket"
# A second start hands over: the running Velmora shows its settings window.
"$velmora"
wait_for xdotool search --onlyvisible --name '^Velmora$'
sleep 1  # let the window finish painting before the picture is taken

mkdir -p "$build_dir/screenshots"
shot="$PWD/$build_dir/screenshots/velmora-$(date +%Y%m%d-%H%M%S).png"
import -window root "$shot"
echo "$shot"
