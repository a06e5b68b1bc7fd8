// The shell on the real game library, with recording services, the simulated ad network on
// the runtime's clock and a small fake level controller.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "shell/main_class.h"

namespace qv::test {

// Every service writes into one log, in the order things happen.
struct Log {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
    size_t count(const std::string& s) const {
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), s));
    }
    bool has(const std::string& s) const { return count(s) > 0; }
    size_t mark() const { return lines.size(); }
    // The lines written since `from`.
    std::vector<std::string> since(size_t from) const {
        return {lines.begin() + static_cast<long>(std::min(from, lines.size())), lines.end()};
    }
    size_t countSince(size_t from, const std::string& s) const {
        auto v = since(from);
        return static_cast<size_t>(std::count(v.begin(), v.end(), s));
    }
};

class RecordingServices : public TraceSink,
                          public SoundService,
                          public BrowserService,
                          public PlatformControl {
  public:
    explicit RecordingServices(Log& log) : log_(log) {}
    void line(const std::string& text) override { log_.add("trace " + text); }
    void play(const std::string& name, int loops) override {
        log_.add("sound " + name + (loops > 0 ? " loop" : ""));
    }
    void stopAll() override { log_.add("sounds stopped"); }
    void open(const std::string& url) override { log_.add("open-url " + url); }
    void keepAwake(bool on) override { awake = on; }
    void quit() override {
        log_.add("exit");
        quits++;
    }
    bool awake = false;
    int quits = 0;

  private:
    Log& log_;
};

// Forwards to a SimulatedAds that can only be made once the runtime (and its clock) exists;
// can also withhold banner views or the initialised event.
class TestAds : public AdExtension {
  public:
    std::unique_ptr<SimulatedAds> sim;
    bool nullBanner = false;
    bool holdInitialised = false;
    std::function<void()> heldInitialised;
    int interstitialsMade = 0;  // how often the shell asked the extension for one

    bool isSupported() const override { return sim->isSupported(); }
    bool isPlatformSupported(const std::string& p) const override {
        return sim->isPlatformSupported(p);
    }
    bool interstitialsSupported() const override { return sim->interstitialsSupported(); }
    bool rewardedVideosSupported() const override { return sim->rewardedVideosSupported(); }
    void setup(const std::string& p) override { sim->setup(p); }
    void onInitialised(std::function<void()> fn) override {
        if (holdInitialised)
            heldInitialised = std::move(fn);
        else
            sim->onInitialised(std::move(fn));
    }
    void initialise() override { sim->initialise(); }
    std::shared_ptr<BannerView> createBannerView() override {
        return nullBanner ? nullptr : sim->createBannerView();
    }
    std::shared_ptr<Ad> createInterstitial() override {
        interstitialsMade++;
        return sim->createInterstitial();
    }
    std::shared_ptr<Ad> createRewardedVideo() override { return sim->createRewardedVideo(); }
};

// The interlude `nMc` as a controller's FINAL_PAGE_FUN found it.
struct InterludeSeen {
    bool visible = false;
    std::string label;
};

// What a fake controller was asked to do; outlives the controller.
struct FakeRecord {
    int n = 0;
    int saves = 0, sounds = 0, removes = 0, finals = 0;
    bool disposed = false, alive = true;
    std::vector<InterludeSeen> atFinal;         // one per FINAL_PAGE_FUN call
    std::vector<std::pair<Millis, bool>> dims;  // dimControls calls: when, on or off
};

// Stands in for a level controller: counts the shell's calls and can play the level's end.
class FakeLevel : public LevelController {
  public:
    FakeLevel(int n, Clip& clip, ShellApi& shell, std::shared_ptr<FakeRecord> rec, Log& log)
        : n_(n), clip_(clip), shell_(shell), rec_(std::move(rec)), log_(log) {
        rec_->n = n;
    }
    ~FakeLevel() override { rec_->alive = false; }
    int levelNumber() const override { return n_; }
    void SAVE_FUN() override {
        rec_->saves++;
        log_.add("level SAVE_FUN");
    }
    void soundFun() override {
        rec_->sounds++;
        shell_.runtime().stopAllSounds();
        shell_.runtime().playSound("bgSound", 2147483647);
    }
    void REMOVE_LIST() override {
        rec_->removes++;
        log_.add("level REMOVE_LIST");
        shell_.flags.GAME_STARTED = false;
    }
    void FINAL_PAGE_FUN() override {
        rec_->finals++;
        log_.add("level FINAL_PAGE_FUN");
        if (Clip* m = shell_.ADSCLIP()) rec_->atFinal.push_back({m->visible(), m->currentLabel()});
        shell_.flags.setLevelEnd(n_, true);
        shell_.flags.LevelCompletbg = true;
        shell_.disposeInterstitial();
        shell_.Main_EnabledFunc();
        if (Clip* m = shell_.ADSCLIP()) {
            m->gotoAndStop("a1");
            m->setVisible(true);
        }
    }
    void dispose() override { rec_->disposed = true; }
    void dimControls(bool on) override { rec_->dims.emplace_back(shell_.runtime().now(), on); }
    Json dumpState() const override { return {{"n", n_}}; }

