#!/usr/bin/env python3
"""Writes the app shell's art and timelines: assets/game/shell/ (SVG art and shell.json).

The output is committed; run this again after changing it:

    python3 tools/make_shell_assets.py
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artkit.library import ROOT, add_clips, art, begin, write_library  # noqa: E402
from artkit.svg import star_path  # noqa: E402
from artkit.timeline import place_art, place_clip, place_text, stops  # noqa: E402
from artkit.textfield import say  # noqa: E402
from artkit.ui import (
    AMBER,
    AMBER_DARK,
    CORAL,
    CORAL_DARK,
    CREAM,
    CREAM_DARK,
    INK,
    MIST,  # noqa: E402
    NIGHT,
    SLATE,
    SLATE_DARK,
    TEAL,
    TEAL_DARK,
    WOOD,
    WOOD_DARK,
    door_shape,
    dialog_panel,
    key_body,
    keyhole,
    padlock_icon,
    pill,
    ring,
)

SHELL = os.path.join(ROOT, "assets", "game", "shell")
# The level numbers of the game's level list.
with open(os.path.join(ROOT, "assets", "game", "levels.json")) as _f:
    GAME_LEVELS = sorted(int(n) for n in json.load(_f)["levels"])


def courses(rows, length, colour, width):
    """Masonry courses 20 high across a card's 180 wide picture, each row's joints `length`
    apart and offset half a block from the row above."""
    line = '<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="{colour}" stroke-width="{width}"/>'
    line = line.format(colour=colour, width=width)
    b = ""
    for row in range(rows):
        y = row * 20
        b += line % (0, y, 180, y)
        for x in range(-((row % 2) * (length // 2)), 180, length):
            b += line % (x, y, x, y + 20)
    return b


def card_ground(clip_id, fill):
    """A room card's picture opened: clipped to the card's rounded corners (the group stays
    open for the picture), on its ground colour."""
    return (
        '<clipPath id="%s"><rect width="180" height="150" rx="12"/></clipPath>'
        '<g clip-path="url(#%s)">'
        '<rect width="180" height="150" fill="%s"/>' % (clip_id, clip_id, fill)
    )


def tomb_card():
    """Room 3's picture: the tomb, sandstone courses lit by two torches, the great door with
    its sun seal, the sarcophagus before it."""
    b = card_ground("tc", "#c99a5b")
    b += courses(6, 36, "#8a6436", "1.5")
    b += (
        '<rect y="112" width="180" height="38" fill="#8a6a44"/>'
        '<rect y="112" width="180" height="5" fill="#6a4a24"/>'
    )
    for tx in (30, 150):
        b += (
            '<circle cx="%d" cy="40" r="22" fill="#ffcf6a" opacity="0.35"/><rect x="%d" y="44" '
            'width="6" height="22" '
            'fill="#5a3a1e"/><path d="M%d,44 Q%d,30 %d,24 Q%d,34 %d,44 Z" fill="#ff9a2a"/>'
            % (tx, tx - 3, tx - 6, tx - 5, tx, tx + 6, tx + 6)
        )
    # the door and its seal
    b += (
        '<rect x="58" y="16" width="64" height="98" rx="3" fill="#a8703a" stroke="#22180f" '
        'stroke-width="2"/>'
        '<line x1="90" y1="16" x2="90" y2="114" stroke="#22180f" stroke-width="2"/>'
        '<rect x="52" y="10" width="76" height="10" rx="2" fill="#e0c08a" stroke="#22180f" '
        'stroke-width="2"/>'
        '<circle cx="90" cy="50" r="13" fill="#e9c43f" stroke="#22180f" stroke-width="2"/>'
    )
    for i in range(8):
        a = math.radians(i * 45)
        b += '<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="#8a6a26" stroke-width="2"/>' % (
            90 + 6 * math.cos(a),
            50 + 6 * math.sin(a),
            90 + 11 * math.cos(a),
            50 + 11 * math.sin(a),
        )
    # the sarcophagus lying in front
    b += (
        '<ellipse cx="92" cy="138" rx="54" ry="6" fill="#000" opacity="0.3"/>'
        '<rect x="40" y="112" width="104" height="24" rx="4" fill="#9a8a70" stroke="#22180f" '
        'stroke-width="2"/>'
        '<rect x="36" y="102" width="112" height="14" rx="7" fill="#e0c8a0" stroke="#22180f" '
        'stroke-width="2"/>'
        '<path d="M38,109 Q38,100 48,100 L56,100 L56,116 L48,116 Q38,116 38,109 Z" fill="#2f5fa8" '
        'stroke="#22180f" stroke-width="1.5"/>'
        '<ellipse cx="48" cy="108" rx="5" ry="6" fill="#e9c43f" stroke="#22180f" '
        'stroke-width="1.2"/>'
    )
    return b + "</g>"


def watch_card():
    """Room 2's picture: the lighthouse watch room at night, stone walls over red panelling,
    the porthole on the sea, the blue door with its alarm lamp, the beam sweeping past the
    window and the logbook on its lectern."""
    b = card_ground("wc", "#e6dcc4")
    b += courses(5, 40, "#b8aa8a", "1.2")
    b += (
        '<rect y="96" width="180" height="24" fill="#9a3a30"/>'
        '<rect y="96" width="180" height="3" fill="#6e241e"/>'
    )
    b += (
        '<rect y="120" width="180" height="30" fill="#4a5058"/>'
        '<rect y="120" width="180" height="3" fill="#2c3036"/>'
    )
    # the porthole on the night sea
    b += (
        '<circle cx="32" cy="44" r="20" fill="#c47a48" stroke="#22180f" stroke-width="2"/>'
        '<circle cx="32" cy="44" r="14" fill="#1c2c4a"/>'
        '<path d="M18,48 Q25,44 32,48 T46,48 L46,58 L18,58 Z" fill="#2f5f8a"/>'
        '<circle cx="37" cy="38" r="3.5" fill="#f5f0dc"/>'
    )
    # the window with the beam going by
    b += (
        '<rect x="134" y="20" width="36" height="46" rx="3" fill="#1c2c4a" stroke="#22180f" '
        'stroke-width="2"/>'
        '<path d="M136,34 L168,24 L168,46 Z" fill="#ffe08a" opacity="0.8"/>'
        '<line x1="152" y1="20" x2="152" y2="66" stroke="#22180f" stroke-width="2"/>'
    )
    # the door and its alarm lamp
    b += (
        '<path d="M80,20 L80,15 Q90,5 100,15 L100,20 Z" fill="#d8402f" stroke="#22180f" '
        'stroke-width="1.5"/>'
        '<rect x="64" y="20" width="52" height="100" rx="3" fill="#f0e6cc" stroke="#22180f" '
        'stroke-width="2"/>'
        '<rect x="69" y="25" width="42" height="92" rx="2" fill="#3a6fb0" stroke="#22180f" '
        'stroke-width="1.5"/>'
        '<circle cx="90" cy="46" r="9" fill="#cfe6ec" stroke="#22180f" stroke-width="1.5"/>'
        '<circle cx="105" cy="80" r="3" fill="#c47a48"/>'
    )
    # the logbook on its lectern
    b += (
        '<ellipse cx="150" cy="134" rx="22" ry="4" fill="#000" opacity="0.3"/>'
        '<rect x="145" y="100" width="10" height="32" fill="#6a4324" stroke="#22180f" '
        'stroke-width="1.5"/>'
        '<path d="M128,100 L150,94 L172,100 L172,84 L150,78 L128,84 Z" fill="#f5edd9" '
        'stroke="#22180f" stroke-width="1.5"/>'
        '<line x1="150" y1="78" x2="150" y2="94" stroke="#9a3a30" stroke-width="2"/>'
    )
    return b + "</g>"


def door_card():
    """Room 1's card picture: a teal door between a picture and a cupboard."""
    col, light = TEAL, "#6fd3c7"
    body = '<rect width="180" height="150" rx="12" fill="%s"/>' % SLATE
    body += '<rect y="112" width="180" height="38" rx="0" fill="%s"/>' % SLATE_DARK
    body += '<rect y="138" width="180" height="12" rx="6" fill="%s"/>' % SLATE_DARK
    body += door_shape(60, 22, 60, 100, col, light)
    # a little something on the wall of room 1
    body += (
        '<rect x="14" y="30" width="34" height="26" rx="3" fill="%s"/>'
        '<rect x="18" y="34" width="26" height="18" fill="%s"/>' % (WOOD, light)
    )
    body += (
        '<rect x="134" y="84" width="32" height="38" rx="3" fill="%s"/>'
        '<rect x="138" y="92" width="24" height="8" fill="%s"/>' % (WOOD, WOOD_DARK)
    )
    return body


