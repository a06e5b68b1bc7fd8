#!/usr/bin/env python3
"""Level 1's art and clips, built from one small kit of pieces.

Writes assets/game/level1/*.json and assets/game/level1/art/*.svg; the output is
committed, so run this again after changing it:

    python3 tools/level1_art.py            # regenerate the assets
    python3 tools/level1_art.py --preview DIR
        # also write a stand-alone preview library to DIR (every scene look and
        # close-up state on its own frame, with a caption), for screenshots with
        # quorvel --headless --demo --assets DIR

Everything is drawn here from rectangles, circles and paths with the art kit
(tools/artkit, docs/artkit.md); the solutions, items and pages come from the level file
levels/level1/level.json. A layout fault, or a drawing that disagrees with the level file,
is printed and makes the run fail.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artkit.checks import check_layout  # noqa: E402
from artkit.layout import PAGE_H as PH, PAGE_W as PW  # noqa: E402
from artkit.levelfile import check_art, load, write_level  # noqa: E402
from artkit.library import ROOT, SCENES, SIZES, art, begin, clip, doc  # noqa: E402
from artkit.light import (
    BACK_X0,
    BACK_X1,
    VANISH,
    Light,
    ao_floor,
    contact_shadow,
    glass,
    light_pool,
    lit_at,
    room_shell,
    set_light,
    symbolic,
    texture,
    wall_shadow,
)  # noqa: E402
from artkit.palette import (
    BLUE,
    BRASS,
    BRASS_D,
    BRASS_L,
    CYAN,
    GLASS,
    GREEN,
    INK,
    IRON,
    IRON_D,  # noqa: E402
    IRON_L,
    LINE,
    ORANGE,
    PAPER,
    PAPER_D,
    PINK,
    PURPLE,
    RED,
    WOOD,
    WOOD_D,
    WOOD_L,
    YELLOW,
)
from artkit.pieces import (
    Looks,
    Obj,
    box_obj,
    door_back,
    door_obj,  # noqa: E402
    drawer_obj,
    frame_kit,
    look_badge,
    make_look_badge,
    padlock,
    punch_grid,
    shelf,
    table,
)
from artkit.kinds.dial_lock import (  # noqa: E402
    button_clip,
    dial_clip,
    dial_zoom,
    die_face,
    digit_face,
    gauge_face,
    lever_face,
    peg_face,
    switch_face,
)
from artkit.kinds.sequence_pad import pad_clip  # noqa: E402
from artkit.preview import finish, preview_items, preview_pages, preview_scene  # noqa: E402
from artkit.svg import (
    circ,
    ell,
    f,
    g,
    glow,
    line,
    path,
    poly,
    rect,
    reg_pts,
    rivet,
    screw,
    star_pts,
    text,
    vignette,
)  # noqa: E402
from artkit.textfield import word  # noqa: E402
from artkit.timeline import A, C, K, R  # noqa: E402
from artkit.zoom import (
    St,
    exit_door_zoom,
    hit,
    make_item_clips,
    obj,
    scene,
    scene_backdrops,
    substates,
    target_zoom,
    zoom,
)  # noqa: E402

OUT = os.path.join(ROOT, "assets", "game", "level1")

# ----------------------------------------------------------------------------- the level file
# What the drawings must agree with comes from the level file: each clue shows its lock's
# answer, each container holds the item the game gives there.

LEVEL = load(os.path.join(ROOT, "levels", "level1", "level.json"))
LEVERS_1_1 = LEVEL.solution("1.1")  # shown by the lit lamp of 2.2
PEGS_1_4 = LEVEL.solution("1.4")  # shown by the punch card (page 2)
DIGITS_1_5 = LEVEL.solution("1.5")  # shown by the stamp of 2.4 under the magnifier
DIGITS_2_3 = LEVEL.solution("2.3")  # shown by the projector of 3.3
GAUGES_2_8 = LEVEL.solution("2.8")  # shown by the panel of 4.1
DRUM_2_9 = LEVEL.solution("2.9")  # shown by the gear drum of 4.8
MOONS_2_10 = LEVEL.solution("2.10")  # shown by the lit oil lamp of 2.5
DICE_3_1 = LEVEL.solution("3.1")  # shown by the rubbed note (page 4)
LIGHTS_3_5 = LEVEL.solution("3.5")  # shown by the console of 2.8 once open
PAD_ORDER_3_6 = LEVEL.solution("3.6")  # shown by the star card (page 1) and the painting of 2.1
SHAPES_4_4 = LEVEL.solution("4.4")  # shown by the letter (page 3)
NOTES_4_7 = LEVEL.solution("4.7")  # shown by the music roll of 1.6
DRAWER_3_2 = LEVEL.offered_all("3.2")  # the two items in the small desk's drawer
CHANGED_ITEMS = LEVEL.changed_items  # items whose picture changes once examined


def icon(n):
    """The icon art of item n."""
    return "l1_item%d" % n


# ----------------------------------------------------------------------------- palette
# The room's own theme: a teal attic wall; the materials are the kit's (artkit.palette).

WALL, WALL_D, WALL_L = "#35605c", "#284a47", "#43736d"
# Each wall of the attic is papered in its own colour (wall, its dark, its light), so the
# four views are told apart at a glance: teal by the window, wine in the study, ochre
# under the lamp, slate blue by the rug.
WALLS = {
    1: (WALL, WALL_D, WALL_L),
    2: ("#6a3440", "#4c2430", "#824656"),
    3: ("#7a6232", "#5a4824", "#92793f"),
    4: ("#3a4e6c", "#2a3a52", "#4b6184"),
}

# ----------------------------------------------------------------------------- item icons
# Each item is drawn in a 64 x 64 box; its art has its origin at the centre. Items whose
# picture changes once examined also get "<name>_b".

# A pencil rubbing of the dice: the raised faces take the graphite, the sunk pips stay
# paper-white and wide enough to read on every face.
RUB_GROUND, RUB_FACE, RUB_PIP = "#9a9a9a", "#3c3c3c", "#fbf6e9"


def rubbed_dice(cx, cy, s, step, ds, sw=1.5):
    return "".join(
        die_face(cx + i * step, cy, s, d, RUB_FACE, RUB_PIP, sw, 0.12) for i, d in enumerate(ds)
    )


def item_body(n, changed=False):
    if n == 1:  # scissors
        return (
            path("M32 34 L14 8", None, IRON_D, 5)
            + path("M32 34 L50 8", None, IRON_D, 5)
            + path("M32 34 L14 8", None, IRON_L, 2.5)
            + path("M32 34 L50 8", None, IRON_L, 2.5)
            + circ(23, 48, 9, None, RED, 5)
            + circ(41, 48, 9, None, RED, 5)
            + circ(32, 34, 2.5, BRASS, LINE, 1)
        )
    if n == 2:  # a blank note; rubbed with the pencil it shows four die faces
        b = poly([(10, 8), (54, 8), (54, 56), (16, 56), (10, 50)], PAPER, LINE, 2)
        b += path("M10 50 L16 50 L16 56", PAPER_D, LINE, 1.5)
        if not changed:
            for i in range(4):
                b += line(17, 18 + i * 9, 48, 18 + i * 9, PAPER_D, 1.5)
        else:
            b += rect(12, 11, 40, 42, RUB_GROUND, None)
            for i, d in enumerate((5, 2, 4, 6)):
                b += die_face(
                    22 + (i % 2) * 20, 22 + (i // 2) * 20, 17, d, RUB_FACE, RUB_PIP, 1, 0.13
                )
        return b
    if n == 3:  # a projector slide: a card mount round a film frame, too small to read by eye
        b = rect(8, 8, 48, 48, "#e8e2d0", LINE, 2, rx=3) + rect(
            17, 17, 30, 30, "#2b3f55", LINE, 1.5
        )
        b += rect(19, 19, 26, 26, "#9cc3e0", None, extra=' opacity="0.85"') + path(
            "M19 41 L27 31 L33 37 L38 30 L45 41 Z", "#5b7a99", None
        )
        b += (
            circ(39, 25, 3, "#f3ecc8", None)
            + line(12, 12, 12, 52, "#c9c0a6", 1.5)
            + line(52, 12, 52, 52, "#c9c0a6", 1.5)
        )
        return b
    if n == 4:  # magnifying glass
        return (
            line(40, 40, 56, 56, WOOD_D, 9)
            + line(40, 40, 55, 55, WOOD, 5)
            + circ(27, 27, 18, GLASS, BRASS_D, 5)
            + circ(27, 27, 18, None, BRASS, 2.5)
            + path("M17 22 Q20 15 27 14", None, "#ffffff", 2.5)
        )
    if n == 5:  # screwdriver
        return g(
            rect(-5, -30, 10, 26, RED, LINE, 2, rx=4)
            + rect(-2, -4, 4, 24, IRON_L, LINE, 1.5)
            + poly([(-2, 20), (2, 20), (1, 26), (-1, 26)], IRON, LINE, 1)
            + line(-2, -26, -2, -8, "#e87a6e", 1.5),
            32,
            32,
            rot=40,
        )
    if n == 6:  # an envelope; opened it is a star card with five symbols
        if not changed:
            return (
                rect(6, 16, 52, 34, PAPER, LINE, 2, rx=2)
                + path("M6 16 L32 36 L58 16", None, LINE, 2)
                + circ(32, 36, 6, RED, LINE, 1.5)
                + poly(star_pts(32, 36, 4, 1.8), "#f6d36b", None)
            )
        b = rect(5, 10, 54, 44, "#1f2c4d", LINE, 2, rx=3)
        for (x, y), k in zip(((17, 23), (32, 23), (47, 23), (24, 41), (40, 41)), (1, 2, 3, 4, 5)):
            b += g(pad_symbol(k, 8), x, y)
        return b
    if n == 7:  # a music roll
        return (
            rect(8, 22, 48, 22, PAPER, LINE, 2)
            + ell(8, 33, 5, 11, PAPER_D, LINE, 2)
            + ell(56, 33, 5, 11, PAPER, LINE, 2)
            + circ(22, 29, 2.5, RED, None)
            + circ(30, 36, 2.5, YELLOW, None)
            + circ(40, 29, 2.5, BLUE, None)
            + line(2, 33, 8, 33, WOOD_D, 3)
            + line(56, 33, 62, 33, WOOD_D, 3)
        )
    if n == 8:  # small brass key
        return (
            circ(18, 32, 11, None, BRASS_D, 6)
            + circ(18, 32, 11, None, BRASS, 3)
            + rect(28, 29, 28, 6, BRASS, LINE, 1.5)
            + rect(46, 35, 4, 8, BRASS, LINE, 1.5)
            + rect(52, 35, 4, 6, BRASS, LINE, 1.5)
        )
    if n == 9:  # oil can
        return (
            path("M14 56 L14 30 Q14 22 24 22 L36 22 Q44 22 44 30 L44 56 Z", "#3f7d4f", LINE, 2)
            + poly([(40, 28), (58, 10), (60, 13), (44, 34)], "#3f7d4f", LINE, 2)
            + rect(24, 14, 12, 8, BRASS, LINE, 1.5)
            + rect(18, 36, 22, 12, PAPER, LINE, 1)
            + path("M29 38 Q26 43 29 46 Q32 43 29 38 Z", "#e0a020", None)
        )
    if n == 10:  # a tin; opened it is empty
        if not changed:
            return (
                rect(8, 24, 48, 28, "#b84a3a", LINE, 2, rx=3)
                + rect(6, 18, 52, 10, "#d65e4c", LINE, 2, rx=3)
                + poly(star_pts(32, 38, 8, 3.5), YELLOW, LINE, 1)
            )
        return (
            rect(8, 30, 48, 24, "#b84a3a", LINE, 2, rx=3)
            + rect(11, 30, 42, 6, "#5a2119", None)
            + g(rect(-26, -5, 52, 10, "#d65e4c", LINE, 2, rx=3), 32, 16, rot=-18)
        )
    if n == 11:  # matchbox
        return (
            rect(8, 24, 48, 24, "#2f5fa0", LINE, 2, rx=2)
            + rect(14, 28, 36, 16, PAPER, LINE, 1)
            + path("M24 43 Q20 36 26 30 Q27 36 30 38 Q33 33 32 30 Q38 36 34 43 Z", ORANGE, LINE, 1)
            + line(40, 24, 56, 8, "#e8d3a0", 3)
            + circ(57, 7, 3.5, RED, LINE, 1)
        )
    if n == 12:  # fuse
        return (
            rect(12, 24, 40, 16, GLASS, LINE, 2, rx=3)
            + path("M16 32 Q22 26 28 32 T40 32 T50 32", None, "#7a7a7a", 1.5)
            + rect(6, 22, 10, 20, BRASS, LINE, 2, rx=2)
            + rect(48, 22, 10, 20, BRASS, LINE, 2, rx=2)
            + line(2, 32, 6, 32, BRASS_D, 3)
            + line(58, 32, 62, 32, BRASS_D, 3)
        )
    if n == 13:  # a folded letter; unfolded it shows three shapes
        if not changed:
            return (
                poly([(8, 20), (56, 20), (56, 50), (8, 50)], "#f7f0dc", LINE, 2)
                + path("M8 20 L32 40 L56 20", None, PAPER_D, 1.5)
                + rect(42, 24, 10, 10, GREEN, LINE, 1)
            )
        b = rect(8, 8, 48, 48, "#f7f0dc", LINE, 2) + line(8, 32, 56, 32, PAPER_D, 1)
        for i, k in enumerate((2, 5, 4)):
            b += g(shape_symbol(k, 6.5), 18 + i * 14, 32)
        return b
    if n == 14:  # hammer
        return g(
            rect(-3.5, -6, 7, 34, WOOD_L, LINE, 2, rx=2)
            + rect(-15, -22, 30, 15, IRON, LINE, 2, rx=2)
            + rect(-15, -22, 7, 15, IRON_L, LINE, 1.5),
            32,
            30,
            rot=-30,
        )
    if n == 15:  # coin with a star
        return (
            circ(32, 32, 22, BRASS, BRASS_D, 3)
            + circ(32, 32, 16, None, BRASS_D, 1.5)
            + poly(star_pts(32, 32, 11, 4.5), BRASS_L, BRASS_D, 1.5)
        )
    if n == 16:  # light bulb
        return (
            path(
                "M32 6 C46 6 52 18 47 28 C44 34 40 36 40 42 L24 42 C24 36 20 34 17 28 C12 18 18 6 "
                "32 6 Z",
                "#fff6c0",
                LINE,
                2,
            )
            + path("M27 40 L27 30 L30 26 L34 30 L37 26 L37 40", None, "#c08a20", 1.5)
            + rect(24, 42, 16, 6, IRON_L, LINE, 1.5)
            + rect(25, 48, 14, 5, IRON_L, LINE, 1.5)
            + rect(28, 53, 8, 4, IRON_D, LINE, 1.5)
        )
    if n == 17:  # tiny silver key with a blue tag
        return (
            rect(6, 22, 16, 16, BLUE, LINE, 2, rx=3)
            + circ(14, 30, 3, "#ffffff", LINE, 1)
            + line(20, 30, 28, 30, LINE, 1.5)
            + circ(32, 30, 5, None, IRON_L, 3.5)
            + rect(37, 28, 20, 4, IRON_L, LINE, 1)
            + rect(50, 32, 3, 5, IRON_L, LINE, 1)
        )
    if n == 18:  # a punch card, seen from its printed side: its holes show only up close
        return (
            poly([(6, 14), (50, 14), (58, 22), (58, 50), (6, 50)], "#d8c49a", LINE, 2)
            + rect(6, 14, 52, 8, "#b8a47a", None)
            + "".join(line(12, 30 + i * 7, 50, 30 + i * 7, "#a08c62", 1.5) for i in range(3))
        )
    if n == 19:  # gear wheel
        return gear(32, 32, 24, 10, BRASS, 6)
    if n == 20:  # clock hand
        return g(
            path("M0 -26 L6 -14 L3 -14 L3 14 L-3 14 L-3 -14 L-6 -14 Z", "#2a2a2a", LINE, 1.5)
            + circ(0, 18, 6, "#2a2a2a", LINE, 1.5)
            + circ(0, 18, 2, BRASS, None),
            32,
            30,
            rot=35,
        )
    if n == 21:  # winding key (butterfly)
        return (
            path("M32 30 C18 12 6 18 10 30 C6 42 18 48 32 30 Z", BRASS, LINE, 2)
            + path("M32 30 C46 12 58 18 54 30 C58 42 46 48 32 30 Z", BRASS, LINE, 2)
            + rect(29, 30, 6, 24, BRASS_D, LINE, 1.5)
            + rect(27, 52, 10, 6, BRASS_D, LINE, 1.5)
        )
    if n == 22:  # pencil
        return g(
            rect(-24, -5, 38, 10, YELLOW, LINE, 2)
            + rect(-30, -5, 7, 10, PINK, LINE, 2)
            + rect(-24, -5, 4, 10, IRON_L, LINE, 1)
            + poly([(14, -5), (26, 0), (14, 5)], "#e8c8a0", LINE, 2)
            + poly([(22, -1.8), (26, 0), (22, 1.8)], INK, None),
            32,
            32,
            rot=-35,
        )
    if n == 23:  # the big door key, with a red tassel
        return (
            line(10, 52, 18, 44, RED, 4)
            + line(6, 46, 16, 48, RED, 3)
            + line(12, 58, 14, 48, RED, 3)
            + circ(22, 40, 10, None, "#6a4a1a", 7)
            + circ(22, 40, 10, None, BRASS, 4)
            + line(29, 33, 54, 8, BRASS_D, 7)
            + line(29, 33, 54, 8, BRASS, 4)
            + poly([(46, 16), (54, 24), (50, 28), (42, 20)], BRASS, LINE, 1.5)
            + poly([(52, 10), (60, 18), (57, 21), (49, 13)], BRASS, LINE, 1.5)
        )
    raise ValueError(n)


def gear(cx, cy, r, teeth, fill, hole, sw=2):
    pts = []
    for i in range(teeth * 4):
        a = math.radians(i * 360.0 / (teeth * 4) - 90)
        rr = r if (i % 4) in (1, 2) else r * 0.8
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return (
        poly(pts, fill, LINE, sw)
        + circ(cx, cy, r * 0.45, None, BRASS_D, 1.5)
        + circ(cx, cy, hole, WALL_D, LINE, 1.5)
    )


# The eight symbols of the pads of 3.6 (pads 1..5 form the order), also on the star card.
PAD_SYMBOLS = {
    1: ("star", YELLOW),
    2: ("moon", "#e8e8f0"),
    3: ("sun", ORANGE),
    4: ("planet", CYAN),
    5: ("comet", PINK),
    6: ("drop", BLUE),
    7: ("leaf", GREEN),
    8: ("heart", RED),
}


def pad_symbol(k, r):
    kind, col = PAD_SYMBOLS[k]
    sw = max(1, r / 8)
    if kind == "star":
        return poly(star_pts(0, 0, r, r * 0.42), col, LINE, sw)
    if kind == "moon":
        return path(
            "M%s %s A%s %s 0 1 0 %s %s A%s %s 0 0 1 %s %s Z"
            % (
                f(r * 0.3),
                f(-r * 0.95),
                f(r),
                f(r),
                f(r * 0.3),
                f(r * 0.95),
                f(r * 1.05),
                f(r * 1.05),
                f(r * 0.3),
                f(-r * 0.95),
            ),
            col,
            LINE,
            sw,
        )
    if kind == "sun":
        b = ""
        for i in range(8):
            a = math.radians(i * 45)
            b += line(
                r * 0.6 * math.cos(a),
                r * 0.6 * math.sin(a),
                r * math.cos(a),
                r * math.sin(a),
                col,
                sw * 1.6,
            )
        return b + circ(0, 0, r * 0.5, col, LINE, sw)
    if kind == "planet":
        return circ(0, 0, r * 0.55, col, LINE, sw) + ell(
            0, 0, r, r * 0.3, None, LINE, sw * 1.5, ' transform="rotate(-20)"'
        )
    if kind == "comet":
        return path(
            "M%s %s L%s %s L%s %s Z"
            % (f(-r), f(-r * 0.9), f(r * 0.2), f(-r * 0.2), f(-r * 0.2), f(r * 0.2)),
            col,
            None,
        ) + circ(r * 0.3, r * 0.3, r * 0.45, col, LINE, sw)
    if kind == "drop":
        return path(
            "M0 %s Q%s %s 0 %s Q%s %s 0 %s Z"
            % (f(-r), f(r * 0.9), f(r * 0.3), f(r), f(-r * 0.9), f(r * 0.3), f(-r)),
            col,
            LINE,
            sw,
        )
    if kind == "leaf":
        return path(
            "M%s %s Q0 %s %s %s Q0 %s %s %s Z"
            % (f(-r), f(r), f(-r * 1.4), f(r), f(-r), f(r * 1.4), f(-r), f(r)),
            col,
            LINE,
            sw,
        ) + line(-r * 0.8, r * 0.8, r * 0.6, -r * 0.6, LINE, sw * 0.8)
    if kind == "heart":
        return path(
            "M0 %s C%s %s %s %s 0 %s C%s %s %s %s 0 %s Z"
            % (
                f(r * 0.9),
                f(-r * 1.5),
                f(-r * 0.2),
                f(-r * 0.5),
                f(-r * 1.3),
                f(-r * 0.35),
                f(r * 0.5),
                f(-r * 1.3),
                f(r * 1.5),
                f(-r * 0.2),
                f(r * 0.9),
            ),
            col,
            LINE,
            sw,
        )
    raise ValueError(k)


# The five symbols of the dials of 4.4 (the letter shows 2, 5, 4).
SHAPES = {
    1: ("circle", RED),
    2: ("triangle", BLUE),
    3: ("square", YELLOW),
    4: ("diamond", GREEN),
    5: ("star", PURPLE),
}


def shape_symbol(k, r):
    kind, col = SHAPES[k]
    sw = max(1, r / 7)
    if kind == "circle":
        return circ(0, 0, r * 0.85, col, LINE, sw)
    if kind == "triangle":
        return poly(reg_pts(0, r * 0.12, r, 3), col, LINE, sw)
    if kind == "square":
        return rect(-r * 0.78, -r * 0.78, r * 1.56, r * 1.56, col, LINE, sw)
    if kind == "diamond":
        return poly(reg_pts(0, 0, r, 4), col, LINE, sw)
    if kind == "star":
        return poly(star_pts(0, 0, r, r * 0.45), col, LINE, sw)
    raise ValueError(k)


# The three symbols of the dials of 2.10 (the lit lamp shows 3, 2): moon phases.
def moon_symbol(k, r, lit="#f3ecc8", dark="#3a4358"):
    b = circ(0, 0, r, dark, LINE, max(1, r / 8))
    if k == 1:  # crescent
        b += path(
            "M0 %s A%s %s 0 0 1 0 %s A%s %s 0 0 0 0 %s Z"
            % (f(-r), f(r), f(r), f(r), f(r * 0.55), f(r), f(-r)),
            lit,
            None,
        )
    elif k == 2:  # half
        b += path("M0 %s A%s %s 0 0 1 0 %s Z" % (f(-r), f(r), f(r), f(r)), lit, None)
    else:  # full
        b += circ(0, 0, r * 0.92, lit, None)
    return b + circ(0, 0, r, None, LINE, max(1, r / 8))


def moon_knob(r):
    """A moon dial's knob on the box front: a brass ring round a pale disc whose wide
    crescent stays a moon at room size."""
    return (
        circ(0, 0, r, BRASS, LINE, max(1.5, r / 10))
        + circ(0, 0, r * 0.74, "#56607a", LINE, max(1, r / 14))
        + path(
            "M0 %s A%s %s 0 0 1 0 %s A%s %s 0 0 0 0 %s Z"
            % (
                f(-r * 0.74),
                f(r * 0.74),
                f(r * 0.74),
                f(r * 0.74),
                f(r * 0.2),
                f(r * 0.74),
                f(-r * 0.74),
            ),
            "#f6efcf",
            None,
        )
    )


def make_items():
    doc("items")
    for n in range(1, LEVEL.item_count + 1):
        art("l1_item%d" % n, 64, 64, item_body(n), origin=(32, 32))
        if n in CHANGED_ITEMS:
            art("l1_item%d_b" % n, 64, 64, item_body(n, True), origin=(32, 32))
    # The picture of an item lying somewhere; pressing it takes the item.
    make_item_clips(LEVEL.item_count, CHANGED_ITEMS)


def make_dials():
    doc("kit")
    dial_clip("L1_DialDigit", LEVEL.wrap("1.5"), digit_face, 60, 84, "l1_digit")
    dial_clip("L1_DialGauge", LEVEL.wrap("2.8"), gauge_face, 60, 130, "l1_gauge")
    dial_clip(
        "L1_DialMoon",
        LEVEL.wrap("2.10"),
        lambda k: g(moon_symbol(k, 30), 40, 40) + circ(40, 40, 36, None, BRASS, 5),
        80,
        80,
        "l1_moon",
    )
    dial_clip("L1_DialDie", LEVEL.wrap("3.1"), lambda k: die_face(38, 38, 68, k), 76, 76, "l1_die")
    dial_clip(
        "L1_DialShape",
        LEVEL.wrap("4.4"),
        lambda k: rect(3, 3, 70, 70, "#efe6cf", LINE, 3, rx=10) + g(shape_symbol(k, 26), 38, 38),
        76,
        76,
        "l1_shape",
    )
    dial_clip("L1_Lever", LEVEL.wrap("1.1"), lambda k: lever_face(k == 2), 44, 100, "l1_lever")
    dial_clip("L1_Peg", LEVEL.wrap("1.4"), lambda k: peg_face(k == 2), 60, 60, "l1_peg")
    dial_clip("L1_Switch", LEVEL.wrap("3.5"), lambda k: switch_face(k == 2), 54, 90, "l1_switch")
    # Buttons of 2.8: frame 2 once the console has opened.
    button_clip(
        "L1_Btn",
        "l1_btn",
        60,
        60,
        circ(30, 30, 27, "#2b241d", LINE, 2)
        + circ(30, 30, 20, RED, LINE, 2)
        + circ(25, 24, 6, "#ee8c80", None),
        circ(30, 30, 27, "#2b241d", LINE, 2)
        + circ(30, 30, 20, GREEN, LINE, 2)
        + circ(25, 24, 6, "#9be0a8", None),
    )
    # The pads of 3.6: a stone tile with a symbol; frame 2 once the pad has opened.
    for k in range(1, LEVEL.dials("3.6") + 1):
        pad_clip(
            "L1_Pad%d" % k,
            "l1_pad%d" % k,
            84,
            84,
            rect(3, 3, 78, 78, "#5d6168", LINE, 3, rx=10)
            + rect(9, 9, 66, 66, "#2d3440", LINE, 2, rx=8)
            + g(pad_symbol(k, 24), 42, 42),
            rect(3, 3, 78, 78, "#5d6168", LINE, 3, rx=10)
            + rect(9, 9, 66, 66, "#3a4a3a", LINE, 2, rx=8)
            + g(pad_symbol(k, 24), 42, 42, extra=' opacity="0.5"'),
        )
    # The bells of 4.7, each with the mark the music roll uses for it.
    for k in range(1, LEVEL.dials("4.7") + 1):
        pad_clip(
            "L1_Bell%d" % k, "l1_bell%d" % k, 110, 130, bell_body(k, False), bell_body(k, True)
        )


BELL = {1: (RED, 1), 2: (YELLOW, 2), 3: (BLUE, 3)}  # colour, shape of the mark (SHAPES 1..3)


def bell_mark(k, r):
    col = BELL[k][0]
    kind = BELL[k][1]
    if kind == 1:
        return circ(0, 0, r * 0.85, col, LINE, max(1, r / 7))
    if kind == 2:
        return poly(reg_pts(0, r * 0.12, r, 3), col, LINE, max(1, r / 7))
    return rect(-r * 0.78, -r * 0.78, r * 1.56, r * 1.56, col, LINE, max(1, r / 7))


def bell_body(k, done):
    body = BRASS if not done else "#9c8750"
    b = line(55, 2, 55, 16, LINE, 3) + circ(55, 18, 6, IRON, LINE, 2)
    b += path(
        "M55 22 C30 22 28 46 26 70 C24 90 14 98 10 106 L100 106 C96 98 86 90 84 70 C82 46 80 22 "
        "55 22 Z",
        body,
        LINE,
        3,
    )
    b += path("M36 40 C34 56 34 80 30 96", None, BRASS_L, 4, ' opacity="0.6"')
    b += rect(8, 104, 94, 8, BRASS_D, LINE, 2, rx=3) + circ(55, 118, 8, IRON_D, LINE, 2)
    b += g(bell_mark(k, 15), 55, 70)
    return b


# ----------------------------------------------------------------------------- the room
# One attic workshop: teal striped wallpaper, a dark beam, plank floor. The close-ups use
# the same wall seen nearer.

FLOOR_Y = 410


def wallpaper(w, h, step=40, sw=10, pal=WALLS[1]):
    wall, dark, light_ = pal
    b = rect(0, 0, w, h, wall, None)
    for x in range(0, int(w) + step, step):
        b += rect(x, 0, sw, h, light_, None, extra=' opacity="0.55"')
    for x in range(step // 2, int(w) + step, step):
        for y in range(step // 2, int(h), step * 2):
            b += poly(reg_pts(x + sw / 2, y, sw * 0.35, 4), dark, None, extra=' opacity="0.6"')
    return b


def planks(y0, w, h, step=90, x0=0):
    """Floor boards from y0 down, in rows that widen towards the viewer."""
    b = rect(x0, y0, w, h - y0, WOOD, None) + texture(x0, y0, w, h - y0, "wood")
    b += rect(x0, y0, w, 10, WOOD_D, None)
    row, y, dy = 0, y0 + 10, 14.0
    while y < h:
        b += line(x0, y, x0 + w, y, WOOD_D, 1.5)
        off = (row * 37) % step
        for x in range(-off, int(w), step):
            b += line(x0 + x, y, x0 + x, min(h, y + dy), WOOD_D, 1.5, ' opacity="0.6"')
        row, y, dy = row + 1, y + dy, dy * 1.3
    return b


# The attic's light: the warm oil lamp hanging at the top left of every wall.
LIGHT = Light(-0.55, -0.83, "#ffd9a0", warmth=0.6)


def side_y(y, side):
    """Where a level line at height y on the back wall's corner meets the stage's edge on
    the side wall (it runs towards the vanishing point)."""
    if side == "left":
        return y + (y - VANISH[1]) * BACK_X0 / float(VANISH[0] - BACK_X0)
    return y + (y - VANISH[1]) * (800 - BACK_X1) / float(BACK_X1 - VANISH[0])


def level_band(y, h, fill, extra=""):
    """A band h tall at height y round the back wall and on into both side walls."""
    back = [(BACK_X0, y), (BACK_X1, y), (BACK_X1, y + h), (BACK_X0, y + h)]
    left = [(0, side_y(y, "left")), (BACK_X0, y), (BACK_X0, y + h), (0, side_y(y + h, "left"))]
    right = [
        (BACK_X1, y),
        (800, side_y(y, "right")),
        (800, side_y(y + h, "right")),
        (BACK_X1, y + h),
    ]
    return "".join(poly(pts, fill, None, extra) for pts in (left, back, right))


def dado(y=292, pal=WALLS[1]):
    """Panelling below a dado rail: a darker lower wall with mouldings, the rail on top and
    a taller skirting at its foot (the study wall)."""
    h = FLOOR_Y - y
    _, wall_d, wall_l = pal
    b = level_band(y, h, wall_d, ' opacity="0.75"')
    for x in range(BACK_X0 + 16, BACK_X1 - 40, 76):
        b += rect(x, y + 18, 60, h - 50, None, "#1d3532", 2, rx=2) + line(
            x + 2, y + 20, x + 58, y + 20, wall_l, 1, ' opacity="0.6"'
        )
    b += level_band(y - 4, 10, WOOD_L) + level_band(y + 5, 3, WOOD_D)
    return (
        b
        + level_band(FLOOR_Y - 24, 24, WOOD_D)
        + level_band(FLOOR_Y - 24, 3, WOOD_L, ' opacity="0.7"')
    )


def ceiling_lamp(x=222, y=58):
    """The attic's oil lamp itself, hung on a chain from the ceiling at the top left (the
    light every wall is drawn by), with its glow and the warm pool it throws on the floor."""
    # the light it gives: a wide warm halo on the wallpaper, a bright core round the glass,
    # a soft cone falling to the floor and the pool it makes there
    b = glow(x, y + 28, 230, "#ffd58a", 0.34, "lamphalo")
    b += (
        '<defs><radialGradient id="lamppool"><stop offset="0" stop-color="#ffe2b0" '
        'stop-opacity="0.75"/>'
        '<stop offset="1" stop-color="#ffd9a0" stop-opacity="0"/></radialGradient>'
        '<linearGradient id="lampcone" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#ffe6b0" stop-opacity="0.3"/>'
        '<stop offset="1" stop-color="#ffe6b0" stop-opacity="0"/></linearGradient></defs>'
    )
    b += path(
        "M%s %s L%s %s L%s %s L%s %s Z"
        % (
            f(x - 10),
            f(y + 50),
            f(x + 10),
            f(y + 50),
            f(x + 210),
            f(FLOOR_Y + 40),
            f(x - 150),
            f(FLOOR_Y + 40),
        ),
        "url(#lampcone)",
        None,
    )
    b += ell(x + 30, FLOOR_Y + 34, 180, 38, "url(#lamppool)", None)
    b += glow(x, y + 28, 64, "#fff4d0", 0.85, "lampglow")
    b += line(x, 0, x, y, IRON_D, 2.5)
    for i in range(0, int(y), 8):
        b += ell(x, i + 4, 2, 3.5, None, IRON, 1.2)
    b += path("M%s %s h28 l-6 10 h-16 z" % (f(x - 14), f(y)), BRASS_D, LINE, 2)
    b += path(
        "M%s %s q-14 18 0 34 h16 q14 -16 0 -34 z" % (f(x - 8), f(y + 10)),
        "#fff1c8",
        LINE,
        2,
        ' fill-opacity="0.9"',
    )
    b += ell(x, y + 28, 4, 7, "#ffb347", None) + ell(
        x - 4, y + 20, 2, 6, "#ffffff", None, ' opacity="0.7"'
    )
    return b + rect(x - 12, y + 44, 24, 8, BRASS, LINE, 2, rx=3)


def rug(cx=430, y=418, w=440, h=48):
    """A rug lying on the boards in perspective, with a border and a fringe."""

    def trap(inset):
        k = 0.12
        top, bot = w - 2 * inset, w - 2 * inset + (h - 2 * inset) * k * 2 + w * 0.08
        return [
            (cx - top / 2, y + inset),
            (cx + top / 2, y + inset),
            (cx + bot / 2, y + h - inset),
            (cx - bot / 2, y + h - inset),
        ]

    b = poly([(px + 6, py + 4) for px, py in trap(0)], "#000", None, ' opacity="0.25"')
    b += (
        poly(trap(0), "#7a2f2a", LINE, 2)
        + poly(trap(7), None, "#d8b46a", 3)
        + poly(trap(14), "#8f3d33", None)
    )
    b += poly(trap(20), None, "#2f5f6a", 2)
    b += "".join(poly(reg_pts(cx + dx, y + h / 2, 8, 4), "#d8b46a", None) for dx in (-120, 0, 120))
    for i in range(17):
        t = i / 16.0
        (lx, ly), (rx_, _) = trap(0)[3], trap(0)[2]
        fx = lx + (rx_ - lx) * t
        b += line(fx, ly, fx - 1, ly + 5, "#d8b46a", 2)
    return b


def curtains(x0, x1, y=40, h=178, w=28):
    """A curtain drawn back on each side of the window (x0 .. x1), hung from a brass rod."""
    b = line(x0 - w - 8, y + 2, x1 + w + 8, y + 2, BRASS_D, 5)
    b += circ(x0 - w - 10, y + 2, 5, BRASS, LINE, 1.5) + circ(
        x1 + w + 10, y + 2, 5, BRASS, LINE, 1.5
    )
    tie = y + h * 0.62
    for outer, inner in ((x0 - w, x0), (x1 + w, x1)):
        waist = outer + (inner - outer) * 0.35
        body = "M%s %s L%s %s Q%s %s %s %s Q%s %s %s %s L%s %s Z" % (
            f(outer),
            f(y + 4),
            f(inner),
            f(y + 4),
            f(inner),
            f(tie - 30),
            f(waist),
            f(tie),
            f(inner),
            f(tie + 30),
            f(inner + (outer - inner) * 0.1),
            f(y + h),
            f(outer),
            f(y + h),
        )
        b += wall_shadow(min(outer, inner), y, w, h, d=5, alpha=0.18) + path(
            body, "#7a2f2a", LINE, 2
        )
        for k in (0.3, 0.65):
            fx = outer + (inner - outer) * k
            b += line(fx, y + 8, outer + (waist - outer) * k, tie, "#5a201c", 2, ' opacity="0.7"')
        b += rect(min(outer, waist) - 2, tie - 4, abs(waist - outer) + 4, 8, BRASS, LINE, 1.5, rx=3)
    return b


def room(decor="", shadows=(), walls="", view=1):
    """A wall of the attic in depth: the papered back wall under its beam, the side walls
    round the corners, the plank floor towards the viewer; `walls` is what this view alone
    has on its walls and floor (behind every prop); `view` picks its wallpaper."""
    b = room_shell(
        lambda x, y, w, h: g(wallpaper(w, h, pal=WALLS[view]), x, y),
        lambda x, y, w, h: planks(y, w, y + h, x0=x),
        floor_y=FLOOR_Y,
        ceiling=WOOD_D,
        skirting=WOOD_D,
    )
    b += (
        rect(0, 0, 800, 20, WOOD_D, None)
        + texture(0, 0, 800, 20, "wood")
        + line(0, 20, 800, 20, LINE, 2)
    )
    b += walls + decor
    # A soft shadow into the corners keeps the eye on the middle.
    return b + vignette("vig", 0.4, cx=0.5)


def backdrops(pal):
    """The close-ups' backdrops in a wall's colours: the wall, a table top, the floor."""
    vig = vignette("cv", 0.5, r=0.7, clear=0.55)
    wall = wallpaper(800, 480, 90, 24, pal) + light_pool()
    return {
        "l1_cu_wall": lambda: wall + vig,
        "l1_cu_table": lambda: wall
        + ao_floor(330, up=30, down=0)
        + rect(0, 330, 800, 150, WOOD, None)
        + texture(0, 330, 800, 150, "wood")
        + rect(0, 330, 800, 14, WOOD_L, LINE, 2)
        + line(0, 400, 800, 400, WOOD_D, 2)
        + line(0, 440, 800, 440, WOOD_D, 2)
        + ao_floor(344, up=0, down=22)
        + vig,
        "l1_cu_floor": lambda: wall
        + rect(0, 372, 800, 16, WOOD_D, LINE, 2)
        + planks(388, 800, 480, 160)
        + ao_floor(372, up=30, down=24)
        + vig,
    }


def make_backdrops():
    doc("kit")
    make_look_badge()
    for name, make in backdrops(WALLS[1]).items():
        art(name, 800, 480, make())
    for view in (2, 3, 4):
        scene_backdrops(view, backdrops(WALLS[view]))


# ----------------------------------------------------------------------------- scene 1
# The window wall: lever cabinet, coin box, vent, peg board, toolbox, music box.


def lever_row(pattern, x, y, step, s):
    return "".join(g(lever_face(p == 2), x + i * step, y, s=s) for i, p in enumerate(pattern))


def window_decor(x, y, w, h):
    b = wall_shadow(x - 10, y - 10, w + 20, h + 28, rx=4) + rect(
        x - 10, y - 10, w + 20, h + 20, WOOD_D, LINE, 3, rx=4
    )
    b += rect(x, y, w, h, "#14203a", LINE, 2)
    for sx, sy in ((0.2, 0.3), (0.5, 0.15), (0.8, 0.4), (0.35, 0.7), (0.7, 0.75), (0.12, 0.85)):
        b += poly(star_pts(x + sx * w, y + sy * h, 4, 1.6), "#f6eab0", None)
    b += circ(x + w * 0.72, y + h * 0.28, 16, "#f3ecc8", None) + circ(
        x + w * 0.66, y + h * 0.24, 14, "#14203a", None
    )
    b += line(x + w / 2, y, x + w / 2, y + h, WOOD_D, 6) + line(
        x, y + h / 2, x + w, y + h / 2, WOOD_D, 6
    )
    b += glass(x, y, w, h)
    b += rect(x - 16, y + h + 6, w + 32, 12, WOOD_L, LINE, 2) + texture(
        x - 16, y + h + 6, w + 32, 12, "wood"
    )
    return b


def make_scene1():
    doc("scene1")
    # 1.1: a wall cabinet with twelve levers; a hatch below opens.
    w, h = 440, 270
    body = (
        rect(0, 0, w, h, WOOD, LINE, 3, rx=8)
        + rect(12, 12, w - 24, h - 24, None, WOOD_D, 2, rx=6)
        + rect(25, 20, 390, 80, BRASS, LINE, 2.5, rx=6)
        + rect(31, 26, 378, 68, "#3a2a18", LINE, 1.5, rx=4)
    )
    hatch = (
        rect(0, 0, 140, 120, WOOD_L, LINE, 3, rx=4)
        + rect(12, 12, 116, 96, None, WOOD_D, 2, rx=3)
        + circ(118, 60, 7, BRASS, LINE, 2)
    )
    o = door_obj(
        "s1z1",
        w,
        h,
        body,
        hatch,
        140,
        120,
        150,
        125,
        vs=0.38,
        door_inside=door_back(140, 120, WOOD_L, WOOD, False),
        closed_extra=lever_row([1] * 12, 40, 30, 30, 0.5),
        open_extra=lever_row(LEVERS_1_1, 40, 30, 30, 0.5),
    )
    # the levers at rest stay in the base look while the hatch swings
    art(
        "l1_s1z1_lock",
        800,
        480,
        rect(115, 150, 660, 190, BRASS, LINE, 3, rx=10)
        + rect(125, 160, 640, 170, "#3a2a18", LINE, 2, rx=6)
        + "".join(text(160 + i * 52, 328, str(i + 1), 17, BRASS_L) for i in range(12)),
    )
    levers = [C("L1_Lever", "c%d" % (i + 1), 138 + i * 52, 178) for i in range(LEVEL.dials("1.1"))]
    dial_zoom(
        1,
        1,
        o,
        (230, 80),
        (160, 52),
        "l1_s1z1_lock",
        levers,
        LEVEL.offered("1.1"),
        (220, 185),
        click_area=(25, 20, 390, 80),
        extra_closed=[],
        extra_open=[],
    )

    # 1.2: a brass coin box; a coin in the star slot lets the drawer out.
    w, h = 230, 300
    furniture = (
        rect(0, 0, w, 260, BRASS, LINE, 3, rx=10)
        + rect(10, 10, w - 20, 240, None, BRASS_D, 2, rx=8)
        + rect(70, 48, 90, 22, "#1a120b", LINE, 2, rx=4)
        + poly(star_pts(115, 98, 22, 9), BRASS_L, BRASS_D, 2)
        + rect(40, 175, 150, 60, "#1a120b", LINE, 2, rx=3)
        + screw(22, 22)
        + screw(w - 22, 22)
        + screw(22, 238)
        + screw(w - 22, 238)
    )

    def dfront(dw, dh):
        return rect(0, 0, dw, dh, WOOD, LINE, 3, rx=4) + rect(
            dw / 2 - 18, dh / 2 - 6, 36, 12, BRASS, LINE, 2, rx=5
        )

    o = drawer_obj("s1z2", w, h, furniture, 44, 179, 142, 52, dfront, drop=44, vs=0.36)
    target_zoom(
        1,
        2,
        o,
        (335, 40),
        (188, 168),
        (50, 30, 130, 90),
        [
            A(
                icon(LEVEL.target("1.2")),
                keys=[
                    K(1, 335 + 115, 40 + 10, scale=0.9),
                    K(4, 335 + 115, 40 + 60, False, scale=0.9, alpha=0),
                ],
                frames=(1, 4),
            )
        ],
        item=LEVEL.offered("1.2"),
        item_at=(115, 200),
        n_anim=12,
    )

    # 1.3: a vent held by four screws; behind it lies an envelope.
    w, h = 300, 190
    body = rect(0, 0, w, h, "#7d8790", LINE, 3, rx=6)
    cover = (
        rect(0, 0, 280, 170, IRON_L, LINE, 3, rx=6)
        + "".join(rect(24, 22 + i * 22, 232, 10, IRON_D, None, 0, rx=4) for i in range(6))
        + screw(12, 12, 7)
        + screw(268, 12, 7)
        + screw(12, 158, 7)
        + screw(268, 158, 7)
    )
    inside = path("M12 12 L60 50 M288 12 L240 46 M150 12 L150 40", None, "#5b5550", 1) + rect(
        10, 150, 280, 30, "#241a12", None
    )
    o = Obj(
        "s1z3",
        w,
        h,
        body + rect(10, 10, 280, 170, "#17110c", LINE, 2, rx=4) + inside,
        (280, 170, cover),
        (140, 170),
        (150, 180, 1, 1),
        (150, 232, 1.04, 0.16),
        0.36,
    )
    target_zoom(
        1,
        3,
        o,
        (300, 150),
        (590, 300),
        (20, 15, 260, 160),
        [],
        item=LEVEL.offered("1.3"),
        item_at=(150, 110),
        n_anim=10,
        backdrop="l1_cu_floor",
    )

    # 1.4: a peg board; with the right pegs in, the drawer below opens.
    w, h = 300, 330
    body = (
        rect(0, 0, w, h, WOOD, LINE, 3, rx=8)
        + rect(20, 16, 260, 200, WOOD_D, LINE, 2, rx=6)
        + rect(50, 238, 200, 62, "#1a120b", LINE, 2, rx=3)
    )

    def holes(pat):
        return "".join(
            g(peg_face(p == 2), 38 + (i % 4) * 60, 30 + (i // 4) * 62, s=0.85)
            for i, p in enumerate(pat)
        )

    def pfront(dw, dh):
        return rect(0, 0, dw, dh, WOOD_L, LINE, 3, rx=4) + circ(dw / 2, dh / 2, 8, BRASS, LINE, 2)

    furniture = body
    o = drawer_obj(
        "s1z4",
        w,
        h + 30,
        furniture + holes([1] * 12),
        54,
        242,
        192,
        54,
        pfront,
        drop=34,
        vs=0.36,
        open_extra=holes(PEGS_1_4),
    )
    art(
        "l1_s1z4_lock",
        800,
        480,
        rect(265, 70, 370, 290, WOOD, LINE, 3, rx=10)
        + rect(280, 84, 340, 262, WOOD_D, LINE, 2, rx=8),
    )
    pegs = [
        C("L1_Peg", "c%d" % (i + 1), 300 + (i % 4) * 80, 105 + (i // 4) * 80)
        for i in range(LEVEL.dials("1.4"))
    ]
    # once open, the board keeps the pegs that opened it
    dial_zoom(
        1,
        4,
        o,
        (300, 48),
        (590, 92),
        "l1_s1z4_lock",
        pegs,
        LEVEL.offered("1.4"),
        (150, 262),
        click_area=(20, 16, 260, 200),
        badge_left=True,
    )  # clear of the hint tag

    # 1.5: a red toolbox shut with a four-wheel padlock.
    w, h = 320, 200
    art("l1_padlock4", 70, 77, padlock(70, 4), (35, 0))
    o = box_obj(
        "s1z5",
        w,
        h,
        "#a8332a",
        "#6e1f19",
        60,
        kind="toolbox",
        vs=0.36,
        closed_extra=g(padlock(70, 4), 125, 56),
    )
    art("l1_s1z5_lock", 800, 480, g(padlock(320, 4, False), 290, 54))
    wheels = [
        C("L1_DialDigit", "c%d" % (i + 1), 321 + i * 66, 244) for i in range(LEVEL.dials("1.5"))
    ]
    dial_zoom(
        1,
        5,
        o,
        (290, 170),
        (178, 338),
        "l1_s1z5_lock",
        wheels,
        LEVEL.offered("1.5"),
        (160, 48),
        click_area=(110, 40, 100, 120),
        backdrop="l1_cu_floor",
        extra_open=[],
    )

    # 1.6: a music box; the roll from 3.6 plays the order of the bells of 4.7.
    w, h = 260, 230
    box = (
        rect(0, 80, w, 150, "#6a3050", LINE, 3, rx=8)
        + rect(10, 92, w - 20, 126, None, "#4a1f38", 2, rx=6)
        + rect(-4, 0, w + 8, 86, "#7d3d62", LINE, 3, rx=8)
        + rect(8, 10, w - 16, 64, "#f1e5c6", LINE, 2, rx=4)
        + rect(40, 98, 180, 36, "#1a120b", LINE, 2, rx=6)
        + rect(w, 140, 26, 10, IRON_L, LINE, 2)
        + rect(w + 18, 140, 10, 44, IRON_L, LINE, 2)
        + circ(w + 23, 186, 9, WOOD_L, LINE, 2)
        + circ(130, 180, 26, BRASS, LINE, 2)
        + path("M124 194 L124 166 L140 162 L140 188", None, LINE, 3)
        + ell(119, 194, 6, 4.5, LINE, None)
        + ell(135, 189, 6, 4.5, LINE, None)
    )
    cradle = rect(48, 104, 164, 24, None, PAPER_D, 2, rx=10, extra=' stroke-dasharray="6 4"')
    sheet = rect(8, 10, w - 16, 64, PAPER, LINE, 2, rx=4) + line(18, 42, w - 18, 42, PAPER_D, 1.5)
    for i, n in enumerate(NOTES_4_7):
        sheet += g(bell_mark(n, 10), 26 + i * 26, 42)
    roll = (
        rect(48, 104, 164, 24, PAPER, LINE, 2, rx=10)
        + circ(60, 116, 4, RED, None)
        + circ(130, 116, 4, YELLOW, None)
        + circ(190, 116, 4, BLUE, None)
    )
    art("l1_s1z6_sheet", w - 16, 64, g(sheet, -8, -10), (0, 32))
    # drawn 6 in from the art's left edge, so the lid's and the body's outlines show whole
    o = Looks("s1z6", w + 40, h, g(box + cradle, 6), g(box + roll + sheet, 6), 0.36, base=g(box, 6))
    target_zoom(
        1,
        6,
        o,
        (314, 102),
        (384, 249),
        (46, 90, 180, 60),
        [
            A(
                icon(LEVEL.target("1.6")),
                keys=[K(1, 320 + 130, 102 + 20), K(5, 320 + 130, 102 + 116, False, alpha=0.3)],
                frames=(1, 5),
            ),
            A("l1_s1z6_roll", 314, 102, frames=(5, 10)),
            A(
                "l1_s1z6_sheet",
                keys=[K(5, 320 + 8, 102 + 42, scale=[0.05, 1]), K(10, 320 + 8, 102 + 42, False)],
                frames=(5, 10),
            ),
        ],
        n_anim=10,
        backdrop="l1_cu_table",
    )
    art("l1_s1z6_roll", w + 6, h, g(roll, 6))

    scene(
        1,
        room(window_decor(370, 68, 120, 124) + table(365, 330, 130), walls=curtains(354, 506)),
        shadows=[(365, 330, 130, 80)],
    )


# ----------------------------------------------------------------------------- scene 2
# The desk wall: star painting, sconce, wall safe, stamp, oil lamp, diary, desk drawer,
# console, lockbox, moon box.


def night(w, h, seed=3, margin=10, stars=28):
    """A night sky w x h; its stars keep `margin` clear of the edges, where a frame sits."""
    b = rect(0, 0, w, h, "#16213f", None)
    rnd = random.Random(seed)
    for i in range(stars):
        x = margin + rnd.random() * (w - 2 * margin)
        y = margin + rnd.random() * (h * 0.7 - margin)
        b += circ(x, y, 1.6 + (i % 3) * 0.6, "#f6eab0", None, extra=' opacity="0.8"')
    b += path(
        "M0 %s L%s %s L%s %s L%s %s L%s %s L%s %s Z"
        % (
            f(h),
            f(w * 0.2),
            f(h * 0.7),
            f(w * 0.4),
            f(h * 0.85),
            f(w * 0.65),
            f(h * 0.62),
            f(w),
            f(h * 0.8),
            f(w),
            f(h),
        ),
        "#0c1222",
        None,
    )
    return b


# where the five symbols sit in the painting, in the order they are pressed
PAINT_PTS = [(0.18, 0.62), (0.32, 0.25), (0.55, 0.45), (0.72, 0.2), (0.86, 0.55)]


def painting_inner(w, h, lit, r=16):
    b = night(w, h)
    if lit:
        pts = [(x * w, y * h) for x, y in PAINT_PTS]
        b += path(
            "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in pts),
            None,
            "#fff3b0",
            3,
            ' stroke-dasharray="8 5" opacity="0.85"',
        )
        for i, (x, y) in enumerate(pts):
            b += glow(x, y, r * 2.2, "#fff3b0", 0.5, "pg%d" % i) + g(
                pad_symbol(PAD_ORDER_3_6[i], r), x, y
            )
            b += circ(x + r * 1.35, y + r * 1.25, r * 0.78, "#fff3b0", LINE, 1.5) + text(
                x + r * 1.35, y + r * 1.25 + r * 0.4, str(i + 1), r * 1.1, INK
            )
    return b


def make_scene2():
    doc("scene2")
    # 2.1: a painting of the night sky; once the star card has been read, five of its stars
    # show the pad symbols with their order.
    w, h = 420, 300
    pw, ph = w - 32, h - 32
    art("l1_s2z1_dim", w, h, frame_kit(w, h, painting_inner(pw, ph, False)))
    art("l1_s2z1_lit", w, h, frame_kit(w, h, painting_inner(pw, ph, True)))
    vs = 0.36
    art("l1_s2z1_dim_v", w * vs, h * vs, g(frame_kit(w, h, painting_inner(pw, ph, False)), s=vs))
    # In the room the painting only glows, evenly, and carries the look-closer badge: the
    # path is read (and counts as seen) only in the close-up.
    br = 30
    glowing = (
        painting_inner(pw, ph, False)
        + glow(pw / 2, ph / 2, pw * 0.62, "#fff3b0", 0.5, "pvg")
        + "".join(
            poly(star_pts(x * pw, y * ph, 7, 3), "#fff8d0", None)
            for x, y in ((0.1, 0.12), (0.45, 0.08), (0.9, 0.14), (0.62, 0.3))
        )
    )
    art(
        "l1_s2z1_glow_v",
        w * vs,
        h * vs,
        g(
            frame_kit(w, h, glowing) + g(look_badge(br, "pvl"), w - 24 - 3 * br, h - 24 - 3 * br),
            s=vs,
        ),
    )
    zoom(
        2,
        1,
        (300, 60),
        (w * vs, h * vs),
        [[A("l1_s2z1_dim_v")], [A("l1_s2z1_glow_v")]],
        [St("a1", 1, [A("l1_s2z1_dim", 230, 60)]), St("a2", 1, [A("l1_s2z1_lit", 230, 60)])],
        "l1_cu_wall",
    )

    # 2.2: a wall sconce without its bulb; lit, it shows chalk marks of the twelve levers.
    w, h = 200, 300
    plate = (
        rect(60, 0, 80, 120, BRASS, LINE, 3, rx=30)
        + rect(94, 100, 12, 70, BRASS_D, LINE, 2)
        + path("M40 250 L60 160 L140 160 L160 250 Z", "#e8d9b0", LINE, 3)
        + rect(80, 150, 40, 18, IRON, LINE, 2)
    )
    socket = rect(84, 168, 32, 34, "#2b2118", LINE, 2, rx=3) + "".join(
        line(86, 174 + i * 8, 114, 174 + i * 8, IRON_L, 1.5) for i in range(4)
    )
    bulb = g(item_body(16), 68, 160, s=1.0)
    lit_body = (
        glow(100, 205, 98, "#fff3b0", 0.7, "sc")
        + plate
        + bulb
        + path("M40 250 L60 160 L140 160 L160 250 Z", "#fff3c8", LINE, 3, ' opacity="0.85"')
    )
    chalk = rect(0, 0, 440, 150, "#ffffff", None, extra=' opacity="0.06"') + lever_row(
        LEVERS_1_1, 8, 20, 36, 0.9
    ).replace(GREEN, "#ffffff").replace(RED, "#6f7a76")
    art("l1_s2z2_chalk", 440, 150, chalk)
    o = Looks("s2z2", w, h, plate + socket, lit_body, 0.36, base=plate + socket)
    ghost = path(
        "M32 6 C46 6 52 18 47 28 C44 34 40 36 40 42 L24 42 C24 36 20 34 17 28 C12 18 18 6 32 6 Z",
        None,
        "#fff6c0",
        2.5,
        ' stroke-dasharray="5 4"',
    )
    art("l1_s2z2_ghost", w, h, glow(100, 185, 60, "#fff3b0", 0.22, "sg") + g(ghost, 68, 198))
    dark = R(800, 480, fill="#00000055")
    states = [
        St(
            "a1",
            1,
            [
                o.closed(160, 60),
                dark,
                A("l1_s2z2_ghost", 160, 60),
                hit("hitMc", 160 + 40, 60 + 140, 120, 112),
            ],
        ),
        St(
            "a2",
            12,
            [
                o.closed(160, 60),
                A(
                    "l1_s2z2_chalk",
                    keys=[K(6, 345, 140, alpha=0), K(12, 345, 140, False)],
                    frames=(6, 12),
                ),
                A(
                    icon(LEVEL.target("2.2")),
                    keys=[K(1, 260, 420), K(6, 260, 60 + 200, False)],
                    frames=(1, 6),
                ),
                A("l1_s2z2_open", 160, 60, frames=(7, 12)),
                R(
                    800,
                    480,
                    fill="#00000055",
                    keys=[K(1, 0, 0, alpha=1), K(6, 0, 0, alpha=1), K(12, 0, 0, False, alpha=0)],
                ),
            ],
            stop=False,
        ),
        St("a3", 1, [o.open(160, 60), A("l1_s2z2_chalk", 345, 140)]),
    ]
    # lit, the chalk marks show in the room too, on the wall under the sconce
    art("l1_s2z2_chalk_v", 440 * 0.18, 150 * 0.18, g(chalk, s=0.18))
    zoom(
        2,
        2,
        (170, 56),
        (w * 0.36, h * 0.36),
        [[o.view("closed")], [o.view("open"), A("l1_s2z2_chalk_v", -4, 109)]],
        states,
        "l1_cu_wall",
    )

    # 2.3: a steel wall safe with two number wheels.
    w, h = 240, 240
    body = rect(0, 0, w, h, IRON, LINE, 3, rx=10) + rect(
        8, 8, w - 16, h - 16, None, IRON_D, 2, rx=8
    )
    door = (
        rect(0, 0, 200, 200, IRON_L, LINE, 3, rx=8)
        + rect(50, 40, 100, 60, "#2a2118", LINE, 2, rx=4)
        + "".join(g(digit_face(1), 58 + i * 44, 46, s=0.55) for i in range(2))
        + circ(100, 150, 22, IRON, LINE, 3)
        + line(100, 150, 116, 134, LINE, 5)
        + rivet(14, 14)
        + rivet(186, 14)
        + rivet(14, 186)
        + rivet(186, 186)
    )
    inside = rect(28, 130, 184, 8, IRON_D, None)
    o = door_obj(
        "s2z3",
        w,
        h,
        body,
        door,
        200,
        200,
        20,
        20,
        inside,
        vs=0.36,
        door_inside=door_back(200, 200, IRON_L, IRON),
    )
    art(
        "l1_s2z3_lock",
        800,
        480,
        rect(300, 90, 300, 300, IRON_L, LINE, 4, rx=14)
        + rect(360, 160, 180, 130, "#2a2118", LINE, 3, rx=8),
    )
    wheels = [
        C("L1_DialDigit", "c%d" % (i + 1), 378 + i * 84, 183) for i in range(LEVEL.dials("2.3"))
    ]
    dial_zoom(
        2,
        3,
        o,
        (330, 90),
        (486, 88),
        "l1_s2z3_lock",
        wheels,
        LEVEL.offered("2.3"),
        (120, 100),
        click_area=(40, 40, 160, 160),
    )

    # 2.4: a framed stamp whose tiny print needs the magnifier.
    w, h = 260, 300
    stamp = (
        rect(0, 0, w - 32, h - 32, "#f4ecd6", None)
        + rect(14, 14, w - 60, h - 90, "#9cc3e0", LINE, 2)
        + rect(100, 60, 28, 110, "#f4ecd6", LINE, 2)
        + poly([(96, 60), (114, 36), (132, 60)], RED, LINE, 2)
        + rect(103, 90, 22, 14, RED, None)
        + rect(103, 130, 22, 14, RED, None)
        + rect(14, 150, w - 60, 34, "#4a7a9a", LINE, 2)
        + "".join(circ(84 + i * 20, 214, 2.2, INK, None) for i in range(4))
    )
    closed = frame_kit(w, h, stamp, WOOD_D, WOOD)
    lens = (
        circ(0, 0, 86, "#fffbe8", None)
        + text(0, 16, " ".join(str(d) for d in DIGITS_1_5), 40, INK)
        + circ(0, 0, 86, None, BRASS_D, 10)
        + circ(0, 0, 86, None, BRASS, 5)
        + line(60, 60, 130, 130, WOOD_D, 18)
        + line(60, 60, 128, 128, WOOD, 10)
    )
    art("l1_s2z4_lens", 240, 240, g(lens, 100, 100), (100, 100))
    o = Looks("s2z4", w, h, closed, closed, 0.28)
    art(
        "l1_s2z4_lens_v",
        240 * 0.28,
        240 * 0.28,
        g(symbolic(lens, 0.28), 100 * 0.28, 100 * 0.28, s=0.28),
        (100 * 0.28, 100 * 0.28),
    )
    target_zoom(
        2,
        4,
        o,
        (300, 60),
        (640, 96),
        (30, 30, 200, 240),
        [A("l1_s2z4_lens", keys=[K(1, 760, 520, alpha=0.4), K(10, 300 + 130, 60 + 214, False)])],
        final_extra=[A("l1_s2z4_lens", 300 + 130, 60 + 214)],
        view_open_extra=[A("l1_s2z4_lens_v", 130 * 0.28, 214 * 0.28)],
    )

    # 2.5: an oil lamp: oil, then a match; its shade throws two moons on the wall.
    w, h = 170, 300
    foot = path("M35 290 L135 290 L120 262 L50 262 Z", BRASS, LINE, 3) + rect(
        70, 230, 30, 34, BRASS, LINE, 2
    )
    glass = path(
        "M30 232 C10 190 30 140 85 140 C140 140 160 190 140 232 Z",
        "#d8eef2",
        LINE,
        3,
        ' opacity="0.9"',
    )
    oil = path(
        "M30 232 C18 206 22 190 28 184 L142 184 C148 190 152 206 140 232 Z",
        "#e0a020",
        None,
        extra=' opacity="0.85"',
    )
    chimney = (
        rect(66, 40, 38, 100, "#e6f4f6", LINE, 2.5, rx=14)
        + rect(72, 120, 26, 24, BRASS, LINE, 2)
        + line(85, 100, 85, 122, "#3a2a18", 3)
    )
    flame = path("M85 70 C72 88 74 104 85 108 C96 104 98 88 85 70 Z", ORANGE, LINE, 1.5) + path(
        "M85 84 C80 92 80 100 85 102 C90 100 90 92 85 84 Z", YELLOW, None
    )
    empty = foot + glass + chimney
    filled = foot + glass + oil + chimney
    lit = glow(85, 110, 84, "#fff1a8", 0.75, "ol") + filled + flame
    for key, body in (("empty", empty), ("filled", filled), ("lit", lit)):
        art("l1_s2z5_%s" % key, w, h, body)
        art("l1_s2z5_%s_v" % key, w * 0.34, h * 0.34, g(body, s=0.34))
    moons = ell(120, 75, 118, 72, "#fff1a8", None, extra=' opacity="0.3"') + "".join(
        g(moon_symbol(m, 38), 70 + i * 100, 70) for i, m in enumerate(MOONS_2_10)
    )
    art("l1_s2z5_moons", 240, 150, moons)
    art("l1_s2z5_moons_v", 240 * 0.3, 150 * 0.3, g(moons, s=0.3))
    oil_rise = A(
        "l1_s2z5_oil",
        keys=[K(1, 230, 44 + 232, scale=[1, 0.05]), K(10, 230, 44 + 232, False, scale=[1, 1])],
    )
    art("l1_s2z5_oil", w, 50, g(oil, 0, -184), (0, 48))
    x, y = 230, 44
    # While it waits for the oil can and for the matches, the whole lamp takes the item.
    whole = (x + 8, y + 36, 154, 258)
    states = [
        St("a1", 1, [A("l1_s2z5_empty", x, y), hit("hitMc", *whole)]),
        St(
            "a2",
            10,
            [
                A("l1_s2z5_empty", x, y),
                oil_rise,
                A(
                    icon(LEVEL.target("2.5", "wait_item")),
                    keys=[
                        K(1, x + 190, y + 110, scale=1.6, rotation=0),
                        K(5, x + 170, y + 110, scale=1.6, rotation=-50),
                        K(10, x + 200, y + 90, False, scale=1.6, rotation=0, alpha=0),
                    ],
                ),
            ],
            stop=False,
        ),
        St("a3", 1, [A("l1_s2z5_filled", x, y), hit("hitMc", *whole)]),
        St(
            "a4",
            10,
            [
                A("l1_s2z5_filled", x, y),
                A(
                    icon(LEVEL.target("2.5", "second_item")),
                    keys=[
                        K(1, x + 200, y + 120, scale=1.4),
                        K(6, x + 110, y + 90, scale=1.4),
                        K(10, x + 150, y + 130, False, scale=1.4, alpha=0),
                    ],
                ),
                A(
                    "l1_s2z5_lit",
                    x,
                    y,
                    keys=[K(6, x, y, alpha=0), K(10, x, y, False)],
                    frames=(6, 10),
                ),
            ],
            stop=False,
        ),
        St("a5", 1, [A("l1_s2z5_lit", x, y), A("l1_s2z5_moons", 440, 70)]),
    ]
    zoom(
        2,
        5,
        (176, 192),
        (w * 0.34, h * 0.34),
        [
            [A("l1_s2z5_empty_v")],
            [A("l1_s2z5_filled_v")],
            [A("l1_s2z5_lit_v"), A("l1_s2z5_moons_v", 71, 9)],
        ],
        states,
        "l1_cu_table",
    )  # lit, its moons show on the wall in the room too

    # 2.6: a diary held shut by a strap with a small silver lock (blue, like the tag of its key).
    w, h = 320, 210
    closed = (
        rect(10, 10, 300, 190, "#5a2a3a", LINE, 3, rx=8)
        + rect(10, 10, 26, 190, "#3e1c28", LINE, 2, rx=6)
        + rect(120, 60, 120, 70, "#7a3a4e", LINE, 2, rx=6)
        + word("level1.diary", 180, 104, 20, BRASS_L, 112)
        + rect(270, 80, 50, 50, BLUE, LINE, 2, rx=6)
        + circ(295, 100, 6, LINE, None)
        + rect(292, 100, 6, 14, LINE, None)
        + rect(236, 92, 36, 26, "#3e1c28", LINE, 2)
    )
    opened = (
        rect(0, 20, 160, 180, PAPER, LINE, 3, rx=6)
        + rect(160, 20, 160, 180, PAPER, LINE, 3, rx=6)
        + line(160, 20, 160, 200, PAPER_D, 3)
        + "".join(line(20, 50 + i * 18, 140, 50 + i * 18, PAPER_D, 2) for i in range(7))
        + "".join(line(180, 50 + i * 18, 300, 50 + i * 18, PAPER_D, 2) for i in range(2))
    )
    o = Looks("s2z6", w, h, closed, opened, 0.28)
    target_zoom(
        2,
        6,
        o,
        (290, 120),
        (286, 258),
        (250, 60, 80, 90),
        [
            A(
                icon(LEVEL.target("2.6")),
                keys=[K(1, 290 + 380, 120 + 105), K(5, 290 + 300, 120 + 105, False)],
                frames=(1, 5),
            ),
            A(
                "l1_s2z6_open",
                290,
                120,
                keys=[K(5, 290, 120, alpha=0), K(10, 290, 120, False)],
                frames=(5, 10),
            ),
        ],
        item=LEVEL.offered("2.6"),
        item_at=(240, 130),
        n_anim=10,
        backdrop="l1_cu_table",
    )

    # 2.7: the desk drawer; it only needs pulling.
    w, h = 360, 170
    desk = rect(0, 0, w, 150, WOOD, None) + rect(76, 36, 208, 78, "#1a120b", LINE, 2)

    def dfront(dw, dh):
        return rect(0, 0, dw, dh, WOOD_L, LINE, 3, rx=4) + rect(
            dw / 2 - 30, dh / 2 - 7, 60, 14, BRASS, LINE, 2, rx=6
        )

    o = drawer_obj("s2z7", w, h, desk, 80, 40, 200, 70, dfront, drop=50, vs=0.33)
    x, y = 270, 150
    # the desk itself, seen nearer (in the room it is part of the wall's art)
    art(
        "l1_s2z7_desk",
        600,
        290,
        rect(0, 0, 600, 16, WOOD_L, LINE, 2.5)
        + rect(10, 16, 580, 190, WOOD, LINE, 2.5)
        + rect(24, 206, 24, 84, WOOD_D, LINE, 2)
        + rect(552, 206, 24, 84, WOOD_D, LINE, 2),
    )
    desk_cu = A("l1_s2z7_desk", 150, 118)
    zoom(
        2,
        7,
        (380, 314),
        (w * 0.33, h * 0.33),
        [
            [o.view("closed")],
            [o.view("open"), obj(LEVEL.offered("2.7"), 180 * 0.33, 70 * 0.33, 0.5)],
        ],
        [
            St("a1", 1, [desk_cu, o.closed(x, y), hit("clickmc", x + 80, y + 36, 200, 80)]),
            St("a2", 8, [desk_cu] + o.anim(x, y, 8), stop=False),
            St("a3", 1, [desk_cu, o.open(x, y), obj(LEVEL.offered("2.7"), x + 180, y + 70)]),
        ],
        "l1_cu_floor",
    )

    # 2.8: a console: four buttons raise four bar displays; open, its screen lights twelve lamps.
    w, h = 300, 230

    def console(bars, screen="#0e1412"):
        return (
            path("M0 230 L20 60 L280 60 L300 230 Z", IRON, LINE, 3)
            + rect(30, 0, 240, 80, IRON_D, LINE, 3, rx=8)
            + rect(44, 12, 212, 56, screen, LINE, 2, rx=4)
            + "".join(g(gauge_face(v), 44 + i * 56, 100, s=0.36) for i, v in enumerate(bars))
            + "".join(circ(55 + i * 56, 190, 13, RED, LINE, 2) for i in range(len(bars)))
        )

    shell = console([1] * len(GAUGES_2_8))
    # Big enough to read each lamp on or off at 800 x 480: lit ones glow, unlit ones are grey rings.
    lamps = "".join(
        (circ(cx, cy, 13, "#ffe27a", "#fff8d0", 2.5) + circ(cx - 4, cy - 4, 4, "#fffbe8", None))
        if v == 2
        else circ(cx, cy, 12, "#1e2420", "#5a6660", 2.5)
        for i, v in enumerate(LIGHTS_3_5)
        for cx, cy in [(62 + (i % 6) * 35.2, 27 + (i // 6) * 27)]
    )
    on = console(GAUGES_2_8, "#14201a") + lamps  # solved, its bars stay where they were set
    o = Looks("s2z8", w, h, shell, on, 0.36)
    art(
        "l1_s2z8_lock",
        800,
        480,
        rect(230, 60, 420, 350, IRON, LINE, 4, rx=14)
        + rect(250, 80, 380, 160, IRON_D, LINE, 2, rx=8),
    )
    ctrls = [
        C("L1_DialGauge", "m%d" % (i + 1), 285 + i * 90, 95) for i in range(LEVEL.dials("2.8"))
    ] + [C("L1_Btn", "c%d" % (i + 1), 285 + i * 90, 300) for i in range(LEVEL.dials("2.8"))]
    art("l1_s2z8_screen", w, 80, lamps)
    dial_zoom(
        2,
        8,
        o,
        (300, 110),
        (512, 220),
        "l1_s2z8_lock",
        ctrls,
        LEVEL.offered("2.8"),
        (0, 0),
        extra_anim=[A("l1_s2z8_screen", keys=[K(1, 300, 110, alpha=0), K(8, 300, 110, False)])],
        backdrop="l1_cu_table",
        click_area=(20, 60, 260, 170),
    )

    # 2.9: a grey lockbox with three number wheels.
    w, h = 260, 180
    o = box_obj(
        "s2z9",
        w,
        h,
        "#5d6f86",
        "#3b4a5e",
        60,
        kind="strongbox",
        vs=0.34,
        closed_extra=rect(70, 90, 120, 60, BRASS, LINE, 2, rx=6)
        + "".join(g(digit_face(1), 80 + i * 34, 96, s=0.55) for i in range(3)),
    )
    art(
        "l1_s2z9_lock",
        800,
        480,
        rect(285, 150, 330, 180, BRASS, LINE, 4, rx=12)
        + rect(300, 165, 300, 150, "#2a2118", LINE, 2, rx=8),
    )
    wheels = [
        C("L1_DialDigit", "c%d" % (i + 1), 330 + i * 90, 198) for i in range(LEVEL.dials("2.9"))
    ]
    dial_zoom(
        2,
        9,
        o,
        (320, 190),
        (646, 346),
        "l1_s2z9_lock",
        wheels,
        LEVEL.offered("2.9"),
        (130, 50),
        click_area=(60, 80, 140, 80),
        backdrop="l1_cu_floor",
    )

    # 2.10: a navy box with a moon on it and two moon dials.
    w, h = 240, 180
    o = box_obj(
        "s2z10",
        w,
        h,
        "#2c3a66",
        "#1c2444",
        60,
        kind="casket",
        vs=0.34,
        closed_extra=g(moon_knob(24), 86, 120) + g(moon_knob(24), 154, 120),
    )
    art(
        "l1_s2z10_lock",
        800,
        480,
        rect(300, 150, 300, 180, "#2c3a66", LINE, 4, rx=12)
        + rect(316, 166, 268, 148, "#1c2444", LINE, 2, rx=8),
    )
    moons = [
        C("L1_DialMoon", "c%d" % (i + 1), 350 + i * 120, 200) for i in range(LEVEL.dials("2.10"))
    ]
    dial_zoom(
        2,
        10,
        o,
        (330, 190),
        (176, 346),
        "l1_s2z10_lock",
        moons,
        LEVEL.offered("2.10"),
        (120, 50),
        click_area=(60, 90, 120, 60),
        backdrop="l1_cu_floor",
    )

    decor = table(260, 300, 380) + rect(270, 314, 360, 64, WOOD, LINE, 2) + shelf(156, 294, 100)
    scene(2, room(decor, walls=dado(pal=WALLS[2]), view=2), shadows=[(260, 300, 380, 110)])


# ----------------------------------------------------------------------------- scene 3
# The door wall: dice box, small desk, projector, cabinet, switch panel, symbol pads, door.

# pad number -> place on the plaque (row-major, 4 per row); the order is 1..5
PAD_PLACE = {1: 5, 2: 2, 3: 7, 4: 0, 5: 3, 6: 1, 7: 6, 8: 4}


def door_leaf(w, h, key=False):
    b = rect(0, 0, w, h, "#6b3f22", LINE, 4, rx=6)
    for x, y, pw, ph in ((18, 18, w - 36, h * 0.38), (18, h * 0.5, w - 36, h * 0.44)):
        b += rect(x, y, pw, ph, "#7e4c2a", LINE, 2.5, rx=4) + rect(
            x + 8, y + 8, pw - 16, ph - 16, None, "#5a341b", 2, rx=3
        )
    kx, ky = w - 42, h * 0.47
    b += (
        rect(kx - 16, ky - 30, 32, 64, BRASS, LINE, 2.5, rx=8)
        + circ(kx, ky - 6, 7, LINE, None)
        + poly([(kx - 5, ky), (kx + 5, ky), (kx + 3, ky + 18), (kx - 3, ky + 18)], LINE, None)
    )
    b += circ(kx, ky + 50, 9, BRASS, LINE, 2)
    if key:
        b += g(
            rect(-4, -30, 8, 30, BRASS, LINE, 1.5) + circ(0, -38, 12, None, BRASS, 5), kx, ky - 6
        )
    return b


def make_scene3():
    doc("scene3")
    # 3.1: a box with four die windows, on a shelf.
    w, h = 260, 180
    o = box_obj(
        "s3z1",
        w,
        h,
        "#7a5230",
        "#4d321c",
        60,
        kind="crate",
        vs=0.34,
        closed_extra=rect(54, 88, 152, 52, "#2a2118", LINE, 2, rx=6)
        + "".join(die_face(76 + i * 36, 114, 30, 1) for i in range(4)),
    )
    art(
        "l1_s3z1_lock",
        800,
        480,
        rect(250, 150, 400, 160, WOOD, LINE, 4, rx=12)
        + rect(266, 166, 368, 128, "#2a2118", LINE, 2, rx=8),
    )
    dice = [C("L1_DialDie", "c%d" % (i + 1), 284 + i * 86, 192) for i in range(LEVEL.dials("3.1"))]
    dial_zoom(
        3,
        1,
        o,
        (320, 150),
        (176, 118),
        "l1_s3z1_lock",
        dice,
        LEVEL.offered("3.1"),
        (130, 50),
        click_area=(50, 80, 160, 70),
        backdrop="l1_cu_table",
    )

    # 3.2: a small desk; its drawer opens with a pull and holds scissors and a note.
    w, h = 300, 210
    furniture = (
        rect(0, 0, w, 16, WOOD_L, LINE, 2.5)
        + rect(6, 16, w - 12, 150, WOOD, LINE, 2.5)
        + rect(56, 44, 188, 68, "#1a120b", LINE, 2)
        + rect(14, 166, 16, 40, WOOD_D, LINE, 2)
        + rect(w - 30, 166, 16, 40, WOOD_D, LINE, 2)
    )

    def dfront(dw, dh):
        return rect(0, 0, dw, dh, WOOD_L, LINE, 3, rx=4) + rect(
            dw / 2 - 26, dh / 2 - 7, 52, 14, BRASS, LINE, 2, rx=6
        )

    o = drawer_obj("s3z2", w, h, furniture, 60, 48, 180, 60, dfront, drop=46, vs=0.4)
    x, y = 300, 150
    zoom(
        3,
        2,
        (585, 326),
        (w * 0.4, h * 0.4),
        [
            [o.view("closed")],
            [
                o.view("open"),
                obj(DRAWER_3_2[0], 115 * 0.4, 70 * 0.4, 0.45),
                obj(DRAWER_3_2[1], 190 * 0.4, 70 * 0.4, 0.45),
            ],
        ],
        [
            St("a1", 1, [o.closed(x, y), hit("clickmc", x + 56, y + 44, 188, 70)]),
            St("a2", 8, o.anim(x, y, 8), stop=False),
            St(
                "a3",
                1,
                [
                    o.open(x, y),
                    obj(DRAWER_3_2[0], x + 112, y + 70),
                    obj(DRAWER_3_2[1], x + 192, y + 70),
                ],
            ),
        ],
        "l1_cu_floor",
    )

    # 3.3: a slide projector; the slide from 3.1 throws two numbers on its screen.
    w, h = 440, 300
    screen = rect(250, 0, 180, 130, "#ece8dc", LINE, 3, rx=4) + rect(
        246, -2, 188, 10, IRON_D, LINE, 2
    )
    proj = (
        rect(20, 180, 200, 100, "#3b5d7a", LINE, 3, rx=10)
        + circ(220, 230, 30, IRON_D, LINE, 3)
        + circ(220, 230, 18, "#222", LINE, 2)
        + rect(60, 150, 90, 34, "#2f4b63", LINE, 2.5, rx=6)
        + rect(40, 276, 20, 20, LINE, None)
        + rect(180, 276, 20, 20, LINE, None)
    )
    hatch_closed = rect(70, 196, 100, 50, "#4d7394", LINE, 2.5, rx=4) + circ(
        120, 221, 6, BRASS, LINE, 1.5
    )
    gate = rect(70, 196, 100, 50, "#111", LINE, 2.5, rx=4) + rect(
        90, 204, 60, 34, None, "#ccc", 2, rx=2, extra=' stroke-dasharray="5 3"'
    )
    slide_in = rect(70, 196, 100, 50, "#111", LINE, 2.5, rx=4) + rect(
        90, 204, 60, 34, "#9cc3e0", LINE, 2, rx=2
    )
    beam = poly(
        [(236, 214), (250, 12), (430, 12), (236, 246)], "#fff3b0", None, extra=' opacity="0.35"'
    )
    shown = "".join(g(digit_face(d), 282 + i * 62, 24, s=0.85) for i, d in enumerate(DIGITS_2_3))
    states_looks = {
        "closed": screen + proj + hatch_closed,
        "gate": screen + proj + gate,
        "on": screen + beam + proj + slide_in + shown,
    }
    for key, body in states_looks.items():
        art("l1_s3z3_%s" % key, w, h, body)
    art("l1_s3z3_closed_v", w * 0.3, h * 0.3, g(states_looks["closed"], s=0.3))
    art("l1_s3z3_on_v", w * 0.3, h * 0.3, g(symbolic(states_looks["on"], 0.3), s=0.3))
    art("l1_s3z3_beam", w, h, beam + shown)
    x, y = 200, 80
    zoom(
        3,
        3,
        (160, 232),
        (w * 0.3, h * 0.3),
        [[A("l1_s3z3_closed_v")], [A("l1_s3z3_on_v")]],
        [
            St("a1", 1, [A("l1_s3z3_closed", x, y), hit("clickmc", x + 60, y + 150, 120, 110)]),
            St("a2", 1, [A("l1_s3z3_gate", x, y), hit("hitMc", x + 60, y + 186, 120, 70)]),
            St(
                "a3",
                10,
                [
                    A("l1_s3z3_gate", x, y),
                    A(
                        icon(LEVEL.target("3.3", "wait_item")),
                        keys=[
                            K(1, x + 120, y + 120, scale=1.1),
                            K(5, x + 120, y + 221, False, scale=0.9),
                        ],
                        frames=(1, 5),
                    ),
                    A("l1_s3z3_on", x, y, frames=(6, 10)),
                    A(
                        "l1_s3z3_beam",
                        keys=[K(6, x, y, alpha=0), K(10, x, y, False)],
                        frames=(6, 10),
                    ),
                ],
                stop=False,
            ),
            St("a4", 1, [A("l1_s3z3_on", x, y)]),
        ],
        "l1_cu_table",
    )  # on a table, not floating on the wall

    # 3.4: a cabinet with a brass keyhole.
    w, h = 220, 260
    body = rect(0, 0, w, h, WOOD_D, LINE, 3, rx=6) + rect(-6, -8, w + 12, 14, WOOD_L, LINE, 2, rx=3)
    door = (
        rect(0, 0, 196, 236, WOOD, LINE, 3, rx=4)
        + rect(16, 16, 164, 204, None, WOOD_D, 2, rx=3)
        + rect(160, 96, 24, 44, BRASS, LINE, 2, rx=6)
        + circ(172, 110, 5, LINE, None)
        + rect(170, 110, 4, 14, LINE, None)
    )
    inside = rect(20, 150, 180, 8, WOOD, LINE, 1.5)
    o = door_obj(
        "s3z4",
        w,
        h,
        body,
        door,
        196,
        236,
        12,
        12,
        inside,
        vs=0.34,
        door_inside=door_back(196, 236, WOOD, WOOD_D, False),
    )
    target_zoom(
        3,
        4,
        o,
        (340, 120),
        (168, 322),
        (150, 80, 60, 80),
        [],
        item=LEVEL.offered("3.4"),
        item_at=(110, 110),
        n_anim=10,
        backdrop="l1_cu_floor",
    )

    # 3.5: a switch panel with twelve switches; a hatch below it opens.
    w, h = 320, 230
    body = (
        rect(0, 0, w, h, IRON, LINE, 3, rx=10)
        + rect(16, 14, w - 32, 120, IRON_D, LINE, 2, rx=6)
        + "".join(
            g(switch_face(False), 34 + (i % 6) * 44, 20 + (i // 6) * 56, s=0.62) for i in range(12)
        )
    )
    hatch = rect(0, 0, 140, 70, IRON_L, LINE, 3, rx=4) + rect(
        56, 28, 28, 12, IRON_D, LINE, 1.5, rx=4
    )
    solved = "".join(
        g(switch_face(v == 2), 34 + (i % 6) * 44, 20 + (i // 6) * 56, s=0.62)
        for i, v in enumerate(LIGHTS_3_5)
    )
    o = door_obj(
        "s3z5",
        w,
        h,
        body,
        hatch,
        140,
        70,
        90,
        148,
        vs=0.36,
        open_extra=solved,
        door_inside=door_back(140, 70, IRON_L, IRON, False),
    )
    art(
        "l1_s3z5_lock",
        800,
        480,
        rect(220, 70, 460, 320, IRON, LINE, 4, rx=14)
        + rect(236, 86, 428, 288, IRON_D, LINE, 2, rx=8),
    )
    sw = [
        C("L1_Switch", "c%d" % (i + 1), 262 + (i % 6) * 66, 104 + (i // 6) * 134)
        for i in range(LEVEL.dials("3.5"))
    ]
    dial_zoom(
        3,
        5,
        o,
        (290, 90),
        (560, 90),
        "l1_s3z5_lock",
        sw,
        LEVEL.offered("3.5"),
        (160, 184),
        click_area=(16, 14, w - 32, 120),
    )

    # 3.6: a stone plaque of eight symbol pads; the right five in order open its drawer.
    w, h = 300, 250
    plaque = (
        rect(0, 0, w, 200, "#6f757c", LINE, 3, rx=12)
        + rect(12, 12, w - 24, 176, "#585e66", LINE, 2, rx=8)
        + "".join(
            g(pad_symbol(k, 14), 52 + (PAD_PLACE[k] % 4) * 66, 62 + (PAD_PLACE[k] // 4) * 76)
            + rect(
                28 + (PAD_PLACE[k] % 4) * 66,
                38 + (PAD_PLACE[k] // 4) * 76,
                48,
                48,
                None,
                LINE,
                1.5,
                rx=6,
            )
            for k in range(1, 9)
        )
        + rect(70, 196, 160, 50, "#4a4f55", LINE, 2.5, rx=4)
        + rect(74, 200, 152, 42, "#1a120b", LINE, 2)
    )

    def sfront(dw, dh):
        return rect(0, 0, dw, dh, "#7d838a", LINE, 3, rx=4) + rect(
            dw / 2 - 20, dh / 2 - 5, 40, 10, IRON_D, LINE, 1.5, rx=4
        )

    o = drawer_obj("s3z6", w, h + 30, plaque, 78, 204, 144, 36, sfront, drop=30, vs=0.36)
    art(
        "l1_s3z6_lock",
        800,
        480,
        rect(230, 70, 440, 312, "#6f757c", LINE, 4, rx=16)
        + rect(244, 84, 412, 298, "#585e66", LINE, 2, rx=10),
    )
    pads = [
        C(
            "L1_Pad%d" % k,
            "c%d" % k,
            258 + (PAD_PLACE[k] % 4) * 100,
            102 + (PAD_PLACE[k] // 4) * 104,
        )
        for k in range(1, LEVEL.dials("3.6") + 1)
    ]
    # Under the pads a small painting is set in the stone: dark until the star card has been
    # read and the painting of 2.1 looked at closely (the pads' two prerequisites), then lit.
    sw_, sh_, bd = 150, 76, 8
    iw, ih = sw_ - 2 * bd, sh_ - 2 * bd
    sky = night(iw, ih, 5, 5, 12)
    sky_lit = (
        sky
        + path(
            "M" + " L".join("%s %s" % (f(x * iw), f(y * ih)) for x, y in PAINT_PTS),
            None,
            "#fff3b0",
            2,
            ' stroke-dasharray="4 3"',
        )
        + "".join(circ(x * iw, y * ih, 3.2, "#fff8d0", LINE, 1) for x, y in PAINT_PTS)
    )

    def sign(col, dark, inner):
        return (
            rect(0, 0, sw_, sh_, col, LINE, 2.5, rx=3)
            + rect(bd - 3, bd - 3, iw + 6, ih + 6, dark, None)
            + g(inner, bd, bd)
            + rect(bd, bd, iw, ih, None, LINE, 1.5)
        )

    art(
        "l1_s3z6_sky_1",
        sw_,
        sh_,
        sign(
            "#8a8f95", "#5d6168", sky + rect(0, 0, iw, ih, "#000000", None, extra=' opacity="0.5"')
        ),
    )
    art(
        "l1_s3z6_sky_2",
        sw_,
        sh_,
        glow(sw_ / 2, sh_ / 2, sw_ * 0.6, "#fff3b0", 0.8, "sk") + sign(BRASS, BRASS_D, sky_lit),
    )
    clip("L1_SkySign", 2, children=[A("l1_s3z6_sky_1", frames=1), A("l1_s3z6_sky_2", frames=2)])
    dial_zoom(
        3,
        6,
        o,
        (300, 70),
        (565, 190),
        "l1_s3z6_lock",
        pads + [C("L1_SkySign", "sky", 450 - sw_ / 2, 300)],
        LEVEL.offered("3.6"),
        (150, 226),
        click_area=(12, 12, w - 24, 176),
    )

    # 3.7: the exit door; the big key opens it, and it swings open in the room.
    dw, dh = 140, 340
    art("l1_s3z7_door", dw, dh, door_leaf(dw, dh))
    art("l1_s3z7_leaf", dw, dh, door_leaf(dw, dh, True), (0, 0))
    art(
        "l1_s3z7_light",
        dw,
        dh,
        rect(0, 0, dw, dh, "#fff6d0", LINE, 3)
        + glow(dw / 2, dh / 2, dw * 0.7, "#ffffff", 0.9, "dl")
        + path(
            "M20 %s L60 120 L80 120 L120 %s Z" % (f(dh), f(dh)),
            "#f0e0b0",
            None,
            extra=' opacity="0.6"',
        ),
    )
    cw, ch = 250, 350
    art(
        "l1_s3z7_close",
        cw,
        ch,
        rect(-20, -10, cw + 40, ch + 20, WOOD_D, LINE, 4) + door_leaf(cw, ch),
    )
    art(
        "l1_s3z7_closekey",
        cw,
        ch,
        rect(-20, -10, cw + 40, ch + 20, WOOD_D, LINE, 4) + door_leaf(cw, ch, True),
    )
    # the door in the room swings open once the key has turned
    exit_door_zoom(3, 7, (345, 68), (dw, dh), icon(LEVEL.target("3.7", "wait_item")), "l1_cu_floor")

    decor = (
        shelf(156, 178, 110)
        + rect(333, 58, 164, 352, WOOD_D, LINE, 3)
        + rect(341, 64, 148, 346, "#1a120b", None)
    )
    scene(3, room(decor, walls=ceiling_lamp(), view=3))


# ----------------------------------------------------------------------------- scene 4
# The workshop wall: gauge panel, piggy bank, jar, shape safe, clock, piece board, bells,
# gear drum.

PIECES = {
    1: ("circle", RED),
    2: ("square", BLUE),
    3: ("triangle", YELLOW),
    4: ("star", PURPLE),
    5: ("heart", PINK),
    6: ("hexagon", GREEN),
    7: ("diamond", ORANGE),
    8: ("cross", CYAN),
    9: ("moon", "#ece6d0"),
    10: ("pentagon", "#c8ccd4"),
}  # silver: brown on the brown tray would hide it


def piece_shape(k, r, fill=None, stroke=LINE, sw=2.5, extra=""):
    kind, col = PIECES[k]
    col = fill or col
    if kind == "circle":
        return circ(0, 0, r * 0.9, col, stroke, sw, extra)
    if kind == "square":
        return rect(-r * 0.8, -r * 0.8, r * 1.6, r * 1.6, col, stroke, sw, extra=extra)
    if kind == "triangle":
        return poly(reg_pts(0, r * 0.15, r * 1.05, 3), col, stroke, sw, extra)
    if kind == "star":
        return poly(star_pts(0, 0, r, r * 0.45), col, stroke, sw, extra)
    if kind == "heart":
        return path(
            "M0 %s C%s %s %s %s 0 %s C%s %s %s %s 0 %s Z"
            % (
                f(r * 0.9),
                f(-r * 1.5),
                f(-r * 0.2),
                f(-r * 0.5),
                f(-r * 1.3),
                f(-r * 0.35),
                f(r * 0.5),
                f(-r * 1.3),
                f(r * 1.5),
                f(-r * 0.2),
                f(r * 0.9),
            ),
            col,
            stroke,
            sw,
            extra,
        )
    if kind == "hexagon":
        return poly(reg_pts(0, 0, r * 0.95, 6, 0), col, stroke, sw, extra)
    if kind == "diamond":
        return poly([(0, -r), (r * 0.7, 0), (0, r), (-r * 0.7, 0)], col, stroke, sw, extra)
    if kind == "cross":
        a, b = r * 0.32, r * 0.9
        return poly(
            [
                (-a, -b),
                (a, -b),
                (a, -a),
                (b, -a),
                (b, a),
                (a, a),
                (a, b),
                (-a, b),
                (-a, a),
                (-b, a),
                (-b, -a),
                (-a, -a),
            ],
            col,
            stroke,
            sw,
            extra,
        )
    if kind == "moon":
        return path(
            "M%s %s A%s %s 0 1 0 %s %s A%s %s 0 0 1 %s %s Z"
            % (
                f(r * 0.3),
                f(-r * 0.95),
                f(r),
                f(r),
                f(r * 0.3),
                f(r * 0.95),
                f(r * 1.05),
                f(r * 1.05),
                f(r * 0.3),
                f(-r * 0.95),
            ),
            col,
            stroke,
            sw,
            extra,
        )
    if kind == "pentagon":
        return poly(reg_pts(0, r * 0.05, r * 0.95, 5), col, stroke, sw, extra)
    raise ValueError(k)


# board (target) and tray (piece) places in the close-up sub-clip of 4.6
BOARD_SLOTS = [(c, r) for r in range(3) for c in range(4) if (c, r) not in ((0, 2), (3, 2))]
TARGET_SLOT = [3, 7, 0, 9, 5, 1, 8, 2, 6, 4]  # target k sits on board slot TARGET_SLOT[k-1]
CAB_X, CAB_Y, CAB_W, CAB_H = 130, 40, 640, 350


def target_at(k):
    c, r = BOARD_SLOTS[TARGET_SLOT[k - 1]]
    return 200 + c * 80, 112 + r * 100


def piece_at(k):
    i = k - 1
    return 575 + (i % 2) * 120, 96 + (i // 2) * 60  # all inside the tray


def cabinet(kind):
    """The piece cabinet of 4.6 in cabinet coordinates; kind: base, done or niche."""
    b = rect(0, 0, CAB_W, CAB_H, WOOD_D, LINE, 4, rx=10) + rect(
        12, 12, CAB_W - 24, CAB_H - 24, WOOD, LINE, 2, rx=6
    )
    bx, by, bw, bh = 20, 20, 330, 310
    tray = rect(390, 20, 230, 310, "#6b4a2a", LINE, 3, rx=6) + rect(
        400, 30, 210, 290, "#8a6240", LINE, 1.5, rx=4
    )
    if kind == "niche":
        b += rect(bx, by, bw, bh, "#17110c", LINE, 3, rx=6) + rect(
            bx + 10, by + bh - 40, bw - 20, 30, "#241a12", None
        )
    else:
        b += rect(bx, by, bw, bh, "#d8c49a", LINE, 3, rx=6) + rect(
            bx + 8, by + 8, bw - 16, bh - 16, None, "#b8a47a", 2, rx=4
        )
        for k in range(1, 11):
            tx, ty = target_at(k)
            b += rect(tx - CAB_X - 34, ty - CAB_Y - 34, 68, 68, "#b8a47a", LINE, 1.5, rx=6)
            if kind == "done":
                b += g(piece_shape(k, 24), tx - CAB_X, ty - CAB_Y)
    return b + tray


def make_board():
    for k in range(1, 11):
        art("l1_piece%d" % k, 60, 60, g(piece_shape(k, 24), 30, 30), (30, 30))
        art(
            "l1_slot%d_1" % k,
            68,
            68,
            rect(1, 1, 66, 66, "#b8a47a", LINE, 1.5, rx=6)
            + g(piece_shape(k, 24, "#8d7a52", "#6d5a32", 2, ' stroke-dasharray="4 3"'), 34, 34),
            (34, 34),
        )
        art(
            "l1_slot%d_2" % k,
            68,
            68,
            rect(1, 1, 66, 66, "#b8a47a", LINE, 1.5, rx=6) + g(piece_shape(k, 24), 34, 34),
            (34, 34),
        )
        clip(
            "L1_Piece%d" % k,
            2,
            children=[A("l1_piece%d" % k, frames=1), A("l1_piece%d" % k, frames=2)],
        )
        SIZES["L1_Piece%d" % k] = (60, 60, 30, 30)
        clip(
            "L1_Target%d" % k,
            2,
            children=[A("l1_slot%d_1" % k, frames=1), A("l1_slot%d_2" % k, frames=2)],
        )
        SIZES["L1_Target%d" % k] = (68, 68, 34, 34)
    shutter = (
        rect(0, 0, CAB_W - 20, CAB_H - 20, IRON_L, LINE, 3, rx=6)
        + "".join(line(6, 14 + i * 22, CAB_W - 26, 14 + i * 22, IRON_D, 2) for i in range(15))
        + rect(CAB_W - 130, CAB_H - 96, 66, 58, BRASS, LINE, 2.5, rx=8)
        + path(
            "M%s %s C%s %s %s %s %s %s"
            % (
                f(CAB_W - 108),
                f(CAB_H - 78),
                f(CAB_W - 100),
                f(CAB_H - 66),
                f(CAB_W - 92),
                f(CAB_H - 66),
                f(CAB_W - 84),
                f(CAB_H - 78),
            ),
            None,
            LINE,
            4,
        )
        + circ(CAB_W - 97, CAB_H - 60, 6, LINE, None)
    )
    art("l1_s4z6_shutter", CAB_W - 20, CAB_H - 20, shutter, ((CAB_W - 20) / 2, 0))
    for kind in ("base", "done", "niche"):
        art("l1_s4z6_%s" % kind, CAB_W, CAB_H, cabinet(kind))
    closed = cabinet("base") + g(shutter, 10, 10)
    art("l1_s4z6_closed", CAB_W, CAB_H, closed)
    vs = 0.26
    for kind, body in (("closed", closed), ("base", cabinet("base")), ("niche", cabinet("niche"))):
        art("l1_s4z6_%s_v" % kind, CAB_W * vs, CAB_H * vs, g(body, s=vs))
    x, y = CAB_X, CAB_Y
    pieces = [C("L1_Piece%d" % k, "c%d" % k, *piece_at(k)) for k in range(1, 11)]
    targets = [C("L1_Target%d" % k, "m%d" % k, *target_at(k)) for k in range(1, 11)]
    tray_art = "".join(
        g(piece_shape(k, 24), piece_at(k)[0] - CAB_X, piece_at(k)[1] - CAB_Y) for k in range(1, 11)
    )
    art("l1_s4z6_tray", CAB_W, CAB_H, tray_art)
    states = [
        St(
            "a1",
            1,
            [A("l1_s4z6_closed", x, y), hit("hitMc", x + CAB_W - 140, y + CAB_H - 106, 86, 78)],
        ),
        St(
            "a2",
            14,
            [
                A("l1_s4z6_base", x, y),
                A("l1_s4z6_tray", x, y),
                A(
                    "l1_s4z6_shutter",
                    keys=[
                        K(1, x + CAB_W / 2, y + 10, False),
                        K(6, x + CAB_W / 2, y + 10),
                        K(14, x + CAB_W / 2, y + 10, False, scale=[1, 0.05]),
                    ],
                ),
                A(
                    icon(LEVEL.target("4.6", "wait_item")),
                    keys=[
                        K(1, x + CAB_W - 97, y + CAB_H - 67, scale=1.4),
                        K(
                            6,
                            x + CAB_W - 97,
                            y + CAB_H - 67,
                            False,
                            scale=1.4,
                            rotation=360,
                            alpha=0.2,
                        ),
                    ],
                    frames=(1, 6),
                ),
            ],
            stop=False,
        ),
        St(
            "a3",
            1,
            [A("l1_s4z6_base", x, y)]
            + targets
            + pieces
            + [C(None, "cc1", 480, 14), C(None, "cc2", 480, 430)],
        ),
        St(
            "a4",
            12,
            [
                A("l1_s4z6_niche", x, y),
                A("l1_s4z6_tray_empty", x, y),
                A(
                    "l1_s4z6_doneboard",
                    keys=[K(1, x + 20, y + 20), K(12, x + 20, y + 80, False, alpha=0)],
                ),
            ],
            stop=False,
        ),
        St("a5", 1, [A("l1_s4z6_niche", x, y), obj(LEVEL.offered("4.6"), x + 185, y + 175, 1.3)]),
    ]
    art("l1_s4z6_doneboard", 330, 310, g(cabinet("done"), -20, -20))
    art("l1_s4z6_tray_empty", CAB_W, CAB_H, "")
    pos = (337, 176)
    vw, vh = CAB_W * vs, CAB_H * vs

    def sc(px, py):
        return ((px - CAB_X) * vs, (py - CAB_Y) * vs)

    view_pieces = [
        C("L1_Piece%d" % k, "c%d" % k, *sc(*piece_at(k)), scale=vs) for k in range(1, 11)
    ]
    view_targets = [
        C("L1_Target%d" % k, "m%d" % k, *sc(*target_at(k)), scale=vs) for k in range(1, 11)
    ]
    zoom(
        4,
        6,
        pos,
        (vw, vh),
        [
            [A("l1_s4z6_closed_v")],
            [A("l1_s4z6_base_v")] + view_targets + view_pieces,
            [A("l1_s4z6_niche_v"), obj(LEVEL.offered("4.6"), 185 * vs, 175 * vs, 0.5)],
        ],
        states,
        "l1_cu_wall",
    )


def potted_plant(cx, floor_y):
    """A fern in a clay pot standing on the floor at cx, lit from the room's light."""
    b = poly(
        [(cx - 22, floor_y - 44), (cx + 22, floor_y - 44), (cx + 16, floor_y), (cx - 16, floor_y)],
        "#b8643a",
        LINE,
        2,
    )
    b += rect(cx - 25, floor_y - 50, 50, 9, "#9a4e2c", LINE, 2, rx=3)
    for i, (dx, dy, rot) in enumerate(
        ((-26, -96, -30), (0, -112, 0), (24, -98, 28), (-34, -70, -60), (34, -72, 60))
    ):
        b += g(
            path("M0 0 Q8 -30 0 -60 Q-8 -30 0 0 Z", "#4f8a45" if i % 2 else "#3d7338", LINE, 1.5),
            cx,
            floor_y - 48,
            rot=rot * 0.9,
        )
    return contact_shadow(cx - 20, floor_y, 40) + lit_at(
        b, cx - 90, floor_y - 170, 180, 172, "plant"
    )


