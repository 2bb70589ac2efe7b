#!/usr/bin/env bash
# Soak of a running Velmora, by hand (not run by CI): on a private Xvfb and openbox, 100 test-client
# windows, 10 saved groups of three rebuilt at start, then one action a second for the given time:
# activating a window (as a tab click does), moving and resizing one, opening and closing windows,
# changing titles. Once a minute it prints Velmora's own X windows (every window whose _NET_WM_PID
# is Velmora's), its resident memory and its open files; at the end the change of each since the
# first minute, and any error lines in its output. Velmora's own windows should follow what the
# groups need, not the time it ran.
#   bench/soak.sh [BUILD_DIR] [MINUTES]     # defaults: build, 20
set -euo pipefail
. "$(dirname "$0")/private-desktop.sh"
on_private_desktop 20 "$@"
minutes=$arg
declare -A extra

mkdir -p "$XDG_DATA_HOME/Velmora"
python3 - "${xids[@]}" >"$XDG_DATA_HOME/Velmora/groups.json" <<'EOF'
import json, sys, uuid
xids = sorted(int(x) for x in sys.argv[1:])
groups = []
for g in range(10):
    members = [{"windowNumber": xids[g * 3 + k], "bundleIdentifier": "VelmoraTest", "appName": "VelmoraTest",
                "title": "Window %02d" % (g * 3 + k)} for k in range(3)]
    groups.append({"id": str(uuid.uuid4()).upper(), "name": "Group %d" % g, "members": members,
                   "selectedMember": members[0], "x": 40 + 60 * g, "y": 100 + 30 * g, "width": 600, "height": 400})
json.dump(groups, sys.stdout, indent=2)
EOF

"$velmora" >"$work/velmora.log" 2>&1 &
velmora_pid=$!

# "WINDOWS RSS_KB FDS" of Velmora now.
sample() {
  local own=0 w
  for w in $(xwininfo -root -tree | awk '$1 ~ /^0x/ { print $1 }'); do
    xprop -id "$w" _NET_WM_PID 2>/dev/null | grep -q "= $velmora_pid\$" && own=$((own + 1))
  done
  echo "$own $(awk '/^VmRSS/ { print $2 }' /proc/"$velmora_pid"/status) $(ls /proc/"$velmora_pid"/fd | wc -l)"
}

sleep 10  # start and rebuild the groups
kill -0 "$velmora_pid" 2>/dev/null || { echo "velmora ended early:" >&2; cat "$work/velmora.log" >&2; exit 1; }
printf '%6s %10s %10s %6s\n' minute "X windows" "RSS KiB" fds
first=$(sample)
printf '%6d %10d %10d %6d\n' 0 $first

opened=0
for ((second = 1; second <= minutes * 60; second++)); do
  n=$(printf '%02d' $((RANDOM % 30)))  # a grouped window
  case $((second % 8)) in
    0 | 1) xdotool windowactivate "${xids[10#$n]}" 2>/dev/null || true ;;
    2) xdotool windowmove "${xids[10#$n]}" $((100 + RANDOM % 400)) $((100 + RANDOM % 300)) 2>/dev/null || true ;;
    3) xdotool windowsize "${xids[10#$n]}" $((400 + RANDOM % 300)) $((300 + RANDOM % 200)) 2>/dev/null || true ;;
    4) ask "title w$n Window%20$n%20($second)" >/dev/null ;;
    5) opened=$((opened + 1)); extra[$opened]=$(ask "open extra$opened title=Extra%20$opened w=400 h=300 class=velmora-test,VelmoraTest") ;;
    6) ((opened > 0)) && ask "close extra$opened" >/dev/null && unset "extra[$opened]" && opened=$((opened - 1)) || true ;;
    7) ask "title w$n Window%20$n" >/dev/null ;;
  esac
  sleep 1
  if ((second % 60 == 0)); then
    kill -0 "$velmora_pid" 2>/dev/null || { echo "velmora ended:" >&2; cat "$work/velmora.log" >&2; exit 1; }
    now=$(sample)
    printf '%6d %10d %10d %6d\n' $((second / 60)) $now
    ((second == 60)) && first=$now
  fi
done

# What Velmora's own windows are at the end: how many of each size, mapped or not (a strip is
# 40 pixels high).
echo "Velmora's own X windows by state, size and name:"
for w in $(xwininfo -root -tree | awk '$1 ~ /^0x/ { print $1 }'); do
  xprop -id "$w" _NET_WM_PID 2>/dev/null | grep -q "= $velmora_pid\$" || continue
  xwininfo -id "$w" | awk '/Map State/ { s = $3 } /Width/ { w = $2 } /Height/ { h = $2 } END { printf "%s %sx%s ", s, w, h }'
  xprop -id "$w" WM_NAME 2>/dev/null | sed 's/^[^=]*= *//; s/.*not found.*/-/'
done | sort | uniq -c | sort -rn

read -r w0 r0 f0 <<<"$first"
read -r w1 r1 f1 <<<"$now"
echo "since the first minute: X windows $w0 -> $w1, memory $(( (r1 - r0) )) KiB, open files $f0 -> $f1"
errors=$(grep -ci 'error\|could not\|warning' "$work/velmora.log" || true)
echo "error or warning lines in Velmora's output: ${errors:-0}"
((errors == 0)) || grep -i 'error\|could not\|warning' "$work/velmora.log" | sort | uniq -c | sort -rn | head -5
