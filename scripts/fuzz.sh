#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs them all at once, each for SECONDS
# (default 20), starting from the seed corpora in fuzz/corpus/. Fails when any
# target finds an input that crashes it or breaks one of its properties; the
# input is kept in build-fuzz/findings/ (replay it with the target's binary).
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET ...]     e.g. bash scripts/fuzz.sh 3600 files gbk
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
shift || true
build=build-fuzz
all=(sheet_number convert point grid files gbk args numbers common_points transform_params)
targets=("$@")
[[ $# -gt 0 ]] || targets=("${all[@]}")

jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$build"
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVARNOLIX_FUZZ=ON > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/findings" "$build/logs"
pids=()
for t in "${targets[@]}"; do
  # New inputs go to a scratch corpus; the committed seeds are only read.
  mkdir -p "$build/corpus/$t"
  "$build/bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$t-" "$build/corpus/$t" "fuzz/corpus/$t" > "$build/logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$t.log" | grep -o '[0-9]*$' || echo '?')
    echo "fuzz_$t: no finding in ${seconds} s (${runs} runs)"
  else
    failed=1
    echo "fuzz_$t: FINDING (log: $build/logs/$t.log)"
    tail -n 30 "$build/logs/$t.log"
  fi
done
exit "$failed"
