// Premultiplied ARGB32 pixels composited OVER others, pixel for pixel as pixman does it:
// the renderer's rasters at whole-pixel places, without pixman's set-up for every paint and
// eight pixels a step where the processor can.
#pragma once

#include <cstdint>

namespace qv {

// Whether blendOver works on this processor (it has AVX2).
bool blendOverAvailable();

// `src` (w x h pixels, `srcStride` bytes a row) OVER `dst` (`dstStride` bytes a row), both
// already clipped: in each channel s + d * (255 - alpha of s) / 255, the product rounded and
// the sum saturated exactly as pixman's OVER. False, with nothing written, when the
// processor has no AVX2: the caller composites another way.
bool blendOver(const std::uint32_t* src, int srcStride, std::uint32_t* dst, int dstStride, int w,
               int h);

}  // namespace qv
