#!/usr/bin/env python3
# Measures --keep-blank-lines over the corpus: the author's blank-line runs kept after a ";", and the empty lines that should not be there.
"""Usage: tools/blank_lines_measure.py VELMFMT [CORPUS] [--keep-comments] [--list]

Formats every *.pas and *.pp file under CORPUS (default ../shared/corpus beside the
checkout) three ways with `VELMFMT --stdout`: with the layout alone, with
--keep-blank-lines, and the latter's output once more (stability). Extra options after
--keep-comments go to every run. Input and output are compared on their code alone
(comments and blanks left out, letters in one case), so an empty line is "between the
same two tokens" when it stands before the same character of that code.

Counted:
  runs      the author's blank-line runs after a ";" (outside brackets) that stand
            before the next statement, declaration, member or case (not before a
            closing or middle word or a routine modifier)
  kept      those that come out as an empty line before the same token
  doubled   output places with two or more empty lines in a row
  added     output empty lines where the author had none and the layout alone puts none
  after     output empty lines right after an opening word (begin, repeat, try,
            record, object, class, of, asm, a visibility word) that the layout alone
            does not write
  before    output empty lines right before end, until, else, except or finally that
            the layout alone does not write
  unstable  outputs that change when formatted again with the same options
Exit status: 0 when kept >= 95 % of runs and every fault count is 0, else 1.
"""
import os
import subprocess
import sys

OPENING = {"BEGIN", "REPEAT", "TRY", "RECORD", "OBJECT", "CLASS", "OF", "ASM", "PRIVATE", "PUBLIC",
           "PROTECTED", "PUBLISHED", "STRICT"}
CLOSING = {"END", "UNTIL", "ELSE", "EXCEPT", "FINALLY"}
MODIFIERS = {"FAR", "NEAR", "VIRTUAL", "FORWARD", "EXTERNAL", "ASSEMBLER", "INTERRUPT", "EXPORT", "CDECL",
             "PASCAL", "STDCALL", "REGISTER", "INLINE", "OVERLOAD", "OVERRIDE", "ABSTRACT", "REINTRODUCE",
             "DYNAMIC", "MESSAGE", "STATIC", "PUBLIC", "EXPORT"}
BLANKS = " \t\r\n"
WORD = set("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_")


def line_ends(s):
    """Line ends in a run of blanks (CR LF, a lone CR or a lone LF each one)."""
    return s.count("\n") + s.replace("\r\n", "").count("\r")


def tokens(text, slashes):
    """The code tokens of text: (upper-case text, squeezed offset, blank lines before,
    longest run of empty lines before). Comments are gaps; directives are tokens."""
    out = []
    code = []
    i, n, squeezed = 0, len(text), 0
    while i < n:
        stretches = []  # line ends of each blank stretch of the gap
        run = 0
        while i < n:
            c = text[i]
            if c in BLANKS:
                j = i
                while j < n and text[j] in BLANKS:
                    j += 1
                run += line_ends(text[i:j])
                i = j
                continue
            end = -1
            if c == "{" and text[i + 1:i + 2] != "$":
                k = text.find("}", i + 1)
                end = n if k < 0 else k + 1
            elif text.startswith("(*", i) and text[i + 2:i + 3] != "$":
                k = text.find("*)", i + 2)
                end = n if k < 0 else k + 2
            elif slashes and text.startswith("//", i):
                k = text.find("\n", i)
                end = n if k < 0 else k
            if end < 0:
                break
            stretches.append(run)
            run = 0
            i = end
        stretches.append(run)
        if i >= n:
            break
        blank = any(r >= 2 for r in stretches)
        most = max(r - 1 for r in stretches)
        c = text[i]
        if c in WORD:
            j = i
            while j < n and text[j] in WORD:
                j += 1
        elif c == "'":
            j = i + 1
            while True:
                k = text.find("'", j)
                if k < 0:
                    j = n
                    break
                j = k + 1
                if text[j:j + 1] != "'":
                    break
                j += 1
        elif c == "{":
            k = text.find("}", i)
            j = n if k < 0 else k + 1
        elif text.startswith("(*", i):
            k = text.find("*)", i + 2)
            j = n if k < 0 else k + 2
        else:
            j = i + 1
        word = text[i:j]
        squeezed_word = "".join(ch for ch in word if ch not in BLANKS).upper()
        out.append((word.upper(), squeezed, blank, most))
        code.append(squeezed_word)
        squeezed += len(squeezed_word)
        i = j
    return out, "".join(code)


