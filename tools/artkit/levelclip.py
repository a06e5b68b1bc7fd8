"""Assembles a level clip (Level<N>Main) from a compact description.

The level engine needs the same children on every level clip: the start page, the HUD,
the arrows, the inventory panel with one slot per item, the examination window, the
dialogs and the final page, each a direct child of the level clip on the frames where the
engine looks for it. This tool writes them around the level's own scene clips, using the
shared pieces of assets/game/engine/kit.json, so a level author only names the parts
that differ. See docs/levels.md.

    tools/levelkit.py DESCRIPTION.json [-o OUT.json]    (or build(description) here)

The description (JSON):

    {
      "clip":   "Level1Main",           level clip symbol (the level host places it)
      "prefix": "L1",                   prefix of the generated helper symbols
      "title":  "Room 1",               start page title
      "subtitle": "The attic workshop", under it (optional)
      "title_key": "select.room1",      the catalogue texts shown instead (optional)
      "subtitle_key": "level1.title",
      "picture": "L1_Clip1",            the room's picture on the start page: a clip of
                                        800 x 480 (a scene), shown at 0.35 (optional)
      "scenes": ["L1_Scene1", ...],     scene clip symbol per scene, placed as Clip<s>
      "items":  ["l1_item1", ...],      icon art of item N (64 x 64, origin at its centre)
      "changed": {"2": "l1_item2_b"},   items with a picture change: the changed icon
      "pages":  ["L1_Page1", {"clip": "L1_Page4", "name": "in_4"}, ...],
                                        window page k: a clip (optionally a named sub-clip)
      "extra":  [placements]            more children, above the scenes and below the HUD
    }
"""
from .layout import (
    ARROWS,
    CALLED_IDLE,
    CLOSE_BTN,
    DOWN_BTN,
    HIDDEN_Y,
    HINT_BTN,
    HOME_BTN,
    HUD_BAR,
    MUTE_BTN,
    SLOT_AWAY,
    SLOT_PITCH,
    SLOT_X,
    SLOT_Y0,
    TAG,
    UP_BTN,
    WIN_X,
    WIN_Y,
)
from .textfield import english, say
from .timeline import place_art, place_clip, place_text, stopped
from .ui import CREAM, INK, MIST


def titled(desc, field, default, *args, **kw):
    """The description's `field` as a text field: its catalogue text when the description
    names one (`field`_key), else the text as given."""
    key = desc.get(field + "_key")
    if not key:
        return place_text(desc.get(field, default), *args, **kw)
    if field in desc and desc[field] != english(key):
        raise ValueError(
            f'the {field} "{desc[field]}" differs from the English catalogue\'s '
            f"'{key}' \"{english(key)}\""
        )
    return say(key, *args, **kw)


