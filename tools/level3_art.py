#!/usr/bin/env python3
"""Level 3's art and clips: the sandstone tomb.

Writes assets/game/level3/*.json and assets/game/level3/art/*.svg; the output is
committed, so run this again after changing it:

    python3 tools/level3_art.py            # regenerate the assets
    python3 tools/level3_art.py --preview DIR
        # also write a stand-alone preview library to DIR (every scene look and
        # close-up state on its own frame, with a caption), for screenshots with
        # quorvel --headless --demo --assets DIR

The drawing primitives and the builders are the art kit's (tools/artkit, docs/artkit.md);
everything drawn here is level 3's own.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artkit import checks  # noqa: E402
from artkit.levelclip import build as build_level_clip  # noqa: E402
from artkit.levelfile import check_art, load  # noqa: E402
from artkit.library import (
    PROPS,
    ROOT,
    art,
    begin,
    clip,
    doc,
    write_library,
)  # noqa: E402
from artkit.light import (
    Light,
    ao_floor,
    contact_shadow,
    light_pool,
    recede,
    surface,
    lit,
    room_shell,
    set_light,
    symbolic,
    texture,
    wall_shadow,
)  # noqa: E402
from artkit.kinds.dial_lock import dial_clip  # noqa: E402
from artkit.kinds.order_panel import button_clip  # noqa: E402
from artkit.kinds.sliding import tile_clip  # noqa: E402
from artkit.pieces import make_look_badge  # noqa: E402
from artkit.preview import (
    SCENE_MOCK,
    finish,
    preview,
    preview_pages,
    preview_scene,
)  # noqa: E402
from artkit.svg import (
    circ,
    ell,
    f,
    g,
    glow,
    lingrad,
    line,
    path,
    poly,
    rect,
    reg_pts,
    star_path,
    star_pts,
    text,
)  # noqa: E402
from artkit.svg import vignette as kit_vignette  # noqa: E402
from artkit.timeline import A, C, K, R, T  # noqa: E402
from artkit.zoom import (  # noqa: E402
    St,
    hit,
    make_item_clips,
    obj,
    scene,
    scene_backdrops,
    substates,
    zoom,
)

OUT = os.path.join(ROOT, "assets", "game", "level3")
LEVEL = load(os.path.join(ROOT, "levels", "level3", "level.json"))
solution = LEVEL.solution


# ----------------------------------------------------------------------------- palette
# Warm sandstone lit by torches; lapis, gold and carnelian for what matters.

SAND, SAND_D, SAND_L = "#c99a5b", "#9c7038", "#e2bd80"
JOINT = "#7a5428"
STONE, STONE_D, STONE_L = "#a48a6a", "#6e5a42", "#c8b08c"
UMBER = "#3b2614"
GOLD, GOLD_D, GOLD_L = "#e0b23a", "#9a7418", "#f7dc84"
BRONZE, BRONZE_D, BRONZE_L = "#b4763a", "#7a4c20", "#dca070"
LAPIS, LAPIS_D, LAPIS_L = "#2f4fa8", "#1c2f6a", "#6f8fe0"
CARNELIAN = "#c0442c"
JADE = "#2f9a5a"
WOOD, WOOD_D = "#7a4a26", "#4e2e14"
LINEN, LINEN_D = "#eadcb8", "#c9b88c"
SKY = "#8fd0f0"
LINE = "#2a1a0c"
GEMS = {
    1: ("#d23a3a", "#ff9c8c"),
    2: ("#2f5fd0", "#9cb8ff"),
    3: ("#2fae5a", "#9cf0b4"),
    4: ("#f0c428", "#fff0a0"),
    5: ("#9a40c0", "#dca8f0"),
}

# ----------------------------------------------------------------------------- symbols
# Each symbol set belongs to one lock; its clue shows the same drawings.


def glyph(k, r, col=UMBER, sw=None):
    """The six carved glyphs of the chest 1.1: ring, zigzag, spiral, triangle, eye, feather."""
    sw = sw or max(2, r / 5)
    if k == 1:
        return circ(0, 0, r * 0.7, None, col, sw) + circ(0, 0, r * 0.18, col, None)
    if k == 2:
        pts = " ".join(
            "%s,%s" % (f(-r + i * r / 2.5), f(-r * 0.35 if i % 2 else r * 0.35)) for i in range(6)
        )
        return (
            '<polyline points="%s" fill="none" stroke="%s" stroke-width="%s" '
            'stroke-linejoin="round" stroke-linecap="round"/>' % (pts, col, f(sw))
        )
    if k == 3:
        d = "M0 0"
        for i in range(1, 40):
            a = i * 0.42
            rr = r * 0.85 * i / 40
            d += " L%s %s" % (f(rr * math.cos(a)), f(rr * math.sin(a)))
        return path(d, None, col, sw)
    if k == 4:
        return poly([(0, -r * 0.8), (r * 0.85, r * 0.7), (-r * 0.85, r * 0.7)], None, col, sw)
    if k == 5:
        return path(
            "M%s 0 Q0 %s %s 0 Q0 %s %s 0 Z" % (f(-r), f(-r * 0.9), f(r), f(r * 0.9), f(-r)),
            None,
            col,
            sw,
        ) + circ(0, 0, r * 0.28, col, None)
    return path(
        "M0 %s Q%s 0 0 %s Q%s 0 0 %s Z"
        % (f(r * 0.9), f(-r * 0.5), f(-r * 0.9), f(r * 0.5), f(r * 0.9)),
        None,
        col,
        sw,
    ) + line(0, -r * 0.8, 0, r * 1.0, col, sw * 0.7)


def arrow(k, r, col=UMBER, sw=None):
    """The eight arrows of the chest 2.3: 1 points up, then clockwise."""
    sw = sw or max(2, r / 4.5)
    body = line(0, r * 0.75, 0, -r * 0.55, col, sw) + poly(
        [(0, -r * 0.9), (r * 0.45, -r * 0.35), (-r * 0.45, -r * 0.35)], col, col, sw * 0.4
    )
    return g(body, rot=(k - 1) * 45)


def mark(r, col):
    """A ring with a dot: marks a dial's place without showing any of its symbols."""
    return circ(0, 0, r, None, col, max(1.5, r / 4)) + circ(0, 0, r * 0.3, col, None)


def sky(k, r):
    """Sun, moon and star of the box 3.6."""
    if k == 1:
        b = "".join(
            line(0, 0, r * math.cos(math.radians(a)), r * math.sin(math.radians(a)), GOLD_D, r / 7)
            for a in range(0, 360, 30)
        )
        return b + circ(0, 0, r * 0.58, GOLD, GOLD_D, r / 10)
    if k == 2:
        return path(
            "M%s %s A%s %s 0 1 0 %s %s A%s %s 0 1 1 %s %s Z"
            % (
                f(r * 0.3),
                f(-r * 0.8),
                f(r * 0.85),
                f(r * 0.85),
                f(r * 0.3),
                f(r * 0.8),
                f(r * 0.62),
                f(r * 0.62),
                f(r * 0.3),
                f(-r * 0.8),
            ),
            "#e8eefc",
            "#7b8fb8",
            r / 10,
        )
    return poly(star_pts(0, 0, r * 0.9, r * 0.38), "#fff2b0", "#b08a20", r / 10)


def gem(k, r):
    """A cut gem of colour k (red, blue, green, yellow, purple)."""
    c, hl = GEMS[k]
    return (
        poly(reg_pts(0, 0, r, 6, -90), c, LINE, max(1.5, r / 9))
        + poly(reg_pts(0, 0, r * 0.5, 6, -90), hl, None, 0, extra=' opacity="0.55"')
        + line(-r * 0.5, -r * 0.3, -r * 0.2, -r * 0.6, "#ffffff", max(1, r / 8))
    )


def animal(k, r, col=UMBER):
    """The six animals of the panel 3.7: bird, fish, cat, snake, beetle, lotus."""
    s = r / 30.0
    if k == 1:  # a bird in flight
        return g(
            path("M-28 4 Q-14 -18 0 -2 Q14 -18 28 4 Q14 -6 0 8 Q-14 -6 -28 4 Z", col, None)
            + circ(0, 0, 5, col, None),
            s=s,
        )
    if k == 2:  # a fish
        return g(
            path("M-22 0 Q-4 -16 14 0 Q-4 16 -22 0 Z", col, None)
            + poly([(12, 0), (28, -12), (28, 12)], col, None)
            + circ(-12, -3, 2.5, "#ffffff", None),
            s=s,
        )
    if k == 3:  # a seated cat
        return g(
            path(
                "M-10 26 Q-16 4 -8 -6 L-10 -22 L-3 -12 L3 -12 L10 -22 L8 -6 Q16 4 10 26 Z",
                col,
                None,
            )
            + path("M10 24 Q24 22 20 8", None, col, 4),
            s=s,
        )
    if k == 4:  # a snake
        return g(
            path("M-26 16 Q-16 -4 -6 12 Q4 28 12 6 Q18 -10 24 -14", None, col, 7)
            + circ(25, -15, 6, col, None),
            s=s,
        )
    if k == 5:  # a beetle
        return g(
            ell(0, 4, 14, 18, col, None)
            + circ(0, -16, 8, col, None)
            + line(0, -10, 0, 22, "#ffffff", 2)
            + "".join(
                line(sx * 12, y, sx * 24, y + 6, col, 3) for sx in (-1, 1) for y in (-4, 6, 16)
            ),
            s=s,
        )
    return g(
        path("M0 20 Q-8 0 0 -22 Q8 0 0 20 Z", col, None)
        + path("M0 20 Q-22 8 -24 -12 Q-8 -2 0 20 Z", col, None)
        + path("M0 20 Q22 8 24 -12 Q8 -2 0 20 Z", col, None)
        + line(0, 20, 0, 28, col, 4),
        s=s,
    )


def dots(n, x, y, w, h, r=7, col=UMBER):
    """n dots in two rows inside the box (x, y, w, h), the way the tablet of 3.5 counts."""
    top = (n + 1) // 2
    b = ""
    for i in range(n):
        row, col_i = (0, i) if i < top else (1, i - top)
        cnt = top if row == 0 else n - top
        cx = x + w * (col_i + 1) / (cnt + 1)
        cy = y + h * (0.32 if row == 0 else 0.7)
        b += circ(cx, cy, r, col, None)
    return b


def numeral(n, x, y, size, col=UMBER):
    return text(x, y + size * 0.36, str(n), size, col)


# ----------------------------------------------------------------------------- stone bits


# Each wall of the tomb is built of its own stone (mortar, block tones, joints), so the
# three views are told apart at a glance: the sandstone of the great door, the grey
# limestone of the well, the red-ochre plaster of the burial chamber.
WALLS = {
    1: (SAND, ["#c99a5b", "#c39352", "#cfa263", "#bf8f50", "#d1a86a"], JOINT),
    2: ("#b2a58e", ["#b8ab94", "#aea188", "#c2b59e", "#a89a82", "#c6baa4"], "#665a48"),
    3: ("#a45a3a", ["#a8583a", "#9e5234", "#b26446", "#984c30", "#b86c4c"], "#5a2a18"),
}


def blocks(w, h, bw=100, bh=50, x0=0, y0=0, base=None, seed=0, view=1):
    """Blocks of the stone of wall `view` in courses, each block a little lighter or
    darker."""
    mortar, tones, joint = WALLS[view]
    b = rect(x0, y0, w, h, base or mortar, None)
    row = 0
    for y in range(int(y0), int(y0 + h), bh):
        off = (row % 2) * bw / 2
        x = x0 - off
        i = row * 3 + seed
        while x < x0 + w:
            tone = tones[(i * 7 + row) % len(tones)]
            b += rect(x + 2, y + 2, bw - 4, bh - 4, tone, None, rx=3)
            x += bw
            i += 1
        b += line(x0, y, x0 + w, y, joint, 2)
        row += 1
    return b


def amphora(cx, cy, col="#b0643a"):
    """A clay amphora standing on the floor near the viewer: decor, lower and larger than
    what stands against the wall."""
    b = contact_shadow(cx - 26, cy, 52)
    d = "M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
        f(cx - 8),
        f(cy - 70),
        f(cx - 30),
        f(cy - 50),
        f(cx - 12),
        f(cy),
        f(cx),
        f(cy + 4),
        f(cx + 12),
        f(cy),
        f(cx + 30),
        f(cy - 50),
        f(cx + 8),
        f(cy - 70),
        f(cx),
        f(cy - 72),
        f(cx - 8),
        f(cy - 70),
    )
    b += path(d, col, LINE, 2.5) + path(d, "url(#qk_shade)", None)
    # a flared lip of the same clay, not a cap; no loop handles: nothing to lift or open
    b += path(
        "M%s %s L%s %s L%s %s L%s %s Z"
        % (
            f(cx - 8),
            f(cy - 70),
            f(cx - 12),
            f(cy - 77),
            f(cx + 12),
            f(cy - 77),
            f(cx + 8),
            f(cy - 70),
        ),
        col,
        LINE,
        2,
    )
    b += path("M%s %s l14 0" % (f(cx - 7), f(cy - 40)), None, LINE, 1.5)
    return recede(
        b
        + "".join(
            line(cx - 16 + i * 4, cy - 28, cx - 12 + i * 4, cy - 22, UMBER, 1.5) for i in range(8)
        )
    )


