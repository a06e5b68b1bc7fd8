"""Children of clips (the placements of arts, clips, rectangles and texts) and key frames.

Two styles, both read by the runtime the same way:

- the compact one of the level art (A, C, R, T, K): a placement leaves out x, y, scale,
  alpha and rotation at their defaults;
- the layout one of the shell and the level clip (place_art, place_clip, place_text): x and
  y are always written.
"""
from .palette import FONT
from .ui import CREAM


def span(frames):
    """The "frames" entry of a child: None (every frame), a frame, or (first, last)."""
    if frames is None:
        return {}
    if isinstance(frames, int):
        return {"frames": frames}
    a, b = frames
    return {"frames": a if a == b else [a, b]}


def A(name, x=0, y=0, frames=None, keys=None, scale=None, alpha=None, rotation=None, n=None):
    """An art child; `n` names it. With `keys` (see K) it moves and x, y, scale... are unused."""
    c = {"art": name}
    if n:
        c["name"] = n
    c.update(span(frames))
    return place(c, x, y, keys, scale, alpha, rotation)


def C(
    sym,
    name,
    x=0,
    y=0,
    frames=None,
    keys=None,
    scale=None,
    alpha=None,
    rotation=None,
    start=None,
    visible=None,
    hand=None,
):
    """A clip child `name` showing the clip `sym` (None: an empty marker clip); `start` is
    the frame it starts on, `hand` shows the hand cursor over it."""
    c = {"clip": sym, "name": name}
    c.update(span(frames))
    if start:
        c["start"] = start
    if visible is not None:
        c["visible"] = visible
    if hand:
        c["hand"] = True
    return place(c, x, y, keys, scale, alpha, rotation)


def R(w, h, name=None, x=0, y=0, frames=None, fill=None, keys=None):
    """A rectangle child; without `fill` it is invisible, a press area when named."""
    c = {"rect": [w, h]}
    if name:
        c["name"] = name
    if fill:
        c["fill"] = fill
    c.update(span(frames))
    return place(c, x, y, keys, None, None, None)


def T(s, x, y, w, h, size=18, color="#ffffff", frames=None, align="center", name=None, bold=True):
    """A text child in the default font (used by the previews' captions)."""
    c = {
        "text": s,
        "x": x,
        "y": y,
        "w": w,
        "h": h,
        "size": size,
        "color": color,
        "align": align,
        "bold": bold,
    }
    if name:
        c["name"] = name
    c.update(span(frames))
    return c


def place(c, x, y, keys, scale, alpha, rotation):
    """Adds the placement to child `c`, leaving out what is at its default."""
    if keys:
        c["keys"] = keys
        return c
    if x:
        c["x"] = round(x, 2)
    if y:
        c["y"] = round(y, 2)
    if scale is not None and scale != 1:
        c["scale"] = scale
    if alpha is not None and alpha != 1:
        c["alpha"] = alpha
    if rotation:
        c["rotation"] = rotation
    return c


def K(fr, x=0, y=0, tween=True, **kw):
    """A key frame at frame `fr` (scale, alpha, rotation in **kw); `tween` eases to the next."""
    k = {"f": fr, "x": round(x, 2), "y": round(y, 2)}
    for key in ("scale", "alpha", "rotation"):
        if key in kw and kw[key] is not None:
            k[key] = kw[key]
    if tween:
        k["tween"] = True
    return k


# ----------------------------------------------------------------------------- layout style


def place_art(a, x=0, y=0, frames=None, **extra):
    """An art child at (x, y); `frames` a frame or [first, last]; **extra as written."""
    c = {"art": a, "x": x, "y": y}
    if frames is not None:
        c["frames"] = frames
    c.update(extra)
    return c


def place_clip(symbol, name, x=0, y=0, frames=None, **extra):
    """A clip child `name` showing `symbol` (None: an empty marker) at (x, y)."""
    c = {"clip": symbol, "name": name, "x": x, "y": y}
    if frames is not None:
        c["frames"] = frames
    c.update(extra)
    return c


def place_text(
    t, x, y, w, h, size, color=CREAM, bold=False, align="center", name=None, frames=None, **extra
):
    """A text child: `t` in the box (x, y, w, h) at `size`, in the app's font."""
    c = {
        "text": t,
        "x": x,
        "y": y,
        "w": w,
        "h": h,
        "size": size,
        "color": color,
        "align": align,
        "font": FONT,
    }
    if bold:
        c["bold"] = True
    if name:
        c["name"] = name
    if frames is not None:
        c["frames"] = frames
    c.update(extra)
    return c


def stops(n):
    """Stops on each of frames 1..n."""
    return list(range(1, n + 1))


def stopped(frames, children, labels=None):
    """A clip that stops on each of its frames (a state per frame), not autoplaying."""
    c = {"frames": frames, "stops": stops(frames), "autoplay": False, "children": children}
    if labels:
        c["labels"] = labels
    return c
