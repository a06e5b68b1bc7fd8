"""The dial lock: dials c1..c<n> (or m1..m<n> stepped by buttons c1..c<n>), each a clip of
one frame per symbol, pressed round until they show the answer.

A dial's frame W (the wrap frame) repeats frame 1 because a dial passes through it on the
press after its last symbol. The faces here are the kit's stock dials; a level draws its
own faces and makes them dials with dial_clip. dial_zoom is the close-up of a lock that
opens a container.
"""
from ..library import BADGES, PROPS, SIZES, art, art_name, clip
from ..palette import GREEN, INK, IRON, IRON_L, LINE, RED, WOOD_D, BRASS, BRASS_L, YELLOW
from ..pieces import LOOK_R
from ..svg import circ, line, rect, text
from ..timeline import A
from ..zoom import St, hit, obj, zoom
from .presses import press_clip

NAME = "dial_lock"
PARTS = "dials"  # what its pieces are called in a fault


def parts(params):
    """How many dials the lock has."""
    return params["dials"]


def answer(params):
    """Each dial's symbol when open."""
    return list(params["solution"])


def drawn_parts(children, params):
    """The children of the dial sub-view that are the lock's dials (the buttons of a lock
    with buttons step the m-dials and are not counted)."""
    if params.get("with_buttons"):
        return [c for c in children if c["name"].startswith("m")]
    return children


def part_faults(key, dials, params, clips):
    """A dial whose clip has another number of frames than the file's wrap."""
    faults = []
    for c in dials:
        frames = clips.get(c.get("clip"), {}).get("frames")
        if frames is not None and frames != params["wrap"]:
            faults.append(
                "%s: dial %s has %d frames, the level file's wrap is %d"
                % (key, c["name"], frames, params["wrap"])
            )
    return faults


DIE_PIPS = {
    1: [(0, 0)],
    2: [(-1, -1), (1, 1)],
    3: [(-1, -1), (0, 0), (1, 1)],
    4: [(-1, -1), (1, -1), (-1, 1), (1, 1)],
    5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)],
    6: [(-1, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (1, 1)],
}


def die_face(cx, cy, s, n, fill="#fbf6e9", pip=INK, sw=2, pip_r=0.09):
    """A die showing n, s wide, centred; pips of radius pip_r * s."""
    b = rect(cx - s / 2, cy - s / 2, s, s, fill, LINE, sw, rx=s * 0.18)
    for px, py in DIE_PIPS[n]:
        b += circ(cx + px * s * 0.27, cy + py * s * 0.27, s * pip_r, pip, None)
    return b


def digit_face(d, w=60, h=84):
    """A number wheel showing the digit d."""
    return (
        rect(2, 2, w - 4, h - 4, "#1d1a17", LINE, 3, rx=8)
        + rect(8, 10, w - 16, h - 20, "#f4ecd6", LINE, 2, rx=5)
        + line(8, h / 2, w - 8, h / 2, "#d8ccae", 1)
        + text(w / 2, h / 2 + 14, str(d), 40, INK)
    )


def gauge_face(level, w=60, h=130, lit=True):
    """A bar display of eight cells; `level` cells are lit from the bottom."""
    b = rect(2, 2, w - 4, h - 4, "#1d1a17", LINE, 3, rx=6)
    for i in range(8):
        on = lit and i < level
        col = (GREEN if i < 5 else (YELLOW if i < 7 else RED)) if on else "#3b3f3a"
        b += rect(10, h - 18 - (i + 1) * 13.2, w - 20, 10.5, col, None, 0, rx=2)
    return b


def dial_clip(name, wrap, face, w, h, art_prefix):
    """The dial clip `name`, w x h: one frame per symbol 1..wrap-1 (its art
    <art_prefix>_<symbol> drawn by face(symbol)), frame `wrap` showing symbol 1 again."""
    SIZES[name] = (w, h, 0, 0)
    ch = []
    for sym in range(1, wrap):
        art("%s_%d" % (art_prefix, sym), w, h, face(sym))
    for fr in range(1, wrap + 1):
        sym = fr if fr < wrap else 1
        ch.append(A("%s_%d" % (art_prefix, sym), frames=fr))
    return clip(name, wrap, children=ch)


