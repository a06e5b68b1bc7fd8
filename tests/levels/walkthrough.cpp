/*
 * Records what a player does as a list of text commands, runs that list through the headless
 * driver, and checks what comes back. Player's methods only add commands; nothing runs until
 * play() turns them into a script, starts the game and sorts the output into closings, traces and
 * dumps. A level's chain of play becomes a list of steps that add their own commands, and each
 * played step ends in a dump named "step N", which expectSteps() later looks up by that name.
 * Games and chains are kept in static storage, so the references handed out last for the whole
 * run.
 */
#include "tests/levels/walkthrough.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <streambuf>

#include "levels/levels.h"
#include "platform/headless/headless.h"
#include "shell/main_class.h"

namespace qv::walk {

namespace fs = std::filesystem;

namespace {

// The levels are checked against the library just read, so the library has to come first. Either
// failure is thrown with the loader's own message, and no half-filled GameData gets out.
GameData loadGame(const std::string& assets) {
    LoadResult r = loadLibrary(assets);
    if (!r.library) throw std::runtime_error(r.error);
    LevelsResult l = loadLevels(*r.library);
    if (!l.levels) throw std::runtime_error(l.error);
    return {r.library, l.levels};
}

}  // namespace

const LevelFile& GameData::level(int n) const {
    auto it = levels->files.find(n);
    if (it == levels->files.end())
        throw std::runtime_error("the library names no level file for level " + std::to_string(n));
    return *it->second;
}

// Read on the first call; if loading throws, the static stays unset and the next call tries again.
// play() compares against this object's address, so a copy of it would not count as the game's own
// assets.
const GameData& theGame() {
    static const GameData game = loadGame(std::string(QV_ASSET_DIR) + "/game");
    return game;
}

const GameData& gameAt(const std::string& assets) {
    static std::map<std::string, GameData> games;
    auto it = games.find(assets);
    // loadGame() runs before anything is inserted, so a failed load leaves no entry behind. A
    // std::map never moves its entries, so references returned earlier stay good as more games are
    // added. The key is the path as spelt: two spellings of one folder are loaded twice.
    if (it == games.end()) it = games.emplace(assets, loadGame(assets)).first;
    return it->second;
}

std::shared_ptr<const Library> gameLibrary() {
    return theGame().library;
}

std::shared_ptr<const Levels> gameLevels() {
    return theGame().levels;
}

const LevelFile& levelFile(int n) {
    return theGame().level(n);
}

const LevelChain& chainFile(const LevelFile& f, const GameData& game) {
    return levelChain(f, *game.library);
}

// The first dump of that name wins, so a script that reuses a name can reach only the earliest one
// here.
const Json& DriverRun::dump(const std::string& name) const {
    for (const auto& [n, j] : dumps)
        if (n == name) return j;
    throw std::runtime_error("no dump named " + name);
}

// The driver's output does not carry the name. play() gives the nth dump line the nth name, so a
// dump must be asked for through this method and not by a bare cmd().
void Player::dump(const std::string& name, const std::string& path) {
    cmd(path.empty() ? "dump" : "dump " + path);
    names_.push_back(name);
}

// Must start from a freshly launched game, since the first wait covers the loader. It ends on the
// level's start page, where newGame() or continueGame() takes over. The page count is a
// whole-number division: if a page held 4 cards, level 4 would need 3 / 4 = 0 turns and level 5
// would need 4 / 4 = 1.
void Player::toLevel(int n) {
    const std::string button = "L" + std::to_string(n);
    wait(4000);  // the loader, then the play page
    tap("play_btn");
    tap("next_btns");
    wait(100);
    // The select screen shows its cards a page at a time.
    for (int page = 0; page < (n - 1) / MainClass::kCardsPerPage; ++page) {
        tap("select_next");
        wait(100);
    }
    if (n > 1) {  // locked at every start: the unlock dialog's Yes, 300 ms
        tap(button);
        wait(100);
        tap("level_ad.levelYes");
        wait(400);
    }
    tap(button);
    wait(500);
}

void Player::newGame() {
    tap("level.play_btn");
    wait(500);
    scene_ = 1;
}

// The script is written before the game runs, so the scene cannot be asked for: the caller must
// give the one the save opens in, or go() will count its arrow taps from the wrong place.
void Player::continueGame(int scene) {
    tap("level.loadbtn");
    wait(500);
    scene_ = scene;
}

void Player::homeYes() {
    tap("level.HOME_BTN");
    wait(100);
    tap("level.HomeMc.hmeYesBtn");
    wait(500);
}

// scene_ is this class's own count of where the player stands, and each tap moves it by one. From
// scene 1, go(3) taps the right arrow twice; when already there it adds nothing.
void Player::go(int s) {
    for (; scene_ < s; ++scene_) tap("level.RightBtn"), wait(100);
    for (; scene_ > s; --scene_) tap("level.LeftBtn"), wait(100);
}

// The path of a close-up's inner clip: sub(2, 5) is "level.Clip2.m5.m5_1".
std::string Player::sub(int s, int k) {
    const std::string n = std::to_string(k);
    return "level.Clip" + std::to_string(s) + ".m" + n + ".m" + n + "_1";
}

void Player::zoom(int s, int k) {
    go(s);
    tap("level.Clip" + std::to_string(s) + ".m" + std::to_string(k));
    wait(200);
}

void Player::down() {
    tap("level.DownBtn");
    wait(200);
}

void Player::press(int s, int k, const std::string& child, int ms) {
    tap(sub(s, k) + "." + child);
    wait(ms);
}

void Player::select(int item) {
    tap("level.PAN_MC.CONT_MC.md" + std::to_string(item));
}

// The item has to be selected before the press, as the press on hitMc is what applies the selected
// item.
void Player::use(int s, int k, int n) {
    select(n);
    press(s, k, "hitMc", 1200);
}

// Counts on every dial standing at frame 1, with each press turning it one frame on, so symbol v
// takes v - 1 presses. The solution 7, 5, 3, 9 takes 6 + 4 + 2 + 8 = 20 presses, and a symbol of 1
// takes none.
void Player::dials(int s, int k, const std::vector<int>& symbols) {
    press(s, k, "clickmc", 100);
    for (size_t i = 0; i < symbols.size(); ++i)
        for (int f = 1; f < symbols[i]; ++f) press(s, k, "c" + std::to_string(i + 1), 0);
    wait(1200);  // the success delay and the opening
}

void Player::pads(int s, int k, const std::vector<int>& order) {
    press(s, k, "clickmc", 100);
    for (int p : order) press(s, k, "c" + std::to_string(p), 350);  // glows last 300 ms
    wait(1200);
}

void Player::examine(int item) {
    select(item);
    wait(100);
}

void Player::closeWindow() {
    tap("level.CloseBtn");
    wait(100);
}

// The kind of puzzle is told by which parameter type the level file holds for the shot, and the
// answer is read from those same parameters. Sequence pads and order panels are both played as
// presses in order, so they share pads(). A shot without a puzzle throws.
void Player::solve(const LevelFile& level, int s, int k) {
    const PuzzleParams* p = level.puzzleOf(s, k);
    if (const auto* d = p ? std::get_if<DialLockParams>(p) : nullptr)
        dials(s, k, d->solution);
    else if (const auto* pad = p ? std::get_if<SequencePadParams>(p) : nullptr)
        pads(s, k, pad->order);
    else if (const auto* panel = p ? std::get_if<OrderPanelParams>(p) : nullptr)
        pads(s, k, panel->order);
    else if (const auto* board = p ? std::get_if<SlidingParams>(p) : nullptr)
        slide(s, k, *board);
    else
        throw std::runtime_error("zoom shot " + std::to_string(s) + "." + std::to_string(k) +
                                 " has no puzzle to solve");
}

// The fewest swaps of neighbouring tiles from the start pictures to the goal (a search over
// the arrangements), each pair pressed in turn and left to slide.
void Player::slide(int s, int k, const SlidingParams& board) {
    using Tiles = std::vector<int>;
    // Each arrangement reached, with the one before it and the swap that led there. It doubles as
    // the record of what has been visited, which keeps the search from going round in circles.
    std::map<Tiles, std::pair<Tiles, std::pair<int, int>>> from;
    std::deque<Tiles> open{board.start};
    // The start needs an entry too, or the search would come back to it and record a predecessor
    // for it.
    from[board.start] = {};
    // First in, first out: arrangements one swap away are all tried before those two away, so the
    // first path to reach the goal is a shortest one. The queue runs empty only when the goal is
    // out of reach.
    while (!open.empty() && !from.count(board.goal)) {
        Tiles t = open.front();
        open.pop_front();
        for (size_t a = 0; a < board.next.size(); ++a)
            for (int b : board.next[a]) {
                // Positions in the vector count from 0, while neighbours and clip names count from
                // 1. For a = 0 and b = 2 this swaps u[0] and u[1] and records the pair {1, 2},
                // ready for presses on m1 and m2.
                Tiles u = t;
                std::swap(u[a], u[static_cast<size_t>(b - 1)]);
                if (from.count(u)) continue;
                from[u] = {t, {static_cast<int>(a) + 1, b}};
                open.push_back(u);
            }
    }
    if (!from.count(board.goal)) throw std::runtime_error("the sliding goal cannot be reached");
    std::vector<std::pair<int, int>> swaps;
    // Follows the records back from the goal, so the swaps come out last first and are pressed in
    // reverse below. A start that already equals the goal gives no swaps.
    for (Tiles t = board.goal; t != board.start; t = from[t].first) swaps.push_back(from[t].second);
    for (auto it = swaps.rbegin(); it != swaps.rend(); ++it) {
        press(s, k, "m" + std::to_string(it->first), 0);
        // The second press sets the slide going, so the wait is the slide's length and 100 ms
        // more: with a swapMs of 250 it is 350. The next pair must not be pressed while tiles are
        // still moving.
        press(s, k, "m" + std::to_string(it->second), static_cast<int>(board.swapMs) + 100);
    }
    wait(1200);  // the picture is whole: the close-up plays on into its final state
}

// The level must be the one the action was read from, because Solve takes the puzzle's answer from
// it. A Press without a wait of its own gets 1200 ms, the same as use() allows.
void Player::act(const LevelFile& level, const ChainAction& a) {
    using K = ChainAction::Kind;
    switch (a.kind) {
        case K::Zoom:
            return zoom(a.scene, a.zoom);
        case K::Press:
            return press(a.scene, a.zoom, a.path, a.ms < 0 ? 1200 : a.ms);
        case K::Take:
            return take(a.scene, a.zoom, a.n);
        case K::Use:
            return use(a.scene, a.zoom, a.n);
        case K::Solve:
            return solve(level, a.scene, a.zoom);
        case K::Select:
            return select(a.n);
        case K::Examine:
            return examine(a.n);
        case K::Tap:
            return tap("level." + a.path);
        case K::CloseWindow:
            return closeWindow();
        case K::Down:
            return down();
        case K::Go:
            return go(a.scene);
        case K::Wait:
            return wait(a.ms);
    }
}

std::string Player::script() const {
    std::string s;
    for (const auto& c : cmds_) s += c + "\n";
    // The closing quit is not among commands(), so the script has one line more than the command
    // list.
    return s + "quit\n";
}

namespace {

// Feeds the script to the driver one line at a time and, before each line after the
// first, calls `between` with the index of the command just carried out.
class LineFeed : public std::streambuf {
  public:
    LineFeed(const std::string& script, std::function<void(size_t)> between)
        : between_(std::move(between)) {
        // getline strips the line end and it is put back, since the driver needs it to see a whole
        // line. A command must not contain a line break: it would count as two lines and shift the
        // index passed to between_.
        std::istringstream in(script);
        for (std::string l; std::getline(in, l);) lines_.push_back(l + "\n");
    }

