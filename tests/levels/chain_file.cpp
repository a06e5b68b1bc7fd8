/*
 * Turns the "chain" part of a level's JSON document into a LevelChain, the list of steps and
 * player actions that solves the level. parseChain parses the text and hands it to a ChainReader,
 * which checks each action against the scenes, items and puzzles of a LevelFile that must already
 * be read. Faults found while reading arrive as JsonFault and leave parseChain as an error string
 * beside an empty chain. levelChain sits on top for callers that want a level's own chain: it
 * reads the file at the level's path, throws on an error, and keeps each good result for later
 * calls.
 */
#include "tests/levels/chain_file.h"

#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace qv {

namespace {

using J = nlohmann::ordered_json;

std::string q(const std::string& s) {
    return qv::quote(s);
}

std::string zoomId(int s, int k) {
    return std::to_string(s) + "." + std::to_string(k);
}

// Reads the chain with the flags and items of the level file already read.
class ChainReader : LevelReading {
  public:
    ChainReader(const std::string& name, const Library& lib, const LevelFile& f)
        : LevelReading(name, lib, noScripts()), f_(f) {
        // These limits come from the level file rather than from the document being read;
        // itemCount_ is also the upper bound for the item numbers in action().
        flagCount_ = f.desc.params.tables.flags;
        itemCount_ = f.desc.params.tables.GAME_Total;
        flagNames_ = f.desc.flagNames;
    }

    LevelChain chain(const J& doc) const;

  private:
    // Static because the base class is built from it before this object exists, and a reference to
    // it stays valid afterwards.
    static const LevelScripts& noScripts() {
        static const LevelScripts none;
        return none;
    }
    ChainAction action(const J& v, const std::string& where, int& s, int& k) const;

