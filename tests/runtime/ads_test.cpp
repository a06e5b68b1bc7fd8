// The simulated ad network: initialised 50 ms after set-up, ads load 100 ms after the
// request with fill, every load fails without, nothing at all when unsupported.
#include "runtime/ads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::test {
namespace {

// Records every event of an ad with the time it arrived.
struct Events {
    // The listeners hold a pointer to this object, so it must stay in place and outlive any event
    // the ad may still send. The clock is held by reference to stamp events as they arrive.
    Clock& clock;
    std::vector<std::string> lines;
    void listen(Ad& ad) {
        for (const char* type :
             {"loaded", "error", "shown", "dismissed", "reward", "failed_to_show"})
            ad.on(type, [this](const AdEvent& e) {
                // Gives entries such as "130 loaded", so one comparison checks kind, time and
                // order together.
                lines.push_back(std::to_string(clock.now()) + " " + e.type);
            });
    }
};

TEST(SimulatedAds, InitialisesFiftyMillisecondsAfterSetUp) {
    for (auto mode : {SimulatedAds::Mode::Fill, SimulatedAds::Mode::NoFill}) {
        Clock clock;
        SimulatedAds ads(clock, mode);
        // Stays at -1 until the callback runs, which tells "not yet" from a call at time 0.
        Millis at = -1;
        EXPECT_TRUE(ads.isSupported());
        EXPECT_TRUE(ads.isPlatformSupported(SimulatedAds::kPlatform));
        EXPECT_FALSE(ads.isPlatformSupported("elsewhere"));
        ads.setup(SimulatedAds::kPlatform);
        ads.onInitialised([&] { at = clock.now(); });
        clock.advanceTo(10);
        // Called at 10 although setup ran at 0. The answer at 60 shows that the 50 ms count from
        // this call; 59 is the last moment without it.
        ads.initialise();
        clock.advanceTo(59);
        EXPECT_EQ(at, -1);
        clock.advanceTo(1000);
        EXPECT_EQ(at, 60);
        EXPECT_EQ(clock.pendingDelays(), 0) << "the network's own work is not the content's";
    }
}

TEST(SimulatedAds, WithFillAnAdLoadsOneHundredMillisecondsAfterTheRequest) {
    Clock clock;
    SimulatedAds ads(clock, SimulatedAds::Mode::Fill);
    std::vector<std::string> shown;
    ads.onShown([&](const std::string& kind) { shown.push_back(kind); });
    auto inter = ads.createInterstitial();
    ASSERT_TRUE(inter);
    Events ev{clock, {}};
    ev.listen(*inter);
    // The request is made at 30, so the ad is due at 130. Probing at 129 and 130 pins the delay to
    // the millisecond.
    clock.advanceTo(30);
    inter->load();
    clock.advanceTo(129);
    EXPECT_FALSE(inter->isLoaded());
    clock.advanceTo(130);
    EXPECT_TRUE(inter->isLoaded());
    // The first show sends shown and dismissed at once. The second finds no loaded ad and sends
    // failed_to_show, and the onShown callback is not called again.
    inter->show();
    EXPECT_FALSE(inter->isLoaded()) << "a shown interstitial is used up";
    inter->show();
    EXPECT_EQ(ev.lines, (std::vector<std::string>{"130 loaded", "130 shown", "130 dismissed",
                                                  "130 failed_to_show"}));
    EXPECT_EQ(shown, std::vector<std::string>{"interstitial"});
}

TEST(SimulatedAds, WithoutFillEveryLoadFails) {
    Clock clock;
    SimulatedAds ads(clock, SimulatedAds::Mode::NoFill);
    auto video = ads.createRewardedVideo();
    ASSERT_TRUE(video);
    Events ev{clock, {}};
    ev.listen(*video);
    // Without fill the answer takes the same 100 ms, but arrives as an error.
    video->load();
    clock.advanceTo(500);
    EXPECT_FALSE(video->isLoaded());
    EXPECT_EQ(ev.lines, std::vector<std::string>{"100 error"});
    // Fill from now on: the next request loads.
    ads.setFill(true);
    // The failed ad can be asked again. The request is made at 500, so it loads at 600. It is
    // shown at 1000, with the reward arriving between shown and dismissed.
    video->load();
    clock.advanceTo(1000);
    ASSERT_TRUE(video->isLoaded());
    video->show();
    EXPECT_EQ(ev.lines, (std::vector<std::string>{"100 error", "600 loaded", "1000 shown",
                                                  "1000 reward", "1000 dismissed"}));
}

TEST(SimulatedAds, UnsupportedOffersNothingAndNeverInitialises) {
    Clock clock;
    SimulatedAds ads(clock, SimulatedAds::Mode::Unsupported);
    bool initialised = false;
    ads.onInitialised([&] { initialised = true; });
    // The callback is already registered, so the silence afterwards comes from the mode and not
    // from a missing listener.
    ads.initialise();
    clock.advanceTo(1000);
    EXPECT_FALSE(initialised);
    EXPECT_FALSE(ads.isSupported());
    EXPECT_FALSE(ads.isPlatformSupported(SimulatedAds::kPlatform));
    EXPECT_FALSE(ads.interstitialsSupported());
    EXPECT_FALSE(ads.rewardedVideosSupported());
    EXPECT_EQ(ads.createBannerView(), nullptr);
    EXPECT_EQ(ads.createInterstitial(), nullptr);
    EXPECT_EQ(ads.createRewardedVideo(), nullptr);
}

TEST(SimulatedAds, ABannerAskedToShowAppearsOnceLoadedAndGoesWhenDestroyed) {
    Clock clock;
    SimulatedAds ads(clock, SimulatedAds::Mode::Fill);
    std::vector<std::string> seen;
    ads.onBannerVisible(
        [&](bool on) { seen.push_back(std::to_string(clock.now()) + (on ? " on" : " off")); });
    auto banner = ads.createBannerView();
    ASSERT_TRUE(banner);
    // Asked to show before it has loaded, the banner remembers this and appears by itself at 100,
    // with no second call. Destroying it reports "off" at the same time.
    banner->show();
    banner->load();
    EXPECT_FALSE(ads.bannerShowing());
    clock.advanceTo(100);
    EXPECT_TRUE(ads.bannerShowing());
    banner->destroy();
    EXPECT_FALSE(ads.bannerShowing());
    banner->load();  // a destroyed ad stays gone
    clock.advanceTo(500);
    EXPECT_EQ(seen, (std::vector<std::string>{"100 on", "100 off"}));
}

TEST(SimulatedAds, ALoadCancelledByDestroyNeverAnswers) {
    Clock clock;
    SimulatedAds ads(clock, SimulatedAds::Mode::Fill);
    auto inter = ads.createInterstitial();
    Events ev{clock, {}};
    ev.listen(*inter);
    inter->load();
    // Half way through the load. The clock then runs well past 100, so an answer still on its way
    // would have been recorded.
    clock.advanceTo(50);
    inter->destroy();
    clock.advanceTo(500);
    EXPECT_TRUE(ev.lines.empty());
    EXPECT_FALSE(inter->isLoaded());
}

TEST(SimulatedAds, AListenerMayDropTheLastHoldOnItsAd) {
    Clock clock;
    SimulatedAds ads(clock, SimulatedAds::Mode::Fill);
    std::vector<std::string> seen;
    // Each round drops the ad inside a different event, so the release is tried at each stage of
    // its life.
    for (const char* drop : {"loaded", "shown", "reward", "dismissed"}) {
        std::shared_ptr<Ad> video = ads.createRewardedVideo();
        for (const char* type : {"loaded", "shown", "reward", "dismissed"})
            video->on(type, [&, type, drop](const AdEvent&) {
                seen.push_back(type);
                if (std::string(type) == drop) video.reset();  // e.g. a fresh ad replaces it
            });
        video->load();
        clock.advanceTo(clock.now() + 100);
        // In the "loaded" round the pointer is already empty here, so show is skipped.
        if (video) video->show();
        EXPECT_FALSE(video) << drop;
        // The dropped event must be the last one seen: once its ad is released, no later event may
        // arrive.
        EXPECT_EQ(seen.back(), drop);
    }
}

TEST(SimulatedAds, AnAdMayOutliveItsNetwork) {
    Clock clock;
    std::shared_ptr<Ad> kept;
    {
        // The inner scope ends the network while a load is pending. The clock lives outside it and
        // still runs past the due time, and the ad must then stay unloaded.
        SimulatedAds ads(clock, SimulatedAds::Mode::Fill);
        kept = ads.createInterstitial();
        kept->load();
    }
    clock.advanceTo(500);
    EXPECT_FALSE(kept->isLoaded());
    kept->load();
    kept->show();
    kept->destroy();
    kept.reset();  // must not touch the destroyed network
}

}  // namespace
}  // namespace qv::test
