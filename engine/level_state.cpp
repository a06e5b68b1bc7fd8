/*
 * Holds the rules of a level's progress record: how it is reset from the level's tables, turned
 * into JSON, written to a store and read back under checks. Most lists are 1-based with an unused
 * head, so the level's 0-based tables are shifted by one on the way in. Saving goes from saveKeys
 * and savedForm through SAVE_FUN into the store. Loading fills a copy of the record part by part
 * through one StoreReader, whose first fault blocks the remaining reads, and LOAD_FUN replaces the
 * live record only when no fault was noted. The loaders' order matters, since some check against
 * parts read earlier.
 */
#include "engine/level_state.h"

#include <optional>
#include <set>
#include <utility>

#include "runtime/safe_input.h"

namespace qv {

// A reference is kept only to a clip already owned by a shared_ptr. For any other clip
// weak_from_this gives an expired pointer, so the raw pointer is cleared too and the reference
// counts as empty, as it does for null.
ClipRef::ClipRef(Clip* c) : clip_(c) {
    if (c) ref_ = c->weak_from_this();
    if (ref_.expired()) clip_ = nullptr;
}

namespace {

// Valid indices run from 1 to size - 1, because entry 0 is the head: a list of size 5 accepts 1 to
// 4. An empty list accepts none.
template <class V>
bool inRange(const V& v, int i) {
    return i >= 1 && i < static_cast<int>(v.size());
}

// A 1-based list: "" then the values.
template <class T>
Json headed(const std::vector<T>& v) {
    // Copying starts at 1, so the in-memory head is dropped and replaced by the stored one: {0, 1,
    // 0} becomes ["", 1, 0]. An empty list becomes the head alone.
    Json a = Json::array({""});
    for (std::size_t i = 1; i < v.size(); ++i) a.push_back(v[i]);
    return a;
}

// Shifts a 0-based table by one behind a default-valued head, so {4, 7} becomes {0, 4, 7} and item
// k of the table is read at index k + 1.
template <class T>
std::vector<T> withHead(const std::vector<T>& v) {
    std::vector<T> out(1);
    out.insert(out.end(), v.begin(), v.end());
    return out;
}

Json ruleJson(const ContentsRule& r) {
    return Json::array({r.types, r.refs});
}

// An empty label is stored as the number 0. loadArrows turns that 0 back into an empty label, so
// the two must change together.
Json navJson(const std::array<std::string, 4>& row) {
    Json a = Json::array();
    for (const auto& s : row) a.push_back(s.empty() ? Json(0) : Json(s));
    return a;
}

// Appends the scene number directly, so scene 3 of COMPLETE_ARR is kept under "COMPLETE_ARR3".
// Saving and loading both build their keys here and so cannot drift apart.
std::string sceneKey(const char* base, int s) {
    return base + std::to_string(s);
}

}  // namespace

// Out-of-range flag numbers, 0 included, read as not set, and setHit ignores them, so callers need
// no bounds check of their own. The taken and complete accessors behave the same way.
bool LevelState::hit(int f) const {
    return inRange(HIT_ARR, f) && HIT_ARR[f] == 1;
}

void LevelState::setHit(int f, int value) {
    if (inRange(HIT_ARR, f)) HIT_ARR[f] = value;
}

bool LevelState::taken(int n) const {
    return inRange(OBJECTTAKE_ARR, n) && OBJECTTAKE_ARR[n] == 1;
}

void LevelState::setTaken(int n, int value) {
    if (inRange(OBJECTTAKE_ARR, n)) OBJECTTAKE_ARR[n] = value;
}

// Searches the panel's order list rather than the taken flags: an item can be taken and yet no
// longer be carried.
bool LevelState::carried(int n) const {
    for (int i : GAME_Arr)
        if (i == n) return true;
    return false;
}

int LevelState::complete(int s, int k) const {
    // The scene must be tested before its row is indexed; the short-circuit keeps COMPLETE_ARR[s]
    // from being evaluated for a bad s.
    if (!inRange(COMPLETE_ARR, s) || !inRange(COMPLETE_ARR[s], k)) return 0;
    return COMPLETE_ARR[s][k];
}

void LevelState::setComplete(int s, int k, int value) {
    if (inRange(COMPLETE_ARR, s) && inRange(COMPLETE_ARR[s], k)) COMPLETE_ARR[s][k] = value;
}

// All flags of the rule must be set, each looked up among the hit or the taken flags by its kind.
// An empty rule is never met; without the first test the loop would fall through and report it as
// met.
bool LevelState::ruleMet(const CompletionRule& rule) const {
    if (rule.empty()) return false;
    for (const auto& r : rule)
        if (!(r.kind == FlagRef::Kind::Hit ? hit(r.n) : taken(r.n))) return false;
    return true;
}

// Puts back everything but Score and TIMECNT, which keep their values here; initialRecord sets
// those two itself. The flag arrays must be zeroed before the completion table is built at the
// end, since that table is computed from them.
void resetRecord(LevelState& st, const LevelTables& t) {
    st.GME_TOPCOUNT = 0;
    st.GME_ID = 0;
    st.CFRAME = 1;
    st.GAME_Arr.clear();
    st.GAME_Total = t.GAME_Total;
    st.ARROW_BTN_ARRAY.clear();
    st.run.HIT_ID = 0;
    st.run.HIT_PARENT_CLIP.reset();
    st.run.TEMP_HIT_PARENT_CLIP.reset();
    st.HIT_CLIP.reset();
    st.HITCOUNT = 0;
    st.run.GME_IN_WIN_NUM = 0;

    st.GME_IN_WIN_ARR = withHead(t.GME_IN_WIN_ARR);
    st.GME_IN_WIN_OBJ_ARR = withHead(t.GME_IN_WIN_OBJ_ARR);
    st.MHitArr = t.MHitArr;
    st.OBJ_HIT_ARR = t.OBJ_HIT_ARR;
    st.pot_CLICK_ARR = t.pot_CLICK_ARR;
    st.SAMEOBJHITVALArr = t.SAMEOBJHITVALArr;
    st.BTN_Array = withHead(t.BTN_Array);
    st.Btn_Nav_Array = withHead(t.Btn_Nav_Array);
    st.COMPLETE_ARR.assign(1, {});
    for (const auto& row : t.COMPLETE_ARR) st.COMPLETE_ARR.push_back(withHead(row));
    // Flag lists are refilled on each reset. keptOnReset counts only for number keys, and only
    // once the key has a value: on a fresh record the key is absent and still receives its initial
    // value.
    for (const SavedKey& k : t.savedKeys) {
        if (k.type == SavedKey::Type::Flags) {
            // One extra entry makes room for the head, which is then set to 0 whatever the initial
            // value: length 3 with initial 1 gives {0, 1, 1, 1}.
            std::vector<int> v(static_cast<size_t>(k.length) + 1, k.initial);
            v[0] = 0;
            st.flagKeys[k.name] = std::move(v);
        } else if (!k.keptOnReset || !st.numberKeys.count(k.name)) {
            st.numberKeys[k.name] = k.initial;
        }
    }
    // Sized one above the highest number so that items 1 to GAME_Total, and likewise flags 1 to
    // t.flags, index directly.
    st.OBJECTTAKE_ARR.assign(t.GAME_Total + 1, 0);
    st.HIT_ARR.assign(t.flags + 1, 0);

    // The completion table holds the rule values as they are now (all 0 after a reset).
    st.ZOOM_COMPLETE_ARR.assign(1, {});
    for (int s = 1; s <= t.scenes(); ++s) {
        std::vector<std::vector<int>> row(1);
        // A level may declare rules for fewer scenes or zoom shots than it has. Those left over
        // get an empty value list, so each row still has one entry per zoom shot, the length
        // loadProgress demands.
        const auto* rules = s - 1 < static_cast<int>(t.completionRules.size())
                                ? &t.completionRules[s - 1]
                                : nullptr;
        int zooms = static_cast<int>(t.COMPLETE_ARR[s - 1].size());
        for (int k = 1; k <= zooms; ++k) {
            std::vector<int> values;
            if (rules && k - 1 < static_cast<int>(rules->size()))
                for (const auto& r : (*rules)[k - 1])
                    values.push_back(r.kind == FlagRef::Kind::Hit ? st.hit(r.n) : st.taken(r.n));
            row.push_back(std::move(values));
        }
        st.ZOOM_COMPLETE_ARR.push_back(std::move(row));
    }
}

// The score and the countdown survive this reset, because resetRecord leaves them alone.
void RESET_FUN(LevelState& st, const LevelTables& t, ShellApi& shell) {
    shell.preloadInterstitialAd();
    resetRecord(st, t);
}

LevelState initialRecord(const LevelTables& t) {
    LevelState st;
    resetRecord(st, t);
    st.Score = 0;
    st.TIMECNT = kCountdown;
    return st;
}

// The list of keys that SAVE_FUN writes. Each name here needs an entry in savedForm, or a JSON
// null is stored for it, and a loader that accepts its shape. Per-scene keys come once for each
// scene.
std::vector<std::string> saveKeys(const LevelTables& t) {
    std::vector<std::string> keys = {
        "GME_TOPCOUNT",    "GME_ID",      "CFRAME",         "GAME_Arr",           "GAME_Total",
        "ARROW_BTN_ARRAY", "HITCOUNT",    "HIT_CLIP",       "SAMEOBJHITVALArr",   "MHitArr",
        "pot_CLICK_ARR",   "OBJ_HIT_ARR", "GME_IN_WIN_ARR", "GME_IN_WIN_OBJ_ARR", "BTN_Array",
        "Btn_Nav_Array"};
    for (int s = 1; s <= t.scenes(); ++s) keys.push_back(sceneKey("COMPLETE_ARR", s));
    for (const SavedKey& k : t.savedKeys) keys.push_back(k.name);
    keys.push_back("OBJECTTAKE_ARR");
    keys.push_back("HIT_ARR");
    for (int s = 1; s <= t.scenes(); ++s) keys.push_back(sceneKey("ZOOM_COMPLETE_ARR", s));
    keys.push_back("TIMECNT");
    keys.push_back("Score");
    return keys;
}

Json savedForm(const LevelState& st, const LevelTables& t) {
    Json j = Json::object();
    j["GME_TOPCOUNT"] = st.GME_TOPCOUNT;
    j["GME_ID"] = st.GME_ID;
    j["CFRAME"] = st.CFRAME;
    j["GAME_Arr"] = st.GAME_Arr;
    j["GAME_Total"] = st.GAME_Total;
    // Clip references cannot outlive the run: they are kept as instance names.
    Json arrows = Json::array();
    // An arrow reference that is empty becomes null, which keeps the list's length equal to the
    // number of arrows.
    for (const auto& a : st.ARROW_BTN_ARRAY) arrows.push_back(a ? Json(a->name()) : Json());
    j["ARROW_BTN_ARRAY"] = arrows;
    j["HITCOUNT"] = st.HITCOUNT;
    j["HIT_CLIP"] = st.HIT_CLIP ? Json(st.HIT_CLIP->path()) : Json();
    j["SAMEOBJHITVALArr"] = st.SAMEOBJHITVALArr;
    j["MHitArr"] = st.MHitArr;
    j["pot_CLICK_ARR"] = st.pot_CLICK_ARR;
    j["OBJ_HIT_ARR"] = st.OBJ_HIT_ARR;
    j["GME_IN_WIN_ARR"] = headed(st.GME_IN_WIN_ARR);
    Json rules = Json::array({""});
    for (std::size_t k = 1; k < st.GME_IN_WIN_OBJ_ARR.size(); ++k)
        rules.push_back(ruleJson(st.GME_IN_WIN_OBJ_ARR[k]));
    j["GME_IN_WIN_OBJ_ARR"] = rules;
    Json btn = Json::array({""});
    for (std::size_t s = 1; s < st.BTN_Array.size(); ++s) btn.push_back(st.BTN_Array[s]);
    j["BTN_Array"] = btn;
    Json nav = Json::array({""});
    for (std::size_t s = 1; s < st.Btn_Nav_Array.size(); ++s)
        nav.push_back(navJson(st.Btn_Nav_Array[s]));
    j["Btn_Nav_Array"] = nav;
    for (int s = 1; s <= t.scenes(); ++s)
        j[sceneKey("COMPLETE_ARR", s)] =
            inRange(st.COMPLETE_ARR, s) ? headed(st.COMPLETE_ARR[s]) : Json::array({""});
    // Walks the level's declared keys, not the record's maps, so each declared key is written even
    // if the record lacks it. A missing number falls back to its initial value and a missing flag
    // list to the bare head, which loading accepts only for a declared length of 0.
    for (const SavedKey& k : t.savedKeys) {
        if (k.type == SavedKey::Type::Flags) {
            auto it = st.flagKeys.find(k.name);
            j[k.name] = it != st.flagKeys.end() ? headed(it->second) : Json::array({""});
        } else {
            auto it = st.numberKeys.find(k.name);
            j[k.name] = it != st.numberKeys.end() ? it->second : k.initial;
        }
    }
    // Each item is stored as a pair of head and flag, so a taken item 1 gives ["", ["", 1], ...].
    // loadTaken expects exactly this nesting.
    Json take = Json::array({""});
    for (std::size_t n = 1; n < st.OBJECTTAKE_ARR.size(); ++n)
        take.push_back(Json::array({"", st.OBJECTTAKE_ARR[n]}));
    j["OBJECTTAKE_ARR"] = take;
    j["HIT_ARR"] = headed(st.HIT_ARR);
    for (int s = 1; s <= t.scenes(); ++s) {
        Json row = Json::array({""});
        if (inRange(st.ZOOM_COMPLETE_ARR, s))
            for (std::size_t k = 1; k < st.ZOOM_COMPLETE_ARR[s].size(); ++k)
                row.push_back(st.ZOOM_COMPLETE_ARR[s][k]);
        j[sceneKey("ZOOM_COMPLETE_ARR", s)] = row;
    }
    j["TIMECNT"] = st.TIMECNT;
    j["Score"] = st.Score;
    return j;
}

// Builds the whole form first, sets the keys in saveKeys order and flushes once after the last,
// rather than after each key.
void SAVE_FUN(const LevelState& st, const LevelTables& t, LocalStore& store) {
    Json j = savedForm(st, t);
    for (const auto& key : saveKeys(t)) store.set(key, j[key]);
    store.flush();
}

namespace {

// Reads one level's saved keys from its store; the first wrong shape stops it with the reason.
class StoreReader {
  public:
    explicit StoreReader(const LocalStore& store) : store_(store) {}

