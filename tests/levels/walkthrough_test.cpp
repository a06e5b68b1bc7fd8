// Every level with a level file, played along the chain of play its file gives: from a
// new game to the final page, and saved midway, restarted and continued. The game's levels
// are played in the game; a fourth level made only of data (tests/levels/fixtures/level4:
// its level file, its art from the kit, its card) is played in the game with it added.
#include "tests/levels/walkthrough.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/text.h"

namespace qv::walk {
namespace {

// A level to walk: its number and the game it is in (loaded when the test runs).
struct Walk {
    int level;
    const GameData& (*game)();
};

void PrintTo(const Walk& w, std::ostream* os) {
    *os << "level " << w.level;
}

std::vector<Walk> levelsWithFiles() {
    std::vector<Walk> out;
    for (const auto& [n, path] : gameLibrary()->levelFiles) out.push_back({n, theGame});
    return out;
}

// The game with the fixture's fourth level added (its folder written by the build).
const GameData& fourLevels() {
    return gameAt(std::string(QV_FOUR_LEVELS_DIR) + "/assets/game");
}

// A level's run saves to its own store only: the other levels' stores stay empty.
void expectOthersUntouched(const Json& dump, const std::string& own) {
    for (const auto& [name, held] : dump["stores"].items()) {
        if (name != own) {
            EXPECT_FALSE(held) << name;
        }
    }
}

class Walkthrough : public LevelTest, public ::testing::WithParamInterface<Walk> {
  protected:
    int n() const { return GetParam().level; }
    const GameData& game() const { return GetParam().game(); }
    const LevelFile& level() const { return game().level(n()); }
    const LevelChain& file() const { return chainFile(level(), game()); }
    const Chain& chain() const { return chainOf(game(), n()); }
    int lastStep() const { return static_cast<int>(file().steps.size()); }
    bool deselects() const { return level().desc.params.deselectsSlots; }
    DriverRun run(const Player& p, const std::filesystem::path& dir,
                  const std::string& language = "en") const {
        return play(p, dir, language, game());
    }
};

TEST_P(Walkthrough, ANewGameFollowsTheChainToTheFinalPage) {
    ASSERT_GT(lastStep(), 0) << "the level file has no chain of play";
    Player p;
    p.toLevel(n());
    p.newGame();
    p.dump("start");
    playSteps(chain(), p, 1, lastStep());
    p.dump("left arrow", "level.LeftBtn");
    p.wait(file().endWait);  // the interlude
    p.dump("end");
    DriverRun r = run(p, dir_);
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
    expectFinalPage(r, "end", n());
}

// The language changes what the player reads, never what the level does: the chain ends on
// the final page in German and in the pseudo-language as in English, with no fault.
TEST_P(Walkthrough, ANewGameFinishesInEveryLanguage) {
    ASSERT_GT(lastStep(), 0) << "the level file has no chain of play";
    // Every catalogue but English (which the other walkthroughs play), and the
    // pseudo-language.
    std::vector<std::string> languages;
    for (const auto& [tag, cat] : game().library->catalogues)
        if (tag != kBaseLanguage) languages.push_back(tag);
    ASSERT_FALSE(languages.empty());
    languages.push_back(kPseudoLanguage);
    for (const std::string& lang : languages) {
        SCOPED_TRACE(lang);
        Player p;
        p.toLevel(n());
        p.newGame();
        playSteps(chain(), p, 1, lastStep());
        p.wait(file().endWait);
        p.dump("end");
        DriverRun r = run(p, dir_ / lang, lang);
        expectClean(r);
        expectSteps(chain(), r, 1, lastStep(), deselects());
        expectFinalPage(r, "end", n());
    }
}

TEST_P(Walkthrough, ASaveMadeMidLevelContinuesAfterARestart) {
    if (!file().saveAfter) GTEST_SKIP() << "the chain names no step to save after";
    Player first;
    first.toLevel(n());
    first.newGame();
    playSteps(chain(), first, 1, file().saveAfter);
    if (file().saveOpenScene) first.zoom(file().saveOpenScene, file().saveOpenZoom);
    first.homeYes();
    first.dump("home");
    DriverRun before = run(first, dir_);
    expectClean(before);
    expectSteps(chain(), before, file().saveAfter, file().saveAfter, deselects());
    const std::string& store = level().desc.params.tables.storeName;
    EXPECT_TRUE(before.dump("home")["stores"][store]);
    expectOthersUntouched(before.dump("home"), store);
    EXPECT_TRUE(before.dump("home")["level"].is_null());

    Player second(first.scene());
    second.toLevel(n());
    second.continueGame(first.scene());
    second.dump("continued");
    if (file().saveOpenScene) second.down();
    playSteps(chain(), second, file().saveAfter + 1, lastStep());
    second.wait(file().endWait);
    second.dump("end");
    DriverRun after = run(second, dir_);
    expectClean(after);

    const Json& cont = after.dump("continued")["level"];
    const Json& saved = before.dump("step " + std::to_string(file().saveAfter))["level"];
    EXPECT_EQ(cont["view"], "a" + std::to_string(first.scene()));
    EXPECT_EQ(cont["GME_TOPCOUNT"], file().saveOpenZoom);
    EXPECT_EQ(cont["HIT_ARR"], saved["HIT_ARR"]);
    EXPECT_EQ(cont["OBJECTTAKE_ARR"], saved["OBJECTTAKE_ARR"]);
    EXPECT_EQ(cont["GAME_Arr"], saved["GAME_Arr"]);
    expectSteps(chain(), after, file().saveAfter + 1, lastStep(), deselects());
    expectFinalPage(after, "end", n());
    expectOthersUntouched(after.dump("end"), store);
}

// A panel opened while a level ends: its flag held the timers, and nothing that hid the
// panel (the final page, then the next run's start) let go of it. Each level leaves input
// on for a moment as it ends: level 1 after the exit dialog's No during the door's opening,
// level 2 when its last close-up's end script unlocks input as the exit starts, level 3
// just before its last automatic close.
struct EndingPanel {
    int level;
    Millis after;        // the tap comes this long after the last step's last tap (or start)
    bool viaExitDialog;  // the back key, then No, first
    const char* button;  // the HUD button that opens the panel
    const char* flag;    // the shell flag the panel sets
    bool nextLevel;      // the next run is the next level's (else play again, same level)
};

class EndingPanelTest : public LevelTest, public ::testing::WithParamInterface<EndingPanel> {};

TEST_P(EndingPanelTest, APanelOpenedAsTheLevelEndsHoldsNoTimerOfTheNextRun) {
    const EndingPanel& c = GetParam();
    const LevelFile& file = levelFile(c.level);
    Player p;
    p.toLevel(c.level);
    p.newGame();
    const Chain& chain = chainOf(c.level);
    playSteps(chain, p, 1, static_cast<int>(chain.size()) - 1);
    // The last step up to its last tap; the panel's tap replaces its closing waits.
    Player last(p.scene());
    chain.back().act(last);
    const std::vector<std::string>& cmds = last.commands();
    size_t upTo = 0;
    for (size_t i = 0; i < cmds.size(); ++i)
        if (cmds[i].rfind("tap ", 0) == 0) upTo = i + 1;
    for (size_t i = 0; i < upTo; ++i) p.cmd(cmds[i]);
    p.wait(static_cast<int>(c.after));
    if (c.viaExitDialog) {
        p.cmd("key back");
        p.wait(700);
        p.tap("ext_level.exNo");
    }
    p.tap(std::string("level.") + c.button);
    p.dump("panel open");
    p.wait(chainFile(file).endWait + 2000);
    p.dump("end");
    if (c.nextLevel) {
        // Back on the level select screen; the next level is still locked.
        const std::string button = "L" + std::to_string(c.level + 1);
        p.tap("level.NextLevel");
        p.wait(500);
        p.tap(button);
        p.wait(100);
        p.tap("level_ad.levelYes");
        p.wait(400);
        p.tap(button);
        p.wait(500);
    } else {
        p.tap("level.again_btn");
        p.wait(100);
    }
    p.newGame();
    p.wait(2000);
    p.dump("next run");
    DriverRun r = play(p, dir_);
    expectClean(r);

    ASSERT_TRUE(r.dump("panel open")["shell"][c.flag]) << "the tap during the ending missed";
    expectFinalPage(r, "end", c.level);
    EXPECT_FALSE(r.dump("end")["shell"][c.flag]);
    const Json& next = r.dump("next run");
    EXPECT_FALSE(next["shell"]["HOME_PRESSED"]);
    EXPECT_FALSE(next["shell"]["MUTE_PRESSED"]);
    EXPECT_EQ(next["level"]["view"], "a1");
    // Two seconds of play (and a part of the new game's own start).
    EXPECT_LE(next["level"]["TIMECNT"].get<int>(), 478);
    EXPECT_GE(next["level"]["Score"].get<int>(), 14);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, EndingPanelTest,
    ::testing::Values(EndingPanel{1, 300, true, "HOME_BTN", "HOME_PRESSED", false},
                      EndingPanel{1, 300, true, "MUTE_BTN", "MUTE_PRESSED", false},
                      EndingPanel{1, 300, true, "MUTE_BTN", "MUTE_PRESSED", true},
                      EndingPanel{2, 1000, false, "HOME_BTN", "HOME_PRESSED", false},
                      EndingPanel{2, 1000, false, "MUTE_BTN", "MUTE_PRESSED", true},
                      EndingPanel{3, 230, false, "HOME_BTN", "HOME_PRESSED", false},
                      EndingPanel{3, 230, false, "MUTE_BTN", "MUTE_PRESSED", false}),
    [](const auto& i) {
        return "level" + std::to_string(i.param.level) + "_" + i.param.button +
               (i.param.nextLevel ? "_next_level" : "_play_again");
    });

INSTANTIATE_TEST_SUITE_P(Levels, Walkthrough, ::testing::ValuesIn(levelsWithFiles()),
                         [](const auto& info) {
                             return "level" + std::to_string(info.param.level);
                         });
INSTANTIATE_TEST_SUITE_P(FourLevels, Walkthrough, ::testing::Values(Walk{4, fourLevels}),
                         [](const auto& info) {
                             return "level" + std::to_string(info.param.level);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Walkthrough);

}  // namespace
}  // namespace qv::walk
