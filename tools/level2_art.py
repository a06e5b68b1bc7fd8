#!/usr/bin/env python3
"""Level 2's art and clips: the lighthouse keeper's watch room.

Writes assets/game/level2/*.json and assets/game/level2/art/*.svg; the output is
committed, so run this again after changing it:

    python3 tools/level2_art.py            # regenerate the assets
    python3 tools/level2_art.py --preview DIR
        # also write a stand-alone preview library to DIR (every scene look and
        # close-up state on its own frame, with a caption), for screenshots with
        # quorvel --headless --demo --assets DIR

Whitewashed stone above an ox-blood dado, a slate floor, copper and enamelled steel: a
room unlike the teal attic of level 1. Everything is drawn here from rectangles, circles
and paths.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artkit.checks import check_layout  # noqa: E402
from artkit.layout import CU_DY  # noqa: E402
from artkit.levelfile import check_art, load, write_level  # noqa: E402
from artkit.light import (
    Light,
    ao_floor,
    contact_shadow,
    light_pool,
    recede,
    room_shell,
    set_light,
    surface,
    symbolic,
    texture,
    wall_shadow,
)  # noqa: E402
from artkit.library import (
    CLIPS_ALL,
    CLOSES,
    ROOT,
    SCENES,
    SIZES,
    VIEWS,
    art,
    art_name,
    begin,
    clip,
    clip_name,
    doc,
)  # noqa: E402
from artkit import pieces  # noqa: E402
from artkit.pieces import (
    LOOK_R,
    Looks,
    box_dress,
    Obj,
    door_obj,
    drawer_obj,
    make_look_badge,
    shelf,
    table,
)  # noqa: E402
from artkit.kinds.dial_lock import dial_clip  # noqa: E402
from artkit.kinds.sequence_pad import pad_clip  # noqa: E402
from artkit.preview import finish  # noqa: E402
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
    screw,
    star_pts,
    text,
    vignette,
)  # noqa: E402
from artkit.textfield import word  # noqa: E402
from artkit.timeline import A, C, K, R  # noqa: E402
from artkit.zoom import (  # noqa: E402
    St,
    backdrop_of,
    hit,
    make_item_clips,
    obj,
    scene,
    scene_backdrops,
    substates,
    zoom,
)

OUT = os.path.join(ROOT, "assets", "game", "level2")

# What the drawings must agree with comes from the level file: the solutions of its puzzles.
LEVEL = load(os.path.join(ROOT, "levels", "level2", "level.json"))


def _states_puzzle(key, kind):
    """The parameters of a puzzle written as a state of its close-up (not as a lock)."""
    return next(st[kind] for st in LEVEL.shot(key)["close_up"] if kind in st)


DOTS = LEVEL.solution("1.1")  # the telegraph's keys in order, written on the message board of 3.5
PADS_3_1 = LEVEL.solution("3.1")  # the sea chest's pads in order, carved in the niche of 1.3
SCROLLS = LEVEL.solution("3.2")  # the lockbox's creatures, one on each scroll of 4.1-4.3
TILES_3_6 = _states_puzzle("3.6", "dial_lock")[
    "solution"
]  # the nine tiles, lit in the light box of 1.4
RADIO_CODE = LEVEL.solution("3.7")  # the wall safe's wheels, on the radio's dial (2.8)
LAMPS_4_4 = LEVEL.solution("4.4")  # the lamp box's dials, on the lights panel of scene 3
BUOY_CODE = LEVEL.solution(
    "4.5"
)  # the number locker's wheels (frame 10 shows 0), on the buoy (2.4)
SHAPE_CODE = LEVEL.solution("4.6")  # the shape chest's dials, in the logbook (2.1)

# ----------------------------------------------------------------------------- palette

STONE, STONE_D, STONE_L, MORTAR = "#e4d8c2", "#cbbda2", "#f1e9da", "#b9a98c"
DADO, DADO_D, DADO_L = "#7c2a2a", "#561b1d", "#9b3f39"
SLATE, SLATE_D, SLATE_L = "#46505a", "#2f363e", "#66717c"
COPPER, COPPER_D, COPPER_L = "#c47a48", "#86492a", "#eab48c"
STEEL, STEEL_D, STEEL_L = "#8d9ba6", "#56646f", "#c8d2d9"
ENAMEL, ENAMEL_D, ENAMEL_L = "#2c4f7c", "#1b3354", "#4f78a8"
OAK, OAK_D, OAK_L = "#9a6b3c", "#64411f", "#c1915c"
NIGHT, SEA, SEA_L = "#0f1c30", "#173d5e", "#2d6a8f"
CREAMY, INKY = "#f5edd9", "#261c16"
LINE = "#1e1712"
RED, RED_D = "#cf3a2c", "#8e2119"
GREEN, AMBER, BLUE, YELLOW = "#3fae5a", "#f2b13a", "#3a78c9", "#f0cf3c"
ORANGE, PINK, PURPLE = "#e27b2c", "#e08aa0", "#8b5db0"
LAMP_OFF = "#3d3a36"
GLASS = "#cfe6ec"

# The things this room's puzzles show, in one place: the art must agree with the level
# file's solutions (levels/level2/level.json), which the checks below compare.
SEA_SYMBOLS = {1: "anchor", 2: "star", 3: "moon", 4: "wave"}  # the pads of the sea chest, 3.1
CREATURES = {1: "fish", 2: "crab", 3: "shell", 4: "starfish"}  # the dials of the lockbox, 3.2
SHAPES = {1: ("circle", RED), 2: ("triangle", YELLOW), 3: ("square", BLUE)}  # the dials of 4.6
LAMP_ROWS = {1: RED, 2: GREEN, 3: BLUE}  # rows of the lights panel and dials of 4.4 by colour

# ----------------------------------------------------------------------------- item icons
# Each item is drawn in a 64 x 64 box; its art has its origin at the centre. Item 2 (the
# little box) also gets "l2_item2_b", its look once opened.

OIL_GREEN, OIL_GREEN_D = "#6d8a3c", "#43571f"


def item_body(n, changed=False):
    if n == 1:  # reading spectacles
        b = path("M9 30 L3 18", None, STEEL_D, 3) + path("M55 30 L61 18", None, STEEL_D, 3)
        b += circ(19, 34, 12, GLASS, LINE, 3) + circ(45, 34, 12, GLASS, LINE, 3)
        b += path("M31 32 Q32 27 33 32", None, LINE, 3)
        b += path("M13 29 Q16 25 21 26", None, "#ffffff", 2.5) + path(
            "M39 29 Q42 25 47 26", None, "#ffffff", 2.5
        )
        return b
    if n == 2:  # a little oak box with a brass latch; opened, its lid stands up and it is empty
        front = (
            rect(8, 28, 48, 28, OAK, LINE, 2.5, rx=3)
            + line(8, 42, 56, 42, OAK_D, 1.5)
            + rect(6, 52, 52, 5, OAK_D, LINE, 1.5, rx=2)
        )
        if not changed:
            return (
                front
                + rect(5, 17, 54, 13, OAK_L, LINE, 2.5, rx=3)
                + rect(27, 24, 10, 12, COPPER, LINE, 2, rx=2)
                + circ(32, 32, 1.8, LINE, None)
            )
        return (
            poly([(9, 28), (13, 6), (55, 6), (55, 28)], OAK_L, LINE, 2.5)
            + poly([(14, 10), (52, 10), (52, 25), (12, 25)], OAK_D, None)
            + front
            + rect(11, 28, 42, 7, "#2a1a0e", LINE, 1.5)
            + rect(27, 34, 10, 6, COPPER, LINE, 1.5, rx=2)
        )
    if n == 3:  # a torch
        body = (
            rect(4, 26, 34, 14, RED, LINE, 2.5, rx=4)
            + rect(14, 23, 8, 4, STEEL_D, LINE, 1.5, rx=1)
            + line(8, 30, 34, 30, "#f08a7e", 2)
        )
        head = poly([(38, 24), (54, 16), (54, 50), (38, 42)], STEEL, LINE, 2.5) + ell(
            55, 33, 5, 17, "#fff6c8", LINE, 2
        )
        return g(g(body + head, -32, -33), 32, 34, rot=-28)
    if n == 4:  # a brass key
        return (
            circ(17, 32, 12, COPPER_L, LINE, 2.5)
            + circ(17, 32, 5, "#00000000", LINE, 2)
            + rect(28, 29, 30, 7, COPPER_L, LINE, 2.5, rx=2)
            + rect(46, 35, 5, 9, COPPER_L, LINE, 2)
            + rect(54, 35, 4, 12, COPPER_L, LINE, 2)
            + circ(14, 28, 2, "#fff3c8", None)
        )
    if n == 5:  # a cartridge fuse
        return (
            rect(17, 22, 30, 20, GLASS, LINE, 2.5, rx=4)
            + path("M18 32 L26 28 L32 36 L38 28 L46 32", None, COPPER_D, 2)
            + rect(6, 20, 13, 24, COPPER, LINE, 2.5, rx=3)
            + rect(45, 20, 13, 24, COPPER, LINE, 2.5, rx=3)
            + line(10, 23, 10, 41, COPPER_L, 2)
            + line(49, 23, 49, 41, COPPER_L, 2)
            + rect(22, 25, 20, 4, "#ffffff", None, extra=' opacity="0.6"')
        )
    if n == 6:  # a hammer
        return (
            rect(27, 22, 10, 38, OAK, LINE, 2.5, rx=3)
            + line(30, 26, 30, 56, OAK_L, 2)
            + rect(8, 8, 38, 16, STEEL, LINE, 2.5, rx=3)
            + rect(4, 6, 8, 20, STEEL_D, LINE, 2, rx=2)
            + path("M46 10 C54 10 60 4 62 0 C62 10 56 22 46 22 Z", STEEL_D, LINE, 2)
        )
    if n == 7:  # a crank handle
        return (
            path("M12 10 L12 30 L46 30 L46 46", None, LINE, 9)
            + path("M12 10 L12 30 L46 30 L46 46", None, STEEL, 5)
            + rect(6, 4, 12, 12, STEEL_D, LINE, 2, rx=1)
            + rect(38, 42, 16, 18, OAK, LINE, 2.5, rx=6)
            + line(42, 47, 42, 56, OAK_L, 2)
        )
    if n == 8:  # a big lamp bulb
        return (
            path(
                "M32 4 C47 4 52 16 52 24 C52 34 42 38 41 46 L23 46 C22 38 12 34 12 24 C12 16 17 4 "
                "32 4 Z",
                "#fff7d0",
                LINE,
                2.5,
            )
            + path("M26 44 L28 26 L32 32 L36 26 L38 44", None, COPPER_D, 1.8)
            + path("M18 20 C18 14 22 10 27 9", None, "#ffffff", 3)
            + rect(22, 46, 20, 12, STEEL, LINE, 2.5, rx=2)
            + line(22, 50, 42, 50, STEEL_D, 1.5)
            + line(22, 54, 42, 54, STEEL_D, 1.5)
            + rect(27, 58, 10, 4, LINE, None, rx=1)
        )
    if n == 9:  # wire cutters
        return (
            path("M30 34 L12 60", None, LINE, 9)
            + path("M30 34 L12 60", None, "#3b6fc0", 6)
            + path("M34 34 L52 60", None, LINE, 9)
            + path("M34 34 L52 60", None, "#3b6fc0", 6)
            + path("M32 34 L22 6 L30 6 L34 30 Z", STEEL, LINE, 2.5)
            + path("M32 34 L42 6 L34 6 L30 30 Z", STEEL_L, LINE, 2.5)
            + circ(32, 32, 4, STEEL_D, LINE, 2)
        )
    if n == 10:  # a battery
        return (
            rect(26, 5, 12, 6, STEEL, LINE, 2, rx=2)
            + rect(17, 10, 30, 48, "#26282c", LINE, 2.5, rx=5)
            + rect(17, 10, 30, 16, COPPER, LINE, 2.5, rx=5)
            + rect(17, 20, 30, 6, COPPER, None)
            + line(32, 34, 32, 48, "#f5edd9", 4)
            + line(25, 41, 39, 41, "#f5edd9", 4)
            + line(22, 14, 22, 52, "#ffffff", 2, ' opacity="0.35"')
        )
    if n == 11:  # an oil can
        return (
            path("M40 30 L60 10", None, LINE, 5)
            + path("M40 30 L60 10", None, OIL_GREEN_D, 2.5)
            + path("M14 30 C4 30 4 46 14 46", None, LINE, 4)
            + path("M18 26 L46 26 L54 58 L10 58 Z", OIL_GREEN, LINE, 2.5)
            + ell(32, 26, 14, 5, OIL_GREEN_D, LINE, 2)
            + rect(28, 16, 8, 8, OIL_GREEN_D, LINE, 2, rx=2)
            + rect(16, 40, 32, 8, "#e9d36a", LINE, 1.5, rx=2)
        )
    if n == 12:  # a small fishing net
        mesh = "".join(
            line(8 + i * 7, 6, 8 + i * 7 - 6, 34, "#d9cfb4", 1.5) for i in range(6)
        ) + "".join(line(4, 10 + i * 7, 40, 10 + i * 7 - 4, "#d9cfb4", 1.5) for i in range(4))
        return (
            '<clipPath id="nt"><ellipse cx="22" cy="20" rx="17" ry="15"/></clipPath>'
            + path("M34 30 L58 58", None, LINE, 7)
            + path("M34 30 L58 58", None, OAK, 4)
            + g(mesh, extra=' clip-path="url(#nt)"')
            + ell(22, 20, 17, 15, None, LINE, 4)
            + ell(22, 20, 17, 15, None, STEEL_L, 2)
        )
    if n == 13:  # a big red push-button cap
        return (
            ell(32, 50, 24, 8, "#2b2b2b", LINE, 2.5)
            + rect(12, 38, 40, 12, "#3a3a3a", LINE, 2.5)
            + ell(32, 38, 20, 7, "#505050", LINE, 2)
            + path("M14 36 C14 14 50 14 50 36 Z", RED, LINE, 2.5)
            + path("M20 28 C22 20 30 18 36 19", None, "#f39a8e", 3.5)
        )
    if n == 14:  # a lever handle: a steel rod with a red knob and a square foot
        return (
            path("M14 52 L46 16", None, LINE, 9)
            + path("M14 52 L46 16", None, STEEL_L, 5)
            + rect(6, 46, 14, 14, STEEL_D, LINE, 2.5, rx=1)
            + circ(48, 14, 11, RED, LINE, 2.5)
            + circ(44, 10, 3.5, "#f39a8e", None)
        )
    raise ValueError(n)


# ----------------------------------------------------------------------------- the room
# The watch room of a lighthouse: whitewashed stone blocks above an ox-blood dado, a slate
# floor. The close-ups show the same wall nearer.

DADO_Y, FLOOR_Y = 300, 400

# Each wall of the watch room is washed in its own colours (stone, its dark, its light,
# mortar; the dado, its dark, its light), so the four views are told apart at a glance:
# whitewash over ox-blood, a sea-blue wash over navy, a lime-yellow wash over bottle
# green, grey granite over teak.
WALLS = {
    1: ((STONE, STONE_D, STONE_L, MORTAR), (DADO, DADO_D, DADO_L)),
    2: (("#cfdbe0", "#b4c4cc", "#e2ebee", "#9fb0b8"), ("#2e4264", "#1e2c46", "#42598a")),
    3: (("#e8d8a6", "#d2bf86", "#f3e8c4", "#b9a470"), ("#2f5a40", "#1f3e2c", "#447a5a")),
    4: (("#cac6bd", "#b0aba0", "#dedad2", "#969186"), ("#6c4a2e", "#4a321e", "#8a6444")),
}


def stone_wall(w, h, bw=84, bh=38, y0=0, pal=WALLS[1][0]):
    stone, stone_d, stone_l, mortar = pal
    b = rect(0, y0, w, h - y0, stone, None)
    row = 0
    for y in range(int(y0), int(h), bh):
        b += line(0, y, w, y, mortar, 2)
        off = (bw // 2) * (row % 2)
        for x in range(-off, int(w) + bw, bw):
            b += line(x, y, x, min(y + bh, h), mortar, 2)
            # a few blocks a shade darker or lighter, so the wall is not a grid
            k = (x * 7 + y * 13) % 11
            if k in (0, 5):
                b += rect(x + 2, y + 2, bw - 4, bh - 4, stone_d, None, extra=' opacity="0.45"')
            elif k == 8:
                b += rect(x + 2, y + 2, bw - 4, bh - 4, stone_l, None, extra=' opacity="0.7"')
        row += 1
    return b


def dado(y0, y1, w, step=46, pal=WALLS[1][1]):
    dado_, dado_d, dado_l = pal
    b = rect(0, y0, w, y1 - y0, dado_, None)
    for x in range(0, int(w), step):
        b += line(x, y0 + 14, x, y1, dado_d, 2) + line(
            x + 3, y0 + 14, x + 3, y1, dado_l, 1, ' opacity="0.6"'
        )
    b += rect(0, y0, w, 14, dado_l, LINE, 2) + line(0, y0 + 10, w, y0 + 10, dado_d, 1.5)
    return b


def slate_floor(y0, w, h):
    b = rect(0, y0, w, h - y0, SLATE, None) + rect(0, y0, w, 8, SLATE_D, None)
    rows = [(y0 + 8, 22), (y0 + 30, 26), (y0 + 56, 30)]
    for i, (y, th) in enumerate(rows):
        b += line(0, y, w, y, SLATE_D, 2)
        tw = 70 + i * 18
        off = (i * 31) % tw
        for x in range(-off, int(w) + tw, tw):
            b += line(x, y, x - 8 - i * 6, y + th, SLATE_D, 2)
            if (x // tw + i) % 3 == 0:
                b += poly(
                    [
                        (x + 2, y + 2),
                        (x + tw - 2, y + 2),
                        (x + tw - 10 - i * 6, y + th - 2),
                        (x - 6 - i * 6, y + th - 2),
                    ],
                    SLATE_L,
                    None,
                    extra=' opacity="0.35"',
                )
    return b


# The keeper's room is lit by the lamp hanging at the top right of every wall, warm
# against the night outside.
LIGHT = Light(0.5, -0.86, "#ffe2b0", warmth=0.55)


def wall_face(x, y, w, h, view=1):
    """The stone wall over its panelled dado, in a box from the top of the stage."""
    stone, panels = WALLS[view]
    b = (
        stone_wall(w, DADO_Y, pal=stone)
        + texture(0, 0, w, DADO_Y, "stone")
        + dado(DADO_Y, FLOOR_Y, w, pal=panels)
        + texture(0, DADO_Y, w, FLOOR_Y - DADO_Y, "wood")
        + rect(0, FLOOR_Y - 6, w, 8, panels[1], LINE, 1.5)
    )
    return g(b + ao_floor(DADO_Y, 0, w, up=10, down=0), x, 0)


def room(decor="", view=1):
    """A wall of the keeper's room in depth: stone over a dado between the side walls, the
    slate floor towards the viewer; `view` picks its colours."""
    b = room_shell(
        lambda x, y, w, h: wall_face(x, y, w, h, view),
        lambda x, y, w, h: g(slate_floor(y, w, y + h) + texture(0, y, w, h, "stone"), x, 0),
        floor_y=FLOOR_Y,
        ceiling=SLATE_D,
    )
    b += rect(0, 0, 800, 22, SLATE_D, None) + line(0, 22, 800, 22, LINE, 2)
    b += decor
    return b + vignette("vig", 0.4)


def porthole(cx, cy, r, sea=True, moon=True):
    """A round window onto the night sea, in a copper ring with bolts."""
    b = circ(cx, cy, r + 12, COPPER, LINE, 3) + circ(cx, cy, r, NIGHT, LINE, 2)
    if sea:
        b += '<clipPath id="ph%d"><circle cx="%s" cy="%s" r="%s"/></clipPath>' % (
            int(cx),
            f(cx),
            f(cy),
            f(r),
        )
        inner = rect(cx - r, cy + r * 0.2, 2 * r, r, SEA, None)
        for i in range(3):
            yy = cy + r * (0.35 + i * 0.2)
            inner += path(
                "M%s %s q%s -4 %s 0 t%s 0 t%s 0"
                % (f(cx - r), f(yy), f(r / 4), f(r / 2), f(r / 2), f(r / 2)),
                None,
                SEA_L,
                2,
            )
        if moon:
            inner += circ(cx + r * 0.35, cy - r * 0.35, r * 0.18, "#f4eccb", None)
        for sx, sy in ((-0.5, -0.4), (-0.1, -0.6), (0.6, 0.0)):
            inner += circ(cx + sx * r, cy + sy * r, 1.6, "#f4eccb", None)
        b += g(inner, extra=' clip-path="url(#ph%d)"' % int(cx))
    b += path(
        "M%s %s A%s %s 0 0 1 %s %s"
        % (
            f(cx - r * 0.7),
            f(cy - r * 0.1),
            f(r * 0.7),
            f(r * 0.7),
            f(cx - r * 0.1),
            f(cy - r * 0.7),
        ),
        None,
        "#ffffff",
        3,
        ' opacity="0.35"',
    )
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        b += circ(cx + (r + 6) * math.cos(a), cy + (r + 6) * math.sin(a), 2.6, COPPER_L, LINE, 1)
    return b


def desk(x, y, w, legs_to=FLOOR_Y):
    """A keeper's desk: an oak top on two legs."""
    return table(x, y, w, legs_to, wood=(OAK_L, OAK, OAK_D))


