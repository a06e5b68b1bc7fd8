"""A piece of two looks that a press changes: a pad, a panel button, a lock's button.
Frame 1 is the piece at rest, frame 2 pressed (or lit, or sunk); the engine puts its glow
over the piece, so the looks carry no glow of their own."""
from ..library import SIZES, art, clip
from ..timeline import A


def press_clip(name, art_prefix, w, h, up, down, marks=()):
    """The clip `name`, w x h: art <art_prefix>_1 (`up`) on frame 1, <art_prefix>_2 (`down`)
    on frame 2; each mark (suffix, mw, mh, body, x, y) is an art <art_prefix>_<suffix> on
    both frames, a named child `suffix` at (x, y), which the level can change apart from
    the looks."""
    art("%s_1" % art_prefix, w, h, up)
    art("%s_2" % art_prefix, w, h, down)
    for suffix, mw, mh, body, _, _ in marks:
        art("%s_%s" % (art_prefix, suffix), mw, mh, body)
    ch = [A("%s_1" % art_prefix, frames=1), A("%s_2" % art_prefix, frames=2)]
    ch += [A("%s_%s" % (art_prefix, m[0]), m[4], m[5], n=m[0]) for m in marks]
    name = clip(name, 2, children=ch)
    SIZES[name] = (w, h, 0, 0)
    return name