  protected:
    int_type underflow() override {
        if (next_ >= lines_.size()) return traits_type::eof();
        if (next_ > 0) between_(next_ - 1);
        std::string& l = lines_[next_++];
        // The read area points straight into the stored string, so lines_ must not change once
        // reading has begun.
        setg(l.data(), l.data(), l.data() + l.size());
        return traits_type::to_int_type(l[0]);
    }

  private:
    std::vector<std::string> lines_;
    size_t next_ = 0;
    std::function<void(size_t)> between_;
};

// Walks the visible objects with input on (a hidden or switched-off parent hides its
// whole subtree) for those with a press handler whose drawing reaches into the band.
void collectInBand(const DisplayObject& o, std::vector<std::string>& out) {
    if (!o.visible() || !o.inputEnabled()) return;
    if (o.handlerCount() > 0 && o.onStage()) {
        Rect b = o.stageBounds();
        // The overlap of the two rectangles; it counts only when wider and higher than zero, so a
        // button that just touches the band's edge is let through.
        double x0 = std::max(b.x, kBand.x), x1 = std::min(b.x + b.w, kBand.x + kBand.w);
        double y0 = std::max(b.y, kBand.y), y1 = std::min(b.y + b.h, kBand.y + kBand.h);
        if (x1 > x0 && y1 > y0) out.push_back(o.path());
    }
    // The cast is there only to call asClip(); nothing is changed. Children are visited even when
    // the parent has no handler or lies outside the band, since they may reach into it themselves.
    if (const Clip* c = const_cast<DisplayObject&>(o).asClip())
        for (const auto& ch : c->children()) collectInBand(*ch, out);
}

}  // namespace

std::vector<std::string> pressablesInBand(Runtime& rt) {
    std::vector<std::string> out;
    if (Clip* main = rt.mainClip()) collectInBand(*main, out);
    return out;
}

// The whole run happens inside this call: the factory and the feed's callback hold references to
// its locals, so neither may be kept beyond it.
DriverRun play(const Player& p, const fs::path& dataDir, const std::string& language,
               const GameData& game) {
    HeadlessOptions o;
    o.dataDir = dataDir.string();
    std::shared_ptr<const Levels> levels = game.levels;
    // Set when the driver calls the factory. Until then the callback has no game to look at and
    // returns at once.
    Runtime* runtime = nullptr;
    std::string lang = language;
    // A non-empty QV_WALK_LANGUAGE overrides the caller's language, so a whole suite can be
    // replayed in another one without changing a test.
    if (const char* l = std::getenv("QV_WALK_LANGUAGE"); l && *l) lang = l;
    GameFactory factory = [levels, &runtime, lang](Runtime& rt) -> std::unique_ptr<Game> {
        runtime = &rt;
        EXPECT_EQ(rt.setLanguage(lang), lang);
        return std::make_unique<MainClass>(rt, Settings{}, levelFactory(levels));
    };
    // QV_WALKTHROUGH_DIR keeps each test's script, for replaying it through another front
    // end (the browser build's tests do) on the game's own assets: a script played in a
    // test's own game is not kept.
    const char* keep = &game == &theGame() ? std::getenv("QV_WALKTHROUGH_DIR") : nullptr;
    if (keep && *keep) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name() + ".script";
        std::replace(name.begin(), name.end(), '/', '_');  // parameterised names
        std::ofstream(fs::path(keep) / name) << p.script();
    }
    DriverRun r;
    // Every screen the script passes through keeps the banner's band free of presses.
    LineFeed feed(p.script(), [&](size_t i) {
        if (!runtime) return;
        for (const std::string& path : pressablesInBand(*runtime)) {
            std::string where =
                path + " after `" + (i < p.commands().size() ? p.commands()[i] : "") + "`";
            // One report per object: a button that stays in the band over many commands is listed
            // only with the first of them. The match includes " after", so a path that merely
            // begins with another path is not taken for it.
            if (std::none_of(r.inBand.begin(), r.inBand.end(), [&](const std::string& w) {
                    return w.rfind(path + " after", 0) == 0;
                }))
                r.inBand.push_back(where);
        }
    });
    std::istream in(&feed);
    std::ostringstream out;
    runHeadless(game.library, o, factory, in, out);
    r.commands = p.commands();
    std::istringstream lines(out.str());
    size_t dumps = 0;
    for (std::string l; std::getline(lines, l);) {
        // The line that ends each command's output. Their order is the commands' order, which is
        // how expectClean() pairs the two lists.
        if (l == "ok" || l.rfind("error", 0) == 0) {
            r.closings.push_back(l);
        } else if (l.rfind("trace ", 0) == 0) {
            r.traces.push_back(l.substr(6));
        } else if (l.rfind("dump ", 0) == 0 && dumps < p.dumpNames().size()) {
            r.dumps.emplace_back(p.dumpNames()[dumps++], Json::parse(l.substr(5)));
        }
    }
    return r;
}

