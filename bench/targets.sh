#!/usr/bin/env bash
# Measures the installed program against Free Pascal's ptop on every speed target in one run.
#
# Usage: bench/targets.sh [PAIRS] [ROUNDS]
#   PAIRS  timed pairs on the 524,288-byte input (at least 21, default 21); the Object
#          Pascal input of `bench/make_input.sh --objpas` is measured by instructions only
#   ROUNDS rounds over the one-process-per-file set (at least 1, default 3)
# Environment: VELMORA_CORPUS (default ../shared/corpus beside the project),
#              BUILD (default build/bench-default: configured with the defaults, no
#              tests, then installed with `cmake --install` into a temporary prefix),
#              PROGRAM (an absolute path: measure that program instead, e.g. an older build).
# Needs the corpus, ptop (Debian fp-utils), valgrind and /usr/bin/time (Debian time). Every ptop and velmfmt run has
# its output capped (as `ulimit -f 20000`) and a 10 s timeout (120 s under valgrind).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
pairs="${1:-21}"
rounds="${2:-3}"
if ! [[ "$pairs" =~ ^[0-9]+$ ]] || [ "$pairs" -lt 21 ]; then
  echo "targets.sh: at least 21 pairs (got '$pairs')" >&2
  exit 2
fi
if ! [[ "$rounds" =~ ^[0-9]+$ ]] || [ "$rounds" -lt 1 ]; then
  echo "targets.sh: at least 1 round (got '$rounds')" >&2
  exit 2
fi
corpus="${VELMORA_CORPUS:-$here/../shared/corpus}"
build="${BUILD:-$here/build/bench-default}"
[ -d "$corpus/fpc" ] || { echo "targets.sh: no corpus at $corpus" >&2; exit 2; }
for tool in ptop valgrind /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "targets.sh: $tool not installed" >&2; exit 2; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The program as users get it: the default configuration, installed.
if [ -n "${PROGRAM:-}" ]; then
  program="$PROGRAM"
  built="given program $program"
else
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DVELMORA_TESTS=OFF >/dev/null
  fi
  cmake --build "$build" --target velmfmt >/dev/null
  cmake --install "$build" --prefix "$work/prefix" >/dev/null
  program="$work/prefix/bin/velmfmt"
  built="build type $(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt"), static $(sed -n 's/^VELMORA_STATIC:BOOL=//p' "$build/CMakeCache.txt")"
fi

"$here/bench/make_input.sh" "$corpus" >"$work/BENCH.PAS"
"$here/bench/make_input.sh" --objpas "$corpus" >"$work/OBJPAS.PP"
printf 'program a;\nbegin\n  x := 1;\nend.\n' >"$work/SMALL.PAS"

echo "machine: $(nproc) cores, $(uname -m), commit $(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo '?'), $built"
echo "input:   BENCH.PAS $(stat -c %s "$work/BENCH.PAS") bytes, sha1 $(sha1sum <"$work/BENCH.PAS" | cut -c1-12);" \
     "OBJPAS.PP $(stat -c %s "$work/OBJPAS.PP") bytes, sha1 $(sha1sum <"$work/OBJPAS.PP" | cut -c1-12);" \
     "SMALL.PAS $(stat -c %s "$work/SMALL.PAS") bytes"

python3 - "$program" "$work" "$corpus/fpc" "$pairs" "$rounds" <<'EOF'
import os, re, resource, shutil, signal, statistics, subprocess, sys, threading, time

program, work, fpc, pairs, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])

# The output cap of `ulimit -f 20000`, inherited by every child.
hard = resource.getrlimit(resource.RLIMIT_FSIZE)[1]
cap = 20000 * 1024 if hard == resource.RLIM_INFINITY else min(20000 * 1024, hard)
resource.setrlimit(resource.RLIMIT_FSIZE, (cap, hard))

answer = os.path.join(work, "answer")
with open(answer, "wb") as f:
    f.write(b"y")

# One watchdog for all runs: it kills the running child past its deadline. A thread per
# run would cost more than the short runs being measured.
current = {"pid": None, "deadline": 0.0}
lock = threading.Lock()
def watchdog():
    while True:
        time.sleep(0.05)
        with lock:
            if current["pid"] and time.monotonic() > current["deadline"]:
                os.kill(current["pid"], signal.SIGKILL)
                current["pid"] = None
threading.Thread(target=watchdog, daemon=True).start()

