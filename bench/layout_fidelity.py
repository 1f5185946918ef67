#!/usr/bin/env python3
"""Where the designer puts the controls of form files, beside where the files say they are.

    bench/layout_fidelity.py QEVPLAN FORM_OR_DIR... [--tol 2] [--worst 20] [-j 8]

The IDE that wrote a form file wrote each control's bounds after its own layout, so a faithful
layout puts every control where its file says. For each form (a folder stands for the .dfm and
.lfm files in it), `QEVPLAN inspect FORM` gives the bounds of every component as the designer
laid them out; the file gives Left, Top, Width and Height of each object it names them for. An
object counts when the file gives it a Width or a Height (non-visual components store only
their place on the design surface) and it isn't the form itself (its Left and Top are a place
on the screen); it agrees when each bound the file gives is within --tol pixels. Names that
occur more than once in a file are left out. Files are only read.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys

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


def check(qevplan, path, tol):
    objects, root = file_bounds(path)
    ours = designer_bounds(qevplan, path)
    rows = []
    for name, (cls, given) in objects.items():
        if name == root or not ("Width" in given or "Height" in given):
            continue
        have = ours.get(name)
        if have is None:
            rows.append((name, cls, given, None, False))
            continue
        ok = all(b in have and abs(have[b] - v) <= tol for b, v in given.items())
        rows.append((name, cls, given, have, ok))
    return path, rows


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("qevplan")
    ap.add_argument("forms", nargs="+")
    ap.add_argument("--tol", type=int, default=2)
    ap.add_argument("--worst", type=int, default=20)
    ap.add_argument("-j", type=int, default=os.cpu_count() or 4)
    ap.add_argument("--by-file", action="store_true", help="one row per file")
    args = ap.parse_args()
    files = []
    for f in args.forms:
        if os.path.isdir(f):
            files += sorted(os.path.join(f, n) for n in os.listdir(f) if n.lower().endswith((".dfm", ".lfm")))
        else:
            files.append(f)
    with concurrent.futures.ThreadPoolExecutor(args.j) as pool:
        results = list(pool.map(lambda p: check(args.qevplan, p, args.tol), files))
    totals = {}
    misses = []
    for path, rows in results:
        ext = os.path.splitext(path)[1].lower()
        n, a = totals.get(ext, (0, 0))
        agree = sum(r[4] for r in rows)
        totals[ext] = (n + len(rows), a + agree)
        if args.by_file and rows:
            print(f"{os.path.basename(path)}\t{len(rows)}\t{agree}\t{100.0 * agree / len(rows):.1f}%")
        misses += [(os.path.basename(path),) + r for r in rows if not r[4]]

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
            print(f"  {m[0]}\t{m[1]}\t{m[2]}\t{given}\t{have}")
        classes = {}
        for m in misses:
            classes[m[2]] = classes.get(m[2], 0) + 1
        print("misses by class:", ", ".join(f"{c} {n}" for c, n in sorted(classes.items(), key=lambda x: -x[1])[:15]))
    n_all = sum(n for n, _ in totals.values())
    a_all = sum(a for _, a in totals.values())
    for ext, (n, a) in sorted(totals.items()):
        print(f"{ext}: {a} of {n} controls where the file says ({100.0 * a / max(n, 1):.1f}%)")
    print(f"controls where their file says: {a_all} of {n_all} ({100.0 * a_all / max(n_all, 1):.1f}%)")


if __name__ == "__main__":
    sys.exit(main())
