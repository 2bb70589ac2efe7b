#!/usr/bin/env bash
# Sets up and builds (Debian 12), then runs Velmora on this X display. Without a display it shows
# Velmora on a private test desktop with a tray and a few sample windows, saves a screenshot,
# prints its path and stops everything it started.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${VELMORA_BUILD_DIR:-build}
velmora="$PWD/$build_dir/src/main/velmora"

# Waits up to 10 s for a command to succeed.
wait_for() {
  for _ in $(seq 100); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "run.sh: gave up waiting for: $*" >&2
  return 1
}

# On the test desktop (DISPLAY, HOME and XDG folders are already private).
pids=()
stop_started() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}

show_on_test_desktop() {
  trap stop_started EXIT
  trayer --SetDockType true --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
  pids+=($!)
  for title in "Groceries - Notes" "Build log" "Shell"; do
    xterm -fa "DejaVu Sans Mono" -fs 10 -geometry 80x24 -T "$title" -e sh -c "echo '$title'; exec sleep 600" &
    pids+=($!)
    wait_for xdotool search --onlyvisible --name "^$title\$"
  done

  "$velmora" >"$XDG_STATE_HOME/velmora.out" 2>&1 &
  pids+=($!)
  wait_for test -S "$XDG_RUNTIME_DIR/velmora-$(id -u)-${DISPLAY#:}.socket"
  # A second start hands over: the running Velmora shows its settings window.
  "$velmora"
  wait_for xdotool search --onlyvisible --name '^Velmora$'
  sleep 1  # let the window finish painting before the picture is taken

  mkdir -p "$build_dir/screenshots"
  local shot="$PWD/$build_dir/screenshots/velmora-$(date +%Y%m%d-%H%M%S).png"
  import -window root "$shot"
  echo "$shot"
}

if [ "${1:-}" = "--on-test-desktop" ]; then
  show_on_test_desktop
  exit
fi

./scripts/setup.sh
if [ -n "${DISPLAY:-}" ]; then
  exec "$velmora" "$@"
fi
unset WAYLAND_DISPLAY XDG_SESSION_TYPE
exec ./scripts/test-desktop.sh "$PWD/scripts/run.sh" --on-test-desktop
