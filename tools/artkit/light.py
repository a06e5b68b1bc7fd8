"""Light, depth and material for room art.

One light per room: `set_light(Light(...))` before drawing a level's rooms, and every piece
drawn with the helpers below follows it: a gradient from the lit side, a darker edge on the
side away from it, a shadow cast away from it (soft on the floor under a standing prop,
offset on the wall behind a hanging one) and ambient occlusion where wall meets floor and
in the corners. Materials (wood grain, stone, plaster, metal, glass) are SVG patterns and
gradients laid over a base colour, so one pattern serves every colour of a material.

The helpers refer to gradients and patterns by id (`url(#qk_...)`); `defs_for(body)` gives
the definitions an art's body uses, and library.art() adds them to every art, so a drawing
never defines them itself. Everything is drawn into the SVG, rasterised once per scale like
any other art: a frame costs nothing more.

    set_light(Light(-0.6, -0.8, "#ffe9c0", warmth=0.6))   # from the top left, a warm lamp
    b = room_shell(wall, floor)                             # back wall, side walls, floor
    b += wall_shadow(300, 120, 80, 100) + surface(300, 120, 80, 100, OAK, "wood", rx=4)
    b += contact_shadow(520, 420, 120) + surface(520, 300, 120, 120, IRON, "metal")
"""
import math
import re

from .palette import LINE
from .svg import f, path, poly, rect

# ----------------------------------------------------------------------------- the light


class Light:
    """Where the light of a room comes from, as a direction (dx, dy) on the stage pointing
    towards it (normalised; (-0.6, -0.8) is a light at the top left), its colour, and its
    warmth 0..1 (how much of its colour tints what it lights; 0 is a neutral white)."""

    def __init__(self, dx=-0.6, dy=-0.8, colour="#fff1d0", warmth=0.5, strength=1.0):
        n = math.hypot(dx, dy) or 1.0
        self.dx, self.dy = dx / n, dy / n
        self.colour, self.warmth, self.strength = colour, max(0.0, min(1.0, warmth)), strength

    def towards(self, d):
        """The offset d units towards the light."""
        return self.dx * d, self.dy * d

    def away(self, d):
        """The offset d units away from the light: where shadows fall."""
        return -self.dx * d, -self.dy * d

    def highlight(self):
        """The colour of a lit face: white tinted by the light's colour as warm as it is."""
        return mix("#ffffff", self.colour, self.warmth)


LIGHT = [Light()]
# The room being drawn: whether its script set a light (the zoom builders then cast the
# shadows of its props) and where its floor meets the back wall.
ROOM = {"lit": False, "floor_y": None}


def set_light(light, floor_y=None):
    """Makes `light` the light every helper follows from now on (one per room); floor_y is
    where the room's floor meets its back wall (props standing there cast their shadow on
    the floor)."""
    LIGHT[0] = light
    ROOM["lit"], ROOM["floor_y"] = True, floor_y
    return light


def unset_light():
    """Back to no room light (a new library): props cast no shadows of their own."""
    LIGHT[0] = Light()
    ROOM["lit"], ROOM["floor_y"] = False, None


def light():
    return LIGHT[0]


