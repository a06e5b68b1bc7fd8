// The game's own font configuration: the same faces drawn the same way as under the system's
// configuration, and a folder without the faces refused so the system's stays.
#include "platform/render/font_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qv {
namespace {

namespace fs = std::filesystem;

// The properties of a matched face that cairo's FreeType backend draws with.
std::string drawnWith(FcConfig* config, const char* family, double pixels, int weight) {
    FcPattern* match = matchFace(config, family, weight, pixels);
    if (!match) return "no match";
    FcObjectSet* drawn =
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_ANTIALIAS, FC_HINTING,
                         FC_HINT_STYLE, FC_AUTOHINT, FC_RGBA, FC_LCD_FILTER, FC_EMBOLDEN,
                         FC_EMBEDDED_BITMAP, FC_VERTICAL_LAYOUT, FC_MATRIX, nullptr);
    FcPattern* kept = FcPatternFilter(match, drawn);
    FcChar8* text = FcNameUnparse(kept);
    std::string out = text ? reinterpret_cast<const char*>(text) : "";
    free(text);
    FcPatternDestroy(kept);
    FcObjectSetDestroy(drawn);
    FcPatternDestroy(match);
    return out;
}

TEST(GameFonts, DrawTheFacesAsTheSystemConfigurationDoes) {
    FcConfig* system = FcInitLoadConfigAndFonts();
    ASSERT_NE(system, nullptr);
    FcConfig* game = gameFontConfig(kGameFontDir);
    ASSERT_NE(game, nullptr) << "no DejaVu Sans in " << kGameFontDir;
    struct Case {
        const char* family;
        double pixels;
        int weight;
    };
    // Both sides of the size below which hinting is off, the sizes the game sets text at
    // (12 units and up, times the device scales), the generic names and the other faces.
    const std::vector<Case> cases = {
        {"DejaVu Sans", 4, FC_WEIGHT_REGULAR},   {"DejaVu Sans", 7.4, FC_WEIGHT_BOLD},
        {"DejaVu Sans", 7.5, FC_WEIGHT_REGULAR}, {"DejaVu Sans", 12, FC_WEIGHT_REGULAR},
        {"DejaVu Sans", 12, FC_WEIGHT_BOLD},     {"DejaVu Sans", 18, FC_WEIGHT_REGULAR},
        {"DejaVu Sans", 36, FC_WEIGHT_BOLD},     {"DejaVu Sans", 150, FC_WEIGHT_BOLD},
        {"sans-serif", 16, FC_WEIGHT_REGULAR},   {"serif", 16, FC_WEIGHT_BOLD},
        {"monospace", 6, FC_WEIGHT_REGULAR},     {"DejaVu Sans Mono", 16, FC_WEIGHT_BOLD},
        {"DejaVu Serif", 5, FC_WEIGHT_REGULAR},  {"DejaVu Sans", 20, FC_WEIGHT_LIGHT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawnWith(game, c.family, c.pixels, c.weight),
                  drawnWith(system, c.family, c.pixels, c.weight))
            << c.family << " at " << c.pixels << " px, weight " << c.weight;
    FcConfigDestroy(game);
    FcConfigDestroy(system);
}

TEST(GameFonts, AFolderWithoutTheFacesKeepsTheSystemConfiguration) {
    fs::path root = fs::path(::testing::TempDir()) / "qv-fonts";
    fs::remove_all(root);
    // A folder whose name needs escaping in the configuration's XML, holding the two faces.
    fs::path faces = root / "a&b <faces>";
    fs::create_directories(faces);
    for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
        fs::create_symlink(fs::path(kGameFontDir) / f, faces / f);
    FcConfig* found = gameFontConfig(faces.string());
    EXPECT_NE(found, nullptr);
    if (found) FcConfigDestroy(found);

    fs::path regularOnly = root / "regular";
    fs::create_directories(regularOnly);
    fs::create_symlink(fs::path(kGameFontDir) / "DejaVuSans.ttf", regularOnly / "DejaVuSans.ttf");
    fs::path notFonts = root / "not-fonts";
    fs::create_directories(notFonts);
    std::ofstream(notFonts / "DejaVuSans.ttf") << "not a font\n";
    for (const fs::path& dir : {root / "missing", root / "empty", regularOnly, notFonts}) {
        fs::create_directories(root / "empty");
        EXPECT_EQ(gameFontConfig(dir.string()), nullptr) << dir;
    }

    FcConfig* before = FcConfigGetCurrent();
    EXPECT_FALSE(useGameFonts((root / "empty").string()));
    EXPECT_EQ(FcConfigGetCurrent(), before);
    fs::remove_all(root);
}

}  // namespace
}  // namespace qv
