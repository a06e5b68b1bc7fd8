// The faces the game draws its text with, given to fontconfig directly. The system's own
// configuration (some sixty XML files and the cache of every font folder) costs a start
// several milliseconds before the first text can be laid out; the game needs one folder of
// faces and the handful of rendering rules its text was made with.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>

namespace qv {

// Where Debian's fonts-dejavu-core puts the faces (the package depends on it).
inline constexpr const char* kGameFontDir = "/usr/share/fonts/truetype/dejavu";

// A configuration that knows only the faces in `dir`, with the system's rendering rules for
// them (antialiased, slight hinting, no hinting below 7.5 pixels, the generic family names
// mapped onto DejaVu), reading the system's caches of that folder when they are current.
// Null when the folder does not hold DejaVu Sans in its regular and bold weights.
FcConfig* gameFontConfig(const std::string& dir);

// The face `config` gives for `family` at `weight` (and at `pixels` when above 0), after the
// configuration's own substitutions, as a text layout would ask for it; null when none.
// The caller destroys it.
FcPattern* matchFace(FcConfig* config, const char* family, int weight, double pixels = 0);

// Makes gameFontConfig(dir) the configuration every later text layout uses. Call it before
// anything has laid out text. False when that configuration cannot be had: the system's
// configuration then stays, so a text is drawn either way.
bool useGameFonts(const std::string& dir = kGameFontDir);

}  // namespace qv
