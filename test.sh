#!/usr/bin/env bash
# Installs what a fresh machine lacks, builds a plain and a sanitizer build, runs every test in both.
set -euo pipefail
cd "$(dirname "$0")"

# shellcheck source=tools/need_packages.sh
. tools/need_packages.sh
velmora_install_missing "${velmora_build_packages[@]}" "${velmora_test_packages[@]}"

jobs=$(nproc 2>/dev/null || echo 2)

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DVELMORA_TESTS=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== plain build (the installed configuration: Release, static) =="
run_suite build/test -DCMAKE_BUILD_TYPE=Release -DVELMORA_STATIC=ON
echo "== AddressSanitizer + UndefinedBehaviorSanitizer build =="
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build/asan -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON

if [ -x fuzz/run.sh ]; then
  echo "== fuzzing =="
  # A fixed seed and number of executions over the committed seeds: the same inputs on
  # every machine. A longer campaign is fuzz/run.sh --seconds S.
  fuzz/run.sh
fi
