// Start-up, the screen flow, the loader's exits, level selection with unlocks and the game
// screen that hosts a level controller.
#include <gmock/gmock.h>

#include "tests/shell/support.h"

namespace qv::test {
namespace {

using ::testing::ElementsAre;

// Walks the shell from its start through the loader, the play page and the level select screen
// into a level, and checks each step by the current screen, the frames of named clips, the shell's
// flags and the order of log lines. Simulated time lets the delays be tested to the millisecond.
// start() comes first in each test, and settings or a different clip library must be prepared
// before it. Level controllers are followed through the fixture's records, which outlive them and
// tell whether each was disposed of and destroyed.
class ScreensTest : public ShellTest {};

TEST_F(ScreensTest, StartUpSetsTheStageAndRunsTheLoaderScriptAtTheNextFrame) {
    start();
    EXPECT_EQ(rt().scaleMode(), "exactFit");
    EXPECT_EQ(rt().align(), "TL");
    EXPECT_EQ(screen(), "a1");
    // The main clip stands still, so screens change through the shell's navigation and not by
    // playing on.
    EXPECT_FALSE(rt().mainClip()->isPlaying());
    EXPECT_FALSE(log_.has("trace createInterstitial"));  // nothing before the first frame
    wait(80);  // the loader's own "a1" binding runs one frame after the screen's
    EXPECT_TRUE(log_.has("trace createInterstitial"));
    EXPECT_EQ(clipAt("mainloadmc")->currentFrame(), 1);
    rt().activate();
    EXPECT_TRUE(services_->awake);
}

TEST_F(ScreensTest, PlayerGoesFromTheLoaderToTheLevelSelectScreen) {
    start();
    toPlayPage();
    EXPECT_TRUE(rt().inputOn());
    size_t m = log_.mark();
    ASSERT_TRUE(tap("rateBtn"));
    ASSERT_TRUE(tap("play_btn"));
    EXPECT_EQ(screen(), "a3");
    ASSERT_TRUE(tap("rateBtn"));
    ASSERT_TRUE(tap("PrivacyClip"));
    ASSERT_TRUE(tap("next_btns"));
    EXPECT_EQ(screen(), "a4");
    std::vector<std::string> flow;
    // Keeps the lines that begin with "sound" or "open-url", which includes "sounds stopped", and
    // drops traces and ad lines so that their number does not matter here.
    for (const auto& l : log_.since(m))
        if (l.rfind("sound", 0) == 0 || l.rfind("open-url", 0) == 0) flow.push_back(l);
    EXPECT_THAT(flow, ElementsAre("sound Button", "sound Button", "sound Button", "sound Button",
                                  "open-url https://quorvel.example/privacy", "sounds stopped",
                                  "sound Button"));
}

TEST_F(ScreensTest, LevelSelectArrivalRequestsAdsAndClearsTheRun) {
    start();
    toPlayPage();
    ASSERT_TRUE(tap("play_btn"));
    // Set by hand so that the check after the tap proves that arriving at level select clears it.
    shell().flags.GAME_STARTED = true;
    size_t m = log_.mark();
    ASSERT_TRUE(tap("next_btns"));
    EXPECT_FALSE(shell().flags.GAME_STARTED);
    EXPECT_TRUE(shell().GAME_ONCE);
    auto lines = log_.since(m);
    // Gives the index of the first matching line, so that the order of two requests can be
    // compared as numbers.
    auto at = [&](const std::string& s) {
        return std::find(lines.begin(), lines.end(), s) - lines.begin();
    };
    EXPECT_LT(at("trace rewardedVideo_load"), at("trace baneer"));
    EXPECT_LT(at("trace baneer"), at("trace createAdView"));
    for (int n = 1; n <= 3; ++n) {
        Clip* b = clipAt("L" + std::to_string(n));
        EXPECT_EQ(b->field("num"), n);
        EXPECT_TRUE(b->handCursor());
        // Frame 1 is an open level and frame 2 a locked one: after a start just level 1 is open.
        EXPECT_EQ(b->currentFrame(), n == 1 ? 1 : 2) << "L" << n;
    }
    // Ads load with a delay, so the banner and its loaded handler are checked 200 ms after the
    // request.
    wait(200);
    EXPECT_TRUE(log_.has("ad banner"));
    EXPECT_TRUE(log_.has("trace adView_loadedHandler"));
}

struct LoaderExit {
    const char* name;
    SimulatedAds::Mode mode;
    bool continuation;  // leaves 700 ms after "a3" (else at its own "a4")
    const char* shown;  // the ad line, or ""
};

class LoaderExitTest : public ShellTest, public ::testing::WithParamInterface<LoaderExit> {};

TEST_P(LoaderExitTest, LeavesForThePlayPageByWhicheverComesFirst) {
    const LoaderExit& c = GetParam();
    start(c.mode);
    Millis a2 = loaderReaches("a2");
    EXPECT_TRUE(shell().flags.onLoaderStart);
    EXPECT_FALSE(rt().inputOn());
    Millis a3 = loaderReaches("a3");
    EXPECT_GE(a2, 1000);
    if (c.continuation) {
        // At 699 ms the loader must still be there and at 700 ms it must be gone, which ties the
        // exit to the continuation and not to the clip's own end.
        wait(699);
        EXPECT_EQ(screen(), "a1");
        wait(1);
        EXPECT_EQ(screen(), "a2");
    } else {
        Millis a4 = 0;
        // Without a network no continuation is scheduled, so the test runs until the loader leaves
        // by itself and then measures the time since "a3".
        ASSERT_TRUE(runUntil([&] { return screen() != "a1"; }));
        a4 = now();
        EXPECT_GT(a4 - a3, 700);
        EXPECT_EQ(screen(), "a2");
        EXPECT_TRUE(log_.has("trace Ads not supported on this platform"));
    }
    EXPECT_TRUE(rt().inputOn());
    // The text in the table is tested just for being empty or not; the log line looked for is the
    // same in each row.
    EXPECT_EQ(log_.has("ad interstitial"), *c.shown != 0);
    // Whichever exit came first, the other must not fire later and navigate a second time.
    wait(2000);  // nothing of the loader comes back
    EXPECT_EQ(screen(), "a2");
}

// In the "nofill" row no ad is shown, yet the loader leaves after 700 ms all the same, because the
// continuation follows the request and not the ad.
INSTANTIATE_TEST_SUITE_P(
    Ads, LoaderExitTest,
    ::testing::Values(LoaderExit{"fill", SimulatedAds::Mode::Fill, true, "interstitial"},
                      LoaderExit{"nofill", SimulatedAds::Mode::NoFill, true, ""},
                      LoaderExit{"unsupported", SimulatedAds::Mode::Unsupported, false, ""}),
    [](const auto& i) { return std::string(i.param.name); });

struct UnlockCase {
    const char* name;
    int level;
    SimulatedAds::Mode mode;
    const char* video;  // what Yes shows: an ad line or a trace line
};

class UnlockTest : public ShellTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockTest, YesUnlocksThreeHundredMillisecondsLaterWithOrWithoutAVideo) {
    const UnlockCase& c = GetParam();
    start(c.mode);
    toLevelSelect();
    wait(200);  // the rewarded video has had time to load (with fill)
    std::string button = "L" + std::to_string(c.level);
    // The tap on a locked level opens the dialog instead of the level. The shell remembers the
    // number and the button, which tells it what to unlock on Yes.
    ASSERT_TRUE(tap(button));
    EXPECT_EQ(screen(), "a4");
    EXPECT_TRUE(dialogShown("level_ad"));
    EXPECT_EQ(shell().LEVEL_NUM(), c.level);
    EXPECT_EQ(shell().SELECT_CLIP(), find(button));
    size_t m = log_.mark();
    ASSERT_TRUE(tap("level_ad.levelYes"));
    EXPECT_FALSE(dialogShown("level_ad"));
    EXPECT_EQ(log_.countSince(m, c.video), 1u);
    // Input is locked from Yes until the unlock, so the player cannot start another level in
    // between.
    EXPECT_FALSE(rt().inputOn());
    // The button must still be locked at 299 ms and open at 300 ms.
    wait(299);
    EXPECT_EQ(clipAt(button)->currentFrame(), 2);
    EXPECT_FALSE(shell().LevelAdShow(c.level));
    wait(1);
    EXPECT_EQ(clipAt(button)->currentFrame(), 1);
    EXPECT_TRUE(shell().LevelAdShow(c.level));
    EXPECT_TRUE(rt().inputOn());
    EXPECT_EQ(screen(), "a4");  // the level does not start by itself
    ASSERT_TRUE(tap(button));
    EXPECT_EQ(screen(), "a5");