    bool ok() const { return why_.empty(); }
    const std::string& why() const { return why_; }

    // Returns a value only if the key exists, holds a whole number and lies within lo to hi, both
    // ends included. Passing the same number twice demands that exact value. After an earlier
    // fault it returns nothing without touching the store.
    std::optional<int> integer(const std::string& key, int lo, int hi) {
        if (!ok()) return std::nullopt;
        if (!store_.has(key)) return fail(key, "missing"), std::nullopt;
        auto v = store_.getInt(key);
        if (!v) return fail(key, "not a whole number"), std::nullopt;
        if (*v < lo || *v > hi) return fail(key, "out of range"), std::nullopt;
        return v;
    }

    std::optional<Json> list(const std::string& key) {
        if (!ok()) return std::nullopt;
        if (!store_.has(key)) return fail(key, "missing"), std::nullopt;
        auto v = store_.getArray(key);
        if (!v) return fail(key, "not a list"), std::nullopt;
        return v;
    }

    // A 1-based list: "" then `n` entries (n < 0: any number).
    std::optional<Json> headedList(const std::string& key, int n) {
        auto v = list(key);
        if (!v) return std::nullopt;
        if (v->empty() || !(*v)[0].is_string() || (*v)[0] != "")
            return fail(key, "no empty head"), std::nullopt;
        // The size includes the head, so a list for 4 scenes must hold 5 entries.
        if (n >= 0 && static_cast<int>(v->size()) != n + 1)
            return fail(key, "wrong length"), std::nullopt;
        return v;
    }