def wall_shelf(x, y, w):
    return shelf(x, y, w, wood=(OAK_L, OAK, OAK_D))


def lifebuoy(cx, cy, r):
    b = circ(cx, cy, r, "#f5f1e6", LINE, 2.5) + circ(cx, cy, r * 0.55, STONE, LINE, 2.5)
    for i in range(4):
        a0 = math.radians(i * 90 + 20)
        a1 = math.radians(i * 90 + 70)
        ro, ri = r - 1.5, r * 0.55 + 1.5
        b += path(
            "M%s %s A%s %s 0 0 1 %s %s L%s %s A%s %s 0 0 0 %s %s Z"
            % (
                f(cx + ro * math.cos(a0)),
                f(cy + ro * math.sin(a0)),
                f(ro),
                f(ro),
                f(cx + ro * math.cos(a1)),
                f(cy + ro * math.sin(a1)),
                f(cx + ri * math.cos(a1)),
                f(cy + ri * math.sin(a1)),
                f(ri),
                f(ri),
                f(cx + ri * math.cos(a0)),
                f(cy + ri * math.sin(a0)),
            ),
            RED,
            None,
        )
    return recede(b + circ(cx, cy, r, None, LINE, 2.5) + circ(cx, cy, r * 0.55, None, LINE, 2.5))


# Decor stands back against the wall, where the wall meets the floor, in dull colours and
# without the glow or glints the items have, so none of it reads as something to take.
DECOR_ROPE, DECOR_ROPE_D, DECOR_TIN, DECOR_TIN_D, DECOR_BRASS = (
    "#9c8a68",
    "#6c5c40",
    "#8d9497",
    "#6b7276",
    "#8f6f55",
)


def at_wall(body, cx, cy, s):
    """body drawn about (0, 0) standing at (cx, cy) on the wall's foot, s times its size."""
    return g(body, cx, cy, s=s)


def rope_coil(cx, cy, s=0.7):
    """A coil of mooring rope lying at the foot of the wall: decor."""
    b = contact_shadow(-40, 4, 80)
    for i, (rx, ry) in enumerate(((38, 13), (30, 10), (22, 7), (13, 4))):
        b += (
            ell(0, -8 - i * 5, rx, ry, None, LINE, 9)
            + ell(0, -8 - i * 5, rx, ry, None, DECOR_ROPE, 6)
            + ell(0, -8 - i * 5, rx, ry, None, DECOR_ROPE_D, 6, ' stroke-dasharray="2 5"')
        )
    return recede(at_wall(b, cx, cy, s))


def bucket(cx, cy, s=0.75):
    """A tin bucket at the foot of the wall: decor."""
    pts = [(-26, -50), (26, -50), (20, 0), (-20, 0)]
    b = (
        contact_shadow(-30, 2, 60)
        + poly(pts, DECOR_TIN, LINE, 2.5)
        + poly(pts, "url(#qk_shade)", None)
    )
    b += (
        ell(0, -50, 26, 6, DECOR_TIN_D, LINE, 2)
        + line(-24, -34, 22, -34, DECOR_TIN_D, 2)
        + path("M-26 -50 Q0 -86 26 -50", None, LINE, 2.5)
    )
    return recede(at_wall(b, cx, cy, s))


def floor_lantern(cx, cy, s=0.75):
    """A storm lantern at the foot of the wall, unlit and sooted: decor. A round globe in
    its wire guards under a chimney cap, so it reads as a lamp and not as a holder with a
    slot for something to go in."""
    b = contact_shadow(-24, 2, 48)
    b += rect(-20, -8, 40, 8, DECOR_BRASS, LINE, 2, rx=2)
    b += ell(0, -30, 15, 22, "#8e8f84", LINE, 2) + ell(-5, -34, 4, 9, "#a3a496", None)
    b += path("M-15 -30 Q0 -26 15 -30", None, "#6d6e64", 1.5)
    for x in (-11, 0, 11):
        b += line(x, -50, x * 1.25, -9, DECOR_BRASS, 2)
    b += path("M-12 -56 L12 -56 L8 -64 L-8 -64 Z", DECOR_BRASS, LINE, 2) + path(
        "M-10 -64 Q0 -84 10 -64", None, LINE, 2.5
    )
    return recede(at_wall(b, cx, cy, s))


def sea_chart(x, y, w, h):
    """A sea chart pinned flat to the wall: decor, with nothing to open."""
    b = wall_shadow(x, y, w, h, d=4, alpha=0.16) + poly(
        [(x, y), (x + w, y + 3), (x + w - 2, y + h), (x + 2, y + h - 2)], "#e9dcb4", LINE, 2
    )
    b += path(
        "M%s %s C%s %s %s %s %s %s"
        % (
            f(x + 10),
            f(y + h * 0.7),
            f(x + w * 0.3),
            f(y + h * 0.4),
            f(x + w * 0.6),
            f(y + h * 0.9),
            f(x + w - 8),
            f(y + h * 0.5),
        ),
        None,
        "#7a9bb0",
        3,
    )
    b += path(
        "M%s %s l14 -10 l10 6 l8 -12" % (f(x + w * 0.2), f(y + h * 0.35)),
        None,
        "#b0503a",
        2,
        ' stroke-dasharray="4 3"',
    )
    b += circ(x + w * 0.72, y + h * 0.3, 9, None, "#5a6f7a", 1.5) + line(
        x + w * 0.72, y + h * 0.3 - 12, x + w * 0.72, y + h * 0.3 + 12, "#5a6f7a", 1.2
    )
    for px, py in ((x + 5, y + 5), (x + w - 5, y + 7), (x + 6, y + h - 6), (x + w - 7, y + h - 5)):
        b += circ(px, py, 3, RED, LINE, 1)
    return recede(b)


def lighthouse_picture(x, y, w, h):
    b = rect(x, y, w, h, OAK_D, LINE, 2.5, rx=2) + rect(
        x + 6, y + 6, w - 12, h - 12, "#23406a", LINE, 1.5
    )
    cx = x + w / 2
    b += rect(x + 6, y + h * 0.7, w - 12, h * 0.3 - 6, SEA, None)
    b += poly(
        [
            (cx - 7, y + h * 0.72),
            (cx - 4, y + h * 0.3),
            (cx + 4, y + h * 0.3),
            (cx + 7, y + h * 0.72),
        ],
        "#f5f1e6",
        LINE,
        1,
    )
    b += rect(cx - 4, y + h * 0.42, 8, 4, RED, None) + rect(cx - 5, y + h * 0.56, 10, 4, RED, None)
    b += rect(cx - 5, y + h * 0.22, 10, 8, AMBER, LINE, 1)
    b += poly(
        [(cx + 5, y + h * 0.26), (x + w - 6, y + h * 0.16), (x + w - 6, y + h * 0.34)],
        "#fff2b0",
        None,
        extra=' opacity="0.6"',
    )
    return recede(b)


def make_items():
    doc("items")
    for n in range(1, 15):
        art(art_name("item%d" % n), 64, 64, item_body(n), origin=(32, 32))
    art(art_name("item2_b"), 64, 64, item_body(2, True), origin=(32, 32))
    make_item_clips(14)


# ----------------------------------------------------------------------------- symbols
# Drawn centred on (0, 0) with "radius" r.


def sea_symbol(k, r, sw=None):
    sw = sw or max(1.5, r / 8)
    name = SEA_SYMBOLS[k]
    if name == "anchor":
        a = (
            circ(0, -r * 0.72, r * 0.2, None, ENAMEL_D, sw * 1.6)
            + line(0, -r * 0.52, 0, r * 0.8, ENAMEL_D, sw * 2)
            + line(-r * 0.45, -r * 0.3, r * 0.45, -r * 0.3, ENAMEL_D, sw * 1.8)
            + path(
                "M%s %s Q0 %s %s %s"
                % (f(-r * 0.8), f(r * 0.25), f(r * 1.25), f(r * 0.8), f(r * 0.25)),
                None,
                ENAMEL_D,
                sw * 2,
            )
            + poly(
                [(-r * 0.95, r * 0.1), (-r * 0.6, r * 0.3), (-r * 0.92, r * 0.42)], ENAMEL_D, None
            )
            + poly([(r * 0.95, r * 0.1), (r * 0.6, r * 0.3), (r * 0.92, r * 0.42)], ENAMEL_D, None)
        )
        return a
    if name == "star":
        return poly(star_pts(0, r * 0.05, r, r * 0.42), YELLOW, LINE, sw)
    if name == "moon":
        return path(
            "M%s %s A%s %s 0 1 0 %s %s A%s %s 0 0 1 %s %s Z"
            % (
                f(r * 0.2),
                f(-r * 0.92),
                f(r * 0.95),
                f(r * 0.95),
                f(r * 0.2),
                f(r * 0.92),
                f(r * 1.3),
                f(r * 1.3),
                f(r * 0.2),
                f(-r * 0.92),
            ),
            "#eef0f7",
            LINE,
            sw,
        )
    if name == "wave":
        return path(
            "M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s"
            % (
                f(-r),
                f(r * 0.5),
                f(-r * 0.6),
                f(-r * 0.7),
                f(r * 0.3),
                f(-r * 0.9),
                f(r * 0.35),
                f(-r * 0.1),
                f(r * 0.05),
                f(-r * 0.3),
                f(-r * 0.25),
                f(r * 0.1),
                f(r),
                f(r * 0.5),
            ),
            "#3c9bd6",
            LINE,
            sw,
        ) + line(-r, r * 0.62, r, r * 0.62, "#3c9bd6", sw * 1.6)
    raise ValueError(k)


