/*
 * Checks the glow code on buffers small enough to work out by hand. The blur runs on planes of one
 * byte per pixel against full expected planes, and the radius and pass count are checked at their
 * limits. The whole filter then runs on a strip of nine ARGB pixels, where the colour, alpha and
 * reach of the glow can be read pixel by pixel.
 */
#include "platform/render/glow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace qv {
namespace {

using Plane = std::vector<std::uint8_t>;

// One blur and its exact result. Each pass takes the mean of 2r + 1 neighbours, rounded to
// nearest: a spike of 255 at radius 1 gives 85, 85, 85, and a second pass gives 85 / 3 = 28, 170 /
// 3 = 57 and then 85 in the middle.
struct BlurCase {
    const char* name;
    Plane in;
    int w, h, rx, ry, passes;
    // Read in place of pixels past the border: with 255 here and a plane of zeros, the first pixel
    // averages 255, 0, 0 to 85.
    std::uint8_t outside;
    Plane want;
};

TEST(BoxBlur, Cases) {
    const BlurCase cases[] = {
        {"uniform stays uniform", Plane(12, 90), 4, 3, 1, 1, 2, 90, Plane(12, 90)},
        {"spike spreads over the box", {0, 0, 255, 0, 0}, 5, 1, 1, 0, 1, 0, {0, 85, 85, 85, 0}},
        {"two passes reach twice as far",
         {0, 0, 0, 255, 0, 0, 0},
         7,
         1,
         1,
         0,
         2,
         0,
         {0, 28, 57, 85, 57, 28, 0}},
        {"outside value leaks in at the edges", Plane(5, 0), 5, 1, 1, 0, 1, 255, {85, 0, 0, 0, 85}},
        {"columns blur on their own", {0, 255, 0, 0, 0, 0}, 2, 3, 0, 1, 1, 0, {0, 85, 0, 85, 0, 0}},
        {"radius zero changes nothing", {1, 2, 3, 4}, 2, 2, 0, 0, 3, 0, {1, 2, 3, 4}},
    };
    for (const BlurCase& c : cases) {
        Plane p = c.in;
        glow::boxBlur(p, c.w, c.h, c.rx, c.ry, c.passes, c.outside);
        EXPECT_EQ(p, c.want) << c.name;
    }
}

TEST(BoxBlur, RadiusAndPasses) {
    // The radius is half of blur times scale, so 8 at scale 2 gives 8.
    EXPECT_EQ(glow::radiusFor(8, 1), 4);
    EXPECT_EQ(glow::radiusFor(8, 2), 8);
    EXPECT_EQ(glow::radiusFor(0, 2), 0);
    // A blur set by code, never checked by the loader, still gives a bounded radius.
    EXPECT_EQ(glow::radiusFor(1e6, 1), glow::kMaxRadius);
    EXPECT_EQ(glow::radiusFor(1e300, 1e300), glow::kMaxRadius);
    EXPECT_EQ(glow::radiusFor(std::nan(""), 1), 0);
    GlowFilter g;
    // Quality is held to 1 to 3 passes.
    for (auto [q, want] : {std::pair{0, 1}, {1, 1}, {2, 2}, {3, 3}, {9, 3}}) {
        g.quality = q;
        EXPECT_EQ(glow::passes(g), want) << q;
    }
}

// A 9 x 1 strip, opaque white in the middle three pixels.
struct Strip {
    std::uint32_t px[9] = {};
    Strip() {
        for (int i = 3; i < 6; ++i) px[i] = 0xffffffff;
    }
    std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(px); }
    static unsigned a(std::uint32_t p) { return p >> 24; }
    static unsigned r(std::uint32_t p) { return (p >> 16) & 0xff; }
    static unsigned g(std::uint32_t p) { return (p >> 8) & 0xff; }
};

TEST(GlowApply, OuterGlowTintsOnlyAroundTheShape) {
    Strip s;
    GlowFilter f;
    f.color = 0x00ff00;
    f.strength = 1;
    // The stride is the whole array, as the strip is a single row.
    glow::apply(s.data(), 9, 1, sizeof s.px, f, 1, 0);
    EXPECT_EQ(s.px[4], 0xffffffffu);  // the object stays on top
    EXPECT_GT(Strip::a(s.px[2]), 0u);
    EXPECT_GT(Strip::g(s.px[2]), 0u);
    EXPECT_EQ(Strip::r(s.px[2]), 0u);
    EXPECT_EQ(s.px[0], 0u);  // beyond the blur
    EXPECT_EQ(s.px[2], s.px[6]);
}

TEST(GlowApply, InnerGlowStaysInsideAndKeepsAlpha) {
    Strip s;
    GlowFilter f;
    f.color = 0xff0000;
    f.inner = true;
    f.strength = 1;
    glow::apply(s.data(), 9, 1, sizeof s.px, f, 1, 0);
    for (int i : {0, 1, 2, 6, 7, 8}) EXPECT_EQ(s.px[i], 0u) << i;
    for (int i : {3, 4, 5}) EXPECT_EQ(Strip::a(s.px[i]), 255u) << i;
    EXPECT_LT(Strip::g(s.px[3]), 255u);  // tinted red at the edge
    EXPECT_EQ(Strip::r(s.px[3]), 255u);
    EXPECT_EQ(s.px[4], 0xffffffffu);  // the blur of the outside does not reach the middle
}

TEST(GlowApply, StrengthIsCappedAndAlphaScales) {
    Strip strong, faint;
    GlowFilter f;
    f.color = 0x0000ff;
    f.strength = 1000;
    glow::apply(strong.data(), 9, 1, sizeof strong.px, f, 1, 0);
    // A strength of 1000 saturates to opaque blue instead of overflowing the byte.
    EXPECT_EQ(strong.px[2], 0xff0000ffu);
    f.alpha = 0.5;
    glow::apply(faint.data(), 9, 1, sizeof faint.px, f, 1, 0);
    // Half alpha halves the saturated glow: 255 * 0.5 = 127.5.
    EXPECT_NEAR(double(Strip::a(faint.px[2])), 128, 1);
}

}  // namespace
}  // namespace qv
