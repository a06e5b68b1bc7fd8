// Level 1 played the way a player does, through the headless driver and the game's own
// asset library: the whole chain from a new game to the final page, and saving, restarting
// and continuing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/levels/walkthrough.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

using walk::carried;
using walk::DriverRun;
using walk::expectClean;
using walk::ones;
using walk::play;
using walk::Player;
using walk::Step;
using walk::takenItems;

const std::vector<int> kDice = {5, 2, 4, 6};

const std::vector<Step>& chain() {
    using P = Player;
    static const std::vector<Step> steps = {
        {1,
         [](P& p) {
             p.zoom(3, 2), p.press(3, 2, "clickmc"), p.take(3, 2, 1), p.take(3, 2, 2), p.down();
         },
         {1},
         {1, 2},
         {}},
        {2,
         [](P& p) { p.zoom(2, 7), p.press(2, 7, "clickmc"), p.take(2, 7, 10), p.down(); },
         {16},
         {10},
         {}},
        {3,
         [](P& p) {
             p.examine(10);
             p.tap("level.InWind.in_5.clickmc");
             p.tap("level.InWind.in_5.obj11_0");
             p.wait(600);
             p.closeWindow();
         },
         {18},
         {11},
         {10}},
        {4, [](P& p) { p.zoom(4, 3), p.use(4, 3, 1), p.take(4, 3, 22), p.down(); }, {2}, {22}, {1}},
        {5,
         [](P& p) {
             p.examine(2);
             p.select(22);
             p.tap("level.InWind.in_4.hitMc");
             p.wait(1000);
             p.closeWindow();
         },
         {3},
         {},
         {22}},
        {6,
         [](P& p) { p.zoom(3, 1), p.dials(3, 1, kDice), p.take(3, 1, 3), p.down(); },
         {4},
         {3},
         {2}},
        {7,
         [](P& p) { p.zoom(3, 3), p.press(3, 3, "clickmc", 100), p.use(3, 3, 3), p.down(); },
         {5},
         {},
         {3}},
        {8,
         [](P& p) {
             p.zoom(2, 3), p.dials(2, 3, {4, 8}), p.take(2, 3, 4), p.down();
         },
         {6},
         {4},
         {}},
        {9, [](P& p) { p.zoom(2, 4), p.use(2, 4, 4), p.down(); }, {7}, {}, {4}},
        {10,
         [](P& p) {
             p.zoom(1, 5), p.dials(1, 5, {7, 5, 3, 9}), p.take(1, 5, 5), p.down();
         },
         {8},
         {5},
         {}},
        {11, [](P& p) { p.zoom(1, 3), p.use(1, 3, 5), p.take(1, 3, 6), p.down(); }, {9}, {6}, {5}},
        {12, [](P& p) { p.examine(6), p.closeWindow(); }, {10}, {}, {}},
        {13, [](P& p) { p.zoom(2, 1), p.wait(100), p.down(); }, {11}, {}, {}},
        {14,
         [](P& p) {
             p.zoom(3, 6), p.pads(3, 6, {1, 2, 3, 4, 5}), p.take(3, 6, 7), p.down();
         },
         {12},
         {7},
         {6}},
        {15, [](P& p) { p.zoom(1, 6), p.use(1, 6, 7), p.down(); }, {13}, {}, {7}},
        {16,
         [](P& p) {
             p.zoom(4, 7), p.pads(4, 7, {1, 1, 2, 2, 2, 2, 3, 3, 3}), p.take(4, 7, 8), p.down();
         },
         {14},
         {8},
         {}},
        {17, [](P& p) { p.zoom(3, 4), p.use(3, 4, 8), p.take(3, 4, 9), p.down(); }, {15}, {9}, {8}},
        {18,
         [](P& p) { p.zoom(2, 5), p.use(2, 5, 9), p.use(2, 5, 11), p.down(); },
         {19, 20},
         {},
         {9, 11}},
        {19,
         [](P& p) {
             p.zoom(2, 10), p.dials(2, 10, {3, 2}), p.take(2, 10, 12), p.down();
         },
         {21},
         {12},
         {}},
        {20, [](P& p) { p.zoom(4, 1), p.use(4, 1, 12), p.down(); }, {22}, {}, {12}},
        {21,
         [](P& p) {
             // buttons c<i> turn the displays m<i>
             p.zoom(2, 8);
             p.dials(2, 8, {5, 3, 7, 3});
             p.down();
         },
         {23},
         {},
         {}},
        {22,
         [](P& p) {
             p.zoom(3, 5), p.dials(3, 5, {2, 1, 2, 2, 2, 2, 1, 2, 1, 2, 2, 1}), p.take(3, 5, 13),
                 p.down();
         },
         {24},
         {13},
         {}},
        {23, [](P& p) { p.examine(13), p.closeWindow(); }, {25}, {}, {}},
        {24,
         [](P& p) {
             p.zoom(4, 4), p.dials(4, 4, {2, 5, 4}), p.take(4, 4, 14), p.down();
         },
         {26},
         {14},
         {13}},
        {25,
         [](P& p) { p.zoom(4, 2), p.use(4, 2, 14), p.take(4, 2, 15), p.down(); },
         {27},
         {15},
         {14}},
        {26,
         [](P& p) { p.zoom(1, 2), p.use(1, 2, 15), p.take(1, 2, 16), p.down(); },
         {28},
         {16},
         {15}},
        {27, [](P& p) { p.zoom(2, 2), p.use(2, 2, 16), p.down(); }, {29}, {}, {16}},
        {28,
         [](P& p) {
             p.zoom(1, 1), p.dials(1, 1, {2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}), p.take(1, 1, 17),
                 p.down();
         },
         {30},
         {17},
         {}},
        {29,
         [](P& p) { p.zoom(2, 6), p.use(2, 6, 17), p.take(2, 6, 18), p.down(); },
         {31},
         {18},
         {17}},
        {30, [](P& p) { p.examine(18), p.closeWindow(); }, {32}, {}, {}},
        {31,
         [](P& p) {
             p.zoom(1, 4), p.dials(1, 4, {2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1}), p.take(1, 4, 19),
                 p.down();
         },
         {33},
         {19},
         {18}},
        {32, [](P& p) { p.zoom(4, 8), p.use(4, 8, 19), p.down(); }, {34}, {}, {19}},
        {33,
         [](P& p) {
             p.zoom(2, 9), p.dials(2, 9, {8, 7, 5}), p.take(2, 9, 20), p.down();
         },
         {35},
         {20},
         {}},
        {34,
         [](P& p) { p.zoom(4, 5), p.use(4, 5, 20), p.take(4, 5, 21), p.down(); },
         {36},
         {21},
         {20}},
        {35,
         [](P& p) {
             p.zoom(4, 6);
             p.use(4, 6, 21);
             for (int k = 1; k <= 10; ++k) p.press(4, 6, "c" + std::to_string(k), 1000);
             p.wait(1000);  // 500 ms, then the board opens
             p.take(4, 6, 23);
             p.down();
         },
         {37, 38},
         {23},
         {21}},
        // The key plays the close-up on, which closes by itself; the door then opens and
        // hands over to the interlude.
        {36,
         [](P& p) { p.zoom(3, 7), p.select(23), p.press(3, 7, "hitMc", 1500); },
         {39, 40, 41},
         {},
         {23}},
    };
    return steps;
}

