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
# the tests of one build run at a time.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen
export LENTARO_AUDIO=null
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/support/tsan.supp"

jobs=$(nproc)

cmake -S . -B build/test -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DLENTARO_SANITIZE=ON -DLENTARO_FUZZ=ON -DLENTARO_BENCH=OFF
# The folder and the options ./run.sh builds with, so neither compiles what the other has.
cmake -S . -B build/release -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
  -DLENTARO_SANITIZE=OFF -DLENTARO_FUZZ=OFF -DLENTARO_BENCH=ON
# ThreadSanitizer cannot share a build with AddressSanitizer: a third one, clang again.
cmake -S . -B build/tsan-test -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DLENTARO_TSAN=ON -DLENTARO_SANITIZE=OFF -DLENTARO_FUZZ=OFF -DLENTARO_BENCH=OFF

# A background build stays in this session: the kernel shares the processor out between
# sessions first, and only within one by priority. It is ninja itself, which stops what it runs
# when it is stopped, as it is when this script leaves early; its output goes to build.log in its
# folder, shown when it fails.
stop_background() {
  local pid
  for pid in $(jobs -p); do kill "$pid" 2>/dev/null || true; done
}
trap stop_background EXIT
build_in_background() {
  local build=$1
  shift
  nice -n 19 ninja -C "$build" -j "$jobs" "$@" >"$build/build.log" 2>&1 &
}
wait_for_build() {
  local pid=$1 build=$2
  if ! wait "$pid"; then
    tail -n 100 "$build/build.log"
    echo "The build in $build failed; its whole output is in $build/build.log" >&2
    exit 1
  fi
  echo "Built $build"
}
run_tests() {
  local build=$1
  shift
  (cd "$build" && ctest --output-on-failure --parallel "$jobs" --timeout 300 "$@")
}

# The later builds get what the first build and its tests leave of the processor; at the lowest
# priority, so that a test waiting on the real clock is not kept waiting for a core.
build_in_background build/release
release_build=$!
build_in_background build/tsan-test lentaro_thread_tests
tsan_build=$!

cmake --build build/test --parallel "$jobs"
run_tests build/test

wait_for_build "$release_build" build/release
run_tests build/release

wait_for_build "$tsan_build" build/tsan-test
run_tests build/tsan-test --label-regex '^threads$'