def creature(k, r, sw=None):
    sw = sw or max(1.5, r / 9)
    name = CREATURES[k]
    if name == "fish":
        return (
            path(
                "M%s 0 C%s %s %s %s %s 0 C%s %s %s %s %s 0 Z"
                % (
                    f(-r * 0.55),
                    f(-r * 0.2),
                    f(-r * 0.65),
                    f(r * 0.55),
                    f(-r * 0.6),
                    f(r * 0.85),
                    f(r * 0.55),
                    f(r * 0.6),
                    f(-r * 0.2),
                    f(r * 0.65),
                    f(-r * 0.55),
                ),
                ORANGE,
                LINE,
                sw,
            )
            + poly([(-r * 0.5, 0), (-r * 0.98, -r * 0.45), (-r * 0.98, r * 0.45)], ORANGE, LINE, sw)
            + circ(r * 0.45, -r * 0.1, r * 0.09, LINE, None)
            + path(
                "M%s %s Q%s 0 %s %s"
                % (f(r * 0.05), f(-r * 0.4), f(r * 0.2), f(r * 0.05), f(r * 0.4)),
                None,
                LINE,
                sw * 0.7,
            )
        )
    if name == "crab":
        b = ""
        for side in (-1, 1):
            for i in range(3):
                b += path(
                    "M%s %s L%s %s L%s %s"
                    % (
                        f(side * r * 0.4),
                        f(r * (0.05 + i * 0.17)),
                        f(side * r * 0.85),
                        f(r * (0.1 + i * 0.2)),
                        f(side * r * 0.95),
                        f(r * (0.4 + i * 0.15)),
                    ),
                    None,
                    RED_D,
                    sw * 1.2,
                )
            b += path(
                "M%s %s L%s %s"
                % (f(side * r * 0.35), f(-r * 0.2), f(side * r * 0.6), f(-r * 0.55)),
                None,
                RED_D,
                sw * 1.4,
            )
            b += path(
                "M%s %s A%s %s 0 1 %d %s %s L%s %s Z"
                % (
                    f(side * r * 0.45),
                    f(-r * 0.55),
                    f(r * 0.25),
                    f(r * 0.25),
                    1 if side > 0 else 0,
                    f(side * r * 0.85),
                    f(-r * 0.7),
                    f(side * r * 0.62),
                    f(-r * 0.62),
                ),
                RED,
                LINE,
                sw,
            )
        b += ell(0, r * 0.1, r * 0.55, r * 0.38, RED, LINE, sw)
        b += circ(-r * 0.18, -r * 0.22, r * 0.08, LINE, None) + circ(
            r * 0.18, -r * 0.22, r * 0.08, LINE, None
        )
        return b
    if name == "shell":
        b = path(
            "M0 %s L%s %s A%s %s 0 0 1 %s %s Z"
            % (
                f(r * 0.75),
                f(-r * 0.85),
                f(-r * 0.15),
                f(r * 0.86),
                f(r * 0.86),
                f(r * 0.85),
                f(-r * 0.15),
            ),
            PINK,
            LINE,
            sw,
        )
        for i in range(-2, 3):
            b += line(0, r * 0.75, i * r * 0.38, -r * 0.62 + abs(i) * r * 0.12, "#b85a74", sw * 0.8)
        b += rect(-r * 0.25, r * 0.62, r * 0.5, r * 0.3, PINK, LINE, sw, rx=r * 0.08)
        return b
    if name == "starfish":
        pts = []
        for i in range(10):
            rr = r if i % 2 == 0 else r * 0.45
            a = math.radians(-90 + i * 36)
            pts.append((rr * math.cos(a), rr * math.sin(a)))
        d = "M%s %s " % (f(pts[0][0]), f(pts[0][1]))
        for i in range(1, 11):
            x0, y0 = pts[i % 10]
            d += "L%s %s " % (f(x0), f(y0))
        b = path(d + "Z", "#f2a23a", LINE, sw)
        for i in range(5):
            a = math.radians(-90 + i * 72)
            b += circ(r * 0.5 * math.cos(a), r * 0.5 * math.sin(a), r * 0.07, "#b8661c", None)
        return b + circ(0, 0, r * 0.1, "#b8661c", None)
    raise ValueError(k)


def shape_symbol(k, r, sw=None):
    sw = sw or max(1.5, r / 8)
    name, col = SHAPES[k]
    if name == "circle":
        return circ(0, 0, r * 0.85, col, LINE, sw)
    if name == "triangle":
        return poly(reg_pts(0, r * 0.12, r, 3), col, LINE, sw)
    return rect(-r * 0.78, -r * 0.78, r * 1.56, r * 1.56, col, LINE, sw)


ROMAN = {1: "I", 2: "II", 3: "III", 4: "IV"}


# ----------------------------------------------------------------------------- dials and pads
# A dial is a clip with one frame per symbol; frame W (the wrap frame) repeats frame 1.


def plate_face(w, h, inner, fill="#f2ead8"):
    return (
        rect(3, 3, w - 6, h - 6, "#2a2a2e", LINE, 3, rx=10)
        + rect(9, 9, w - 18, h - 18, fill, LINE, 2, rx=7)
        + inner
    )


def lamp_column(k, col, w=56, h=120, lamps=4):
    """A dial of 4.4: a column of four lamps, k of them lit from the bottom."""
    b = rect(3, 3, w - 6, h - 6, "#23252a", LINE, 3, rx=9) + rect(3, 3, w - 6, 10, col, None, rx=4)
    for i in range(lamps):
        cy = h - 22 - i * 25
        on = i < k
        b += circ(w / 2, cy, 10, col if on else LAMP_OFF, LINE, 2)
        if on:
            b += circ(w / 2 - 3, cy - 3, 3.5, "#ffffff", None, extra=' opacity="0.7"')
    return b


def tile_face(on, s=70):
    b = rect(3, 3, s - 6, s - 6, "#222429", LINE, 3, rx=8)
    if on:
        b += rect(10, 10, s - 20, s - 20, AMBER, LINE, 2, rx=5) + rect(
            14, 14, s - 40, 10, "#fff0b8", None, rx=3
        )
    else:
        b += rect(10, 10, s - 20, s - 20, "#4a4338", LINE, 2, rx=5)
    return b


def digit_wheel(d, w=60, h=84):
    return (
        rect(2, 2, w - 4, h - 4, "#1c2430", LINE, 3, rx=8)
        + rect(8, 10, w - 16, h - 20, CREAMY, LINE, 2, rx=5)
        + line(8, h / 2, w - 8, h / 2, "#d8ccae", 1)
        + text(w / 2, h / 2 + 14, str(d), 40, INKY)
    )


def make_dials():
    doc("kit")
    # 3.7: three wheels 1..9; 4.5: four wheels 1..9, 0.
    dial_clip(clip_name("DialNine"), 10, lambda k: digit_wheel(k), 60, 84, art_name("digit"))
    # frames 1..10 of 4.5's wheels show 1..9 and 0
    dial_clip(clip_name("DialTen"), 11, lambda k: digit_wheel(k % 10), 60, 84, art_name("digit10"))
    dial_clip(
        clip_name("DialCreature"),
        5,
        lambda k: plate_face(80, 80, g(creature(k, 28), 40, 40)),
        80,
        80,
        art_name("creature"),
    )
    dial_clip(
        clip_name("DialShape"),
        4,
        lambda k: plate_face(80, 80, g(shape_symbol(k, 26), 40, 40)),
        80,
        80,
        art_name("shape"),
    )
    for row, col in LAMP_ROWS.items():
        dial_clip(
            clip_name("DialLamps%d" % row),
            5,
            lambda k, col=col: lamp_column(k, col),
            56,
            120,
            art_name("lamps%d" % row),
        )
    dial_clip(clip_name("Tile"), 3, lambda k: tile_face(k == 2), 70, 70, art_name("tile"))
    # The pads of the sea chest, 3.1: a brass button with its symbol (the child aa).
    for k in range(1, 5):
        pad_clip(
            clip_name("Pad%d" % k),
            art_name("pad%d" % k),
            96,
            96,
            circ(48, 48, 44, COPPER, LINE, 3) + circ(48, 48, 36, "#f4ecd8", LINE, 2),
            circ(48, 48, 44, COPPER_D, LINE, 3) + circ(48, 48, 36, "#cfc6b0", LINE, 2),
            [("aa", 60, 60, g(sea_symbol(k, 24), 30, 30), 18, 18)],
        )
    # The telegraph's two keys, 1.1: a round key for the dot, a long bar for the dash.
    for k in (1, 2):
        w = KEY_W[k]
        for fr in (1, 2):
            art(art_name("key%d_%d" % (k, fr)), w, 134, key_body(k, fr))
        art(art_name("key%d_aa" % k), w, 134, key_mark(k))
        name = clip(
            clip_name("Key%d" % k),
            2,
            children=[
                A(art_name("key%d_1" % k), frames=1),
                A(art_name("key%d_2" % k), frames=2),
                A(art_name("key%d_aa" % k), n="aa"),
            ],
        )
        SIZES[name] = (w, 134, 0, 0)


KEY_W = {1: 120, 2: 200}


def key_body(k, fr=1):
    w = KEY_W[k]
    knob = "#1f1f24" if fr == 1 else "#3b4048"
    body = rect(w / 2 - 14, 92, 28, 34, COPPER_D, LINE, 2) + rect(
        8, 112, w - 16, 18, COPPER, LINE, 2.5, rx=6
    )
    if k == 1:
        return (
            body
            + circ(w / 2, 62, 50, knob, LINE, 3)
            + circ(w / 2 - 14, 46, 12, "#ffffff", None, extra=' opacity="0.18"')
        )
    return (
        body
        + rect(6, 22, w - 12, 80, knob, LINE, 3, rx=30)
        + rect(24, 32, w - 80, 14, "#ffffff", None, rx=7, extra=' opacity="0.18"')
    )


def key_mark(k):
    w = KEY_W[k]
    mark = (
        circ(0, 0, 11, "#f5edd9", None) if k == 1 else rect(-34, -8, 68, 16, "#f5edd9", None, rx=6)
    )
    return g(mark, w / 2, 62)


# ----------------------------------------------------------------------------- close-ups


def backdrops(view):
    """The close-ups' backdrops in a wall's colours: the wall, a desk top, a desk's front,
    the floor, the wall in the dark."""
    stone, panels = WALLS[view]
    vig = vignette("cv", 0.5)
    wall = (
        stone_wall(800, 480, 150, 64, pal=stone) + texture(0, 0, 800, 480, "stone") + light_pool()
    )
    return {
        art_name("cu_wall"): lambda: wall + vig,
        art_name("cu_desk"): lambda: wall
        + ao_floor(330, up=30, down=0)
        + rect(0, 330, 800, 150, OAK, None)
        + texture(0, 330, 800, 150, "wood")
        + rect(0, 330, 800, 16, OAK_L, LINE, 2)
        + line(0, 400, 800, 400, OAK_D, 2)
        + line(0, 446, 800, 446, OAK_D, 2)
        + ao_floor(346, up=0, down=20)
        + vig,
        # under a desk's top: its front, into which a drawer is set
        art_name("cu_desk_front"): lambda: wall
        + ao_floor(112, up=30, down=0)
        + rect(0, 112, 800, 22, OAK_L, LINE, 2.5)
        + texture(0, 112, 800, 22, "wood")
        + rect(0, 134, 800, 346, OAK, LINE, 2)
        + texture(0, 134, 800, 346, "wood")
        + ao_floor(134, up=0, down=18)
        + rect(40, 134, 30, 346, OAK_D, LINE, 2)
        + rect(730, 134, 30, 346, OAK_D, LINE, 2)
        + vig,
        art_name("cu_floor"): lambda: stone_wall(800, 300, 150, 64, pal=stone)
        + texture(0, 0, 800, 300, "stone")
        + dado(300, 380, 800, 80, pal=panels)
        + slate_floor(380, 800, 480)
        + ao_floor(380)
        + light_pool()
        + vig,
    }


def make_backdrops():
    doc("kit")
    make_look_badge()
    for name, make in backdrops(1).items():
        art(name, 800, 480, make())
    art(
        art_name("cu_dark"),
        800,
        480,
        rect(0, 0, 800, 480, "#151a22", None)
        + stone_wall(800, 480, 150, 64).replace(STONE, "#2a2c30")
        + vignette("cd", 0.7),
    )
    for view in (2, 3, 4):
        scene_backdrops(view, backdrops(view))


def badge_press(x, y, w, h):
    """The look-closer badge on the top right corner of a press area, and the press area
    grown to take it in: (badge children, press rectangle)."""
    bx, by = x + w + 6, y - 6
    press = (x, by - LOOK_R, w + 6 + LOOK_R, h + 6 + LOOK_R)
    return [A(art_name("look"), bx, by)], press


def clue_zoom(s, k, pos, size, view_body, close_body, backdrop):
    """A zoom shot whose close-up is only a picture (no sub-clips): its room look on "a1",
    the picture on "a2"."""
    vx, vy = pos
    vw, vh = size
    art(art_name("s%dz%d_view" % (s, k)), vw, vh, view_body)
    art(art_name("s%dz%d_close" % (s, k)), 800, 480, close_body)
    zname = clip(
        clip_name("S%dZ%d" % (s, k)),
        2,
        {"a1": 1, "a2": 2},
        [
            A(art_name("s%dz%d_view" % (s, k)), vx, vy, frames=1),
            A(backdrop_of(s, backdrop), frames=2),
            A(art_name("s%dz%d_close" % (s, k)), 0, CU_DY, frames=2),
        ],
        [1, 2],
    )
    SCENES.setdefault(s, []).append((k, zname, pos, size))
    return zname


def bolt_icon(cx, cy, h, fill):
    """Power: a lightning bolt h tall."""
    k = h / 24.0
    pts = [(2, -12), (-7, 2), (-1, 2), (-3, 12), (7, -3), (1, -3), (4, -12)]
    return poly([(cx + x * k, cy + y * k) for x, y in pts], AMBER, LINE, 2 / max(k, 0.5))


def crack_icon(cx, cy, h, fill):
    """Break the glass: a pane h tall with a star of cracks, and no tool in it (the hammer is
    found elsewhere)."""
    k = h / 24.0
    cracks = (
        "M1 -2 L-4 -10 M1 -2 L8 -7 M1 -2 L9 4 M1 -2 L-2 10 M1 -2 L-9 1 M-4 -10 L-8 -8 M9 4 L7 9"
    )
    return g(
        rect(-12, -12, 24, 24, "#f3efe6", RED_D, 2.2, rx=2) + path(cracks, None, RED_D, 1.6),
        cx,
        cy,
        s=k,
    )


def padlock_icon(cx, cy, h, fill):
    """A lock: a padlock h tall."""
    k = h / 24.0
    return g(
        path("M-5 -2 L-5 -6 A5 5 0 0 1 5 -6 L5 -2", None, STEEL_D, 3)
        + rect(-8, -2, 16, 13, fill, LINE, 1.2, rx=2)
        + circ(0, 4, 2, "#111", None),
        cx,
        cy,
        s=k,
    )


# What each word in the room becomes where it is too small to read.
ICONS = {"POWER": bolt_icon, "MAIN": bolt_icon, "BREAK GLASS": crack_icon, "LOCKER": padlock_icon}


def scaled(name, w, h, body, vs):
    """Arts of one drawing in close-up size and, scaled by vs, in room size (name_v)."""
    art(art_name(name), w, h, body)
    art(art_name(name + "_v"), w * vs, h * vs, g(symbolic(body, vs, ICONS), s=vs))


def L(name):
    return art_name(name)


# ----------------------------------------------------------------------------- scene 1
# The desk wall: the telegraph on the desk (1.1), the emergency box (1.2), the dark niche
# (1.3) and the light-box cabinet (1.4).


def telegraph_base(w=420, h=210):
    b = rect(0, 60, w, h - 60, OAK, LINE, 3, rx=10) + rect(
        12, 72, w - 24, h - 84, None, OAK_D, 2, rx=6
    )
    b += rect(20, 30, w - 40, 40, COPPER, LINE, 3, rx=8) + rect(
        30, 38, w - 60, 24, COPPER_D, None, rx=4
    )
    b += rect(120, 118, 180, 60, "#1a120b", LINE, 2, rx=4)
    for x in (30, w - 30):
        b += circ(x, 100, 6, COPPER_L, LINE, 1.5)
    return b


