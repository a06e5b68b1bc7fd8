// The rule for a store that cannot be used, as the file and browser stores share it: the
// first free name, one trace line saying where it went or why it stayed, and the outcome
// told to the start page once.
#include "platform/common/store_aside.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/platform/support.h"

namespace qv {
namespace {

using Aside = StoreBackend::Aside;

// A device holding names; moving to a name adds it unless the device refuses.
struct Device {
    std::set<std::string> held;
    std::optional<std::string> refusal;  // why a move fails ("" without a reason)
    std::vector<std::string> moves;

    StoreAside::Place place() {
        return {[this](const std::string& n) { return held.count(n) > 0; },
                [this](const std::string& to) -> std::optional<std::string> {
                    moves.push_back(to);
                    if (refusal) return refusal;
                    held.insert(to);
                    return std::nullopt;
                }};
    }
};

struct AsideCase {
    const char* what;
    std::set<std::string> held;
    std::optional<std::string> refusal;
    std::string movedTo;
    std::string trace;
    Aside told;
};

const AsideCase kCases[] = {
    {"the first free name",
     {"s.json"},
     std::nullopt,
     "s.json.damaged",
     "store s is damaged (not JSON); moved aside to s.json.damaged",
     Aside::Kept},
    {"past the names taken",
     {"s.json", "s.json.damaged", "s.json.damaged.2"},
     std::nullopt,
     "s.json.damaged.3",
     "store s is damaged (not JSON); moved aside to s.json.damaged.3",
     Aside::Kept},
    {"a refusal with its reason",
     {"s.json"},
     "Permission denied",
     "s.json.damaged",
     "store s is damaged (not JSON) and could not be moved aside: Permission denied",
     Aside::NotKept},
    {"a refusal without one",
     {"s.json"},
     "",
     "s.json.damaged",
     "store s is damaged (not JSON) and could not be moved aside",
     Aside::NotKept},
};

TEST(StoreAside, KeepsUnderTheFirstFreeNameAndSaysWhereOrWhyNot) {
    for (const AsideCase& c : kCases) {
        SCOPED_TRACE(c.what);
        Device device{c.held, c.refusal, {}};
        test::Traces traces;
        StoreAside aside(&traces);
        aside.keep("s", "s.json", "not JSON", device.place());
        EXPECT_EQ(device.moves, std::vector<std::string>{c.movedTo});
        EXPECT_EQ(traces.lines, std::vector<std::string>{c.trace});
        EXPECT_EQ(aside.take("s"), c.told);
    }
}

TEST(StoreAside, TellsEachStoresLastOutcomeOnce) {
    Device device{{"a.json", "b.json"}, std::nullopt, {}};
    StoreAside aside(nullptr);  // no trace sink: nothing to write to, nothing else changes
    aside.keep("a", "a.json", "not JSON", device.place());
    device.refusal = "";
    aside.keep("b", "b.json", "not JSON", device.place());
    aside.keep("a", "a.json", "no usable run", device.place());
    EXPECT_EQ(aside.take("c"), Aside::None);
    EXPECT_EQ(aside.take("a"), Aside::NotKept);  // the later outcome replaces the first
    EXPECT_EQ(aside.take("a"), Aside::None);
    EXPECT_EQ(aside.take("b"), Aside::NotKept);
    EXPECT_EQ(device.moves,
              (std::vector<std::string>{"a.json.damaged", "b.json.damaged", "a.json.damaged.2"}));
}

}  // namespace
}  // namespace qv
