// The recorder's script: inputs with the waits between them, taps from presses and
// releases, and the window's final state placed where the replay can ask for it.
#include "platform/desktop/session_recorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/platform/support.h"

namespace qv::desktop {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class RecorderTest : public ::testing::Test {
  protected:
    std::string path() const { return dir.path() + "/session.script"; }
    test::TempDir dir;
};

TEST_F(RecorderTest, InputsAreWrittenAsTheyComeWithTheWaitsBetweenThem) {
    SessionRecorder r(path(), {"how to replay"});
    ASSERT_TRUE(r.ok());
    r.press(1000, 400, 284, "dump {0}");
    r.release(1000, 400, 284, "dump {1}");  // same time and place: one tap
    r.press(1500, 10.25, 20, "dump {2}");
    r.release(1620, 30, 20, "dump {3}");  // held and moved: both halves
    r.key(1700, Key::Back, "dump {4}");
    r.background(1700, "dump {5}");
    r.foreground(2000, "dump {6}");
    r.network(2100, false, "dump {7}");
    const std::string written =
        "# how to replay\n"
        "wait 1000\ntap 400 284\n"
        "wait 500\npress 10.25 20\nwait 120\nrelease 30 20\n"
        "wait 80\nkey back\nbackground\n"
        "wait 300\nforeground\nwait 100\nnetwork down\n";
    // Already on disk before the session ends.
    EXPECT_EQ(readAll(path()), written);
    r.finish(2500, false, "dump {8}");
    EXPECT_EQ(readAll(path()), written +
                                   "wait 400\ndump\n# the window: dump {8}\n"
                                   "# the window was closed here\n");
}

TEST_F(RecorderTest, AnAppThatQuitsThroughAnInputHasItsStateAskedForJustBefore) {
    SessionRecorder r(path(), {});
    r.key(500, Key::Back, "dump {a}");
    r.press(900, 297, 330, "dump {b}");
    r.release(900, 297, 330, "dump {c}");
    r.finish(900, true, "dump {after}");
    EXPECT_EQ(readAll(path()),
              "wait 500\nkey back\nwait 400\ndump\n# the window: dump {b}\ntap 297 330\n");
}

TEST(RecorderNumbers, ReadBackAsTheSameNumber) {
    for (double v : {0.0, 400.0, 10.25, 1.0 / 3.0, 799.999}) {
        std::string s = SessionRecorder::number(v);
        EXPECT_EQ(std::stod(s), v) << s;
    }
    EXPECT_EQ(SessionRecorder::number(284), "284");
}

TEST_F(RecorderTest, AFileThatCannotBeWrittenIsReported) {
    SessionRecorder r(dir.path() + "/missing/x.script", {});
    EXPECT_FALSE(r.ok());
}

}  // namespace
}  // namespace qv::desktop