    // A new game: the run is live and the music plays.
    void startRun() {
        shell_.flags.GAME_STARTED = true;
        soundFun();
    }
    // New game from the level's start page (its PLAYBTN_FUN): the closing sequence is over.
    void newGame() {
        shell_.flags.LevelCompletbg = false;
        shell_.flags.setLevelEnd(n_, false);
        startRun();
    }
    // The level's exit sequence at its "a3": the interlude starts.
    void exitSequence() {
        shell_.Main_DisabledFunc();
        shell_.flags.LevelCompletbg = true;
        Clip* m = shell_.ADSCLIP();
        ASSERT_NE(m, nullptr);
        m->setVisible(true);
        m->gotoAndStop("a2");
        ASSERT_NE(shell_.ADS_SUBCLIP(), nullptr);
        shell_.ADS_SUBCLIP()->gotoAndPlay("a2");
    }
    // Home Yes, from the controller's own handler.
    void homeYes() {
        shell_.flags.GAME_STARTED = false;
        shell_.emptySlot(n_);
        shell_.gotoScreen("a4");
    }
    Clip& clip() { return clip_; }

  private:
    int n_;
    Clip& clip_;
    ShellApi& shell_;
    std::shared_ptr<FakeRecord> rec_;
    Log& log_;
};

// The game's shell clips (with `shellClips` added or replacing theirs) and these level clips
// instead of the real levels; null (and a failure) when they do not load. The level list is
// the game's, or names `levelNumbers` when given.
std::shared_ptr<const Library> shellLibrary(const Json& shellClips, const Json& levelClips,
                                            const std::vector<int>& levelNumbers = {});

class ShellTest : public ::testing::Test {
  protected:
    using Mode = SimulatedAds::Mode;

    static std::shared_ptr<const Library> library();
    // When set before start(), the app is built on this library instead of the game's.
    std::shared_ptr<const Library> lib_;

    // Builds a fresh app: runtime, services, ads in `mode`, the shell.
    void start(Mode mode = Mode::Fill, Settings settings = {}, bool fakeLevels = true);
    void TearDown() override;

    MainClass& shell() { return *game_; }
    Runtime& rt() { return *rt_; }
    std::string screen() const { return game_->screen(); }
    Millis now() const { return rt_->now(); }
    void wait(Millis ms) { rt_->advanceBy(ms); }
    // Advances 1 ms at a time until `pred` holds (fails after `limit` ms).
    bool runUntil(const std::function<bool()>& pred, Millis limit = 10000);
    DisplayObject* find(const std::string& path) const { return rt_->find(path); }
    Clip* clipAt(const std::string& path) const {
        DisplayObject* o = find(path);
        return o ? o->asClip() : nullptr;
    }
    // Presses and releases where the object is the topmost visible one; false when there is
    // no such point (hidden, covered, off the stage or input locked).
    bool tap(const std::string& path);
    void key(Key k) { rt_->key(k); }
    bool dialogShown(const char* name) const {
        DisplayObject* d = find(name);
        return d && d->y() == 0;
    }

    // From start-up to the given screen the way a player goes.
    void toPlayPage();
    void toLevelSelect();
    // Level select -> the game screen of level n (unlocked first when needed); the
    // controller is then created.
    void enterLevel(int n);
    FakeLevel* level() { return dynamic_cast<FakeLevel*>(game_->activeController()); }
    std::shared_ptr<FakeRecord> record(size_t i) const { return records_.at(i); }
    size_t created() const { return records_.size(); }
    // Time at which the loader arrives on `label` (stepping the clock there).
    Millis loaderReaches(const std::string& label);

    Log log_;
    std::unique_ptr<RecordingServices> services_;
    std::unique_ptr<TestAds> ads_;
    std::unique_ptr<Runtime> rt_;
    std::unique_ptr<MainClass> game_;
    std::vector<std::shared_ptr<FakeRecord>> records_;
    bool nullLevels_ = false;
};

}  // namespace qv::test
