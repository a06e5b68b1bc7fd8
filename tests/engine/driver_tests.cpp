// The test level inside the real shell, played through the headless driver from the menus
// to the final page, the way a QA script does.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/level_base.h"
#include "platform/headless/headless.h"
#include "shell/main_class.h"
#include "tests/engine/fixture/fixture_level.h"
#include "tests/engine/harness.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// Ties a directory's lifetime to a scope: the constructor makes it and the destructor deletes it
// with its contents, so nothing that uses path() may outlive the object.
class TempDir {
  public:
    // The tag separates directories within one process: "assets" and "data" share the process id
    // and would otherwise be the same path.
    explicit TempDir(const std::string& tag) {
        // The process id keeps test runs of other checkouts on the machine apart.
        path_ = fs::temp_directory_path() /
                ("qv-engine-driver-" + tag + "-" + std::to_string(::getpid()));
        // Process ids get reused, so a killed run may have left this directory behind. It has to
        // start empty because copy_file below throws when its target already exists.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overload reports failure without throwing; a filesystem exception leaving
        // a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// The game's assets with the test level in level 1's place.
std::shared_ptr<const Library> gameWithTestLevel(const fs::path& dir) {
    fs::path game = fs::path(QV_ASSET_DIR) / "game";
    fs::path fixture = fs::path(QV_TEST_DIR) / "engine" / "fixture";
    fs::copy_file(game / "library.json", dir / "library.json");
    // The other levels' clips, built or stand-ins, whichever the game has.
    for (const char* sub : {"sounds", "shell", "placeholders", "engine", "level2", "level3"})
        if (fs::exists(game / sub)) fs::copy(game / sub, dir / sub, fs::copy_options::recursive);
    // copy_file and ofstream do not create parent directories, so this must come before both
    // writes into "test".
    fs::create_directories(dir / "test");
    fs::copy_file(fixture / "scenes.json", dir / "test" / "scenes.json");
    Json level;
    std::ifstream(fixture / "level.json") >> level;
    // The fixture's clip takes the name Level1Main, and the old key goes afterwards so that the
    // clip is listed only once.
    level["clips"]["Level1Main"] = level["clips"]["Fx_Level"];
    level["clips"].erase("Fx_Level");
    // The temporary stream is flushed and closed at the end of this statement, so loadLibrary
    // below reads a complete file.
    std::ofstream(dir / "test" / "level.json") << level.dump();
    LoadResult r = loadLibrary(dir.string());
    // ASSERT macros need a void function, so the failure is recorded here and the null result
    // makes the caller's ASSERT_TRUE(lib) stop the test.
    if (!r.library) ADD_FAILURE() << r.error;
    return r.library;
}

// The chain of fixture/fixture_level.h as driver commands.
const char* const kScript = R"(
wait 8000
tap play_btn
wait 500
tap next_btns
wait 500
tap L1
wait 500
tap level.play_btn
wait 200
# 1.1: a press, take item 1
tap level.Clip1.m1
wait 80
tap level.Clip1.m1.m1_1.clickmc
wait 160
tap level.Clip1.m1.m1_1.obj1_0
wait 600
tap level.DownBtn
# 1.4: the clue
tap level.Clip1.m4
wait 80
tap level.DownBtn
# 1.2: dial lock 3, 2
tap level.Clip1.m2
wait 80
tap level.Clip1.m2.m2_1.clickmc
wait 40
tap level.Clip1.m2.m2_1.c1
tap level.Clip1.m2.m2_1.c1
tap level.Clip1.m2.m2_1.c2
wait 460
tap level.Clip1.m2.m2_1.obj2_0
wait 600
tap level.DownBtn
# 2.2: ordered panel 2, 4, 1, 3
tap level.RightBtn
wait 80
tap level.Clip2.m2
wait 80
tap level.Clip2.m2.m2_1.clickmc
wait 40
tap level.Clip2.m2.m2_1.c2
wait 300
tap level.Clip2.m2.m2_1.c4
wait 300
tap level.Clip2.m2.m2_1.c1
wait 300
tap level.Clip2.m2.m2_1.c3
wait 760
tap level.DownBtn
# 2.4: dial lock with buttons 2, 3
tap level.Clip2.m4
wait 80
tap level.Clip2.m4.m4_1.clickmc
wait 40
tap level.Clip2.m4.m4_1.c1
tap level.Clip2.m4.m4_1.c2
tap level.Clip2.m4.m4_1.c2
wait 660
tap level.Clip2.m4.m4_1.obj7_0
wait 600
tap level.DownBtn
# 1.3: item 1, a press, the automatic close and the lid
tap level.LeftBtn
wait 80
tap level.Clip1.m3
wait 80
tap level.PAN_MC.CONT_MC.md1
tap level.Clip1.m3.m3_1.hitMc
wait 160
tap level.Clip1.m3.m3_1.clickmc
wait 800
# 1.5: a press, item 2 inside, take item 4
tap level.Clip1.m5
wait 80
tap level.Clip1.m5.m5_1.clickmc
wait 40
tap level.PAN_MC.CONT_MC.md2
tap level.Clip1.m5.m5_1.hitMc
wait 160
tap level.Clip1.m5.m5_1.obj4_0
wait 600
tap level.DownBtn
# window pages: item 4 holds item 5; item 5 is a clue
tap level.PAN_MC.CONT_MC.md4
wait 40
tap level.InWind.in_1.clickmc
wait 160
tap level.InWind.in_1.obj5_0
wait 600
tap level.CloseBtn
tap level.PAN_MC.CONT_MC.md5
tap level.CloseBtn
# 2.1: sequence pad 1, 3, 2
tap level.RightBtn
wait 80
tap level.Clip2.m1
wait 80
tap level.Clip2.m1.m1_1.clickmc
wait 40
tap level.Clip2.m1.m1_1.c1
wait 300
tap level.Clip2.m1.m1_1.c3
wait 300
tap level.Clip2.m1.m1_1.c2
wait 960
tap level.Clip2.m1.m1_1.obj3_0
wait 600
tap level.DownBtn
# 2.3: sliding pieces
tap level.Clip2.m3
wait 80
tap level.Clip2.m3.m3_1.clickmc
wait 40
tap level.Clip2.m3.m3_1.m1
tap level.Clip2.m3.m3_1.m2
wait 450
tap level.Clip2.m3.m3_1.m2
tap level.Clip2.m3.m3_1.m3
wait 610
tap level.Clip2.m3.m3_1.obj6_0
wait 600
tap level.DownBtn
# 2.5: the exit
tap level.Clip2.m5
wait 80
tap level.PAN_MC.CONT_MC.md7
tap level.Clip2.m5.m5_1.hitMc
wait 4000
dump
)";

// Feeds kScript to the headless driver through a string stream, then judges the run by its text
// output alone: no error lines, one ad trace, and the state in the final dump.
TEST(Driver, PlaysTheTestLevelFromNewGameToTheFinalPage) {
    // Declared first and therefore destroyed last, after the library and the streams that follow.
    TempDir assets("assets"), data("data");
    auto lib = gameWithTestLevel(assets.path());
    ASSERT_TRUE(lib);
    GameFactory factory = [](Runtime& rt) -> std::unique_ptr<Game> {
        LevelFactory levels = [](int n, Clip& clip,
                                 ShellApi& shell) -> std::unique_ptr<LevelController> {
            // Only level 1 gets a controller; the script never taps another level.
            if (n != 1) return nullptr;
            return std::make_unique<LevelBase>(1, clip, shell, fixtureLevel());
        };
        return std::make_unique<MainClass>(rt, Settings{}, levels);
    };
    HeadlessOptions options;
    // A new, empty directory, so no saved game from an earlier run can affect this one.
    options.dataDir = data.path().string();
    options.strict = true;
    std::istringstream in(kScript);
    std::ostringstream out;
    // EXPECT rather than ASSERT: after a nonzero result the loop below still runs and prints the
    // offending lines.
    EXPECT_EQ(runHeadless(lib, options, factory, in, out), 0);
    std::string line, last;
    int adHere = 0;
    std::istringstream lines(out.str());
    while (std::getline(lines, line)) {
        // rfind with position 0 matches only at the start of the line, whereas "missing" on the
        // next line is searched for anywhere.
        EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
        EXPECT_EQ(line.find("missing"), std::string::npos) << line;
        // The comparison adds 1 for an exact match and 0 otherwise.
        adHere += line == "trace ad here";
        // Drops the five characters of "dump ", so "dump {...}" leaves "{...}". A later dump would
        // replace an earlier one.
        if (line.rfind("dump ", 0) == 0) last = line.substr(5);
    }
    EXPECT_EQ(adHere, 1);
    // Stops here if no dump was printed, since there would be no text to parse.
    ASSERT_FALSE(last.empty());
    Json d = Json::parse(last);
    EXPECT_EQ(d["screen"], "a5");
    EXPECT_EQ(d["input"], true);
    EXPECT_EQ(d["shell"]["GAME_LEVEL1_END"], true);
    EXPECT_EQ(d["level"]["view"], "FinalPage");
    EXPECT_EQ(d["level"]["n"], 1);
    EXPECT_EQ(d["stores"]["Quorvel_01"], false);
}

}  // namespace
}  // namespace qv::test
