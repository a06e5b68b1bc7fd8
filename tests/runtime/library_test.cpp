// The asset loader: malformed documents give one clear message naming the file, the clip
// and what is wrong, and never crash; a good folder loads with its relative paths.
#include "runtime/library.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/runtime/support.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// One row of the table below: a set of documents and a fragment the load error must contain. The
// error is searched for the fragment, so a row can leave out text it does not care about: the row
// for zero frames stops at "must be 1.." and leaves the upper limit open.
struct BadCase {
    // Printed with a failed check, because the whole table runs inside one test and the test name
    // alone would not tell the row.
    const char* name;
    // File name to JSON text. The map is sorted by name, which suits the rows with two files:
    // a.json holds the first definition and b.json is the one reported as the second.
    std::map<std::string, std::string> documents;
    const char* expected;  // a part of the message that names file, clip and fault
};

// A document with the library section and the given clips.
std::string withClips(const std::string& clips) {
    // The clips are pasted in as raw text, so they must be a comma-separated list of "name": {...}
    // members without outer braces; the closing braces here end the clips and the document. The
    // main clip is set to Main, so a document meant to load has to define a clip of that name.
    return R"({"library": {"fps": 25, "main": "Main"}, "clips": {)" + clips + "}}";
}
// The file name is fixed, which is why the messages expected from rows built with this helper
// start with "bad.json: clip".
std::map<std::string, std::string> one(const std::string& clips) {
    return {{"bad.json", withClips(clips)}};
}
// Main with one child placement (and a 3-frame timeline for spans and keys).
std::map<std::string, std::string> child(const std::string& placement,
                                         const std::string& more = "") {
    // The placement text lands inside the children array, so it may hold several placements
    // separated by commas, as the rows with a shared name do. The text in more follows Main's
    // closing brace and has to start with a comma, for example one that adds a clip Kid. With
    // three frames, the spans [1, 2] and [2, 3] fit while [2, 5] lies outside.
    return one(R"("Main": {"frames": 3, "children": [)" + placement + "]}" + more);
}

