"""The game's player texts for the generators: each text field they place names its key in
the English catalogue (assets/game/text/en.json) and carries the English as its first
text, so the runtime shows the device's language and the driver reports the English."""

import json
import math
import os
import re

from .timeline import place_text

_EN = os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "game", "text", "en.json"
)

with open(_EN, encoding="utf-8") as f:
    ENGLISH = json.load(f)["catalogue"]["texts"]


def english(key):
    """The English of `key`; a key the catalogue lacks stops the generator."""
    if key not in ENGLISH:
        raise SystemExit("%s: no text '%s'" % (os.path.relpath(_EN), key))
    return ENGLISH[key]


def say(key, *args, **kw):
    """A text field showing catalogue text `key` (place_text's other arguments)."""
    return place_text(english(key), *args, key=key, **kw)


# ------------------------------------------------------------------- words drawn in the art

# A word drawn in an art (a label on a panel, a title on a board) is written into the SVG as
# a marked <text>, so the kit's mark-or-symbol rule still sees it in the small copies of the
# art; when the art is registered the marked texts leave the SVG and come back as text fields
# placed over every placement of the art (library.expand_words), so they read in the
# player's language.

_NUM = r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?"
# What DejaVu Sans puts above the baseline and in a whole line, per unit of font size: the
# renderer centres a line's height in its box, so the box is set where the baseline falls.
_ASCENT = 0.928
_LINE = 1.164


def word(key, x, y, size, fill, w, h=None, anchor="middle", bold=True):
    """The catalogue text `key` drawn with its baseline at y, anchored at x (start, middle,
    end) like svg.text, in a box `w` wide (the flat surface it may take: the German is often
    longer) and `h` tall (default: one line)."""
    from .svg import text

    h = h or round(size * 1.5, 2)
    extra = ' data-key="%s" data-w="%s" data-h="%s"' % (key, w, h)
    return text(x, y, english(key), size, fill, anchor, bold, extra)


def _affine(transform):
    """The affine matrix (a, b, c, d, e, f) of an SVG transform list."""
    m = (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)
    for op, args in re.findall(r"(\w+)\s*\(([^)]*)\)", transform or ""):
        v = [float(n) for n in re.findall(_NUM, args)]
        if op == "translate":
            t = (1.0, 0.0, 0.0, 1.0, v[0], v[1] if len(v) > 1 else 0.0)
        elif op == "scale":
            t = (v[0], 0.0, 0.0, v[1] if len(v) > 1 else v[0], 0.0, 0.0)
        elif op == "rotate":
            r = math.radians(v[0])
            cx, cy = (v[1], v[2]) if len(v) > 2 else (0.0, 0.0)
            cs, sn = math.cos(r), math.sin(r)
            t = (cs, sn, -sn, cs, cx - cs * cx + sn * cy, cy - sn * cx - cs * cy)
        elif op == "matrix":
            t = tuple(v[:6])
        else:
            raise SystemExit("a word in the art lies in a %s() transform" % op)
        m = _times(m, t)
    return m


def _times(m, t):
    a, b, c, d, e, f = m
    return (
        a * t[0] + c * t[1],
        b * t[0] + d * t[1],
        a * t[2] + c * t[3],
        b * t[2] + d * t[3],
        a * t[4] + c * t[5] + e,
        b * t[4] + d * t[5] + f,
    )


