// The reading of one puzzle's block of a level file, for the kinds' read functions.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/level_reading.h"
#include "engine/puzzles/puzzle_kind.h"

namespace qv {

struct PuzzleReading {
    const LevelReading& level;
    const nlohmann::ordered_json& v;  // the kind's block
    std::string where;                // ends with the kind's name
    const ClipAt& sub;                // the close-up sub-clip (empty: not checked)

    [[noreturn]] void fail(const std::string& what) const { level.fail(where, what); }

    // The block's keys and values, checked as LevelReading checks them at `where`.
    void only(std::initializer_list<const char*> known) const { level.only(v, where, known); }
    const nlohmann::ordered_json* find(const char* key) const { return level.find(v, key); }
    int whole(const char* key, int fallback, int lo, int hi) const {
        return level.whole(v, key, fallback, lo, hi, where);
    }
    std::vector<int> wholes(const char* key, int lo, int hi) const {
        return level.wholes(v, key, lo, hi, where);
    }
    bool boolean(const char* key, bool fallback) const {
        return level.boolean(v, key, fallback, where);
    }
    std::string text(const char* key, const std::string& fallback) const {
        return level.text(v, key, fallback, where);
    }
    std::vector<int> flags(const char* key) const { return level.flagList(v, key, where); }
    // The item at `key`, 0 when absent.
    int item(const char* key) const;
    // What every code puzzle reads: "done" (required), "success_delay", and "puzzle_label",
    // "anim_label" and "final_label", each a label of the sub-clip.
    void common(CodePuzzleParams& p) const;
    // The sub-clip has the controls <prefix>1..<prefix><n>.
    void controls(const char* prefix, int n) const;
    // "done", the flag solving it sets (required).
    int done() const;
};

}  // namespace qv
