/*
 * Runs the file-backed store against real temporary folders and judges it by three things: what a
 * call returns, which files are left with which text, and which trace lines were written.
 * Table-driven cases lay out a folder, make one call and compare the outcome; a second table puts
 * unusual objects at the store's path. The single tests cover what a table row cannot hold:
 * limits, refused names, a child process, and calls whose order matters. Across them all, a failed
 * save must leave the old store as it was, and damaged data must be renamed instead of lost.
 */
#include "platform/common/file_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "runtime/safe_input.h"
#include "runtime/store.h"
#include "tests/platform/support.h"

namespace qv {
namespace {

using test::filesIn;
using test::TempDir;
using test::Traces;
using Files = std::map<std::string, std::string>;

enum class Op { Load, Save, Remove };

// One row of the table: the folder before, one call, and what must hold afterwards. The fields
// that belong to another operation are not looked at, so rows fill them with empty values, nullopt
// or false.
struct StoreCase {
    const char* what;
    Files before;                   // files in the data folder
    std::vector<std::string> dirs;  // folders in the data folder
    Op op;
    Json saved;                  // Op::Save: what is saved
    std::optional<Json> loaded;  // Op::Load: the answer
    bool saveOk;                 // Op::Save: the answer
    // File names with their full text, compared as a whole, so a leftover temporary file or an
    // unexpected damaged copy fails the row.
    Files after;
    std::vector<std::string> traces;
};

// These three names follow the store's own naming: the name plus ".json", and for the temporary
// file a leading dot and ".tmp". They must change together with it, or the temp-file rows would
// plant files the store never touches.
const std::string kStore = "Quorvel_01";
const std::string kFile = "Quorvel_01.json";
const std::string kTemp = ".Quorvel_01.json.tmp";

class StoreDurability : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StoreDurability, KeepsTheStoreWhole) {
    const StoreCase& c = GetParam();
    TempDir dir;
    for (const auto& [name, text] : c.before) test::writeFile(dir / name, text);
    // create_directory makes one level only, so a row must list a parent before its child, as the
    // one with kTemp and then kTemp + "/held" does.
    for (const auto& d : c.dirs) std::filesystem::create_directory(dir / d);
    Traces traces;
    FileStores stores(dir.path(), &traces);
    switch (c.op) {
        case Op::Load:
            // Both sides are optionals, so "nothing stored" (nullopt) is told apart from a stored
            // empty object.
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

// Has no newline at its end, while a save writes one. A row that expects kOld afterwards therefore
// also shows that the file was not rewritten.
const std::string kOld = R"({"a":1})";

// Saved text is compact JSON plus one newline. Damaged copies never replace each other: the first
// is ".damaged", then numbers start at 2, so with ".damaged" and ".damaged.2" present the next one
// becomes ".damaged.3". An empty file counts as "not JSON", not as a missing store, and is moved
// aside too.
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
        // The temporary name is the store's own: a folder there must not block every save.
        StoreCase{"an empty folder at the temp path is cleared",
                  {{kFile, kOld}},
                  {kTemp},
                  Op::Save,
                  Json{{"c", 3}},
                  std::nullopt,
                  true,
                  {{kFile, "{\"c\":3}\n"}},
                  {}},
        StoreCase{"a folder holding something at the temp path is stepped around",
                  {{kFile, kOld}},
                  {kTemp, kTemp + "/held"},
                  Op::Save,
                  Json{{"c", 3}},
                  std::nullopt,
                  true,
                  {{kFile, "{\"c\":3}\n"}},
                  {}},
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
        // Test names may hold only letters, digits and underscores, so "not JSON is moved aside"
        // becomes "not_JSON_is_moved_aside". Descriptions must still differ after this
        // replacement, because names within a suite have to be unique.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// What may sit at a store's path besides a store: none of it hangs or crashes the load,
// and each is kept aside (the FIFO and the link as they are) with its reason.
struct HostileCase {
    // Used unchanged as the test name, so unlike StoreCase::what it must already be made of
    // letters, digits and underscores.
    const char* what;
    std::function<void(const TempDir&)> make;
    // The text expected between the brackets of the trace line.
    const char* why;
};

class HostileStore : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileStore, IsMovedAsideWithoutBeingRead) {
    TempDir dir;
    // An ASSERT that fails inside the lambda leaves only the lambda; the test body still runs on
    // and reports its own failures after it.
    GetParam().make(dir);
    Traces traces;
    FileStores stores(dir.path(), &traces);
    EXPECT_EQ(stores.peek(kStore), std::nullopt);
    EXPECT_EQ(stores.load(kStore), std::nullopt);
    // Peek and load together must leave exactly one line, so the same damage is not reported
    // twice. This is an ASSERT because the next check indexes the list.
    ASSERT_EQ(traces.lines.size(), 1u);
    EXPECT_EQ(traces.lines[0], std::string("store Quorvel_01 is damaged (") + GetParam().why +
                                   "); moved aside to Quorvel_01.json.damaged");
    // symlink_status looks at the link itself. A plain exists() would follow it and could call a
    // link gone merely because its target is missing.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / kFile)));
    // The next save writes a fresh store beside what was kept.
    EXPECT_TRUE(stores.save(kStore, Json{{"a", 1}}));
    EXPECT_EQ(test::readFile(dir / kFile), "{\"a\":1}\n");
}

// Reading some of these would never finish: opening a FIFO normally waits for a writer, and
// /dev/zero has no end. A regression there shows up as a test that hangs, not as a failed check.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileStore,
    ::testing::Values(
        HostileCase{"fifo",
                    [](const TempDir& d) { ASSERT_EQ(mkfifo((d / kFile).c_str(), 0600), 0); },
                    "unreadable: not a file"},
        HostileCase{"link_to_a_fifo",
                    [](const TempDir& d) {
                        ASSERT_EQ(mkfifo((d / "pipe").c_str(), 0600), 0);
                        std::filesystem::create_symlink(d / "pipe", d / kFile);
                    },
                    "unreadable: not a file"},
        HostileCase{
            "link_to_a_device",
            [](const TempDir& d) { std::filesystem::create_symlink("/dev/zero", d / kFile); },
            "unreadable: not a file"},
        HostileCase{"folder",
                    [](const TempDir& d) { std::filesystem::create_directory(d / kFile); },
                    "unreadable: not a file"},
        HostileCase{"too_large",
                    [](const TempDir& d) {
                        // Well-formed JSON of kStoreLimit + 8 bytes (6 before the run of x, 2
                        // after it), so size is the only ground for turning it away.
                        test::writeFile(d / kFile,
                                        "{\"a\":\"" + std::string(kStoreLimit, 'x') + "\"}");
                    },
                    "larger than 1 MB"},
        HostileCase{"number_beyond_a_double",
                    [](const TempDir& d) { test::writeFile(d / kFile, "{\"Score\": 1e99999}"); },
                    "not JSON"},
        HostileCase{"nested_too_deep",
                    [](const TempDir& d) {
                        // About 600,000 bytes, which is under the size limit, so the depth check
                        // has to catch it. A parser that recursed once per bracket could exhaust
                        // the stack here.
                        test::writeFile(d / kFile, "{\"GAME_Arr\":" + std::string(300000, '[') +
                                                       std::string(300000, ']') + "}");
                    },
                    "nested deeper than 64 levels"}),
    [](const auto& info) { return std::string(info.param.what); });

// The accepting side of the depth limit: exactly 64 levels must load, where the nested_too_deep
// case is refused for going deeper.
TEST(FileStores, NestingUpToTheLimitIsKept) {
    TempDir dir;
    // The object and 63 lists inside it.
    std::string deep = std::string(63, '[') + std::string(63, ']');
    test::writeFile(dir / kFile, "{\"a\":" + deep + "}");
    FileStores stores(dir.path(), nullptr);
    auto j = stores.load(kStore);
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["a"].dump(), deep);
}

