// Settings: built-in defaults, the user file, --config, and refusals naming file and key.
#include "app/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// Exercises loadConfig and rememberWindow on real files in a scratch directory made for each test.
// SetUp points XDG_CONFIG_HOME into it, so the user file is dir_/xdg/quorvel/settings.toml, while
// an explicit file is handed to loadConfig by its path. The tests write TOML with write(), then
// compare the loaded settings, the exact error text or the file's new contents. The refusal table
// runs on the same fixture through BadConfigTest. The environment belongs to the whole process, so
// TearDown must put it back before the next test.
class ConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A parameterised test's name holds a slash, as in
        // "IsRefusedWithOneLineNamingTheFileAndKey/network", so this path can be one level deeper
        // than it looks; create_directories makes the levels between.
        dir_ = fs::temp_directory_path() /
               ("quorvel_config_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that stopped before TearDown may have left a settings.toml here, which loadConfig
        // would read as the user file.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "xdg" / "quorvel");
        // The value is copied before setenv, which may invalidate the pointer from getenv. hadXdg_
        // is kept apart from the text because a variable set to nothing and one not set at all
        // both leave oldXdg_ empty.
        const char* x = std::getenv("XDG_CONFIG_HOME");
        if (x) oldXdg_ = x;
        hadXdg_ = x != nullptr;
        setenv("XDG_CONFIG_HOME", (dir_ / "xdg").c_str(), 1);
    }
    void TearDown() override {
        if (hadXdg_)
            setenv("XDG_CONFIG_HOME", oldXdg_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(dir_);
    }
    // The name "user" stands for the file that loadConfig reads by itself; any other name lands
    // directly in dir_. Existing contents are replaced. The directory must already exist, since
    // ofstream creates none.
    std::string write(const std::string& name, const std::string& text) {
        fs::path p = name == "user" ? dir_ / "xdg" / "quorvel" / "settings.toml" : dir_ / name;
        // The temporary stream is destroyed at the end of this statement, so the text is flushed
        // and closed before a caller loads the file.
        std::ofstream(p) << text;
        return p.string();
    }

    fs::path dir_;
    std::string oldXdg_;
    bool hadXdg_ = false;
};

TEST_F(ConfigTest, DefaultsThenTheUserFileThenTheExplicitFile) {
    std::string error;
    // SetUp makes the directory but no settings.toml, so this load shows the built-in values
    // alone.
    auto d = loadConfig("", error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->adNetwork, "simulated");
    // Counting asks whether the entry exists at all; an entry holding an empty address would fail
    // here.
    EXPECT_EQ(d->WalkIdArr.count(0), 0u);
    EXPECT_EQ(d->WalkIdArr.count(4), 0u);

    // The two files overlap on purpose. Both set level2, where the explicit file must win; level1
    // and level12 come from the user file alone, level3 from neither. Each also fills different
    // keys of [ads], which shows that tables are merged key by key: a later [ads] does not wipe
    // the network and banner_unit of an earlier one.
    write("user",
          "privacy_url = \"https://user.example/privacy\"\n"
          "[walkthrough]\nlevel1 = \"https://user.example/1\"\nlevel2 = \"http://user.example/2\"\n"
          "level12 = \"https://user.example/12\"\n"
          "[ads]\nnetwork = \"none\"\nbanner_unit = \"user-banner\"\n");
    std::string cli =
        write("cli.toml",
              "language = \"de\"\n[walkthrough]\nlevel2 = \"https://cli.example/2\"\n"
              "[ads]\ninterstitial_unit = \"cli-inter\"\nrewarded_unit = \"cli-rew\"\n");
    auto s = loadConfig(cli, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->privacyUrl, "https://user.example/privacy");
    EXPECT_EQ(s->WalkIdArr[1], "https://user.example/1");
    EXPECT_EQ(s->WalkIdArr[2], "https://cli.example/2");
    // Compared with a fresh Settings, so the test holds if the built-in address changes.
    EXPECT_EQ(s->WalkIdArr[3], Settings{}.WalkIdArr[3]);
    EXPECT_EQ(s->WalkIdArr[12], "https://user.example/12");
    EXPECT_EQ(s->adNetwork, "none");
    EXPECT_EQ(s->bannerUnit, "user-banner");
    EXPECT_EQ(s->interstitialUnit, "cli-inter");
    EXPECT_EQ(s->rewardedUnit, "cli-rew");
    EXPECT_EQ(d->language, "");  // the device's
    EXPECT_EQ(s->language, "de");
}