void playSteps(Player& p, int first, int last) {
    walk::playSteps(chain(), p, first, last);
}

void playOrder(Player& p, const std::vector<int>& order) {
    walk::playOrder(chain(), p, order);
}

std::pair<std::set<int>, std::set<int>> outcome(const std::vector<int>& steps) {
    return walk::outcome(chain(), steps);
}

void expectSteps(const DriverRun& r, int first, int last) {
    walk::expectSteps(chain(), r, first, last);
}

void expectFinalPage(const DriverRun& r, const std::string& name) {
    walk::expectFinalPage(r, name, 1);
}

class Level1Test : public walk::LevelTest {};

TEST_F(Level1Test, ANewGameFollowsTheChainToTheFinalPage) {
    Player p;
    p.toLevel(1);
    p.newGame();
    p.dump("start");
    playSteps(p, 1, 36);
    p.dump("left arrow", "level.LeftBtn");
    p.wait(3000);  // the interlude
    p.dump("end");
    DriverRun r = play(p, dir_);
    expectClean(r);

    const Json& start = r.dump("start")["level"];
    EXPECT_EQ(start["view"], "a1");
    EXPECT_TRUE(ones(start["HIT_ARR"]).empty());
    expectSteps(r, 1, 36);

    // The door opened by itself: the arrows went, the interlude ran, the final page shows
    // and the finished level left no save behind.
    EXPECT_TRUE(r.dump("step 36")["shell"]["LevelCompletbg"]);
    EXPECT_FALSE(r.dump("left arrow")["visible"]);
    EXPECT_EQ(std::count(r.traces.begin(), r.traces.end(), "ad here"), 1);
    expectFinalPage(r, "end");
}

