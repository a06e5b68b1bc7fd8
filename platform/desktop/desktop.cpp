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

namespace {

// One game in an open window: the services and the host put together, then the loop that
// wakes for input and for what falls due, with --record and --script around it.
class WindowGame {
  public:
    WindowGame(std::shared_ptr<const Library> library, const DesktopOptions& options,
               Window& window)
        : options_(options),
          window_(window),
          stageW_(library->width),
          stageH_(library->height),
          trace_(options.verbose),
          // Services on threads of their own wake the loop with these.
          networkEvent_(SDL_RegisterEvents(2)),
          soundEvent_(networkEvent_ + 1),
          // Without --verbose the audio libraries keep quiet too; a failure is one trace line.
          sound_(*library, &trace_, waker(soundEvent_), !options.verbose),
          stores_(options.dataDir, &trace_),
          network_(waker(networkEvent_)),
          browser_(&trace_),
          host_(
              library, services(),
              options.ads == "simulated" ? std::optional(SimulatedAds::Mode::Fill) : std::nullopt),
          rt_(host_.runtime()),
          renderer_(window.stagePixelW(), window.stagePixelH()) {}

    // Builds the content and starts what the options ask for; false (said on stderr) when
    // the session cannot be recorded.
    bool start(const GameFactory& factory) {
        hookAds();
        host_.start(factory);
        // Time counts from here, so the content's own set-up time is not caught up in frames.
        start_ = SDL_GetTicks64() - Uint64(rt_.now());
        netUp_ = anyActive();
        if (!startRecording()) return false;
        startScript();
        return true;
    }

    void run() {
        while (!control_.quitRequested()) {
            advance();
            if (!takeEvents()) break;
            const bool launching = browser_.reap() > 0;
            draw();
            // The audio device closes once nothing has sounded for a while.
            sound_.update(SDL_GetTicks64());
            sleep(launching);
        }
    }

    // Closes the recording and the services; the window's state goes to `remember`.
    void finish() {
        if (recorder_) {
            if (quitByInput_ || !closed_)
                recorder_->finish(rt_.now(), quitByInput_, dumpNow());
            else
                recorder_->finish(closeTime_, false, closeDump_);
            if (!recorder_->ok()) std::cerr << "quorvel: cannot write " << options_.record << "\n";
        }
        sound_.stopAll();
        browser_.reap();
        if (options_.remember) options_.remember(window_.state());
    }

  private:
    std::function<void()> waker(Uint32 type) const {
        if (networkEvent_ == Uint32(-1)) return {};
        return [type] {
            SDL_Event e{};
            e.type = type;
            SDL_PushEvent(&e);
        };
    }

    Services services() {
        Services s;
        s.trace = &trace_;
        s.sound = &sound_;
        s.stores = &stores_;
        s.network = &network_;
        s.browser = &browser_;
        s.platform = &control_;
        return s;
    }

    // The test ads are drawn over the stage by the window, not by the content.
    void hookAds() {
        SimulatedAds* sim = host_.ads();
        if (!sim) return;
        sim->onShown([this](const std::string& kind) {
            adState_.shown(kind, rt_.now());
            window_.overlayChanged();
        });
        sim->onBannerVisible([this](bool on) {
            adState_.bannerVisible(on);
            window_.overlayChanged();
        });
    }

    Millis realNow() const { return Millis(SDL_GetTicks64() - start_); }

    bool anyActive() {
        for (const NetInterface& i : network_.interfaces())
            if (i.active) return true;
        return false;
    }

    // --record: every input the runtime gets, with the state just before it.
    std::string dumpNow() {
        return dumpLine(
            stateDump(rt_, host_.game(), [this](const std::string& n) { return stores_.peek(n); }));
    }

    bool startRecording() {
        if (options_.record.empty()) return true;
        std::vector<std::string> header = {
            "A window session of quorvel, as a driver script. Replay it with",
            "  quorvel --headless --script " + options_.record + options_.replayArgs +
                (netUp_ ? "" : " --network down"),
            "on a fresh --data-dir (the window started from the saves in " + options_.dataDir +
                ")."};
        recorder_.emplace(options_.record, header);
        if (!recorder_->ok()) {
            std::cerr << "quorvel: cannot write " << options_.record << "\n";
            return false;
        }
        network_.onChange([this] {
            bool up = anyActive();
            if (up != netUp_) recorder_->network(rt_.now(), up, dumpNow());
            netUp_ = up;
        });
        return true;
    }

    // The runtime hears of an input; the recorder first, with the state before it.
    template <class Record, class Deliver>
    void recorded(Record record, Deliver deliver) {
        if (recorder_) record(dumpNow());
        deliver();
        if (recorder_ && control_.quitRequested()) quitByInput_ = true;
    }

