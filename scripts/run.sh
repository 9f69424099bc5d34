#!/usr/bin/env bash
# Installs what is missing, builds the map server and runs it on the sample world in data/, as the
# map manager would start it. With a display the console window opens; without one the server runs
# on the offscreen platform and this script shows its log.
#   scripts/run.sh            process SampleMap_1 of the sample world
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs" --target MapServer

# The server reads its files beside its executable: give it a folder of its own.
run=build/run
mkdir -p "$run"
cp build/bin/MapServer build/bin/lib*.so "$run"/
rm -rf "$run/ScriptModules"
[ -d build/bin/ScriptModules ] && cp -r build/bin/ScriptModules "$run"/
cp -r data/. "$run"/
cd "$run"
export MAPSERVER_ROOT="$PWD"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi

process=SampleMap_1
log="ServerLog/$process.txt"
rm -f "$log"
# Parameters: process name, server version, map-list value, script folder, (not read).
./MapServer "$process" 1 0 Script 0 &
server=$!
trap 'kill "$server" 2>/dev/null || true' INT TERM EXIT
for _ in $(seq 1 100); do [ -e "$log" ] && break; sleep 0.1; done
echo "Log: $PWD/$log"
echo "Once started up, $process waits for Start (its console's button or its map manager), which connects it"
echo "to its GameServer at the settings row's edt_ip:edt_port (MapServerSetting.txt) and retries until one listens."
tail -n +1 -F "$log" --pid="$server" 2>/dev/null &
wait "$server"
