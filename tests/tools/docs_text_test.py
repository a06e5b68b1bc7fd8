#!/usr/bin/env python3
"""The project's documents hold no raw control characters and no invisible line or
paragraph separators: where one is meant, its escaped form is written."""
import os
import sys
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def documents():
    yield os.path.join(ROOT, "README.md")
    for folder, _, files in os.walk(os.path.join(ROOT, "docs")):
        for f in sorted(files):
            if f.endswith(".md"):
                yield os.path.join(folder, f)


def faults(path):
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            for ch in line.rstrip("\n"):
                if ch != "\t" and unicodedata.category(ch) in ("Cc", "Zl", "Zp"):
                    yield f"{os.path.relpath(path, ROOT)}:{number}: a raw U+{ord(ch):04X}"


found = [fault for path in documents() for fault in faults(path)]
for fault in found:
    print(fault)
sys.exit(1 if found else 0)