def basket(cx, cy):
    """A reed basket of offerings on the floor, in the dull tones of old reed and dried
    fruit (decor: nothing about it asks for a tap)."""
    b = contact_shadow(cx - 34, cy, 68)
    d = "M%s %s L%s %s L%s %s L%s %s Z" % (
        f(cx - 34),
        f(cy - 34),
        f(cx + 34),
        f(cy - 34),
        f(cx + 26),
        f(cy),
        f(cx - 26),
        f(cy),
    )
    b += path(d, "#9c8058", LINE, 2.5) + path(d, "url(#qk_shade)", None)
    b += "".join(
        line(cx - 30 + i * 8, cy - 32, cx - 24 + i * 6.2, cy - 2, "#7a6040", 1.5) for i in range(9)
    )
    b += (
        circ(cx - 12, cy - 40, 9, "#5e4048", LINE, 1.5)
        + circ(cx + 4, cy - 42, 9, "#5e4048", LINE, 1.5)
        + ell(cx + 18, cy - 38, 10, 6, "#a89060", LINE, 1.5)
    )
    return recede(b + ell(cx, cy - 34, 34, 5, None, "#7a6040", 2))


# Decor stands back at the wall's foot, smaller than the spots beside it, and says where it
# stands so the layout check keeps the spots clear of it. Its extent about (cx, foot) at
# scale 1: half its width, its height.
DECOR_SIZE = {"amphora": (30, 84), "basket": (34, 51)}


def ledge(x, y, w, h):
    """A stone ledge jutting from the wall: its top lit, its underside in shadow, its shadow
    cast down the wall away from the light."""
    top = max(3.0, h * 0.4)
    return (
        wall_shadow(x, y, w, h + 8, d=6, alpha=0.26)
        + surface(x, y + top, w, h + 8 - top, STONE, "stone", sw=2)
        + rect(x, y, w, top, SAND_L, LINE, 1.5)
        + rect(x + 1, y + h + 5, w - 2, 2, "#000", None, extra=' fill-opacity="0.3"')
    )


def set_back(kind, cx, s, *args):
    """(drawing, rect) of decor `kind` standing at the back wall's foot at cx, scaled s."""
    draw = {"amphora": amphora, "basket": basket}[kind]
    hw, h = DECOR_SIZE[kind]
    foot = FLOOR_Y + 2
    rect_ = (cx - hw * s, foot - h * s, 2 * hw * s, h * s)
    return g(draw(0, 0, *args), cx, foot, s=s), rect_


def rope_tie(cx, cy):
    """A thick twisted rope wound round a gathered curtain at (cx, cy), knotted in front,
    two frayed ends hanging from the knot."""
    b = ""
    for dy in (-9, 9):
        d = "M%s %s Q%s %s %s %s" % (
            f(cx - 44),
            f(cy + dy - 4),
            f(cx),
            f(cy + dy + 12),
            f(cx + 44),
            f(cy + dy - 4),
        )
        b += (
            path(d, None, LINE, 14)
            + path(d, None, "#b08a4a", 10)
            + path(d, None, "#7a5a2a", 10, ' stroke-dasharray="3 6"')
        )
    for sx in (-1, 1):
        d = "M%s %s Q%s %s %s %s" % (
            f(cx),
            f(cy + 6),
            f(cx + sx * 10),
            f(cy + 30),
            f(cx + sx * 6),
            f(cy + 56),
        )
        b += (
            path(d, None, LINE, 11)
            + path(d, None, "#b08a4a", 7)
            + path(d, None, "#7a5a2a", 7, ' stroke-dasharray="3 5"')
        )
        b += path(
            "M%s %s l-4 8 M%s %s l0 9 M%s %s l4 8" % ((f(cx + sx * 6), f(cy + 56)) * 3),
            None,
            "#b08a4a",
            2.5,
        )
    return (
        b
        + circ(cx, cy + 4, 13, "#b08a4a", LINE, 3)
        + path("M%s %s q8 6 16 0" % (f(cx - 8), f(cy)), None, "#7a5a2a", 3)
    )


def vignette(gid, strength=0.5):
    """The tomb's close-up shadow: tighter than the kit's."""
    return kit_vignette(gid, strength, r=0.72, clear=0.55)


def torch_at(x, y):
    """Where the torch at (x, y) stands on the wall, flame to plate (decor)."""
    return (x - 12, y - 34, 24, 92)


def torch(x, y, gid):
    """A torch fixed to the wall: a narrow iron strap flush to the stone, the cup holding
    the stick, the flame, and the wide soft light it throws on the wall (the room's light,
    not a glow of its own that would ask for a tap). Decor: all but that light is set back,
    and the strap has no holes or face that could read as a socket or a switch."""
    # the strap below the cup: the stick stands free above
    plate = (
        wall_shadow(x - 5, y + 34, 10, 26, rx=3, d=4, alpha=0.25)
        + rect(x - 5, y + 34, 10, 26, "#5a4a3c", "#3a2e24", 1.5, rx=3)
        + rect(x - 2, y + 30, 4, 8, "#5a4a3c", "#3a2e24", 1.5)
    )
    return glow(x, y - 6, 120, "#ffcf6a", 0.26, gid) + recede(
        plate
        + rect(x - 3.5, y, 7, 30, WOOD, LINE, 2)
        + path("M%s %s h20 l-4 8 h-12 z" % (f(x - 10), f(y + 24)), BRONZE, LINE, 2)
        + path(
            "M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z"
            % (
                f(x - 10),
                f(y),
                f(x - 12),
                f(y - 20),
                f(x),
                f(y - 34),
                f(x + 4),
                f(y - 20),
                f(x + 8),
                f(y - 26),
                f(x + 12),
                f(y - 10),
                f(x - 10),
                f(y),
            ),
            "#ff9a2a",
            "#c85a10",
            1.5,
        )
        + path(
            "M%s %s Q%s %s %s %s Q%s %s %s %s Z"
            % (
                f(x - 5),
                f(y),
                f(x - 6),
                f(y - 12),
                f(x),
                f(y - 20),
                f(x + 6),
                f(y - 10),
                f(x + 5),
                f(y),
            ),
            "#ffe27a",
            None,
        ),
        0.7,
    )


def plate(x, y, w, h, fill=STONE, dark=STONE_D, rx=10, sw=3):
    return rect(x, y, w, h, fill, LINE, sw, rx=rx) + rect(
        x + 6, y + 6, w - 12, h - 12, None, dark, 2, rx=max(2, rx - 4)
    )


# Each lock of the tomb is its own object: a kind of chest gives it its build and its
# ornament, in the material it is made of.
WOODEN = ("cedar", "casket", "painted")


def chest_body(w, h, lid_h, col, dark, trim, kind):
    """The body of a chest of `kind` below its lid line: material, build and ornament."""
    mat = "wood" if kind in WOODEN else "stone"
    b = rect(0, lid_h, w, h - lid_h, col, LINE, 3, rx=6) + texture(
        0, lid_h, w, h - lid_h, mat, rx=6
    )
    if kind == "cedar":  # planks held by bronze straps and studs
        b += "".join(
            line(x, lid_h + 4, x, h - 4, dark, 2) for x in range(int(w / 6), int(w), int(w / 6))
        )
        for x in (10, w - 34):
            b += rect(x, lid_h, 24, h - lid_h, BRONZE, LINE, 2) + "".join(
                circ(x + 12, yy, 3.5, BRONZE_L, LINE, 1) for yy in (lid_h + 14, h - 14)
            )
    elif kind == "casket":  # gold corner fittings on a small wooden box
        for x, y, sx, sy in ((0, lid_h, 1, 1), (w, lid_h, -1, 1), (0, h, 1, -1), (w, h, -1, -1)):
            b += poly([(x, y), (x + sx * 28, y), (x, y + sy * 28)], GOLD, LINE, 2)
    elif kind == "painted":  # bands of lapis and carnelian, a frieze of petals
        b += rect(0, h - 26, w, 12, LAPIS, LINE, 1.5) + rect(0, h - 14, w, 8, CARNELIAN, LINE, 1.5)
        b += "".join(
            path("M%s %s q8 -16 16 0 z" % (f(x), f(lid_h + 20)), LAPIS_D, LINE, 1.2)
            for x in range(8, int(w) - 16, 22)
        )
    elif kind == "shrine":  # inlaid carnelian squares along the foot
        b += "".join(
            rect(x, h - 22, 14, 14, CARNELIAN, LINE, 1.5, rx=2) for x in range(12, int(w) - 20, 28)
        )
    elif kind == "starry":  # the night sky in gold
        b += "".join(
            path(star_path_d(x, y, 7), GOLD, None)
            for x, y in (
                (26, lid_h + 26),
                (w - 30, lid_h + 40),
                (44, h - 30),
                (w - 52, h - 22),
                (w / 2, h - 16),
            )
        )
    elif kind == "great":  # carved pillars at its corners
        for x in (8, w - 34):
            b += rect(x, lid_h + 4, 26, h - lid_h - 8, STONE_L, LINE, 2, rx=3) + "".join(
                line(x + 6 + i * 7, lid_h + 10, x + 6 + i * 7, h - 10, STONE_D, 1.5)
                for i in range(3)
            )
    else:  # "slab": a plain stone chest with a band of carved marks
        b += "".join(
            rect(x, lid_h + 12, 10, 6, dark, None, rx=2) for x in range(20, int(w) - 20, 26)
        )
    return b + rect(8, lid_h + 8, w - 16, h - lid_h - 16, None, dark, 2, rx=4)


def chest_lid(w, lid_h, col, dark, trim, kind):
    """A chest's lid of `kind`, closed, from y 0 to lid_h."""
    top = STONE_L if col == STONE else col
    mat = "wood" if kind in WOODEN else "stone"
    if kind == "casket":  # a rounded lid
        d = "M-4 %s L-4 %s Q%s %s %s %s L%s %s Z" % (
            f(lid_h),
            f(lid_h * 0.4),
            f(w / 2),
            f(-lid_h * 0.9),
            f(w + 4),
            f(lid_h * 0.4),
            f(w + 4),
            f(lid_h),
        )
        b = path(d, top, LINE, 3) + path(d, mat_fill(mat), None)
    elif kind == "shrine":  # a gabled roof
        d = "M-8 %s L%s %s L%s %s Z" % (f(lid_h), f(w / 2), f(-lid_h * 0.8), f(w + 8), f(lid_h))
        b = (
            path(d, top, LINE, 3)
            + path(d, mat_fill(mat), None)
            + circ(w / 2, lid_h * 0.15, 9, CARNELIAN, LINE, 2)
        )
    elif kind == "cedar":  # a flat lid under a flared cornice
        b = (
            rect(-4, 8, w + 8, lid_h - 8, top, LINE, 3, rx=3)
            + texture(-4, 8, w + 8, lid_h - 8, mat)
            + rect(-10, 0, w + 20, 12, dark, LINE, 2.5, rx=4)
        )
    else:
        b = rect(-4, 0, w + 8, lid_h, top, LINE, 3, rx=8) + texture(-4, 0, w + 8, lid_h, mat, rx=8)
        if kind == "starry":
            b += "".join(
                path(star_path_d(x, lid_h * 0.45, 6), GOLD, None) for x in range(24, int(w), 46)
            )
        elif kind == "great":  # a winged sun on the lid
            b += circ(w / 2, lid_h * 0.42, 12, GOLD, LINE, 2) + path(
                "M%s %s q-40 -14 -80 0 M%s %s q40 -14 80 0"
                % (f(w / 2 - 14), f(lid_h * 0.42), f(w / 2 + 14), f(lid_h * 0.42)),
                None,
                LAPIS,
                6,
            )
        elif kind == "painted":
            b += "".join(
                circ(x, lid_h * 0.45, 5, CARNELIAN, LINE, 1) for x in range(20, int(w), 30)
            )
    return b + rect(-4, lid_h - 10, w + 8, 10, trim, LINE, 2)


def mat_fill(name):
    return "url(#qk_%s)" % name


def star_path_d(cx, cy, r):
    return star_path(cx, cy, r, r * 0.42)


def chest(w, h, col=STONE, dark=STONE_D, lid_h=None, trim=GOLD, kind="slab"):
    """A chest of `kind`, closed: its body and its lid."""
    lid_h = lid_h or h * 0.3
    return chest_body(w, h, lid_h, col, dark, trim, kind) + chest_lid(
        w, lid_h, col, dark, trim, kind
    )


def chest_open(w, h, col=STONE, dark=STONE_D, lid_h=None, trim=GOLD, kind="slab"):
    """The same chest with its lid lifted and leaning back, its inside dark."""
    lid_h = lid_h or h * 0.3
    # the lid stands open, leaning back from the chest's back edge, seen from inside
    leaning = g(chest_lid(w, lid_h, col, dark, trim, kind), 0, lid_h * 0.38 - 4, s=(1, 0.62))
    return (
        leaning
        + chest_body(w, h, lid_h, col, dark, trim, kind)
        + rect(10, lid_h - 6, w - 20, 20, "#2a1a0c", LINE, 2, rx=4)
        + rect(-4, lid_h + 12, w + 8, 8, trim, LINE, 2)
    )


# ----------------------------------------------------------------------------- items
# Each item is drawn in a 64 x 64 box; its art has its origin at its centre.

ITEM_NAMES = {it["n"]: it["name"] for it in LEVEL.items}


