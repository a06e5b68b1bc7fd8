/*
 * Draws small stages with the cairo renderer and checks the resulting pixels, the areas redrawn
 * and the PNG files written. Scene turns a JSON list of children into a library, a started runtime
 * and a renderer; a test can then change objects through the runtime, render again and read pixels
 * back. Some damage tests write marker pixels straight into the image: a marker that survives
 * shows that its place was not redrawn. Others compare the image with a full draw, as a partial
 * redraw has to give the same bytes.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/cairo_renderer.h"
#include "platform/render/png_writer.h"

namespace qv {
namespace {

// The SVG attributes use single quotes so that the markup can stand inside JSON strings unescaped.
// The stripes are half a unit wide, one per unit, and the markup of broken stops in the middle of
// a tag.
const char* kArts = R"({
  "red":     {"svg": "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'><rect width='40' height='40' fill='#ff0000'/></svg>"},
  "centred": {"svg": "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'><rect width='40' height='40' fill='#0000ff'/></svg>",
              "origin": [20, 20]},
  "stripes": {"svg": "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><g fill='#ffffff'><rect x='0' width='0.5' height='4'/><rect x='1' width='0.5' height='4'/><rect x='2' width='0.5' height='4'/><rect x='3' width='0.5' height='4'/></g></svg>"},
  "disc":    {"svg": "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='400'><circle cx='200' cy='200' r='199' fill='#c0c0c0'/></svg>"},
  "broken":  {"svg": "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10'"}
})";

struct Lines : TraceSink {
    void line(const std::string& t) override { lines.push_back(t); }
    std::vector<std::string> lines;
};

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// GoogleTest finds this operator through the namespace of Rgb and prints colours with it when a
// check fails.
std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0};

// A stage whose main clip holds `children` (a JSON list), drawn at the given pixel size.
struct Scene {
    // The runtime gets a pointer to this sink. Members are destroyed in reverse order, so the
    // sink, declared before rt, outlives it.
    Lines trace;
    std::shared_ptr<const Library> library;
    std::unique_ptr<Runtime> rt;
    CairoRenderer renderer;

    // The text in clips is pasted right after the definition of Main, so it has to start with a
    // comma. The stage is 800 x 480 units whatever w and h are; another image size therefore means
    // scaling.
    explicit Scene(const std::string& children, int w = 800, int h = 480,
                   const std::string& clips = "")
        : renderer(w, h) {
        std::string doc = R"({"library": {"fps": 25, "width": 800, "height": 480, "main": "Main"},
          "arts": )" + std::string(kArts) +
                          R"(, "clips": {"Main": {"frames": 1, "children": )" + children + "}" +
                          clips + "}}";
        auto loaded = loadLibraryFromDocuments({{"scene.json", doc}}, ".");
        EXPECT_TRUE(loaded.library) << loaded.error;
        library = loaded.library;
        Services s;
        s.trace = &trace;
        rt = std::make_unique<Runtime>(library, s);
        rt->start();
    }

    // Paths join names with dots, as in lit.label for a child of lit.
    DisplayObject& obj(const std::string& path) {
        DisplayObject* o = rt->find(path);
        EXPECT_TRUE(o) << path;
        return *o;
    }
    std::vector<PixelRect> render() { return renderer.render(*rt); }

    // Rows are stride() bytes apart, so a row is found by the stride and not by the width. The
    // pixels are words of premultiplied ARGB; memcpy reads a word from the byte buffer without
    // breaking the aliasing rules.
    std::uint32_t raw(int x, int y) const {
        std::uint32_t p;
        std::memcpy(&p, renderer.pixels() + y * renderer.stride() + x * 4, 4);
        return p;
    }
    // Alpha is dropped, so a glow or a translucent fill is seen as blended over the black stage.
    Rgb at(int x, int y) const {
        std::uint32_t p = raw(x, y);
        return {int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)};
    }
    // Writes behind the renderer's back: no object changes, so the next partial render leaves the
    // pixel alone unless it lies in an area redrawn for another reason.
    void mark(int x, int y, std::uint32_t argb) {
        std::memcpy(renderer.pixels() + y * renderer.stride() + x * 4, &argb, 4);
    }
    // Pixels of the box [x0, x1) x [y0, y1) darker than half grey.
    int dark(int x0, int y0, int x1, int y1) const {
        // Only red is looked at, which is enough for black text on white.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += at(x, y).r < 128;
        return n;
    }
};

std::string name(int i) {
    return std::string("r").append(std::to_string(i));
}

// A JSON list of n white size x size rects r0, r1, ... at pos(i), then `more` children.
template <class Pos>
std::string rectList(int n, int size, Pos pos, const std::string& more = "") {
    // With more given, n has to be at least 1, as the comma before it needs a rect in front.
    std::string out = "[";
    for (int i = 0; i < n; ++i) {
        auto [x, y] = pos(i);
        if (i) out += ',';
        out += R"({"rect": [)";
        out.append(std::to_string(size)).append(",").append(std::to_string(size));
        out.append(R"(], "fill": "#ffffff", "name": ")").append(name(i));
        out.append(R"(", "x": )").append(std::to_string(x));
        out.append(R"(, "y": )").append(std::to_string(y)).append("}");
    }
    if (!more.empty()) out.append(",").append(more);
    return out.append("]");
}

// One rectangle has to hold the whole box; two that cover it together do not count.
bool covers(const std::vector<PixelRect>& rects, int x0, int y0, int x1, int y1) {
    for (const PixelRect& r : rects)
        if (r.x <= x0 && r.y <= y0 && r.x + r.w >= x1 && r.y + r.h >= y1) return true;
    return false;
}

// Right and bottom edges are exclusive: a rect at x with width w ends at column x + w - 1.
bool touches(const std::vector<PixelRect>& rects, int x, int y) {
    for (const PixelRect& r : rects)
        if (x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h) return true;
    return false;
}

// ---------------------------------------------------------------- drawing

TEST(RenderArt, DrawnWherePlacedAndScaled) {
    // A 40-unit square at x = 100 fills columns 100 to 139, so 140 is the first one outside. With
    // its origin at (20, 20), the one placed at (200, 300) starts at (180, 280). A quarter turn
    // about (600, 300) sends the square left, over columns 560 to 599.
    Scene s(R"([{"art": "red", "x": 100, "y": 50},
                {"art": "red", "x": 300, "y": 50, "scale": 2},
                {"art": "centred", "x": 200, "y": 300},
                {"art": "red", "x": 600, "y": 300, "rotation": 90}])");
    s.render();
    EXPECT_EQ(s.at(100, 50), kRed);
    EXPECT_EQ(s.at(139, 89), kRed);
    EXPECT_EQ(s.at(99, 70), kBlack);
    EXPECT_EQ(s.at(140, 70), kBlack);
    EXPECT_EQ(s.at(379, 129), kRed);  // 80 x 80 when scaled
    EXPECT_EQ(s.at(381, 131), kBlack);
    EXPECT_EQ(s.at(181, 281), (Rgb{0, 0, 255}));  // origin at its centre
    EXPECT_EQ(s.at(178, 300), kBlack);
    EXPECT_EQ(s.at(570, 320), kRed);  // turned about its corner into x < 600
    EXPECT_EQ(s.at(620, 320), kBlack);
}

// Stripes half a design unit wide are single pixels at twice the size: the art must be
// rasterised at the real device scale, not scaled up from a small raster.
TEST(RenderArt, SharpAtTheDeviceScale) {
    // Each pair of image size and scale gives two pixels a unit: 1600 / 800 * 1, 800 / 800 * 2 and
    // 400 / 800 * 4. The art of 4 units then spans 8 columns, white and black in turn.
    struct Case {
        int w, h;
        const char* scale;
    } cases[] = {{1600, 960, "1"}, {800, 480, "2"}, {400, 240, "4"}};
    for (const Case& c : cases) {
        Scene s(std::string(R"([{"art": "stripes", "x": 10, "y": 10, "scale": )") + c.scale + "}]",
                c.w, c.h);
        s.render();
        // The stage position 10 in pixels: 20, 10 or 5 for the three widths. Two rows further down
        // lies inside the art rather than on its edge.
        int x0 = 10 * c.w / 800, y0 = 10 * c.h / 480 + 2;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(s.at(x0 + i, y0), i % 2 ? kBlack : kWhite) << c.w << " column " << i;
    }
}

TEST(RenderArt, RasterisedOncePerScale) {
    Scene s(R"([{"art": "red", "name": "a", "x": 100, "y": 50},
                {"art": "red", "name": "b", "x": 300, "y": 50}])");
    s.render();
    // Two objects with the same art at the same scale share one raster.
    EXPECT_EQ(s.renderer.artRasterCount(), 1);
    // Positions such as 107.3 fall between pixels, and still no new raster is made.
    for (int i = 1; i <= 10; ++i) {
        s.obj("a").setPosition(100 + i * 7.3, 50 + i);
        s.render();
    }
    EXPECT_EQ(s.renderer.artRasterCount(), 1);
    s.obj("b").setScale(1.5, 1.5);
    s.render();
    EXPECT_EQ(s.renderer.artRasterCount(), 2);
    s.renderer.resize(1600, 960);
    s.render();
    // Doubling the image makes the device scales 2 for a and 3 for b, neither seen before: two
    // more rasters.
    EXPECT_EQ(s.renderer.artRasterCount(), 4);
}

TEST(RenderArt, UnreadableSvgIsAContentFault) {
    Scene s(R"([{"art": "broken", "x": 10, "y": 10}, {"art": "red", "x": 100, "y": 10}])");
    s.render();
    // Draws everything a second time, so the broken art is met again; it is still reported just
    // once.
    s.renderer.renderAll(*s.rt);
    ASSERT_EQ(s.trace.lines.size(), 1u);
    EXPECT_NE(s.trace.lines[0].find("broken"), std::string::npos);
    EXPECT_EQ(s.at(110, 20), kRed);  // the rest is still drawn
}

TEST(RenderRect, FillRadiusAndAlpha) {
    Scene s(R"([{"rect": [100, 60], "x": 10, "y": 10, "fill": "#ffffff"},
                {"rect": [100, 60], "x": 200, "y": 10, "fill": "#ffffff", "radius": 20},
                {"rect": [100, 60], "x": 400, "y": 10, "fill": "#ffffff80"},
                {"rect": [100, 60], "x": 600, "y": 10, "name": "hit"}])");
    s.render();
    EXPECT_EQ(s.at(10, 10), kWhite);
    EXPECT_EQ(s.at(109, 69), kWhite);
    EXPECT_EQ(s.at(201, 11), kBlack);  // cut corner
    EXPECT_EQ(s.at(250, 40), kWhite);
    // White at alpha 0x80 over black gives 128.
    EXPECT_NEAR(s.at(450, 40).r, 128, 1);
    EXPECT_EQ(s.at(650, 40), kBlack);  // a hit area draws nothing
}

TEST(RenderTree, HiddenObjectsAndTheirSubtreesAreNotDrawn) {
    Scene s(R"([{"rect": [50, 50], "x": 10, "y": 10, "fill": "#ffffff", "visible": false},
                {"clip": "Box", "name": "box", "x": 100, "y": 10, "visible": false},
                {"clip": "Box", "name": "shown", "x": 200, "y": 10}])",
            800, 480, R"(, "Box": {"children": [{"rect": [50, 50], "fill": "#ffffff"}]})");
    s.render();
    EXPECT_EQ(s.at(30, 30), kBlack);
    EXPECT_EQ(s.at(120, 30), kBlack);
    EXPECT_EQ(s.at(220, 30), kWhite);
    s.obj("box").setVisible(true);
    s.render();
    EXPECT_EQ(s.at(120, 30), kWhite);
}

// Alpha multiplies a whole subtree: overlapping children show the top one at half, not a
// double blend, and nested alphas multiply.
TEST(RenderTree, AlphaMultipliesTheSubtree) {
    Scene s(R"([{"clip": "Pair", "name": "half", "x": 10, "y": 10, "alpha": 0.5},
                {"clip": "Nest", "name": "quarter", "x": 300, "y": 10, "alpha": 0.5}])",
            800, 480, R"(,
            "Pair": {"children": [{"rect": [100, 100], "fill": "#ff0000"},
                                   {"rect": [100, 100], "x": 50, "fill": "#ffffff"}]},
            "Nest": {"children": [{"clip": "Pair", "name": "inner", "alpha": 0.5}]})");
    s.render();
    EXPECT_NEAR(s.at(30, 50).r, 128, 1);
    EXPECT_EQ(s.at(30, 50).g, 0);
    // White covers red inside the clip before the clip is blended, which gives 128 in both
    // channels. Blending each child at half would give red 128 / 2 + 128 = 192.
    Rgb overlap = s.at(80, 50);
    EXPECT_NEAR(overlap.r, 128, 1);
    EXPECT_NEAR(overlap.g, 128, 1);
    // 0.5 * 0.5 * 255 = 63.75, on the white child of the inner clip.
    EXPECT_NEAR(s.at(380, 50).g, 64, 1);
}

TEST(RenderGlow, OuterGlowColoursAroundTheShape) {
    Scene s(R"([{"rect": [100, 100], "x": 100, "y": 100, "fill": "#ffffff",
                 "glow": [{"color": "#00ff00", "blur": [10, 10], "strength": 2}]}])");
    s.render();
    EXPECT_EQ(s.at(150, 150), kWhite);
    // The fourth pixel outside the left edge: pure green over black, so red stays 0.
    Rgb near = s.at(96, 150);
    EXPECT_GT(near.g, 60);
    EXPECT_EQ(near.r, 0);
    EXPECT_GT(s.at(150, 203).g, 60);
    EXPECT_EQ(s.at(60, 150), kBlack);  // beyond the blur
}

TEST(RenderGlow, InnerGlowTintsInsideOnly) {
    Scene s(R"([{"rect": [100, 100], "x": 100, "y": 100, "fill": "#ffffff",
                 "glow": [{"color": "#ff0000", "blur": [10, 10], "strength": 2, "inner": true,
                           "quality": 2}]}])");
    s.render();
    // White and the glow colour both have full red, so the tint shows as a drop in green.
    Rgb edge = s.at(102, 150);
    EXPECT_EQ(edge.r, 255);
    EXPECT_LT(edge.g, 200);
    EXPECT_EQ(s.at(150, 150), kWhite);
    EXPECT_EQ(s.at(97, 150), kBlack);
}

TEST(RenderText, InkInItsBoxAligned) {
    // The box is 300 units wide from x = 100, so a third is 100 pixels. Ink is expected in the
    // thirds from inkFrom up to but not including inkTo, and nowhere else in the box.
    struct Case {
        const char* align;
        int inkFrom, inkTo;  // the third of the box the ink must reach
    } cases[] = {{"left", 0, 1}, {"center", 1, 2}, {"right", 2, 3}};
    for (const Case& c : cases) {
        Scene s(std::string(R"([{"rect": [800, 480], "fill": "#ffffff"},
                    {"text": "Hi", "x": 100, "y": 100, "w": 300, "h": 40, "size": 24,
                     "color": "#000000", "align": ")") +
                c.align + R"("}])");
        s.render();
        EXPECT_EQ(s.dark(0, 0, 800, 100) + s.dark(0, 140, 800, 480), 0) << c.align;
        for (int third = 0; third < 3; ++third) {
            int ink = s.dark(100 + third * 100, 100, 200 + third * 100, 140);
            if (third >= c.inkFrom && third < c.inkTo)
                EXPECT_GT(ink, 20) << c.align << " third " << third;
            else
                EXPECT_EQ(ink, 0) << c.align << " third " << third;
        }
        // Vertically centred: as much ink above the middle as below, roughly.
        int above = s.dark(100, 100, 400, 120), below = s.dark(100, 120, 400, 140);
        EXPECT_GT(above, 0) << c.align;
        EXPECT_GT(below, 0) << c.align;
    }
}

TEST(RenderText, WrapsToTheWidthAndStaysInTheBox) {
    // The text is far wider than 120 units, so it has to wrap, and the lines drawn have to end
    // within the 50 units of height.
    Scene s(R"([{"rect": [800, 480], "fill": "#ffffff"},
                {"text": "one two three four five six seven eight nine ten eleven twelve",
                 "x": 100, "y": 100, "w": 120, "h": 50, "size": 16, "bold": true,
                 "color": "#000000"}])");
    s.render();
    EXPECT_GT(s.dark(100, 100, 220, 120), 0);  // first line at the top
    EXPECT_GT(s.dark(100, 120, 220, 150), 0);  // more lines below
    EXPECT_EQ(s.dark(0, 0, 800, 100), 0);
    EXPECT_EQ(s.dark(0, 150, 800, 480), 0);
    EXPECT_EQ(s.dark(220, 0, 800, 480), 0);
}

// Text is laid out in design units: at any window size the lines break in the same places,
// so the ink reaches the same place on the stage.
TEST(RenderText, LinesBreakTheSameAtEveryWindowSize) {
    const char* kids = R"([{"rect": [800, 480], "fill": "#ffffff"},
        {"text": "Hello, escape room! This line wraps inside its box.", "x": 420, "y": 250,
         "w": 300, "h": 120, "size": 22, "bold": true, "color": "#000000", "align": "center"}])";
    // The rightmost and lowest ink in stage units, so that images of different sizes can be
    // compared.
    struct Extent {
        double right = 0, bottom = 0;
    };
    auto inkExtent = [&](int w, int h) {
        Scene s(kids, w, h);
        s.render();
        Extent e;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (s.at(x, y).r < 128) {
                    // The pixel's far edge, not its index, is converted: column 1439 of 1600 ends
                    // at 1440 * 800 / 1600 = 720, the right side of the text box.
                    e.right = std::max(e.right, (x + 1) * 800.0 / w);
                    e.bottom = std::max(e.bottom, (y + 1) * 480.0 / h);
                }
        return e;
    };
    Extent base = inkExtent(800, 480);
    // Guards against comparing blank images, whose extents would agree at 0.
    EXPECT_GT(base.bottom, 250);
    for (auto [w, h] : {std::pair{1600, 960}, {1280, 600}, {600, 700}}) {
        Extent e = inkExtent(w, h);
        // Two units allow for pixel rounding: in a 600-pixel image one pixel is already 1.33 units
        // wide.
        EXPECT_NEAR(e.right, base.right, 2) << w << "x" << h;
        EXPECT_NEAR(e.bottom, base.bottom, 2) << w << "x" << h;
    }
}

// ---------------------------------------------------------------- stage scaling

TEST(RenderScale, StageFillsTheImageExactly) {
    struct Case {
        int w, h;
    } cases[] = {{1600, 960}, {1000, 300}, {400, 480}};
    for (const Case& c : cases) {
        Scene s(R"([{"rect": [40, 40], "x": 100, "y": 50, "fill": "#ffffff"},
                    {"rect": [800, 10], "y": 470, "fill": "#ff0000"}])",
                c.w, c.h);
        s.render();
        // The two axes scale on their own: 1000 x 300 stretches by 1.25 across and 0.625 down.
        double sx = c.w / 800.0, sy = c.h / 480.0;
        // Truncates a stage point to its pixel. The points tested lie at least 2 units from the
        // edges of the square, away from blended edge pixels: at width 400, x = 98 and 102 are
        // columns 49 and 51 around the edge at 50.
        auto px = [&](double x, double y) { return s.at(int(x * sx), int(y * sy)); };
        EXPECT_EQ(px(102, 53), kWhite) << c.w << "x" << c.h;
        EXPECT_EQ(px(138, 87), kWhite) << c.w << "x" << c.h;
        EXPECT_EQ(px(98, 70), kBlack) << c.w << "x" << c.h;
        EXPECT_EQ(px(120, 92), kBlack) << c.w << "x" << c.h;
        EXPECT_EQ(s.at(c.w - 1, c.h - 1), kRed)
            << c.w << "x" << c.h;  // the stage reaches the corner
        EXPECT_EQ(s.at(0, c.h - 1), kRed) << c.w << "x" << c.h;
    }
}

// ---------------------------------------------------------------- damage

TEST(RenderDamage, NothingChangedDrawsNothing) {
    Scene s(R"([{"rect": [40, 40], "x": 100, "y": 50, "fill": "#ffffff"}])");
    auto first = s.render();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(covers(first, 0, 0, 800, 480));
    // Green inside the white square: redrawing it would turn the pixel white again.
    s.mark(120, 70, 0xff00ff00);
    s.rt->displayFrame();
    EXPECT_TRUE(s.render().empty());
    EXPECT_EQ(s.renderer.lastPaintCount(), 0);
    EXPECT_EQ(s.at(120, 70), (Rgb{0, 255, 0}));
}

TEST(RenderDamage, MovingOneRectRedrawsOnlyItsOldAndNewPlaces) {
    // The rects stand in two rows at y = 300 and 380, clear of both places of the mover, which
    // stays in the upper part of the stage.
    Scene s(rectList(
        20, 20,
        [](int i) {
            return std::pair{20 + (i % 10) * 70, 300 + (i / 10) * 80};
        },
        R"({"rect": [40, 40], "name": "mover", "x": 100, "y": 50, "fill": "#ff0000"})"));
    s.render();
    s.mark(700, 200, 0xff00ff00);  // far from both places
    s.mark(20, 300, 0xff00ff00);   // on a rect that did not move
    s.obj("mover").setPosition(300, 60);
    auto rects = s.render();
    ASSERT_FALSE(rects.empty());
    EXPECT_TRUE(covers(rects, 100, 50, 140, 90));
    EXPECT_TRUE(covers(rects, 300, 60, 340, 100));
    EXPECT_FALSE(touches(rects, 700, 200));
    EXPECT_FALSE(touches(rects, 20, 300));
    EXPECT_FALSE(touches(rects, 200, 70));  // between the two places
    // Room for the 40 x 40 square and a margin of 5 on each side. The union of the two places
    // would be 240 x 50, so they have to stay separate rects.
    for (const PixelRect& r : rects) EXPECT_LE(r.w * r.h, 50 * 50);
    EXPECT_EQ(s.at(700, 200), (Rgb{0, 255, 0}));
    EXPECT_EQ(s.at(20, 300), (Rgb{0, 255, 0}));
    EXPECT_EQ(s.at(120, 70), kBlack);
    EXPECT_EQ(s.at(320, 80), kRed);
    EXPECT_LT(s.renderer.lastPaintCount(), 5);  // the stage, the main clip, the mover
}

// A partial redraw leaves the image exactly as a full redraw of the same tree would, also
// where glows, alpha, text and art cross the edge of the redrawn area.
TEST(RenderDamage, PartialRedrawMatchesAFullOne) {
    // The clip and the art move over a rect with two glows, so the redrawn area cuts through
    // layers that were blended before.
    const char* kids = R"([
        {"rect": [300, 200], "x": 50, "y": 50, "fill": "#336699", "radius": 12,
         "glow": [{"color": "#ffcc00", "blur": [12, 8], "strength": 3, "quality": 3},
                  {"color": "#ff00ff", "blur": [6, 6], "inner": true}]},
        {"clip": "Box", "name": "box", "x": 120, "y": 120, "alpha": 0.6},
        {"art": "red", "name": "art", "x": 260, "y": 90, "rotation": 15},
        {"art": "disc", "name": "grown", "x": 420, "y": 60, "scale": 1.00001},
        {"text": "Partial", "name": "txt", "x": 60, "y": 200, "w": 200, "h": 30, "size": 20,
         "color": "#ffffff", "align": "center"}])";
    const char* clips = R"(, "Box": {"children": [{"rect": [80, 40], "fill": "#ffffff",
          "rotation": 10, "glow": [{"color": "#00ffff", "blur": 5, "strength": 2}]},
        {"art": "stripes", "x": 10, "y": 10, "scale": 3}]})";
    struct Case {
        int w, h;
    } sizes[] = {{800, 480}, {1000, 700}};
    for (const Case& c : sizes) {
        Scene s(kids, c.w, c.h, clips);
        s.render();
        s.obj("box").setPosition(170, 150);
        s.obj("art").setPosition(300, 200);
        static_cast<TextField&>(s.obj("txt")).setText("Redrawn");
        // The fresh renderer below first meets this art at 1.00011, while this one met it at
        // 1.00001; both have to give the same pixels.
        s.obj("grown").setScale(1.00011, 1.00011);  // a raster made for a nearly equal scale
        auto rects = s.render();
        // If all had been redrawn, the comparison would say nothing about partial redraws.
        EXPECT_FALSE(covers(rects, 0, 0, c.w, c.h));

        CairoRenderer full(c.w, c.h);
        full.renderAll(*s.rt);
        int diff = 0;
        // Counts rows that differ. Only w * 4 bytes are compared, as padding up to the stride is
        // not part of the picture.
        for (int y = 0; y < c.h; ++y)
            diff += std::memcmp(s.renderer.pixels() + y * s.renderer.stride(),
                                full.pixels() + y * full.stride(), size_t(c.w) * 4) != 0;
        EXPECT_EQ(diff, 0) << c.w << "x" << c.h << ": rows that differ";
    }
}

// An opaque art over all that is redrawn hides what lies under it: that is not painted,
// and the picture is the one a full paint gives. A translucent art, or one under a
// translucent clip, hides nothing.
TEST(RenderDamage, WhatAnOpaqueArtCoversIsNotPainted) {
    struct Case {
        const char* what;
        const char* cover;  // over the whole stage, above a rect and below a mover
        // The first tree has five objects: stage, main clip, white rect, art and mover; four are
        // painted because the white rect is hidden. In the second, the holder makes six, and all
        // are painted.
        int painted;        // objects painted when the mover moves
        Rgb under;          // a pixel where only the cover shows
    };
    const Case cases[] = {
        {"an opaque art", R"({"art": "red", "scale": [20, 12]})", 4, kRed},
        {"an opaque art in a translucent clip",
         R"({"clip": "Holder", "name": "holder", "alpha": 0.5})", 6, Rgb{255, 127, 127}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string kids = std::string(R"([{"rect": [800, 480], "fill": "#ffffff"}, )") + c.cover +
                           R"(, {"rect": [40, 40], "name": "mover", "x": 100, "y": 50,
                                 "fill": "#0000ff"}])";
        // The art of 40 x 40 scaled by 20 and 12 covers exactly the 800 x 480 stage.
        Scene s(kids, 800, 480, R"(, "Holder": {"children": [{"art": "red", "scale": [20, 12]}]})");
        s.render();
        s.obj("mover").setPosition(300, 60);
        s.render();
        EXPECT_EQ(s.renderer.lastPaintCount(), c.painted);
        EXPECT_EQ(s.at(120, 70), c.under);
        EXPECT_EQ(s.at(320, 80), (Rgb{0, 0, 255}));
        // The same as drawing everything.
        std::vector<std::uint32_t> partial;
        // Copied first, since renderAll draws into the same buffer. The area holds both places of
        // the mover with 10 pixels around them.
        for (int y = 40; y < 110; ++y)
            for (int x = 90; x < 350; ++x) partial.push_back(s.raw(x, y));
        s.renderer.renderAll(*s.rt);
        size_t i = 0;
        int differ = 0;
        for (int y = 40; y < 110; ++y)
            for (int x = 90; x < 350; ++x) differ += partial[i++] != s.raw(x, y);
        EXPECT_EQ(differ, 0);
    }
}

// A clip with many children finds the few a frame changes through its grid: each change,
// drawn as damage, leaves the picture a full draw gives, and a move among 200 children
// paints a handful.
TEST(RenderDamage, ChangesAmongManyChildrenDrawAsAFullDrawDoes) {
    struct Case {
        const char* what;
        // May render in between, so that the last change meets what earlier partial draws left
        // behind.
        std::function<void(Scene&)> change;
    };
    auto rect = [](Scene& s, int i) -> DisplayObject& { return s.obj(name(i)); };
    const Case cases[] = {
        {"a move", [&](Scene& s) { rect(s, 37).setPosition(401, 203); }},
        {"a move to the far edge and back",
         [&](Scene& s) {
             // First across the far corner of the stage, then partly off it at the near one.
             rect(s, 199).setPosition(790, 470);
             s.render();
             rect(s, 199).setPosition(-5, -5);
         }},
        {"the child at the union's edge moved inwards",
         [&](Scene& s) { rect(s, 0).setPosition(300, 300); }},
        {"hidden, then another shown",
         [&](Scene& s) {
             rect(s, 12).setVisible(false);
             s.render();
             rect(s, 12).setVisible(true);
             rect(s, 13).setAlpha(0.5);
         }},
        {"restacked and removed",
         [&](Scene& s) {
             s.rt->mainClip()->setChildIndex(&rect(s, 5), 150);
             s.rt->mainClip()->removeChild(&rect(s, 80));
         }},
        {"a nested wide clip moved, then one of its children",
         [&](Scene& s) {
             // The child is moved after its parent, so its place has to be worked out from the
             // parent's new position.
             s.obj("inner").setPosition(40, 30);
             s.render();
             s.obj("inner.r3").setPosition(10, 200);
         }},
        {"scaled", [&](Scene& s) { s.rt->mainClip()->setScale(0.9, 0.8); }},
    };
    // Ten rows of 20 squares, 40 apart and 30 wide, leave gaps between them and end at y = 390,
    // above the nested clip at 420.
    auto pos = [](int i) { return std::pair{(i % 20) * 40, (i / 20) * 40}; };
    const std::string inner = R"({"clip": "Inner", "name": "inner", "x": 20, "y": 420})";
    std::string innerKids = rectList(70, 6, [](int i) { return std::pair{i * 10, i % 3 * 10}; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s(rectList(200, 30, pos, inner), 800, 480,
                R"(, "Inner": {"children": )" + innerKids + "}");
        s.render();
        // r100 leaves (0, 200) and lands on r110 and r111, at x = 400 and 440. With the stage and
        // the main clip that makes five objects to paint out of more than 270.
        rect(s, 100).setPosition(421, 201);
        s.render();
        EXPECT_LT(s.renderer.lastPaintCount(), 8);  // the stage, the main clip, the rects there
        c.change(s);
        s.render();
        // Has no earlier frame to build on, so its picture is the reference.
        CairoRenderer fresh(800, 480);
        fresh.renderAll(*s.rt);
        int differ = 0;
        for (int y = 0; y < 480; ++y)
            differ += std::memcmp(s.renderer.pixels() + y * s.renderer.stride(),
                                  fresh.pixels() + y * fresh.stride(), 800 * 4) != 0;
        EXPECT_EQ(differ, 0) << "rows that differ";
    }
}

// A full redraw from the kept frame gives the picture a fresh renderer draws, whatever
// happened since the last one: changes, an overlay the front end wrote, damage another
// renderer took (then all is painted afresh, kept glow layers too), a resize.
TEST(RenderDamage, AFullRedrawFromTheKeptFrameIsAFreshDraw) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> between;  // after the kept frame is made
    };
    const Case cases[] = {
        {"nothing changed", [](Scene&) {}},
        {"a move, a text and a hidden glow",
         [](Scene& s) {
             s.obj("box").setPosition(260, 190);
             static_cast<TextField&>(s.obj("txt")).setText("Changed");
             s.obj("glowing").setVisible(false);
         }},
        {"an overlay written into the pixels",
         [](Scene& s) {
             // No object changed here, so damage does not tell of these pixels; a full redraw has
             // to replace them all the same.
             for (int x = 0; x < 300; ++x) s.mark(x, 100, 0xff00ff00u);
         }},
        {"a move whose damage another renderer took",
         [](Scene& s) {
             // The other renderer draws the same runtime first and takes the damage, so this
             // renderer does not learn of the move from it.
             s.obj("box").setPosition(20, 300);
             CairoRenderer other(400, 240);
             other.render(*s.rt);
         }},
        {"a move drawn as damage, then an overlay",
         [](Scene& s) {
             s.obj("box").setPosition(500, 40);
             s.render();
             for (int x = 0; x < 300; ++x) s.mark(x, 60, 0xff00ff00u);
         }},
        {"a resize and a move",
         [](Scene& s) {
             // The size stays 800 x 480, so the result can still be compared with the fresh image.
             s.renderer.resize(800, 480);
             s.obj("box").setPosition(100, 100);
         }},
        {"the text in a glowing clip changed, its damage taken by another renderer",
         [](Scene& s) {
             // The glow of the clip is made from the text inside it, so a layer kept from the old
             // text would show.
             static_cast<TextField&>(s.obj("lit.label")).setText("Other");
             CairoRenderer other(400, 240);
             other.render(*s.rt);
         }},
    };
    const std::string kids = R"([{"art": "disc", "x": 10, "y": 10, "alpha": 0.7},
        {"rect": [120, 60], "name": "box", "x": 300, "y": 120, "fill": "#20a0ff",
         "fillAlpha": 0.6, "radius": 8},
        {"rect": [50, 50], "name": "glowing", "x": 600, "y": 300, "fill": "#ffffff",
         "glow": [{"color": "#ff00ff", "blur": 6, "strength": 2}]},
        {"text": "Kept", "name": "txt", "x": 60, "y": 400, "w": 200, "h": 30, "size": 20,
         "color": "#ffffff"},
        {"clip": "Lit", "name": "lit", "x": 420, "y": 380,
         "glow": [{"color": "#ffff00", "blur": 4, "strength": 2}]}])";
    const std::string clips = R"(, "Lit": {"children": [{"text": "Glow", "name": "label",
        "w": 120, "h": 30, "size": 20, "color": "#ffffff"}]})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s(kids, 800, 480, clips);
        // Three full redraws: the second keeps the frame, the third starts from it.
        for (int i = 0; i < 3; ++i) s.renderer.renderAll(*s.rt);
        c.between(s);
        s.renderer.renderAll(*s.rt);
        CairoRenderer fresh(800, 480);
        fresh.renderAll(*s.rt);
        int differ = 0;
        for (int y = 0; y < 480; ++y)
            differ += std::memcmp(s.renderer.pixels() + y * s.renderer.stride(),
                                  fresh.pixels() + y * fresh.stride(), 800 * 4) != 0;
        EXPECT_EQ(differ, 0) << "rows that differ";
    }
}

TEST(RenderDamage, ManyChangesMergeIntoFewRects) {
    Scene s(rectList(40, 8, [](int i) {
        return std::pair{10 + (i % 20) * 39, 10 + (i / 20) * 200};
    }));
    s.render();
    // Rects i and i + 20 share a column, so the two rows collapse into one of 20 squares at y =
    // 300.
    for (int i = 0; i < 40; ++i) s.obj(name(i)).setY(300);
    auto rects = s.render();
    // Old and new places make 60 separate spots, which have to be merged into eight rects at most.
    EXPECT_LE(rects.size(), 8u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(s.at(14 + (i % 20) * 39, 304), kWhite) << i;
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const PixelRect &a = rects[i], &b = rects[j];
            // Overlapping rects would report the same pixels twice; sharing an edge is allowed.
            bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
            EXPECT_FALSE(overlap) << i << " " << j;
        }
}

TEST(RenderDamage, ResizeAndRenderAllDrawEverything) {
    Scene s(R"([{"rect": [40, 40], "x": 100, "y": 50, "fill": "#ffffff"}])");
    s.render();
    s.renderer.resize(1000, 600);
    auto rects = s.render();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_TRUE(covers(rects, 0, 0, 1000, 600));
    EXPECT_EQ(s.at(130, 70), kWhite);
    // An empty spot of the stage: only a redraw of everything turns it black again.
    s.mark(500, 500, 0xffffffff);
    s.renderer.renderAll(*s.rt);
    EXPECT_EQ(s.at(500, 500), kBlack);
    EXPECT_TRUE(s.render().empty());  // renderAll took the damage
}

// Reads a PNG back through cairo's own reader, as premultiplied ARGB32 words.
std::vector<std::uint32_t> readPng(const std::string& path, int& w, int& h) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    std::vector<std::uint32_t> px;
    // For a file that cannot be read both stay 0 and the result is empty, which the callers'
    // checks on size catch.
    w = h = 0;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        w = cairo_image_surface_get_width(s);
        h = cairo_image_surface_get_height(s);
        const unsigned char* d = cairo_image_surface_get_data(s);
        // Rows in cairo's surface may be padded, so they are copied one by one into a vector
        // without gaps.
        int stride = cairo_image_surface_get_stride(s);
        px.resize(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            std::memcpy(&px[size_t(y) * size_t(w)], d + y * stride, size_t(w) * 4);
    }
    // cairo returns a surface object even on failure, so it is destroyed on both paths.
    cairo_surface_destroy(s);
    return px;
}

TEST(RenderOutput, WritesAPngThatReadsBackPixelForPixel) {
    Scene s(R"([{"rect": [40, 40], "x": 100, "y": 50, "fill": "#ffffff"},
                {"art": "disc", "x": 300, "y": 20, "scale": 0.5}])",
            400, 240);
    s.render();
    std::string path = ::testing::TempDir() + "render_test.png";
    ASSERT_TRUE(s.renderer.writePng(path));
    int w = 0, h = 0;
    auto px = readPng(path, w, h);
    ASSERT_EQ(w, 400);
    ASSERT_EQ(h, 240);
    int differ = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) differ += px[size_t(y) * size_t(w) + size_t(x)] != s.raw(x, y);
    EXPECT_EQ(differ, 0);
    EXPECT_FALSE(s.renderer.writePng("/nonexistent-dir/x.png"));
}

TEST(RenderOutput, TranslucentPixelsKeepTheirAlpha) {
    // Premultiplied values that straight colour represents exactly.
    const std::uint32_t in[4] = {0xff102030u, 0x80808080u, 0x00000000u, 0x40400000u};
    std::string path = ::testing::TempDir() + "render_alpha.png";
    // PNG stores straight colour, so writing divides by alpha and reading multiplies again.
    // 0x80808080 becomes white at alpha 128 and comes back as 0x80 in each channel. The stride is
    // 8 bytes: two words a row.
    ASSERT_TRUE(writeFastPng(path, reinterpret_cast<const unsigned char*>(in), 2, 2, 8));
    int w = 0, h = 0;
    auto px = readPng(path, w, h);
    ASSERT_EQ(px.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(px[size_t(i)], in[i]) << i;
}

// Images of every shape the writer meets: tiny, a single band, several bands of unequal
// height, a single row or column, opaque and translucent, with a padded stride whose padding must
// never be read. Flat areas, gradients and noise keep every deflate path busy. An opaque image with
// one translucent pixel must still keep its alpha, wherever that pixel falls among the pixels
// converted four at a time and the ones at a row's end.
TEST(RenderOutput, PngsOfAnySizeReadBackPixelForPixel) {
    struct Case {
        int w, h;
        bool translucent;
        int holeX = -1, holeY = -1;  // the one translucent pixel of an opaque image
    };
    // In a row of 7 taken by fours, column 6 falls in the remainder, while column 1 of 9 and
    // column 400 of 800 fall in full groups.
    const Case cases[] = {{1, 1, false},
                          {5, 3, true},
                          {300, 60, false},
                          {123, 257, true},
                          {800, 480, false},
                          {4, 2, false},
                          {6, 3, false},
                          {9, 2, false, 1, 0},
                          {7, 4, false, 6, 3},
                          {800, 480, false, 400, 240},
                          // One row, one column, and rows too long for deflate to look back
                          // to the one above.
                          {257, 1, true},
                          {640, 1, false},
                          {1, 9, false},
                          {11000, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " hole " +
                     std::to_string(c.holeX) + "," + std::to_string(c.holeY));
        const int words = c.w + 2;  // two words of padding a row
        // The filler marks the padding: had the writer taken it for pixels, the comparison would
        // show 0x5a bytes.
        std::vector<std::uint32_t> in(size_t(words) * size_t(c.h), 0x5a5a5a5au);
        // A fixed seed and unsigned arithmetic, which wraps by definition, give the same noise on
        // every run.
        std::uint32_t seed = 12345;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                seed = seed * 1103515245u + 12345u;
                std::uint32_t a = c.translucent ? (seed >> 24) : 0xff;
                if (x == c.holeX && y == c.holeY) a = 0x80;
                std::uint32_t r = x < c.w / 3 ? 0x40 : (x * 255) / c.w;  // flat, then a ramp
                std::uint32_t g = (y * 255) / c.h;
                std::uint32_t b = y > c.h / 2 ? (seed >> 8) & 0xff : 0x80;  // noise below
                // Premultiplies with rounding, 64 at alpha 128 giving (8192 + 127) / 255 = 32. No
                // channel can exceed its alpha, as premultiplied pixels require.
                auto pre = [a](std::uint32_t v) { return (v * a + 127) / 255; };
                in[size_t(y) * size_t(words) + size_t(x)] =
                    a << 24 | pre(r) << 16 | pre(g) << 8 | pre(b);
            }
        std::string path = ::testing::TempDir() + "render_sizes.png";
        ASSERT_TRUE(writeFastPng(path, reinterpret_cast<const unsigned char*>(in.data()), c.w, c.h,
                                 words * 4));
        int w = 0, h = 0;
        auto px = readPng(path, w, h);
        ASSERT_EQ(w, c.w);
        ASSERT_EQ(h, c.h);
        // The two vectors have different row lengths: w in the image read back, words in the
        // source.
        int differ = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                differ += px[size_t(y) * size_t(w) + size_t(x)] !=
                          in[size_t(y) * size_t(words) + size_t(x)];
        EXPECT_EQ(differ, 0);
    }
    EXPECT_FALSE(writeFastPng(::testing::TempDir() + "render_empty.png", nullptr, 0, 0, 0));
}

}  // namespace
}  // namespace qv
