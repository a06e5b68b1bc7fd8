/*
 * Plays scripts of text commands against a small game on a stage built from JSON and compares the
 * lines that come back, character for character. The fixture loads the library for each test and
 * hands it with a script to runHeadless, where a factory builds the game; its handlers answer with
 * traces, sounds and state for the dumps. What a command causes is printed before that command's
 * "ok". The options and the data folder belong to the fixture, so inside one test they carry over
 * from run to run, while the game starts anew.
 */
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "runtime/runtime.h"
#include "tests/platform/support.h"

namespace qv {
namespace {

using test::TempDir;

// A stage with one of each case a tap meets: a plain button, a hidden one, one covered by a
// lid, one off the stage, one half under a flap, an empty marker, a looping clip and a
// level clip where the shell keeps it.
const char* kLibrary = R"({
  "library": {"fps": 25, "width": 800, "height": 480, "main": "TMain"},
  "sounds": {"click": "click.wav"},
  "clips": {
    "TMain": {"frames": 2, "labels": {"a1": 1, "a2": 2}, "stops": [1, 2], "children": [
      {"rect": [800, 480], "fill": "#101010", "name": "bg"},
      {"clip": "Box", "name": "btn", "x": 20, "y": 20, "hand": true,
       "glow": [{"color": "#00ff00", "blur": 8}]},
      {"clip": "Box", "name": "hidden", "x": 120, "y": 20, "visible": false},
      {"clip": "Box", "name": "under", "x": 220, "y": 20},
      {"rect": [80, 80], "fill": "#333333", "name": "lid", "x": 210, "y": 10},
      {"clip": "Box", "name": "away", "x": 900, "y": 20},
      {"clip": "Box", "name": "peek", "x": 320, "y": 20},
      {"rect": [50, 80], "fill": "#333333", "name": "flap", "x": 310, "y": 10},
      {"clip": null, "name": "marker", "x": 500, "y": 20},
      {"clip": "Spin", "name": "spin", "x": 600, "y": 20},
      {"text": "0", "name": "counter", "x": 20, "y": 100, "w": 100, "h": 30},
      {"clip": "Shell", "name": "StartGameMc", "y": 200}
    ]},
    "Box": {"children": [{"rect": [60, 60], "fill": "#cc3333", "name": "face"}]},
    "Spin": {"frames": 4, "labels": {"s1": 1, "s3": 3},
             "children": [{"rect": [40, 40], "fill": "#3333cc", "name": "blade"}]},
    "Shell": {"children": [{"clip": "Level", "name": "MainGameMc1"}]},
    "Level": {"frames": 2, "labels": {"StartPage": 1, "a1": 2}, "stops": [1, 2],
              "children": [{"clip": "Box", "name": "door", "x": 100, "frames": 1}]}
  }
})";

