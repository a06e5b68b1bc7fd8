"""The kit's pieces: dial faces, containers that open (chests, doors, drawers), padlocks,
frames, furniture and the look-closer badge (the puzzle kinds' own pieces are in kinds/).

Containers are objects with a closed and an open look, in close-up size and (scaled by
`vs`) in the room view; see Obj and Looks. Their art is named <level>_<prefix>_<look>
(e.g. "l1_s1z5_closed", "l1_s1z5_open_v").
"""
from .library import art, art_name
from .palette import (
    BRASS,
    BRASS_D,
    INK,
    IRON,
    IRON_D,
    IRON_L,
    LINE,
    PAPER,
    PAPER_D,
    WOOD,
    WOOD_D,
    WOOD_L,
)
from .light import (
    ROOM,
    contact_shadow,
    drop_shadow,
    lit,
    shade_path,
    shade_rect,
    surface,
    symbolic,
    wall_shadow,
)
from .svg import circ, f, g, glow, line, path, rect, rivet
from .timeline import A, K

# Symbols for words too small to read in the room, by word (see light.symbolic); a level
# sets its own.
ICONS = {}


def punch_grid(x, y, w, h, holes, cols=4, rows=3, hole_fill=INK, paper=PAPER):
    """A card of cols x rows holes in reading order: punched where holes[i] is true,
    dashed rings elsewhere."""
    b = rect(x, y, w, h, paper, LINE, 2, rx=3)
    cw, ch = w / cols, h / rows
    for i in range(cols * rows):
        cx, cy = x + cw * (i % cols + 0.5), y + ch * (i // cols + 0.5)
        r = min(cw, ch) * 0.26
        if holes[i]:
            b += circ(cx, cy, r, hole_fill, LINE, 1.5)
        else:
            b += circ(cx, cy, r, "none", PAPER_D, 1.5, ' stroke-dasharray="3 2"')
    return b


# "Look closer": a small magnifier with a warm halo, drawn on a thing that opens into a
# nearer view at the first tap.
LOOK_R = 15


def look_badge(r=LOOK_R, gid="lk"):
    """The badge's drawing, 4r x 4r, its centre at (2r, 2r); gid names its gradient."""
    c = r * 2
    return (
        glow(c, c, r * 2, "#fff3b0", 0.8, gid)
        + circ(c, c, r, "#fffaf0", LINE, 2)
        + circ(c - r * 0.16, c - r * 0.16, r * 0.42, "#cfeaf0", LINE, 2.2)
        + line(c + r * 0.16, c + r * 0.16, c + r * 0.56, c + r * 0.56, LINE, r * 0.24)
    )


def make_look_badge():
    """Registers the badge art <level>_look (the zoom builders place it) in the current
    document."""
    return art(art_name("look"), LOOK_R * 4, LOOK_R * 4, look_badge(), (LOOK_R * 2, LOOK_R * 2))


def table(x, y, w, legs_to=410, wood=(WOOD_L, WOOD, WOOD_D)):
    """A table top at (x, y), w wide, its legs down to the floor line legs_to, in the wood
    tones (light, mid, dark), lit by the room's light: each face's gradient, the far edge
    darker, and its shadow on the floor between and round its feet."""
    light_, mid, dark = wood
    h = legs_to - y - 12
    b = contact_shadow(x - 4, legs_to, w + 8, depth=max(8.0, w * 0.06), alpha=0.85)
    for lx in (x + 8, x + w - 18):
        b += (
            rect(lx, y + 12, 10, h, dark, None)
            + shade_rect(lx, y + 12, 10, h)
            + rect(lx, y + 12, 10, h, None, LINE, 2)
        )
    # the shadow of the top on its own legs
    b += rect(x + 8, y + 22, w - 16, 6, "#000", None, extra=' fill-opacity="0.18"')
    return (
        b
        + surface(x, y, w, 14, light_, "wood")
        + surface(x + 4, y + 14, w - 8, 8, mid, "wood", sw=1.5, edge=False)
    )


def shelf(x, y, w, wood=(WOOD_L, WOOD, WOOD_D)):
    """A wall shelf on two brackets, its top at (x, y), lit by the room's light and casting
    its shadow on the wall."""
    light_, _, dark = wood
    brackets = [
        [(x + 10, y + 10), (x + 26, y + 10), (x + 10, y + 30)],
        [(x + w - 10, y + 10), (x + w - 26, y + 10), (x + w - 10, y + 30)],
    ]
    b = wall_shadow(x, y, w, 12, d=5, alpha=0.2)
    for pts in brackets:
        d = "M" + " L".join("%s %s" % (f(px), f(py)) for px, py in pts) + " Z"
        b += drop_shadow(d, d=4, alpha=0.2) + path(d, dark, LINE, 1.5) + shade_path(d)
    return b + surface(x, y, w, 10, light_, "wood")


def frame_kit(w, h, inner, col=BRASS, dark=BRASS_D):
    """A picture frame around `inner` (drawn in w x h): its moulding lit from the room's
    light, the far edge darker, the inner bevel in shadow."""
    return (
        surface(0, 0, w, h, col, None, rx=4, sw=3)
        + rect(10, 10, w - 20, h - 20, dark, LINE, 2)
        + shade_rect(10, 10, w - 20, h - 20)
        + g(inner, 16, 16)
        + rect(16, 16, w - 32, h - 32, None, LINE, 2)
    )


# ----------------------------------------------------------------------------- containers
# Every container is a base (what stays) and one moving part (lid, door or drawer front)
# with a pivot; its closed and open looks are the part at rest and at the end of its move.


def shaded(body, w, h, key):
    """An object's look lit by the room's light (as drawn when the room has none)."""
    return lit(body, w, h, key) if ROOM["lit"] else body


class Placed:
    """Placements of an object's closed and open looks, in a close-up or in the room view."""

    def look(self, key):
        """The art name of the look `key` ("closed", "open", "base", "part")."""
        return art_name("%s_%s" % (self.prefix, key))

    def closed(self, x, y):
        return A(self.look("closed"), x, y)

    def open(self, x, y):
        return A(self.look("open"), x, y)

    def view(self, key):
        """The look `key` in room-view size."""
        return A(self.look(key) + "_v")


class Obj(Placed):
    """An object w x h of a base and one moving part; vs scales its room-view looks."""

    def __init__(
        self,
        prefix,
        w,
        h,
        base,
        part,
        pivot,
        rest,
        moved,
        vs,
        closed_extra="",
        open_extra="",
        base_extra="",
        closed_base=None,
        moved_body=None,
        shade=True,
    ):
        """part: (w, h, body) with its pivot point `pivot`; rest/moved: (x, y, sx, sy) of the
        part's pivot in the object. The closed look is (closed_base or base) + closed_extra +
        the part at rest; the open look base + base_extra + the part moved (drawn as
        moved_body when given: a door's inner face) + open_extra. `shade` False leaves the
        looks unlit by the room's light (a part set flush in furniture drawn elsewhere)."""
        self.prefix, self.w, self.h, self.vs = prefix, w, h, vs
        self.pivot, self.rest, self.moved = pivot, rest, moved
        pw, ph, pbody = part
        art(self.look("part"), pw, ph, shaded(pbody, pw, ph, "p") if shade else pbody, pivot)

        def placed(pos, body=pbody):
            x, y, sx, sy = pos
            return g(g(body, -pivot[0], -pivot[1]), x, y, s=(sx, sy))

        looks = {
            "closed": (base if closed_base is None else closed_base) + closed_extra + placed(rest),
            "base": base + base_extra + open_extra,
            "open": base + base_extra + placed(moved, moved_body or pbody) + open_extra,
        }
        if shade:
            looks = {key: shaded(body, w, h, key) for key, body in looks.items()}
        for key, body in looks.items():
            art(self.look(key), w, h, body)
        for key in ("closed", "open"):
            art(self.look(key) + "_v", w * vs, h * vs, g(symbolic(looks[key], vs, ICONS), s=vs))

    def anim(self, x, y, n, delay=1):
        """Frames 1..n: the base, and the part moving from rest (still until `delay`) to moved."""
        (rx, ry, rsx, rsy), (mx, my, msx, msy) = self.rest, self.moved
        keys = [K(1, x + rx, y + ry, scale=[rsx, rsy])]
        if delay > 1:
            keys = [
                K(1, x + rx, y + ry, False, scale=[rsx, rsy]),
                K(delay, x + rx, y + ry, scale=[rsx, rsy]),
            ]
        return [
            A(self.look("base"), x, y),
            A(self.look("part"), keys=keys + [K(n, x + mx, y + my, False, scale=[msx, msy])]),
        ]


class Looks(Placed):
    """An object without a moving part: a closed and an open look; its animation is given
    by the zoom shot."""

    def __init__(self, prefix, w, h, closed, opened, vs, base=None):
        self.prefix, self.w, self.h, self.vs = prefix, w, h, vs
        closed, opened, base = (
            shaded(b, w, h, k) for b, k in ((closed, "c"), (opened, "o"), (base or closed, "b"))
        )
        for key, body in (("closed", closed), ("open", opened), ("base", base)):
            art(self.look(key), w, h, body)
        for key, body in (("closed", closed), ("open", opened)):
            art(self.look(key) + "_v", w * vs, h * vs, g(symbolic(body, vs, ICONS), s=vs))

    def anim(self, x, y, n, delay=1):
        """The base only: the zoom shot's own children animate."""
        return [A(self.look("base"), x, y)]


# The kinds of box a lock can be, so that no two locks of a room are the same box with
# another stripe: each has its own build and fittings over the common body and lid.
BOX_KINDS = (
    "chest",
    "toolbox",
    "strongbox",
    "casket",
    "crate",
    "sea_chest",
    "jewel_box",
    "signal_box",
    "ammo_box",
)


def box_dress(kind, w, h, lid_h, col, dark, trim=BRASS):
    """What a box of `kind` adds to the common body (front) and lid: (front, lid)."""
    top = lid_h
    front = lid = ""
    if kind == "toolbox":  # pressed steel: ribs along the front, latches, a carrying handle
        front += "".join(line(24, y, w - 24, y, dark, 2.5) for y in (top + 18, h - 34))
        for x in (w * 0.22, w * 0.78):
            front += rect(x - 10, top - 4, 20, 22, IRON_L, LINE, 2, rx=3) + circ(
                x, top + 10, 3, IRON, None
            )
        # the handle folded down on the lid
        d = "M%s %s L%s 8 L%s 8 L%s %s" % (
            f(w * 0.33),
            f(lid_h - 16),
            f(w * 0.37),
            f(w * 0.63),
            f(w * 0.67),
            f(lid_h - 16),
        )
        lid += path(d, None, LINE, 9) + path(d, None, IRON_L, 5)
    elif kind == "strongbox":  # riveted steel with corner plates and a heavy skid
        for x, y in ((4, top), (w - 34, top), (4, h - 34), (w - 34, h - 34)):
            front += (
                rect(x, y, 30, 30, IRON, LINE, 2, rx=3)
                + rivet(x + 8, y + 8, 2.5)
                + rivet(x + 22, y + 22, 2.5)
            )
        front += "".join(rivet(x, top + 6, 2.2) for x in range(44, int(w) - 40, 22))
        lid += "".join(rivet(x, lid_h - 20, 2.2) for x in range(20, int(w) - 16, 24))
    elif kind == "casket":  # a rounded lid on a small box with little feet
        lid += path(
            "M2 %s Q%s %s %s %s Z"
            % (f(lid_h - 12), f(w / 2), f(-lid_h * 0.5), f(w - 2), f(lid_h - 12)),
            col,
            LINE,
            3,
        ) + path(
            "M%s %s Q%s %s %s %s"
            % (f(w * 0.2), f(lid_h - 16), f(w / 2), f(lid_h * 0.1), f(w * 0.8), f(lid_h - 16)),
            None,
            trim,
            3,
        )
        front += "".join(rect(x, h - 10, 22, 10, trim, LINE, 2, rx=3) for x in (14, w - 36))
    elif kind == "crate":  # planks nailed to a frame, a diagonal brace
        front += "".join(
            line(24, y, w - 24, y, dark, 2) for y in range(int(top + 22), int(h - 24), 22)
        )
        front += line(26, h - 26, w - 26, top + 8, dark, 10) + line(
            26, h - 26, w - 26, top + 8, col, 6
        )
        lid += "".join(circ(x, lid_h / 2, 2.5, IRON_D, None) for x in (14, w - 14))
    elif kind == "sea_chest":  # rope handles at its ends, a painted band
        for x in (-6, w - 10):
            front += path("M%s %s q8 -14 16 0" % (f(x), f(top + 40)), None, "#c9a86a", 6)
        front += rect(24, top + 8, w - 48, 10, PAPER, None, extra=' opacity="0.5"')
    elif kind == "jewel_box":  # bosses along the lid, a scalloped apron
        lid += "".join(
            circ(x, lid_h * 0.45, 5, trim, LINE, 1.5) for x in range(26, int(w) - 20, 34)
        )
        front += "".join(
            path("M%s %s q10 12 20 0" % (f(x), f(h - 24)), None, trim, 3)
            for x in range(22, int(w) - 40, 20)
        )
    elif kind == "signal_box":  # a hooded steel box with a vent and a pipe at its side
        front += "".join(
            line(w - 60, y, w - 28, y, dark, 3) for y in range(int(top + 16), int(top + 52), 9)
        )
        lid += rect(2, 2, w - 4, 10, dark, LINE, 2, rx=4)
    elif kind == "ammo_box":  # a clasp on its front and a wire handle on its lid
        front += rect(w / 2 - 16, top - 4, 32, 18, IRON_L, LINE, 2, rx=3)
        lid += path(
            "M%s %s Q%s 6 %s %s"
            % (f(w * 0.38), f(lid_h - 16), f(w / 2), f(w * 0.62), f(lid_h - 16)),
            None,
            LINE,
            7,
        ) + path(
            "M%s %s Q%s 6 %s %s"
            % (f(w * 0.38), f(lid_h - 16), f(w / 2), f(w * 0.62), f(lid_h - 16)),
            None,
            IRON_L,
            4,
        )
    return front, lid


def box_obj(
    prefix,
    w,
    h,
    col,
    dark,
    lid_h=70,
    front_extra="",
    vs=0.35,
    inside="",
    closed_extra="",
    open_extra="",
    kind="chest",
):
    """A chest (or another kind of box, see BOX_KINDS): the lid stands up when open."""
    assert kind in BOX_KINDS, kind
    top = lid_h
    dress_front, dress_lid = box_dress(kind, w, h, lid_h, col, dark)
    front = (
        rect(4, top, w - 8, h - top - 4, col, LINE, 3, rx=6)
        + rect(4, h - 22, w - 8, 18, dark, LINE, 2, rx=4)
        + rect(4, top, 16, h - top - 4, BRASS, LINE, 2)
        + rect(w - 20, top, 16, h - top - 4, BRASS, LINE, 2)
    )
    for yy in (top + 10, h - 14):
        front += rivet(12, yy) + rivet(w - 12, yy)
    front += dress_front + front_extra
    interior = rect(12, top - 8, w - 24, 16, "#1a120b", LINE, 2, rx=3) + inside
    lid = (
        rect(0, 0, w, lid_h, col, LINE, 3, rx=6)
        + rect(10, 8, w - 20, lid_h - 16, dark, None, 0, rx=4)
        + rect(0, lid_h - 12, w, 12, BRASS, LINE, 2)
    )
    lid += dress_lid
    ratio = 18.0 / lid_h
    return Obj(
        prefix,
        w,
        h,
        front,
        (w, lid_h, lid),
        (w / 2, lid_h),
        (w / 2, top + 6, 1, ratio),
        (w / 2, top - 6, 0.96, 1),
        vs,
        base_extra=interior,
        closed_extra=closed_extra,
        open_extra=open_extra,
    )


def door_obj(
    prefix,
    w,
    h,
    body,
    door_body,
    dw,
    dh,
    dx,
    dy,
    inside="",
    vs=0.35,
    closed_extra="",
    open_extra="",
    door_inside=None,
):
    """A cabinet or safe: a door on a left hinge swings out towards the viewer. Open, it
    shows `door_inside` (its inner face, dw x dh; see door_back) rather than its front."""
    base = body + rect(dx, dy, dw, dh, "#17110c", LINE, 2, rx=4) + inside
    return Obj(
        prefix,
        w,
        h,
        base,
        (dw, dh, door_body),
        (0, dh / 2),
        (dx, dy + dh / 2, 1, 1),
        (dx, dy + dh / 2, -0.28, 1.04),
        vs,
        closed_extra=closed_extra,
        open_extra=open_extra,
        moved_body=door_inside,
    )


def door_back(dw, dh, col, dark, bolts=True):
    """The inner face of a door dw x dh: a plain panel with a rim, and the lock's bolts on
    the edge away from the hinge."""
    b = rect(0, 0, dw, dh, col, LINE, 3, rx=6) + rect(
        10, 10, dw - 20, dh - 20, dark, LINE, 1.5, rx=4
    )
    if bolts:
        for fy in (0.3, 0.5, 0.7):
            b += rect(dw - 14, dh * fy - 5, 18, 10, IRON_L, LINE, 1.5, rx=3)
    return b


def drawer_obj(prefix, w, h, furniture, ox, oy, ow, oh, front, drop=40, vs=0.35, open_extra=""):
    """A drawer in an opening (ox, oy, ow, oh) of `furniture`; the front drops towards the
    viewer."""
    tray = (
        rect(ox, oy, ow, oh + drop, "#6b4a2a", LINE, 2)
        + rect(ox + 6, oy + 6, ow - 12, oh + drop - 6, "#c89a66", LINE, 1.5)
        + rect(ox + 6, oy + 6, ow - 12, 10, "#7d5634", None)
    )
    base = furniture + tray
    o = Obj(
        prefix,
        w,
        h,
        base,
        (ow + 8, oh + 4, front(ow + 8, oh + 4)),
        ((ow + 8) / 2, 0),
        (ox + ow / 2, oy - 2, 1, 1),
        (ox + ow / 2, oy + drop, 1.06, 1.06),
        vs,
        closed_base=furniture,
        open_extra=open_extra,
        shade=False,
    )
    o.flush = True  # set in its furniture: it casts no shadow of its own
    return o


def padlock(w, digits, wheels=True):
    """A padlock with `digits` small wheels (or one dark window for real dials), w wide."""
    h = w * 1.1
    b = path(
        "M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s"
        % (
            f(w * 0.22),
            f(h * 0.45),
            f(w * 0.22),
            f(h * 0.25),
            f(w * 0.28),
            f(w * 0.28),
            f(w * 0.78),
            f(h * 0.25),
            f(w * 0.78),
            f(h * 0.45),
        ),
        None,
        IRON_L,
        w * 0.09,
    )
    b += rect(0, h * 0.42, w, h * 0.58, BRASS, LINE, 2, rx=w * 0.08)
    cw = w * 0.8 / digits
    if not wheels:
        return b + rect(w * 0.08, h * 0.52, w * 0.84, h * 0.36, "#2a2118", LINE, 2, rx=6)
    for i in range(digits):
        b += rect(w * 0.1 + i * cw + 1, h * 0.58, cw - 2, h * 0.24, "#f4ecd6", LINE, 1.2, rx=2)
    return b
