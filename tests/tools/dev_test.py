#!/usr/bin/env python3
"""tools/dev's own behaviour, run on a copy of it with stand-ins for the programs it calls
(cmake, ctest, apt-get, dpkg-query, the built binaries), each of which only writes down how
it was called: the flags a build folder is configured with, the refusals, the apt calls."""
import os
import re
import shutil
import stat
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

RECORDER = """#!/bin/sh
printf '%s' "$(basename "$0")" >> "$QV_FAKE_LOG"
for a in "$@"; do printf ' %s' "$a" >> "$QV_FAKE_LOG"; done
echo >> "$QV_FAKE_LOG"
"""
# Every package reported installed, or none (QV_FAKE_MISSING=1).
DPKG_QUERY = """#!/bin/sh
[ -n "$QV_FAKE_MISSING" ] || printf 'install ok installed'
"""
SUDO = """#!/bin/sh
exec "$@"
"""


class DevTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="qv-dev-test-")
        os.makedirs(os.path.join(self.tmp, "tools"))
        shutil.copy(os.path.join(ROOT, "tools", "dev"), os.path.join(self.tmp, "tools", "dev"))
        self.bin = os.path.join(self.tmp, "fakebin")
        os.makedirs(self.bin)
        for name in ("cmake", "ctest", "apt-get", "cpack", "python3"):
            self.write(os.path.join(self.bin, name), RECORDER)
        self.write(os.path.join(self.bin, "dpkg-query"), DPKG_QUERY)
        self.write(os.path.join(self.bin, "sudo"), SUDO)
        # What the builds would have made.
        for path in ("build/app/quorvel", "build-release/bench/quorvel_bench"):
            self.write(os.path.join(self.tmp, path), RECORDER)
        self.write(os.path.join(self.tmp, "bench", "goals.py"), "")
        with open(os.path.join(ROOT, "tools", "dev")) as f:
            targets = re.search(r"targets=\(([^)]*)\)", f.read()).group(1).split()
        for t in targets:
            self.write(os.path.join(self.tmp, "build-fuzz", "tests", "fuzz", "fuzz_" + t), RECORDER)
        self.log = os.path.join(self.tmp, "calls.log")

    def tearDown(self):
        shutil.rmtree(self.tmp)

    @staticmethod
    def write(path, text):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)

    def dev(self, *args, env=None):
        open(self.log, "w").close()
        e = {k: v for k, v in os.environ.items() if not k.startswith("QV_")}
        e.update(
            {
                "PATH": self.bin + os.pathsep + os.environ["PATH"],
                "QV_FAKE_LOG": self.log,
                "QV_JOBS": "1",
            }
        )
        e.update(env or {})
        r = subprocess.run(
            [os.path.join(self.tmp, "tools", "dev"), *args],
            env=e,
            capture_output=True,
            text=True,
            timeout=60,
        )
        with open(self.log) as f:
            return r, f.read().splitlines()

    def configured(self, calls):
        """The configure calls: build folder -> its arguments."""
        out = {}
        for c in calls:
            words = c.split()
            if words[0] == "cmake" and "-B" in words:
                folder = words[words.index("-B") + 1]
                out[folder] = " ".join(words)
        return out

    def test_one_folder_is_configured_alike_by_every_command_that_uses_it(self):
        # (command, environment, folder): CI exports QV_WERROR=ON; a developer does not.
        runs = [
            ("play", {}, "build"),
            ("test", {}, "build"),
            ("test", {"QV_WERROR": "ON"}, "build"),
            ("release", {"QV_WERROR": "ON"}, "build-release"),
            ("bench", {}, "build-release"),
        ]
        seen = {}
        for cmd, env, folder in runs:
            r, calls = self.dev(cmd, env=env)
            self.assertEqual(r.returncode, 0, r.stderr)
            args = self.configured(calls)
            self.assertIn(folder, args, f"{cmd} configures no {folder}: {calls}")
            seen.setdefault(folder, set()).add(args[folder])
        for folder, variants in seen.items():
            self.assertEqual(len(variants), 1, f"{folder} is configured differently: {variants}")

    def test_fuzz_refuses_a_time_that_is_not_a_whole_number_of_seconds(self):
        for secs in ("abc", "0", "-5", "1.5", "10s"):
            with self.subTest(secs=secs):
                r, calls = self.dev("fuzz", secs)
                self.assertEqual(r.returncode, 2)
                self.assertEqual(len(r.stderr.splitlines()), 1, r.stderr)
                self.assertIn(secs, r.stderr)
                self.assertEqual(calls, [], "nothing is built or run")
        r, calls = self.dev("fuzz", "7")
        self.assertEqual(r.returncode, 0, r.stderr)
        runs = [c for c in calls if c.startswith("fuzz_")]
        self.assertTrue(runs)
        for c in runs:
            self.assertIn("-max_total_time=7", c.split())

    def test_apt_waits_for_the_package_lock(self):
        r, calls = self.dev("test", env={"QV_FAKE_MISSING": "1"})
        self.assertEqual(r.returncode, 0, r.stderr)
        apt = [c for c in calls if c.startswith("apt-get")]
        self.assertEqual(len(apt), 2, apt)
        for c in apt:
            self.assertRegex(c, r"-o DPkg::Lock::Timeout=[1-9][0-9]*")


if __name__ == "__main__":
    unittest.main(verbosity=2)
