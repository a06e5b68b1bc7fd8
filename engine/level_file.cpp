/*
 * Turns the JSON text of a level into a LevelFile, or into one message that names the place of the
 * first fault. One reader object walks the document in a fixed order: tables, window pages,
 * scenes, then zoom shots. Each part checks its numbers, labels and child clips against what the
 * earlier parts and the asset library supplied. The parts share the flag names, the flag and item
 * counts, the level clip and the scene clips. Code after a check relies on fail() not returning.
 */
#include "engine/level_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/puzzles/reading.h"
#include "runtime/json_read.h"
#include "runtime/safe_input.h"

namespace qv {

namespace {

using J = nlohmann::ordered_json;

// States and scenes count from 1, so label(1) is "a1"; callers with an index from 0 add 1 first.
std::string label(int j) {
    return "a" + std::to_string(j);
}

// The one accepted spelling of a zoom shot's id: scene 2, zoom 5 gives "2.5". zoomShot() compares
// the key in the file with it.
std::string zoomId(int s, int k) {
    return std::to_string(s) + "." + std::to_string(k);
}

std::string q(const std::string& s) {
    return qv::quote(s);
}

// --- the reader ---------------------------------------------------------------------------------

class LevelFileReader : LevelReading {
  public:
    LevelFileReader(const std::string& file, const Library& lib, const LevelScripts& scripts)
        : LevelReading(file, lib, scripts) {}

    // Good for one document per reader: the scene clips and flag names pile up in members while it
    // runs.
    std::shared_ptr<LevelFile> read(const J& doc);

  private:
    // --- parts
    void tables(const J& doc, LevelFile& f);
    void pages(const J& doc, LevelFile& f);
    void scenes(const J& doc, LevelFile& f);
    void zoomShot(const std::string& id, const J& z, LevelFile& f);
    std::vector<State> closeUp(const J& v, const std::string& where, const ClipAt& sub);
    State state(const J& v, const std::string& where, const ClipAt& sub);
    PressAction press(const J& v, const std::string& where) const;
    PuzzleParams puzzle(const std::string& kind, const J& v, const std::string& where,
                        const ClipAt& sub) const;
    Effect effect(const J& v, const std::string& where, const ClipAt& on) const;
    std::vector<ViewCase> cases(const J& v, const std::string& where, const ClipAt& on) const;
    SceneAnim anim(const J& v, const std::string& where, const ClipAt& from) const;

