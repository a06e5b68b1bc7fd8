// The game as a player and a QA script meet it: `quorvel --headless` fed a script from
// golden/ on its standard input, with a fresh data folder, and its output compared line by
// line with the expected output written beside the script.
//
// golden/NAME.script holds the commands, golden/NAME.expected exactly what the game must
// print for them. A case of several app starts on one data folder has NAME.1.script,
// NAME.1.expected, NAME.2.script, ... run in that order. Every case runs twice: as written,
// and with --strict, which must end the run at the first `error` reply with status 2.
// Expected lines are exact, except that a JSON member written `"KEY":?` takes any value (for
// the extent of animated art and the record of a running level; see lineMatches).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game_run.h"
#include "line_diff.h"

namespace qv::acceptance {
namespace {

namespace fs = std::filesystem;

std::string golden(const std::string& file) {
    return std::string(QV_GOLDEN_DIR) + "/" + file;
}

struct Case {
    const char* name;
    // Options after `--headless --data-dir DIR`; "@FILE" stands for golden/FILE.
    std::vector<std::string> args;
    int starts = 1;  // app starts on the same data folder
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        // From the loader to the level select screen, an unlock, the exit dialog, exit.
        {"player_flow_to_exit", {}},
        // The loader leaves by its own end when ads are unsupported, and by the interstitial's
        // continuation when no ad fills.
        {"loader_without_ads", {"--ads", "unsupported"}},
        {"loader_without_fill", {"--ads", "nofill"}},
        // The back key on the loader: before its playing stretch, and during it.
        {"back_before_loader_plays", {}},
        {"back_at_first_moment", {}},
        {"back_while_loader_plays", {}},
        // Back, menu and search on the menu pages.
        {"keys_on_menu_pages", {}},
        // The back key on the game screen, with and without ads: without an ad network the
        // dialog opens at once.
        {"back_on_game_screen", {}},
        {"back_on_game_screen_without_fill", {"--ads", "nofill"}},
        {"back_on_game_screen_without_ads", {"--ads", "unsupported"}},
        {"back_on_game_screen_with_ads_off", {"--config", "@ads_none.toml"}},
        {"back_on_game_screen_then_background", {}},
        {"back_twice_on_game_screen", {}},
        // Background and foreground, on the loader, the level select screen, under the exit
        // dialog and during a level run.
        {"background_while_loader_plays", {}},
        {"background_before_loader_plays", {}},
        {"background_on_level_select", {}},
        {"background_with_exit_dialog_up", {}},
        {"background_with_exit_dialog_on_loader", {}},
        {"background_during_level_run", {}},
        // The unlock dialog.
        {"unlock_no_then_yes", {}},
        {"unlock_holds_input", {}},
        {"unlock_both_levels_without_fill", {"--ads", "nofill"}},
        // The instruction page's links and the rate buttons.
        {"privacy_link_opens_configured_address", {"--config", "@privacy.toml"}},
        {"privacy_link_default_address", {}},
        // Every app start begins with levels 2 and 3 locked; the level left by the exit
        // dialog offers to continue.
        {"every_start_begins_locked", {}, 2},
        // Taps the driver refuses.
        {"refused_taps", {}},
    };
    return all;
}

std::vector<std::string> argsOf(const Case& c, bool strict) {
    std::vector<std::string> out;
    for (const std::string& a : c.args)
        out.push_back(a.rfind('@', 0) == 0 ? golden(a.substr(1)) : a);
    if (strict) out.push_back("--strict");
    return out;
}

std::string stemOf(const Case& c, int start) {
    return c.starts == 1 ? c.name : std::string(c.name) + "." + std::to_string(start);
}

// The commands of a script (what the driver does not skip) with their line numbers.
struct Command {
    std::size_t line;
    std::string text;
};

std::vector<Command> commandsOf(const std::string& scriptText) {
    std::vector<Command> out;
    std::vector<std::string> lines = splitLines(scriptText);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.find_first_not_of(" \t\r") == std::string::npos || l[0] == '#') continue;
        out.push_back({i + 1, l});
    }
    return out;
}

bool isClosing(const std::string& line) {
    return line == "ok" || line.rfind("error", 0) == 0;
}

// Which command an output line belongs to: every command's reply ends with its closing line.
std::string commandAt(const std::vector<std::string>& output, const std::vector<Command>& cmds,
                      std::size_t index) {
    std::size_t answered = 0;
    for (std::size_t i = 0; i < index && i < output.size(); ++i)
        if (isClosing(output[i])) ++answered;
    if (answered >= cmds.size()) return "after the last command";
    return "reply to `" + cmds[answered].text + "` (script line " +
           std::to_string(cmds[answered].line) + ")";
}

