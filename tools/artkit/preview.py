"""A preview library: every scene look and close-up state of a level on its own frame, with
a caption, for screenshots with quorvel --headless --demo --assets DIR.

    preview_items(23, changed=(2, 6))
    for s in sorted(SCENES): preview_scene(s)
    write_preview(DIR, OUT, "level1")
"""
import json
import os
import shutil
import sys

from .layout import ARROWS, CU_DY, DOWN_BTN, HUD_BAR, TAG, WIN_X, WIN_Y
from .library import CLIPS_ALL, CLOSES, ROOT, SCENES, VIEWS, art_name, clip_name
from .timeline import A, C, R, T

PREVIEW = []  # (caption, children) per preview frame
# What the level clip draws over a scene or a close-up (the engine's kit), so previews show
# what stays visible.
_HUD = [A("kit_panel_bg"), A("kit_hud_bar", *HUD_BAR[:2]), A("kit_tag", *TAG[:2])]
HUD_MOCK = _HUD + [A("kit_back_pill", *DOWN_BTN[:2])]
SCENE_MOCK = _HUD + [A("kit_arrow_left", *ARROWS[0][:2]), A("kit_arrow_right", *ARROWS[1][:2])]


def preview(caption, children):
    """Adds a preview frame showing `children` under `caption`."""
    PREVIEW.append((caption, [c for c in children if c]))


def finish(argv, faults, write, out, name, previews=None):
    """The end of a level's art script: prints the layout faults, writes the level (`write()`)
    and, with `--preview DIR` in argv, the preview of `out` as `name` (after `previews()`,
    which gathers its frames, when given). Returns the exit status: the level is written
    all the same, to look at, but a fault fails the run (and CI's check)."""
    for fault in faults:
        print("layout: " + fault, file=sys.stderr)
    write()
    if len(argv) > 2 and argv[1] == "--preview":
        if previews:
            previews()
        n = write_preview(argv[2], out, name)
        print("preview: %d frames in %s" % (n, argv[2]))
    return 1 if faults else 0


def write_preview(folder, out, name):
    """Writes to `folder` a library whose main clip shows one preview per frame, 1 frame
    apart: the level's written library `out` (as `name`), the engine kit, preview.json and
    shots.txt, a driver script taking a screenshot of each frame. Returns the frame count."""
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    shutil.copytree(out, os.path.join(folder, name))
    shutil.copytree(os.path.join(ROOT, "assets", "game", "engine"), os.path.join(folder, "engine"))
    # the catalogues, so a preview shows the words in the language its settings name
    shutil.copytree(os.path.join(ROOT, "assets", "game", "text"), os.path.join(folder, "text"))
    n = len(PREVIEW)
    children = []
    for i, (cap, ch) in enumerate(PREVIEW):
        for j, c in enumerate(ch):
            c = dict(c)
            c["frames"] = i + 1
            if "name" in c:  # one name per frame of the preview
                c["name"] = "%s_%d" % (c["name"], j)
            children.append(c)
        children.append({"rect": [800, 22], "fill": "#000000aa", "y": 458, "frames": i + 1})
        children.append(
            T("%d: %s" % (i + 1, cap), 4, 458, 792, 22, 14, "#ffffff", frames=i + 1, align="left")
        )
    main = clip_name("Preview")
    pv = {
        "library": {"fps": 25, "width": 800, "height": 480, "main": main},
        "clips": {main: {"frames": n, "autoplay": True, "children": children}},
    }
    with open(os.path.join(folder, "preview.json"), "w") as fh:
        json.dump(pv, fh, indent=1)
    with open(os.path.join(folder, "shots.txt"), "w") as fh:
        for i in range(n):
            fh.write("screenshot %s/shot%03d.png\nwait 40\n" % (folder, i + 1))
        fh.write("quit\n")
    return n


def preview_items(count, changed=()):
    """A frame of every item icon <l>_item<N>, and <l>_item<N>_b of the `changed` ones."""
    ch = [R(800, 480, fill="#3a3f44")]
    names = []
    for n in range(1, count + 1):
        names.append((art_name("item%d" % n), str(n)))
        if n in changed:
            names.append((art_name("item%d_b" % n), "%d'" % n))
    for i, (a, cap) in enumerate(names):
        x, y = 60 + (i % 9) * 84, 50 + (i // 9) * 130
        ch.append(R(72, 72, x=x - 36, y=y - 36, fill="#f0e8d8"))
        ch.append(A(a, x, y))
        ch.append(T(cap, x - 36, y + 40, 72, 24, 16))
    preview("items", ch)


def preview_scene(s, body_art=None, under=(), overlays=(), bare_spots=False):
    """Frames of scene s at each step of progress (over the room: `under`, then the spots'
    scene views, with `bare_spots` the zoom clip of a spot without one too, then
    `overlays`, (child name, clip, looks) that step with the views), then of every close-up
    state (a close-up drawn in the zoom clip itself shows on its second frame)."""
    body_art = body_art or art_name("room%d" % s)
    depth = max([VIEWS[(s, k)][1] for k, _, _, _ in SCENES[s] if (s, k) in VIEWS] or [1])
    for p in range(depth):
        ch = [A(body_art)] + list(under)
        for k, zname, pos, _ in sorted(SCENES[s]):
            if (s, k) in VIEWS:
                vname, n, pos = VIEWS[(s, k)]
                ch.append(C(vname, "v%d" % k, pos[0], pos[1], start=min(p + 1, n)))
            elif bare_spots:
                ch.append(C(zname, "z%d" % k))
        for name, clip, n in overlays:
            ch.append(C(clip, name, start=min(p + 1, n)))
        preview("scene %d, looks a%d" % (s, p + 1), ch + SCENE_MOCK)
    for k, zname, _, _ in sorted(SCENES[s]):
        if (s, k) not in CLOSES:
            preview("%d.%d close-up" % (s, k), [C(zname, "z", start=2)] + HUD_MOCK)
            continue
        cname, states, backdrop = CLOSES[(s, k)]
        for st in states:
            fr = st.start + (st.n // 2 if st.n > 1 else 0)
            preview(
                "%d.%d %s%s"
                % (
                    s,
                    k,
                    st.label,
                    " (frame %d of %d)" % (fr - st.start + 1, st.n) if st.n > 1 else "",
                ),
                [A(backdrop), C(cname, "p", 0, CU_DY, start=fr)] + HUD_MOCK,
            )


def preview_pages(pages, backdrop=None):
    """Frames of the window pages `pages` (clip names) in the window: one per page, or one
    per state (in its middle) of a page with labels."""
    win = [A("kit_window", WIN_X, WIN_Y), A("kit_close", WIN_X + 384, WIN_Y + 4)]
    under = [A(backdrop or art_name("cu_wall"))] + HUD_MOCK[:3] + win
    for k, name in enumerate(pages, start=1):
        labels = CLIPS_ALL[name].get("labels")
        if not labels:
            preview("page %d" % k, under + [C(name, "p", WIN_X + 12, WIN_Y + 56)])
            continue
        for lab, fr in sorted(labels.items()):
            nxt = [v for v in labels.values() if v > fr]
            mid = fr + ((min(nxt) - fr) // 2 if nxt and min(nxt) - fr > 1 else 0)
            preview(
                "page %d %s" % (k, lab), under + [C(name, "p", WIN_X + 12, WIN_Y + 56, start=mid)]
            )