// Content that answers every input with a line, so the script's output shows what arrived.
class TestGame : public Game {
  public:
    // start() comes first, since the children the handlers attach to are looked up in the main
    // clip it returns. The names must match kLibrary: the lookups are used without a null check.
    explicit TestGame(Runtime& rt) : rt_(rt) {
        Clip& main = rt.start();
        // Adds one Click handler and drops the pointer details. It is what a dump counts, as in
        // "handlers":1 for btn.
        auto clicked = [](DisplayObject* o, std::function<void()> fn) {
            o->addHandler(PointerEvent::Click, "test", [fn](const PointerInfo&) { fn(); });
        };
        clicked(main.child("btn"), [this] {
            ++count_;
            // The cast is unchecked, so "counter" has to stay a text entry in kLibrary.
            static_cast<TextField*>(rt_.find("counter"))->setText(std::to_string(count_));
            rt_.playSound("click");
        });
        clicked(main.child("under"), [this] { rt_.trace("under clicked"); });
        clicked(main.child("peek"), [this] {
            // The count of 3 makes the output "sound click loop"; the call without a count gives
            // "sound click".
            rt_.playSound("click", 3);
            rt_.openUrl("https://example.org/help");
        });
        clicked(rt.find("StartGameMc.MainGameMc1.door"), [this] {
            LocalStore& s = rt_.store("Quorvel_01");
            s.set("door", 1);
            // Once the door has been tapped, a dump shows "Quorvel_01":true, and the file stays in
            // the data folder for later runs of the same test.
            s.flush();
            // The tween and the delay differ in length on purpose of the dumps: right after the
            // tap both count as 1, and after a wait of 600 ms both are over. The door has then
            // gone from x 100 to 200, with bounds at y 200 because StartGameMc sits there.
            rt_.tweens().start(*rt_.find("StartGameMc.MainGameMc1.door"),
                               {.x = 200, .duration = 200});
            rt_.clock().after(500, [this] { rt_.trace("door delay done"); });
        });
        rt.onKey([this](KeyEvent& e) {
            if (e.key == Key::Menu) showAd();
            if (e.key == Key::Search) lock();
        });
        rt.onDeactivate([this] { rt_.trace("deactivated"); });
        rt.onActivate([this] { rt_.trace("activated"); });
        rt.onStageActivate([this] { rt_.trace("stage activated"); });
        rt.onNetworkChange([this] {
            // The first interface alone decides between "up" and "down".
            rt_.trace(std::string("network ") +
                      (rt_.networkInterfaces()[0].active ? "up" : "down"));
        });
        // With ads unsupported nothing is created and ad_ stays null, which showAd() allows for.
        if (AdExtension* ads = rt.ads(); ads && ads->isSupported()) {
            // Registered before initialise(), so the event cannot come ahead of its listener.
            ads->onInitialised([this] { rt_.trace("ads ready"); });
            ads->initialise();
            loadAd();
        }
    }

    // Becomes the "shell" part of a dump; "clicks" is the same count the counter field shows.
    Json shellState() const override { return {{"LEVEL_NUM", 1}, {"clicks", count_}}; }
    Json levelState() const override {
        // Level stands on frame 1, labelled StartPage, so the dumps here read "view":"StartPage".
        // The path must lead to a clip, as the result is used unchecked.
        Clip* level = rt_.find("StartGameMc.MainGameMc1")->asClip();
        return {{"n", 1}, {"view", level->currentLabel()}};
    }

  private:
    // Puts a new interstitial in ad_ each time. The listeners go on before load(), and "dismissed"
    // calls back here, so showing one ad leads to loading the next. After "ads nofill" the ad
    // already loaded can still be shown; it is the load after it that reports "no fill".
    void loadAd() {
        ad_ = rt_.ads()->createInterstitial();
        ad_->on("loaded", [this](const AdEvent&) { rt_.trace("interstitial loaded"); });
        ad_->on("error",
                [this](const AdEvent& e) { rt_.trace("interstitial failed: " + e.errorMessage); });
        ad_->on("dismissed", [this](const AdEvent&) { loadAd(); });
        ad_->load();
    }
    void showAd() {
        // A menu key pressed before the ad has loaded, or after a failed load, does nothing.
        if (ad_ && ad_->isLoaded()) ad_->show();
    }
    // The input lock for 300 ms, as content does around an animation.
    void lock() {
        rt_.mainClip()->setInputEnabled(false);
        // This delay is the "delays":1 in the dump at t 700. Input comes back only when a script
        // waits it out.
        rt_.clock().after(300, [this] { rt_.mainClip()->setInputEnabled(true); });
    }

    Runtime& rt_;
    int count_ = 0;
    std::shared_ptr<Ad> ad_;
};

// Holds what a run needs. A test that changes options_ for one run has to set them back before a
// run that expects the defaults.
class Driver : public ::testing::Test {
  protected:
    void SetUp() override {
        // Written before loading because kLibrary names it. Four bytes do, as the tests look only
        // at the line a sound prints.
        test::writeFile(assets_ / "click.wav", "RIFF");
        auto loaded = loadLibraryFromDocuments({{"test.json", kLibrary}}, assets_.path());
        // A fatal failure in SetUp keeps the test body from running, so no test meets a null
        // library_.
        ASSERT_TRUE(loaded.library) << loaded.error;
        library_ = loaded.library;
        options_.dataDir = data_.path();
    }

