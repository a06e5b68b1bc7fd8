#!/usr/bin/env python3
"""A window session recorded with --record replays headless to the same state.

Under Xvfb the game plays a fixed course in its window (--script), which travels the
window's own input path, and records the session (--record). The recorded file is then
replayed with --headless --script, and its final `dump` must equal the window's, which the
recorder wrote beside it. Two endings: the window is closed, and the app quits by exit Yes
(the state is then the one just before that tap) in a window that letterboxes the stage.

    record_replay_test.py QUORVEL
"""

import os
import subprocess
import sys
import tempfile

# Into level 1 with the ads off (so no test ad takes a tap), a new game, a few taps in the
# room, the app away and back, the exit dialog and No.
COURSE = """
wait 4100
tap 400 284
wait 200
tap 690 428
wait 200
tap 166 214
wait 300
tap 400 246
wait 1200
tap 120 200
wait 400
tap 400 150
wait 400
tap 650 300
wait 300
background
wait 300
foreground
wait 300
key back
wait 300
tap 503 330
wait 300
"""

# Each ending with its window: the stage's own size, and one that letterboxes it (scaled by
# 1.25 with bars 50 pixels wide), where every point goes through the box both ways.
ENDINGS = {
    "closed": ("dump\nquit\n", ""),
    # back again, then Yes: the app saves and quits through the tap
    "exit_yes": (
        "key back\nwait 300\ntap 297 330\nwait 500\n",
        "[window]\nwidth = 1100\nheight = 600\n",
    ),
}


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, timeout=120, **kw)


def main():
    quorvel = sys.argv[1]
    failures = []
    for name, (ending, window_table) in ENDINGS.items():
        with tempfile.TemporaryDirectory() as tmp:
            config = os.path.join(tmp, "settings.toml")
            with open(config, "w") as f:
                f.write('[ads]\nnetwork = "none"\n' + window_table)
            course = os.path.join(tmp, "course.script")
            with open(course, "w") as f:
                f.write(COURSE + ending)
            record = os.path.join(tmp, "session.script")
            # No sound device and no GL: nothing the session needs, and GL drivers loaded
            # and unloaded at run time keep memory the leak checker cannot place.
            env = dict(
                os.environ,
                SDL_AUDIODRIVER="dummy",
                SDL_RENDER_DRIVER="software",
                XDG_CONFIG_HOME=tmp,
            )
            # Under the sanitizers the X11 session's libraries (dbus, the X extensions SDL
            # loads and unloads) keep memory the leak checker cannot place; the window loop's
            # own leaks are checked by desktop_tests on SDL's dummy driver.
            wenv = dict(env)
            if "ASAN_OPTIONS" in wenv:
                wenv["ASAN_OPTIONS"] += ":detect_leaks=0"
            window = run(
                [
                    "xvfb-run",
                    "-a",
                    quorvel,
                    "--config",
                    config,
                    "--data-dir",
                    os.path.join(tmp, "window"),
                    "--script",
                    course,
                    "--record",
                    record,
                ],
                env=wenv,
            )
            if window.returncode != 0:
                failures.append(
                    f"{name}: the window run ended with {window.returncode}: " f"{window.stderr}"
                )
                continue
            text = open(record).read()
            lines = text.splitlines()
            expected = [
                ln[len("# the window: ") :] for ln in lines if ln.startswith("# the window: ")
            ]
            if len(expected) != 1:
                failures.append(
                    f"{name}: the recording holds {len(expected)} window dumps:\n{text}"
                )
                continue
            if "tap " not in text or "background" not in text or "key back" not in text:
                failures.append(f"{name}: inputs missing from the recording:\n{text}")
            # The header says how to replay; it must name the settings file.
            if f"--config {config}" not in text:
                failures.append(f"{name}: the header does not name the settings file:\n{text}")
            replay = run(
                [
                    quorvel,
                    "--headless",
                    "--strict",
                    "--script",
                    record,
                    "--config",
                    config,
                    "--data-dir",
                    os.path.join(tmp, "replay"),
                ],
                env=env,
            )
            dumps = [ln for ln in replay.stdout.splitlines() if ln.startswith("dump ")]
            if replay.returncode != 0 or dumps != expected:
                failures.append(
                    f"{name}: the replay differs (status {replay.returncode})\n"
                    f"window: {expected}\nreplay: {dumps}\nscript:\n{text}\n"
                    f"replay output:\n{replay.stdout}"
                )
            if name == "exit_yes" and "exit" not in replay.stdout.splitlines()[-2:]:
                failures.append(f"{name}: the replay did not end with the app's exit")
            if name == "exit_yes" and '"view":"' not in expected[0]:
                failures.append(f"{name}: the session never reached a level: {expected[0]}")
    for f in failures:
        print(f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
