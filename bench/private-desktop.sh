# Sourced by the hand-run scripts of bench/: runs the calling script again on a private test desktop,
# starts the test client there and opens its 100 windows.
#   on_private_desktop DEFAULT_ARG "$@"
# Then: $build, $arg (the script's second argument, else DEFAULT_ARG), $velmora, $work, $xids (the
# 100 windows' ids in order), `ask COMMAND` (the client's answer: an opened window's id), and
# $velmora_pid for the caller to set; Velmora and the client are ended on exit.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

on_private_desktop() {
  local default=$1
  shift
  if [ "${1:-}" != "--on-desktop" ]; then
    build=$(cd "${1:-$here/build}" && pwd)
    exec "$here/scripts/test-desktop.sh" "$0" --on-desktop "$build" "${2:-$default}"
  fi
  build=$2 arg=$3
  velmora="$build/src/main/velmora"
  local client_program="$build/tests/x11/velmora-test-client"
  [ -x "$velmora" ] && [ -x "$client_program" ] || { echo "build velmora and velmora-test-client in $build first" >&2; exit 1; }

  work=$(mktemp -d /tmp/velmora-bench-XXXXXX)
  client=""
  velmora_pid=""
  trap finish EXIT
  # The client answers each command with a line: "ok NAME XID" for an opened window.
  mkfifo "$work/in" "$work/out"
  "$client_program" <"$work/in" >"$work/out" 2>/dev/null &
  client=$!
  exec 3>"$work/in" 4<"$work/out"

  xids=()
  local i
  for i in $(seq -w 0 99); do
    xids+=("$(ask "open w$i title=Window%20$i x=$((40 + (10#$i % 10) * 60)) y=$((60 + (10#$i / 10) * 40)) w=420 h=300 class=velmora-test,VelmoraTest")")
  done
}

finish() {
  [ -n "$velmora_pid" ] && kill "$velmora_pid" 2>/dev/null && wait "$velmora_pid" 2>/dev/null || true
  [ -n "$client" ] && kill "$client" 2>/dev/null || true
  rm -rf "$work"
}

ask() {
  echo "$1" >&3
  local answer
  read -r answer <&4
  echo "${answer##* }"
}
