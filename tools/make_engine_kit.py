#!/usr/bin/env python3
"""Writes the engine kit, assets/game/engine/ (kit.json and its art): the controls every
level clip shares (HUD, arrows, down button, inventory panel, window, dialogs, start and
final page), placed by the level clip (tools/artkit/levelclip.py).

The output is committed; run this again after changing it:

    python3 tools/make_engine_kit.py

Every button takes presses on at least 64 x 64 units (0.75 dp a unit on a phone 360 dp
tall makes that 48 dp), however small its drawing: an invisible rectangle "hit" under the
drawing. Buttons are outlined or filled to stand 3:1 against what surrounds them, and their
labels 4.5:1 against the button (ui.contrast).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artkit.library import ROOT, add_clips, art, begin, write_library  # noqa: E402
from artkit.svg import star_path  # noqa: E402
from artkit.timeline import place_art, place_clip, stopped  # noqa: E402
from artkit.textfield import say  # noqa: E402
from artkit.ui import (
    AMBER,
    AMBER_DARK,
    CORAL,
    CORAL_DARK,
    CREAM,
    INK,
    MIST,
    NIGHT,  # noqa: E402
    SLATE,
    SLATE_DARK,
    TEAL,
    TEAL_DARK,
    contrast,
    dialog_panel,
    pill,
    ring,
)

OUT = os.path.join(ROOT, "assets", "game", "engine")
SHADOW = "#141a2c"
MIN_PRESS = 64


def hit(w, h, dy=None, dx=None, min_h=MIN_PRESS):
    """The invisible press area of a button drawn w x h at its origin: at least MIN_PRESS
    square, centred on the drawing, or from (dx, dy) when given (the HUD's buttons take
    presses from the top of the stage)."""
    hw, hh = max(w, MIN_PRESS), max(h, min_h)
    return {
        "rect": [hw, hh],
        "name": "hit",
        "x": -(hw - w) / 2 if dx is None else dx,
        "y": -(hh - h) / 2 if dy is None else dy,
    }


def button(art_name, w, h, label=None, lx=0, lw=None, color=INK, size=24, frames=None, dy=None):
    """Children of a button: its press area, its drawing, its label."""
    ch = [hit(w, h, dy), place_art(art_name, frames=frames)]
    if label:
        ch.append(say(label, lx, 0, lw or w - lx, h - 4, size, color, bold=True, frames=frames))
    return ch


def round_button(fill, dark, w=56, h=58, ring=CREAM, extra=""):
    """A round button w wide with its shadow, ringed so it stands out on any wall."""
    r = w / 2 - 2
    return (
        '<circle cx="%g" cy="%g" r="%g" fill="%s"/><circle cx="%g" cy="%g" r="%g" fill="%s" '
        'stroke="%s" stroke-width="3"/>%s'
        % (w / 2, r + 4, r, dark, w / 2, r + 2, r - 1.5, fill, ring, extra)
    )


def chevron(d, sw=6, col=INK):
    return (
        '<path d="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round" '
        'stroke-linejoin="round"/>' % (d, col, sw)
    )


def hud_button(body):
    """A HUD button 48 x 50: a slate tile with a mist edge, `body` drawn on it."""
    return (
        '<rect x="0" y="4" width="48" height="46" rx="12" fill="%s"/>'
        '<rect x="1" y="1" width="46" height="44" rx="11" fill="%s" stroke="%s" '
        'stroke-width="2"/>%s' % (SHADOW, SLATE, MIST, body)
    )


SPEAKER = '<path d="M11,18 L18,18 L26,11 L26,35 L18,28 L11,28 Z" fill="%s"/>' % CREAM


def wall_plan(n, k, r=9.2):
    """The plan of a room of n walls seen from above, wall k (1 at the top, then clockwise)
    the one in view: a ring of n arcs, one per wall, and the player a dot in the middle
    whose cone of sight opens onto the arc in view, as a map shows which way one faces (a
    polygon with one bold side reads as a badge or a counter at phone size)."""

    def at(deg, rr):
        return 11 + rr * math.cos(math.radians(deg)), 11 + rr * math.sin(math.radians(deg))

    span = 360.0 / n
    gap = min(14.0, span * 0.18)  # the walls apart at the corners
    b = ""
    for i in range(n):
        a0 = -90 - span / 2 + i * span + gap / 2
        a1 = a0 + span - gap
        (x0, y0), (x1, y1) = at(a0, r), at(a1, r)
        arc = "M%.2f,%.2f A%.2f,%.2f 0 0 1 %.2f,%.2f" % (x0, y0, r, r, x1, y1)
        if i + 1 == k:
            b = (
                '<path d="M11,11 L%.2f,%.2f %s Z" fill="%s" fill-opacity="0.5"/>'
                % (x0, y0, arc[arc.index("A") :], AMBER)
            ) + b
            b += (
                '<path d="%s" fill="none" stroke="%s" stroke-width="3.6" stroke-linecap="round"/>'
                % (
                    arc,
                    AMBER,
                )
            )
        else:
            b += (
                '<path d="%s" fill="none" stroke="%s" stroke-width="1.5" stroke-linecap="round"/>'
                % (
                    arc,
                    MIST,
                )
            )
    return b + '<circle cx="11" cy="11" r="2.6" fill="%s" stroke="%s" stroke-width="1"/>' % (
        CREAM,
        INK,
    )


def make_art():
    art(
        "kit_arrow_left",
        56,
        58,
        round_button(TEAL, TEAL_DARK, extra=chevron("M33,16 L21,28 L33,40")),
    )
    art(
        "kit_arrow_right",
        56,
        58,
        round_button(TEAL, TEAL_DARK, extra=chevron("M23,16 L35,28 L23,40")),
    )
    art(
        "kit_arrow_up", 56, 58, round_button(TEAL, TEAL_DARK, extra=chevron("M16,33 L28,21 L40,33"))
    )
    art(
        "kit_back_pill",
        132,
        52,
        pill(
            132,
            52,
            TEAL,
            TEAL_DARK,
            '<rect x="1.5" y="1.5" width="129" height="45" rx="22.5" fill="none" '
            'stroke="%s" stroke-width="3"/>' % CREAM + chevron("M16,18 L24,26 L32,18", 5),
        ),
    )
    art(
        "kit_hud_bar",
        710,
        48,
        '<rect x="0" y="0" width="710" height="48" fill="%s" fill-opacity="0.88"/>'
        '<rect x="0" y="46" width="710" height="2" fill="%s"/>'
        '<rect x="8" y="8" width="124" height="32" rx="16" fill="%s"/>'
        '<rect x="142" y="8" width="140" height="32" rx="16" fill="%s"/>'
        '<rect x="292" y="8" width="88" height="32" rx="16" fill="%s"/>'
        '<circle cx="26" cy="24" r="9" fill="none" stroke="%s" stroke-width="3"/>'
        '<path d="M26,18 L26,24 L30,27" fill="none" stroke="%s" stroke-width="2.5" '
        'stroke-linecap="round"/>'
        '<path d="%s" fill="%s"/>'
        % (INK, SLATE, SLATE, SLATE, SLATE, AMBER, AMBER, star_path(160, 24, 10, 4.2), AMBER),
    )
    # Which wall is in view, beside its number: the room seen from above, one side per
    # wall in the order the right arrow turns, the player a dot in the middle facing the
    # wall in view.
    for n in range(2, 7):
        for k in range(1, n + 1):
            art("kit_wall_plan%d_%d" % (n, k), 22, 22, wall_plan(n, k))
    art(
        "kit_btn_sound",
        48,
        50,
        hud_button(
            SPEAKER + '<path d="M31,16 Q36,23 31,30" fill="none" stroke="%s" stroke-width="3" '
            'stroke-linecap="round"/>'
            '<path d="M35,12 Q43,23 35,34" fill="none" stroke="%s" stroke-width="3" '
            'stroke-linecap="round"/>' % (CREAM, CREAM)
        ),
    )
    # the music is off: the speaker crossed out
    art(
        "kit_btn_sound_off",
        48,
        50,
        hud_button(
            SPEAKER + '<path d="M31,17 L41,29 M41,17 L31,29" stroke="%s" stroke-width="3.5" '
            'stroke-linecap="round"/>' % CORAL
        ),
    )
    art(
        "kit_btn_home",
        48,
        50,
        hud_button(
            '<path d="M10,23 L24,10 L38,23" fill="none" stroke="%s" stroke-width="4" '
            'stroke-linecap="round" '
            'stroke-linejoin="round"/><path d="M15,21 L15,36 L21,36 L21,28 L27,28 L27,36 L33,36 '
            'L33,21" fill="%s"/>' % (CREAM, CREAM)
        ),
    )
    art(
        "kit_btn_hint",
        48,
        50,
        hud_button(
            '<circle cx="24" cy="19" r="10" fill="%s"/><rect x="19" y="27" width="10" height="6" '
            'fill="%s"/>'
            '<rect x="19" y="34" width="10" height="4" rx="2" fill="%s"/>'
            '<path d="M21,17 Q24,13 27,17" fill="none" stroke="%s" stroke-width="2"/>'
            % (AMBER, AMBER, CREAM, INK)
        ),
    )
    art(
        "kit_tag",
        132,
        28,
        '<rect x="0" y="0" width="132" height="28" rx="14" fill="%s"/>'
        '<path d="M8,9 L16,14 L8,19 Z" fill="%s"/>' % (AMBER, INK),
    )
    art("kit_dialog", 440, 270, dialog_panel(440))
    # the dialogs' Yes and No, ringed against the dialog's cream
    art("kit_pill_teal", 150, 56, pill(150, 56, TEAL, TEAL_DARK, ring(150, 56, INK)))
    art("kit_pill_coral", 150, 56, pill(150, 56, CORAL, CORAL_DARK, ring(150, 56, INK)))
    art(
        "kit_pill_navy",
        150,
        52,
        pill(
            150,
            52,
            SLATE,
            SLATE_DARK,
            '<rect x="1" y="1" width="148" height="46" rx="23" fill="none" stroke="%s" '
            'stroke-width="2"/><path d="%s" fill="%s"/>'
            % (MIST, star_path(30, 23, 13.5, 5.8), AMBER),
        ),
    )
    art("kit_pill_big_teal", 220, 64, pill(220, 64, TEAL, TEAL_DARK))
    art("kit_pill_big_gold", 220, 64, pill(220, 64, AMBER, AMBER_DARK))
    # the second button beside a primary one: slate with a mist edge
    art("kit_pill_big_slate", 220, 64, pill(220, 64, SLATE, SLATE_DARK, ring(220, 64, MIST, 2)))
    # disabled: an outline of the button, so it still reads as one
    art(
        "kit_pill_big_off",
        220,
        64,
        '<rect x="1.5" y="1.5" width="217" height="57" rx="28.5" fill="%s" stroke="%s" '
        'stroke-width="3" '
        'stroke-dasharray="10 6"/>' % (NIGHT, MIST),
    )
    toggle_off = (
        '<path d="M14,14 L50,50" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % CORAL_DARK
    )
    note = (
        '<path d="M26,42 L26,18 L44,14 L44,38" fill="none" stroke="%s" stroke-width="4"/>'
        '<circle cx="22" cy="43" r="6" fill="%s"/><circle cx="40" cy="39" r="6" fill="%s"/>'
        % (INK, INK, INK)
    )
    fx = (
        '<path d="M14,26 L22,26 L32,17 L32,47 L22,38 L14,38 Z" fill="%s"/>'
        '<path d="M38,24 Q44,32 38,40" fill="none" stroke="%s" stroke-width="4" '
        'stroke-linecap="round"/>' % (INK, INK)
    )
    art("kit_music_on", 64, 66, round_button(TEAL, TEAL_DARK, 64, 66, INK, note))
    art("kit_music_off", 64, 66, round_button("#b8bccb", "#8e93a6", 64, 66, INK, note + toggle_off))
    art("kit_fx_on", 64, 66, round_button(TEAL, TEAL_DARK, 64, 66, INK, fx))
    art("kit_fx_off", 64, 66, round_button("#b8bccb", "#8e93a6", 64, 66, INK, fx + toggle_off))
    art(
        "kit_close",
        48,
        50,
        round_button(
            CORAL,
            CORAL_DARK,
            48,
            50,
            CREAM,
            '<path d="M16,16 L32,32 M32,16 L16,32" stroke="%s" stroke-width="5" '
            'stroke-linecap="round"/>' % INK,
        ),
    )
    art(
        "kit_nonet",
        64,
        64,
        '<path d="M8,26 Q32,4 56,26" fill="none" stroke="%s" stroke-width="6" '
        'stroke-linecap="round"/>'
        '<path d="M17,36 Q32,22 47,36" fill="none" stroke="%s" stroke-width="6" '
        'stroke-linecap="round"/>'
        '<circle cx="32" cy="48" r="6" fill="%s"/>'
        '<path d="M10,10 L54,56" stroke="%s" stroke-width="6" stroke-linecap="round"/>'
        % (SLATE, SLATE, SLATE, CORAL_DARK),
    )
    art(
        "kit_homeicon",
        64,
        64,
        '<path d="M8,32 L32,10 L56,32" fill="none" stroke="%s" stroke-width="6" '
        'stroke-linecap="round" '
        'stroke-linejoin="round"/><path d="M16,29 L16,56 L27,56 L27,42 L37,42 L37,56 L48,56 '
        'L48,29" fill="%s"/>' % (SLATE, SLATE),
    )
    art(
        "kit_panel_bg",
        90,
        480,
        '<rect x="0" y="0" width="90" height="480" fill="%s"/>'
        '<rect x="86" y="0" width="4" height="480" fill="%s"/>' % (NIGHT, SLATE),
    )
    art(
        "kit_panel_top",
        90,
        52,
        '<rect x="0" y="0" width="90" height="52" fill="%s"/>'
        '<rect x="86" y="0" width="4" height="52" fill="%s"/><rect x="0" y="50" width="86" '
        'height="2" fill="%s"/>' % (INK, SLATE, SLATE),
    )
    art(
        "kit_panel_foot",
        90,
        88,
        '<rect x="0" y="0" width="90" height="88" fill="%s"/>'
        '<rect x="86" y="0" width="4" height="88" fill="%s"/><rect x="0" y="0" width="86" '
        'height="2" fill="%s"/>' % (INK, SLATE, SLATE),
    )
    for name, d in (
        ("kit_scroll_up", "M20,25 L32,14 L44,25"),
        ("kit_scroll_down", "M20,15 L32,26 L44,15"),
    ):
        art(
            name,
            64,
            44,
            '<rect x="0" y="3" width="64" height="41" rx="12" fill="%s"/>'
            '<rect x="1" y="1" width="62" height="39" rx="11" fill="%s" stroke="%s" '
            'stroke-width="2"/>%s' % (SHADOW, SLATE, MIST, chevron(d, 5, AMBER)),
        )
    art(
        "kit_slot",
        76,
        76,
        '<rect x="2" y="2" width="72" height="72" rx="14" fill="#2a3560" stroke="#46538a" '
        'stroke-width="3"/>',
        origin=[38, 38],
    )
    art(
        "kit_slot_sel",
        76,
        76,
        '<rect x="2" y="2" width="72" height="72" rx="14" fill="#4a5a94" stroke="%s" '
        'stroke-width="4"/>' % AMBER,
        origin=[38, 38],
    )
    # The window's header: a title with a small lens beside it, no button.
    art(
        "kit_window",
        440,
        372,
        '<rect x="0" y="8" width="440" height="364" rx="22" fill="#0c1020" fill-opacity="0.8"/>'
        '<rect x="0" y="0" width="440" height="364" rx="22" fill="%s"/>'
        '<rect x="12" y="56" width="416" height="296" rx="14" fill="%s"/>'
        '<circle cx="27" cy="26" r="7" fill="none" stroke="%s" stroke-width="2.5"/>'
        '<path d="M32,31 L37,36" stroke="%s" stroke-width="3" stroke-linecap="round"/>'
        % (SLATE, CREAM, MIST, MIST),
    )
    art(
        "kit_start_bg",
        800,
        480,
        '<rect x="0" y="0" width="800" height="480" fill="%s"/><rect x="0" y="360" width="800" '
        'height="120" '
        'fill="%s"/>' % (NIGHT, INK),
    )
    rays = ""
    for i in range(24):
        a0 = i * 2 * math.pi / 24
        a1 = a0 + math.pi / 28
        rays += '<path d="M400,200 L%.1f,%.1f L%.1f,%.1f Z" fill="%s" fill-opacity="0.45"/>' % (
            400 + 600 * math.cos(a0),
            200 + 600 * math.sin(a0),
            400 + 600 * math.cos(a1),
            200 + 600 * math.sin(a1),
            SLATE,
        )
    art(
        "kit_final_bg",
        800,
        480,
        '<rect x="0" y="0" width="800" height="480" fill="%s"/>'
        '<rect x="0" y="360" width="800" height="120" fill="%s"/>%s' % (NIGHT, INK, rays),
    )
    art(
        "kit_score_box",
        260,
        90,
        '<rect x="0" y="6" width="260" height="84" rx="20" fill="#0c1020"/>'
        '<rect x="0" y="0" width="260" height="84" rx="20" fill="%s"/>' % CREAM,
    )
    art(
        "kit_picture_frame",
        292,
        184,
        '<rect x="0" y="6" width="292" height="178" rx="14" fill="#0c1020"/>'
        '<rect x="0" y="0" width="292" height="178" rx="14" fill="%s"/>' % CREAM,
    )


def dialog(title, children):
    return {
        "frames": 1,
        "children": [
            {"rect": [800, 480], "fill": "#0b0f1fb8", "name": "shade"},
            place_art("kit_dialog", 180, 100),
            say(title, 180, 104, 440, 54, 26, CREAM, bold=True),
        ]
        + children,
    }


def clips():
    c = {
        # 64 x 64, reaching 6 towards the screen's edge rather than into the room
        "KitLeftBtn": {"frames": 1, "children": [hit(56, 58, dx=-6), place_art("kit_arrow_left")]},
        "KitRightBtn": {
            "frames": 1,
            "children": [hit(56, 58, dx=-2), place_art("kit_arrow_right")],
        },
        "KitUpBtn": {"frames": 1, "children": button("kit_arrow_up", 56, 58)},
        "KitDownBtn": {
            "frames": 1,
            # the label's box clear of the chevron and 14 short of the pill's rounded end, so a
            # long word ("Zurück") keeps room on both sides
            "children": button("kit_back_pill", 132, 52, "level.back", 36, 82, INK, 22, dy=-8),
        },
        # frame 2 while the music is off
        "KitMuteBtn": stopped(
            2,
            [
                hit(48, 50, 0),
                place_art("kit_btn_sound", frames=1),
                place_art("kit_btn_sound_off", frames=2),
            ],
        ),
        "KitHomeBtn": {"frames": 1, "children": button("kit_btn_home", 48, 50, dy=0)},
        "KitHintBtn": {"frames": 1, "children": button("kit_btn_hint", 48, 50, dy=0)},
        # in the HUD bar: presses on it and the bar's height below (132 x 52)
        "KitWatchVid": {
            "frames": 1,
            "children": [
                hit(132, 28, -10, min_h=52),
                place_art("kit_tag"),
                # clear of the play mark and of the tag's rounded end
                say("level.walkthrough", 19, 0, 101, 28, 14, INK, bold=True),
            ],
        },
        "KitYesBtn": {"frames": 1, "children": button("kit_pill_teal", 150, 56, "dialog.yes")},
        "KitNoBtn": {"frames": 1, "children": button("kit_pill_coral", 150, 56, "dialog.no")},
        "KitQuitBtn": {"frames": 1, "children": button("kit_pill_coral", 150, 56, "dialog.quit")},
        "KitRateBtn": {
            "frames": 1,
            "children": button("kit_pill_navy", 150, 52, "level.rate", 50, 86, CREAM, 20),
        },
        # "New game" stands under "Continue", the start page's primary button
        "KitPlayBtn": {
            "frames": 1,
            "children": button(
                "kit_pill_big_slate", 220, 64, "level.new_game", color=CREAM, size=26
            ),
        },
        "KitLoadBtn": stopped(
            2,
            button("kit_pill_big_gold", 220, 64, "level.continue", size=26, frames=1)[1:]
            + button("kit_pill_big_off", 220, 64, "level.continue", color=MIST, size=26, frames=2)[
                1:
            ],
        ),
        "KitAgainBtn": {
            "frames": 1,
            "children": button("kit_pill_big_teal", 220, 64, "level.play_again", size=26),
        },
        "KitNextBtn": {
            "frames": 1,
            "children": button("kit_pill_big_gold", 220, 64, "level.next_room", size=26),
        },
        "KitCloseBtn": {"frames": 1, "children": button("kit_close", 48, 50, dy=-2)},
        # at the panel's foot (y 420): presses down to the bottom of the stage
        "KitScrollUp": {
            "frames": 1,
            "children": [
                {"rect": [64, 60], "name": "hit", "x": 0, "y": -4},
                place_art("kit_scroll_down"),
            ],
        },
        # at its head (y 4): presses from the top of the stage, clear of the first slot
        "KitScrollDown": {
            "frames": 1,
            "children": [
                {"rect": [64, 56], "name": "hit", "x": 0, "y": -4},
                place_art("kit_scroll_up"),
            ],
        },
        "KitMusicToggle": stopped(
            2, [place_art("kit_music_on", frames=1), place_art("kit_music_off", frames=2)]
        ),
        "KitFxToggle": stopped(
            2, [place_art("kit_fx_on", frames=1), place_art("kit_fx_off", frames=2)]
        ),
    }
    c["KitLoadBtn"]["children"].insert(0, hit(220, 64))
    c["KitMuteMc"] = dialog(
        "sound.title",
        [
            place_clip("KitCloseBtn", "cls", 562, 107),
            place_clip("KitMusicToggle", "bg_snd", 260, 178),
            say("sound.music", 224, 248, 136, 30, 20, INK, bold=True),
            place_clip("KitFxToggle", "e_snd", 476, 178),
            say("sound.effects", 440, 248, 136, 30, 20, INK, bold=True),
            place_clip("KitRateBtn", "rateBtn", 325, 290),
        ],
    )
    c["KitHomeMc"] = dialog(
        "home.title",
        [
            place_art("kit_homeicon", 368, 174),
            say("home.saved", 200, 240, 400, 40, 20, INK, bold=True),
            place_clip("KitYesBtn", "hmeYesBtn", 232, 292),
            place_clip("KitNoBtn", "hmeNoBtn", 418, 292),
        ],
    )
    c["KitPopUp"] = dialog(
        "offline.title",
        [
            place_art("kit_nonet", 368, 170),
            say("offline.text", 200, 236, 400, 50, 18, INK, bold=True),
            place_clip("KitQuitBtn", "okBtn", 325, 294),
        ],
    )
    return c


# (what, colour, against, at least): each button's label on its fill, and each button's
# edge (its fill, ring or outline) against what lies around it.
CONTRASTS = [
    ("dark label on teal", INK, TEAL, 4.5),
    ("dark label on coral", INK, CORAL, 4.5),
    ("dark label on gold", INK, AMBER, 4.5),
    ("cream label on slate", CREAM, SLATE, 4.5),
    ("disabled label on night", MIST, NIGHT, 4.5),
    ("ring of Yes and No on the dialog", INK, CREAM, 3),
    ("teal button on night", TEAL, NIGHT, 3),
    ("gold button on night", AMBER, NIGHT, 3),
    ("disabled outline on night", MIST, NIGHT, 3),
    ("HUD button edge on the HUD bar", MIST, INK, 3),
    ("New game edge on night", MIST, NIGHT, 3),
    ("arrow ring on a dark wall", CREAM, "#35605c", 3),
    ("tag on the HUD bar", AMBER, INK, 3),
    ("close button ring on the window's header", CREAM, SLATE, 3),
]


def check_contrast():
    low = [
        "%s: %.1f:1, under %g:1" % (what, contrast(a, b), need)
        for what, a, b, need in CONTRASTS
        if contrast(a, b) < need
    ]
    for line in low:
        print("contrast: " + line, file=sys.stderr)
    return not low


def main():
    if not check_contrast():
        return 1
    begin("kit", "Kit", "kit")
    make_art()
    add_clips(clips())
    write_library(OUT)
    return 0


if __name__ == "__main__":
    sys.exit(main())