def mix(c1, c2, t):
    """The colour t of the way from c1 to c2 (#rrggbb)."""
    a = [int(c1[i : i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i : i + 2], 16) for i in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def darker(c, t=0.35):
    return mix(c, "#000000", t)


def lighter(c, t=0.35):
    return mix(c, light().highlight(), t)


# ----------------------------------------------------------------------------- definitions
# Each is (id, function of the light returning its <defs> content). They depend on the
# light, so an art drawn after set_light() gets that light's gradients.


def _shade_def(lt):
    # Along the light: from the lit corner of a shape's box to the far one.
    x1, y1 = 0.5 + 0.5 * lt.dx, 0.5 + 0.5 * lt.dy
    x2, y2 = 0.5 - 0.5 * lt.dx, 0.5 - 0.5 * lt.dy
    s = lt.strength
    return (
        '<linearGradient id="qk_shade" x1="%s" y1="%s" x2="%s" y2="%s">'
        '<stop offset="0" stop-color="%s" stop-opacity="%s"/>'
        '<stop offset="0.45" stop-color="%s" stop-opacity="0"/>'
        '<stop offset="0.55" stop-color="#000" stop-opacity="0"/>'
        '<stop offset="1" stop-color="#000" stop-opacity="%s"/></linearGradient>'
        % (f(x1), f(y1), f(x2), f(y2), lt.highlight(), f(0.34 * s), lt.highlight(), f(0.36 * s))
    )


def _round_def(lt):
    # A sphere or a knob: a highlight towards the light, dark on the far rim.
    fx, fy = 0.5 + 0.28 * lt.dx, 0.5 + 0.28 * lt.dy
    return (
        '<radialGradient id="qk_round" cx="0.5" cy="0.5" r="0.55" fx="%s" fy="%s">'
        '<stop offset="0" stop-color="%s" stop-opacity="0.45"/>'
        '<stop offset="0.5" stop-color="%s" stop-opacity="0"/>'
        '<stop offset="0.7" stop-color="#000" stop-opacity="0"/>'
        '<stop offset="1" stop-color="#000" stop-opacity="0.38"/></radialGradient>'
        % (f(fx), f(fy), lt.highlight(), lt.highlight())
    )


def _fixed(body):
    return lambda lt: body


def _pool_def(lt):
    # The light's pool over a whole wall: brightest towards the light, in its colour.
    cx, cy = 0.5 + 0.42 * lt.dx, 0.5 + 0.42 * lt.dy
    return (
        '<radialGradient id="qk_pool" cx="%s" cy="%s" r="0.85">'
        '<stop offset="0" stop-color="%s" stop-opacity="%s"/>'
        '<stop offset="0.55" stop-color="%s" stop-opacity="0"/>'
        '<stop offset="1" stop-color="#000" stop-opacity="0.28"/></radialGradient>'
        % (f(cx), f(cy), lt.colour, f(0.12 + 0.18 * lt.warmth), lt.colour)
    )


_SOFT = (
    '<radialGradient id="qk_soft"><stop offset="0" stop-color="#000" stop-opacity="0.62"/>'
    '<stop offset="0.6" stop-color="#000" stop-opacity="0.3"/>'
    '<stop offset="1" stop-color="#000" stop-opacity="0"/></radialGradient>'
)
_AO = "".join(
    '<linearGradient id="qk_ao_%s" x1="%s" y1="%s" x2="%s" y2="%s">'
    '<stop offset="0" stop-color="#000" stop-opacity="0.42"/>'
    '<stop offset="1" stop-color="#000" stop-opacity="0"/></linearGradient>' % (k, *v)
    for k, v in {
        "up": (0, 1, 0, 0),
        "down": (0, 0, 0, 1),
        "left": (1, 0, 0, 0),
        "right": (0, 0, 1, 0),
    }.items()
)
_GLASS = (
    '<linearGradient id="qk_glass" x1="0" y1="0" x2="1" y2="1">'
    '<stop offset="0" stop-color="#fff" stop-opacity="0.05"/>'
    '<stop offset="0.28" stop-color="#fff" stop-opacity="0.05"/>'
    '<stop offset="0.3" stop-color="#fff" stop-opacity="0.45"/>'
    '<stop offset="0.36" stop-color="#fff" stop-opacity="0.12"/>'
    '<stop offset="0.42" stop-color="#fff" stop-opacity="0.35"/>'
    '<stop offset="0.46" stop-color="#fff" stop-opacity="0.04"/>'
    '<stop offset="1" stop-color="#000" stop-opacity="0.12"/></linearGradient>'
)


def _pattern(pid, w, h, body):
    return '<pattern id="%s" width="%s" height="%s" patternUnits="userSpaceOnUse">%s</pattern>' % (
        pid,
        f(w),
        f(h),
        body,
    )


def _specks(dots):
    """Specks of a material's pattern: (x, y, radius, colour, opacity) each."""
    return "".join(
        '<circle cx="%d" cy="%d" r="%s" fill="%s" fill-opacity="%s"/>' % (x, y, f(r), c, f(o))
        for x, y, r, c, o in dots
    )


# Material patterns: marks in black or white at low opacity, so the base colour under them
# stays the material's colour. Tiles are sized so their repeat does not catch the eye.
_WOOD = _pattern(
    "qk_wood",
    160,
    28,
    "".join(
        path(d, None, "#000", sw, ' stroke-opacity="%s"' % op)
        for d, sw, op in (
            ("M0 5 C40 2 80 9 120 5 S150 3 160 5", 1.2, 0.16),
            ("M0 12 C30 15 70 10 110 13 S145 15 160 12", 0.8, 0.12),
            ("M0 20 C50 17 90 24 130 20 S155 19 160 20", 1.4, 0.14),
            ("M0 25 C40 27 100 23 160 25", 0.6, 0.1),
        )
    )
    + '<ellipse cx="62" cy="16" rx="7" ry="2.6" fill="none" stroke="#000" stroke-opacity="0.12" '
    'stroke-width="1"/>'
    '<ellipse cx="62" cy="16" rx="3" ry="1" fill="#000" fill-opacity="0.1"/>',
)
_STONE = _pattern(
    "qk_stone",
    96,
    64,
    _specks(
        (
            (8, 9, 1.6, "#000", 0.2),
            (30, 21, 1.1, "#fff", 0.22),
            (52, 6, 2.2, "#000", 0.12),
            (71, 30, 1.3, "#000", 0.22),
            (88, 14, 1.8, "#fff", 0.16),
            (14, 40, 2.4, "#000", 0.1),
            (40, 52, 1.2, "#fff", 0.2),
            (63, 47, 1.7, "#000", 0.18),
            (84, 57, 1.1, "#000", 0.2),
            (22, 60, 1.5, "#fff", 0.14),
            (47, 33, 3.2, "#000", 0.07),
            (90, 40, 2.8, "#fff", 0.07),
        )
    )
    + '<path d="M2 30 l10 3 l7 -2 M58 18 l6 6 l9 1 M36 58 l8 -4" fill="none" stroke="#000" '
    'stroke-opacity="0.16" stroke-width="1"/>',
)
_PLASTER = _pattern(
    "qk_plaster",
    72,
    72,
    _specks(
        (
            (6, 10, 9, "#fff", 0.025),
            (40, 26, 12, "#000", 0.02),
            (60, 58, 10, "#fff", 0.025),
            (18, 54, 8, "#000", 0.02),
            (30, 5, 0.9, "#000", 0.18),
            (52, 12, 0.7, "#000", 0.16),
            (12, 34, 0.8, "#000", 0.15),
            (66, 40, 0.9, "#000", 0.14),
            (44, 66, 0.7, "#000", 0.16),
            (25, 44, 0.6, "#fff", 0.3),
        )
    ),
)
_METAL = _pattern(
    "qk_metal",
    120,
    6,
    "".join(
        '<line x1="%d" y1="%s" x2="%d" y2="%s" stroke="%s" stroke-opacity="%s" stroke-width="0.8"/>'
        % (x1, f(y), x2, f(y), c, f(o))
        for x1, x2, y, c, o in (
            (0, 120, 1, "#fff", 0.1),
            (10, 70, 3, "#000", 0.1),
            (50, 118, 4.5, "#fff", 0.08),
            (0, 40, 5.2, "#000", 0.07),
        )
    ),
)

DEFS = [
    ("qk_shade", _shade_def),
    ("qk_round", _round_def),
    ("qk_pool", _pool_def),
    ("qk_soft", _fixed(_SOFT)),
    ("qk_ao_", _fixed(_AO)),
    ("qk_glass", _fixed(_GLASS)),
    ("qk_wood", _fixed(_WOOD)),
    ("qk_stone", _fixed(_STONE)),
    ("qk_plaster", _fixed(_PLASTER)),
    ("qk_metal", _fixed(_METAL)),
]

MATERIALS = ("wood", "stone", "plaster", "metal", "glass")


def defs_for(body):
    """The <defs> an art's body needs for the kit's gradients and patterns it refers to
    ("" when none)."""
    if "url(#qk_" not in body:
        return ""
    out = [make(LIGHT[0]) for key, make in DEFS if "url(#" + key in body]
    return "<defs>%s</defs>" % "".join(out) if out else ""


def mat(name):
    """The fill of material `name`'s texture (to lay over a base colour)."""
    assert name in MATERIALS, name
    return "url(#qk_%s)" % name


# ----------------------------------------------------------------------------- shading


def shade_rect(x, y, w, h, rx=0):
    """The light's gradient over a rectangle: lit towards the light, dark away from it."""
    return rect(x, y, w, h, "url(#qk_shade)", None, rx=rx)


def shade_circ(cx, cy, r):
    """A round thing lit from the light's side."""
    return '<circle cx="%s" cy="%s" r="%s" fill="url(#qk_round)"/>' % (f(cx), f(cy), f(r))


def shade_path(d):
    return path(d, "url(#qk_shade)", None)


def far_edge(x, y, w, h, width=4, alpha=0.3):
    """A darker edge along the sides of a rectangle away from the light, and a thin lit one
    along the sides towards it."""
    lt = light()
    b = ""
    hl = lt.highlight()
    if abs(lt.dx) > 0.2:
        ex = x + w - width if lt.dx < 0 else x
        hx = x + 1 if lt.dx < 0 else x + w - 3
        b += rect(ex, y + 1, width, h - 2, "#000", None, extra=' fill-opacity="%s"' % f(alpha))
        b += rect(hx, y + 2, 2, h - 4, hl, None, extra=' fill-opacity="0.35"')
    if abs(lt.dy) > 0.2:
        ey = y + h - width if lt.dy < 0 else y
        hy = y + 1 if lt.dy < 0 else y + h - 3
        b += rect(x + 1, ey, w - 2, width, "#000", None, extra=' fill-opacity="%s"' % f(alpha))
        b += rect(x + 2, hy, w - 4, 2, hl, None, extra=' fill-opacity="0.35"')
    return b


def surface(x, y, w, h, fill, material=None, rx=0, sw=2, stroke=LINE, edge=True):
    """A lit solid face: its colour, its material's texture, the light's gradient, the far
    edge darker, and its outline."""
    b = rect(x, y, w, h, fill, None, rx=rx)
    if material:
        b += rect(x, y, w, h, mat(material), None, rx=rx)
    b += shade_rect(x, y, w, h, rx)
    if edge and w > 12 and h > 12:
        b += far_edge(x, y, w, h)
    return b + rect(x, y, w, h, None, stroke, sw, rx=rx)


def glass(x, y, w, h, rx=0):
    """Glass over what lies behind it: streaks of reflected light."""
    return rect(x, y, w, h, "url(#qk_glass)", None, rx=rx)


def contact_shadow(x, y, w, depth=None, alpha=1.0):
    """The soft shadow on the floor where a prop w wide meets it at (x .. x + w, y),
    stretched away from the light."""
    lt = light()
    d = depth or max(8.0, w * 0.12)
    ox = -lt.dx * d * 1.2
    extra = ' opacity="%s"' % f(alpha) if alpha != 1.0 else ""
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="url(#qk_soft)"%s/>' % (
        f(x + w / 2 + ox),
        f(y + d * 0.15),
        f(w * 0.62 + abs(ox) / 2),
        f(d),
        extra,
    )