    // --script: commands played as window events.
    void startScript() {
        if (options_.script.empty()) return;
        std::ifstream in(options_.script);
        script_.emplace(in);
        actions_ = scriptActions();
    }

    void pushButton(Uint32 type, double x, double y) {
        StagePoint p = window_.layout().toWindow(x, y);
        SDL_Event ev{};
        ev.type = type;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.button.x = int(std::lround(p.x));
        ev.button.y = int(std::lround(p.y));
        SDL_PushEvent(&ev);
    }

    static void pushWindow(Uint8 what) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = what;
        SDL_PushEvent(&ev);
    }

    WindowScript::Actions scriptActions() {
        return {[this](double x, double y) { pushButton(SDL_MOUSEBUTTONDOWN, x, y); },
                [this](double x, double y) { pushButton(SDL_MOUSEBUTTONUP, x, y); },
                [](Key k) {
                    SDL_Event ev{};
                    ev.type = SDL_KEYDOWN;
                    ev.key.state = SDL_PRESSED;
                    ev.key.keysym.sym = k == Key::Back   ? SDLK_ESCAPE
                                        : k == Key::Menu ? SDLK_MENU
                                                         : SDLK_F3;
                    SDL_PushEvent(&ev);
                },
                [] { pushWindow(SDL_WINDOWEVENT_FOCUS_LOST); },
                [] { pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED); },
                [this] { std::cout << dumpNow() << std::endl; },
                [] {
                    SDL_Event ev{};
                    ev.type = SDL_QUIT;
                    SDL_PushEvent(&ev);
                },
                [](const std::string& why) { std::cout << "error " << why << std::endl; }};
    }

    // The work due by now, the test ads' timers and the script's next command.
    void advance() {
        host_.step(realNow());
        if (adState_.update(rt_.now())) window_.overlayChanged();
        if (script_ && scriptDue_ && rt_.now() >= *scriptDue_)
            scriptDue_ = script_->run(rt_.now(), actions_);
    }

    // Handles the input that came; false once the app quit.
    bool takeEvents() {
        SDL_Event e;
        while (!control_.quitRequested() && SDL_PollEvent(&e)) handle(e);
        return !control_.quitRequested();
    }

    void draw() {
        if (host_.takeRenderWanted() || redraw_) {
            redraw_ = false;
            auto rects = renderer_.render(rt_);
            if (!rects.empty()) {
                window_.stageChanged(renderer_, rects);
                // What lies under a still pointer may have changed.
                updateCursor();
            }
        }
        window_.show(renderer_, adView_, adState_);
    }

    // Sleeps until something is due or input comes. While nothing is busy the display
    // frames are skipped, so an idle window does not wake for them.
    void sleep(bool launching) {
        std::optional<Millis> due = host_.nextDue();
        auto sooner = [&due](Millis d) { due = due ? std::min(*due, d) : d; };
        if (auto d = adState_.deadline()) sooner(*d);
        if (script_ && scriptDue_) sooner(*scriptDue_);
        if (auto d = sound_.closeDue()) sooner(Millis(*d) - Millis(start_));
        int timeout = waitTimeout(realNow(), due);
        // A launcher that has ended is collected within a second even on an idle screen.
        if (launching && (timeout < 0 || timeout > 1000)) timeout = 1000;
        if (timeout < 0)
            SDL_WaitEvent(nullptr);
        else if (timeout > 0)
            SDL_WaitEventTimeout(nullptr, timeout);
    }

    void updateCursor() {
        bool overAd = adState_.bannerContains(mouse_.x, mouse_.y, stageW_, stageH_) ||
                      !adState_.card().empty();
        cursors_.show(mouseInside_ && !overAd && rt_.handCursorAt(mouse_.x, mouse_.y));
    }

    void press(StagePoint p) {
        // The bars beside the stage are no part of it.
        if (!window_.layout().onStage(p)) return;
        // The test ad on top takes the press and the release that belongs to it.
        bool hadCard = !adState_.card().empty();
        if (adState_.press(p.x, p.y, stageW_, stageH_)) {
            swallowRelease_ = true;
            if (hadCard) window_.overlayChanged();
            return;
        }
        recorded([&](std::string d) { recorder_->press(rt_.now(), p.x, p.y, std::move(d)); },
                 [&] { rt_.pointerDown(p.x, p.y); });
    }

    void release(StagePoint p) {
        if (swallowRelease_) {
            swallowRelease_ = false;
            return;
        }
        recorded([&](std::string d) { recorder_->release(rt_.now(), p.x, p.y, std::move(d)); },
                 [&] { rt_.pointerUp(p.x, p.y); });
    }

    void resized() {
        if (window_.refresh()) {
            renderer_.resize(window_.stagePixelW(), window_.stagePixelH());
            redraw_ = true;
        }
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                closeAsked();
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                mouseInside_ = true;
                mouse_ = window_.layout().fromWindow(e.motion.x, e.motion.y);
                updateCursor();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as finger events too; their mouse copies are left out.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                mouse_ = window_.layout().fromWindow(e.button.x, e.button.y);
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    press(mouse_);
                else
                    release(mouse_);
                break;
            case SDL_FINGERDOWN:
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || fingerDown_) break;
                fingerDown_ = true;
                finger_ = e.tfinger.fingerId;
                press(window_.layout().fromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
                fingerDown_ = false;
                release(window_.layout().fromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_KEYDOWN:
                keyDown(e.key);
                break;
            case SDL_WINDOWEVENT:
                windowEvent(e.window.event);
                break;
            default:
                if (e.type == networkEvent_) network_.check();
                break;
        }
    }

    // The window's close button: the content decides (its exit dialog); a recording keeps
    // the state of the first ask.
    void closeAsked() {
        if (recorder_ && !closed_) {
            closed_ = true;
            closeDump_ = dumpNow();
            closeTime_ = rt_.now();
        }
        rt_.requestClose();
    }

    void keyDown(const SDL_KeyboardEvent& key) {
        if (key.repeat) return;
        // The window's own key: the content never hears it.
        if (togglesFullscreen(key.keysym.sym, key.keysym.mod)) {
            window_.toggleFullscreen();
            resized();
            return;
        }
        if (auto k = keyFor(key.keysym.sym))
            recorded([&](std::string d) { recorder_->key(rt_.now(), *k, std::move(d)); },
                     [&] { rt_.key(*k); });
    }

    void windowEvent(Uint8 event) {
        switch (foreground_.onWindowEvent(event)) {
            case Foreground::Change::Activated:
                // Without a watcher, coming back is when a change is looked for.
                if (!network_.watching()) network_.check();
                recorded([&](std::string d) { recorder_->foreground(rt_.now(), std::move(d)); },
                         [&] { rt_.activate(); });
                break;
            case Foreground::Change::Deactivated:
                recorded([&](std::string d) { recorder_->background(rt_.now(), std::move(d)); },
                         [&] { rt_.deactivate(); });
                break;
            case Foreground::Change::None:
                break;
        }
        if (event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            resized();
        } else if (event == SDL_WINDOWEVENT_EXPOSED) {
            window_.overlayChanged();
        } else if (event == SDL_WINDOWEVENT_LEAVE) {
            mouseInside_ = false;
            cursors_.show(false);
        }
    }

    const DesktopOptions& options_;
    Window& window_;
    const int stageW_, stageH_;
    Cursors cursors_;
    StderrTrace trace_;
    Control control_;
    const Uint32 networkEvent_, soundEvent_;
    MixerSound sound_;
    FileStores stores_;
    SystemNetwork network_;
    ExternalBrowser browser_;
    Host host_;
    Runtime& rt_;
    TestAdState adState_;
    TestAdView adView_;
    CairoRenderer renderer_;
    bool redraw_ = false;  // the renderer draws everything without the runtime asking
    Uint64 start_ = 0;     // SDL's clock when the runtime's stood at 0

    std::optional<SessionRecorder> recorder_;
    bool netUp_ = false, quitByInput_ = false, closed_ = false;
    std::string closeDump_;
    Millis closeTime_ = 0;

    Foreground foreground_;
    bool mouseInside_ = false, swallowRelease_ = false;
    StagePoint mouse_;
    SDL_FingerID finger_ = 0;
    bool fingerDown_ = false;

    std::optional<WindowScript> script_;
    std::optional<Millis> scriptDue_ = 0;
    WindowScript::Actions actions_;
};

// Why no window can be opened (said on stderr), or empty.
std::string windowProblem(const SdlVideo& video) {
    if (!video.ok) return SDL_GetError();
    if (std::string driver = invisibleDriver(); !driver.empty())
        return "no display found (only SDL's " + driver +
               " video driver; set SDL_VIDEODRIVER=" + driver +
               " to run unseen on purpose, or use --headless)";
    return "";
}

}  // namespace

int runDesktop(std::shared_ptr<const Library> library, const DesktopOptions& options,
               const GameFactory& factory) {
    // SDL keeps the screen on by default; here only the content asks for that.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SdlVideo video;
    std::string problem = windowProblem(video);
    std::optional<Window> window;
    if (problem.empty()) {
        window.emplace(options, library->width, library->height);
        if (!window->ok()) problem = SDL_GetError();
    }
    if (!problem.empty()) {
        std::cerr << "quorvel: cannot open a window: " << problem << "\n";
        return 2;
    }
    WindowGame game(library, options, *window);
    if (!game.start(factory)) return 2;
    game.run();
    game.finish();
    return 0;
}

}  // namespace qv
