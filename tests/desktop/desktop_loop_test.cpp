// The whole front end on SDL's dummy video and audio drivers: events pushed into the
// queue reach the runtime as the content sees them, and the loop ends when the app quits.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/desktop/desktop.h"
#include "tests/platform/support.h"

namespace qv {
namespace {

// The tests here run the whole desktop front end in the test's own process, one complete run for
// each call of Loop::run. A test's content callback gets the started runtime, registers its
// handlers first and then pushes SDL events, which wait in SDL's queue until the loop reads them.
// Those handlers write into locals of the test, so the expectations on them come after run has
// returned. Every run needs something that ends it, be it a handler calling quit, an SDL_QUIT
// event or a back key nobody prevents. The shared stage is 800 x 480, with a button that covers
// the point (500, 300).
std::shared_ptr<const Library> library() {
    return test::libraryOf(R"({
        "library": {"fps": 25, "width": 800, "height": 480, "main": "Main"},
        "clips": {
            "Main": {"frames": 1, "children": [
                {"rect": [800, 480], "fill": "#202040"},
                {"rect": [100, 100], "name": "button", "x": 450, "y": 250, "fill": "#ffcc00",
                 "hand": true}
            ]}
        }})");
}

// SDL copies the event into its queue, so a local is enough. SDL_PushEvent gives 1 when queued, 0
// when a filter drops it and a negative number on failure, so only 1 will do. A failed assertion
// leaves this function, not the test that called it.
void push(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Only the key code is filled in. The scan code and the repeat count stay 0, so this is a first
// press; a test that wants a held key sets repeat itself.
SDL_Event keyDown(SDL_Keycode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = code;
    return e;
}

// Coordinates are window pixels, not stage units. The state follows from the type, so a press and
// its release differ only in the first argument. SDL_TOUCH_MOUSEID as `which` marks a mouse event
// that SDL derives from a touch.
SDL_Event button(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, from 0 to 1, unlike the pixels of
// button(). Both ids are fixed, so a down and the following up belong to the same finger.
SDL_Event finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// GoogleTest builds a new fixture for each test, so changed options and saved data don't carry
// over from one test to the next.
class Loop : public ::testing::Test {
  protected:
    // SDL reads the driver names when it initialises, so they must be in the environment before
    // runDesktop; the last argument replaces a value already set.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        options.dataDir = data.path();
        options.ads = "none";
    }
    // Runs the front end; `content` sets the stage up and pushes the events.
    int run(std::function<void(Runtime&)> content) {
        // The callback is handed to runDesktop and called with its runtime. start() comes before
        // content so that a test can look up stage objects such as the button. The empty Game
        // stands in for real content, and the result is the front end's exit code.
        return runDesktop(library(), options, [content](Runtime& rt) {
            rt.start();
            content(rt);
            return std::make_unique<Game>();
        });
    }
    test::TempDir data;
    DesktopOptions options;
};

// The handler has to call quit itself, and the count shows that one SDL_QUIT asks once. The
// fullscreen test registers no such handler, and there SDL_QUIT alone ends the run.
TEST_F(Loop, ClosingTheWindowAsksTheContentWhichQuits) {
    int asked = 0;
    EXPECT_EQ(run([&](Runtime& rt) {
                  rt.onCloseRequest([&rt, &asked] {
                      ++asked;
                      rt.quit();
                  });
                  SDL_Event e{};
                  e.type = SDL_QUIT;
                  push(e);
              }),
              0);
    EXPECT_EQ(asked, 1);
}

// Seven key events give five runtime keys: escape and AC_BACK both arrive as Back, F3 and
// AC_SEARCH both as Search, while q and the repeated F3 leave nothing.
TEST_F(Loop, KeysArriveAsRuntimeKeysAndBackQuitsUnlessPrevented) {
    std::vector<Key> seen;
    EXPECT_EQ(run([&](Runtime& rt) {
                  rt.onKey([&](KeyEvent& k) {
                      // Recorded before the size is checked, so the first Back sees a size of 1
                      // and is prevented, and the last sees 5 and goes through.
                      seen.push_back(k.key);
                      // The first back is kept in the app, the second leaves it.
                      if (k.key == Key::Back && seen.size() == 1) k.preventDefault();
                  });
                  for (SDL_Keycode c : {SDLK_ESCAPE, SDLK_q, SDLK_MENU, SDLK_F3}) push(keyDown(c));
                  SDL_Event held = keyDown(SDLK_F3);
                  held.key.repeat = 1;  // a key held down counts once
                  push(held);
                  push(keyDown(SDLK_AC_SEARCH));
                  // This must stay last: nothing calls quit in this test, so the unprevented Back
                  // is what ends the loop.
                  push(keyDown(SDLK_AC_BACK));
              }),
              0);
    EXPECT_EQ(seen, (std::vector<Key>{Key::Back, Key::Menu, Key::Search, Key::Search, Key::Back}));
}

TEST_F(Loop, MouseAndTouchPressesLandOnTheScaledStage) {
    // Twice the stage in each direction: window point (1000, 600) is stage (500, 300).
    options.window.width = 1600;
    options.window.height = 960;
    std::vector<std::pair<double, double>> clicks;
    EXPECT_EQ(run([&](Runtime& rt) {
                  DisplayObject* b = rt.find("button");
                  ASSERT_TRUE(b);
                  b->addHandler(PointerEvent::Click, "probe", [&](const PointerInfo& p) {
                      clicks.push_back({p.stageX, p.stageY});
                      // The mouse gives the first click and the finger the second, so the loop
                      // runs until both have arrived.
                      if (clicks.size() == 2) rt.quit();
                  });
                  // Outside the button: no click.
                  push(button(SDL_MOUSEBUTTONDOWN, 100, 100));
                  push(button(SDL_MOUSEBUTTONUP, 100, 100));
                  // A touch's mouse copy is left out; the finger itself counts.
                  push(button(SDL_MOUSEBUTTONDOWN, 1000, 600, SDL_TOUCH_MOUSEID));
                  push(button(SDL_MOUSEBUTTONUP, 1000, 600, SDL_TOUCH_MOUSEID));
                  push(button(SDL_MOUSEBUTTONDOWN, 1000, 600));
                  push(button(SDL_MOUSEBUTTONUP, 1000, 600));
                  // 0.625 of 1600 is 1000 and 0.625 of 960 is 600, the same window point as the
                  // mouse click. The fraction is exact in binary, so the stage position can be
                  // compared closely.
                  push(finger(SDL_FINGERDOWN, 0.625f, 0.625f));
                  push(finger(SDL_FINGERUP, 0.625f, 0.625f));
              }),
              0);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_DOUBLE_EQ(clicks[0].first, 500);
    EXPECT_DOUBLE_EQ(clicks[0].second, 300);
    EXPECT_DOUBLE_EQ(clicks[1].first, 500);
    EXPECT_DOUBLE_EQ(clicks[1].second, 300);
}

// The scale is the smaller of 1600 / 800 and 480 / 480, so 1. Window x 900 less the bar of 400 is
// stage x 500, and y stays 300.
TEST_F(Loop, AWiderWindowLetterboxesTheStageAndTheBarsTakeNoPresses) {
    // 1600 x 480: the stage at its own size, centred, 400 pixels of bar on each side.
    options.window.width = 1600;
    options.window.height = 480;
    std::vector<std::pair<double, double>> clicks;
    int presses = 0;
    EXPECT_EQ(run([&](Runtime& rt) {
                  DisplayObject* b = rt.find("button");
                  ASSERT_TRUE(b);
                  // The main clip's background fills the whole stage, so a press anywhere on it
                  // would count here. A total of 1 therefore means that the press in the bar was
                  // dropped, not just that it missed the button.
                  rt.mainClip()->addHandler(PointerEvent::Press, "probe",
                                            [&](const PointerInfo&) { ++presses; });
                  b->addHandler(PointerEvent::Click, "probe", [&](const PointerInfo& p) {
                      clicks.push_back({p.stageX, p.stageY});
                      rt.quit();
                  });
                  // In the left bar, level with the button: nothing at all.
                  push(button(SDL_MOUSEBUTTONDOWN, 100, 300));
                  push(button(SDL_MOUSEBUTTONUP, 100, 300));
                  push(button(SDL_MOUSEBUTTONDOWN, 900, 300));
                  push(button(SDL_MOUSEBUTTONUP, 900, 300));
              }),
              0);
    EXPECT_EQ(presses, 1);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_DOUBLE_EQ(clicks[0].first, 500);
    EXPECT_DOUBLE_EQ(clicks[0].second, 300);
}

// The run starts in a 900 x 540 window and ends in fullscreen. What is remembered, once, is the
// window's own size together with the fullscreen flag, not the size of the screen.
TEST_F(Loop, F11TogglesFullscreenAndTheWindowIsRememberedAsLeft) {
    options.window = {900, 540, false};
    std::vector<WindowState> remembered;
    options.remember = [&](const WindowState& w) { remembered.push_back(w); };
    std::vector<Key> keys;
    EXPECT_EQ(run([&](Runtime& rt) {
                  rt.onKey([&](KeyEvent& k) { keys.push_back(k.key); });
                  push(keyDown(SDLK_F11));
                  SDL_Event quit{};
                  quit.type = SDL_QUIT;
                  push(quit);
              }),
              0);
    EXPECT_TRUE(keys.empty());  // not a key the content sees
    ASSERT_EQ(remembered.size(), 1u);
    EXPECT_EQ(remembered[0], (WindowState{900, 540, true}));
}

// Losing focus and being minimised count as one departure, and being restored and regaining focus
// as one return. Quitting waits for the stage callback, the last of the three, so the log is
// complete by then.
TEST_F(Loop, FocusLossAndReturnAreOneDeactivationAndOneActivation) {
    std::vector<std::string> log;
    EXPECT_EQ(run([&](Runtime& rt) {
                  rt.onDeactivate([&] { log.push_back("deactivate"); });
                  rt.onActivate([&] { log.push_back("activate"); });
                  rt.onStageActivate([&] {
                      log.push_back("stage");
                      rt.quit();
                  });
                  for (Uint8 w : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED,
                                  SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}) {
                      SDL_Event e{};
                      e.type = SDL_WINDOWEVENT;
                      e.window.event = w;
                      push(e);
                  }
              }),
              0);
    EXPECT_EQ(log, (std::vector<std::string>{"deactivate", "activate", "stage"}));
}

TEST_F(Loop, ServicesAreTheDesktopOnes) {
    struct Case {
        const char* ads;
        bool present;
        bool verbose;  // trace lines reach standard error only when asked for
    };
    for (const Case& c : {Case{"none", false, false}, Case{"simulated", true, true}}) {
        SCOPED_TRACE(c.ads);
        options.ads = c.ads;
        options.verbose = c.verbose;
        bool ads = false, screenSaverAtStart = false, awake = false, asleep = false;
        std::string traced;
        EXPECT_EQ(run([&](Runtime& rt) {
                      // There may be no ads service at all, so the pointer is tested before it is
                      // asked.
                      ads = rt.ads() && rt.ads()->isSupported();
                      // SDL's video start turns the screen saver off by default, so finding it on
                      // here means the front end has allowed it again.
                      screenSaverAtStart = SDL_IsScreenSaverEnabled();
                      rt.keepAwake(true);
                      awake = !SDL_IsScreenSaverEnabled();
                      rt.keepAwake(false);
                      asleep = SDL_IsScreenSaverEnabled();
                      // The capture encloses the trace call alone, because the text is later
                      // compared exactly and other output would spoil it.
                      testing::internal::CaptureStderr();
                      rt.trace("hello");
                      traced = testing::internal::GetCapturedStderr();
                      rt.store("save").set("level", 2);
                      // The store's name becomes the file name, so this ends up as save.json in
                      // the data directory.
                      rt.store("save").flush();
                      rt.quit();
                  }),
                  0);
        EXPECT_EQ(ads, c.present);
        EXPECT_TRUE(screenSaverAtStart);
        EXPECT_TRUE(awake);
        EXPECT_TRUE(asleep);
        EXPECT_EQ(traced, c.verbose ? "trace hello\n" : "");
        EXPECT_TRUE(std::filesystem::exists(data / "save.json"));
    }
}

}  // namespace
}  // namespace qv
