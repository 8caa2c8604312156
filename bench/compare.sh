#!/usr/bin/env bash
# Whole-program comparison with Free Pascal's ptop on one 524,288-byte corpus input: wall time, peak memory, console bytes.
#
# Usage: bench/compare.sh [PAIRS]      (PAIRS: timed pairs, at least 10, default 15)
# Environment: VELMORA_CORPUS (default ../shared/corpus beside the project),
#              BUILD (default build/bench-release), RSS_RUNS (default 5).
# When $BUILD holds engine_bench (configure it with -DVELMORA_BENCH=ON), its corpus
# figure is printed too.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
pairs="${1:-15}"
if ! [[ "$pairs" =~ ^[0-9]+$ ]] || [ "$pairs" -lt 10 ]; then
  echo "compare.sh: at least 10 pairs (got '$pairs')" >&2
  exit 2
fi
rss_runs="${RSS_RUNS:-5}"
[ -x /usr/bin/time ] || { echo "compare.sh: /usr/bin/time not installed (Debian: time)" >&2; exit 2; }
name=compare.sh
. "$here/bench/setup.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Every .pas file in byte order of its path, each followed by CR LF, cut to 524,288 bytes.
"$here/bench/make_input.sh" "$corpus" >"$work/BENCH.PAS"
size=$(stat -c %s "$work/BENCH.PAS")

echo "machine: $(nproc) cores, $(uname -m), commit $(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo '?')"
echo "input:   $work/BENCH.PAS, $size bytes, sha1 $(sha1sum <"$work/BENCH.PAS" | cut -c1-12)"

python3 - "$program" "$work" "$pairs" "$rss_runs" <<'EOF'
import os, re, resource, statistics, subprocess, sys, time

# ptop never stops writing on a few inputs: every child runs with its output capped
# (as `ulimit -f 20000` does) and under a 10 s timeout.
resource.setrlimit(resource.RLIMIT_FSIZE, (20000 * 1024, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))

program, work, pairs, rss_runs = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
inp = os.path.join(work, "BENCH.PAS")

# velmfmt: answer "y" on a pipe, console to a pipe; it writes BENCH.VMF beside the input.
# ptop: same input, its own output file, console to a pipe.
runs = {
    "velmfmt": ([program, "BENCH"], b"y"),
    "ptop": (["ptop", inp, os.path.join(work, "ptop.out")], b""),
}

def run(name):
    argv, answer = runs[name]
    start = time.perf_counter()
    p = subprocess.run(argv, input=answer, stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=work, timeout=10)
    wall = time.perf_counter() - start
    if p.returncode != 0:
        sys.exit(f"{name} exited with {p.returncode}: {p.stderr.decode(errors='replace')[:300]}")
    return wall, len(p.stdout), len(p.stderr)

for name in runs:  # warm the page cache and check both work
    run(name)
walls = {name: [] for name in runs}
console = None
for i in range(pairs):
    order = ["velmfmt", "ptop"] if i % 2 == 0 else ["ptop", "velmfmt"]
    for name in order:
        wall, out, err = run(name)
        walls[name].append(wall)
        if name == "velmfmt":
            console = (out, err)

# Spawn cost of a do-nothing program: the floor under both wall times.
floor = []
for _ in range(pairs):
    start = time.perf_counter()
    subprocess.run(["/bin/true"], input=b"", stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    floor.append(time.perf_counter() - start)

def peak_rss_kib(name):
    argv, answer = runs[name]
    values = []
    for _ in range(rss_runs):
        p = subprocess.run(["/usr/bin/time", "-v"] + argv, input=answer, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, cwd=work, timeout=10)
        m = re.search(rb"Maximum resident set size \(kbytes\): (\d+)", p.stderr)
        values.append(int(m.group(1)))
    return statistics.median(values), max(values)

ratios = [v / p for v, p in zip(walls["velmfmt"], walls["ptop"])]
ms = lambda s: f"{s * 1000:8.2f} ms"
print(f"pairs:   {pairs} (alternating which runs first)")
for name in runs:
    w = walls[name]
    print(f"{name:8} wall median {ms(statistics.median(w))}  (min {ms(min(w)).strip()}, max {ms(max(w)).strip()})")
print(f"ratio    velmfmt/ptop median of pairs {statistics.median(ratios):.3f}"
      f"  (ratio of medians {statistics.median(walls['velmfmt']) / statistics.median(walls['ptop']):.3f})")
print(f"spawn    /bin/true wall median {ms(statistics.median(floor))}")
for name in runs:
    med, top = peak_rss_kib(name)
    print(f"{name:8} peak RSS median {med / 1024:.2f} MiB ({med:.0f} KiB, max {top} KiB, {rss_runs} runs, /usr/bin/time -v)")
out, err = console
print(f"console  velmfmt wrote {out} bytes to stdout ({out / 1024:.1f} KiB), {err} to stderr")
vmf = os.path.join(work, "BENCH.VMF")
if os.path.exists(vmf):
    print(f"output   velmfmt BENCH.VMF {os.path.getsize(vmf)} bytes; ptop.out {os.path.getsize(os.path.join(work, 'ptop.out'))} bytes")
EOF

bench="$build/bench/engine_bench"
if [ -x "$bench" ]; then
  cmake --build "$build" --target engine_bench >/dev/null
  # The engine runs on a thread of its own, which the scheduler may start on another,
  # idle core; pinned to one CPU the figure is steadier and shows what that move costs.
  pin=()
  if command -v taskset >/dev/null; then pin=(taskset -c "$(( $(nproc) - 1 ))"); fi
  for how in free pinned; do
    if [ "$how" = pinned ]; then
      [ ${#pin[@]} -gt 0 ] || continue
      runner=("${pin[@]}" "$bench")
    else
      runner=("$bench")
    fi
    "${runner[@]}" --benchmark_filter='^BM_Corpus' --benchmark_repetitions=5 --benchmark_format=json \
      >"$work/engine.json" 2>/dev/null
    python3 - "$work/engine.json" "$how" <<'EOF'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
# Virtual CPUs need not run at one speed: the best repetition shows the engine on a
# fast one, the median what a run meets on average.
best = max((b["bytes_per_second"] for b in runs if b.get("run_type") == "iteration"), default=0)
for b in runs:
    if b.get("aggregate_name") == "median":
        rate = b["bytes_per_second"]
        print(f"engine   {b['run_name']} ({sys.argv[2]}) median {rate / 1e6:.1f} MB/s ({rate / 1048576:.1f} MiB/s),"
              f" {b['tokens/s'] / 1e6:.2f} M tokens/s, {b['real_time']:.2f} ms a run;"
              f" best repetition {best / 1e6:.1f} MB/s")
EOF
  done
else
  echo "engine   (no engine_bench in $build; configure it with -DVELMORA_BENCH=ON to include it)"
fi
