"""The game's player texts for the generators: each text field they place names its key in
the English catalogue (assets/game/text/en.json) and carries the English as its first
text, so the runtime shows the device's language and the driver reports the English."""

import json
import os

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
