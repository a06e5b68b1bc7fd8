/*
 * Adds one glow to an image in place. The image's alpha, inverted for an inner glow, goes into a
 * separate mask; boxBlur spreads it with running sums along rows, then columns; a lookup table
 * turns each blurred value into glow alpha. Compositing starts only once the mask is complete, so
 * pixels already written never feed back into the blur. An outer glow shows only within the given
 * w x h, so the image needs a margin around the object.
 */
#include "platform/render/glow.h"

#include <algorithm>
#include <cmath>

namespace qv::glow {

namespace {

// Divides a window sum by the window size with a fixed-point reciprocal.
struct Divider {
    explicit Divider(int size) : mul((std::uint64_t(1) << 32) / std::uint64_t(size)) {}
    std::uint8_t operator()(std::uint32_t sum) const {
        // Adding half of 2^32 before the shift rounds to nearest. For size 3, three values of 255
        // sum to 765 and give 255 again, so flat areas keep their value.
        return static_cast<std::uint8_t>((sum * mul + (std::uint64_t(1) << 31)) >> 32);
    }
    std::uint64_t mul;
};

void blurRows(std::vector<std::uint8_t>& plane, int w, int h, int r, std::uint8_t outside) {
    if (r <= 0 || w <= 0) return;
    Divider div(2 * r + 1);
    std::vector<std::uint8_t> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        std::uint8_t* line = plane.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        // The sum later subtracts values that line[x] has already overwritten, so the window reads
        // this copy.
        std::copy(line, line + w, row.begin());
        auto at = [&](int i) { return i < 0 || i >= w ? outside : row[static_cast<size_t>(i)]; };
        std::uint32_t sum = 0;
        for (int k = -r; k <= r; ++k) sum += at(k);
        for (int x = 0; x < w; ++x) {
            // Here the sum covers x - r to x + r. With r = 1 and outside 0, the row 0 0 90 0 has
            // sums 0 90 90 90 and becomes 0 30 30 30.
            line[x] = div(sum);
            sum += at(x + r + 1);
            sum -= at(x - r);
        }
    }
}

// Column sums kept for a whole row at a time, so the pass walks memory in order.
void blurColumns(std::vector<std::uint8_t>& plane, int w, int h, int r, std::uint8_t outside) {
    if (r <= 0 || h <= 0) return;
    Divider div(2 * r + 1);
    std::vector<std::uint8_t> src = plane;
    auto line = [&](int y) -> const std::uint8_t* {
        // Null stands for a row above or below the plane, which add counts as `outside`.
        return y < 0 || y >= h ? nullptr : src.data() + static_cast<size_t>(y) * size_t(w);
    };
    std::vector<std::uint32_t> sum(static_cast<size_t>(w), 0);
    auto add = [&](int y, bool plus) {
        const std::uint8_t* l = line(y);
        for (int x = 0; x < w; ++x) {
            std::uint32_t v = l ? l[x] : outside;
            if (plus)
                sum[size_t(x)] += v;
            else
                sum[size_t(x)] -= v;
        }
    };
    for (int k = -r; k <= r; ++k) add(k, true);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* out = plane.data() + static_cast<size_t>(y) * size_t(w);
        for (int x = 0; x < w; ++x) out[x] = div(sum[size_t(x)]);
        add(y + r + 1, true);
        add(y - r, false);
    }
}

std::uint8_t mul255(unsigned a, unsigned b) {
    return static_cast<std::uint8_t>((a * b + 127) / 255);
}

}  // namespace

void boxBlur(std::vector<std::uint8_t>& plane, int w, int h, int rx, int ry, int passes,
             std::uint8_t outside) {
    for (int i = 0; i < passes; ++i) {
        blurRows(plane, w, h, rx, outside);
        blurColumns(plane, w, h, ry, outside);
    }
}

int radiusFor(double blur, double scale) {
    // Held to a bound, as the surfaces widen by the radius: a blur set by code is never
    // checked by the loader.
    double r = blur * std::fabs(scale) / 2;
    // The negated test also sends NaN to 0, along with zero and negative blurs.
    if (!(r > 0)) return 0;
    // Capped before rounding, so a huge value never reaches the integer conversion. A blur of 6 at
    // scale 2 gives radius 6, a window of 13 pixels.
    return static_cast<int>(std::lround(std::min(r, double(kMaxRadius))));
}

int passes(const GlowFilter& g) {
    return std::clamp(g.quality, 1, 3);
}

void apply(std::uint8_t* pixels, int w, int h, int stride, const GlowFilter& g, int rx, int ry) {
    if (w <= 0 || h <= 0) return;
    auto pixel = [&](int x, int y) {
        return reinterpret_cast<std::uint32_t*>(pixels + static_cast<size_t>(y) * size_t(stride)) +
               x;
    };
    std::vector<std::uint8_t> mask(static_cast<size_t>(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t a = static_cast<std::uint8_t>(*pixel(x, y) >> 24);
            mask[size_t(y) * size_t(w) + size_t(x)] = g.inner ? 255 - a : a;
        }
    // For an inner glow the mask holds emptiness, so 255 outside makes the glow creep in from the
    // image's edges too.
    boxBlur(mask, w, h, rx, ry, passes(g), g.inner ? 255 : 0);

    // Mask value -> glow alpha: scaled by strength, capped, then by the glow's alpha.
    std::uint8_t lut[256];
    double strength = std::clamp(g.strength, 0.0, 255.0);
    double alpha = std::clamp(g.alpha, 0.0, 1.0);
    // With strength 2 and alpha 0.5, mask 100 gives 100, while mask 200 is capped at 255 and gives
    // 128.
    for (int m = 0; m < 256; ++m)
        lut[m] = static_cast<std::uint8_t>(std::lround(std::min(255.0, m * strength) * alpha));
    unsigned cr = (g.color >> 16) & 0xff, cg = (g.color >> 8) & 0xff, cb = g.color & 0xff;

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned ga = lut[mask[size_t(y) * size_t(w) + size_t(x)]];
            if (ga == 0) continue;
            std::uint32_t& p = *pixel(x, y);
            unsigned pa = p >> 24, pr = (p >> 16) & 0xff, pg = (p >> 8) & 0xff, pb = p & 0xff;
            // The tint is premultiplied by the glow's alpha to match the pixels it is mixed with.
            unsigned gr = mul255(cr, ga), gg = mul255(cg, ga), gb = mul255(cb, ga);
            if (g.inner) {
                // Source-atop: the glow shows only where the object is, in proportion.
                if (pa == 0) continue;
                unsigned keep = 255 - ga;
                auto mix = [&](unsigned gc, unsigned pc) {
                    // Capped at pa because a premultiplied colour may not exceed its alpha.
                    return std::min(pa, unsigned(mul255(gc, pa) + mul255(pc, keep)));
                };
                p = (pa << 24) | mix(gr, pr) << 16 | mix(gg, pg) << 8 | mix(gb, pb);
            } else {
                // The object over its glow.
                unsigned under = 255 - pa;
                // The glow fills only the share the object leaves open: pa 128 with ga 100 gives
                // 128 + 50 = 178, and an opaque pixel stays unchanged.
                p = unsigned(pa + mul255(ga, under)) << 24 |
                    unsigned(pr + mul255(gr, under)) << 16 | unsigned(pg + mul255(gg, under)) << 8 |
                    unsigned(pb + mul255(gb, under));
            }
        }
}

}  // namespace qv::glow
