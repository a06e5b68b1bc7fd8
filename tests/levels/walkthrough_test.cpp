// Every level with a level file, played along the chain of play its file gives: from a
// new game to the final page, and saved midway, restarted and continued.
#include "tests/levels/walkthrough.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace qv::walk {
namespace {

std::vector<int> levelsWithFiles() {
    std::vector<int> out;
    for (const auto& [n, path] : gameLibrary()->levelFiles) out.push_back(n);
    return out;
}

// A level's run saves to its own store only: the other levels' stores stay empty.
void expectOthersUntouched(const Json& dump, const std::string& own) {
    for (const auto& [name, held] : dump["stores"].items()) {
        if (name != own) {
            EXPECT_FALSE(held) << name;
        }
    }
}

class Walkthrough : public LevelTest, public ::testing::WithParamInterface<int> {
  protected:
    const LevelFile& level() const { return levelFile(GetParam()); }
    const Chain& chain() const { return chainOf(GetParam()); }
    int lastStep() const { return static_cast<int>(level().chain.steps.size()); }
    bool deselects() const { return level().desc.params.deselectsSlots; }
};

TEST_P(Walkthrough, ANewGameFollowsTheChainToTheFinalPage) {
    ASSERT_GT(lastStep(), 0) << "the level file has no chain of play";
    Player p;
    p.toLevel(GetParam());
    p.newGame();
    p.dump("start");
    playSteps(chain(), p, 1, lastStep());
    p.dump("left arrow", "level.LeftBtn");
    p.wait(level().chain.endWait);  // the interlude
    p.dump("end");
    DriverRun r = play(p, dir_);
    expectClean(r);

    const Json& start = r.dump("start")["level"];
    EXPECT_EQ(start["view"], "a1");
    EXPECT_TRUE(ones(start["HIT_ARR"]).empty());
    expectSteps(chain(), r, 1, lastStep(), deselects());

    // The exit opened by itself: the arrows went, the interlude ran, the final page shows
    // and the finished level left no save behind.
    EXPECT_TRUE(r.dump("step " + std::to_string(lastStep()))["shell"]["LevelCompletbg"]);
    EXPECT_FALSE(r.dump("left arrow")["visible"]);
    EXPECT_EQ(std::count(r.traces.begin(), r.traces.end(), "ad here"), 1);
    expectFinalPage(r, "end", GetParam());
}

TEST_P(Walkthrough, ASaveMadeMidLevelContinuesAfterARestart) {
    const LevelChain& file = level().chain;
    if (!file.saveAfter) GTEST_SKIP() << "the chain names no step to save after";
    Player first;
    first.toLevel(GetParam());
    first.newGame();
    playSteps(chain(), first, 1, file.saveAfter);
    if (file.saveOpenScene) first.zoom(file.saveOpenScene, file.saveOpenZoom);
    first.homeYes();
    first.dump("home");
    DriverRun before = play(first, dir_);
    expectClean(before);
    expectSteps(chain(), before, file.saveAfter, file.saveAfter, deselects());
    const std::string& store = level().desc.params.tables.storeName;
    EXPECT_TRUE(before.dump("home")["stores"][store]);
    expectOthersUntouched(before.dump("home"), store);
    EXPECT_TRUE(before.dump("home")["level"].is_null());

    Player second(first.scene());
    second.toLevel(GetParam());
    second.continueGame(first.scene());
    second.dump("continued");
    if (file.saveOpenScene) second.down();
    playSteps(chain(), second, file.saveAfter + 1, lastStep());
    second.wait(file.endWait);
    second.dump("end");
    DriverRun after = play(second, dir_);
    expectClean(after);

    const Json& cont = after.dump("continued")["level"];
    const Json& saved = before.dump("step " + std::to_string(file.saveAfter))["level"];
    EXPECT_EQ(cont["view"], "a" + std::to_string(first.scene()));
    EXPECT_EQ(cont["GME_TOPCOUNT"], file.saveOpenZoom);
    EXPECT_EQ(cont["HIT_ARR"], saved["HIT_ARR"]);
    EXPECT_EQ(cont["OBJECTTAKE_ARR"], saved["OBJECTTAKE_ARR"]);
    EXPECT_EQ(cont["GAME_Arr"], saved["GAME_Arr"]);
    expectSteps(chain(), after, file.saveAfter + 1, lastStep(), deselects());
    expectFinalPage(after, "end", GetParam());
    expectOthersUntouched(after.dump("end"), store);
}

INSTANTIATE_TEST_SUITE_P(Levels, Walkthrough, ::testing::ValuesIn(levelsWithFiles()),
                         [](const auto& info) { return "level" + std::to_string(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Walkthrough);

}  // namespace
}  // namespace qv::walk