def jar_body(open_=False):
    b = path("M20 18 Q8 30 14 48 Q20 60 32 60 Q44 60 50 48 Q56 30 44 18 Z", "#c0673a", LINE, 2)
    b += rect(22, 10, 20, 10, "#a8552e", LINE, 2, rx=2)
    b += path("M16 36 Q32 42 48 36", None, "#e0a070", 2)
    if not open_:
        b += (
            rect(19, 4, 26, 9, "#8a5a30", LINE, 2, rx=3)
            + circ(32, 18, 7, "#c82828", LINE, 1.5)
            + poly(star_pts(32, 18, 4, 1.8), GOLD_L, None)
        )
    return b


def item_body(n):
    if n == 1:
        return jar_body()
    if n == 2:  # a small flask of oil
        return (
            path("M24 24 Q12 34 16 50 Q20 60 32 60 Q44 60 48 50 Q52 34 40 24 Z", "#5a8a4a", LINE, 2)
            + rect(27, 10, 10, 16, "#5a8a4a", LINE, 2)
            + rect(25, 5, 14, 7, WOOD, LINE, 2, rx=2)
            + path("M32 34 Q26 44 32 50 Q38 44 32 34 Z", GOLD, LINE, 1)
        )
    if n == 3:  # a wide brush
        return g(
            rect(-5, -30, 10, 34, WOOD, LINE, 2, rx=3)
            + rect(-12, 2, 24, 8, BRONZE, LINE, 2)
            + path("M-13 10 L-16 30 L16 30 L13 10 Z", "#e8d8a8", LINE, 2)
            + "".join(line(x, 12, x * 1.2, 28, "#b0a070", 1.2) for x in (-8, -3, 2, 7)),
            32,
            30,
            rot=30,
        )
    if n == 4:  # a leather pouch tied with a cord
        return (
            path("M20 22 Q8 40 14 54 Q22 62 32 62 Q42 62 50 54 Q56 40 44 22 Z", "#8a5a30", LINE, 2)
            + path("M20 22 Q16 12 24 8 L32 16 L40 8 Q48 12 44 22 Z", "#a06a3a", LINE, 2)
            + rect(18, 20, 28, 6, "#d8c090", LINE, 1.5, rx=3)
            + path("M44 23 Q54 30 50 40", None, "#d8c090", 2.5)
        )
    if n == 5:
        return g(
            path("M-24 0 Q0 -20 24 0 Q0 20 -24 0 Z", JADE, LINE, 2.5)
            + circ(0, 0, 8, "#5cd68a", LINE, 2)
            + circ(-3, -3, 3, "#e8fff0", None),
            32,
            32,
        )
    if n == 6:  # a bronze knife
        return g(
            path("M-4 -28 L6 -28 Q8 0 4 8 L-4 8 Z", BRONZE_L, LINE, 2)
            + rect(-9, 8, 18, 5, GOLD, LINE, 1.5)
            + rect(-4, 13, 8, 17, WOOD, LINE, 2, rx=2),
            32,
            32,
            rot=35,
        )
    if n == 7:  # a bronze key with a round bow
        return (
            circ(18, 32, 11, None, BRONZE_D, 6)
            + circ(18, 32, 11, None, BRONZE, 3)
            + rect(28, 29, 28, 6, BRONZE, LINE, 1.5)
            + rect(46, 35, 4, 9, BRONZE, LINE, 1.5)
            + rect(52, 35, 4, 6, BRONZE, LINE, 1.5)
        )
    if n == 8:  # a cog wheel
        return cog(32, 32, 26, 10, BRONZE, 7)
    if n == 9:  # the sun disc
        return g(sky(1, 28), 32, 32)
    if n == 10:  # a wooden casket inlaid with gold
        return (
            rect(8, 28, 48, 28, WOOD, LINE, 2, rx=2)
            + path("M6 28 Q32 10 58 28 Z", "#8e5a30", LINE, 2)
            + rect(8, 40, 48, 4, GOLD, None)
            + rect(28, 34, 8, 10, GOLD, LINE, 1.5, rx=1)
        )
    if n == 11:  # a round bronze hand mirror
        return (
            rect(29, 40, 6, 22, WOOD, LINE, 2, rx=2)
            + circ(32, 24, 19, BRONZE, LINE, 2.5)
            + circ(32, 24, 14, "#f0d8a8", BRONZE_D, 1.5)
            + path("M24 18 Q27 12 34 12", None, "#ffffff", 2.5)
        )
    if n == 12:  # a crank handle
        return (
            rect(10, 26, 36, 10, IRON_L, LINE, 2, rx=4)
            + rect(5, 23, 16, 16, IRON, LINE, 2, rx=2)
            + rect(42, 14, 10, 36, WOOD, LINE, 2, rx=4)
        )
    if n == 13:  # a lapis beetle
        return g(
            animal(5, 26, LAPIS) + ell(0, 4, 8, 11, LAPIS_L, None, 0, ' opacity="0.5"'), 32, 32
        )
    if n == 14:  # a bronze bar with a grip
        return g(
            rect(-30, -5, 50, 10, BRONZE, LINE, 2, rx=5)
            + line(-26, -2, 16, -2, BRONZE_L, 2)
            + rect(18, -8, 14, 16, WOOD, LINE, 2, rx=3),
            32,
            32,
            rot=-35,
        )
    # the great key: a sun for a bow
    return (
        g(sky(1, 15), 16, 32)
        + rect(29, 28, 30, 8, GOLD, LINE, 2)
        + rect(48, 36, 5, 11, GOLD, LINE, 1.5)
        + rect(55, 36, 5, 8, GOLD, LINE, 1.5)
    )


IRON, IRON_L = "#6a6a66", "#a8a8a0"


def cog(cx, cy, r, teeth, fill, hole, sw=2):
    pts = []
    for i in range(teeth * 2):
        a = math.pi * i / teeth
        rr = r if i % 2 == 0 else r * 0.78
        for da in (-0.12, 0.12):
            pts.append((cx + rr * math.cos(a + da), cy + rr * math.sin(a + da)))
    return (
        poly(pts, fill, LINE, sw)
        + circ(cx, cy, r * 0.5, None, BRONZE_D, sw)
        + circ(cx, cy, hole, "#2a1a0c", LINE, sw)
    )


def make_items():
    doc("items")
    for n in range(1, 16):
        art("l3_item%d" % n, 64, 64, item_body(n), origin=(32, 32))
    make_item_clips(15)


# ----------------------------------------------------------------------------- dials and buttons


def dial_face(inner, w=76, h=76, fill="#efe0bc"):
    return (
        rect(3, 3, w - 6, h - 6, STONE_D, LINE, 3, rx=12)
        + rect(9, 9, w - 18, h - 18, fill, LINE, 2, rx=8)
        + g(inner, w / 2, h / 2)
    )


def make_dials():
    doc("kit")
    dial_clip(
        "L3_DialGlyph", LEVEL.wrap("1.1"), lambda k: dial_face(glyph(k, 24)), 76, 76, "l3_glyph"
    )
    dial_clip(
        "L3_DialArrow", LEVEL.wrap("2.3"), lambda k: dial_face(arrow(k, 26)), 76, 76, "l3_arrow"
    )
    dial_clip(
        "L3_DialDigit9",
        LEVEL.wrap("2.4"),
        lambda k: dial_face(numeral(k, 0, 0, 42)),
        76,
        76,
        "l3_digit9",
    )
    dial_clip(
        "L3_DialDigit10",
        LEVEL.wrap("1.7"),
        lambda k: dial_face(numeral(k, 0, 0, 40)),
        76,
        76,
        "l3_digit10",
    )
    dial_clip(
        "L3_DialGem",
        LEVEL.wrap("1.8"),
        lambda k: dial_face(gem(k, 24), fill="#3a2a1c"),
        76,
        76,
        "l3_gem",
    )
    dial_clip(
        "L3_DialSky",
        LEVEL.wrap("3.6"),
        lambda k: dial_face(sky(k, 26), fill="#26305a"),
        76,
        76,
        "l3_sky",
    )
    # The panel's buttons: a carved stone that sinks (frame 2) once pressed.
    for k in range(1, 7):
        button_clip(
            "L3_Btn%d" % k,
            "l3_btn%d" % k,
            84,
            84,
            rect(3, 3, 78, 78, SAND_L, LINE, 3, rx=10)
            + rect(10, 10, 64, 64, "#d8b070", LINE, 2, rx=8)
            + g(animal(k, 26), 42, 42),
            rect(3, 3, 78, 78, SAND_D, LINE, 3, rx=10)
            + rect(10, 12, 64, 64, "#b08850", LINE, 2, rx=8)
            + g(animal(k, 24, "#5a3a18"), 42, 44),
        )


# ----------------------------------------------------------------------------- the mosaic
# The picture of 2.5, whole when solved: a boat on the river under the sun. Tile frame f
# shows the part that belongs at the position whose goal is f.

TILE = 110
# Grout between the tiles: the selected tile's glow spreads into it on every side (a tile
# drawn later would cover a glow reaching over it).
GAP = 8
TS = TILE - GAP  # a tile's own size
_SLIDING = LEVEL.shot("2.5")["close_up"][2]["sliding"]
MOSAIC_START = _SLIDING["start"]
MOSAIC_GOAL = _SLIDING["goal"]


def mosaic_picture():
    W, H = TILE * 3, TILE * 2
    b = rect(0, 0, W, H, SKY, None)
    b += rect(0, 120, W, 100, "#2f7fb0", None)
    for i in range(6):
        b += path(
            "M%s %s q15 -8 30 0 t30 0" % (f(10 + i * 55), f(150 + (i % 2) * 30)), None, "#9cd8f0", 3
        )
    b += glow(250, 52, 60, "#fff2a0", 0.7, "msun") + circ(250, 52, 30, GOLD, GOLD_D, 3)
    for a in range(0, 360, 30):
        b += line(
            250 + 36 * math.cos(math.radians(a)),
            52 + 36 * math.sin(math.radians(a)),
            250 + 50 * math.cos(math.radians(a)),
            52 + 50 * math.sin(math.radians(a)),
            GOLD_D,
            4,
        )
    # the boat spans the two lower rows' middle
    b += path("M40 130 Q165 175 290 130 L270 150 Q165 185 60 150 Z", "#8a4a22", LINE, 3)
    b += line(165, 150, 165, 40, WOOD_D, 6) + poly(
        [(170, 46), (170, 128), (250, 128)], LINEN, LINE, 3
    )
    b += poly([(160, 50), (160, 128), (80, 128)], "#f2e6c8", LINE, 3)
    # reeds on the left, a bird over them
    for x in (12, 24, 36):
        b += line(x, 220, x + 6, 140, "#3a7a3a", 4) + ell(x + 6, 136, 4, 10, "#6a4a2a", None)
    b += g(animal(1, 22, "#2a1a0c"), 60, 40)
    return b


def make_tiles():
    doc("kit")
    pic = mosaic_picture()
    tile_clip("L3_Tile", "l3_tile", pic, MOSAIC_GOAL, TILE, GAP, 3, "#5a3a18")
    art(
        "l3_mosaic_whole",
        TILE * 3,
        TILE * 2,
        pic + rect(1.5, 1.5, TILE * 3 - 3, TILE * 2 - 3, None, "#5a3a18", 3),
    )


def mosaic_arrangement(frames):
    """The board showing these frames per position (a static picture of the tiles)."""
    pic = mosaic_picture()
    b = ""
    for p, fr in enumerate(frames):
        src = MOSAIC_GOAL.index(fr)
        sx, sy = (src % 3) * TILE + GAP // 2, (src // 3) * TILE + GAP // 2
        dx, dy = (p % 3) * TILE + GAP // 2, (p // 3) * TILE + GAP // 2
        b += '<svg x="%d" y="%d" width="%d" height="%d" viewBox="%d %d %d %d">%s</svg>' % (
            dx,
            dy,
            TS,
            TS,
            sx,
            sy,
            TS,
            TS,
            pic,
        )
        b += rect(dx + 1.5, dy + 1.5, TS - 3, TS - 3, None, "#5a3a18", 3)
    return b


# ----------------------------------------------------------------------------- zoom shots
# A zoom clip m<k> sits at (0, 0) of its scene clip: frame 1 ("a1") holds the scene-view
# sub-clip m<k>_2 at the spot (or, where the zoom shot has none, a bare press area), frame 2
# ("a2") the backdrop and the close-up m<k>_1, which covers the scene area.


class Thing:
    """One object drawn in its looks at close-up size, with the same looks scaled by `vs`
    for the scene view. Looks are SVG bodies in the object's own box (w x h)."""

    def __init__(self, prefix, w, h, looks, vs, shade=True):
        self.prefix, self.w, self.h, self.vs = prefix, w, h, vs
        for key, body in looks.items():
            if shade:
                body = lit(body, w, h, key)
            art("l3_%s_%s" % (prefix, key), w, h, body)
            art("l3_%s_%s_v" % (prefix, key), w * vs, h * vs, g(symbolic(body, vs), s=vs))

    def at(self, key, x, y, **kw):
        return A("l3_%s_%s" % (self.prefix, key), x, y, **kw)

    def view(self, key):
        return A("l3_%s_%s_v" % (self.prefix, key))

    def fade(self, a, b, x, y, n):
        """Frames 1..n: look a gives way to look b."""
        return [
            A(
                "l3_%s_%s" % (self.prefix, a),
                keys=[K(1, x, y, alpha=1), K(n, x, y, False, alpha=0)],
            ),
            A(
                "l3_%s_%s" % (self.prefix, b),
                keys=[K(1, x, y, alpha=0), K(n, x, y, False, alpha=1)],
            ),
        ]


