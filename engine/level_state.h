// The level state record: the progress of one level, its initial tables, and its save store.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "shell/shell_api.h"

namespace qv {

// A reference to a clip that may be destroyed under it (a scene's clips go when the scene is
// left): it reads as none once the clip is gone, never as a dangling pointer.
class ClipRef {
  public:
    ClipRef() = default;
    ClipRef(Clip* c);  // NOLINT: a clip or null converts implicitly, as an assignment reads
    Clip* get() const { return ref_.expired() ? nullptr : clip_; }
    Clip* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Clip* c) const { return get() == c; }
    void reset() { *this = ClipRef(); }

  private:
    std::weak_ptr<DisplayObject> ref_;
    Clip* clip_ = nullptr;
};

// One value of a zoom shot's completion rule: a progress flag or an item's taken flag.
struct FlagRef {
    enum class Kind { Hit, Taken };
    Kind kind = Kind::Hit;
    int n = 0;
};
using CompletionRule = std::vector<FlagRef>;

// The contents rule of a window page: type 0 = the reference is an item that must be taken;
// type 1 = never met (reference 0).
struct ContentsRule {
    std::vector<int> types;
    std::vector<int> refs;
    bool operator==(const ContentsRule&) const = default;
};

// A saved key of the level's own (a puzzle's progress, a counter): `Flags` is a 1-based
// list of 0/1 of `length` entries, `Number` a whole number.
struct SavedKey {
    enum class Type { Flags, Number };
    std::string name;
    Type type = Type::Flags;
    int length = 0;
    int initial = 0;
    bool keptOnReset = false;  // a new run leaves it as it is
};

// The initial tables of a level. Lists here hold the first thing first (scene 1, page 1,
// zoom shot 1, ...) without the empty head the record's lists carry.
struct LevelTables {
    int level = 1;
    std::string storeName;                         // "Quorvel_0<level>"
    int GAME_Total = 0;                            // items
    int flags = 0;                                 // progress flags of HIT_ARR
    std::vector<int> GME_IN_WIN_ARR;               // item per window page
    std::vector<ContentsRule> GME_IN_WIN_OBJ_ARR;  // contents rule per page
    // Constants the level stores as given (with their "" head); nothing in play reads them.
    Json MHitArr = Json::array({""});
    Json OBJ_HIT_ARR = Json::array({""});
    Json pot_CLICK_ARR = Json::array({""});
    Json SAMEOBJHITVALArr = Json::array({""});
    std::vector<std::array<int, 4>> BTN_Array;              // per scene: left, right, up, down
    std::vector<std::array<std::string, 4>> Btn_Nav_Array;  // per scene; "" = none
    std::vector<std::vector<int>> COMPLETE_ARR;  // per scene, per zoom shot: initial flag
    std::vector<std::vector<CompletionRule>> completionRules;  // per scene, per zoom shot
    std::vector<SavedKey> savedKeys;  // saved after the COMPLETE_ARR<s> keys, in this order

    int scenes() const { return static_cast<int>(COMPLETE_ARR.size()); }
};

// Run state of the controller that is never saved.
struct RunState {
    int HIT_ID = 0;                // item wanted by the current target
    ClipRef HIT_PARENT_CLIP;       // the current target
    ClipRef TEMP_HIT_PARENT_CLIP;  // the target put aside while the window is open
    ClipRef GME_CLIP;              // the open zoom clip
    ClipRef DOWN_CLIP;             // the close-up sub-clip whose sub-view is open
    ClipRef Z_IN_WIN_CLIP;         // the examination window
    int GME_IN_WIN_NUM = 0;        // page chosen by the last slot press
    ClipRef DUMMY_CLIP;            // the slot pressed last
    ClipRef BTN_CLIP;              // the arrow pressed last
};

// The countdown's start and where it wraps to: a running count is 1..kCountdown.
constexpr int kCountdown = 480;