    // Filled by scenes() in scene order and read by zoomShot(), so scene 2's clip is entry 1.
    std::vector<ClipAt> sceneClips_;  // [s - 1]
};

// --- tables -----------------------------------------------------------------------------------

void LevelFileReader::tables(const J& doc, LevelFile& f) {
    // Takes f.level as already read. The flag count must be known before the flag names, and both
    // before the items, whose "changed_by" refers to a flag.
    LevelTables& t = f.desc.params.tables;
    t.level = f.level;
    t.storeName = text(doc, "store", "", "level");
    if (t.storeName.empty()) fail("level", "needs \"store\", the name of its save store");
    // The default 0 lies outside the accepted range 1..100000, so a 0 here means the key was
    // absent.
    flagCount_ = whole(doc, "flag_count", 0, 1, 100000, "level");
    if (!flagCount_) fail("level", "needs \"flag_count\", the number of progress flags");
    t.flags = flagCount_;

    const std::string fw = "flags";
    if (const J* fl = find(doc, "flags")) {
        if (!fl->is_object()) fail(fw, "must map flag name to number");
        std::map<int, std::string> byNumber;
        for (auto it = fl->begin(); it != fl->end(); ++it) {
            const std::string& name = it.key();
            // rfind(prefix, 0) finds a match only at position 0, so this is a "does not begin
            // with" test. The loop below then holds every character to the allowed set: "door_2"
            // passes, "Door-2" fails at its first letter. The cast matters because islower and
            // isdigit are undefined for a negative char.
            bool good = !name.empty() && name.rfind("item ", 0) != 0 && name.rfind("not ", 0) != 0;
            for (char c : name)
                good = good && (std::islower(static_cast<unsigned char>(c)) ||
                                std::isdigit(static_cast<unsigned char>(c)) || c == '_');
            if (!good) fail(fw, q(name) + " is no flag name (lower case letters, digits and _)");
            // Numbers start at 1 because 0 stands for "no flag"; LevelDesc::flag returns it for an
            // unknown name.
            int n = wholeValue(*it, 1, flagCount_, fw + ": " + q(name));
            // emplace leaves the first entry in place when the number is already used, so `old`
            // still has the earlier name. With "a": 3 followed by "b": 3 the message names "b",
            // then "a", and flag 3.
            if (auto [old, fresh] = byNumber.emplace(n, name); !fresh)
                fail(fw,
                     q(name) + " and " + q(old->second) + " both name flag " + std::to_string(n));
            flagNames_[name] = n;
        }
    }
    // The description keeps its own copy of the names, since LevelBase::hit and setHit look flags
    // up by name while the level runs and the reader is gone by then.
    f.desc.flagNames = flagNames_;

    const J* its = find(doc, "items");
    if (!its || !its->is_array() || its->empty()) fail("items", "must list the level's items");
    // Set before the loop because "n" is checked against it.
    itemCount_ = static_cast<int>(its->size());
    t.GAME_Total = itemCount_;
    for (int n = 1; n <= itemCount_; ++n) {
        const J& e = (*its)[static_cast<size_t>(n - 1)];
        const std::string w = "items: entry " + std::to_string(n);
        only(e, w, {"n", "name", "changed_by"});
        // "n" may be left out, but when given it must equal the entry's place. An entry that was
        // moved without renumbering is caught: "n": 3 in second place is refused with the number 2
        // expected.
        if (whole(e, "n", n, 1, itemCount_, w) != n) fail(w, "\"n\" must be " + std::to_string(n));
        // The pair is in the order of PictureChange: the flag that triggers the change, then this
        // entry's item number.
        if (const J* c = find(e, "changed_by"))
            f.desc.params.pictureChanges.push_back({flag(*c, w + ": \"changed_by\""), n});
    }

    if (const J* rec = find(doc, "record")) {
        only(*rec, "record", {"MHitArr", "OBJ_HIT_ARR", "pot_CLICK_ARR", "SAMEOBJHITVALArr"});
        for (auto it = rec->begin(); it != rec->end(); ++it) {
            // The test for an empty list has to come before v[0], because indexing past the end of
            // a const JSON array is undefined.
            const J& v = *it;
            if (!v.is_array() || v.empty() || v[0] != "")
                fail("record: " + q(it.key()), "must be a list whose first entry is \"\"");
            // The document is held in the order-keeping JSON type and the tables hold Json, so the
            // value crosses over as text.
            Json plain = Json::parse(v.dump());
            if (it.key() == "MHitArr") t.MHitArr = plain;
            if (it.key() == "OBJ_HIT_ARR") t.OBJ_HIT_ARR = plain;
            if (it.key() == "pot_CLICK_ARR") t.pot_CLICK_ARR = plain;
            if (it.key() == "SAMEOBJHITVALArr") t.SAMEOBJHITVALArr = plain;
        }
    }

    if (const J* keys = find(doc, "saved_keys")) {
        if (!keys->is_object()) fail("saved_keys", "must map key name to its type");
        for (auto it = keys->begin(); it != keys->end(); ++it) {
            const std::string w = "saved_keys: " + q(it.key());
            only(*it, w, {"type", "length", "initial", "kept_on_reset"});
            SavedKey k;
            k.name = it.key();
            std::string type = text(*it, "type", "", w);
            if (type == "flags") {
                // A flag list needs a length of 1..100000, and its start value can only be 0 or 1.
                k.type = SavedKey::Type::Flags;
                k.length = whole(*it, "length", 0, 1, 100000, w);
                if (!k.length) fail(w, "a list of flags needs its \"length\"");
                k.initial = whole(*it, "initial", 0, 0, 1, w);
            } else if (type == "number") {
                // The start value may be anything within plus or minus 2147483647; a "length" is
                // refused because it has a meaning only for flags.
                k.type = SavedKey::Type::Number;
                if (find(*it, "length")) fail(w, "a number has no \"length\"");
                k.initial = whole(*it, "initial", 0, -2147483647, 2147483647, w);
            } else {
                fail(w, "\"type\" must be \"flags\" or \"number\"");
            }
            k.keptOnReset = boolean(*it, "kept_on_reset", false, w);
            // Asking with empty tables yields the keys a level has without any of its own, so keys
            // already added to `t` from this block do not count as clashes.
            for (const std::string& taken : saveKeys(LevelTables{}))
                if (taken == k.name) fail(w, "is a key of every level already");
            t.savedKeys.push_back(k);
        }
    }

    if (const J* o = find(doc, "options")) {
        only(*o, "options", {"deselects_slots", "traces_hit_presses", "unlock_before_auto_close"});
        // These defaults repeat the ones in LevelParams and LevelDesc, which apply when the whole
        // "options" block is absent. Change both together, or an empty block and a missing one
        // will differ.
        f.desc.params.deselectsSlots = boolean(*o, "deselects_slots", true, "options");
        f.desc.params.tracesHitPresses = boolean(*o, "traces_hit_presses", false, "options");
        f.desc.unlockBeforeAutoClose = boolean(*o, "unlock_before_auto_close", false, "options");
    }
}

// Each page adds one entry to each of three parallel lists: GME_IN_WIN_ARR, GME_IN_WIN_OBJ_ARR and
// windowPages. Page k is entry k - 1 in all of them, so a page must not skip a push. Without
// "pages" all three stay empty.
void LevelFileReader::pages(const J& doc, LevelFile& f) {
    LevelTables& t = f.desc.params.tables;
    const J* ps = find(doc, "pages");
    if (!ps) return;
    if (!ps->is_array()) fail("pages", "must be a list, page 1 first");
    // The test for a missing page clip below applies only when this window clip was found.
    ClipAt window = clipBelow(lib_, level_, "InWind");
    for (size_t i = 0; i < ps->size(); ++i) {
        const int k = static_cast<int>(i) + 1;
        const J& p = (*ps)[i];
        const std::string w = "page " + std::to_string(k);
        only(p, w,
             {"item", "kind", "sets", "takes", "holds", "picture_change", "opens_without_animation",
              "flag_at_press", "contents_label", "click_name", "used_up_when_taken"});
        const J* it = find(p, "item");
        if (!it) fail(w, "needs \"item\", the item it shows");
        t.GME_IN_WIN_ARR.push_back(item(*it, w));
        // The entry is two lists of equal length. "used_up_when_taken" with items 4 and 7 gives
        // {0, 0} and {4, 7}; without it the entry is the fixed pair {1} and {0}.
        std::vector<int> uses = items(p, "used_up_when_taken", w);
        if (uses.empty())
            t.GME_IN_WIN_OBJ_ARR.push_back({{1}, {0}});
        else
            t.GME_IN_WIN_OBJ_ARR.push_back({std::vector<int>(uses.size(), 0), uses});

        WindowPage page;
        // A missing kind reads as "", which matches no branch and ends in the message that lists
        // the three kinds.
        const std::string kind = text(p, "kind", "", w);
        page.flag = flagAt(p, "sets", w);
        page.pictureChange = boolean(p, "picture_change", false, w);
        page.opensWithoutAnimation = boolean(p, "opens_without_animation", false, w);
        page.flagAtPress = boolean(p, "flag_at_press", false, w);
        page.contentsLabel = text(p, "contents_label", "a3", w);
        page.clickName = text(p, "click_name", "", w);
        const std::string sub = "in_" + std::to_string(k);
        ClipAt in = clipBelow(lib_, window, sub);
        if (kind == "clue") {
            page.kind = WindowPage::Kind::Clue;
        } else if (kind == "target") {
            // The item is compulsory, and the page clip must offer hitMc to drop it on as well as
            // the labels "a1" to "a3".
            page.kind = WindowPage::Kind::Target;
            const J* takes = find(p, "takes");
            if (!takes) fail(w, "a target page needs \"takes\", the item it waits for");
            page.item = item(*takes, w + ": \"takes\"");
            if (window && !in) fail(w, "the examination window has no page clip " + q(sub));
            needChild(in, "hitMc", w);
            for (const char* l : {"a1", "a2", "a3"}) needLabel(in, l, w);
        } else if (kind == "container") {
            // The label checked for the contents is the one the page names, "a3" unless
            // "contents_label" says otherwise, so a page with its own label does not need an "a3".
            page.kind = WindowPage::Kind::Container;
            const J* holds = find(p, "holds");
            if (!holds) fail(w, "a container page needs \"holds\", the item inside");
            page.item = item(*holds, w + ": \"holds\"");
            if (window && !in) fail(w, "the examination window has no page clip " + q(sub));
            needChild(in, "clickmc", w);
            needItemsIn(in, {page.item}, w);
            needLabel(in, "a1", w);
            if (!page.opensWithoutAnimation) needLabel(in, "a2", w);
            needLabel(in, page.contentsLabel, w);
        } else {
            fail(w, "\"kind\" must be \"clue\", \"target\" or \"container\"");
        }
        // Flag 0 means none. A container may go without a flag; a clue or a target may not, since
        // setting or testing the flag is what such a page does.
        if (!page.flag && page.kind != WindowPage::Kind::Container)
            fail(w, "needs \"sets\", the flag it sets");
        f.desc.params.windowPages.push_back(page);
    }
}

// --- scenes and zoom shots ----------------------------------------------------------------------

void LevelFileReader::scenes(const J& doc, LevelFile& f) {
    // Every scene adds one entry to the button, navigation, completion and rule tables, to
    // sceneClips_ and to the description. All are indexed by scene number less one, so the pushes
    // must stay in step. Zoom shots are filled in afterwards by zoomShot(), which needs these
    // entries to exist.
    LevelTables& t = f.desc.params.tables;
    const J* ss = find(doc, "scenes");
    if (!ss || !ss->is_array() || ss->empty())
        fail("scenes", "must list the scenes, scene 1 first");
    const int S = static_cast<int>(ss->size());
    needLabel(level_, "StartPage", "level");
    needLabel(level_, "FinalPage", "level");
    for (int s = 1; s <= S; ++s) {
        const J& sc = (*ss)[static_cast<size_t>(s - 1)];
        const std::string w = "scene " + std::to_string(s);
        only(sc, w, {"name", "zoom_clips", "arrows", "armed", "anims", "overlays", "hook"});
        // Scene s needs two things of the level clip: the label "a<s>" and the child "Clip<s>".
        // For scene 2 these are "a2" and "Clip2".
        needLabel(level_, label(s), w);
        ClipAt clip = childClipAt(lib_, level_, "Clip" + std::to_string(s));
        if (level_ && !clip)
            fail(w, level_.shown + " has no scene clip \"Clip" + std::to_string(s) + "\"");
        sceneClips_.push_back(clip);

        SceneDesc d;
        d.zoomClips = whole(sc, "zoom_clips", 0, 0, 1000, w);
        // All of m1..m<n> must exist, described or not, because a scene binds every one of them on
        // arrival.
        for (int k = 1; k <= d.zoomClips; ++k) needChild(clip, "m" + std::to_string(k), w);
        // The loop below fills three of the four places, left, right and up; the fourth keeps 0
        // and an empty target.
        std::array<int, 4> shown{0, 0, 0, 0};
        std::array<std::string, 4> to;
        if (const J* a = find(sc, "arrows")) {
            only(*a, w + ": \"arrows\"", {"left", "right", "up"});
            const char* names[3] = {"left", "right", "up"};
            for (int i = 0; i < 3; ++i) {
                // An arrow is shown exactly when it has a target. With only "left": "a2" given,
                // `shown` becomes {1, 0, 0, 0} and `to` starts with "a2" followed by empty texts.
                to[i] = text(*a, names[i], "", w + ": \"arrows\"");
                shown[i] = !to[i].empty();
                needLabel(level_, to[i], w + ": \"arrows\": " + q(names[i]));
            }
        }
        t.BTN_Array.push_back(shown);
        t.Btn_Nav_Array.push_back(to);
        // Both calls build a list in place, one element per zoom clip: three zoom clips give {0,
        // 0, 0} and three empty rules. zoomShot() later overwrites single elements for "inert" and
        // "complete_when".
        t.COMPLETE_ARR.emplace_back(d.zoomClips, 0);
        t.completionRules.emplace_back(d.zoomClips);

        // The rules keep their file order, which matters because the first that holds decides. A
        // rule whose "ranges" is [] is accepted and arms nothing, whereas a scene in which no rule
        // holds arms all its zoom clips.
        if (const J* ar = find(sc, "armed")) {
            if (!ar->is_array()) fail(w, "\"armed\" must be a list of rules");
            for (size_t i = 0; i < ar->size(); ++i) {
                const std::string rw = w + ": \"armed\" rule " + std::to_string(i + 1);
                only((*ar)[i], rw, {"when", "ranges"});
                RangeRule r;
                r.when = condAt((*ar)[i], "when", rw);
                const J* rs = find((*ar)[i], "ranges");
                if (!rs || !rs->is_array()) fail(rw, "needs \"ranges\", a list of [first, last]");
                for (const J& e : *rs) {
                    if (!e.is_array() || e.size() != 2) fail(rw, "a range is [first, last]");
                    // The second number is checked against the first, so `a` must be read before
                    // `b`. With six zoom clips [2, 5] and [3, 3] pass and [5, 2] is refused; with
                    // no zoom clips no range can pass.
                    int a = wholeValue(e[0], 1, d.zoomClips, rw),
                        b = wholeValue(e[1], a, d.zoomClips, rw);
                    r.ranges.push_back({a, b});
                }
                d.armed.push_back(r);
            }
        }
        if (const J* an = find(sc, "anims")) {
            if (!an->is_array()) fail(w, "\"anims\" must be a list");
            for (size_t i = 0; i < an->size(); ++i)
                d.anims.push_back(anim((*an)[i], w + ": anim " + std::to_string(i + 1), clip));
        }
        if (const J* ov = find(sc, "overlays")) {
            if (!ov->is_array()) fail(w, "\"overlays\" must be a list");
            for (size_t i = 0; i < ov->size(); ++i) {
                const J& o = (*ov)[i];
                const std::string ow = w + ": overlay " + std::to_string(i + 1);
                only(o, ow, {"name", "script", "cases", "fallback"});
                Overlay x;
                x.name = text(o, "name", "", ow);
                if (x.name.empty()) fail(ow, "needs \"name\", its child of the scene clip");
                ClipAt child = childClipAt(lib_, clip, x.name);
                if (clip && !child) fail(ow, clip.shown + " has no child " + q(x.name));
                // Without "script" the overlay's script has the same name as its child clip.
                x.script = text(o, "script", x.name, ow);
                x.fallback = text(o, "fallback", "a1", ow);
                needLabel(child, x.fallback, ow);
                // Case labels and the items their effects hide are looked up in the overlay's
                // child, not in the scene clip.
                if (const J* c = find(o, "cases")) x.cases = cases(*c, ow, child);
                d.overlays.push_back(x);
            }
        }
        d.hook = hookAt(sc, "hook", w);
        f.desc.scenes.push_back(d);
    }
}

// `from` is the clip that "path" starts at: the scene clip for a scene's own animations, the view
// clip m<k>_2 for those of a zoom shot. Labels are then checked on the clip the path leads to.
SceneAnim LevelFileReader::anim(const J& v, const std::string& w, const ClipAt& from) const {
    only(v, w,
         {"name", "path", "trigger", "done", "done_at_start", "hide_arrows", "end_label",
          "skip_when", "skip_to", "at_start", "at_end", "exit"});
    SceneAnim a;
    a.name = text(v, "name", "", w);
    if (a.name.empty()) fail(w, "needs \"name\", the prefix of its scripts");
    a.path = text(v, "path", "", w);
    a.trigger = condAt(v, "trigger", w);
    a.done = flagAt(v, "done", w);
    // The done flag is what keeps the animation from playing again, so one without a flag is
    // refused.
    if (!a.done) fail(w, "needs \"done\", its done flag");
    a.doneAtStart = boolean(v, "done_at_start", true, w);
    a.hideArrows = boolean(v, "hide_arrows", false, w);
    a.endLabel = text(v, "end_label", "a3", w);
    a.skipWhen = condAt(v, "skip_when", w);
    a.skipTo = text(v, "skip_to", "", w);
    a.exit = boolean(v, "exit", false, w);
    ClipAt clip = from;
    if (from && !a.path.empty()) {
        // Walks the dotted path one child at a time. For "door.leaf" it finds "door" in `from`,
        // then "leaf" in that. On the last name `dot` is npos, so substr(0, dot) takes all that is
        // left and the loop ends; it also ends as soon as a child is missing.
        std::string rest = a.path;
        for (size_t dot; clip;) {
            dot = rest.find('.');
            clip = childClipAt(lib_, clip, rest.substr(0, dot));
            if (dot == std::string::npos) break;
            rest = rest.substr(dot + 1);
        }
        if (!clip) fail(w, from.shown + " has no clip at " + q(a.path));
    }
    for (const char* l : {"a1", "a2"}) needLabel(clip, l, w);
    // An exit sequence runs through the fixed labels "a3" and "a4", so its "end_label" is not
    // checked; any other animation must have the label it rests on.
    if (a.exit)
        for (const char* l : {"a3", "a4"}) needLabel(clip, l, w);
    else
        needLabel(clip, a.endLabel, w);
    needLabel(clip, a.skipTo, w);
    // Both effects are read against the animation's own clip, so the obj<N>_0 children named in
    // "hide_taken" must be found there.
    if (const J* e = find(v, "at_start")) a.atStart = effect(*e, w + ": \"at_start\"", clip);
    if (const J* e = find(v, "at_end")) a.atEnd = effect(*e, w + ": \"at_end\"", clip);
    return a;
}

// `on` is the clip the effect belongs to and serves only for the "hide_taken" check and nothing
// else; "goto" names a label of the level clip.
Effect LevelFileReader::effect(const J& v, const std::string& w, const ClipAt& on) const {
    only(v, w,
         {"lock_on", "lock_off", "sets", "hide_taken", "reenable", "arm", "overlays", "play",
          "goto", "hook"});
    Effect e;
    e.lockOn = boolean(v, "lock_on", false, w);
    e.lockOff = boolean(v, "lock_off", false, w);
    e.setFlags = flagList(v, "sets", w);
    e.hideTaken = items(v, "hide_taken", w);
    needItemsIn(on, e.hideTaken, w);
    // Reads a list of two-number entries; an absent key gives an empty list. The numbers are held
    // only to 1..1000, not to the level's real scenes and zoom clips: an effect in scene 1 can
    // refer to scene 3, which has not been read yet at that point.
    auto pairs = [&](const char* key) {
        std::vector<std::array<int, 2>> out;
        const J* p = find(v, key);
        if (!p) return out;
        if (!p->is_array()) fail(w, q(key) + " must be a list of pairs");
        for (const J& x : *p) {
            if (!x.is_array() || x.size() != 2) fail(w, q(key) + " entries are pairs");
            out.push_back({wholeValue(x[0], 1, 1000, w), wholeValue(x[1], 1, 1000, w)});
        }
        return out;
    };
    // The two lists look alike but mean different things: a "reenable" pair is scene and zoom
    // shot, an "arm" pair is the first and last zoom shot of a range. So [2, 5] is zoom shot 5 of
    // scene 2 in one and zoom shots 2 to 5 in the other.
    e.reenable = pairs("reenable");
    e.arm = pairs("arm");
    e.overlays = texts(v, "overlays", w);
    e.play = texts(v, "play", w);
    e.gotoScene = text(v, "goto", "", w);
    needLabel(level_, e.gotoScene, w + ": \"goto\"");
    e.hook = hookAt(v, "hook", w);
    return e;
}

// File order is kept because the first case that holds gives the label. A case with an empty
// condition always holds, so the cases after it can't be reached; it belongs at the end.
std::vector<ViewCase> LevelFileReader::cases(const J& v, const std::string& w,
                                             const ClipAt& on) const {
    if (!v.is_array()) fail(w, "the cases are a list, most advanced first");
    std::vector<ViewCase> out;
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string cw = w + ": case " + std::to_string(i + 1);
        only(v[i], cw, {"show", "when", "play", "effect"});
        ViewCase c;
        c.label = text(v[i], "show", "", cw);
        needLabel(on, c.label, cw);
        c.when = condAt(v[i], "when", cw);
        c.play = boolean(v[i], "play", false, cw);
        if (const J* e = find(v[i], "effect")) c.effect = effect(*e, cw + ": \"effect\"", on);
        out.push_back(c);
    }
    return out;
}

// Needs scenes() to have run: it looks up the scene's description, its clip and its table entries
// by the numbers in the id. "complete_when" and "inert" go into the level's tables, all else into
// a ZoomShot.
void LevelFileReader::zoomShot(const std::string& id, const J& z, LevelFile& f) {
    int s = 0, k = 0;
    {
        char dot = 0;
        // "2.5" gives s = 2, the dot and k = 5, and uses up the text. "2.5x" leaves something
        // over, and "02.5" yields the same numbers but differs from zoomId(2, 5); both are
        // refused.
        std::istringstream in(id);
        // Only the plain form: the id is also how messages name the zoom shot.
        if (!(in >> s >> dot >> k) || dot != '.' || !in.eof() || id != zoomId(s, k))
            fail("zoom_shots", q(id) + " is no zoom shot (\"scene.zoom\", e.g. \"2.5\")");
    }
    const std::string w = "zoom shot " + id;
    if (s < 1 || s > static_cast<int>(f.desc.scenes.size()))
        fail(w, "the level has no scene " + std::to_string(s));
    SceneDesc& sd = f.desc.scenes[static_cast<size_t>(s - 1)];
    if (k < 1 || k > sd.zoomClips)
        fail(w,
             "scene " + std::to_string(s) + " has zoom clips 1.." + std::to_string(sd.zoomClips));
    for (const ZoomShot& o : sd.zooms)
        if (o.k == k) fail(w, "is described twice");
    only(z, w,
         {"name", "readme", "complete_when", "inert", "view", "hide_taken", "view_anims",
          "view_hook", "no_view_clip", "close_up", "clue", "close_up_hook"});

    LevelTables& t = f.desc.params.tables;
    if (const J* c = find(z, "complete_when")) {
        // The table keeps only a list of things that must be 1, such as flag 4 and item 2, and has
        // no place for a negated one. That is why a "not" is refused instead of being dropped.
        Cond rule = cond(*c, w + ": \"complete_when\"");
        if (!rule.none.empty()) fail(w, "\"complete_when\" cannot hold \"not\"");
        t.completionRules[static_cast<size_t>(s - 1)][static_cast<size_t>(k - 1)] = rule.all;
    }
    // Starts the zoom shot as complete, so it does not react at first. A "reenable" effect can set
    // the entry back to 0 during play.
    if (boolean(z, "inert", false, w))
        t.COMPLETE_ARR[static_cast<size_t>(s - 1)][static_cast<size_t>(k - 1)] = 1;

    const std::string m = "m" + std::to_string(k);
    ClipAt zoom = childClipAt(lib_, sceneClips_[static_cast<size_t>(s - 1)], m);
    ClipAt view = childClipAt(lib_, zoom, m + "_2");
    ClipAt sub = childClipAt(lib_, zoom, m + "_1");

    ZoomShot zs{.k = k};
    zs.view.hasClip = !boolean(z, "no_view_clip", false, w);
    // A zoom clip may lack its m<k>_2 as long as nothing is asked of it; only these four keys make
    // the missing view a fault.
    const bool usesView =
        find(z, "view") || find(z, "hide_taken") || find(z, "view_anims") || find(z, "view_hook");
    if (zoom && zs.view.hasClip && usesView && !view)
        fail(w, zoom.shown + " has no scene view \"" + m + "_2\"");
    if (const J* v = find(z, "view")) zs.view.cases = cases(*v, w + ": \"view\"", view);
    zs.view.hideTaken = items(z, "hide_taken", w);
    needItemsIn(view, zs.view.hideTaken, w + ": \"hide_taken\"");
    if (const J* a = find(z, "view_anims")) {
        if (!a->is_array()) fail(w, "\"view_anims\" must be a list");
        for (size_t i = 0; i < a->size(); ++i)
            zs.view.anims.push_back(
                anim((*a)[i], w + ": view anim " + std::to_string(i + 1), view));
    }
    zs.view.hook = hookAt(z, "view_hook", w);
    if (const J* c = find(z, "close_up")) {
        if (zoom && !sub) fail(w, zoom.shown + " has no close-up \"" + m + "_1\"");
        zs.closeUp = closeUp(*c, w + ": close-up", sub);
    }
    zs.clueFlag = flagAt(z, "clue", w);
    zs.closeUpHook = hookAt(z, "close_up_hook", w);
    sd.zooms.push_back(zs);
    // Blocks arrive in file order and are sorted by number after each insertion, so the list is by
    // k whatever the file does: "1.10" before "1.2" still ends as 2, 10. The sort moves elements,
    // so no pointer to a zoom shot may be kept across calls.
    std::sort(sd.zooms.begin(), sd.zooms.end(),
              [](const ZoomShot& a, const ZoomShot& b) { return a.k < b.k; });
}

// Accepts a plain list of states or one of two templates that expand to such a list. Either way
// the state at index j belongs to label "a<j+1>" of the sub-clip, and each of those labels is
// checked at the end.
std::vector<State> LevelFileReader::closeUp(const J& v, const std::string& w, const ClipAt& sub) {
    std::vector<State> states;
    if (v.is_array()) {
        for (size_t j = 0; j < v.size(); ++j)
            states.push_back(state(v[j], w + ": state " + label(static_cast<int>(j) + 1), sub));
    } else if (v.is_object() && (v.contains("item_target") || v.contains("lock"))) {
        only(v, w, {"item_target", "lock", "done", "offers", "hooks"});
        std::vector<int> offers = items(v, "offers", w);
        if (const J* it = find(v, "item_target")) {
            if (v.contains("lock")) fail(w, "a close-up is an item target or a lock, not both");
            int done = flagAt(v, "done", w);
            if (!done) fail(w, "an item target needs \"done\", the flag its use sets");
            int n = item(*it, w + ": \"item_target\"");
            // Gives "a1" waiting for the item, "a2" playing and setting the done flag, "a3"
            // offering the items. The wait has no skip label, which means the last one, so a
            // solved close-up opens on "a3".
            states = {waitItem(done, n), animation(done), finalState(offers)};
            needChild(sub, "hitMc", w);
        } else {
            if (v.contains("done")) fail(w, "a lock's done flag is its puzzle's \"done\"");
            const J& lk = v["lock"];
            if (!lk.is_object() || lk.size() != 1)
                fail(w, "\"lock\" holds one puzzle, e.g. {\"dial_lock\": {...}}");
            PuzzleParams p = puzzle(lk.begin().key(), lk.begin().value(), w + ": lock", sub);
            // Reads the flag from whichever puzzle type `p` holds, so each type in the variant
            // needs a doneFlag. It must happen before `p` is moved into the states below.
            int done = std::visit([](const auto& x) { return x.doneFlag; }, p);
            // A dial lock that leaves its done flag to the opening (level 3's) has the
            // opening set it and leave the sub-view.
            const auto* dial = std::get_if<DialLockParams>(&p);
            // Worked out as a plain bool here because `dial` points into `p`, whose contents are
            // moved away in the next statement.
            const bool opensLater = dial && !dial->setsDoneAtSolve;
            // Gives "a1" waiting for a press, "a2" the puzzle, "a3" the opening and "a4" the
            // offered items. The default press goes to "a2", which is where the puzzle stands. The
            // qualified name is needed because the member puzzle() hides the free function that
            // builds the state.
            states = {waitPress(done, PressAction{}), qv::puzzle(std::move(p)),
                      animation(opensLater ? done : 0, opensLater), finalState(offers)};
            needChild(sub, "clickmc", w);
        }
        needItemsIn(sub, offers, w + ": \"offers\"");
        if (const J* hs = find(v, "hooks")) {
            if (!hs->is_object()) fail(w, "\"hooks\" maps a label to a script");
            for (auto it = hs->begin(); it != hs->end(); ++it) {
                // Looks for the state whose label equals the key: "a3" stops at j = 2. An item
                // target has three states, so "a4" runs off the end and is refused.
                size_t j = 0;
                while (j < states.size() && label(static_cast<int>(j) + 1) != it.key()) ++j;
                if (j == states.size())
                    fail(w, "\"hooks\": the close-up has no state " + q(it.key()));
                states[j].hook = hook(*it, w + ": \"hooks\": " + q(it.key()));
            }
        }
    } else {
        fail(w, "must be a list of states or a template (\"item_target\", \"lock\")");
    }
    // Covers the list form and both templates, so a sub-clip with too few labels is found at load
    // time.
    for (size_t j = 0; j < states.size(); ++j) needLabel(sub, label(static_cast<int>(j) + 1), w);
    return states;
}

// A bare text is short for an object with only "kind": "sub_view" gives the default target "a2",
// no flag and no hook.
PressAction LevelFileReader::press(const J& v, const std::string& w) const {
    PressAction a;
    std::string kind;
    if (v.is_string()) {
        kind = v.get<std::string>();
    } else {
        only(v, w, {"kind", "to", "sets", "lock_on", "deselect", "hook", "key"});
        kind = text(v, "kind", "", w);
        a.to = text(v, "to", "a2", w);
        a.setFlag = flagAt(v, "sets", w);
        a.lockOn = boolean(v, "lock_on", false, w);
        a.deselect = boolean(v, "deselect", false, w);
        a.hook = hookAt(v, "hook", w);
        a.key = text(v, "key", "", w);
    }
    if (kind == "sub_view")
        a.kind = PressAction::Kind::SubView;
    else if (kind == "one_shot")
        a.kind = PressAction::Kind::OneShot;
    else if (kind == "plain_view")
        a.kind = PressAction::Kind::PlainView;
    else
        fail(w, "a press is \"sub_view\", \"one_shot\" or \"plain_view\"");
    // setFlag belongs to the one-shot press alone, so a flag on another kind is reported as a
    // fault of the file.
    if (a.setFlag && a.kind != PressAction::Kind::OneShot)
        fail(w, "only a \"one_shot\" press sets a flag");
    return a;
}

// The kind is checked first, so readPuzzle is called only with a known one. It gets this reader
// itself, and so applies the same flag, item and clip checks as the rest of the file.
PuzzleParams LevelFileReader::puzzle(const std::string& kind, const J& v, const std::string& w0,
                                     const ClipAt& sub) const {
    if (!isPuzzleKind(kind)) fail(w0, "no puzzle kind " + q(kind) + " (" + puzzleKindNames() + ")");
    return readPuzzle(kind, PuzzleReading{*this, v, w0 + ": " + q(kind), sub});
}

// The builders return a whole new State, so whatever is set on `s` before a builder runs is lost
// unless it is passed in. Hence the done flag goes in as an argument, and the skip label, arming
// condition and hook are set afterwards.
State LevelFileReader::state(const J& v, const std::string& w, const ClipAt& sub) {
    if (!v.is_object() || v.empty())
        fail(w, "a state is an object whose first key names its shape");
    // Works because the ordered JSON type keeps keys as written. In a type that sorts them,
    // {"wait_item": 3, "done": 7} would begin with "done".
    const std::string shape = v.begin().key();
    const J& main = v.begin().value();
    State s;
    // Must be called after the builder, which would otherwise put skipTo back to its default.
    auto skip = [&] {
        s.skipTo = text(v, "skip_to", "", w);
        needLabel(sub, s.skipTo, w);
    };
    auto doneFlag = [&] {
        s.done = flagAt(v, "done", w);
        if (!s.done) fail(w, q(shape) + " needs \"done\", the flag that skips it");
    };
    if (shape == "wait_item" || shape == "second_item") {
        only(v, w, {shape.c_str(), "done", "skip_to", "keep", "arm_when", "hook"});
        doneFlag();
        const int n = item(main, w);
        // The right side reads s.done, just set by doneFlag(), before the assignment replaces `s`,
        // so the flag is carried into the new state.
        s = shape == "wait_item" ? waitItem(s.done, n) : intermediate(s.done, n);
        skip();
        if (boolean(v, "keep", false, w)) {
            if (shape != "wait_item") fail(w, "only \"wait_item\" can keep its item");
            s.keepItem = true;
        }
        s.armWhen = condAt(v, "arm_when", w);
        needChild(sub, "hitMc", w);
    } else if (shape == "wait_press" || shape == "second_press") {
        only(v, w, {shape.c_str(), "done", "skip_to", "arm_when", "hook"});
        doneFlag();
        PressAction a = press(main, w + ": " + q(shape));
        s = shape == "wait_press" ? waitPress(s.done, a) : intermediate(s.done, a);
        skip();
        s.armWhen = condAt(v, "arm_when", w);
        needChild(sub, "clickmc", w);
        // The press leads to another label of the same sub-clip, so its target is checked there,
        // the default "a2" included.
        needLabel(sub, a.to, w);
    } else if (shape == "animation") {
        only(v, w, {"animation", "leave_sub_view", "hook"});
        // The value true means the animation sets no flag, stored as 0; anything else is read as a
        // flag.
        int f = main.is_boolean() && main.get<bool>() ? 0 : flag(main, w + ": \"animation\"");
        s = animation(f, boolean(v, "leave_sub_view", false, w));
    } else if (shape == "final") {
        only(v, w, {"final", "picture_changes", "unlock", "hook"});
        if (!main.is_array()) fail(w, "\"final\" lists the items it offers ([] for none)");
        s = finalState(items(v, "final", w), boolean(v, "picture_changes", false, w));
        s.lockOff = boolean(v, "unlock", true, w);
        needItemsIn(sub, s.offers, w);
    } else if (shape == "auto_close") {
        only(v, w, {"auto_close", "offers", "also", "delay", "lock_on", "hook"});
        s = autoClose(flag(main, w + ": \"auto_close\""), items(v, "offers", w),
                      condAt(v, "also", w));
        s.delay = whole(v, "delay", 300, 0, 600000, w);
        s.lockOn = boolean(v, "lock_on", false, w);
        needItemsIn(sub, s.offers, w);
    } else if (shape == "script") {
        only(v, w, {"script", "stop"});
        // Returns at once because a script's hook comes from the shape key itself. Going on to the
        // common end would replace it with the result of reading a "hook" key, which this shape
        // does not allow.
        s = script(hook(main, w + ": \"script\""), boolean(v, "stop", true, w));
        return s;
    } else if (isPuzzleKind(shape)) {
        only(v, w, {shape.c_str(), "hook"});
        // The member puzzle() reads the parameters and the free function of the same name wraps
        // them in a state.
        s = qv::puzzle(puzzle(shape, main, w, sub));
    } else {
        fail(w, "no state shape " + q(shape) +
                    " (wait_item, wait_press, second_item, second_press, animation, final, "
                    "auto_close, script, " +
                    puzzleKindNames() + ")");
    }
    // Shared by every shape but "script" and kept last, after the builders have replaced `s`.
    s.hook = hookAt(v, "hook", w);
    return s;
}

// Sets the level number and the level clip before the parts run: tables() copies the number, and
// the others look up labels and children in the clip.
std::shared_ptr<LevelFile> LevelFileReader::read(const J& doc) {
    if (!doc.is_object()) fail("level", "the document must be a JSON object");
    // "title", "chain" and "art" are accepted as keys, but nothing in this reader takes a value
    // from them.
    only(doc, "level",
         {"level", "title", "clip", "store", "flag_count", "flags", "items", "pages", "record",
          "saved_keys", "scenes", "zoom_shots", "options", "chain", "art"});
    auto f = std::make_shared<LevelFile>();
    f->level = whole(doc, "level", 0, 1, 99, "level");
    if (!f->level) fail("level", "needs \"level\", its number");
    f->clip = text(doc, "clip", "", "level");
    if (f->clip.empty()) fail("level", "needs \"clip\", the level clip symbol");
    const ClipDef* lc = lib_.clip(f->clip);
    if (!lc) fail("level", "the asset library has no clip " + q(f->clip));
    level_ = {lc, excerpt(f->clip)};
    // The order counts: pages and scenes refer to the flags and items that tables() sets up, and
    // zoom shots refer to scenes.
    tables(doc, *f);
    pages(doc, *f);
    scenes(doc, *f);
    if (const J* zs = find(doc, "zoom_shots")) {
        if (!zs->is_object()) fail("zoom_shots", "must map \"scene.zoom\" to its block");
        for (auto it = zs->begin(); it != zs->end(); ++it) zoomShot(it.key(), *it, *f);
    }
    return f;
}

}  // namespace

