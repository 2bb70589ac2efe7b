#!/usr/bin/env bash
# Starts a private test desktop: Xvfb (on a display it picks itself, never :0) with openbox
# (or VELMORA_TEST_WM),
# HOME and XDG folders in a temporary folder, and a session bus at $XDG_RUNTIME_DIR/bus (found there
# by D-Bus clients when DBUS_SESSION_BUS_ADDRESS is unset), all in one process group with output detached.
# Prints the DISPLAY, then waits; everything is cleaned up on exit or on a signal.
#   scripts/test-desktop.sh            # prints ":N" and keeps running until interrupted
#   scripts/test-desktop.sh COMMAND... # runs COMMAND with DISPLAY set, then cleans up
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
folder=$(mktemp -d /tmp/velmora-desktop-XXXXXX)
server=""
bus=""
manager=""

cleanup() {
  trap - EXIT INT TERM HUP
  [ -n "$manager" ] && kill -TERM -- "-$manager" 2>/dev/null || true
  [ -n "$bus" ] && kill -TERM -- "-$bus" 2>/dev/null || true
  [ -n "$server" ] && kill -TERM -- "-$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$folder"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

mkdir -p "$folder"/{home,config,data/applications,cache,state,runtime}
chmod 700 "$folder/runtime"
export HOME="$folder/home" XDG_CONFIG_HOME="$folder/config" XDG_DATA_HOME="$folder/data" \
  XDG_CACHE_HOME="$folder/cache" XDG_STATE_HOME="$folder/state" XDG_RUNTIME_DIR="$folder/runtime"

# Xvfb writes its display number to the descriptor given by -displayfd.
setsid Xvfb -displayfd 9 -screen 0 1280x800x24 -nolisten tcp -noreset 9>"$folder/display" \
  </dev/null >"$folder/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  [ -s "$folder/display" ] && break
  kill -0 "$server" 2>/dev/null || { echo "Xvfb failed, see $folder/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
setsid dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" --print-address=9 \
  9>"$folder/bus" </dev/null >"$folder/dbus.log" 2>&1 &
bus=$!
for _ in $(seq 100); do
  [ -s "$folder/bus" ] && break
  kill -0 "$bus" 2>/dev/null || { echo "dbus-daemon failed, see $folder/dbus.log" >&2; exit 1; }
  sleep 0.1
done
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"

number=$(head -n1 "$folder/display")
[ -n "$number" ] || { echo "Xvfb reported no display" >&2; exit 1; }
export DISPLAY=":$number"

# VELMORA_TEST_WM picks the window manager, as for the real-X tests: openbox (the default, with
# only its own window switcher on Super+grave), xfwm4 or fluxbox, each without other key bindings.
case "${VELMORA_TEST_WM:-openbox}" in
  openbox)
    setsid openbox --config-file "$here/openbox-rc.xml" </dev/null >"$folder/wm.log" 2>&1 & ;;
  xfwm4)
    mkdir -p "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
    cp "$here/../tests/x11/xfwm4-shortcuts.xml" "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml/xfce4-keyboard-shortcuts.xml"
    NO_AT_BRIDGE=1 setsid dbus-run-session -- xfwm4 --compositor=off </dev/null >"$folder/wm.log" 2>&1 & ;;
  fluxbox)
    # Its files where it looks by itself: given another place with -rc, it copies its stock init there.
    mkdir -p "$HOME/.fluxbox"
    grep '^On' /etc/X11/fluxbox/keys >"$HOME/.fluxbox/keys"  # its mouse bindings only
    echo "background: none" >"$HOME/.fluxbox/overlay"  # its wallpaper setter would complain in a window
    printf 'session.configVersion: 13\nsession.styleFile: /usr/share/fluxbox/styles/Squared_for_Debian\nsession.keyFile: %s\nsession.styleOverlay: %s\n' \
      "$HOME/.fluxbox/keys" "$HOME/.fluxbox/overlay" >"$HOME/.fluxbox/init"
    setsid fluxbox </dev/null >"$folder/wm.log" 2>&1 & ;;
  *) echo "VELMORA_TEST_WM: unknown window manager ${VELMORA_TEST_WM}" >&2; exit 2 ;;
esac
manager=$!
for _ in $(seq 100); do
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ {print $NF}')
  [ -n "$check" ] && xprop -id "$check" _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 && break
  sleep 0.1
done

echo "$DISPLAY"
if (($#)); then
  "$@"
else
  wait "$server"  # until a signal ends us (or the server dies)
fi
