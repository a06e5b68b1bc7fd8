// The ads: set-up, the banner, interstitials, the rewarded video and the level-complete
// interlude with its continuations.
#include "tests/shell/shell_fixture.h"

namespace qv::test {
namespace {

class AdsTest : public ShellTest {
  protected:
    Clip* ins() { return clipAt("nMc.ins"); }
    // Time at which the interlude's `ins` arrives on `label`.
    Millis insReaches(const std::string& label) {
        bool ok = runUntil([&] { return ins() && ins()->currentLabel() == label; });
        EXPECT_TRUE(ok) << "the interlude never reached " << label;
        return now();
    }
    void toGame(Mode mode = Mode::Fill) {
        start(mode);
        toLevelSelect();
        enterLevel(1);
        level()->startRun();
        wait(300);
    }
};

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
    EXPECT_TRUE(shell().LevelAdShow2);
    for (const auto& l : log_.lines) EXPECT_NE(l.rfind("ad ", 0), 0u) << l;
    EXPECT_FALSE(shell().setupComplete());
}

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
    wait(49);
    EXPECT_FALSE(shell().setupComplete());
    wait(1);
    EXPECT_TRUE(shell().setupComplete());
    auto lines = log_.since(0);
    auto at = [&](const std::string& s) {
        return std::find(lines.begin(), lines.end(), s) - lines.begin();
    };
    EXPECT_LT(at("trace createInterstitial"), at("trace rewardedVideo_load"));
    wait(200);  // the loader asked again at its "a1", which restarts the load
    EXPECT_TRUE(log_.has("trace interstitial loaded and ready to display"));
    EXPECT_TRUE(log_.has("trace loaded"));  // the rewarded video
}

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
    wait(200);
    ASSERT_TRUE(tap("L3"));
    size_t m = log_.mark();
    ASSERT_TRUE(tap("level_ad.levelYes"));
    auto v = log_.since(m);
    std::vector<std::string> want{"ad rewarded", "trace shown", "trace reward::1[unlock]",
                                  "trace dismissed"};
    EXPECT_EQ(std::vector<std::string>(v.begin(), v.begin() + 4), want);
}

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
    EXPECT_EQ(log_.count("trace baneer"), 2u);
}

TEST_F(AdsTest, ABannerRequestedBeforeTheSetUpCompletesNeverComes) {
    ads_ = std::make_unique<TestAds>();
    ads_->holdInitialised = true;
    start(Mode::Fill);
    toLevelSelect();
    ads_->heldInitialised();
    wait(500);
    EXPECT_FALSE(ads_->sim->bannerShowing());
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
    EXPECT_EQ(*(it + 1), "trace FAILED TO CREATE ADVIEW");
    key(Key::Back);  // destroying no banner is harmless
    EXPECT_TRUE(dialogShown("ext_level"));
}

TEST_F(AdsTest, DisposingAndTheLoaderEndRequestAFreshInterstitial) {
    start(Mode::Unsupported);  // the loader ends at its own "a4"
    loaderReaches("a3");
    size_t m = log_.mark();
    ASSERT_TRUE(runUntil([&] { return screen() == "a2"; }));
    // loader "a4": dispose; the play page disposes again; InterstitialAdFun asks twice
    std::vector<std::string> want{"trace dispose", "trace dispose", "trace createInterstitial",
                                  "trace createInterstitial"};
    EXPECT_EQ(log_.since(m), want);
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
    EXPECT_EQ(clipAt("nMc")->currentLabel(), "a1");
    EXPECT_EQ(ins(), nullptr);
    // Only the continuation clears FinalAdShow; after the interlude's own end it stays.
    EXPECT_EQ(shell().flags.FinalAdShow, !c.continuation);
    EXPECT_TRUE(shell().flags.GAME_LEVEL1_END);
    EXPECT_TRUE(rt().inputOn());
    wait(3000);  // nothing of the interlude comes back
    EXPECT_EQ(record(0)->finals, 1);
    EXPECT_EQ(record(0)->removes, 1);
    auto v = log_.since(m);
    auto at = [&](const std::string& s) { return std::find(v.begin(), v.end(), s) - v.begin(); };
    EXPECT_LT(at("level REMOVE_LIST"), at("level FINAL_PAGE_FUN"));
}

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
    wait(3000);
    EXPECT_EQ(ins()->currentFrame(), frame);
    EXPECT_EQ(record(0)->finals, 0);
    size_t m = log_.mark();
    rt().activate();
    EXPECT_EQ(log_.countSince(m, "trace createInterstitial"), 0u);  // not inside the interlude
    Millis a3 = insReaches("a3");
    ASSERT_TRUE(runUntil([&] { return record(0)->finals > 0; }, 3000));
    EXPECT_EQ(now() - a3, 700);
}

TEST_F(AdsTest, AnInterludeReachingItsThirdLabelInTheBackgroundGoesOnToItsEnd) {
    toGame();
    rt().deactivate();  // before the interlude starts, so nothing is frozen
    size_t m = log_.mark();
    level()->exitSequence();
    Millis a3 = insReaches("a3");
    ASSERT_TRUE(runUntil([&] { return record(0)->finals > 0; }, 3000));
    EXPECT_GT(now() - a3, 700);  // at its own "a4"
    EXPECT_EQ(log_.countSince(m, "ad interstitial"), 0u);
    EXPECT_EQ(record(0)->removes, 1);
}

TEST_F(AdsTest, TheExitDialogDuringTheInterludeOpensAtOnceAndFreezesIt) {
    toGame();
    level()->exitSequence();
    wait(200);
    size_t m = log_.mark();
    key(Key::Back);
    EXPECT_TRUE(dialogShown("ext_level"));
    EXPECT_EQ(log_.countSince(m, "trace here"), 0u);
    int frame = ins()->currentFrame();
    wait(2000);
    EXPECT_EQ(ins()->currentFrame(), frame);
    ASSERT_TRUE(tap("ext_level.exNo"));
    wait(40);
    EXPECT_GT(ins()->currentFrame(), frame);
    ASSERT_TRUE(runUntil([&] { return record(0)->finals > 0; }, 3000));
}

TEST_F(AdsTest, ExitAdShowLeftSetOpensTheExitDialogWithTheNextAcceptedRequest) {
    toGame();
    key(Key::Back);
    wait(700);
    ASSERT_TRUE(dialogShown("ext_level"));
    key(Key::Back);  // refused: the dialog is up
    EXPECT_TRUE(shell().flags.ExitAdShow);
    ASSERT_TRUE(tap("ext_level.exNo"));
    EXPECT_TRUE(shell().flags.ExitAdShow);
    EXPECT_FALSE(dialogShown("ext_level"));
    level()->exitSequence();
    Millis a3 = insReaches("a3");
    EXPECT_FALSE(shell().flags.ExitAdShow);
    wait(699);
    EXPECT_FALSE(dialogShown("ext_level"));
    wait(1);
    EXPECT_EQ(now() - a3, 700);
    EXPECT_EQ(record(0)->finals, 1);
    EXPECT_TRUE(dialogShown("ext_level"));
}

}  // namespace
}  // namespace qv::test