const BadCase kBad[] = {
    // Documents and sections.
    {"invalid JSON", {{"bad.json", R"({"clips": {)"}}, "bad.json: not valid JSON"},
    {"not an object", {{"bad.json", "[1, 2]"}}, "bad.json: the document must be a JSON object"},
    {"unknown section",
     {{"bad.json", R"({"library": {"main": "Main"}, "clipz": {}})"}},
     "bad.json: unknown section \"clipz\""},
    {"no library section",
     {{"bad.json", R"({"clips": {"Main": {}}})"}},
     "no file has a \"library\""},
    {"two library sections",
     {{"a.json", withClips(R"("Main": {})")}, {"b.json", R"({"library": {"main": "Main"}})"}},
     "b.json: \"library\": a second library section (the first is in a.json)"},
    {"main clip not defined",
     {{"bad.json", R"({"library": {"main": "Nope"}, "clips": {"Main": {}}})"}},
     "bad.json: \"library\": the main clip 'Nope' is not defined"},
    {"library not an object",
     {{"bad.json", R"({"library": 5})"}},
     "bad.json: \"library\": must be an object"},
    {"fps out of range",
     {{"bad.json", R"({"library": {"fps": 0, "main": "M"}})"}},
     "bad.json: \"library\": \"fps\" must be 1..120, not 0"},
    {"fps not whole",
     {{"bad.json", R"({"library": {"fps": 25.5, "main": "M"}})"}},
     "bad.json: \"library\": \"fps\" must be a whole number"},
    {"sounds not an object",
     {{"bad.json", R"({"library": {"main": "M"}, "sounds": []})"}},
     "bad.json: \"sounds\" must map sound name to file"},
    {"sound file missing",
     {{"bad.json", R"({"library": {"main": "M"}, "sounds": {"Button": "nope.wav"}})"}},
     "bad.json: sound 'Button': missing file"},
    {"art file missing",
     {{"bad.json", R"({"library": {"main": "M"}, "arts": {"door": "nope.svg"}})"}},
     "bad.json: art 'door': cannot read"},
    {"art without a size",
     {{"bad.json", R"({"library": {"main": "M"}, "arts": {"a": {"svg": "<svg/>"}}})"}},
     "bad.json: art 'a': the SVG root needs a positive width and height"},
    {"art origin too short",
     {{"bad.json",
       R"({"library": {"main": "M"}, "arts": {"a": {"svg": "<svg width='2' height='2'/>", "origin": [1]}}})"}},
     "bad.json: art 'a': \"origin\" must be [number, number]"},
    {"art of the wrong kind",
     {{"bad.json", R"({"library": {"main": "M"}, "arts": {"a": 5}})"}},
     "bad.json: art 'a': must be a file name"},
    {"clip defined twice",
     {{"a.json", withClips(R"("Main": {})")}, {"b.json", R"({"clips": {"Main": {}}})"}},
     "b.json: clip 'Main': defined twice (also in a.json)"},

    // Timelines.
    {"clip not an object", one(R"("Main": 3)"), "bad.json: clip 'Main': must be an object"},
    {"frames huge", one(R"("Main": {"frames": 1e300})"),
     "bad.json: clip 'Main': \"frames\" must be a whole number"},
    {"frames zero", one(R"("Main": {"frames": 0})"),
     "bad.json: clip 'Main': \"frames\" must be 1.."},
    {"labels not an object", one(R"("Main": {"labels": ["a1"]})"),
     "bad.json: clip 'Main': \"labels\" must map label to frame"},
    {"label outside the timeline", one(R"("Main": {"frames": 2, "labels": {"a2": 5}})"),
     "bad.json: clip 'Main': label 'a2': its frame must be 1..2, not 5"},
    {"label frame as text", one(R"("Main": {"labels": {"a1": "1"}})"),
     "bad.json: clip 'Main': label 'a1': its frame must be a whole number"},
    {"two labels on a frame", one(R"("Main": {"frames": 2, "labels": {"a1": 1, "b1": 1}})"),
     "bad.json: clip 'Main': frame 1 has two labels"},
    {"stop outside the timeline", one(R"("Main": {"frames": 2, "stops": [3]})"),
     "bad.json: clip 'Main': a frame in \"stops\" must be 1..2, not 3"},
    {"autoplay not a flag", one(R"("Main": {"autoplay": "yes"})"),
     "bad.json: clip 'Main': \"autoplay\" must be true or false"},
    {"children not a list", one(R"("Main": {"children": {}})"),
     "bad.json: clip 'Main': \"children\" must be a list"},

    // Placements.
    {"child not an object", child("5"), "bad.json: clip 'Main': every child must be an object"},
    {"child of two kinds", child(R"({"clip": null, "art": "a", "name": "k"})"),
     "bad.json: clip 'Main': a child needs exactly one of"},
    {"child name not text", child(R"({"rect": [1, 1], "name": 5})"),
     "bad.json: clip 'Main': \"name\" must be a string"},
    {"placed clip without a name", child(R"({"clip": null})"),
     "bad.json: clip 'Main': an unnamed child: a placed clip needs a \"name\""},
    {"undefined clip", child(R"({"clip": "Foo", "name": "hitMc"})"),
     "bad.json: clip 'Main': child 'hitMc' uses an undefined clip 'Foo'"},
    {"undefined art", child(R"({"art": "nope"})"),
     "bad.json: clip 'Main': an unnamed child uses an undefined art 'nope'"},
    {"start beyond the child's frames",
     child(R"({"clip": "Kid", "name": "k", "start": 5})", R"(, "Kid": {"frames": 2})"),
     "bad.json: clip 'Main': child 'k': starts at frame 5 but 'Kid' has 2 frames"},
    {"span beyond the timeline", child(R"({"rect": [1, 1], "name": "r", "frames": [2, 5]})"),
     "bad.json: clip 'Main': child 'r': frames 2..5 lie outside the timeline of 3 frames"},
    {"span reversed", child(R"({"rect": [1, 1], "name": "r", "frames": [3, 2]})"),
     "bad.json: clip 'Main': child 'r': frames 3..2: the first frame comes after the last"},
    {"span of the wrong shape", child(R"({"rect": [1, 1], "name": "r", "frames": [1]})"),
     "bad.json: clip 'Main': child 'r': \"frames\" must be a frame number or [first, last]"},
    {"span not whole", child(R"({"rect": [1, 1], "name": "r", "frames": 1.5})"),
     "bad.json: clip 'Main': child 'r': \"frames\" must be a whole number"},
    {"same name on shared frames",
     child(
         R"({"rect": [1, 1], "name": "k", "frames": [1, 2]}, {"rect": [1, 1], "name": "k", "frames": [2, 3]})"),
     "bad.json: clip 'Main': two children named 'k' share frames (2..2)"},
    {"clip containing itself", one(R"("Main": {"children": [{"clip": "Main", "name": "me"}]})"),
     "bad.json: clip 'Main': child 'me': contains 'Main' itself through 'Main'"},
    {"clips containing each other",
     one(R"("Main": {"children": [{"clip": "A", "name": "a"}]}, "A": {"children": [{"clip": "Main", "name": "m"}]})"),
     "bad.json: clip 'Main': child 'a': contains 'Main' itself through 'A'"},
    {"rect of the wrong shape", child(R"({"rect": [10], "name": "r"})"),
     "bad.json: clip 'Main': child 'r': \"rect\" must be [number, number]"},
    {"rect without area", child(R"({"rect": [0, 10], "name": "r"})"),
     "bad.json: clip 'Main': child 'r': a rect needs a positive size"},
    {"bad colour", child(R"({"rect": [1, 1], "name": "r", "fill": "#12345"})"),
     "bad.json: clip 'Main': child 'r': bad colour \"#12345\""},
    {"colour not text", child(R"({"rect": [1, 1], "name": "r", "fill": 255})"),
     "bad.json: clip 'Main': child 'r': a colour must be a string"},
    {"font not text", child(R"({"text": "Hi", "name": "t", "font": 3})"),
     "bad.json: clip 'Main': child 't': \"font\" must be a string"},
    {"unknown alignment", child(R"({"text": "Hi", "name": "t", "align": "middle"})"),
     "bad.json: clip 'Main': child 't': \"align\" must be left, center or right"},
    {"position not a number", child(R"({"rect": [1, 1], "name": "r", "x": "10"})"),
     "bad.json: clip 'Main': child 'r': \"x\" must be a number"},
    {"scale of the wrong shape", child(R"({"rect": [1, 1], "name": "r", "scale": "big"})"),
     "bad.json: clip 'Main': child 'r': \"scale\" must be [number, number]"},
    {"visible not a flag", child(R"({"rect": [1, 1], "name": "r", "visible": 1})"),
     "bad.json: clip 'Main': child 'r': \"visible\" must be true or false"},
    {"glow not a list", child(R"({"rect": [1, 1], "name": "r", "glow": {}})"),
     "bad.json: clip 'Main': child 'r': \"glow\" must be a list"},
    {"glow blur too short", child(R"({"rect": [1, 1], "name": "r", "glow": [{"blur": [1]}]})"),
     "bad.json: clip 'Main': child 'r': \"blur\" must be [number, number]"},
    {"glow quality out of range",
     child(R"({"rect": [1, 1], "name": "r", "glow": [{"quality": 99}]})"),
     "bad.json: clip 'Main': child 'r': \"quality\" must be 0..15, not 99"},
    {"keys not a list", child(R"({"rect": [1, 1], "name": "r", "keys": 1})"),
     "bad.json: clip 'Main': child 'r': \"keys\" must be a list"},
    {"keys empty", child(R"({"rect": [1, 1], "name": "r", "keys": []})"),
     "bad.json: clip 'Main': child 'r': \"keys\" is empty"},
    {"key without a frame", child(R"({"rect": [1, 1], "name": "r", "keys": [{"x": 1}]})"),
     "bad.json: clip 'Main': child 'r': every key needs a frame \"f\""},
    {"keys out of order", child(R"({"rect": [1, 1], "name": "r", "keys": [{"f": 1}, {"f": 1}]})"),
     "bad.json: clip 'Main': child 'r': keys must be in increasing frame order"},
    {"first key late", child(R"({"rect": [1, 1], "name": "r", "keys": [{"f": 2}]})"),
     "bad.json: clip 'Main': child 'r': the first key must be at the first frame of its span (1)"},
    {"key beyond the span",
     child(R"({"rect": [1, 1], "name": "r", "frames": [1, 2], "keys": [{"f": 1}, {"f": 3}]})"),
     "bad.json: clip 'Main': child 'r': a key's \"f\" must be 1..2, not 3"},
    // Limits that keep the renderer within what it can draw.
    {"blur beyond the limit",
     child(R"({"rect": [1, 1], "name": "r", "glow": [{"blur": 1000000}]})"),
     "bad.json: clip 'Main': child 'r': \"blur\" must be 0..255"},
    {"negative blur", child(R"({"rect": [1, 1], "name": "r", "glow": [{"blur": [2, -1]}]})"),
     "bad.json: clip 'Main': child 'r': \"blur\" must be 0..255"},
    {"glow strength beyond the limit",
     child(R"({"rect": [1, 1], "name": "r", "glow": [{"strength": 1e9}]})"),
     "bad.json: clip 'Main': child 'r': \"strength\" must be 0..255"},
    {"font size beyond the limit", child(R"({"text": "x", "name": "t", "size": 1000000000})"),
     "bad.json: clip 'Main': child 't': \"size\" must be at most 1000"},
    {"text field beyond the limit", child(R"({"text": "x", "name": "t", "w": 1e9})"),
     "bad.json: clip 'Main': child 't': a text field's \"w\" and \"h\" must be at most 100000"},
    {"rect beyond the limit", child(R"({"rect": [1, 1e12], "name": "r"})"),
     "bad.json: clip 'Main': child 'r': a rect must be at most 100000 units on a side"},
    {"art beyond the limit",
     {{"bad.json",
       R"({"library": {"main": "M"}, "arts": {"big": {"svg": "<svg width='1e9' height='1'/>"}},
                      "clips": {"M": {}}})"}},
     "bad.json: art 'big': the SVG is larger than 100000 units"},
    {"nested too deep",
     {{"bad.json", std::string(R"({"library": {"main": "M"}, "clips": {"M": )") +
                       std::string(100000, '[') + std::string(100000, ']') + "}}"}},
     "bad.json: nested deeper than 64 levels"},
    {"control characters in a name are escaped",
     one(R"("Main": {"children": [{"clip": "No\u001b[2Jpe\nx", "name": "k"}]})"),
     "bad.json: clip 'Main': child 'k' uses an undefined clip 'No\\x1b[2Jpe\\nx'"},
};

// A chain of clips placed inside each other: each link is fine, the depth is not (the tree
// builder and the renderer follow it).
std::string chain(int n) {
    // Builds n + 1 clips, C0 to Cn, where Ci places C(i+1). chain(2) gives C0 with C1 inside and
    // C2 inside that, three clips deep.
    std::string clips;
    // Each pass writes a reference to a clip that comes later in the text, so these documents also
    // rely on clips being usable before they are defined.
    for (int i = 0; i < n; ++i)
        clips += "\"C" + std::to_string(i) + "\": {\"children\": [{\"clip\": \"C" +
                 std::to_string(i + 1) + "\", \"name\": \"k\"}]},";
    // The last clip is empty. It gives the final link a defined target and ends the list without a
    // trailing comma, which JSON would not accept. With n = 0 it is the whole chain.
    clips += "\"C" + std::to_string(n) + "\": {}";
    // C0 is the main clip, so the depth counted from it is the full length of the chain. No fps is
    // given, and the first check of the next test shows that a library loads without it.
    return R"({"library": {"main": "C0"}, "clips": {)" + clips + "}}";
}

// Tests both sides of the limit. The limit counts clips, and chain(n) has n + 1 of them: with a
// limit of 64, chain(63) is 64 deep and loads, while chain(64) is 65 deep and is refused.
TEST(LoadLibrary, ClipsNestOnlySoDeep) {
    EXPECT_TRUE(loadLibraryFromDocuments({{"c.json", chain(kMaxClipDepth - 1)}}, ".").library);
    LoadResult r = loadLibraryFromDocuments({{"c.json", chain(kMaxClipDepth)}}, ".");
    EXPECT_FALSE(r.library);
    // The numbers 65 and 64 are written out in the expected text, so changing kMaxClipDepth means
    // changing this string and the one at the end of the test as well.
    EXPECT_NE(r.error.find("c.json: clip 'C0': clips nest 65 deep from here (at most 64)"),
              std::string::npos)
        << r.error;
    // Ten thousand links: refused, not a stack overflow.
    r = loadLibraryFromDocuments({{"c.json", chain(10000)}}, ".");
    EXPECT_FALSE(r.library);
    // Just the limit is compared here, not the depth reported, so a count that stops before the
    // end of the chain would pass too.
    EXPECT_NE(r.error.find("(at most 64)"), std::string::npos) << r.error;
}

// Every art goes through the front end's check, and a refusal names the art's file.
TEST(LoadLibrary, TheArtCheckStopsTheLoadNamingTheFile) {
    // Filled by the callback through its reference capture, to prove that the loader really called
    // it.
    std::vector<std::string> seen;
    // The callback answers with a reason for refusal, and an empty string means the art is
    // accepted. Refusing box alone shows that one bad art is enough to fail the load.
    ArtCheck check = [&](const ArtDef& a) {
        seen.push_back(a.name);
        return a.name == "box" ? std::string("not drawable") : std::string();
    };
    // Loads a real folder instead of documents in memory, because the art must come from a file of
    // its own for the message to name that file.
    LoadResult r = loadLibrary(fixturePath("library"), check);
    EXPECT_FALSE(r.library);
    // The message is built from the SVG's path, the art's name and the text the callback returned.
    // That differs from a malformed entry in the table above, where the JSON document is named.
    EXPECT_NE(r.error.find("sub/art/box.svg: art 'box': not drawable"), std::string::npos)
        << r.error;
    EXPECT_FALSE(seen.empty());
}

// The first screen: what the main clip's first frame places, and every frame of the clips
// placed there and below; not what only later frames of the main clip show.
TEST(LoadLibrary, TheFirstScreensArtsAreThoseItCanShowBeforeTimePasses) {
    // The SVG is given inline, so the test needs no files. It has a size because an art without a
    // positive width and height is refused before the question of the first screen comes up.
    const std::string art =
        R"({"svg": "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>"})";
    std::string arts;
    // Defines six arts with the same picture; they differ by name alone. The comma goes in front
    // of each entry but the first.
    for (const char* n : {"bg", "deep", "later", "shared", "spin", "unused"})
        arts += std::string(arts.empty() ? "" : ",") + "\"" + n + "\": " + art;
    // On frame 1, Main shows shared, bg and the clip Loader. Loader counts with its whole
    // timeline, so spin on its frame 4 and Inner on its frame 3 belong to the first screen, and
    // Inner adds deep. The art later starts on Main's frame 2, and the clip Later on the same
    // frame, so later and unused stay out.
    auto r = loadLibraryFromDocuments(
        {{"a.json", R"({"library": {"main": "Main"}, "arts": {)" + arts + R"(}, "clips": {
          "Main": {"frames": 3, "children": [
            {"art": "shared", "frames": [1, 3]}, {"art": "bg", "frames": 1},
            {"clip": "Loader", "name": "l", "frames": 1},
            {"art": "later", "frames": 2}, {"clip": "Later", "name": "x", "frames": [2, 3]}]},
          "Loader": {"frames": 4, "children": [{"art": "spin", "frames": 4},
                                               {"clip": "Inner", "name": "i", "frames": 3}]},
          "Inner": {"children": [{"art": "deep"}, {"art": "shared"}]},
          "Later": {"children": [{"art": "unused"}]}}})"}},
        ".");
    // Stops the test here on a failed load, since the library is dereferenced below.
    ASSERT_TRUE(r.library) << r.error;
    std::vector<std::string> names;
    for (const ArtDef* a : firstScreenArts(*r.library)) names.push_back(a->name);
    // The list is in name order, not in order of placement: shared comes first in Main but third
    // here. It is reached twice, through Main and through Inner, and must appear once.
    EXPECT_EQ(names, (std::vector<std::string>{"bg", "deep", "shared", "spin"}));
}

// The one document is well formed, so no file can be blamed and the folder's name leads the
// message. The whole text is compared here, unlike in the table, so any change of wording shows
// up.
TEST(LoadLibrary, AFolderWithoutTheLibrarySectionIsNamed) {
    LoadResult r = loadLibraryFromDocuments({{"x.json", R"({"clips": {"M": {}}})"}}, "some/folder");
    EXPECT_EQ(r.error,
              "some/folder: no file has a \"library\" section (it belongs in library.json)");
}

TEST(LoadLibrary, MalformedDocumentsNameTheFileTheClipAndTheFault) {
    // The checks in this loop do not stop the test, so one run reports every row that fails.
    for (const auto& c : kBad) {
        // The fixture folder is the base for relative names. The rows about missing files need it
        // to hold no nope.wav and no nope.svg; adding one would take away the fault they test.
        LoadResult r = loadLibraryFromDocuments(c.documents, QV_RUNTIME_FIXTURES);
        EXPECT_FALSE(r.library) << c.name;
        // Searched anywhere in the error and not just at its start, because the row without a
        // library section expects text that follows the folder's name.
        EXPECT_NE(r.error.find(c.expected), std::string::npos)
            << c.name << "\n  got:  " << r.error << "\n  want: " << c.expected;
    }
}

// A name the documents give comes back in a message cut to an excerpt, not megabytes (its
// control characters escaped: "control characters in a name are escaped" above).
TEST(LoadLibrary, MessagesQuoteNamesCutToAnExcerpt) {
    // At over two million characters, a message that quoted the name in full could not go
    // unnoticed.
    const std::string huge(2200000, 'x');
    // Two messages that quote a name by different routes: a child's reference to a clip and the
    // library's main clip. In both, the first 60 characters are kept and three dots mark the cut.
    const std::pair<std::string, std::string> cases[] = {
        {withClips(R"("Main": {"frames": 1, "children": [{"clip": ")" + huge +
                   R"(", "name": "k"}]})"),
         "uses an undefined clip '" + std::string(60, 'x') + "...'"},
        {R"({"library": {"main": ")" + huge + R"("}, "clips": {"Main": {}}})",
         "the main clip '" + std::string(60, 'x') + "...' is not defined"},
    };
    for (const auto& [doc, has] : cases) {
        LoadResult r = loadLibraryFromDocuments({{"bad.json", doc}}, QV_RUNTIME_FIXTURES);
        EXPECT_FALSE(r.library);
        // The error is cut for printing as well; if the excerpt ever broke, the test log would
        // otherwise receive megabytes.
        EXPECT_NE(r.error.find(has), std::string::npos) << r.error.substr(0, 300);
        // Bounds the whole message, so the long name cannot slip in at a second place. The excerpt
        // takes 63 characters with its dots, which leaves ample room for the file name and the
        // wording.
        EXPECT_LT(r.error.size(), 300u) << r.error.substr(0, 300);
    }
}