def counted_runs(toks):
    """Squeezed offsets of the input's blank-line runs that the measure counts."""
    depth = 0
    runs = set()
    for k, (word, offset, blank, _) in enumerate(toks):
        if k > 0 and blank and toks[k - 1][0] == ";" and depth == 0 and word not in CLOSING and word not in MODIFIERS:
            runs.add(offset)
        if word in ("(", "["):
            depth += 1
        elif word in (")", "]") and depth > 0:
            depth -= 1
    return runs


def empty_places(toks):
    return {t[1]: t for t in toks if t[2]}


def run(program, path, options):
    with open(path, "rb") as f:
        data = f.read()
    result = subprocess.run([program, "--stdout", "--no-config", *options], input=data, capture_output=True, timeout=60)
    return result.stdout


def text_of(data):
    return data.decode("latin-1")


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    flags = [a for a in argv if a.startswith("--")]
    if not args or "--help" in flags:
        print(__doc__)
        return 2
    program = os.path.abspath(args[0])
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    corpus = args[1] if len(args) > 1 else os.path.join(here, "..", "shared", "corpus")
    extra = ["--keep-comments"] if "--keep-comments" in flags else []
    listing = "--list" in flags
    files = []
    for root, _, names in os.walk(corpus):
        for name in names:
            if name.lower().endswith((".pas", ".pp")):
                files.append(os.path.join(root, name))
    files.sort()
    totals = dict(runs=0, kept=0, doubled=0, added=0, after=0, before=0, unstable=0, misaligned=0)
    for path in files:
        source = open(path, "rb").read()
        plain = run(program, path, extra)
        kept = run(program, path, extra + ["--keep-blank-lines"])
        again = subprocess.run([program, "--stdout", "--no-config", *extra, "--keep-blank-lines"], input=kept,
                               capture_output=True, timeout=60).stdout
        # "//" begins a comment where the formatter reads it as one (Free Pascal files).
        for slashes in (path.lower().endswith(".pp"), not path.lower().endswith(".pp")):
            t_in, code_in = tokens(text_of(source), slashes)
            t_plain, code_plain = tokens(text_of(plain), slashes)
            t_out, code_out = tokens(text_of(kept), slashes)
            if code_in == code_plain == code_out:
                break
        found = dict(runs=0, kept=0, doubled=0, added=0, after=0, before=0, unstable=0, misaligned=0)
        if again != kept:
            found["unstable"] = 1
        # The places are compared by the code before them: the same code on all three sides.
        if not (code_in == code_plain == code_out):
            found["misaligned"] = 1
        runs = counted_runs(t_in)
        authored = {t[1] for t in t_in if t[2]}
        layout = {t[1] for t in t_plain if t[2]}
        out_places = empty_places(t_out)
        found["runs"] = len(runs)
        found["kept"] = len(runs & set(out_places))
        found["doubled"] = sum(1 for t in t_out if t[3] >= 2)
        by_offset = {t[1]: k for k, t in enumerate(t_out)}
        # Inside an assembler block the words are operands ("PUBLIC" of a segment).
        in_asm, inside = [], False
        for t in t_out:
            in_asm.append(inside)
            if t[0] == "ASM":
                inside = True
            elif t[0] == "END":
                inside = False
        for offset in out_places:
            if offset in layout:
                continue
            if offset not in authored:
                found["added"] += 1
            k = by_offset[offset]
            if k > 0 and t_out[k - 1][0] in OPENING and not in_asm[k - 1]:
                found["after"] += 1
            if t_out[k][0] in CLOSING:
                found["before"] += 1
        if listing and (found["kept"] < found["runs"] or any(found[k] for k in ("doubled", "added", "after", "before", "unstable", "misaligned"))):
            print(os.path.relpath(path, corpus), " ".join(f"{k}={v}" for k, v in found.items() if v))
        for k in totals:
            totals[k] += found[k]
    share = 100.0 * totals["kept"] / totals["runs"] if totals["runs"] else 100.0
    print(f"files {len(files)}{' (comments kept)' if extra else ''}")
    print(f"runs after ';' {totals['runs']}, kept {totals['kept']} ({share:.2f} %)")
    print(" ".join(f"{k} {totals[k]}" for k in ("doubled", "added", "after", "before", "unstable", "misaligned")))
    faults = sum(totals[k] for k in ("doubled", "added", "after", "before", "unstable"))
    return 0 if share >= 95.0 and faults == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
