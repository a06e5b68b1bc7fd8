"""The library being drawn: its arts (SVG files), its clips (timelines) and the JSON
documents they are written to.

One art script draws one library per run:

    begin("l2", "L2")            # prefixes of the level's art and clip names
    doc("scene1")                # what follows goes to scene1.json
    art("l2_lamp", 60, 90, body)  # an SVG art, 60 x 90
    clip("L2_Lamp", 2, children=[A("l2_lamp", frames=1), ...])
    write_library(OUT)           # art/*.svg and one JSON file per document

The registries below are module state on purpose: the builders of the kit (zoom shots,
dials, containers) add to them while a script runs, and the checks and previews read them.
"""
import json
import os
import shutil

from .light import defs_for, unset_light
from .svg import f
from .textfield import fields_over, lift_words

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

PREFIX = {"art": "l1", "clip": "L1"}  # see begin()
DOCS = {}  # document name -> {"arts": {...}, "clips": {...}}
SVGS = {}  # art name -> svg text
DOCS_ART = {}  # art name -> its entry in its document
DOC = ["kit"]  # the document new arts and clips go to
CLIPS_ALL = {}  # clip name -> clip, over every document
WORDS = {}  # art name -> the text fields over it (textfield.word), art units
_EXPANDED = set()  # the clips whose arts' words are placed over them
SIZES = {}  # clip -> (w, h, origin x, origin y): what a press can land on
# What the zoom builders have made (see zoom.py): per scene its zoom shots, per shot its
# scene view, its close-up and its look-closer badge.
SCENES, VIEWS, CLOSES, BADGES = {}, {}, {}, {}
PROPS = {}  # scene -> [(x, y, w, h)] of the containers its zoom shots show, which cast shadows
# scene -> [(x, y, w, h)] of the decor drawn in its room: nothing to press, so no spot may
# stand over it (one of the two would hide the other, the wrong way round in depth)
DECOR = {}
# (scene, backdrop) -> the maker of that scene's own version of a close-up backdrop
BACKDROPS = {}


def begin(art_prefix, clip_prefix, first_doc="kit"):
    """Starts a new library: art names the kit makes start with art_prefix + "_", clip
    names with clip_prefix + "_" (e.g. "l2", "L2")."""
    for reg in (
        DOCS,
        SVGS,
        DOCS_ART,
        WORDS,
        _EXPANDED,
        CLIPS_ALL,
        SIZES,
        SCENES,
        VIEWS,
        CLOSES,
        BADGES,
        PROPS,
        DECOR,
        BACKDROPS,
    ):
        reg.clear()
    unset_light()
    PREFIX["art"], PREFIX["clip"] = art_prefix, clip_prefix
    doc(first_doc)


def art_name(rest):
    """The level's art name for `rest`: "l1" + "_" + rest."""
    return "%s_%s" % (PREFIX["art"], rest)


def clip_name(rest):
    """The level's clip name for `rest`: "L1" + "_" + rest."""
    return "%s_%s" % (PREFIX["clip"], rest)


def doc(name):
    """Sends the arts and clips that follow to the document `name` (`name`.json)."""
    DOC[0] = name
    DOCS.setdefault(name, {"arts": {}, "clips": {}})


def art(name, w, h, body, origin=None):
    """Registers the SVG art `name` of size w x h; origin is the point placed at x, y."""
    assert name not in SVGS, name
    body = body if isinstance(body, str) else "".join(body)
    body = defs_for(body) + body  # the kit's gradients and patterns the drawing uses
    if "data-key=" in body:
        body, WORDS[name] = lift_words(body)
    svg = (
        '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s '
        '%s">%s</svg>\n' % (f(w), f(h), f(w), f(h), body)
    )
    SVGS[name] = svg
    entry = "art/%s.svg" % name
    if origin:
        entry = {"file": entry, "origin": [origin[0], origin[1]]}
    DOCS[DOC[0]]["arts"][name] = entry
    DOCS_ART[name] = entry
    return name


def clip(name, frames=1, labels=None, children=(), stops=None, autoplay=False):
    """Registers the clip `name`: `frames` frames, `labels` {label: frame}, `stops` the
    frames it stops on; empty children (None, "") are dropped."""
    assert name not in CLIPS_ALL, name
    d = {"frames": frames}
    if labels:
        d["labels"] = labels
    if stops:
        d["stops"] = stops
    if frames > 1:
        d["autoplay"] = autoplay
    d["children"] = [c for c in children if c]
    DOCS[DOC[0]]["clips"][name] = d
    CLIPS_ALL[name] = d
    return name


def add_clips(clips):
    """Registers ready-made clips {name: clip} in the current document, as they stand."""
    for name, d in clips.items():
        assert name not in CLIPS_ALL, name
        DOCS[DOC[0]]["clips"][name] = d
        CLIPS_ALL[name] = d


def expand_words():
    """Places the words of every art (textfield.word) over each placement of it, right
    above the art; each clip once, so the checks and the writer may both call it."""
    for name, d in CLIPS_ALL.items():
        if name in _EXPANDED:
            continue
        _EXPANDED.add(name)
        kids = []
        for c in d["children"]:
            kids.append(c)
            if "art" in c and c["art"] in WORDS:
                entry = DOCS_ART.get(c["art"])
                origin = entry.get("origin", (0, 0)) if isinstance(entry, dict) else (0, 0)
                kids += fields_over(c, WORDS[c["art"]], origin)
        d["children"] = kids


def json_text(document):
    """A library document as the repository stores it: indented by one, one final newline."""
    return json.dumps(document, indent=1, ensure_ascii=False) + "\n"


def write_json(path, document):
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(json_text(document))


def write_library(out, extra=None):
    """Writes the arts and documents to the folder `out` (art/*.svg, <doc>.json, and the
    documents in `extra`: {name: document}). The folder is written beside the old one and
    swapped in, so a game started meanwhile never loads half of it, and no file of an
    earlier run stays behind."""
    # beside the repository's assets, not inside them: the game loads every folder there
    expand_words()
    tmp = os.path.join(ROOT, ".%s_art.new" % os.path.basename(out))
    old = os.path.join(ROOT, ".%s_art.old" % os.path.basename(out))
    if os.path.isdir(tmp):
        shutil.rmtree(tmp)
    os.makedirs(os.path.join(tmp, "art"))
    for name, svg in SVGS.items():
        with open(os.path.join(tmp, "art", name + ".svg"), "w", encoding="utf-8") as fh:
            fh.write(svg)
    for dn, d in DOCS.items():
        write_json(os.path.join(tmp, dn + ".json"), {k: v for k, v in d.items() if v})
    for dn, d in (extra or {}).items():
        write_json(os.path.join(tmp, dn + ".json"), d)
    if os.path.isdir(old):
        shutil.rmtree(old)
    if os.path.isdir(out):
        os.rename(out, old)
    os.rename(tmp, out)
    if os.path.isdir(old):
        shutil.rmtree(old)