// A data folder as installed (data/assets/game, data/levels) with files inside and outside
// it: a library names files in its own tree and nowhere else.
class LibraryPaths : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so the template has to be a writable string. The
        // unique folder keeps test runs at the same time out of each other's files.
        std::string t = (fs::temp_directory_path() / "qv-paths-XXXXXX").string();
        // A fatal failure in SetUp skips the test body. top_ is set after this line, so it stays
        // empty in that case and TearDown finds nothing to remove.
        ASSERT_TRUE(mkdtemp(t.data()));
        top_ = t;
        // The loader gets data/assets/game as its base. Arts and sounds must stay inside that
        // folder, while level files may lie anywhere under data, two steps up.
        fs::create_directories(top_ / "data/assets/game/art");
        fs::create_directories(top_ / "data/levels");
        const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>";
        // One copy lies inside the asset folder, one a step above it and one above data. The
        // escaping paths below therefore lead to real files, and a refusal cannot come from a
        // missing one. Each stream is a temporary that closes at the end of its statement, so the
        // text is written before a test loads it.
        for (const char* f : {"data/assets/game/art/a.svg", "data/assets/b.svg", "outside.svg"})
            std::ofstream(top_ / f) << svg;
        // Four bytes are enough: the first test below loads s.wav in this form, so the loader does
        // not need a playable sound.
        for (const char* f : {"data/assets/game/s.wav", "data/assets/s.wav", "outside.wav"})
            std::ofstream(top_ / f) << "RIFF";
        for (const char* f : {"data/levels/level.json", "outside.json"})
            std::ofstream(top_ / f) << "{}";
        // A FIFO exists and has a path inside data, but opening one for reading normally blocks
        // until a writer appears. The loader has to refuse it by its type; a plain read would hang
        // the test.
        ASSERT_EQ(mkfifo((top_ / "data/levels/fifo.json").c_str(), 0600), 0);
    }
    // Runs after a failed test too, and removes the FIFO as a directory entry without opening it.
    void TearDown() override { fs::remove_all(top_); }
    std::string game() const { return (top_ / "data/assets/game").string(); }
    // Loads a minimal valid library plus the given section. The section is pasted after a comma,
    // so it must be one or more top-level members with no comma at the end. Everything else in the
    // document is valid, so a failure comes from the section.
    LoadResult load(const std::string& section) const {
        return loadLibraryFromDocuments(
            {{"lib.json", R"({"library": {"main": "M"}, "clips": {"M": {}}, )" + section + "}"}},
            game());
    }
    // Root of this test's own tree. The framework makes a new fixture object for each test, so
    // nothing is shared between them.
    fs::path top_;
};

