#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test.
#   scripts/test.sh             normal build in build/
#   scripts/test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")/.."

mode=normal
for a in "$@"; do
  case "$a" in
    --sanitize) mode=sanitize ;;
    *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
  esac
done

scripts/install-deps.sh
# Includes point down the floors of the house; a wrong one fails before minutes of build.
python3 scripts/check-includes.py

jobs=$(nproc 2>/dev/null || echo 2)
if [ "$mode" = sanitize ]; then
  dir=build-sanitize
  # clang builds this tree in about half gcc's time and its tests run faster; with libFuzzer's
  # coverage hooks in every unit the same tree holds the fuzz targets .ci/run runs.
  export CC=clang CXX=clang++
  flags=(-DMAPSERVER_SANITIZE=ON -DMAPSERVER_FUZZ=ON -DMAPSERVER_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
  # A sanitizer report must fail the run, leaks included.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:strict_string_checks=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
  dir=build
  # clang too: it compiles the tree in about half gcc's time (gcc's front end alone took longer over
  # a test file than clang's whole compile). A build by hand keeps the system compiler, gcc.
  export CC=clang CXX=clang++
  # Line tables are all a test run and its call stacks need; full debug information of the optimised
  # server was some two fifths of its compile time. A build by hand keeps the full -g.
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
         "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
fi

# Each phase's time goes into the log, so every CI log shows where the minutes went.
phase() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "== $mode $name took $((SECONDS - start)) s" >&2
}

check_missing_deps() {
  # A generated header included by a target that does not depend on its generator builds here only
  # by luck of ordering; ninja sees it from the depfiles. The report goes to standard error through
  # the shell: a tee to /dev/stderr would reopen and truncate a log file that stderr points to.
  local report
  report=$(ninja -C "$dir" -t missingdeps)
  printf '%s\n' "$report" >&2
  if ! grep -q "^No missing dependencies" <<<"$report"; then
    echo "missing build-order dependencies on generated files" >&2
    return 1
  fi
}

export QT_QPA_PLATFORM=offscreen
phase configure cmake -S . -B "$dir" -G Ninja "${flags[@]}"
phase build cmake --build "$dir" -j "$jobs"
check_missing_deps
# Most end-to-end cases wait on a server, a link or a frame far more than they compute (143 of them
# used a fifth of two cores at two jobs), so tests run three to a core; at that count the sanitizer
# run keeps both cores busy. Capped so a large machine does not start dozens of servers at once.
test_jobs=$((jobs * 3))
if [ "$test_jobs" -gt 16 ]; then test_jobs=16; fi
phase tests ctest --test-dir "$dir" --output-on-failure -j "$test_jobs"
