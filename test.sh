#!/usr/bin/env bash
# Installs what is missing, then builds three times and runs the tests with ctest:
# - build/test: clang Debug with AddressSanitizer and UndefinedBehaviorSanitizer, and the libFuzzer
#   targets (they need clang); every test.
# - build/release: Release with the default compiler, the build ./run.sh makes and starts, with the
#   benchmarks; every test again, so a fault one compiler hides cannot pass.
# - build/tsan-test: clang Debug with ThreadSanitizer, so a hand-over between threads that nothing
#   orders fails the suite; only the programs with cases that start threads, and only those cases
#   (the label "threads", see lentaro_discover_tests in tests/CMakeLists.txt).
# The Release and ThreadSanitizer builds compile in the background at a lower priority while the
# first build compiles and runs its tests, so every core is kept busy and the tests keep theirs;
# the tests of one build run at a time: the first build's, then the ThreadSanitizer build's (the
# smaller, ready sooner), then the Release build's.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen
export LENTARO_AUDIO=null
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/support/tsan.supp"

jobs=$(nproc)

# A background job stays in this session: the kernel shares the processor out between sessions
# first, and only within one by priority. Each writes its output to a log in its folder, shown
# when it fails; a build is ninja itself, which stops what it runs when it is stopped, as it is
# when this script leaves early.
stop_background() {
  local pid
  for pid in $(jobs -p); do kill "$pid" 2>/dev/null || true; done
}
trap stop_background EXIT
wait_for() {
  local pid=$1 log=$2
  if ! wait "$pid"; then
    tail -n 100 "$log"
    echo "Failed; the whole output is in $log" >&2
    exit 1
  fi
}
# The three configurations are written at once.
configure() {
  local build=$1
  shift
  mkdir -p "$build"
  cmake -S . -B "$build" -G Ninja "$@" >"$build/configure.log" 2>&1 &
}
build_in_background() {
  local build=$1
  shift
  nice -n 19 ninja -C "$build" -j "$jobs" "$@" >"$build/build.log" 2>&1 &
}
run_tests() {
  local build=$1
  shift
  (cd "$build" && ctest --output-on-failure --parallel "$jobs" --timeout 300 "$@")
}

configure build/test \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DLENTARO_SANITIZE=ON -DLENTARO_FUZZ=ON -DLENTARO_BENCH=OFF
test_configured=$!
# The folder and the options ./run.sh builds with, so neither compiles what the other has.
configure build/release \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
  -DLENTARO_SANITIZE=OFF -DLENTARO_FUZZ=OFF -DLENTARO_BENCH=ON
release_configured=$!
# ThreadSanitizer cannot share a build with AddressSanitizer: a third one, clang again.
configure build/tsan-test \
  -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DLENTARO_TSAN=ON -DLENTARO_SANITIZE=OFF -DLENTARO_FUZZ=OFF -DLENTARO_BENCH=OFF
tsan_configured=$!
wait_for "$test_configured" build/test/configure.log
wait_for "$release_configured" build/release/configure.log
wait_for "$tsan_configured" build/tsan-test/configure.log

# The later builds get what the first build and its tests leave of the processor; at the lowest
# priority, so that a test waiting on the real clock is not kept waiting for a core.
build_in_background build/release
release_build=$!
build_in_background build/tsan-test lentaro_thread_tests
tsan_build=$!

cmake --build build/test --parallel "$jobs"
run_tests build/test

# The smaller ThreadSanitizer build is ready first: its tests run while the Release build ends.
wait_for "$tsan_build" build/tsan-test/build.log
run_tests build/tsan-test --label-regex '^threads$'

wait_for "$release_build" build/release/build.log
run_tests build/release