TEST_F(LibraryPaths, FilesInsideTheirFolderLoad) {
    // Covers both ways to name an art file, a plain string and an object with "file". The path of
    // b leaves the art folder and enters it again, which is allowed because it ends inside the
    // asset folder.
    LoadResult r = load(R"("arts": {"a": "art/a.svg", "b": {"file": "art/../art/./a.svg"}},
        "sounds": {"s": "art/../s.wav"}, "levels": {"1": "../../levels/level.json"})");
    ASSERT_TRUE(r.library) << r.error;
    // The stored path has its dot segments resolved: art/../art/./a.svg is kept as art/a.svg below
    // the base folder.
    EXPECT_EQ(r.library->art("b")->file, (top_ / "data/assets/game/art/a.svg").string());
    EXPECT_EQ(r.library->sounds.at("s"), (top_ / "data/assets/game/s.wav").string());
    // The key "1" is text in JSON but an integer in the library. The path climbs from game to data
    // and down into levels, which would be refused for an art and is fine for a level.
    EXPECT_EQ(r.library->levelFiles.at(1), (top_ / "data/levels/level.json").string());
}

// Each names a file that exists, so only the path itself can be refused; the refusal is one
// line and quotes no byte of the file.
TEST_F(LibraryPaths, AbsolutePathsAndPathsLeadingOutAreRefused) {
    // This is the file the previous test loads by its relative path, so the refusal is about the
    // form of the path and not about where it leads.
    const std::string abs = (top_ / "data/assets/game/art/a.svg").string();
    // In art/../../../../outside.svg the first step up cancels art and the other three climb
    // through assets and data to the top folder, so looking at the start of a path is not enough.
    // The last three levels stay within data and fail for what they are: a FIFO, a folder and a
    // name that does not exist.
    const struct {
        std::string section, expected;
    } cases[] = {
        {R"("arts": {"a": "../b.svg"})",
         "lib.json: art 'a': ../b.svg leads out of the asset folder"},
        {R"("arts": {"a": "art/../../../../outside.svg"})",
         "art 'a': art/../../../../outside.svg leads out of the asset folder"},
        {R"("arts": {"a": {"file": "../../../outside.svg"}})",
         "art 'a': ../../../outside.svg leads out of the asset folder"},
        {R"("arts": {"a": ")" + abs + "\"}", "art 'a': names the absolute path " + abs},
        {R"("arts": {"a": {"file": ""}})", "art 'a': names no file"},
        {R"("sounds": {"s": "../s.wav"})", "sound 's': ../s.wav leads out of the asset folder"},
        {R"("sounds": {"s": "/dev/zero"})", "sound 's': names the absolute path /dev/zero"},
        {R"("levels": {"1": "../../../outside.json"})",
         "level '1': ../../../outside.json leads out of the data folder"},
        {R"("levels": {"1": "/etc/passwd"})", "level '1': names the absolute path /etc/passwd"},
        // Inside, but no level file: said as what it is.
        {R"("levels": {"1": "../../levels/fifo.json"})", "levels/fifo.json is not a regular file"},
        {R"("levels": {"1": "../../levels"})", "data/levels is not a regular file"},
        {R"("levels": {"1": "../../levels/none.json"})", "level '1': missing file"},
    };
    for (const auto& c : cases) {
        LoadResult r = load(c.section);
        EXPECT_FALSE(r.library) << c.section;
        EXPECT_NE(r.error.find(c.expected), std::string::npos)
            << c.section << "\n  got:  " << r.error << "\n  want: " << c.expected;
        EXPECT_EQ(r.error.find('<'), std::string::npos) << r.error;  // nothing of the SVG
    }
}

