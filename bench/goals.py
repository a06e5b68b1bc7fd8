#!/usr/bin/env python3
"""The goal table of a benchmark run: each goal's measured figures and ratios, all taken
from one run of bench/quorvel_bench (repetitions interleaved at random, medians), so a busy
moment of a shared machine weighs on both sides of a ratio alike.

    bench/goals.py RESULTS.json

RESULTS.json is google-benchmark's JSON output (--benchmark_out). A goal whose benchmarks
did not run (a filter left them out) is listed as not measured.

A goal is one entry of GOALS: a function of the medians that returns (now, ratio, met) or
None when its benchmarks are missing. Goals measured outside this run (a whole process's
memory, say) add an entry the same way, reading their figures in the function."""

import json
import sys


def medians(doc):
    """Benchmark name (without the aggregate suffix) -> {"real": s, "cpu": s} of its median."""
    out = {}
    runs = {}
    for b in doc.get("benchmarks", []):
        if b.get("error_occurred"):
            continue
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
        name = b.get("run_name", b["name"])
        entry = {"real": b["real_time"] * scale, "cpu": b["cpu_time"] * scale}
        # User counters (a process's peak memory, say) ride along.
        if "peak_mib" in b:
            entry["peak_mib"] = b["peak_mib"]
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                out[name] = entry
        else:
            runs.setdefault(name, []).append(entry)
    # A run without repetitions has no aggregates: its one figure stands.
    for name, rs in runs.items():
        if name not in out:
            rs = sorted(rs, key=lambda e: e["real"])
            out[name] = rs[len(rs) // 2]
    return out


def fmt(seconds):
    if seconds >= 1:
        return f"{seconds:.2f} s"
    if seconds >= 1e-3:
        return f"{seconds * 1e3:.2f} ms"
    if seconds >= 1e-6:
        return f"{seconds * 1e6:.1f} µs"
    return f"{seconds * 1e9:.0f} ns"


def get(m, *names):
    try:
        return [m[n]["real"] for n in names]
    except KeyError:
        return None


def moving(m):
    t = get(m, "BM_OneClipMoving/500", "BM_OneClipMoving/5000", "BM_OneClipMoving/50000")
    if not t:
        return None
    ratio = t[2] / t[0]
    return (
        " / ".join(fmt(v) for v in t),
        f"50,000 ÷ 500 = {ratio:.2f}×",
        t[1] <= 50e-6 and ratio <= 3,
    )


def building(m):
    t = get(m, "BM_BuildWideClip/5000", "BM_BuildWideClip/50000")
    if not t:
        return None
    per = (t[1] / 50000) / (t[0] / 5000)
    return (
        f"5,000: {fmt(t[0])}, 50,000: {fmt(t[1])}",
        f"per child 50,000 ÷ 5,000 = {per:.2f}×",
        t[1] < 0.5,
    )


def quotient(top, bottom, digits, limit):
    """A goal on the time of `top` over that of `bottom`: met while at most `limit`."""

    def goal(m):
        t = get(m, top, bottom)
        if not t:
            return None
        ratio = t[0] / t[1]
        return (f"{fmt(t[0])} ÷ {fmt(t[1])}", f"{ratio:.{digits}f}×", ratio <= limit)

    return goal


# Painted afresh: a redraw of an unchanged frame from the kept frame costs next to nothing,
# so that would say nothing of what painting the clips costs.
redraw = quotient("BM_FullPaint/500", "BM_SolidPaint/800/480", 1, 20)
startup = quotient("BM_ProcessStartup/1/real_time", "BM_ProcessStartup/2/real_time", 2, 1.8)


def screenshot(m):
    name = "BM_Screenshot/1/1/process_time/real_time"
    if name not in m:
        return None
    wall, cpu = m[name]["real"], m[name]["cpu"]
    return (f"{fmt(wall)} wall, {fmt(cpu)} CPU", f"CPU ÷ wall = {cpu / wall:.2f}", wall <= 5e-3)


def memory(m):
    # A whole headless process's peak resident memory drawing its first frame, against the
    # same binary printing --help (the libraries it maps alone), from the same run.
    names = ("BM_ProcessStartup/1/real_time", "BM_ProcessStartup/2/real_time")
    if not all(n in m and "peak_mib" in m[n] for n in names):
        return None
    frame, help_ = (m[n]["peak_mib"] for n in names)
    return (
        f"{frame:.1f} MiB (--help {help_:.1f} MiB)",
        f"{frame / help_:.2f}× --help",
        frame <= 32,
    )


GOALS = [
    (
        "one moving clip among 500 / 5,000 / 50,000 clips",
        moving,
        "≤ 50 µs at 5,000, and at 50,000 at most 3× the cost at 500",
    ),
    ("building a clip with N children", building, "linear: 50,000 children under 0.5 s"),
    ("full redraw of 500 clips, painted afresh, ÷ a solid paint of 800 × 480", redraw, "≤ 20×"),
    ("headless start to the first frame ÷ the same binary's --help", startup, "≤ 1.8×"),
    ("headless `screenshot` of a level scene", screenshot, "≤ 5 ms wall on one core"),
    ("headless peak memory", memory, "≤ 32 MiB"),
]


def context_rows(m):
    """The figures that met their goals already, kept in view so nothing slides back."""
    rows = []
    still = get(m, "BM_StillFrame/500", "BM_StillFrame/5000", "BM_StillFrame/50000")
    if still:
        rows.append(
            ("a still frame, 500 / 5,000 / 50,000 clips", " / ".join(fmt(v) for v in still))
        )
    paint = get(m, "BM_FullPaint/500", "BM_FullPaint/5000", "BM_SolidPaint/800/480")
    if paint:
        rows.append(
            (
                "full redraw painted afresh (no kept frame), 500 / 5,000 clips",
                f"{fmt(paint[0])} = {paint[0] / paint[2]:.1f}× paint / "
                f"{fmt(paint[1])} = {paint[1] / paint[2]:.1f}× paint",
            )
        )
    kept = get(m, "BM_FullRedraw/500/800/480", "BM_FullRedraw/5000/800/480")
    if kept:
        rows.append(
            (
                "full redraw of an unchanged frame (the kept frame), 500 / 5,000 clips",
                " / ".join(fmt(v) for v in kept),
            )
        )
    sizes = {1: "800/480", 2: "1600/960", 3: "2400/1440"}
    for level in (1, 2, 3):
        parts = []
        for scale, size in sizes.items():
            t = get(m, f"BM_LevelSceneRedraw/{level}/{scale}", f"BM_SolidPaint/{size}")
            if t:
                parts.append(f"×{scale}: {fmt(t[0])} = {t[0] / t[1]:.1f}× paint")
        if parts:
            rows.append((f"level {level} first scene painted afresh", ", ".join(parts)))
        shots = []
        for scale in sizes:
            s = m.get(f"BM_Screenshot/{level}/{scale}/process_time/real_time")
            p = m.get(f"BM_PngAlone/{level}/{scale}/process_time/real_time")
            if s and p:
                shots.append(f"×{scale}: {fmt(s['real'])} (PNG {fmt(p['real'])})")
        if shots:
            rows.append((f"level {level} screenshot", ", ".join(shots)))
    return rows


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        doc = json.load(f)
    m = medians(doc)
    ctx = doc.get("context", {})
    load = ctx.get("load_avg") or []
    print()
    print(
        f"Goals ({ctx.get('num_cpus', '?')} cores, load average "
        f"{' '.join(f'{v:.2f}' for v in load) or '?'} at the start; medians of "
        f"interleaved repetitions)"
    )
    print()
    print("| figure | now | ratio | goal | met |")
    print("|---|---|---|---|---|")
    for title, fn, goal in GOALS:
        r = fn(m)
        if r is None:
            print(f"| {title} | not measured | | {goal} | |")
        else:
            now, ratio, met = r
            print(f"| {title} | {now} | {ratio} | {goal} | {'yes' if met else 'NO'} |")
    rows = context_rows(m)
    if rows:
        print()
        print("| figure | now |")
        print("|---|---|")
        for title, now in rows:
            print(f"| {title} | {now} |")


if __name__ == "__main__":
    main()
