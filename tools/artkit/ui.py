"""The app's own look: the palette of the shell and of every level's controls (HUD, panel,
dialogs, start and final pages), and the small drawings they share.

Drawn as SVG text with plain "%g" numbers (unlike svg.py's shapes).
"""

INK = "#1b2238"
NIGHT = "#232c4a"
SLATE = "#34406a"
SLATE_DARK = "#283359"
MIST = "#9aa6c7"
TEAL = "#2fb5a6"
TEAL_DARK = "#1f8c80"
AMBER = "#f4b942"
AMBER_DARK = "#cf9424"
CORAL = "#e8685a"
CORAL_DARK = "#c04c40"
CREAM = "#f6efe2"
CREAM_DARK = "#e2d6c0"
WOOD = "#b07a4f"
WOOD_DARK = "#8a5a36"


def pill(w, h, fill, dark, extra=""):
    """A button w x h: a rounded bar on its darker shadow 4 below; `extra` drawn on top."""
    r = h / 2
    return (
        '<rect x="0" y="4" width="%g" height="%g" rx="%g" fill="%s"/>'
        '<rect x="0" y="0" width="%g" height="%g" rx="%g" fill="%s"/>%s'
        % (w, h - 4, r - 2, dark, w, h - 4, r - 2, fill, extra)
    )


def door_shape(x, y, w, h, body, frame_col, knob=True):
    """An arched door with a frame; (x, y) is the top-left of its frame."""
    r = w / 2
    inner = "M%g,%g V%g A%g,%g 0 0 1 %g,%g V%g Z" % (
        x + 8,
        y + h,
        y + r + 8,
        r - 8,
        r - 8,
        x + w - 8,
        y + r + 8,
        y + h,
    )
    outer = "M%g,%g V%g A%g,%g 0 0 1 %g,%g V%g Z" % (x, y + h, y + r, r, r, x + w, y + r, y + h)
    s = '<path d="%s" fill="%s"/><path d="%s" fill="%s"/>' % (outer, frame_col, inner, body)
    # two recessed panels
    pw = (w - 16) * 0.62
    px = x + (w - pw) / 2
    s += '<rect x="%g" y="%g" width="%g" height="%g" rx="6" fill="#000" opacity="0.13"/>' % (
        px,
        y + r + 14,
        pw,
        (h - r) * 0.36,
    )
    s += '<rect x="%g" y="%g" width="%g" height="%g" rx="6" fill="#000" opacity="0.13"/>' % (
        px,
        y + r + 22 + (h - r) * 0.36,
        pw,
        (h - r) * 0.36,
    )
    if knob:
        s += '<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (
            x + w - 22,
            y + h * 0.62,
            w * 0.05,
            AMBER,
        )
    return s


def keyhole(cx, cy, s, col):
    """A keyhole centred on its round top (cx, cy), scaled by s."""
    return (
        '<circle cx="%g" cy="%g" r="%g" fill="%s"/>'
        '<path d="M%g,%g L%g,%g L%g,%g L%g,%g Z" fill="%s"/>'
        % (
            cx,
            cy,
            5 * s,
            col,
            cx - 3 * s,
            cy + 2 * s,
            cx + 3 * s,
            cy + 2 * s,
            cx + 5 * s,
            cy + 14 * s,
            cx - 5 * s,
            cy + 14 * s,
            col,
        )
    )


def key_body(cx, cy, s, col, hole=INK):
    """A key lying flat, its bow centred at (cx, cy)."""
    return (
        '<circle cx="%g" cy="%g" r="%g" fill="%s"/>'
        '<circle cx="%g" cy="%g" r="%g" fill="%s"/>'
        '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>'
        '<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>'
        '<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>'
        % (
            cx,
            cy,
            11 * s,
            col,
            cx,
            cy,
            4.5 * s,
            hole,
            cx + 8 * s,
            cy - 3 * s,
            32 * s,
            6 * s,
            2 * s,
            col,
            cx + 30 * s,
            cy + 2 * s,
            5 * s,
            8 * s,
            col,
            cx + 21 * s,
            cy + 2 * s,
            5 * s,
            6 * s,
            col,
        )
    )


def padlock_icon(x, y, s, body=AMBER, dark=AMBER_DARK):
    """A padlock 60 x 78 (scaled by s) with its top-left at (x, y)."""
    return (
        '<path d="M%g,%g V%g A%g,%g 0 0 1 %g,%g V%g" fill="none" stroke="%s" '
        'stroke-width="%g" stroke-linecap="round"/>'
        '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>'
        '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" opacity="0.5"/>'
        % (
            x + 14 * s,
            y + 30 * s,
            y + 22 * s,
            16 * s,
            16 * s,
            x + 46 * s,
            y + 22 * s,
            y + 30 * s,
            MIST,
            8 * s,
            x,
            y + 30 * s,
            60 * s,
            48 * s,
            8 * s,
            body,
            x,
            y + 66 * s,
            60 * s,
            12 * s,
            6 * s,
            dark,
        )
        + keyhole(x + 30 * s, y + 46 * s, 1.1 * s, INK)
    )


def ring(w, h, col, sw=2.5):
    """An outline round a pill of pill(w, h, ...): it keeps a light button apart from a light
    panel (teal or coral on cream is under 3:1, the ring 13:1)."""
    r = (h - 4) / 2
    return (
        '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="none" stroke="%s" '
        'stroke-width="%g"/>' % (sw / 2, sw / 2, w - sw, h - 4 - sw, r - sw / 2, col, sw)
    )


def contrast(c1, c2):
    """The contrast ratio of two colours "#rrggbb" (1 to 21), as the web's guidelines
    measure it: 3:1 for a control against its surroundings, 4.5:1 for its label."""

    def lum(c):
        v = [int(c[i : i + 2], 16) / 255 for i in (1, 3, 5)]
        v = [x / 12.92 if x <= 0.03928 else ((x + 0.055) / 1.055) ** 2.4 for x in v]
        return 0.2126 * v[0] + 0.7152 * v[1] + 0.0722 * v[2]

    a, b = sorted((lum(c1), lum(c2)), reverse=True)
    return (a + 0.05) / (b + 0.05)


def dialog_panel(w, h=270):
    """A dialog's panel w x h: cream, with a slate header band 62 tall, on its shadow."""
    return (
        '<rect x="0" y="8" width="%g" height="%g" rx="24" fill="#0c1020"/>'
        '<rect x="0" y="0" width="%g" height="%g" rx="24" fill="%s"/>'
        '<rect x="0" y="0" width="%g" height="62" rx="24" fill="%s"/>'
        '<rect x="0" y="36" width="%g" height="26" fill="%s"/>'
        % (w, h - 8, w, h - 8, CREAM, w, SLATE, w, SLATE)
    )