def badge_at(x, y):
    return A("l3_look", x, y)


def lock_zoom(
    s,
    k,
    thing,
    at,
    vpos,
    plate,
    dials,
    item,
    item_at,
    click,
    backdrop="l3_cu_wall",
    view_item_scale=0.5,
    extra_closed=(),
    extra_open=(),
):
    """Dial lock: waiting (a1, a look-closer badge on its press area) -> the dials in a
    sub-view (a2) -> opening (a3, passing) -> open with the item (a4)."""
    x, y = at
    cx, cy, cw, ch = click
    # the badge sits off the top right corner of the lock's face, so it covers none of
    # its slots, and the press area grows to take it in
    bx, by = x + cx + cw + 10, y + cy - 8
    press = (x + cx, by - 15, cw + 25, ch + (y + cy - (by - 15)))
    checks.BADGES[(s, k)] = ((bx - 15, by - 15, 30, 30), press)
    ix, iy = item_at
    n = 10
    states = [
        St(
            "a1",
            1,
            [thing.at("closed", x, y)]
            + list(extra_closed)
            + [badge_at(bx, by), hit("clickmc", *press)],
        ),
        St("a2", 1, [A(plate)] + dials),
        St("a3", n, thing.fade("closed", "open", x, y, n) + list(extra_open), stop=False),
        St("a4", 1, [thing.at("open", x, y)] + list(extra_open) + [obj(item, x + ix, y + iy)]),
    ]
    vs = thing.vs
    views = [
        [thing.view("closed")],
        [thing.view("open"), obj(item, ix * vs, iy * vs, view_item_scale)],
    ]
    PROPS.setdefault(s, []).append(
        (vpos[0], vpos[1], thing.w * vs, thing.h * vs)
    )  # it casts its shadow in the room
    return zoom(s, k, vpos, (thing.w * vs, thing.h * vs), views, states, backdrop)


def target_zoom(
    s,
    k,
    thing,
    at,
    vpos,
    hit_area,
    anim,
    item=None,
    item_at=(0, 0),
    n=10,
    backdrop="l3_cu_wall",
    view_item_scale=0.5,
    final_extra=(),
    waiting_extra=(),
    views=None,
):
    """Item target: waiting for an item on hitMc (a1) -> animation (a2, passing) -> final (a3)."""
    x, y = at
    hx, hy, hw, hh = hit_area
    ix, iy = item_at
    states = [
        St(
            "a1",
            1,
            [thing.at("closed", x, y)]
            + list(waiting_extra)
            + [hit("hitMc", x + hx, y + hy, hw, hh)],
        ),
        St("a2", n, thing.fade("closed", "open", x, y, n) + list(anim), stop=False),
        St(
            "a3",
            1,
            [thing.at("open", x, y)]
            + list(final_extra)
            + ([obj(item, x + ix, y + iy)] if item else []),
        ),
    ]
    vs = thing.vs
    if views is None:
        views = [
            [thing.view("closed")],
            [thing.view("open")] + ([obj(item, ix * vs, iy * vs, view_item_scale)] if item else []),
        ]
    PROPS.setdefault(s, []).append(
        (vpos[0], vpos[1], thing.w * vs, thing.h * vs)
    )  # it casts its shadow in the room
    return zoom(s, k, vpos, (thing.w * vs, thing.h * vs), views, states, backdrop)


def flying(n, x0, y0, x1, y1, frames, scale=1.4):
    """Item n moving from (x0, y0) to (x1, y1) over the first `frames` frames, then gone."""
    return A(
        "l3_item%d" % n,
        frames=(1, frames),
        keys=[K(1, x0, y0, scale=scale), K(frames, x1, y1, False, scale=scale, alpha=0.2)],
    )


# ----------------------------------------------------------------------------- backdrops

FLOOR_Y = 400


# The tomb is lit by torches; their light comes down from the top left of every wall,
# orange and warm.
LIGHT = Light(-0.5, -0.87, "#ffc070", warmth=0.7)


# Where each wall's torches hang, clear of its spots.
TORCHES = {1: ((330, 150), (560, 150)), 2: ((230, 110), (598, 262)), 3: ((399, 110), (700, 150))}


def room(decor="", torches=((230, 120), (660, 120)), seed=0, view=1):
    """A wall of the tomb in depth: sandstone courses between the side walls, a floor of
    stone slabs towards the viewer, the torches on the back wall."""

    def wall(x, y, w, h):
        return g(blocks(w, h, 110, 54, seed=seed, view=view) + texture(0, 0, w, h, "stone"), x, y)

    def floor(x, y, w, h):
        return (
            rect(x, y, w, h, "#8a6a44", None)
            + texture(x, y, w, h, "stone")
            + rect(x, y, w, 10, "#6a4a24", None)
            + line(x, 440, x + w, 440, "#5a3e1e", 2)
            + line(x, 418, x + w, 418, "#5a3e1e", 1.5)
        )

    b = room_shell(wall, floor, floor_y=FLOOR_Y, ceiling=SAND_D, floor_lines="#3a2410")
    b += (
        rect(0, 0, 800, 24, SAND_D, None)
        + texture(0, 0, 800, 24, "stone")
        + line(0, 24, 800, 24, JOINT, 3)
    )
    for i, (tx, ty) in enumerate(torches):
        b += torch(tx, ty, "tg%d" % i)
    b += decor
    return b + kit_vignette("vig", 0.42, cx=0.5)


def backdrops(view):
    """The close-ups' backdrops in a wall's stone: the wall, the wall above the floor."""
    return {
        "l3_cu_wall": lambda: blocks(800, 480, 180, 90, seed=2, view=view)
        + texture(0, 0, 800, 480, "stone")
        + light_pool()
        + vignette("cv"),
        "l3_cu_floor": lambda: blocks(800, 370, 180, 90, seed=3, view=view)
        + texture(0, 0, 800, 370, "stone")
        + rect(0, 370, 800, 110, "#8a6a44", None)
        + texture(0, 370, 800, 110, "stone")
        + rect(0, 370, 800, 12, "#6a4a24", None)
        + line(0, 430, 800, 430, "#5a3e1e", 2)
        + ao_floor(370, up=30, down=20)
        + light_pool()
        + vignette("cf"),
    }


def make_backdrops():
    doc("kit")
    make_look_badge()
    for name, make in backdrops(1).items():
        art(name, 800, 480, make())
    for view in (2, 3):
        scene_backdrops(view, backdrops(view))
    art(
        "l3_cu_dark",
        800,
        480,
        blocks(800, 480, 180, 90, seed=4)
        + rect(0, 0, 800, 480, "#000", None, 0, extra=' opacity="0.3"')
        # the grey light that comes in from the passage, on the wall behind the lamp: the
        # chamber stays dim, but the unlit lamp's parts read
        + glow(330, 200, 260, "#d8cdb8", 0.3, "cdl") + vignette("cd", 0.6),
    )


# ----------------------------------------------------------------------------- scene 1
# The great door: the glyph chest 1.1, the shrine 1.2, the lamp 1.3, the door's socket 1.4
# and keyhole 1.5, the cat 1.6, the bird-and-fish box 1.7, the gem box 1.8; the seal m9 and
# the door leaves m10.

DOOR = (372, 100, 146, 300)  # the leaves: x, y, w, h
SEAL_C = (445, 190)
KEYHOLE = (420, 272, 50, 62)  # the press area of 1.5
# The solutions come from the level file; each is drawn as the clue where its lock's
# prerequisite is set.
GLYPHS_1_1 = solution("1.1")  # shown at 2.2 once its wheels have turned
PANEL_ORDER = LEVEL.shot("3.7")["close_up"][1]["order_panel"]["order"]  # the shrine 1.2
SKY_3_6 = solution("3.6")  # the lit lamp of 1.3
GEMS_1_8 = solution("1.8")  # inside the sarcophagus 3.3
COUNTS_1_7 = solution("1.7")  # birds and fish of the painting 2.6
DIGITS_2_4 = solution("2.4")  # the tablet behind the curtain 3.5
ARROWS_2_3 = solution("2.3")  # behind the loose stone 3.4


def lock_plate_art(name, title_icons, n, dial_y=190, w=None):
    """The sub-view of a dial lock: a stone plate with n sockets, the icons above them."""
    w = w or 110 * n + 60
    x0 = 445 - w / 2
    b = rect(x0, 110, w, 220, STONE, LINE, 4, rx=16) + rect(
        x0 + 12, 122, w - 24, 196, None, STONE_D, 2, rx=10
    )
    for i in range(n):
        cx = 445 - (n - 1) * 55 + i * 110
        b += rect(cx - 46, dial_y - 8, 92, 92, "#3a2a18", LINE, 2, rx=12)
        if title_icons:
            b += title_icons(i, cx, 150)
    art(name, 800, 480, b)
    return [445 - (n - 1) * 55 + i * 110 - 38 for i in range(n)], dial_y


def dials_at(sym, xs, y):
    return [C(sym, "c%d" % (i + 1), x, y) for i, x in enumerate(xs)]


def glyph_windows(n, x, y, step, r, ks=None, fill="#efe0bc"):
    b = ""
    for i in range(n):
        b += rect(x + i * step - r, y - r, 2 * r, 2 * r, fill, LINE, 2, rx=r * 0.3)
        if ks:
            b += g(ks[i], x + i * step, y)
    return b