def run(argv, cwd, limit=10.0, stdin_path=None):
    """Wall seconds of one process; stops it after `limit` seconds."""
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    start = time.perf_counter()
    p = subprocess.Popen(argv, cwd=cwd, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with lock:
        current["pid"], current["deadline"] = p.pid, time.monotonic() + limit
    status = p.wait()
    wall = time.perf_counter() - start
    with lock:
        current["pid"] = None
    if stdin_path:
        stdin.close()
    if status != 0:
        sys.exit(f"{argv[0]} {' '.join(argv[1:])}: status {status} (timeout or failure) in {cwd}")
    return wall

def peak_rss_kib(argv, cwd, stdin_path=None):
    """Peak resident memory by /usr/bin/time, which forks from a small process (a child
    of this interpreter would inherit its high-water mark)."""
    out = os.path.join(work, "rss")
    run(["/usr/bin/time", "-f", "%M", "-o", out] + argv, cwd, stdin_path=stdin_path)
    return int(open(out).read().split()[-1])

# Every run but the first finds its output as the run before left it, and an output that
# comes out the same is kept, not rewritten. With changed=True the old output is made
# different first (untimed), so that the run replaces it: the cost of a changed text.
def velmfmt(cwd, name, changed=False):
    if changed:
        with open(os.path.join(cwd, "OUT.VMF"), "wb") as f:
            f.write(b"x")
    return run([program, name, "OUT.VMF"], cwd, stdin_path=answer)

def ptop(cwd, name):
    return run(["ptop", name, "ptop.out"], cwd)

targets = []
def target(what, value, limit, text):
    targets.append((what, value <= limit, text))

# 1. One process per file, the files of fpc, pair by pair in alternating order.
files = []
for root, _, names in os.walk(fpc):
    files += [os.path.join(root, n) for n in names]
files.sort()
dirs = []
for i, f in enumerate(files):
    d = os.path.join(work, "files", str(i))
    os.makedirs(d)
    shutil.copyfile(f, os.path.join(d, "IN.PAS"))
    dirs.append(d)
for d in dirs:  # warm both programs and the page cache
    velmfmt(d, "IN.PAS"); ptop(d, "IN.PAS")
round_ratios, vtotals, ptotals, per_file = [], [], [], []
for r in range(rounds):
    vt = pt = 0.0
    for i, d in enumerate(dirs):
        if (i + r) % 2 == 0:
            v = velmfmt(d, "IN.PAS"); p = ptop(d, "IN.PAS")
        else:
            p = ptop(d, "IN.PAS"); v = velmfmt(d, "IN.PAS")
        vt += v; pt += p
        per_file.append(v / p)
    vtotals.append(vt); ptotals.append(pt); round_ratios.append(vt / pt)
ratio = statistics.median(round_ratios)
print(f"\nper file ({len(files)} files of {fpc}, {rounds} rounds, pairs interleaved)")
print(f"  velmfmt total {statistics.median(vtotals) * 1000:8.1f} ms   ptop total {statistics.median(ptotals) * 1000:8.1f} ms"
      f"   ratio of totals {ratio:.3f} (rounds: {', '.join(f'{x:.3f}' for x in round_ratios)})")
print(f"  per-file ratios: median {statistics.median(per_file):.3f}, worst {max(per_file):.3f}")
target("one process per file, total time", ratio, 0.5, f"{ratio:.3f} x ptop (at most 0.5)")
vt = pt = 0.0
for i, d in enumerate(dirs):
    if i % 2 == 0:
        vt += velmfmt(d, "IN.PAS", changed=True); pt += ptop(d, "IN.PAS")
    else:
        pt += ptop(d, "IN.PAS"); vt += velmfmt(d, "IN.PAS", changed=True)
print(f"  every output changed (one round): velmfmt {vt * 1000:.1f} ms, ptop {pt * 1000:.1f} ms, ratio {vt / pt:.3f}")

# 2. The 524,288-byte input: wall pairs, peak memory.
bench_dir = os.path.join(work, "bench")
os.makedirs(bench_dir)
shutil.copyfile(os.path.join(work, "BENCH.PAS"), os.path.join(bench_dir, "BENCH.PAS"))
velmfmt(bench_dir, "BENCH.PAS"); ptop(bench_dir, "BENCH.PAS")
walls = {"velmfmt": [], "ptop": []}
ratios = []
for i in range(pairs):
    order = ["velmfmt", "ptop"] if i % 2 == 0 else ["ptop", "velmfmt"]
    got = {}
    for name in order:
        got[name] = (velmfmt if name == "velmfmt" else ptop)(bench_dir, "BENCH.PAS")
        walls[name].append(got[name])
    ratios.append(got["velmfmt"] / got["ptop"])
rss = {
    "velmfmt": [peak_rss_kib([program, "BENCH.PAS", "OUT.VMF"], bench_dir, answer) for _ in range(5)],
    "ptop": [peak_rss_kib(["ptop", "BENCH.PAS", "ptop.out"], bench_dir) for _ in range(5)],
}
wall_ratio = statistics.median(ratios)
changed_ratios = []
for i in range(pairs):
    if i % 2 == 0:
        v = velmfmt(bench_dir, "BENCH.PAS", changed=True); p = ptop(bench_dir, "BENCH.PAS")
    else:
        p = ptop(bench_dir, "BENCH.PAS"); v = velmfmt(bench_dir, "BENCH.PAS", changed=True)
    changed_ratios.append(v / p)
print(f"\n524,288-byte input ({pairs} pairs, alternating which runs first)")
for name in walls:
    w = walls[name]
    print(f"  {name:8} wall median {statistics.median(w) * 1000:7.2f} ms (min {min(w) * 1000:.2f}, max {max(w) * 1000:.2f});"
          f" peak RSS median {statistics.median(rss[name]) / 1024:.2f} MiB (max {max(rss[name]) / 1024:.2f}, 5 runs)")
print(f"  wall ratio, median of pairs {wall_ratio:.3f}; with the output changed before every run {statistics.median(changed_ratios):.3f}")
target("524,288 bytes, wall", wall_ratio, 0.1, f"{wall_ratio:.3f} x ptop (at most 0.1)")
peak = statistics.median(rss["velmfmt"]) / 1024
target("524,288 bytes, peak resident memory", peak, 2.5, f"{peak:.2f} MiB (at most 2.5)")

# 3. Instructions of the whole process, counted exactly by callgrind.
def instructions(argv, cwd, stdin_path=None):
    out = os.path.join(work, "callgrind.out")
    log = os.path.join(work, "valgrind.log")
    full = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", f"--log-file={log}"] + argv
    run(full, cwd, limit=120.0, stdin_path=stdin_path)
    m = re.search(r"Collected : (\d+)", open(log).read())
    return int(m.group(1))

small_dir = os.path.join(work, "small")
os.makedirs(small_dir)
shutil.copyfile(os.path.join(work, "SMALL.PAS"), os.path.join(small_dir, "SMALL.PAS"))
print("\ninstructions, whole process (valgrind --tool=callgrind)")
counts = {}
for label, d, name in (("524,288 bytes", bench_dir, "BENCH.PAS"), ("32-byte program", small_dir, "SMALL.PAS")):
    v = instructions([program, name, "OUT.VMF"], d, stdin_path=answer)
    p = instructions(["ptop", name, "ptop.out"], d)
    counts[label] = v
    print(f"  {label:16} velmfmt {v / 1e6:8.3f} M   ptop {p / 1e6:8.3f} M   ratio {v / p:.3f}")
target("524,288 bytes, instructions", counts["524,288 bytes"], 12e6, f"{counts['524,288 bytes'] / 1e6:.2f} M (at most 12 M)")

# The Object Pascal input (bench/make_input.sh --objpas): the same per byte, within 1.2 x.
objpas_dir = os.path.join(work, "objpas")
os.makedirs(objpas_dir)
shutil.copyfile(os.path.join(work, "OBJPAS.PP"), os.path.join(objpas_dir, "OBJPAS.PP"))
o = instructions([program, "OBJPAS.PP", "OUT.VMF"], objpas_dir, stdin_path=answer)
per_byte = (o / os.path.getsize(os.path.join(work, "OBJPAS.PP"))) / (
    counts["524,288 bytes"] / os.path.getsize(os.path.join(work, "BENCH.PAS")))
print(f"  {'Object Pascal':16} velmfmt {o / 1e6:8.3f} M   instructions per byte {per_byte:.3f} x the 524,288-byte input's")
target("Object Pascal input, instructions per byte", per_byte, 1.2, f"{per_byte:.3f} x the first input's (at most 1.2)")
target("32-byte program, instructions", counts["32-byte program"], 0.15e6,
       f"{counts['32-byte program'] / 1e6:.3f} M (at most 0.15 M)")

print("\ntargets")
for what, met, text in targets:
    print(f"  {'met ' if met else 'MISS'}  {what:40} {text}")
EOF
