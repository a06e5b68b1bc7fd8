// Premultiplied ARGB32 pixels composited OVER others, pixel for pixel as pixman does it:
// the renderer's rasters at whole-pixel places, without pixman's set-up for every paint and
// eight pixels a step where the processor can.
#pragma once

#include <cstdint>

namespace qv {

// One pixel: s + d * (255 - alpha of s) / 255 in each channel, the product rounded and the
// sum saturated exactly as pixman's OVER.
inline std::uint32_t overPixel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t ia = 255 - (s >> 24);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t t = ((d >> shift) & 0xff) * ia + 0x80;
        const std::uint32_t v = ((s >> shift) & 0xff) + ((t * 0x101) >> 16);
        out |= (v > 0xff ? 0xffu : v) << shift;
    }
    return out;
}

// Whether blendOver works on this processor (it has AVX2).
bool blendOverAvailable();

// `src` (w x h pixels, `srcStride` bytes a row) OVER `dst` (`dstStride` bytes a row), both
// already clipped. False, with nothing written, when the processor has no AVX2: the caller
// composites another way.
bool blendOver(const std::uint32_t* src, int srcStride, std::uint32_t* dst, int dstStride, int w,
               int h);

}  // namespace qv