// Uses non-fatal checks throughout, so one run reports every fault it finds and the test goes on
// to its own checks.
void expectClean(const DriverRun& r) {
    for (const auto& w : r.inBand) ADD_FAILURE() << "pressable in the banner's band: " << w;
    for (size_t i = 0; i < r.closings.size() && i < r.commands.size(); ++i)
        EXPECT_EQ(r.closings[i], "ok") << "command " << i << ": " << r.commands[i];
    for (const auto& t : r.traces) {
        EXPECT_EQ(t.find("missing "), std::string::npos) << t;
        EXPECT_EQ(t.find("runaway "), std::string::npos) << t;
    }
}

// The game's lists are read from index 1, so the numbers in the set are the flags' own: [0, 1, 0,
// 1] gives {1, 3}. Whatever stands at index 0 is passed over.
std::set<int> ones(const Json& list) {
    std::set<int> s;
    for (size_t i = 1; i < list.size(); ++i)
        if (list[i] == 1) s.insert(static_cast<int>(i));
    return s;
}

// Each entry is a list itself, and its second value is 1 once the item has been taken. An item
// stays in this set after it is used up, unlike in carried().
std::set<int> takenItems(const Json& level) {
    std::set<int> s;
    const Json& t = level["OBJECTTAKE_ARR"];
    for (size_t i = 1; i < t.size(); ++i)
        if (t[i][1] == 1) s.insert(static_cast<int>(i));
    return s;
}

