/*
 * Turns the references in a level file's JSON into flag numbers, conditions and script hooks, and
 * checks names against the clips of the asset library. Every form of flag reference ends in
 * flag(), and conditions reach it through ref(). The ...At variants look a key up first and give
 * an empty value when it is absent. The flag names and the flag and item counts are members that
 * start empty or zero, so they must be filled before references are read. The code relies on
 * fail() not returning: lookups use their iterator straight after it.
 */
#include "engine/level_reading.h"

#include <set>
#include <sstream>

namespace qv {

namespace {

std::string q(const std::string& s) {
    return qv::quote(s);
}

// Matches a placement of any kind, whereas childClipAt accepts only clips with a symbol.
bool hasChild(const ClipDef& d, const std::string& name) {
    for (const Placement& p : d.children)
        if (p.name == name) return true;
    return false;
}

}  // namespace

// A matching name whose symbol the library lacks does not end the search; a later placement of the
// same name can still be returned.
ClipAt childClipAt(const Library& lib, const ClipAt& d, const std::string& name) {
    if (!d) return {};
    for (const Placement& p : d.def->children)
        if (p.name == name && p.kind == Placement::Kind::Clip && !p.symbol.empty())
            if (const ClipDef* c = lib.clip(p.symbol))
                return {c, excerpt(name) + " (" + excerpt(p.symbol) + ")"};
    return {};
}

// Walks depth first with an explicit stack. A clip's own children are tested before anything
// deeper, and the last child pushed is searched first.
ClipAt clipBelow(const Library& lib, const ClipAt& d, const std::string& name) {
    if (!d) return {};
    std::set<const ClipDef*> seen;
    std::vector<const ClipDef*> todo = {d.def};
    while (!todo.empty()) {
        const ClipDef* c = todo.back();
        todo.pop_back();
        // A symbol may be placed many times or lead back to itself; visiting each definition once
        // keeps the walk finite.
        if (!seen.insert(c).second) continue;
        if (ClipAt f = childClipAt(lib, {c, ""}, name)) return f;
        for (const Placement& p : c->children)
            if (p.kind == Placement::Kind::Clip && !p.symbol.empty())
                if (const ClipDef* s = lib.clip(p.symbol)) todo.push_back(s);
    }
    return {};
}

int LevelReading::flag(const J& v, const std::string& where) const {
    if (v.is_string()) {
        auto it = flagNames_.find(v.get<std::string>());
        if (it == flagNames_.end()) fail(where, "no flag is named " + q(v.get<std::string>()));
        return it->second;
    }
    if (v.is_number()) return wholeValue(v, 1, flagCount_, where + ": flag");
    fail(where, "a flag is its name or its number");
}

// 0 can stand for an absent key because flags given by number start at 1.
int LevelReading::flagAt(const J& o, const char* key, const std::string& where) const {
    const J* v = find(o, key);
    return v ? flag(*v, where + ": " + q(key)) : 0;
}

std::vector<int> LevelReading::flagList(const J& o, const char* key,
                                        const std::string& where) const {
    std::vector<int> out;
    const J* v = find(o, key);
    if (!v) return out;
    // A lone flag may stand without brackets: "a" reads the same as ["a"].
    if (!v->is_array()) return {flag(*v, where + ": " + q(key))};
    for (const J& e : *v) out.push_back(flag(e, where + ": " + q(key)));
    return out;
}

int LevelReading::item(const J& v, const std::string& where) const {
    return wholeValue(v, 1, itemCount_, where + ": item");
}

std::vector<int> LevelReading::items(const J& o, const char* key, const std::string& where) const {
    return wholes(o, key, 1, itemCount_, where);
}

// "not item 3" sets negated, drops the first four characters and yields Taken 3. Only one "not "
// is removed, so "not not a" looks for a flag named "not a".
FlagRef LevelReading::ref(const std::string& s0, const std::string& where, bool& negated) const {
    std::string s = s0;
    negated = s.rfind("not ", 0) == 0;
    if (negated) s = s.substr(4);
    if (s.rfind("item ", 0) == 0) {
        int n = 0;
        std::istringstream in(s.substr(5));
        // The number must run to the end of the text: "item 3x" and "item 3 " both fail.
        if (!(in >> n) || !in.eof() || n < 1 || n > itemCount_)
            fail(where, q(s0) + ": no such item (1.." + std::to_string(itemCount_) + ")");
        return {FlagRef::Kind::Taken, n};
    }
    // Wrapped as a JSON string, so the text is looked up as a name: "7" in quotes is not flag 7.
    return {FlagRef::Kind::Hit, flag(J(s), where)};
}

// With ["a", "not item 2", 5], all receives flags a and 5 and none receives item 2. An empty list
// gives the same empty condition as an absent key, and a list inside a list fails.
Cond LevelReading::cond(const J& v, const std::string& where) const {
    Cond c;
    auto add = [&](const J& e) {
        bool neg = false;
        FlagRef r = e.is_number() ? FlagRef{FlagRef::Kind::Hit, flag(e, where)} : FlagRef{};
        if (e.is_string())
            r = ref(e.get<std::string>(), where, neg);
        else if (!e.is_number())
            fail(where, "a condition is a flag name, \"item N\", \"not ...\" or a list of them");
        (neg ? c.none : c.all).push_back(r);
    };
    if (v.is_array())
        for (const J& e : v) add(e);
    else
        add(v);
    return c;
}

Cond LevelReading::condAt(const J& o, const char* key, const std::string& where) const {
    const J* v = find(o, key);
    return v ? cond(*v, where + ": " + q(key)) : Cond{};
}

Hook LevelReading::hook(const J& v, const std::string& where) const {
    if (!v.is_string()) fail(where, "a script is named by a string");
    const std::string name = v.get<std::string>();
    auto it = scripts_.find(name);
    if (it == scripts_.end()) {
        std::string known;
        for (const auto& [n, fn] : scripts_) known += (known.empty() ? "" : ", ") + n;
        fail(where, "the level's code has no script " + q(name) +
                        (known.empty() ? " (it has none)" : " (it has " + known + ")"));
    }
    return Hook{name, it->second};
}

Hook LevelReading::hookAt(const J& o, const char* key, const std::string& where) const {
    const J* v = find(o, key);
    return v ? hook(*v, where + ": " + q(key)) : Hook{};
}

void LevelReading::needChild(const ClipAt& d, const std::string& name,
                             const std::string& where) const {
    if (d && !hasChild(*d.def, name)) fail(where, d.shown + " has no child " + q(name));
}

void LevelReading::needLabel(const ClipAt& d, const std::string& lab,
                             const std::string& where) const {
    if (d && !lab.empty() && !d.def->labels.count(lab))
        fail(where, d.shown + " has no label " + q(lab));
}

// Item 3 needs a child named "obj3_0".
void LevelReading::needItemsIn(const ClipAt& d, const std::vector<int>& items,
                               const std::string& where) const {
    for (int n : items) needChild(d, "obj" + std::to_string(n) + "_0", where);
}

}  // namespace qv
