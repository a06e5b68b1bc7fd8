#include "platform/desktop/desktop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <fstream>
#include <iostream>

#include "platform/common/file_store.h"
#include "platform/common/host.h"
#include "platform/desktop/desktop_input.h"
#include "platform/desktop/external_browser.h"
#include "platform/desktop/mixer_sound.h"
#include "platform/desktop/session_recorder.h"
#include "platform/desktop/system_network.h"
#include "platform/desktop/test_ads.h"
#include "platform/desktop/window_script.h"
#include "platform/common/state_dump.h"
#include "platform/render/cairo_renderer.h"
#include "runtime/runtime.h"

namespace qv {

namespace {

using namespace desktop;

// A window keeps the terminal quiet unless asked.
class StderrTrace : public TraceSink {
  public:
    explicit StderrTrace(bool on) : on_(on) {}
    void line(const std::string& text) override {
        if (on_) std::cerr << "trace " << text << '\n';
    }

  private:
    bool on_;
};

class Control : public PlatformControl {
  public:
    void keepAwake(bool on) override { on ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver(); }
    void quit() override { quit_ = true; }
    bool quitRequested() const { return quit_; }

  private:
    bool quit_ = false;
};

struct SdlVideo {
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    ~SdlVideo() {
        if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
};

// The window, its SDL renderer and the streaming texture the stage is uploaded into, one
// texture pixel per drawable pixel.
class Window {
  public:
    Window(int w, int h) {
        window_ = SDL_CreateWindow("Quorvel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) return;
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_) resize();
    }
    ~Window() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool ok() const { return texture_ != nullptr; }
    // Matches the texture to the drawable size; true if that changed.
    bool resize() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        w = std::max(w, 1);
        h = std::max(h, 1);
        if (texture_ && w == pixelW_ && h == pixelH_) return false;
        if (texture_) SDL_DestroyTexture(texture_);
        pixelW_ = w;
        pixelH_ = h;
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, w, h);
        return true;
    }
    // Copies the redrawn rectangles of the stage image into the texture.
    void upload(const CairoRenderer& r, const std::vector<PixelRect>& rects) {
        for (const PixelRect& p : rects) {
            SDL_Rect dst{p.x, p.y, p.w, p.h};
            SDL_UpdateTexture(texture_, &dst, r.pixels() + p.y * r.stride() + p.x * 4, r.stride());
        }
    }
    void present(TestAdView& ads, const TestAdState& state, int stageW, int stageH) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        ads.draw(renderer_, state, pixelW_, pixelH_, stageW, stageH);
        SDL_RenderPresent(renderer_);
    }
    // The window size in the units of mouse coordinates.
    void size(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }
    int pixelW() const { return pixelW_; }
    int pixelH() const { return pixelH_; }

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int pixelW_ = 0, pixelH_ = 0;
};

class Cursors {
  public:
    Cursors()
        : arrow_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW)),
          hand_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND)) {
        // Set at once: left alone, the window would show whatever its parent shows.
        if (arrow_) SDL_SetCursor(arrow_);
    }
    ~Cursors() {
        if (arrow_) SDL_FreeCursor(arrow_);
        if (hand_) SDL_FreeCursor(hand_);
    }
    Cursors(const Cursors&) = delete;
    Cursors& operator=(const Cursors&) = delete;
    void show(bool hand) {
        if (hand == hand_shown_) return;
        hand_shown_ = hand;
        if (SDL_Cursor* c = hand ? hand_ : arrow_) SDL_SetCursor(c);
    }

  private:
    SDL_Cursor* arrow_;
    SDL_Cursor* hand_;
    bool hand_shown_ = false;
};

}  // namespace

void showStartError(const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quorvel", text.c_str(), nullptr);
}

