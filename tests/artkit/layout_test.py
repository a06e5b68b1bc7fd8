"""The layout check's rule for decor: no spot stands over the decor of its room."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

from artkit import checks, library  # noqa: E402
from artkit.svg import rect  # noqa: E402
from artkit.timeline import A  # noqa: E402
from artkit.zoom import St, scene, zoom  # noqa: E402


class Decor(unittest.TestCase):
    def faults(self, decor):
        library.begin("tk", "TK")
        library.art("tk_cu_wall", 800, 480, rect(0, 0, 800, 480, "#333"))
        library.art("tk_box", 100, 100, rect(0, 0, 100, 100, "#844"))
        # one spot at (300, 250) 100 x 100
        zoom(
            1,
            1,
            (300, 250),
            (100, 100),
            [[A("tk_box")]],
            [St("a1", 1, [A("tk_box")])],
            "tk_cu_wall",
        )
        scene(1, rect(0, 0, 800, 480, "#222"), decor=decor)
        return [f for f in checks.check_layout() if "decor" in f]

    def test_spot_over_decor_is_a_fault(self):
        cases = [
            ("in front of the spot's foot", [(330, 330, 40, 60)], 1),
            ("beside it, touching", [(400, 300, 40, 50)], 0),
            ("under it, touching", [(300, 350, 100, 30)], 0),
            ("one of two overlapping", [(100, 300, 40, 50), (390, 240, 20, 20)], 1),
            ("no decor", [], 0),
        ]
        for what, decor, want in cases:
            with self.subTest(what):
                got = self.faults(decor)
                self.assertEqual(len(got), want, got)
                for f in got:
                    self.assertRegex(f, r"^scene 1 spot 1 overlaps the decor at \(")


if __name__ == "__main__":
    unittest.main()
