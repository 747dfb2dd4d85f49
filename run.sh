#!/usr/bin/env bash
# Installs what is missing, builds Lentaro (Release) and starts it. The build folder is the one
# ./test.sh builds its Release tests in: only the program and what it loads are built here, and
# neither script compiles again what the other has compiled.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target lentaro --parallel "$(nproc)"

exec "$build/bin/lentaro" "$@"
