#!/usr/bin/env bash
# Builds and runs the test GameServer on 127.0.0.1 (port 19001 unless given), the port of the sample
# settings row. Start it before or after scripts/run.sh --wait-for-start in another terminal, then
# press Start on the console or send the start message (scripts/control.py start): the map server
# connects, completes its start-up and runs frames. Type "login Ann" here to log a test player in.
#   scripts/run-gameserver.sh [port]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target test_gameserver
exec build/bin/test_gameserver "${1:-19001}"
