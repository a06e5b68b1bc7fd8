// What the simulated ads show in the window and which presses they take.
#include "platform/desktop/test_ads.h"

#include <gtest/gtest.h>

#include <vector>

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

// The window redraws only damaged rectangles, so the ads are drawn clipped to each: what
// a rectangle crosses must look as in a whole redraw, and nothing outside it is touched.
TEST(TestAdView, DrawsTheCardAndBannerInsideEachDamagedRectangleOnly) {
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, 1000, 480, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(dst);
    const Uint32 grey = SDL_MapRGB(dst->format, 200, 200, 200);
    auto at = [&](int x, int y) {
        return static_cast<Uint32*>(dst->pixels)[y * dst->pitch / 4 + x];
    };
    const SDL_Rect stage{100, 0, 800, 480};  // letterboxed: bars 100 wide
    TestAdState state;
    state.shown("interstitial", 0);
    state.bannerVisible(true);
    TestAdView view;
    // Once whole, once in pieces: the same pixels inside the pieces.
    SDL_FillRect(dst, nullptr, grey);
    view.draw(dst, state, stage, 800, 480, stage);
    std::vector<Uint32> whole(static_cast<Uint32*>(dst->pixels),
                              static_cast<Uint32*>(dst->pixels) + 1000 * 480);
    const SDL_Rect parts[] = {{110, 10, 20, 20}, {495, 235, 10, 10}, {495, 470, 10, 10}};
    SDL_FillRect(dst, nullptr, grey);
    for (const SDL_Rect& r : parts) view.draw(dst, state, stage, 800, 480, r);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 1000; ++x) {
            SDL_Point p{x, y};
            bool inside = false;
            for (const SDL_Rect& r : parts) inside = inside || SDL_PointInRect(&p, &r);
            ASSERT_EQ(at(x, y), inside ? whole[y * 1000 + x] : grey) << x << "," << y;
        }
    EXPECT_NE(whole[20 * 1000 + 120], grey);  // shaded
    EXPECT_EQ(whole[20 * 1000 + 50], grey);   // the bar is not
    SDL_FreeSurface(dst);
}

}  // namespace
}  // namespace qv::desktop