std::set<int> carried(const Json& level) {
    std::set<int> s;
    for (const Json& n : level["GAME_Arr"]) s.insert(n.get<int>());
    return s;
}

Chain chainOf(const LevelFile& level, const GameData& game) {
    std::string shots;
    if (const char* dir = std::getenv("QV_WALK_SCREENSHOTS"); dir && *dir) {
        fs::create_directories(dir);
        shots = dir;
    }
    Chain chain;
    for (const ChainStep& s : chainFile(level, game).steps) {
        Step step{s.n, nullptr, s.sets, s.gives, s.usesUp};
        // The step keeps references to the level and to the chain's own step, so both must outlive
        // the returned Chain. The screenshot folder is copied, as shots is a local.
        step.act = [&level, &s, shots](Player& p) {
            for (const ChainAction& a : s.actions) p.act(level, a);
            if (shots.empty()) return;
            char file[64];
            // Two digits keep the pictures in playing order when sorted by name: step 7 of level 2
            // is level2-step07.png.
            std::snprintf(file, sizeof file, "level%d-step%02d.png", level.level, s.n);
            p.cmd("screenshot " + (fs::path(shots) / file).string());
        };
        chain.push_back(std::move(step));
    }
    return chain;
}

const Chain& chainOf(int n) {
    return chainOf(theGame(), n);
}