// The record. Lists of numbered things are 1-based: index 0 is unused here and stored as "".
struct LevelState {
    int Score = 0;              // the run's score: 7 per second played
    int TIMECNT = kCountdown;   // the countdown's seconds
    int GME_TOPCOUNT = 0;       // k of the open zoom shot m<k>; 0 when none is open
    int GME_ID = 0;             // the open zoom clip's stacking place before it was raised
    int CFRAME = 1;             // the current scene s (the level clip shows "a<s>")
    ClipRef HIT_CLIP;           // a repeated-use target's clip; nothing in play sets it
    int HITCOUNT = 0;           // a repeated-use target's count; nothing in play changes it
    int GAME_Total = 0;         // the level's items: slots md1..md<GAME_Total>
    std::vector<int> GAME_Arr;  // the panel's items, 0-based, newest first
    std::vector<ClipRef> ARROW_BTN_ARRAY;          // LeftBtn, RightBtn, UpBtn, DownBtn
    std::vector<int> GME_IN_WIN_ARR;               // [k] item of page k
    std::vector<ContentsRule> GME_IN_WIN_OBJ_ARR;  // [k] rule of page k
    Json MHitArr, OBJ_HIT_ARR, pot_CLICK_ARR, SAMEOBJHITVALArr;
    std::vector<std::array<int, 4>> BTN_Array;              // [s]: the arrows scene s shows
    std::vector<std::array<std::string, 4>> Btn_Nav_Array;  // [s]: each arrow's scene; "" = 0
    std::vector<std::vector<int>> COMPLETE_ARR;             // [s][k]: saved as COMPLETE_ARR<s>
    std::vector<int> OBJECTTAKE_ARR;  // [N] taken flag; stored per item as ["", f]
    std::vector<int> HIT_ARR;         // [f]: progress flag f, 1 once its action is done
    std::vector<std::vector<std::vector<int>>> ZOOM_COMPLETE_ARR;  // [s][k]: rule values
    // The level's own saved keys by name: flag lists ([k], index 0 unused) and numbers.
    std::map<std::string, std::vector<int>> flagKeys;
    std::map<std::string, int> numberKeys;

    RunState run;

    // Bounds-checked access: a number outside the tables reads as 0 and writes nothing.
    bool hit(int f) const;
    void setHit(int f, int value = 1);
    bool taken(int n) const;
    void setTaken(int n, int value = 1);
    bool carried(int n) const;  // in GAME_Arr
    int complete(int s, int k) const;
    void setComplete(int s, int k, int value);
    bool ruleMet(const CompletionRule& rule) const;  // every value is 1 (and not empty)
    // A saved key of the level's own; a name the level does not declare reads as an empty
    // list or 0.
    std::vector<int>& flags(const std::string& key) { return flagKeys[key]; }
    int& number(const std::string& key) { return numberKeys[key]; }
};

// RESET_FUN steps 2-4: the level's initial record. Score, TIMECNT and the saved keys kept on
// reset are left as they are.
void resetRecord(LevelState& st, const LevelTables& t);
// RESET_FUN: asks the shell for an interstitial, then resetRecord.
void RESET_FUN(LevelState& st, const LevelTables& t, ShellApi& shell);
// A new controller's record: the reset record with Score 0 and TIMECNT kCountdown.
LevelState initialRecord(const LevelTables& t);

// Every saved field by its save key (the store's content and the state dump).
Json savedForm(const LevelState& st, const LevelTables& t);
// The level's save keys, in declaration order.
std::vector<std::string> saveKeys(const LevelTables& t);
// Writes every key, then writes the store through to the device.
void SAVE_FUN(const LevelState& st, const LevelTables& t, LocalStore& store);
// Replaces every saved field by the stored value. A store with a missing key or a value of
// the wrong shape loads nothing: the record is left as it was, a trace line says why, and
// the answer is false (the caller then treats the store as holding no saved run).
bool LOAD_FUN(LevelState& st, const LevelTables& t, const LocalStore& store, Runtime& rt);
// The record part of OBJECT_PROC_FUN: every taken item to the front in ascending order.
void rebuildOrderFromTaken(LevelState& st);

}  // namespace qv
