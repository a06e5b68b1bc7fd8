// The level state record: reset, the saved form and its keys per level, save and load.
#include <gtest/gtest.h>

#include <set>

#include "tests/engine_parts/support.h"

namespace qv::test {
namespace {

// Tables with the sizes of the three levels (the values themselves do not matter here).
LevelTables sized(int level) {
    // One row per level: the number of zoom shots in each scene, then the counts of items, hit
    // flags and contents pages. Scenes follow from the length of zooms, so levels 1 and 2 have
    // four and level 3 has three.
    struct Size {
        std::vector<int> zooms;
        int items, flags, pages;
    };
    const Size sizes[] = {
        {{6, 10, 7, 8}, 23, 41, 5}, {{4, 8, 8, 8}, 14, 41, 1}, {{10, 6, 7}, 15, 32, 3}};
    // Levels count from 1; a number outside 1 to 3 would read past the array.
    const Size& z = sizes[level - 1];
    LevelTables t;
    t.level = level;
    t.storeName = "Quorvel_0" + std::to_string(level);
    t.GAME_Total = z.items;
    t.flags = z.flags;
    for (int k = 1; k <= z.pages; ++k) {
        t.GME_IN_WIN_ARR.push_back(k);
        // Page k gets the rule {{0}, {k + 1}}, so page 1 holds {{0}, {2}}, which the saved form
        // test looks for.
        t.GME_IN_WIN_OBJ_ARR.push_back({{0}, {k + 1}});
    }
    // Level 3 leaves both lists at their defaults, so the record is tried with and without them.
    if (level < 3) {
        t.MHitArr = Json::array({"", 0, 0, 0});
        t.OBJ_HIT_ARR = Json::array({"", 2, 3, 4});
    }
    for (int s = 1; s <= static_cast<int>(z.zooms.size()); ++s) {
        // The first arrow is on in every scene but the first, the second in every scene but the
        // last. Scene 1 of 4 gives {0, 1, 0, 0}.
        t.BTN_Array.push_back({s > 1, s < static_cast<int>(z.zooms.size()), 0, 0});
        // Only the first arrow can have a label, "a1" in scene 2. Empty labels are saved as the
        // number 0.
        t.Btn_Nav_Array.push_back({s > 1 ? "a" + std::to_string(s - 1) : "", "", "", ""});
        t.COMPLETE_ARR.emplace_back(z.zooms[s - 1], 0);
        std::vector<CompletionRule> rules;
        // Zoom shot k has two conditions, hit flag k and item k, so each entry of
        // ZOOM_COMPLETE_ARR has two values. No scene has more than 10 zoom shots, so k stays
        // inside both tables.
        for (int k = 1; k <= z.zooms[s - 1]; ++k)
            rules.push_back({{FlagRef::Kind::Hit, k}, {FlagRef::Kind::Taken, k}});
        t.completionRules.push_back(rules);
    }
    // Extra saved keys differ by level: a list of 10 for level 1, a number that survives a reset
    // for level 3, none for level 2.
    if (level == 1) t.savedKeys = {{.name = "Z_6_CLIP4_HIT_ARR", .length = 10}};
    if (level == 3) {
        t.savedKeys = {
            {.name = "Folwercount", .type = SavedKey::Type::Number, .keptOnReset = true}};
        // The table counts from 0 and the record from 1: this entry is read back as complete(3,
        // 3).
        t.COMPLETE_ARR[2][2] = 1;  // zoom shot 3.3 starts inert
    }
    return t;
}

// A record with something in every field, as a run in progress has.
LevelState played(const LevelTables& t) {
    LevelState st = initialRecord(t);
    st.Score = 427;
    st.TIMECNT = 419;
    // Scene 2 and zoom shot 3 exist on all three levels, so the loader's range checks accept this
    // record.
    st.CFRAME = 2;
    st.GME_TOPCOUNT = 3;
    st.GME_ID = 5;
    // The order must list taken items without repeats, or loading would refuse it; the calls below
    // mark all three.
    st.GAME_Arr = {9, 4, 1};
    st.setTaken(1);
    st.setTaken(4);
    st.setTaken(9);
    // Taken but not carried, like an item already used, so the two lists differ.
    st.setTaken(2);
    st.setHit(7);
    // The highest flag of the level, to catch a table that is one entry short.
    st.setHit(t.flags);
    st.setComplete(1, 2, 1);
    if (t.level == 1) st.flags("Z_6_CLIP4_HIT_ARR")[3] = 1;
    if (t.level == 3) st.number("Folwercount") = 2;
    return st;
}

// The parameter is the level number, so each test runs on the tables of all three levels.
class Record : public testing::TestWithParam<int> {};

TEST_P(Record, SaveKeysAreTheLevelsKeyTable) {
    const LevelTables t = sized(GetParam());
    // Written out by hand and not taken from saveKeys(), so a renamed or dropped key, which would
    // make existing saves unreadable, fails here.
    std::set<std::string> want = {"GME_TOPCOUNT",
                                  "GME_ID",
                                  "CFRAME",
                                  "GAME_Arr",
                                  "GAME_Total",
                                  "ARROW_BTN_ARRAY",
                                  "HITCOUNT",
                                  "HIT_CLIP",
                                  "SAMEOBJHITVALArr",
                                  "MHitArr",
                                  "pot_CLICK_ARR",
                                  "OBJ_HIT_ARR",
                                  "GME_IN_WIN_ARR",
                                  "GME_IN_WIN_OBJ_ARR",
                                  "BTN_Array",
                                  "Btn_Nav_Array",
                                  "COMPLETE_ARR1",
                                  "COMPLETE_ARR2",
                                  "COMPLETE_ARR3",
                                  "OBJECTTAKE_ARR",
                                  "HIT_ARR",
                                  "ZOOM_COMPLETE_ARR1",
                                  "ZOOM_COMPLETE_ARR2",
                                  "ZOOM_COMPLETE_ARR3",
                                  "TIMECNT",
                                  "Score"};
    if (GetParam() < 3) want.insert({"COMPLETE_ARR4", "ZOOM_COMPLETE_ARR4"});
    if (GetParam() == 1) want.insert("Z_6_CLIP4_HIT_ARR");
    if (GetParam() == 3) want.insert("Folwercount");

    const auto keys = saveKeys(t);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), want);
    // The set hides duplicates, so the sizes are compared as well.
    EXPECT_EQ(keys.size(), want.size()) << "a key listed twice";