def wall_shadow(x, y, w, h, rx=0, d=7, alpha=0.22):
    """The shadow a prop hanging at (x, y, w, h) casts on the wall behind it, away from the
    light, in three soft layers."""
    ox, oy = light().away(d)
    b = ""
    for i, grow in enumerate((4, 2, 0)):
        b += rect(
            x + ox - grow,
            y + oy - grow,
            w + 2 * grow,
            h + 2 * grow,
            "#000",
            None,
            rx=rx + grow,
            extra=' fill-opacity="%s"' % f(alpha * (0.3 + 0.35 * i)),
        )
    return b


def drop_shadow(shape_d, d=6, alpha=0.25):
    """The shadow of any outline (path data) on the wall behind it."""
    ox, oy = light().away(d)
    return '<path d="%s" transform="translate(%s %s)" fill="#000" fill-opacity="%s"/>' % (
        shape_d,
        f(ox),
        f(oy),
        f(alpha),
    )


def ao_floor(y, x0=0, x1=800, up=26, down=16):
    """Ambient occlusion along the line where wall meets floor at y."""
    return rect(x0, y - up, x1 - x0, up, "url(#qk_ao_up)", None) + rect(
        x0, y, x1 - x0, down, "url(#qk_ao_down)", None
    )


def ao_corner(x, y0, y1, side, width=34):
    """Ambient occlusion into a vertical corner at x (the wall's `side`, "left" or "right",
    darkens towards x)."""
    if side == "left":
        return rect(x, y0, width, y1 - y0, "url(#qk_ao_right)", None)
    return rect(x - width, y0, width, y1 - y0, "url(#qk_ao_left)", None)


