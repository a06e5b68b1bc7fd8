// A driver script played in the window: commands run when the clock reaches them, taps are
// a press and a release, and what a window cannot play is reported.
#include "platform/desktop/window_script.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qv::desktop {
namespace {

TEST(WindowScript, CommandsRunWhenTheirWaitHasPassed) {
    std::istringstream in(
        "# a comment\n"
        "wait 100\n"
        "tap 10 20\n"
        "wait 50\n"
        "press 1.5 2\n"
        "release 3 4\n"
        "key menu\n"
        "background\n"
        "foreground\n"
        "\n"
        "screenshot out.png\n"
        "dump\n"
        "quit\n");
    WindowScript s(in);
    std::vector<std::string> log;
    WindowScript::Actions a{
        [&](double x, double y) {
            log.push_back("down " + std::to_string(int(x * 10)) + "," + std::to_string(int(y)));
        },
        [&](double x, double y) {
            log.push_back("up " + std::to_string(int(x)) + "," + std::to_string(int(y)));
        },
        [&](Key k) { log.push_back(k == Key::Menu ? "key menu" : "key other"); },
        [&] { log.push_back("background"); },
        [&] { log.push_back("foreground"); },
        [&] { log.push_back("dump"); },
        [&] { log.push_back("quit"); },
        [&](const std::string& why) { log.push_back(why); }};
    EXPECT_EQ(s.run(0, a), std::optional<Millis>(100));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(s.run(99, a), std::optional<Millis>(100));
    EXPECT_TRUE(log.empty());
    // Late by 5 ms: the next wait counts from when the tap went in.
    EXPECT_EQ(s.run(105, a), std::optional<Millis>(155));
    EXPECT_EQ(log, (std::vector<std::string>{"down 100,20", "up 10,20"}));
    log.clear();
    EXPECT_EQ(s.run(155, a), std::nullopt);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "down 15,2", "up 3,4", "key menu", "background", "foreground",
                       "cannot play in a window: screenshot out.png", "dump", "quit"}));
}

}  // namespace
}  // namespace qv::desktop
