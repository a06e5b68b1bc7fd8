// Glow filters on premultiplied ARGB32 pixels: a separable box blur of the alpha mask,
// tinted and composited beneath (outer) or inside (inner) the object.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/display.h"

namespace qv::glow {

// Blurs an 8-bit plane of w x h in place with `passes` box passes of radius rx (along
// rows) and ry (along columns). Pixels beyond the edges count as `outside`.
void boxBlur(std::vector<std::uint8_t>& plane, int w, int h, int rx, int ry, int passes,
             std::uint8_t outside);

// The largest box radius in pixels.
inline constexpr int kMaxRadius = 1024;

// The box radius in pixels for a blur of `blur` design units at `scale` pixels per unit,
// at most kMaxRadius.
int radiusFor(double blur, double scale);

// Box passes of a glow: its quality, kept to 1..3.
int passes(const GlowFilter& g);

// Applies one glow to the pixels (stride in bytes) in place.
void apply(std::uint8_t* pixels, int w, int h, int stride, const GlowFilter& g, int rx, int ry);

}  // namespace qv::glow
