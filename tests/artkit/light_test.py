"""The art kit's light: what every lit drawing refers to, and which way it falls."""
import os
import sys
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

from artkit import library  # noqa: E402
from artkit.light import (
    Light,
    contact_shadow,
    defs_for,
    set_light,
    surface,
    wall_shadow,
)  # noqa: E402
from artkit.svg import rect  # noqa: E402


class LightFollowing(unittest.TestCase):
    def test_defs_only_for_what_a_drawing_uses(self):
        set_light(Light(-1, 0))
        self.assertEqual(defs_for(rect(0, 0, 10, 10, "#fff")), "")
        body = surface(0, 0, 50, 50, "#884422", "wood")
        defs = defs_for(body)
        self.assertIn('id="qk_wood"', defs)
        self.assertIn('id="qk_shade"', defs)
        self.assertNotIn('id="qk_stone"', defs)

    def test_every_art_is_valid_svg_with_its_definitions(self):
        library.begin("tk", "TK")
        set_light(Light(1, -1))
        body = (
            contact_shadow(0, 90, 100)
            + wall_shadow(10, 10, 40, 40)
            + surface(10, 10, 40, 40, "#666", "metal")
        )
        ET.fromstring(library.SVGS[library.art("tk_lit", 100, 100, body)])
        svg = library.SVGS["tk_lit"]
        for ref in ("qk_soft", "qk_shade", "qk_metal"):
            self.assertIn('id="%s"' % ref, svg)
            self.assertLess(svg.index('id="%s"' % ref), svg.index("url(#%s)" % ref))

    def test_shading_and_shadows_follow_the_light(self):
        for dx, lit_left in ((-1, True), (1, False)):
            set_light(Light(dx, 0))
            shade = defs_for(surface(0, 0, 50, 50, "#666"))
            x1 = float(shade.split('x1="')[1].split('"')[0])
            x2 = float(shade.split('x2="')[1].split('"')[0])
            self.assertEqual(x1 < x2, lit_left, "the gradient starts on the lit side")
            # a standing prop's shadow falls away from the light
            cx = float(contact_shadow(0, 100, 100).split('cx="')[1].split('"')[0])
            self.assertEqual(cx > 50, lit_left)
            sx = float(wall_shadow(100, 100, 20, 20).split('x="')[1].split('"')[0])
            self.assertEqual(sx > 96, lit_left)


if __name__ == "__main__":
    unittest.main()