// Returns the first puzzle state of the close-up, or null when the scene is out of range, the zoom
// shot has no description or no state is a puzzle. The pointer leads into this LevelFile, so it
// lasts only as long as the file and its states do.
const PuzzleParams* LevelFile::puzzleOf(int s, int k) const {
    if (s < 1 || s > static_cast<int>(desc.scenes.size())) return nullptr;
    for (const ZoomShot& z : desc.scenes[static_cast<size_t>(s - 1)].zooms)
        if (z.k == k)
            for (const State& st : z.closeUp)
                if (st.shape == State::Shape::Puzzle) return &st.puzzle;
    return nullptr;
}

LevelFileResult parseLevelFile(const std::string& name, const std::string& text, const Library& lib,
                               const LevelScripts& scripts) {
    // Syntax, numbers beyond a double and nesting first: the reader copies and writes
    // values recursively.
    std::string error;
    std::optional<J> doc = parseJsonDocument(text, error);
    if (!doc) return {nullptr, printable(name) + ": " + error};
    try {
        LevelFileReader r(name, lib, scripts);
        // A fault leaves read() by exception, so a half-filled file is dropped here and the caller
        // receives either a complete file or a message.
        std::shared_ptr<LevelFile> f = r.read(*doc);
        f->path = name;
        return {f, ""};
    } catch (const JsonFault& b) {
        return {nullptr, b.message};
    } catch (const std::exception& e) {
        // Every expected fault is reported above; this keeps an unforeseen one readable.
        return {nullptr, printable(name) + ": " + excerpt(e.what(), 120)};
    }
}

LevelFileResult loadLevelFile(const std::string& path, const Library& lib,
                              const LevelScripts& scripts) {
    // A regular file of at most the asset limit: a FIFO or a device there cannot hang the start.
    FileText f = readRegularFile(path, kAssetFileLimit);
    // A file that cannot be read is reported in the same form as a faulty one: null, and the path
    // followed by the reason.
    if (f.status != FileText::Status::Ok) return {nullptr, printable(path) + ": " + f.why};
    return parseLevelFile(path, f.text, lib, scripts);
}

}  // namespace qv
