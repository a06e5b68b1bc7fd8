#include "platform/common/file_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/store.h"
#include "tests/platform/test_support.h"

namespace qv {
namespace {

using test::filesIn;
using test::TempDir;
using test::Traces;
using Files = std::map<std::string, std::string>;

enum class Op { Load, Save, Remove };

struct StoreCase {
    const char* what;
    Files before;                   // files in the data folder
    std::vector<std::string> dirs;  // folders in the data folder
    Op op;
    Json saved;                  // Op::Save: what is saved
    std::optional<Json> loaded;  // Op::Load: the answer
    bool saveOk;                 // Op::Save: the answer
    Files after;
    std::vector<std::string> traces;
};

const std::string kStore = "Quorvel_01";
const std::string kFile = "Quorvel_01.json";
const std::string kTemp = ".Quorvel_01.json.tmp";

class StoreDurability : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StoreDurability, KeepsTheStoreWhole) {
    const StoreCase& c = GetParam();
    TempDir dir;
    for (const auto& [name, text] : c.before) test::writeFile(dir / name, text);
    for (const auto& d : c.dirs) std::filesystem::create_directory(dir / d);
    Traces traces;
    FileStores stores(dir.path(), &traces);
    switch (c.op) {
        case Op::Load:
            EXPECT_EQ(stores.load(kStore), c.loaded);
            break;
        case Op::Save:
            EXPECT_EQ(stores.save(kStore, c.saved), c.saveOk);
            break;
        case Op::Remove:
            stores.remove(kStore);
            break;
    }
    EXPECT_EQ(filesIn(dir.path()), c.after);
    EXPECT_EQ(traces.lines, c.traces);
}

const std::string kOld = R"({"a":1})";

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreDurability,
    ::testing::Values(
        StoreCase{
            "missing store reads as nothing", {}, {}, Op::Load, {}, std::nullopt, false, {}, {}},
        StoreCase{"stored object is read back",
                  {{kFile, kOld}},
                  {},
                  Op::Load,
                  {},
                  Json{{"a", 1}},
                  false,
                  {{kFile, kOld}},
                  {}},
        StoreCase{"save replaces the old store",
                  {{kFile, kOld}},
                  {},
                  Op::Save,
                  Json{{"b", {1, "x"}}},
                  std::nullopt,
                  true,
                  {{kFile, "{\"b\":[1,\"x\"]}\n"}},
                  {}},
        StoreCase{"temp file of an interrupted save is ignored",
                  {{kFile, kOld}, {kTemp, R"({"a":2,"b)"}},
                  {},
                  Op::Load,
                  {},
                  Json{{"a", 1}},
                  false,
                  {{kFile, kOld}, {kTemp, R"({"a":2,"b)"}},
                  {}},
        StoreCase{"next save cleans the stray temp file up",
                  {{kFile, kOld}, {kTemp, R"({"a":2,"b)"}},
                  {},
                  Op::Save,
                  Json{{"c", 3}},
                  std::nullopt,
                  true,
                  {{kFile, "{\"c\":3}\n"}},
                  {}},
        StoreCase{"save that cannot write keeps the old store",
                  {{kFile, kOld}},
                  {kTemp},
                  Op::Save,
                  Json{{"c", 3}},
                  std::nullopt,
                  false,
                  {{kFile, kOld}},
                  {"store Quorvel_01 could not be saved: Is a directory"}},
        StoreCase{
            "not JSON is moved aside",
            {{kFile, R"({"a":)"}},
            {},
            Op::Load,
            {},
            std::nullopt,
            false,
            {{"Quorvel_01.json.damaged", R"({"a":)"}},
            {"store Quorvel_01 is damaged (not JSON); moved aside to Quorvel_01.json.damaged"}},
        StoreCase{
            "empty file is moved aside",
            {{kFile, ""}},
            {},
            Op::Load,
            {},
            std::nullopt,
            false,
            {{"Quorvel_01.json.damaged", ""}},
            {"store Quorvel_01 is damaged (not JSON); moved aside to Quorvel_01.json.damaged"}},
        StoreCase{"JSON that is not an object is moved aside",
                  {{kFile, "[1,2]"}},
                  {},
                  Op::Load,
                  {},
                  std::nullopt,
                  false,
                  {{"Quorvel_01.json.damaged", "[1,2]"}},
                  {"store Quorvel_01 is damaged (not a JSON object); moved aside to "
                   "Quorvel_01.json.damaged"}},
        StoreCase{"earlier damaged copies are kept",
                  {{kFile, "nope"},
                   {"Quorvel_01.json.damaged", "first"},
                   {"Quorvel_01.json.damaged.2", "second"}},
                  {},
                  Op::Load,
                  {},
                  std::nullopt,
                  false,
                  {{"Quorvel_01.json.damaged", "first"},
                   {"Quorvel_01.json.damaged.2", "second"},
                   {"Quorvel_01.json.damaged.3", "nope"}},
                  {"store Quorvel_01 is damaged (not JSON); moved aside to "
                   "Quorvel_01.json.damaged.3"}},
        StoreCase{"remove deletes the store and a stray temp file",
                  {{kFile, kOld}, {kTemp, "x"}, {"Quorvel_02.json", kOld}},
                  {},
                  Op::Remove,
                  {},
                  std::nullopt,
                  false,
                  {{"Quorvel_02.json", kOld}},
                  {}},
        StoreCase{"remove of a missing store is quiet",
                  {},
                  {},
                  Op::Remove,
                  {},
                  std::nullopt,
                  false,
                  {},
                  {}}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(FileStores, DamagedStoreReadsAsEmptyThroughTheLocalStore) {
    TempDir dir;
    test::writeFile(dir / kFile, "{broken");
    Traces traces;
    FileStores stores(dir.path(), &traces);
    LocalStore s(kStore, &stores, &traces);
    EXPECT_TRUE(s.isEmpty());
    s.set("k", 1);
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(test::readFile(dir / kFile), "{\"k\":1}\n");
    EXPECT_EQ(test::readFile(dir / "Quorvel_01.json.damaged"), "{broken");
}

TEST(FileStores, RefusesNamesThatCouldLeaveTheFolder) {
    TempDir outer;
    std::string folder = outer / "data";
    std::filesystem::create_directory(folder);
    test::writeFile(outer / "escape.json", kOld);
    for (const std::string name : {"../escape", "a/b", ".hidden", "", "..", "x y", "nl\nok"}) {
        SCOPED_TRACE(name);
        Traces traces;
        FileStores stores(folder, &traces);
        EXPECT_FALSE(stores.save(name, Json{{"a", 2}}));
        EXPECT_EQ(stores.load(name), std::nullopt);
        stores.remove(name);
        ASSERT_EQ(traces.lines.size(), 3u);
        EXPECT_NE(traces.lines[0].find("refused"), std::string::npos) << traces.lines[0];
        EXPECT_EQ(traces.lines[0].find('\n'), std::string::npos);
        EXPECT_TRUE(filesIn(folder).empty());
        EXPECT_EQ(filesIn(outer.path()), (Files{{"escape.json", kOld}}));
    }
    FileStores stores(folder, nullptr);
    EXPECT_TRUE(stores.save("ok_name-2.v1", Json::object()));
}

TEST(FileStores, FirstSaveCreatesTheFolderWithItsParents) {
    TempDir dir;
    FileStores stores(dir / "a/b/quorvel", nullptr);
    EXPECT_EQ(stores.load(kStore), std::nullopt);
    ASSERT_TRUE(stores.save(kStore, Json{{"LEVEL", 2}}));
    FileStores again(dir / "a/b/quorvel", nullptr);
    EXPECT_EQ(again.load(kStore), (Json{{"LEVEL", 2}}));
}

}  // namespace
}  // namespace qv
