// The browser launcher: only web addresses, one argument each, no shell, children reaped.
#include "platform/desktop/external_browser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "tests/platform/support.h"

namespace qv::desktop {
namespace {

// These tests check which addresses count as web addresses, then how the launcher program is
// started with one. A shell script takes the place of the real launcher and leaves files behind
// that tell what it was given. Since it runs as a separate process, a test calls open, then
// reap(true) to wait for the children, and only then reads the files. Refusals and failed starts
// show up as trace lines instead.
TEST(WebAddress, OnlyHttpAndHttpsWithAHostPart) {
    struct Case {
        const char* url;
        bool web;
    };
    // The scheme must match exactly, in lower case and from the first character, with something
    // after the slashes. Spaces and control characters are refused anywhere, but shell characters
    // are allowed, since no shell reads the address.
    const Case cases[] = {
        {"https://quorvel.example/walkthrough/level1", true},
        {"http://quorvel.example", true},
        {"https://x/a;b|c&d$(e)`f`'g'", true},
        {"https://", false},
        {"http://", false},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"HTTPS://quorvel.example", false},
        {"ftp://quorvel.example", false},
        {" https://quorvel.example", false},
        {"https://quorvel.example/a b", false},
        {"https://quorvel.example/\nsecond", false},
        {"https://quorvel.example/\x7f", false},
        {"-https://quorvel.example", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isWebAddress(c.url), c.web) << c.url;
}

// A stand-in launcher that writes its arguments, one a line, and where its standard
// input and output lead.
class FakeLauncher : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each file name ends in the script's process id, so several launches don't overwrite one
        // another. The links are read through that id as well, because inside $(...) standard
        // output is a pipe and a process looking at itself would report that.
        program = dir / "launcher";
        // The descriptors are read before any redirection of the script's own.
        test::writeFile(program, "#!/bin/sh\nout='" + dir.path() + "'\n" + R"(
printf '%s\n' "$@" > "$out/call.$$"
i=$(readlink /proc/$$/fd/0)
o=$(readlink /proc/$$/fd/1)
echo "$i" > "$out/stdin.$$"
echo "$o" > "$out/stdout.$$"
)");
        // The file can't be started as a program without the execute bits.
        chmod(program.c_str(), 0755);
    }
    // What the launcher wrote to its files named `kind`.<pid>, sorted.
    std::vector<std::string> written(const std::string& kind) {
        // The dot in the prefix keeps the launcher script itself out. Process ids needn't follow
        // the order of starting, so the texts are sorted to give a fixed result.
        std::vector<std::string> out;
        for (const auto& [name, text] : test::filesIn(dir.path()))
            if (name.rfind(kind + ".", 0) == 0) out.push_back(text);
        std::sort(out.begin(), out.end());
        return out;
    }

    test::TempDir dir;
    std::string program;
    test::Traces traces;
};

// The script prints one line per argument, so an address split in two would show as an extra line.
// ${IFS} would become a space in a shell, which gives the command a separator without a blank that
// the address check would refuse.
TEST_F(FakeLauncher, TheAddressArrivesAsOneArgumentUntouchedByAnyShell) {
    ExternalBrowser b(&traces, program);
    // Everything a shell would act on: separators, substitutions, quotes, globs.
    const std::string url = "https://x/a;touch${IFS}pwned|b&c$(touch${IFS}pwned)`id`'q'\"*";
    b.open(url);
    EXPECT_EQ(b.reap(true), 0);
    EXPECT_EQ(written("call"), std::vector<std::string>{url + "\n"});
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    EXPECT_TRUE(traces.lines.empty());
}

TEST_F(FakeLauncher, TheLauncherGetsNoUsefulStdinOrStdout) {
    ExternalBrowser b(&traces, program);
    b.open("https://quorvel.example/privacy");
    EXPECT_EQ(b.reap(true), 0);
    EXPECT_EQ(written("stdin"), std::vector<std::string>{"/dev/null\n"});
    EXPECT_EQ(written("stdout"), std::vector<std::string>{"/dev/null\n"});
}

// Waiting inside the loop gives a wrongly started child time to write its file, so a directory
// holding only the launcher means none ran. The last address would look like an option to the
// program.
TEST_F(FakeLauncher, NonWebAddressesStartNothingAndLeaveATraceLine) {
    ExternalBrowser b(&traces, program);
    for (const char* url : {"file:///etc/passwd", "https://", "https://a b", "--help"}) {
        b.open(url);
        EXPECT_EQ(b.reap(true), 0);
    }
    EXPECT_TRUE(test::filesIn(dir.path()).count("launcher"));
    EXPECT_EQ(test::filesIn(dir.path()).size(), 1u) << "a launcher was started";
    ASSERT_EQ(traces.lines.size(), 4u);
    EXPECT_EQ(traces.lines[0], "refused to open a non-web address: file:///etc/passwd");
}

// One child is collected alone, then two are left running together, so a single reap(true) has to
// wait for both before it returns 0.
TEST_F(FakeLauncher, EveryOpenStartsOneChildAndAllAreCollected) {
    ExternalBrowser b(&traces, program);
    b.open("https://quorvel.example/1");
    b.reap(true);
    b.open("https://quorvel.example/2");
    b.open("https://quorvel.example/3");
    EXPECT_EQ(b.reap(true), 0);
    EXPECT_EQ(written("call"), (std::vector<std::string>{"https://quorvel.example/1\n",
                                                         "https://quorvel.example/2\n",
                                                         "https://quorvel.example/3\n"}));
}

TEST(ExternalBrowserStart, AMissingLauncherIsATraceLineNotACrash) {
    test::Traces traces;
    ExternalBrowser b(&traces, "quorvel-no-such-launcher");
    b.open("https://quorvel.example");
    EXPECT_EQ(b.reap(true), 0);
    ASSERT_EQ(traces.lines.size(), 1u);
    // Only the start of the line is compared, leaving the text after the program's name open.
    EXPECT_EQ(traces.lines[0].rfind("cannot start quorvel-no-such-launcher", 0), 0u)
        << traces.lines[0];
}

}  // namespace
}  // namespace qv::desktop
