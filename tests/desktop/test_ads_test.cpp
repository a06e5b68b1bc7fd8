// What the simulated ads show in the window and which presses they take.
#include "platform/desktop/test_ads.h"

#include <gtest/gtest.h>

namespace qv::desktop {
namespace {

TEST(TestAdCard, FullWindowAdsShowAMarkedCardForATime) {
    struct Case {
        const char* kind;
        const char* text;
    };
    const Case cases[] = {
        {"interstitial", "TEST AD \u2014 interstitial"},
        {"rewarded", "TEST AD \u2014 rewarded video"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TestAdState s;
        s.shown(c.kind, 1000);
        EXPECT_EQ(s.card(), c.text);
        EXPECT_EQ(s.deadline(), 1000 + TestAdState::kCardFor);
        EXPECT_FALSE(s.update(1000 + TestAdState::kCardFor - 1));
        EXPECT_EQ(s.card(), c.text);
        EXPECT_TRUE(s.update(1000 + TestAdState::kCardFor));
        EXPECT_EQ(s.card(), "");
        EXPECT_EQ(s.deadline(), std::nullopt);
        EXPECT_FALSE(s.update(1000 + TestAdState::kCardFor + 1));
    }
}

TEST(TestAdCard, APressAnywhereClosesTheCardAndIsTaken) {
    TestAdState s;
    s.shown("interstitial", 0);
    EXPECT_TRUE(s.press(10, 10, 800, 480));
    EXPECT_EQ(s.card(), "");
    EXPECT_FALSE(s.update(5000));
    // With nothing showing, presses belong to the game.
    EXPECT_FALSE(s.press(10, 10, 800, 480));
}

TEST(TestAdCard, ASecondAdRestartsTheTime) {
    TestAdState s;
    s.shown("interstitial", 0);
    s.shown("rewarded", 1000);
    EXPECT_EQ(s.card(), "TEST AD \u2014 rewarded video");
    EXPECT_EQ(s.deadline(), 1000 + TestAdState::kCardFor);
}

TEST(TestAdBanner, ShowsWhileVisibleAndTakesOnlyPressesOnItself) {
    TestAdState s;
    s.shown("banner", 0);  // the strip follows the visibility report, not "shown"
    EXPECT_FALSE(s.banner());
    EXPECT_EQ(s.card(), "");
    EXPECT_FALSE(s.press(400, 470, 800, 480));

    s.bannerVisible(true);
    struct Case {
        double x, y;
        bool taken;
    };
    // 320 x 50 at the bottom centre of 800 x 480: x 240..560, y 430..480.
    const Case cases[] = {
        {400, 470, true},  {240, 430, true},    {559.9, 479.9, true}, {239.9, 470, false},
        {560, 470, false}, {400, 429.9, false}, {400, 100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.press(c.x, c.y, 800, 480), c.taken) << c.x << "," << c.y;
    s.bannerVisible(false);
    EXPECT_FALSE(s.press(400, 470, 800, 480));
}

}  // namespace
}  // namespace qv::desktop