    // Runs a script; answers the output and sets status_.
    std::string run(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out;
        GameFactory factory = [](Runtime& rt) { return std::make_unique<TestGame>(rt); };
        status_ = runHeadless(library_, options_, factory, in, out);
        return out.str();
    }

    // Members are destroyed in reverse order, so the library and options go before the folders
    // they refer to.
    TempDir assets_, data_;
    std::shared_ptr<const Library> library_;
    HeadlessOptions options_;
    // No run here ends with -1, so a status that was not set shows up in the checks.
    int status_ = -1;
};

// Comments and blank lines get no reply. The clock moves only by wait: t stays 100 through the
// taps and reads 700 after "wait 600". At 25 frames a second a frame lasts 40 ms, so after 100 ms
// spin has advanced twice, from frame 1 to 3, label "s3". "level.door" reaches the door inside
// MainGameMc1.
TEST_F(Driver, ScriptGivesTheProtocolLines) {
    std::string shot = data_ / "shot.png";
    std::string script = R"(# every kind of command once
dump

wait 100
dump spin
tap btn
dump counter
dump btn
tap peek
tap level.door
dump
wait 600
dump level.door
key menu
key search
tap btn
dump
wait 300
tap btn
background
foreground
network down
network up
ads nofill
key menu
wait 100
screenshot )" + shot + R"(
tap 30 30
key back
dump
)";
    // The first dump comes before the ad traces, which need time to pass. The tap under the lock
    // prints a bare "ok" and leaves "clicks" at 1. "key back" prints "exit" and ends the run, so
    // the last dump has no reply.
    std::string expected =
        R"(dump {"t":0,"screen":"a1","input":true,"tweens":0,"delays":0,"shell":{"LEVEL_NUM":1,"clicks":0},"level":{"n":1,"view":"StartPage"},"stores":{"Quorvel_01":false,"Quorvel_02":false,"Quorvel_03":false}}
ok
trace ads ready
trace interstitial loaded
ok
dump {"name":"spin","frame":3,"label":"s3","frames":4,"playing":true,"visible":true,"x":600,"y":20,"bounds":[600,20,40,40],"index":9,"hand":false,"handlers":0,"text":null,"filters":[],"children":["blade"]}
ok
sound click
ok
dump {"name":"counter","frame":null,"label":null,"frames":null,"playing":null,"visible":true,"x":20,"y":100,"bounds":[20,100,100,30],"index":10,"hand":false,"handlers":0,"text":"1","filters":[],"children":[]}
ok
dump {"name":"btn","frame":1,"label":"","frames":1,"playing":false,"visible":true,"x":20,"y":20,"bounds":[20,20,60,60],"index":1,"hand":true,"handlers":1,"text":null,"filters":["glow:00ff00"],"children":["face"]}
ok
sound click loop
open-url https://example.org/help
ok
ok
dump {"t":100,"screen":"a1","input":true,"tweens":1,"delays":1,"shell":{"LEVEL_NUM":1,"clicks":1},"level":{"n":1,"view":"StartPage"},"stores":{"Quorvel_01":true,"Quorvel_02":false,"Quorvel_03":false}}
ok
trace door delay done
ok
dump {"name":"door","frame":1,"label":"","frames":1,"playing":false,"visible":true,"x":200,"y":0,"bounds":[200,200,60,60],"index":0,"hand":false,"handlers":1,"text":null,"filters":[],"children":["face"]}
ok
ad interstitial
ok
ok
ok
dump {"t":700,"screen":"a1","input":false,"tweens":0,"delays":1,"shell":{"LEVEL_NUM":1,"clicks":1},"level":{"n":1,"view":"StartPage"},"stores":{"Quorvel_01":true,"Quorvel_02":false,"Quorvel_03":false}}
ok
trace interstitial loaded
ok
sound click
ok
trace deactivated
ok
trace activated
trace stage activated
ok
trace network down
ok
trace network up
ok
ok
ad interstitial
ok
trace interstitial failed: no fill
ok
ok
sound click
ok
exit
ok
)";
    EXPECT_EQ(run(script), expected);
    EXPECT_EQ(status_, 0);
    EXPECT_TRUE(std::filesystem::exists(shot));
}

