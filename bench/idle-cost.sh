#!/usr/bin/env bash
# Idle cost of a running Velmora, by hand (not run by CI): on a private Xvfb and openbox, 100
# test-client windows, once with 10 saved groups of 5 (written to groups.json before start and
# rebuilt by Velmora) and once with none. After it settles, Velmora's CPU time over a span scaled
# to a minute and its wake-ups per second (voluntary context switches), both summed over its
# threads from /proc/PID/task, are printed against the goals.
#   bench/idle-cost.sh [BUILD_DIR] [SECONDS]     # defaults: build, 20
set -euo pipefail
. "$(dirname "$0")/private-desktop.sh"
on_private_desktop 20 "$@"
span=$arg

# Per thread of Velmora: "TID NAME CPU_NANOSECONDS VOLUNTARY_SWITCHES", from comm, schedstat and status.
sample() {
  local task
  for task in /proc/"$1"/task/*; do
    echo "${task##*/} $(tr -c '[:alnum:]\n' _ <"$task/comm" 2>/dev/null || echo gone)" \
      "$(cut -d' ' -f1 "$task/schedstat" 2>/dev/null || echo 0)" \
      "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null || echo 0)"
  done
}

measure() {  # NAME GROUPS CPU_GOAL_MS WAKE_GOAL (- for none)
  local name=$1 groups=$2 cpu_goal=$3 wake_goal=$4
  rm -rf "$XDG_DATA_HOME/Velmora" "$XDG_CONFIG_HOME/Velmora" "$XDG_STATE_HOME/Velmora"
  mkdir -p "$XDG_DATA_HOME/Velmora"
  if ((groups > 0)); then
    python3 - "$groups" "${xids[@]}" >"$XDG_DATA_HOME/Velmora/groups.json" <<'EOF'
import json, sys, uuid
count, xids = int(sys.argv[1]), sys.argv[2:]
groups = []
for g in range(count):
    members = [{"windowNumber": int(xids[g * 5 + k]), "bundleIdentifier": "VelmoraTest", "appName": "VelmoraTest",
                "title": "Window %02d" % (g * 5 + k)} for k in range(5)]
    groups.append({"id": str(uuid.uuid4()).upper(), "name": "Group %d" % g, "members": members,
                   "selectedMember": members[0], "x": 40 + 20 * g, "y": 80 + 20 * g, "width": 600, "height": 400})
json.dump(groups, sys.stdout, indent=2)
EOF
  fi
  "$velmora" >"$work/velmora-$name.log" 2>&1 &
  velmora_pid=$!
  sleep 40  # start, rebuild the groups, settle; Qt's worker threads and caches expire after 30 s
  kill -0 "$velmora_pid" 2>/dev/null || { echo "velmora ended early, see its log:" >&2; cat "$work/velmora-$name.log" >&2; exit 1; }
  local rebuilt
  rebuilt=$(grep -c ' restore group=' "$XDG_STATE_HOME/Velmora/lifecycle.log" 2>/dev/null || true)
  ((${rebuilt:-0} == groups)) || echo "note: $name: Velmora rebuilt ${rebuilt:-0} of $groups groups" >&2
  sample "$velmora_pid" >"$work/before"
  sleep "$span"
  sample "$velmora_pid" >"$work/after"
  kill "$velmora_pid"
  wait "$velmora_pid" 2>/dev/null || true
  velmora_pid=""
  # Per thread, so a thread that ended or began between the samples counts only for its part.
  python3 - "$work/before" "$work/after" "$name" "$span" "$cpu_goal" "$wake_goal" <<'EOF'
import sys
def read(path):
    out = {}
    for line in open(path):
        tid, thread, ns, switches = line.split()
        out[tid] = (int(ns), int(switches), thread)
    return out
before, after = read(sys.argv[1]), read(sys.argv[2])
name, span, cpu_goal, wake_goal = sys.argv[3], float(sys.argv[4]), float(sys.argv[5]), sys.argv[6]
ns = sum(v[0] - before.get(t, (0, 0))[0] for t, v in after.items())
switches = sum(v[1] - before.get(t, (0, 0))[1] for t, v in after.items())
woken = ["%s %d" % (v[2], v[1] - before.get(t, (0, 0))[1]) for t, v in after.items() if v[1] > before.get(t, (0, 0))[1]]
cpu, wakes = ns / 1e6 * 60 / span, switches / span
line = "%-16s CPU %7.2f ms/min (goal <= %g: %s)   wake-ups %6.2f /s" % (
    name, cpu, cpu_goal, "met" if cpu <= cpu_goal else "MISSED", wakes)
if wake_goal != "-":
    line += " (goal %s: %s)" % (wake_goal, "met" if wakes <= float(wake_goal) else "MISSED")
print(line + ("   [threads woken: %s]" % ", ".join(woken) if woken else ""))
EOF
}

echo "Velmora at rest with 100 windows, measured over ${span} s:"
measure "10 groups of 5" 10 60 -
measure "no groups" 0 60 0