// A data folder that is a file is not a damaged store: nothing is moved, the load reads
// nothing, and the save says why in the player's words.
TEST(FileStores, ADataFolderThatIsAFileIsNamedAsSuch) {
    TempDir dir;
    test::writeFile(dir / "data", "not a folder");
    Traces traces;
    FileStores stores(dir / "data", &traces);
    EXPECT_EQ(stores.load(kStore), std::nullopt);
    EXPECT_FALSE(stores.save(kStore, Json{{"a", 1}}));
    EXPECT_EQ(stores.saveProblem(), "the data folder is not a folder");
    // One line from the load and one from the save.
    ASSERT_EQ(traces.lines.size(), 2u);
    EXPECT_EQ(traces.lines[0], "store Quorvel_01 cannot be read: the data folder \"" +
                                   (dir / "data") + "\" is not a folder");
    EXPECT_NE(traces.lines[1].find("could not be saved"), std::string::npos) << traces.lines[1];
    // The file in the folder's place keeps its name and text: neither call may move it aside or
    // replace it with a folder.
    EXPECT_EQ(test::readFile(dir / "data"), "not a folder");
}

TEST(FileStores, DamagedStoreReadsAsEmptyThroughTheLocalStore) {
    TempDir dir;
    test::writeFile(dir / kFile, "{broken");
    Traces traces;
    FileStores stores(dir.path(), &traces);
    LocalStore s(kStore, &stores, &traces);
    EXPECT_TRUE(s.isEmpty());
    s.set("k", 1);
    // The damaged text must already be under its new name when flush writes, or the new data would
    // replace it.
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(test::readFile(dir / kFile), "{\"k\":1}\n");
    EXPECT_EQ(test::readFile(dir / "Quorvel_01.json.damaged"), "{broken");
}