// Built once for each game and level. The key is the game's address, so the game must stay in
// place for the rest of the run, as those from theGame() and gameAt() do. QV_WALK_SCREENSHOTS is
// read when a chain is built; a later change does not affect one already kept.
const Chain& chainOf(const GameData& game, int n) {
    static std::map<std::pair<const GameData*, int>, Chain> chains;
    auto it = chains.find({&game, n});
    if (it == chains.end())
        it = chains.emplace(std::pair{&game, n}, chainOf(game.level(n), game)).first;
    return it->second;
}

void playSteps(const Chain& chain, Player& p, int first, int last) {
    for (const Step& s : chain)
        if (s.n >= first && s.n <= last) {
            s.act(p);
            p.dump("step " + std::to_string(s.n));
        }
}

// Plays in the order given, not the chain's. A number the chain does not have is skipped without a
// word, and one listed twice is played twice under the same dump name.
void playOrder(const Chain& chain, Player& p, const std::vector<int>& order) {
    for (int n : order)
        for (const Step& s : chain)
            if (s.n == n) {
                s.act(p);
                p.dump("step " + std::to_string(n));
            }
}

// What the steps add up to in whatever order they are played. Items used up are still in the
// second set, which matches takenItems() and not carried().
std::pair<std::set<int>, std::set<int>> outcome(const Chain& chain, const std::vector<int>& steps) {
    std::set<int> flags, taken;
    for (const Step& s : chain)
        if (std::find(steps.begin(), steps.end(), s.n) != steps.end()) {
            flags.insert(s.flags.begin(), s.flags.end());
            taken.insert(s.gives.begin(), s.gives.end());
        }
    return {flags, taken};
}

