#!/usr/bin/env python3
"""Assembles a level clip (Level<N>Main) from a compact description.

The level engine needs the same children on every level clip: the start page, the HUD,
the arrows, the inventory panel with one slot per item, the examination window, the
dialogs and the final page, each a direct child of the level clip on the frames where the
engine looks for it. This tool writes them around the level's own scene clips, using the
shared pieces of assets/game/engine/kit.json, so a level author only names the parts
that differ. See docs/levels.md.

    tools/levelkit.py DESCRIPTION.json [-o OUT.json]

The description (JSON):

    {
      "clip":   "Level1Main",           level clip symbol (the level host places it)
      "prefix": "L1",                   prefix of the generated helper symbols
      "title":  "Room 1",               start page title
      "scenes": ["L1_Scene1", ...],     scene clip symbol per scene, placed as Clip<s>
      "items":  ["l1_item1", ...],      icon art of item N (64 x 64, origin at its centre)
      "changed": {"2": "l1_item2_b"},   items with a picture change: the changed icon
      "pages":  ["L1_Page1", {"clip": "L1_Page4", "name": "in_4"}, ...],
                                        window page k: a clip (optionally a named sub-clip)
      "extra":  [placements]            more children, above the scenes and below the HUD
    }
"""

import argparse
import json
import sys

NAVY = "#1b2238"
CREAM = "#f6efe2"
MUTED = "#9aa6c7"

# Layout in design units (stage 800 x 480). The scene area is x 90..800, y 48..480.
SLOT_X, SLOT_Y0, SLOT_PITCH = 45, 95, 85  # marker nn<i> = (45, 95 + 85 i)
SLOT_AWAY = (-200, -200)  # editor position of a slot: outside the visible panel
CALLED_IDLE = (1000, 800)
WIN_X, WIN_Y = 225, 60  # the window frame; its page area is (WIN_X+12, WIN_Y+56) 416 x 296
HIDDEN_Y = -800


def text(value, x, y, w, h, size, color=CREAM, align="center", bold=True, name=None,
         frames=None):
    t = {"text": value, "x": x, "y": y, "w": w, "h": h, "size": size, "color": color,
         "align": align, "font": "DejaVu Sans", "bold": bold}
    if name:
        t["name"] = name
    if frames is not None:
        t["frames"] = frames
    return t


def art(name, x=0, y=0, frames=None):
    a = {"art": name, "x": x, "y": y}
    if frames is not None:
        a["frames"] = frames
    return a


def clip(symbol, name, x=0, y=0, frames=None, **more):
    c = {"clip": symbol, "name": name, "x": x, "y": y}
    if frames is not None:
        c["frames"] = frames
    c.update(more)
    return c


def stopped(frames, children, labels=None):
    c = {"frames": frames, "stops": list(range(1, frames + 1)), "autoplay": False,
         "children": children}
    if labels:
        c["labels"] = labels
    return c


