"""The sliding picture: tiles m1..m<n> on a grid, each swapped with a neighbour when pressed,
until every tile is at its goal. One tile clip serves every position: its frame f shows
the part of the picture that belongs where the goal is f."""
from ..library import SIZES, art, clip
from ..svg import g, rect
from ..timeline import A

NAME = "sliding"
PARTS = "tiles"  # what its pieces are called in a fault


def parts(params):
    """How many tiles there are."""
    return len(params["next"])


def answer(params):
    """Each position's tile frame when the picture is whole."""
    return list(params["goal"])


def tile_clip(name, art_prefix, picture, goal, tile, gap, cols, edge):
    """The tile clip `name`: frame f (art <art_prefix><f>) is the cell of `picture` at the
    position whose goal is f, on a grid of `cols` columns of `tile` units; a tile is
    tile - gap wide (the gap is grout between tiles) with an `edge` coloured rim."""
    ts = tile - gap
    for p, fr in enumerate(goal):
        x, y = (p % cols) * tile, (p // cols) * tile
        art(
            "%s%d" % (art_prefix, fr),
            ts,
            ts,
            g(picture, -x - gap / 2, -y - gap / 2) + rect(1.5, 1.5, ts - 3, ts - 3, None, edge, 3),
        )
    ch = [A("%s%d" % (art_prefix, fr), frames=fr) for fr in range(1, len(goal) + 1)]
    clip(name, len(goal), children=ch)
    SIZES[name] = (ts, ts, 0, 0)
    return name
