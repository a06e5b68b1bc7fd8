"""Where the level clip puts its controls on the 800 x 480 stage, in design units.

The level clip (levelclip.py) places them here, and the checks (checks.py) keep a room's
pressable spots clear of them; rectangles are (x, y, w, h).
"""

W, H = 800, 480

# The inventory panel on the left and the HUD bar along the top; a scene's room shows in
# x 90..800, y 48..480.
PANEL = (0, 0, 90, 480)
HUD_BAR = (90, 0, 710, 48)
TAG = (594, 54, 132, 28)        # the hint-video tag under the HUD
DOWN_BTN = (379, 424, 132, 52)  # "Back" of a close-up
ARROWS = [(100, 212, 56, 58), (736, 212, 56, 58)]  # left and right between scenes
UP_BTN = (417, 56)

CU_DY = 22  # close-ups sit this much lower than drawn, clear of the HUD bar

# Inventory slots: marker nn<i> at (SLOT_X, SLOT_Y0 + SLOT_PITCH i).
SLOT_X, SLOT_Y0, SLOT_PITCH = 45, 95, 85
SLOT_AWAY = (-200, -200)  # editor position of a slot: outside the visible panel
CALLED_IDLE = (1000, 800)
WIN_X, WIN_Y = 225, 60  # the window frame; its page area is (WIN_X+12, WIN_Y+56) 416 x 296
PAGE_W, PAGE_H = 416, 296
HIDDEN_Y = -800
