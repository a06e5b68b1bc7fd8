"""Reads a level file (levels/level<N>/level.json) checked against its JSON Schema,
levels/level.schema.json, so that every Python tool reads the file by the same shapes:

    doc = level_schema.load(path)    # the document, or LevelFileError("path: where: what")
    level_schema.check(doc, path)    # the same for a document already read

The game checks more (references against the flags, the items and the level's clips);
docs/levels.md describes the file.
"""
import json
import os

import jsonschema

SCHEMA_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "level.schema.json")
EXCERPT = 60  # bytes of the input a message quotes at the most

_validator = None


class LevelFileError(ValueError):
    """A level file that cannot be read or does not have the shapes of one: one line."""


def schema():
    """The schema, as a dict."""
    return _checker().schema


def _checker():
    global _validator
    if _validator is None:
        with open(SCHEMA_PATH, encoding="utf-8") as f:
            doc = json.load(f)
        jsonschema.Draft202012Validator.check_schema(doc)
        _validator = jsonschema.Draft202012Validator(doc)
    return _validator


def printable(text, limit=EXCERPT):
    """`text` on one line: control characters escaped, cut after `limit` characters (the
    cut marked by "...")."""
    cut = len(text) > limit
    text = text[:limit]
    out = []
    for ch in text:
        o = ord(ch)
        if ch == "\n":
            out.append("\\n")
        elif ch == "\t":
            out.append("\\t")
        elif ch == "\r":
            out.append("\\r")
        elif o < 0x20 or 0x7F <= o <= 0x9F:
            out.append("\\x%02x" % o)
        elif o in (0x2028, 0x2029):
            out.append("\\u%04x" % o)
        else:
            out.append(ch)
    return "".join(out) + ("..." if cut else "")


def _where(parts):
    """A place in the file as the game's messages name it: keys quoted, list entries by
    their number from 1."""
    words = []
    for p in parts:
        words.append("entry %d" % (p + 1) if isinstance(p, int) else '"%s"' % printable(p))
    return ": ".join(words) if words else "level"


def check(doc, path="level.json"):
    """Raises LevelFileError for the first place where `doc` is not a level file."""
    error = jsonschema.exceptions.best_match(_checker().iter_errors(doc))
    if error is not None:
        raise LevelFileError(
            "%s: %s: %s"
            % (
                printable(path, 200),
                _where(list(error.absolute_path)),
                printable(error.message, 160),
            )
        )
    return doc


def load(path):
    """The level file at `path`, checked."""
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except (OSError, UnicodeDecodeError) as e:
        raise LevelFileError("%s: cannot be read: %s" % (printable(path, 200), e)) from None
    try:
        doc = json.loads(text)
    except ValueError as e:
        raise LevelFileError(
            "%s: not valid JSON at line %d, column %d: %s"
            % (printable(path, 200), e.lineno, e.colno, e.msg)
        ) from None
    return check(doc, path)