// A single number in "frames" is a span of one frame. Frames 1 and 3 taken together would stretch
// over 1..3 and seem to collide with 2; taken one by one, neither does.
TEST(LoadLibrary, SameNameOnSeparateSpansIsFineInAnyOrder) {
    // Spans 1, 3 and then 2: the check compares spans, not the hull of the earlier ones.
    auto r = loadLibraryFromDocuments(
        child(
            R"({"rect": [1, 1], "name": "k", "frames": 1}, {"rect": [1, 1], "name": "k", "frames": 3},
                 {"rect": [1, 1], "name": "k", "frames": 2})"),
        QV_RUNTIME_FIXTURES);
    EXPECT_TRUE(r.library) << r.error;
}

TEST(LoadLibrary, AFolderLoadsRecursivelyWithPathsRelativeToEachDocument) {
    LoadResult r = loadLibrary(fixturePath("library"));
    // The checks below dereference the library, so a failed load has to end the test here with its
    // message.
    ASSERT_TRUE(r.library) << r.error;
    // Refers into the result, so r must stay alive for the rest of the test.
    const Library& lib = *r.library;
    EXPECT_EQ(lib.fps, 25);
    EXPECT_EQ(lib.main, "Main");
    ASSERT_TRUE(lib.clip("Chest"));
    // A clip remembers the document that defined it. Just the end of the path is compared, because
    // the part before it depends on where the fixtures lie.
    EXPECT_NE(lib.clip("Chest")->file.find("sub/chest.json"), std::string::npos);
    const ArtDef* box = lib.art("box");
    ASSERT_TRUE(box);
    EXPECT_NE(box->file.find("sub/art/box.svg"), std::string::npos);
    EXPECT_EQ(box->width, 64);
    EXPECT_EQ(box->height, 48);
    const ArtDef* dot = lib.art("dot");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->width, 10);  // from the viewBox
    EXPECT_EQ(dot->height, 12);
    // The origin 5, 6 is the middle of the 10 by 12 picture.
    EXPECT_EQ(dot->originX, 5);
    EXPECT_EQ(dot->originY, 6);
    // at() throws when the label is missing, which fails the test just as a wrong frame would.
    EXPECT_EQ(lib.clip("Main")->labels.at("a2"), 2);
}

