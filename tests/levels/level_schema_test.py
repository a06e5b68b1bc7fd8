"""The level file's JSON Schema (levels/level.schema.json): every level file has its
shapes, a spoilt one is refused with one line naming the file, the place and the fault, and
the schema names the puzzle kinds the engine registers (engine/puzzles/)."""
import copy
import glob
import json
import os
import re
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "levels"))
import level_schema  # noqa: E402

GAME_LEVEL_FILES = sorted(glob.glob(os.path.join(ROOT, "levels", "level*", "level.json")))
# and the fourth level the walkthrough plays in a game of four (fixtures/level4)
LEVEL_FILES = GAME_LEVEL_FILES + [
    os.path.join(ROOT, "tests", "levels", "fixtures", "level4", "level.json")
]


def level1():
    with open(os.path.join(ROOT, "levels", "level1", "level.json"), encoding="utf-8") as f:
        return json.load(f)


def put(doc, pointer, value):
    """`doc` with the value at a JSON pointer ("/zoom_shots/1.5/close_up") replaced."""
    parts = pointer.split("/")[1:]
    node = doc
    for p in parts[:-1]:
        node = node[int(p)] if isinstance(node, list) else node[p]
    last = parts[-1]
    if isinstance(node, list):
        node[int(last)] = value
    else:
        node[last] = value
    return doc


class LevelSchema(unittest.TestCase):
    def test_every_level_file_has_the_shapes(self):
        # the level files found are those the game's level list names
        with open(os.path.join(ROOT, "assets", "game", "levels.json"), encoding="utf-8") as f:
            listed = json.load(f)["levels"].values()
        game = os.path.join(ROOT, "assets", "game")
        self.assertEqual(
            GAME_LEVEL_FILES, sorted(os.path.normpath(os.path.join(game, p)) for p in listed)
        )
        for path in LEVEL_FILES:
            with self.subTest(path=os.path.relpath(path, ROOT)):
                doc = level_schema.load(path)
                self.assertIn("zoom_shots", doc)

    def test_a_spoilt_file_is_refused_naming_place_and_fault(self):
        cases = [
            # (pointer, new value, the place, what the message says)
            ("/zoom_shots/1.3/hide_takn", [6], '"zoom_shots": "1.3"', "hide_takn"),
            (
                "/zoom_shots/1.5/close_up/lock/dial_lock/dials",
                "four",
                '"zoom_shots": "1.5": "close_up": "lock": "dial_lock": "dials"',
                "is not of type 'integer'",
            ),
            (
                "/zoom_shots/1.5/close_up/lock",
                {"dial_lok": {}},
                '"zoom_shots": "1.5": "close_up": "lock"',
                "'dial_lok' was unexpected",
            ),
            (
                "/zoom_shots/2.7/close_up/1",
                {"animate": True},
                '"zoom_shots": "2.7": "close_up": entry 2',
                "not valid under any",
            ),
            ("/scenes/0/zoom_clips", -1, '"scenes": entry 1: "zoom_clips"', "minimum"),
            (
                "/saved_keys/Z_6_CLIP4_HIT_ARR",
                {"length": 10},
                '"saved_keys": "Z_6_CLIP4_HIT_ARR"',
                "not valid under any",
            ),
            ("/flags/Lamp", 3, '"flags"', "does not match"),
            (
                "/chain/steps/0/do/0",
                "zom 3.2",
                '"chain": "steps": entry 1: "do": entry 1',
                "does not match",
            ),
            ("/zoom_shots/1.0", {}, '"zoom_shots"', "does not match"),
        ]
        for pointer, value, where, what in cases:
            with self.subTest(pointer=pointer):
                doc = put(level1(), pointer, copy.deepcopy(value))
                with self.assertRaises(level_schema.LevelFileError) as e:
                    level_schema.check(doc, "level.json")
                message = str(e.exception)
                self.assertTrue(message.startswith("level.json: " + where + ": "), message)
                self.assertIn(what, message)
                self.assertNotIn("\n", message)

    def test_messages_quote_input_escaped_and_cut(self):
        doc = put(level1(), "/zoom_shots/1.3/\x1b[2J" + "x" * 100000, [6])
        with self.assertRaises(level_schema.LevelFileError) as e:
            level_schema.check(doc, "level.json")
        message = str(e.exception)
        self.assertNotIn("\x1b", message)
        self.assertIn("\\x1b[2J", message)
        self.assertLess(len(message), 500)

    def test_text_that_is_no_json_is_refused_with_its_place(self):
        path = os.path.join(ROOT, "levels", "level1", "level.json")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        bad = os.path.join(os.environ.get("TMPDIR", "/tmp"), "qv-level-%d.json" % os.getpid())
        with open(bad, "w", encoding="utf-8") as f:
            f.write(text.replace('"flags"', ',"flags"', 1))
        try:
            with self.assertRaises(level_schema.LevelFileError) as e:
                level_schema.load(bad)
        finally:
            os.remove(bad)
        self.assertIn(": not valid JSON at line 8, column 3: ", str(e.exception))

    def test_the_schema_names_the_engines_puzzle_kinds(self):
        kinds = set()
        for header in glob.glob(os.path.join(ROOT, "engine", "puzzles", "*.h")):
            with open(header, encoding="utf-8") as f:
                kinds.update(re.findall(r'static constexpr const char\* name = "(\w+)";', f.read()))
        self.assertEqual(len(kinds), 4)
        defs = level_schema.schema()["$defs"]
        self.assertEqual(set(defs["puzzle"]["properties"]), kinds)
        for k in kinds:
            self.assertIn(k, defs)


if __name__ == "__main__":
    unittest.main()
