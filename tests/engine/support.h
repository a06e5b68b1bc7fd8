// The level controller on the test level, on a virtual clock, behind a fake shell that
// keeps the shell's side of the contract (flags, input lock, interlude, slot).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/level_base.h"
#include "runtime/runtime.h"

namespace qv::test {

class Traces : public TraceSink {
  public:
    void line(const std::string& text) override { lines.push_back(text); }
    bool has(const std::string& text) const;
    std::vector<std::string> lines;
};

class Sounds : public SoundService {
  public:
    void play(const std::string& name, int loops) override {
        log.push_back(loops ? name + " loop" : name);
    }
    void stopAll() override { log.push_back("stopped"); }
    int count(const std::string& entry) const;
    std::vector<std::string> log;
};

class Network : public NetworkService {
  public:
    std::vector<NetInterface> interfaces() override { return list; }
    void onChange(std::function<void()> fn) override { subs.push_back(std::move(fn)); }
    // Brings the one interface up or down and reports the change.
    void set(bool up);
    std::vector<NetInterface> list{{"wlan0", true}};
    std::vector<std::function<void()>> subs;
};

class Browser : public BrowserService {
  public:
    void open(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

class FakeShell : public ShellApi {
  public:
    explicit FakeShell(Runtime& rt);
    Runtime& runtime() override { return rt_; }
    int LEVEL_NUM() const override { return 1; }
    void playSound(const std::string& name) override { rt_.playSound(name, 0); }
    void rateBtnFun() override { playSound("Button"); }
    void HINT_CHECK_FUN() override;
    void Level_next() override { log.push_back("Level_next"); }
    void Main_DisabledFunc() override { rt_.mainClip()->setInputEnabled(false); }
    void Main_EnabledFunc() override { rt_.mainClip()->setInputEnabled(true); }
    void preloadInterstitialAd() override { log.push_back("preloadInterstitialAd"); }
    void disposeInterstitial() override { log.push_back("disposeInterstitial"); }
    void destroyAd() override { log.push_back("destroyAd"); }
    void banner_new() override { log.push_back("banner_new"); }
    void emptySlot(int n) override;
    void gotoScreen(const std::string& label) override { log.push_back("screen " + label); }
    Clip* ADSCLIP() override;
    Clip* ADS_SUBCLIP() override;

    int count(const std::string& entry) const;
    // Binds the interlude on the game screen's arrival.
    void GAME_AD_FUN();
    LevelController* slot = nullptr;  // Obj1
    std::function<void()> onEmpty;
    std::vector<std::string> log;

  private:
    void interludeA2();
    void interludeEnd();
    Runtime& rt_;
    TimerGroup timers_;
};

// One runtime with the test level. `stores` may be null (memory stores of the runtime).
class Harness {
  public:
    static constexpr Millis kFrame = 40;

    explicit Harness(StoreBackend* stores = nullptr, bool startLevel = true);
    ~Harness();

    // A fresh controller on the level clip (the shell's arrival script); its start page
    // shows at the next display frame, which this runs.
    void newController();
    void frame(int n = 1) { rt->advanceBy(kFrame * n); }
    void wait(Millis ms) { rt->advanceBy(ms); }

    // "level.X" stands for the level clip MainGameMc1.
    DisplayObject* find(const std::string& path) const;
    Clip* clip(const std::string& path) const;
    // Press and release where the object (or a descendant) is the topmost under the
    // pointer; false when no such point exists (hidden, covered, or input locked).
    bool tap(const std::string& path);
    std::string label(const std::string& path) const;
    int frameOf(const std::string& path) const;
    std::string text(const std::string& path) const;

    // Play shortcuts.
    void newGame();        // start page -> new game
    void openZoom(int k);  // the zoom clip m<k> of the current scene
    void down() { ASSERT_TRUE(tap("level.DownBtn")); }
    void take(int k, int n);  // item n lying in the open close-up m<k>_1
    void select(int n);       // its slot in the panel
    const LevelState& st() const { return level->record(); }
    ShellFlags& flags() { return shell->flags; }
    Json dump() const { return level->dumpState(); }
    int scene() const { return st().CFRAME; }

    // What newController() runs: the test level, which a test may change before.
    LevelDesc desc;
    Traces traces;
    Sounds sounds;
    Network net;
    Browser browser;
    std::unique_ptr<Runtime> rt;
    std::unique_ptr<FakeShell> shell;
    std::unique_ptr<LevelBase> level;
};

// No content fault was written (a missing child, label, frame or sound).
void expectClean(const Harness& h);

// A test on one harness with the test level's start page showing; it ends by checking that
// no content fault was written.
class EngineTest : public ::testing::Test {
  protected:
    void TearDown() override { expectClean(h); }
    Harness h;
};

}  // namespace qv::test
