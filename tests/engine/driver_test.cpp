// The test level inside the real shell, played through the headless driver from the menus
// to the final page, the way a QA script does.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "engine/level_base.h"
#include "platform/headless/headless.h"
#include "shell/main_class.h"
#include "tests/engine/fixture_level.h"
#include "tests/engine/support.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class TempDir {
  public:
    explicit TempDir(const std::string& tag) {
        // The process id keeps test runs of other checkouts on the machine apart.
        path_ = fs::temp_directory_path() /
                ("qv-engine-driver-" + tag + "-" + std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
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
    fs::path fixture = fs::path(QV_TEST_DIR) / "engine" / "fixtures";
    fs::copy_file(game / "library.json", dir / "library.json");
    // The level list: the shell shows the three cards (the controllers come from the test's
    // own factory, not from these files).
    std::ofstream(dir / "levels.json")
        << Json{{"levels",
                 {{"1", "test/level.json"}, {"2", "test/level.json"}, {"3", "test/level.json"}}}}
               .dump();
    // The other levels' clips, built or stand-ins, whichever the game has.
    for (const char* sub : {"sounds", "shell", "placeholders", "engine", "level2", "level3"})
        if (fs::exists(game / sub)) fs::copy(game / sub, dir / sub, fs::copy_options::recursive);
    fs::create_directories(dir / "test");
    fs::copy_file(fixture / "scenes.json", dir / "test" / "scenes.json");
    Json level;
    std::ifstream(fixture / "level.json") >> level;
    level["clips"]["Level1Main"] = level["clips"]["Fx_Level"];
    level["clips"].erase("Fx_Level");
    std::ofstream(dir / "test" / "level.json") << level.dump();
    LoadResult r = loadLibrary(dir.string());
    if (!r.library) ADD_FAILURE() << r.error;
    return r.library;
}

// Driver commands in a player's words: zoom shot k of scene s is level.Clip<s>.m<k>, its
// close-up sub-clip m<k>_1; the item slots are md<n>.
class Script {
  public:
    Script& line(const std::string& l) {
        text_ += l + "\n";
        return *this;
    }
    Script& note(const std::string& text) { return line("# " + text); }
    Script& tap(const std::string& path) { return line("tap " + path); }
    Script& wait(int ms) { return line("wait " + std::to_string(ms)); }
    Script& down() { return tap("level.DownBtn"); }
    Script& slot(int n) { return tap("level.PAN_MC.CONT_MC.md" + std::to_string(n)); }
    // Opens zoom shot k of scene s; press() and take() then name its close-up.
    Script& zoom(int s, int k) {
        const std::string shot = "level.Clip" + std::to_string(s) + ".m" + std::to_string(k);
        sub_ = shot + ".m" + std::to_string(k) + "_1";
        return tap(shot).wait(80);
    }
    Script& press(const std::string& child) { return tap(sub_ + "." + child); }
    // The close-up's controls in order, `gap` ms apart.
    Script& presses(std::initializer_list<const char*> children, int gap = 0) {
        bool first = true;
        for (const char* c : children) {
            if (!first && gap) wait(gap);
            first = false;
            press(c);
        }
        return *this;
    }
    // Takes item n out of the close-up once it has flown to the panel, and closes.
    Script& take(int n) { return press("obj" + std::to_string(n) + "_0").wait(600).down(); }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
    std::string sub_;
};

// The chain of fixture_level.h as driver commands.
std::string chainScript() {
    Script s;
    s.wait(8000).tap("play_btn").wait(500).tap("next_btns").wait(500).tap("L1");
    s.wait(500).tap("level.play_btn").wait(200);
    s.note("1.1: a press, take item 1");
    s.zoom(1, 1).press("clickmc").wait(160).take(1);
    s.note("1.4: the clue");
    s.zoom(1, 4).down();
    s.note("1.2: dial lock 3, 2");
    s.zoom(1, 2).press("clickmc").wait(40).presses({"c1", "c1", "c2"}).wait(460).take(2);
    s.note("2.2: ordered panel 2, 4, 1, 3");
    s.tap("level.RightBtn").wait(80);
    s.zoom(2, 2).press("clickmc").wait(40).presses({"c2", "c4", "c1", "c3"}, 300).wait(760);
    s.down();
    s.note("2.4: dial lock with buttons 2, 3");
    s.zoom(2, 4).press("clickmc").wait(40).presses({"c1", "c2", "c2"}).wait(660).take(7);
    s.note("1.3: item 1, a press, the automatic close and the lid");
    s.tap("level.LeftBtn").wait(80);
    s.zoom(1, 3).slot(1).press("hitMc").wait(160).press("clickmc").wait(800);
    s.note("1.5: a press, item 2 inside, take item 4");
    s.zoom(1, 5).press("clickmc").wait(40).slot(2).press("hitMc").wait(160).take(4);
    s.note("window pages: item 4 holds item 5; item 5 is a clue");
    s.slot(4).wait(40).tap("level.InWind.in_1.clickmc").wait(160);
    s.tap("level.InWind.in_1.obj5_0").wait(600).tap("level.CloseBtn");
    s.slot(5).tap("level.CloseBtn");
    s.note("2.1: sequence pad 1, 3, 2");
    s.tap("level.RightBtn").wait(80);
    s.zoom(2, 1).press("clickmc").wait(40).presses({"c1", "c3", "c2"}, 300).wait(960).take(3);
    s.note("2.3: sliding pieces");
    s.zoom(2, 3).press("clickmc").wait(40).presses({"m1", "m2"}).wait(450);
    s.presses({"m2", "m3"}).wait(610).take(6);
    s.note("2.5: the exit");
    s.zoom(2, 5).slot(7).press("hitMc").wait(4000).line("dump");
    return s.text();
}

TEST(Driver, PlaysTheTestLevelFromNewGameToTheFinalPage) {
    TempDir assets("assets"), data("data");
    auto lib = gameWithTestLevel(assets.path());
    ASSERT_TRUE(lib);
    GameFactory factory = [](Runtime& rt) -> std::unique_ptr<Game> {
        LevelFactory levels = [](int n, Clip& clip,
                                 ShellApi& shell) -> std::unique_ptr<LevelController> {
            if (n != 1) return nullptr;
            return std::make_unique<LevelBase>(1, clip, shell, fixtureLevel());
        };
        return std::make_unique<MainClass>(rt, Settings{}, levels);
    };
    HeadlessOptions options;
    options.dataDir = data.path().string();
    options.strict = true;
    std::istringstream in(chainScript());
    std::ostringstream out;
    EXPECT_EQ(runHeadless(lib, options, factory, in, out), 0);
    std::string line, last;
    int adHere = 0;
    std::istringstream lines(out.str());
    while (std::getline(lines, line)) {
        EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
        EXPECT_EQ(line.find("missing"), std::string::npos) << line;
        adHere += line == "trace ad here";
        if (line.rfind("dump ", 0) == 0) last = line.substr(5);
    }
    EXPECT_EQ(adHere, 1);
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
