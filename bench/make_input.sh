#!/usr/bin/env bash
# Writes the 524,288-byte benchmark input to stdout: every .pas file of the corpus in byte order of its path, each followed by CR LF, cut there.
#
# Usage: bench/make_input.sh [CORPUS]   (default: ../shared/corpus beside the project)
# Fails (status 2) when the corpus gives fewer bytes.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
corpus="${1:-${VELMORA_CORPUS:-$here/../shared/corpus}}"
[ -d "$corpus" ] || { echo "make_input.sh: no corpus at $corpus" >&2; exit 2; }
size=524288
tmp="$(mktemp)"
trap 'rm -f "$tmp"' EXIT
find "$corpus" -type f -iname '*.pas' -print0 | LC_ALL=C sort -z |
  while IFS= read -r -d '' file; do
    cat "$file"
    printf '\r\n'
  done 2>/dev/null | head -c "$size" >"$tmp" || true
got=$(stat -c %s "$tmp")
if [ "$got" -ne "$size" ]; then
  echo "make_input.sh: the corpus gives only $got bytes" >&2
  exit 2
fi
cat "$tmp"
