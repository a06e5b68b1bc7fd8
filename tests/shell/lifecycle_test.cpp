// The hardware keys, the exit dialog, background and foreground.
#include "tests/shell/support.h"

namespace qv::test {
namespace {

// Presses hardware keys, closes the window and sends the app to the background, then checks the
// exit dialog, the shell's flags, level saves and the order of log lines. A test calls start(),
// usually goTo() to reach a screen, and takes a log mark just before the event, so that earlier
// lines do not count. The parameterised fixtures inherit goTo() and take their expectations from
// the case. Screen "a5" is the special one: it hosts a level, so saves are read from record(0),
// and the dialog there may have to wait for an interstitial.
class LifecycleTest : public ShellTest {
  protected:
    // Puts the app on one of its screens: "a1" (loader past its "a2"), "a2".."a5".
    void goTo(const std::string& where) {
        // This "a2" is a label inside the loader, not the screen of that name, so the app is still
        // on screen "a1" when goTo() returns.
        if (where == "a1") {
            loaderReaches("a2");
            wait(200);
            return;
        }
        // The later screens are reached by playing through the earlier ones: "a4" means the play
        // page, then play_btn, then next_btns. A name that matches none of the checks ends in the
        // level.
        toPlayPage();
        if (where == "a2") return;
        // ASSERT_TRUE needs a function that returns void, and a failure leaves goTo() alone, not
        // the test that called it.
        ASSERT_TRUE(tap("play_btn"));
        if (where == "a3") return;
        ASSERT_TRUE(tap("next_btns"));
        if (where == "a4") return;
        enterLevel(1);
        // The "a5" cases want a run under way, not just an entered level. The last test takes that
        // back by clearing GAME_STARTED.
        level()->startRun();
    }
};

TEST_F(LifecycleTest, BackBeforeTheLoadersSecondLabelQuitsAtOnceAndOtherKeysDoNothing) {
    start();
    // 500 ms is well short of the loader's second label, which comes no sooner than 1000 ms after
    // the start.
    wait(500);
    key(Key::Menu);
    key(Key::Search);
    EXPECT_EQ(services_->quits, 0);
    // Marked after Menu and Search, so the comparison below covers Back alone. It compares the
    // whole list, so a "trace dispose" or an ad line next to "exit" would fail it.
    size_t m = log_.mark();
    key(Key::Back);
    EXPECT_EQ(services_->quits, 1);
    EXPECT_FALSE(dialogShown("ext_level"));
    EXPECT_EQ(log_.since(m), std::vector<std::string>{"exit"});
}

// A delay of 0 means the dialog must be up as soon as key() returns. A positive delay also makes
// the test check the millisecond before it is due.
struct ExitFlowCase {
    const char* screen;
    Key key;
    Millis delay;  // until the exit dialog shows
};

class ExitFlowTest : public LifecycleTest, public ::testing::WithParamInterface<ExitFlowCase> {};

TEST_P(ExitFlowTest, KeysOpenTheExitDialogAtOnceOrAfterTheInterstitialOnTheGameScreen) {
    const ExitFlowCase& c = GetParam();
    start();
    goTo(c.screen);
    wait(300);  // the banner (if any) and the interstitial have loaded
    // Compared as a std::string because screen is a const char*, and == on two pointers would
    // compare addresses, not text.
    bool game = std::string(c.screen) == "a5";
    size_t m = log_.mark();
    key(c.key);
    EXPECT_EQ(services_->quits, 0);
    EXPECT_TRUE(shell().flags.BackPressed);
    // The key takes one of two paths: the game screen logs "trace here" and asks for an
    // interstitial, the other screens log "trace dispose" and ask for none.
    EXPECT_EQ(log_.countSince(m, "trace here"), game ? 1u : 0u);
    EXPECT_EQ(log_.countSince(m, "trace dispose"), game ? 0u : 1u);
    if (c.delay > 0) {
        EXPECT_FALSE(dialogShown("ext_level"));
        EXPECT_FALSE(shell().flags.ExitAdShow);  // cleared by the accepted request
        EXPECT_EQ(log_.countSince(m, "ad interstitial"), 1u);
        // With a delay of 700 this stops at 699 ms, where the dialog must still be hidden, and the
        // single millisecond after it must bring the dialog up.
        wait(c.delay - 1);
        EXPECT_FALSE(dialogShown("ext_level"));
        wait(1);
    }
    EXPECT_TRUE(dialogShown("ext_level"));
    EXPECT_TRUE(shell().flags.isBackground);
    EXPECT_TRUE(shell().flags.GAME_DEACTIVE);
    // tap() fails while input is locked, so a lock left on here would put the dialog's Yes and No
    // out of reach.
    EXPECT_TRUE(rt().inputOn());
    EXPECT_EQ(screen(), c.screen);
    if (game) {
        // The key and the dialog together save once. A second save when the ad's delay ends would
        // make this 2.
        EXPECT_EQ(record(0)->saves, 1);
    }
    auto after = log_.since(m);
    EXPECT_NE(std::find(after.begin(), after.end(), "sounds stopped"), after.end());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ExitFlowTest,
    ::testing::Values(ExitFlowCase{"a1", Key::Back, 0}, ExitFlowCase{"a2", Key::Back, 0},
                      ExitFlowCase{"a3", Key::Menu, 0}, ExitFlowCase{"a4", Key::Search, 0},
                      ExitFlowCase{"a4", Key::Back, 0}, ExitFlowCase{"a5", Key::Back, 700},
                      ExitFlowCase{"a5", Key::Menu, 700}),
    [](const auto& i) {
        // The screen alone would not do as a test name, since "a4" and "a5" appear twice and
        // GoogleTest needs unique names. The key makes them differ, as in "a5_back" and "a5_menu".
        const char* k = i.param.key == Key::Back   ? "back"
                        : i.param.key == Key::Menu ? "menu"
                                                   : "search";
        return std::string(i.param.screen) + "_" + k;
    });

TEST_F(LifecycleTest, TheLoaderFreezesUnderTheExitDialogAndPlaysOnAfterNo) {
    start();
    goTo("a1");
    key(Key::Back);
    ASSERT_TRUE(dialogShown("ext_level"));
    // LoadOnce is set while the dialog holds the loader still and is cleared again by No.
    EXPECT_TRUE(shell().flags.LoadOnce);
    int frame = clipAt("mainloadmc")->currentFrame();
    wait(3000);
    EXPECT_EQ(clipAt("mainloadmc")->currentFrame(), frame);
    EXPECT_EQ(screen(), "a1");
    size_t m = log_.mark();
    ASSERT_TRUE(tap("ext_level.exNo"));
    EXPECT_FALSE(dialogShown("ext_level"));
    EXPECT_FALSE(shell().flags.LoadOnce);
    EXPECT_FALSE(shell().flags.GAME_DEACTIVE);
    EXPECT_FALSE(log_.has("trace baneer"));  // no banner on the loader screen
    // 40 ms has to carry the clip at least one frame on, so the check asks for a later frame and
    // not for an exact one.
    wait(40);
    EXPECT_GT(clipAt("mainloadmc")->currentFrame(), frame);
    // The key disposed of the interstitial, so "a3" shows none, but its continuation
    // still leaves for the play page.
    Millis a3 = loaderReaches("a3");
    // The loader's own "a4" comes more than 700 ms after "a3", so being on the play page this
    // early shows that the continuation made the move.
    wait(700);
    EXPECT_EQ(screen(), "a2");
    EXPECT_LT(now() - a3, 1400);
    EXPECT_EQ(log_.countSince(m, "ad interstitial"), 0u);
}

// The banner field matters for No alone; the Yes branch never reads it.
struct ExitAnswerCase {
    const char* screen;
    bool yes;
    const char* banner;  // whether No requests the banner again
};

class ExitAnswerTest : public LifecycleTest,
                       public ::testing::WithParamInterface<ExitAnswerCase> {};

TEST_P(ExitAnswerTest, YesLeavesAfterSavingAndNoReturnsWithoutMusic) {
    const ExitAnswerCase& c = GetParam();
    start();
    goTo(c.screen);
    key(Key::Back);
    // The game screen needs these 700 ms for its dialog. On the other screens the dialog is
    // already up and the wait changes nothing.
    wait(700);
    ASSERT_TRUE(dialogShown("ext_level"));
    bool game = std::string(c.screen) == "a5";
    // Read with the dialog already up, so the save made by the key is in the baseline. From 1, Yes
    // must reach 2 and No must stay at 1.
    int saves = game ? record(0)->saves : 0;
    size_t m = log_.mark();
    ASSERT_TRUE(tap(c.yes ? "ext_level.exYes" : "ext_level.exNo"));
    EXPECT_FALSE(dialogShown("ext_level"));
    EXPECT_FALSE(shell().flags.isBackground);
    EXPECT_FALSE(shell().flags.BackPressed);
    if (c.yes) {
        EXPECT_EQ(services_->quits, 1);
        EXPECT_FALSE(shell().flags.onLoaderStart);
        if (game) {
            EXPECT_EQ(record(0)->saves, saves + 1);
        }
        // "exit" has to be the last line, so nothing may be logged after quitting, a level save
        // included.
        EXPECT_EQ(log_.since(m).back(), "exit");
    } else {
        EXPECT_EQ(services_->quits, 0);
        EXPECT_FALSE(shell().flags.GAME_DEACTIVE);
        EXPECT_EQ(log_.countSince(m, "trace baneer"), std::string(c.banner) == "banner" ? 1u : 0u);
        // No leaves the music off, unlike a return from the background, which restarts it on the
        // game screen.
        EXPECT_EQ(log_.countSince(m, "sound bgSound loop"), 0u);
        if (game) {
            EXPECT_EQ(record(0)->saves, saves);
        }
        EXPECT_TRUE(rt().inputOn());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ExitAnswerTest,
    ::testing::Values(ExitAnswerCase{"a2", true, ""}, ExitAnswerCase{"a5", true, ""},
                      ExitAnswerCase{"a2", false, ""}, ExitAnswerCase{"a3", false, ""},
                      ExitAnswerCase{"a4", false, "banner"}, ExitAnswerCase{"a5", false, "banner"}),
    [](const auto& i) { return std::string(i.param.screen) + (i.param.yes ? "_yes" : "_no"); });

TEST_F(LifecycleTest, NoOnTheGameScreenRequestsTheDisposedInterstitialAgain) {
    start();
    goTo("a5");
    key(Key::Back);
    wait(700);
    ASSERT_TRUE(dialogShown("ext_level"));
    // Set by hand because the key does not dispose of the interstitial on the game screen.
    // Deactivation is what normally raises this flag there.
    shell().flags.addisposed = true;
    size_t m = log_.mark();
    ASSERT_TRUE(tap("ext_level.exNo"));
    EXPECT_FALSE(shell().flags.addisposed);
    EXPECT_EQ(log_.countSince(m, "trace createInterstitial"), 1u);
}

TEST_F(LifecycleTest, ClosingTheWindowSavesTheLevelThenQuits) {
    start();
    goTo("a5");
    size_t m = log_.mark();
    rt().requestClose();
    EXPECT_EQ(record(0)->saves, 1);
    EXPECT_EQ(services_->quits, 1);
    // The exact list fixes the order, save before exit, and shows that closing the window asks for
    // no ad on the way.
    EXPECT_EQ(log_.since(m), (std::vector<std::string>{"level SAVE_FUN", "exit"}));
}

TEST_F(LifecycleTest, ASecondBackWhileTheDialogIsUpChangesNothingVisible) {
    start();
    goTo("a5");
    key(Key::Back);
    wait(700);
    ASSERT_TRUE(dialogShown("ext_level"));
    size_t m = log_.mark();
    key(Key::Back);
    EXPECT_EQ(log_.since(m), std::vector<std::string>{"trace here"});  // refused request
    // The refused press leaves ExitAdShow set, whereas the first press, whose request was
    // accepted, had cleared it.
    EXPECT_TRUE(shell().flags.ExitAdShow);
    wait(2000);
    EXPECT_TRUE(dialogShown("ext_level"));
    // No timer may be left over from the refused press, since it could bring the dialog back after
    // the player has answered.
    EXPECT_EQ(rt().clock().pendingDelays(), 0);
}

// The exit flow during a level with each kind of ad network: with one, the dialog follows
// the accepted interstitial request; without one, no request is ever accepted, so the
// dialog opens at once. Either way the flags end alike, and a key while the dialog is up
// or the app is away still changes nothing.
struct NetworkCase {
    const char* name;
    SimulatedAds::Mode mode;
    const char* network;  // the ads.network setting, or another platform's name
    Millis delay;         // from the key to the dialog
};

// Despite the name, cases with a working network run here too, so the same steps are held against
// both kinds.
class ExitWithoutNetworkTest : public LifecycleTest,
                               public ::testing::WithParamInterface<NetworkCase> {
  protected:
    // Back on the game screen opens the dialog after the case's delay, saving the level.
    void backOpensTheDialog() {
        const NetworkCase& c = GetParam();
        // Taken afresh at each call because the test opens the dialog twice, and by the second
        // time the first key and the deactivation have already saved.
        int saves = record(0)->saves;
        size_t m = log_.mark();
        key(Key::Back);
        EXPECT_EQ(log_.countSince(m, "trace here"), 1u);
        if (c.delay > 0) {
            EXPECT_FALSE(dialogShown("ext_level"));
            wait(c.delay);
        }
        ASSERT_TRUE(dialogShown("ext_level"));
        EXPECT_EQ(record(0)->saves, saves + 1);
        EXPECT_TRUE(shell().flags.BackPressed);
        EXPECT_FALSE(shell().flags.ExitAdShow);
        EXPECT_FALSE(shell().flags.OnAdComplete);
        EXPECT_TRUE(shell().flags.isBackground);
        EXPECT_TRUE(shell().flags.GAME_DEACTIVE);
        // With a delay still pending, the dialog could open a second time after No.
        EXPECT_EQ(rt().clock().pendingDelays(), 0);
    }
};

TEST_P(ExitWithoutNetworkTest, BackOpensTheDialogAndNoAndYesAnswerAsWithANetwork) {
    const NetworkCase& c = GetParam();
    Settings s;
    s.adNetwork = c.network;
    start(c.mode, s);
    goTo("a5");
    wait(300);
    backOpensTheDialog();

    // A second key while the dialog is up: refused, nothing visible changes.
    int saves = record(0)->saves;
    key(Key::Back);
    EXPECT_TRUE(shell().flags.ExitAdShow);
    wait(2000);
    EXPECT_TRUE(dialogShown("ext_level"));
    EXPECT_EQ(record(0)->saves, saves);

    size_t m = log_.mark();
    ASSERT_TRUE(tap("ext_level.exNo"));
    EXPECT_FALSE(dialogShown("ext_level"));
    EXPECT_FALSE(shell().flags.BackPressed);
    EXPECT_FALSE(shell().flags.GAME_DEACTIVE);
    EXPECT_EQ(log_.countSince(m, "trace baneer"), 1u);  // the banner is asked for again

    // In the background the key is refused too.
    rt().deactivate();
    // Read again after deactivate(), because leaving the app saves the level by itself. Just a
    // save caused by the key should show up below.
    saves = record(0)->saves;
    key(Key::Back);
    // Far longer than the 700 ms an accepted request takes, so a dialog that was merely late would
    // be caught.
    wait(2000);
    EXPECT_FALSE(dialogShown("ext_level"));
    EXPECT_EQ(record(0)->saves, saves);
    rt().activate();

    // Running the whole flow again shows that No and the two refused keys left no flag behind that
    // blocks the next exit.
    backOpensTheDialog();
    saves = record(0)->saves;
    ASSERT_TRUE(tap("ext_level.exYes"));
    EXPECT_EQ(record(0)->saves, saves + 1);
    EXPECT_EQ(services_->quits, 1);
}

// "nofill" still waits 700 ms, because the dialog follows the accepted request and not an ad on
// the screen. The last two cases keep Mode::Fill, so the setting alone brings their delay down to
// 0.
INSTANTIATE_TEST_SUITE_P(
    Networks, ExitWithoutNetworkTest,
    ::testing::Values(NetworkCase{"fill", SimulatedAds::Mode::Fill, "simulated", 700},
                      NetworkCase{"nofill", SimulatedAds::Mode::NoFill, "simulated", 700},
                      NetworkCase{"unsupported", SimulatedAds::Mode::Unsupported, "simulated", 0},
                      NetworkCase{"setting_none", SimulatedAds::Mode::Fill, "none", 0},
                      NetworkCase{"other_platform", SimulatedAds::Mode::Fill, "elsewhere", 0}),
    [](const auto& i) { return std::string(i.param.name); });

struct BackgroundCase {
    const char* name;
    const char* screen;
};

class BackgroundTest : public LifecycleTest,
                       public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(BackgroundTest, DeactivationHoldsAndActivationResumes) {
    const BackgroundCase& c = GetParam();
    start();
    goTo(c.screen);
    bool game = std::string(c.screen) == "a5";
    bool loader = std::string(c.screen) == "a1";
    size_t m = log_.mark();
    rt().deactivate();
    EXPECT_TRUE(shell().flags.GAME_DEACTIVE);
    EXPECT_TRUE(shell().flags.addisposed);
    EXPECT_EQ(log_.countSince(m, "trace dispose"), 1u);
    EXPECT_EQ(log_.countSince(m, "level SAVE_FUN"), game ? 1u : 0u);
    EXPECT_EQ(log_.countSince(m, "sounds stopped"), game ? 1u : 0u);
    int frame = loader ? clipAt("mainloadmc")->currentFrame() : 0;
    if (loader) {
        // OnLoaderComplete marks a loader that was stopped while playing. It stays false when the
        // app leaves before the second label, as a later test checks.
        EXPECT_TRUE(shell().flags.OnLoaderComplete);
    }
    wait(2000);
    EXPECT_EQ(screen(), c.screen);
    if (loader) {
        EXPECT_EQ(clipAt("mainloadmc")->currentFrame(), frame);
    }
    // A new mark, so that the ad and music lines counted below come from the return alone.
    m = log_.mark();
    rt().activate();
    EXPECT_FALSE(shell().flags.GAME_DEACTIVE);
    EXPECT_FALSE(shell().flags.OnLoaderComplete);
    // Back on the game screen outside the interlude, the disposed interstitial is asked
    // for again and the music restarts from its beginning.
    EXPECT_EQ(log_.countSince(m, "trace createInterstitial"), game ? 1u : 0u);
    EXPECT_EQ(log_.countSince(m, "sound bgSound loop"), game ? 1u : 0u);
    if (loader) {
        wait(40);
        EXPECT_GT(clipAt("mainloadmc")->currentFrame(), frame);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, BackgroundTest,
                         ::testing::Values(BackgroundCase{"loader", "a1"},
                                           BackgroundCase{"play", "a2"},
                                           BackgroundCase{"instructions", "a3"},
                                           BackgroundCase{"levelselect", "a4"},
                                           BackgroundCase{"game", "a5"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(LifecycleTest, TheLoaderBeforeItsSecondLabelIsNotFrozenByTheBackground) {
    start();
    wait(300);
    rt().deactivate();
    EXPECT_FALSE(shell().flags.OnLoaderComplete);
    // The 1000 ms delay still starts it; with the app away, its "a3" asks for no ad and
    // the loader leaves by its own "a4".
    Millis a3 = loaderReaches("a3");
    // Runs until the screen changes instead of for a fixed time, as the loader leaves at its own
    // label. The check after it rules out the 700 ms continuation.
    ASSERT_TRUE(runUntil([&] { return screen() == "a2"; }));
    EXPECT_GT(now() - a3, 700);
    EXPECT_FALSE(log_.has("ad interstitial"));
}

TEST_F(LifecycleTest, BackgroundWithTheExitDialogUpClearsTheHoldOnReturn) {
    start();
    goTo("a5");
    key(Key::Back);
    wait(700);
    ASSERT_TRUE(dialogShown("ext_level"));
    rt().deactivate();
    size_t m = log_.mark();
    // Activation clears the three flags that the open dialog had raised, yet the dialog itself
    // stays up and can still be answered.
    rt().activate();
    EXPECT_FALSE(shell().flags.GAME_DEACTIVE);
    EXPECT_FALSE(shell().flags.isBackground);
    EXPECT_FALSE(shell().flags.BackPressed);
    EXPECT_TRUE(dialogShown("ext_level"));
    EXPECT_EQ(log_.countSince(m, "sound bgSound loop"), 1u);  // music behind the dialog
}

TEST_F(LifecycleTest, NoRunLiveMeansNoMusicOnReturn) {
    start();
    goTo("a5");
    shell().flags.GAME_STARTED = false;  // the level's start page
    rt().deactivate();
    // The level is saved on leaving even with no run live; GAME_STARTED decides about the music,
    // not about the save.
    EXPECT_EQ(record(0)->saves, 1);
    size_t m = log_.mark();
    rt().activate();
    EXPECT_EQ(log_.countSince(m, "sound bgSound loop"), 0u);
}

}  // namespace
}  // namespace qv::test
