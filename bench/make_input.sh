#!/usr/bin/env bash
# Writes a 524,288-byte benchmark input to stdout: the corpus files in byte order of their paths, each followed by CR LF, cut there.
#
# Usage: bench/make_input.sh [--objpas] [CORPUS]   (default: ../shared/corpus beside the project)
#   without --objpas: every .pas file of CORPUS (the Turbo Pascal input)
#   with --objpas:    every .pp file of CORPUS/objpas (the Object Pascal input); they hold
#                     fewer bytes, so the list is read again from its start until the size
# Fails (status 2) when the corpus gives fewer bytes (or no file at all).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
objpas=0
if [ "${1:-}" = "--objpas" ]; then objpas=1; shift; fi
corpus="${1:-${VELMORA_CORPUS:-$here/../shared/corpus}}"
[ -d "$corpus" ] || { echo "make_input.sh: no corpus at $corpus" >&2; exit 2; }
size=524288
tmp="$(mktemp)"
trap 'rm -f "$tmp" "$tmp.list"' EXIT
folder="$corpus" pattern='*.pas'
[ "$objpas" = 1 ] && folder="$corpus/objpas" pattern='*.pp'
[ -d "$folder" ] || { echo "make_input.sh: no folder $folder" >&2; exit 2; }
find "$folder" -type f -iname "$pattern" -print0 | LC_ALL=C sort -z >"$tmp.list"
rounds=1
if [ "$objpas" = 1 ] && [ -s "$tmp.list" ]; then
  # Enough rounds over the list for the size: each gives the files' bytes and a CR LF a file.
  once=$(( $(xargs -0 cat <"$tmp.list" | wc -c) + 2 * $(tr -cd '\0' <"$tmp.list" | wc -c) ))
  rounds=$(( size / once + 1 ))
fi
for ((round = 0; round < rounds; round++)); do
  while IFS= read -r -d '' file; do
    cat "$file"
    printf '\r\n'
  done <"$tmp.list"
done 2>/dev/null | head -c "$size" >"$tmp" || true
got=$(stat -c %s "$tmp")
if [ "$got" -ne "$size" ]; then
  echo "make_input.sh: the corpus gives only $got bytes" >&2
  exit 2
fi
cat "$tmp"