TEST_F(Level1Test, ASaveMadeMidLevelContinuesAfterARestart) {
    Player first;
    first.toLevel(1);
    first.newGame();
    playSteps(first, 1, 18);
    first.zoom(2, 10);  // saved with a zoom shot open
    first.homeYes();
    first.dump("home");
    DriverRun before = play(first, dir_);
    expectClean(before);
    expectSteps(before, 18, 18);
    EXPECT_TRUE(before.dump("home")["stores"]["Quorvel_01"]);
    EXPECT_TRUE(before.dump("home")["level"].is_null());

    Player second(2);
    second.toLevel(1);
    second.continueGame(2);
    second.dump("continued");
    second.down();
    playSteps(second, 19, 36);
    second.wait(3000);
    second.dump("end");
    DriverRun after = play(second, dir_);
    expectClean(after);

    const Json& cont = after.dump("continued")["level"];
    const Json& saved = before.dump("step 18")["level"];
    EXPECT_EQ(cont["view"], "a2");
    EXPECT_EQ(cont["GME_TOPCOUNT"], 10);
    EXPECT_EQ(cont["HIT_ARR"], saved["HIT_ARR"]);
    EXPECT_EQ(cont["OBJECTTAKE_ARR"], saved["OBJECTTAKE_ARR"]);
    EXPECT_EQ(cont["GAME_Arr"], saved["GAME_Arr"]);
    expectSteps(after, 19, 36);
    expectFinalPage(after, "end");
}

// The piece board of 4.6: pieces 1-3 travel 0.6 s bent through cc1, pieces 4-10 0.9 s
// through cc2, one at a time; the placed ones are saved and survive a restart.
TEST_F(Level1Test, PlacedPiecesTravelBentAndSurviveARestart) {
    const std::string board = Player::sub(4, 6);
    Player first;
    first.toLevel(1);
    first.newGame();
    playSteps(first, 1, 34);
    first.zoom(4, 6);
    first.use(4, 6, 21);
    struct Move {
        int piece;
        const char* waypoint;
        int ms;
    };
    const std::vector<Move> moves = {{2, "cc1", 600}, {7, "cc2", 900}, {10, "cc2", 900}};
    for (const Move& m : moves) {
        const std::string c = board + ".c" + std::to_string(m.piece);
        const std::string name = "piece " + std::to_string(m.piece);
        first.dump(name + " from", c);
        first.dump(name + " to", board + ".m" + std::to_string(m.piece));
        first.dump(name + " via", board + "." + m.waypoint);
        first.tap(c);
        first.wait(m.ms / 2);
        first.dump(name + " halfway", c);
        first.dump(name + " halfway state");
        first.wait(m.ms / 2 - 40);
        first.dump(name + " nearly", c);
        first.wait(80);
        first.dump(name + " placed");
    }
    first.down();
    first.homeYes();
    DriverRun before = play(first, dir_);
    expectClean(before);

    for (const Move& m : moves) {
        const std::string name = "piece " + std::to_string(m.piece);
        SCOPED_TRACE(name);
        const Json &from = before.dump(name + " from"), &to = before.dump(name + " to"),
                   &via = before.dump(name + " via"), &half = before.dump(name + " halfway");
        auto cross = [&](const Json& q) {
            double ax = to["x"].get<double>() - from["x"].get<double>();
            double ay = to["y"].get<double>() - from["y"].get<double>();
            double bx = q["x"].get<double>() - from["x"].get<double>();
            double by = q["y"].get<double>() - from["y"].get<double>();
            return ax * by - ay * bx;
        };
        // Halfway the piece has left the straight line on its waypoint's side.
        EXPECT_GT(cross(half) * cross(via), 0.0);
        EXPECT_GT(std::abs(cross(half)), 100.0);
        EXPECT_FALSE(before.dump(name + " halfway state")["input"]);
        EXPECT_TRUE(before.dump(name + " nearly")["visible"]);
        const Json& placed = before.dump(name + " placed");
        EXPECT_TRUE(placed["input"]);
        EXPECT_EQ(placed["level"]["Z_6_CLIP4_HIT_ARR"][m.piece], 1);
    }
    const std::set<int> three = {2, 7, 10};
    EXPECT_EQ(ones(before.dump("piece 10 placed")["level"]["Z_6_CLIP4_HIT_ARR"]), three);

    Player second(4);
    second.toLevel(1);
    second.continueGame(4);
    second.dump("continued");
    const std::string view = "level.Clip4.m6.m6_2";
    for (int k : {1, 2}) {
        second.dump("view piece " + std::to_string(k), view + ".c" + std::to_string(k));
        second.dump("view target " + std::to_string(k), view + ".m" + std::to_string(k));
    }
    second.zoom(4, 6);
    for (int k : {1, 2}) {
        second.dump("board piece " + std::to_string(k), board + ".c" + std::to_string(k));
        second.dump("board target " + std::to_string(k), board + ".m" + std::to_string(k));
    }
    for (int k : {1, 3, 4, 5, 6, 8, 9}) second.press(4, 6, "c" + std::to_string(k), 1000);
    second.wait(1000);
    second.dump("step 35 partial");
    second.take(4, 6, 23);
    second.down();
    playSteps(second, 36, 36);
    second.wait(3000);
    second.dump("end");
    DriverRun after = play(second, dir_);
    expectClean(after);

    EXPECT_EQ(ones(after.dump("continued")["level"]["Z_6_CLIP4_HIT_ARR"]), three);
    for (const char* where : {"view", "board"}) {
        SCOPED_TRACE(where);
        const std::string w = where;
        EXPECT_TRUE(after.dump(w + " piece 1")["visible"]);
        EXPECT_EQ(after.dump(w + " target 1")["frame"], 1);
        EXPECT_FALSE(after.dump(w + " piece 2")["visible"]);
        EXPECT_EQ(after.dump(w + " target 2")["frame"], 2);
    }
    EXPECT_TRUE(after.dump("board piece 1")["hand"]);
    const Json& solved = after.dump("step 35 partial")["level"];
    EXPECT_EQ(ones(solved["Z_6_CLIP4_HIT_ARR"]).size(), 10u);
    EXPECT_EQ(ones(solved["HIT_ARR"]).count(38), 1u);
    expectFinalPage(after, "end");
}

