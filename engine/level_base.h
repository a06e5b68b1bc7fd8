// The level controller every level is: it drives its level clip MainGameMc<N> from one
// LevelDesc, owns the record, the save store, the timers and the engine parts, and is what
// the shell holds in its slot Obj<N>.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/level_context.h"
#include "engine/level_desc.h"
#include "shell/level_controller.h"

namespace qv {

class LevelRun;
class Scenes;
class Mechanisms;

class LevelBase : public LevelController, public LevelContext {
  public:
    // The opacity the arrows and the down button keep while a long input lock holds them.
    static constexpr double kDimmedAlpha = 0.35;

    // Keeps the clip, opens the level's store, records the arrows and binds the level
    // clip's labels (Level<N>_process); the start page shows at the next display frame.
    LevelBase(int n, Clip& levelClip, ShellApi& shell, LevelDesc desc);
    ~LevelBase() override;
    LevelBase(const LevelBase&) = delete;
    LevelBase& operator=(const LevelBase&) = delete;

    // --- LevelController
    int levelNumber() const override { return n_; }
    void SAVE_FUN() override;        // the record written to the level's store
    void soundFun() override;        // the music (re)started unless it is off
    void REMOVE_LIST() override;     // the run stopped at the end of the interlude
    void FINAL_PAGE_FUN() override;  // the final page
    void dispose() override;
    Json dumpState() const override;
    void dimControls(bool on) override;

    // --- LevelContext
    Runtime& runtime() override { return rt_; }
    ShellApi& shell() override { return shell_; }
    Clip& levelClip() override { return *clip_; }
    const LevelParams& params() const override { return desc_.params; }
    LevelState& state() override { return st_; }
    void DisabledFunc() override;                       // the input lock on (the shell's lock)
    void EnabledFunc() override;                        // the input lock off
    void playSound1(const std::string& name) override;  // a sound once, while effects are on
    TimerGroup& timers() override { return timers_; }
    void DOWN_SET_FUN() override;  // the automatic close of the open zoom shot
    void refreshScene() override;
    Inventory& inventory() override { return *inventory_; }
    ItemUse& itemUse() override { return *itemUse_; }
    ExamWindow& examWindow() override { return *examWindow_; }
    Puzzles& puzzles() override { return *puzzles_; }

    // --- the controller's own parts
    const LevelDesc& desc() const { return desc_; }
    const LevelState& record() const { return st_; }
    // A progress flag by the name the level file gives it (an unknown name is flag 0).
    bool hit(const std::string& flag) const { return st_.hit(desc_.flag(flag)); }
    void setHit(const std::string& flag) { st_.setHit(desc_.flag(flag)); }
    LevelRun& run() { return *run_; }
    Scenes& scenes() { return *scenes_; }
    Mechanisms& mechanisms() { return *mechanisms_; }
    LocalStore& store() { return store_; }
    const Clip& levelClip() const { return *clip_; }

    // Level<N>_process: "StartPage" -> START_PAGE_FUN, "a<s>" -> FRAME_<s>_FUN,
    // "FinalPage" -> FINAL_PAGE_FUN.
    void Level_process();

    // Whether the shell has emptied the slot: nothing of the controller runs any more.
    bool disposed() const override { return disposed_; }
    // Scripts and handlers left on clips: they do nothing once the controller is gone or
    // disposed.
    Script guard(std::function<void()> fn) const;
    // Arms a press (the click) under `key`, with the hand cursor; the handler runs only
    // while the controller lives.
    void arm(DisplayObject* o, const std::string& key, std::function<void()> fn,
             bool hand = true) const;
    void disarm(DisplayObject* o, const std::string& key) const;
    // A child of the level clip on its current frame; a missing one is a content fault.
    DisplayObject* hud(const std::string& name) const;
    Clip* hudClip(const std::string& name) const;
    // Dialog clips are shown at (0, 0) and put away at (0, -800).
    void showDialog(const std::string& name, bool shown) const;

  private:
    int n_;
    Runtime& rt_;
    ShellApi& shell_;
    std::shared_ptr<Clip> clip_;
    const LevelDesc desc_;
    LevelState st_;
    LocalStore& store_;
    TimerGroup timers_;
    Lifetime life_;
    bool disposed_ = false;
    // The faded controls with the opacity each had before.
    std::vector<std::pair<std::weak_ptr<DisplayObject>, double>> dimmed_;
    std::unique_ptr<Inventory> inventory_;
    std::unique_ptr<ItemUse> itemUse_;
    std::unique_ptr<ExamWindow> examWindow_;
    std::unique_ptr<Puzzles> puzzles_;
    std::unique_ptr<LevelRun> run_;
    std::unique_ptr<Scenes> scenes_;
    std::unique_ptr<Mechanisms> mechanisms_;
};

}  // namespace qv