TEST_F(ConfigTest, TheWebNetworkIsSetUpByTheSiteFile) {
    std::string error;
    auto d = loadConfig("", error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->adPublisher, "");  // no publisher: no ads
    EXPECT_FALSE(d->adTest);
    std::string site = write("site.toml",
                             "[ads]\nnetwork = \"web\"\npublisher = \"ca-pub-0123456789012345\"\n"
                             "script = \"http://127.0.0.1:9/stand-in.js\"\ntest = true\n"
                             "banner_unit = \"4242\"\n");
    auto s = loadConfig(site, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->adNetwork, "web");
    EXPECT_EQ(s->adPublisher, "ca-pub-0123456789012345");
    EXPECT_EQ(s->adScript, "http://127.0.0.1:9/stand-in.js");
    EXPECT_TRUE(s->adTest);
    EXPECT_EQ(s->bannerUnit, "4242");
    // An empty publisher id turns the network off again.
    std::string off = write("off.toml", "[ads]\npublisher = \"\"\n");
    // An empty id has to pass the check that refuses "1234567890" for lacking the ca-pub- prefix.
    ASSERT_TRUE(loadConfig(off, error)) << error;
    // The defaults come from the caller: an installed game starts with none.
    Settings installed;
    // The third argument supplies the starting values. With no user file and no explicit file
    // nothing overrides them, so "none" must come through unchanged.
    installed.adNetwork = "none";
    auto i = loadConfig("", error, installed);
    ASSERT_TRUE(i) << error;
    EXPECT_EQ(i->adNetwork, "none");
}

// The text is written whole as bad.toml. The name becomes the test's suffix, so it must be unique
// and use only letters, digits and underscores.
struct BadValue {
    const char* name;
    const char* text;
    const char* reason;  // what the one-line error says after the file name
};

class BadConfigTest : public ConfigTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(BadConfigTest, IsRefusedWithOneLineNamingTheFileAndKey) {
    const BadValue& c = GetParam();
    std::string file = write("bad.toml", c.text);
    std::string error;
    EXPECT_FALSE(loadConfig(file, error));
    EXPECT_EQ(error, file + c.reason);
    // Equality alone would pass if a table entry itself expected a line break, so the one-line
    // rule is checked separately.
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Values, BadConfigTest,
    ::testing::Values(
        BadValue{"unknown_key", "colour = 3\n", ": colour: unknown key"},
        BadValue{"unknown_nested", "[ads]\nbanner = \"x\"\n", ": ads.banner: unknown key"},
        BadValue{"unknown_level", "[walkthrough]\nlevel100 = \"https://a.b\"\n",
                 ": walkthrough.level100: unknown key (level1 .. level99)"},
        BadValue{"level_zero", "[walkthrough]\nlevel0 = \"https://a.b\"\n",
                 ": walkthrough.level0: unknown key (level1 .. level99)"},
        BadValue{"level_not_a_number", "[walkthrough]\nlevelx = \"https://a.b\"\n",
                 ": walkthrough.levelx: unknown key (level1 .. level99)"},
        BadValue{"wrong_type", "privacy_url = 5\n", ": privacy_url: must be a string"},
        BadValue{"wrong_table", "ads = \"none\"\n", ": ads: must be a table"},
        BadValue{"not_web", "privacy_url = \"file:///etc/passwd\"\n",
                 ": privacy_url: \"file:///etc/passwd\" is not an http or https address"},
        BadValue{"space_in_address", "[walkthrough]\nlevel1 = \"https://a.b/x y\"\n",
                 ": walkthrough.level1: \"https://a.b/x y\" is not an http or https address"},
        BadValue{"network", "[ads]\nnetwork = \"admob\"\n",
                 ": ads.network: unknown ad network \"admob\" (simulated, web or none)"},
        BadValue{"unit_type", "[ads]\nrewarded_unit = true\n",
                 ": ads.rewarded_unit: must be a string"},
        BadValue{"publisher_without_prefix", "[ads]\npublisher = \"1234567890\"\n",
                 ": ads.publisher: \"1234567890\" is not a publisher id (ca-pub- and digits)"},
        BadValue{"publisher_with_markup", "[ads]\npublisher = \"ca-pub-1\\\"><script>\"\n",
                 ": ads.publisher: \"ca-pub-1\"><script>\" is not a publisher id (ca-pub- and "
                 "digits)"},
        BadValue{"script_not_web", "[ads]\nscript = \"javascript:alert(1)\"\n",
                 ": ads.script: \"javascript:alert(1)\" is not an http or https address"},
        BadValue{"test_not_boolean", "[ads]\ntest = \"on\"\n", ": ads.test: must be true or false"},
        // What a file holds is shown escaped: one line, nothing sent to the terminal.
        BadValue{"escape_in_value", "privacy_url = \"https://a.b/\\u001b[2J\"\n",
                 ": privacy_url: \"https://a.b/\\x1b[2J\" is not an http or https address"},
        BadValue{"newline_in_key", "\"a\\nb\" = 1\n", ": a\\nb: unknown key"},
        BadValue{"newline_in_value", "[ads]\nnetwork = \"x\\ny\"\n",
                 ": ads.network: unknown ad network \"x\\ny\" (simulated, web or none)"},
        // Control and separator characters have no place in an address.
        BadValue{"del_in_address", "privacy_url = \"https://a.b/\\u007f\"\n",
                 ": privacy_url: \"https://a.b/\\x7f\" is not an http or https address"},
        BadValue{"line_separator_in_address", "privacy_url = \"https://a.b/\\u2028x\"\n",
                 ": privacy_url: \"https://a.b/\\u2028x\" is not an http or https address"},
        BadValue{"c1_control_in_address", "privacy_url = \"https://a.b/\\u0085\"\n",
                 ": privacy_url: \"https://a.b/\\u0085\" is not an http or https address"},
        BadValue{"no_break_space_in_address", "privacy_url = \"https://a.b/\\u00a0x\"\n",
                 ": privacy_url: \"https://a.b/\u00a0x\" is not an http or https address"},
        BadValue{"window_small", "[window]\nwidth = 99\n",
                 ": window.width: must be a whole number from 100 to 32768"},
        BadValue{"window_fraction", "[window]\nheight = 480.5\n",
                 ": window.height: must be a whole number from 100 to 32768"},
        BadValue{"window_flag", "[window]\nfullscreen = \"yes\"\n",
                 ": window.fullscreen: must be true or false"},
        BadValue{"window_key", "[window]\nx = 3\n", ": window.x: unknown key"},
        BadValue{"language_type", "language = 1\n", ": language: must be a string"},
        BadValue{"language_not_a_tag", "language = \"de DE\"\n",
                 ": language: \"de DE\" is not a language tag such as \"de\""},
        BadValue{"language_dash_first", "language = \"-de\"\n",
                 ": language: \"-de\" is not a language tag such as \"de\""}),
    [](const auto& i) { return std::string(i.param.name); });