def light_pool(x=0, y=0, w=800, h=480):
    """The light's pool over a wall or a whole view: brighter and tinted towards the light,
    falling off into the far corner."""
    return rect(x, y, w, h, "url(#qk_pool)", None)


# ----------------------------------------------------------------------------- depth
# A room view: the back wall between the side walls' edges, a ceiling line, the floor in
# perspective towards a vanishing point; the side walls show that the next wall lies round
# the corner (where the arrows lead).

BACK_X0, BACK_X1 = 146, 754  # the back wall's corners with the side walls
CEIL_Y = 26  # the ceiling line of the back wall
VANISH = (450, 250)  # the vanishing point of the floor and the side walls


def _toward(px, py, t):
    """The point t of the way from (px, py) to the vanishing point."""
    return px + (VANISH[0] - px) * t, py + (VANISH[1] - py) * t


def room_shell(
    wall,
    floor,
    floor_y=410,
    ceiling="#2a2420",
    wall_x0=BACK_X0,
    wall_x1=BACK_X1,
    ceil_y=CEIL_Y,
    side_shade=0.34,
    floor_lines="#000",
    skirting=None,
):
    """A room view in depth. wall(x, y, w, h) and floor(x, y, w, h) draw the wall's and the
    floor's material in a box (the side walls and the near floor are the same drawings,
    clipped and darkened); `ceiling` is the colour above the ceiling line; `skirting`
    (colour) draws a board along the foot of every wall. The floor gets boards or joints
    running towards the vanishing point; the side wall away from the light is darker."""
    lt = light()
    H = 480
    b = rect(0, 0, 800, H, ceiling, None)
    b += wall(0, 0, 800, floor_y)
    # the floor: drawn whole, then its joints towards the vanishing point
    b += floor(0, floor_y, 800, H - floor_y)
    for i in range(-6, 15):
        bx = wall_x0 + (wall_x1 - wall_x0) * i / 8.0
        # from the back wall's foot line outwards, away from the vanishing point
        t = (H - floor_y) / float(floor_y - VANISH[1])
        nx = bx + (bx - VANISH[0]) * t
        b += line_(bx, floor_y, nx, H, floor_lines, 1.4, 0.2)
    # the side walls: trapezoids from the stage's edges to the back wall's corners
    left = [
        (0, 0),
        (wall_x0, ceil_y),
        (wall_x0, floor_y),
        (0, floor_y + (floor_y - VANISH[1]) * wall_x0 / (VANISH[0] - wall_x0)),
    ]
    right = [
        (800, 0),
        (wall_x1, ceil_y),
        (wall_x1, floor_y),
        (800, floor_y + (floor_y - VANISH[1]) * (800 - wall_x1) / (wall_x1 - VANISH[0])),
    ]
    for pts, side in ((left, "left"), (right, "right")):
        cid = "qk_side_" + side
        x0 = min(p[0] for p in pts)
        x1 = max(p[0] for p in pts)
        clip = '<clipPath id="%s"><polygon points="%s"/></clipPath>' % (
            cid,
            " ".join("%s,%s" % (f(x), f(y)) for x, y in pts),
        )
        # the wall facing the light is the lit one
        facing = (side == "left" and lt.dx > 0) or (side == "right" and lt.dx < 0)
        dark = side_shade * (0.45 if facing else 1.0)
        b += clip + '<g clip-path="url(#%s)">%s%s</g>' % (
            cid,
            wall(x0, 0, x1 - x0, 480),
            rect(x0, 0, x1 - x0, 480, "#000", None, extra=' fill-opacity="%s"' % f(dark)),
        )
        b += poly(pts, None, "#000", 2, ' stroke-opacity="0.35"')
    # the ceiling band above the back wall and the corner lines
    b += poly([(0, 0), (800, 0), (wall_x1, ceil_y), (wall_x0, ceil_y)], ceiling, None)
    b += poly([(0, 0), (800, 0), (wall_x1, ceil_y), (wall_x0, ceil_y)], "url(#qk_ao_down)", None)
    b += line_(wall_x0, ceil_y, wall_x1, ceil_y, "#000", 2, 0.45)
    b += line_(wall_x0, ceil_y, wall_x0, floor_y, "#000", 2, 0.4) + line_(
        wall_x1, ceil_y, wall_x1, floor_y, "#000", 2, 0.4
    )
    if skirting:
        b += rect(wall_x0, floor_y - 12, wall_x1 - wall_x0, 12, skirting, None) + line_(
            wall_x0, floor_y - 12, wall_x1, floor_y - 12, "#000", 1.5, 0.4
        )
    # occlusion where the walls meet the floor and each other, the light's pool over it all
    b += ao_floor(floor_y, wall_x0, wall_x1)
    b += ao_corner(wall_x0, ceil_y, floor_y, "left") + ao_corner(wall_x1, ceil_y, floor_y, "right")
    b += rect(wall_x0, ceil_y, wall_x1 - wall_x0, 20, "url(#qk_ao_down)", None)
    return b + light_pool()


