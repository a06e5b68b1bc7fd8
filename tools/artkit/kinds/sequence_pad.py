"""The sequence pad: pads c1..c<n> pressed in a given order, each press answered by a green
or a red glow. A pad is a piece of two looks (kinds.presses): at rest, and pressed."""
from .presses import press_clip

NAME = "sequence_pad"
PARTS = "pads"  # what its pieces are called in a fault


def parts(params):
    """How many pads there are."""
    return params["pads"]


def answer(params):
    """The pads in the order they are pressed."""
    return list(params["order"])


def pad_clip(name, art_prefix, w, h, up, down, marks=()):
    """The pad clip `name` (see presses.press_clip); marks: a symbol on the pad that the
    level changes apart from its looks."""
    return press_clip(name, art_prefix, w, h, up, down, marks)
