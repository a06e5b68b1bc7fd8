"""Zoom shots: a spot of a scene that opens into a close-up, and the scene clips.

A zoom clip m<k> sits at (0, 0) of its scene clip: frame 1 ("a1") holds the scene-view
sub-clip m<k>_2 at the spot, frame 2 ("a2") the close-up m<k>_1, which covers the stage.
The close-up's states are St objects; target_zoom builds a target waiting for an item
around a container of pieces.py (a lock with dials is kinds.dial_lock.dial_zoom).

Names: zoom shot s.k is the clip <L>_S<s>Z<k>, its view <L>_S<s>Z<k>_View and its close-up
<L>_S<s>Z<k>_Close; item N lying somewhere is <L>_Obj<N> (see make_item_clips); a
close-up's backdrop defaults to the art <l>_cu_wall, which the level draws.
"""
from .layout import CU_DY
from .library import (
    BACKDROPS,
    CLOSES,
    DECOR,
    PROPS,
    SVGS,
    SCENES,
    SIZES,
    VIEWS,
    art,
    art_name,
    clip,
    clip_name,
)
from .light import ROOM, spot_shadow
from .timeline import A, C, K, R


class St:
    """One labelled state of a close-up or page sub-clip: `n` frames, children placed in
    frames relative to the state. A passing state does not stop the clip."""

    def __init__(self, label, n=1, ch=(), stop=True):
        self.label, self.n, self.ch, self.stop = label, n, [c for c in ch if c], stop


def until(c, label):
    """Child c of a state, shown on until the end of the state `label`."""
    c = dict(c)
    c["_until"] = label
    return c


def build_states(states):
    """Lays states end to end: (frames, labels, stops, children)."""
    frame, by = 1, {}
    for st in states:
        st.start, st.end = frame, frame + st.n - 1
        by[st.label] = st
        frame += st.n
    labels, stops, children = {}, [], []
    for st in states:
        labels[st.label] = st.start
        if st.stop:
            stops.append(st.start)
        for c in st.ch:
            c = dict(c)
            end_label = c.pop("_until", None)
            a, b = 1, st.n
            if "frames" in c:
                fr = c["frames"]
                a, b = (fr, fr) if isinstance(fr, int) else fr
            a, b = st.start + a - 1, st.start + b - 1
            if end_label:
                b = by[end_label].end
            c["frames"] = a if a == b else [a, b]
            if "keys" in c:
                c["keys"] = [dict(k, f=k["f"] + st.start - 1) for k in c["keys"]]
            children.append(c)
    return frame - 1, labels, stops, children


def substates(name, states, base=()):
    """A sub-clip from states; `base` children span every frame."""
    n, labels, stops, ch = build_states(states)
    return clip(name, n, labels, list(base) + ch, stops)


def scene_backdrops(s, makers):
    """Scene s has walls of its own colours: a close-up of it drawn on a backdrop named in
    `makers` is drawn on the scene's own version instead, the art <name><s> (800 x 480),
    drawn by makers[name]() when a close-up first uses it."""
    for name, make in makers.items():
        BACKDROPS[(s, name)] = make


def backdrop_of(s, name):
    """The backdrop a close-up of scene s drawn on `name` shows (see scene_backdrops)."""
    make = BACKDROPS.get((s, name))
    if make is None:
        return name
    own = "%s%d" % (name, s)
    if own not in SVGS:
        art(own, 800, 480, make())
    return own


def zoom(s, k, pos, size, views, states, backdrop, look=None):
    """Zoom shot s.k: scene-view sub-clip m<k>_2 at `pos` (its labels' children in `views`,
    local to `pos`; an invisible press area of `size` covers the spot), close-up m<k>_1.
    With `views` None the zoom shot has no m<k>_2: the spot is a bare press area, drawn by
    `look` (a child placed in the scene), whose look never changes."""
    vx, vy = pos
    vw, vh = size
    backdrop = backdrop_of(s, backdrop)
    if views is None:
        first = [dict(look, frames=1)] if look else []
        first.append(R(vw, vh, None, vx, vy, frames=1))
    else:
        vname = clip_name("S%dZ%d_View" % (s, k))
        vch = [R(vw, vh)]
        for i, chs in enumerate(views):
            for c in chs:
                if not c:
                    continue
                c = dict(c)
                c["frames"] = i + 1
                vch.append(c)
        clip(
            vname,
            len(views),
            {"a%d" % (i + 1): i + 1 for i in range(len(views))},
            vch,
            list(range(1, len(views) + 1)),
        )
        first = [C(vname, "m%d_2" % k, vx, vy, frames=1)]
        VIEWS[(s, k)] = (vname, len(views), pos)
    cname = substates(clip_name("S%dZ%d_Close" % (s, k)), states)
    zname = clip(
        clip_name("S%dZ%d" % (s, k)),
        2,
        {"a1": 1, "a2": 2},
        first + [A(backdrop, frames=2), C(cname, "m%d_1" % k, 0, CU_DY, frames=2)],
        [1, 2],
    )
    SCENES.setdefault(s, []).append((k, zname, pos, size))
    CLOSES[(s, k)] = (cname, states, backdrop)
    return zname


def obj(name, x, y, scale=1):
    """Item N lying at (x, y), as obj<N>_0."""
    return C(clip_name("Obj%d" % name), "obj%d_0" % name, x, y, scale=scale)


