"""Checks of a level's layout before it is written: every press of a room at least 40 x 40,
none under what the level clip draws over scenes and close-ups or takes presses on there
(layout.py), and none in the banner band.

    for fault in check_layout(pages=["L1_Page4"]):
        print("layout: " + fault, file=sys.stderr)
"""
from .layout import (ARROW_PRESS, BAND, CLOSE_BTN, CU_DY, DOWN_PRESS, HUD_BAR, HUD_PRESS, PANEL, TAG_PRESS, WIN_X,
                     WIN_Y)
from .library import BADGES, CLIPS_ALL, CLOSES, SCENES, SIZES


def overlaps(a, b):
    """Whether rectangles a and b (x, y, w, h) share any area."""
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def pressables(children, dx, dy):
    """Stage rectangles of the named children a press can reach: (name, rect)."""
    out = []
    for c in children:
        name = c.get("name", "")
        if not (name in ("clickmc", "hitMc") or name.startswith("obj") or
                (name[:1] in "cm" and name[1:].isdigit())):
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
CLOSE_UP_BLOCKS = [(PANEL, "panel"), (HUD_BAR, "HUD"), (HUD_PRESS, "HUD buttons"), (TAG_PRESS, "walkthrough tag"),
                   (DOWN_PRESS, "down button"), (BAND, "banner band")]
SCENE_BLOCKS = [(PANEL, "panel"), (HUD_BAR, "HUD"), (HUD_PRESS, "HUD buttons"), (TAG_PRESS, "walkthrough tag"),
                (BAND, "banner band")] + \
    [(a, "arrow") for a in ARROW_PRESS]
PAGE_BLOCKS = [((CLOSE_BTN[0] - 8, CLOSE_BTN[1] - 2, 64, 64), "window's close button"), (BAND, "banner band")]


def check_layout(pages=()):
    """Faults of the zoom shots drawn so far and of the window pages `pages` (clip names),
    one line each."""
    faults = []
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
    for (s, k), (b, area) in BADGES.items():
        if not (area[0] <= b[0] and area[1] <= b[1] and b[0] + b[2] <= area[0] + area[2] and b[1] + b[3] <= area[1] + area[3]):
            faults.append("%d.%d: the look-closer badge lies outside its press area: %s" % (s, k, b))
    for name in pages:
        for name2, r in pressables(CLIPS_ALL[name]["children"], WIN_X + 12, WIN_Y + 56):
            if r[2] < 40 or r[3] < 40:
                faults.append("%s %s is smaller than 40 x 40" % (name, name2))
            for block, what in PAGE_BLOCKS:
                if overlaps(r, block):
                    faults.append("%s %s lies under the %s: %s" % (name, name2, what, r))
    return faults
