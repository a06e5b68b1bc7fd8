// Keys, pointer coordinates, foreground changes and the loop's sleep time.
#include "platform/desktop/desktop_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace qv::desktop {
namespace {

// Checks the parts of desktop input that need no open window: key mapping, the fullscreen
// shortcut, the letterbox between window and stage, foreground tracking and the event loop's wait.
// Most tests run a table of inputs and expected results through one function or object. Foreground
// is the one that carries state from call to call, so its steps are order-dependent.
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

// F11 toggles even with Shift held, while either Enter key needs Alt. Alt alone is not enough, as
// the Escape row shows.
TEST(DesktopKeys, F11AndAltEnterToggleFullscreen) {
    struct Case {
        SDL_Keycode code;
        Uint16 mods;
        bool toggles;
    };
    const Case cases[] = {
        {SDLK_F11, KMOD_NONE, true},      {SDLK_F11, KMOD_LSHIFT, true},
        {SDLK_RETURN, KMOD_LALT, true},   {SDLK_RETURN, KMOD_RALT, true},
        {SDLK_KP_ENTER, KMOD_LALT, true}, {SDLK_RETURN, KMOD_NONE, false},
        {SDLK_RETURN, KMOD_LCTRL, false}, {SDLK_F10, KMOD_NONE, false},
        {SDLK_ESCAPE, KMOD_LALT, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(togglesFullscreen(c.code, c.mods), c.toggles)
            << SDL_GetKeyName(c.code) << " with " << c.mods;
}

TEST(DesktopPointer, TheStageIsLetterboxedAndPointsMapThroughTheSameBox) {
    struct Case {
        const char* what;
        // The viewport is in pixels while pointer positions are in window units, and the two
        // differ on high-density displays. In the last row x = 400 is pixel 800, which a box at
        // twice the stage size brings back to 400.
        int windowW, windowH, pixelW, pixelH;
        SDL_Rect viewport;
        double x, y;  // a window point
        double stageX, stageY;
    };
    // The scale is the smaller of the two ratios and the rest is split into bars: 1600x480 gives
    // scale 1 and (1600 - 800) / 2 = 400 on each side. Points in a bar are not clamped, so x =
    // 1300 becomes 900. For 801x481 the scale is 1.00125 and the height 480.6 rounds to 481; y =
    // 481 must then give exactly 480, so points are scaled by the rounded box, not by the raw
    // scale.
    const Case cases[] = {
        {"the stage's own size", 800, 480, 800, 480, {0, 0, 800, 480}, 799, 479, 799, 479},
        {"twice the size", 1600, 960, 1600, 960, {0, 0, 1600, 960}, 1000, 600, 500, 300},
        {"wider: bars left and right", 1600, 480, 1600, 480, {400, 0, 800, 480}, 400, 0, 0, 0},
        {"wider, a point in the right bar",
         1600,
         480,
         1600,
         480,
         {400, 0, 800, 480},
         1300,
         240,
         900,
         240},
        {"taller: bars above and below",
         800,
         1000,
         800,
         1000,
         {0, 260, 800, 480},
         400,
         500,
         400,
         240},
        {"an odd size rounds the box", 801, 481, 801, 481, {0, 0, 801, 481}, 801, 481, 800, 480},
        {"pixels twice the window units",
         800,
         480,
         1600,
         960,
         {0, 0, 1600, 960},
         400,
         240,
         400,
         240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageLayout l(c.windowW, c.windowH, c.pixelW, c.pixelH, 800, 480);
        EXPECT_EQ(l.viewport().x, c.viewport.x);
        EXPECT_EQ(l.viewport().y, c.viewport.y);
        EXPECT_EQ(l.viewport().w, c.viewport.w);
        EXPECT_EQ(l.viewport().h, c.viewport.h);
        StagePoint p = l.fromWindow(c.x, c.y);
        EXPECT_NEAR(p.x, c.stageX, 1e-9);
        EXPECT_NEAR(p.y, c.stageY, 1e-9);
        // Script replays go the other way through the same box.
        StagePoint back = l.toWindow(c.stageX, c.stageY);
        EXPECT_NEAR(back.x, c.x, 1e-9);
        EXPECT_NEAR(back.y, c.y, 1e-9);
    }
}

// The stage is half-open: window x = 1200 maps to 1200 - 400 = 800, while the last column is 799.
// Touches arrive as fractions of the whole window, bars included, so 0.25 of 1600 is 400, the
// stage's left edge.
TEST(DesktopPointer, TheBarsAreOffTheStageAndTouchesUseTheSameBox) {
    StageLayout l(1600, 480, 1600, 480, 800, 480);
    EXPECT_FALSE(l.onStage(l.fromWindow(100, 240)));
    EXPECT_FALSE(l.onStage(l.fromWindow(1500, 240)));
    EXPECT_TRUE(l.onStage(l.fromWindow(400, 0)));
    EXPECT_FALSE(l.onStage(l.fromWindow(1200, 240)));  // one past the last column
    StagePoint t = l.fromTouch(0.5, 0.5);
    EXPECT_DOUBLE_EQ(t.x, 400);
    EXPECT_DOUBLE_EQ(t.y, 240);
    t = l.fromTouch(0.25, 1);
    EXPECT_DOUBLE_EQ(t.x, 0);
    EXPECT_DOUBLE_EQ(t.y, 480);
}

// A window without area would put a zero into the divisions of the mapping. The box is at least
// one pixel each way and the result finite; which point comes out is left open.
TEST(DesktopPointer, AWindowWithNoAreaStillMapsSomewhere) {
    StageLayout l(0, 0, 0, 0, 800, 480);
    EXPECT_GE(l.viewport().w, 1);
    EXPECT_GE(l.viewport().h, 1);
    StagePoint p = l.fromWindow(10, 10);
    EXPECT_TRUE(std::isfinite(p.x));
    EXPECT_TRUE(std::isfinite(p.y));
}

// Focus and minimise events overlap, and their order varies. Whichever comes first reports the
// change and its partner reports None, so the app is not paused or resumed twice. Tracking starts
// in the foreground, which is why the first focus gain is None.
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
        // A new tracker for each case, since it remembers whether the window is away.
        Foreground f;
        // The event is a Uint8, which a stream would print as a character without the cast.
        for (const Step& s : c.steps) EXPECT_EQ(f.onWindowEvent(s.event), s.change) << int(s.event);
    }
}

// -1 is SDL's wait without a limit, so a late due time must not pass through as a negative number:
// 60 - 100 = -40 becomes 0.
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