// The playtest's order up to the card: the drawer of 2.7 and the tin first, then the desk of
// 3.2, the jar, the note, the dice, the projector, the safe, the stamp, the toolbox, the
// vent and the star card read in the room of scene 1.
const std::vector<int> kTesterOrder = {2, 3, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12};

std::string slotPicture(int item) {
    return "level.PAN_MC.CONT_MC.md" + std::to_string(item) + ".hit1";
}

// The tester read the star card and walked past the glowing painting to the plaque of 3.6:
// the pads wait for the card (flag 10) and for the painting's close-up (flag 11), so every
// press glows red and the small painting under the pads stays dark. Looking at the painting
// up close sets flag 11; back at the plaque the painting under the pads is lit and the five
// symbols in the painting's order open the drawer with the music roll.
TEST_F(Level1Test, TheTestersOrderOpensThePlaqueOnceThePaintingIsLookedAtClosely) {
    const std::string plaque = Player::sub(3, 6);
    struct Attempt {
        const char* name;
        bool looksAtPainting;  // opens the close-up of 2.1 on the way
        const char* glow;      // the filter of a pad just pressed in order
        int sky;               // the frame of the small painting under the pads
    };
    const std::vector<Attempt> attempts = {
        {"walking past the painting", false, "glow:ff0000", 1},
        {"after looking at the painting", true, "glow:00ff00", 2},
    };
    Player p;
    p.toLevel(1);
    p.newGame();
    playOrder(p, kTesterOrder);
    for (const Attempt& a : attempts) {
        const std::string n = a.name;
        p.go(2);
        p.dump(n + ": room view", "level.Clip2.m1.m1_2");
        if (a.looksAtPainting) {
            p.zoom(2, 1);
            p.dump(n + ": painting", Player::sub(2, 1));
            p.down();
        }
        p.zoom(3, 6);
        p.press(3, 6, "clickmc", 100);
        p.dump(n + ": sky", plaque + ".sky");
        for (int pad = 1; pad <= 5; ++pad) {
            p.press(3, 6, "c" + std::to_string(pad), 50);
            p.dump(n + ": pad " + std::to_string(pad), plaque + ".c" + std::to_string(pad));
            p.wait(300);  // a red glow goes after 200 ms
        }
        p.wait(1200);  // the success delay and the opening
        p.dump(n + ": after the pads");
        p.dump(n + ": card", slotPicture(6));
        if (a.looksAtPainting)
            p.take(3, 6, 7);
        else
            p.down();  // the pads' sub-view back to the closed plaque
        p.down();
    }
    p.dump("end");
    DriverRun r = play(p, dir_);
    expectClean(r);

    auto [flags, taken] = outcome(kTesterOrder);
    const Json& read = r.dump("step 12")["level"];
    EXPECT_EQ(ones(read["HIT_ARR"]), flags);
    EXPECT_EQ(takenItems(read), taken);
    for (const Attempt& a : attempts) {
        const std::string n = a.name;
        SCOPED_TRACE(n);
        EXPECT_EQ(r.dump(n + ": room view")["label"], "a2");  // it glows
        EXPECT_EQ(r.dump(n + ": card")["frame"], 2);          // the card, not the envelope
        EXPECT_EQ(r.dump(n + ": sky")["frame"], a.sky);
        for (int pad = 1; pad <= 5; ++pad)
            EXPECT_EQ(r.dump(n + ": pad " + std::to_string(pad))["filters"], Json::array({a.glow}))
                << "pad " << pad;
        const std::set<int> after = ones(r.dump(n + ": after the pads")["level"]["HIT_ARR"]);
        EXPECT_EQ(after.count(11), a.looksAtPainting ? 1u : 0u);
        EXPECT_EQ(after.count(12), a.looksAtPainting ? 1u : 0u);
    }
    EXPECT_EQ(r.dump("after looking at the painting: painting")["label"], "a2");
    const Json& end = r.dump("end")["level"];
    EXPECT_EQ(takenItems(end).count(7), 1u);
    EXPECT_EQ(carried(end).count(6), 0u);  // the card went into the plaque
    EXPECT_EQ(carried(end).count(7), 1u);
}

