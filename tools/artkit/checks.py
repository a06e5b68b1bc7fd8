"""Checks of a level's layout before it is written: every press of a room at least 40 x 40,
none under what the level clip draws over scenes and close-ups or takes presses on there
(layout.py), none in the banner band, and no text in a room view or a close-up, in any
state it can be drawn in, smaller than MIN_TEXT stage units.

    for fault in check_layout(pages=["L1_Page4"]):
        print("layout: " + fault, file=sys.stderr)
"""
from .layout import (
    ARROW_PRESS,
    BAND,
    CLOSE_BTN,
    CU_DY,
    DOWN_PRESS,
    HUD_BAR,
    HUD_PRESS,
    PANEL,
    TAG_PRESS,
    WIN_X,
    WIN_Y,
)
import math
import re
import xml.etree.ElementTree as ET

from .library import (
    BADGES,
    CLIPS_ALL,
    CLOSES,
    DECOR,
    SCENES,
    SIZES,
    SVGS,
    clip_name,
    expand_words,
)

# Text on the stage at least this tall (the height of its capitals and digits, in stage
# units): 9 dp on a phone 360 dp tall. Anything smaller is a symbol instead. CAP is the
# height of a capital in the game's font (DejaVu Sans) per unit of font size.
MIN_TEXT = 12
CAP = 0.73


def overlaps(a, b):
    """Whether rectangles a and b (x, y, w, h) share any area."""
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def pressables(children, dx, dy):
    """Stage rectangles of the named children a press can reach: (name, rect)."""
    out = []
    for c in children:
        name = c.get("name", "")
        if not (
            name in ("clickmc", "hitMc")
            or name.startswith("obj")
            or (name[:1] in "cm" and name[1:].isdigit())
        ):
            continue
        if "rect" in c:
            w, h = c["rect"]
            ox = oy = 0
        else:
            w, h, ox, oy = SIZES[c["clip"]]
        sc = c.get("scale", 1)
        sx, sy = (sc, sc) if not isinstance(sc, list) else sc
        x, y = c.get("x", 0), c.get("y", 0)
        out.append((name, (dx + x - ox * sx, dy + y - oy * sy, w * sx, h * sy)))
    return out


# What a press of a room must keep clear of.
CLOSE_UP_BLOCKS = [
    (PANEL, "panel"),
    (HUD_BAR, "HUD"),
    (HUD_PRESS, "HUD buttons"),
    (TAG_PRESS, "walkthrough tag"),
    (DOWN_PRESS, "down button"),
    (BAND, "banner band"),
]
SCENE_BLOCKS = [
    (PANEL, "panel"),
    (HUD_BAR, "HUD"),
    (HUD_PRESS, "HUD buttons"),
    (TAG_PRESS, "walkthrough tag"),
    (BAND, "banner band"),
] + [(a, "arrow") for a in ARROW_PRESS]
PAGE_BLOCKS = [
    ((CLOSE_BTN[0] - 8, CLOSE_BTN[1] - 2, 64, 64), "window's close button"),
    (BAND, "banner band"),
]


_NUM = r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?"


def _matrix(transform):
    """The 2 x 2 linear part (a, b, c, d) of an SVG transform list."""
    m = (1.0, 0.0, 0.0, 1.0)
    for op, args in re.findall(r"(\w+)\s*\(([^)]*)\)", transform or ""):
        v = [float(x) for x in re.findall(_NUM, args)]
        if op == "scale":
            t = (v[0], 0.0, 0.0, v[1] if len(v) > 1 else v[0])
        elif op == "rotate":
            r = math.radians(v[0])
            t = (math.cos(r), math.sin(r), -math.sin(r), math.cos(r))
        elif op == "matrix":
            t = tuple(v[:4])
        elif op == "skewX":
            t = (1.0, 0.0, math.tan(math.radians(v[0])), 1.0)
        elif op == "skewY":
            t = (1.0, math.tan(math.radians(v[0])), 0.0, 1.0)
        else:  # translate
            continue
        a, b, c, d = m
        m = (a * t[0] + c * t[1], b * t[0] + d * t[1], a * t[2] + c * t[3], b * t[2] + d * t[3])
    return m


def _font_size(el, inherited):
    size = el.get("font-size")
    m = re.search(r"font-size\s*:\s*(%s)" % _NUM, el.get("style", ""))
    if m:
        size = m.group(1)
    if size is None:
        return inherited
    return float(re.match(_NUM, size).group(0))


_SVG_TEXTS = {}  # svg text -> [(text, drawn height)] of its texts at scale 1


def svg_texts(name):
    """The texts of art `name` with the height each is drawn at (font size times the
    vertical scale of the groups it lies in), outside definitions."""
    svg = SVGS.get(name, "")
    if svg not in _SVG_TEXTS:
        out = []
        if "<text" in svg:
            root = ET.fromstring(svg)

            def walk(el, m, size):
                tag = el.tag.split("}")[-1]
                if tag in ("defs", "clipPath", "mask", "pattern", "symbol"):
                    return
                a, b, c, d = m
                t = _matrix(el.get("transform"))
                m = (
                    a * t[0] + c * t[1],
                    b * t[0] + d * t[1],
                    a * t[2] + c * t[3],
                    b * t[2] + d * t[3],
                )
                size = _font_size(el, size)
                if tag == "text":
                    words = "".join(el.itertext()).strip()
                    if words:
                        out.append((words, CAP * size * math.hypot(m[2], m[3])))
                    return
                for ch in el:
                    walk(ch, m, size)

            walk(root, (1.0, 0.0, 0.0, 1.0), 16.0)
        _SVG_TEXTS[svg] = out
    return _SVG_TEXTS[svg]


