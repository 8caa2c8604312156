#!/usr/bin/env bash
# Instructions per byte of formatting every corpus file as a text of its own (the engine in memory, one process), counted by callgrind.
#
# Usage: bench/corpus_cost.sh [--keep-comments] [--files] [SET...]
#   SET  tp, fpc or objpas (the folders of the corpus; default all three), or any file
#        or folder (its *.pas and *.pp files)
#   --keep-comments  format with comments kept
#   --files          also every text's own count (instructions, bytes, per byte, path)
# Environment: VELMORA_CORPUS (default ../shared/corpus beside the project),
#              BUILD (default build/bench-release, configured with -DVELMORA_BENCH=ON),
#              COST (an absolute path: the corpus_cost program of another build).
#
# The two 524,288-byte inputs of bench/make_input.sh are corpus files run together, and
# everything after a program's final `end.` is copied as it stands: they format one
# program each and measure little beyond that. Here every file is a text of its own,
# under its own name (which decides its dialect), so every byte is formatted. For each
# set: the instructions of formatting its texts, per byte, the fixed part that every text
# pays (an empty text: tables, streams), and the per-byte cost beyond that fixed part,
# which compares texts of different sizes; then the ratio of the Object Pascal corpus to
# the Turbo Pascal corpora (tp and fpc together).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
keep=()
files=0
sets=()
for arg in "$@"; do
  case "$arg" in
    --keep-comments) keep=(--keep-comments) ;;
    --files) files=1 ;;
    -*) echo "corpus_cost.sh: unknown option $arg" >&2; exit 2 ;;
    *) sets+=("$arg") ;;
  esac
done
[ ${#sets[@]} -gt 0 ] || sets=(tp fpc objpas)
corpus="${VELMORA_CORPUS:-$here/../shared/corpus}"
command -v valgrind >/dev/null || { echo "corpus_cost.sh: valgrind not installed" >&2; exit 2; }

if [ -n "${COST:-}" ]; then
  cost="$COST"
else
  build="${BUILD:-$here/build/bench-release}"
  if [ ! -f "$build/build.ninja" ] || ! grep -q '^VELMORA_BENCH:BOOL=ON' "$build/CMakeCache.txt"; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=ON >/dev/null
  fi
  cmake --build "$build" --target corpus_cost >/dev/null
  cost="$build/bench/corpus_cost"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# name<TAB>path for every set
: >"$work/sets"
for s in "${sets[@]}"; do
  case "$s" in
    tp | fpc | objpas) path="$corpus/$s" ;;
    *) path="$s" ;;
  esac
  [ -e "$path" ] || { echo "corpus_cost.sh: no $path" >&2; exit 2; }
  printf '%s\t%s\n' "$s" "$path" >>"$work/sets"
done

echo "program: $cost${keep:+ ${keep[*]}}; commit $(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo '?')"
while IFS=$'\t' read -r name path; do
  out="$work/$name.cg"
  "$cost" "${keep[@]}" --list "$path" >"$work/$name.list"
  valgrind --tool=callgrind --callgrind-out-file="$out" --log-file="$work/$name.log" \
    "$cost" "${keep[@]}" "$path" >/dev/null
  callgrind_annotate --inclusive=yes --threshold=100 "$out" >"$work/$name.annotated" 2>/dev/null
  if [ "$files" = 1 ]; then
    mkdir "$work/$name.each"
    # A dump before every text and after the last: dump k + 1 holds text k (and the
    # loop's few instructions between two texts).
    valgrind --tool=callgrind --dump-before='*FormatCorpusText*' --dump-before='*AfterTheTexts*' \
      --dump-instr=no --callgrind-out-file="$work/$name.each/cg" \
      --log-file="$work/$name.each.log" "$cost" "${keep[@]}" "$path" >/dev/null
  fi
done <"$work/sets"

python3 - "$work" "$files" <<'EOF'
import os, re, sys
work, files = sys.argv[1], sys.argv[2] == "1"
sets = [line.rstrip("\n").split("\t") for line in open(os.path.join(work, "sets"))]

def inclusive(name, function):
    for line in open(os.path.join(work, name + ".annotated")):
        m = re.match(r"\s*([\d,]+) .*::" + function + r"\(", line)
        if m:
            return int(m.group(1).replace(",", ""))
    sys.exit(f"corpus_cost.sh: no cost of {function} for {name}")

def texts(name):
    rows = [line.rstrip("\n").split(" ", 1) for line in open(os.path.join(work, name + ".list"))]
    return [(int(size), path) for size, path in rows if size.isdigit()]

rows = {}
print(f"\n{'set':24} {'files':>6} {'bytes':>10} {'instructions':>14} {'per byte':>9} {'fixed a text':>13} {'beyond it':>10}")
def show(label, n, size, total, fixed):
    beyond = (total - n * fixed) / size
    print(f"{label:24} {n:6} {size:10} {total / 1e6:12.2f} M {total / size:9.2f} {fixed / 1e3:11.2f} K {beyond:10.2f}")
    return total / size, beyond
for name, _ in sets:
    listed = texts(name)
    rows[name] = (len(listed), sum(size for size, _ in listed), inclusive(name, "FormatCorpusText"),
                  inclusive(name, "FormatEmptyText"))
    show(name, *rows[name])
if "tp" in rows and "fpc" in rows:
    n, size, total = (sum(rows[k][i] for k in ("tp", "fpc")) for i in range(3))
    rows["Turbo Pascal"] = (n, size, total, rows["tp"][3])
    show("Turbo Pascal (tp + fpc)", *rows["Turbo Pascal"])
    if "objpas" in rows:
        t = rows["Turbo Pascal"]
        o = rows["objpas"]
        per = (o[2] / o[1]) / (t[2] / t[1])
        beyond = ((o[2] - o[0] * o[3]) / o[1]) / ((t[2] - t[0] * t[3]) / t[1])
        print(f"\nobjpas / Turbo Pascal: {per:.3f} x per byte, {beyond:.3f} x beyond the fixed part")

if files:
    for name, _ in sets:
        folder = os.path.join(work, name + ".each")
        dumps = sorted((int(f.rsplit(".", 1)[1]), f) for f in os.listdir(folder) if re.fullmatch(r"cg\.\d+", f))[1:]
        counts = []
        for _, f in dumps:
            m = re.search(r"^totals: (\d+)", open(os.path.join(folder, f)).read(), re.M)
            counts.append(int(m.group(1)) if m else 0)
        listed = texts(name)
        if len(counts) != len(listed):
            sys.exit(f"corpus_cost.sh: {len(counts)} counts for {len(listed)} texts of {name}")
        print(f"\n{name}: every text (instructions, bytes, per byte, path)")
        for count, (size, path) in zip(counts, listed):
            print(f"{count:12} {size:8} {count / max(size, 1):9.2f}  {path}")
EOF