// Wherever the star card is read, the painting and the card's picture follow flag 10 from
// then on: the room view glows, the close-up opened afterwards shows the numbered path, and
// the slot shows the card, across leaving the close-up and changing scenes. A close-up open
// while the card is read keeps its look until it is opened again.
TEST_F(Level1Test, ThePaintingAndTheCardsPictureFollowTheReadCard) {
    // Each case starts at the vent of 1.3 with the screwdriver (item 5) in hand.
    auto openVent = [](Player& p) {
        p.zoom(1, 3), p.use(1, 3, 5), p.take(1, 3, 6);
        p.dump("envelope", slotPicture(6));
    };
    struct Case {
        const char* name;
        std::function<void(Player&)> read;
        const char* closeUpWhileOpen;  // the painting's close-up just after reading, or ""
    };
    const std::vector<Case> cases = {
        {"in the room", [&](Player& p) { openVent(p), p.down(), p.examine(6), p.closeWindow(); },
         ""},
        {"in the vent's close-up",
         [&](Player& p) { openVent(p), p.examine(6), p.closeWindow(), p.down(); }, ""},
        {"in the painting's close-up",
         [&](Player& p) {
             openVent(p), p.down();
             p.zoom(2, 1);
             p.examine(6);
             p.closeWindow();
             p.dump("painting while open", Player::sub(2, 1));
             p.down();
         },
         "a1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player p;
        p.toLevel(1);
        p.newGame();
        playSteps(p, 1, 10);
        c.read(p);
        p.dump("card read", slotPicture(6));
        p.go(1);
        p.go(2);
        p.dump("room view", "level.Clip2.m1.m1_2");
        p.dump("card in scene 2", slotPicture(6));
        p.zoom(2, 1);
        p.dump("painting", Player::sub(2, 1));
        p.dump("looked");
        p.down();
        p.dump("card after", slotPicture(6));
        DriverRun r = play(p, dir_ / "run");
        expectClean(r);

        EXPECT_EQ(r.dump("envelope")["frame"], 1);
        for (const char* d : {"card read", "card in scene 2", "card after"})
            EXPECT_EQ(r.dump(d)["frame"], 2) << d;
        EXPECT_EQ(r.dump("room view")["label"], "a2");
        EXPECT_EQ(r.dump("painting")["label"], "a2");
        const std::set<int> looked = ones(r.dump("looked")["level"]["HIT_ARR"]);
        EXPECT_EQ(looked.count(10), 1u);
        EXPECT_EQ(looked.count(11), 1u);
        if (*c.closeUpWhileOpen) {
            EXPECT_EQ(r.dump("painting while open")["label"], c.closeUpWhileOpen);
        }
        fs::remove_all(dir_ / "run");
    }
}

}  // namespace
}  // namespace qv
