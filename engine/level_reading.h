// What every part of a level file is read with: the checked values of the reading kit, and
// the references a level file makes (flags by name or number, items, conditions, the
// level's scripts) and the clips of the asset library its parts must match. The level
// file's frame and each puzzle kind (engine/puzzles/) read through it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/level_desc.h"
#include "runtime/json_read.h"
#include "runtime/library.h"

namespace qv {

// A level's own scripts by the names its file uses (e.g. "Z_<k>_CLIP<s>_SUB_FUN_<j>").
using LevelScripts = std::map<std::string, std::function<void(LevelBase&, Clip&)>>;

// A clip symbol as the library defines it, with the name it is placed under (for messages).
// Empty where the library has no such clip: the checks on it then pass (a fault is reported
// where the clip itself is missing).
struct ClipAt {
    const ClipDef* def = nullptr;
    std::string shown;  // e.g. "m5_1 (L1_C2_Z5_Sub)", escaped
    explicit operator bool() const { return def != nullptr; }
};

// The clip placed as child `name` of `d`.
ClipAt childClipAt(const Library& lib, const ClipAt& d, const std::string& name);
// The first clip placed under `name` anywhere below `d`.
ClipAt clipBelow(const Library& lib, const ClipAt& d, const std::string& name);

class LevelReading : public JsonChecks {
  public:
    LevelReading(const std::string& file, const Library& lib, const LevelScripts& scripts)
        : JsonChecks(file), lib_(lib), scripts_(scripts) {}

    // --- references: a flag by its name or number, an item by its number
    int flag(const J& v, const std::string& where) const;
    int flagAt(const J& o, const char* key, const std::string& where) const;  // 0: absent
    std::vector<int> flagList(const J& o, const char* key, const std::string& where) const;
    int item(const J& v, const std::string& where) const;
    std::vector<int> items(const J& o, const char* key, const std::string& where) const;
    FlagRef ref(const std::string& s, const std::string& where, bool& negated) const;
    Cond cond(const J& v, const std::string& where) const;
    Cond condAt(const J& o, const char* key, const std::string& where) const;
    Hook hook(const J& v, const std::string& where) const;
    Hook hookAt(const J& o, const char* key, const std::string& where) const;

    // --- clips
    void needChild(const ClipAt& d, const std::string& name, const std::string& where) const;
    void needLabel(const ClipAt& d, const std::string& lab, const std::string& where) const;
    void needItemsIn(const ClipAt& d, const std::vector<int>& items,
                     const std::string& where) const;

  protected:
    const Library& lib_;
    const LevelScripts& scripts_;
    int flagCount_ = 0;
    int itemCount_ = 0;
    std::map<std::string, int> flagNames_;
    ClipAt level_;
};

}  // namespace qv
