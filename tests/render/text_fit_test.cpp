// Every text field of the game, in every language and the pseudo-language, laid out as the
// renderer lays it out: its ink stays inside its box, no word is broken for want of room,
// and the faces have every character. And every text the code names is in the catalogues.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/cairo_renderer.h"
#include "runtime/runtime.h"
#include "runtime/text.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Half a unit of slack: antialiasing spills a fraction of a pixel at a glyph's edge.
constexpr double kSlack = 0.5;

// What is wrong with `text` in a field of `style`, or "".
std::string misfit(const TextStyle& style, const std::string& text) {
    TextInk ink = measureText(style, text);
    std::ostringstream why;
    if (ink.missingGlyphs) why << ink.missingGlyphs << " characters without a glyph; ";
    if (ink.brokeWord) why << "a word wider than the box; ";
    if (ink.x < -kSlack || ink.x + ink.width > style.width + kSlack)
        why << "ink from x " << ink.x << " to " << ink.x + ink.width << " in a box " << style.width
            << " wide; ";
    // Placed as the renderer places it: centred, or from the top when taller than the box.
    double top = ink.lines <= style.height ? (style.height - ink.lines) / 2 : 0;
    if (top + ink.y < -kSlack || top + ink.y + ink.height > style.height + kSlack)
        why << "ink from y " << top + ink.y << " to " << top + ink.y + ink.height << " in a box "
            << style.height << " tall; ";
    return why.str();
}

TextStyle box(double w, double h, double size, bool bold = true) {
    TextStyle s;
    s.width = w;
    s.height = h;
    s.size = size;
    s.bold = bold;
    s.align = "center";
    return s;
}

