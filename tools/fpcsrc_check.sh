#!/usr/bin/env bash
# Checks a built velmfmt on the installed Free Pascal sources: no failed run, tokens kept, output stable, optionally the same compiled code.
#
# Usage: tools/fpcsrc_check.sh [--dialect=D] [--compile=LIST] [--under=PATH] [--structure] [--jobs=N]
#                              [--fpcsrc=DIR] [--helper=PATH] VELMFMT
#   Over every *.pp, *.pas and *.inc file of DIR (default /usr/share/fpcsrc/3.2.2) of at most
#   524,288 bytes, each formatted under its own name with and without --keep-comments:
#     run       velmfmt ends with status 0 (no crash, no hang over 30 s, no refusal);
#     tokens    the output holds the original's Free Pascal tokens (words case-insensitively),
#               and with --keep-comments its comments as well;
#     stable    formatting the output again gives the same bytes.
#   --dialect=D      passed to every run (auto, tp or objpas; default auto)
#   --under=PATH     only the files under DIR/PATH (a folder or a file; may be repeated)
#   --compile=LIST   also the compile check on the files LIST names (one path a line, relative
#                    to DIR; # starts a comment): the original compiles with `fpc -a -s`, its
#                    folder's units and include files found, and the outputs compile to the same
#                    assembler text (positions aside; letter case counts), with and without
#                    --keep-comments. Only these files are measured then.
#   --structure      also list the files whose output does not show the block structure that
#                    the original's blocks have (tests/support/block_structure.h; information only)
#   --jobs=N         files measured at once (default 6)
#   --helper=PATH    the corpus_measure program (default build/rel/tests/corpus_measure)
# Prints the counts of each check and the failing files with the reason.
# Exit status: 0 when every check passed, 1 when some failed, 2 on a usage error.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
usage() { sed -n '4,23p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
jobs=6 helper="$here/build/rel/tests/corpus_measure" program="" fpcsrc=/usr/share/fpcsrc/3.2.2 dialect=auto
compile="" under=() structure=0
for arg in "$@"; do
  case "$arg" in
    --dialect=*) dialect=${arg#--dialect=} ;;
    --compile=*) compile=${arg#--compile=} ;;
    --under=*) under+=("${arg#--under=}") ;;
    --structure) structure=1 ;;
    --jobs=*) jobs=${arg#--jobs=} ;;
    --fpcsrc=*) fpcsrc=${arg#--fpcsrc=} ;;
    --helper=*) helper=${arg#--helper=} ;;
    -*) usage ;;
    *) [ -z "$program" ] || usage; program=$arg ;;
  esac
done
[ -n "$program" ] || usage
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "fpcsrc_check.sh: --jobs needs a positive number" >&2; exit 2; }
program=$(readlink -f "$program")
[ -x "$program" ] || { echo "fpcsrc_check.sh: $program is not an executable program" >&2; exit 2; }
[ -x "$helper" ] || { echo "fpcsrc_check.sh: no corpus_measure at $helper (build the tests first)" >&2; exit 2; }
[ -d "$fpcsrc" ] || { echo "fpcsrc_check.sh: no Free Pascal sources at $fpcsrc" >&2; exit 2; }
[ -z "$compile" ] || [ -r "$compile" ] || { echo "fpcsrc_check.sh: cannot read $compile" >&2; exit 2; }
[ -z "$compile" ] || command -v fpc >/dev/null || { echo "fpcsrc_check.sh: fpc is not installed" >&2; exit 2; }
[ -z "$compile" ] || compile=$(readlink -f "$compile")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$fpcsrc"
if [ -n "$compile" ]; then
  sed 's/#.*//; s/[[:space:]]*$//; /^$/d' "$compile" >"$work/list"
  extra=()
else
  [ "${#under[@]}" -gt 0 ] || under=(.)
  find "${under[@]}" -type f \( -name '*.pp' -o -name '*.pas' -o -name '*.inc' \) -size -524289c | sed 's|^\./||' |
    LC_ALL=C sort >"$work/list"
  extra=(--no-compile)
fi
tr '\n' '\0' <"$work/list" | xargs -0 -n 8 -P "$jobs" "$helper" "${extra[@]}" "--format-option=--dialect=$dialect" \
  "$program" "$work" >"$work/lines"

echo "velmfmt: $program --dialect=$dialect"
echo "sources: $fpcsrc, $(wc -l <"$work/list") files"
LC_ALL=C sort "$work/lines" | awk -F'\t' -v show="$structure" '
  BEGIN {
    n = split("run compile compile_kept_comments tokens tokens_kept_comments stable stable_kept_comments", prop, " ")
    for (i = 1; i <= n; i++) index_of[prop[i]] = i
  }
  $1 == "N" { nested[$2] = 1; nestedFiles++ }
  $1 == "R" { split($3, r, " "); for (i = 2; i <= n; i++) if (r[i - 1] != "na") applies[i]++; applies[1]++ }
  $1 == "W" && $3 == "structure" && !($2 in nested) { structure++; structureList = structureList "    " $2 ": " $4 "\n" }
  $1 == "W" && $3 !~ /^structure/ {
    reason = $0  # the reason may hold tabs (an assembler line): all after the third
    for (t = 0; t < 3; t++) reason = substr(reason, index(reason, "\t") + 1)
    gsub(/\t/, " ", reason)
    $4 = reason
    if ($4 ~ /^formatting the output: .*larger than 524,288 bytes/) {
      if (!(($2, "size") in seen)) { grown++; grownList = grownList "    " $2 "\n" }
      seen[$2, "size"] = 1
      next
    }
    k = ($4 ~ /^(formatting the output: )?velmfmt.* failed with status/) ? 1 : index_of[$3]
    if (($2, k) in seen) next
    seen[$2, k] = 1
    if ($2 in nested) { nestedFails[k]++; nestedWhy[k] = nestedWhy[k] "    " $2 ": " $4 "\n" }
    else { fails[k]++; why[k] = why[k] "    " $2 ": " $4 "\n" }
  }
  END {
    printf "%d files hold a comment inside a comment (Free Pascal nests them); their failures are counted apart\n", nestedFiles
    for (i = 1; i <= n; i++)
      if (applies[i]) printf "  %-22s %5d of %5d fail, and %d with nested comments\n", prop[i], fails[i], applies[i], nestedFails[i]
    printf "  %-22s %5d files whose blocks balance do not show them (--structure lists them)\n", "structure", structure
    if (grown) printf "\n%d outputs grew over 524,288 bytes, so they were not formatted again (the size limit):\n%s", grown, grownList
    for (i = 1; i <= n; i++) if (i in why) printf "\n%s fails:\n%s", prop[i], why[i]
    for (i = 1; i <= n; i++) if (i in nestedWhy) printf "\n%s fails (nested comments):\n%s", prop[i], nestedWhy[i]
    if (structure && show) printf "\nblock structure not shown (for information; not counted in the status):\n%s", structureList
    exit length(why) > 0
  }'
