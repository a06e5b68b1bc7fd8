// Level 1's own behaviour played the way a player does, through the headless driver and
// the game's own library, along the chain of play of levels/level1/level.json (the whole
// chain and the save-and-continue run are every level's walkthrough, tests/levels).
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
using walk::takenItems;

// The chain of play of levels/level1/level.json.
const walk::Chain& chain() {
    return walk::chainOf(1);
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

void expectFinalPage(const DriverRun& r, const std::string& name) {
    walk::expectFinalPage(r, name, 1);
}

class Level1Test : public walk::LevelTest {};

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