    // Only the first fault is kept. As ok() is just an empty reason, a later call cannot overwrite
    // the cause that LOAD_FUN traces.
    void fail(const std::string& key, const std::string& what) {
        if (ok()) why_ = key + ": " + what;
    }

  private:
    const LocalStore& store_;
    std::string why_;
};

bool wholeIn(const Json& v, int lo, int hi, int& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    if (d < lo || d > hi || d != static_cast<double>(static_cast<long long>(d))) return false;
    out = static_cast<int>(d);
    return true;
}

// Entries 1.. of a headed list as whole numbers in [lo, hi].
bool numbers(const Json& a, std::size_t from, int lo, int hi, std::vector<int>& out) {
    // `from` zeros stand in for the skipped entries: 1 for a headed list, giving the 1-based form
    // the record uses, and 0 for a plain one. A failure leaves `out` partly filled, so the caller
    // must discard it.
    out.assign(from, 0);
    for (std::size_t i = from; i < a.size(); ++i) {
        int v = 0;
        if (!wholeIn(a[i], lo, hi, v)) return false;
        out.push_back(v);
    }
    return true;
}

bool plainNumbers(const Json& a, int lo, int hi, std::vector<int>& out) {
    return a.is_array() && numbers(a, 0, lo, hi, out);
}

constexpr int kBig = 2147483647;

// The scene a label names ("a<s>", s = 1..scenes), else 0.
int sceneOf(const std::string& label, int scenes) {
    // At most five digits are allowed, which keeps the sum far from overflow. Refusing a leading 0
    // rules out "a0" and leaves one spelling per scene, so "a01" is not scene 1.
    if (label.size() < 2 || label.size() > 6 || label[0] != 'a' || label[1] == '0') return 0;
    int s = 0;
    for (std::size_t i = 1; i < label.size(); ++i) {
        if (label[i] < '0' || label[i] > '9') return 0;
        // "a12" goes from 1 to 1 * 10 + 2 = 12, which is then accepted only in a level of at least
        // 12 scenes.
        s = s * 10 + (label[i] - '0');
    }
    return s <= scenes ? s : 0;
}

// The scenes reached from the first through the arrows shown; `row(s)` gives scene s's
// flags and labels.
template <class Row>
std::set<int> reachedScenes(int scenes, Row row) {
    // Scene 1 counts as reached from the start, so it is in the result even if no arrow leads to
    // it.
    std::set<int> seen{1};
    std::vector<int> todo{1};
    while (!todo.empty()) {
        int s = todo.back();
        todo.pop_back();
        auto [shown, labels] = row(s);
        for (int i = 0; i < 4; ++i) {
            int to = shown[i] ? sceneOf(labels[i], scenes) : 0;
            // A scene is queued only when first seen, so arrows that lead back and forth between
            // scenes cannot keep the loop running. Hidden arrows and labels that name no scene
            // give 0 and are skipped.
            if (to && seen.insert(to).second) todo.push_back(to);
        }
    }
    return seen;
}

// The checks of a saved run, one part of the record each, in the order the store is read:
// each reads its keys into `in` and leaves the first fault in `r` (the rest then read
// nothing).
int zoomsOf(const LevelTables& t, int s) {
    // The index is not checked: s must be 1 to scenes() and the level's table must have a row for
    // each scene.
    return static_cast<int>(t.COMPLETE_ARR[s - 1].size());
}

// Where the player stands: the scene, its open zoom shot, the last item id, the item count.
void loadPosition(StoreReader& r, const LevelTables& t, LevelState& in) {
    auto cframe = r.integer("CFRAME", 1, t.scenes());
    if (cframe) in.CFRAME = *cframe;
    // The limit depends on the scene just read, so CFRAME must come first. With a scene of 3 zoom
    // shots, 0 to 3 is accepted. If CFRAME failed, the reader is already stopped and the limit of
    // 0 is never used.
    if (auto v = r.integer("GME_TOPCOUNT", 0, cframe ? zoomsOf(t, *cframe) : 0))
        in.GME_TOPCOUNT = *v;
    if (auto v = r.integer("GME_ID", 0, kBig)) in.GME_ID = *v;
    // Both limits are the level's own item count, so a run saved with a different count is
    // refused.
    if (auto v = r.integer("GAME_Total", t.GAME_Total, t.GAME_Total)) in.GAME_Total = *v;
}

// The items carried, each once, in the panel's order.
void loadCarried(StoreReader& r, const LevelTables& t, LevelState& in) {
    if (auto v = r.list("GAME_Arr")) {
        std::vector<int> order;
        if (!plainNumbers(*v, 1, t.GAME_Total, order))
            r.fail("GAME_Arr", "not a list of item numbers");
        else if (std::set<int>(order.begin(), order.end()).size() != order.size())
            // Each carried item has one slot and one place in the panel.
            r.fail("GAME_Arr", "an item carried twice");
        else
            in.GAME_Arr = order;
    }
}

// The press count, the pressed spot and the record lists kept as they were stored.
void loadPresses(StoreReader& r, const LocalStore& store, LevelState& in) {
    // Clip references cannot be restored; the arrows are rebuilt on every scene entry.
    if (r.list("ARROW_BTN_ARRAY")) in.ARROW_BTN_ARRAY.clear();
    if (auto v = r.integer("HITCOUNT", 0, kBig)) in.HITCOUNT = *v;
    // Only the key's presence is asked for, since savedForm writes either a path or null there.
    // The reference itself starts empty after a load.
    if (r.ok() && !store.has("HIT_CLIP")) r.fail("HIT_CLIP", "missing");
    in.HIT_CLIP.reset();
    if (auto v = r.list("SAMEOBJHITVALArr")) in.SAMEOBJHITVALArr = *v;
    if (auto v = r.list("MHitArr")) in.MHitArr = *v;
    if (auto v = r.list("pot_CLICK_ARR")) in.pot_CLICK_ARR = *v;
    if (auto v = r.list("OBJ_HIT_ARR")) in.OBJ_HIT_ARR = *v;
}

// The examination window: the item each page shows and each page's contents rules.
void loadWindowPages(StoreReader& r, const LevelTables& t, LevelState& in) {
    const int pages = static_cast<int>(t.GME_IN_WIN_ARR.size());
    if (auto v = r.headedList("GME_IN_WIN_ARR", pages)) {
        if (!numbers(*v, 1, 1, t.GAME_Total, in.GME_IN_WIN_ARR))
            r.fail("GME_IN_WIN_ARR", "not a list of item numbers");
    }
    if (auto v = r.headedList("GME_IN_WIN_OBJ_ARR", pages)) {
        in.GME_IN_WIN_OBJ_ARR.assign(1, {});
        for (std::size_t k = 1; k < v->size() && r.ok(); ++k) {
            const Json& e = (*v)[k];
            ContentsRule rule;
            // A rule is a pair of equally long lists, flags first and then item numbers, where 0
            // is allowed too. The size test must precede e[0] and e[1], and the length test needs
            // both lists parsed.
            if (!e.is_array() || e.size() != 2 || !plainNumbers(e[0], 0, 1, rule.types) ||
                !plainNumbers(e[1], 0, t.GAME_Total, rule.refs) ||
                rule.types.size() != rule.refs.size())
                r.fail("GME_IN_WIN_OBJ_ARR", "not a list of contents rules");
            in.GME_IN_WIN_OBJ_ARR.push_back(rule);
        }
    }
}

// Per scene, which of its four arrows show and the label each leads to.
void loadArrows(StoreReader& r, const LevelTables& t, LevelState& in) {
    const int S = t.scenes();
    if (auto v = r.headedList("BTN_Array", S)) {
        in.BTN_Array.assign(1, {});
        // The loop ends at the first fault, so rows may be missing after one. checkArrowsLead
        // returns early in that case and can otherwise index scenes 1 to S freely.
        for (std::size_t s = 1; s < v->size() && r.ok(); ++s) {
            std::vector<int> row;
            if (!plainNumbers((*v)[s], 0, 1, row) || row.size() != 4)
                r.fail("BTN_Array", "not four flags per scene");
            else
                in.BTN_Array.push_back({row[0], row[1], row[2], row[3]});
        }
    }
    if (auto v = r.headedList("Btn_Nav_Array", S)) {
        in.Btn_Nav_Array.assign(1, {});
        for (std::size_t s = 1; s < v->size() && r.ok(); ++s) {
            const Json& e = (*v)[s];
            std::array<std::string, 4> row;
            bool good = e.is_array() && e.size() == 4;
            for (std::size_t i = 0; good && i < 4; ++i) {
                // A string is taken as it is. The number 0 leaves the row's label empty, undoing
                // navJson, and anything else spoils the row.
                if (e[i].is_string())
                    row[i] = e[i].get<std::string>();
                else if (!(e[i].is_number() && e[i].get<double>() == 0))
                    good = false;
            }
            if (!good) r.fail("Btn_Nav_Array", "not four labels or 0 per scene");
            in.Btn_Nav_Array.push_back(row);
        }
    }
}

// What the arrows mean: each label leads to a scene of the level, an arrow shown has one
// (unless the level's own table shows it so), and every scene the level's own arrows reach
// from the first is reached still. A saved table can then neither end the level at an
// arrow nor shut the player in a scene.
void checkArrowsLead(StoreReader& r, const LevelTables& t, const LevelState& in) {
    if (!r.ok()) return;
    const int S = t.scenes();
    // The level's own arrows of scene s: none beyond its tables.
    const std::array<int, 4> none{};
    const std::array<std::string, 4> nowhere{};
    // Gives the level's arrows in the same shape as the saved ones, shifting the 1-based scene to
    // the 0-based tables. A scene beyond either table counts as having no arrows.
    auto levelRow = [&](int s) {
        bool known = s - 1 < static_cast<int>(t.BTN_Array.size()) &&
                     s - 1 < static_cast<int>(t.Btn_Nav_Array.size());
        return known ? std::pair{t.BTN_Array[s - 1], t.Btn_Nav_Array[s - 1]}
                     : std::pair{none, nowhere};
    };
    for (int s = 1; s <= S && r.ok(); ++s) {
        const auto [shown, labels] = levelRow(s);
        for (int i = 0; i < 4 && r.ok(); ++i) {
            const std::string& label = in.Btn_Nav_Array[s][i];
            // In a level of 8 scenes the label "a9" is refused even when its arrow is hidden,
            // because the arrow could be shown later. An empty label is a fault only under a shown
            // arrow that the level's table does not also show without a label.
            if (!label.empty() && !sceneOf(label, S))
                r.fail("Btn_Nav_Array", "'" + printable(label) + "' is not a scene");
            else if (in.BTN_Array[s][i] && label.empty() && !(shown[i] && labels[i].empty()))
                r.fail("BTN_Array", "an arrow of scene " + std::to_string(s) + " leads nowhere");
        }
    }
    auto saved = reachedScenes(S, [&](int s) {
        return std::pair{in.BTN_Array[s], in.Btn_Nav_Array[s]};
    });
    // Both walks use the same search, and only losses count: a saved table may reach more scenes
    // than the level's starting one, as when arrows were opened in play, but not fewer.
    auto level = reachedScenes(S, levelRow);
    for (int s : level)
        if (r.ok() && !saved.count(s))
            r.fail("BTN_Array", "no arrow leads to scene " + std::to_string(s));
}

// Per scene, which of its zoom shots are complete.
void loadCompleted(StoreReader& r, const LevelTables& t, LevelState& in) {
    in.COMPLETE_ARR.assign(1, {});
    for (int s = 1; s <= t.scenes(); ++s) {
        std::vector<int> row;
        const std::string key = sceneKey("COMPLETE_ARR", s);
        if (auto v = r.headedList(key, zoomsOf(t, s))) {
            if (!numbers(*v, 1, 0, 1, row)) r.fail(key, "not a list of flags");
        }
        // A row is added even after a fault, so the table keeps one entry per scene behind its
        // head.
        in.COMPLETE_ARR.push_back(row);
    }
}

// The level's own saved keys, as its file declares them.
void loadLevelKeys(StoreReader& r, const LevelTables& t, LevelState& in) {
    for (const SavedKey& k : t.savedKeys) {
        if (k.type == SavedKey::Type::Flags) {
            if (auto v = r.headedList(k.name, k.length)) {
                // Indexing the map creates the entry if needed, and numbers() then overwrites
                // whatever the copied record held under that name.
                if (!numbers(*v, 1, 0, 1, in.flagKeys[k.name]))
                    r.fail(k.name, "not a list of flags");
            }
        } else if (auto v = r.integer(k.name, -kBig, kBig)) {
            in.numberKeys[k.name] = *v;
        }
    }
}

// Which items were taken; only taken items can be carried, checked once these are read.
void loadTaken(StoreReader& r, const LevelTables& t, LevelState& in) {
    if (auto v = r.headedList("OBJECTTAKE_ARR", t.GAME_Total)) {
        in.OBJECTTAKE_ARR.assign(1, 0);
        for (std::size_t n = 1; n < v->size() && r.ok(); ++n) {
            const Json& e = (*v)[n];
            int f = 0;
            // The checks run left to right: shape, then size, then the entries, so e[0] and e[1]
            // are read only from a list of two.
            if (!e.is_array() || e.size() != 2 || e[0] != "" || !wholeIn(e[1], 0, 1, f))
                r.fail("OBJECTTAKE_ARR", "not a list of (\"\", flag)");
            in.OBJECTTAKE_ARR.push_back(f);
        }
    }
    // Needs GAME_Arr from loadCarried, which must therefore run earlier. The reverse is allowed:
    // an item may be taken and not carried.
    if (r.ok())
        for (int n : in.GAME_Arr)
            if (!in.taken(n)) {
                r.fail("GAME_Arr", "an item carried that was never taken");
                break;
            }
}

// The progress flags and, per scene and zoom shot, the close-ups' own flags.
void loadProgress(StoreReader& r, const LevelTables& t, LevelState& in) {
    if (auto v = r.headedList("HIT_ARR", t.flags)) {
        if (!numbers(*v, 1, 0, 1, in.HIT_ARR)) r.fail("HIT_ARR", "not a list of flags");
    }
    in.ZOOM_COMPLETE_ARR.assign(1, {});
    for (int s = 1; s <= t.scenes(); ++s) {
        std::vector<std::vector<int>> row(1);
        const std::string key = sceneKey("ZOOM_COMPLETE_ARR", s);
        if (auto v = r.headedList(key, zoomsOf(t, s))) {
            for (std::size_t k = 1; k < v->size() && r.ok(); ++k) {
                std::vector<int> values;
                // The inner lists have no head and may be empty, which is how a zoom shot without
                // a completion rule is saved.
                if (!plainNumbers((*v)[k], 0, 1, values)) r.fail(key, "not lists of flags");
                row.push_back(values);
            }
        }
        in.ZOOM_COMPLETE_ARR.push_back(row);
    }
}

// The countdown runs kCountdown down to 1 and wraps; the score only grows from 0.
void loadClock(StoreReader& r, LevelState& in) {
    if (auto v = r.integer("TIMECNT", 1, kCountdown)) in.TIMECNT = *v;
    if (auto v = r.integer("Score", 0, kBig)) in.Score = *v;
}

}  // namespace

// Returns false and leaves `st` untouched if any part is missing or malformed, after tracing the
// store's name and the first fault. The loaders work on a copy, so a fault found late cannot leave
// a half-loaded record behind.
bool LOAD_FUN(LevelState& st, const LevelTables& t, const LocalStore& store, Runtime& rt) {
    LevelState in = st;
    StoreReader r(store);
    loadPosition(r, t, in);
    loadCarried(r, t, in);
    loadPresses(r, store, in);
    loadWindowPages(r, t, in);
    loadArrows(r, t, in);
    checkArrowsLead(r, t, in);
    loadCompleted(r, t, in);
    loadLevelKeys(r, t, in);
    loadTaken(r, t, in);
    loadProgress(r, t, in);
    loadClock(r, in);
    if (!r.ok()) {
        rt.trace("store " + store.name() + " holds no usable run (" + r.why() + ")");
        return false;
    }
    // The `run` part has no key in the store, so the loaded record takes it from the live state.
    in.run = st.run;
    st = std::move(in);
    return true;
}

// Builds the panel's order from the taken flags alone, replacing the old order and including taken
// items that were no longer carried. Each item goes to the front, so the highest number ends up
// first: items 2, 5 and 7 give {7, 5, 2}.
void rebuildOrderFromTaken(LevelState& st) {
    st.GAME_Arr.clear();
    for (int n = 1; n < static_cast<int>(st.OBJECTTAKE_ARR.size()); ++n)
        if (st.OBJECTTAKE_ARR[n] == 1) st.GAME_Arr.insert(st.GAME_Arr.begin(), n);
}

}  // namespace qv