// The check itself, on texts whose fit is known.
TEST(TextFit, TellsATextThatLeavesItsBox) {
    struct Case {
        const char* what;
        TextStyle style;
        const char* text;
        bool fits;
    };
    const Case cases[] = {
        {"a short word", box(150, 52, 24), "Ja", true},
        {"wrapped into two lines that fit", box(130, 130, 16), "Tippe auf eine Stelle", true},
        {"set smaller until it fits", box(86, 48, 20), "Bewerten", true},
        {"one word wider than the box even when smaller", box(60, 30, 18), "Freischaltcode", false},
        {"lines taller than the box even when smaller", box(120, 30, 20),
         "eins zwei drei vier fünf sechs sieben", false},
        {"a character no face has", box(200, 40, 20), "\xf3\xb0\x80\x80", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(misfit(c.style, c.text).empty(), c.fits)
            << c.what << ": " << misfit(c.style, c.text);
    // What fits at its size keeps it; what does not is set smaller, never below 12 units.
    EXPECT_EQ(measureText(box(150, 52, 24), "Ja").size, 24);
    EXPECT_LT(measureText(box(86, 48, 20), "Bewerten").size, 20);
    EXPECT_EQ(measureText(box(40, 20, 14), "Freischaltcode").size, 12);
}

std::shared_ptr<const Library> game() {
    static std::shared_ptr<const Library> lib = [] {
        LoadResult r = loadLibrary(QV_SOURCE_DIR "/assets/game");
        EXPECT_TRUE(r.library) << r.error;
        return r.library;
    }();
    return lib;
}

std::vector<std::string> languages(const Library& lib) {
    std::vector<std::string> out;
    for (const auto& [tag, cat] : lib.catalogues) out.push_back(tag);
    out.push_back(kPseudoLanguage);
    return out;
}

// The art kit's least text in a room or a close-up: capitals (0.73 of the font size in
// DejaVu Sans) 12 units tall.
constexpr double kCap = 0.73;
constexpr int kMinRoomText = 12;

// Whether a clip comes from a level's own files (its rooms, close-ups and pages).
bool inLevel(const std::string& file) {
    return fs::path(file).parent_path().filename().string().rfind("level", 0) == 0;
}

TEST(TextFit, EveryFieldOfEveryScreenFitsInEveryLanguage) {
    auto lib = game();
    ASSERT_TRUE(lib);
    ASSERT_GE(lib->catalogues.size(), 2u);
    Runtime rt(lib, {});
    std::vector<std::string> faults;
    int checked = 0;
    for (const std::string& lang : languages(*lib)) {
        ASSERT_EQ(rt.setLanguage(lang), lang);
        for (const auto& [name, clip] : lib->clips)
            for (const Placement& p : clip.children) {
                if (p.kind != Placement::Kind::Text || p.text.key.empty()) continue;
                std::string text = rt.text(p.text.key, p.text.text);
                ++checked;
                std::string why = misfit(p.text, text);
                // In a room or a close-up a text set smaller must stay as readable as the
                // art kit asks of its English (capitals 12 units tall); the pseudo-language
                // only looks for overflow.
                double size = measureText(p.text, text).size;
                if (lang != kPseudoLanguage && inLevel(clip.file) &&
                    kCap * p.text.size >= kMinRoomText && kCap * size < kMinRoomText) {
                    std::ostringstream at;
                    at << "set at " << size << ", its capitals under " << kMinRoomText
                       << " units; ";
                    why += at.str();
                }
                if (!why.empty())
                    faults.push_back(lang + ": " + clip.file + ": clip '" + name + "': text '" +
                                     p.text.key + "' \"" + text + "\": " + why);
            }
    }
    EXPECT_GT(checked, 0);
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " texts leave their boxes:\n" << all;
}

// A button's label keeps clear of the ends of the button drawn under it in every language, so
// a long word does not run into the rounded end or the rim (the German "Zurück" once nearly
// touched the Back button's right edge). A button here is a clip with a press area, a drawing
// and a label, all at their own size.
constexpr double kLabelMargin = 12;

TEST(TextFit, EveryButtonLabelKeepsClearOfItsButtonsEnds) {
    auto lib = game();
    ASSERT_TRUE(lib);
    Runtime rt(lib, {});
    std::vector<std::string> faults;
    int buttons = 0;
    // (The pseudo-language only looks for overflow, as above.)
    for (const auto& [lang, catalogue] : lib->catalogues) {
        ASSERT_EQ(rt.setLanguage(lang), lang);
        for (const auto& [name, clip] : lib->clips) {
            const Placement *press = nullptr, *drawing = nullptr;
            std::vector<const Placement*> labels;
            bool plain = true;
            for (const Placement& p : clip.children) {
                const Keyframe& k = p.keys.front();
                if (k.scaleX != 1 || k.scaleY != 1 || k.rotation != 0) plain = false;
                if (p.kind == Placement::Kind::Rect && p.fillAlpha == 0 && !press) press = &p;
                if (p.kind == Placement::Kind::Art && !drawing) drawing = &p;
                if (p.kind == Placement::Kind::Text && !p.text.key.empty()) labels.push_back(&p);
            }
            if (!plain || !press || !drawing || labels.empty()) continue;
            const ArtDef& art = lib->arts.at(drawing->symbol);
            double left = drawing->keys.front().x - art.originX;
            double right = left + art.width;
            ++buttons;
            for (const Placement* label : labels) {
                std::string text = rt.text(label->text.key, label->text.text);
                TextInk ink = measureText(label->text, text);
                double x0 = label->keys.front().x + ink.x, x1 = x0 + ink.width;
                if (x0 < left + kLabelMargin || x1 > right - kLabelMargin) {
                    std::ostringstream why;
                    why << lang << ": clip '" << name << "': \"" << text << "\" inked from x " << x0
                        << " to " << x1 << " on a button drawn from " << left << " to " << right;
                    faults.push_back(why.str());
                }
            }
        }
    }
    EXPECT_GT(buttons, 0);
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " labels crowd their buttons' ends:\n" << all;
}

// The contrast ratio of two colours 0xRRGGBB, as the web's guidelines measure it.
double contrast(unsigned a, unsigned b) {
    auto lum = [](unsigned c) {
        double v[3];
        for (int i = 0; i < 3; ++i) {
            double x = ((c >> (16 - 8 * i)) & 0xff) / 255.0;
            v[i] = x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        }
        return 0.2126 * v[0] + 0.7152 * v[1] + 0.0722 * v[2];
    };
    double la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A word drawn on a panel in a room or a close-up (a label, a title) reads against what the
// panel is where the word stands: the colour that fills most of the word's box, drawn with
// the art alone, stands at least 4.5:1 from the word's colour (the fuse box's POWER was once
// pale grey on grey). A word is a keyed text field placed just after the art it lies on.
constexpr double kWordContrast = 4.5;

TEST(TextFit, EveryWordOnAPanelStandsOutFromIt) {
    auto game_ = game();
    ASSERT_TRUE(game_);
    std::vector<std::string> faults;
    int words = 0;
    for (const auto& [name, clip] : game_->clips) {
        if (!inLevel(clip.file)) continue;
        for (std::size_t i = 1; i < clip.children.size(); ++i) {
            const Placement& word = clip.children[i];
            const Placement& under = clip.children[i - 1];
            if (word.kind != Placement::Kind::Text || word.text.key.empty() ||
                under.kind != Placement::Kind::Art || under.from != word.from)
                continue;
            const Keyframe &wk = word.keys.front(), &ak = under.keys.front();
            if (wk.scaleX != 1 || wk.scaleY != 1 || ak.scaleX != 1 || ak.scaleY != 1 ||
                wk.rotation != 0 || ak.rotation != 0)
                continue;
            // the art alone, where it stands on the stage
            auto lib = std::make_shared<Library>(*game_);
            ClipDef stage;
            stage.name = "WordBackdrop";
            Placement art = under;
            art.from = art.to = 1;
            art.keys = {ak};
            art.keys.front().frame = 1;
            art.keys.front().alpha = 1;
            stage.children = {art};
            lib->clips[stage.name] = stage;
            lib->main = stage.name;
            Runtime rt(lib, {});
            rt.start();
            CairoRenderer r(lib->width, lib->height);
            r.renderAll(rt);
            std::map<unsigned, int> seen;
            int x0 = std::max(0, int(wk.x)), y0 = std::max(0, int(wk.y));
            int x1 = std::min(lib->width, int(wk.x + word.text.width));
            int y1 = std::min(lib->height, int(wk.y + word.text.height));
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    std::uint32_t p;
                    std::memcpy(&p, r.pixels() + y * r.stride() + x * 4, 4);
                    ++seen[p & 0xffffff];
                }
            if (seen.empty()) continue;
            ++words;
            auto most = std::max_element(seen.begin(), seen.end(),
                                         [](auto& a, auto& b) { return a.second < b.second; });
            double ratio = contrast(word.text.color, most->first);
            if (ratio < kWordContrast) {
                std::ostringstream why;
                why << clip.file << ": clip '" << name << "': '" << word.text.key << "' in #"
                    << std::hex << word.text.color << " on #" << most->first << std::dec << " ("
                    << ratio << ":1)";
                faults.push_back(why.str());
            }
        }
    }
    EXPECT_GT(words, 0);
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " words too faint on their panels:\n" << all;
}

// The notice's text field on the stage, or null.
const TextField* noticeField(Runtime& rt) {
    const TextField* field = nullptr;
    for (const auto& c : rt.root().children())
        if (c->name() == "notice" && c->asClip())
            for (const auto& k : c->asClip()->children())
                if (k->type() == DisplayObject::Type::Text)
                    field = static_cast<const TextField*>(k.get());
    return field;
}

// The notices are built by the runtime: the failed save with each reason a store can
// give, and every other notice as it stands.
TEST(TextFit, EveryNoticeFitsWithEveryReason) {
    auto lib = game();
    ASSERT_TRUE(lib);
    const Catalogue& en = lib->catalogues.at(kBaseLanguage);
    Runtime rt(lib, {});
    rt.start();
    int notices = 0;
    for (const std::string& lang : languages(*lib)) {
        rt.setLanguage(lang);
        for (const auto& [key, reason] : en.texts) {
            if (key.rfind("reason.", 0) != 0) continue;
            rt.showNotice("notice.save_failed", "Progress could not be saved: " + reason,
                          {{"why", reason}});
            const TextField* field = noticeField(rt);
            ASSERT_TRUE(field);
            std::string shown = field->shown();
            EXPECT_EQ(misfit(field->style(), shown), "") << lang << ": " << shown;
            if (lang != kBaseLanguage) {
                EXPECT_EQ(shown.find(reason), std::string::npos) << lang << ": " << shown;
            }
        }
        for (const auto& [key, text] : en.texts) {
            if (key.rfind("notice.", 0) != 0 || !textMarkers(text).empty()) continue;
            rt.showNotice(key, text, {});
            const TextField* field = noticeField(rt);
            ASSERT_TRUE(field);
            ++notices;
            EXPECT_EQ(misfit(field->style(), field->shown()), "")
                << lang << ": " << key << ": " << field->shown();
        }
    }
    EXPECT_GT(notices, 0);
    EXPECT_EQ(rt.faults(), 0);
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Code names its texts by key (C++ setKey and showNotice, the page's say()); each must be
// in the catalogues, and the page shows no text of its own. The reasons a store gives are shown
// translated only when the English catalogue holds them word for word.
TEST(TextKeys, EveryKeyAndReasonTheCodeNamesIsInTheCatalogues) {
    auto lib = game();
    ASSERT_TRUE(lib);
    const Catalogue& en = lib->catalogues.at(kBaseLanguage);
    std::set<std::string> reasons;
    for (const auto& [key, text] : en.texts)
        if (key.rfind("reason.", 0) == 0) reasons.insert(text);
    const std::regex named(R"((?:setKey|showNotice|say)\(\s*["']([a-z0-9_.]+)["'])");
    const std::regex reason(R"((?:saveProblem_ =|\? *|: *)\s*"(the [^"]+)\")");
    // (The simulated ads' "TEST AD" cards stand for an ad network's own, not the game's.)
    const std::regex literal(R"((?:\bnotice\(|\.textContent\s*=)\s*['"`](?!TEST AD)[^'"`]*['"`])");
    int keys = 0, whys = 0;
    for (const char* dir : {"runtime", "shell", "engine", "levels", "platform", "app"})
        for (const auto& e : fs::recursive_directory_iterator(fs::path(QV_SOURCE_DIR) / dir)) {
            std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".js")) continue;
            std::string src = slurp(e.path());
            for (std::sregex_iterator m(src.begin(), src.end(), named), end; m != end; ++m) {
                ++keys;
                EXPECT_TRUE(en.texts.count((*m)[1])) << e.path() << " names the text " << (*m)[1];
            }
            // The page shows a text through say() (its catalogue text), never as a literal.
            if (ext == ".js")
                for (std::sregex_iterator m(src.begin(), src.end(), literal), end; m != end; ++m)
                    ADD_FAILURE() << e.path() << " shows a text the catalogues lack: " << m->str();
            if (e.path().filename() != "file_store.cpp" && e.path().filename() != "store.cpp" &&
                e.path().filename() != "web_services.cpp")
                continue;
            for (std::sregex_iterator m(src.begin(), src.end(), reason), end; m != end; ++m) {
                std::string why = (*m)[1];
                if (why.find(": ") != std::string::npos) continue;  // a prefix of a system error
                ++whys;
                EXPECT_TRUE(reasons.count(why)) << e.path() << " gives the reason \"" << why
                                                << "\", which no reason.* text holds";
            }
        }
    EXPECT_GT(keys, 0);
    EXPECT_GT(whys, 0);
}

}  // namespace
}  // namespace qv
