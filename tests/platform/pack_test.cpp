// The packed asset library: a folder packed and read back is the library the folder gives,
// with the bytes of every file it names; a pack that is not the file written is refused
// with one line naming it; a folder that fails a check is not packed.
#include "runtime/pack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/pack_file.h"
#include "runtime/library.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class PackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("qv_pack_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        // A library whose documents name files in their own folders and a level file
        // outside the asset folder, as the game's does.
        write("assets/library.json", R"({"library": {"main": "Main"},
            "sounds": {"click": "sounds/click.wav"}, "levels": {"1": "../levels/one.json"}})");
        write("assets/room/clips.json", R"({"arts": {"door": "art/door.svg",
            "dot": {"svg": "<svg width='2' height='3'/>", "origin": [1, 1]}},
            "clips": {"Main": {"frames": 2, "children": [{"art": "door"}, {"art": "dot"}]}}})");
        write("assets/room/art/door.svg",
              "<svg xmlns='http://www.w3.org/2000/svg' width='40' "
              "height='60'><rect width='40' height='60'/></svg>");
        write("assets/sounds/click.wav", std::string("RIFF\0\0\0\0WAVE", 12));
        write("levels/one.json", R"({"level": 1})");
    }
    void TearDown() override { fs::remove_all(root_); }
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel, std::ios::binary) << text;
    }
    std::string folder() const { return (root_ / "assets").string(); }
    std::string packPath() const { return (root_ / "assets.pack").string(); }
    // Packs the folder into packPath(); "" or the message.
    std::string pack(const ArtCheck& check = {}) {
        std::string bytes;
        std::string why = packLibrary(folder(), check, {}, bytes);
        if (why.empty()) std::ofstream(packPath(), std::ios::binary) << bytes;
        return why;
    }
    std::string readPack() const {
        std::ifstream in(packPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path root_;
};

TEST_F(PackTest, APackedFolderLoadsAsTheFolderDoes) {
    ASSERT_EQ(pack(), "");
    LoadResult packed = loadLibraryPackFile(packPath());
    LoadResult plain = loadLibrary(folder());
    ASSERT_TRUE(packed.library) << packed.error;
    ASSERT_TRUE(plain.library) << plain.error;
    const Library &a = *packed.library, &b = *plain.library;
    EXPECT_EQ(a.main, b.main);
    ASSERT_EQ(a.allClips().size(), b.allClips().size());
    EXPECT_EQ(a.clip("Main")->children.size(), 2u);
    ASSERT_EQ(a.arts.size(), 2u);
    for (const auto& [name, art] : b.arts) {
        const ArtDef* p = a.art(name);
        ASSERT_TRUE(p) << name;
        EXPECT_EQ(p->svg, art.svg) << name;
        EXPECT_EQ(p->svg.data()[p->svg.size()], '\0') << name;  // read as a C string too
        EXPECT_EQ(p->width, art.width);
        EXPECT_EQ(p->originX, art.originX);
    }
    // The sounds and level files travel inside the pack.
    EXPECT_EQ(a.soundData.at("click"), std::string_view("RIFF\0\0\0\0WAVE", 12));
    EXPECT_EQ(a.levelTexts.at(1), R"({"level": 1})");
    EXPECT_EQ(a.levelFiles.count(1), 1u);
    EXPECT_TRUE(b.soundData.empty());
    EXPECT_TRUE(b.levelTexts.empty());
    // A copy of an art outlives the library it came from.
    ArtDef door = *a.art("door");
    packed = {};
    EXPECT_EQ(door.svg, b.art("door")->svg);
}

TEST_F(PackTest, APackThatIsNotTheFileWrittenIsRefusedNamingIt) {
    ASSERT_EQ(pack(), "");
    const std::string good = readPack();
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    auto flipped = [&](std::size_t at) {
        std::string b = good;
        b[at] = static_cast<char>(b[at] ^ 0x20);
        return b;
    };
    const Case cases[] = {
        {"empty", "", "not an asset pack"},
        {"another file", "{\"library\": {}}", "not an asset pack"},
        {"cut short", good.substr(0, good.size() - 7), "damaged pack"},
        {"one more byte", good + "x", "damaged pack"},
        {"a byte of the index", flipped(kPackHeaderSize + 4), "damaged pack"},
        {"a byte of a name", flipped(kPackHeaderSize + 5 * kPackEntrySize + 2), "damaged pack"},
        {"a byte of the last file", flipped(good.size() - 3), "does not match its checksum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(packPath(), std::ios::binary | std::ios::trunc) << c.bytes;
        LoadResult r = loadLibraryPackFile(packPath());
        EXPECT_FALSE(r.library);
        EXPECT_EQ(r.error.rfind(packPath() + ": ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

// Opened to play, a pack holds its library's form and the first screen's pictures to their
// checksums at once and its other files before play begins: the same refusal, later.
TEST_F(PackTest, APlayedPackChecksTheRestOfItsFilesBeforePlay) {
    ASSERT_EQ(pack(), "");
    const std::string good = readPack();
    std::string why;
    auto index = Pack::fromBytes(good, packPath(), nullptr, why);
    ASSERT_TRUE(index) << why;
    // The bytes with one byte of `entry`'s data changed.
    auto damaged = [&](const std::string& entry) {
        const PackEntry* e = index->find(entry);
        EXPECT_TRUE(e) << entry;
        std::string b = good;
        if (e) b[std::size_t(e->data.data() - good.data())] ^= 0x20;
        return b;
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool atOnce;      // refused when opened, not only before play
        const char* why;  // "" for an undamaged pack
    };
    const Case cases[] = {
        {"undamaged", good, false, ""},
        {"the first screen's picture", damaged("room/art/door.svg"), true,
         "room/art/door.svg does not match its checksum"},
        {"the library's form", damaged("(library)"), true, "(library) does not match"},
        {"a document", damaged("library.json"), true, "library.json does not match"},
        {"a sound", damaged("sounds/click.wav"), false, "sounds/click.wav does not match"},
        {"a level file", damaged("../levels/one.json"), false, "levels/one.json does not match"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(packPath(), std::ios::binary | std::ios::trunc) << c.bytes;
        // Checked whole when opened, the refusal is the same line.
        LoadResult whole = loadLibraryPackFile(packPath());
        std::function<std::string()> rest;
        LoadResult r = loadLibraryPackFile(packPath(), &rest);
        if (!*c.why) {
            ASSERT_TRUE(r.library) << r.error;
            EXPECT_TRUE(whole.library);
            EXPECT_EQ(rest(), "");
            EXPECT_EQ(rest(), "");  // checked once, and still sound
            continue;
        }
        EXPECT_FALSE(whole.library);
        EXPECT_NE(whole.error.find(c.why), std::string::npos) << whole.error;
        if (c.atOnce) {
            EXPECT_FALSE(r.library);
            EXPECT_EQ(r.error, whole.error);
        } else {
            ASSERT_TRUE(r.library) << r.error;
            ASSERT_TRUE(rest);
            EXPECT_EQ(rest(), whole.error);
        }
    }
}

TEST_F(PackTest, WhatIsNoPackFileIsRefused) {
    for (const std::string& path : {(root_ / "nothing.pack").string(), folder()}) {
        LoadResult r = loadLibraryPackFile(path);
        EXPECT_FALSE(r.library);
        EXPECT_EQ(r.error.rfind(path + ": ", 0), 0u) << r.error;
    }
}

// The checks are the folder's: a refused picture, a missing file or a failed extra check
// give the loader's message and no pack.
TEST_F(PackTest, AFolderThatFailsACheckIsNotPacked) {
    std::string bytes = "stale";
    EXPECT_EQ(
        packLibrary(
            folder(),
            [](const ArtDef& a) { return a.name == "door" ? "not drawable" : std::string(); }, {},
            bytes),
        (root_ / "assets" / "room" / "art" / "door.svg").string() + ": art 'door': not drawable");
    EXPECT_EQ(
        packLibrary(
            folder(), {}, [](const Library&) { return std::string("level: no good"); }, bytes),
        "level: no good");
    fs::remove(root_ / "assets" / "sounds" / "click.wav");
    EXPECT_NE(packLibrary(folder(), {}, {}, bytes).find("sound 'click': missing file"),
              std::string::npos);
    EXPECT_EQ(bytes, "stale");
}

// The pack holds the library its documents make in a compiled form, which a start reads
// instead of parsing them: it must be that library to the last field.
class CompiledPackTest : public PackTest {
  protected:
    void SetUp() override {
        PackTest::SetUp();
        write("assets/room/more.json", R"({
            "catalogue": {"language": "en", "name": "English", "texts": {"hi": "Hello {who}"}},
            "clips": {"Door": {"frames": 9, "labels": {"shut": 1, "open": 5}, "stops": [1, 5],
              "autoplay": false, "children": [
                {"rect": [30, 20], "fill": "#40506080", "radius": 3, "name": "plate",
                 "frames": [2, 9], "keys": [{"f": 2, "x": 1.5}, {"f": 9, "x": -4, "alpha": 0.25,
                 "scale": [2, 0.5], "rotation": 30, "tween": true}], "hand": true,
                 "glow": [{"color": "#ff8800", "blur": [3, 4], "strength": 1.5, "inner": true}]},
                {"text": "Hello", "key": "hi", "name": "sign", "w": 80, "h": 30, "size": 14,
                 "color": "#102030", "bold": true, "align": "center", "visible": false},
                {"clip": null, "name": "marker", "start": 3}]}}})");
    }
    // The pack as it would be without its compiled form (read by parsing its documents).
    std::string withoutCompiled(const std::string& bytes) {
        std::string why;
        auto pack = Pack::fromBytes(bytes, packPath(), nullptr, why);
        EXPECT_TRUE(pack) << why;
        std::map<std::string, PackEntry> entries;
        for (const auto& [name, e] : pack->entries())
            if (e.kind != PackEntry::Kind::Compiled) entries[name] = e;
        EXPECT_EQ(entries.size() + 1, pack->entries().size());
        return writePack(entries);
    }
    // Written to a file of its own: a pack loaded earlier keeps its file mapped.
    LoadResult loadBytes(const std::string& bytes, const std::string& path) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return loadLibraryPackFile(path);
    }
    // The pack as built (its compiled form read) and the same pack without its compiled form
    // (its documents parsed), each loaded from a file of its own.
    struct BothForms {
        LoadResult compiled, parsed;
    };
    BothForms loadBothForms() {
        const std::string good = readPack();
        return {loadBytes(good, packPath()),
                loadBytes(withoutCompiled(good), packPath() + ".parsed")};
    }
};

TEST_F(CompiledPackTest, IsTheLibraryItsDocumentsMake) {
    ASSERT_EQ(pack(), "");
    auto [compiled, parsed] = loadBothForms();
    ASSERT_TRUE(compiled.library) << compiled.error;
    ASSERT_TRUE(parsed.library) << parsed.error;
    const Library &a = *compiled.library, &b = *parsed.library;
    EXPECT_EQ(a.main, b.main);

    ASSERT_TRUE(a.clip("Door"));
    EXPECT_EQ(a.clip("Door")->children.size(), 3u);
    EXPECT_EQ(a.allClips(), b.allClips());
    EXPECT_EQ(a.catalogues, b.catalogues);
    EXPECT_EQ(a.sounds, b.sounds);
    EXPECT_EQ(a.soundData, b.soundData);
    EXPECT_EQ(a.levelFiles, b.levelFiles);
    EXPECT_EQ(a.levelTexts, b.levelTexts);
    ASSERT_EQ(a.arts.size(), b.arts.size());
    for (const auto& [name, art] : b.arts) {
        const ArtDef* p = a.art(name);
        ASSERT_TRUE(p) << name;
        EXPECT_EQ(p->file, art.file) << name;
        EXPECT_EQ(p->svg, art.svg) << name;
        EXPECT_EQ(p->svg.data()[p->svg.size()], '\0') << name;
        EXPECT_EQ(p->width, art.width);
        EXPECT_EQ(p->height, art.height);
        EXPECT_EQ(p->originX, art.originX);
        EXPECT_EQ(p->originY, art.originY);
    }
    // Its pictures, sounds and level files are the pack's entries, not copies.
    EXPECT_EQ(a.art("door")->keep, a.pack);
}

// A start reads a clip from the compiled form only when it is first asked for: the clip the
// documents make, read once however many threads ask at the same time.
TEST_F(CompiledPackTest, ReadsEachClipWhenFirstAskedFor) {
    ASSERT_EQ(pack(), "");
    auto [compiled, parsed] = loadBothForms();
    ASSERT_TRUE(compiled.library) << compiled.error;
    ASSERT_TRUE(parsed.library) << parsed.error;
    const Library &a = *compiled.library, &b = *parsed.library;
    EXPECT_TRUE(a.clips.empty());  // none read yet
    EXPECT_EQ(a.clip("Nothing"), nullptr);
    std::vector<const ClipDef*> seen[2];
    auto ask = [&](std::vector<const ClipDef*>& out) {
        for (const auto& [name, clip] : b.allClips()) out.push_back(a.clip(name));
    };
    std::thread other(ask, std::ref(seen[1]));
    ask(seen[0]);
    other.join();
    EXPECT_EQ(seen[0], seen[1]);
    std::size_t i = 0;
    for (const auto& [name, clip] : b.allClips()) {
        ASSERT_TRUE(seen[0][i]) << name;
        EXPECT_EQ(*seen[0][i++], clip) << name;
    }
    EXPECT_EQ(&a.allClips(), &a.clips);
    EXPECT_EQ(a.clips.size(), b.allClips().size());
}

// A compiled form whose checksum holds but whose bytes do not read as a library (a writer's
// fault, not damage in transit) is refused as well, with the one line naming the pack.
TEST_F(CompiledPackTest, OneThatDoesNotReadIsRefusedNamingThePack) {
    ASSERT_EQ(pack(), "");
    std::string why;
    const std::string bytes = readPack();  // the pack views these bytes: they outlive it
    auto good = Pack::fromBytes(bytes, packPath(), nullptr, why);
    ASSERT_TRUE(good) << why;
    const std::string form(good->find("(library)")->data);
    struct Case {
        const char* name;
        std::string form;
        bool dropDoor;  // the picture it names taken out of the pack
        const char* why;
    };
    std::string many = form;
    many.replace(8 + 12, 4, std::string(4, '\xff'));  // the main clip's name "as long as can be"
    const Case cases[] = {
        {"not the form", "QVPACK01" + form.substr(8), false, "not a compiled library"},
        {"cut short", form.substr(0, form.size() - 9), false, "cut short"},
        {"a length past the end", many, false, "cut short"},
        {"bytes after the end", form + "x", false, "bytes after the end"},
        {"a picture not in the pack", form, true, "art 'door': not in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, PackEntry> entries;
        for (const auto& [name, e] : good->entries())
            if (!(c.dropDoor && name == "room/art/door.svg")) entries[name] = e;
        entries["(library)"] = {PackEntry::Kind::Compiled, c.form};
        LoadResult r = loadBytes(writePack(entries), packPath());
        EXPECT_FALSE(r.library);
        EXPECT_EQ(r.error.rfind(packPath() + ": damaged pack: (library): ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

TEST_F(CompiledPackTest, AFileNamedAsItIsRefused) {
    write("assets/(library)", "x");
    write("assets/room/odd.json", R"j({"sounds": {"odd": "../(library)"}})j");
    std::string bytes = "stale";
    EXPECT_NE(packLibrary(folder(), {}, {}, bytes).find("the name the pack keeps for itself"),
              std::string::npos);
    EXPECT_EQ(bytes, "stale");
}

TEST(PackHash, TellsApartWhatDiffersAnywhere) {
    std::string text(100, 'a');
    std::uint64_t h = packHash(text);
    for (std::size_t at : {0u, 31u, 32u, 63u, 64u, 97u, 99u}) {
        std::string other = text;
        other[at] = 'b';
        EXPECT_NE(packHash(other), h) << at;
    }
    EXPECT_NE(packHash(text.substr(0, 99)), h);
    EXPECT_NE(packHash(""), packHash(std::string(1, '\0')));
    EXPECT_EQ(packHash(text), h);
}

}  // namespace
}  // namespace qv::test
