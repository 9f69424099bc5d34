#!/usr/bin/env bash
# Installs what is missing, builds the map server and runs process SampleMap_1 of the sample world
# in data/ from its own folder build/run/, as the map manager would start it. With a display the
# console window opens; without one the server runs on the offscreen platform and this script
# shows what this run writes to its log.
#   scripts/run.sh                   also runs the test GameServer on a free port of 127.0.0.1,
#                                    points the settings row at it and sends Start; then
#                                    scripts/control.py login logs a test player in
#   scripts/run.sh --wait-for-start  the server alone: it waits for Start (its console's button or
#                                    scripts/control.py start) and connects to the row's edt_ip:edt_port
#   --no-build                       run what the build folder holds (no package install, no build)
#   --build-dir DIR                  the build folder (build)
#   --run-dir DIR                    the run folder (build/run)
# Ctrl-C (or SIGTERM, or closing the terminal) closes the server as the map manager's close does,
# players saved.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: $0 [--wait-for-start] [--no-build] [--build-dir DIR] [--run-dir DIR]" >&2; exit 2; }
alone=0
build=1
bdir=build
run=build/run
while [ $# -gt 0 ]; do
  case "$1" in
    --wait-for-start) alone=1 ;;
    --no-build) build=0 ;;
    --build-dir) [ $# -ge 2 ] || usage; bdir=$2; shift ;;
    --run-dir) [ $# -ge 2 ] || usage; run=$2; shift ;;
    *) usage ;;
  esac
  shift
done

if [ "$build" = 1 ]; then
  scripts/install-deps.sh
  jobs=$(nproc 2>/dev/null || echo 2)
  [ -f "$bdir/build.ninja" ] || cmake -S . -B "$bdir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$bdir" -j "$jobs" --target MapServer test_gameserver
fi
bdir=$(cd "$bdir" && pwd)

process=SampleMap_1
mkdir -p "$run/run"
run=$(cd "$run" && pwd)
lock="$run/run/$process.lock"
sock="$run/run/$process.sock"
fifo="$run/run/test_gameserver.in"
log="$run/ServerLog/$process.txt"

# The server holds this lock for its whole life. Holding it while the run folder is laid keeps a
# server from starting in the middle; finding it held means a server runs on these very files.
exec 9>>"$lock"
if ! flock -n 9; then
  echo "$process already runs in $run: close it first (Ctrl-C in its terminal, or scripts/control.py --root $run close)." >&2
  exit 1
fi
# Nobody holds the lock, so nobody listens on a socket left behind by a server that died.
rm -f "$sock"

# Files are replaced by rename, never rewritten in place: a process that still maps an old library
# keeps its whole file.
lay() {
  local tmp
  tmp="$(dirname "$2")/.$(basename "$2").lay$$"
  cp -p "$1" "$tmp"
  mv -f "$tmp" "$2"
}
lay_tree() {
  local f
  (cd "$1" && find . -type f -print0) | while IFS= read -r -d '' f; do
    mkdir -p "$2/$(dirname "$f")"
    lay "$1/$f" "$2/$f"
  done
}
for f in "$bdir"/bin/MapServer "$bdir"/bin/lib*.so; do
  lay "$f" "$run/$(basename "$f")"
done
if [ -d "$bdir/bin/ScriptModules" ]; then
  # A fresh tree swapped in whole, so no module of an older build stays behind.
  rm -rf "$run/ScriptModules.new" "$run/ScriptModules.old"
  lay_tree "$bdir/bin/ScriptModules" "$run/ScriptModules.new"
  [ -d "$run/ScriptModules" ] && mv "$run/ScriptModules" "$run/ScriptModules.old"
  mv "$run/ScriptModules.new" "$run/ScriptModules"
  rm -rf "$run/ScriptModules.old"
fi
lay_tree data "$run"
if [ "$alone" = 0 ]; then
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  # The settings row of the process names the GameServer: edt_ip and edt_port.
  python3 - "$run/MapServerSetting.txt" "$process" "$port" <<'PY'
import os, sys
path, process, port = sys.argv[1:]
rows = [line.rstrip("\r\n").split("\t") for line in open(path, encoding="utf-8")]
header = rows[0]
for row in rows[1:]:
    if row and row[0] == process:
        row[header.index("edt_ip")] = "127.0.0.1"
        row[header.index("edt_port")] = port
with open(path + ".lay", "w", encoding="utf-8") as f:
    f.write("".join("\t".join(r) + "\n" for r in rows))
os.replace(path + ".lay", path)
PY
fi
# Laid: a server may take the lock from here on.
exec 9>&-
export MAPSERVER_ROOT="$run"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi

pids=()
server=
follow=
stop() {
  # The server first, by its close road (players saved); the log's follower shows its last lines
  # and ends with it; then the helpers.
  if [ -n "$server" ]; then
    kill -TERM "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  if [ -n "$follow" ]; then
    wait "$follow" 2>/dev/null || true
  fi
  if [ ${#pids[@]} -gt 0 ]; then
    kill "${pids[@]}" 2>/dev/null || true
  fi
  rm -f "$fifo"
}
trap 'stop; exit 130' INT
trap 'stop; exit 143' TERM
trap 'stop' EXIT

if [ "$alone" = 0 ]; then
  # The test GameServer prints what the map server sends and reads its commands from a pipe in the
  # run folder, which scripts/control.py login writes to (opened both ways, so it never ends).
  rm -f "$fifo"
  mkfifo -m 600 "$fifo"
  "$bdir"/bin/test_gameserver "$port" <>"$fifo" &
  pids+=($!)
  echo "Test GameServer on 127.0.0.1:$port"
fi

# Only what this run writes: the log keeps every earlier run's lines.
mkdir -p "$(dirname "$log")"
from=$(( $(stat -c %s "$log" 2>/dev/null || echo 0) + 1 ))
cd "$run"
# Parameters: process name, server version, map-list value, script folder, (not read).
./MapServer "$process" 1 0 Script 0 &
server=$!
cd - >/dev/null
echo "Log: $log"
tail -c "+$from" -F "$log" --pid="$server" 2>/dev/null &
follow=$!
if [ "$alone" = 0 ]; then
  for _ in $(seq 1 600); do
    [ -S "$sock" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  scripts/control.py --root "$run" --wait 10 start || true
  echo "Start sent. To log a test player in: scripts/control.py --root $run login [NAME]"
else
  echo "$process waits for Start (its console's button or scripts/control.py start), then connects to its"
  echo "GameServer at the settings row's edt_ip:edt_port (MapServerSetting.txt) and retries until one listens."
fi
status=0
wait "$server" || status=$?
server=
exit "$status"
