/*
 * Builds a private fontconfig configuration from an in-memory XML text and can make it the
 * process's current one. The folder name is pasted into the XML, the text is parsed, the fonts are
 * scanned, and two trial matches must then succeed before the configuration is handed out. Those
 * trials go through the same matching function that callers use, so they exercise the same
 * substitutions. A failure at any step destroys the configuration and yields null, leaving the
 * current one untouched.
 */
#include "platform/render/font_config.h"

#include <cstring>

namespace qv {

namespace {

// The rules of the system's configuration that touch these faces, as fontconfig's XML. The
// cache folders are the system's (written by fc-cache) and, should that one be stale, the
// user's, where fontconfig writes what it had to scan.
std::string configText(const std::string& dir) {
    // The folder becomes element text, where a bare ampersand or angle bracket would break the
    // parse; quotes need no escaping there.
    std::string escaped;
    for (char c : dir) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            default:
                escaped += c;
        }
    }
    return R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>)" + escaped +
           R"(</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <match target="pattern">
    <edit name="antialias" mode="append"><bool>true</bool></edit>
    <edit name="hintstyle" mode="append"><const>hintslight</const></edit>
    <edit name="lcdfilter" mode="append"><const>lcddefault</const></edit>
  </match>
  <!-- Vera's instructions, which DejaVu inherits, spoil its smallest sizes. -->
  <match target="font">
    <test name="family"><string>DejaVu Sans</string></test>
    <test name="pixelsize" compare="less"><double>7.5</double></test>
    <edit name="hinting"><bool>false</bool></edit>
  </match>
  <match target="font">
    <test name="family"><string>DejaVu Sans Mono</string></test>
    <test name="pixelsize" compare="less"><double>7.5</double></test>
    <edit name="hinting"><bool>false</bool></edit>
  </match>
  <match target="font">
    <test name="family"><string>DejaVu Serif</string></test>
    <test name="pixelsize" compare="less"><double>7.5</double></test>
    <edit name="hinting"><bool>false</bool></edit>
  </match>
</fontconfig>
)";
}

// Whether `config` resolves DejaVu Sans at `weight` to a face of that family and weight.
bool hasFace(FcConfig* config, int weight) {
    // Fontconfig answers with the nearest face, not only an exact one: with no bold face, a
    // request for 200 may return one of weight 80, so family and weight are both compared.
    FcPattern* match = matchFace(config, "DejaVu Sans", weight);
    if (!match) return false;
    FcChar8* family = nullptr;
    int got = -1;
    bool ok = FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
              std::strcmp(reinterpret_cast<const char*>(family), "DejaVu Sans") == 0 &&
              FcPatternGetInteger(match, FC_WEIGHT, 0, &got) == FcResultMatch && got == weight;
    // The family string belongs to the match, so it is compared before this.
    FcPatternDestroy(match);
    return ok;
}

}  // namespace

FcPattern* matchFace(FcConfig* config, const char* family, int weight, double pixels) {
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    // Left out at 0, so the default substitution below fills in a size.
    if (pixels > 0) FcPatternAddDouble(p, FC_PIXEL_SIZE, pixels);
    FcPatternAddInteger(p, FC_WEIGHT, weight);
    // Configuration rules go first, since the defaults only fill in what is still unset; matching
    // expects both done.
    FcConfigSubstitute(config, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, p, &result);
    FcPatternDestroy(p);
    return match;
}

FcConfig* gameFontConfig(const std::string& dir) {
    FcConfig* config = FcConfigCreate();
    if (!config) return nullptr;
    std::string text = configText(dir);
    // The order matters: faces can be matched only after the fonts are built from the parsed
    // folders. FcFalse keeps parse errors quiet.
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(text.c_str()),
                                        FcFalse) ||
        !FcConfigBuildFonts(config) || !hasFace(config, FC_WEIGHT_REGULAR) ||
        !hasFace(config, FC_WEIGHT_BOLD)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

bool useGameFonts(const std::string& dir) {
    FcConfig* config = gameFontConfig(dir);
    if (!config) return false;
    // The current configuration holds its own reference from here.
    bool ok = FcConfigSetCurrent(config);
    // Drops this function's own reference, which on failure is the last one and frees the
    // configuration.
    FcConfigDestroy(config);
    return ok;
}

}  // namespace qv