def book_stack(x, floor_y):
    """Three old books lying one on another by the wall."""
    b = ""
    for i, (w, col, off) in enumerate(
        ((70, "#6e2f2a", 0), (62, "#2f4f6e", 4), (66, "#5a6e2f", -3))
    ):
        y = floor_y - 12 * (i + 1)
        b += rect(x + off, y, w, 12, col, LINE, 2, rx=2) + rect(
            x + off + w - 8, y + 2, 6, 8, PAPER, None
        )
    return contact_shadow(x - 4, floor_y, 78) + lit_at(b, x - 6, floor_y - 40, 84, 42, "books")


def make_scene4():
    doc("scene4")
    # 4.1: a panel of four bar gauges, dark until a fuse sits in its clips.
    w, h = 400, 280
    panel = (
        rect(0, 0, w, h, IRON, LINE, 3, rx=10)
        + rect(14, 12, w - 28, 136, IRON_D, LINE, 2, rx=6)
        + rect(120, 178, 160, 70, "#2a2e33", LINE, 2, rx=6)
        + rect(136, 196, 22, 34, BRASS, LINE, 2)
        + rect(242, 196, 22, 34, BRASS, LINE, 2)
        + circ(360, 210, 14, "#2e3a30", LINE, 2)
    )
    dark = "".join(g(gauge_face(1, lit=False), 44 + i * 84, 20, s=0.92) for i in range(4))
    lit = "".join(g(gauge_face(v), 44 + i * 84, 20, s=0.92) for i, v in enumerate(GAUGES_2_8))
    fuse = g(item_body(12), 168, 181, s=1.0)
    art("l1_s4z1_lit", w, 150, lit)
    ok_lamp = circ(360, 210, 14, GREEN, LINE, 2) + circ(356, 206, 5, "#b8f0c0", None)
    o = Looks("s4z1", w, h, panel + dark, panel + lit + fuse, 0.32)
    art("l1_s4z1_ok_v", w * 0.32, h * 0.32, g(panel + lit + fuse + ok_lamp, s=0.32))
    x, y = 250, 70
    states = [
        St("a1", 1, [o.closed(x, y), hit("hitMc", x + 110, y + 170, 180, 86)]),
        St(
            "a2",
            12,
            [
                o.closed(x, y),
                A(
                    icon(LEVEL.target("4.1")),
                    keys=[
                        K(1, x + 200, y + 330, scale=1.3),
                        K(6, x + 200, y + 213, False, scale=1.0),
                    ],
                    frames=(1, 6),
                ),
                A("l1_s4z1_fuse", x, y, frames=(7, 12)),
                A("l1_s4z1_lit", keys=[K(7, x, y, alpha=0), K(12, x, y, False)], frames=(7, 12)),
            ],
            stop=False,
        ),
        St("a3", 1, [o.open(x, y)]),
    ]
    art("l1_s4z1_fuse", w, h, fuse)
    zoom(
        4,
        1,
        (160, 56),
        (w * 0.32, h * 0.32),
        [[o.view("closed")], [o.view("open")], [A("l1_s4z1_ok_v")]],
        states,
        "l1_cu_wall",
    )

    # 4.2: a piggy bank with a star coin inside.
    w, h = 260, 190
    pig = (
        ell(130, 100, 110, 72, "#f2a7b8", LINE, 3)
        + ell(236, 96, 22, 26, "#f2a7b8", LINE, 3)
        + ell(240, 96, 8, 10, "#d27a90", LINE, 2)
        + poly([(70, 40), (86, 10), (104, 36)], "#f2a7b8", LINE, 3)
        + circ(200, 76, 6, LINE, None)
        + rect(100, 28, 60, 10, "#7a3a4a", LINE, 2, rx=4)
        + rect(56, 160, 26, 26, "#f2a7b8", LINE, 3, rx=4)
        + rect(176, 160, 26, 26, "#f2a7b8", LINE, 3, rx=4)
        + path("M20 96 C4 86 8 70 20 74", None, LINE, 3)
    )
    shards = "".join(
        poly([(x0, 170), (x0 + 30, 150 - (i % 3) * 12), (x0 + 50, 172)], "#f2a7b8", LINE, 2.5)
        for i, x0 in enumerate(range(10, 230, 44))
    ) + poly([(150, 120), (200, 100), (210, 140)], "#f2a7b8", LINE, 2.5)
    o = Looks("s4z2", w, h, pig, shards, 0.32)
    x, y = 320, 180
    target_zoom(
        4,
        2,
        o,
        (x, y),
        (176, 352),
        (20, 20, 220, 150),
        [
            A(
                icon(LEVEL.target("4.2")),
                keys=[
                    K(1, x + 250, y - 10, scale=2.2, rotation=-40),
                    K(5, x + 170, y + 40, scale=2.2, rotation=30),
                    K(8, x + 200, y + 10, False, scale=2.2, rotation=-20, alpha=0),
                ],
                frames=(1, 8),
            ),
            A(
                "l1_s4z2_closed",
                keys=[K(1, x, y), K(5, x, y), K(8, x, y, False, alpha=0)],
                frames=(1, 8),
            ),
            A("l1_s4z2_open", keys=[K(5, x, y, alpha=0), K(10, x, y, False)], frames=(5, 10)),
        ],
        item=LEVEL.offered("4.2"),
        item_at=(130, 130),
        n_anim=10,
        backdrop="l1_cu_floor",
    )

    # 4.3: a jar whose cloth lid is tied with string.
    w, h = 180, 240
    jar = (
        rect(20, 60, 140, 170, "#cfe8ee", LINE, 3, rx=26)
        + rect(34, 80, 20, 120, "#ffffff", None, extra=' opacity="0.5"')
        + rect(40, 44, 100, 22, "#cfe8ee", LINE, 3, rx=6)
    )
    cloth = path("M14 60 C20 20 160 20 166 60 L150 74 L30 74 Z", RED, LINE, 3) + "".join(
        line(30 + i * 24, 34, 30 + i * 24, 72, "#f4d0c8", 4) for i in range(6)
    )
    string = (
        rect(24, 56, 132, 10, "#e8d3a0", LINE, 2)
        + ell(90, 62, 12, 9, "#e8d3a0", LINE, 2)
        + path("M86 68 L74 92 M94 68 L108 92", None, "#c8b380", 4)
    )
    w = 270  # room beside the jar for the cloth
    o = Looks(
        "s4z3",
        w,
        h,
        jar + cloth + string,
        jar + g(cloth, 166, 200, s=(0.55, 0.3)) + g(string, 170, 196, s=0.5),
        0.3,
    )
    x, y = 360, 130
    target_zoom(
        4,
        3,
        o,
        (x, y),
        (292, 336),
        (10, 20, 160, 90),
        [
            A(
                icon(LEVEL.target("4.3")),
                keys=[
                    K(1, x + 260, y + 40, scale=1.8, rotation=-90),
                    K(5, x + 130, y + 62, False, scale=1.8, rotation=-90, alpha=0.4),
                ],
                frames=(1, 5),
            ),
            A(
                "l1_s4z3_closed",
                keys=[K(1, x, y), K(5, x, y), K(9, x, y, False, alpha=0)],
                frames=(1, 9),
            ),
            A("l1_s4z3_open", keys=[K(5, x, y, alpha=0), K(10, x, y, False)], frames=(5, 10)),
        ],
        item=LEVEL.offered("4.3"),
        item_at=(90, 150),
        n_anim=10,
        backdrop="l1_cu_floor",
    )

    # 4.4: a squat green safe with three shape dials.
    w, h = 260, 260
    body = (
        rect(0, 0, w, h, "#3d5a46", LINE, 3, rx=12)
        + rect(20, h - 8, 40, 8, LINE, None)
        + rect(w - 60, h - 8, 40, 8, LINE, None)
    )
    door = (
        rect(0, 0, 220, 220, "#4f7059", LINE, 3, rx=10)
        + rect(40, 40, 140, 60, "#2a2118", LINE, 2, rx=6)
        + "".join(rect(50 + i * 42, 48, 36, 44, "#efe6cf", LINE, 1.5, rx=4) for i in range(3))
        + circ(110, 160, 24, BRASS, LINE, 3)
        + line(110, 160, 128, 146, LINE, 5)
    )
    inside = rect(30, 150, 200, 8, "#2d4233", None)
    o = door_obj(
        "s4z4",
        w,
        h,
        body,
        door,
        220,
        220,
        20,
        16,
        inside,
        vs=0.36,
        door_inside=door_back(220, 220, "#4f7059", "#3d5a46"),
    )
    art(
        "l1_s4z4_lock",
        800,
        480,
        rect(280, 130, 340, 200, "#4f7059", LINE, 4, rx=14)
        + rect(296, 146, 308, 168, "#2a2118", LINE, 2, rx=8),
    )
    dials = [
        C("L1_DialShape", "c%d" % (i + 1), 320 + i * 92, 192) for i in range(LEVEL.dials("4.4"))
    ]
    dial_zoom(
        4,
        4,
        o,
        (320, 120),
        (600, 316),
        "l1_s4z4_lock",
        dials,
        LEVEL.offered("4.4"),
        (130, 110),
        click_area=(40, 40, 180, 100),
        backdrop="l1_cu_floor",
    )

    # 4.5: a wall clock that lost its hand; with it back, its case opens.
    w, h = 240, 330
    face = (
        circ(120, 100, 92, WOOD_D, LINE, 3)
        + circ(120, 100, 78, "#f4ecd6", LINE, 2)
        + "".join(
            line(
                120 + 66 * math.cos(math.radians(a)),
                100 + 66 * math.sin(math.radians(a)),
                120 + 74 * math.cos(math.radians(a)),
                100 + 74 * math.sin(math.radians(a)),
                INK,
                4 if a % 90 == 0 else 2,
            )
            for a in range(0, 360, 30)
        )
        + circ(120, 100, 6, BRASS, LINE, 2)
    )
    case = rect(60, 186, 120, 140, WOOD_D, LINE, 3, rx=6)
    cdoor = (
        rect(0, 0, 100, 120, "#b9d8de", LINE, 3, rx=4)
        + rect(0, 0, 100, 120, None, WOOD, 6, rx=4)
        + circ(88, 60, 5, BRASS, LINE, 1.5)
    )
    o = Obj(
        "s4z5",
        w,
        h,
        face
        + case
        + rect(70, 196, 100, 120, "#17110c", LINE, 2, rx=4)
        + line(120, 200, 120, 290, BRASS, 3)
        + circ(120, 296, 12, BRASS, LINE, 2),
        (100, 120, cdoor),
        (0, 60),
        (70, 256, 1, 1),
        (70, 256, -0.3, 1.04),
        0.33,
    )
    hand = path("M0 -62 L9 -40 L4 -40 L4 10 L-4 10 L-4 -40 L-9 -40 Z", "#2a2a2a", LINE, 2) + circ(
        0, 0, 8, "#2a2a2a", LINE, 2
    )
    art("l1_s4z5_hand", 24, 80, g(hand, 12, 66), (12, 66))
    art(
        "l1_s4z5_hand_v",
        24 * 0.33,
        80 * 0.33,
        g(hand, 12 * 0.33, 66 * 0.33, s=0.33),
        (12 * 0.33, 66 * 0.33),
    )
    x, y = 330, 56
    target_zoom(
        4,
        5,
        o,
        (x, y),
        (357, 60),
        (60, 40, 120, 120),
        [
            A(
                "l1_s4z5_hand",
                keys=[
                    K(1, x + 120, y + 100, rotation=0),
                    K(8, x + 120, y + 100, False, rotation=360),
                ],
            )
        ],
        item=LEVEL.offered("4.5"),
        item_at=(120, 262),
        n_anim=14,
        final_extra=[A("l1_s4z5_hand", x + 120, y + 100)],
        view_open_extra=[A("l1_s4z5_hand_v", 120 * 0.33, 100 * 0.33)],
        view_item_scale=0.4,
    )

    # 4.6: the piece board.
    make_board()

    # 4.7: three bells on a rack; rung in the order of the music roll, its drawer opens.
    w, h = 380, 270
    rack = (
        rect(10, 10, w - 20, 20, WOOD_L, LINE, 3, rx=4)
        + rect(20, 30, 14, 170, WOOD_D, LINE, 2)
        + rect(w - 34, 30, 14, 170, WOOD_D, LINE, 2)
        + "".join(g(bell_body(k, False), 60 + (k - 1) * 100, 34, s=0.62) for k in range(1, 4))
        + rect(0, 196, w, 70, WOOD, LINE, 3, rx=6)
        + rect(126, 208, 128, 48, "#1a120b", LINE, 2)
    )

    def bfront(dw, dh):
        return rect(0, 0, dw, dh, WOOD_L, LINE, 3, rx=4) + rect(
            dw / 2 - 20, dh / 2 - 6, 40, 12, BRASS, LINE, 2, rx=5
        )

    o = drawer_obj("s4z7", w, h + 30, rack, 130, 212, 120, 40, bfront, drop=30, vs=0.32)
    # the posts stand on a foot plank
    art(
        "l1_s4z7_lock",
        800,
        480,
        rect(220, 80, 460, 24, WOOD_L, LINE, 3, rx=4)
        + rect(234, 104, 16, 240, WOOD_D, LINE, 2)
        + rect(650, 104, 16, 240, WOOD_D, LINE, 2)
        + rect(206, 342, 488, 18, WOOD_L, LINE, 3, rx=4),
    )
    bells = [
        C("L1_Bell%d" % k, "c%d" % k, 262 + (k - 1) * 130, 112)
        for k in range(1, LEVEL.dials("4.7") + 1)
    ]
    dial_zoom(
        4,
        7,
        o,
        (270, 70),
        (160, 182),
        "l1_s4z7_lock",
        bells,
        LEVEL.offered("4.7"),
        (190, 232),
        click_area=(40, 30, 300, 160),
    )

    # 4.8: a gear drum: with the gear on its axle it turns up three numbers.
    w, h = 340, 260
    plate = (
        rect(0, 0, w, h, IRON, LINE, 3, rx=10)
        + rect(80, 24, 230, 90, "#2a2e33", LINE, 2, rx=8)
        + "".join(rect(98 + i * 70, 34, 56, 70, "#3a3f44", LINE, 2, rx=4) for i in range(3))
        + circ(110, 184, 9, IRON_L, LINE, 2)
        + line(110, 184, 250, 184, IRON_D, 4)
        + circ(250, 184, 30, IRON_D, LINE, 2)
    )
    empty_gear = circ(110, 184, 52, None, IRON_L, 2, ' stroke-dasharray="8 6"')
    digits = "".join(
        g(digit_face(d), 98 + i * 70, 34, s=(56 / 60.0, 70 / 84.0)) for i, d in enumerate(DRUM_2_9)
    )
    geared = gear(110, 184, 54, 12, BRASS, 9)
    art("l1_s4z8_digits", w, 110, digits)
    o = Looks("s4z8", w, h, plate + empty_gear, plate + geared + digits, 0.34)
    x, y = 270, 80
    target_zoom(
        4,
        8,
        o,
        (x, y),
        (578, 92),
        (48, 122, 124, 124),
        [
            A(
                icon(LEVEL.target("4.8")),
                keys=[
                    K(1, x + 110, y + 330, scale=1.7),
                    K(6, x + 110, y + 184, scale=1.7),
                    K(12, x + 110, y + 184, False, scale=1.7, rotation=240),
                ],
            ),
            A("l1_s4z8_digits", keys=[K(6, x, y, alpha=0), K(12, x, y, False)], frames=(6, 12)),
        ],
        n_anim=12,
    )

    # something to look at that is no puzzle: a plant in its pot, books stacked on the floor
    scene(
        4,
        room(potted_plant(468, FLOOR_Y) + book_stack(520, FLOOR_Y), walls=rug(), view=4),
        decor=[(428, 300, 80, 110), (514, 374, 80, 36)],
    )