TEST(LoadLibrary, AMissingFolderIsAnErrorNotACrash) {
    // A folder that is not there is reported in the same way as a bad document, with no library
    // and a text in error, so a caller needs just one check.
    LoadResult r = loadLibrary(fixturePath("no-such-folder"));
    EXPECT_FALSE(r.library);
    EXPECT_NE(r.error.find("no-such-folder: not an asset folder"), std::string::npos) << r.error;
}

TEST(LoadLibrary, ReadsTheDocumentedTimelineFields) {
    // A valid document that uses most placement fields at once. The children are checked by index
    // below, so their order in the JSON matters: adding one in the middle shifts the later checks.
    auto r = loadLibraryFromDocuments(
        one(R"("Main": {"frames": 3, "labels": {"a1": 1, "a3": 3}, "stops": [1, 3], "autoplay": false,
                "children": [
                  {"clip": "Kid", "name": "clickmc", "frames": [1, 2], "x": 120, "y": 200, "hand": true, "start": 2},
                  {"rect": [60, 60], "name": "hitMc", "frames": 2, "fill": "#33669980"},
                  {"text": "Locked", "name": "txt", "w": 200, "h": 30, "size": 20, "color": "#ffffff",
                   "align": "center", "bold": true},
                  {"clip": null, "name": "nn0", "visible": false,
                   "glow": [{"color": "#00ff00", "blur": [8, 4], "strength": 3, "inner": true}]},
                  {"clip": "Kid", "name": "spark", "frames": [2, 3],
                   "keys": [{"f": 2, "x": 0, "tween": true}, {"f": 3, "x": 50, "alpha": 0.5}]}]},
            "Kid": {"frames": 2})"),
        ".");
    ASSERT_TRUE(r.library) << r.error;
    // Dereferencing is fine at this point: Main is the library's main clip, and a load with an
    // undefined main clip fails.
    const ClipDef& m = *r.library->clip("Main");
    EXPECT_EQ(m.stops, (std::vector<int>{1, 3}));
    EXPECT_FALSE(m.autoplay);
    // Guards the indexes 0 to 4 used below.
    ASSERT_EQ(m.children.size(), 5u);
    const Placement& click = m.children[0];
    EXPECT_EQ(click.from, 1);
    EXPECT_EQ(click.to, 2);
    // Frames count from 1, so 2 is the last frame of Kid; a start of 3 would be refused.
    EXPECT_EQ(click.startFrame, 2);
    EXPECT_TRUE(click.hand);
    // A placement without "keys" still gets a key, and the x written directly on the placement is
    // found in it. Code that reads positions can therefore look at the keys in both cases.
    EXPECT_EQ(click.keys.front().x, 120);
    const Placement& hit = m.children[1];
    // "frames": 2 is a single number, so first and last frame are the same.
    EXPECT_EQ(hit.from, 2);
    EXPECT_EQ(hit.to, 2);
    EXPECT_EQ(hit.fill, 0x336699u);
    // In "#33669980" the first six digits are the colour and the last two the alpha: hex 80 is
    // 128, and 128 / 255 is about 0.502. The tolerance allows for rounding in the division.
    EXPECT_NEAR(hit.fillAlpha, 128 / 255.0, 1e-9);
    EXPECT_EQ(m.children[2].text.align, "center");
    EXPECT_TRUE(m.children[2].text.bold);
    EXPECT_EQ(m.children[2].text.color, 0xffffffu);
    const Placement& marker = m.children[3];
    // "clip": null places a clip with no definition behind it, stored as an empty symbol. It still
    // needs a name, as the table above shows, while an unknown clip name is an error.
    EXPECT_TRUE(marker.symbol.empty());
    EXPECT_FALSE(marker.visible);
    ASSERT_EQ(marker.glows.size(), 1u);
    // Blur is given as [x, y], so the second number ends up here.
    EXPECT_EQ(marker.glows[0].blurY, 4);
    EXPECT_TRUE(marker.glows[0].inner);
    const Placement& spark = m.children[4];
    // Spark's span starts at frame 2, so its first key must be at frame 2 as well. With "keys"
    // given, the list holds exactly those two.
    ASSERT_EQ(spark.keys.size(), 2u);
    EXPECT_TRUE(spark.keys[0].tween);
    // 0.5 has an exact binary form, so comparing without a tolerance works here, unlike for the
    // fill alpha above.
    EXPECT_EQ(spark.keys[1].alpha, 0.5);
}

}  // namespace
}  // namespace qv::test