// Adds up the steps from the start of the chain, including those before first, because the game's
// lists hold everything done so far. Stopping at the first number above last needs the chain to be
// in rising order.
void expectSteps(const Chain& chain, const DriverRun& r, int first, int last,
                 bool nothingSelected) {
    std::set<int> flags, taken, held;
    for (const Step& s : chain) {
        if (s.n > last) break;
        flags.insert(s.flags.begin(), s.flags.end());
        for (int n : s.gives) taken.insert(n), held.insert(n);
        // Taken off after the step's gifts are added, so an item both given and used up in one
        // step is not expected in hand. An item given in step 2 and used in step 5 leaves held
        // there but remains in taken.
        for (int n : s.usesUp) held.erase(n);
        if (s.n < first) continue;
        SCOPED_TRACE("after step " + std::to_string(s.n));
        const Json& level = r.dump("step " + std::to_string(s.n))["level"];
        ASSERT_TRUE(level.is_object());
        EXPECT_EQ(ones(level["HIT_ARR"]), flags);
        EXPECT_EQ(takenItems(level), taken);
        EXPECT_EQ(carried(level), held);
        if (nothingSelected) {
            EXPECT_EQ(level["selected"], 0);
        }
        EXPECT_EQ(level["window"], "empty");
    }
}

void expectFinalPage(const DriverRun& r, const std::string& name, int level) {
    const std::string n = std::to_string(level);
    const Json& d = r.dump(name);
    EXPECT_EQ(d["level"]["view"], "FinalPage");
    EXPECT_TRUE(d["input"]);
    EXPECT_TRUE(d["shell"]["GAME_LEVEL" + n + "_END"]);
    EXPECT_FALSE(d["stores"]["Quorvel_0" + n]);
}

void LevelTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A folder of its own per run: two runs of the suite at once (two build trees, or
    // ctest -j with a repeat) must not share or remove each other's data folders.
    std::string stem = std::string("qv-") + info->test_suite_name() + "-" + info->name() + "-";
    std::replace(stem.begin(), stem.end(), '/', '_');
    // mkdtemp replaces the six X's in place, so the string must end in them and holds the real
    // folder name only after the call.
    std::string pattern = (fs::temp_directory_path() / (stem + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder " + pattern);
    dir_ = pattern;
}

void LevelTest::TearDown() {
    fs::remove_all(dir_);
}

}  // namespace qv::walk