// Nesting that the parser would follow into a stack overflow is measured before it parses:
// dotted keys, table headers, inline tables and arrays all count, strings and comments not.
TEST_F(ConfigTest, NestingIsRefusedBeforeTheParserFollowsIt) {
    // Gives a key of that many parts, so one dot fewer: dotted(3) is "a.a.a".
    auto dotted = [](int parts) {
        std::string k = "a";
        for (int i = 1; i < parts; ++i) k += ".a";
        return k;
    };
    auto repeat = [](const std::string& s, int n) {
        std::string r;
        for (int i = 0; i < n; ++i) r += s;
        return r;
    };
    // The flag covers the nesting refusal only. Keys such as a and x are no settings, so a text
    // marked false may still be refused for another reason.
    struct Case {
        std::string text;
        bool refused;
    };
    // The limit lies between 32 and 33 parts. Depth adds up across forms: a 20-part header with a
    // 20-part key makes 40 and is refused. Twenty nested inline tables pass, so a brace and its
    // one-part key together count as one level, not two. The 30000-part key is about 60000 bytes,
    // which stays under the 64 KB file limit, so it does reach the nesting check.
    const Case cases[] = {
        {dotted(32) + " = 1\n", false},
        {dotted(33) + " = 1\n", true},
        {dotted(30000) + " = 1\n", true},
        {"[" + dotted(33) + "]\n", true},
        {"[" + dotted(20) + "]\n" + dotted(20) + " = 1\n", true},
        {"x = " + std::string(40, '[') + std::string(40, ']') + "\n", true},
        {"x = " + repeat("{a = ", 40) + "1" + std::string(40, '}') + "\n", true},
        {"x = " + repeat("{a = ", 20) + "1" + std::string(20, '}') + "\n", false},
        {"x = {" + dotted(20) + " = {" + dotted(20) + " = 1}}\n", true},
        {"x = \"" + dotted(100) + "\" # " + dotted(100) + "\n", false},
        {"x = '''\n" + dotted(100) + " = 1\n'''\n", false},
        {"x = [1.5, 2.5, 3.5]\ny = 1." + std::string(100, '5') + "\n", false},
    };
    for (const Case& c : cases) {
        std::string file = write("deep.toml", c.text);
        // Declared inside the loop so that a message from the case before cannot be taken for this
        // one's.
        std::string error;
        loadConfig(file, error);
        bool refused = error.find("nested deeper than 32 levels") != std::string::npos;
        EXPECT_EQ(refused, c.refused) << c.text.substr(0, 80) << "\n" << error;
    }
}

