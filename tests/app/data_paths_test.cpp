// Where the binary finds its asset libraries: the explicit folder, then beside the binary,
// then the source tree.
#include "app/data_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qv {
namespace {

namespace fs = std::filesystem;

// Builds a throwaway install prefix and source tree for each test, then checks which path
// findAssets picks from the places assetRoots derives from the binary's path and the source
// folder. The two tests change the files on disk between calls, so each result depends on what
// exists at that moment.
class DataPathsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("qv_paths_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The seed can be the same in every run, so a folder left by an aborted run may still be
        // here.
        fs::remove_all(root_);
        fs::create_directories(root_ / "prefix" / "bin");
        fs::create_directories(root_ / "src");
    }
    void TearDown() override { fs::remove_all(root_); }
    void library(const fs::path& dir) {
        fs::create_directories(dir);
        std::ofstream(dir / "library.json") << "{}";
    }
    // No file is ever created at this path; assetRoots has to work from its text, going from
    // prefix/bin to prefix/share.
    std::string self() const { return (root_ / "prefix" / "bin" / "quorvel").string(); }
    fs::path installed() const { return root_ / "prefix" / "share" / "quorvel" / "assets"; }
    fs::path source() const { return root_ / "src"; }
    fs::path root_;
};

TEST_F(DataPathsTest, EachPlaceIsTakenInTurn) {
    struct Case {
        const char* name;
        bool installedGame, sourceGame, withSource;
        const char* explicitDir;
        const char* want;  // "installed", "source", "explicit" or "" (none)
    };
    const Case cases[] = {
        {"installed before the source tree", true, true, true, "", "installed"},
        {"the source tree when nothing is installed", false, true, true, "", "source"},
        {"a package never looks at the source tree", false, true, false, "", ""},
        {"--assets wins over both", true, true, true, "/somewhere/else", "explicit"},
        {"nothing anywhere", false, false, true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one root_, so libraries made by an earlier row must go or they would
        // decide this one.
        fs::remove_all(installed());
        fs::remove_all(source() / "assets");
        if (c.installedGame) library(installed() / "game");
        if (c.sourceGame) library(source() / "assets" / "game");
        auto roots = assetRoots(self(), c.withSource ? source().string() : "");
        std::vector<std::string> tried;
        std::string got = findAssets(c.explicitDir, "game", roots, tried);
        // `want` is a char pointer, so it is wrapped in std::string to compare text rather than
        // addresses.
        std::string want = std::string(c.want) == "installed" ? (installed() / "game").string()
                           : std::string(c.want) == "source"
                               ? (source() / "assets" / "game").string()
                           : std::string(c.want) == "explicit" ? c.explicitDir
                                                               : "";
        EXPECT_EQ(got, want);
        if (want.empty()) {
            // The refusal names every folder looked at.
            ASSERT_EQ(tried.size(), c.withSource ? 2u : 1u);
            EXPECT_EQ(tried[0], (installed() / "game").string());
        }
    }
}

// A library's pack comes before its folder in the same place; a place with neither is passed
// over for the next.
TEST_F(DataPathsTest, APackComesBeforeTheFolderBesideIt) {
    auto roots = assetRoots(self(), source().string());
    std::vector<std::string> tried;
    library(source() / "assets" / "game");
    std::ofstream(source() / "assets" / "game.pack") << "QVPACK01";
    EXPECT_EQ(findAssets("", "game", roots, tried), (source() / "assets" / "game.pack").string());
    // Checked before the later calls, which reuse `tried`. The place that matched is not listed,
    // only the one passed over.
    EXPECT_EQ(tried, std::vector<std::string>{(installed() / "game").string()});
    library(installed() / "game");
    // Place outranks form: an installed folder beats the pack in the source tree.
    EXPECT_EQ(findAssets("", "game", roots, tried), (installed() / "game").string());
    std::ofstream(installed() / "game.pack") << "QVPACK01";
    EXPECT_EQ(findAssets("", "game", roots, tried), (installed() / "game.pack").string());
    // The demo's library is looked for on its own.
    EXPECT_EQ(findAssets("", "demo", roots, tried), "");
}

TEST(OwnPath, IsTheRunningBinary) {
    // With a null argument the path has to come from somewhere other than the argument.
    std::string self = ownPath(nullptr);
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(fs::exists(self));
    // Tied to the test executable's name, so renaming that target breaks this line.
    EXPECT_EQ(fs::path(self).filename(), "app_tests");
}

}  // namespace
}  // namespace qv
