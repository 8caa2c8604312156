#!/usr/bin/env python3
"""tools/width_check.py: lines over --width in a corpus's formatted output, by kind, with tokens and stability checked.

Usage: tools/width_check.py VELMFMT CORPUS_FOLDER WIDTH [extra velmfmt options...]

Formats every *.pas and *.pp file under CORPUS_FOLDER with `--stdout --lf --width=WIDTH`
(and the extra options), and without --width, and reports:
  - the lines longer than WIDTH, by kind: a single long token (no space outside its
    literals after the indentation), a comment, a directive, an assembler block's line,
    a line after the final "end." kept as it stands in the input, other (a line the
    breaker should have broken);
  - the same count without --width, for comparison;
  - files whose broken lines, joined again, do not give the unbroken output (tokens
    changed), and files whose output formatted again changes (not stable).
Exit status 1 when a line of kind "other", a token change or an unstable file is found.
"""
import concurrent.futures
import os
import re
import subprocess
import sys


def run(prog, args, data):
    r = subprocess.run([prog, "--stdout", "--lf", "--no-config"] + args, input=data, capture_output=True, timeout=60)
    return r.returncode, r.stdout


# "asm" as a line's last code word, comments after it allowed.
ASM_LINE = re.compile(rb"(^|\s)asm(\s*(\{[^}]*\}|\(\*.*?\*\)))*\s*$", re.IGNORECASE)
CLOSERS = {b"{": b"}", b"(*": b"*)", b"'": b"'"}


def scan_line(line, state):
    """Follows one line from state (None, or the closer of a comment or literal left open):
    (end state, has a comment, has a directive, has a space between code tokens,
    begins inside a literal or ends inside one)."""
    comment = directive = spaced = False
    literal = state == b"'"
    i, n = 0, len(line)
    if state is not None:
        j = line.find(state)
        if j < 0:
            return state, state != b"'", False, False, literal
        comment = state != b"'"
        i = j + len(state)
    else:
        i = len(line) - len(line.lstrip(b" "))
    while i < n:
        c = line[i:i + 1]
        opener = b"(*" if line.startswith(b"(*", i) else c
        if opener in CLOSERS:
            if opener != b"'":
                if line.startswith(b"$", i + len(opener)):
                    directive = True
                else:
                    comment = True
            j = line.find(CLOSERS[opener], i + len(opener))
            if j < 0:
                return CLOSERS[opener], comment, directive, spaced, literal or opener == b"'"
            i = j + len(CLOSERS[opener])
        elif line.startswith(b"//", i):
            comment = True
            break
        else:
            # A space before a closing bracket, ";" or "," stays beside the token.
            if c == b" " and line[i + 1:i + 2] not in (b")", b"]", b";", b",", b" ", b""):
                spaced = True
            i += 1
    return None, comment, directive, spaced, literal


FINAL_END = re.compile(rb"^\s*end\s*\.\s*$", re.IGNORECASE)


def classify(lines, width, input_lines=frozenset()):
    """Counts of the lines over width by kind; comment, literal and assembler state followed line by line.
    A line after the first "end." line that stands in the input as it is counts as kept (the text after a
    program's final END is copied as it stands)."""
    counts = {"token": 0, "comment": 0, "directive": 0, "asm": 0, "kept": 0, "other": 0}
    in_asm = False
    state = None
    after_end = False
    for line in lines:
        if state is None and FINAL_END.match(line):
            after_end = True
        word = line.strip().lower()
        state, comment, directive, spaced, literal = scan_line(line, state)
        was_asm = in_asm
        if not in_asm and ASM_LINE.search(line):
            in_asm = True
        elif in_asm and (word == b"end" or word.startswith(b"end;") or word.startswith(b"end ")):
            in_asm = False
        if len(line) <= width:
            continue
        if after_end and line.rstrip(b"\r") in input_lines:
            counts["kept"] += 1
        elif was_asm or in_asm:
            counts["asm"] += 1
        elif directive:
            counts["directive"] += 1
        elif comment:
            counts["comment"] += 1
        elif literal or not spaced:
            counts["token"] += 1  # literals the reader runs over line ends included
        else:
            counts["other"] += 1
    return counts


def rejoins(plain, broken):
    """Whether the broken output's lines, joined again, give the plain output."""
    p = plain.split(b"\n")
    b = broken.split(b"\n")
    k = 0
    for line in p:
        if k >= len(b):
            return False
        built = b[k]
        k += 1
        while len(built) < len(line) and k < len(b):
            piece = b[k].lstrip(b" ")
            rest = line[len(built):]
            gap = rest[:len(rest) - len(rest.lstrip(b" "))]
            if not line.startswith(built + gap + piece):
                return False
            built += gap + piece
            k += 1
        if built != line:
            return False
    return k == len(b)


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    prog, folder, width = sys.argv[1], sys.argv[2], int(sys.argv[3])
    extra = sys.argv[4:]
    files = []
    for root, _, names in os.walk(folder):
        files += [os.path.join(root, f) for f in names if f.endswith((".pas", ".pp"))]
    files.sort()
    total = {"token": 0, "comment": 0, "directive": 0, "asm": 0, "kept": 0, "other": 0}
    before_total = 0
    changed = unstable = broken_tokens = 0
    faults = []
    def outputs(path):
        with open(path, "rb") as f:
            data = f.read()
        rc0, plain = run(prog, extra, data)
        rc1, wrapped = run(prog, extra + ["--width=%d" % width], data)
        rc2, again = run(prog, extra + ["--width=%d" % width], wrapped) if rc1 == 0 else (1, b"")
        return path, data, rc0, plain, rc1, wrapped, rc2, again

    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        results = list(pool.map(outputs, files))
    for path, data, rc0, plain, rc1, wrapped, rc2, again in results:
        if rc0 != 0 or rc1 != 0:
            continue
        before_total += sum(1 for l in plain.split(b"\n") if len(l) > width)
        counts = classify(wrapped.split(b"\n"), width, frozenset(l.rstrip(b"\r") for l in data.split(b"\n")))
        for k in total:
            total[k] += counts[k]
        if counts["other"]:
            faults.append("%s: %d lines of kind other" % (path, counts["other"]))
        if wrapped != plain:
            changed += 1
            if not rejoins(plain, wrapped):
                broken_tokens += 1
                faults.append("%s: the broken lines do not join to the unbroken output" % path)
        if rc2 != 0 or again != wrapped:
            unstable += 1
            faults.append("%s: formatted again it changes" % path)
    over = sum(total.values())
    print("width %d%s over %s: %d files, %d changed by the width" % (
        width, (" " + " ".join(extra)) if extra else "", folder, len(files), changed))
    print("  lines over the width without --width: %d; with it: %d" % (before_total, over))
    print("  by kind: single token %d, comment %d, directive %d, assembler %d, kept after the final end %d, other %d" % (
        total["token"], total["comment"], total["directive"], total["asm"], total["kept"], total["other"]))
    print("  files whose tokens changed: %d; files not stable: %d" % (broken_tokens, unstable))
    for f in faults[:40]:
        print("    " + f)
    return 1 if total["other"] or broken_tokens or unstable else 0


if __name__ == "__main__":
    sys.exit(main())
