"""What a level's art reads from its level file (levels/level<N>/level.json): solutions,
item numbers, the items whose picture changes, page kinds and flag names, so the drawings
and the game never disagree and nothing is typed twice.

    LEVEL = levelfile.load(os.path.join(ROOT, "levels", "level2", "level.json"))
    LEVEL.solution("1.5")      # [7, 5, 3, 9]: what the clue must show
    LEVEL.offered("1.5")       # 5: the item found inside
    LEVEL.target("1.2")        # 15: the item the close-up waits for
    LEVEL.changed_items        # (2, 6): items with a second picture (<l>_item<N>_b)

check_art(LEVEL) compares the zoom shots the script drew with the file's; write_level(OUT,
LEVEL) writes the library with the level clip the file describes.
"""
import importlib.util
import os

from .kinds import kind as puzzle_kind
from .levelclip import build as build_levelclip
from .library import CLIPS_ALL, CLOSES, SCENES, write_library


class LevelFile:
    """The parts of a level file the art depends on."""

    def __init__(self, doc, path="level.json"):
        self.doc, self.path = doc, path
        self.number = doc["level"]
        self.title = doc.get("title", "")
        self.items = doc.get("items", [])
        self.item_count = len(self.items)
        self.changed_items = tuple(it["n"] for it in self.items if it.get("changed_by"))
        self.flags = doc.get("flags", {})
        self.shots = doc.get("zoom_shots", {})
        self.pages = doc.get("pages", [])

    def shot(self, key):
        """The block of zoom shot `key` ("s.k")."""
        if key not in self.shots:
            raise KeyError("%s: no zoom shot %s" % (self.path, key))
        return self.shots[key]

    def _close_up(self, key):
        cu = self.shot(key).get("close_up", {})
        return cu if isinstance(cu, dict) else {}

    def lock(self, key):
        """(kind, parameters) of the lock of zoom shot `key` (a kind of kinds.KINDS)."""
        lock = self._close_up(key).get("lock")
        if not lock:
            raise KeyError("%s: zoom shot %s has no lock" % (self.path, key))
        ((kind, params),) = lock.items()
        return kind, params

    def solution(self, key):
        """The answer of the lock of `key`: each dial's symbol, or the pads in order."""
        kind, params = self.lock(key)
        return puzzle_kind(kind).answer(params)

    def dials(self, key):
        """How many dials (or pads) the lock of `key` has."""
        kind, params = self.lock(key)
        return puzzle_kind(kind).parts(params)

    def wrap(self, key):
        """The wrap frame of the dials of `key`: one more than their symbols."""
        return self.lock(key)[1]["wrap"]

    def page(self, k):
        """The block of window page k (1-based)."""
        return self.pages[k - 1]

    def offered(self, key):
        """The item lying in the close-up of `key` once it is open (None: none)."""
        offers = self._close_up(key).get("offers") or []
        if not offers:
            final = [st["final"] for st in self._states(key) if "final" in st]
            offers = final[0] if final else []
        return offers[0] if offers else None

    def offered_all(self, key):
        """Every item lying in the close-up of `key` once it is open."""
        offers = self._close_up(key).get("offers")
        if offers is None:
            final = [st["final"] for st in self._states(key) if "final" in st]
            offers = final[0] if final else []
        return list(offers)

    def target(self, key, which="item_target"):
        """The item the close-up of `key` waits for ("item_target"; for a close-up of
        states, which="wait_item" or "second_item")."""
        cu = self._close_up(key)
        if which in cu:
            return cu[which]
        for st in self._states(key):
            if which in st:
                return st[which]
        raise KeyError("%s: zoom shot %s waits for no item (%s)" % (self.path, key, which))

    def _states(self, key):
        cu = self.shot(key).get("close_up", [])
        return cu if isinstance(cu, list) else []

    def flag(self, name):
        """The number of the progress flag `name`."""
        return self.flags[name]

    def page_name(self, k):
        """The name the level clip gives window page k (1-based): pages the engine drives
        (a target or a container) are in_<k>, the others page<k>."""
        return (
            "in_%d" % k
            if self.pages[k - 1].get("kind") in ("target", "container")
            else "page%d" % k
        )

    def levelclip_description(self):
        """The level clip's description (levelclip.build) as this file implies it."""
        n = self.number
        art, sym = "l%d" % n, "L%d" % n
        pages = []
        for k in range(1, len(self.pages) + 1):
            name = self.page_name(k)
            page = "%s_Page%d" % (sym, k)
            pages.append(page if name == "page%d" % k else {"clip": page, "name": name})
        return {
            "clip": self.doc.get("clip", "Level%dMain" % n),
            "prefix": sym,
            "title": "Room %d" % n,
            "subtitle": self.title,
            "title_key": "select.room%d" % n,
            "subtitle_key": "level%d.title" % n,
            "picture": "%s_Clip1" % sym,
            "scenes": [
                "%s_Clip%d" % (sym, s) for s in range(1, len(self.doc.get("scenes", [])) + 1)
            ],
            "items": ["%s_item%d" % (art, i) for i in range(1, self.item_count + 1)],
            "changed": {str(i): "%s_item%d_b" % (art, i) for i in self.changed_items},
            "pages": pages,
        }


def _level_schema():
    """levels/level_schema.py: the level file read by its JSON Schema, as the other tools
    read it."""
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "..", "levels", "level_schema.py")
    found = importlib.util.spec_from_file_location("level_schema", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


level_schema = _level_schema()


def load(path):
    """Reads the level file at `path`, checked against its schema (a fault raises
    level_schema.LevelFileError, a ValueError, with one line naming the file and place)."""
    return LevelFile(level_schema.load(path), path)


def write_level(out, level):
    """The library, with the level clip around the scenes: the engine's standard children."""
    write_library(out, {"levelclip": build_levelclip(level.levelclip_description())})


def check_art(level):
    """Faults where the drawn zoom shots disagree with the level file: a shot drawn that the
    file lacks or the other way round, a lock with another number of dials or pads than
    the file's, or a dial with another number of symbols."""
    faults = []
    drawn = {"%d.%d" % (s, k) for s, zs in SCENES.items() for k, _, _, _ in zs}
    for key in sorted(set(level.shots) - drawn):
        faults.append("zoom shot %s of the level file is not drawn" % key)
    for key in sorted(drawn - set(level.shots)):
        faults.append("zoom shot %s is drawn but not in the level file" % key)
    for (s, k), (cname, states, _) in CLOSES.items():
        key = "%d.%d" % (s, k)
        if key not in level.shots or not level._close_up(key).get("lock"):
            continue
        kind, params = level.lock(key)
        sub = next((st for st in states if st.label == "a2"), None)
        dials = [
            c
            for c in (sub.ch if sub else [])
            if c.get("name", "")[:1] in "cm" and c.get("name", "")[1:].isdigit()
        ]
        k = puzzle_kind(kind)
        dials = k.drawn_parts(dials, params) if hasattr(k, "drawn_parts") else dials
        want = k.parts(params)
        if len(dials) != want:
            faults.append(
                "%s: %d %s drawn, the level file has %d" % (key, len(dials), k.PARTS, want)
            )
        if hasattr(k, "part_faults"):
            faults += k.part_faults(key, dials, params, CLIPS_ALL)
    return faults