def make_item_clips(count, changed=()):
    """Per item N of 1..count the clip <L>_Obj<N> showing its icon <l>_item<N> (64 x 64,
    origin at its centre), which the level draws; `changed` are the items whose picture
    changes and which also have <l>_item<N>_b."""
    for n in range(1, count + 1):
        name = clip(clip_name("Obj%d" % n), 1, children=[A(art_name("item%d" % n))])
        SIZES[name] = (64, 64, 32, 32)


# ----------------------------------------------------------------------------- zoom builders


def hit(name, x, y, w, h):
    """An invisible press area; at least 40 x 40 so a fingertip finds it."""
    assert w >= 40 and h >= 40, (name, w, h)
    return R(w, h, name, x, y)


def target_zoom(
    s,
    k,
    o,
    at,
    vpos,
    hit_area,
    anim_extra,
    item=None,
    item_at=(0, 0),
    n_anim=10,
    view_item_scale=0.5,
    backdrop=None,
    final_extra=(),
    view_open_extra=(),
    waiting_extra=(),
):
    """Waiting for an item on hitMc (a1) -> animation (a2, passing) -> final (a3).

    hit_area: (x, y, w, h) in the object that takes the item; anim_extra: children of the
    animation besides o.anim(); the rest as dial_zoom."""
    x, y = at
    vs = o.vs
    hx, hy, hw, hh = hit_area
    ix, iy = item_at
    states = [
        St(
            "a1", 1, [o.closed(x, y)] + list(waiting_extra) + [hit("hitMc", x + hx, y + hy, hw, hh)]
        ),
        St("a2", n_anim, o.anim(x, y, n_anim) + list(anim_extra), stop=False),
        St(
            "a3",
            1,
            [o.open(x, y)] + list(final_extra) + ([obj(item, x + ix, y + iy)] if item else []),
        ),
    ]
    views = [
        [o.view("closed")],
        [o.view("open")]
        + list(view_open_extra)
        + ([obj(item, ix * vs, iy * vs, view_item_scale)] if item else []),
    ]
    if not getattr(o, "flush", False):
        PROPS.setdefault(s, []).append((vpos[0], vpos[1], o.w * vs, o.h * vs))
    return zoom(s, k, vpos, (o.w * vs, o.h * vs), views, states, backdrop or art_name("cu_wall"))


def exit_door_zoom(s, k, vpos, size, key, backdrop, at=(320, 44), close_w=250, n=12):
    """The exit door a key opens, which then swings open in the room (the zoom shot's
    `view_anims` names its clip `door`). The level draws the arts <l>_s<s>z<k>_door (the
    door shut, `size` in the room), _leaf (the leaf with the key in, origin at its hinge),
    _light (the doorway behind it) and the close-up's _close and _closekey (shut, the key
    turned; `close_w` wide at `at`); `key` is the key's icon art.

    The door clip <L>_Door: a1 shut, a2 swinging (passing), a3 open (the interlude runs), a4
    open (a continued level passes straight to the final page). The close-up: a1 waiting for
    the key on hitMc, a2 the key flying into the lock (passing), a3 the key turned."""
    door, leaf, light = (art_name("s%dz%d_%s" % (s, k, part)) for part in ("door", "leaf", "light"))
    close, closekey = art_name("s%dz%d_close" % (s, k)), art_name("s%dz%d_closekey" % (s, k))
    clip(
        clip_name("Door"),
        n + 3,
        {"a1": 1, "a2": 2, "a3": n + 2, "a4": n + 3},
        [
            A(door, frames=1),
            A(light, frames=(2, n + 3)),
            A(
                leaf,
                keys=[K(2, 0, 0, scale=[1, 1]), K(n + 1, 0, 0, False, scale=[-0.22, 1.02])],
                frames=(2, n + 1),
            ),
            A(leaf, 0, 0, frames=(n + 2, n + 3), scale=[-0.22, 1.02]),
        ],
        [1, n + 2, n + 3],
    )
    x, y = at
    cw = close_w
    flight = [
        K(1, x + 330, y + 240, scale=2.0, rotation=-45),
        K(6, x + cw - 30, y + 190, scale=1.4, rotation=-45),
        K(10, x + cw - 40, y + 180, False, scale=1.4, rotation=45, alpha=0),
    ]
    return zoom(
        s,
        k,
        vpos,
        size,
        [[A(door)], [C(clip_name("Door"), "door")]],
        [
            St("a1", 1, [A(close, x, y), hit("hitMc", x + cw - 80, y + 140, 76, 100)]),
            St("a2", 10, [A(close, x, y), A(key, keys=flight)], stop=False),
            St("a3", 1, [A(closekey, x, y)]),
        ],
        backdrop,
    )


def scene(s, body, under=(), shadows=(), decor=()):
    """The scene clip <L>_Clip<s>: the room (art <l>_room<s>, drawn by `body`), the children
    `under` (bare scene animations, below every spot so they take no press) and the zoom
    clips m1..m<K> in order. In a room with a light, the containers of the zoom shots and
    the props `shadows` ((x, y, w, h) each) cast their shadows on the room. `decor` lists
    where the room's decor stands ((x, y, w, h) each): the layout check keeps every spot
    clear of it."""
    DECOR[s] = [tuple(r) for r in decor]
    if ROOM["lit"]:
        body = body + "".join(
            spot_shadow(*r, floor_y=ROOM["floor_y"]) for r in list(PROPS.get(s, [])) + list(shadows)
        )
    art(art_name("room%d" % s), 800, 480, body)
    ch = [A(art_name("room%d" % s))] + list(under)
    for k, zname, pos, size in sorted(SCENES[s]):
        ch.append(C(zname, "m%d" % k))
    return clip(clip_name("Clip%d" % s), 1, children=ch)