    // The next app start begins locked again.
    start(c.mode);
    // Unlocks last for one run of the app: after the second start the same button is back on frame
    // 2.
    toLevelSelect();
    EXPECT_EQ(clipAt(button)->currentFrame(), 2);
    EXPECT_FALSE(shell().LevelAdShow(c.level));
}

// The rows without fill expect "trace Not loaded" in place of the video but the same unlock, so a
// missing ad does not keep the player out.
INSTANTIATE_TEST_SUITE_P(
    Levels, UnlockTest,
    ::testing::Values(
        UnlockCase{"level2_fill", 2, SimulatedAds::Mode::Fill, "ad rewarded"},
        UnlockCase{"level3_fill", 3, SimulatedAds::Mode::Fill, "ad rewarded"},
        UnlockCase{"level2_nofill", 2, SimulatedAds::Mode::NoFill, "trace Not loaded"},
        UnlockCase{"level3_nofill", 3, SimulatedAds::Mode::NoFill, "trace Not loaded"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(ScreensTest, NoLeavesTheLevelLockedAndTheDialogOpensAgain) {
    start();
    toLevelSelect();
    ASSERT_TRUE(tap("L2"));
    ASSERT_TRUE(tap("level_ad.levelNo"));
    EXPECT_FALSE(dialogShown("level_ad"));
    wait(1000);
    EXPECT_EQ(clipAt("L2")->currentFrame(), 2);
    EXPECT_FALSE(shell().LevelAdShow(2));
    EXPECT_TRUE(rt().inputOn());
    ASSERT_TRUE(tap("L2"));
    EXPECT_TRUE(dialogShown("level_ad"));
    EXPECT_EQ(screen(), "a4");
}

TEST_F(ScreensTest, TheInputLockHoldsDuringTheUnlockDelay) {
    start();
    toLevelSelect();
    ASSERT_TRUE(tap("L3"));
    ASSERT_TRUE(tap("level_ad.levelYes"));
    EXPECT_FALSE(tap("L1"));  // nothing can be tapped for 300 ms
    EXPECT_EQ(screen(), "a4");
    wait(300);
    // Level 1 needs no unlock, so as soon as the lock is lifted a single tap enters it.
    EXPECT_TRUE(tap("L1"));
    EXPECT_EQ(screen(), "a5");
}

TEST_F(ScreensTest, EachEntryCreatesAFreshControllerAndLeavingDiscardsIt) {
    start();
    toLevelSelect();
    enterLevel(1);
    ASSERT_EQ(created(), 1u);
    EXPECT_EQ(shell().shellState()["active"], 1);
    EXPECT_EQ(shell().levelState()["n"], 1);
    EXPECT_EQ(clipAt("StartGameMc")->currentLabel(), "a1");
    EXPECT_NE(find("StartGameMc.MainGameMc1"), nullptr);

    // Home Yes empties the slot from the controller's own handler: it stops at once and is
    // destroyed once the event is over.
    level()->homeYes();
    EXPECT_TRUE(record(0)->disposed);
    // The handler that asked for this still runs inside the controller, and destroying the object
    // there would leave it working on freed memory. It is therefore marked disposed now and freed
    // later.
    EXPECT_TRUE(record(0)->alive);
    EXPECT_EQ(screen(), "a4");
    EXPECT_EQ(shell().shellState()["active"], 0);
    EXPECT_TRUE(shell().levelState().is_null());
    // Letting the clock run on for a moment gives the postponed destruction its chance to happen.
    wait(1);
    EXPECT_FALSE(record(0)->alive);

    enterLevel(1);
    // The second entry must build a new controller, with a record of its own at index 1, instead
    // of reusing the first.
    ASSERT_EQ(created(), 2u);
    EXPECT_TRUE(record(1)->alive);
    EXPECT_FALSE(record(1)->disposed);

    // Next Level: the controller empties its slot, then the shell goes to level select.
    shell().emptySlot(1);
    shell().Level_next();
    EXPECT_EQ(screen(), "a4");
    enterLevel(3);
    // The level number picks the label: level 3 shows "a3", as level 1 showed "a1" above.
    EXPECT_EQ(clipAt("StartGameMc")->currentLabel(), "a3");
    EXPECT_EQ(shell().Obj(3), shell().activeController());
}

// Five listed levels: three cards a page, arrows at the sides to the pages beside; every
// level past the first waits for its video, and each is hosted by its own number.
TEST_F(ScreensTest, MoreLevelsThanAPageHoldsAreShownAPageAtATime) {
    const Json card = Json::parse(R"({"frames": 2, "stops": [1, 2], "autoplay": false,
        "children": [{"rect": [204, 268], "fill": "#f6efe2", "name": "face"}]})");
    static std::shared_ptr<const Library> five =
        shellLibrary({{"LevelCard4", card}, {"LevelCard5", card}},
                     {{"Level1Main", {{"frames", 1}}},
                      {"Level2Main", {{"frames", 1}}},
                      {"Level3Main", {{"frames", 1}}},
                      {"Level4Main", {{"frames", 1}}},
                      {"Level5Main", {{"frames", 1}}}},
                     {1, 2, 3, 4, 5});
    lib_ = five;
    start();
    toLevelSelect();
    EXPECT_EQ(shell().selectPages(), 2);
    // What takes presses here: apart from each other and out of the banner's band.
    auto pressables = [&](const std::vector<std::string>& names) {
        const Rect band{400 - 320 / 0.75 / 2, 480 - 50 / 0.75, 320 / 0.75, 50 / 0.75};
        std::vector<Rect> seen;
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            DisplayObject* o = find(name);
            ASSERT_NE(o, nullptr);
            Rect b = o->stageBounds();
            EXPECT_GE(b.x, 0);
            EXPECT_LE(b.x + b.w, 800);
            EXPECT_TRUE(b.intersected(band).empty());
            for (const Rect& r : seen) EXPECT_TRUE(b.intersected(r).empty());
            seen.push_back(b);
        }
    };
    pressables({"L1", "L2", "L3", "select_next"});
    EXPECT_EQ(find("L1")->x(), 64);
    EXPECT_EQ(find("L3")->x(), 536);
    EXPECT_EQ(find("L4"), nullptr);
    EXPECT_EQ(find("select_prev"), nullptr);

    size_t m = log_.mark();
    ASSERT_TRUE(tap("select_next"));
    EXPECT_EQ(log_.countSince(m, "sound Button"), 1u);
    EXPECT_EQ(shell().selectPage(), 1);
    pressables({"L4", "L5", "select_prev"});
    EXPECT_EQ(find("L1"), nullptr);
    EXPECT_EQ(find("select_next"), nullptr);
    // The short page's cards stand centred where the full row does.
    EXPECT_EQ(find("L4")->x(), 182);
    EXPECT_EQ(find("L5")->x(), 418);
    EXPECT_EQ(clipAt("L5")->currentFrame(), 2);

    // Level 5 unlocks by its video as levels 2 and 3 do, and enters on its own number.
    enterLevel(5);
    EXPECT_NE(find("StartGameMc.MainGameMc5"), nullptr);
    EXPECT_EQ(shell().Obj(5), shell().activeController());
    const Json dump = shell().shellState();
    EXPECT_EQ(dump["LevelAdShow5"], true);
    EXPECT_EQ(dump["LevelAdShow4"], false);
    EXPECT_EQ(dump["GAME_LEVEL5_END"], false);
    EXPECT_EQ(dump["active"], 5);
    EXPECT_FALSE(dump.contains("LevelAdShow1"));

    // Back on the select screen: the page it was left on, its cards placed once.
    level()->homeYes();
    EXPECT_EQ(screen(), "a4");
    EXPECT_EQ(clipAt("L5")->currentFrame(), 1);
    int cards = 0;
    for (const auto& c : rt().mainClip()->children()) cards += c->name() == "L5";
    EXPECT_EQ(cards, 1);
    ASSERT_TRUE(tap("select_prev"));
    pressables({"L1", "L2", "L3", "select_next"});
}

// A level number the list does not name is refused everywhere, never taken for another.
TEST_F(ScreensTest, ALevelTheListDoesNotNameIsRefused) {
    ShellFlags f;
    f.listLevels({1, 2, 3});
    for (int n : {0, 4, 99, -1}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(f.setLevelEnd(n, true));
        EXPECT_FALSE(f.levelEnd(n));
    }
    EXPECT_TRUE(f.setLevelEnd(2, true));
    EXPECT_EQ(f.levelEnds(), (std::map<int, bool>{{1, false}, {2, true}, {3, false}}));

    start();
    toLevelSelect();
    EXPECT_EQ(shell().Obj(4), nullptr);
    EXPECT_FALSE(shell().LevelAdShow(4));
    shell().levelEscaped(4, 100);
    EXPECT_TRUE(rt().store(MainClass::kEscapedStore).isEmpty());
    // A card that names a level past the list leads nowhere.
    Clip* card = clipAt("L3");
    ASSERT_NE(card, nullptr);
    card->setField("num", 7);
    size_t m = log_.mark();
    shell().SELECT_LEVEL_FUN(card);
    EXPECT_EQ(screen(), "a4");
    EXPECT_EQ(shell().LEVEL_NUM(), 0);
    EXPECT_FALSE(dialogShown("level_ad"));
    EXPECT_EQ(log_.since(m), std::vector<std::string>{});
}

TEST_F(ScreensTest, ALevelNotBuiltInShowsItsPlaceholderWithAWayBack) {
    // A binary without level 3: its clip is a placeholder whose only child is the way back.
    static std::shared_ptr<const Library> placeholders =
        shellLibrary(Json::object(), {{"Level1Main", {{"frames", 1}}},
                                      {"Level2Main", {{"frames", 1}}},
                                      {"Level3Main",
                                       {{"frames", 1},
                                        {"children", Json::array({{{"rect", {160, 56}},
                                                                   {"name", "backBtn"},
                                                                   {"x", 320},
                                                                   {"y", 290},
                                                                   {"fill", "#34406a"}}})}}}});
    lib_ = placeholders;
    start(SimulatedAds::Mode::Fill, {}, false);
    toLevelSelect();
    ASSERT_TRUE(tap("L3"));
    ASSERT_TRUE(tap("level_ad.levelYes"));
    wait(300);
    ASSERT_TRUE(tap("L3"));
    wait(40);
    EXPECT_EQ(shell().activeController(), nullptr);
    ASSERT_TRUE(tap("StartGameMc.MainGameMc3.backBtn"));
    EXPECT_EQ(screen(), "a4");
}

// The level's controls fade once the input lock has held them past half a second, and come
// back when it ends; a lock that ends sooner, or one taken again while held, changes nothing.
TEST_F(ScreensTest, ALongInputLockFadesTheLevelsControlsUntilItEnds) {
    start();
    toLevelSelect();
    enterLevel(1);
    const auto& dims = record(0)->dims;
    const Millis t0 = now();
    shell().Main_DisabledFunc();
    wait(300);
    shell().Main_EnabledFunc();  // a short lock: a tween, a glow
    wait(1000);
    EXPECT_TRUE(dims.empty());
    EXPECT_TRUE(rt().inputOn());

    shell().Main_DisabledFunc();
    const Millis t1 = now();
    wait(200);
    shell().Main_DisabledFunc();  // taken again: the wait runs from the first
    wait(299);
    EXPECT_TRUE(dims.empty());
    wait(1);
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_EQ(dims[0], std::make_pair(t1 + MainClass::kDimAfterMs, true));
    wait(3000);
    EXPECT_EQ(dims.size(), 1u);
    shell().Main_EnabledFunc();
    ASSERT_EQ(dims.size(), 2u);
    EXPECT_EQ(dims[1], std::make_pair(now(), false));
    shell().Main_EnabledFunc();  // already on: nothing more
    EXPECT_EQ(dims.size(), 2u);
    EXPECT_GT(t1, t0);
}

// An escaped room's card shows its best score, kept in a store of its own; a lower score
// later keeps the best, and content that is not a table of scores is kept aside.
TEST_F(ScreensTest, EscapedRoomsShowTheirBestScoreOnTheLevelSelectScreen) {
    start();
    shell().levelEscaped(1, 350);
    shell().levelEscaped(1, 210);
    shell().levelEscaped(3, 0);
    toLevelSelect();
    auto mark = [&](int n) -> std::string {
        Clip* card = clipAt("L" + std::to_string(n));
        DisplayObject* m = card ? card->child("escaped") : nullptr;
        DisplayObject* best = m && m->asClip() ? m->asClip()->child("best") : nullptr;
        auto* t = best ? dynamic_cast<TextField*>(best) : nullptr;
        return t ? t->text() : "";
    };
    EXPECT_EQ(mark(1), "Escaped - best 350");
    EXPECT_EQ(mark(2), "");
    EXPECT_EQ(mark(3), "Escaped - best 0");
    const Json kept = rt().store(MainClass::kEscapedStore).data();
    EXPECT_EQ(kept, (Json{{"best1", 350}, {"best3", 0}}));
    EXPECT_TRUE(rt().store("Quorvel_01").isEmpty());
    // Shown again, the cards carry one mark each.
    shell().LEVEL_SELECT_PAGE_FUN();
    EXPECT_EQ(clipAt("L1")->children().size(), 6u);

    for (Json bad : {Json{{"best1", "lots"}}, Json{{"best1", -5}}, Json{{"best9", 10}}}) {
        SCOPED_TRACE(bad.dump());
        LocalStore& s = rt().store(MainClass::kEscapedStore);
        s.clear();
        for (const auto& [k, v] : bad.items()) s.set(k, v);
        EXPECT_EQ(shell().bestScore(1), std::nullopt);
        EXPECT_TRUE(s.isEmpty());
        shell().levelEscaped(2, 70);  // the next escape starts a fresh table
        EXPECT_EQ(shell().bestScore(2), 70);
    }
}

// A notice sits below the top row of controls, except on the level select, whose title and
// cards fill the top: there it covers the note below the cards and nothing pressable.
TEST_F(ScreensTest, ANoticeOnTheLevelSelectCoversNeitherTheTitleNorACard) {
    start();
    auto notice = [&]() -> Rect {
        rt().showNotice("notice.save_failed", "Progress could not be saved: the disk is full");
        DisplayObject* n = rt().root().child("notice");
        return n ? n->stageBounds() : Rect{};
    };
    toPlayPage();
    EXPECT_EQ(notice().y, 58);
    toLevelSelect();
    const Rect at = notice();
    ASSERT_FALSE(at.empty());
    EXPECT_GE(at.y, 80) << "below the title";
    EXPECT_LE(at.y + at.h, 420) << "clear of the banner's band";
    for (const char* card : {"L1", "L2", "L3"}) {
        SCOPED_TRACE(card);
        ASSERT_NE(find(card), nullptr);
        EXPECT_TRUE(at.intersected(find(card)->stageBounds()).empty());
    }
    EXPECT_FALSE(at.intersected(find("select_note")->stageBounds()).empty());
}

TEST_F(ScreensTest, TheHintOpensTheWalkthroughOfTheChosenLevelOnce) {
    Settings s;
    // The list is indexed by the level number itself, so level 2 reads entry 2.
    s.WalkIdArr[2] = "https://example.org/two";
    start(SimulatedAds::Mode::Fill, s);
    toLevelSelect();
    enterLevel(2);
    shell().HINT_CHECK_FUN();  // not asked for: nothing
    EXPECT_FALSE(log_.has("open-url https://example.org/two"));
    // The flag is a request used up by one call: the check opens the page and clears it, so a
    // later call would do nothing.
    shell().flags.HINT_PRESSED = true;
    shell().HINT_CHECK_FUN();
    EXPECT_FALSE(shell().flags.HINT_PRESSED);
    EXPECT_EQ(log_.count("open-url https://example.org/two"), 1u);
}

TEST_F(ScreensTest, LoadpanRestsOnItsFirstLabelAndItsLabelsDriveTheInputLock) {
    start();
    toLevelSelect();
    enterLevel(1);
    Clip* lp = clipAt("Loadpan_mc");
    EXPECT_EQ(lp->currentLabel(), "a1");
    // The clip must rest on "a1" and not play on, since reaching "a2" would lock the input during
    // a level.
    wait(400);
    EXPECT_EQ(lp->currentLabel(), "a1");
    // The labels act as a sequence: "a2" locks the input, "a3" releases it and "a4" sends the clip
    // back to rest on "a1".
    lp->gotoAndStop("a2");
    EXPECT_FALSE(rt().inputOn());
    lp->gotoAndStop("a3");
    EXPECT_TRUE(rt().inputOn());
    lp->gotoAndStop("a4");
    EXPECT_EQ(lp->currentLabel(), "a1");
}

TEST_F(ScreensTest, TheStateDumpNamesEveryFlag) {
    start();
    Json j = shell().shellState();
    for (const char* k :
         {"GAME_STARTED",    "HINT_PRESSED",   "HOME_PRESSED",    "MUTE_PRESSED",
          "GAME_DEACTIVE",   "gameInterPause", "GAME_LEVEL1_END", "GAME_LEVEL2_END",
          "GAME_LEVEL3_END", "LevelCompletbg", "FinalAdShow",     "ExitAdShow",
          "BackPressed",     "isBackground",   "onLoaderStart",   "OnLoaderComplete",
          "LoadOnce",        "OnAdComplete",   "addisposed",      "LevelAdShow2",
          "LevelAdShow3",    "GAME_ONCE"}) {
        // The flag's name is added to the message, because the line is the same for each pass of
        // the loop.
        ASSERT_TRUE(j.contains(k)) << k;
        EXPECT_EQ(j[k], false) << k;
    }
    EXPECT_EQ(j["LEVEL_NUM"], 0);
    EXPECT_EQ(j["active"], 0);
    // 22 flags plus LEVEL_NUM and active make 24. A flag added to the dump fails here until it is
    // listed above, which keeps the list complete.
    EXPECT_EQ(j.size(), 24u);
}

}  // namespace
}  // namespace qv::test