TEST(FileStores, RefusesNamesThatCouldLeaveTheFolder) {
    TempDir outer;
    std::string folder = outer / "data";
    std::filesystem::create_directory(folder);
    // Bait for "../escape": with ".json" added, that name leads from the data folder to exactly
    // this file. An unchecked load would return its contents, a save would overwrite it and a
    // remove would delete it.
    test::writeFile(outer / "escape.json", kOld);
    for (const std::string name : {"../escape", "a/b", ".hidden", "", "..", "x y", "nl\nok"}) {
        SCOPED_TRACE(name);
        Traces traces;
        FileStores stores(folder, &traces);
        EXPECT_FALSE(stores.save(name, Json{{"a", 2}}));
        EXPECT_EQ(stores.load(name), std::nullopt);
        stores.remove(name);
        // The traces are new for each name, so three lines mean one refusal each for save, load
        // and remove.
        ASSERT_EQ(traces.lines.size(), 3u);
        EXPECT_NE(traces.lines[0].find("refused"), std::string::npos) << traces.lines[0];
        // A refused name may itself hold a line break ("nl\nok"); it must not split the trace into
        // two lines.
        EXPECT_EQ(traces.lines[0].find('\n'), std::string::npos);
        EXPECT_TRUE(filesIn(folder).empty());
        // The extra parentheses keep the commas inside the braces from being read as macro
        // argument separators.
        EXPECT_EQ(filesIn(outer.path()), (Files{{"escape.json", kOld}}));
    }
    FileStores stores(folder, nullptr);
    // Underscore, hyphen, digits and a dot that is not in front are all allowed.
    EXPECT_TRUE(stores.save("ok_name-2.v1", Json::object()));
}

// Under a file size limit (ulimit -f) a save fails like one on a full disk: the game is not
// killed by SIGXFSZ, the player is told, the old store stays and no temporary file is left.
// In a child process, which the limit and a kill stay inside.
TEST(FileStores, AFileSizeLimitFailsTheSaveInsteadOfKillingTheGame) {
    TempDir dir;
    FileStores first(dir.path(), nullptr);
    ASSERT_TRUE(first.save(kStore, Json{{"a", 1}}));
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rlimit small {};
        // In bytes. The store saved above takes 8, the one tried below would take 112, so the
        // write hits the limit partway.
        small.rlim_cur = small.rlim_max = 16;
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(10);
        Traces traces;
        FileStores stores(dir.path(), &traces);
        // A failed EXPECT in the child would not reach the parent's results, so each check has its
        // own exit code: 11 the save succeeded, 12 wrong words for the player, 13 wrong trace.
        // _exit also keeps the child from going on to run the remaining tests.
        if (stores.save(kStore, Json{{"long", std::string(100, 'x')}})) ::_exit(11);
        if (stores.saveProblem() != "the system's limit on file size was reached") ::_exit(12);
        if (traces.lines != std::vector<std::string>{"store Quorvel_01 could not be saved: File "
                                                     "too large"})
            ::_exit(13);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Checked first because WEXITSTATUS means something only after a normal exit; a death by
    // SIGXFSZ ends here with its signal number.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(filesIn(dir.path()), (Files{{kFile, "{\"a\":1}\n"}}));
}

// A store moved aside is reported once, to be told to the player; a good one is not.
TEST(FileStores, ReportOnceWhatWasKeptAside) {
    using Aside = StoreBackend::Aside;
    TempDir dir;
    test::writeFile(dir / kFile, "nope");
    test::writeFile(dir / "Quorvel_02.json", kOld);
    // No trace sink is given although the next load finds damage, so reporting has to cope with a
    // null one.
    FileStores stores(dir.path(), nullptr);
    EXPECT_EQ(stores.load(kStore), std::nullopt);
    EXPECT_EQ(stores.load("Quorvel_02"), (Json{{"a", 1}}));
    EXPECT_EQ(stores.takeAside("Quorvel_02"), Aside::None);
    EXPECT_EQ(stores.takeAside(kStore), Aside::Kept);
    // Asking takes the report away, so a second call finds nothing.
    EXPECT_EQ(stores.takeAside(kStore), Aside::None);
    // The caller can also condemn a store that parses well; it is renamed and reported just like a
    // damaged one.
    stores.setAside("Quorvel_02", "no usable run");
    EXPECT_EQ(stores.takeAside("Quorvel_02"), Aside::Kept);
    EXPECT_EQ(filesIn(dir.path()),
              (Files{{"Quorvel_01.json.damaged", "nope"}, {"Quorvel_02.json.damaged", kOld}}));
}

TEST(FileStores, FirstSaveCreatesTheFolderWithItsParents) {
    TempDir dir;
    FileStores stores(dir / "a/b/quorvel", nullptr);
    EXPECT_EQ(stores.load(kStore), std::nullopt);
    ASSERT_TRUE(stores.save(kStore, Json{{"LEVEL", 2}}));
    // A second instance on the same path shows that the data came from disk and not from the first
    // one's memory.
    FileStores again(dir / "a/b/quorvel", nullptr);
    EXPECT_EQ(again.load(kStore), (Json{{"LEVEL", 2}}));
}

}  // namespace
}  // namespace qv