def build(desc):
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
            return clip(f"{p}_Pic{n}", "hit1")
        return art(items[n - 1])

    for n in changed:
        clips[f"{p}_Pic{n}"] = stopped(2, [art(items[n - 1], frames=1),
                                           art(changed[n], frames=2)])
    for n in range(1, N + 1):
        clips[f"{p}_Slot{n}"] = stopped(2, [art("kit_slot", frames=1),
                                            art("kit_slot_sel", frames=2), picture(n)])
        clips[f"{p}_CalledItem{n}"] = {"frames": 1, "children": [picture(n)]}
    clips[f"{p}_Called"] = stopped(max(N, 1), [
        clip(f"{p}_CalledItem{n}", f"md{n}", frames=n) for n in range(1, N + 1)])

    cont = [clip(None, f"nn{i}", SLOT_X, SLOT_Y0 + SLOT_PITCH * i) for i in range(N)]
    cont += [clip(f"{p}_Slot{n}", f"md{n}", *SLOT_AWAY) for n in range(1, N + 1)]
    clips[f"{p}_Cont"] = {"frames": 1, "children": cont}
    # The bands above the content hide the slots scrolled out of the visible place.
    clips[f"{p}_Pan"] = {"frames": 1, "children": [
        art("kit_panel_bg"), clip(f"{p}_Cont", "CONT_MC"),
        art("kit_panel_top"), art("kit_panel_foot", 0, 392),
        clip("KitScrollDown", "Down_Arr", 13, 4),
        clip("KitScrollUp", "Up_Arr", 13, 420)]}

    win = [art("kit_window", WIN_X, WIN_Y, frames=[1, K])] if K else []
    for k, page in enumerate(pages, start=1):
        if isinstance(page, str):
            page = {"clip": page}
        name = page.get("name", f"page{k}")
        win.append(clip(page["clip"], name, WIN_X + 12, WIN_Y + 56, frames=k))
    labels = {f"a{k}": k for k in range(1, K + 1)}
    labels["empty"] = K + 1
    clips[f"{p}_InWind"] = stopped(K + 1, win, labels)

    ch = []
    # Start page.
    ch += [art("kit_start_bg", frames=1),
           text(desc.get("title", "Room"), 0, 112, 800, 64, 44, frames=1),
           clip("KitPlayBtn", "play_btn", 290, 214, frames=1),
           clip("KitLoadBtn", "loadbtn", 290, 292, frames=1),
           clip("KitRateBtn", "rateBtn", 325, 376, frames=1)]
    # Scenes.
    for s, symbol in enumerate(scenes, start=1):
        ch.append(clip(symbol, f"Clip{s}", frames=s + 1))
    ch += desc.get("extra", [])
    # Final page.
    ch += [art("kit_final_bg", frames=final),
           text("Room escaped!", 0, 182, 800, 54, 36, frames=final),
           art("kit_score_box", 270, 244, frames=final),
           text("Score", 270, 250, 260, 28, 18, NAVY, frames=final),
           text("0", 270, 276, 260, 48, 34, NAVY, name="total_txt", frames=final),
           clip("KitAgainBtn", "again_btn", 146, 350, frames=final),
           clip("KitNextBtn", "NextLevel", 434, 350, frames=final),
           clip("KitRateBtn", "rateBtn", 325, 424, frames=final)]
    # Arrows and HUD.
    ch += [clip("KitLeftBtn", "LeftBtn", 100, 212, frames=scene_frames),
           clip("KitRightBtn", "RightBtn", 736, 212, frames=scene_frames),
           clip("KitUpBtn", "UpBtn", 417, 56, frames=scene_frames, visible=False),
           clip("KitDownBtn", "DownBtn", 379, 424, frames=scene_frames, visible=False),
           art("kit_hud_bar", 90, 0, frames=scene_frames),
           text("", 138, 8, 82, 32, 20, align="left", name="TimeTxt", frames=scene_frames),
           text("", 272, 8, 104, 32, 20, align="left", name="Scoretxt",
                frames=scene_frames)]
    for s in range(1, S + 1):
        ch.append(text(str(s), 424, 8, 60, 32, 20, align="left", name="sizetxt",
                       frames=s + 1))
    ch += [clip("KitHintBtn", "HINT_BTN", 636, 0, frames=scene_frames),
           clip("KitWatchVid", "watch_vid", 594, 54, frames=scene_frames),
           clip("KitMuteBtn", "MUTE_BTN", 690, 0, frames=scene_frames),
           clip("KitHomeBtn", "HOME_BTN", 744, 0, frames=[first, final]),
           clip(f"{p}_Pan", "PAN_MC", frames=scene_frames),
           clip(f"{p}_InWind", "InWind", frames=scene_frames),
           clip("KitCloseBtn", "CloseBtn", WIN_X + 384, WIN_Y + 4, frames=scene_frames,
                visible=False),
           clip(f"{p}_Called", "called", *CALLED_IDLE, frames=scene_frames),
           clip("KitMuteMc", "MuteMc", 0, HIDDEN_Y, frames=scene_frames, visible=False),
           clip("KitHomeMc", "HomeMc", 0, HIDDEN_Y, frames=[first, final], visible=False),
           clip("KitPopUp", "popUp", 0, HIDDEN_Y, frames=[first, final], visible=False)]

    labels = {"StartPage": 1, "FinalPage": final}
    labels.update({f"a{s}": s + 1 for s in range(1, S + 1)})
    clips[level] = stopped(final, ch, labels)
    return {"clips": clips}


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("description")
    ap.add_argument("-o", "--out", help="write here instead of standard output")
    args = ap.parse_args(argv)
    try:
        with open(args.description, encoding="utf-8") as f:
            doc = build(json.load(f))
    except (OSError, ValueError, KeyError, TypeError) as e:
        print(f"{args.description}: {e}", file=sys.stderr)
        return 2
    out = json.dumps(doc, indent=1) + "\n"
    if args.out:
        with open(args.out, "w", encoding="utf-8") as f:
            f.write(out)
    else:
        sys.stdout.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
