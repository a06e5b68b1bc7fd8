// The ads: set-up, the banner, interstitials, the rewarded video and the level-complete
// interlude with its continuations.
#include "tests/shell/support.h"

namespace qv::test {
namespace {

// The game's own shell clips with a short `ins`: its "a4" comes 240 ms after its "a3", so
// before the 700 ms continuation (the game's takes 1400 ms). The level clips are empty
// stand-ins; the levels here are fakes.
std::shared_ptr<const Library> shortInterludeLibrary() {
    static std::shared_ptr<const Library> lib = shellLibrary({{"InterludeAnim", Json::parse(R"({
            "frames": 12, "labels": {"a1": 1, "a2": 2, "a3": 6, "a4": 12},
            "stops": [1], "autoplay": false,
            "children": [{"name": "shade", "rect": [800, 480], "frames": [2, 12]}]})")}},
                                                             {{"Level1Main", {{"frames", 1}}},
                                                              {"Level2Main", {{"frames", 1}}},
                                                              {"Level3Main", {{"frames", 1}}}});
    return lib;
}

class AdsTest : public ShellTest {
  protected:
    Clip* ins() { return clipAt("nMc.ins"); }
    // Time at which the interlude's `ins` arrives on `label`.
    Millis insReaches(const std::string& label) {
        bool ok = runUntil([&] { return ins() && ins()->currentLabel() == label; });
        EXPECT_TRUE(ok) << "the interlude never reached " << label;
        return now();
    }
    // What the final page leaves, to compare its showings.
    Json finalPage() {
        Clip* m = shell().ADSCLIP();
        return {{"screen", screen()},
                {"nMc", m ? m->currentLabel() : "none"},
                {"ins", shell().ADS_SUBCLIP() != nullptr},
                {"input", rt().inputOn()},
                {"GAME_LEVEL1_END", shell().flags.levelEnd(1)},
                {"LevelCompletbg", shell().flags.LevelCompletbg},
                {"GAME_STARTED", shell().flags.GAME_STARTED},
                {"controller", shell().Obj(1) != nullptr},
                {"exit dialog", dialogShown("ext_level")}};
    }
    void toGame(Mode mode = Mode::Fill) {
        start(mode);
        toLevelSelect();
        enterLevel(1);
        level()->startRun();
        wait(300);
    }
};

// One way of having no ads: the ad double reports no support, the setting turns ads off, or the
// setting names a network the set-up does not know.
struct Availability {
    const char* name;
    SimulatedAds::Mode mode;
    const char* network;
    const char* line;  // the set-up's trace line
};

class AvailabilityTest : public AdsTest, public ::testing::WithParamInterface<Availability> {};

TEST_P(AvailabilityTest, WithoutAdsOnlyTraceLinesAreWrittenAndTheAppGoesOn) {
    const Availability& c = GetParam();
    Settings s;
    s.adNetwork = c.network;
    start(c.mode, s);
    EXPECT_TRUE(log_.has(std::string("trace ") + c.line));
    toLevelSelect();
    EXPECT_TRUE(log_.has("trace baneer"));
    EXPECT_TRUE(log_.has("trace createAdView"));
    EXPECT_FALSE(log_.has("trace FAILED TO CREATE ADVIEW"));
    ASSERT_TRUE(tap("L2"));
    ASSERT_TRUE(tap("level_ad.levelYes"));
    wait(300);
    EXPECT_TRUE(shell().LevelAdShow(2));
    for (const auto& l : log_.lines) EXPECT_NE(l.rfind("ad ", 0), 0u) << l;
    EXPECT_FALSE(shell().setupComplete());
}

// The names use underscores because gtest accepts only letters, digits and underscores in a
// parameter name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AvailabilityTest,
    ::testing::Values(Availability{"device", SimulatedAds::Mode::Unsupported, "simulated",
                                   "Ads not supported on this platform"},
                      Availability{"setting_none", SimulatedAds::Mode::Fill, "none",
                                   "Ads not supported on this platform"},
                      Availability{"platform", SimulatedAds::Mode::Fill, "elsewhere",
                                   "Ad network platform not supported: elsewhere"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(AdsTest, SetUpCompletionLoadsAnInterstitialAndARewardedVideo) {
    start(Mode::Fill);
    // The set-up completes 50 ms after the start, so the check sits on both sides of that moment:
    // still open at 49, complete at 50.
    wait(49);
    EXPECT_FALSE(shell().setupComplete());
    wait(1);
    EXPECT_TRUE(shell().setupComplete());
    auto lines = log_.since(0);
    // Gives a line's position in the log. A line that is absent gets the log's length, so a
    // missing createInterstitial fails the comparison below.
    auto at = [&](const std::string& s) {
        return std::find(lines.begin(), lines.end(), s) - lines.begin();
    };
    EXPECT_LT(at("trace createInterstitial"), at("trace rewardedVideo_load"));
    wait(200);  // the loader asked again at its "a1", which restarts the load
    EXPECT_TRUE(log_.has("trace interstitial loaded and ready to display"));
    EXPECT_TRUE(log_.has("trace loaded"));  // the rewarded video
}

// With no fill, both full-screen kinds report code 3 soon after the set-up. The banner's error
// comes later, because its request waits for the level select page.
TEST_F(AdsTest, ErrorEventsOnlyWriteTraceLines) {
    start(Mode::NoFill);
    wait(200);
    EXPECT_TRUE(log_.has("trace interstitial_errorHandler: 3"));
    EXPECT_TRUE(log_.has("trace error::3::no fill"));
    toLevelSelect();
    wait(200);
    EXPECT_TRUE(log_.has("trace adView_errorHandler: 3"));
    EXPECT_FALSE(log_.has("ad banner"));
}

TEST_F(AdsTest, TheRewardedVideoTracesItsEvents) {
    start(Mode::Fill);
    toLevelSelect();
    // Leaves time for the rewarded video to load, so that Yes has something to show.
    wait(200);
    ASSERT_TRUE(tap("L3"));
    // Marked before the tap, so the lines compared are those the tap itself causes.
    size_t m = log_.mark();
    ASSERT_TRUE(tap("level_ad.levelYes"));
    auto v = log_.since(m);
    std::vector<std::string> want{"ad rewarded", "trace shown", "trace reward::1[unlock]",
                                  "trace dismissed"};
    // The first four lines are compared in order, with the reward ahead of the dismissal; what the
    // unlock logs afterwards is left open.
    EXPECT_EQ(std::vector<std::string>(v.begin(), v.begin() + 4), want);
}

// Leaving a level twice leads back to level select, but neither return asks for a banner: the
// trace line counts requests and "ad banner" counts showings, and both stay at 1.
TEST_F(AdsTest, TheBannerIsRequestedOnTheFirstVisitOnly) {
    start(Mode::Fill);
    toLevelSelect();
    wait(200);
    EXPECT_TRUE(ads_->sim->bannerShowing());
    enterLevel(1);
    level()->homeYes();
    enterLevel(1);
    level()->homeYes();
    EXPECT_EQ(log_.count("trace baneer"), 1u);
    EXPECT_EQ(log_.count("ad banner"), 1u);
}

TEST_F(AdsTest, KeysRemoveTheBannerAndNoBringsItBack) {
    start(Mode::Fill);
    toLevelSelect();
    wait(200);
    key(Key::Back);
    EXPECT_FALSE(ads_->sim->bannerShowing());
    ASSERT_TRUE(tap("ext_level.exNo"));
    wait(200);
    EXPECT_TRUE(ads_->sim->bannerShowing());
    // One request came from the first visit and one from No, so this path is not bound by the
    // first-visit rule.
    EXPECT_EQ(log_.count("trace baneer"), 2u);
}

TEST_F(AdsTest, ABannerRequestedBeforeTheSetUpCompletesNeverComes) {
    ads_ = std::make_unique<TestAds>();
    // Keeps back the report that the set-up is complete until heldInitialised() delivers it.
    ads_->holdInitialised = true;
    start(Mode::Fill);
    toLevelSelect();
    // Delivered after level select has asked for its banner. That order is the point of the test:
    // the late completion does not replay the earlier request.
    ads_->heldInitialised();
    wait(500);
    EXPECT_FALSE(ads_->sim->bannerShowing());
    // The request did reach createAdView once and was not repeated, so the missing banner is not
    // due to a missing request.
    EXPECT_EQ(log_.count("trace createAdView"), 1u);
    // The next request (exit dialog No) shows it.
    key(Key::Back);
    ASSERT_TRUE(tap("ext_level.exNo"));
    wait(200);
    EXPECT_TRUE(ads_->sim->bannerShowing());
}

TEST_F(AdsTest, NoBannerViewMeansATraceLineAndNoBanner) {
    ads_ = std::make_unique<TestAds>();
    ads_->nullBanner = true;
    start(Mode::Fill);
    toLevelSelect();
    auto v = log_.since(0);
    auto it = std::find(v.begin(), v.end(), "trace createAdView");
    ASSERT_NE(it, v.end());
    // The failure must be the very next line, which ties it to this creation attempt.
    EXPECT_EQ(*(it + 1), "trace FAILED TO CREATE ADVIEW");
    key(Key::Back);  // destroying no banner is harmless
    EXPECT_TRUE(dialogShown("ext_level"));
}

TEST_F(AdsTest, DisposingAndTheLoaderEndRequestAFreshInterstitial) {
    start(Mode::Unsupported);  // the loader ends at its own "a4"
    loaderReaches("a3");
    // Marked at "a3", so the loader's earlier requests stay out of the exact comparison below.
    size_t m = log_.mark();
    ASSERT_TRUE(runUntil([&] { return screen() == "a2"; }));
    // loader "a4": dispose; the play page disposes again; InterstitialAdFun asks twice
    std::vector<std::string> want{"trace dispose", "trace dispose", "trace createInterstitial",
                                  "trace createInterstitial"};
    EXPECT_EQ(log_.since(m), want);
    // Both flags end clear because a fresh request followed the disposals. A disposal with no
    // request after it leaves addisposed set, as AskAgainTest shows.
    EXPECT_FALSE(shell().flags.OnAdComplete);
    EXPECT_FALSE(shell().flags.addisposed);
}

struct InterludeCase {
    const char* name;
    SimulatedAds::Mode mode;
    bool continuation;  // the final page 700 ms after "a3" (else at "a4")
};

class InterludeTest : public AdsTest, public ::testing::WithParamInterface<InterludeCase> {};

TEST_P(InterludeTest, TheFinalPageFollowsTheInterstitialOrTheInterludesEnd) {
    const InterludeCase& c = GetParam();
    toGame(c.mode);
    size_t m = log_.mark();
    level()->exitSequence();
    EXPECT_TRUE(shell().flags.FinalAdShow);
    EXPECT_FALSE(rt().inputOn());
    EXPECT_TRUE(find("nMc")->visible());
    Millis a3 = insReaches("a3");
    ASSERT_TRUE(runUntil([&] { return record(0)->finals > 0; }, 3000));
    Millis final = now();
    if (c.continuation) {
        EXPECT_EQ(final - a3, 700);
        EXPECT_EQ(log_.countSince(m, "ad interstitial"), c.mode == Mode::Fill ? 1u : 0u);
    } else {
        EXPECT_GT(final - a3, 700);
    }
    EXPECT_EQ(record(0)->removes, 1);
    // FINAL_PAGE_FUN finds the interlude put back on "a1"; the continuation has also hidden it.
    ASSERT_EQ(record(0)->atFinal.size(), 1u);
    EXPECT_EQ(record(0)->atFinal[0].label, "a1");
    if (c.continuation) {
        EXPECT_FALSE(record(0)->atFinal[0].visible);
    }
    EXPECT_EQ(clipAt("nMc")->currentLabel(), "a1");
    EXPECT_EQ(ins(), nullptr);
    // Whichever way the interlude ended, FinalAdShow is clear after it.
    EXPECT_FALSE(shell().flags.FinalAdShow);
    EXPECT_TRUE(shell().flags.levelEnd(1));
    EXPECT_TRUE(rt().inputOn());
    wait(3000);  // nothing of the interlude comes back
    EXPECT_EQ(record(0)->finals, 1);
    EXPECT_EQ(record(0)->removes, 1);
    auto v = log_.since(m);
    auto at = [&](const std::string& s) { return std::find(v.begin(), v.end(), s) - v.begin(); };
    EXPECT_LT(at("level REMOVE_LIST"), at("level FINAL_PAGE_FUN"));
}

// Filled and unfilled requests share the continuation; an unsupported platform is the row that
// falls back on the interlude's own end.
INSTANTIATE_TEST_SUITE_P(
    Ads, InterludeTest,
    ::testing::Values(InterludeCase{"fill", SimulatedAds::Mode::Fill, true},
                      InterludeCase{"nofill", SimulatedAds::Mode::NoFill, true},
                      InterludeCase{"unsupported", SimulatedAds::Mode::Unsupported, false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(AdsTest, TheInterludeFreezesInTheBackgroundAndResumesOnReturn) {
    toGame();
    level()->exitSequence();
    wait(200);
    rt().deactivate();
    int frame = ins()->currentFrame();
    // Long enough for the whole interlude and the continuation to have run, so an unchanged frame
    // and no final page show that both were held.
    wait(3000);
    EXPECT_EQ(ins()->currentFrame(), frame);
    EXPECT_EQ(record(0)->finals, 0);
    size_t m = log_.mark();
    rt().activate();
    EXPECT_EQ(log_.countSince(m, "trace createInterstitial"), 0u);  // not inside the interlude
    Millis a3 = insReaches("a3");
    ASSERT_TRUE(runUntil([&] { return record(0)->finals > 0; }, 3000));
    // After the return the usual path is followed in full: "a3" is accepted and the page comes by
    // the timer.
    EXPECT_EQ(now() - a3, 700);
}

// The counterpart of the frozen case. An interlude started while the app is away does run, but at
// "a3" no ad is shown and no continuation is set, so the page waits for "a4".
TEST_F(AdsTest, AnInterludeReachingItsThirdLabelInTheBackgroundGoesOnToItsEnd) {
    toGame();
    rt().deactivate();  // before the interlude starts, so nothing is frozen
    size_t m = log_.mark();
    level()->exitSequence();
    Millis a3 = insReaches("a3");
    ASSERT_TRUE(runUntil([&] { return record(0)->finals > 0; }, 3000));
    EXPECT_GT(now() - a3, 700);  // at its own "a4"
    EXPECT_EQ(log_.countSince(m, "ad interstitial"), 0u);
    // One removal shows that "a4" was the sole way to the final page here.
    EXPECT_EQ(record(0)->removes, 1);
}

TEST_F(AdsTest, TheExitDialogDuringTheInterludeOpensAtOnceAndFreezesIt) {
    toGame();
    level()->exitSequence();
    wait(200);
    size_t m = log_.mark();
    key(Key::Back);
    EXPECT_TRUE(dialogShown("ext_level"));
    // "trace here" marks the path that asks for an interstitial before the dialog. During the
    // closing sequence that path is passed over and the dialog opens at once.
    EXPECT_EQ(log_.countSince(m, "trace here"), 0u);
    int frame = ins()->currentFrame();
    wait(2000);
    EXPECT_EQ(ins()->currentFrame(), frame);
    ASSERT_TRUE(tap("ext_level.exNo"));
    // One 40 ms frame is enough to show that the clip moves again.
    wait(40);
    EXPECT_GT(ins()->currentFrame(), frame);
    ASSERT_TRUE(runUntil([&] { return record(0)->finals > 0; }, 3000));
}

TEST_F(AdsTest, ExitAdShowLeftSetOpensTheExitDialogWithTheNextAcceptedRequest) {
    toGame();
    key(Key::Back);
    // In a running level the dialog waits 700 ms, the same delay as the interlude's continuation.
    wait(700);
    ASSERT_TRUE(dialogShown("ext_level"));
    key(Key::Back);  // refused: the dialog is up
    // The refused key press still leaves its flag set, and No does not clear it. The leftover is
    // what the next accepted request picks up.
    EXPECT_TRUE(shell().flags.ExitAdShow);
    ASSERT_TRUE(tap("ext_level.exNo"));
    EXPECT_TRUE(shell().flags.ExitAdShow);
    EXPECT_FALSE(dialogShown("ext_level"));
    level()->exitSequence();
    Millis a3 = insReaches("a3");
    // Cleared when the request at "a3" is accepted, although the dialog it stands for opens with
    // the continuation.
    EXPECT_FALSE(shell().flags.ExitAdShow);
    // Stops 1 ms short of the continuation, so the next wait shows the final page and the dialog
    // arriving together at exactly 700.
    wait(699);
    EXPECT_FALSE(dialogShown("ext_level"));
    wait(1);
    EXPECT_EQ(now() - a3, 700);
    EXPECT_EQ(record(0)->finals, 1);
    EXPECT_TRUE(dialogShown("ext_level"));
}

TEST_F(AdsTest, AnInterludeEndingBeforeTheContinuationShowsTheFinalPageAgainAlike) {
    lib_ = shortInterludeLibrary();
    toGame();
    size_t m = log_.mark();
    level()->exitSequence();
    Millis a3 = insReaches("a3");
    EXPECT_EQ(log_.countSince(m, "ad interstitial"), 1u);
    // ins "a4" first: the final page
    ASSERT_TRUE(runUntil([&] { return record(0)->finals > 0; }, 699));
    EXPECT_EQ(record(0)->removes, 1);
    EXPECT_FALSE(shell().flags.FinalAdShow);  // the continuation still comes, below
    Json first = finalPage();
    EXPECT_EQ(first["nMc"], "a1");
    EXPECT_EQ(first["ins"], false);
    EXPECT_EQ(first["input"], true);
    EXPECT_EQ(first["GAME_LEVEL1_END"], true);
    wait(a3 + 699 - now());
    EXPECT_EQ(record(0)->finals, 1);
    // then the continuation: REMOVE_LIST and FINAL_PAGE_FUN once more, the same page
    wait(1);
    EXPECT_EQ(record(0)->removes, 2);
    EXPECT_EQ(record(0)->finals, 2);
    EXPECT_EQ(finalPage(), first);
    EXPECT_FALSE(shell().flags.FinalAdShow);
    EXPECT_EQ(created(), 1u);
    ASSERT_EQ(record(0)->atFinal.size(), 2u);
    EXPECT_EQ(record(0)->atFinal[1].label, "a1");
    EXPECT_FALSE(record(0)->atFinal[1].visible);  // the continuation hid nMc first
    std::vector<std::string> calls;
    for (const auto& l : log_.since(m))
        if (l.rfind("level ", 0) == 0) calls.push_back(l);
    EXPECT_EQ(calls, (std::vector<std::string>{"level REMOVE_LIST", "level FINAL_PAGE_FUN",
                                               "level REMOVE_LIST", "level FINAL_PAGE_FUN"}));
    wait(3000);
    EXPECT_EQ(record(0)->finals, 2);
    EXPECT_EQ(log_.countSince(m, "ad interstitial"), 1u);
}

// Covers the ways an interlude can reach its own "a4": its clip is short, the app is away at "a3",
// or the platform has no ads.
struct RefreshCase {
    const char* name;
    SimulatedAds::Mode mode;
    bool shortIns;  // "a4" before the continuation
    bool awayAtA3;  // the app is in the background when "a3" comes, so nothing is requested
    bool reaches;   // the extension is asked for an interstitial
};

class RefreshTest : public AdsTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(RefreshTest, TheInterludesEndRequestsAFreshInterstitial) {
    const RefreshCase& c = GetParam();
    if (c.shortIns) lib_ = shortInterludeLibrary();
    toGame(c.mode);
    // Done before exitSequence, since going to the background during the interlude would freeze it
    // instead.
    if (c.awayAtA3) rt().deactivate();
    level()->exitSequence();
    insReaches("a3");
    // Taken at "a3", so the interstitial prepared earlier in the game is not counted as the fresh
    // one.
    int made = ads_->interstitialsMade;
    size_t m = log_.mark();
    ASSERT_TRUE(runUntil([&] { return record(0)->finals > 0; }, 3000));
    // ins "a4": the final page (which disposes), then InterstitialAdFun asks twice.
    auto v = log_.since(m);
    auto from = std::find(v.begin(), v.end(), "level REMOVE_LIST");
    ASSERT_NE(from, v.end());
    std::vector<std::string> want{"level REMOVE_LIST", "level FINAL_PAGE_FUN", "trace dispose",
                                  "trace createInterstitial", "trace createInterstitial"};
    // Compares everything from the removal to the end of the log, so an extra request or a second
    // disposal would fail. The lines are already there because they are written in the same step
    // as the final page.
    EXPECT_EQ(std::vector<std::string>(from, v.end()), want);
    EXPECT_FALSE(shell().flags.OnAdComplete);
    EXPECT_FALSE(shell().flags.addisposed);
    EXPECT_TRUE(rt().inputOn());
    // Two requests are traced but one interstitial is made, so the second ask does not create
    // another. Without support the traces appear and the count stays 0 for the whole run.
    EXPECT_EQ(ads_->interstitialsMade, c.reaches ? made + 1 : 0);
    // Gives the fresh interstitial time to load, so its "loaded" line can be looked for.
    wait(150);
    EXPECT_EQ(log_.countSince(m, "trace interstitial loaded and ready to display") > 0, c.reaches);
    if (!c.reaches) {
        for (const auto& l : log_.lines) EXPECT_NE(l.rfind("ad ", 0), 0u) << l;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ads, RefreshTest,
    ::testing::Values(RefreshCase{"short_ins", SimulatedAds::Mode::Fill, true, false, true},
                      RefreshCase{"away_at_a3", SimulatedAds::Mode::Fill, false, true, true},
                      RefreshCase{"unsupported", SimulatedAds::Mode::Unsupported, false, false,
                                  false}),
    [](const auto& i) { return std::string(i.param.name); });

// Where the game screen stands when exit No or the return from the background comes.
enum class Stage { Outside, Interlude, InterludeOnly, FinalPage };

struct AskAgainCase {
    const char* name;
    Stage stage;
    bool viaDialog;  // exit No (else the return from the background)
    bool asks;       // the disposed interstitial is requested again
};

class AskAgainTest : public AdsTest, public ::testing::WithParamInterface<AskAgainCase> {};

// Leaves the closing sequence through the dialog or the background and checks whether coming back
// asks for the disposed interstitial. The flag addisposed is the evidence: a new request clears
// it, and holding back leaves it set.
TEST_P(AskAgainTest, TheClosingSequenceKeepsTheDisposedInterstitialUnrequested) {
    const AskAgainCase& c = GetParam();
    toGame();
    bool interlude = c.stage == Stage::Interlude || c.stage == Stage::InterludeOnly;
    if (c.stage != Stage::Outside) level()->exitSequence();
    // Puts the interlude in progress but short of "a3", which the interlude rows still wait for at
    // the end.
    wait(200);
    // The interlude running alone (nMc on "a2") holds the request back.
    if (c.stage == Stage::InterludeOnly) shell().flags.LevelCompletbg = false;
    // The final page counts as part of the closing sequence too, so these rows expect no request
    // after the interlude itself has gone.
    if (c.stage == Stage::FinalPage) {
        ASSERT_TRUE(runUntil([&] { return record(0)->finals > 0; }, 3000));
    }
    size_t m = log_.mark();
    if (c.viaDialog) {
        // Inside the closing sequence the dialog comes at once, after disposing.
        key(Key::Back);
        EXPECT_TRUE(dialogShown("ext_level"));
        EXPECT_EQ(log_.countSince(m, "trace dispose"), 1u);
        EXPECT_EQ(log_.countSince(m, "trace here"), 0u);
        EXPECT_TRUE(shell().flags.addisposed);
        EXPECT_TRUE(shell().flags.OnAdComplete);
    } else {
        rt().deactivate();
        wait(500);
    }
    // A second mark, so that what happened on the way out is not counted as part of coming back.
    size_t back = log_.mark();
    if (c.viaDialog) {
        ASSERT_TRUE(tap("ext_level.exNo"));
    } else {
        rt().activate();
    }
    EXPECT_EQ(log_.countSince(back, "trace createInterstitial"), c.asks ? 1u : 0u);
    // Asking and staying disposed are opposites here: the flag is cleared exactly in the row that
    // asks.
    EXPECT_EQ(shell().flags.addisposed, !c.asks);
    if (interlude) {
        // It plays on; its "a3" has nothing left to show, and the final page still follows.
        Millis a3 = insReaches("a3");
        ASSERT_TRUE(runUntil([&] { return record(0)->finals > 0; }, 3000));
        // The continuation is set even with no interstitial left, so the player does not wait for
        // the longer run to "a4".
        EXPECT_EQ(now() - a3, 700);
        EXPECT_EQ(log_.countSince(back, "ad interstitial"), 0u);
    }
}

// return_outside is the control row: with no closing sequence under way, the return does ask
// again.
INSTANTIATE_TEST_SUITE_P(
    Ways, AskAgainTest,
    ::testing::Values(AskAgainCase{"no_in_interlude", Stage::Interlude, true, false},
                      AskAgainCase{"no_in_interlude_only", Stage::InterludeOnly, true, false},
                      AskAgainCase{"no_on_final_page", Stage::FinalPage, true, false},
                      AskAgainCase{"return_in_interlude", Stage::Interlude, false, false},
                      AskAgainCase{"return_in_interlude_only", Stage::InterludeOnly, false, false},
                      AskAgainCase{"return_on_final_page", Stage::FinalPage, false, false},
                      AskAgainCase{"return_outside", Stage::Outside, false, true}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(AdsTest, TheInterludePlaysOnBehindTheExitDialogAfterAReturnFromTheBackground) {
    toGame();
    level()->exitSequence();
    wait(200);
    key(Key::Back);
    ASSERT_TRUE(dialogShown("ext_level"));
    int frame = ins()->currentFrame();
    // Two holds now overlap, the dialog's and the background's, and the return lifts both although
    // the dialog stays open.
    rt().deactivate();
    wait(2000);
    EXPECT_EQ(ins()->currentFrame(), frame);
    rt().activate();
    wait(40);
    EXPECT_TRUE(dialogShown("ext_level"));
    EXPECT_GT(ins()->currentFrame(), frame);
    // The return cleared the hold, so "a3" is accepted and the final page follows 700 ms
    // later, behind the dialog.
    Millis a3 = insReaches("a3");
    ASSERT_TRUE(runUntil([&] { return record(0)->finals > 0; }, 3000));
    EXPECT_EQ(now() - a3, 700);
    EXPECT_TRUE(dialogShown("ext_level"));
    // No still closes the dialog after the final page has come up behind it.
    ASSERT_TRUE(tap("ext_level.exNo"));
    EXPECT_FALSE(dialogShown("ext_level"));
}

TEST_F(AdsTest, YesDuringTheInterludeSavesTheLevelAgainAndExits) {
    toGame();
    level()->exitSequence();
    wait(200);
    key(Key::Back);
    ASSERT_TRUE(dialogShown("ext_level"));
    // The closing sequence has already saved once, so the second save counted below belongs to
    // Yes.
    EXPECT_EQ(record(0)->saves, 1);
    size_t m = log_.mark();
    ASSERT_TRUE(tap("ext_level.exYes"));
    // The exact list shows the save coming before the exit, with no ad request or final page
    // between them.
    EXPECT_EQ(log_.since(m), (std::vector<std::string>{"level SAVE_FUN", "exit"}));
    EXPECT_EQ(record(0)->saves, 2);
    EXPECT_EQ(record(0)->finals, 0);
    EXPECT_EQ(services_->quits, 1);
    EXPECT_FALSE(dialogShown("ext_level"));
}

struct AfterInterludeCase {
    const char* name;
    SimulatedAds::Mode mode;
    bool awayAtA3;  // the interlude ends at its own "a4" with the app in the background
    bool reenter;   // home, then the level again, before the new game
    bool atOnce;    // no ad network: the request is never accepted, so the dialog opens at once
};

// Carries on past the final page into a new game, to see which back-key path a leftover
// FinalAdShow selects.
class AfterInterludeTest : public AdsTest,
                           public ::testing::WithParamInterface<AfterInterludeCase> {};

// However the interlude ended (no ad network, the app away at its "a3", or the interstitial's
// continuation), a back key in the next run asks for the interstitial as any other does.
TEST_P(AfterInterludeTest, ALaterBackKeyAsksForAnInterstitialWhicheverWayTheEndCame) {
    const AfterInterludeCase& c = GetParam();
    toGame(c.mode);
    if (c.awayAtA3) rt().deactivate();
    level()->exitSequence();
    ASSERT_TRUE(runUntil([&] { return record(0)->finals > 0; }, 5000));
    if (c.awayAtA3) rt().activate();
    wait(3000);  // past every continuation
    EXPECT_FALSE(shell().flags.FinalAdShow);
    if (c.reenter) {
        level()->homeYes();
        enterLevel(1);
    }
    level()->newGame();  // the closing sequence is over
    wait(300);
    size_t m = log_.mark();
    key(Key::Back);
    EXPECT_EQ(dialogShown("ext_level"), c.atOnce);
    EXPECT_EQ(log_.countSince(m, "trace here"), 1u);
    EXPECT_EQ(log_.countSince(m, "trace dispose"), 0u);
    wait(700);
    EXPECT_TRUE(dialogShown("ext_level"));
    EXPECT_FALSE(shell().flags.FinalAdShow);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, AfterInterludeTest,
    ::testing::Values(
        AfterInterludeCase{"unsupported", SimulatedAds::Mode::Unsupported, false, false, true},
        AfterInterludeCase{"unsupported_next_visit", SimulatedAds::Mode::Unsupported, false, true,
                           true},
        AfterInterludeCase{"away_at_a3", SimulatedAds::Mode::Fill, true, false, false},
        AfterInterludeCase{"continuation", SimulatedAds::Mode::Fill, false, false, false}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace qv::test
