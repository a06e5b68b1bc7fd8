"""Materials shared by every room's art: wood, brass, iron, paper, ink and the outline.

A room's own theme (its wall, its accent colours) belongs to its art script; the kit's
pieces are drawn in these materials unless a colour is passed.
"""

WOOD, WOOD_D, WOOD_L = "#8a5a32", "#5a3a1e", "#b07a4a"
BRASS, BRASS_D, BRASS_L = "#c9a24a", "#8a6a26", "#f0d890"
IRON, IRON_D, IRON_L = "#5f666d", "#3a4046", "#98a1a8"
PAPER, PAPER_D, INK = "#f1e5c6", "#d2c29a", "#2b2118"
LINE = "#22180f"  # every outline
RED, GREEN, BLUE, YELLOW = "#c8392b", "#3aa655", "#2f6fb8", "#e9c43f"
PURPLE, ORANGE, PINK, CYAN = "#8e5aa8", "#e07b2a", "#d9669a", "#3bb3c0"
GLASS = "#bfe3ea"
FONT = "DejaVu Sans"
