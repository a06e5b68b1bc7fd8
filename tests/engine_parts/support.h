// A small level for the engine parts: the fixture library, a runtime on a virtual clock and
// a stand-in controller that implements LevelContext and owns one of each part.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/exam_window.h"
#include "engine/inventory.h"
#include "engine/item_use.h"
#include "engine/level_context.h"
#include "engine/puzzles.h"

namespace qv::test {

class Lines : public TraceSink {
  public:
    void line(const std::string& text) override { lines.push_back(text); }
    bool has(const std::string& prefix) const;
    std::vector<std::string> lines;
};

class MemoryStores : public StoreBackend {
  public:
    std::optional<Json> load(const std::string& name) override;
    bool save(const std::string& name, const Json& data) override;
    void remove(const std::string& name) override { saved.erase(name); }
    std::map<std::string, Json> saved;
};

// Records what a level asks of the shell; the input lock is the main clip's switch.
class FakeShell : public ShellApi {
  public:
    explicit FakeShell(Runtime& rt) : rt_(rt) { flags.listLevels({1}); }
    Runtime& runtime() override { return rt_; }
    int LEVEL_NUM() const override { return 1; }
    void playSound(const std::string& name) override { sounds.push_back(name); }
    void rateBtnFun() override {}
    void HINT_CHECK_FUN() override {}
    void Level_next() override {}
    void Main_DisabledFunc() override { rt_.mainClip()->setInputEnabled(false); }
    void Main_EnabledFunc() override { rt_.mainClip()->setInputEnabled(true); }
    void preloadInterstitialAd() override { ++interstitialRequests; }
    void disposeInterstitial() override {}
    void destroyAd() override {}
    void banner_new() override {}
    void emptySlot(int) override {}
    void gotoScreen(const std::string&) override {}
    Clip* ADSCLIP() override { return nullptr; }
    Clip* ADS_SUBCLIP() override { return nullptr; }

    std::vector<std::string> sounds;
    int interstitialRequests = 0;

  private:
    Runtime& rt_;
};

// Items 1-3 lie on `shelf`; 4, 5 and 6 are examinable on pages 1 (clue, flag 1, picture
// change of item 4), 2 (target page wanting item 1, done flag 2) and 3 (container, flag 3,
// holding item 7).
LevelParams partsParams();

class FakeLevel : public LevelContext {
  public:
    explicit FakeLevel(LevelParams p = partsParams());
    ~FakeLevel() override;

    Runtime& runtime() override { return *rt; }
    ShellApi& shell() override { return *shellApi; }
    Clip& levelClip() override { return *level; }
    int levelNumber() const override { return params_.tables.level; }
    const LevelParams& params() const override { return params_; }
    LevelState& state() override { return st; }
    void DisabledFunc() override { shellApi->Main_DisabledFunc(); }
    void EnabledFunc() override { shellApi->Main_EnabledFunc(); }
    void playSound1(const std::string& name) override { shellApi->sounds.push_back(name); }
    TimerGroup& timers() override { return *group; }
    void DOWN_SET_FUN() override { ++downSets; }
    void refreshScene() override { ++refreshes; }
    Inventory& inventory() override { return *inv; }
    ItemUse& itemUse() override { return *use; }
    ExamWindow& examWindow() override { return *win; }
    Puzzles& puzzles() override { return *puz; }

    // The level run's start as far as these parts go (INITFUN's share).
    void startRun();

    DisplayObject* at(const std::string& path) const;  // below the level clip
    Clip* clip(const std::string& path) const;
    // Pointer down (and up) at the middle of an object.
    void press(const std::string& path);
    void pressDown(const std::string& path);
    void wait(Millis ms) { rt->advanceBy(ms); }
    bool locked() const { return !rt->inputOn(); }
    int frameOf(const std::string& path) const;
    // The selected slots (on frame 2).
    std::vector<int> selected() const;

    Lines trace;
    MemoryStores stores;
    std::unique_ptr<Runtime> rt;
    std::unique_ptr<FakeShell> shellApi;
    Clip* level = nullptr;
    LevelParams params_;
    LevelState st;
    std::unique_ptr<TimerGroup> group;
    std::unique_ptr<Inventory> inv;
    std::unique_ptr<ItemUse> use;
    std::unique_ptr<ExamWindow> win;
    std::unique_ptr<Puzzles> puz;
    int downSets = 0, refreshes = 0;
};

}  // namespace qv::test