def line_(x1, y1, x2, y2, stroke, sw, opacity):
    return (
        '<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" stroke-opacity="%s"/>'
        % (f(x1), f(y1), f(x2), f(y2), stroke, f(sw), f(opacity))
    )


def depth_scale(z):
    """How much smaller a prop stands at depth z (0 against the back wall, 1 nearer, 2
    nearest): props in front are larger and lower."""
    return (1.0, 1.12, 1.25)[z]


def floor_y_at(z, floor_y=410):
    """Where a prop at depth z stands on the floor."""
    return (floor_y, floor_y + 26, floor_y + 50)[z]


def haze(x, y, w, h, colour="#000", alpha=0.12, rx=0):
    """Air between the eye and a prop set back: a veil over it."""
    return rect(x, y, w, h, colour, None, rx=rx, extra=' fill-opacity="%s"' % f(alpha))


def texture(x, y, w, h, material, rx=0):
    """Material `material`'s texture over a box (glass: its reflections)."""
    if material == "glass":
        return glass(x, y, w, h, rx)
    return rect(x, y, w, h, mat(material), None, rx=rx)


def textured_poly(pts, fill, material):
    """A polygon of colour `fill` with a material laid over it and shaded by the light."""
    return (
        poly(pts, fill, None)
        + poly(pts, mat(material), None)
        + poly(pts, "url(#qk_shade)", None)
        + poly(pts, None, LINE, 2)
    )