int runDesktop(std::shared_ptr<const Library> library, const DesktopOptions& options,
               const GameFactory& factory) {
    // SDL keeps the screen on by default; here only the content asks for that.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SdlVideo video;
    if (!video.ok) {
        std::cerr << "quorvel: cannot open a window: " << SDL_GetError() << "\n";
        return 2;
    }
    Window window(options.width, options.height);
    if (!window.ok()) {
        std::cerr << "quorvel: cannot open a window: " << SDL_GetError() << "\n";
        return 2;
    }
    const int stageW = library->width, stageH = library->height;
    Cursors cursors;

    StderrTrace trace(options.verbose);
    Control control;
    MixerSound sound(*library, &trace);
    FileStores stores(options.dataDir, &trace);
    const Uint32 networkEvent = SDL_RegisterEvents(1);
    std::function<void()> wake;
    if (networkEvent != Uint32(-1))
        wake = [networkEvent] {
            SDL_Event e{};
            e.type = networkEvent;
            SDL_PushEvent(&e);
        };
    SystemNetwork network(wake);
    ExternalBrowser browser(&trace);

    Services services;
    services.trace = &trace;
    services.sound = &sound;
    services.stores = &stores;
    services.network = &network;
    services.browser = &browser;
    services.platform = &control;
    const bool simulatedAds = options.ads == "simulated";

    Host host(library, services,
              simulatedAds ? std::optional(SimulatedAds::Mode::Fill) : std::nullopt);
    Runtime& rt = host.runtime();
    TestAdState adState;
    TestAdView adView;
    bool present = false;  // something other than the stage changed on screen
    if (SimulatedAds* sim = host.ads()) {
        sim->onShown([&](const std::string& kind) {
            adState.shown(kind, rt.now());
            present = true;
        });
        sim->onBannerVisible([&](bool on) {
            adState.bannerVisible(on);
            present = true;
        });
    }

    CairoRenderer renderer(window.pixelW(), window.pixelH());
    bool resized = false;
    host.start(factory);
    // Time counts from here, so the content's own set-up time is not caught up in frames.
    const Uint64 start = SDL_GetTicks64() - Uint64(rt.now());
    auto realNow = [start] { return Millis(SDL_GetTicks64() - start); };

    // --record: every input the runtime gets, with the state just before it.
    auto dumpNow = [&] {
        return dumpLine(stateDump(rt, host.game(), [&](const std::string& n) { return stores.peek(n); }));
    };
    auto anyActive = [&] {
        for (const NetInterface& i : network.interfaces())
            if (i.active) return true;
        return false;
    };
    std::optional<SessionRecorder> recorder;
    bool netUp = anyActive(), quitByInput = false, closed = false;
    std::string closeDump;
    Millis closeTime = 0;
    if (!options.record.empty()) {
        std::vector<std::string> header = {
            "A window session of quorvel, as a driver script. Replay it with",
            "  quorvel --headless --script " + options.record + options.replayArgs +
                (netUp ? "" : " --network down"),
            "on a fresh --data-dir (the window started from the saves in " + options.dataDir + ")."};
        recorder.emplace(options.record, header);
        if (!recorder->ok()) {
            std::cerr << "quorvel: cannot write " << options.record << "\n";
            return 2;
        }
        network.onChange([&] {
            bool up = anyActive();
            if (up != netUp) recorder->network(rt.now(), up, dumpNow());
            netUp = up;
        });
    }
    // The runtime hears of an input; the recorder first, with the state before it.
    auto recorded = [&](auto record, auto deliver) {
        if (recorder) record(dumpNow());
        deliver();
        if (recorder && control.quitRequested()) quitByInput = true;
    };

    Foreground foreground;
    bool mouseInside = false, swallowRelease = false;
    StagePoint mouse;
    SDL_FingerID finger = 0;
    bool fingerDown = false;

    auto updateCursor = [&] {
        bool overAd =
            adState.bannerContains(mouse.x, mouse.y, stageW, stageH) || !adState.card().empty();
        cursors.show(mouseInside && !overAd && rt.handCursorAt(mouse.x, mouse.y));
    };
    auto fromWindow = [&](double x, double y) {
        int w = 0, h = 0;
        window.size(w, h);
        return windowToStage(x, y, w, h, stageW, stageH);
    };
    auto press = [&](StagePoint p) {
        // The test ad on top takes the press and the release that belongs to it.
        bool hadCard = !adState.card().empty();
        if (adState.press(p.x, p.y, stageW, stageH)) {
            swallowRelease = true;
            if (hadCard) present = true;
            return;
        }
        recorded([&](std::string d) { recorder->press(rt.now(), p.x, p.y, std::move(d)); },
                 [&] { rt.pointerDown(p.x, p.y); });
    };
    auto release = [&](StagePoint p) {
        if (swallowRelease) {
            swallowRelease = false;
            return;
        }
        recorded([&](std::string d) { recorder->release(rt.now(), p.x, p.y, std::move(d)); },
                 [&] { rt.pointerUp(p.x, p.y); });
    };

    auto handle = [&](const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                if (recorder && !closed) {
                    closed = true;
                    closeDump = dumpNow();
                    closeTime = rt.now();
                }
                rt.requestClose();
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                mouseInside = true;
                mouse = fromWindow(e.motion.x, e.motion.y);
                updateCursor();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as finger events too; their mouse copies are left out.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                mouse = fromWindow(e.button.x, e.button.y);
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    press(mouse);
                else
                    release(mouse);
                break;
            case SDL_FINGERDOWN:
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || fingerDown) break;
                fingerDown = true;
                finger = e.tfinger.fingerId;
                press(touchToStage(e.tfinger.x, e.tfinger.y, stageW, stageH));
                break;
            case SDL_FINGERUP:
                if (!fingerDown || e.tfinger.fingerId != finger) break;
                fingerDown = false;
                release(touchToStage(e.tfinger.x, e.tfinger.y, stageW, stageH));
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (auto k = keyFor(e.key.keysym.sym))
                    recorded([&](std::string d) { recorder->key(rt.now(), *k, std::move(d)); },
                             [&] { rt.key(*k); });
                break;
            case SDL_WINDOWEVENT:
                switch (foreground.onWindowEvent(e.window.event)) {
                    case Foreground::Change::Activated:
                        // Without a watcher, coming back is when a change is looked for.
                        if (!network.watching()) network.check();
                        recorded([&](std::string d) { recorder->foreground(rt.now(), std::move(d)); },
                                 [&] { rt.activate(); });
                        break;
                    case Foreground::Change::Deactivated:
                        recorded([&](std::string d) { recorder->background(rt.now(), std::move(d)); },
                                 [&] { rt.deactivate(); });
                        break;
                    case Foreground::Change::None:
                        break;
                }
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && window.resize()) {
                    renderer.resize(window.pixelW(), window.pixelH());
                    resized = true;
                } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    present = true;
                } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
                    mouseInside = false;
                    cursors.show(false);
                }
                break;
            default:
                if (e.type == networkEvent) network.check();
                break;
        }
    };

    // --script: commands played as window events.
    std::optional<WindowScript> script;
    if (!options.script.empty()) {
        std::ifstream in(options.script);
        script.emplace(in);
    }
    std::optional<Millis> scriptDue = 0;
    auto pushButton = [&](Uint32 type, double x, double y) {
        int w = 0, h = 0;
        window.size(w, h);
        StagePoint p = stageToWindow(x, y, w, h, stageW, stageH);
        SDL_Event ev{};
        ev.type = type;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.button.x = int(std::lround(p.x));
        ev.button.y = int(std::lround(p.y));
        SDL_PushEvent(&ev);
    };
    auto pushWindow = [](Uint8 what) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = what;
        SDL_PushEvent(&ev);
    };
    const WindowScript::Actions actions{
        [&](double x, double y) { pushButton(SDL_MOUSEBUTTONDOWN, x, y); },
        [&](double x, double y) { pushButton(SDL_MOUSEBUTTONUP, x, y); },
        [](Key k) {
            SDL_Event ev{};
            ev.type = SDL_KEYDOWN;
            ev.key.state = SDL_PRESSED;
            ev.key.keysym.sym = k == Key::Back ? SDLK_ESCAPE : k == Key::Menu ? SDLK_MENU : SDLK_F3;
            SDL_PushEvent(&ev);
        },
        [&] { pushWindow(SDL_WINDOWEVENT_FOCUS_LOST); },
        [&] { pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED); },
        [&] { std::cout << dumpNow() << std::endl; },
        [] {
            SDL_Event ev{};
            ev.type = SDL_QUIT;
            SDL_PushEvent(&ev);
        },
        [](const std::string& why) { std::cout << "error " << why << std::endl; }};

    while (!control.quitRequested()) {
        host.step(realNow());
        if (adState.update(rt.now())) present = true;
        if (script && scriptDue && rt.now() >= *scriptDue) scriptDue = script->run(rt.now(), actions);

        SDL_Event e;
        while (!control.quitRequested() && SDL_PollEvent(&e)) handle(e);
        if (control.quitRequested()) break;
        const bool launching = browser.reap() > 0;

        // A resize has the renderer draw everything without the runtime asking.
        if (host.takeRenderWanted() || resized) {
            resized = false;
            auto rects = renderer.render(rt);
            if (!rects.empty()) {
                window.upload(renderer, rects);
                present = true;
                // What lies under a still pointer may have changed.
                updateCursor();
            }
        }
        if (present) {
            present = false;
            window.present(adView, adState, stageW, stageH);
        }

        // Sleep until something is due or input comes. While nothing is busy the display
        // frames are skipped, so an idle window does not wake for them.
        std::optional<Millis> due = host.nextDue();
        if (auto d = adState.deadline()) due = due ? std::min(*due, *d) : *d;
        if (script && scriptDue) due = due ? std::min(*due, *scriptDue) : *scriptDue;
        int timeout = waitTimeout(realNow(), due);
        // A launcher that has ended is collected within a second even on an idle screen.
        if (launching && (timeout < 0 || timeout > 1000)) timeout = 1000;
        if (timeout < 0)
            SDL_WaitEvent(nullptr);
        else if (timeout > 0)
            SDL_WaitEventTimeout(nullptr, timeout);
    }

    if (recorder) {
        if (quitByInput || !closed)
            recorder->finish(rt.now(), quitByInput, dumpNow());
        else
            recorder->finish(closeTime, false, closeDump);
        if (!recorder->ok()) std::cerr << "quorvel: cannot write " << options.record << "\n";
    }
    sound.stopAll();
    browser.reap();
    return 0;
}

}  // namespace qv
