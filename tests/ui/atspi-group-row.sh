#!/usr/bin/env bash
# Run inside scripts/test-desktop.sh (an X server, a window manager and a session bus):
# a group of two xterms, a third window in front, then "Show" through AT-SPI brings the group back.
set -euo pipefail
velmora=$1
here=$(cd "$(dirname "$0")" && pwd)
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "pyatspi is not installed"; exit 77; }

wait_for() {  # a condition, polled for at most 15 s
  for _ in $(seq 150); do eval "$1" && return 0; sleep 0.1; done
  echo "timed out waiting for: $1" >&2
  return 1
}
window_named() { xdotool search --name "^$1\$" 2>/dev/null | head -1; }
active() { xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}'; }

xterm -title one & xterm -title two &
wait_for '[ -n "$(window_named one)" ] && [ -n "$(window_named two)" ]'
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$velmora" &
app=$!
trap 'kill $app 2>/dev/null; wait $app 2>/dev/null' EXIT
wait_for '"$velmora" list >/dev/null 2>&1'
one=$(window_named one) two=$(window_named two)
"$velmora" group "$one" "$two"
"$velmora" settings
xterm -title three &
wait_for '[ -n "$(window_named three)" ]'
three=$(window_named three)
xdotool windowactivate "$three"
wait_for '[ "$(( $(active) ))" = "$three" ]'

/usr/bin/python3 "$here/atspi-group-row.py" XTerm
wait_for 'a=$(( $(active) )); [ "$a" = "$one" ] || [ "$a" = "$two" ]'
echo "Show through AT-SPI brought the group to the front"