def _scales(c):
    """The vertical scales a child is ever drawn at."""

    def sy(sc):
        return abs(sc[1] if isinstance(sc, list) else sc)

    if "keys" in c:
        return [sy(k.get("scale", 1)) for k in c["keys"]] or [1]
    return [sy(c.get("scale", 1))]


def small_texts(children, scale, where, seen=()):
    """Faults of the texts drawn by `children` (every frame, every key) at `scale`."""
    faults = []
    for c in children:
        for s in _scales(c):
            s *= scale
            if "art" in c:
                for words, h in svg_texts(c["art"]):
                    if h * s < MIN_TEXT - 1e-6:
                        faults.append(
                            '%s: the text "%s" of %s is %.1f units tall (at least %d, or a symbol)'
                            % (where, words, c["art"], h * s, MIN_TEXT)
                        )
            elif "text" in c:
                if CAP * c["size"] * s < MIN_TEXT - 1e-6:
                    faults.append(
                        '%s: the text "%s" is %.1f units tall (at least %d, or a symbol)'
                        % (where, c["text"], CAP * c["size"] * s, MIN_TEXT)
                    )
            elif c.get("clip") in CLIPS_ALL and c["clip"] not in seen:
                faults += small_texts(
                    CLIPS_ALL[c["clip"]]["children"], s, where, tuple(seen) + (c["clip"],)
                )
    return faults


def check_text():
    """Faults of text too small to read in a room view or a close-up, in any of their
    states: every frame of every clip they show is walked, at the scale it is drawn."""
    expand_words()
    faults = []
    for s in sorted(SCENES):
        room = CLIPS_ALL.get(clip_name("Clip%d" % s))
        if room:
            faults += small_texts(
                [
                    c
                    for c in room["children"]
                    if "clip" not in c or c["clip"] not in [z for _, z, _, _ in SCENES[s]]
                ],
                1,
                "scene %d" % s,
            )
        for k, zname, _, _ in sorted(SCENES[s]):
            z = CLIPS_ALL[zname]["children"]
            view = [c for c in z if c.get("frames", 1) in (1, [1, 1])]
            close = [c for c in z if c not in view]
            faults += small_texts(view, 1, "scene %d spot %d" % (s, k))
            faults += small_texts(close, 1, "%d.%d close-up" % (s, k))
    # one line per text and place, however many states show it
    return list(dict.fromkeys(faults))


def check_layout(pages=()):
    """Faults of the zoom shots drawn so far and of the window pages `pages` (clip names),
    one line each."""
    faults = check_text()
    for (s, k), (cname, states, _) in CLOSES.items():
        for st in states:
            for name, r in pressables(st.ch, 0, CU_DY):
                where = "%d.%d %s %s" % (s, k, st.label, name)
                if r[2] < 40 or r[3] < 40:
                    faults.append("%s is smaller than 40 x 40: %s" % (where, r))
                for block, what in CLOSE_UP_BLOCKS:
                    if overlaps(r, block):
                        faults.append("%s lies under the %s: %s" % (where, what, r))
    for s, zs in SCENES.items():
        for k, _, pos, size in zs:
            r = (pos[0], pos[1], size[0], size[1])
            if r[2] < 40 or r[3] < 40:
                faults.append("scene %d spot %d is smaller than 40 x 40" % (s, k))
            for block, what in SCENE_BLOCKS:
                if overlaps(r, block):
                    faults.append("scene %d spot %d lies under the %s: %s" % (s, k, what, r))
            for k2, _, pos2, size2 in zs:
                if k2 > k and overlaps(r, (pos2[0], pos2[1], size2[0], size2[1])):
                    faults.append("scene %d spots %d and %d overlap" % (s, k, k2))
            for d in DECOR.get(s, ()):
                if overlaps(r, d):
                    faults.append("scene %d spot %d overlaps the decor at %s" % (s, k, d))
    for (s, k), (b, area) in BADGES.items():
        if not (
            area[0] <= b[0]
            and area[1] <= b[1]
            and b[0] + b[2] <= area[0] + area[2]
            and b[1] + b[3] <= area[1] + area[3]
        ):
            faults.append(
                "%d.%d: the look-closer badge lies outside its press area: %s" % (s, k, b)
            )
    for name in pages:
        for name2, r in pressables(CLIPS_ALL[name]["children"], WIN_X + 12, WIN_Y + 56):
            if r[2] < 40 or r[3] < 40:
                faults.append("%s %s is smaller than 40 x 40" % (name, name2))
            for block, what in PAGE_BLOCKS:
                if overlaps(r, block):
                    faults.append("%s %s lies under the %s: %s" % (name, name2, what, r))
    return faults
