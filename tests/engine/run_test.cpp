// The level run: start page, timers and what holds them, the HUD, the connectivity gate,
// home, the final page and its ways out.
#include <limits>

#include "engine/level_run.h"
#include "tests/engine/play.h"
#include "tests/engine/support.h"

namespace qv::test {
namespace {

using LevelRunTest = EngineTest;

TEST_F(LevelRunTest, FreshStartPageOffersNoContinue) {
    EXPECT_EQ(h.dump()["view"], "StartPage");
    EXPECT_EQ(h.frameOf("level.loadbtn"), 2);
    EXPECT_EQ(h.find("level.loadbtn")->handlerCount(), 0);
    EXPECT_TRUE(h.find("level.play_btn")->handCursor());
    EXPECT_FALSE(h.flags().GAME_STARTED);
}

TEST_F(LevelRunTest, NewGameStartsSceneOneWithAnEmptyPanel) {
    h.newGame();
    Json d = h.dump();
    EXPECT_EQ(d["view"], "a1");
    EXPECT_EQ(d["CFRAME"], 1);
    EXPECT_EQ(d["GAME_Arr"], Json::array());
    EXPECT_EQ(d["TIMECNT"], 480);
    EXPECT_EQ(d["Score"], 0);
    EXPECT_EQ(h.text("level.TimeTxt"), "480") << "shown before the first tick";
    EXPECT_EQ(h.text("level.Scoretxt"), "0");
    EXPECT_TRUE(h.flags().GAME_STARTED);
    EXPECT_EQ(h.shell->count("preloadInterstitialAd"), 1);  // RESET_FUN
    EXPECT_EQ(h.sounds.log.back(), "bgSound loop");
    for (const char* d : {"MuteMc", "HomeMc", "popUp"}) {
        EXPECT_EQ(h.find(std::string("level.") + d)->y(), -800) << d;
        EXPECT_FALSE(h.find(std::string("level.") + d)->visible()) << d;
    }
    EXPECT_FALSE(h.find("level.CloseBtn")->visible());
    EXPECT_EQ(h.label("level.InWind"), "empty");
}

// The countdown shows 479 first, runs to 1, wraps to 480 (never 0); every counted second
// adds 7 points.
TEST_F(LevelRunTest, CountdownWrapsAndScoreCountsSeconds) {
    h.newGame();
    Millis start = h.rt->now();
    for (int n = 1; n <= 962; ++n) {
        h.rt->advanceTo(start + 1000 * n);
        int expect = (480 - n % 480) % 480;
        if (expect == 0) expect = 480;
        ASSERT_EQ(h.text("level.TimeTxt"), std::to_string(expect)) << "second " << n;
        ASSERT_EQ(h.st().Score, 7 * n) << "second " << n;
    }
    EXPECT_EQ(h.text("level.Scoretxt"), std::to_string(7 * 962));
}

// Counters from a store at the ends of their range: the score stays at the top (no wrap
// to a negative score, no signed overflow) and the countdown wraps to 480 as it does at 1.
TEST_F(LevelRunTest, CountersAtTheEndsOfTheirRangeDoNotOverflow) {
    h.newGame();
    LevelState& st = h.level->state();
    st.Score = std::numeric_limits<int>::max() - 3;
    st.TIMECNT = std::numeric_limits<int>::min();
    h.wait(1000);
    EXPECT_EQ(h.st().Score, std::numeric_limits<int>::max());
    EXPECT_EQ(h.st().TIMECNT, 480);
    h.wait(1000);
    EXPECT_EQ(h.st().Score, std::numeric_limits<int>::max());
    EXPECT_EQ(h.st().TIMECNT, 479);
    EXPECT_EQ(h.text("level.Scoretxt"), std::to_string(std::numeric_limits<int>::max()));
}

struct HoldCase {
    const char* name;
    std::function<void(Harness&)> hold, release;
};

void PrintTo(const HoldCase& c, std::ostream* os) {
    *os << c.name;
}

class Holds : public ::testing::TestWithParam<HoldCase> {};

// While held, neither timer counts and the lost ticks are not made up; counting resumes
// with the next tick after the cause ends.
TEST_P(Holds, BothTimersHoldAndResume) {
    Harness h;
    h.newGame();
    h.wait(3000);
    ASSERT_EQ(h.st().Score, 21);
    ASSERT_EQ(h.st().TIMECNT, 477);
    GetParam().hold(h);
    h.wait(5000);
    EXPECT_EQ(h.st().Score, 21);
    EXPECT_EQ(h.st().TIMECNT, 477);
    GetParam().release(h);
    h.wait(2000);
    EXPECT_EQ(h.st().Score, 35);
    EXPECT_EQ(h.st().TIMECNT, 475);
    expectClean(h);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, Holds,
    ::testing::Values(HoldCase{"SoundPanel",
                               [](Harness& h) { ASSERT_TRUE(h.tap("level.MUTE_BTN")); },
                               [](Harness& h) { ASSERT_TRUE(h.tap("level.MuteMc.cls")); }},
                      HoldCase{"HomeDialog",
                               [](Harness& h) { ASSERT_TRUE(h.tap("level.HOME_BTN")); },
                               [](Harness& h) { ASSERT_TRUE(h.tap("level.HomeMc.hmeNoBtn")); }},
                      HoldCase{"Background", [](Harness& h) { h.flags().GAME_DEACTIVE = true; },
                               [](Harness& h) { h.flags().GAME_DEACTIVE = false; }},
                      HoldCase{"NoNetwork", [](Harness& h) { h.net.set(false); },
                               [](Harness& h) { h.net.set(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Fading the controls changes only how they look: their frames, visibility, handlers and
// the level's dump stay, and fading twice does not fade further.
TEST_F(LevelRunTest, FadedControlsKeepEverythingButTheirLook) {
    h.newGame();
    h.find("level.DownBtn")->setVisible(false);  // a hidden one fades as well, unseen
    const char* names[] = {"level.LeftBtn", "level.RightBtn", "level.DownBtn"};
    struct Seen {
        double alpha;
        bool visible;
        int handlers;
    };
    auto seen = [&](const char* n) {
        DisplayObject* o = h.find(n);
        return Seen{o->alpha(), o->visible(), o->handlerCount()};
    };
    std::vector<Seen> before;
    for (const char* n : names) before.push_back(seen(n));
    const Json dump = h.dump();
    for (int round = 0; round < 2; ++round) h.level->dimControls(true);
    for (size_t i = 0; i < std::size(names); ++i) {
        Seen now = seen(names[i]);
        EXPECT_DOUBLE_EQ(now.alpha, before[i].alpha * LevelBase::kDimmedAlpha) << names[i];
        EXPECT_EQ(now.visible, before[i].visible) << names[i];
        EXPECT_EQ(now.handlers, before[i].handlers) << names[i];
    }
    EXPECT_EQ(h.dump(), dump);
    h.level->dimControls(false);
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_DOUBLE_EQ(seen(names[i]).alpha, before[i].alpha) << names[i];
    EXPECT_EQ(h.dump(), dump);
    expectClean(h);
}

TEST_F(LevelRunTest, HintOpensTheWalkthroughWithoutHolding) {
    h.newGame();
    h.wait(1000);
    ASSERT_TRUE(h.tap("level.HINT_BTN"));
    EXPECT_FALSE(h.flags().HINT_PRESSED);
    EXPECT_EQ(h.browser.opened.size(), 1u);
    EXPECT_FALSE(h.find("level.watch_vid")->visible());
    h.wait(1000);
    EXPECT_EQ(h.st().Score, 14);
}

struct ClickCase {
    const char* name;
    const char* tap;
    bool clicksWhenMuted;
};

void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

class Clicks : public ::testing::TestWithParam<ClickCase> {};

// With effects off the HUD's own clicks are silent; the rate and hint buttons use the
// shell's click, which ignores the setting.
TEST_P(Clicks, EffectsSettingDecidesTheClick) {
    Harness h;
    h.newGame();
    ASSERT_TRUE(h.tap("level.MUTE_BTN"));
    ASSERT_TRUE(h.tap("level.MuteMc.e_snd"));
    EXPECT_TRUE(h.level->run().ef_mut);
    EXPECT_EQ(h.frameOf("level.MuteMc.e_snd"), 2);
    if (std::string(GetParam().tap) != "level.MuteMc.rateBtn") {
        ASSERT_TRUE(h.tap("level.MuteMc.cls"));
    }
    h.sounds.log.clear();
    ASSERT_TRUE(h.tap(GetParam().tap));
    EXPECT_EQ(h.sounds.count("Button"), GetParam().clicksWhenMuted ? 1 : 0);
    expectClean(h);
}

INSTANTIATE_TEST_SUITE_P(Buttons, Clicks,
                         ::testing::Values(ClickCase{"Mute", "level.MUTE_BTN", false},
                                           ClickCase{"Home", "level.HOME_BTN", false},
                                           ClickCase{"Rate", "level.MuteMc.rateBtn", true},
                                           ClickCase{"Hint", "level.HINT_BTN", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelRunTest, MusicOffStaysOffUntilSwitchedOn) {
    h.newGame();
    ASSERT_TRUE(h.tap("level.MUTE_BTN"));
    ASSERT_TRUE(h.tap("level.MuteMc.bg_snd"));
    EXPECT_EQ(h.frameOf("level.MuteMc.bg_snd"), 2);
    EXPECT_EQ(h.sounds.log.back(), "stopped");
    ASSERT_TRUE(h.tap("level.MuteMc.cls"));
    h.sounds.log.clear();
    // Scene change, home No, reconnection: no music.
    ASSERT_TRUE(h.tap("level.RightBtn"));
    ASSERT_TRUE(h.tap("level.HOME_BTN"));
    ASSERT_TRUE(h.tap("level.HomeMc.hmeNoBtn"));
    h.net.set(false);
    h.net.set(true);
    EXPECT_EQ(h.sounds.count("bgSound loop"), 0);
    ASSERT_TRUE(h.tap("level.MUTE_BTN"));
    ASSERT_TRUE(h.tap("level.MuteMc.bg_snd"));
    EXPECT_EQ(h.sounds.log.back(), "bgSound loop");
    EXPECT_EQ(h.frameOf("level.MuteMc.bg_snd"), 1);
}

TEST_F(LevelRunTest, NoNetworkHoldsAndShowsTheNoticeASecondLater) {
    h.newGame();
    h.net.set(false);
    EXPECT_TRUE(h.flags().gameInterPause);
    h.wait(900);
    EXPECT_EQ(h.find("level.popUp")->y(), -800);
    // Back within the second: the notice still comes and stays until the next change.
    h.net.set(true);
    EXPECT_FALSE(h.flags().gameInterPause);
    EXPECT_EQ(h.shell->count("destroyAd"), 1);
    EXPECT_EQ(h.shell->count("banner_new"), 1);
    h.wait(200);
    EXPECT_EQ(h.find("level.popUp")->y(), 0);
    EXPECT_TRUE(h.find("level.popUp")->visible());
    EXPECT_EQ(h.sounds.log.back(), "stopped");
    h.net.set(true);
    EXPECT_EQ(h.find("level.popUp")->y(), -800);
    // Its OK button quits the app.
    h.net.set(false);
    h.wait(1000);
    ASSERT_TRUE(h.tap("level.popUp.okBtn"));
    EXPECT_TRUE(h.rt->quitRequested());
}

TEST_F(LevelRunTest, NoNetworkOnTheStartPageShowsNothing) {
    h.net.set(false);
    h.wait(2000);
    EXPECT_FALSE(h.flags().gameInterPause);
    EXPECT_EQ(h.dump()["view"], "StartPage");
}

TEST_F(LevelRunTest, HomeYesSavesAndEndsTheController) {
    h.newGame();
    h.wait(2000);
    ASSERT_TRUE(h.tap("level.HOME_BTN"));
    ASSERT_TRUE(h.tap("level.HomeMc.hmeYesBtn"));
    const LocalStore& store = h.rt->store("Quorvel_01");
    EXPECT_FALSE(store.isEmpty());
    EXPECT_EQ(store.getInt("Score"), 14);
    EXPECT_EQ(h.shell->count("emptySlot 1"), 1);
    EXPECT_EQ(h.shell->count("screen a4"), 1);
    EXPECT_FALSE(h.flags().GAME_STARTED);
    EXPECT_FALSE(h.flags().HOME_PRESSED);
    h.wait(5000);
    EXPECT_EQ(h.level, nullptr);
    EXPECT_EQ(h.rt->clock().pendingDelays(), 0);
    EXPECT_EQ(h.rt->networkListeners(), 0u) << "its network listener went with it";
}

// A controller disposed while an item is in the air: the flight's end never comes, so the
// input lock the flight holds goes with the controller.
TEST_F(LevelRunTest, DisposedDuringAPickupFlightLeavesInputOn) {
    h.newGame();
    h.openZoom(1);
    press(h, 1, "clickmc");
    ASSERT_TRUE(h.tap(sub(h, 1) + ".obj1_0"));
    EXPECT_FALSE(h.rt->inputOn());
    h.level->dispose();
    EXPECT_TRUE(h.rt->inputOn());
    EXPECT_EQ(h.rt->tweens().running(), 0);
}

// Each controller listens to network changes once, however often its HUD is wired, and
// stops listening when it is disposed: controllers made one after another leave none behind.
TEST_F(LevelRunTest, ADisposedControllerLeavesNoNetworkListener) {
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        h.newGame();
        ASSERT_NO_FATAL_FAILURE(goScene(h, 2));
        ASSERT_NO_FATAL_FAILURE(goScene(h, 1));
        EXPECT_EQ(h.rt->networkListeners(), 1u);
        h.level->dispose();
        EXPECT_EQ(h.rt->networkListeners(), 0u);
        h.newController();
    }
    EXPECT_EQ(h.net.subs.size(), 1u);
}

}  // namespace
}  // namespace qv::test
