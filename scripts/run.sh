#!/usr/bin/env bash
# Installs what is missing, builds the map server and runs process SampleMap_1 of the sample world
# in data/ from its own folder build/run/, as the map manager would start it. With a display the
# console window opens; without one the server runs on the offscreen platform and this script
# shows its log.
#   scripts/run.sh                   also runs the test GameServer on a free port of 127.0.0.1,
#                                    points the settings row at it and sends Start
#   scripts/run.sh --wait-for-start  the server alone: it waits for Start (its console's button or
#                                    scripts/control.py start) and connects to the row's edt_ip:edt_port
set -euo pipefail
cd "$(dirname "$0")/.."

alone=0
for a in "$@"; do
  case "$a" in
    --wait-for-start) alone=1 ;;
    *) echo "usage: $0 [--wait-for-start]" >&2; exit 2 ;;
  esac
done

scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs" --target MapServer test_gameserver

# The server reads its files beside its executable: give it a folder of its own.
run=build/run
mkdir -p "$run"
cp build/bin/MapServer build/bin/lib*.so "$run"/
rm -rf "$run/ScriptModules"
[ -d build/bin/ScriptModules ] && cp -r build/bin/ScriptModules "$run"/
cp -r data/. "$run"/
export MAPSERVER_ROOT="$PWD/$run"
process=SampleMap_1
log="$run/ServerLog/$process.txt"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi

pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' INT TERM EXIT

if [ "$alone" = 0 ]; then
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  # The settings row of the process names the GameServer: edt_ip and edt_port.
  python3 - "$run/MapServerSetting.txt" "$process" "$port" <<'PY'
import sys
path, process, port = sys.argv[1:]
rows = [line.rstrip("\r\n").split("\t") for line in open(path, encoding="utf-8")]
header = rows[0]
for row in rows[1:]:
    if row and row[0] == process:
        row[header.index("edt_ip")] = "127.0.0.1"
        row[header.index("edt_port")] = port
open(path, "w", encoding="utf-8").write("".join("\t".join(r) + "\n" for r in rows))
PY
  # The GameServer keeps standard input open and prints what the map server sends.
  tail -f /dev/null | build/bin/test_gameserver "$port" &
  pids+=($!)
  echo "Test GameServer on 127.0.0.1:$port"
fi

cd "$run"
# Parameters: process name, server version, map-list value, script folder, (not read).
./MapServer "$process" 1 0 Script 0 &
server=$!
pids+=("$server")
cd - >/dev/null
for _ in $(seq 1 100); do [ -e "$log" ] && break; sleep 0.1; done
echo "Log: $PWD/$log"
if [ "$alone" = 0 ]; then
  for _ in $(seq 1 300); do [ -S "$run/run/$process.sock" ] && break; sleep 0.1; done
  scripts/control.py --root "$MAPSERVER_ROOT" start
else
  echo "$process waits for Start (its console's button or scripts/control.py start), then connects to its"
  echo "GameServer at the settings row's edt_ip:edt_port (MapServerSetting.txt) and retries until one listens."
fi
tail -n +1 -F "$log" --pid="$server" 2>/dev/null &
wait "$server"
