#!/usr/bin/env bash
# Builds the libFuzzer target (clang, ASan, UBSan) in build/fuzz and fuzzes the engine; non-zero on any finding.
#
# Usage: fuzz/run.sh [--runs N]     the check: a fixed seed, N executions (default 20000)
#        fuzz/run.sh --seconds S    a campaign of S seconds with a new random seed
# The check starts from the committed seeds in fuzz/seeds alone, so it executes the
# same inputs on every machine, whatever lies beside the checkout. A campaign also
# starts from what earlier campaigns found (build/fuzz/corpus) and adds to it.
# VELMORA_FUZZ_SEED sets the seed of either (the check's default is 1, a campaign's 0:
# a new one each time).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=runs
runs=20000
seconds=0
case "${1:-}" in
  "") ;;
  --runs) mode=runs; runs=${2:?--runs needs a count} ;;
  --seconds) mode=seconds; seconds=${2:?--seconds needs a duration} ;;
  *) sed -n '4,10p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac
for n in "$runs" "$seconds"; do
  case "$n" in ''|*[!0-9]*) echo "fuzz/run.sh: not a whole number: $n" >&2; exit 2 ;; esac
done

build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DVELMORA_SANITIZE=ON -DVELMORA_TESTS=OFF \
      -DVELMORA_FUZZ=ON >/dev/null
cmake --build "$build" --target format_fuzzer

# -reload=0: re-reading the first folder every second would make the check's inputs
# depend on its speed.
# Copied, never linked, so that nothing the fuzzer writes reaches the sources. The
# fuzzer writes what it finds into the first folder: a fresh one for the check.
seeds="$build/seeds"
rm -rf "$seeds" "$build/work"
mkdir -p "$seeds" "$build/work" "$build/corpus" "$build/findings"
cp fuzz/seeds/* "$seeds/"
n=$(find "$seeds" -type f | wc -l)

if [ "$mode" = runs ]; then
  seed=${VELMORA_FUZZ_SEED:-1}
  limit=(-runs="$runs")
  first="$build/work"
  echo "fuzz: $n seed files, $runs executions, seed $seed"
else
  seed=${VELMORA_FUZZ_SEED:-0}
  limit=(-max_total_time="$seconds")
  first="$build/corpus"
  echo "fuzz: $n seed files and $(find "$first" -type f | wc -l) found before, $seconds s, seed $seed"
fi

# The fuzzer's comparison traces record addresses too, and steer its mutations: the
# check runs with address-space randomisation off (where the system allows it) and a
# fixed environment, which otherwise moves the stack, so that every run of the same
# build executes the same inputs.
launch=(env ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 UBSAN_OPTIONS=print_stacktrace=1)
if [ "$mode" = runs ]; then
  launch=(env -i PATH=/usr/bin:/bin "${launch[@]:1}")
  if setarch "$(uname -m)" -R true 2>/dev/null; then
    launch+=(setarch "$(uname -m)" -R)
  else
    echo "fuzz: address-space randomisation stays on here; runs may differ" >&2
  fi
fi

log="$build/fuzz.log"
status=0
start=$(date +%s)
"${launch[@]}" "$build/fuzz/format_fuzzer" "$first" "$seeds" \
    "${limit[@]}" -seed="$seed" -reload=0 -timeout=1 -max_len=16384 -rss_limit_mb=4096 \
    -dict=fuzz/pascal.dict -artifact_prefix="$build/findings/" -print_final_stats=1 \
    >"$log" 2>&1 || status=$?

execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || true)
echo "fuzz: ${execs:-?} executions in $(( $(date +%s) - start )) s, coverage ${coverage:-?}; log in $log"
if [ "$status" -ne 0 ]; then
  echo "fuzz: FINDING (exit status $status); the input is in $build/findings/" >&2
  grep -E 'ERROR|format_fuzzer:|SUMMARY|Test unit written' "$log" | head -20 >&2 || true
  exit 1
fi