    MemoryStores backend;
    LocalStore store(t.storeName, &backend, nullptr);
    SAVE_FUN(played(t), t, store);
    ASSERT_TRUE(backend.saved.count(t.storeName)) << "SAVE_FUN writes the store through";
    std::set<std::string> written;
    // Looks at what reached the backend: a key that is listed but not written, or written but not
    // listed, fails.
    for (const auto& [k, v] : backend.saved[t.storeName].items()) written.insert(k);
    EXPECT_EQ(written, want);
}

TEST_P(Record, SavedFormIsOneBasedWithNumericFlags) {
    const LevelTables t = sized(GetParam());
    const Json j = savedForm(played(t), t);
    const int S = t.scenes();
    // Entry 0 is an empty string as head, so flag n sits at index n and 41 flags make 42 entries.
    EXPECT_EQ(j["HIT_ARR"].size(), static_cast<std::size_t>(t.flags + 1));
    EXPECT_EQ(j["HIT_ARR"][0], "");
    EXPECT_EQ(j["HIT_ARR"][7], 1);
    EXPECT_EQ(j["HIT_ARR"][1], 0);
    EXPECT_EQ(j["OBJECTTAKE_ARR"].size(), static_cast<std::size_t>(t.GAME_Total + 1));
    // Each item is saved as a pair with its own head, not as a plain number; item 4 was taken and
    // item 3 was not.
    EXPECT_EQ(j["OBJECTTAKE_ARR"][4], Json::array({"", 1}));
    EXPECT_EQ(j["OBJECTTAKE_ARR"][3], Json::array({"", 0}));
    EXPECT_EQ(j["GAME_Arr"], Json::array({9, 4, 1})) << "the inventory order has no head";
    EXPECT_EQ(j["BTN_Array"].size(), static_cast<std::size_t>(S + 1));
    EXPECT_EQ(j["BTN_Array"][1], Json::array({0, 1, 0, 0}));
    EXPECT_EQ(j["Btn_Nav_Array"][2], Json::array({"a1", 0, 0, 0}));
    EXPECT_EQ(j["COMPLETE_ARR1"][2], 1);
    EXPECT_EQ(j["GME_IN_WIN_OBJ_ARR"][1], Json::parse("[[0],[2]]"));
    // played() set flags and items after the record was built, yet these values stay 0: they are
    // not updated by setHit() or setTaken().
    EXPECT_EQ(j["ZOOM_COMPLETE_ARR1"][1], Json::array({0, 0})) << "values at the last reset";
    EXPECT_EQ(j["ARROW_BTN_ARRAY"], Json::array());
    EXPECT_TRUE(j["HIT_CLIP"].is_null());
    EXPECT_EQ(j["Score"], 427);
    EXPECT_EQ(j["TIMECNT"], 419);
}

