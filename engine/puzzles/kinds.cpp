/*
 * Turns a puzzle's kind name and description into the parameters of that kind. A table built at
 * compile time holds the name and reader of each PuzzleParams alternative, so a new kind is
 * registered by adding its type to that variant, with name and read() in its PuzzleKind. The
 * PuzzleReading methods at the end are checks for those readers to share.
 */
#include "engine/puzzles/kinds.h"

#include <array>
#include <utility>

#include "engine/puzzles/reading.h"

namespace qv {

namespace {

struct Entry {
    const char* name;
    PuzzleParams (*read)(const PuzzleReading&);
};

template <std::size_t... I>
constexpr auto entries(std::index_sequence<I...>) {
    return std::array<Entry, sizeof...(I)>{
        Entry{PuzzleKind<std::variant_alternative_t<I, PuzzleParams>>::name,
              [](const PuzzleReading& r) -> PuzzleParams {
                  return PuzzleKind<std::variant_alternative_t<I, PuzzleParams>>::read(r);
              }}...};
}

constexpr auto kKinds = entries(std::make_index_sequence<std::variant_size_v<PuzzleParams>>{});

}  // namespace

bool isPuzzleKind(const std::string& name) {
    for (const Entry& e : kKinds)
        if (name == e.name) return true;
    return false;
}

std::string puzzleKindNames() {
    std::string out;
    for (const Entry& e : kKinds) out += (out.empty() ? "" : ", ") + std::string(e.name);
    return out;
}

PuzzleParams readPuzzle(const std::string& name, const PuzzleReading& r) {
    for (const Entry& e : kKinds)
        if (name == e.name) return e.read(r);
    // fail() must not return, as there is no value to give back after it.
    r.fail("no puzzle kind " + quote(name) + " (" + puzzleKindNames() + ")");
}

int PuzzleReading::item(const char* key) const {
    const nlohmann::ordered_json* u = find(key);
    // 0 means no item, which solved() takes as nothing to remove.
    return u ? level.item(*u, where + ": " + quote(key)) : 0;
}

void PuzzleReading::common(CodePuzzleParams& p) const {
    p.doneFlag = done();
    p.successDelay = whole("success_delay", 300, 0, 600000);
    p.puzzleLabel = text("puzzle_label", p.puzzleLabel);
    p.animLabel = text("anim_label", p.animLabel);
    p.finalLabel = text("final_label", "");
    // This comes after the defaults are filled in, so a label left out of the description is
    // checked as well.
    for (const std::string& l : {p.puzzleLabel, p.animLabel, p.finalLabel})
        level.needLabel(sub, l, where);
}

void PuzzleReading::controls(const char* prefix, int n) const {
    for (int i = 1; i <= n; ++i) level.needChild(sub, prefix + std::to_string(i), where);
}

int PuzzleReading::done() const {
    int d = level.flagAt(v, "done", where);
    // Flag numbers start at 1, so 0 means none was given, and enter() needs a real flag to
    // recognise a solved puzzle.
    if (!d) fail("needs \"done\", the flag solving it sets");
    return d;
}

}  // namespace qv
