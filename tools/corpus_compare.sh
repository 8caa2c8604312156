#!/usr/bin/env bash
# Formats every corpus file with two builds of velmfmt under two option sets and reports every output that differs.
#
# Usage: tools/corpus_compare.sh OLD_VELMFMT NEW_VELMFMT [-- EXTRA_NEW_ARGS... | --both EXTRA_ARGS...]
#   Each .pas and .pp file under $VELMORA_CORPUS (default ../shared/corpus) is formatted by both
#   programs with the default settings and with "-k2 -v1 -s4 -p-" (the classic run, answer
#   piped), and the output files, exit statuses and console texts (standard output,
#   progress redraws included, and standard error) are compared byte for byte.
#   EXTRA_NEW_ARGS are given to the new program only (for example --keep-comments, to
#   see what an option changes); EXTRA_ARGS after --both to both programs (for example
#   --keep-comments, to compare two builds' kept-comment outputs).
# Exit status: 0 when every output is the same, 1 when one differs, 2 on a usage error
# (also when either program refuses a command line the comparison would give it).
set -euo pipefail

[ $# -ge 2 ] || { sed -n '4,12p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
old=$(readlink -f "$1"); new=$(readlink -f "$2"); shift 2
extra=()
both=()
if [ "${1:-}" = "--" ]; then shift; extra=("$@"); fi
if [ "${1:-}" = "--both" ]; then shift; both=("$@"); fi
here="$(cd "$(dirname "$0")/.." && pwd)"
corpus="${VELMORA_CORPUS:-$here/../shared/corpus}"
[ -x "$old" ] && [ -x "$new" ] || { echo "corpus_compare.sh: both programs must be executable" >&2; exit 2; }
[ -d "$corpus" ] || { echo "corpus_compare.sh: no corpus at $corpus" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
find "$corpus" -type f \( -iname '*.pas' -o -iname '*.pp' \) -print0 | LC_ALL=C sort -z >"$work/list"

# One file, one option set, one program: the output bytes and the exit status.
format_one() {  # program tag source options...
  local program=$1 tag=$2 src=$3; shift 3
  local dir; dir=$(mktemp -d "$work/run.XXXXXX")
  # The classic run names its input; a .pp file keeps its extension (in.pp), which
  # the program takes as given instead of adding .pas.
  local input=in.pas
  case "${src,,}" in *.pp) input=in.pp ;; esac
  cp "$src" "$dir/$input"
  local status=0
  (cd "$dir" && printf y | "$program" "$input" out.vmf "$@" >"$dir/console" 2>"$dir/err") || status=$?
  { cat "$dir/out.vmf" 2>/dev/null; printf '\n[status %s]\n[console]\n' "$status"; cat "$dir/console" "$dir/err"; } >"$dir/$tag"
  echo "$dir/$tag"
}
export -f format_one
export work

compare_one() {  # source
  local src=$1 set a b
  shift
  for set in default other; do
    local opts=()
    [ "$set" = other ] && opts=(-k2 -v1 -s4 -p-)
    a=$(format_one "$OLD" old "$src" "${opts[@]}" "${BOTH[@]}")
    b=$(format_one "$NEW" new "$src" "${opts[@]}" "${BOTH[@]}" "${EXTRA[@]}")
    if ! cmp -s "$a" "$b"; then echo "DIFF [$set] $src"; fi
    rm -rf "$(dirname "$a")" "$(dirname "$b")"
  done
}
export -f compare_one
export OLD="$old" NEW="$new"
EXTRA="${extra[*]:-}"; BOTH="${both[*]:-}"; export EXTRA BOTH
# Arrays do not cross the export; the extra arguments are words without blanks.
compare_one_words() {
  local EXTRA_WORDS BOTH_WORDS
  read -r -a EXTRA_WORDS <<<"$EXTRA"; EXTRA=("${EXTRA_WORDS[@]}")
  read -r -a BOTH_WORDS <<<"$BOTH"; BOTH=("${BOTH_WORDS[@]}")
  compare_one "$1"
}
export -f compare_one_words

# A command line both programs refuse (status 2, the help screen) would compare equal
# on every file: make sure each is accepted first.
printf 'program a;\nbegin\nend.\n' >"$work/probe.pas"
for set in "" "-k2 -v1 -s4 -p-"; do
  for program in old new; do
    words="$set $BOTH"; [ "$program" = new ] && words="$words $EXTRA"
    read -r -a args <<<"$words"
    dir=$(mktemp -d "$work/probe.XXXXXX")
    cp "$work/probe.pas" "$dir/in.pas"
    status=0
    (cd "$dir" && printf y | "${!program}" in.pas out.vmf "${args[@]}" >/dev/null 2>&1) || status=$?
    if [ "$status" = 2 ]; then
      echo "corpus_compare.sh: the $program program refuses the command line: in.pas out.vmf$([ ${#args[@]} -gt 0 ] && printf ' %s' "${args[@]}")" >&2
      exit 2
    fi
  done
done

xargs -0 -n1 -P "$(nproc)" bash -c 'compare_one_words "$0"' <"$work/list" >"$work/diffs"
count=$(tr -cd '\0' <"$work/list" | wc -c)
if [ -s "$work/diffs" ]; then
  LC_ALL=C sort "$work/diffs"
  echo "corpus_compare: $(wc -l <"$work/diffs") of $((count * 2)) outputs differ"
  exit 1
fi
echo "corpus_compare: all $((count * 2)) outputs identical ($count files, 2 option sets)"
