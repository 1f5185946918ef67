#!/usr/bin/env python3
"""Where the designer puts the controls of form files, beside where the files say they are.

    bench/layout_fidelity.py QEVPLAN FORM_OR_DIR... [--tol 2] [--worst 20] [-j 8] [--lcl ORACLE]

The IDE that wrote a form file wrote each control's bounds after its own layout, so a faithful
layout puts every control where its file says. For each form (a folder stands for the .dfm and
.lfm files in it), `QEVPLAN inspect FORM` gives the bounds of every component as the designer
laid them out; the file gives Left, Top, Width and Height of each object it names them for. An
object counts when the file gives it a Width or a Height (non-visual components store only
their place on the design surface) and it isn't the form itself (its Left and Top are a place
on the screen); it agrees when each bound the file gives is within --tol pixels. Names that
occur more than once in a file are left out. Files are only read.

With --lcl (the oracle.sh of the LCL layout reference, built), each .lfm form is also laid out
by the LCL itself (on a copy, as its designer does, at the size the file gives), and the same
controls are counted for it: where the LCL puts a control elsewhere than its file says, the
file was written by another LCL or font, and no faithful layout can agree with it. The report
then splits the .lfm controls by who agrees with the file, and the worst list leaves out the
controls that the LCL misses too and shows the LCL's bounds beside ours.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

BOUNDS = ("Left", "Top", "Width", "Height")
HEAD = re.compile(rb"^\s*(object|inherited|inline)\s+(?:([A-Za-z_][\w]*)\s*:\s*)?([\w.]+)", re.I)
BOUND = re.compile(rb"^\s*(Left|Top|Width|Height)\s*=\s*(-?\d+)\s*$", re.I)
END = re.compile(rb"^\s*end\s*$", re.I)


def file_bounds(path):
    """{name: (class, {bound: value})} for the objects of the file, and the root's name."""
    objects, stack, root, seen, repeated = {}, [], None, set(), set()
    depth_of_value = 0  # inside a collection or a multi-line value, bounds belong to items
    with open(path, "rb") as f:
        for raw in f:
            line = raw.rstrip(b"\r\n")
            if depth_of_value:
                depth_of_value += line.count(b"<") + line.count(b"(") - line.count(b">") - line.count(b")")
                depth_of_value = max(depth_of_value, 0)
                continue
            m = HEAD.match(line)
            if m:
                name = (m.group(2) or b"").decode("latin-1")
                stack.append(name)
                if root is None:
                    root = name
                if name:
                    key = name.lower()
                    (repeated if key in seen else seen).add(key)
                    objects.setdefault(key, (m.group(3).decode("latin-1"), {}))
                continue
            if END.match(line):
                if stack:
                    stack.pop()
                continue
            opened = line.count(b"<") + line.count(b"(") - line.count(b">") - line.count(b")")
            if b"=" in line and opened > 0:
                depth_of_value = opened
                continue
            m = BOUND.match(line)
            if m and stack and stack[-1]:
                objects[stack[-1].lower()][1][m.group(1).decode().capitalize()] = int(m.group(2))
    for key in repeated:
        objects.pop(key, None)
    return objects, (root or "").lower()


def designer_bounds(qevplan, path):
    out = subprocess.run([qevplan, "inspect", path], capture_output=True).stdout.decode("utf-8", "replace")
    bounds = {}
    for row in out.splitlines():
        fields = row.split("\t")
        if len(fields) < 2:
            continue
        comp, _, prop = fields[0].rpartition(".")
        if prop in BOUNDS and "." not in comp:
            try:
                bounds.setdefault(comp.lower(), {})[prop] = int(fields[-1])
            except ValueError:
                pass
    return bounds


def lcl_bounds(oracle, path):
    """{name: {bound: value}} of every control as the LCL lays the form out, None when it can't."""
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, os.path.basename(path))
        shutil.copyfile(path, copy)
        run = subprocess.run([oracle, "--design", "--font", "Sans Serif,9", copy], capture_output=True, timeout=120)
    if run.returncode != 0:
        return None
    bounds = {}
    for row in run.stdout.decode("utf-8", "replace").splitlines():
        fields = row.split("\t")
        if fields[0] == "@" and len(fields) > 10:
            bounds[fields[2].lower()] = dict(zip(BOUNDS, map(int, fields[7:11])))
    return bounds