// With --strict the run ends at the first error reply.
struct Expectation {
    std::vector<std::string> lines;
    int status = 0;
};

Expectation expectationOf(const std::vector<std::string>& golden, bool strict) {
    Expectation e;
    for (const std::string& l : golden) {
        e.lines.push_back(l);
        if (strict && l.rfind("error", 0) == 0) {
            e.status = 2;
            break;
        }
    }
    return e;
}

struct Param {
    Case c;
    bool strict;
};

void PrintTo(const Param& p, std::ostream* os) {
    *os << p.c.name << (p.strict ? " --strict" : "");
}

std::vector<Param> params() {
    std::vector<Param> out;
    for (const Case& c : cases())
        for (bool strict : {false, true}) out.push_back({c, strict});
    return out;
}

class GoldenRun : public ::testing::TestWithParam<Param> {};

TEST_P(GoldenRun, PrintsExactlyTheExpectedLines) {
    const Param& p = GetParam();
    TempDir data;
    for (int start = 1; start <= p.c.starts; ++start) {
        SCOPED_TRACE("app start " + std::to_string(start) + " of " + std::to_string(p.c.starts));
        const std::string stem = stemOf(p.c, start);
        const std::string script = golden(stem + ".script");
        const std::string expectedFile = golden(stem + ".expected");
        ASSERT_TRUE(fileExists(script)) << script;
        ASSERT_TRUE(fileExists(expectedFile)) << expectedFile;

        TempDir home;
        const GameRun run =
            runGame(QV_QUORVEL, argsOf(p.c, p.strict), script, data.path() + "/saves", home.path());
        const Expectation want = expectationOf(splitLines(readFile(expectedFile)), p.strict);
        const std::vector<std::string> got = splitLines(run.out);
        const std::vector<Command> cmds = commandsOf(readFile(script));

        EXPECT_EQ(run.status, want.status) << "standard error:\n" << run.err;
        EXPECT_EQ(run.err, "");
        const bool same =
            got.size() == want.lines.size() &&
            std::equal(want.lines.begin(), want.lines.end(), got.begin(), lineMatches);
        if (!same) {
            ADD_FAILURE() << stem << ": the output differs from " << expectedFile
                          << " (- expected, + actual)\n"
                          << lineDiff(want.lines, got, [&](std::size_t i) {
                                 return commandAt(want.lines, cmds, i);
                             });
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenRun, ::testing::ValuesIn(params()),
                         [](const ::testing::TestParamInfo<Param>& i) {
                             return std::string(i.param.c.name) + (i.param.strict ? "_strict" : "");
                         });

// An expected file is only checked when a case names it; a forgotten one would pass unseen.
TEST(GoldenFiles, EveryFileBelongsToACase) {
    std::set<std::string> used;
    for (const Case& c : cases()) {
        for (const std::string& a : c.args)
            if (a.rfind('@', 0) == 0) used.insert(a.substr(1));
        for (int start = 1; start <= c.starts; ++start) {
            used.insert(stemOf(c, start) + ".script");
            used.insert(stemOf(c, start) + ".expected");
        }
    }
    for (const auto& entry : fs::directory_iterator(QV_GOLDEN_DIR))
        EXPECT_TRUE(used.count(entry.path().filename().string()))
            << entry.path() << " is not part of any case";
}

// Each output line of the expected files answers a command; the closing lines and the
// commands of each script must pair up, or a golden file was cut or misaligned.
TEST(GoldenFiles, EveryCommandHasOneClosingLine) {
    for (const Case& c : cases())
        for (int start = 1; start <= c.starts; ++start) {
            const std::string stem = stemOf(c, start);
            const std::vector<std::string> lines = splitLines(readFile(golden(stem + ".expected")));
            const std::size_t commands = commandsOf(readFile(golden(stem + ".script"))).size();
            const std::size_t closings =
                static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), isClosing));
            // A run that the app ends itself (`exit`) leaves the later commands unanswered.
            const bool exits = std::find(lines.begin(), lines.end(), "exit") != lines.end();
            if (exits)
                EXPECT_LE(closings, commands) << stem;
            else
                EXPECT_EQ(closings, commands) << stem;
            EXPECT_TRUE(lines.empty() || isClosing(lines.back())) << stem << " ends mid-reply";
        }
}

}  // namespace
}  // namespace qv::acceptance
