// The screens around the levels, visited the way a player does: each keeps the banner's
// band free of presses (the harness checks after every command) and every button takes
// presses on at least 64 x 64 units. The levels' own screens are walked by their
// walkthroughs through the same harness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/levels/walkthrough.h"

namespace qv::walk {
namespace {

class ScreensTest : public LevelTest {};

TEST_F(ScreensTest, EveryScreenAndDialogKeepsTheBannerBandFree) {
    Player p;
    p.wait(4000);  // the loader, then the play page
    p.tap("play_btn");
    p.wait(100);  // the instruction page
    p.tap("next_btns");
    p.wait(100);  // the level select screen
    p.tap("L2");
    p.wait(100);  // the unlock dialog
    p.tap("level_ad.levelNo");
    p.wait(100);
    p.cmd("key back");
    p.wait(100);  // the exit dialog
    p.tap("ext_level.exNo");
    p.wait(100);
    p.tap("L1");
    p.wait(500);  // the level's start page
    p.newGame();
    p.tap("level.MUTE_BTN");
    p.wait(100);
    p.tap("level.MuteMc.cls");
    p.wait(100);
    p.tap("level.HOME_BTN");
    p.wait(100);
    p.tap("level.HomeMc.hmeNoBtn");
    p.wait(100);
    p.zoom(1, 5);  // a close-up, with the down button
    p.down();
    p.zoom(3, 2);
    p.press(3, 2, "clickmc");
    p.take(3, 2, 2);
    p.down();
    p.examine(2);  // the examination window
    p.closeWindow();
    p.dump("end");
    DriverRun r = play(p, dir_);
    expectClean(r);
    EXPECT_EQ(r.dump("end")["screen"], "a5");
}

// The HUD's and the dialogs' buttons are drawn smaller than a fingertip on a phone needs
// (48 dp, 64 units at 0.75 dp a unit); their press areas are not.
TEST_F(ScreensTest, ButtonsTakePressesOnAtLeast64Units) {
    Player p;
    std::vector<std::string> buttons;
    auto measure = [&](std::vector<std::string> paths) {
        for (auto& b : paths) p.dump(b, b), buttons.push_back(b);
    };
    p.wait(4000);
    p.tap("play_btn");
    p.tap("next_btns");
    p.wait(100);
    p.tap("L2");
    p.wait(100);
    measure({"level_ad.levelYes", "level_ad.levelNo"});
    p.tap("level_ad.levelNo");
    p.cmd("key back");
    p.wait(100);
    measure({"ext_level.exYes", "ext_level.exNo"});
    p.tap("ext_level.exNo");
    p.wait(100);
    p.tap("L1");
    p.wait(500);
    p.newGame();
    measure({"level.HINT_BTN", "level.MUTE_BTN", "level.HOME_BTN", "level.RightBtn"});
    p.tap("level.MUTE_BTN");
    p.wait(100);
    measure({"level.MuteMc.cls", "level.MuteMc.rateBtn"});
    p.tap("level.MuteMc.cls");
    p.tap("level.HOME_BTN");
    p.wait(100);
    measure({"level.HomeMc.hmeYesBtn", "level.HomeMc.hmeNoBtn"});
    p.tap("level.HomeMc.hmeNoBtn");
    p.zoom(1, 5);
    measure({"level.DownBtn"});
    DriverRun r = play(p, dir_);
    expectClean(r);
    for (const auto& b : buttons) {
        const Json& d = r.dump(b);
        ASSERT_TRUE(d.contains("bounds")) << b << ": " << d.dump();
        EXPECT_GE(d["bounds"][2].get<double>(), 64) << b;
        EXPECT_GE(d["bounds"][3].get<double>(), 64) << b;
    }
}

}  // namespace
}  // namespace qv::walk
