"""The puzzle kinds' drawing modules: one for every kind the engine reads, each reading the
level files' parameters the way the engine does."""
import glob
import json
import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(TOP, "tools"))

from artkit import kinds  # noqa: E402


def engine_kinds():
    names = set()
    for h in glob.glob(os.path.join(TOP, "engine", "puzzles", "*.h")):
        with open(h) as fh:
            names |= set(re.findall(r'constexpr const char\* name = "(\w+)"', fh.read()))
    return names


def puzzles_in(node):
    """(kind, params) of every puzzle block anywhere under a level file's node."""
    if isinstance(node, dict):
        for k, v in node.items():
            if k in kinds.KINDS and isinstance(v, dict):
                yield k, v
            else:
                yield from puzzles_in(v)
    elif isinstance(node, list):
        for v in node:
            yield from puzzles_in(v)


class Kinds(unittest.TestCase):
    def test_every_engine_kind_has_a_module(self):
        found = engine_kinds()
        self.assertTrue(found, "no puzzle kinds found under engine/puzzles")
        self.assertEqual(set(kinds.KINDS), found)

    def test_unknown_kind_is_named_in_the_fault(self):
        with self.assertRaisesRegex(KeyError, "no puzzle kind 'dial_lok'.*dial_lock"):
            kinds.kind("dial_lok")

    def test_answers_fit_the_pieces_of_every_level(self):
        # A dial lock has one symbol per dial; a pad order, a panel order and a tile goal
        # only name pieces that exist.
        seen = set()
        for path in sorted(glob.glob(os.path.join(TOP, "levels", "level*", "level.json"))):
            with open(path) as fh:
                doc = json.load(fh)
            for name, params in puzzles_in(doc.get("zoom_shots", {})):
                seen.add(name)
                k = kinds.kind(name)
                n, answer = k.parts(params), k.answer(params)
                with self.subTest(level=path, kind=name, answer=answer):
                    if name == "dial_lock":
                        self.assertEqual(len(answer), n)
                        self.assertTrue(all(1 <= a < params["wrap"] for a in answer))
                    else:
                        self.assertTrue(all(1 <= a <= n for a in answer))
        self.assertEqual(seen, set(kinds.KINDS), "a kind no level uses is untested here")


class DrawnLock(unittest.TestCase):
    """What the level's art check asks of a dial lock's drawing."""

    def test_buttons_of_a_lock_with_buttons_are_not_dials(self):
        dl = kinds.kind("dial_lock")
        children = [{"name": "c1"}, {"name": "c2"}, {"name": "m1"}, {"name": "m2"}]
        self.assertEqual(
            [c["name"] for c in dl.drawn_parts(children, {"with_buttons": True})], ["m1", "m2"]
        )
        self.assertEqual(len(dl.drawn_parts(children, {})), 4)

    def test_dial_with_another_wrap_is_a_fault(self):
        dl = kinds.kind("dial_lock")
        clips = {"D5": {"frames": 5}, "D4": {"frames": 4}}
        dials = [{"name": "c1", "clip": "D5"}, {"name": "c2", "clip": "D4"}]
        self.assertEqual(
            dl.part_faults("1.2", dials, {"wrap": 5}, clips),
            ["1.2: dial c2 has 4 frames, the level file's wrap is 5"],
        )


if __name__ == "__main__":
    unittest.main()
