// The renderer's own OVER against pixman's: the same pixels for every kind of source pixel
// (clear, opaque, translucent, and colour brighter than its alpha, which saturates), at
// every width around the eight-pixel step and at any place in the rows.
#include "platform/render/blend.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qv {
namespace {

struct Lcg {
    std::uint32_t s;
    std::uint32_t next() { return s = s * 1664525u + 1013904223u; }
};

// A source pixel of each kind in turn, mostly translucent.
std::uint32_t sourcePixel(Lcg& r) {
    const std::uint32_t v = r.next();
    switch (v % 8) {
        case 0:
            return 0;
        case 1:
            return 0xff000000u | (r.next() & 0xffffff);
        case 2:
            return r.next();  // colour may exceed alpha: premultiplied, but out of range
        default: {
            const std::uint32_t a = (v >> 8) & 0xff;
            std::uint32_t c = r.next(), out = a << 24;
            for (int k = 0; k < 3; ++k) out |= (((c >> (8 * k)) & 0xff) * a / 255) << (8 * k);
            return out;
        }
    }
}

TEST(Blend, OverGivesPixmansPixels) {
    if (!blendOverAvailable()) GTEST_SKIP() << "no AVX2 here: pixman composites instead";
    struct Case {
        int w, h, srcPad, dstX;  // srcPad: spare pixels a source row; dstX: where it lands
        int runs;                // 0: pixels mixed at random; else runs of that many alike
    };
    const Case cases[] = {{1, 1, 0, 0, 0},  {3, 2, 1, 5, 0},   {7, 3, 0, 1, 0},   {8, 2, 0, 0, 0},
                          {9, 4, 3, 2, 0},  {15, 3, 0, 7, 0},  {16, 5, 2, 3, 8},  {17, 2, 0, 9, 8},
                          {31, 6, 5, 1, 4}, {64, 8, 0, 0, 16}, {100, 3, 1, 13, 0}};
    Lcg r{7};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " +
                     std::to_string(c.dstX));
        const int sw = c.w + c.srcPad, dw = c.w + c.dstX + 3;
        std::vector<std::uint32_t> src(size_t(sw) * size_t(c.h));
        std::uint32_t same = 0;
        for (size_t i = 0; i < src.size(); ++i) {
            if (!c.runs || i % size_t(c.runs) == 0) same = sourcePixel(r);
            src[i] = same;
        }
        std::vector<std::uint32_t> dst(size_t(dw) * size_t(c.h));
        for (auto& p : dst) p = r.next() | (r.next() % 3 == 0 ? 0xff000000u : 0);
        std::vector<std::uint32_t> want = dst;

        pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, c.h, src.data(), sw * 4);
        pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, dw, c.h, want.data(), dw * 4);
        pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, c.dstX, 0, c.w, c.h);
        pixman_image_unref(s);
        pixman_image_unref(d);

        ASSERT_TRUE(blendOver(src.data(), sw * 4, dst.data() + c.dstX, dw * 4, c.w, c.h));
        int differ = 0;
        for (size_t i = 0; i < dst.size(); ++i) differ += dst[i] != want[i];
        EXPECT_EQ(differ, 0);
    }
}

TEST(Blend, OnePixelFollowsTheSameArithmetic) {
    if (!blendOverAvailable()) GTEST_SKIP() << "no AVX2 here: pixman composites instead";
    struct Case {
        std::uint32_t s, d, want;
    };
    const Case cases[] = {
        {0x00000000u, 0x12345678u, 0x12345678u},  // clear leaves it
        {0xff102030u, 0x12345678u, 0xff102030u},  // opaque replaces it
        {0x80404040u, 0xff808080u, 0xff808080u},  // half over grey: 0x40 + 0x80 * 127 / 255
        {0x80ff0000u, 0xffff0000u, 0xffff0000u},  // red beyond its alpha saturates
    };
    for (const Case& c : cases) {
        std::uint32_t d = c.d;
        ASSERT_TRUE(blendOver(&c.s, 4, &d, 4, 1, 1));
        EXPECT_EQ(d, c.want) << std::hex << c.s;
    }
}

}  // namespace
}  // namespace qv