def build(desc):
    """The level clip document ({"clips": {...}}) for the description `desc` (a dict as
    above); a ValueError names what is missing or wrong."""
    for key in ("clip", "prefix", "scenes", "items"):
        if key not in desc:
            raise ValueError(f"the description needs '{key}'")
    level, p = desc["clip"], desc["prefix"]
    scenes, items = desc["scenes"], desc["items"]
    changed = {int(k): v for k, v in desc.get("changed", {}).items()}
    pages = desc.get("pages", [])
    if not scenes:
        raise ValueError("a level needs at least one scene")
    for n in changed:
        if not 1 <= n <= len(items):
            raise ValueError(f"changed item {n} is not an item")
    S, N, K = len(scenes), len(items), len(pages)
    first, last, final = 2, S + 1, S + 2
    scene_frames = [first, last]
    clips = {}

    # Item pictures: a plain icon, or hit1 with frame 2 for the changed look.
    def picture(n):
        if n in changed:
            return place_clip(f"{p}_Pic{n}", "hit1")
        return place_art(items[n - 1])

    for n in changed:
        clips[f"{p}_Pic{n}"] = stopped(
            2, [place_art(items[n - 1], frames=1), place_art(changed[n], frames=2)]
        )
    for n in range(1, N + 1):
        clips[f"{p}_Slot{n}"] = stopped(
            2, [place_art("kit_slot", frames=1), place_art("kit_slot_sel", frames=2), picture(n)]
        )
        clips[f"{p}_CalledItem{n}"] = {"frames": 1, "children": [picture(n)]}
    clips[f"{p}_Called"] = stopped(
        max(N, 1), [place_clip(f"{p}_CalledItem{n}", f"md{n}", frames=n) for n in range(1, N + 1)]
    )

    cont = [place_clip(None, f"nn{i}", SLOT_X, SLOT_Y0 + SLOT_PITCH * i) for i in range(N)]
    cont += [place_clip(f"{p}_Slot{n}", f"md{n}", *SLOT_AWAY) for n in range(1, N + 1)]
    clips[f"{p}_Cont"] = {"frames": 1, "children": cont}
    # The bands above the content hide the slots scrolled out of the visible place.
    clips[f"{p}_Pan"] = {
        "frames": 1,
        "children": [
            place_art("kit_panel_bg"),
            place_clip(f"{p}_Cont", "CONT_MC"),
            place_art("kit_panel_top"),
            place_art("kit_panel_foot", 0, 392),
            place_clip("KitScrollDown", "Down_Arr", 13, 4),
            place_clip("KitScrollUp", "Up_Arr", 13, 420),
        ],
    }

    win = (
        [
            place_art("kit_window", WIN_X, WIN_Y, frames=[1, K]),
            say(
                "level.examine",
                WIN_X + 44,
                WIN_Y + 8,
                200,
                40,
                20,
                # cream, not the mist of its magnifier: a title reads at 4.5:1 on the slate
                CREAM,
                align="left",
                frames=[1, K],
                bold=True,
            ),
        ]
        if K
        else []
    )
    for k, page in enumerate(pages, start=1):
        if isinstance(page, str):
            page = {"clip": page}
        name = page.get("name", f"page{k}")
        win.append(place_clip(page["clip"], name, WIN_X + 12, WIN_Y + 56, frames=k))
    labels = {f"a{k}": k for k in range(1, K + 1)}
    labels["empty"] = K + 1
    clips[f"{p}_InWind"] = stopped(K + 1, win, labels)

    ch = []
    # Start page: the room's picture and name; "Continue" first, "New game" under it.
    ch += [
        place_art("kit_start_bg", frames=1),
        titled(desc, "title", "Room", 0, 26, 800, 56, 40, frames=1, bold=True),
    ]
    if desc.get("subtitle"):
        ch.append(titled(desc, "subtitle", "", 0, 82, 800, 30, 20, MIST, frames=1))
    if desc.get("picture"):
        ch += [
            place_art("kit_picture_frame", 96, 132, frames=1),
            place_clip(desc["picture"], "picture", 102, 138, frames=1, scale=0.35),
        ]
    ch += [
        place_clip("KitLoadBtn", "loadbtn", 468, 150, frames=1),
        place_clip("KitPlayBtn", "play_btn", 468, 234, frames=1),
        place_clip("KitRateBtn", "rateBtn", 503, 326, frames=1),
    ]
    # Scenes.
    for s, symbol in enumerate(scenes, start=1):
        ch.append(place_clip(symbol, f"Clip{s}", frames=s + 1))
    ch += desc.get("extra", [])
    # Final page.
    ch += [
        place_art("kit_final_bg", frames=final),
        say("level.escaped", 0, 110, 800, 54, 36, frames=final, bold=True),
        place_art("kit_score_box", 270, 170, frames=final),
        say("level.score", 270, 176, 260, 28, 18, INK, frames=final, bold=True),
        place_text("0", 270, 202, 260, 48, 34, INK, name="total_txt", frames=final, bold=True),
        place_clip("KitAgainBtn", "again_btn", 146, 276, frames=final),
        place_clip("KitNextBtn", "NextLevel", 434, 276, frames=final),
        place_clip("KitRateBtn", "rateBtn", 325, 352, frames=final),
    ]
    # Arrows and HUD.
    ch += [
        place_clip("KitLeftBtn", "LeftBtn", *ARROWS[0][:2], frames=scene_frames),
        place_clip("KitRightBtn", "RightBtn", *ARROWS[1][:2], frames=scene_frames),
        place_clip("KitUpBtn", "UpBtn", *UP_BTN, frames=scene_frames, visible=False),
        place_clip("KitDownBtn", "DownBtn", *DOWN_BTN[:2], frames=scene_frames, visible=False),
        place_art("kit_hud_bar", *HUD_BAR[:2], frames=scene_frames),
        place_text(
            "", 138, 8, 82, 32, 20, align="left", name="TimeTxt", frames=scene_frames, bold=True
        ),
        place_text(
            "", 272, 8, 104, 32, 20, align="left", name="Scoretxt", frames=scene_frames, bold=True
        ),
    ]
    # Which wall of the room is in view, "s/S": the game writes s into sizetxt, the "/S"
    # after it stays; the plan beside, the room seen from above, marks that wall.
    for s in range(1, S + 1):
        ch.append(
            place_text(
                str(s), 424, 8, 14, 32, 20, align="left", name="sizetxt", frames=s + 1, bold=True
            )
        )
        ch.append(place_art("kit_wall_plan%d_%d" % (S, s), 398, 14, frames=s + 1))
    ch.append(
        place_text("/%d" % S, 437, 8, 30, 32, 20, align="left", frames=scene_frames, bold=True)
    )
    ch += [
        place_clip("KitHintBtn", "HINT_BTN", *HINT_BTN, frames=scene_frames),
        place_clip("KitWatchVid", "watch_vid", *TAG[:2], frames=scene_frames),
        place_clip("KitMuteBtn", "MUTE_BTN", *MUTE_BTN, frames=scene_frames),
        place_clip("KitHomeBtn", "HOME_BTN", *HOME_BTN, frames=[first, final]),
        place_clip(f"{p}_Pan", "PAN_MC", frames=scene_frames),
        place_clip(f"{p}_InWind", "InWind", frames=scene_frames),
        place_clip("KitCloseBtn", "CloseBtn", *CLOSE_BTN, frames=scene_frames, visible=False),
        place_clip(f"{p}_Called", "called", *CALLED_IDLE, frames=scene_frames),
        place_clip("KitMuteMc", "MuteMc", 0, HIDDEN_Y, frames=scene_frames, visible=False),
        place_clip("KitHomeMc", "HomeMc", 0, HIDDEN_Y, frames=[first, final], visible=False),
        place_clip("KitPopUp", "popUp", 0, HIDDEN_Y, frames=[first, final], visible=False),
    ]

    labels = {"StartPage": 1, "FinalPage": final}
    labels.update({f"a{s}": s + 1 for s in range(1, S + 1)})
    clips[level] = stopped(final, ch, labels)
    return {"clips": clips}
