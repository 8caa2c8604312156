#!/usr/bin/env bash
# Many files at once: one velmfmt --check --keep-comments call over the corpus against ptop run once per file under xargs -P.
#
# Usage: bench/many_files.sh [ROUNDS]   (ROUNDS: timed rounds of each side, default 5)
# Environment: VELMORA_CORPUS (default ../shared/corpus beside the project),
#              BUILD (default build/bench-release), PTOP_TIMEOUT (seconds, default 10),
#              PTOP_BLOCKS (ulimit -f for ptop's output, default 20000).
#
# ptop never stops writing on a few corpus files, so it always runs with its output
# capped and a timeout; a first, untimed pass finds the files it finishes (status 0),
# and only those are timed, on both sides.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-5}"
if ! [[ "$rounds" =~ ^[0-9]+$ ]] || [ "$rounds" -lt 1 ]; then
  echo "many_files.sh: ROUNDS must be a whole number of at least 1 (got '$rounds')" >&2
  exit 2
fi
timeout_s="${PTOP_TIMEOUT:-10}"
blocks="${PTOP_BLOCKS:-20000}"
procs="$(nproc)"
name=many_files.sh
. "$here/bench/setup.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/out"

# One ptop run: its output capped, a timeout, the output file named by the input's position.
cat >"$work/ptop1.sh" <<'SCRIPT'
#!/usr/bin/env bash
out="$1"; shift
for f in "$@"; do
  name="$out/$(printf '%s' "$f" | md5sum | cut -c1-16).pp"
  if (ulimit -f "$PTOP_BLOCKS"; timeout "$PTOP_TIMEOUT" ptop "$f" "$name") >/dev/null 2>&1; then
    [ -n "${FINISHED:-}" ] && printf '%s\0' "$f"
  fi
  rm -f "$name"
done
exit 0
SCRIPT
chmod +x "$work/ptop1.sh"
export PTOP_BLOCKS="$blocks" PTOP_TIMEOUT="$timeout_s"

find "$corpus" -type f \( -iname '*.pas' -o -iname '*.pp' \) -print0 | LC_ALL=C sort -z >"$work/all"
total=$(tr -cd '\0' <"$work/all" | wc -c)

echo "cores: $procs; corpus files: $total; ptop: timeout ${timeout_s}s, output capped at $blocks blocks"
echo "finding the files ptop finishes (untimed)..."
FINISHED=1 xargs -0 -P "$procs" -n 1 "$work/ptop1.sh" "$work/out" <"$work/all" 2>/dev/null | LC_ALL=C sort -z >"$work/kept"
kept=$(tr -cd '\0' <"$work/kept" | wc -c)
echo "files ptop finishes: $kept (left out of both sides: $((total - kept)))"
mapfile -d '' files <"$work/kept"

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/velmfmt.times"
: >"$work/ptop.times"
for ((r = 1; r <= rounds; r++)); do
  start=$(now)
  status=0
  "$program" --check --keep-comments --no-config "${files[@]}" >"$work/changed" 2>"$work/errors" || status=$?
  end=$(now)
  if [ "$status" -gt 1 ]; then
    echo "many_files.sh: velmfmt ended with status $status:" >&2
    cat "$work/errors" >&2
    exit 1
  fi
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }' >>"$work/velmfmt.times"

  start=$(now)
  xargs -0 -P "$procs" -n 1 "$work/ptop1.sh" "$work/out" <"$work/kept" 2>/dev/null
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }' >>"$work/ptop.times"
done

v=$(median <"$work/velmfmt.times")
p=$(median <"$work/ptop.times")
echo "velmfmt --check --keep-comments, one call ($(wc -l <"$work/changed") of $kept would change, $(wc -l <"$work/errors") failed):"
printf '  median of %d: %.3f s\n' "$rounds" "$v"
echo "ptop once per file, xargs -P $procs:"
printf '  median of %d: %.3f s\n' "$rounds" "$p"
awk -v v="$v" -v p="$p" 'BEGIN { printf "velmfmt / ptop: %.4f (target: at most 0.1)\n", v / p }'
