// The declarative description of a level: its tables and every zoom shot as an instance of
// the common state shapes. A level controller is LevelBase run on one LevelDesc; code is
// needed only where a zoom shot does something the shapes do not cover (a Hook).
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/level_context.h"

namespace qv {

class LevelBase;

// --- conditions on the record

inline FlagRef flag(int f) {
    return {FlagRef::Kind::Hit, f};
}
inline FlagRef item(int n) {
    return {FlagRef::Kind::Taken, n};
}

// Holds when every value of `all` is 1 and every value of `none` is 0 (empty: always).
struct Cond {
    std::vector<FlagRef> all;
    std::vector<FlagRef> none;
    bool holds(const LevelState& st) const;
    bool empty() const { return all.empty() && none.empty(); }
};
inline Cond when(std::initializer_list<FlagRef> all, std::initializer_list<FlagRef> none = {}) {
    return Cond{all, none};
}
inline Cond whenFlag(int f) {
    return Cond{{flag(f)}, {}};
}

// A script of its own, kept under the name the level's tables give it (for example
// "Z_<k>_CLIP<s>_SUB_FUN_<j>"), so it can be found in the code by that name. It receives the
// controller and the clip the script belongs to.
struct Hook {
    std::string name;
    std::function<void(LevelBase&, Clip&)> fn;
    explicit operator bool() const { return static_cast<bool>(fn); }
};

// What a scene-view case, an overlay case or the end of a scene animation does besides
// choosing a label. Steps run in the order of the fields.
struct Effect {
    bool lockOn = false;
    bool lockOff = false;
    std::vector<int> setFlags;
    // obj<N>_0 children of the clip that are hidden once item N is taken.
    std::vector<int> hideTaken;
    // COMPLETE_ARR<scene>[zoom] set back to 0 (the zoom shot reacts again once armed).
    std::vector<std::array<int, 2>> reenable;
    // Zoom-shot ranges (first, last) armed again in the current scene (ZOOM_CALL_FUN).
    std::vector<std::array<int, 2>> arm;
    // Scene overlays (by child name of the scene clip) chosen again from the flags.
    std::vector<std::string> overlays;
    // Children of the scene clip (dot paths) played from "a2": the next scene animation.
    std::vector<std::string> play;
    // A label of the level clip to go to and stop on ("" = stay).
    std::string gotoScene;
    Hook hook;
    bool empty() const;
};

// A case of a scene view or overlay: the first whose condition holds gives the label.
struct ViewCase {
    Cond when;
    std::string label;
    Effect effect;
    bool play = false;  // play from the label instead of stopping on it
};

// --- mechanisms

// An animation drawn in a scene view that starts by itself once its trigger holds, plays
// once (its done flag stops it from playing again) and then rests on its end label, whose
// effect runs again on every scene refresh. With `exit` it is the level's exit sequence:
// "a2" sets LevelCompletbg, "a3" hands over to the interlude, "a4" (reached on a later
// entry) goes to the final page.
struct SceneAnim {
    std::string name;  // prefix of its label scripts, e.g. "Z_<k>_CLIP<s>_DOOR_FUN"
    // The clip: relative to the zoom clip's m<k>_2 ("" = m<k>_2 itself) when listed in a
    // scene view; relative to the scene clip when listed in a scene.
    std::string path;
    Cond trigger;
    int done = 0;
    bool doneAtStart = true;  // set the done flag when it starts, else at "a2"
    bool hideArrows = false;  // "a2" hides LeftBtn and RightBtn
    std::string endLabel = "a3";
    // The "a1" test that sends it straight to its end; empty = the done flag is 1.
    Cond skipWhen;
    std::string skipTo;  // "" = endLabel
    Effect atStart;      // when the trigger starts it
    Effect atEnd;
    bool exit = false;
};

// A child of the scene clip whose label follows the flags on every scene refresh.
struct Overlay {
    std::string name;  // child of the scene clip, and the script's name
    std::string script;
    std::vector<ViewCase> cases;
    std::string fallback = "a1";
};

// --- close-up states

// What a press on clickmc does (Z_<k>_CLIP<s>_CLICK). Every kind first disarms clickmc.
struct PressAction {
    enum class Kind {
        SubView,    // DOWN_CLIP := the sub-clip; go to `to`
        OneShot,    // play from `to` (an animation state follows)
        PlainView,  // go to `to`, no sub-view: the down button closes the zoom shot
    };
    Kind kind = Kind::SubView;
    std::string to = "a2";
    int setFlag = 0;        // OneShot: done flag set at the press
    bool lockOn = false;    // OneShot: input lock on at the press
    bool deselect = false;  // ObjectClickInventry first
    Hook hook;              // runs after the rest
    std::string key;        // the handler key; "" = Z_<k>_CLIP<s>_CLICK (_CLICK2 for a second step)
};

// One labelled state of a close-up sub-clip m<k>_1 (or of any clip run by a StateClip).
struct State {
    enum class Shape {
        WaitItem,      // done: go to skipTo; else stop, arm hitMc for `item`
        WaitPress,     // done: go to skipTo; else stop, arm clickmc with `press`
        Puzzle,        // the puzzle's own set-up (it checks its done flag)
        Animation,     // input lock on, optional flag; plays on
        Intermediate,  // second step: done (the second flag): go to skipTo; else stop,
                       // input lock off, arm the second input (item or press)
        Final,         // stop, input lock off, offer items
        AutoClose,     // stop, offer items; once: after `delay`, guard flag, automatic close
        Script,        // only the hook
    };
    Shape shape = Shape::Script;
    int done = 0;
    std::string skipTo;  // "" = the last label of the clip
    Cond armWhen;        // WaitItem / WaitPress: arm only while it holds (else just stop)
    int item = 0;
    bool keepItem = false;  // use without consuming (HitCheckFun1)
    PressAction press;
    PuzzleParams puzzle;
    // Animation
    int setFlag = 0;
    bool leaveSubView = false;  // DOWN_CLIP := none
    // Final / AutoClose
    std::vector<int> offers;
    bool pictureChanges = false;  // ObjectTakenOuterFun
    bool lockOff = true;          // Final: input lock off
    int guard = 0;                // AutoClose
    Cond autoWhen;                // AutoClose: further condition for the close
    Millis delay = 300;
    bool lockOn = false;  // AutoClose: switch the input lock on when the close is started
    bool stop = true;     // Script: stop on the label before the hook
    Hook hook;            // runs after the shape's steps (and alone for Script)
};

State waitItem(int done, int item, std::string skipTo = "");
State waitPress(int done, PressAction press, std::string skipTo = "");
State puzzle(PuzzleParams p);
State animation(int setFlag = 0, bool leaveSubView = false);
State intermediate(int done, int item, std::string skipTo = "");
State intermediate(int done, PressAction press, std::string skipTo = "");
State finalState(std::vector<int> offers = {}, bool pictureChanges = false);
State autoClose(int guard, std::vector<int> offers = {}, Cond also = {});
State script(Hook hook, bool stop = true);
// The same state with a hook run after its steps.
State withHook(State s, Hook hook);

// --- zoom shots and scenes

// The scene view m<k>_2 of a zoom shot (Z_<k>_CLIP<s>_FUN_1).
struct SceneView {
    bool hasClip = true;  // the zoom clip has an m<k>_2
    // The first that holds gives the label; when none holds, "a1". Without cases the
    // label is left alone (a scene view that is itself a scene animation).
    std::vector<ViewCase> cases;
    std::vector<int> hideTaken;  // obj<N>_0 of m<k>_2 hidden once item N is taken
    std::vector<SceneAnim> anims;
    Hook hook;
};

struct ZoomShot {
    int k = 0;
    SceneView view;
    // Labels "a1".."a<n>" of the close-up sub-clip m<k>_1; empty: the close-up has none.
    std::vector<State> closeUp;
    int clueFlag = 0;  // a close-up without m<k>_1 that sets a flag when opened
    Hook closeUpHook;  // extra steps of Z_<k>_CLIP<s>_FUN_2
};

// Which zoom shots a scene's arrival arms: the first rule whose condition holds.
struct RangeRule {
    Cond when;
    std::vector<std::array<int, 2>> ranges;  // (first, last)
};

struct SceneDesc {
    int zoomClips = 0;             // m1..m<n> are bound on every arrival
    std::vector<RangeRule> armed;  // none holds: 1..zoomClips
    std::vector<ZoomShot> zooms;   // by k; a zoom clip without an entry only stops
    // Bare children of the scene clip that are scene animations (e.g. "m9"), bound with
    // the zoom clips and never armed.
    std::vector<SceneAnim> anims;
    std::vector<Overlay> overlays;  // chosen after the zoom shots are bound
    Hook hook;                      // end of ZOOM_SHOTS_FUN_<s>
};

struct LevelDesc {
    LevelParams params;  // tables, picture changes, window pages, deselect, traces
    std::vector<SceneDesc> scenes;
    // Whether the input lock goes off just before the automatic closes.
    bool unlockBeforeAutoClose = false;
    // The progress flags by the names the level file gives them, so a script says
    // flag("door_unlocked") rather than a number.
    std::map<std::string, int> flagNames;
    int flag(const std::string& name) const {
        auto it = flagNames.find(name);
        return it == flagNames.end() ? 0 : it->second;
    }
};

}  // namespace qv
