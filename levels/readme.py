#!/usr/bin/env python3
"""Writes the puzzle table of each level's README from its level file, so a solution is
typed once: in levels/level<N>/level.json, where the game and the art read it too.

    python3 levels/readme.py           # rewrite the tables
    python3 levels/readme.py --check   # fail when a README is not what its file gives

A README takes part by holding the two marker lines below; the table between them is
replaced. Each zoom shot with a "readme" block gives one row, in the file's order:
"controls" (what the puzzle's controls are), "symbols" (the name of each dial frame or
pad, 1 first; without them the numbers are shown), "clue" and "clue_at"; a zoom shot
without a lock gives its "puzzle" and "solution" in words.
"""
import glob
import os
import sys

import level_schema

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BEGIN = "<!-- puzzles: written by levels/readme.py from level.json; do not edit -->"
END = "<!-- end of puzzles -->"


def runs(values, names):
    """ "1-3 up, 4-12 down": the controls by runs of equal symbols."""
    out, start = [], 0
    for i in range(1, len(values) + 1):
        if i == len(values) or values[i] != values[start]:
            span = str(start + 1) if i - start == 1 else "%d-%d" % (start + 1, i)
            out.append("%s %s" % (span, names[values[start] - 1]))
            start = i
    return ", ".join(out)


def row(key, shot):
    r = shot["readme"]
    close_up = shot.get("close_up")
    lock = close_up.get("lock") if isinstance(close_up, dict) else None
    names = r.get("symbols")
    if lock:
        ((kind, p),) = lock.items()
        count = p.get("dials") or p.get("pads") or p.get("buttons")
        values = p["solution"] if kind == "dial_lock" else p["order"]
        puzzle = "%s %s, %d %s" % (key, shot["name"], count, r["controls"])
        if not names:
            solution = " ".join(str(v) for v in values)
        elif kind == "dial_lock" and len(values) > 4:
            # Many two-way controls read best as runs.
            solution = "%s %s" % (r["controls"].split()[0], runs(values, names))
        else:
            solution = ", ".join(names[v - 1] for v in values)
            if len(names) <= 5:
                puzzle += " (%s)" % ", ".join(names)
    else:
        puzzle = "%s %s, %s" % (key, shot["name"], r["puzzle"])
        solution = r["solution"]
    return "| %s | %s | %s | %s |" % (puzzle, solution, r["clue"], r["clue_at"])


def table(level):
    lines = ["| Puzzle | Solution | Clue | Where the clue is |", "|---|---|---|---|"]
    for key, shot in level.get("zoom_shots", {}).items():
        if "readme" in shot:
            lines.append(row(key, shot))
    return "\n".join(lines)


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for path in sorted(glob.glob(os.path.join(ROOT, "levels", "level*", "level.json"))):
        readme = os.path.join(os.path.dirname(path), "README.md")
        if not os.path.exists(readme):
            continue
        with open(readme, encoding="utf-8") as f:
            text = f.read()
        if BEGIN not in text or END not in text:
            continue
        try:
            level = level_schema.load(path)
        except level_schema.LevelFileError as e:
            print("readme.py: %s" % e, file=sys.stderr)
            return 2
        head, rest = text.split(BEGIN, 1)
        _, tail = rest.split(END, 1)
        new = head + BEGIN + "\n" + table(level) + "\n" + END + tail
        if new == text:
            continue
        stale.append(os.path.relpath(readme, ROOT))
        if not check:
            with open(readme, "w", encoding="utf-8") as f:
                f.write(new)
    if check and stale:
        print(
            "readme.py: %s not what the level file gives; run python3 levels/readme.py"
            % ", ".join(stale),
            file=sys.stderr,
        )
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
