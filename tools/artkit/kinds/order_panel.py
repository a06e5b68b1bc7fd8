"""The order panel: buttons c1..c<n>, solved when the presses so far are exactly the order;
a press sinks its button (until the panel is entered again) and lights it for a moment. A
button is a piece of two looks (kinds.presses): up, and sunk."""
from .presses import press_clip

NAME = "order_panel"
PARTS = "buttons"  # what its pieces are called in a fault


def parts(params):
    """How many buttons the panel has."""
    return params["buttons"]


def answer(params):
    """The buttons in the order they are pressed."""
    return list(params["order"])


def button_clip(name, art_prefix, w, h, up, sunk):
    """The button clip `name`: frame 1 up, frame 2 sunk."""
    return press_clip(name, art_prefix, w, h, up, sunk)
