#include "platform/desktop/desktop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <fstream>
#include <iostream>

#include "platform/common/file_store.h"
#include "platform/common/host.h"
#include "platform/common/state_dump.h"
#include "platform/desktop/desktop_input.h"
#include "platform/desktop/external_browser.h"
#include "platform/desktop/mixer_sound.h"
#include "platform/desktop/session_recorder.h"
#include "platform/desktop/system_network.h"
#include "platform/desktop/test_ads.h"
#include "platform/desktop/window_script.h"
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

// SDL falls back to a video driver that shows nothing when it finds no display; a window
// game would then run unseen and never end. Those drivers are used only when asked for.
std::string invisibleDriver() {
    const char* current = SDL_GetCurrentVideoDriver();
    if (!current) return "";
    std::string name = current;
    if (name != "offscreen" && name != "dummy") return "";
    // SDL_VIDEODRIVER may name several drivers, tried in turn.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string list = asked ? asked : "";
    size_t from = 0;
    while (from <= list.size()) {
        size_t to = std::min(list.find(',', from), list.size());
        if (SDL_strcasecmp(list.substr(from, to - from).c_str(), current) == 0) return "";
        from = to + 1;
    }
    return name;
}

struct SdlVideo {
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    ~SdlVideo() {
        if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
};

// The window and the surface SDL keeps for it. The stage image is copied into the surface
// where it changed, the test ads are drawn over it there, and only those rectangles go to
// the screen. The bars beside a letterboxed stage are black.
class Window {
  public:
    Window(const DesktopOptions& o, int stageW, int stageH) : stageW_(stageW), stageH_(stageH) {
        // Without this SDL may back the surface with a GL texture of its own renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, o.accelerated ? "1" : "0");
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (o.window.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ =
            SDL_CreateWindow("Quorvel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(o.window.width, 1), std::max(o.window.height, 1), flags);
        windowed_ = o.window;
        if (window_) refresh();
    }
    ~Window() {
        if (stage_) SDL_FreeSurface(stage_);
        if (window_) SDL_DestroyWindow(window_);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool ok() const { return surface_ != nullptr; }
    // Takes the window's surface anew (SDL replaces it when the size changes); true if
    // the stage's pixel size changed.
    bool refresh() {
        surface_ = SDL_GetWindowSurface(window_);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        int pw = surface_ ? surface_->w : 1, ph = surface_ ? surface_->h : 1;
        if (!fullscreen() && ww > 0 && wh > 0) {
            windowed_.width = ww;
            windowed_.height = wh;
        }
        SDL_Rect before = layout_.viewport();
        layout_ = StageLayout(ww, wh, pw, ph, stageW_, stageH_);
        whole_ = true;
        return before.w != layout_.viewport().w || before.h != layout_.viewport().h;
    }
    const StageLayout& layout() const { return layout_; }
    int stagePixelW() const { return layout_.viewport().w; }
    int stagePixelH() const { return layout_.viewport().h; }

    bool fullscreen() const {
        return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    }
    void toggleFullscreen() {
        SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    WindowState state() const {
        WindowState s = windowed_;
        s.fullscreen = fullscreen();
        return s;
    }

    // The stage's rectangles redrawn by the renderer go to the screen at the next show().
    void stageChanged(const CairoRenderer& r, const std::vector<PixelRect>& rects) {
        wrap(r);
        const SDL_Rect& vp = layout_.viewport();
        for (const PixelRect& p : rects) dirty_.push_back({vp.x + p.x, vp.y + p.y, p.w, p.h});
    }
    // Something over the stage changed (or the screen lost the window's pixels).
    void overlayChanged() { whole_ = true; }

    // Composes what changed and hands just those rectangles to the screen.
    void show(const CairoRenderer& r, TestAdView& ads, const TestAdState& state) {
        if (!surface_ || (!whole_ && dirty_.empty())) return;
        wrap(r);
        if (whole_) {
            dirty_ = {{0, 0, surface_->w, surface_->h}};
            SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
        }
        const SDL_Rect& vp = layout_.viewport();
        for (const SDL_Rect& d : dirty_) {
            SDL_Rect on{};
            if (!SDL_IntersectRect(&d, &vp, &on)) continue;
            SDL_Rect from{on.x - vp.x, on.y - vp.y, on.w, on.h};
            SDL_BlitSurface(stage_, &from, surface_, &on);
            ads.draw(surface_, state, vp, stageW_, stageH_, on);
        }
        if (whole_)
            SDL_UpdateWindowSurface(window_);
        else
            SDL_UpdateWindowSurfaceRects(window_, dirty_.data(), int(dirty_.size()));
        whole_ = false;
        dirty_.clear();
    }

  private:
    // The renderer's image as an SDL surface over the same pixels, copied without blending.
    void wrap(const CairoRenderer& r) {
        const void* px = r.pixels();
        if (stage_ && stage_->pixels == px && stage_->w == r.width() && stage_->h == r.height())
            return;
        if (stage_) SDL_FreeSurface(stage_);
        stage_ = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<void*>(px), r.width(), r.height(),
                                                    32, r.stride(), SDL_PIXELFORMAT_ARGB8888);
        if (stage_) SDL_SetSurfaceBlendMode(stage_, SDL_BLENDMODE_NONE);
    }

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // owned by the window
    SDL_Surface* stage_ = nullptr;
    int stageW_, stageH_;
    StageLayout layout_{1, 1, 1, 1, 1, 1};
    WindowState windowed_;
    std::vector<SDL_Rect> dirty_;
    bool whole_ = true;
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
    if (std::string driver = invisibleDriver(); !driver.empty()) {
        std::cerr << "quorvel: cannot open a window: no display found (only SDL's " << driver
                  << " video driver; set SDL_VIDEODRIVER=" << driver
                  << " to run unseen on purpose, or use --headless)\n";
        return 2;
    }
    const int stageW = library->width, stageH = library->height;
    Window window(options, stageW, stageH);
    if (!window.ok()) {
        std::cerr << "quorvel: cannot open a window: " << SDL_GetError() << "\n";
        return 2;
    }
    Cursors cursors;

    StderrTrace trace(options.verbose);
    Control control;
    // Services on threads of their own wake the loop with these.
    const Uint32 networkEvent = SDL_RegisterEvents(2), soundEvent = networkEvent + 1;
    auto waker = [networkEvent](Uint32 type) -> std::function<void()> {
        if (networkEvent == Uint32(-1)) return {};
        return [type] {
            SDL_Event e{};
            e.type = type;
            SDL_PushEvent(&e);
        };
    };
    // Without --verbose the audio libraries keep quiet too; a failure is one trace line.
    MixerSound sound(*library, &trace, waker(soundEvent), !options.verbose);
    FileStores stores(options.dataDir, &trace);
    SystemNetwork network(waker(networkEvent));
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
    if (SimulatedAds* sim = host.ads()) {
        sim->onShown([&](const std::string& kind) {
            adState.shown(kind, rt.now());
            window.overlayChanged();
        });
        sim->onBannerVisible([&](bool on) {
            adState.bannerVisible(on);
            window.overlayChanged();
        });
    }

    CairoRenderer renderer(window.stagePixelW(), window.stagePixelH());
    bool redraw = false;  // the renderer draws everything without the runtime asking
    host.start(factory);
    // Time counts from here, so the content's own set-up time is not caught up in frames.
    const Uint64 start = SDL_GetTicks64() - Uint64(rt.now());
    auto realNow = [start] { return Millis(SDL_GetTicks64() - start); };

    // --record: every input the runtime gets, with the state just before it.
    auto dumpNow = [&] {
        return dumpLine(
            stateDump(rt, host.game(), [&](const std::string& n) { return stores.peek(n); }));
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
            "on a fresh --data-dir (the window started from the saves in " + options.dataDir +
                ")."};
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
    auto fromWindow = [&](double x, double y) { return window.layout().fromWindow(x, y); };
    auto press = [&](StagePoint p) {
        // The bars beside the stage are no part of it.
        if (!window.layout().onStage(p)) return;
        // The test ad on top takes the press and the release that belongs to it.
        bool hadCard = !adState.card().empty();
        if (adState.press(p.x, p.y, stageW, stageH)) {
            swallowRelease = true;
            if (hadCard) window.overlayChanged();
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

    auto resized = [&] {
        if (window.refresh()) {
            renderer.resize(window.stagePixelW(), window.stagePixelH());
            redraw = true;
        }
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
                press(window.layout().fromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (!fingerDown || e.tfinger.fingerId != finger) break;
                fingerDown = false;
                release(window.layout().fromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                // The window's own key: the content never hears it.
                if (togglesFullscreen(e.key.keysym.sym, e.key.keysym.mod)) {
                    window.toggleFullscreen();
                    resized();
                    break;
                }
                if (auto k = keyFor(e.key.keysym.sym))
                    recorded([&](std::string d) { recorder->key(rt.now(), *k, std::move(d)); },
                             [&] { rt.key(*k); });
                break;
            case SDL_WINDOWEVENT:
                switch (foreground.onWindowEvent(e.window.event)) {
                    case Foreground::Change::Activated:
                        // Without a watcher, coming back is when a change is looked for.
                        if (!network.watching()) network.check();
                        recorded(
                            [&](std::string d) { recorder->foreground(rt.now(), std::move(d)); },
                            [&] { rt.activate(); });
                        break;
                    case Foreground::Change::Deactivated:
                        recorded(
                            [&](std::string d) { recorder->background(rt.now(), std::move(d)); },
                            [&] { rt.deactivate(); });
                        break;
                    case Foreground::Change::None:
                        break;
                }
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    resized();
                } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    window.overlayChanged();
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
        StagePoint p = window.layout().toWindow(x, y);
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
        if (adState.update(rt.now())) window.overlayChanged();
        if (script && scriptDue && rt.now() >= *scriptDue)
            scriptDue = script->run(rt.now(), actions);

        SDL_Event e;
        while (!control.quitRequested() && SDL_PollEvent(&e)) handle(e);
        if (control.quitRequested()) break;
        const bool launching = browser.reap() > 0;

        if (host.takeRenderWanted() || redraw) {
            redraw = false;
            auto rects = renderer.render(rt);
            if (!rects.empty()) {
                window.stageChanged(renderer, rects);
                // What lies under a still pointer may have changed.
                updateCursor();
            }
        }
        window.show(renderer, adView, adState);

        // The audio device closes once nothing has sounded for a while.
        sound.update(SDL_GetTicks64());

        // Sleep until something is due or input comes. While nothing is busy the display
        // frames are skipped, so an idle window does not wake for them.
        std::optional<Millis> due = host.nextDue();
        auto sooner = [&due](Millis d) { due = due ? std::min(*due, d) : d; };
        if (auto d = adState.deadline()) sooner(*d);
        if (script && scriptDue) sooner(*scriptDue);
        if (auto d = sound.closeDue()) sooner(Millis(*d) - Millis(start));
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
    if (options.remember) options.remember(window.state());
    return 0;
}

}  // namespace qv