# ----------------------------------------------------------------------------- window pages
# A page fills the window's page area, 416 x 296.


def make_pages():
    doc("pages")
    # Page 1: the star card out of its envelope: the five symbols of the pads, in a ring.
    card = rect(38, 30, 340, 236, "#1f2c4d", LINE, 3, rx=10) + rect(
        48, 40, 320, 216, None, "#d8c070", 2, rx=6
    )
    for i, k in enumerate(PAD_ORDER_3_6):
        a = math.radians(-90 + i * 72 + 36)
        card += glow(
            208 + 80 * math.cos(a), 148 + 80 * math.sin(a), 36, "#fff3b0", 0.35, "c%d" % i
        ) + g(pad_symbol(k, 24), 208 + 80 * math.cos(a), 148 + 80 * math.sin(a))
    card += poly(star_pts(208, 148, 12, 5), "#d8c070", None, extra=' opacity="0.6"')
    art("l1_page1", PW, PH, card)
    clip("L1_Page1", 1, children=[A("l1_page1")])
    # Page 2: the punch card: seven holes in reading order.
    # the printed band along the top, above the holes' rows
    art(
        "l1_page2",
        PW,
        PH,
        rect(58, 30, 300, 236, PAPER, LINE, 2, rx=3)
        + punch_grid(58, 56, 300, 210, [p == 2 for p in PEGS_1_4])
        + rect(58, 30, 300, 26, "#d8c49a", LINE, 2, rx=3),
    )
    clip("L1_Page2", 1, children=[A("l1_page2")])
    # Page 3: the letter unfolded: three shapes, left to right.
    letter = (
        rect(48, 20, 320, 256, "#f7f0dc", LINE, 3)
        + line(48, 148, 368, 148, PAPER_D, 1.5)
        + "".join(line(80, 60 + i * 16, 336, 60 + i * 16, "#d9cfb4", 2) for i in range(3))
    )
    for i, k in enumerate(SHAPES_4_4):
        letter += g(shape_symbol(k, 34), 118 + i * 90, 200)
    art("l1_page3", PW, PH, letter)
    clip("L1_Page3", 1, children=[A("l1_page3")])
    # Page 4 (in_4): the blank note; rubbed with the pencil, four die faces come through.
    note = poly([(58, 24), (358, 24), (358, 272), (88, 272), (58, 242)], PAPER, LINE, 3) + path(
        "M58 242 L88 242 L88 272", PAPER_D, LINE, 2
    )
    art(
        "l1_page4_note",
        PW,
        PH,
        note + "".join(line(96, 70 + i * 28, 330, 70 + i * 28, "#e2d6b6", 2) for i in range(6)),
    )
    rubbed = (
        rect(82, 110, 252, 92, RUB_GROUND, None, extra=' opacity="0.9"')
        + "".join(line(86 + i * 12, 198, 100 + i * 12, 114, "#8a8a8a", 3) for i in range(20))
        + rubbed_dice(120, 156, 52, 60, DICE_3_1)
    )
    art("l1_page4_rubbed", PW, PH, rubbed)
    substates(
        "L1_Page4",
        [
            St("a1", 1, [A("l1_page4_note"), hit("hitMc", 58, 24, 300, 248)]),
            St(
                "a2",
                12,
                [
                    A("l1_page4_note"),
                    A("l1_page4_rubbed", keys=[K(1, 0, 0, alpha=0), K(12, 0, 0, False)]),
                    A(
                        icon(LEVEL.page(4)["takes"]),
                        keys=[
                            K(1, 100, 120, scale=1.6),
                            K(4, 320, 150, scale=1.6),
                            K(8, 100, 190, scale=1.6),
                            K(12, 330, 200, False, scale=1.6, alpha=0),
                        ],
                    ),
                ],
                stop=False,
            ),
            St("a3", 1, [A("l1_page4_note"), A("l1_page4_rubbed")]),
        ],
    )
    # Page 5 (in_5): the tin; it opens with a press and holds the matches.
    art("l1_page5_shut", PW, PH, g(item_body(10), 80, 20, s=4.0))
    art("l1_page5_open", PW, PH, g(item_body(10, True), 80, 20, s=4.0))
    substates(
        "L1_Page5",
        [
            St("a1", 1, [A("l1_page5_shut"), hit("clickmc", 100, 90, 216, 140)]),
            St("a2", 1, [A("l1_page5_open"), obj(LEVEL.page(5)["holds"], 208, 170, 1.6)]),
        ],
    )


def main(argv):
    begin("l1", "L1")
    set_light(LIGHT, floor_y=FLOOR_Y)
    make_backdrops()
    make_dials()
    make_items()
    make_scene1()
    make_scene2()
    make_scene3()
    make_scene4()
    make_pages()
    preview_items(LEVEL.item_count, CHANGED_ITEMS)
    preview_pages(["L1_Page%d" % k for k in range(1, 6)])
    for sc in sorted(SCENES):
        preview_scene(sc)
    faults = check_layout(pages=["L1_Page4", "L1_Page5"]) + check_art(LEVEL)
    return finish(argv, faults, lambda: write_level(OUT, LEVEL), OUT, "level1")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