# ----------------------------------------------------------------------------- any drawing
# A drawing of any outline shaded by the light: its own silhouette (every painted pixel
# made white by the qk_white filter) masks the light's gradient and, shifted towards the
# light, cuts the far rim that is darkened.

_WHITE = (
    '<filter id="qk_white" x="0" y="0" width="1" height="1" color-interpolation-filters="sRGB">'
    '<feColorMatrix type="matrix" values="0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 0 0 0 1 0"/></filter>'
    '<filter id="qk_black" x="0" y="0" width="1" height="1" color-interpolation-filters="sRGB">'
    '<feColorMatrix type="matrix" values="0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0"/></filter>'
)
DEFS.append(("qk_white", _fixed(_WHITE)))


def lit(body, w, h, uid, rim=0.0, strength=1.0):
    """`body` (drawn in 0..w x 0..h) with the light's gradient over its silhouette, dark
    towards the side away from the light; uid makes its ids unique in the art. With `rim`
    (units), the far rim is darkened as well (a second mask: it costs a second pass when
    the art is rasterised, so only where a drawing needs it)."""
    b = '<g id="qk_b%s">%s</g>' % (uid, body)
    use = '<use href="#qk_b%s" filter="url(#qk_white)"/>' % uid
    m = (
        '<mask id="qk_m%s" maskUnits="userSpaceOnUse" x="0" y="0" width="%s" height="%s">%s</mask>'
        % (uid, f(w), f(h), use)
    )
    op = ' opacity="%s"' % f(strength) if strength != 1 else ""
    # the gradient and, along the box's sides away from the light, a darker band: both
    # through the one mask, so the object's own outline bounds them
    band = far_edge(0, 0, w, h, width=max(3.0, min(w, h) * 0.035), alpha=0.22)
    b += (
        m
        + '<g mask="url(#qk_m%s)"%s><rect width="%s" height="%s" fill="url(#qk_shade)"/>%s</g>'
        % (uid, op, f(w), f(h), band)
    )
    if rim:
        dx, dy = light().towards(rim)
        b += (
            '<mask id="qk_r%s" maskUnits="userSpaceOnUse" x="0" y="0" width="%s" height="%s">%s'
            '<use href="#qk_b%s" filter="url(#qk_black)" transform="translate(%s %s)"/></mask>'
            % (uid, f(w), f(h), use, uid, f(dx), f(dy))
        )
        b += (
            '<rect width="%s" height="%s" fill="#000" fill-opacity="0.28" mask="url(#qk_r%s)"/>'
            % (f(w), f(h), uid)
        )
    return b


