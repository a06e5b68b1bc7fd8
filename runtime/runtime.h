// The runtime: one display tree on a stage, one clock, tweens, label binding, pointer input
// and the services. The front ends feed it time and input; the game drives it by name.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/ads.h"
#include "runtime/clock.h"
#include "runtime/display.h"
#include "runtime/library.h"
#include "runtime/services.h"
#include "runtime/store.h"
#include "runtime/text.h"
#include "runtime/tween.h"

namespace qv {

// The services a front end hands to the runtime. Any may be null; the runtime then uses a
// silent stand-in.
struct Services {
    TraceSink* trace = nullptr;
    SoundService* sound = nullptr;
    StoreBackend* stores = nullptr;
    NetworkService* network = nullptr;
    BrowserService* browser = nullptr;
    PlatformControl* platform = nullptr;
    AdExtension* ads = nullptr;
};

// A label -> script pair for bindLabels().
using Binding = std::pair<std::string, Script>;

// One listener of network changes, as onNetworkChange() names it for removeNetworkChange().
using NetworkSubscription = std::uint64_t;

class Runtime {
  public:
    static constexpr int kMaxJumpDepth = 64;
    static constexpr Millis kNoticeTime = 5000;

    Runtime(std::shared_ptr<const Library> library, Services services);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    const Library& library() const { return *library_; }
    Clock& clock() { return clock_; }
    Millis now() const { return clock_.now(); }
    Tweens& tweens() { return tweens_; }

    // --- display tree
    // Builds an instance of library clip `symbol` (not yet on the stage).
    std::shared_ptr<Clip> makeClip(const std::string& symbol, const std::string& name);
    // Puts the library's main clip on the stage (once) and starts the display frames.
    Clip& start();
    Clip* mainClip() const { return main_.get(); }
    Clip& root() { return *root_; }
    // Resolves a dot-separated path of instance names below the main clip.
    DisplayObject* find(const std::string& path) const;

    // --- label binding
    // Attaches each script to its label's frame (replacing what the frame had). A binding
    // to the frame the clip stands on runs once at the next display frame if the clip
    // still stands there. A label the clip lacks is a content fault (trace line, skipped).
    void bindLabels(Clip& clip, const std::vector<Binding>& bindings);

    // --- stage
    int stageWidth() const { return library_->width; }
    int stageHeight() const { return library_->height; }
    void setScaleMode(const std::string& mode) { scaleMode_ = mode; }
    void setAlign(const std::string& align) { align_ = align; }
    void setTouchMode(const std::string& mode) { touchMode_ = mode; }
    const std::string& scaleMode() const { return scaleMode_; }
    const std::string& align() const { return align_; }

    // --- pointer input (stage coordinates), one event at a time between frames
    DisplayObject* hitTest(double x, double y) const;  // topmost object that takes input
    void pointerDown(double x, double y);
    void pointerUp(double x, double y);
    // The pressable object under the point whose hand cursor shows, or null.
    bool handCursorAt(double x, double y) const;
    // Whether pointer input is on for the whole tree (the input lock is off).
    bool inputOn() const { return main_ ? main_->inputEnabled() : true; }

    // --- lifecycle and keys, as delivered by the front end
    void onActivate(std::function<void()> fn) { activate_.push_back(std::move(fn)); }
    void onStageActivate(std::function<void()> fn) { stageActivate_.push_back(std::move(fn)); }
    void onDeactivate(std::function<void()> fn) { deactivate_.push_back(std::move(fn)); }
    void onKey(std::function<void(KeyEvent&)> fn) { keys_.push_back(std::move(fn)); }
    void activate();    // app activation, then stage activation
    void deactivate();  // app sent to the background
    void key(Key k);    // a hardware key; the default action (back: quit) unless prevented
    void keepAwake(bool on);
    void quit();
    bool quitRequested() const { return quit_; }
    // The user closes the window: the content decides how to leave (saving first); with no
    // handler the app quits at once.
    void onCloseRequest(std::function<void()> fn) { closeRequest_ = std::move(fn); }
    void requestClose();

    // --- services
    void trace(const std::string& text);
    void playSound(const std::string& name, int loops = 0);
    void stopAllSounds();
    LocalStore& store(const std::string& name);
    // The store if the content has opened it, else null (opens nothing).
    const LocalStore* openedStore(const std::string& name) const {
        auto it = stores_.find(name);
        return it == stores_.end() ? nullptr : it->second.get();
    }
    // A small notice over the stage for a few seconds that takes no input and stops
    // nothing (a failed save is told this way): the catalogue's text `key`, whose English
    // `english` is what noticeText() reports.
    void showNotice(const std::string& key, const std::string& english, TextArgs args = {});
    // Where the screen shown wants a notice: its top edge in stage units, or nothing for
    // the place below the top row of controls. Asked each time a notice is shown.
    void onNoticePlace(std::function<std::optional<double>()> fn) { noticePlace_ = std::move(fn); }
    const std::string& noticeText() const { return noticeText_; }
    std::vector<NetInterface> networkInterfaces();
    // Calls `fn` on every network change until the returned id is removed. The runtime is
    // the network service's one listener and passes each change on to its own listeners.
    NetworkSubscription onNetworkChange(std::function<void()> fn);
    // Ends a listener; an id that is unknown or already removed changes nothing. A listener
    // removed while a change is passed on is not called for it any more.
    void removeNetworkChange(NetworkSubscription id);
    std::size_t networkListeners() const;
    // Opens http and https addresses in the external browser; anything else is refused
    // with a trace line.
    void openUrl(const std::string& url);
    AdExtension* ads() { return services_.ads; }
    // For an ad extension that runs on this runtime's own clock (the simulated network):
    // set before the content is created.
    void setAds(AdExtension* ads) { services_.ads = ads; }

