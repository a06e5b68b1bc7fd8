"""The art kit's text check: text too small to read in a room, in any state it is drawn in."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

from artkit import checks, library  # noqa: E402
from artkit.svg import g, rect, text  # noqa: E402
from artkit.timeline import A, T  # noqa: E402
from artkit.zoom import St, zoom  # noqa: E402


class TextHeight(unittest.TestCase):
    def test_height_follows_every_group_it_lies_in(self):
        cases = [
            ("plain", text(0, 20, "AB", 20), 20 * checks.CAP),
            ("scaled group", g(text(0, 20, "AB", 20), s=0.5), 10 * checks.CAP),
            ("squashed", g(text(0, 20, "AB", 20), s=(2, 0.25)), 5 * checks.CAP),
            ("nested", g(g(text(0, 20, "AB", 40), s=0.5), 10, 10, s=0.5), 10 * checks.CAP),
            ("rotated", g(text(0, 20, "AB", 20), rot=90), 20 * checks.CAP),
            (
                "matrix",
                '<g transform="matrix(0.5 0 0 0.5 3 4)">%s</g>' % text(0, 20, "AB", 20),
                10 * checks.CAP,
            ),
            ("style", '<text style="font-size: 30px">AB</text>', 30 * checks.CAP),
        ]
        library.begin("tk", "TK")
        for i, (what, body, want) in enumerate(cases):
            name = library.art("tk_t%d" % i, 100, 100, body)
            got = checks.svg_texts(name)
            self.assertEqual(len(got), 1, what)
            self.assertAlmostEqual(got[0][1], want, 3, what)

    def test_text_in_definitions_is_not_drawn(self):
        library.begin("tk", "TK")
        name = library.art(
            "tk_d", 100, 100, '<defs><pattern id="p">%s</pattern></defs>' % text(0, 5, "X", 4)
        )
        self.assertEqual(checks.svg_texts(name), [])


class TextCheck(unittest.TestCase):
    """A zoom shot whose room view shows small text only in its second state (after the
    close-up has opened something) and whose close-up has a small caption."""

    def build(self, view_size, close_size):
        library.begin("tk", "TK")
        library.art("tk_cu_wall", 800, 480, rect(0, 0, 800, 480, "#333"))
        library.art("tk_box", 200, 100, rect(0, 0, 200, 100, "#844"))
        library.art(
            "tk_box_open",
            200,
            100,
            rect(0, 0, 200, 100, "#844") + text(100, 60, "LOCKER", view_size),
        )
        states = [
            St("a1", 1, [A("tk_box", 300, 200)]),
            St("a2", 1, [A("tk_box_open", 300, 200), T("open", 300, 320, 200, 30, close_size)]),
        ]
        zoom(
            1,
            1,
            (400, 200),
            (100, 50),
            [[A("tk_box", scale=0.5)], [A("tk_box_open", scale=0.5)]],
            states,
            "tk_cu_wall",
        )
        from artkit.zoom import scene

        scene(1, rect(0, 0, 800, 480, "#222") + text(400, 100, "EXIT", 30))
        return checks.check_text()

    def test_readable_text_passes(self):
        self.assertEqual(self.build(40, 20), [])

    def test_every_state_and_the_close_up_are_checked(self):
        faults = self.build(20, 12)
        # only the view's second state draws LOCKER, at half size: 7.3 units; the
        # close-up's caption of size 12 is 8.8 units tall
        self.assertTrue(
            any("scene 1 spot 1" in x and "LOCKER" in x and "7.3" in x for x in faults), faults
        )
        self.assertTrue(any("1.1 close-up" in x and '"open"' in x for x in faults), faults)
        self.assertFalse(any("EXIT" in x for x in faults), faults)

    def test_small_text_fails_the_layout_check(self):
        self.build(20, 30)
        self.assertTrue(any("LOCKER" in x for x in checks.check_layout()))


if __name__ == "__main__":
    unittest.main()