def lit_at(body, x, y, w, h, uid, rim=0.0):
    """`body`, drawn in stage coordinates inside the box (x, y, w, h), shaded by the light
    over its own silhouette as lit() does: a prop standing in a room."""
    inner = '<g transform="translate(%s %s)">%s</g>' % (f(-x), f(-y), body)
    return '<g transform="translate(%s %s)">%s</g>' % (f(x), f(y), lit(inner, w, h, uid, rim))


def spot_shadow(x, y, w, h, floor_y=None, rx=6):
    """The shadow of a prop at (x, y, w, h): on the floor under it when it stands there
    (its foot within a few units of floor_y or below), else on the wall behind it."""
    if floor_y is not None and y + h >= floor_y - 8:
        return contact_shadow(x, y + h - 2, w)
    return wall_shadow(x, y, w, h, rx=rx, d=max(4.0, min(9.0, (w + h) / 40.0)))


# ----------------------------------------------------------------------------- small text
# Text on the stage must stand at least MIN_TEXT units tall (checks.py). A look drawn small
# in the room keeps its words as marks: a bar where each line of text was, in its colour,
# so the room view stays a small drawing of its close-up without type nobody can read.

MIN_TEXT, CAP = 12, 0.73
_TEXT = re.compile(r"<text ([^>]*)>([^<]*)</text>")


def _attr(attrs, name, default=None):
    m = re.search(r'\b%s="([^"]*)"' % name, attrs)
    return m.group(1) if m else default


def symbolic(body, scale, icons=None):
    """`body` as drawn at `scale`: every text too small there to read becomes a mark, or
    the symbol icons[words](cx, cy, h, fill) drawn h tall around (cx, cy) when given."""

    def mark(m):
        attrs, words = m.group(1), m.group(2)
        size = float(_attr(attrs, "font-size", "16"))
        if CAP * size * scale >= MIN_TEXT or not words.strip():
            return m.group(0)
        x, y = float(_attr(attrs, "x", "0")), float(_attr(attrs, "y", "0"))
        if icons and words.strip() in icons:
            h = min(MIN_TEXT * 1.4 / scale, size * 2.2)
            anchor = _attr(attrs, "text-anchor", "start")
            cx = (
                x
                if anchor == "middle"
                else x + (size * 0.3 * len(words) * (-1 if anchor == "end" else 1))
            )
            return icons[words.strip()](cx, y - size * CAP / 2, h, _attr(attrs, "fill", "#000"))
        w = max(size * 0.35, size * 0.62 * len(words.strip()))
        anchor = _attr(attrs, "text-anchor", "start")
        x0 = x - w / 2 if anchor == "middle" else (x - w if anchor == "end" else x)
        h = size * CAP
        return rect(
            x0,
            y - h,
            w,
            h,
            _attr(attrs, "fill", "#000"),
            None,
            rx=h * 0.3,
            extra=' fill-opacity="0.6"',
        )

    return _TEXT.sub(mark, body)


def recede(body, alpha=0.62):
    """Decor set back into the wall: drawn at part strength over what stands behind it, so
    its colours, outlines and highlights all lose contrast together and it reads as part of
    the room, not as something to press. A spot never goes through this."""
    return '<g opacity="%s">%s</g>' % (f(alpha), body if isinstance(body, str) else "".join(body))