def make_scene1():
    doc("scene1")
    # 1.1: a stone chest whose lock plate has four glyph wheels; it holds the sun disc.
    w, h = 360, 220
    front = glyph_windows(4, 135, 150, 30, 12)
    o = Thing(
        "s1z1",
        w,
        h + 60,
        {
            "closed": g(
                chest(w, h, kind="slab") + plate(110, 120, 140, 60, STONE_L, STONE_D) + front, 0, 60
            ),
            "open": g(chest_open(w, h) + plate(110, 120, 140, 60, STONE_L, STONE_D) + front, 0, 60),
        },
        0.42,
    )
    xs, y = lock_plate_art(
        "l3_s1z1_lock", lambda i, cx, cy: circ(cx, cy, 10, GOLD, LINE, 2), LEVEL.dials("1.1")
    )
    lock_zoom(
        1,
        1,
        o,
        (220, 90),
        (115, 286),
        "l3_s1z1_lock",
        dials_at("L3_DialGlyph", xs, y),
        LEVEL.offered("1.1"),
        (180, 100),
        (110, 180, 140, 60),
        backdrop="l3_cu_floor",
    )

    # 1.2: a shrine in the wall; the bronze key opens its doors on the procession of animals.
    w, h = 280, 300
    case = rect(0, 0, w, h, SAND_D, LINE, 4, rx=10) + poly(
        [(-10, 0), (w / 2, -50), (w + 10, 0)], SAND_L, LINE, 4
    )
    niche = rect(24, 24, w - 48, h - 48, "#2a1a0c", LINE, 3, rx=6)
    # The procession winds along arrows from the gold start, left to right, down, right to
    # left: an order with no numbers beside the animals, which the box 1.7 would seem to
    # ask for.
    mural = rect(30, 30, w - 60, h - 60, "#e8c890", None)
    cells = [(82 + c * 58, 100) for c in range(3)] + [(198 - c * 58, 214) for c in range(3)]
    for i, a in enumerate(PANEL_ORDER):
        cx, cy = cells[i]
        mural += rect(cx - 22, cy - 22, 44, 44, "#f4dca8", UMBER, 2, rx=7) + g(
            animal(a, 17), cx, cy
        )

    def head(x, y, dx, dy):
        return poly(
            [
                (x + dx * 5, y + dy * 5),
                (x - dx * 4 - dy * 6, y - dy * 4 - dx * 6),
                (x - dx * 4 + dy * 6, y - dy * 4 + dx * 6),
            ],
            UMBER,
            None,
        )

    for c in range(2):
        mural += head(111 + c * 58, 100, 1, 0) + head(169 - c * 58, 214, -1, 0)
    mural += line(198, 124, 198, 182, UMBER, 3) + head(198, 186, 0, 1)
    mural += circ(82, 50, 8, GOLD, LINE, 2) + line(82, 58, 82, 70, UMBER, 3) + head(82, 72, 0, 1)
    doors = (
        rect(24, 24, (w - 48) / 2, h - 48, BRONZE, LINE, 3)
        + rect(w / 2, 24, (w - 48) / 2, h - 48, BRONZE, LINE, 3)
        + rect(40, 44, (w - 48) / 2 - 32, h - 88, None, BRONZE_D, 2)
        + rect(w / 2 + 16, 44, (w - 48) / 2 - 32, h - 88, None, BRONZE_D, 2)
        + circ(w / 2, h / 2, 16, GOLD, LINE, 2)
        + rect(w / 2 - 4, h / 2 - 8, 8, 16, "#1a0e04", None, rx=3)
    )
    ajar = rect(24, 24, 28, h - 48, BRONZE, LINE, 3) + rect(w - 52, 24, 28, h - 48, BRONZE, LINE, 3)
    o = Thing(
        "s1z2", w, h, {"closed": case + niche + doors, "open": case + niche + mural + ajar}, 0.42
    )
    x, y = 260, 80
    states = [
        St("a1", 1, [o.at("closed", x, y), hit("hitMc", x + 24, y + 24, 232, 252)]),
        St(
            "a2",
            6,
            [o.at("closed", x, y), flying(7, 600, 300, x + w / 2, y + h / 2, 6)],
            stop=False,
        ),
        St(
            "a3",
            6,
            [
                o.at("closed", x, y, keys=[K(1, x, y, alpha=1), K(6, x, y, False, alpha=0.3)]),
                o.at("open", x, y, keys=[K(1, x, y, alpha=0), K(6, x, y, False, alpha=0.7)]),
            ],
            stop=False,
        ),
        St(
            "a4",
            4,
            [o.at("open", x, y, keys=[K(1, x, y, alpha=0.7), K(4, x, y, False, alpha=1)])],
            stop=False,
        ),
        St("a5", 1, [o.at("open", x, y)]),
    ]
    zoom(
        1,
        2,
        (170, 96),
        (w * 0.42, h * 0.42),
        [[o.view("closed")], [o.view("open")]],
        states,
        "l3_cu_wall",
    )

    # 1.3: an empty oil lamp in the dark; lit, it shows star, sun and moon carved beside it.
    carving = plate(430, 110, 300, 120, "#b89060", "#8a6438")
    for i, k in enumerate(SKY_3_6):
        carving += g(sky(k, 34), 490 + i * 90, 170)
    art("l3_s1z3_carving", 800, 480, carving)
    # bronze with its lit edges: the chain rod, the bowl with a rim and a highlight along
    # its curve, the spout where the wick lies
    lamp_body = (
        rect(120, 40, 14, 130, BRONZE_D, LINE, 2)
        + rect(122, 42, 4, 126, BRONZE, None)
        + path("M60 160 Q127 230 194 160 Z", BRONZE, LINE, 3)
        + path("M74 166 Q127 214 180 166", None, BRONZE_L, 4, ' stroke-linecap="round"')
        + path("M186 160 Q214 150 226 136 L232 146 Q214 168 188 172 Z", BRONZE, LINE, 2)
        + rect(54, 152, 146, 12, BRONZE_L, LINE, 2, rx=4)
        + rect(60, 154, 134, 3, "#fff3d0", None, rx=1.5, extra=' opacity="0.6"')
        + path("M222 140 l8 -4", None, "#3a2414", 3, ' stroke-linecap="round"')
    )
    flame = path(
        "M228 138 Q214 110 232 80 Q238 104 250 112 Q252 130 228 138 Z", "#ff9a2a", "#c85a10", 2
    ) + path("M230 134 Q224 116 234 100 Q238 116 244 122 Q242 132 230 134 Z", "#ffe27a", None)
    art("l3_s1z3_lamp", 260, 240, lamp_body)
    art("l3_s1z3_flame", 260, 240, flame)
    art("l3_s1z3_light", 800, 480, glow(480, 180, 330, "#ffd27a", 0.55, "lamp3"))
    x, y = 180, 90
    states = [
        St("a1", 1, [A("l3_s1z3_lamp", x, y), hit("hitMc", x + 40, y + 30, 220, 190)]),
        St(
            "a2",
            6,
            [
                A("l3_s1z3_lamp", x, y),
                A(
                    "l3_item2",
                    frames=(1, 6),
                    keys=[
                        K(1, 600, 300, scale=1.6),
                        K(6, x + 215, y + 120, False, scale=1.6, rotation=-60),
                    ],
                ),
            ],
            stop=False,
        ),
        # the carving comes up with the light, so it is there as soon as the flame is
        St(
            "a3",
            6,
            [
                A("l3_s1z3_light", keys=[K(1, 0, 0, alpha=0), K(6, 0, 0, False, alpha=0.6)]),
                A("l3_s1z3_carving", keys=[K(1, 0, 0, alpha=0.35), K(4, 0, 0, False)]),
                A("l3_s1z3_lamp", x, y),
                A("l3_s1z3_flame", x, y, keys=[K(1, x, y, alpha=0.2), K(6, x, y, False, alpha=1)]),
            ],
            stop=False,
        ),
        St(
            "a4",
            4,
            [
                A("l3_s1z3_light", keys=[K(1, 0, 0, alpha=0.6), K(4, 0, 0, False)]),
                A("l3_s1z3_carving"),
                A("l3_s1z3_lamp", x, y),
                A("l3_s1z3_flame", x, y),
            ],
            stop=False,
        ),
        St(
            "a5",
            1,
            [
                A("l3_s1z3_light"),
                A("l3_s1z3_carving"),
                A("l3_s1z3_lamp", x, y),
                A("l3_s1z3_flame", x, y),
            ],
        ),
    ]
    zoom(1, 3, (100, 92), (68, 110), None, states, "l3_cu_dark")

    # 1.4: the door's socket; the bronze bar goes in, and pulled down it draws the bolt.
    w, h = 220, 300
    sock = (
        rect(0, 0, w, h, STONE, LINE, 4, rx=12)
        + rect(14, 14, w - 28, h - 28, None, STONE_D, 2, rx=8)
        + circ(w / 2, 102, 28, None, STONE_D, 5)
        + circ(w / 2, 102, 18, "#1a0e04", LINE, 3)
        + line(w / 2, 150, w / 2, 270, STONE_D, 3)
    )

    # a round hole for the round bar (the crank's square boss is the well's)
    def rod(y0):
        return rect(-10, y0, 20, 130, BRONZE, LINE, 3, rx=10) + line(
            -3, y0 + 8, -3, y0 + 122, BRONZE_L, 3
        )

    bar_up = g(rod(-120) + rect(-16, -150, 32, 40, WOOD, LINE, 3, rx=6), w / 2, 110)
    bar_down = g(rod(-10) + rect(-16, 110, 32, 40, WOOD, LINE, 3, rx=6), w / 2, 110)
    o = Thing("s1z4", w, h, {"closed": sock, "up": sock + bar_up, "down": sock + bar_down}, 0.3)
    art(
        "l3_bolt_v",
        140,
        16,
        rect(0, 2, 140, 12, BRONZE, LINE, 2, rx=3) + rect(0, 0, 14, 16, BRONZE_D, LINE, 2),
    )
    x, y = 330, 70
    states = [
        St("a1", 1, [o.at("closed", x, y), hit("hitMc", x + 14, y + 14, 192, 272)]),
        St(
            "a2",
            8,
            o.fade("closed", "up", x, y, 8) + [flying(14, 600, 300, x + w / 2, y + 90, 6)],
            stop=False,
        ),
        St("a3", 1, [o.at("up", x, y), hit("clickmc", x + 60, y - 40, 100, 170)]),
        St("a4", 8, o.fade("up", "down", x, y, 8), stop=False),
        St("a5", 1, [o.at("down", x, y)]),
    ]
    views = [[o.view("closed")], [o.view("up")], [o.view("down")]]
    zoom(1, 4, (548, 262), (w * 0.3, h * 0.3), views, states, "l3_cu_wall")
    # The bolt across the door is the scene's overlay BoltMc (in the level file), under the
    # spots: a press on it does not open the socket beside the door.
    clip(
        "L3_BoltMc",
        2,
        {"a1": 1, "a2": 2},
        [A("l3_bolt_v", 548 - 130, 262 + 62, frames=1)],
        stops=[1, 2],
    )

    # 1.5: the keyhole; the bolt lies across it until 1.4 draws it.
    lockp = circ(0, 0, 110, GOLD, LINE, 4) + circ(0, 0, 92, None, GOLD_D, 3)
    for a in range(0, 360, 30):
        lockp += line(
            112 * math.cos(math.radians(a)),
            112 * math.sin(math.radians(a)),
            140 * math.cos(math.radians(a)),
            140 * math.sin(math.radians(a)),
            GOLD_D,
            6,
        )
    lockp += circ(0, -14, 18, "#1a0e04", None) + poly(
        [(-12, -4), (12, -4), (18, 50), (-18, 50)], "#1a0e04", None
    )
    art("l3_s1z5_lock", 300, 300, g(lockp, 150, 150), (150, 150))
    art(
        "l3_s1z5_bolt",
        520,
        60,
        rect(0, 8, 520, 44, BRONZE, LINE, 4, rx=8)
        + rect(20, 16, 480, 10, BRONZE_L, None, rx=4)
        + rect(500, 0, 20, 60, BRONZE_D, LINE, 3),
        (260, 30),
    )
    clip("L3_S1Z5_Bolt", 2, children=[A("l3_s1z5_bolt", frames=1)])
    art("l3_s1z5_key", 200, 80, g(item_body(15), 0, 0, s=3.0), (100, 40))
    cx, cy = 445, 210
    key_in = A("l3_item15", cx + 20, cy + 20, scale=2.4)
    states = [
        St(
            "a1",
            1,
            [
                A("l3_s1z5_lock", cx, cy),
                C("L3_S1Z5_Bolt", "bolt", cx, cy + 10),
                hit("hitMc", cx - 70, cy - 70, 140, 150),
            ],
        ),
        St(
            "a2",
            10,
            [
                A("l3_s1z5_lock", cx, cy),
                A(
                    "l3_item15",
                    keys=[
                        K(1, 640, 320, scale=2.4),
                        K(6, cx + 20, cy + 20, scale=2.4),
                        K(10, cx + 20, cy + 20, False, scale=2.4, rotation=90),
                    ],
                ),
            ],
            stop=False,
        ),
        St("a3", 1, [A("l3_s1z5_lock", cx, cy), dict(key_in, rotation=90)]),
    ]
    # the keyhole itself is drawn on the door leaves (m10), so it goes when they open
    zoom(1, 5, KEYHOLE[:2], KEYHOLE[2:], None, states, "l3_cu_wall")

    # 1.6: a cat on its plinth, one eye missing; with the green gem the plinth's drawer opens.
    w, h = 220, 340
    plinth = rect(10, 230, 200, 110, STONE, LINE, 3, rx=6)
    shut = (
        rect(50, 262, 120, 46, STONE_D, LINE, 2, rx=4)
        + circ(76, 285, 6, GOLD, LINE, 1.5)
        + circ(144, 285, 6, GOLD, LINE, 1.5)
    )
    cat = g(
        path(
            "M-40 130 Q-62 40 -30 -4 L-44 -70 L-14 -34 L14 -34 L44 -70 L30 -4 Q62 40 40 130 Z",
            "#2a2a30",
            LINE,
            3,
        )
        + path("M40 122 Q90 118 80 60", None, "#2a2a30", 12)
        + rect(-20, 40, 40, 10, GOLD, LINE, 2, rx=3),
        110,
        100,
    )
    eye_l = path("M82 94 Q94 84 106 94 Q94 102 82 94 Z", "#5cd68a", LINE, 1.5)
    eye_r_empty = path("M114 94 Q126 84 138 94 Q126 102 114 94 Z", "#0a0a0a", LINE, 1.5)
    eye_r = path("M114 94 Q126 84 138 94 Q126 102 114 94 Z", "#5cd68a", LINE, 1.5)
    # open, the drawer comes out of its dark hole, its knobs clear of the knife it holds
    drawer = (
        rect(50, 262, 120, 46, "#1a0e04", LINE, 2, rx=4)
        + rect(40, 286, 140, 54, WOOD, LINE, 2, rx=3)
        + rect(48, 290, 124, 28, "#3a2410", None, rx=2)
        + circ(66, 330, 5, GOLD, LINE, 1.5)
        + circ(154, 330, 5, GOLD, LINE, 1.5)
    )
    o = Thing(
        "s1z6",
        w,
        h + 20,
        {
            "closed": plinth + shut + cat + eye_l + eye_r_empty,
            "open": plinth + cat + eye_l + eye_r + drawer,
        },
        0.42,
    )
    x, y = 330, 40
    target_zoom(
        1,
        6,
        o,
        (x, y),
        (640, 248),
        (20, 0, 180, 230),
        [flying(5, 620, 320, x + 126, y + 94, 6)],
        item=6,
        item_at=(110, 300),
        backdrop="l3_cu_wall",
        view_item_scale=0.4,
    )

    # 1.7: a box on the ledge; its lock counts birds and fish.
    w, h = 300, 200

    def icons(i, cx, cy):
        return g(animal(1 if i == 0 else 2, 22), cx, cy)

    front = (
        rect(70, 96, 160, 70, STONE_L, LINE, 2, rx=8)
        + g(animal(1, 14), 112, 116)
        + g(animal(2, 14), 188, 116)
        + glyph_windows(2, 112, 146, 76, 12)
    )
    o = Thing(
        "s1z7",
        w,
        h + 60,
        {
            "closed": g(chest(w, h, SAND_L, SAND_D, trim=LAPIS, kind="painted") + front, 0, 60),
            "open": g(chest_open(w, h, SAND_L, SAND_D, trim=LAPIS, kind="painted") + front, 0, 60),
        },
        0.36,
    )
    xs, y = lock_plate_art("l3_s1z7_lock", icons, LEVEL.dials("1.7"))
    lock_zoom(
        1,
        7,
        o,
        (250, 80),
        (612, 96),
        "l3_s1z7_lock",
        dials_at("L3_DialDigit10", xs, y),
        LEVEL.offered("1.7"),
        (150, 96),
        (70, 156, 160, 70),
    )

    # 1.8: a small box with three gem sockets; it holds the casket.
    w, h = 260, 170
    front = glyph_windows(3, 80, 112, 50, 15, None, "#3a2a1c")
    o = Thing(
        "s1z8",
        w,
        h + 50,
        {
            "closed": g(chest(w, h, "#8e6a44", "#5a4028", trim=GOLD, kind="casket") + front, 0, 50),
            "open": g(
                chest_open(w, h, "#8e6a44", "#5a4028", trim=GOLD, kind="casket") + front, 0, 50
            ),
        },
        0.34,
    )
    xs, y = lock_plate_art("l3_s1z8_lock", None, LEVEL.dials("1.8"))
    lock_zoom(
        1,
        8,
        o,
        (270, 130),
        (268, 325),
        "l3_s1z8_lock",
        dials_at("L3_DialGem", xs, y),
        LEVEL.offered("1.8"),
        (130, 80),
        (50, 140, 160, 50),
        backdrop="l3_cu_floor",
    )

    # m9, the seal on the door, turns and sinks; m10, the leaves, open on daylight.
    sx, sy = SEAL_C
    seal = circ(0, 0, 38, GOLD, LINE, 3) + circ(0, 0, 30, None, GOLD_D, 2) + g(sky(1, 22), 0, 0)
    art("l3_seal", 90, 90, g(seal, 45, 45), (45, 45))
    art("l3_seal_hole", 90, 90, circ(45, 45, 36, "#2a1a0c", LINE, 2), (45, 45))
    clip(
        "L3_Seal",
        14,
        {"a1": 1, "a2": 2, "a3": 14},
        [
            A("l3_seal", sx, sy, frames=1),
            A(
                "l3_seal",
                frames=(2, 13),
                keys=[
                    K(2, sx, sy, rotation=0),
                    K(8, sx, sy, rotation=180),
                    K(13, sx, sy + 30, False, rotation=270, alpha=0, scale=0.6),
                ],
            ),
        ],
        stops=[1, 14],
    )
    dx, dy, dw, dh = DOOR
    kx, ky = KEYHOLE[0] + KEYHOLE[2] / 2, KEYHOLE[1] + KEYHOLE[3] / 2
    leaf = (
        lambda: rect(0, 0, dw / 2, dh, BRONZE, LINE, 3)
        + rect(10, 14, dw / 2 - 20, dh - 28, None, BRONZE_D, 2)
        + "".join(circ(dw / 4, 40 + i * 55, 5, GOLD, LINE, 1.2) for i in range(5))
    )
    art("l3_leaf_l", dw / 2, dh, leaf())
    art("l3_leaf_r", dw / 2, dh, leaf())
    art(
        "l3_daylight",
        dw,
        dh,
        lingrad("day", "#fff8d8", "#ffd98a")
        + rect(0, 0, dw, dh, "url(#day)", None)
        + path(
            "M0 %s Q%s %s %s %s L%s %s Z"
            % (f(dh), f(dw / 2), f(dh * 0.7), f(dw), f(dh), f(dw), f(dh)),
            "#e8c070",
            None,
        ),
    )
    art("l3_rays", 400, 400, glow(200, 200, 200, "#fff4c0", 0.8, "rays"), (200, 200))
    clip(
        "L3_Door",
        20,
        {"a1": 1, "a2": 2, "a3": 19, "a4": 20},
        [
            A("l3_daylight", dx, dy, frames=(2, 20)),
            A(
                "l3_rays",
                frames=(2, 20),
                keys=[
                    K(2, dx + dw / 2, dy + dh / 2, alpha=0, scale=0.3),
                    K(19, dx + dw / 2, dy + dh / 2, False, scale=1.2),
                ],
            ),
            A("l3_leaf_l", dx, dy, frames=1),
            A("l3_leaf_r", dx + dw / 2, dy, frames=1),
            A("l3_s1z5_lock", kx, ky, scale=0.17, frames=1),
            A(
                "l3_s1z5_lock",
                frames=(2, 8),
                keys=[K(2, kx, ky, scale=0.17), K(8, kx + 40, ky, False, scale=0.17, alpha=0)],
            ),
            A(
                "l3_leaf_l",
                frames=(2, 20),
                keys=[K(2, dx, dy, scale=[1, 1]), K(19, dx, dy, False, scale=[0.12, 1])],
            ),
            A(
                "l3_leaf_r",
                frames=(2, 20),
                keys=[
                    K(2, dx + dw / 2, dy, scale=[1, 1]),
                    K(19, dx + dw - dw * 0.06, dy, False, scale=[0.12, 1]),
                ],
            ),
        ],
        stops=[1, 19, 20],
    )

    frame = (
        wall_shadow(DOOR[0] - 16, DOOR[1] - 22, DOOR[2] + 32, DOOR[3] + 22, rx=6, d=6)
        + surface(DOOR[0] - 16, DOOR[1] - 22, DOOR[2] + 32, DOOR[3] + 22, SAND_D, "stone", 6, 4)
        + wall_shadow(DOOR[0] - 30, DOOR[1] - 40, DOOR[2] + 60, 26, rx=4, d=5)
        + surface(DOOR[0] - 30, DOOR[1] - 40, DOOR[2] + 60, 26, SAND_L, "stone", 4, 3)
        + rect(DOOR[0], DOOR[1], DOOR[2], DOOR[3], "#2a1a0c", None)
    )
    decor = (
        frame
        + ledge(600, 180, 130, 12)
        + rect(262, 398, 96, 6, STONE_D, None)
        + g(lamp_body, 88, 88, s=0.32)
    )
    # The lamp of 1.3 has no scene view: the scene's overlay LampMc shows it lit once the oil
    # is in.
    art(
        "l3_s1z3_lit_v",
        800,
        480,
        glow(165, 125, 60, "#ffd27a", 0.6, "lampv") + g(flame, 88, 88, s=0.32),
    )
    clip("L3_LampMc", 2, {"a1": 1, "a2": 2}, [A("l3_s1z3_lit_v", frames=2)], stops=[1, 2])
    jar, jar_at = set_back("amphora", 588, 0.54, "#8a5a40")
    scene(
        1,
        room(decor + jar, torches=TORCHES[1]),
        decor=[jar_at] + [torch_at(*t) for t in TORCHES[1]],
        under=[
            C("L3_Door", "m10"),
            C("L3_Seal", "m9"),
            C("L3_BoltMc", "BoltMc"),
            C("L3_LampMc", "LampMc"),
        ],
    )