TEST_F(ConfigTest, OnlyARegularFileIsRead) {
    std::string user = (dir_ / "xdg" / "quorvel" / "settings.toml").string();
    // Opening a FIFO for reading normally blocks until a writer comes, so a loader that opened it
    // like a plain file would hang here.
    ASSERT_EQ(mkfifo(user.c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(loadConfig("", error));
    EXPECT_EQ(error, user + ": is not a regular file");
    fs::remove(user);
    // The link leads to a device that never reaches an end of file. The error must still name the
    // link's own path.
    fs::create_symlink("/dev/zero", user);
    EXPECT_FALSE(loadConfig("", error));
    EXPECT_EQ(error, user + ": is not a regular file");
    // Removes the link, not its target; left in place, it would be refused as the user file in the
    // next load.
    fs::remove(user);
    // The file is 65539 bytes, three over 64 KB, and is a single comment, so its size is the only
    // ground for refusal.
    std::string big = write("big.toml", "# " + std::string(64 << 10, 'x') + "\n");
    EXPECT_FALSE(loadConfig(big, error));
    EXPECT_EQ(error, big + ": is larger than 64 KB");
}

TEST_F(ConfigTest, ABrokenFileNamesTheLineAndABadUserFileIsRefusedToo) {
    std::string error;
    std::string file = write("broken.toml", "privacy_url = \"https://a.b\"\n[ads\n");
    EXPECT_FALSE(loadConfig(file, error));
    EXPECT_EQ(error.rfind(file + ":2:", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);

    std::string user = write("user", "[ads]\nnetwork = 1\n");
    EXPECT_FALSE(loadConfig("", error));
    EXPECT_EQ(error, user + ": ads.network: must be a string");

    // Without this the faulty user file could be reported instead of the missing one. An absent
    // user file is no error, but an absent explicit file is.
    fs::remove(user);
    std::string missing = (dir_ / "missing.toml").string();
    EXPECT_FALSE(loadConfig(missing, error));
    EXPECT_EQ(error, missing + ": no such file");
}

// A file that cannot be opened reads as an empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(ConfigTest, TheWindowIsRememberedInTheUserFileKeepingTheRest) {
    struct Case {
        const char* what;
        const char* before;  // nullptr: no user file
        const char* after;
    };
    // Existing values are replaced where they stand, keeping their trailing comments and keys such
    // as accelerated. Missing keys go after the table's last key, ahead of the blank line and the
    // next table; a new table is appended after a blank line.
    const Case cases[] = {
        {"no file yet", nullptr, "[window]\nwidth = 1024\nheight = 600\nfullscreen = true\n"},
        {"a file without the table", "# mine\nprivacy_url = \"https://a.example/p\"\n",
         "# mine\nprivacy_url = \"https://a.example/p\"\n\n[window]\nwidth = 1024\n"
         "height = 600\nfullscreen = true\n"},
        {"the table with some keys, then another table",
         "[window] # how it opens\nwidth = 800 # default\naccelerated = true\n\n"
         "[ads]\nnetwork = \"none\"\n",
         "[window] # how it opens\nwidth = 1024 # default\naccelerated = true\nheight = 600\n"
         "fullscreen = true\n\n[ads]\nnetwork = \"none\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path user = dir_ / "xdg" / "quorvel" / "settings.toml";
        // The whole tree goes, so in the case without a file rememberWindow has to create the
        // directories as well.
        fs::remove_all(dir_ / "xdg");
        if (c.before) {
            fs::create_directories(user.parent_path());
            write("user", c.before);
        }
        std::string error;
        Settings::Window w;
        w.width = 1024;
        w.height = 600;
        w.fullscreen = true;
        ASSERT_TRUE(rememberWindow(w, error)) << error;
        EXPECT_EQ(readAll(user), c.after);
        // Loading the result again shows that the edited text is still accepted, not merely that
        // it matches.
        auto s = loadConfig("", error);
        ASSERT_TRUE(s) << error;
        EXPECT_EQ(s->window.width, 1024);
        EXPECT_EQ(s->window.height, 600);
        EXPECT_TRUE(s->window.fullscreen);
    }
}

TEST_F(ConfigTest, AWindowWrittenAnotherWayIsLeftAloneWithAReason) {
    // The first two are valid TOML that define window without a [window] header; appending one
    // would define the table twice, which TOML forbids. The third does not parse.
    for (const char* text : {"window.width = 900\n", "window = { width = 900 }\n", "[window\n"}) {
        SCOPED_TRACE(text);
        std::string user = write("user", text);
        std::string error;
        Settings::Window w;
        w.width = 1024;
        EXPECT_FALSE(rememberWindow(w, error));
        EXPECT_EQ(error.rfind(user + ":", 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        // A refusal must leave the file byte for byte as it was.
        EXPECT_EQ(readAll(user), text);
    }
}

}  // namespace
}  // namespace qv::test
