#!/usr/bin/env bash
# Sets up, builds from scratch and runs every test: first the normal build, then
# a short run of every fuzz target, then the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)

rm -rf build build-asan
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")

# The web edition: the tool in WebAssembly against the desktop tool just
# built, and the page in Debian's Chromium.
rm -rf build-wasm
bash scripts/web.sh test

# The fuzz targets, each for 20 s and all at once; any finding fails the run.
rm -rf build-fuzz
bash scripts/fuzz.sh 20

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVARNOLIX_SANITIZE=ON -DVARNOLIX_BUILD_BENCH=OFF
cmake --build build-asan -j "$jobs"
(cd build-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs")