# ----------------------------------------------------------------------------- scene 2
# The scribes' wall: the well 2.1, the wheels 2.2, the arrow chest 2.3, the number chest
# 2.4, the mosaic 2.5 and the sunbeam 2.6.


def make_scene2():
    doc("scene2")
    # 2.1: a well whose winch lacks its handle; cranked, the bucket comes up with the beetle.
    w, h = 300, 300
    well = (
        ell(150, 230, 130, 40, "#2a1a0c", LINE, 3)
        + rect(20, 230, 260, 60, STONE, LINE, 3)
        + ell(150, 290, 130, 14, STONE_D, None)
        + rect(30, 60, 16, 180, WOOD, LINE, 2)
        + rect(254, 60, 16, 180, WOOD, LINE, 2)
        + rect(40, 80, 220, 22, WOOD_D, LINE, 2, rx=10)
        + rect(259, 80, 22, 22, IRON, LINE, 2, rx=2)
        + rect(265, 86, 10, 10, "#1a0e04", None)
    )
    rope_down = line(150, 102, 150, 220, LINEN_D, 3)
    bucket = (
        lambda yy: rect(122, yy, 56, 46, WOOD, LINE, 2, rx=4)
        + line(122, yy + 12, 178, yy + 12, IRON, 3)
        + path("M122 %s Q150 %s 178 %s" % (f(yy), f(yy - 26), f(yy)), None, IRON, 3)
    )
    handle = rect(268, 86, 40, 10, IRON_L, LINE, 2, rx=4) + rect(
        298, 70, 12, 40, WOOD, LINE, 2, rx=4
    )
    o = Thing(
        "s2z1",
        w + 20,
        h,
        {
            "closed": well + rope_down,
            "open": well + line(150, 102, 150, 130, LINEN_D, 3) + bucket(130) + handle,
        },
        0.42,
    )
    x, y = 240, 70
    target_zoom(
        2,
        1,
        o,
        (x, y),
        (115, 276),
        (20, 60, 290, 230),
        [flying(12, 620, 320, x + 290, y + 90, 6)],
        item=13,
        item_at=(150, 150),
        backdrop="l3_cu_floor",
        view_item_scale=0.45,
    )

    # 2.2: two wheels and an empty axle; with the cog on, the lever turns them and a panel rises
    # on four glyphs.
    w, h = 360, 280
    wall = plate(0, 0, w, h, SAND_L, SAND_D)
    clue = rect(40, 24, 280, 84, "#2a1a0c", LINE, 2, rx=6) + glyph_windows(
        4, 80, 66, 66, 26, [glyph(k, 20) for k in GLYPHS_1_1]
    )
    cover = rect(36, 20, 288, 92, STONE, LINE, 3, rx=6) + line(50, 66, 310, 66, STONE_D, 2)
    gears = cog(90, 190, 50, 12, BRONZE, 8) + cog(270, 190, 50, 12, BRONZE, 8)
    axle = circ(180, 190, 10, "#2a1a0c", LINE, 2)
    mid = cog(180, 190, 38, 10, BRONZE_L, 7)
    lever_up = (
        rect(317, 130, 16, 72, IRON, LINE, 2, rx=4)
        + circ(325, 126, 15, CARNELIAN, LINE, 2.5)
        + circ(320, 121, 5, "#f0a08a", None)
    )
    lever_down = (
        rect(317, 198, 16, 72, IRON, LINE, 2, rx=4)
        + circ(325, 266, 15, CARNELIAN, LINE, 2.5)
        + circ(320, 261, 5, "#f0a08a", None)
    )
    o = Thing(
        "s2z2",
        w,
        h,
        {
            "closed": wall + cover + gears + axle + lever_up,
            "cog": wall + cover + gears + mid + lever_up,
            "open": wall + clue + gears + mid + lever_down,
        },
        0.36,
    )
    x, y = 220, 70
    states = [
        St("a1", 1, [o.at("closed", x, y), hit("hitMc", x + 20, y + 120, 290, 140)]),
        St(
            "a2",
            8,
            o.fade("closed", "cog", x, y, 8) + [flying(8, 620, 320, x + 180, y + 190, 6)],
            stop=False,
        ),
        St("a3", 1, [o.at("cog", x, y), hit("clickmc", x + 300, y + 100, 50, 120)]),
        St(
            "a4",
            12,
            o.fade("cog", "open", x, y, 12)
            + [
                A(
                    "l3_s2z2_cover",
                    keys=[K(1, x + 36, y + 20), K(12, x + 36, y - 70, False, alpha=0)],
                )
            ],
            stop=False,
        ),
        St("a5", 1, [o.at("open", x, y)]),
    ]
    art("l3_s2z2_cover", 288, 92, g(cover, -36, -20))
    zoom(
        2,
        2,
        (260, 100),
        (w * 0.36, h * 0.36),
        [[o.view("closed")], [o.view("cog")], [o.view("open")]],
        states,
        "l3_cu_wall",
    )

    # 2.3: a chest whose lock turns three arrows; it holds the sealed jar.
    w, h = 340, 200
    # the marks on the chest and above the dials point nowhere: only the dials show arrows
    front = glyph_windows(3, 120, 140, 50, 15, [mark(7, LAPIS_D)] * 3)
    o = Thing(
        "s2z3",
        w,
        h + 60,
        {
            "closed": g(chest(w, h, "#9a7a56", "#6a5038", trim=LAPIS, kind="cedar") + front, 0, 60),
            "open": g(
                chest_open(w, h, "#9a7a56", "#6a5038", trim=LAPIS, kind="cedar") + front, 0, 60
            ),
        },
        0.4,
    )
    xs, y = lock_plate_art(
        "l3_s2z3_lock", lambda i, cx, cy: g(mark(9, STONE_D), cx, cy), LEVEL.dials("2.3")
    )
    lock_zoom(
        2,
        3,
        o,
        (230, 110),
        (266, 296),
        "l3_s2z3_lock",
        dials_at("L3_DialArrow", xs, y),
        LEVEL.offered("2.3"),
        (170, 90),
        (90, 170, 160, 60),
        backdrop="l3_cu_floor",
    )

    # 2.4: a chest with three number wheels; it holds the bronze key.
    front = glyph_windows(3, 120, 140, 50, 15)
    o = Thing(
        "s2z4",
        w,
        h + 60,
        {
            "closed": g(chest(w, h, STONE, STONE_D, trim=CARNELIAN, kind="shrine") + front, 0, 60),
            "open": g(
                chest_open(w, h, STONE, STONE_D, trim=CARNELIAN, kind="shrine") + front, 0, 60
            ),
        },
        0.4,
    )
    xs, y = lock_plate_art(
        "l3_s2z4_lock", lambda i, cx, cy: circ(cx, cy, 8, CARNELIAN, LINE, 2), LEVEL.dials("2.4")
    )
    lock_zoom(
        2,
        4,
        o,
        (230, 110),
        (446, 296),
        "l3_s2z4_lock",
        dials_at("L3_DialDigit9", xs, y),
        LEVEL.offered("2.4"),
        (170, 90),
        (90, 170, 160, 60),
        backdrop="l3_cu_floor",
    )

    # 2.5: the mosaic under sand; swept, its tiles swap with their neighbours until the boat
    # is whole, and a niche below opens on the pouch.
    bw, bh = TILE * 3, TILE * 2
    fr = rect(-16, -16, bw + 32, bh + 32, SAND_D, LINE, 4, rx=8) + rect(
        -6, -6, bw + 12, bh + 12, "#5a3a18", None
    )
    niche = rect(bw / 2 - 60, bh + 26, 120, 56, "#2a1a0c", LINE, 3, rx=6)
    niche_shut = rect(bw / 2 - 60, bh + 26, 120, 56, STONE, LINE, 3, rx=6) + line(
        bw / 2 - 50, bh + 54, bw / 2 + 50, bh + 54, STONE_D, 2
    )
    sand = path(
        "M-6 %s Q60 30 120 70 Q200 10 260 60 Q300 20 %s 40 L%s %s Z"
        % (f(bh + 6), f(bw + 6), f(bw + 6), f(bh + 6)),
        "#e2c48a",
        "#b89050",
        2,
    ) + rect(-6, 40, bw + 12, bh - 34, "#e2c48a", None)
    for i in range(14):
        sand += circ(20 + (i * 47) % (bw - 20), 70 + (i * 31) % (bh - 70), 3, "#c8a468", None)

    def look(body):
        return g(fr + body, 16, 16)

    o = Thing(
        "s2z5",
        bw + 32,
        bh + 100,
        {
            "closed": look(mosaic_arrangement(MOSAIC_START) + sand + niche_shut),
            "board": look(mosaic_arrangement(MOSAIC_START) + niche_shut),
            "whole": look(mosaic_arrangement(MOSAIC_GOAL) + niche_shut),
            "open": look(mosaic_arrangement(MOSAIC_GOAL) + niche),
        },
        0.44,
    )
    art("l3_s2z5_sand", bw + 32, bh + 100, look(sand))
    x, y = 270, 58
    bx, by = x + 16, y + 16
    tiles = [
        C("L3_Tile", "m%d" % (p + 1), bx + (p % 3) * TILE + GAP / 2, by + (p // 3) * TILE + GAP / 2)
        for p in range(6)
    ]
    states = [
        St("a1", 1, [o.at("closed", x, y), hit("hitMc", x + 30, y + 30, bw - 28, bh - 28)]),
        St(
            "a2",
            10,
            [
                o.at("board", x, y),
                A("l3_s2z5_sand", keys=[K(1, x, y), K(10, x + 60, y + 40, False, alpha=0)]),
                A(
                    "l3_item3",
                    keys=[
                        K(1, x + 60, y + 80, scale=2, rotation=-20),
                        K(4, x + 280, y + 120, scale=2, rotation=20),
                        K(7, x + 80, y + 170, scale=2, rotation=-20),
                        K(10, x + 300, y + 200, False, scale=2, alpha=0),
                    ],
                ),
            ],
            stop=False,
        ),
        St("a3", 1, [o.at("board", x, y, keys=None)] + tiles),
        St(
            "a4",
            10,
            [
                o.at("whole", x, y),
                A(
                    "l3_s2z5_glow",
                    keys=[K(1, x, y, alpha=0), K(5, x, y, alpha=1), K(10, x, y, False, alpha=0)],
                ),
                o.at(
                    "open",
                    x,
                    y,
                    keys=[K(6, x, y, alpha=0), K(10, x, y, False, alpha=1)],
                    frames=(6, 10),
                ),
            ],
            stop=False,
        ),
        St("a5", 1, [o.at("open", x, y), obj(4, x + 16 + bw / 2, y + 16 + bh + 54, 0.9)]),
    ]
    art(
        "l3_s2z5_glow",
        bw + 32,
        bh + 100,
        g(
            rect(-8, -8, bw + 16, bh + 16, None, "#fff2a0", 10, rx=8, extra=' opacity="0.8"'),
            16,
            16,
        ),
    )
    vs = o.vs
    views = [
        [o.view("closed")],
        [o.view("board")],
        [o.view("open"), obj(4, (16 + bw / 2) * vs, (16 + bh + 54) * vs, 0.4)],
    ]
    zoom(2, 5, (425, 80), ((bw + 32) * vs, (bh + 100) * vs), views, states, "l3_cu_wall")

    # 2.6: a sunbeam falls on an empty stand; the mirror throws it on a painting of four birds
    # above three fish.
    paint = plate(0, 0, 300, 200, "#e8c890", SAND_D)
    # The animals are drawn over the light the mirror throws, every one alike, so each
    # counts plainly.
    beasts = path("M16 116 q20 -8 40 0 t40 0 t40 0 t40 0 t40 0 t40 0 t40 0", None, LAPIS, 3)
    for i in range(COUNTS_1_7[0]):
        beasts += g(animal(1, 22), 50 + i * 66, 60)
    for i in range(COUNTS_1_7[1]):
        beasts += g(animal(2, 24, LAPIS_D), 80 + i * 70, 150)
    dark = rect(0, 0, 300, 200, "#1a1108", "#2a1a0c", 3, rx=10)
    stand = (
        rect(60, 200, 16, 130, WOOD, LINE, 2)
        + rect(30, 320, 76, 14, WOOD_D, LINE, 2, rx=4)
        + path("M44 200 L92 200 L86 188 L50 188 Z", BRONZE_D, LINE, 2)
    )
    mirror = g(
        circ(0, 0, 34, BRONZE, LINE, 3) + circ(0, 0, 26, "#f8e8c0", BRONZE_D, 2), 68, 156, rot=20
    )
    beam = (
        (
            '<defs><linearGradient id="sb" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#fff8d8" stop-opacity="0.85"/>'
            '<stop offset="1" stop-color="#fff0b0" stop-opacity="0.35"/></linearGradient></defs>'
        )
        + poly([(30, -30), (104, -30), (124, 180), (14, 180)], "url(#sb)", None, 0)
        + poly(
            [(48, -30), (86, -30), (96, 180), (40, 180)],
            "#fffbe8",
            None,
            0,
            extra=' opacity="0.35"',
        )
        + "".join(
            circ(
                30 + (i * 29) % 80,
                20 + (i * 47) % 150,
                1.6,
                "#ffffff",
                None,
                extra=' opacity="0.8"',
            )
            for i in range(9)
        )
    )
    reflect = poly(
        [(72, 150), (60, 164), (-134, 132), (-134, 26)], "#fff4c0", None, 0, ' opacity="0.5"'
    )
    w, h = 470, 340
    closed = g(paint + beasts + dark, 0, 10) + g(beam + stand, 340, 0)
    opened = (
        g(paint, 0, 10) + g(reflect, 340, 0) + g(beasts, 0, 10) + g(beam + stand + mirror, 340, 0)
    )
    o = Thing("s2z6", w, h, {"closed": closed, "open": opened}, 0.26)
    x, y = 170, 50
    target_zoom(
        2,
        6,
        o,
        (x, y),
        (605, 110),
        (300, 20, 170, 320),
        [flying(11, 640, 320, x + 408, y + 156, 6)],
    )

    # empty ledges: set back, so they do not read as bars to press
    decor = recede(ledge(400, 60, 210, 8) + ledge(600, 82, 130, 6))
    jar, jar_at = set_back("amphora", 690, 0.72, "#86583a")
    scene(
        2,
        room(decor + jar, torches=TORCHES[2], seed=5, view=2),
        decor=[jar_at] + [torch_at(*t) for t in TORCHES[2]],
    )


# ----------------------------------------------------------------------------- scene 3
# The burial chamber: the great chest 3.1, the sun relief 3.2, the sarcophagus 3.3, the
# loose stone 3.4, the curtain 3.5, the sky box 3.6 and the animal panel 3.7.

SARC = (300, 240, 230, 158)


def make_scene3():
    doc("scene3")
    # 3.1: the great chest with a beetle-shaped recess; it holds the bar and the great key.
    w, h = 420, 240
    recess = g(animal(5, 30, "#1a0e04"), w / 2, 150)
    beetle = g(animal(5, 30, LAPIS), w / 2, 150)
    o = Thing(
        "s3z1",
        w,
        h + 80,
        {
            "closed": g(
                chest(w, h, STONE, STONE_D, 80, GOLD, kind="great")
                + plate(w / 2 - 60, 100, 120, 100, STONE_L, STONE_D)
                + recess,
                0,
                80,
            ),
            "open": g(
                chest_open(w, h, STONE, STONE_D, 80, GOLD, kind="great")
                + plate(w / 2 - 60, 100, 120, 100, STONE_L, STONE_D)
                + beetle,
                0,
                80,
            ),
        },
        0.38,
    )
    x, y = 200, 70
    states = [
        St("a1", 1, [o.at("closed", x, y), hit("hitMc", x, y + 80, w, 240)]),
        St(
            "a2",
            10,
            o.fade("closed", "open", x, y, 10) + [flying(13, 620, 320, x + w / 2, y + 230, 6)],
            stop=False,
        ),
        St(
            "a3",
            1,
            [o.at("open", x, y), obj(14, x + 140, y + 150, 1.1), obj(15, x + 280, y + 150, 1.1)],
        ),
    ]
    vs = o.vs
    views = [
        [o.view("closed")],
        [o.view("open"), obj(14, 140 * vs, 150 * vs, 0.45), obj(15, 280 * vs, 150 * vs, 0.45)],
    ]
    zoom(3, 1, (110, 282), (w * vs, (h + 80) * vs), views, states, "l3_cu_floor")

    # 3.2: a sun relief with a round hollow; the sun disc sets it aglow and wakes the
    # sarcophagus (the glowing channel runs down to it).
    w, h = 260, 260
    relief = plate(0, 0, w, h, SAND_L, SAND_D, 16)
    for a in range(0, 360, 30):
        relief += line(
            130 + 70 * math.cos(math.radians(a)),
            130 + 70 * math.sin(math.radians(a)),
            130 + 110 * math.cos(math.radians(a)),
            130 + 110 * math.sin(math.radians(a)),
            SAND_D,
            8,
        )
    hollow = circ(130, 130, 56, "#2a1a0c", LINE, 3)
    lit = glow(130, 130, 130, "#ffe27a", 0.8, "sun32") + g(sky(1, 54), 130, 130)
    o = Thing("s3z2", w, h, {"closed": relief + hollow, "open": relief + lit}, 0.42)
    x, y = 270, 60
    # the channel from the relief to the sarcophagus, in scene coordinates relative to 3.2's spot
    vx, vy = 270, 80
    sx, sy, sw_, sh_ = SARC
    ex, ey = sx - vx + sw_ / 2, sy + 38 - vy  # the top of the sarcophagus's lid in the room
    art(
        "l3_s3z2_channel",
        300,
        220,
        glow(ex, ey, 120, "#ffe27a", 0.5, "ch32")
        + path("M55 100 Q70 170 %s %s" % (f(ex), f(ey)), None, "#ffe27a", 6)
        + path("M55 100 Q70 170 %s %s" % (f(ex), f(ey)), None, "#fff8d0", 2),
    )
    states = [
        St("a1", 1, [o.at("closed", x, y), hit("hitMc", x + 20, y + 20, 220, 220)]),
        St(
            "a2",
            10,
            o.fade("closed", "open", x, y, 10) + [flying(9, 620, 320, x + 130, y + 130, 6)],
            stop=False,
        ),
        St("a3", 1, [o.at("open", x, y)]),
    ]
    views = [[o.view("closed")], [A("l3_s3z2_channel"), o.view("open")]]
    zoom(3, 2, (vx, vy), (w * 0.42, h * 0.42), views, states, "l3_cu_wall")

    # 3.3: the sarcophagus; awake, its lid slides off by itself: three gems lie on the collar.
    w, h = 460, 300
    box = rect(20, 120, 420, 170, STONE, LINE, 4, rx=10) + rect(
        34, 134, 392, 142, None, STONE_D, 2, rx=6
    )
    inside = rect(40, 110, 380, 60, "#2a1a0c", LINE, 2, rx=20)
    mummy = path("M70 150 Q60 116 110 112 L360 112 Q410 116 400 150 Z", LINEN, LINE, 3) + path(
        "M110 130 Q160 120 210 130 M250 132 Q300 122 350 132", None, LINEN_D, 2
    )
    collar = path("M150 120 Q230 170 310 120", None, GOLD, 12) + "".join(
        g(gem(k, 16), 190 + i * 40, 132 + (8 if i == 1 else 0)) for i, k in enumerate(GEMS_1_8)
    )
    lid = (
        rect(10, 60, 440, 70, SAND_L, LINE, 4, rx=30)
        + path("M130 95 L400 95", None, SAND_D, 3)
        + g(animal(1, 26, SAND_D), 260, 95)
        + path("M20 95 Q20 58 70 58 L100 58 L100 132 L70 132 Q20 132 20 95 Z", LAPIS, LINE, 3)
        + "".join(line(24 + i * 0, 70 + i * 12, 100, 70 + i * 12, GOLD, 4) for i in range(6))
        + ell(72, 95, 22, 28, GOLD_L, LINE, 3)
        + circ(64, 88, 3, LINE, None)
        + circ(80, 88, 3, LINE, None)
        + line(72, 92, 72, 102, LINE, 2)
        + line(66, 108, 78, 108, LINE, 2)
    )
    o = Thing("s3z3", w, h, {"closed": box + lid, "open": box + inside + mummy + collar}, 0.5)
    art("l3_s3z3_lid", w, 140, lid)
    x, y = 180, 60
    states = [
        St("a1", 1, [o.at("closed", x, y)]),
        St(
            "a2",
            14,
            [
                o.at("open", x, y),
                A(
                    "l3_s3z3_lid",
                    keys=[K(1, x, y), K(14, x + 300, y + 40, False, rotation=12, alpha=0.2)],
                ),
            ],
            stop=False,
        ),
        St("a3", 1, [o.at("open", x, y)]),
    ]
    zoom(
        3,
        3,
        (300, 248),
        (w * 0.5, h * 0.5),
        [[o.view("closed")], [o.view("open")]],
        states,
        "l3_cu_floor",
    )

    # 3.4: a stone with a bronze ring; pulled, it slides out on three carved arrows.
    w, h = 260, 220
    wall = plate(0, 0, w, h, SAND, SAND_D)
    stone = (
        rect(40, 40, 180, 140, STONE_L, LINE, 3, rx=6)
        + circ(130, 110, 22, None, BRONZE, 8)
        + circ(130, 88, 6, BRONZE_D, LINE, 2)
    )
    hole = rect(40, 40, 180, 140, "#e8c890", LINE, 3, rx=6) + "".join(
        g(arrow(k, 24), 80 + i * 50, 110) for i, k in enumerate(ARROWS_2_3)
    )
    o = Thing("s3z4", w, h, {"closed": wall + stone, "open": wall + hole}, 0.36)
    art("l3_s3z4_stone", 180, 140, g(stone, -40, -40))
    x, y = 290, 80
    states = [
        St("a1", 1, [o.at("closed", x, y), hit("clickmc", x + 40, y + 40, 180, 140)]),
        St(
            "a2",
            10,
            [
                o.at("open", x, y),
                A(
                    "l3_s3z4_stone",
                    keys=[
                        K(1, x + 40, y + 40),
                        K(10, x + 40, y + 300, False, alpha=0.3, scale=1.15),
                    ],
                ),
            ],
            stop=False,
        ),
        St("a3", 1, [o.at("open", x, y)]),
    ]
    zoom(
        3,
        4,
        (560, 96),
        (w * 0.36, h * 0.36),
        [[o.view("closed")], [o.view("open")]],
        states,
        "l3_cu_wall",
    )

    # 3.5: a curtain tied up with a rope; cut, it falls from a tablet that counts 5, 4, 6.
    w, h = 340, 300
    tablet = plate(20, 30, 300, 240, "#e8c890", SAND_D)
    for i, n in enumerate(DIGITS_2_4):
        tablet += rect(40 + i * 94, 90, 84, 120, "#f4dca8", UMBER, 2, rx=6) + dots(
            n, 40 + i * 94, 90, 84, 120, 8
        )
    rod = rect(0, 10, w, 14, WOOD_D, LINE, 2, rx=6)
    curtain = (
        path("M10 24 L330 24 L320 290 Q170 300 20 290 Z", "#7a2a30", LINE, 3)
        + "".join(line(40 + i * 40, 30, 36 + i * 40, 286, "#5a1a20", 3) for i in range(8))
        + rect(150, 24, 40, 270, LINEN_D, LINE, 2)
        + rope_tie(170, 150)
    )
    o = Thing("s3z5", w, h, {"closed": tablet + rod + curtain, "open": tablet + rod}, 0.34)
    art("l3_s3z5_curtain", w, h, curtain)
    x, y = 260, 50
    states = [
        St("a1", 1, [o.at("closed", x, y), hit("hitMc", x + 20, y + 30, 300, 260)]),
        St(
            "a2",
            10,
            [
                o.at("open", x, y),
                A("l3_s3z5_curtain", keys=[K(1, x, y), K(10, x, y + 280, False, alpha=0)]),
                flying(6, 620, 320, x + 170, y + 150, 5),
            ],
            stop=False,
        ),
        St("a3", 1, [o.at("open", x, y)]),
    ]
    zoom(
        3,
        5,
        (420, 80),
        (w * 0.34, h * 0.34),
        [[o.view("closed")], [o.view("open")]],
        states,
        "l3_cu_wall",
    )

    # 3.6: a night-blue box with three sky knobs; it holds the brush.
    w, h = 320, 200
    front = glyph_windows(3, 110, 140, 50, 15, None, "#26305a")
    o = Thing(
        "s3z6",
        w,
        h + 60,
        {
            "closed": g(chest(w, h, LAPIS_D, "#101a40", trim=GOLD, kind="starry") + front, 0, 60),
            "open": g(
                chest_open(w, h, LAPIS_D, "#101a40", trim=GOLD, kind="starry") + front, 0, 60
            ),
        },
        0.44,
    )
    xs, y = lock_plate_art(
        "l3_s3z6_lock", lambda i, cx, cy: circ(cx, cy, 9, GOLD, LINE, 2), LEVEL.dials("3.6")
    )
    lock_zoom(
        3,
        6,
        o,
        (240, 110),
        (570, 286),
        "l3_s3z6_lock",
        dials_at("L3_DialSky", xs, y),
        LEVEL.offered("3.6"),
        (160, 90),
        (80, 170, 160, 60),
        backdrop="l3_cu_floor",
    )

    # 3.7: a panel behind a stone cover; six animals pressed in the order of the shrine open
    # its drawer on the cog.
    w, h = 320, 340
    body = plate(0, 0, w, h, SAND_L, SAND_D, 14)
    cover = rect(24, 24, w - 48, 230, STONE, LINE, 3, rx=8) + g(animal(3, 30, STONE_D), w / 2, 140)
    holes = rect(24, 24, w - 48, 230, "#7a5a34", LINE, 3, rx=8)
    drawer_shut = rect(70, 270, 180, 50, STONE, LINE, 3, rx=4) + circ(160, 295, 7, GOLD, LINE, 2)
    drawer_open = rect(60, 270, 200, 62, "#2a1a0c", LINE, 3, rx=4)
    o = Thing(
        "s3z7",
        w,
        h,
        {
            "closed": body + cover + drawer_shut,
            "panel": body + holes + drawer_shut,
            "open": body + holes + drawer_open,
        },
        0.34,
    )
    x, y = 280, 50
    btns = [
        C("L3_Btn%d" % (i + 1), "c%d" % (i + 1), x + 28 + (i % 3) * 90, y + 40 + (i // 3) * 100)
        for i in range(6)
    ]
    press = (x + 24, y + 24, w - 48, 230)
    checks.BADGES[(3, 7)] = (
        (x + w - 48 - 15, y + 28 - 15, 30, 30),
        (press[0], press[1] - 12, press[2] + 16, press[3] + 12),
    )
    states = [
        St(
            "a1",
            1,
            [
                o.at("closed", x, y),
                badge_at(x + w - 48, y + 28),
                hit("clickmc", press[0], press[1] - 12, press[2] + 16, press[3] + 12),
            ],
        ),
        St("a2", 1, [o.at("panel", x, y)] + btns),
        St("a3", 10, o.fade("panel", "open", x, y, 10), stop=False),
        St("a4", 1, [o.at("open", x, y), obj(8, x + 160, y + 296)]),
    ]
    views = [[o.view("closed")], [o.view("open"), obj(8, 160 * 0.34, 300 * 0.34, 0.4)]]
    zoom(3, 7, (130, 90), (w * 0.34, h * 0.34), views, states, "l3_cu_wall")

    decor = recede(ledge(100, 70, 160, 8))
    offerings, offerings_at = set_back("basket", 735, 0.6)
    scene(
        3,
        room(decor + offerings, torches=TORCHES[3], seed=9, view=3),
        decor=[offerings_at] + [torch_at(*t) for t in TORCHES[3]],
    )


# ----------------------------------------------------------------------------- window pages
# A page fills the window's page area, 416 x 296.

PW, PH = 416, 296


def make_pages():
    doc("pages")

    def page(k, shut, opened, click, item, item_at, anim=()):
        art("l3_page%d_shut" % k, PW, PH, shut)
        art("l3_page%d_open" % k, PW, PH, opened)
        substates(
            "L3_Page%d" % k,
            [
                St("a1", 1, [A("l3_page%d_shut" % k), hit("clickmc", *click)]),
                St(
                    "a2",
                    10,
                    [
                        A(
                            "l3_page%d_shut" % k,
                            keys=[K(1, 0, 0, alpha=1), K(10, 0, 0, False, alpha=0)],
                        ),
                        A(
                            "l3_page%d_open" % k,
                            keys=[K(1, 0, 0, alpha=0), K(10, 0, 0, False, alpha=1)],
                        ),
                    ]
                    + list(anim),
                    stop=False,
                ),
                St("a3", 1, [A("l3_page%d_open" % k), obj(item, *item_at, scale=1.6)]),
            ],
        )

    # Page 1: the sealed jar; breaking the seal shows the oil flask inside.
    page(
        1,
        g(jar_body(), 120, 20, s=4.0),
        g(jar_body(True), 120, 20, s=4.0) + rect(196, 40, 56, 30, "#2a1a0c", None, rx=8),
        (160, 30, 200, 240),
        2,
        (330, 200),
    )
    # Page 2: the pouch; untied, it opens on the green gem.
    shut = g(item_body(4), 120, 10, s=4.2)
    opened = g(
        path("M20 30 Q8 44 14 56 Q22 64 32 64 Q42 64 50 56 Q56 44 44 30 Z", "#8a5a30", LINE, 2)
        + ell(32, 30, 14, 5, "#3a2410", LINE, 1.5)
        + path("M44 30 Q58 36 54 48", None, "#d8c090", 2.5),
        120,
        10,
        s=4.2,
    )
    page(2, shut, opened, (150, 40, 220, 240), 5, (330, 210))
    # Page 3: the casket; its lid lifts on the bronze mirror.
    shut = g(item_body(10), 80, 0, s=4.0)
    opened = g(
        rect(8, 28, 48, 28, WOOD, LINE, 2, rx=2)
        + rect(12, 30, 40, 10, "#2a1a0c", None)
        + path("M6 28 Q32 4 58 10 L58 16 Q32 10 8 28 Z", "#8e5a30", LINE, 2),
        80,
        0,
        s=4.0,
    )
    page(3, shut, opened, (100, 60, 240, 200), 11, (330, 190))


# ----------------------------------------------------------------------------- checks
# The kit's checks (the HUD, panel, tag, arrows, down button and the banner's band), and the
# zoom shots against the level file.


def check_layout():
    faults = checks.check_layout(pages=["L3_Page%d" % k for k in (1, 2, 3)])
    # The door's seal and leaves (1.9, 1.10) are bare scene animations, not zoom shots drawn.
    faults += [
        f
        for f in check_art(LEVEL)
        if f
        not in (
            "zoom shot 1.9 of the level file is not drawn",
            "zoom shot 1.10 of the level file is not drawn",
        )
    ]
    return faults


# ----------------------------------------------------------------------------- preview


def preview_items():
    ch = [R(800, 480, fill="#3a3f44")]
    for n in range(1, 16):
        x, y = 80 + ((n - 1) % 8) * 90, 80 + ((n - 1) // 8) * 150
        ch.append(R(72, 72, x=x - 36, y=y - 36, fill="#f0e8d8"))
        ch.append(A("l3_item%d" % n, x, y))
        ch.append(T("%d %s" % (n, ITEM_NAMES[n]), x - 45, y + 40, 90, 40, 12))
    preview("items", ch)
    ch = [R(800, 480, fill="#3a3f44")]
    for row, (sym, wrap) in enumerate(
        (
            ("L3_DialGlyph", 7),
            ("L3_DialArrow", 9),
            ("L3_DialDigit10", 11),
            ("L3_DialGem", 6),
            ("L3_DialSky", 4),
        )
    ):
        for fr in range(1, wrap):
            ch.append(C(sym, "d", 100 + (fr - 1) * 66, 40 + row * 80, start=fr, scale=0.8))
    for k in range(1, 7):
        ch.append(C("L3_Btn%d" % k, "b", 100 + (k - 1) * 90, 400, scale=0.8))
    preview("dials and panel buttons", ch)


def preview_door():
    """The scene-1 door as the exit plays: the seal turning, then the leaves opening."""
    for fr in (1, 8, 14):
        preview(
            "m9 frame %d" % fr,
            [A("l3_room1"), C("L3_Door", "d"), C("L3_Seal", "e", start=fr)] + SCENE_MOCK,
        )
    for fr in (10, 19):
        preview(
            "m10 frame %d" % fr,
            [A("l3_room1"), C("L3_Door", "d", start=fr), C("L3_Seal", "e", start=14)] + SCENE_MOCK,
        )


def main(argv):
    begin("l3", "L3")
    set_light(LIGHT, floor_y=FLOOR_Y)
    make_backdrops()
    make_dials()
    make_tiles()
    make_items()
    make_scene1()
    make_scene2()
    make_scene3()
    make_pages()
    preview_items()
    preview_pages(["L3_Page%d" % k for k in (1, 2, 3)])
    door = [C("L3_Door", "d"), C("L3_Seal", "e"), C("L3_BoltMc", "b")]
    for sc in (1, 2, 3):
        preview_scene(sc, under=door if sc == 1 else ())
    preview_door()
    return finish(
        argv,
        check_layout(),
        lambda: write_library(OUT, {"levelclip": build_level_clip(LEVEL.levelclip_description())}),
        OUT,
        "level3",
    )


if __name__ == "__main__":
    sys.exit(main(sys.argv))