# The picture on each level's card of the level select screen (180 x 150), by level number:
# a level of the game's list needs one here.
CARD_PICTURES = {1: door_card, 2: watch_card, 3: tomb_card}


def make_art():
    # The room every screen stands in: a back wall with wainscot, a floor, two faint frames.
    body = '<rect width="800" height="480" fill="%s"/>' % NIGHT
    body += '<rect y="0" width="800" height="300" fill="%s"/>' % "#273152"
    for i in range(0, 800, 80):
        body += '<rect x="%d" y="0" width="40" height="300" fill="#2a3558"/>' % i
    body += '<rect y="300" width="800" height="10" fill="%s"/>' % SLATE
    body += '<rect y="310" width="800" height="110" fill="%s"/>' % "#202945"
    for i in range(20, 800, 130):
        body += (
            '<rect x="%d" y="326" width="100" height="74" rx="4" fill="none" '
            'stroke="#2b3659" stroke-width="4"/>' % i
        )
    body += '<rect y="420" width="800" height="60" fill="%s"/>' % INK
    body += '<rect y="420" width="800" height="4" fill="#161c30"/>'
    art("bg_room", 800, 480, body)

    # The title door: the emblem of the game.
    body = door_shape(6, 6, 120, 170, TEAL, CREAM)
    body += keyhole(66, 110, 1.4, INK)
    body += '<rect x="0" y="172" width="132" height="10" rx="4" fill="%s"/>' % CREAM_DARK
    art("door_big", 132, 182, body)

    body = '<circle cx="28" cy="28" r="27" fill="%s"/>' % SLATE + key_body(
        16, 28, 0.72, AMBER, SLATE
    )
    art("key_icon", 56, 56, body, origin=[28, 28])

    art(
        "bar_track",
        406,
        26,
        '<rect width="406" height="26" rx="13" fill="%s"/>'
        '<rect x="3" y="3" width="400" height="20" rx="10" fill="%s"/>' % (CREAM_DARK, INK),
    )
    art("bar_fill", 394, 14, '<rect width="394" height="14" rx="7" fill="%s"/>' % AMBER)

    # Buttons.
    body = (
        '<circle cx="70" cy="74" r="64" fill="%s"/>'
        '<circle cx="70" cy="68" r="64" fill="%s"/>'
        '<circle cx="70" cy="68" r="52" fill="none" stroke="%s" stroke-width="5"/>'
        '<path d="M56,40 L98,68 L56,96 Z" fill="%s"/>' % (AMBER_DARK, AMBER, CREAM, INK)
    )
    art("play_button", 140, 140, body)

    star = '<path d="%s" fill="%s"/>' % (star_path(30, 24, 14, 6), AMBER)
    # a mist edge: slate alone is 1.4:1 on the night wall
    art(
        "rate_pill",
        150,
        52,
        pill(
            150,
            52,
            SLATE,
            SLATE_DARK,
            '<rect x="1" y="1" width="148" height="46" rx="23" fill="none" stroke="%s" '
            'stroke-width="2"/>' % MIST + star,
        ),
    )
    arrow = '<path d="M132,16 L150,26 L132,36 Z" fill="%s"/>' % INK
    art("next_pill", 172, 56, pill(172, 56, AMBER, AMBER_DARK, arrow))
    # ringed: teal and coral alone are under 3:1 on the dialogs' cream
    art("yes_pill", 150, 56, pill(150, 56, TEAL, TEAL_DARK, ring(150, 56, INK)))
    art("no_pill", 150, 56, pill(150, 56, CORAL, CORAL_DARK, ring(150, 56, INK)))
    art(
        "back_pill",
        160,
        56,
        pill(160, 56, SLATE, SLATE_DARK, '<path d="M34,14 L16,26 L34,38 Z" fill="%s"/>' % CREAM),
    )
    art("underline", 150, 3, '<rect width="150" height="3" rx="1.5" fill="%s"/>' % MIST)

    # How-to cards and their pictures.
    art(
        "how_card",
        146,
        252,
        '<rect x="0" y="6" width="146" height="246" rx="14" fill="#151b2e"/>'
        '<rect x="0" y="0" width="146" height="246" rx="14" fill="%s"/>'
        '<rect x="8" y="8" width="130" height="99" rx="9" fill="%s"/>' % (CREAM, SLATE),
    )

    # 1. tap a spot: a cabinet whose drawer is circled by a tapping finger's ring.
    body = (
        '<rect x="30" y="30" width="90" height="70" rx="4" fill="%s"/>'
        '<rect x="38" y="40" width="74" height="22" rx="3" fill="%s"/>'
        '<rect x="38" y="68" width="74" height="22" rx="3" fill="%s"/>'
        '<circle cx="75" cy="51" r="3" fill="%s"/><circle cx="75" cy="79" r="3" fill="%s"/>'
        '<circle cx="75" cy="51" r="22" fill="none" stroke="%s" stroke-width="4" '
        'stroke-dasharray="8 5"/>'
        '<circle cx="110" cy="28" r="15" fill="none" stroke="%s" stroke-width="6"/>'
        '<rect x="119" y="37" width="8" height="22" rx="3" fill="%s" '
        'transform="rotate(-45 123 48)"/>'
        % (WOOD, WOOD_DARK, WOOD_DARK, AMBER, AMBER, AMBER, CREAM, CREAM)
    )
    art("pic_tap", 152, 116, body)

    # 2. take an item: a key flies along an arc into an inventory slot.
    body = (
        key_body(30, 78, 0.9, AMBER, SLATE)
        + '<path d="M50,60 Q80,8 112,40" fill="none" stroke="%s" stroke-width="4" '
        'stroke-dasharray="7 5"/>' % CREAM
        + '<path d="M104,30 L118,44 L100,46 Z" fill="%s"/>' % CREAM
        + '<rect x="96" y="56" width="46" height="46" rx="8" fill="%s" stroke="%s" '
        'stroke-width="3"/>' % (INK, MIST)
    )
    art("pic_take", 152, 116, body)

    # 3. use an item: the selected slot glows, then the key goes to the keyhole.
    body = (
        '<rect x="10" y="34" width="50" height="50" rx="8" fill="%s" stroke="%s" '
        'stroke-width="4"/>' % (INK, TEAL)
        + key_body(22, 59, 0.6, AMBER, INK)
        + '<path d="M66,59 L88,59" stroke="%s" stroke-width="4"/>'
        '<path d="M86,51 L98,59 L86,67 Z" fill="%s"/>' % (CREAM, CREAM)
        + '<rect x="104" y="14" width="40" height="92" rx="4" fill="%s"/>' % WOOD
        + keyhole(124, 54, 1.2, INK)
    )
    art("pic_use", 152, 116, body)

    # 4. locks: a three-wheel dial lock.
    body = (
        '<path d="M46,52 V36 A30,30 0 0 1 106,36 V52" fill="none" stroke="%s" '
        'stroke-width="9"/>' % CREAM_DARK
        + '<rect x="26" y="48" width="100" height="60" rx="10" fill="%s"/>' % MIST
        + "".join(
            '<rect x="%d" y="56" width="24" height="44" rx="4" fill="%s"/>'
            '<text x="%d" y="86" font-family="DejaVu Sans" font-weight="bold" '
            'font-size="22" text-anchor="middle" fill="%s">%s</text>'
            % (36 + i * 28, CREAM, 48 + i * 28, INK, d)
            for i, d in enumerate("371")
        )
    )
    art("pic_lock", 152, 116, body)

    # 5. the examination window: a found note opened in it, a pencil working on it.
    # drawn right of the card's numeral in the top left corner, clear of it
    body = (
        '<rect x="36" y="8" width="104" height="100" rx="10" fill="%s" stroke="%s" '
        'stroke-width="3"/>'
        '<rect x="44" y="28" width="88" height="72" rx="6" fill="%s"/>'
        '<rect x="52" y="36" width="52" height="56" fill="%s"/>'
        % (SLATE_DARK, MIST, CREAM, "#d8cfb8")
    )
    body += "".join(
        '<rect x="%d" y="%d" width="14" height="14" rx="3" fill="%s"/>'
        % (58 + (i % 2) * 22, 42 + (i // 2) * 24, INK)
        for i in range(4)
    )
    body += (
        '<g transform="translate(114 58) rotate(35)"><rect x="-5" y="-30" width="10" height="40" '
        'fill="%s"/><path d="M-5,10 L0,22 L5,10 Z" fill="%s"/><rect x="-5" y="-36" width="10" '
        'height="7" '
        'fill="%s"/></g>' % (AMBER, CREAM_DARK, CORAL)
    )
    body += '<circle cx="52" cy="18" r="5" fill="none" stroke="%s" stroke-width="2"/>' % MIST
    art("pic_window", 152, 116, body)

    art(
        "arrows_lr",
        84,
        40,
        '<circle cx="20" cy="20" r="20" fill="%s"/><path d="M25,10 L11,20 L25,30 Z" fill="%s"/>'
        '<circle cx="64" cy="20" r="20" fill="%s"/><path d="M59,10 L73,20 L59,30 Z" fill="%s"/>'
        % (TEAL, INK, TEAL, INK),
    )
    art(
        "arrow_down",
        40,
        40,
        '<circle cx="20" cy="20" r="20" fill="%s"/><path d="M10,15 L30,15 L20,29 Z" fill="%s"/>'
        % (TEAL, INK),
    )

    # Level cards: a card, a picture per room, the locked veil and the padlock.
    art(
        "level_card",
        204,
        268,
        '<rect x="0" y="8" width="204" height="260" rx="20" fill="#141a2c"/>'
        '<rect x="0" y="0" width="204" height="260" rx="20" fill="%s"/>' % CREAM,
    )
    for n in GAME_LEVELS:
        if n not in CARD_PICTURES:
            sys.exit("make_shell_assets: level %d has no card picture (CARD_PICTURES)" % n)
        art("room%d" % n, 180, 150, CARD_PICTURES[n]())
    art(
        "card_veil",
        204,
        260,
        '<rect width="204" height="260" rx="20" fill="%s" opacity="0.72"/>' % INK,
    )
    art("padlock", 64, 80, padlock_icon(2, 0, 1.0))
    # The level select screen's page arrows: a cream disc with a chevron.
    for name, d in (("page_prev", "M31,14 L19,26 L31,38"), ("page_next", "M21,14 L33,26 L21,38")):
        art(
            name,
            52,
            52,
            '<circle cx="26" cy="28" r="25" fill="#141a2c"/>'
            '<circle cx="26" cy="26" r="25" fill="%s"/>'
            '<path d="%s" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round" '
            'stroke-linejoin="round"/>' % (CREAM, d, INK),
        )
    art(
        "open_badge",
        110,
        34,
        '<rect width="110" height="34" rx="17" fill="%s"/>'
        '<path d="M22,9 L36,17 L22,25 Z" fill="%s"/>' % (TEAL, INK),
    )

    # Dialogs.
    art("dialog_panel", 460, 270, dialog_panel(460))
    art(
        "video_icon",
        84,
        64,
        '<rect x="0" y="6" width="60" height="52" rx="10" fill="%s"/>'
        '<path d="M60,24 L84,10 L84,54 L60,40 Z" fill="%s"/>'
        '<path d="M22,20 L42,32 L22,44 Z" fill="%s"/>' % (CORAL, CORAL, CREAM)
        + padlock_icon(56, 30, 0.36, AMBER, AMBER_DARK),
    )
    body = door_shape(4, 2, 52, 70, INK, CREAM, knob=False)
    body += '<path d="M12,72 L12,30 L32,38 L32,72 Z" fill="%s"/>' % TEAL
    body += (
        '<path d="M42,46 L76,46" stroke="%s" stroke-width="8" stroke-linecap="round"/>'
        '<path d="M72,33 L92,46 L72,59 Z" fill="%s"/>' % (CORAL, CORAL)
    )
    art("exit_icon", 96, 74, body)

    # The level-complete interlude.
    # the rays fade out well inside their own ends, so no hard edge shows on the screen
    rays = (
        '<defs><radialGradient id="rf" cx="300" cy="300" r="300" gradientUnits="userSpaceOnUse">'
        '<stop offset="0.2" stop-color="%s" stop-opacity="0.2"/><stop offset="0.95" '
        'stop-color="%s" '
        'stop-opacity="0"/></radialGradient></defs>' % (TEAL, TEAL)
    )
    for i in range(12):
        a0 = i * 2 * math.pi / 12
        a1 = a0 + math.pi / 18
        rays += '<path d="M300,300 L%.1f,%.1f L%.1f,%.1f Z" fill="url(#rf)"/>' % (
            300 + 300 * math.cos(a0),
            300 + 300 * math.sin(a0),
            300 + 300 * math.cos(a1),
            300 + 300 * math.sin(a1),
        )
    art("rays", 600, 600, rays, origin=[300, 300])
    art(
        "complete_panel",
        440,
        150,
        '<rect x="0" y="8" width="440" height="142" rx="26" fill="#0c1020"/>'
        '<rect x="0" y="0" width="440" height="142" rx="26" fill="%s"/>'
        '<rect x="14" y="14" width="412" height="114" rx="18" fill="none" stroke="%s" '
        'stroke-width="4"/>' % (TEAL, CREAM),
        origin=[220, 71],
    )
    art(
        "big_star",
        72,
        72,
        '<path d="%s" fill="%s"/><path d="%s" fill="%s"/>'
        % (star_path(36, 38, 34, 15), AMBER_DARK, star_path(36, 35, 34, 15), AMBER),
        origin=[36, 36],
    )
    # light beyond the open door
    body = door_shape(0, 0, 110, 160, "#f8d98a", CREAM, knob=False)
    body += '<path d="M14,160 L14,58 L62,76 L62,160 Z" fill="%s"/>' % TEAL_DARK
    body += '<path d="M14,58 L62,76" stroke="%s" stroke-width="3"/>' % CREAM_DARK
    art("open_door", 110, 160, body, origin=[55, 80])

    art("load_panel", 320, 120, '<rect width="320" height="120" rx="20" fill="%s"/>' % SLATE)


# ------------------------------------------------------------------ timelines


def press_area(w, h):
    """An invisible rectangle under a button drawn w x h: presses on at least 64 units
    of height (48 dp on a phone), centred on the drawing."""
    hh = max(h, 64)
    return {"rect": [w, hh], "name": "hit", "x": 0, "y": -(hh - h) / 2}


def main_clip():
    ch = [place_art("bg_room")]
    # a1: the loader screen
    ch += [
        place_art("door_big", 334, 60, frames=1),
        say("title.name", 150, 252, 500, 60, 52, bold=True, frames=1),
        place_clip("MainLoader", "mainloadmc", frames=1),
    ]
    # a2: the play page
    ch += [
        place_art("door_big", 170, 52, frames=2, scale=0.75),
        say("title.name", 300, 64, 420, 76, 64, bold=True, align="left", frames=2),
        say("menu.tagline", 302, 142, 440, 30, 19, MIST, align="left", frames=2),
        place_clip("PlayButton", "play_btn", 330, 214, frames=2, hand=True),
        say("menu.play", 330, 358, 140, 30, 22, bold=True, frames=2),
    ]
    # a3: the instruction page
    ch += [say("help.title", 0, 14, 800, 48, 34, bold=True, frames=3)]
    pics = ["pic_tap", "pic_take", "pic_use", "pic_lock", "pic_window"]
    for i in range(5):
        x = 20 + i * 154
        ch += [
            place_art("how_card", x, 60, frames=3),
            place_art(pics[i], x + 8, 68, frames=3, scale=130 / 152),
            place_text(str(i + 1), x + 12, 70, 24, 24, 16, AMBER, bold=True, frames=3),
            say("help.step%d" % (i + 1), x + 8, 170, 130, 130, 16, INK, bold=True, frames=3),
        ]
    # the controls stay out of the banner's band at the bottom centre
    ch += [
        place_art("arrows_lr", 176, 322, frames=3),
        say("help.arrows", 268, 322, 200, 40, 18, CREAM, align="left", frames=3),
        place_art("arrow_down", 476, 322, frames=3),
        say("help.back", 524, 322, 140, 40, 18, CREAM, align="left", frames=3),
        place_clip("NextButton", "next_btns", 620, 400, frames=3, hand=True),
        place_clip("PrivacyLink", "PrivacyClip", 300, 366, frames=3, hand=True),
    ]
    # a2 and a3 share the rate button
    ch += [place_clip("RateButton", "rateBtn", 24, 402, frames=[2, 3], hand=True)]
    # a4: the level select screen; the bottom strip stays free for the banner. The shell
    # places a card per listed level (LevelCard<n>) and the page arrows below the note.
    ch += [say("select.title", 0, 16, 800, 50, 36, bold=True, frames=4)]
    ch += [say("select.unlock_note", 0, 368, 800, 30, 17, MIST, name="select_note", frames=4)]
    # a5: the game screen
    ch += [
        place_clip("LevelHost", "StartGameMc", frames=5),
        place_clip("LoadPanel", "Loadpan_mc", frames=5),
        place_clip("Interlude", "nMc", frames=5),
    ]
    # dialogs wait above the screen on every frame
    ch += [
        place_clip("UnlockDialog", "level_ad", 0, -800),
        place_clip("ExitDialog", "ext_level", 0, -800),
    ]
    return {
        "frames": 5,
        "labels": {"a%d" % i: i for i in range(1, 6)},
        "stops": stops(5),
        "autoplay": False,
        "children": ch,
    }


def loader_clip():
    n = 75  # a2 -> a3 runs 1.5 s, a3 -> a4 1.4 s: longer than the 700 ms continuation
    ch = [
        say("loader.loading", 200, 326, 400, 30, 20, MIST, frames=[1, 39]),
        say("loader.almost", 200, 326, 400, 30, 20, MIST, frames=[40, n]),
        place_art("bar_track", 197, 364),
        place_art(
            "bar_fill",
            203,
            370,
            keys=[
                {"f": 1, "scale": [0.02, 1]},
                {"f": 2, "scale": [0.02, 1], "tween": True},
                {"f": 40, "scale": [0.7, 1], "tween": True},
                {"f": n, "scale": [1, 1]},
            ],
        ),
        place_art(
            "key_icon",
            164,
            377,
            keys=[
                {"f": 1, "rotation": 0},
                {"f": 2, "rotation": 0, "tween": True},
                {"f": n, "rotation": 720},
            ],
        ),
    ]
    return {
        "frames": n,
        "labels": {"a1": 1, "a2": 2, "a3": 40, "a4": n},
        "stops": [1],
        "autoplay": False,
        "children": ch,
    }


def page_arrow(art_name):
    """A page arrow of the level select screen: a round button, 52 x 52, all of it pressed."""
    return {"frames": 1, "children": [{"rect": [52, 52], "name": "hit"}, place_art(art_name)]}


def level_card(n):
    """Level n's card: its room picture room<n>, its name select.room<n>, open on frame 1
    and veiled with a padlock on frame 2 (until its video is watched)."""
    return {
        "frames": 2,
        "stops": [1, 2],
        "autoplay": False,
        "children": [
            place_art("level_card"),
            place_art("room%d" % n, 12, 12),
            say("select.room%d" % n, 0, 170, 204, 40, 28, INK, bold=True, frames=1),
            place_art("open_badge", 47, 214, frames=1),
            say("select.play", 84, 214, 68, 30, 18, INK, bold=True, frames=1),
            place_art("card_veil", 0, 0, frames=2),
            place_art("padlock", 70, 48, frames=2),
            say("select.room%d" % n, 0, 170, 204, 40, 28, CREAM, bold=True, frames=2),
            say("select.tap_to_unlock", 0, 212, 204, 30, 17, AMBER, bold=True, frames=2),
        ],
    }


def dialog(title, question, icon, icon_pos, yes_name, no_name, yes_symbol, no_symbol):
    return {
        "frames": 1,
        "children": [
            {"rect": [800, 480], "fill": "#0b0f1fb8", "name": "shade"},
            place_art("dialog_panel", 170, 100),
            say(title, 170, 104, 460, 54, 26, CREAM, bold=True),
            place_art(icon, *icon_pos),
            say(question, 196, 244, 408, 50, 20, INK, bold=True),
            place_clip(yes_symbol, yes_name, 222, 302, hand=True),
            place_clip(no_symbol, no_name, 428, 302, hand=True),
        ],
    }


def interlude_anim():
    n = 75  # a3 -> a4 lasts 1.4 s, so the 700 ms continuation comes first
    ch = [
        {"rect": [800, 480], "fill": "#0b0f1ff2", "name": "shade", "frames": [2, n]},
        place_art(
            "rays",
            400,
            210,
            frames=[2, n],
            keys=[{"f": 2, "rotation": 0, "tween": True}, {"f": n, "rotation": 60}],
        ),
        place_art(
            "open_door",
            400,
            150,
            frames=[2, n],
            keys=[
                {"f": 2, "scale": 0.3, "alpha": 0, "tween": True},
                {"f": 12, "scale": 1.05, "alpha": 1, "tween": True},
                {"f": 16, "scale": 1},
            ],
        ),
        place_art(
            "complete_panel",
            400,
            330,
            frames=[2, n],
            keys=[
                {"f": 2, "scale": 0.2, "alpha": 0, "tween": True},
                {"f": 14, "scale": 1.06, "alpha": 1, "tween": True},
                {"f": 18, "scale": 1},
            ],
        ),
        say("interlude.complete", 180, 276, 440, 50, 34, CREAM, bold=True, frames=[14, n]),
        say(
            "interlude.door_open",
            180,
            326,
            440,
            30,
            19,
            INK,
            bold=True,
            frames=[22, n],
            keys=[{"f": 22, "alpha": 0, "tween": True}, {"f": 30, "alpha": 1}],
        ),
        say("interlude.counting", 180, 418, 440, 30, 17, MIST, frames=[40, n]),
    ]
    for i, (x, f) in enumerate([(270, 18), (530, 24)]):
        ch.append(
            place_art(
                "big_star",
                x,
                150,
                frames=[f, n],
                name="star%d" % (i + 1),
                keys=[
                    {"f": f, "scale": 0.1, "tween": True},
                    {"f": f + 5, "scale": 1.25, "tween": True},
                    {"f": f + 8, "scale": 1},
                ],
            )
        )
    return {
        "frames": n,
        "labels": {"a1": 1, "a2": 2, "a3": 40, "a4": n},
        "stops": [1],
        "autoplay": False,
        "children": ch,
    }


def shell_document():
    cards = {"LevelCard%d" % n: level_card(n) for n in GAME_LEVELS}
    clips = {
        "Main": main_clip(),
        "MainLoader": loader_clip(),
        "PlayButton": {"frames": 1, "children": [place_art("play_button")]},
        "RateButton": {
            "frames": 1,
            "children": [
                press_area(150, 52),
                place_art("rate_pill"),
                say("menu.rate", 50, 0, 86, 48, 20, CREAM, bold=True, align="left"),
            ],
        },
        "NextButton": {
            "frames": 1,
            "children": [
                press_area(172, 56),
                place_art("next_pill"),
                say("menu.next", 20, 0, 104, 52, 22, INK, bold=True),
            ],
        },
        "PrivacyLink": {
            "frames": 1,
            "children": [
                {"rect": [200, 46], "name": "hit"},
                say("menu.privacy", 0, 4, 200, 34, 18, MIST),
                place_art("underline", 25, 36),
            ],
        },
        **cards,
        "UnlockDialog": dialog(
            "unlock.title",
            "unlock.question",
            "video_icon",
            (358, 176),
            "levelYes",
            "levelNo",
            "DialogYes",
            "DialogNo",
        ),
        "ExitDialog": dialog(
            "exit.title",
            "exit.question",
            "exit_icon",
            (352, 170),
            "exYes",
            "exNo",
            "DialogYes",
            "DialogNo",
        ),
        # Yes is teal and No coral on every dialog; their dark labels read 6.2:1 and 4.9:1.
        "DialogYes": {
            "frames": 1,
            "children": [
                press_area(150, 56),
                place_art("yes_pill"),
                say("dialog.yes", 0, 0, 150, 52, 24, INK, True),
            ],
        },
        "DialogNo": {
            "frames": 1,
            "children": [
                press_area(150, 56),
                place_art("no_pill"),
                say("dialog.no", 0, 0, 150, 52, 24, INK, True),
            ],
        },
        # The shell places level n's clip Level<n>Main on it as MainGameMc<n>; the host
        # stands on its frame a<n> for each level of the game's list.
        "LevelHost": {
            "frames": len(GAME_LEVELS),
            "labels": {"a%d" % n: n for n in GAME_LEVELS},
            "stops": stops(len(GAME_LEVELS)),
            "autoplay": False,
            "children": [],
        },
        "SelectPrev": page_arrow("page_prev"),
        "SelectNext": page_arrow("page_next"),
        "LoadPanel": {
            "frames": 4,
            "labels": {"a1": 1, "a2": 2, "a3": 3, "a4": 4},
            "stops": stops(4),
            "autoplay": False,
            "children": [
                {"rect": [800, 480], "fill": "#0b0f1fb0", "name": "shade", "frames": [2, 4]},
                place_art("load_panel", 240, 180, frames=[2, 4]),
                say("level.loading", 240, 180, 320, 120, 26, CREAM, True, frames=[2, 4]),
            ],
        },
        "Interlude": {
            "frames": 2,
            "labels": {"a1": 1, "a2": 2},
            "stops": [1, 2],
            "autoplay": False,
            "children": [place_clip("InterludeAnim", "ins", frames=2)],
        },
        "InterludeAnim": interlude_anim(),
    }
    return clips


def main():
    begin("shell", "Shell", "shell")
    make_art()
    add_clips(shell_document())
    write_library(SHELL)


if __name__ == "__main__":
    main()
