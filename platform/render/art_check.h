// The renderer's check of a picture at load: parsed by librsvg as it will be drawn, and held
// to the sizes librsvg draws without aborting.
#pragma once

#include <string>

#include "runtime/library.h"

namespace qv {

// A text size librsvg still lays out (it aborts somewhere past ten million units).
inline constexpr double kMaxSvgFontSize = 10000;

// "" when the art can be drawn; else what is wrong, for the loader's message.
std::string checkArt(const ArtDef& art);

// The largest font size any text of the SVG can end up with, following inherited and
// relative sizes along the element nesting (exposed for tests).
double largestSvgFontSize(const std::string& svg);

}  // namespace qv
