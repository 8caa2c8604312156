#!/usr/bin/env bash
# Measures a built velmfmt on the Free Pascal test corpus: same compiled code, tokens kept, output stable, block structure shown.
#
# Usage: tools/objpas_report.sh [--all] [--write-excused] [--objpas=DIR] [--jobs=N] [--helper=PATH] VELMFMT
#   Over every *.pp of $VELMORA_CORPUS/objpas (default ../shared/corpus beside the project):
#     compile    the original compiles with `fpc -a -s` (units and include files from the
#                corpus folder): the output compiles to the same assembler text (comments,
#                .file, .loc and line labels aside; letter case counts), with the default
#                settings and with --keep-comments;
#     tokens     the output holds the original's Free Pascal tokens (words case-insensitively),
#                and with --keep-comments its comments as well;
#     stable     formatting the output again gives the same bytes (with and without --keep-comments);
#     structure  the original's blocks balance: the output's indentation shows them (the
#                originals' own figure beside it); the rule is in tests/support/block_structure.h.
#   --all             the Turbo Pascal corpora tp/ and fpc/ as well (*.pas; no compile check,
#                     comments read as Turbo Pascal reads them)
#   --write-excused   with --all: writes tests/e2e/excused_PROPERTY.txt, the files each corpus
#                     test lets fail, from this run
#   --objpas=DIR      the *.pp files of DIR instead (another set of Free Pascal tests)
#   --jobs=N          files measured at once (default 8)
#   --helper=PATH     the corpus_measure program (default build/rel/tests/corpus_measure)
# Exit status: 0 when measured (failures are figures, not errors), 2 on a usage error.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
usage() { sed -n '4,22p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
all=0 write=0 jobs=8 helper="$here/build/rel/tests/corpus_measure" program="" objpas=""
for arg in "$@"; do
  case "$arg" in
    --all) all=1 ;;
    --write-excused) write=1 ;;
    --jobs=*) jobs=${arg#--jobs=} ;;
    --objpas=*) objpas=${arg#--objpas=} ;;
    --helper=*) helper=${arg#--helper=} ;;
    -*) usage ;;
    *) [ -z "$program" ] || usage; program=$arg ;;
  esac
done
[ -n "$program" ] || usage
[ "$write" = 0 ] || [ "$all" = 1 ] || { echo "objpas_report.sh: --write-excused needs --all" >&2; exit 2; }
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "objpas_report.sh: --jobs needs a positive number" >&2; exit 2; }
program=$(readlink -f "$program")
[ -x "$program" ] || { echo "objpas_report.sh: $program is not an executable program" >&2; exit 2; }
[ -x "$helper" ] || { echo "objpas_report.sh: no corpus_measure at $helper (build the tests first)" >&2; exit 2; }
command -v fpc >/dev/null || { echo "objpas_report.sh: fpc is not installed" >&2; exit 2; }
corpus="${VELMORA_CORPUS:-$here/../shared/corpus}"
if [ -n "$objpas" ]; then
  [ "$all" = 0 ] || { echo "objpas_report.sh: --objpas and --all do not go together" >&2; exit 2; }
  [ -d "$objpas" ] || { echo "objpas_report.sh: no folder $objpas" >&2; exit 2; }
  objpas=$(readlink -f "$objpas")
  corpus=$(dirname "$objpas") objpas=$(basename "$objpas")
else
  [ -d "$corpus/objpas" ] || { echo "objpas_report.sh: no corpus at $corpus" >&2; exit 2; }
  corpus=$(readlink -f "$corpus") objpas=objpas
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
properties=(compile compile_kept_comments tokens tokens_kept_comments stable stable_kept_comments structure structure_as_written)

# One part of the corpus: the helper's lines for each file, a few files a process.
measure() {  # folder pattern helper-options...
  local folder=$1 pattern=$2; shift 2
  (cd "$corpus" && find "$folder" -type f -iname "$pattern" -print0 | LC_ALL=C sort -z |
    xargs -0 -n 8 -P "$jobs" "$helper" "$@" "$program" "$work") >>"$work/lines"
}
measure "$objpas" '*.pp'
if [ "$all" = 1 ]; then
  measure tp '*.pas' --no-compile --turbo-pascal
  measure fpc '*.pas' --no-compile --turbo-pascal
fi

echo "velmfmt: $program"
# The counts per part of the corpus and property, then the failing files with the reason.
LC_ALL=C sort "$work/lines" | awk -F'\t' -v names="${properties[*]}" -v first="$objpas" '
  BEGIN { n = split(names, prop, " "); split(first " tp fpc", order, " ") }
  $1 == "R" {
    part = $2; sub(/\/.*/, "", part); parts[part] = 1; files[part]++
    split($3, r, " ")
    for (i = 1; i <= n; i++) { if (r[i] != "na") applies[part, i]++; if (r[i] == "pass") passes[part, i]++ }
  }
  $1 == "W" {
    part = $2; sub(/\/.*/, "", part)
    why[part, $3] = why[part, $3] "    " $2 ": " $4 "\n"
  }
  END {
    for (k = 1; k <= 3; k++) {
      part = order[k]
      if (!(part in parts)) continue
      printf "\n%s: %d files\n", part, files[part]
      for (i = 1; i <= n; i++) {
        a = applies[part, i] + 0
        if (a == 0) continue
        printf "  %-22s %4d of %4d (%5.1f %%)\n", prop[i], passes[part, i], a, 100 * passes[part, i] / a
      }
    }
    for (k = 1; k <= 3; k++)
      for (i = 1; i <= n; i++)
        if (((part = order[k]) in parts) && ((part, prop[i]) in why)) printf "\n%s, %s fails:\n%s", part, prop[i], why[part, prop[i]]
  }'
echo
echo "compile: files whose original compiles; structure: files whose original blocks balance"

if [ "$write" = 1 ]; then
  for p in "${properties[@]}"; do
    [ "$p" = structure_as_written ] && continue
    awk -F'\t' -v p="$p" '$1 == "W" && $3 == p { print $2 }' "$work/lines" | LC_ALL=C sort >"$here/tests/e2e/excused_$p.txt"
  done
  echo "wrote tests/e2e/excused_*.txt"
fi
