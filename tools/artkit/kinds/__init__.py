"""The puzzle kinds' drawings, one module each, by the kind's name in the level file:

    dial_lock     dials (dial_clip, the stock faces), a lock's buttons, dial_zoom
    sequence_pad  pads (pad_clip)
    order_panel   panel buttons (button_clip)
    sliding       the tiles of a sliding picture (tile_clip)

Each module also says what the level file's parameters mean for the art: parts(params),
how many pieces the close-up draws, and answer(params), what they show when solved.
"""
from . import dial_lock, order_panel, sequence_pad, sliding

KINDS = {m.NAME: m for m in (dial_lock, sequence_pad, order_panel, sliding)}


def kind(name):
    """The module of the puzzle kind `name`."""
    if name not in KINDS:
        raise KeyError("no puzzle kind %r (kinds: %s)" % (name, ", ".join(KINDS)))
    return KINDS[name]