def agrees(given, have, tol):
    return have is not None and all(b in have and abs(have[b] - v) <= tol for b, v in given.items())


def check(qevplan, path, tol, oracle):
    objects, root = file_bounds(path)
    ours = designer_bounds(qevplan, path)
    lcl = lcl_bounds(oracle, path) if oracle and path.lower().endswith(".lfm") else None
    rows = []
    for name, (cls, given) in objects.items():
        if name == root or not ("Width" in given or "Height" in given):
            continue
        have = ours.get(name)
        theirs = lcl.get(name) if lcl is not None else None
        rows.append((name, cls, given, have, agrees(given, have, tol), theirs,
                     agrees(given, theirs, tol) if lcl is not None else None))
    return path, rows


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("qevplan")
    ap.add_argument("forms", nargs="+")
    ap.add_argument("--tol", type=int, default=2)
    ap.add_argument("--worst", type=int, default=20)
    ap.add_argument("-j", type=int, default=os.cpu_count() or 4)
    ap.add_argument("--by-file", action="store_true", help="one row per file")
    ap.add_argument("--lcl", metavar="ORACLE", help="the LCL layout reference's oracle.sh, to lay .lfm forms out beside")
    args = ap.parse_args()
    files = []
    for f in args.forms:
        if os.path.isdir(f):
            files += sorted(os.path.join(f, n) for n in os.listdir(f) if n.lower().endswith((".dfm", ".lfm")))
        else:
            files.append(f)
    with concurrent.futures.ThreadPoolExecutor(args.j) as pool:
        results = list(pool.map(lambda p: check(args.qevplan, p, args.tol, args.lcl), files))
    totals = {}
    misses = []
    split = {}  # (we agree, the LCL agrees) -> controls of .lfm forms the LCL laid out
    for path, rows in results:
        for r in rows:
            if r[6] is not None:
                split[(r[4], r[6])] = split.get((r[4], r[6]), 0) + 1
        ext = os.path.splitext(path)[1].lower()
        n, a = totals.get(ext, (0, 0))
        agree = sum(r[4] for r in rows)
        totals[ext] = (n + len(rows), a + agree)
        if args.by_file and rows:
            print(f"{os.path.basename(path)}\t{len(rows)}\t{agree}\t{100.0 * agree / len(rows):.1f}%")
        misses += [(os.path.basename(path),) + r for r in rows if not r[4] and r[6] is not False]

    def err(r):
        given, have = r[3], r[4]
        if have is None:
            return 10**6
        return max(abs(have.get(b, 10**6) - v) for b, v in given.items())

    misses.sort(key=err, reverse=True)
    if args.worst:
        print("worst (file, control, class, file's bounds, designer's):")
        for m in misses[: args.worst]:
            given = " ".join(f"{b[0]}{m[3][b]}" for b in BOUNDS if b in m[3])
            have = " ".join(f"{b[0]}{m[4][b]}" for b in BOUNDS if m[4] and b in m[4]) if m[4] else "missing"
            lcl = ""
            if m[7] is not None:
                lcl = "\tLCL " + (" ".join(f"{b[0]}{m[6][b]}" for b in BOUNDS if b in m[6]) if m[6] else "missing")
            print(f"  {m[0]}\t{m[1]}\t{m[2]}\t{given}\t{have}{lcl}")
        classes = {}
        for m in misses:
            classes[m[2]] = classes.get(m[2], 0) + 1
        print("misses by class:", ", ".join(f"{c} {n}" for c, n in sorted(classes.items(), key=lambda x: -x[1])[:15]))
    n_all = sum(n for n, _ in totals.values())
    a_all = sum(a for _, a in totals.values())
    for ext, (n, a) in sorted(totals.items()):
        print(f"{ext}: {a} of {n} controls where the file says ({100.0 * a / max(n, 1):.1f}%)")
    print(f"controls where their file says: {a_all} of {n_all} ({100.0 * a_all / max(n_all, 1):.1f}%)")
    if split:
        laid = sum(split.values())
        lcl = split.get((True, True), 0) + split.get((False, True), 0)
        print(f".lfm controls the LCL laid out: {laid}; the LCL puts {lcl} where the file says "
              f"({100.0 * lcl / laid:.1f}%); both {split.get((True, True), 0)}, only the LCL "
              f"{split.get((False, True), 0)}, only we {split.get((True, False), 0)}, neither {split.get((False, False), 0)}")


if __name__ == "__main__":
    sys.exit(main())