// Each command runs alone in a new game and must give exactly one error line with no "ok" after
// it. Outside strict mode an error leaves the status at 0.
TEST_F(Driver, RefusesWhatAFingerCouldNotDo) {
    struct Case {
        const char* command;
        const char* reply;
    };
    // The lid spans x 210 to 290 and y 10 to 90, which hides the whole of under at 220 to 280 and
    // 20 to 80. The stage is 800 wide, so x 800 is already off it. A lone "10" is taken as a path.
    // 9223372036854775807 still fits 64 bits and meets the one-day limit, while the longer number
    // does not fit and gets the usage line.
    const Case cases[] = {
        {"tap nothere", "error no object at nothere"},
        {"tap btn.nothere", "error no object at btn.nothere"},
        {"tap btn..face", "error no object at btn..face"},
        {"tap hidden", "error hidden is not visible"},
        {"tap hidden.face", "error hidden.face is not visible"},
        {"tap under", "error under is covered everywhere"},
        {"tap away", "error away is off the stage"},
        {"tap marker", "error marker has no area to tap"},
        {"tap 800 10", "error 800 10 is off the stage"},
        {"tap -1 10", "error -1 10 is off the stage"},
        {"tap 10", "error no object at 10"},
        {"tap 1 2 3", "error usage: tap PATH | tap X Y"},
        {"tap x 2", "error usage: tap PATH | tap X Y"},
        {"wait", "error usage: wait MS (a whole number of milliseconds, 0 or more)"},
        {"wait -5", "error usage: wait MS (a whole number of milliseconds, 0 or more)"},
        {"wait 1.5", "error usage: wait MS (a whole number of milliseconds, 0 or more)"},
        {"wait 86400001", "error wait 86400001: at most 86400000 ms (one day) at a time"},
        {"wait 9223372036854775807",
         "error wait 9223372036854775807: at most 86400000 ms (one day) at a time"},
        {"wait 99999999999999999999",
         "error usage: wait MS (a whole number of milliseconds, 0 or more)"},
        {"key home", "error usage: key back|menu|search"},
        {"network sideways", "error usage: network up|down"},
        {"ads maybe", "error usage: ads fill|nofill"},
        {"dump nothere", "error no object at nothere"},
        {"dump a b", "error usage: dump | dump PATH"},
        {"screenshot", "error usage: screenshot FILE"},
        {"screenshot /nonexistent/folder/x.png", "error cannot write /nonexistent/folder/x.png"},
        {"press 10", "error usage: press X Y"},
        {"release 10 y", "error usage: release X Y"},
        {"quit now", "error quit takes no arguments"},
        {"jump", "error unknown command 'jump'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(run(std::string(c.command) + "\n"), std::string(c.reply) + "\n");
        EXPECT_EQ(status_, 0);
    }
}

TEST_F(Driver, TapHitsTheUncoveredPartOnly) {
    // peek is 60 wide at x 320; the flap covers up to x 360, so only the right third shows.
    EXPECT_EQ(run("tap peek\n"), "sound click loop\nopen-url https://example.org/help\nok\n");
    // A tap where the flap lies reaches the flap, not peek.
    EXPECT_EQ(run("tap 330 50\n"), "ok\n");
}

// The wait of 20 ms is too short for the ad traces to arrive; a longer one would add them to the
// expected text. A release at -5 900 is accepted, though a tap off the stage is an error.
TEST_F(Driver, PressAndReleaseAreTheHalvesOfATap) {
    // Down and up over btn, apart in time: one click.
    EXPECT_EQ(run("press 30 30\nwait 20\nrelease 40 40\n"), "ok\nok\nsound click\nok\n");
    // Up elsewhere, even off the stage: no click.
    EXPECT_EQ(run("press 30 30\nrelease 30 300\npress 30 30\nrelease -5 900\n"),
              "ok\nok\nok\nok\n");
}

// The counter still reads "0" after the locked tap, which shows that btn was not reached. The 300
// ms wait ends the lock and also lets the two ad traces through.
TEST_F(Driver, InputLockSwallowsTapsWithoutAnError) {
    EXPECT_EQ(run("key search\ntap btn\ndump counter\nwait 300\ntap btn\n"),
              "ok\nok\n"
              R"(dump {"name":"counter","frame":null,"label":null,"frames":null,"playing":null,)"
              R"("visible":true,"x":20,"y":100,"bounds":[20,100,100,30],"index":10,"hand":false,)"
              R"("handlers":0,"text":"0","filters":[],"children":[]})"
              "\nok\ntrace ads ready\ntrace interstitial loaded\nok\nsound click\nok\n");
}

// The same error ends a strict run with status 2, leaving the last tap unrun, but lets an ordinary
// run go on to status 0.
TEST_F(Driver, StrictModeEndsAtTheFirstError) {
    options_.strict = true;
    EXPECT_EQ(run("tap btn\ntap hidden\ntap btn\n"),
              "sound click\nok\nerror hidden is not visible\n");
    EXPECT_EQ(status_, 2);
    options_.strict = false;
    EXPECT_EQ(run("tap hidden\ntap btn\n"), "error hidden is not visible\nsound click\nok\n");
    EXPECT_EQ(status_, 0);
}

TEST_F(Driver, QuitAndEndOfInputEndTheRunWithStatusZero) {
    EXPECT_EQ(run("quit\ntap btn\n"), "ok\n");
    EXPECT_EQ(status_, 0);
    // The last line counts as a command even when the input ends without a newline.
    EXPECT_EQ(run("tap btn"), "sound click\nok\n");  // no newline at the end
    EXPECT_EQ(status_, 0);
    EXPECT_EQ(run(""), "");
    EXPECT_EQ(status_, 0);
}

// However the run ends, the end is told once with its status, after everything the run
// wrote has reached the stream (a process may end right there).
TEST_F(Driver, TellsTheEndOnceAfterTheLastLine) {
    struct Case {
        const char* script;
        bool strict;
        bool allow;  // what the check before play says
        // Null where the text is not compared; the end and its status still are.
        const char* out;
        int status;
    };
    const Case cases[] = {
        {"tap btn\nquit\ntap btn\n", false, true, "sound click\nok\nok\n", 0},
        {"dump counter.text\n", false, true, nullptr, 0},
        {"tap btn", false, true, "sound click\nok\n", 0},
        {"tap hidden\ntap btn\n", true, true, "error hidden is not visible\n", 2},
        {"screenshot /dev/null\ntap btn\n", false, false, "ok\n", 2},
    };
    GameFactory factory = [](Runtime& rt) { return std::make_unique<TestGame>(rt); };
    for (const Case& c : cases) {
        std::istringstream in(c.script);
        std::ostringstream out;
        // Zero calls and -1 make a missing call to ended show up as a failure.
        int calls = 0, told = -1;
        std::string written;
        options_.strict = c.strict;
        options_.beforePlay = [&] { return c.allow; };
        options_.ended = [&](int status) {
            ++calls;
            told = status;
            // A snapshot taken inside the callback. Its match with the stream after the return
            // shows that nothing was written once the end was told.
            written = out.str();
        };
        int status = runHeadless(library_, options_, factory, in, out);
        EXPECT_EQ(calls, 1) << c.script;
        EXPECT_EQ(told, status) << c.script;
        EXPECT_EQ(status, c.status) << c.script;
        EXPECT_EQ(written, out.str()) << c.script;
        if (c.out) {
            EXPECT_EQ(written, c.out) << c.script;
        }
    }
    // A reader that cannot take the lines: the end is told with the failure's status.
    std::istringstream in("tap btn\n");
    // A stream without a buffer starts with its bad bit set, so writes to it fail.
    std::ostream broken(nullptr);
    int told = -1;
    options_.ended = [&](int status) { told = status; };
    EXPECT_EQ(runHeadless(library_, options_, factory, in, broken), 2);
    EXPECT_EQ(told, 2);
}

// What is checked while the first screen shows is awaited once, before the first command
// that lets the game go on; a refusal there ends the run, that command unrun.
TEST_F(Driver, WaitsBeforePlayBeginsAndStopsThereWhenTold) {
    struct Case {
        const char* script;
        bool allow;
        int calls;
        const char* out;
        int status;
    };
    // Dumps, screenshots, quit, comments and blank lines do not ask, so the first script ends with
    // 0 although the answer would be no. In the second only the first wait asks. "wait oops" asks
    // before its argument is read, so a refusal leaves no usage line.
    const Case cases[] = {
        {"dump counter\nscreenshot /dev/null\nquit\n", false, 0, nullptr, 0},
        {"# a comment\n\nwait 10\ntap btn\nwait 10\n", true, 1, "ok\nsound click\nok\nok\n", 0},
        {"tap btn\ntap btn\n", false, 1, "", 2},
        {"screenshot /dev/null\nkey menu\ntap btn\n", false, 1, "ok\n", 2},
        {"wait oops\ntap btn\n", false, 1, "", 2},
    };
    for (const Case& c : cases) {
        int calls = 0;
        // Set anew for each case because it counts into a local of this pass.
        options_.beforePlay = [&] {
            ++calls;
            return c.allow;
        };
        std::string out = run(c.script);
        EXPECT_EQ(calls, c.calls) << c.script;
        if (c.out) {
            EXPECT_EQ(out, c.out) << c.script;
        }
        EXPECT_EQ(status_, c.status) << c.script;
    }
}

TEST_F(Driver, StartModesAndStoresOnDisk) {
    // A store left by an earlier run counts before the content opens it, and a damaged one
    // reads as empty without being moved by the dump.
    test::writeFile(data_ / "Quorvel_02.json", R"({"LEVEL":1})");
    test::writeFile(data_ / "Quorvel_03.json", "{oops");
    // Without ads the 200 ms pass with no traces, and "key menu" prints only "ok".
    options_.ads = "unsupported";
    // Starting offline is not a change and prints nothing; "network up" is the first to be traced.
    options_.network = "down";
    EXPECT_EQ(run("wait 200\nkey menu\nnetwork up\ndump\n"),
              "ok\nok\ntrace network up\nok\n"
              R"(dump {"t":200,"screen":"a1","input":true,"tweens":0,"delays":0,)"
              R"("shell":{"LEVEL_NUM":1,"clicks":0},"level":{"n":1,"view":"StartPage"},)"
              R"("stores":{"Quorvel_01":false,"Quorvel_02":true,"Quorvel_03":false}})"
              "\nok\n");
    EXPECT_TRUE(std::filesystem::exists(data_ / "Quorvel_03.json"));

    // The extension still reports ready here; only the load fails.
    options_.ads = "nofill";
    EXPECT_EQ(run("wait 100\n"), "trace ads ready\ntrace interstitial failed: no fill\nok\n");
    options_.ads = "sometimes";
    // The mode is refused before the script is played, so the dump gets no reply.
    EXPECT_EQ(run("dump\n"), "error unknown ads mode 'sometimes'\n");
    EXPECT_EQ(status_, 2);
}

TEST_F(Driver, SameScriptSameOutput) {
    // The second run finds the store the first one saved. The dump follows the door tap, so
    // Quorvel_01 reads true both times. After 77 ms the 200 ms tween is still under way, so the
    // output also depends on timing being repeatable.
    const std::string script = "wait 1234\ntap btn\ntap level.door\nwait 77\ndump\ndump spin\n";
    std::string first = run(script);
    EXPECT_EQ(run(script), first);
}

}  // namespace
}  // namespace qv
