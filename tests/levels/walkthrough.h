// Playing a level the way a player does, through the headless driver and the game's own
// asset library and level files: a player's actions as driver commands, the run's output,
// and the chain of a level (the one its level file gives, or one written in a test) as
// steps with the flags and items each must leave.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/level_file.h"
#include "levels/levels.h"
#include "runtime/library.h"
#include "runtime/runtime.h"
#include "runtime/services.h"
#include "tests/levels/chain_file.h"

namespace qv::walk {

// A game to play: an asset library and the level files it names, each checked.
struct GameData {
    std::shared_ptr<const Library> library;
    std::shared_ptr<const Levels> levels;

    const LevelFile& level(int n) const;
};

// The game's own (assets/game), loaded once.
const GameData& theGame();
// The game whose asset library is the folder `assets` (a test's own), loaded once per folder.
const GameData& gameAt(const std::string& assets);

std::shared_ptr<const Library> gameLibrary();
std::shared_ptr<const Levels> gameLevels();
const LevelFile& levelFile(int n);
// The chain of play of a level file of the game's, or of `game`'s (read once).
const LevelChain& chainFile(const LevelFile& f, const GameData& game = theGame());

// What one run of the driver printed: the closing line of every command and the dumps by
// the names the script gave them.
struct DriverRun {
    std::vector<std::string> commands;
    std::vector<std::string> closings;  // per command: "ok" or "error ..."
    std::vector<std::string> traces;
    std::vector<std::pair<std::string, Json>> dumps;
    // Objects that took presses in the banner's band, each with the first command after
    // which one did; expectClean fails on any.
    std::vector<std::string> inBand;

    const Json& dump(const std::string& name) const;
};

// Where a banner shows on a phone: 320 x 50 dp centred at the bottom of a screen 360 dp
// tall, on which a design unit is 0.75 dp. Nothing pressable may lie in it.
inline constexpr Rect kBand{400 - 320 / 0.75 / 2, 480 - 50 / 0.75, 320 / 0.75, 50 / 0.75};

// The paths of the objects that take presses (visible, input on, with a handler) and
// whose drawing reaches into the band.
std::vector<std::string> pressablesInBand(Runtime& rt);

// A player's actions as driver commands. Zoom shot s.k is Clip<s>.m<k>; its close-up
// sub-clip is m<k>_1.
class Player {
  public:
    explicit Player(int scene = 1) : scene_(scene) {}

    void cmd(const std::string& c) { cmds_.push_back(c); }
    void tap(const std::string& path) { cmd("tap " + path); }
    void wait(int ms) { cmd("wait " + std::to_string(ms)); }
    void dump(const std::string& name, const std::string& path = "");

    // From the app's start to level n's start page, paging the select screen to its card;
    // every level past the first is unlocked first.
    void toLevel(int n);
    void newGame();
    void continueGame(int scene);
    void homeYes();

    void go(int s);
    static std::string sub(int s, int k);
    void zoom(int s, int k);
    void down();
    void press(int s, int k, const std::string& child, int ms = 1200);
    void select(int item);
    // Takes item n lying in the open close-up; the panel lays out when the flight lands.
    void take(int s, int k, int n) { press(s, k, "obj" + std::to_string(n) + "_0", 600); }
    // Selects item n and presses the close-up's hit area; the target plays to its end.
    void use(int s, int k, int n);
    // Opens the dial sub-view and turns each dial to its symbol from frame 1.
    void dials(int s, int k, const std::vector<int>& symbols);
    // Presses the controls c<i> in order, each after the feedback of the one before.
    void pads(int s, int k, const std::vector<int>& order);
    void examine(int item);
    void closeWindow();
    // Opens the puzzle's sub-view and enters the solution `level` gives it.
    void solve(const LevelFile& level, int s, int k);
    // Makes a sliding-piece picture whole from its start pictures.
    void slide(int s, int k, const SlidingParams& board);
    // One action of a level file's chain.
    void act(const LevelFile& level, const ChainAction& a);

    std::string script() const;
    const std::vector<std::string>& commands() const { return cmds_; }
    const std::vector<std::string>& dumpNames() const { return names_; }
    int scene() const { return scene_; }

  private:
    int scene_;
    std::vector<std::string> cmds_;
    std::vector<std::string> names_;
};

// Runs the player's commands in `game` speaking `language` (QV_WALK_LANGUAGE, when set,
// overrides it: screenshots of a walkthrough in another language).
DriverRun play(const Player& p, const std::filesystem::path& dataDir,
               const std::string& language = "en", const GameData& game = theGame());

// Every command was carried out and no content fault was written.
void expectClean(const DriverRun& r);

std::set<int> ones(const Json& list);
std::set<int> takenItems(const Json& level);
std::set<int> carried(const Json& level);

// One step of a level's chain: what the player does, and the flags it sets, the items it
// gives and the items it uses up.
struct Step {
    int n;
    std::function<void(Player&)> act;
    std::vector<int> flags;
    std::vector<int> gives;
    std::vector<int> usesUp;
};
using Chain = std::vector<Step>;

// The chain of play of a level file as steps; with QV_WALK_SCREENSHOTS naming a folder, each
// step ends with a screenshot there (level<N>-step<NN>.png), for people who review the art.
Chain chainOf(const LevelFile& level, const GameData& game = theGame());
// The chain of level n of the game's, or of `game`'s, built once.
const Chain& chainOf(int n);
const Chain& chainOf(const GameData& game, int n);

// Plays steps first..last with a dump after each, named "step <n>".
void playSteps(const Chain& chain, Player& p, int first, int last);
// Plays the steps in the order given (a player's own order), with a dump after each.
void playOrder(const Chain& chain, Player& p, const std::vector<int>& order);
// The flags set and the items taken by the given steps, in any order.
std::pair<std::set<int>, std::set<int>> outcome(const Chain& chain, const std::vector<int>& steps);

// After each step of first..last: exactly the flags of the steps so far are set, the items
// given so far are taken, the panel holds those not used up and the window is closed. With
// `nothingSelected` no slot is left selected (levels that deselect on every view change).
void expectSteps(const Chain& chain, const DriverRun& r, int first, int last,
                 bool nothingSelected = true);

// The final page of level n shows, the level is marked ended and its store is empty.
void expectFinalPage(const DriverRun& r, const std::string& name, int level);

// A fresh data folder per test.
class LevelTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path dir_;
};

}  // namespace qv::walk
