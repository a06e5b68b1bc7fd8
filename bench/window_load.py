#!/usr/bin/env python3
"""The desktop window's cost under Xvfb: its share of one core and its wake-ups a second,
each over ten seconds, on the loader (from the start), idle on the menu (nothing sounding)
and on the first scene of level 1 (reached by clicks through xdotool), and its resident
memory at the end of each.

    bench/window_load.py [--binary build-release/app/quorvel] [--seconds 10] [--mappings N]

--mappings N adds, for level 1, the N largest parts of the resident memory by what they
map (a library, the heap, anonymous memory) from /proc/PID/smaps.

Needs Xvfb and xdotool (tools/dev installs both). Audio goes to SDL's dummy device, which
keeps a thread running exactly as a real one does while it is open. Wake-ups are the
context switches of all the window's threads (perf's count when perf is there, else the
threads' own counters, which miss threads that end inside the window)."""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime + stime, all threads


def switches(pid):
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except OSError:
            pass  # the thread ended
    return total


def resident_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def mappings(pid):
    """Resident kB of each mapped thing: a file's name, [heap], [stack], or [anon]."""
    sizes, name = {}, None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            head = line.split()
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                name = head[5] if len(head) > 5 else "[anon]"
                name = os.path.basename(name) if name.startswith("/") else name
            elif head and head[0] == "Rss:":
                sizes[name] = sizes.get(name, 0) + int(head[1])
    return sorted(sizes.items(), key=lambda kv: -kv[1])


def measure(pid, seconds):
    """(share of a core, wake-ups a second, resident MB at the end) over `seconds`."""
    perf = shutil.which("perf")
    c0, s0, t0 = cpu_seconds(pid), switches(pid), time.monotonic()
    counted = None
    if perf:
        r = subprocess.run(
            [
                perf,
                "stat",
                "-x,",
                "-e",
                "context-switches",
                "-p",
                str(pid),
                "--",
                "sleep",
                str(seconds),
            ],
            capture_output=True,
            text=True,
        )
        m = re.search(r"^(\d+),", r.stderr, re.M)
        if r.returncode == 0 and m:
            counted = int(m.group(1))
    else:
        time.sleep(seconds)
    c1, s1, t1 = cpu_seconds(pid), switches(pid), time.monotonic()
    wakeups = counted if counted is not None else s1 - s0
    return (c1 - c0) / (t1 - t0), wakeups / (t1 - t0), resident_mb(pid)


def centres(binary, env):
    """Stage points of the buttons on the way to level 1, from the headless driver."""
    script = (
        "wait 3260\ndump play_btn\ntap play_btn\ndump next_btns\ntap next_btns\n"
        "wait 100\ndump L1\ntap L1\nwait 80\ndump level.play_btn\n"
    )
    out = subprocess.run(
        [binary, "--headless", "--data-dir", env["XDG_DATA_HOME"]],
        input=script,
        capture_output=True,
        text=True,
        env=env,
    ).stdout
    points = []
    for line in out.splitlines():
        if line.startswith("dump "):
            x, y, w, h = json.loads(line[5:])["bounds"]
            points.append((int(x + w / 2), int(y + h / 2)))
    if len(points) != 4:
        sys.exit("window_load: the headless driver did not find the buttons:\n" + out)
    return points


def click(display, x, y):
    subprocess.run(
        ["xdotool", "mousemove", str(x), str(y), "click", "1"],
        env=dict(os.environ, DISPLAY=display),
        check=True,
    )


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--binary", default=os.path.join(ROOT, "build-release", "app", "quorvel"))
    ap.add_argument("--seconds", type=float, default=10)
    ap.add_argument("--mappings", type=int, default=0)
    args = ap.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            sys.exit(f"window_load: {tool} is missing (tools/dev installs it)")
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"window_load: no binary at {args.binary} (tools/dev bench builds it)")

    tmp = tempfile.mkdtemp(prefix="qv-window-")
    display = f":{100 + os.getpid() % 500}"
    # The screen is the stage's size: the window opens at 0,0 and a stage point is a pixel.
    xvfb = subprocess.Popen(
        ["Xvfb", display, "-screen", "0", "800x480x24", "-nolisten", "tcp"],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    game = None
    try:
        env = dict(
            os.environ,
            DISPLAY=display,
            SDL_AUDIODRIVER="dummy",
            XDG_CONFIG_HOME=os.path.join(tmp, "config"),
            XDG_DATA_HOME=os.path.join(tmp, "data"),
        )
        points = centres(args.binary, env)
        time.sleep(0.5)
        game = subprocess.Popen(
            [args.binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL
        )
        rows = [("loader (the first seconds from the start)",) + measure(game.pid, args.seconds)]
        # The loader's interstitial has closed by now: the menu stands still.
        rows.append(("idle on the menu",) + measure(game.pid, args.seconds))
        for i, (x, y) in enumerate(points):
            click(display, x, y)
            time.sleep(1.5 if i < 3 else 3.5)
        rows.append(("level 1, first scene",) + measure(game.pid, args.seconds))
        parts = mappings(game.pid)[: args.mappings] if args.mappings else []
        print(f"{'screen':44} {'CPU (% of a core)':>18} {'wake-ups/s':>11} {'resident MB':>12}")
        for name, share, wake, rss in rows:
            print(f"{name:44} {share * 100:17.1f}% {wake:11.1f} {rss:12.1f}")
        if parts:
            print("\nresident on level 1, the largest parts (MB):")
            for name, kb in parts:
                print(f"  {kb / 1024:8.1f}  {name}")
    finally:
        if game:
            game.terminate()
            game.wait(timeout=10)
        xvfb.terminate()
        xvfb.wait(timeout=10)
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
