// Keys, pointer coordinates, foreground changes and the loop's sleep time.
#include "platform/desktop/desktop_input.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace qv::desktop {
namespace {

TEST(DesktopKeys, EachRuntimeKeyHasItsDesktopAndDeviceKeys) {
    struct Case {
        SDL_Keycode code;
        std::optional<Key> key;
    };
    const Case cases[] = {
        {SDLK_ESCAPE, Key::Back},       {SDLK_AC_BACK, Key::Back},   {SDLK_MENU, Key::Menu},
        {SDLK_APPLICATION, Key::Menu},  {SDLK_F3, Key::Search},      {SDLK_AC_SEARCH, Key::Search},
        {SDLK_BACKSPACE, std::nullopt}, {SDLK_RETURN, std::nullopt}, {SDLK_F4, std::nullopt},
        {SDLK_q, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(keyFor(c.code), c.key) << SDL_GetKeyName(c.code);
}

TEST(DesktopPointer, WindowPointsStretchOntoTheStageOnEachAxis) {
    struct Case {
        double x, y;
        int windowW, windowH;
        double stageX, stageY;
    };
    const Case cases[] = {
        {0, 0, 800, 480, 0, 0},
        {400, 240, 800, 480, 400, 240},
        {799, 479, 800, 480, 799, 479},
        // Twice as wide, same height: only x shrinks (exact fit, not letterboxed).
        {800, 240, 1600, 480, 400, 240},
        // Half size in both directions.
        {200, 120, 400, 240, 400, 240},
        // A window taller than the stage's shape.
        {400, 500, 800, 1000, 400, 240},
    };
    for (const Case& c : cases) {
        StagePoint p = windowToStage(c.x, c.y, c.windowW, c.windowH, 800, 480);
        EXPECT_DOUBLE_EQ(p.x, c.stageX) << c.x << "," << c.y << " in " << c.windowW;
        EXPECT_DOUBLE_EQ(p.y, c.stageY) << c.x << "," << c.y << " in " << c.windowH;
    }
}

TEST(DesktopPointer, AWindowWithNoAreaMapsToTheOrigin) {
    StagePoint p = windowToStage(10, 10, 0, 0, 800, 480);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

TEST(DesktopPointer, TouchPointsAreFractionsOfTheStage) {
    StagePoint p = touchToStage(0.25, 0.5, 800, 480);
    EXPECT_DOUBLE_EQ(p.x, 200);
    EXPECT_DOUBLE_EQ(p.y, 240);
    p = touchToStage(1, 1, 800, 480);
    EXPECT_DOUBLE_EQ(p.x, 800);
    EXPECT_DOUBLE_EQ(p.y, 480);
}

TEST(DesktopForeground, LeavingAndComingBackEachReportOnce) {
    using C = Foreground::Change;
    struct Step {
        Uint8 event;
        C change;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"focus away and back",
         {{SDL_WINDOWEVENT_FOCUS_LOST, C::Deactivated},
          {SDL_WINDOWEVENT_FOCUS_GAINED, C::Activated}}},
        {"minimise: focus goes too, restore brings it back",
         {{SDL_WINDOWEVENT_FOCUS_LOST, C::Deactivated},
          {SDL_WINDOWEVENT_MINIMIZED, C::None},
          {SDL_WINDOWEVENT_RESTORED, C::Activated},
          {SDL_WINDOWEVENT_FOCUS_GAINED, C::None}}},
        {"minimised before focus is reported lost",
         {{SDL_WINDOWEVENT_MINIMIZED, C::Deactivated},
          {SDL_WINDOWEVENT_FOCUS_LOST, C::None},
          {SDL_WINDOWEVENT_FOCUS_GAINED, C::Activated},
          {SDL_WINDOWEVENT_RESTORED, C::None}}},
        {"the window opens in front: gaining focus at start is no change",
         {{SDL_WINDOWEVENT_SHOWN, C::None},
          {SDL_WINDOWEVENT_FOCUS_GAINED, C::None},
          {SDL_WINDOWEVENT_EXPOSED, C::None}}},
        {"other window events change nothing while away",
         {{SDL_WINDOWEVENT_FOCUS_LOST, C::Deactivated},
          {SDL_WINDOWEVENT_EXPOSED, C::None},
          {SDL_WINDOWEVENT_SIZE_CHANGED, C::None},
          {SDL_WINDOWEVENT_FOCUS_GAINED, C::Activated}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Foreground f;
        for (const Step& s : c.steps) EXPECT_EQ(f.onWindowEvent(s.event), s.change) << int(s.event);
    }
}

TEST(DesktopWait, SleepsUntilTheDueTimeOrForever) {
    EXPECT_EQ(waitTimeout(100, std::nullopt), -1);
    EXPECT_EQ(waitTimeout(100, 140), 40);
    EXPECT_EQ(waitTimeout(100, 100), 0);
    // Work that is late runs at once.
    EXPECT_EQ(waitTimeout(100, 60), 0);
    // A due time beyond what SDL can wait for is waited for in the longest step.
    EXPECT_EQ(waitTimeout(0, Millis(1) << 40), std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace qv::desktop