def lever_face(up):
    """A lever 44 x 100 in its slot: up (green knob) or down (red)."""
    b = rect(8, 4, 28, 92, "#2b241d", LINE, 2, rx=10) + rect(
        17, 12, 10, 76, "#120e0a", None, 0, rx=4
    )
    y = 22 if up else 78
    b += (
        line(22, 50, 22, y, IRON_L, 6)
        + circ(22, y, 11, GREEN if up else RED, LINE, 2)
        + circ(22, 50, 5, IRON, LINE, 1.5)
    )
    return b


def peg_face(filled):
    """A peg hole 60 x 60, empty or with a brass peg in it."""
    b = circ(30, 30, 26, WOOD_D, LINE, 2) + circ(30, 30, 15, "#1a120b", LINE, 2)
    if filled:
        b += circ(30, 30, 17, BRASS, LINE, 2) + circ(26, 26, 6, BRASS_L, None)
    return b


def switch_face(on):
    """A toggle switch 54 x 90 under its lamp, on or off."""
    b = circ(27, 14, 11, "#ffe27a" if on else "#4a4538", LINE, 2)
    if on:
        b += circ(27, 14, 5, "#fffbe0", None)
    b += rect(9, 30, 36, 56, "#2c2a27", LINE, 2, rx=5)
    b += rect(17, 36 if on else 58, 20, 22, IRON_L if on else IRON, LINE, 2, rx=3)
    return b


def button_clip(name, art_prefix, w, h, up, down):
    """A button of a lock with buttons: frame 1 `up`, frame 2 once the lock has opened."""
    return press_clip(name, art_prefix, w, h, up, down)


# ----------------------------------------------------------------------------- the close-up


def dial_zoom(
    s,
    k,
    o,
    at,
    vpos,
    lock_art,
    dials,
    item,
    item_at,
    n_anim=8,
    view_item_scale=0.5,
    backdrop=None,
    click_area=None,
    extra_open=(),
    extra_closed=(),
    lock_at=(0, 0),
    extra_anim=(),
    badge_left=False,
):
    """Waiting for a press (a1) -> dial sub-view (a2) -> opening (a3, passing) -> open with the
    item (a4). The waiting state carries the look-closer badge on the top right (or left)
    corner of its press area, which grows to take it in; the badge lies under `clickmc`, so
    the first tap reads as "look closer".

    o: the container (pieces.Obj or Looks) drawn with its top-left at `at` in the close-up
    and at `vpos` in the room; lock_art: the dial sub-view's art at `lock_at`; dials: its
    children (c1.., m1..); item: the item found inside (None: nothing) at item_at in the
    object; click_area: (x, y, w, h) in the object, by default all of it."""
    x, y = at
    vs = o.vs
    cx, cy, cw, ch = click_area or (0, 0, o.w, o.h)
    ix, iy = item_at
    bx, by = (x + cx - 6 if badge_left else x + cx + cw + 6), y + cy - 6
    badge_rect = (bx - LOOK_R, by - LOOK_R, 2 * LOOK_R, 2 * LOOK_R)
    left, right = min(x + cx, bx - LOOK_R), max(x + cx + cw, bx + LOOK_R)
    press = (left, by - LOOK_R, right - left, y + cy + ch - (by - LOOK_R))
    BADGES[(s, k)] = (badge_rect, press)
    states = [
        St(
            "a1",
            1,
            [o.closed(x, y)]
            + list(extra_closed)
            + [A(art_name("look"), bx, by), hit("clickmc", *press)],
        ),
        St("a2", 1, [A(lock_art, lock_at[0], lock_at[1])] + dials),
        St("a3", n_anim, o.anim(x, y, n_anim) + list(extra_open) + list(extra_anim), stop=False),
        St(
            "a4",
            1,
            [o.open(x, y)] + list(extra_open) + ([obj(item, x + ix, y + iy)] if item else []),
        ),
    ]
    views = [
        [o.view("closed")],
        [o.view("open")] + ([obj(item, ix * vs, iy * vs, view_item_scale)] if item else []),
    ]
    if not getattr(o, "flush", False):
        PROPS.setdefault(s, []).append((vpos[0], vpos[1], o.w * vs, o.h * vs))
    return zoom(s, k, vpos, (o.w * vs, o.h * vs), views, states, backdrop or art_name("cu_wall"))
