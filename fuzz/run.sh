#!/usr/bin/env bash
# Builds the libFuzzer target (clang, ASan, UBSan) in build/fuzz and fuzzes the engine for SECONDS (default 60); non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
# 0 picks a new random seed each run; a fixed one repeats the same inputs from the
# same seeds, as ./test.sh does so that a check run finds what a developer's run found.
seed=${VELMORA_FUZZ_SEED:-0}
build=build/fuzz
corpus=${VELMORA_CORPUS:-../shared/corpus}

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DVELMORA_SANITIZE=ON -DVELMORA_TESTS=OFF \
      -DVELMORA_FUZZ=ON >/dev/null
cmake --build "$build" --target format_fuzzer

# Seeds: the sample and test sources, and the real-world corpus when it is there. They
# are copied, never linked, so that nothing the fuzzer writes reaches the sources.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds" "$build/corpus" "$build/findings"
n=0
while IFS= read -r -d '' f; do
  cp "$f" "$seeds/seed-$n"
  n=$((n + 1))
done < <(find examples tests fuzz/seeds "$corpus/tp" "$corpus/fpc" -type f \
              \( -iname '*.pas' -o -iname '*.inc' \) -print0 2>/dev/null)
echo "fuzz: $n seed files, $seconds s, seed $seed"

log="$build/fuzz.log"
status=0
ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/fuzz/format_fuzzer" "$build/corpus" "$seeds" \
    -max_total_time="$seconds" -seed="$seed" -timeout=1 -max_len=16384 -rss_limit_mb=4096 \
    -dict=fuzz/pascal.dict -artifact_prefix="$build/findings/" -print_final_stats=1 \
    >"$log" 2>&1 || status=$?

execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
echo "fuzz: ${execs:-?} executions in $seconds s; log in $log"
if [ "$status" -ne 0 ]; then
  echo "fuzz: FINDING (exit status $status); the input is in $build/findings/" >&2
  grep -E 'ERROR|format_fuzzer:|SUMMARY|Test unit written' "$log" | head -20 >&2 || true
  exit 1
fi