def make_scene1():
    doc("scene1")
    # 1.1: the telegraph; keyed dot-dot-dot-dash-dash, its drawer gives the lamp bulb.
    w, h = 420, 250
    keys_small = g(key_body(1) + key_mark(1), 110, 0, s=0.5) + g(
        key_body(2) + key_mark(2), 210, 0, s=0.5
    )

    def dfront(dw, dh):
        return rect(0, 0, dw, dh, OAK_L, LINE, 3, rx=4) + rect(
            dw / 2 - 20, dh / 2 - 6, 40, 12, COPPER, LINE, 2, rx=5
        )

    o = drawer_obj(
        "s1z1",
        w,
        h,
        telegraph_base(w, 210) + keys_small,
        124,
        122,
        172,
        52,
        dfront,
        drop=36,
        vs=0.32,
    )
    lock = (
        rect(150, 60, 500, 290, OAK, LINE, 4, rx=14)
        + rect(170, 80, 460, 250, COPPER_D, LINE, 2, rx=10)
        + rect(190, 96, 420, 12, "#f5edd9", LINE, 1.5, rx=3)
    )
    art(L("s1z1_lock"), 800, 480, lock)
    keys = [C(clip_name("Key1"), "c1", 230, 150), C(clip_name("Key2"), "c2", 400, 150)]
    x, y = 190, 110
    badge, press = badge_press(x + 20, y + 4, w - 40, 80)
    states = [
        St("a1", 1, [o.closed(x, y)] + badge + [hit("clickmc", *press)]),
        St("a2", 1, [A(L("s1z1_lock"))] + keys),
        St("a3", 8, o.anim(x, y, 8), stop=False),
        St("a4", 1, [o.open(x, y), obj(8, x + 210, y + 170)]),
    ]
    vs = o.vs
    views = [[o.view("closed")], [o.view("open"), obj(8, 210 * vs, 170 * vs, 0.45)]]
    zoom(1, 1, (404, 232), (w * vs, h * vs), views, states, L("cu_desk"))

    # 1.2: an emergency box on the wall; the crank handle shows through its glass.
    w, h = 240, 300
    frame = (
        rect(0, 0, w, h, RED, LINE, 3, rx=10)
        + rect(14, 14, w - 28, h - 28, "#2a2224", LINE, 2, rx=6)
        + rect(60, h - 12, 120, 8, RED_D, None)
        + rect(36, h - 66, w - 72, 48, CREAMY, LINE, 2, rx=4)
        # a red darker than the frame's, so the words stand out on the plate in the light
        + word("level2.break_glass", w / 2, h - 36, 17, "#761a12", w - 84, 44)
    )
    crank = g(item_body(7), w / 2 - 64, h / 2 - 84, s=2.0)
    # the pane ends above the label plate, which is screwed to the frame below it, so the
    # label reads on its own cream whether the glass is whole or broken
    glass = (
        rect(14, 14, w - 28, h - 88, GLASS, None, rx=6, extra=' opacity="0.45"')
        + path("M40 40 L90 40 L40 120 Z", "#ffffff", None, extra=' opacity="0.5"')
        + line(150, 60, 200, 140, "#ffffff", 6, ' opacity="0.45"')
    )
    shards = (
        "".join(
            poly(
                [(14 + i * 40, 14), (34 + i * 40, 14), (20 + i * 40, 30 + (i % 3) * 12)],
                GLASS,
                LINE,
                1.5,
            )
            for i in range(6)
        )
        + poly([(14, 14), (14, 80), (30, 20)], GLASS, LINE, 1.5)
        + poly([(w - 14, h - 74), (w - 14, h - 150), (w - 34, h - 80)], GLASS, LINE, 1.5)
    )
    falling = "".join(
        poly(
            [
                (40 + i * 30, 60 + (i * 37) % 160),
                (58 + i * 30, 70 + (i * 37) % 160),
                (46 + i * 30, 96 + (i * 37) % 160),
            ],
            GLASS,
            LINE,
            1.5,
        )
        for i in range(6)
    )
    o = Looks("s1z2", w, h, frame + crank + glass, frame + shards, 0.34, base=frame)
    scaled("s1z2_glass", w, h, glass, 0.34)
    scaled("s1z2_crank", w, h, crank, 0.34)
    art(L("s1z2_falling"), w, h, falling)
    x, y = 290, 50
    states = [
        St("a1", 1, [o.closed(x, y), hit("hitMc", x + 20, y + 20, w - 40, h - 40)]),
        St(
            "a2",
            10,
            [
                A(L("s1z2_base"), x, y),
                A(L("s1z2_crank"), x, y),
                A(L("s1z2_glass"), x, y, frames=(1, 4)),
                A(
                    L("item6"),
                    keys=[
                        K(1, x + w + 60, y + 60, scale=2.2, rotation=40),
                        K(4, x + w / 2, y + h / 2, scale=2.2, rotation=-30),
                        K(7, x + w + 40, y + 40, False, scale=2.2, rotation=20, alpha=0),
                    ],
                    frames=(1, 7),
                ),
                A(
                    L("s1z2_falling"),
                    keys=[K(4, x, y), K(10, x, y + 180, False, alpha=0)],
                    frames=(4, 10),
                ),
                A(
                    L("s1z2_open"),
                    keys=[K(4, x, y, alpha=0), K(8, x, y, False, alpha=1)],
                    frames=(4, 10),
                ),
            ],
            stop=False,
        ),
        St("a3", 1, [o.open(x, y), obj(7, x + w / 2, y + h / 2, 2.0)]),
    ]
    art(L("s1z2_empty_v"), w * 0.34, h * 0.34, g(symbolic(frame + shards, 0.34, ICONS), s=0.34))
    views = [[o.view("closed")], [A(L("s1z2_empty_v")), obj(7, w / 2 * 0.34, h / 2 * 0.34, 0.7)]]
    zoom(1, 2, (186, 96), (w * 0.34, h * 0.34), views, states, L("cu_wall"))

    # 1.3: a dark niche in the wall. The torch lights up a row of carved signs for a few
    # seconds; it comes back into the panel each time.
    art(L("s1z3_niche"), 800, 480, niche_body(False))
    art(L("s1z3_lit"), 800, 480, niche_body(True))
    art(
        L("s1z3_beam"),
        800,
        480,
        poly(
            [(210, 370), (180, 80), (620, 80), (600, 370)], "#fff4b8", None, extra=' opacity="0.25"'
        ),
    )
    tx, ty = 150, 390
    states = [
        St("a1", 1, [A(L("s1z3_niche")), hit("hitMc", 230, 90, 340, 270)]),
        St(
            "a2",
            100,
            [
                A(L("s1z3_niche")),
                A(
                    L("s1z3_lit"),
                    keys=[
                        K(1, 0, 0, alpha=0),
                        K(12, 0, 0, alpha=1),
                        K(86, 0, 0, alpha=1),
                        K(100, 0, 0, False, alpha=0),
                    ],
                ),
                A(
                    L("item3"),
                    keys=[
                        K(1, tx - 60, ty + 40, scale=2.4, rotation=-20),
                        K(10, tx, ty, scale=2.4, rotation=-20),
                        K(90, tx, ty, scale=2.4, rotation=-20),
                        K(100, tx - 60, ty + 40, False, scale=2.4, rotation=-20),
                    ],
                ),
                A(
                    L("s1z3_beam"),
                    keys=[
                        K(10, 0, 0, alpha=0),
                        K(14, 0, 0, alpha=1),
                        K(86, 0, 0, alpha=1),
                        K(92, 0, 0, False, alpha=0),
                    ],
                    frames=(10, 92),
                ),
            ],
            stop=False,
        ),
        St("a3", 1, [A(L("s1z3_niche"))]),
    ]
    vw, vh = 110, 140
    view = path(
        "M4 %s L4 40 A51 40 0 0 1 106 40 L106 %s Z" % (vh - 4, vh - 4), STONE_D, LINE, 3
    ) + path("M16 %s L16 44 A39 32 0 0 1 94 44 L94 %s Z" % (vh - 4, vh - 4), "#14171d", LINE, 2)
    art(L("s1z3_view"), vw, vh, view)
    zoom(1, 3, (600, 248), (vw, vh), [[A(L("s1z3_view"))]], states, L("cu_dark"))

    # 1.4: a wall cabinet; inside, a light box of nine panes and an empty battery holder.
    w, h = 300, 330
    body = rect(0, 0, w, h, OAK, LINE, 3, rx=8) + rect(
        10, 10, w - 20, h - 20, "#1d1712", LINE, 2, rx=4
    )
    # the battery's cradle: a long rounded trough it lies in, a coil spring at one end and a
    # flat plate at the other, so it cannot be taken for the fuse panel's clips
    cradle = (
        rect(80, 254, 140, 48, "#2b2b2b", LINE, 2, rx=22)
        + rect(94, 262, 112, 32, "#111", LINE, 1.5, rx=16)
        + line(110, 270, 190, 270, "#3a3a3a", 3)
        + path("M96 266 l6 4 l-6 4 l6 4 l-6 4 l6 4 l-6 4", None, COPPER_L, 2.5)
        + rect(198, 266, 6, 24, COPPER, LINE, 1.2, rx=1)
    )
    inside = lightbox(40, 30, None) + cradle
    lit = lightbox(40, 30, TILES_3_6)
    # it opens with a plain tap, so it looks like a cupboard door and not a lock: a dark seam
    # all round it, two hinges on its left, a bar handle on its right big enough to read in
    # the room (no keyhole, no padlock)
    dw, dh = w - 20, h - 20
    door = (
        rect(0, 0, dw, dh, OAK_L, LINE, 3, rx=6)
        + rect(16, 16, dw - 32, dh - 32, None, OAK_D, 2, rx=4)
        + rect(-2, 44, 12, 34, COPPER_D, LINE, 2, rx=2)
        + rect(-2, dh - 78, 12, 34, COPPER_D, LINE, 2, rx=2)
        + rect(dw - 46, dh / 2 - 52, 14, 16, COPPER_D, LINE, 2, rx=3)
        + rect(dw - 46, dh / 2 + 36, 14, 16, COPPER_D, LINE, 2, rx=3)
        + rect(dw - 50, dh / 2 - 44, 22, 88, COPPER, LINE, 3, rx=11)
        + rect(dw - 45, dh / 2 - 36, 6, 64, COPPER_L, None, rx=3)
    )
    body = body + rect(6, 6, w - 12, h - 12, None, "#120d09", 5, rx=6)
    o = door_obj("s1z4", w, h, body, door, w - 20, h - 20, 10, 10, inside=inside, vs=0.33)
    scaled("s1z4_lit", w, h, lit, 0.33)
    battery = [A(L("item10"), 150, 278, scale=1.3, rotation=90)]
    x, y = 250, 40
    # its door opens in place, as the fuse box's does: no look-closer badge (that marks locks)
    states = [
        St("a1", 1, [o.closed(x, y), hit("clickmc", x + 20, y + 20, w - 40, h - 40)]),
        St("a2", 1, [o.open(x, y), hit("hitMc", x + 80, y + 240, 140, 76)]),
        St(
            "a3",
            10,
            [
                o.open(x, y),
                A(
                    L("item10"),
                    keys=[
                        K(1, x + 150, y + 420, scale=1.3, rotation=90),
                        K(5, x + 150, y + 278, False, scale=1.3, rotation=90),
                    ],
                ),
                A(
                    L("s1z4_lit"),
                    keys=[K(5, x, y, alpha=0), K(10, x, y, False, alpha=1)],
                    frames=(5, 10),
                ),
            ],
            stop=False,
        ),
        St(
            "a4",
            1,
            [o.open(x, y), A(L("s1z4_lit"), x, y)]
            + [dict(b, x=b["x"] + x, y=b["y"] + y) for b in battery],
        ),
    ]
    views = [
        [o.view("closed")],
        [
            o.view("open"),
            A(L("s1z4_lit_v")),
            A(L("item10"), 150 * 0.33, 278 * 0.33, scale=0.45, rotation=90),
        ],
    ]
    zoom(1, 4, (436, 64), (w * 0.33, h * 0.33), views, states, L("cu_wall"))

    decor = (
        sea_chart(272, 96, 96, 84)
        + lighthouse_picture(660, 96, 56, 74)
        + desk(360, 300, 250)
        + lifebuoy(230, 240, 28)
        + desk_lamp(560, 300)
    )
    # the decor at the wall's foot, where it stands (the layout check keeps spots clear)
    scene(1, room(decor + rope_coil(252, 400)), decor=[(225, 388, 54, 16)])


