#!/usr/bin/env python3
"""The player's way from the loader to exit through `quorvel --headless`: loader, play page,
instruction page, level select, unlock level 2, back key, exit dialog No, back key, Yes.
Checks that each command's lines come in the order the shell writes them and that the run
ends with `exit` and status 0.

    headless_flow_test.py QUORVEL
"""

import json
import subprocess
import sys
import tempfile

# (command, lines it must print, in this order, among whatever else it prints)
STEPS = [
    ("wait 3400", ["ad interstitial", "trace dispose"]),
    ("dump", []),
    ("tap play_btn", ["sound Button"]),
    (
        "tap next_btns",
        [
            "sounds stopped",
            "sound Button",
            "trace rewardedVideo_load",
            "trace baneer",
            "trace createAdView",
        ],
    ),
    ("wait 300", ["ad banner"]),
    ("tap L2", ["trace rewardedVideo_load"]),
    ("tap level_ad.levelYes", ["ad rewarded"]),
    ("wait 300", []),
    ("dump", []),
    ("key back", ["trace dispose", "sounds stopped"]),
    ("tap ext_level.exNo", ["trace baneer", "trace createAdView"]),
    ("key back", ["trace dispose", "sounds stopped"]),
    ("tap ext_level.exYes", ["exit"]),
]


def blocks(output):
    """Splits the output into one list of lines per command (each ends with ok/error)."""
    out, cur = [], []
    for line in output.splitlines():
        if line == "ok" or line.startswith("error"):
            out.append((cur, line))
            cur = []
        else:
            cur.append(line)
    return out


def in_order(lines, want):
    it = iter(lines)
    return all(any(ln == w for ln in it) for w in want)


def main():
    quorvel = sys.argv[1]
    with tempfile.TemporaryDirectory() as data, tempfile.NamedTemporaryFile(
        "w", suffix=".txt"
    ) as script:
        script.write("\n".join(cmd for cmd, _ in STEPS) + "\n")
        script.flush()
        run = subprocess.run(
            [quorvel, "--headless", "--strict", "--script", script.name, "--data-dir", data],
            capture_output=True,
            text=True,
            timeout=120,
        )
    got = blocks(run.stdout)
    failures = []
    if run.returncode != 0:
        failures.append("exit status %d: %s" % (run.returncode, run.stderr.strip()))
    if len(got) != len(STEPS):
        failures.append("%d commands answered, %d sent" % (len(got), len(STEPS)))
    dumps = []
    for (cmd, want), (lines, close) in zip(STEPS, got):
        if close != "ok":
            failures.append("%s: %s" % (cmd, close))
        if not in_order(lines, want):
            failures.append("%s: wanted %s in this order, got %s" % (cmd, want, lines))
        dumps += [json.loads(ln[5:]) for ln in lines if ln.startswith("dump ")]
    if len(dumps) == 2:
        first, second = dumps
        if first["screen"] != "a2" or not first["shell"]["onLoaderStart"]:
            failures.append("after the loader: %s" % first)
        if (
            second["screen"] != "a4"
            or not second["shell"]["LevelAdShow2"]
            or second["shell"]["LevelAdShow3"]
        ):
            failures.append("after the unlock: %s" % second)
    else:
        failures.append("expected two dumps, got %d" % len(dumps))
    if failures:
        print("\n".join(failures))
        print("--- output\n" + run.stdout)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
