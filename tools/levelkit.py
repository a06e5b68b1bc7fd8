#!/usr/bin/env python3
"""Writes a level clip (Level<N>Main) from its description; see artkit/levelclip.py for the
description and docs/levels.md.

    tools/levelkit.py DESCRIPTION.json [-o OUT.json]
"""

import argparse
import json
import sys

from artkit.levelclip import build
from artkit.library import json_text


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("description")
    ap.add_argument("-o", "--out", help="write here instead of standard output")
    args = ap.parse_args(argv)
    try:
        with open(args.description, encoding="utf-8") as f:
            doc = build(json.load(f))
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