def lightbox(x, y, pattern):
    """The light box of 1.4: nine panes in a steel frame, lit where pattern[i] is 2."""
    b = rect(x, y, 220, 200, STEEL_D, LINE, 3, rx=8) + rect(
        x + 10, y + 10, 200, 180, "#1b1d22", LINE, 2, rx=4
    )
    for i in range(9):
        cx, cy = x + 16 + (i % 3) * 64, y + 14 + (i // 3) * 58
        on = pattern is not None and pattern[i] == 2
        b += rect(cx, cy, 60, 54, AMBER if on else "#3b3831", LINE, 2, rx=4)
        if on:
            b += rect(cx + 6, cy + 6, 30, 10, "#fff0b8", None, rx=3)
    return b


def niche_body(lit):
    """The niche of 1.3 in close-up: an arch in the stone; lit, the carved signs show."""
    b = path("M180 400 L180 150 A220 120 0 0 1 620 150 L620 400 Z", STONE_D, LINE, 4)
    inner = "#e9d9a8" if lit else "#101318"
    b += path("M210 400 L210 160 A190 100 0 0 1 590 160 L590 400 Z", inner, LINE, 3)
    b += rect(180, 380, 440, 24, STONE, LINE, 3)
    if lit:
        b += (
            '<defs><radialGradient id="nl" cx="0.5" cy="0.55" r="0.6"><stop offset="0" '
            'stop-color="#fff6d0"/>'
            '<stop offset="1" stop-color="#b59a5a"/></radialGradient></defs>'
        )
        b += path("M210 400 L210 160 A190 100 0 0 1 590 160 L590 400 Z", "url(#nl)", LINE, 3)
        b += rect(204, 190, 392, 80, "#d8c48c", "#8a7444", 2, rx=8)
        # a little smaller than the plate allows, so that neighbours (the five waves) do
        # not touch and can be counted; a wider gap between groups
        xs, x = [], 222
        prev = None
        for k in PADS_3_1:
            if prev is not None and k != prev:
                x += 14
            xs.append((x, k))
            x += 31
            prev = k
        for cx, k in xs:
            b += g(sea_symbol(k, 12.5), cx + 2, 230)
    return b


def desk_lamp(x, y):
    return (
        ell(x, y - 4, 26, 6, STEEL_D, LINE, 2)
        + line(x, y - 6, x - 20, y - 60, STEEL_D, 5)
        + line(x - 20, y - 60, x + 10, y - 92, STEEL_D, 5)
        + path(
            "M%s %s L%s %s L%s %s L%s %s Z"
            % (
                f(x - 4),
                f(y - 104),
                f(x + 26),
                f(y - 104),
                f(x + 38),
                f(y - 78),
                f(x - 16),
                f(y - 78),
            ),
            ENAMEL,
            LINE,
            2.5,
        )
    )


# ----------------------------------------------------------------------------- builders


def fly(item, x0, y0, x1, y1, f0, f1, scale=1.4, fade=False):
    """Item `item`'s icon flying from (x0, y0) to (x1, y1) over frames f0..f1."""
    end = K(f1, x1, y1, False, scale=scale, alpha=0 if fade else None)
    return A(L("item%d" % item), keys=[K(f0, x0, y0, scale=scale), end], frames=(f0, f1))


def two_step(
    s,
    k,
    o,
    at,
    vpos,
    press_area,
    hit_area,
    item,
    item_to,
    done_extra,
    views,
    backdrop,
    n_open=8,
    n_use=8,
):
    """A press opens o (a2, passing), an item goes into the open o (a3 waits, a4 passing),
    and it rests on a5 with `done_extra` (the closed part drawn by done_extra too)."""
    x, y = at
    ix, iy = item_to
    states = [
        St(
            "a1",
            1,
            [
                o.closed(x, y),
                hit("clickmc", x + press_area[0], y + press_area[1], press_area[2], press_area[3]),
            ],
        ),
        St("a2", n_open, o.anim(x, y, n_open), stop=False),
        St(
            "a3",
            1,
            [
                o.open(x, y),
                hit("hitMc", x + hit_area[0], y + hit_area[1], hit_area[2], hit_area[3]),
            ],
        ),
        St(
            "a4",
            n_use,
            [o.open(x, y), fly(item, x + ix, y + 420, x + ix, y + iy, 1, n_use // 2)]
            + [dict(c, frames=[n_use // 2 + 1, n_use]) for c in done_extra],
            stop=False,
        ),
        St("a5", 1, list(done_extra)),
    ]
    return zoom(s, k, vpos, (o.w * o.vs, o.h * o.vs), views, states, backdrop)


def item_target(
    s,
    k,
    o,
    at,
    vpos,
    hit_area,
    item,
    item_from,
    item_to,
    item_in,
    views,
    backdrop,
    n=12,
    anim_extra=(),
    final_extra=(),
    fade=True,
):
    """Waiting for `item` on hitMc (a1) -> it flies in and o opens (a2) -> open, offering
    `item_in` (a3); item_in: (n, x, y, scale) in the object or None."""
    x, y = at
    states = [
        St(
            "a1",
            1,
            [
                o.closed(x, y),
                hit("hitMc", x + hit_area[0], y + hit_area[1], hit_area[2], hit_area[3]),
            ],
        ),
        St(
            "a2",
            n,
            o.anim(x, y, n, delay=n // 2)
            + [
                fly(
                    item,
                    x + item_from[0],
                    y + item_from[1],
                    x + item_to[0],
                    y + item_to[1],
                    1,
                    n // 2 + 1,
                    fade=fade,
                )
            ]
            + list(anim_extra),
            stop=False,
        ),
        St(
            "a3",
            1,
            [o.open(x, y)]
            + list(final_extra)
            + ([obj(item_in[0], x + item_in[1], y + item_in[2], item_in[3])] if item_in else []),
        ),
    ]
    return zoom(s, k, vpos, (o.w * o.vs, o.h * o.vs), views, states, backdrop)


def lock_zoom(s, k, o, at, vpos, click_area, lock_body, dials, item_in, views, backdrop, n=8):
    """A press opens the lock's sub-view (a1) -> the dials (a2) -> opening (a3) -> open with
    item_in (a4): (n, x, y, scale) in the object."""
    x, y = at
    badge, press = badge_press(x + click_area[0], y + click_area[1], click_area[2], click_area[3])
    art(L("s%dz%d_lock" % (s, k)), 800, 480, lock_body)
    states = [
        St("a1", 1, [o.closed(x, y)] + badge + [hit("clickmc", *press)]),
        St("a2", 1, [A(L("s%dz%d_lock" % (s, k)))] + dials),
        St("a3", n, o.anim(x, y, n), stop=False),
        St(
            "a4",
            1,
            [o.open(x, y)]
            + ([obj(item_in[0], x + item_in[1], y + item_in[2], item_in[3])] if item_in else []),
        ),
    ]
    return zoom(s, k, vpos, (o.w * o.vs, o.h * o.vs), views, states, backdrop)


def steel_box(w, h, col=STEEL, dark=STEEL_D):
    return (
        rect(0, 0, w, h, col, LINE, 3, rx=8)
        + rect(8, 8, w - 16, h - 16, None, dark, 2, rx=5)
        + "".join(
            circ(px, py, 4, STEEL_L, LINE, 1)
            for px, py in ((14, 14), (w - 14, 14), (14, h - 14), (w - 14, h - 14))
        )
    )


# The fuse box's label plate: dark enamel with cream letters, on its door and again inside
# at the same place, so the word (a text field over the box) reads on both, in any language.
PLATE, PLATE_INK = "#2a3037", "#f2ead8"


def power_plate(dx, dy, with_word=True):
    """The plate under the fuse box's word, drawn moved by (dx, dy) (the door's own
    coordinates are the box's less 20); the word itself once, in the box's inside."""
    b = rect(66 + dx, 253 + dy, 128, 26, PLATE, LINE, 2, rx=4)
    return b + (word("level2.power", 130, 272, 17, PLATE_INK, 120) if with_word else "")


def steel_door(w, h, col=STEEL_L, extra=""):
    return (
        rect(0, 0, w, h, col, LINE, 3, rx=6)
        + rect(12, 12, w - 24, h - 24, None, STEEL, 2, rx=4)
        + extra
    )


# ----------------------------------------------------------------------------- scene 2
# The chart wall: the logbook (2.1), the fuse box (2.2), the searchlight (2.3), the window on
# the sea (2.4), the rusty locker (2.5), the desk drawer (2.6), the master switch (2.7) and
# the radio set (2.8).

RUST = "#a2562c"


def logbook(clear):
    """The logbook open on its lectern; through the spectacles its page reads clearly."""
    b = rect(0, 250, 440, 26, OAK_D, LINE, 3, rx=4)
    b += path("M10 20 L215 36 L215 258 L10 242 Z", "#f7f0dc", LINE, 3) + path(
        "M430 20 L225 36 L225 258 L430 242 Z", "#f7f0dc", LINE, 3
    )
    b += rect(212, 30, 16, 232, "#8e2119", LINE, 2, rx=3)
    for i in range(7):
        b += line(30, 60 + i * 24, 196, 74 + i * 24, "#d6cbb0", 2)
    if not clear:
        for i in range(3):
            b += circ(280 + i * 52, 130, 5, "#b3a98f", None) + line(
                270 + i * 52, 170, 292 + i * 52, 170, "#c4b99c", 2
            )
        return b
    # the green shape chest of 4.6, named by its colour (the sea chest of 3.1 is blue)
    b += word("level2.green_chest", 330, 76, 20, OIL_GREEN_D, 180)
    for i, k in enumerate(SHAPE_CODE):
        b += g(shape_symbol(k, 22), 276 + i * 54, 132) + text(
            276 + i * 54, 186, ROMAN[i + 1], 22, INKY
        )
    return b


def searchlight_base(w=300, h=300):
    b = rect(120, 200, 60, 80, STEEL_D, LINE, 3) + rect(70, 270, 160, 24, STEEL_D, LINE, 3, rx=6)
    b += (
        rect(30, 40, 240, 170, ENAMEL, LINE, 3, rx=30)
        + rect(14, 100, 18, 50, STEEL, LINE, 2, rx=4)
        + rect(268, 100, 18, 50, STEEL, LINE, 2, rx=4)
    )
    return b


def make_scene2():
    doc("scene2")
    vs = 0.3
    # 2.1: the logbook on its lectern; with the spectacles on it, the page reads the shape code.
    w, h = 440, 280
    o = Looks(
        "s2z1",
        w,
        h,
        logbook(False),
        logbook(True) + g(item_body(1), 300, 200, s=1.6),
        vs,
        base=logbook(False),
    )
    scaled("s2z1_clear", w, h, logbook(True), vs)
    x, y = 180, 50
    item_target(
        2,
        1,
        o,
        (x, y),
        (170, 256),
        (20, 20, 400, 230),
        1,
        (480, 380),
        (330, 230),
        None,
        [[o.view("closed")], [o.view("open")]],
        L("cu_wall"),
        n=10,
        anim_extra=[
            A(
                L("s2z1_clear"),
                keys=[K(5, x, y, alpha=0), K(10, x, y, False, alpha=1)],
                frames=(5, 10),
            )
        ],
    )
    # the lectern's post and foot, lit like the desk beside it
    lectern = (
        contact_shadow(186, 402, 100)
        + surface(210, 336, 52, 60, OAK_D, "wood")
        + surface(190, 392, 92, 10, OAK_D, "wood", sw=2, edge=False)
    )

    # 2.2: the fuse box: its door opens with a press; the fuse goes into its empty clips.
    w, h = 260, 300
    # the fuse holder: a ceramic block with a pair of spring clips for each end cap of the
    # cartridge, unlike the battery's cradle
    clips = "".join(
        rect(x0, 96, 17, 7, COPPER, LINE, 1.5, rx=2)
        + rect(x0, 123, 17, 7, COPPER, LINE, 1.5, rx=2)
        + line(x0 + 8.5, 103, x0 + 8.5, 123, COPPER_D, 2)
        for x0 in (102, 141)
    )
    inside = (
        rect(72, 88, 116, 50, "#e4dccb", LINE, 2, rx=6)
        + rect(80, 94, 100, 38, None, "#b8ad98", 1.5, rx=4)
        + circ(86, 113, 3, STEEL_D, None)
        + circ(174, 113, 3, STEEL_D, None)
        + clips
        + circ(130, 220, 18, LAMP_OFF, LINE, 2)
        + power_plate(0, 0)
    )
    o = door_obj(
        "s2z2",
        w,
        h,
        steel_box(w, h),
        steel_door(w - 40, h - 40, extra=g(zigzag(), 80, 90) + power_plate(-20, -20, False)),
        w - 40,
        h - 40,
        20,
        20,
        inside=inside,
        vs=0.3,
    )
    done = [A(L("s2z2_open"), 270, 60), A(L("s2z2_fuse"), 270, 60)]
    art(
        L("s2z2_fuse"),
        w,
        h,
        g(item_body(5), 98, 83, s=1.0)
        + circ(130, 220, 18, GREEN, LINE, 2)
        + circ(125, 215, 6, "#c8f5d0", None),
    )
    art(
        L("s2z2_fuse_v"),
        w * 0.3,
        h * 0.3,
        g(g(item_body(5), 98, 83) + circ(130, 220, 18, GREEN, LINE, 2), s=0.3),
    )
    two_step(
        2,
        2,
        o,
        (270, 60),
        (172, 78),
        (20, 20, w - 40, h - 40),
        (60, 80, 140, 70),
        5,
        (130, 115),
        done,
        [[o.view("closed")], [o.view("open")], [o.view("open"), A(L("s2z2_fuse_v"))]],
        L("cu_wall"),
    )

    # 2.3: the searchlight; its glass front opens, the bulb goes in and it shines.
    w, h = 300, 300
    socket = circ(150, 125, 60, "#10151c", LINE, 3) + circ(150, 125, 16, STEEL_D, LINE, 2)
    front = (
        circ(70, 70, 68, GLASS, LINE, 4, ' fill-opacity="0.55"')
        + circ(70, 70, 68, None, STEEL_D, 8)
        + path("M30 40 Q50 20 80 20", None, "#ffffff", 5)
    )
    o = door_obj(
        "s2z3", w, h, searchlight_base(w, h), front, 140, 140, 80, 55, inside=socket, vs=0.3
    )
    lit_front = (
        circ(150, 125, 68, "#fff6c0", LINE, 4)
        + circ(150, 125, 68, None, STEEL_D, 8)
        + glow(150, 125, 130, "#fff3b0", 0.7, "sl")
    )
    art(L("s2z3_lit"), w, h, searchlight_base(w, h) + lit_front)
    done = [A(L("s2z3_lit"), 250, 60)]
    two_step(
        2,
        3,
        o,
        (250, 60),
        (318, 226),
        (40, 40, 220, 180),
        (90, 70, 120, 110),
        8,
        (150, 125),
        done,
        [[o.view("closed")], [o.view("open")]],
        L("cu_wall"),
    )

    # 2.4: the window on the sea; once the searchlight shines, a buoy out there shows a number.
    art(L("s2z4_dark"), 800, 480, porthole(400, 210, 170, moon=True))
    art(L("s2z4_buoy"), 800, 480, porthole(400, 210, 170, moon=True) + buoy_close())
    states = [St("a1", 1, [A(L("s2z4_dark"))]), St("a2", 1, [A(L("s2z4_buoy"))])]
    art(L("s2z4_v1"), 124, 124, porthole(62, 62, 50))
    art(L("s2z4_v2"), 124, 124, porthole(62, 62, 50) + buoy_small(62, 62))
    zoom(
        2,
        4,
        (330, 70),
        (124, 124),
        [[A(L("s2z4_v1"))], [A(L("s2z4_v2"))], [A(L("s2z4_v2"))]],
        states,
        L("cu_wall"),
    )

    # 2.5: a rusty locker; oiled, its door swings open: the fishing net hangs inside.
    w, h = 200, 340
    body = steel_box(w, h, "#6f7d78", "#4b5752")
    door = steel_door(
        w - 30,
        h - 30,
        "#8a9893",
        "".join(
            circ(30 + (i * 53) % 120, 40 + (i * 71) % 260, 6 + i % 3 * 3, RUST, None)
            for i in range(9)
        )
        + rect(w - 60, (h - 30) / 2 - 24, 14, 48, STEEL_D, LINE, 2, rx=4)
        + "".join(rect(-6, yy, 14, 30, RUST, LINE, 2) for yy in (40, h - 100)),
    )
    o = door_obj(
        "s2z5",
        w,
        h,
        body,
        door,
        w - 30,
        h - 30,
        15,
        15,
        inside=rect(30, 40, 140, 8, STEEL_D, None),
        vs=0.28,
    )
    drops = [
        A(
            L("s2z5_drop"),
            keys=[K(3, 330 + 14, 40 + 80), K(6, 330 + 14, 40 + 120, False, alpha=0)],
            frames=(3, 6),
        )
    ]
    art(L("s2z5_drop"), 12, 16, path("M6 0 C12 8 12 16 6 16 C0 16 0 8 6 0 Z", "#d9c24a", LINE, 1.5))
    item_target(
        2,
        5,
        o,
        (330, 40),
        (642, 92),
        (0, 20, w, h - 40),
        11,
        (260, 60),
        (40, 70),
        (12, 100, 170, 1.8),
        [[o.view("closed")], [o.view("open"), obj(12, 100 * 0.28, 170 * 0.28, 0.6)]],
        L("cu_wall"),
        n=10,
        anim_extra=drops,
        fade=True,
    )

    # 2.6: the drawer of the chart desk, locked; the brass key opens it: the fuse inside.
    w, h = 340, 200
    # the desk's front is the backdrop's: the drawer only has its opening in it
    furniture = rect(56, 36, 228, 88, None, OAK_D, 3, rx=3)

    def dfront(dw, dh):
        return (
            rect(0, 0, dw, dh, OAK_L, LINE, 3, rx=4)
            + circ(dw / 2, dh / 2, 9, COPPER, LINE, 2)
            + rect(dw / 2 - 2, dh / 2, 4, 10, LINE, None)
        )

    o = drawer_obj("s2z6", w, h, furniture, 60, 40, 220, 80, dfront, drop=50, vs=0.34)
    item_target(
        2,
        6,
        o,
        (230, 150),
        (448, 316),
        (60, 30, 220, 100),
        4,
        (380, 260),
        (170, 80),
        (5, 170, 110, 1.2),
        [[o.view("closed")], [o.view("open"), obj(5, 170 * 0.34, 110 * 0.34, 0.45)]],
        L("cu_desk_front"),
        n=10,
    )

    # 2.7: the master switch: the lever handle goes into its socket; pulled, the way out opens.
    w, h = 240, 320
    # the socket at the top of the slot takes the handle's square foot; the arrow shows the pull
    box = (
        steel_box(w, h, ENAMEL, ENAMEL_D)
        + rect(90, 40, 60, 200, "#121820", LINE, 2, rx=8)
        + circ(120, 280, 16, RED, LINE, 2)
        + rect(104, 54, 32, 32, STEEL_D, LINE, 2)
        + rect(112, 62, 16, 16, "#05080c", None)
        + word("level2.main_switch", 120, 30, 18, CREAMY, 190)
        + path("M178 70 L178 200", None, CREAMY, 4)
        + poly([(168, 196), (188, 196), (178, 214)], CREAMY, None)
    )
    art(L("s2z7_box"), w, h, box)
    art(L("s2z7_lever"), 60, 140, g(g(item_body(14), -32, -32), 30, 70, s=(1.4, 1.8), rot=-45))
    art(L("s2z7_box_v"), w * 0.3, h * 0.3, g(symbolic(box, 0.3, ICONS), s=0.3))
    x, y = 280, 40
    states = [
        St("a1", 1, [A(L("s2z7_box"), x, y), hit("hitMc", x + 80, y + 30, 80, 220)]),
        # the handle flies up and sits in the socket for the last frames, as "a3" shows it
        St(
            "a2",
            10,
            [
                A(L("s2z7_box"), x, y),
                fly(14, x + 120, y + 420, x + 120, y + 90, 1, 6, scale=1.8),
                A(L("s2z7_lever"), x + 90, y + 20, frames=(7, 10)),
            ],
            stop=False,
        ),
        St("a3", 1, [A(L("s2z7_box"), x, y), A(L("s2z7_lever"), x + 90, y + 20)]),
    ]
    lamp_on = circ(120, 280, 16, GREEN, LINE, 2)
    art(L("s2z7_green_v"), w * 0.3, h * 0.3, g(lamp_on, s=0.3))
    # m7_2 is a scene animation of its own: "a1" at rest, the pull from "a2", "a3" pulled
    vclip_frames = 14
    vch = [R(w * 0.3, h * 0.3), A(L("s2z7_box_v"))]
    vch.append(
        A(
            L("s2z7_lever"),
            keys=[
                K(2, 90 * 0.3, 20 * 0.3, scale=0.3),
                K(10, 90 * 0.3, 130 * 0.3, False, scale=[0.3, -0.3]),
            ],
            frames=[2, vclip_frames],
        )
    )
    vch.append(A(L("s2z7_green_v"), frames=[10, vclip_frames]))
    anim_view(2, 7, (500, 84), (w * 0.3, h * 0.3), vch, vclip_frames, states, L("cu_wall"))

    # 2.8: the radio set: with the power on it warms up; close by, its dial reads a number.
    w, h = 440, 260
    art(L("s2z8_dark"), 800, 480, radio(180, 90, False))
    art(L("s2z8_lit"), 800, 480, radio(180, 90, True))
    states = [St("a1", 1, [A(L("s2z8_dark"))]), St("a2", 1, [A(L("s2z8_lit"))])]
    rv = 0.3
    art(L("s2z8_v_dark"), w * rv, h * rv, g(g(radio(0, 0, False, small=True), 0, 0), s=rv))
    art(L("s2z8_v_lit"), w * rv, h * rv, g(radio(0, 0, True, small=True), s=rv))
    vname_frames = 7
    vch = [
        R(w * rv, h * rv),
        A(L("s2z8_v_dark"), frames=[1, 1]),
        A(L("s2z8_v_dark"), frames=[2, vname_frames - 1]),
        A(
            L("s2z8_v_lit"),
            keys=[K(2, 0, 0, alpha=0), K(vname_frames, 0, 0, False, alpha=1)],
            frames=[2, vname_frames],
        ),
    ]
    anim_view(2, 8, (440, 222), (w * rv, h * rv), vch, vname_frames, states, L("cu_desk"))

    # the chart desk's front, into which its drawer (2.6) is set
    apron = surface(426, 314, 208, 56, OAK, "wood")
    decor = desk(420, 300, 220) + apron + lectern + lighthouse_picture(250, 200, 44, 56)
    scene(2, room(decor + bucket(690, 398), view=2), decor=[(670, 360, 40, 38)])


def zigzag():
    return path("M0 0 L20 30 L8 30 L24 60", None, AMBER, 6)


def buoy_close():
    """The lit buoy seen through the window of 2.4, its number large."""
    b = poly([(400, 210), (250, 60), (250, 360)], "#fff3b0", None, extra=' opacity="0.18"')
    b += path("M330 300 L350 180 L450 180 L470 300 Z", RED, LINE, 3) + rect(
        340, 210, 120, 60, "#f5f1e6", LINE, 2
    )
    b += text(400, 256, "".join(str(d % 10) for d in BUOY_CODE), 40, INKY)
    b += rect(385, 150, 30, 30, STEEL_D, LINE, 2) + circ(400, 142, 12, AMBER, LINE, 2)
    b += path("M300 305 Q400 290 500 305", None, "#9cc6e0", 3)
    return '<clipPath id="bc"><circle cx="400" cy="210" r="170"/></clipPath>' + g(
        b, extra=' clip-path="url(#bc)"'
    )


def buoy_small(cx, cy):
    b = poly(
        [(cx - 50, cy - 20), (cx - 50, cy + 30), (cx + 10, cy + 10)],
        "#fff3b0",
        None,
        extra=' opacity="0.25"',
    )
    b += path(
        "M%s %s L%s %s L%s %s L%s %s Z"
        % (
            f(cx - 6),
            f(cy + 24),
            f(cx - 3),
            f(cy + 6),
            f(cx + 13),
            f(cy + 6),
            f(cx + 16),
            f(cy + 24),
        ),
        RED,
        LINE,
        1.5,
    )
    return b + rect(cx - 2, cy + 10, 14, 6, "#f5f1e6", None) + circ(cx + 5, cy + 2, 3, AMBER, None)


def radio(x, y, lit, small=False):
    """The radio set of 2.8: warm, its display reads the code (not in the room view)."""
    b = rect(x, y + 20, 440, 240, OAK_D, LINE, 3, rx=18) + rect(
        x + 16, y + 36, 408, 208, OAK, LINE, 2, rx=12
    )
    b += rect(x + 40, y + 60, 220, 110, "#f0e2b8" if lit else "#3a3326", LINE, 3, rx=8)
    if lit:
        b += glow(x + 150, y + 115, 110, "#ffe9a0", 0.6, "rg%d" % int(small))
        if not small:
            b += text(x + 150, y + 136, " ".join(str(d) for d in RADIO_CODE), 56, INKY)
        else:
            b += line(x + 60, y + 115, x + 240, y + 115, "#c9a45a", 6)
    for i in range(8):
        b += line(
            x + 290 + (i % 4) * 30,
            y + 70 + (i // 4) * 40,
            x + 300 + (i % 4) * 30,
            y + 90 + (i // 4) * 40,
            OAK_D,
            3,
        )
    b += circ(x + 110, y + 208, 24, COPPER, LINE, 3) + circ(x + 220, y + 208, 24, COPPER, LINE, 3)
    b += circ(x + 360, y + 208, 12, GREEN if lit else LAMP_OFF, LINE, 2)
    return b


def anim_view(s, k, pos, size, vch, frames, states, backdrop):
    """A zoom shot whose room view m<k>_2 is a scene animation: "a1" at rest (frame 1), the
    animation from "a2" (frame 2) to "a3" (the last frame)."""
    vx, vy = pos
    vname = clip_name("S%dZ%d_View" % (s, k))
    clip(vname, frames, {"a1": 1, "a2": 2, "a3": frames}, vch, [1, frames])
    cname = substates(clip_name("S%dZ%d_Close" % (s, k)), states)
    zname = clip(
        clip_name("S%dZ%d" % (s, k)),
        2,
        {"a1": 1, "a2": 2},
        [
            C(vname, "m%d_2" % k, vx, vy, frames=1),
            A(backdrop_of(s, backdrop), frames=2),
            C(cname, "m%d_1" % k, 0, CU_DY, frames=2),
        ],
        [1, 2],
    )
    SCENES.setdefault(s, []).append((k, zname, pos, size))
    VIEWS[(s, k)] = (vname, 3, pos)
    CLOSES[(s, k)] = (cname, states, backdrop)
    return zname


# ----------------------------------------------------------------------------- scene 3
# The machine wall: the sea chest (3.1), the lockbox (3.2), the wired crate (3.3), the crank
# socket (3.4) beside the blind over the message board (3.5), the tile panel (3.6) and the
# lights panel above... (LightsMc), the wall safe (3.7) and the aquarium (3.8).


def make_scene3():
    doc("scene3")
    # 3.1: the sea chest; four sign buttons on its lid plate.
    w, h = 360, 230
    plate = rect(90, 76, 180, 60, COPPER, LINE, 2.5, rx=8) + "".join(
        g(sea_symbol(k, 10), 112 + (k - 1) * 45, 106) for k in range(1, 5)
    )
    o = box_obj_l2(
        "s3z1", w, h, "#35577f", "#213a5a", 80, front_extra=plate, kind="sea_chest", vs=0.38
    )
    lock = rect(130, 70, 540, 300, "#35577f", LINE, 4, rx=16) + rect(
        150, 90, 500, 260, COPPER_D, LINE, 2, rx=12
    )
    pads = [C(clip_name("Pad%d" % k), "c%d" % k, 170 + (k - 1) * 120, 170) for k in range(1, 5)]
    lock_zoom(
        3,
        1,
        o,
        (220, 110),
        (176, 312),
        (90, 76, 180, 60),
        lock,
        pads,
        (4, 180, 62, 1.4),
        [[o.view("closed")], [o.view("open"), obj(4, 180 * 0.38, 62 * 0.38, 0.5)]],
        L("cu_floor"),
    )

    # 3.2: a lockbox on the shelf: three creature dials, I, II and III.
    w, h = 320, 200
    front = rect(60, 80, 200, 70, "#2a2a2e", LINE, 2, rx=6) + "".join(
        rect(72 + i * 64, 88, 52, 54, "#f2ead8", LINE, 1.5, rx=4)
        + text(98 + i * 64, 173, ROMAN[i + 1], 17, CREAMY)
        for i in range(3)
    )
    o = box_obj_l2(
        "s3z2", w, h, "#6a4a7a", "#46304f", 60, front_extra=front, kind="jewel_box", vs=0.32
    )
    lock = (
        rect(180, 80, 440, 280, "#6a4a7a", LINE, 4, rx=14)
        + rect(200, 100, 400, 240, "#2a2a2e", LINE, 2, rx=10)
        + "".join(text(276 + i * 124, 320, ROMAN[i + 1], 26, CREAMY) for i in range(3))
    )
    dials = [C(clip_name("DialCreature"), "c%d" % (i + 1), 236 + i * 124, 170) for i in range(3)]
    lock_zoom(
        3,
        2,
        o,
        (240, 100),
        (176, 112),
        (60, 80, 200, 70),
        lock,
        dials,
        (1, 160, 40, 1.4),
        [[o.view("closed")], [o.view("open"), obj(1, 160 * 0.32, 40 * 0.32, 0.45)]],
        L("cu_wall"),
    )

    # 3.3: a crate bound with wire; cut, its lid comes off: the battery inside.
    w, h = 320, 240
    crate = (
        rect(0, 40, w, h - 40, OAK_L, LINE, 3, rx=4)
        + "".join(line(0, 40 + i * 50, w, 40 + i * 50, OAK_D, 2) for i in range(1, 4))
        + rect(20, 60, 280, 160, None, OAK_D, 2)
    )
    lid = rect(0, 0, w, 44, OAK, LINE, 3, rx=4) + line(0, 22, w, 22, OAK_D, 2)
    wire = (
        path("M60 0 L60 240 M260 0 L260 240 M0 120 L320 120", None, STEEL_D, 7)
        + path("M60 0 L60 240 M260 0 L260 240 M0 120 L320 120", None, STEEL_L, 2.5)
        + path(
            "M48 110 L72 130 M72 110 L48 130 M248 110 L272 130 M272 110 L248 130", None, STEEL_D, 6
        )
    )
    inside = rect(20, 40, 280, 20, "#2a1a0e", None)
    o = Obj(
        "s3z3",
        w,
        h,
        crate + inside,
        (w, 44, lid),
        (0, 44),
        (0, 44, 1, 1),
        (40, 30, 1, -0.4),
        0.34,
        closed_extra=wire,
        closed_base=crate,
    )
    art(L("s3z3_wire"), w, h, wire)
    cut = [A(L("s3z3_wire"), keys=[K(1, 240, 120), K(6, 240, 120, False, alpha=0)], frames=(1, 6))]
    item_target(
        3,
        3,
        o,
        (240, 120),
        (600, 312),
        (20, 0, 280, 200),
        9,
        (420, 300),
        (60, 120),
        (10, 160, 30, 1.5),
        [[o.view("closed")], [o.view("open")]],
        L("cu_floor"),
        n=10,
        anim_extra=cut,
    )

    # 3.4: the crank socket beside the blind.
    w, h = 240, 240
    sock = (
        rect(0, 0, w, h, STEEL, LINE, 3, rx=10)
        + circ(120, 120, 70, STEEL_D, LINE, 3)
        + rect(104, 104, 32, 32, "#111", LINE, 2)
        + path("M120 20 A100 100 0 0 1 220 120", None, COPPER, 4)
        + poly([(220, 120), (210, 104), (230, 104)], COPPER, None)
    )
    art(L("s3z4_sock"), w, h, sock)
    art(L("s3z4_crank"), 160, 160, g(item_body(7), 0, 0, s=2.5))
    art(L("s3z4_sock_v"), w * 0.25, h * 0.25, g(sock, s=0.25))
    art(L("s3z4_crank_v"), 40, 40, g(item_body(7), 0, 0, s=0.62))
    x, y = 280, 70
    states = [
        St("a1", 1, [A(L("s3z4_sock"), x, y), hit("hitMc", x + 40, y + 40, 160, 160)]),
        St(
            "a2",
            8,
            [
                A(L("s3z4_sock"), x, y),
                fly(7, x + 120, y + 400, x + 142, y + 142, 1, 4, scale=2.5),
                A(
                    L("s3z4_crank"),
                    keys=[
                        K(5, x + 120 - 30, y + 120 - 30),
                        K(8, x + 120 - 30, y + 120 - 30, False, rotation=270),
                    ],
                    frames=(5, 8),
                ),
            ],
            stop=False,
        ),
        St("a3", 1, [A(L("s3z4_sock"), x, y), A(L("s3z4_crank"), x + 90, y + 90)]),
    ]
    zoom(
        3,
        4,
        (500, 140),
        (60, 60),
        [[A(L("s3z4_sock_v"))], [A(L("s3z4_sock_v")), A(L("s3z4_crank_v"), 22, 22)]],
        states,
        L("cu_wall"),
    )

    # 3.5: the message board behind a blind; the crank rolls the blind up.
    bw, bh = 150, 130
    board_room = rect(0, 0, bw, bh, OAK_D, LINE, 3, rx=4) + rect(
        8, 8, bw - 16, bh - 16, "#2d3a33", LINE, 2
    )
    # the close-up's chalk in small: its title and, over the key pictures, its row of marks,
    # as soon as the blind is up (the room view draws what the close-up shows)
    title = word("level2.telegraph", bw / 2, 34, 17, "#e8e8e0", bw - 22)
    keys_small = rect(40, 86, 22, 22, "#8c9a90", None, rx=11) + rect(
        80, 90, 34, 14, "#8c9a90", None, rx=7
    )
    marks = (
        title
        + keys_small
        + "".join(
            (
                circ(24 + i * 25, 61, 6, "#e8e8e0", None)
                if d == 1
                else rect(14 + i * 25, 57, 22, 8, "#e8e8e0", None, rx=3)
            )
            for i, d in enumerate(DOTS)
        )
    )
    # the blind hangs inside the board's frame, so the frame shows that something is behind it
    blind = (
        rect(8, 0, bw - 16, bh - 8, "#d9c8a0", LINE, 2)
        + "".join(line(8, 10 + i * 14, bw - 8, 10 + i * 14, "#bba77c", 1.5) for i in range(8))
        + rect(0, -6, bw, 12, OAK, LINE, 2, rx=5)
        + rect(bw / 2 - 14, bh - 14, 28, 10, OAK_D, LINE, 1.5, rx=4)
    )
    frame_only = rect(0, 0, bw, bh, OAK_D, LINE, 3, rx=4) + rect(
        8, 8, bw - 16, bh - 16, "#2d3a33", LINE, 2
    )
    roll = rect(-4, -6, bw + 8, 16, "#d9c8a0", LINE, 2, rx=8) + rect(
        -4, -6, bw + 8, 6, OAK, None, rx=3
    )
    art(L("s3z5_board"), bw, bh, board_room + marks)
    art(L("s3z5_board_marks"), bw, bh, board_room + marks)
    art(L("s3z5_blind"), bw, bh, blind)
    art(L("s3z5_roll"), bw, 20, g(roll, 0, 6))
    n = 8
    vch = [R(bw, bh)]
    art(L("s3z5_frame"), bw, bh, frame_only)
    vch += [A(L("s3z5_frame"), frames=1), A(L("s3z5_blind"), frames=1)]
    vch += [
        A(L("s3z5_board"), frames=[2, n + 1]),
        A(
            L("s3z5_blind"),
            keys=[K(2, 0, 0, scale=[1, 1]), K(n, 0, 0, False, scale=[1, 0.05])],
            frames=[2, n],
        ),
        A(L("s3z5_roll"), frames=[n, n + 1]),
        A(L("s3z5_board_marks"), frames=n + 2),
        A(L("s3z5_roll"), frames=n + 2),
    ]
    vname = clip_name("S3Z5_View")
    clip(vname, n + 2, {"a1": 1, "a2": 2, "a3": n + 1, "a4": n + 2}, vch, [1, n + 1, n + 2])
    board = rect(130, 40, 540, 330, OAK_D, LINE, 4, rx=8) + rect(
        146, 56, 508, 298, "#2d3a33", LINE, 2
    )
    board += word("level2.telegraph", 400, 110, 30, "#e8e8e0", 480)
    for i, d in enumerate(DOTS):
        cx = 210 + i * 95
        board += (
            circ(cx, 210, 20, "#e8e8e0", None)
            if d == 1
            else rect(cx - 38, 198, 76, 24, "#e8e8e0", None, rx=8)
        )
    board += g(key_body(1) + key_mark(1), 255, 258, s=0.55) + g(
        key_body(2) + key_mark(2), 445, 258, s=0.55
    )
    art(L("s3z5_close"), 800, 480, board)
    cname = substates(clip_name("S3Z5_Close"), [St("a1", 1, [A(L("s3z5_close"))], stop=False)])
    zname = clip(
        clip_name("S3Z5"),
        2,
        {"a1": 1, "a2": 2},
        [
            C(vname, "m5_2", 340, 76, frames=1),
            A(backdrop_of(3, L("cu_wall")), frames=2),
            C(cname, "m5_1", 0, CU_DY, frames=2),
        ],
        [1, 2],
    )
    SCENES.setdefault(3, []).append((5, zname, (340, 76), (bw, bh)))
    VIEWS[(3, 5)] = (vname, 4, (340, 76))

    # 3.6: the tile panel of nine; set right, a button shows; pressed, the lights panel wakes.
    w, h = 300, 300

    def tiles(pat):
        return "".join(
            g(tile_face(pat[i] == 2), 42 + (i % 3) * 74, 42 + (i // 3) * 74) for i in range(9)
        )

    panel = steel_box(w, h, SLATE_L, SLATE_D)
    art(L("s3z6_closed"), w, h, panel + tiles([1] * 9))
    art(L("s3z6_set"), w, h, panel + tiles(TILES_3_6))
    cover = rect(0, 0, 200, 200, STEEL_L, LINE, 3, rx=6)
    button = (
        circ(150, 150, 56, "#2b2b2b", LINE, 3)
        + circ(150, 150, 44, RED, LINE, 3)
        + circ(136, 136, 12, "#f39a8e", None)
    )
    pressed = circ(150, 150, 56, "#2b2b2b", LINE, 3) + circ(150, 152, 40, RED_D, LINE, 3)
    art(L("s3z6_button"), w, h, panel + button)
    art(L("s3z6_pressed"), w, h, panel + pressed + line(150, 240, 150, 300, AMBER, 6))
    art(L("s3z6_cover"), 200, 200, cover)
    lock = rect(180, 44, 440, 346, SLATE_L, LINE, 4, rx=14) + rect(
        196, 60, 408, 314, SLATE_D, LINE, 2, rx=10
    )
    art(L("s3z6_lock"), 800, 480, lock)
    cells = [
        C(clip_name("Tile"), "c%d" % (i + 1), 290 + (i % 3) * 80, 94 + (i // 3) * 80)
        for i in range(9)
    ]
    x, y = 250, 50
    badge, press = badge_press(x + 30, y + 30, w - 60, h - 60)
    vs6 = 0.3
    for key in ("closed", "set", "pressed"):
        art(
            L("s3z6_%s_v" % key),
            w * vs6,
            h * vs6,
            g(
                panel
                + (
                    tiles([1] * 9)
                    if key == "closed"
                    else tiles(TILES_3_6)
                    if key == "set"
                    else pressed
                ),
                s=vs6,
            ),
        )
    states = [
        St("a1", 1, [A(L("s3z6_closed"), x, y)] + badge + [hit("clickmc", *press)]),
        St("a2", 1, [A(L("s3z6_lock"))] + cells),
        St(
            "a3",
            10,
            [
                A(L("s3z6_set"), keys=[K(1, x, y), K(5, x, y, False, alpha=0)], frames=(1, 5)),
                A(
                    L("s3z6_button"),
                    keys=[K(3, x, y, alpha=0), K(10, x, y, False, alpha=1)],
                    frames=(3, 10),
                ),
            ],
            stop=False,
        ),
        St("a4", 1, [A(L("s3z6_button"), x, y), hit("clickmc", x + 90, y + 90, 120, 120)]),
        St("a5", 8, [A(L("s3z6_pressed"), x, y)], stop=False),
        St("a6", 1, [A(L("s3z6_pressed"), x, y)]),
    ]
    zoom(
        3,
        6,
        (590, 96),
        (w * vs6, h * vs6),
        [[A(L("s3z6_closed_v"))], [A(L("s3z6_pressed_v"))]],
        states,
        L("cu_wall"),
    )

    # 3.7: the wall safe of three number wheels.
    w, h = 260, 260
    door = (
        rect(0, 0, 220, 220, STEEL_L, LINE, 3, rx=10)
        + rect(40, 40, 140, 60, "#1c2430", LINE, 2, rx=6)
        + "".join(rect(50 + i * 42, 48, 36, 44, CREAMY, LINE, 1.5, rx=4) for i in range(3))
        + circ(110, 160, 26, STEEL_D, LINE, 3)
        + line(110, 160, 130, 144, LINE, 5)
    )
    o = door_obj(
        "s3z7",
        w,
        h,
        steel_box(w, h, STEEL_D, LINE),
        door,
        220,
        220,
        20,
        20,
        inside=rect(30, 150, 200, 8, "#222", None),
        vs=0.3,
    )
    lock = rect(220, 100, 360, 240, STEEL_L, LINE, 4, rx=14) + rect(
        240, 120, 320, 200, "#1c2430", LINE, 2, rx=8
    )
    wheels = [C(clip_name("DialNine"), "c%d" % (i + 1), 290 + i * 80, 178) for i in range(3)]
    lock_zoom(
        3,
        7,
        o,
        (270, 80),
        (186, 200),
        (40, 40, 180, 100),
        lock,
        wheels,
        (6, 130, 110, 1.4),
        [[o.view("closed")], [o.view("open")]],
        L("cu_wall"),
    )

    # 3.8: the aquarium; the red button lies at its bottom; the net fishes it out.
    w, h = 360, 250
    tank = (
        rect(0, 200, w, 50, OAK_D, LINE, 3, rx=4)
        + rect(10, 10, w - 20, 194, "#7fc4d6", LINE, 4, rx=6)
        + rect(10, 10, w - 20, 30, "#cfe9ef", None, rx=6)
        + rect(14, 160, w - 28, 40, "#c9b68a", None)
        + "".join(circ(30 + i * 31, 178 + (i % 2) * 8, 8, "#a89468", LINE, 1) for i in range(10))
        + path("M60 160 C50 120 70 100 60 70 M300 160 C310 130 290 110 300 80", None, "#2f8a52", 6)
        + g(creature(1, 20), 120, 80)
        + g(creature(1, 16), 250, 120)
    )
    art(L("s3z8_tank"), w, h, tank)
    button_bottom = g(item_body(13), 156, 136, s=0.9)
    art(L("s3z8_button"), w, h, button_bottom)
    o = Looks(
        "s3z8", w, h, tank + button_bottom, tank + g(item_body(12), 260, 0, s=1.4), 0.34, base=tank
    )
    x, y = 220, 80
    net = A(
        L("item12"),
        keys=[
            K(1, x + 420, y + 0, scale=2.0, rotation=30),
            K(4, x + 190, y + 150, scale=2.0, rotation=40),
            K(8, x + 250, y - 10, False, scale=2.0, rotation=10),
        ],
        frames=(1, 8),
    )
    states = [
        St("a1", 1, [o.closed(x, y), hit("hitMc", x + 20, y + 20, w - 40, 180)]),
        St(
            "a2",
            10,
            [
                A(L("s3z8_tank"), x, y),
                A(L("s3z8_button"), x, y, frames=(1, 4)),
                net,
                A(
                    L("item13"),
                    keys=[K(5, x + 200, y + 150), K(10, x + w + 50, y + 180, False)],
                    frames=(5, 10),
                ),
            ],
            stop=False,
        ),
        St("a3", 1, [o.open(x, y), obj(13, x + w + 50, y + 180, 1.2)]),
    ]
    vs8 = 0.34
    zoom(
        3,
        8,
        (356, 238),
        (w * vs8, h * vs8),
        [[o.view("closed")], [o.view("open"), obj(13, (w + 40) * vs8, 180 * vs8, 0.5)]],
        states,
        L("cu_desk"),
    )

    # The lights panel: dark until the tile panel's button is pressed; then three rows of
    # lamps show how many of each colour are lit (the lamp box of 4.4).
    art(L("lights_1"), 120, 96, lights_body(None))
    art(L("lights_2"), 120, 96, lights_body(LAMPS_4_4))
    art(L("lights_3"), 120, 96, lights_body([0, 0, 0], done=True))
    lights = clip(
        clip_name("Lights"),
        3,
        {"a1": 1, "a2": 2, "a3": 3},
        [A(L("lights_%d" % i), 590, 200, frames=i) for i in (1, 2, 3)],
        [1, 2, 3],
    )
    OVERLAYS.setdefault(3, []).append(("LightsMc", lights))

    decor = (
        wall_shelf(166, 172, 120)
        + desk(340, 322, 150)
        + path("M635 186 L635 200", None, AMBER, 4)
        + path("M530 200 L530 214", None, STEEL_D, 3)
    )
    scene3(decor)


def scene3(decor):
    clipname = scene(3, room(decor + floor_lantern(556, 398), view=3), decor=[(538, 340, 36, 58)])
    CLIPS_ALL[clipname]["children"].append(C(OVERLAYS[3][0][1], "LightsMc"))


def lights_body(counts, done=False):
    b = rect(0, 0, 120, 96, "#23252a", LINE, 3, rx=8)
    for row, col in LAMP_ROWS.items():
        for i in range(4):
            on = counts is not None and i < counts[row - 1]
            b += circ(20 + i * 27, 22 + (row - 1) * 27, 10, col if on else LAMP_OFF, LINE, 2)
            if on:
                b += circ(
                    17 + i * 27, 19 + (row - 1) * 27, 3.5, "#ffffff", None, extra=' opacity="0.7"'
                )
    if done:
        b += rect(30, 36, 60, 24, GREEN, LINE, 2, rx=6)
    return b


def box_obj_l2(prefix, w, h, col, dark, lid_h, front_extra="", vs=0.35, kind="chest"):
    """A box of `kind` (see the kit's BOX_KINDS) in this room's copper fittings: the lid
    stands up when open."""
    top = lid_h
    dress_front, dress_lid = box_dress(kind, w, h, lid_h, col, dark, COPPER)
    front = (
        (
            rect(4, top, w - 8, h - top - 4, col, LINE, 3, rx=6)
            + rect(4, h - 22, w - 8, 18, dark, LINE, 2, rx=4)
            + rect(4, top, 16, h - top - 4, COPPER, LINE, 2)
            + rect(w - 20, top, 16, h - top - 4, COPPER, LINE, 2)
        )
        + dress_front
        + front_extra
    )
    interior = rect(12, top - 8, w - 24, 16, "#1a120b", LINE, 2, rx=3)
    lid = (
        rect(0, 0, w, lid_h, col, LINE, 3, rx=6)
        + rect(10, 8, w - 20, lid_h - 16, dark, None, 0, rx=4)
        + rect(0, lid_h - 12, w, 12, COPPER, LINE, 2)
        + dress_lid
    )
    return Obj(
        prefix,
        w,
        h,
        front,
        (w, lid_h, lid),
        (w / 2, lid_h),
        (w / 2, top + 6, 1, 18.0 / lid_h),
        (w / 2, top - 6, 0.96, 1),
        vs,
        base_extra=interior,
    )


# ----------------------------------------------------------------------------- scene 4
# The door wall: three rolled scrolls (4.1-4.3), the lamp box (4.4), the number locker
# (4.5), the shape chest (4.6), the doors with the signal lamp (4.7) and the door panel (4.8).


def scroll_rolled(w=46, h=64, n=1):
    """A scroll hanging rolled up: the paper wound on its lower rod, tied with a ribbon,
    under its upper rod; its numeral on the paper."""
    b = rect(7, 8, w - 14, h - 26, "#f4e9cc", LINE, 2) + rect(
        7, 8, 5, h - 26, "#000", None, extra=' fill-opacity="0.12"'
    )
    b += (
        rect(1, 3, w - 2, 8, "#d8c9a0", LINE, 2, rx=4)
        + circ(3, 7, 3.5, OAK_D, LINE, 1.2)
        + circ(w - 3, 7, 3.5, OAK_D, LINE, 1.2)
    )
    # the roll at the foot: paper wound thick on the lower rod
    b += rect(3, h - 22, w - 6, 16, "#efe3c2", LINE, 2, rx=8) + line(
        8, h - 14, w - 8, h - 14, "#d2c29a", 1.5
    )
    b += rect(0, h - 18, w, 7, "#d8c9a0", LINE, 1.5, rx=3.5)
    b += rect(w / 2 - 4, h - 24, 8, 20, RED, LINE, 1.5) + path(
        "M%s %s l-5 8 M%s %s l5 8" % (f(w / 2 - 2), f(h - 6), f(w / 2 + 2), f(h - 6)),
        None,
        RED,
        2.5,
    )
    return b + text(w / 2, 34, ROMAN[n], 17, INKY)


def scroll_open(n, k):
    b = (
        rect(220, 60, 360, 300, "#f4e9cc", LINE, 3, rx=4)
        + rect(200, 50, 400, 24, "#d8c9a0", LINE, 3, rx=12)
        + rect(200, 348, 400, 24, "#d8c9a0", LINE, 3, rx=12)
    )
    b += text(400, 120, ROMAN[n], 40, INKY) + g(creature(k, 80), 400, 240)
    return b


def make_scene4():
    doc("scene4")
    # 4.1-4.3: three scrolls in a rack; each, unrolled, shows one creature.
    for i in range(3):
        n = i + 1
        clue_zoom(
            4,
            n,
            (178 + i * 54, 96),
            (46, 64),
            scroll_rolled(46, 64, n),
            scroll_open(n, SCROLLS[i]),
            L("cu_wall"),
        )

    # 4.4: the lamp box: three dials of lamps, red, green and blue.
    w, h = 300, 220
    front = rect(50, 60, 200, 110, "#23252a", LINE, 2, rx=6) + "".join(
        g(lamp_column(0, LAMP_ROWS[i + 1]), 70 + i * 60, 70, s=(0.8, 0.75)) for i in range(3)
    )
    o = box_obj_l2(
        "s4z4", w, h, "#4a5560", "#2f363e", 50, front_extra=front, kind="signal_box", vs=0.3
    )
    lock = rect(200, 60, 400, 320, "#4a5560", LINE, 4, rx=14) + rect(
        220, 80, 360, 280, "#23252a", LINE, 2, rx=10
    )
    dials = [
        C(clip_name("DialLamps%d" % (i + 1)), "c%d" % (i + 1), 270 + i * 100, 150) for i in range(3)
    ]
    lock_zoom(
        4,
        4,
        o,
        (250, 110),
        (180, 196),
        (50, 60, 200, 110),
        lock,
        dials,
        (11, 150, 40, 1.4),
        [[o.view("closed")], [o.view("open"), obj(11, 150 * 0.3, 40 * 0.3, 0.45)]],
        L("cu_wall"),
    )

    # 4.5: the number locker: four wheels of 1-9 and 0.
    w, h = 300, 300
    door = (
        rect(0, 0, 260, 260, "#7a8a6a", LINE, 3, rx=8)
        + rect(40, 90, 180, 70, "#1c2430", LINE, 2, rx=6)
        + "".join(rect(50 + i * 42, 98, 36, 54, CREAMY, LINE, 1.5, rx=4) for i in range(4))
        + rect(200, 190, 16, 40, STEEL_D, LINE, 2, rx=4)
    )
    o = door_obj(
        "s4z5",
        w,
        h,
        steel_box(w, h, "#5c6b4e", "#3e4a33"),
        door,
        260,
        260,
        20,
        20,
        inside=rect(30, 200, 240, 8, "#222", None),
        vs=0.34,
    )
    lock = rect(190, 100, 420, 240, "#7a8a6a", LINE, 4, rx=14) + rect(
        210, 120, 380, 200, "#1c2430", LINE, 2, rx=8
    )
    wheels = [C(clip_name("DialTen"), "c%d" % (i + 1), 245 + i * 84, 178) for i in range(4)]
    lock_zoom(
        4,
        5,
        o,
        (250, 60),
        (604, 296),
        (40, 90, 180, 70),
        lock,
        wheels,
        (9, 150, 150, 1.4),
        [[o.view("closed")], [o.view("open"), obj(9, 150 * 0.34, 150 * 0.34, 0.5)]],
        L("cu_floor"),
    )

    # 4.6: the shape chest: three shape dials, I, II and III.
    w, h = 340, 220
    front = rect(70, 90, 200, 70, "#2a2a2e", LINE, 2, rx=6) + "".join(
        rect(82 + i * 64, 98, 52, 54, "#f2ead8", LINE, 1.5, rx=4)
        + text(108 + i * 64, 183, ROMAN[i + 1], 17, CREAMY)
        for i in range(3)
    )
    o = box_obj_l2(
        "s4z6", w, h, OIL_GREEN, OIL_GREEN_D, 70, front_extra=front, kind="ammo_box", vs=0.36
    )
    lock = (
        rect(180, 80, 440, 280, OIL_GREEN, LINE, 4, rx=14)
        + rect(200, 100, 400, 240, "#2a2a2e", LINE, 2, rx=10)
        + "".join(text(276 + i * 124, 320, ROMAN[i + 1], 26, CREAMY) for i in range(3))
    )
    dials = [C(clip_name("DialShape"), "c%d" % (i + 1), 236 + i * 124, 170) for i in range(3)]
    lock_zoom(
        4,
        6,
        o,
        (230, 120),
        (176, 318),
        (70, 90, 200, 70),
        lock,
        dials,
        (2, 170, 45, 1.4),
        [[o.view("closed")], [o.view("open"), obj(2, 170 * 0.36, 45 * 0.36, 0.5)]],
        L("cu_floor"),
    )

    # 4.7: the exit door and the locker door beside it; the signal lamp above.
    make_doors()

    # 4.8: the door panel: the red button goes in its socket and is pressed.
    w, h = 240, 300
    panel = (
        steel_box(w, h, "#b7a27a", "#8a7650")
        + word("level2.locker", 120, 50, 18, INKY, 180)
        + button_socket(120, 150)
    )
    fitted = (
        circ(120, 148, 42, RED, LINE, 3)
        + circ(106, 134, 12, "#f39a8e", None)
        + path("M96 168 Q120 184 144 168", None, RED_D, 4)
    )
    pressed = circ(120, 156, 40, RED_D, LINE, 3) + circ(120, 250, 14, GREEN, LINE, 2)
    art(L("s4z8_panel"), w, h, panel)
    art(L("s4z8_fitted"), w, h, panel + fitted + circ(120, 250, 14, LAMP_OFF, LINE, 2))
    art(L("s4z8_pressed"), w, h, panel + pressed)
    for key, body in (("panel", panel), ("fitted", panel + fitted), ("pressed", panel + pressed)):
        art(L("s4z8_%s_v" % key), w * 0.3, h * 0.3, g(symbolic(body, 0.3, ICONS), s=0.3))
    x, y = 280, 50
    states = [
        St("a1", 1, [A(L("s4z8_panel"), x, y), hit("hitMc", x + 60, y + 90, 120, 120)]),
        St(
            "a2",
            10,
            [
                A(L("s4z8_panel"), x, y),
                fly(13, x + 120, y + 420, x + 120, y + 150, 1, 8, scale=2.0),
            ],
            stop=False,
        ),
        St("a3", 1, [A(L("s4z8_fitted"), x, y), hit("clickmc", x + 60, y + 90, 120, 120)]),
        St("a4", 1, [A(L("s4z8_pressed"), x, y)]),
    ]
    zoom(
        4,
        8,
        (640, 150),
        (w * 0.3, h * 0.3),
        [[A(L("s4z8_panel_v"))], [A(L("s4z8_fitted_v"))], [A(L("s4z8_pressed_v"))]],
        states,
        L("cu_wall"),
    )

    # The signal lamp over the door: red, blinking amber while the locker opens, then green.
    for key, col in (("red", RED), ("amber", AMBER), ("green", GREEN)):
        art(
            L("signal_%s" % key),
            44,
            40,
            rect(2, 26, 40, 12, STEEL_D, LINE, 2, rx=3)
            + path("M6 28 A16 16 0 0 1 38 28 Z", col, LINE, 2)
            + circ(16, 18, 4, "#ffffff", None, extra=' opacity="0.6"'),
        )
    ch = [A(L("signal_red"), 418, 56, frames=1)]
    for fr in range(2, 12):
        ch.append(A(L("signal_amber" if fr % 2 == 0 else "signal_red"), 418, 56, frames=fr))
    ch.append(A(L("signal_green"), 418, 56, frames=12))
    signal = clip(clip_name("Signal"), 12, {"a1": 1, "a2": 2, "a3": 12}, ch, [1, 12])
    OVERLAYS.setdefault(4, []).append(("SignalMc", signal))

    decor = rect(352, 90, 156, 312, STONE_D, LINE, 3) + wall_shelf(168, 160, 172)
    clipname = scene(
        4, room(decor + rope_coil(330, 400, s=0.6), view=4), decor=[(307, 390, 46, 14)]
    )
    # over the exit door, above the spots: a press on the door is the door's (it opens only
    # by the master switch), not the locker's; an open close-up is raised above it
    CLIPS_ALL[clipname]["children"].append(R(140, 300, None, 360, 96))
    CLIPS_ALL[clipname]["children"].append(C(signal, "SignalMc"))


def button_socket(cx, cy):
    """The empty mount the red button is pushed onto: a square steel boss screwed to the
    plate, with a square seat and two contact pins, so it reads as a socket for a knob and
    never as a keyhole (nothing round and dark, no slot)."""
    b = rect(cx - 52, cy - 52, 104, 104, STEEL_D, LINE, 3, rx=10)
    b += rect(cx - 46, cy - 46, 92, 92, STEEL, None, rx=8)
    b += "".join(screw(cx + sx * 38, cy + sy * 38, 5) for sx in (-1, 1) for sy in (-1, 1))
    b += rect(cx - 28, cy - 28, 56, 56, "#4a545c", LINE, 2.5, rx=6)
    b += rect(cx - 24, cy - 24, 48, 6, "#39424a", None, rx=2)
    b += rect(cx - 16, cy - 5, 8, 10, COPPER, LINE, 1.5, rx=2)
    b += rect(cx + 8, cy - 5, 8, 10, COPPER, LINE, 1.5, rx=2)
    return b


def make_doors():
    """4.7: door 1 (the locker, a1 of m7_2) and door 2 (the exit, a2 of m7_2)."""
    # door 2, the exit: 140 x 300 at (360, 96) in the room
    exit_closed = (
        rect(0, 0, 140, 300, ENAMEL, LINE, 3, rx=6)
        + rect(14, 14, 112, 120, ENAMEL_L, LINE, 2, rx=4)
        + rect(14, 150, 112, 136, ENAMEL_L, LINE, 2, rx=4)
        + circ(118, 160, 7, COPPER, LINE, 2)
        + circ(70, 74, 22, GLASS, LINE, 2)
    )
    art(L("exit_closed"), 140, 300, exit_closed)
    art(L("exit_part"), 140, 300, exit_closed)
    art(
        L("exit_hole"),
        140,
        300,
        rect(0, 0, 140, 300, "#0c1220", LINE, 3)
        + rect(0, 200, 140, 100, "#1b2a3e", None)
        + circ(100, 60, 14, "#f4eccb", None)
        + poly([(0, 300), (140, 300), (110, 220), (30, 220)], SLATE_D, None),
    )
    n = 20
    d2 = [
        A(L("exit_hole"), frames=[1, 23]),
        A(L("exit_closed"), frames=1),
        A(
            L("exit_part"),
            keys=[K(2, 0, 0), K(n, 0, 0, False, scale=[0.08, 1.02])],
            frames=[2, n + 3],
        ),
    ]
    door2 = clip(
        clip_name("Door2"),
        n + 3,
        {"a1": 1, "a2": 2, "a3": n + 2, "a4": n + 3},
        d2,
        [1, n + 2, n + 3],
    )
    # door 1, the locker: 70 x 110 at (516, 150) in the room; item 14 inside
    lk = rect(0, 0, 70, 110, "#2a2e33", LINE, 3, rx=4)
    ldoor = (
        rect(0, 0, 70, 110, STEEL, LINE, 3, rx=4)
        + rect(8, 8, 54, 94, None, STEEL_D, 2, rx=3)
        + rect(52, 46, 8, 18, STEEL_D, LINE, 1.5)
    )
    art(L("locker_hole"), 70, 110, lk)
    art(L("locker_door"), 70, 110, ldoor, (0, 0))
    d1 = [
        A(L("locker_hole"), frames=[1, 12]),
        obj(14, 35, 55, 0.8),
        A(L("locker_door"), frames=1),
        A(
            L("locker_door"),
            keys=[K(2, 0, 0), K(11, 0, 0, False, scale=[-0.25, 1.04])],
            frames=[2, 12],
        ),
    ]
    door1 = clip(clip_name("Door1"), 12, {"a1": 1, "a2": 2, "a3": 12}, d1, [1, 12])
    ox, oy = 520 - 360, 150 - 96
    locker_open_static = [
        A(L("locker_hole"), ox, oy),
        A(L("locker_door"), ox, oy, scale=[-0.25, 1.04]),
    ]
    # the spot's press area is the locker alone; the exit door beside it is drawn in the same
    # view (its opening is this view's animation) but a cover in the scene takes its presses
    vch = [
        R(70, 110, None, ox, oy),
        C(door1, "door1", ox, oy, frames=1),
        A(L("exit_closed"), frames=1),
        C(door2, "door2", frames=2),
    ] + [dict(c, frames=2) for c in locker_open_static]
    vname = clip_name("S4Z7_View")
    clip(vname, 2, {"a1": 1, "a2": 2}, vch, [1, 2])
    # the close-up: the locker, shut, and then open with the lever handle
    big_hole = rect(0, 0, 280, 340, "#2a2e33", LINE, 4, rx=8) + rect(20, 20, 240, 8, STEEL_D, None)
    big_door = (
        rect(0, 0, 280, 340, STEEL, LINE, 4, rx=8)
        + rect(24, 24, 232, 292, None, STEEL_D, 3, rx=6)
        + rect(220, 140, 24, 60, STEEL_D, LINE, 2)
    )
    art(L("s4z7_shut"), 800, 480, g(big_door, 260, 40) + text(400, 30, "", 10))
    art(L("s4z7_open"), 800, 480, g(big_hole, 260, 40) + g(big_door, 260 - 70, 40, s=(0.25, 1.04)))
    states = [
        St("a1", 1, [A(L("s4z7_shut"))]),
        St("a2", 1, [A(L("s4z7_open")), obj(14, 400, 210, 2.0)]),
    ]
    cname = substates(clip_name("S4Z7_Close"), states)
    zname = clip(
        clip_name("S4Z7"),
        2,
        {"a1": 1, "a2": 2},
        [
            C(vname, "m7_2", 360, 96, frames=1),
            A(backdrop_of(4, L("cu_wall")), frames=2),
            C(cname, "m7_1", 0, CU_DY, frames=2),
        ],
        [1, 2],
    )
    SCENES.setdefault(4, []).append((7, zname, (360 + ox, 96 + oy), (70, 110)))
    VIEWS[(4, 7)] = (vname, 2, (360, 96))
    CLOSES[(4, 7)] = (cname, states, L("cu_wall"))


# ----------------------------------------------------------------------------- window page
# Page 1 (in_1): the little box (item 2); a press opens its lid, the torch lies inside.

PW, PH = 416, 296


def make_pages():
    doc("pages")
    art(L("page1_shut"), PW, PH, g(item_body(2), 80, -10, s=4.0))
    art(L("page1_open"), PW, PH, g(item_body(2, True), 80, -10, s=4.0))
    art(L("page1_lid"), PW, PH, g(item_body(2), 80, -10, s=4.0))
    substates(
        clip_name("Page1"),
        [
            St("a1", 1, [A(L("page1_shut")), hit("clickmc", 100, 50, 216, 190)]),
            St(
                "a2",
                10,
                [
                    A(
                        L("page1_shut"),
                        keys=[K(1, 0, 0), K(6, 0, -6, False, alpha=0)],
                        frames=(1, 6),
                    ),
                    A(
                        L("page1_open"),
                        keys=[K(3, 0, 0, alpha=0), K(10, 0, 0, False, alpha=1)],
                        frames=(3, 10),
                    ),
                ],
                stop=False,
            ),
            St("a3", 1, [A(L("page1_open")), obj(3, 208, 150, 1.8)]),
        ],
    )


# ----------------------------------------------------------------------------- preview


def preview_all():
    from artkit.preview import preview_items, preview_pages, preview_scene

    preview_items(14, changed=(2,))
    preview_pages([clip_name("Page1")])
    for s in sorted(SCENES):
        preview_scene(
            s, overlays=[(name, ov, 3) for name, ov in OVERLAYS.get(s, [])], bare_spots=True
        )


OVERLAYS = {}  # scene -> [(child name, clip)]: the lights panel and the signal lamp


def main(argv):
    begin("l2", "L2")
    set_light(LIGHT, floor_y=FLOOR_Y)
    pieces.ICONS.update(ICONS)
    make_backdrops()
    make_dials()
    make_items()
    make_scene1()
    make_scene2()
    make_scene3()
    make_scene4()
    make_pages()
    faults = check_layout(pages=[clip_name("Page1")]) + check_art(LEVEL)
    return finish(
        argv, faults, lambda: write_level(OUT, LEVEL), OUT, "level2", previews=preview_all
    )


if __name__ == "__main__":
    sys.exit(main(sys.argv))
