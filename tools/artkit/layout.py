"""Where the level clip puts its controls on the 800 x 480 stage, in design units.

The level clip (levelclip.py) places them here, and the checks (checks.py) keep a room's
pressable spots clear of them; rectangles are (x, y, w, h).
"""

W, H = 800, 480

# The banner band: a 320 x 50 dp banner, centred at the bottom of a phone 360 dp tall (0.75
# dp a unit), covers this; nothing pressable may lie in it on any screen.
BAND_W, BAND_H = 320 / 0.75, 50 / 0.75
BAND = ((W - BAND_W) / 2, H - BAND_H, BAND_W, BAND_H)

# The inventory panel on the left and the HUD bar along the top; a scene's room shows in
# x 90..800, y 48..480. Controls are drawn smaller than they take presses: every HUD and
# dialog button takes them on at least 64 x 64 (48 dp).
PANEL = (0, 0, 90, 480)
HUD_BAR = (90, 0, 710, 48)
TAG = (476, 10, 132, 28)  # the walkthrough tag, in the HUD bar
HINT_BTN, MUTE_BTN, HOME_BTN = (616, 0), (680, 0), (744, 0)  # 48 x 50 drawings
TAG_PRESS = (476, 0, 132, 52)  # the tag's presses
HUD_PRESS = (608, 0, 192, 64)  # the presses of the three HUD buttons
DOWN_BTN = (660, 424, 132, 52)  # "Back" of a close-up, at the bottom right
DOWN_PRESS = (660, 416, 132, 64)
ARROWS = [(100, 212, 56, 58), (736, 212, 56, 58)]  # left and right between scenes
ARROW_PRESS = [(94, 209, 64, 64), (734, 209, 64, 64)]
UP_BTN = (410, 56)

CU_DY = 22  # close-ups sit this much lower than drawn, clear of the HUD bar

# Inventory slots: marker nn<i> at (SLOT_X, SLOT_Y0 + SLOT_PITCH i).
SLOT_X, SLOT_Y0, SLOT_PITCH = 45, 95, 85
SLOT_AWAY = (-200, -200)  # editor position of a slot: outside the visible panel
CALLED_IDLE = (1000, 800)
WIN_X, WIN_Y = 225, 60  # the window frame; its page area is (WIN_X+12, WIN_Y+56) 416 x 296
CLOSE_BTN = (WIN_X + 384, WIN_Y + 6)  # its close button, 48 x 50, taking presses 64 x 64
PAGE_W, PAGE_H = 416, 296
HIDDEN_Y = -800
