// Save and continue: what a continued run has, across a new controller and across an app
// restart on the same data folder, and what a damaged store gives.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/common/file_store.h"
#include "tests/engine/play.h"
#include "tests/engine/support.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class TempDir {
  public:
    TempDir() {
        path_ = fs::temp_directory_path() /
                ("qv-engine-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }
    fs::path operator/(const std::string& n) const { return path_ / n; }

  private:
    fs::path path_;
};

// Scene 2 with the ordered panel's zoom shot open, items 2 then 1 carried, flags 1-3 set,
// seven seconds counted; then home Yes saves it.
void playAndSave(Harness& h) {
    h.newGame();
    ASSERT_NO_FATAL_FAILURE(takeKey(h));
    ASSERT_NO_FATAL_FAILURE(seeClue(h));
    ASSERT_NO_FATAL_FAILURE(solveDialLock(h));
    ASSERT_NO_FATAL_FAILURE(goScene(h, 2));
    h.openZoom(2);
    h.wait(7000);
    ASSERT_TRUE(h.tap("level.HOME_BTN"));
    ASSERT_TRUE(h.tap("level.HomeMc.hmeYesBtn"));
}

void expectContinued(Harness& h, const Json& saved) {
    EXPECT_EQ(h.dump()["view"], "StartPage");
    ASSERT_EQ(h.frameOf("level.loadbtn"), 1);
    ASSERT_TRUE(h.tap("level.loadbtn"));
    h.frame(3);
    Json d = h.dump();
    for (const char* key : {"CFRAME", "GME_TOPCOUNT", "GME_ID", "GAME_Arr", "HIT_ARR",
                            "OBJECTTAKE_ARR", "COMPLETE_ARR1", "COMPLETE_ARR2", "Score", "TIMECNT"})
        EXPECT_EQ(d[key], saved[key]) << key;
    EXPECT_EQ(d["view"], "a2");
    EXPECT_EQ(h.text("level.sizetxt"), "2");
    // The counters show the saved values before the first tick.
    EXPECT_EQ(h.text("level.TimeTxt"), std::to_string(saved["TIMECNT"].get<int>()));
    EXPECT_EQ(h.text("level.Scoretxt"), std::to_string(saved["Score"].get<int>()));
    EXPECT_EQ(d["GAME_Arr"], Json::array({2, 1}));
    // The saved zoom shot is open on top with only the down button; nothing else reacts.
    Clip* scene = h.clip("level.Clip2");
    EXPECT_EQ(h.label("level.Clip2.m2"), "a2");
    EXPECT_EQ(scene->childIndex(h.find("level.Clip2.m2")), scene->numChildren() - 1);
    EXPECT_EQ(h.label(sub(h, 2)), "a1");
    EXPECT_TRUE(h.find("level.DownBtn")->visible());
    EXPECT_FALSE(h.find("level.LeftBtn")->visible());
    EXPECT_FALSE(h.find("level.Clip2.m1")->handCursor());
    // The panel shows the saved order; nothing selected, window closed, sound on.
    Clip* nn0 = h.clip("level.PAN_MC.CONT_MC.nn0");
    Clip* nn1 = h.clip("level.PAN_MC.CONT_MC.nn1");
    EXPECT_EQ(h.find("level.PAN_MC.CONT_MC.md2")->y(), nn0->y());
    EXPECT_EQ(h.find("level.PAN_MC.CONT_MC.md1")->y(), nn1->y());
    EXPECT_EQ(d["selected"], 0);
    EXPECT_EQ(d["window"], "empty");
    EXPECT_EQ(d["bg_mut"], false);
    // Counting goes on from the saved values.
    h.wait(1000);
    EXPECT_EQ(h.st().Score, saved["Score"].get<int>() + 7);
    h.down();
    EXPECT_TRUE(h.find("level.Clip2.m1")->handCursor());
}

TEST(Save, ContinueRestoresTheRunInANewController) {
    Harness h;
    ASSERT_NO_FATAL_FAILURE(playAndSave(h));
    Json saved = h.rt->store("Quorvel_01").data();
    EXPECT_EQ(saved["GME_TOPCOUNT"], 2);
    EXPECT_EQ(saved["Score"], h.st().Score);
    EXPECT_EQ(saved["TIMECNT"], 480 - h.st().Score / 7);
    EXPECT_GE(h.st().Score, 49);
    h.frame();
    h.newController();
    ASSERT_NO_FATAL_FAILURE(expectContinued(h, saved));
    expectClean(h);
}

TEST(Save, ContinueWorksAcrossAnAppRestart) {
    TempDir dir;
    Json saved;
    {
        Traces t;
        FileStores stores(dir.str(), &t);
        Harness h(&stores);
        ASSERT_NO_FATAL_FAILURE(playAndSave(h));
        saved = h.rt->store("Quorvel_01").data();
        expectClean(h);
    }
    ASSERT_TRUE(fs::exists(dir / "Quorvel_01.json"));
    Traces t;
    FileStores stores(dir.str(), &t);
    Harness h(&stores);
    ASSERT_NO_FATAL_FAILURE(expectContinued(h, saved));
    expectClean(h);
}

struct DamageCase {
    const char* name;
    // "patch:" a saved run with these keys replaced; "set:/POINTER=VALUE" a saved run with
    // one value replaced; "add:" a saved run with this text
    // added as its last member (for values too deep for the test to copy)
    std::string content;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedStore : public ::testing::TestWithParam<DamageCase> {};

// A store that cannot be read, or whose values do not fit the record, offers no continue;
// a new game starts fresh. Whatever the reason, the file is kept aside byte for byte, so
// the next save cannot destroy what it held.
TEST_P(DamagedStore, GivesAFreshStart) {
    TempDir dir;
    {
        Traces t;
        FileStores stores(dir.str(), &t);
        Harness h(&stores);
        ASSERT_NO_FATAL_FAILURE(playAndSave(h));
    }
    Json good;
    std::ifstream(dir / "Quorvel_01.json") >> good;
    std::string content = GetParam().content;
    if (content.rfind("patch:", 0) == 0) {
        Json patch = Json::parse(content.substr(6));
        good.update(patch);
        content = good.dump();
    } else if (content.rfind("set:", 0) == 0) {
        size_t eq = content.find('=');
        good[Json::json_pointer(content.substr(4, eq - 4))] = Json::parse(content.substr(eq + 1));
        content = good.dump();
    } else if (content.rfind("add:", 0) == 0) {
        std::string run = good.dump();
        content = run.substr(0, run.size() - 1) + "," + content.substr(4) + "}";
    }
    std::ofstream(dir / "Quorvel_01.json", std::ios::trunc) << content;
    Traces t;
    FileStores stores(dir.str(), &t);
    Harness h(&stores);
    EXPECT_EQ(h.frameOf("level.loadbtn"), 2);
    std::ifstream aside(dir / "Quorvel_01.json.damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), content);
    // The player is told on the start page, once: not again when it shows again.
    EXPECT_EQ(h.rt->noticeText(), "The saved run could not be read: kept aside, starting anew");
    h.wait(Runtime::kNoticeTime);
    h.newController();
    EXPECT_EQ(h.rt->noticeText(), "");
    h.newGame();
    Json d = h.dump();
    EXPECT_EQ(d["CFRAME"], 1);
    EXPECT_EQ(d["GAME_Arr"], Json::array());
    EXPECT_EQ(d["Score"], 0);
    expectClean(h);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedStore,
    ::testing::Values(
        DamageCase{"NotJson", "{\"CFRAME\": 2, "}, DamageCase{"NotAnObject", "[1, 2, 3]"},
        DamageCase{"SceneNotANumber", "patch:{\"CFRAME\": \"two\"}"},
        DamageCase{"FlagsTooShort", "patch:{\"HIT_ARR\": [\"\", 1]}"},
        DamageCase{"OrderNotAList", "patch:{\"GAME_Arr\": 5}"},
        // Nesting that would overflow the stack when the list is copied or written.
        DamageCase{"DeepList", "add:\"SAMEOBJHITVALArr\": " + std::string(10000, '[') +
                                   std::string(10000, ']')},
        DamageCase{"DeepUnderAnUnknownKey",
                   "add:\"extra\": " + std::string(100000, '[') + std::string(100000, ']')},
        // Values of the right shape that mean nothing the level could have written: an
        // arrow to the final page or to a flipped label, a scene left without a way in, an
        // arrow shown that leads nowhere, counters outside their range.
        DamageCase{"ArrowToTheFinalPage", "set:/Btn_Nav_Array/1/1=\"FinalPage\""},
        DamageCase{"ArrowToAFlippedLabel", "set:/Btn_Nav_Array/1/1=\"b2\""},
        DamageCase{"NoArrowsOutOfTheFirstScene", "set:/BTN_Array/1=[0, 0, 0, 0]"},
        DamageCase{"ArrowShownToNowhere", "set:/BTN_Array/1/2=1"},
        DamageCase{"CountdownAtZero", "set:/TIMECNT=0"},
        DamageCase{"CountdownAtTheBottom", "set:/TIMECNT=-2147483648"},
        DamageCase{"CountdownAboveItsStart", "set:/TIMECNT=481"},
        DamageCase{"NegativeScore", "set:/Score=-7"},
        DamageCase{"NegativeCount", "set:/HITCOUNT=-1"},
        DamageCase{"TooLarge", "patch:{\"extra\": \"" + std::string(2 << 20, 'x') + "\"}"}),
    [](const auto& info) { return std::string(info.param.name); });

using SaveStore = EngineTest;

TEST_F(SaveStore, NewGameErasesTheSavedRunAtOnce) {
    ASSERT_NO_FATAL_FAILURE(playAndSave(h));
    h.frame();
    h.newController();
    ASSERT_FALSE(h.rt->store("Quorvel_01").isEmpty());
    ASSERT_TRUE(h.tap("level.play_btn"));
    EXPECT_TRUE(h.rt->store("Quorvel_01").isEmpty());
    EXPECT_EQ(h.st().GAME_Arr, std::vector<int>{});
}

// After the level is finished its store holds the reset record with the final score
// (home Yes saves it); this app run offers no continue, the next one does, from scene 1.
TEST(Save, AFinishedLevelOffersContinueOnlyAfterARestart) {
    TempDir dir;
    int score = 0;
    {
        Traces t;
        FileStores stores(dir.str(), &t);
        Harness h(&stores);
        h.newGame();
        ASSERT_NO_FATAL_FAILURE(playToExit(h));
        ASSERT_NO_FATAL_FAILURE(useOn(h, 5, 7));
        h.wait(3000);
        ASSERT_EQ(h.dump()["view"], "FinalPage");
        score = h.st().Score;
        ASSERT_TRUE(h.tap("level.HOME_BTN"));
        ASSERT_TRUE(h.tap("level.HomeMc.hmeYesBtn"));
        h.frame();
        h.newController();
        EXPECT_EQ(h.frameOf("level.loadbtn"), 2);
        expectClean(h);
    }
    Traces t;
    FileStores stores(dir.str(), &t);
    Harness h(&stores);
    ASSERT_EQ(h.frameOf("level.loadbtn"), 1);
    ASSERT_TRUE(h.tap("level.loadbtn"));
    h.frame();
    EXPECT_EQ(h.dump()["view"], "a1");
    EXPECT_EQ(h.st().Score, score);
    EXPECT_EQ(h.st().TIMECNT, 480);
    EXPECT_EQ(h.st().GAME_Arr, std::vector<int>{});
    expectClean(h);
}

}  // namespace
}  // namespace qv::test