TEST_P(Record, LoadRestoresWhatWasSaved) {
    const LevelTables t = sized(GetParam());
    MemoryStores backend;
    {
        // The inner scope ends the first store before the second opens, so the data can only come
        // through the backend.
        LocalStore store(t.storeName, &backend, nullptr);
        SAVE_FUN(played(t), t, store);
    }
    FakeLevel level;  // a runtime for LOAD_FUN's trace
    LocalStore reopened(t.storeName, &backend, nullptr);
    // Starts from a fresh record, so whatever matches afterwards was loaded.
    LevelState fresh = initialRecord(t);
    ASSERT_TRUE(LOAD_FUN(fresh, t, reopened, *level.rt));
    // Compares the saved forms, which covers every saved field at once; the checks below read a
    // few through the record itself.
    EXPECT_EQ(savedForm(fresh, t), savedForm(played(t), t));
    EXPECT_EQ(fresh.CFRAME, 2);
    EXPECT_EQ(fresh.GME_TOPCOUNT, 3);
    EXPECT_TRUE(fresh.taken(9));
    EXPECT_FALSE(fresh.taken(3));
}

TEST_P(Record, ResetGivesTheInitialRecordAndKeepsScoreAndCountdown) {
    const LevelTables t = sized(GetParam());
    FakeLevel level;
    LevelState st = played(t);
    // The fields under run are not in the saved form, so they are filled here and checked one by
    // one after the reset.
    st.run.HIT_ID = 5;
    st.run.HIT_PARENT_CLIP = level.clip("tgt");
    st.run.GME_IN_WIN_NUM = 2;
    RESET_FUN(st, t, *level.shellApi);

    EXPECT_EQ(level.shellApi->interstitialRequests, 1);
    // Expects a fresh record with the kept values laid over it, so a field that the reset forgets
    // shows up as a difference.
    Json want = savedForm(initialRecord(t), t);
    want["Score"] = 427;
    want["TIMECNT"] = 419;
    // Kept because its key is marked keptOnReset; the fresh record alone would not have the 2 that
    // played() set.
    if (t.level == 3) want["Folwercount"] = 2;
    EXPECT_EQ(savedForm(st, t), want);
    EXPECT_EQ(st.run.HIT_ID, 0);
    EXPECT_FALSE(st.run.HIT_PARENT_CLIP);
    EXPECT_EQ(st.run.GME_IN_WIN_NUM, 0);
    // The completion table is rebuilt from the rules: one value per condition.
    for (int s = 1; s <= t.scenes(); ++s)
        for (int k = 1; k <= static_cast<int>(t.COMPLETE_ARR[s - 1].size()); ++k)
            EXPECT_EQ(st.ZOOM_COMPLETE_ARR[s][k], std::vector<int>({0, 0}));
    if (GetParam() == 3) {
        // The zoom shot that starts inert must be so again after a reset, not cleared with the
        // rest.
        EXPECT_EQ(st.complete(3, 3), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, Record, testing::Values(1, 2, 3),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// A store that was damaged or written by something else: every case is refused whole.
struct Damage {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* key;
    std::string value;  // JSON; "" removes the key
};

// Builds a list of the right length with one odd entry, so the entry's type is the only thing
// wrong. The odd entry counts towards count: flagsWith("true", 3) gives ["", true, 0, 0].
std::string flagsWith(const char* odd, int count) {
    std::string s = "[\"\", " + std::string(odd);
    for (int i = 1; i < count; ++i) s += ", 0";
    return s + "]";
}

class DamagedStore : public testing::TestWithParam<Damage> {};

TEST_P(DamagedStore, LoadsNothingAndSaysWhy) {
    const Damage& d = GetParam();
    const LevelTables t = sized(1);
    MemoryStores backend;
    {
        LocalStore store(t.storeName, &backend, nullptr);
        // Saves a valid run first and then damages one key, so the refusal can be traced to that
        // key.
        SAVE_FUN(played(t), t, store);
    }
    Json& saved = backend.saved[t.storeName];
    if (!d.value.empty())
        saved[d.key] = Json::parse(d.value);
    else
        saved.erase(d.key);

    FakeLevel level;
    LocalStore store(t.storeName, &backend, &level.trace);
    LevelState st = initialRecord(t);
    // The record before loading, to show that values read ahead of the damaged key are not left
    // behind in it.
    const Json before = savedForm(st, t);
    EXPECT_FALSE(LOAD_FUN(st, t, store, *level.rt));
    EXPECT_EQ(savedForm(st, t), before) << "nothing of the damaged store is taken over";
    // The trace has to name the damaged key, which also shows that the load was refused for the
    // intended reason.
    EXPECT_TRUE(level.trace.has("store Quorvel_01 holds no usable run (" + std::string(d.key)))
        << (level.trace.lines.empty() ? "no trace" : level.trace.lines.back());
}

// The values are measured against level 1 as played() leaves it. Scene 2 has 10 zoom shots, so 11
// is just outside; 23 items make a carried list of 24 too long; item 5 exists but was not taken.
// FlagsWithoutHead has the right length of 7 for scene 1 and fails on its first entry alone. Type
// cases matter because "1" and true could otherwise pass for the number 1.
const std::vector<Damage> kDamage = {
    {"MissingKey", "HIT_ARR", ""},
    {"SceneNotANumber", "CFRAME", "\"a2\""},
    {"NoSuchScene", "CFRAME", "9"},
    {"FractionalScene", "CFRAME", "1.5"},
    {"ZoomShotOutsideScene", "GME_TOPCOUNT", "11"},
    {"FlagsNotAList", "HIT_ARR", "{\"1\": 1}"},
    {"FlagsTooShort", "HIT_ARR", "[\"\", 0, 1]"},
    {"FlagAsString", "HIT_ARR", flagsWith("\"1\"", 41)},
    {"FlagAsBoolean", "HIT_ARR", flagsWith("true", 41)},
    {"FlagsWithoutHead", "COMPLETE_ARR1", "[0, 0, 0, 0, 0, 0, 0]"},
    {"FlagNotZeroOrOne", "COMPLETE_ARR2", "[\"\", 0, 0, 0, 0, 0, 0, 0, 0, 0, 7]"},
    {"TakenEntryNotAPair", "OBJECTTAKE_ARR",
     "[\"\", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]"},
    {"CarriedItemUnknown", "GAME_Arr", "[4, 99]"},
    {"CarriedItemNotANumber", "GAME_Arr", "[\"md4\"]"},
    {"CarriedItemTwice", "GAME_Arr", "[9, 4, 9]"},
    {"MoreCarriedThanItems", "GAME_Arr",
     "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 1]"},
    {"CarriedItemNeverTaken", "GAME_Arr", "[9, 4, 1, 5]"},
    {"OtherItemCount", "GAME_Total", "30"},
    {"ArrowRowTooShort", "BTN_Array", "[\"\", [0, 1], [1, 1, 0, 0], [1, 1, 0, 0], [1, 0, 0, 0]]"},
    {"NavEntryNotALabel", "Btn_Nav_Array",
     "[\"\", [0, true, 0, 0], [\"a1\", 0, 0, 0], [\"a2\", 0, 0, 0], [\"a3\", 0, 0, 0]]"},
    {"ContentsRuleUneven", "GME_IN_WIN_OBJ_ARR",
     "[\"\", [[0, 0], [2]], [[0], [3]], [[0], [4]], [[0], [5]], [[0], [6]]]"},
    {"CompletionEntryNotAList", "ZOOM_COMPLETE_ARR1", "[\"\", 0, 0, 0, 0, 0, 0]"},
    {"PiecesWrongLength", "Z_6_CLIP4_HIT_ARR", "[\"\", 0, 0]"},
    {"ScoreTooLarge", "Score", "1e12"},
    {"CountdownNull", "TIMECNT", "null"},
    {"ExtraListNotAList", "MHitArr", "0"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedStore, testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordOrder, ObjectProcPutsTakenItemsFirstHighestFirst) {
    LevelState st = initialRecord(sized(2));
    // Item 3 is carried but not marked taken, so it drops out: the order is replaced, not
    // extended, and comes out by falling item number.
    st.GAME_Arr = {3};
    for (int n : {2, 5, 14}) st.setTaken(n);
    rebuildOrderFromTaken(st);
    EXPECT_EQ(st.GAME_Arr, std::vector<int>({14, 5, 2}));
}

TEST(RecordAccess, NumbersOutsideTheTablesReadZeroAndWriteNothing) {
    LevelState st = initialRecord(sized(2));
    // Level 2 has 41 flags, 14 items and four scenes, with 4 zoom shots in the first, so 42, 15,
    // scene 5 and zoom shot 9 are all outside. Numbers count from 1, which puts 0 outside as well.
    const Json before = savedForm(st, sized(2));
    st.setHit(0);
    st.setHit(42);
    st.setTaken(-1);
    st.setTaken(15);
    st.setComplete(5, 1, 1);
    st.setComplete(1, 9, 1);
    // Comparing the whole saved form also catches a stray write into a neighbouring entry.
    EXPECT_EQ(savedForm(st, sized(2)), before);
    EXPECT_FALSE(st.hit(42));
    EXPECT_FALSE(st.taken(15));
    EXPECT_EQ(st.complete(1, 9), 0);
}

TEST(RecordAccess, ClipReferenceReadsNoneOnceItsClipIsGone) {
    FakeLevel level;
    ClipRef ref;
    {
        auto c = level.rt->makeClip("Target", "temp");
        // The reference does not own the clip: once c, the owner, leaves the scope, it must read
        // as none and not as a dangling pointer.
        ref = c.get();
        EXPECT_EQ(ref.get(), c.get());
    }
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
}

}  // namespace
}  // namespace qv::test