def lift_words(svg):
    """The SVG markup `svg` without its marked words, and the text fields that draw them,
    placed in the art's own units: [{"key", "text", "x", "y", "w", "h", "size", "color",
    "bold", "align", "scale", "rotation"}]."""
    import xml.etree.ElementTree as ET

    if "data-key=" not in svg:
        return svg, []
    fields = []

    def walk(el, m):
        if el.tag.split("}")[-1] in ("defs", "clipPath", "mask", "pattern", "symbol"):
            return
        m = _times(m, _affine(el.get("transform")))
        if el.get("data-key"):
            size = float(el.get("font-size"))
            w, h = float(el.get("data-w")), float(el.get("data-h"))
            anchor = el.get("text-anchor", "start")
            bx = {"start": 0.0, "middle": -w / 2, "end": -w}[anchor]
            bx += float(el.get("x", "0"))
            by = float(el.get("y", "0")) - _ASCENT * size + (_LINE * size - h) / 2
            a, b = m[0], m[1]
            fields.append(
                {
                    "key": el.get("data-key"),
                    "text": "".join(el.itertext()),
                    "x": a * bx + m[2] * by + m[4],
                    "y": b * bx + m[3] * by + m[5],
                    "w": w,
                    "h": h,
                    "size": size,
                    "color": el.get("fill"),
                    "bold": el.get("font-weight") == "bold",
                    "align": {"start": "left", "middle": "center", "end": "right"}[anchor],
                    "scale": math.hypot(a, b),
                    "rotation": math.degrees(math.atan2(b, a)),
                }
            )
        for ch in el:
            walk(ch, m)

    root = '<g xmlns:xlink="http://www.w3.org/1999/xlink">%s</g>' % svg
    walk(ET.fromstring(root), (1.0, 0.0, 0.0, 1.0, 0.0, 0.0))
    kept = re.sub(r'<text [^>]*data-key="[^"]*"[^>]*>[^<]*</text>', "", svg)
    assert "data-key=" not in kept, "a marked word with markup inside it"
    return kept, fields


def _num(v, digits=2):
    """`v` as the generators write numbers: rounded, and whole ones without a point."""
    v = round(v, digits)
    return int(v) if v == int(v) else v


def _pair(s):
    return (s[0], s[1]) if isinstance(s, list) else (s, s)


def _over(field, at, origin):
    """The text field `field` (art units) as a child over the art placed by the key or
    placement `at` ({"x", "y", "scale", "rotation", "alpha"}), the art's `origin` at x, y."""
    sx, sy = _pair(at.get("scale", 1))
    r = math.radians(at.get("rotation", 0))
    cs, sn = math.cos(r), math.sin(r)
    px, py = (field["x"] - origin[0]) * sx, (field["y"] - origin[1]) * sy
    k = {
        "x": _num(at.get("x", 0) + cs * px - sn * py),
        "y": _num(at.get("y", 0) + sn * px + cs * py),
    }
    s = field["scale"]
    scale = [_num(sx * s, 4), _num(sy * s, 4)] if sx != sy else _num(sx * s, 4)
    if scale != 1:
        k["scale"] = scale
    rot = _num(at.get("rotation", 0) + field["rotation"])
    if rot:
        k["rotation"] = rot
    if at.get("alpha", 1) != 1:
        k["alpha"] = at["alpha"]
    return k


def fields_over(child, fields, origin=(0, 0)):
    """The text-field children that draw `fields` over the art child `child`, on its
    frames and moving with its keys."""
    out = []
    for fd in fields:
        c = {
            "text": fd["text"],
            "key": fd["key"],
            "w": _num(fd["w"]),
            "h": _num(fd["h"]),
            "size": _num(fd["size"]),
            "color": fd["color"],
            "bold": fd["bold"],
            "align": fd["align"],
        }
        if "frames" in child:
            c["frames"] = child["frames"]
        if "keys" in child:
            keys = []
            last = {k: child[k] for k in ("x", "y", "scale", "rotation", "alpha") if k in child}
            for k in child["keys"]:
                last = dict(last, **k)  # a key leaves out what it keeps from the one before
                fk = dict({"f": k["f"]}, **_over(fd, last, origin))
                fk.setdefault("scale", 1)
                fk.setdefault("rotation", 0)
                fk.setdefault("alpha", 1)
                if k.get("tween"):
                    fk["tween"] = True
                keys.append(fk)
            c["keys"] = keys
        else:
            c.update(_over(fd, child, origin))
        out.append(c)
    return out
