/*
 * Builds the shell on a simulated clock and drives it as a player would, by taps and by stepping
 * time. `start` wires one log, the recording services, the ads and a level factory into a
 * `Runtime` and then a `MainClass`, so it has to run before any helper that touches the screen.
 * The navigation helpers build on each other: `toLevelSelect` goes through `toPlayPage`, and
 * `enterLevel` expects to begin on "a4". Their fatal assertions return only from the helper
 * itself, so a caller carries on after a failure.
 */
#include "tests/shell/support.h"

#include <fstream>
#include <sstream>

namespace qv::test {

namespace {

// An unreadable file fails the test without stopping it, and the result is then an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

std::shared_ptr<const Library> shellLibrary(const Json& shellClips, const Json& levelClips,
                                            const std::vector<int>& levelNumbers) {
    const std::string game = QV_GAME_ASSETS;
    Json header = Json::parse(readText(game + "/library.json"));
    // Paths in library.json are relative to the game folder, but the documents are loaded from its
    // shell subfolder, so "x/y" becomes "../x/y".
    for (auto& file : header["sounds"]) file = "../" + file.get<std::string>();
    Json clips = Json::parse(readText(game + "/shell/shell.json"));
    for (const auto& [name, c] : shellClips.items()) clips["clips"][name] = c;
    // The game's level list, its paths relative to the shell folder the documents are read
    // from: the shell shows a card per level it names.
    Json levels = {{"clips", levelClips}, {"levels", Json::object()}};
    const Json list = Json::parse(readText(game + "/levels.json"));
    for (const auto& [n, file] : list["levels"].items())
        if (levelNumbers.empty()) levels["levels"][n] = "../" + file.get<std::string>();
    // Other lists name level 1's file for each of their levels: the fakes read no file.
    for (int n : levelNumbers)
        levels["levels"][std::to_string(n)] = "../" + list["levels"]["1"].get<std::string>();
    auto r = loadLibraryFromDocuments({{"library.json", header.dump()},
                                       {"shell.json", clips.dump()},
                                       {"levels.json", levels.dump()}},
                                      game + "/shell", {}, game);
    if (!r.library) ADD_FAILURE() << r.error;
    return r.library;
}

// Loaded once per process and shared by the tests. A failed load is kept as null too: its error is
// reported once, and later tests stop at the null check in `start`.
std::shared_ptr<const Library> ShellTest::library() {
    static std::shared_ptr<const Library> lib = [] {
        auto r = loadLibrary(QV_GAME_ASSETS);
        if (!r.library) {
            ADD_FAILURE() << r.error;
        }
        return r.library;
    }();
    return lib;
}

void ShellTest::start(Mode mode, Settings settings, bool fakeLevels) {
    // Teardown runs from user to used: the shell refers to the runtime, and the simulated ads to
    // its clock. `ads_` itself survives, so switches such as `nullBanner` set before a restart
    // still apply.
    game_.reset();
    if (ads_) ads_->sim.reset();
    rt_.reset();
    if (!ads_) ads_ = std::make_unique<TestAds>();
    services_ = std::make_unique<RecordingServices>(log_);
    Services s;
    s.trace = services_.get();
    s.sound = services_.get();
    s.browser = services_.get();
    s.platform = services_.get();
    s.ads = ads_.get();
    auto lib = lib_ ? lib_ : library();
    ASSERT_NE(lib, nullptr);
    rt_ = std::make_unique<Runtime>(lib, s);
    // Has to come after the runtime, whose clock it takes, and before the shell, because `TestAds`
    // forwards to `sim` without a null check.
    ads_->sim = std::make_unique<SimulatedAds>(rt_->clock(), mode);
    ads_->sim->onShown([this](const std::string& kind) { log_.add("ad " + kind); });
    LevelFactory factory;
    if (fakeLevels)
        factory = [this](int n, Clip& clip, ShellApi& shell) -> std::unique_ptr<LevelController> {
            // Shared with the fixture so that a test can still read the counts after the shell
            // destroys the controller.
            auto rec = std::make_shared<FakeRecord>();
            records_.push_back(rec);
            return std::make_unique<FakeLevel>(n, clip, shell, rec, log_);
        };
    else
        factory = [](int, Clip&, ShellApi&) -> std::unique_ptr<LevelController> { return nullptr; };
    game_ = std::make_unique<MainClass>(*rt_, settings, factory);
}

void ShellTest::TearDown() {
    // Null when the test never called `start` or its library failed to load.
    if (rt_) {
        EXPECT_EQ(rt_->faults(), 0) << "content faults in the trace";
    }
    game_.reset();
    if (ads_) ads_->sim.reset();
    rt_.reset();
}

// Tests `pred` before each step, so a condition that already holds costs no time.
bool ShellTest::runUntil(const std::function<bool()>& pred, Millis limit) {
    for (Millis t = 0; t <= limit; ++t) {
        if (pred()) return true;
        rt_->advanceBy(1);
    }
    return pred();
}

bool ShellTest::tap(const std::string& path) {
    DisplayObject* o = find(path);
    if (!o || !o->onStage()) return false;
    // One hidden ancestor is enough to hide the object.
    for (DisplayObject* p = o; p; p = p->parent())
        if (!p->visible()) return false;
    Rect b =
        o->stageBounds().intersected({0, 0, double(rt_->stageWidth()), double(rt_->stageHeight())});
    if (b.empty()) return false;
    // A hit on a descendant counts as a hit on the object, since the topmost thing under the point
    // is often a child.
    auto within = [o](DisplayObject* hit) {
        for (DisplayObject* p = hit; p; p = p->parent())
            if (p == o) return true;
        return false;
    };
    // Centre first, then a grid over the bounds.
    std::vector<std::pair<double, double>> points{{b.x + b.w / 2, b.y + b.h / 2}};
    // Finds an uncovered spot when the centre is covered or empty. Bounds from x = 20 with width
    // 10 give columns 21, 25 and 29.
    for (double y = b.y + 1; y < b.y + b.h; y += 4)
        for (double x = b.x + 1; x < b.x + b.w; x += 4) points.emplace_back(x, y);
    for (auto [x, y] : points) {
        if (within(rt_->hitTest(x, y))) {
            rt_->pointerDown(x, y);
            rt_->pointerUp(x, y);
            return true;
        }
    }
    return false;
}

Millis ShellTest::loaderReaches(const std::string& label) {
    bool ok = runUntil([&] {
        Clip* l = clipAt("mainloadmc");
        return l && l->currentLabel() == label;
    });
    // Not fatal: after a timeout the caller still gets the current time.
    EXPECT_TRUE(ok) << "the loader never reached " << label;
    return now();
}

void ShellTest::toPlayPage() {
    ASSERT_TRUE(runUntil([&] { return screen() == "a2"; })) << "stuck on " << screen();
}

void ShellTest::toLevelSelect() {
    toPlayPage();
    ASSERT_TRUE(tap("play_btn"));
    ASSERT_EQ(screen(), "a3");
    ASSERT_TRUE(tap("next_btns"));
    ASSERT_EQ(screen(), "a4");
}

void ShellTest::enterLevel(int n) {
    ASSERT_EQ(screen(), "a4");
    // A level still behind its ad takes two taps: the first brings up the dialog, and once Yes is
    // tapped and 300 ms have passed, the second enters.
    if (!shell().LevelAdShow(n)) {
        ASSERT_TRUE(tap("L" + std::to_string(n)));
        ASSERT_TRUE(tap("level_ad.levelYes"));
        wait(300);
    }
    ASSERT_TRUE(tap("L" + std::to_string(n)));
    ASSERT_EQ(screen(), "a5");
    wait(40);  // the level host's script runs at the next display frame
    ASSERT_NE(shell().Obj(n), nullptr);
}

}  // namespace qv::test
