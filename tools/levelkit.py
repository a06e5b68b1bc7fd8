#!/usr/bin/env python3
"""Writes a level clip (Level<N>Main) from a level file (levels/level<N>/level.json) or from
a description of its own (artkit/levelclip.py); see docs/levels.md. A level's art script
writes its level clip itself; this is for looking at one, or for a level without art yet.

    tools/levelkit.py levels/level2/level.json [-o OUT.json]
"""

import argparse
import json
import sys

import os

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artkit.levelclip import build  # noqa: E402
from artkit.levelfile import LevelFile, level_schema  # noqa: E402
from artkit.library import json_text  # noqa: E402


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("description")
    ap.add_argument("-o", "--out", help="write here instead of standard output")
    args = ap.parse_args(argv)
    try:
        with open(args.description, encoding="utf-8") as f:
            desc = json.load(f)
        if "zoom_shots" in desc:  # a level file
            level_schema.check(desc, args.description)
            desc = LevelFile(desc, args.description).levelclip_description()
        doc = build(desc)
    except (OSError, ValueError, KeyError, TypeError) as e:
        print(f"{args.description}: {e}", file=sys.stderr)
        return 2
    out = json_text(doc)
    if args.out:
        with open(args.out, "w", encoding="utf-8") as f:
            f.write(out)
    else:
        sys.stdout.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
