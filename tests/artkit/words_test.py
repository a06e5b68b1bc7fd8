"""Words the art draws come from the catalogue: lifted out of the SVG and placed over every
placement of the art as text fields, where the drawn word was."""
import math
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

from artkit import library, textfield  # noqa: E402
from artkit.light import symbolic  # noqa: E402
from artkit.svg import g, rect  # noqa: E402
from artkit.textfield import word  # noqa: E402
from artkit.timeline import A, K, R  # noqa: E402

KEY = "level2.locker"  # any key of the English catalogue


def baseline(field, at=(0, 0, 1, 0)):
    """Where the renderer puts the start of the field's one line of text: the point of its
    box's centre line on the baseline, through the placement (x, y, scale, rotation)."""
    x, y, s, r = at
    bx = field["w"] / 2
    by = (field["h"] - textfield._LINE * field["size"]) / 2 + textfield._ASCENT * field["size"]
    r = math.radians(r)
    return (
        x + s * (math.cos(r) * bx - math.sin(r) * by),
        y + s * (math.sin(r) * bx + math.cos(r) * by),
    )


class Lifting(unittest.TestCase):
    def test_the_word_leaves_the_svg_and_its_field_sits_where_it_was_drawn(self):
        # what | markup | the baseline's middle in art units | field scale | rotation
        cases = [
            ("plain", word(KEY, 100, 50, 20, "#000", 160), (100, 50), 1, 0),
            ("moved", g(word(KEY, 100, 50, 20, "#000", 160), 10, 20), (110, 70), 1, 0),
            ("scaled", g(word(KEY, 100, 50, 20, "#000", 160), 10, 20, s=0.5), (60, 45), 0.5, 0),
            ("rotated", g(word(KEY, 0, 0, 20, "#000", 160), 50, 50, rot=90), (50, 50), 1, 90),
            (
                "left aligned",
                word(KEY, 20, 50, 20, "#000", 160, anchor="start"),
                (100, 50),
                1,
                0,
            ),
        ]
        for what, body, mid, scale, rot in cases:
            svg, fields = textfield.lift_words(rect(0, 0, 200, 100, "#844") + body)
            self.assertNotIn("<text", svg, what)
            self.assertIn("<rect", svg, what)
            self.assertEqual(len(fields), 1, what)
            fd = fields[0]
            self.assertEqual((fd["key"], fd["text"]), (KEY, textfield.english(KEY)), what)
            self.assertAlmostEqual(fd["scale"], scale, 6, what)
            self.assertAlmostEqual(fd["rotation"], rot, 6, what)
            got = baseline(fd, (fd["x"], fd["y"], fd["scale"], fd["rotation"]))
            self.assertAlmostEqual(got[0], mid[0], 6, what)
            self.assertAlmostEqual(got[1], mid[1], 6, what)

    def test_a_key_the_catalogue_lacks_stops_the_generator(self):
        with self.assertRaises(SystemExit):
            word("no.such.text", 0, 0, 20, "#000", 100)

    def test_too_small_to_read_it_becomes_a_mark_and_no_field(self):
        small = symbolic(word(KEY, 100, 50, 18, "#000", 160), 0.3)
        svg, fields = textfield.lift_words(small)
        self.assertEqual(fields, [])
        self.assertNotIn("data-key", svg)


class Placing(unittest.TestCase):
    def build(self):
        library.begin("tw", "TW")
        library.art(
            "tw_panel", 200, 100, rect(0, 0, 200, 100, "#844") + word(KEY, 100, 50, 20, "#000", 160)
        )
        library.art("tw_plain", 200, 100, rect(0, 0, 200, 100, "#448"))
        library.art("tw_pinned", 200, 100, word(KEY, 100, 50, 20, "#000", 160), origin=(100, 50))
        return library.clip(
            "TW_Shot",
            10,
            children=[
                A("tw_plain", 5, 5),
                A("tw_panel", 300, 200, frames=(2, 4), scale=0.5),
                R(40, 40, "hitMc", 300, 200),
                A("tw_pinned", 400, 240, rotation=90),
                A("tw_panel", keys=[K(5, 0, 0, alpha=0), K(9, 100, 0, False)], frames=(5, 9)),
            ],
        )

    def test_a_field_over_each_placement_right_above_its_art(self):
        name = self.build()
        library.expand_words()
        library.expand_words()  # once only, however often the checks and the writer ask
        kids = library.CLIPS_ALL[name]["children"]
        kinds = [c.get("art") or c.get("key") or c.get("name") for c in kids]
        self.assertEqual(
            kinds, ["tw_plain", "tw_panel", KEY, "hitMc", "tw_pinned", KEY, "tw_panel", KEY]
        )
        self.assertNotIn("<text", library.SVGS["tw_panel"])
        scaled, pinned, moving = kids[2], kids[5], kids[7]
        self.assertEqual(scaled["frames"], [2, 4])
        self.assertEqual(scaled["scale"], 0.5)
        got = baseline(scaled, (scaled["x"], scaled["y"], 0.5, 0))
        self.assertAlmostEqual(got[0], 350, 1)
        self.assertAlmostEqual(got[1], 225, 1)
        # the art's origin sits at its x, y, and the field turns with it
        self.assertEqual(pinned["rotation"], 90)
        got = baseline(pinned, (pinned["x"], pinned["y"], 1, 90))
        self.assertAlmostEqual(got[0], 400, 1)
        self.assertAlmostEqual(got[1], 240, 1)
        # keyed: each key moves the field with the art; what a key leaves out it keeps
        self.assertEqual([k["f"] for k in moving["keys"]], [5, 9])
        self.assertEqual([k["alpha"] for k in moving["keys"]], [0, 0])
        self.assertEqual(moving["keys"][1]["x"] - moving["keys"][0]["x"], 100)
        self.assertTrue(moving["keys"][0]["tween"])
        self.assertNotIn("tween", moving["keys"][1])


if __name__ == "__main__":
    unittest.main()
