// What the engine parts (inventory, item use, examination window, puzzles) need from the
// level controller, and the per-level parameters they take. The controller implements
// LevelContext and owns one of each part; the parts reach each other through it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/level_state.h"
#include "engine/puzzles/kinds.h"
#include "runtime/runtime.h"
#include "shell/shell_api.h"

namespace qv {

// A level part arms its handlers on PointerEvent::Click (down and up on the same clip), so a
// press that slides off does nothing; only the inventory slots react on press-down.

// Handlers stay on clips that may outlive the part that armed them (the level clip outlives
// its controller): a guarded callback does nothing once its part is gone.
class Lifetime {
  public:
    template <class F>
    auto guard(F f) const {
        return [w = std::weak_ptr<const int>(token_), f = std::move(f)](auto&&... args) {
            if (w.lock()) f(std::forward<decltype(args)>(args)...);
        };
    }

  private:
    std::shared_ptr<const int> token_ = std::make_shared<const int>(0);
};

class Inventory;
class ItemUse;
class ExamWindow;
class Puzzles;

// An item picture change: while the flag is 1 the item's slot (and its flying picture)
// show the changed picture (`hit1` on frame 2).
struct PictureChange {
    int flag = 0;
    int item = 0;
};

// A page of the examination window (page k is entry k-1 of LevelParams::windowPages).
struct WindowPage {
    enum class Kind {
        Clue,       // opening it sets `flag`
        Target,     // `in_<k>` waits for `item` on its hitMc; `flag` is its done flag
        Container,  // `in_<k>` opens with a press on clickmc and offers `item`
    };
    Kind kind = Kind::Clue;
    int flag = 0;
    int item = 0;
    bool pictureChange = false;  // apply ObjectTakenOuterFun where the page says so
    // Container: the press sets the flag and goes to "a2" (no animation) instead of playing
    // from "a2".
    bool opensWithoutAnimation = false;
    // Container that plays: the press sets the flag (else the "a2" script does).
    bool flagAtPress = false;
    std::string contentsLabel = "a3";  // Container: the label that shows what it holds
    std::string clickName;             // handler name; "" = IN_WIN_<k>_FUN_1_CLICK
};

// Per-level parameters of the engine parts.
struct LevelParams {
    LevelTables tables;
    std::vector<PictureChange> pictureChanges;  // ObjectTakenOuterFun; may be empty
    std::vector<WindowPage> windowPages;        // one per entry of GME_IN_WIN_ARR
    // Whether a scene refresh deselects the last pressed slot (ObjectClickInventry).
    bool deselectsSlots = true;
    // Whether each hit press writes "abi<N>" with the slot's frame and the target's name.
    bool tracesHitPresses = false;
};

class LevelContext {
  public:
    virtual ~LevelContext() = default;

    virtual Runtime& runtime() = 0;
    virtual ShellApi& shell() = 0;
    virtual Clip& levelClip() = 0;  // MainGameMc<N>
    virtual int levelNumber() const = 0;
    virtual const LevelParams& params() const = 0;
    virtual LevelState& state() = 0;  // the record, with the run state in state().run

    // The input lock (the shell's switch).
    virtual void DisabledFunc() = 0;
    virtual void EnabledFunc() = 0;
    // A library sound once, only while effects are on.
    virtual void playSound1(const std::string& name) = 0;
    // The controller's timers and one-shot delays: they end with the controller.
    virtual TimerGroup& timers() = 0;
    // Automatic close of the open zoom shot (or its sub-view).
    virtual void DOWN_SET_FUN() = 0;
    // Scene refresh: FRAME_<CFRAME>_FUN.
    virtual void refreshScene() = 0;

    // The engine parts the controller owns.
    virtual Inventory& inventory() = 0;
    virtual ItemUse& itemUse() = 0;
    virtual ExamWindow& examWindow() = 0;
    virtual Puzzles& puzzles() = 0;
    // Whether the shell has emptied the level's slot: a part's callbacks that outlast it
    // (a tween's end) then do nothing.
    virtual bool disposed() const { return false; }
};

}  // namespace qv
