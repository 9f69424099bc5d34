#!/usr/bin/env bash
# The libraries with threads of their own under ThreadSanitizer: the network library (its worker and
# the senders) and the tests' log capture, which those threads write to. Only their targets are built
# in build-tsan/, so the step stays a few minutes of CI.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
dir=build-tsan
export CC=clang CXX=clang++
# A report must fail the run; the second stack of a race is most of what makes it readable.
export TSAN_OPTIONS="halt_on_error=1:abort_on_error=1:second_deadlock_stack=1"

phase() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "== tsan $name took $((SECONDS - start)) s" >&2
}

targets=(NetCoreTests NetCoreQueueTests LogCaptureTests)
phase configure cmake -S . -B "$dir" -G Ninja -DMAPSERVER_TSAN=ON -DMAPSERVER_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1"
phase build cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
# Every case of the programs, one process each (the cases carry their program's label). The shuffled
# run of the network library's cases in one process is left to the other builds: three rounds of the
# whole program under ThreadSanitizer are minutes of a two-core CI run.
test_jobs=$((jobs * 2))
phase tests ctest --test-dir "$dir" --output-on-failure -j "$test_jobs" \
  -L "^($(IFS='|'; echo "${targets[*]}"))\$" -E 'ShuffledInOneProcess'
