// The level file's checks: level 1's own file, spoilt one way at a time, is refused with
// one message naming the file, the place and what is wrong, and nothing is half loaded.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "levels/level1/level1.h"
#include "tests/levels/walkthrough.h"

namespace qv::walk {
namespace {

using Doc = nlohmann::ordered_json;

// A file that cannot be opened gives an empty string, not an error here; the tests then fail where
// they parse or edit the text.
std::string level1Text() {
    std::ifstream in(std::string(QV_ASSET_DIR) + "/../levels/level1/level.json");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file as the game reads it, and then its chain of play as the tests read it.
LevelFileResult parse(const std::string& text) {
    static const LevelCode code = level1Code();
    LevelFileResult r = parseLevelFile("level.json", text, *gameLibrary(), code.scripts);
    if (!r.file) return r;
    std::string error;
    parseChain("level.json", text, *gameLibrary(), *r.file, error);
    if (!error.empty()) return {nullptr, error};
    return r;
}

TEST(LevelFile, Level1sOwnFileLoads) {
    LevelFileResult r = parse(level1Text());
    ASSERT_TRUE(r.file) << r.error;
    const LevelFile& f = *r.file;
    EXPECT_EQ(f.level, 1);
    ASSERT_EQ(f.desc.scenes.size(), 4u);
    std::vector<int> zooms;
    for (const SceneDesc& s : f.desc.scenes) zooms.push_back(static_cast<int>(s.zooms.size()));
    EXPECT_EQ(zooms, (std::vector<int>{6, 10, 7, 8}));
    EXPECT_EQ(f.desc.flag("star_card_read"), 10);
    EXPECT_EQ(f.desc.params.tables.GME_IN_WIN_OBJ_ARR.back(), (ContentsRule{{0}, {11}}));
    ASSERT_EQ(f.desc.params.tables.savedKeys.size(), 1u);
    EXPECT_EQ(f.desc.params.tables.savedKeys[0].length, 10);
    std::string error;
    EXPECT_EQ(parseChain("level.json", level1Text(), *gameLibrary(), f, error).steps.size(), 36u);
    EXPECT_EQ(error, "");
    const auto* lock = std::get_if<DialLockParams>(f.puzzleOf(1, 5));
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->solution, (std::vector<int>{7, 5, 3, 9}));
    EXPECT_EQ(lock->prerequisites, std::vector<int>{f.desc.flag("stamp_magnified")});
}

// A press may carry the handler key its level's tables give it.
TEST(LevelFile, APressKeepsTheHandlerKeyItNames) {
    Doc doc = Doc::parse(level1Text());
    // Index 0 of the close-up is its state a1. The key is added to the press already there, and
    // the last check shows that the press stays a one-shot.
    doc["zoom_shots"]["2.7"]["close_up"][0]["wait_press"]["key"] = "Z_7_CLIP2_PULL";
    LevelFileResult r = parse(doc.dump(2));
    ASSERT_TRUE(r.file) << r.error;
    // Both lists count from 0, so scenes[1].zooms[6] is shot 2.7; its k is checked before anything
    // else is read from it.
    const ZoomShot& z = r.file->desc.scenes[1].zooms[6];
    ASSERT_EQ(z.k, 7);
    EXPECT_EQ(z.closeUp[0].press.key, "Z_7_CLIP2_PULL");
    EXPECT_EQ(z.closeUp[0].press.kind, PressAction::Kind::OneShot);
}

// A change to level 1's file and the message it must give (`starts`, then `has`).
struct Spoilt {
    const char* name;
    const char* pointer;  // a JSON pointer into the file
    const char* value;    // its new value as JSON text
    const char* starts;
    const char* has;
};

class SpoiltLevelFile : public ::testing::TestWithParam<Spoilt> {};

TEST_P(SpoiltLevelFile, IsRefusedNamingFilePlaceAndFault) {
    const Spoilt& c = GetParam();
    Doc doc = Doc::parse(level1Text());
    // Indexing by pointer replaces a value that exists and adds an object member that does not, so
    // one table entry can spoil a value (2.5's animation) or bring in a new key (hide_takn in
    // 1.3).
    doc[Doc::json_pointer(c.pointer)] = Doc::parse(c.value);
    LevelFileResult r = parse(doc.dump(2));
    EXPECT_FALSE(r.file);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test; the next check finds its text anywhere.
    EXPECT_EQ(r.error.rfind(c.starts, 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.has), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
}

const Spoilt kSpoilt[] = {
    // A name that is not in the file's tables.
    {"UnknownFlag", "/zoom_shots/2.5/close_up/1/animation", "\"lamp_filed\"",
     "level.json: zoom shot 2.5: close-up: state a2: \"animation\": ",
     "no flag is named \"lamp_filed\""},
    {"UnknownItem", "/zoom_shots/1.2/close_up/item_target", "24",
     "level.json: zoom shot 1.2: close-up: \"item_target\": item: ", "24 is out of range (1..23)"},
    {"UnknownScript", "/zoom_shots/2.1/close_up/0/script", "\"Z_1_CLIP2_SUB_FUN_9\"",
     "level.json: zoom shot 2.1: close-up: state a1: \"script\": ",
     "the level's code has no script \"Z_1_CLIP2_SUB_FUN_9\" (it has Z_1_CLIP2_SUB_FUN_1,"},
    {"UnknownChainAction", "/chain/steps/0/do/0", "\"zom 3.2\"",
     "level.json: chain: step 1: \"zom 3.2\": ", "no action \"zom\""},
    // Something the level's clips do not have.
    {"LabelTheClipLacks", "/zoom_shots/2.5/close_up/0/skip_to", "\"a9\"",
     "level.json: zoom shot 2.5: close-up: state a1: m5_1 (", "has no label \"a9\""},
    {"ChildTheClipLacks", "/zoom_shots/1.2/close_up/offers", "[16, 9]",
     "level.json: zoom shot 1.2: close-up: \"offers\": m2_1 (", "has no child \"obj9_0\""},
    {"MoreStatesThanLabels", "/zoom_shots/1.6/close_up",
     "[{\"wait_item\": 7, \"done\": \"music_roll_in\"}, {\"animation\": \"music_roll_in\"},"
     " {\"final\": []}, {\"final\": []}, {\"final\": []}, {\"final\": []}, {\"final\": []}]",
     "level.json: zoom shot 1.6: close-up: m6_1 (", "has no label \"a"},
    {"ZoomClipTheSceneLacks", "/zoom_shots/1.7", "{\"name\": \"ghost\"}",
     "level.json: zoom shot 1.7: ", "scene 1 has zoom clips 1..6"},
    // A value of the wrong shape.
    {"DialsNotANumber", "/zoom_shots/1.5/close_up/lock/dial_lock/dials", "\"four\"",
     "level.json: zoom shot 1.5: close-up: lock: \"dial_lock\": \"dials\": ",
     "must be a whole number"},
    {"SolutionTooShort", "/zoom_shots/1.5/close_up/lock/dial_lock/solution", "[7, 5, 3]",
     "level.json: zoom shot 1.5: close-up: lock: \"dial_lock\": ",
     "\"solution\" needs one frame per dial (4)"},
    {"UnknownPuzzleKind", "/zoom_shots/1.5/close_up/lock", "{\"dial_lok\": {}}",
     "level.json: zoom shot 1.5: close-up: lock: ",
     "no puzzle kind \"dial_lok\" (dial_lock, sequence_pad, order_panel, sliding)"},
    {"MisspeltKey", "/zoom_shots/1.3/hide_takn", "[6]",
     "level.json: zoom shot 1.3: ", "unknown key \"hide_takn\""},
    {"UnknownShape", "/zoom_shots/2.7/close_up/1", "{\"animate\": true}",
     "level.json: zoom shot 2.7: close-up: state a2: ", "no state shape \"animate\""},
    {"SavedKeyWithoutType", "/saved_keys/Z_6_CLIP4_HIT_ARR", "{\"length\": 10}",
     "level.json: saved_keys: \"Z_6_CLIP4_HIT_ARR\": ", "\"type\" must be \"flags\" or \"number\""},
    {"TwoNamesForOneFlag", "/flags/lamp_burning", "20", "level.json: flags: ", "both name flag 20"},
};

// The entry's name becomes the end of the test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SpoiltLevelFile, ::testing::ValuesIn(kSpoilt),
                         [](const auto& info) { return std::string(info.param.name); });

// Input quoted in a message comes back escaped and cut: one line, no terminal escapes, no
// megabytes (each case spoils level 1's file at one place, `has` is in its message).
TEST(LevelFile, MessagesQuoteInputEscapedAndCut) {
    const std::string longName(2200000, 'x');
    struct Case {
        std::string pointer, value, has;
    } cases[] = {
        {"/zoom_shots/2.5/close_up/1/animation", "\"\\u001b[2J\\u001b]0;owned\\u0007\"",
         "no flag is named \"\\x1b[2J\\x1b]0;owned\\x07\""},
        {"/zoom_shots/1.3/hide\ntakn", "[6]", "unknown key \"hide\\ntakn\""},
        {"/zoom_shots/\n1.7", "{}", "\"\\n1.7\" is no zoom shot"},
        {"/zoom_shots/2.1/close_up/0/script", "\"" + longName + "\"",
         "no script \"" + std::string(60, 'x') + "\"... (it has"},
        {"/chain/steps/0/do/0", "\"zoom " + longName + "\"",
         "chain: step 1: \"zoom " + std::string(55, 'x') + "\"...: no zoom shot \"" +
             std::string(60, 'x') + "\"..."},
        {"/zoom_shots/1.5/close_up/lock/dial_lock/dials", "1e300", "1e+300 is out of range"},
        {"/flags/" + longName, "3", "\"" + std::string(60, 'x') + "\"... and \""},
    };
    for (const Case& c : cases) {
        Doc doc = Doc::parse(level1Text());
        doc[Doc::json_pointer(c.pointer)] = Doc::parse(c.value);
        LevelFileResult r = parse(doc.dump(2));
        EXPECT_FALSE(r.file);
        EXPECT_NE(r.error.find(c.has), std::string::npos) << r.error.substr(0, 400);
        for (char ch : r.error)
            EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << r.error;
        EXPECT_LT(r.error.size(), 600u) << r.error.substr(0, 400);
    }
}

// What no asset document may hold either: a number beyond a double, nesting deeper than the
// reader's copies can follow; and a FIFO where the file belongs is refused, not waited on.
TEST(LevelFile, HostileTextAndFilesAreRefused) {
    std::string text = level1Text();
    std::string huge = text;
    huge.insert(huge.find("\"flags\""), "\"x\": 1e99999, ");
    LevelFileResult r = parse(huge);
    EXPECT_EQ(r.error, "level.json: not valid JSON: a number is too large to be read");
    std::string deep = text;
    deep.insert(deep.find("\"flags\""),
                "\"x\": " + std::string(100000, '[') + std::string(100000, ']') + ", ");
    r = parse(deep);
    EXPECT_EQ(r.error, "level.json: nested deeper than 64 levels");
    std::string fifo =
        (std::filesystem::temp_directory_path() / ("qv-level-fifo-" + std::to_string(::getpid())))
            .string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    static const LevelCode code = level1Code();
    r = loadLevelFile(fifo, *gameLibrary(), code.scripts);
    std::filesystem::remove(fifo);
    EXPECT_EQ(r.error, fifo + ": is not a regular file");
}

TEST(LevelFile, TextThatIsNoJsonIsRefused) {
    std::string text = level1Text();
    text.insert(text.find("\"flags\""), ",");
    LevelFileResult r = parse(text);
    EXPECT_FALSE(r.file);
    // Where, and what in words: no code of the JSON library, no echo of the text.
    EXPECT_EQ(r.error.rfind("level.json: not valid JSON at line 8, column ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find("unexpected ','; expected string literal (at \",\"flags\": {\\n"),
              std::string::npos)
        << r.error;
    EXPECT_EQ(r.error.find("json.exception"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace qv::walk

namespace qv::walk {
namespace {

// A pack's levels are read when first entered: none at the start, each once, the same as
// the start-up read gives; one that fails its checks then is told once and never entered.
TEST(DeferredLevels, AreReadWhenFirstEnteredAndOnce) {
    int told = 0;
    auto levels = deferLevels(gameLibrary(), [&](const std::string&) { ++told; });
    LevelsResult all = loadLevels(*gameLibrary());
    ASSERT_TRUE(all.levels) << all.error;
    EXPECT_TRUE(levels->files.empty());
    EXPECT_EQ(levels->deferred.size(), all.levels->files.size());
    for (const auto& [n, file] : all.levels->files) {
        const LevelFile* read = levels->file(n);
        ASSERT_TRUE(read) << n;
        EXPECT_EQ(read->level, n);
        EXPECT_EQ(read->desc.scenes.size(), file->desc.scenes.size());
        EXPECT_EQ(levels->file(n), read);  // kept, not read again
    }
    EXPECT_EQ(levels->file(99), nullptr);
    EXPECT_EQ(told, 0);

    // Level 1's text, as a pack holds it, named for level 2.
    static const std::string text = level1Text();
    auto lib = std::make_shared<Library>(*gameLibrary());
    lib->levelFiles = {{2, "levels/level1/level.json"}};
    lib->levelTexts = {{2, text}};
    std::vector<std::string> messages;
    auto broken = deferLevels(lib, [&](const std::string& why) { messages.push_back(why); });
    EXPECT_EQ(broken->file(2), nullptr);
    EXPECT_EQ(broken->file(2), nullptr);
    // Refused by its checks against level 2's code, with the file's one line, told once.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("levels/level1/level.json: ", 0), 0u) << messages[0];
    EXPECT_EQ(messages[0].find('\n'), std::string::npos);
}

}  // namespace
}  // namespace qv::walk