    // --- player text
    // Chooses the language of every text from here on (a catalogue's tag, or "qps"; any
    // other falls back to English) and draws the keyed texts on the stage again. Returns
    // the language chosen.
    std::string setLanguage(const std::string& tag);
    const std::string& language() const { return language_; }
    // The catalogue's text `key` in the current language, its values filled in; values
    // that are English reasons of the catalogue ("reason.*") are translated too. A library
    // without catalogues shows `english`; a key that English lacks is a content fault.
    std::string text(const std::string& key, const std::string& english, const TextArgs& args = {});
    // Called after the language changed.
    void onLanguageChange(std::function<void()> fn) { languageHooks_.push_back(std::move(fn)); }

    // --- time
    // Advances the clock to `t`, running display frames, timers, delays and tweens in
    // time order.
    void advanceTo(Millis t);
    void advanceBy(Millis ms) { advanceTo(now() + ms); }
    // One display frame, in the fixed order of its phases.
    void displayFrame();
    // The last phase of a display frame: called when anything changed since the last render.
    void onRender(std::function<void()> fn) { render_ = std::move(fn); }
    bool needsRender() const { return damageAll_ || !damage_.empty() || !changed_.empty(); }
    std::uint64_t frameCount() const { return frames_; }
    // Whether anything plays, moves or waits to be drawn (else a front end may sleep
    // until the clock's next due time).
    bool busy() const;
    // For a front end that sleeps while idle: the due time of the earliest pending work
    // other than display frames.
    std::optional<Millis> nextWorkDue() const;
    // While nothing is busy a display frame changes nothing: counts the frames due by `t`
    // (and before any other pending work) as run without running them, so an idle front
    // end need not wake for them.
    void skipIdleFrames(Millis t);

    // --- damage for the renderer
    void addDamage(const Rect& r);
    // Takes the damaged stage rectangles since the last call; `all` is set when the whole
    // stage must be drawn.
    std::vector<Rect> takeDamage(bool& all);
    // How many times the damage has been taken: a renderer that keeps the last frame knows
    // from it whether another took damage it never saw.
    std::uint64_t damageTakes() const { return damageTakes_; }
    // Called when something changed whose new area is known only at render time.
    void markChanged(DisplayObject* o);

    // --- internals used by the display tree
    int& jumpDepth() { return jumpDepth_; }
    void deferArrival(Clip& clip, int frame);
    void fault(const std::string& text);  // a content fault: trace line
    int faults() const { return faults_; }

  private:
    void queueFrame();
    void runDeferred();
    void advanceClips(Clip& c);
    void flushChanged();

    std::shared_ptr<const Library> library_;
    Services services_;
    Clock clock_;
    Tweens tweens_;
    std::shared_ptr<Clip> root_;
    std::shared_ptr<Clip> main_;
    TimerId frameTimer_ = 0;
    std::uint64_t frames_ = 0;
    std::string scaleMode_ = "noScale", align_ = "", touchMode_ = "";
    int jumpDepth_ = 0;
    int faults_ = 0;
    bool quit_ = false;
    bool saveFailing_ = false;  // told once until a save works again
    std::string language_ = kBaseLanguage;
    std::map<std::string, std::string> pseudo_;  // key -> its pseudo text, made on first use
    std::set<std::string> missingTexts_;         // told once each
    std::vector<std::function<void()>> languageHooks_;
    std::shared_ptr<Clip> notice_;
    std::string noticeText_;
    std::function<std::optional<double>()> noticePlace_;
    TimerId noticeTimer_ = 0;
    struct Deferred {
        std::weak_ptr<DisplayObject> clip;
        int frame;
        std::uint64_t arrivals;  // the clip's arrival count when bound
    };
    Millis startTime_ = 0;
    std::uint64_t frameTicks_ = 0;  // display frames scheduled by the clock so far
    std::function<void()> render_;
    std::unique_ptr<StoreBackend> memoryStores_;
    std::vector<Deferred> deferred_;
    std::weak_ptr<DisplayObject> pressTarget_;
    std::vector<std::function<void()>> activate_, stageActivate_, deactivate_;
    std::vector<std::function<void(KeyEvent&)>> keys_;
    std::function<void()> closeRequest_;
    std::map<std::string, std::unique_ptr<LocalStore>> stores_;
    std::vector<Rect> damage_;
    bool damageAll_ = true;
    std::uint64_t damageTakes_ = 0;
    std::vector<std::weak_ptr<DisplayObject>> changed_;
    // The frame walk's snapshots of children, one stretch per clip being walked, reused
    // from frame to frame.
    std::vector<std::shared_ptr<DisplayObject>> walk_;
    // Shared with the network service's callback, which may outlive the runtime.
    struct NetListeners;
    std::shared_ptr<NetListeners> net_;
};

}  // namespace qv