    const LevelFile& f_;
};

// Splits the text at whitespace into a verb and its arguments. s and k are the caller's record of
// the open zoom shot, 0 when none is open: "zoom" sets them here, while chain() clears them after
// "down".
ChainAction ChainReader::action(const J& v, const std::string& w, int& s, int& k) const {
    if (!v.is_string()) fail(w, "an action is a string such as \"zoom 2.5\"");
    ChainAction a;
    a.text = v.get<std::string>();
    std::istringstream in(a.text);
    std::string verb;
    in >> verb;
    std::vector<std::string> args;
    for (std::string x; in >> x;) args.push_back(x);
    const std::string aw = w + ": " + q(a.text);
    // The whole word has to be a number: "500" reads to the end of its stream and passes, "5s"
    // stops before the s and is refused.
    auto number = [&](const std::string& x, int lo, int hi) {
        int n = 0;
        std::istringstream ns(x);
        if (!(ns >> n) || !ns.eof() || n < lo || n > hi)
            fail(aw, q(x) + " is no number in " + std::to_string(lo) + ".." + std::to_string(hi));
        return n;
    };
    auto argc = [&](size_t lo, size_t hi) {
        if (args.size() < lo || args.size() > hi) fail(aw, "wrong number of arguments");
    };
    // Copies the open zoom shot into the action, so "take 3" after "zoom 2.5" carries scene 2 and
    // zoom 5 itself.
    auto open = [&] {
        if (!s) fail(aw, "no zoom shot is open (\"zoom s.k\" first)");
        a.scene = s;
        a.zoom = k;
    };
    const int S = static_cast<int>(f_.desc.scenes.size());
    if (verb == "zoom") {
        argc(1, 1);
        char dot = 0;
        std::istringstream zs(args[0]);
        // The scene's range is tested before it is used as an index into scenes; scenes count from
        // 1, the vector from 0.
        if (!(zs >> a.scene >> dot >> a.zoom) || dot != '.' || a.scene < 1 || a.scene > S ||
            a.zoom < 1 || a.zoom > f_.desc.scenes[static_cast<size_t>(a.scene - 1)].zoomClips)
            fail(aw, "no zoom shot " + q(args[0]));
        a.kind = ChainAction::Kind::Zoom;
        s = a.scene, k = a.zoom;
    } else if (verb == "press") {
        argc(1, 2);
        open();
        a.kind = ChainAction::Kind::Press;
        a.path = args[0];
        if (args.size() == 2) a.ms = number(args[1], 0, 600000);
    } else if (verb == "take" || verb == "use") {
        argc(1, 1);
        open();
        a.kind = verb == "take" ? ChainAction::Kind::Take : ChainAction::Kind::Use;
        a.n = number(args[0], 1, itemCount_);
    } else if (verb == "solve") {
        argc(0, 0);
        open();
        a.kind = ChainAction::Kind::Solve;
        // The puzzle is looked up only to refuse a shot without one; the action carries just the
        // scene and zoom.
        const PuzzleParams* p = f_.puzzleOf(s, k);
        if (!p) fail(aw, "zoom shot " + zoomId(s, k) + " has no puzzle to solve");
    } else if (verb == "select" || verb == "examine") {
        argc(1, 1);
        a.kind = verb == "select" ? ChainAction::Kind::Select : ChainAction::Kind::Examine;
        a.n = number(args[0], 1, itemCount_);
    } else if (verb == "tap") {
        argc(1, 1);
        a.kind = ChainAction::Kind::Tap;
        a.path = args[0];
    } else if (verb == "close" && args.size() == 1 && args[0] == "window") {
        a.kind = ChainAction::Kind::CloseWindow;
    } else if (verb == "down") {
        argc(0, 0);
        a.kind = ChainAction::Kind::Down;
    } else if (verb == "go") {
        argc(1, 1);
        a.kind = ChainAction::Kind::Go;
        a.scene = number(args[0], 1, S);
    } else if (verb == "wait") {
        argc(1, 1);
        a.kind = ChainAction::Kind::Wait;
        a.ms = number(args[0], 0, 600000);
    } else {
        fail(aw, "no action " + q(verb) +
                     " (zoom, press, take, use, solve, select, examine, tap, close window, down, "
                     "go, wait)");
    }
    return a;
}

LevelChain ChainReader::chain(const J& doc) const {
    LevelChain ch;
    const J* c = find(doc, "chain");
    // A document without a chain is no error: the result is a default LevelChain.
    if (!c) return ch;
    only(*c, "chain", {"steps", "save_and_continue", "end_wait"});
    ch.endWait = whole(*c, "end_wait", 3000, 0, 600000, "chain");
    const J* steps = find(*c, "steps");
    if (!steps || !steps->is_array()) fail("chain", "needs \"steps\", a list");
    // Declared outside the loop so that a zoom shot left open by one step is still open for the
    // next step's actions.
    int s = 0, k = 0;
    for (size_t i = 0; i < steps->size(); ++i) {
        const J& st = (*steps)[i];
        const int n = static_cast<int>(i) + 1;
        const std::string w = "chain: step " + std::to_string(n);
        only(st, w, {"step", "do", "sets", "gives", "uses_up"});
        // "step" may be left out, but when given it must match the position in the list: the third
        // entry can only say 3.
        if (whole(st, "step", n, 1, 100000, w) != n)
            fail(w, "\"step\" must be " + std::to_string(n));
        ChainStep step;
        step.n = n;
        const J* acts = find(st, "do");
        if (!acts || !acts->is_array() || acts->empty())
            fail(w, "needs \"do\", the player's actions");
        for (const J& a : *acts) {
            step.actions.push_back(action(a, w, s, k));
            if (step.actions.back().kind == ChainAction::Kind::Down) s = k = 0;
        }
        step.sets = flagList(st, "sets", w);
        step.gives = items(st, "gives", w);
        step.usesUp = items(st, "uses_up", w);
        ch.steps.push_back(step);
    }
    if (const J* sv = find(*c, "save_and_continue")) {
        const std::string w = "chain: \"save_and_continue\"";
        only(*sv, w, {"after_step", "open"});
        // Read after the steps because their number is the upper limit. The default 0 lies below
        // the allowed range, so it can only mean that the key is absent.
        ch.saveAfter = whole(*sv, "after_step", 0, 1, static_cast<int>(ch.steps.size()), w);
        if (!ch.saveAfter) fail(w, "needs \"after_step\"");
        std::string open = text(*sv, "open", "", w);
        if (!open.empty()) {
            // Building a "zoom" action from the text puts "open" through the same scene and zoom
            // checks as a step's own action.
            ChainAction z = action(J("zoom " + open), w + ": \"open\"", s, k);
            ch.saveOpenScene = z.scene;
            ch.saveOpenZoom = z.zoom;
        }
    }
    return ch;
}

}  // namespace

LevelChain parseChain(const std::string& name, const std::string& text, const Library& lib,
                      const LevelFile& f, std::string& error) {
    error.clear();
    std::optional<J> doc = parseJsonDocument(text, error);
    if (!doc) {
        error = printable(name) + ": " + error;
        return {};
    }
    try {
        return ChainReader(name, lib, f).chain(*doc);
    } catch (const JsonFault& e) {
        error = e.message;
    }
    return {};
}

const LevelChain& levelChain(const LevelFile& f, const Library& lib) {
    static std::mutex m;
    static std::map<std::string, LevelChain> read;
    std::lock_guard<std::mutex> lock(m);
    auto it = read.find(f.path);
    // The reference outlives the lock because map entries do not move when others are added, and
    // none is erased here.
    if (it != read.end()) return it->second;
    FileText t = readRegularFile(f.path, kAssetFileLimit);
    if (t.status != FileText::Status::Ok) throw std::runtime_error(f.path + ": " + t.why);
    std::string error;
    LevelChain c = parseChain(f.path, t.text, lib, f, error);
    // Throwing before the emplace keeps a failed read out of the map, so the next call reads the
    // file again.
    if (!error.empty()) throw std::runtime_error(error);
    return read.emplace(f.path, std::move(c)).first->second;
}

}  // namespace qv
