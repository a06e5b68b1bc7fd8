"""SVG text from shapes: every drawing of the game is built from these strings.

Each function returns an SVG fragment; join them with `+`. Coordinates are design units.
`fill=None` draws no fill, `stroke=None` no outline; `extra` is appended to the element's
attributes as written (e.g. ' opacity="0.5"').
"""
import math

from .palette import BRASS_D, BRASS_L, FONT, INK, IRON_L, LINE


def f(v):
    """A number for SVG text: no trailing zeros."""
    if isinstance(v, float):
        s = ("%.2f" % v).rstrip("0").rstrip(".")
        return s if s != "-0" else "0"
    return str(v)


def attrs(fill=None, stroke=LINE, sw=2, extra=""):
    """fill and outline attributes; stroke width sw."""
    a = ' fill="%s"' % (fill if fill else "none")
    if stroke:
        a += ' stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (stroke, f(sw))
    return a + extra


def rect(x, y, w, h, fill=None, stroke=LINE, sw=2, rx=0, extra=""):
    """A rectangle, corners rounded by rx."""
    r = ' rx="%s"' % f(rx) if rx else ""
    return '<rect x="%s" y="%s" width="%s" height="%s"%s%s/>' % (
        f(x),
        f(y),
        f(w),
        f(h),
        r,
        attrs(fill, stroke, sw, extra),
    )


def circ(cx, cy, r, fill=None, stroke=LINE, sw=2, extra=""):
    """A circle."""
    return '<circle cx="%s" cy="%s" r="%s"%s/>' % (
        f(cx),
        f(cy),
        f(r),
        attrs(fill, stroke, sw, extra),
    )


def ell(cx, cy, rx, ry, fill=None, stroke=LINE, sw=2, extra=""):
    """An ellipse."""
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s/>' % (
        f(cx),
        f(cy),
        f(rx),
        f(ry),
        attrs(fill, stroke, sw, extra),
    )


def path(d, fill=None, stroke=LINE, sw=2, extra=""):
    """A path of path data d."""
    return '<path d="%s"%s/>' % (d, attrs(fill, stroke, sw, extra))


def poly(pts, fill=None, stroke=LINE, sw=2, extra=""):
    """A closed polygon through the points pts [(x, y), ...]."""
    p = " ".join("%s,%s" % (f(x), f(y)) for x, y in pts)
    return '<polygon points="%s"%s/>' % (p, attrs(fill, stroke, sw, extra))


def line(x1, y1, x2, y2, stroke=LINE, sw=2, extra=""):
    """A line with round ends."""
    return (
        '<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" '
        'stroke-linecap="round"%s/>' % (f(x1), f(y1), f(x2), f(y2), stroke, f(sw), extra)
    )


def text(x, y, s, size=20, fill=INK, anchor="middle", bold=True, extra=""):
    """Text s with its baseline at y, anchored at x (start, middle, end)."""
    w = ' font-weight="bold"' if bold else ""
    return (
        '<text x="%s" y="%s" font-family="%s" font-size="%s"%s fill="%s" '
        'text-anchor="%s"%s>%s</text>' % (f(x), f(y), FONT, f(size), w, fill, anchor, extra, s)
    )


def g(body, tx=0, ty=0, s=1, rot=0, extra=""):
    """A group: body (a string or a list) moved by (tx, ty), then rotated by rot degrees,
    then scaled by s (a number or (sx, sy))."""
    t = []
    if tx or ty:
        t.append("translate(%s %s)" % (f(tx), f(ty)))
    if rot:
        t.append("rotate(%s)" % f(rot))
    if s != 1:
        t.append("scale(%s)" % (f(s) if not isinstance(s, tuple) else "%s %s" % (f(s[0]), f(s[1]))))
    tr = ' transform="%s"' % " ".join(t) if t else ""
    return "<g%s%s>%s</g>" % (tr, extra, body if isinstance(body, str) else "".join(body))


def star_pts(cx, cy, r1, r2, n=5, rot=-90):
    """The 2n points of a star, outer radius r1, inner r2, first point at rot degrees."""
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def reg_pts(cx, cy, r, n, rot=-90):
    """The n corners of a regular polygon of radius r, first at rot degrees."""
    return [
        (
            cx + r * math.cos(math.radians(rot + i * 360.0 / n)),
            cy + r * math.sin(math.radians(rot + i * 360.0 / n)),
        )
        for i in range(n)
    ]


def screw(cx, cy, r=6):
    """A cross-head screw."""
    return (
        circ(cx, cy, r, IRON_L, LINE, 1.5)
        + line(cx - r * 0.6, cy, cx + r * 0.6, cy, LINE, 1.5)
        + line(cx, cy - r * 0.6, cx, cy + r * 0.6, LINE, 1.5)
    )


def rivet(cx, cy, r=3):
    """A brass rivet."""
    return circ(cx, cy, r, BRASS_L, BRASS_D, 1)


def glow(cx, cy, r, color="#fff3b0", alpha=0.55, gid="gl"):
    """A soft round light fading out at r; gid names its gradient (unique per art)."""
    return (
        '<defs><radialGradient id="%s"><stop offset="0" stop-color="%s" stop-opacity="%s"/>'
        '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient></defs>'
        % (gid, color, f(alpha), color)
    ) + circ(cx, cy, r, "url(#%s)" % gid, None)


def vignette(gid, strength=0.45, cx=0.55, r=0.75, clear=0.6):
    """A shadow into the corners of the stage that keeps the eye on the middle: clear out to
    `clear` of the radius r, then darkening to `strength`; gid names its gradient."""
    return (
        '<defs><radialGradient id="%s" cx="%s" cy="0.45" r="%s"><stop offset="%s" '
        'stop-color="#000" stop-opacity="0"/>'
        '<stop offset="1" stop-color="#000" stop-opacity="%s"/></radialGradient></defs>'
        % (gid, f(cx), f(r), f(clear), f(strength))
    ) + rect(0, 0, 800, 480, "url(#%s)" % gid, None)


def lingrad(gid, c1, c2, vertical=True):
    """The definition of a linear gradient gid from c1 to c2 (use fill="url(#gid)")."""
    xy = 'x1="0" y1="0" x2="0" y2="1"' if vertical else 'x1="0" y1="0" x2="1" y2="0"'
    return (
        '<defs><linearGradient id="%s" %s><stop offset="0" stop-color="%s"/><stop offset="1" '
        'stop-color="%s"/></linearGradient></defs>' % (gid, xy, c1, c2)
    )


def star_path(cx, cy, r_out, r_in, n=5):
    """The outline of an n-pointed star as path data, points to two decimals."""
    return "M" + " L".join("%.2f,%.2f" % p for p in star_pts(cx, cy, r_out, r_in, n)) + " Z"
