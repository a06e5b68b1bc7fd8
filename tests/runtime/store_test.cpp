// LocalStore: typed reads refuse values of the wrong shape; write-through and clear.
#include "runtime/store.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runtime/runtime.h"
#include "tests/runtime/support.h"

namespace qv::test {
namespace {

// A back end in memory that outlives the LocalStore using it, so a second store can read what the
// first one wrote.
class MapBackend : public StoreBackend {
  public:
    std::optional<Json> load(const std::string& name) override {
        auto it = data.find(name);
        // Nothing stored is nullopt, which is not the same as a stored JSON null; a later test
        // relies on the difference.
        if (it == data.end()) return std::nullopt;
        return it->second;
    }
    bool save(const std::string& name, const Json& d) override {
        ++saves;
        // A failed save leaves the data as it was, like a device that kept its old file. The test
        // of failed saves depends on this to see the old contents again.
        if (failSaves) return false;
        data[name] = d;
        return true;
    }
    void remove(const std::string& name) override { data.erase(name); }
    // This text becomes the second half of the notice shown to the player.
    std::string saveProblem() const override { return failSaves ? "the disk is full" : ""; }
    std::map<std::string, Json> data;
    int saves = 0;
    bool failSaves = false;
};

// Selects the getter for a row, so one table can cover getters with different result types.
enum class Read { Number, Int, String, Array };

struct ReadCase {
    const char* name;
    Json stored;
    Read read;
    std::optional<Json> expected;  // nullopt: refused with a trace line
};

// Reads the key "k" with the chosen getter and wraps the value as Json, so the results of all
// getters can be compared with one expected field. A refused read stays nullopt.
std::optional<Json> readAs(const LocalStore& s, Read r) {
    switch (r) {
        case Read::Number:
            if (auto v = s.getNumber("k")) return Json(*v);
            return std::nullopt;
        case Read::Int:
            if (auto v = s.getInt("k")) return Json(*v);
            return std::nullopt;
        case Read::String:
            if (auto v = s.getString("k")) return Json(*v);
            return std::nullopt;
        case Read::Array:
            return s.getArray("k");
    }
    // Reached only if r holds a value outside the enumerators; the cases above all return.
    return std::nullopt;
}

TEST(LocalStore, TypedReadsRefuseWrongShapes) {
    // An int read looks at the value and not at how it was written: 4.0 becomes 4, while 1.5 is
    // refused rather than rounded. 4294967296 is 2 to the power of 32, one more than 32 bits can
    // hold, so it is refused and not wrapped to 0. Text is not converted either: "3" is no number
    // and "[1,2]" is no list.
    const ReadCase cases[] = {
        {"number", 2.5, Read::Number, Json(2.5)},
        {"whole number as number", 3, Read::Number, Json(3.0)},
        {"string as number", "3", Read::Number, std::nullopt},
        {"true as number", true, Read::Number, std::nullopt},
        {"null as number", nullptr, Read::Number, std::nullopt},
        {"int", 7, Read::Int, Json(7)},
        {"negative int", -2, Read::Int, Json(-2)},
        {"whole float as int", 4.0, Read::Int, Json(4)},
        {"fraction as int", 1.5, Read::Int, std::nullopt},
        {"huge as int", 1e300, Read::Int, std::nullopt},
        {"beyond int range", 4294967296.0, Read::Int, std::nullopt},
        {"list as int", Json::array({1}), Read::Int, std::nullopt},
        {"string", "a1", Read::String, Json("a1")},
        {"number as string", 1, Read::String, std::nullopt},
        {"list", Json::array({"", 0, 1}), Read::Array, Json::array({"", 0, 1})},
        {"object as list", Json::object({{"a", 1}}), Read::Array, std::nullopt},
        {"string as list", "[1,2]", Read::Array, std::nullopt},
    };
    for (const auto& c : cases) {
        MapBackend backend;
        // Put into the back end directly and not through set(), so the store meets the value as it
        // would meet one loaded from a device.
        backend.data["S"] = Json::object({{"k", c.stored}});
        std::vector<std::string> trace;
        Recorder rec(trace);
        LocalStore store("S", &backend, &rec);
        auto got = readAs(store, c.read);
        EXPECT_EQ(got, c.expected) << c.name;
        if (c.expected) {
            EXPECT_TRUE(trace.empty()) << c.name;
        } else {
            // Stops before trace[0] is read from an empty list. A refusal writes exactly one line,
            // which has to name both the store and the key.
            ASSERT_EQ(trace.size(), 1u) << c.name;
            EXPECT_NE(trace[0].find("store S"), std::string::npos) << trace[0];
            EXPECT_NE(trace[0].find("key k"), std::string::npos) << trace[0];
        }
    }
}

TEST(LocalStore, AMissingKeyIsAbsentWithoutATraceLine) {
    MapBackend backend;
    std::vector<std::string> trace;
    Recorder rec(trace);
    LocalStore store("S", &backend, &rec);
    // The back end has nothing under this name, the normal state before a first save. It counts as
    // empty and writes no trace line, unlike a value of the wrong shape.
    EXPECT_TRUE(store.isEmpty());
    EXPECT_FALSE(store.getInt("nope"));
    EXPECT_FALSE(store.getArray("nope"));
    EXPECT_TRUE(trace.empty());
}

TEST(LocalStore, AStoreThatIsNotAnObjectCountsAsEmpty) {
    // The stored null is in the list because it is a value that was found, so it is reported and
    // not treated like a store that is missing.
    for (const Json& bad : {Json::array({1, 2}), Json("text"), Json(5), Json(nullptr)}) {
        MapBackend backend;
        backend.data["S"] = bad;
        std::vector<std::string> trace;
        Recorder rec(trace);
        LocalStore store("S", &backend, &rec);
        EXPECT_TRUE(store.isEmpty()) << bad.dump();
        EXPECT_EQ(trace.size(), 1u) << bad.dump();
    }
}

TEST(LocalStore, WritesThroughOnFlushAndClearRemovesTheStore) {
    MapBackend backend;
    {
        // The recorder may be null, as it is here. The store lives in an inner scope so that the
        // next one has to take its values from the back end.
        LocalStore store("Quorvel_01", &backend, nullptr);
        store.set("HIT_ARR", Json::array({"", 0, 1}));
        store.set("CFRAME", 2);
        EXPECT_FALSE(store.isEmpty());
        EXPECT_FALSE(backend.data.count("Quorvel_01")) << "set() alone writes nothing";
        EXPECT_TRUE(store.flush());
    }
    LocalStore again("Quorvel_01", &backend, nullptr);
    EXPECT_EQ(again.getInt("CFRAME"), 2);
    EXPECT_EQ(again.getArray("HIT_ARR"), Json::array({"", 0, 1}));
    // Takes effect on the back end at once, without a flush, as the check two lines below shows.
    again.clear();
    EXPECT_TRUE(again.isEmpty());
    EXPECT_FALSE(backend.data.count("Quorvel_01"));

    backend.failSaves = true;
    again.set("x", 1);
    EXPECT_FALSE(again.flush()) << "a failed write is reported, not hidden";
}

// A save that fails: the player is told once in a notice that takes no input, the store
// reads as the device holds it (nothing is offered that a restart would not find), and the
// next save tries again.
TEST(LocalStore, AFailedSaveIsToldOnceAndTheStoreReadsAsTheDeviceHoldsIt) {
    auto lib = loadFixture("order.json");
    MapBackend backend;
    // The state on the device before the first failure. The failed save must bring the store back
    // to exactly this.
    backend.data["Quorvel_01"] = Json{{"old", 1}};
    Services services;
    services.stores = &backend;
    Runtime rt(lib, services);
    rt.start();
    LocalStore& s = rt.store("Quorvel_01");
    backend.failSaves = true;
    s.set("new", 2);
    EXPECT_FALSE(s.flush());
    // The new value is gone from memory too. Keeping it would let the content show progress that
    // is lost at the next start.
    EXPECT_EQ(s.data(), (Json{{"old", 1}}));
    // The fixed first half comes from the runtime and the reason from saveProblem() of the back
    // end.
    EXPECT_EQ(rt.noticeText(), "Progress could not be saved: the disk is full");
    EXPECT_EQ(rt.clock().pendingDelays(), 0) << "the notice is not the content's delay";
    // Moves the clock by exactly the notice's time, after which the text must be empty. The second
    // failure can then be seen to bring no new notice.
    rt.advanceBy(Runtime::kNoticeTime);
    EXPECT_EQ(rt.noticeText(), "");

    // Failing again: not told again.
    s.set("new", 3);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(rt.noticeText(), "");

    // The next save point works: on the device, and a later failure is told anew.
    backend.failSaves = false;
    s.set("new", 4);
    // A successful save also ends the silence: the failure after it is a new one and shows the
    // notice again.
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(backend.data["Quorvel_01"], (Json{{"old", 1}, {"new", 4}}));
    backend.failSaves = true;
    s.set("new", 5);
    EXPECT_FALSE(s.flush());
    // The store goes back to the last save that worked, with new at 4, and not to what was first
    // loaded.
    EXPECT_EQ(s.data(), (Json{{"old", 1}, {"new", 4}}));
    EXPECT_EQ(rt.noticeText(), "Progress could not be saved: the disk is full");
}

// What became of a store that could not be used reaches the content once, whether the back
// end found it at the load or the content set it aside; a back end that cannot tell is taken
// to have kept it.
TEST(LocalStore, TellsOnceWhatBecameOfAStoreThatCouldNotBeUsed) {
    using Aside = StoreBackend::Aside;
    struct Reporting : MapBackend {
        Aside report = Aside::None;
        // Hands out the report and resets it in one step, so the back end itself tells it just
        // once.
        Aside takeAside(const std::string&) override { return std::exchange(report, Aside::None); }
    };
    // The first three rows end with the load; in the others the content sets the store aside
    // afterwards. In the last row the back end answers None although something was set aside, and
    // the store has to tell Kept.
    const struct {
        const char* what;
        Aside atLoad;        // what the back end reports after the load
        bool contentAsides;  // the content then sets it aside
        Aside atAside;       // what the back end reports after that
        Aside told;
    } cases[] = {
        {"a good store", Aside::None, false, Aside::None, Aside::None},
        {"kept aside at the load", Aside::Kept, false, Aside::None, Aside::Kept},
        {"no room to keep it", Aside::NotKept, false, Aside::None, Aside::NotKept},
        {"set aside by the content", Aside::None, true, Aside::Kept, Aside::Kept},
        {"set aside, not kept", Aside::None, true, Aside::NotKept, Aside::NotKept},
        {"set aside, the back end silent", Aside::None, true, Aside::None, Aside::Kept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reporting backend;
        backend.data["Quorvel_01"] = Json{{"a", 1}};
        backend.report = c.atLoad;
        LocalStore s("Quorvel_01", &backend, nullptr);
        if (c.contentAsides) {
            // Set after the store is built, so it stands for the back end's answer to setAside()
            // and not for the one to the load.
            backend.report = c.atAside;
            s.setAside("no usable run");
        }
        EXPECT_EQ(s.takeAside(), c.told);
        EXPECT_EQ(s.takeAside(), Aside::None) << "told once";
    }
    // The memory stores keep what is set aside, and say so.
    MemoryStores memory;
    memory.save("Quorvel_01", Json{{"a", 1}});
    LocalStore m("Quorvel_01", &memory, nullptr);
    EXPECT_EQ(m.takeAside(), Aside::None);
    m.setAside("no usable run");
    EXPECT_EQ(m.takeAside(), Aside::Kept);
    // The contents set aside are found under the store's name with ".damaged" added.
    EXPECT_EQ(memory.peek("Quorvel_01.damaged"), (Json{{"a", 1}}));
}

TEST(LocalStore, RuntimesWithoutABackEndDoNotShareStores) {
    auto lib = loadFixture("order.json");
    // Both runtimes share one library and get no services, so a value seen in both could come only
    // from a shared store.
    Runtime a(lib, {}), b(lib, {});
    a.store("Quorvel_02").set("k", 1);
    // Flushed on purpose: even a value that has been written out must not show up in the other
    // runtime.
    a.store("Quorvel_02").flush();
    EXPECT_TRUE(b.store("Quorvel_02").isEmpty());
    EXPECT_EQ(&a.store("Quorvel_02"), &a.store("Quorvel_02")) << "one store object per name";
    EXPECT_EQ(a.openedStore("Quorvel_02"), &a.store("Quorvel_02"));
    // openedStore() looks a store up without making one, so a name that was not opened gives null,
    // while store() creates it on first use.
    EXPECT_EQ(a.openedStore("Quorvel_03"), nullptr);
}

}  // namespace
}  // namespace qv::test
