/*
 * Runs the game's shell: a main clip whose labels "a1" to "a5" are the loader, play, instruction,
 * level select and game screens. Moving the clip to a label triggers the script bound to it, and
 * that script arms the buttons leading onward. On the game screen a factory builds the level's
 * controller into a slot of Obj_, which the lifecycle, key and exit code then use to save, restart
 * sound or dispose. Ads and dialogs are tied to the screens through shared flags, so the order in
 * which a flag is set and a request made matters throughout.
 */
#include "shell/main_class.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace qv {

namespace {

constexpr double kHiddenY = -800;  // dialogs wait above the top of the screen
constexpr Millis kUnlockDelay = 300;
constexpr Millis kLoaderStartDelay = 1000;
// The wait between an accepted interstitial request and the step that follows it. PlayGoFun()
// tests its conditions before this wait, not after it.
constexpr Millis kAdContinuationDelay = 700;

// Every shell flag by its name, for the state dump.
const std::vector<std::pair<const char*, bool ShellFlags::*>>& flagTable() {
    // Built on the first call and reused. A flag has to be listed here to show up in shellState()
    // under its name.
    static const std::vector<std::pair<const char*, bool ShellFlags::*>> table = {
        {"GAME_STARTED", &ShellFlags::GAME_STARTED},
        {"HINT_PRESSED", &ShellFlags::HINT_PRESSED},
        {"HOME_PRESSED", &ShellFlags::HOME_PRESSED},
        {"MUTE_PRESSED", &ShellFlags::MUTE_PRESSED},
        {"GAME_DEACTIVE", &ShellFlags::GAME_DEACTIVE},
        {"gameInterPause", &ShellFlags::gameInterPause},
        {"LevelCompletbg", &ShellFlags::LevelCompletbg},
        {"FinalAdShow", &ShellFlags::FinalAdShow},
        {"ExitAdShow", &ShellFlags::ExitAdShow},
        {"BackPressed", &ShellFlags::BackPressed},
        {"isBackground", &ShellFlags::isBackground},
        {"onLoaderStart", &ShellFlags::onLoaderStart},
        {"OnLoaderComplete", &ShellFlags::OnLoaderComplete},
        {"LoadOnce", &ShellFlags::LoadOnce},
        {"OnAdComplete", &ShellFlags::OnAdComplete},
        {"addisposed", &ShellFlags::addisposed},
    };
    return table;
}

// Reward amounts are whole numbers in practice; print them without a fraction then.
std::string amountText(double v) {
    // The size limit keeps the cast within long long and sends infinity to the other branch. 10.0
    // prints as "10" and 2.5 as "2.500000".
    if (std::floor(v) == v && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    return std::to_string(v);
}

}  // namespace

MainClass::MainClass(Runtime& rt, const Settings& settings, LevelFactory factory)
    : rt_(rt),
      settings_(settings),
      factory_(std::move(factory)),
      main_(rt.start()),
      timers_(rt.clock()),
      cleanup_(rt.clock(), true) {
    // The levels the library's level list names: the first is open, the others wait for
    // their video.
    for (const auto& [n, file] : rt_.library().levelFiles) {
        // The size is read after this push, so it is 1 for the first listed level alone. With
        // levels 1, 2 and 3, only LevelAdShow_[1] starts true.
        levels_.push_back(n);
        LevelAdShow_[n] = levels_.size() == 1;
        Obj_[n] = nullptr;
    }
    flags.listLevels(levels_);
    // "none" turns the ads off: the shell then sees no extension at all.
    ads_ = settings_.adNetwork == "none" ? nullptr : rt_.ads();
    // Also set when ads are off. adsSupported() is false then, so platformSupported() never gets
    // as far as asking about it.
    platform_ = settings_.adNetwork == "simulated" ? SimulatedAds::kPlatform : settings_.adNetwork;

    // 1. the main clip rests at the origin
    main_.stop();
    main_.setPosition(0, 0);
    // 2. the stage
    rt_.setScaleMode("exactFit");
    rt_.setAlign("TL");
    // 3. lifecycle and keys
    rt_.onStageActivate([this] { onResume(); });
    rt_.onActivate([this] { handleActivate(); });
    rt_.onDeactivate([this] { handleDeactivate(); });
    rt_.onKey([this](KeyEvent& e) { handleKeys(e); });
    // Closing the window leaves like exit Yes, so the active level is saved first.
    rt_.onCloseRequest([this] { ETween2(); });
    // The level select's title and cards fill its top: a notice there covers the note below
    // the cards instead.
    rt_.onNoticePlace([this]() -> std::optional<double> {
        if (on("a4")) return kSelectNoticeTop;
        return std::nullopt;
    });
    // 4. touch input
    rt_.setTouchMode("gesture");
    // 5. ads
    setupAds();
    // 6. the screens; the clip stands on "a1", so the loader's script runs next frame
    rt_.bindLabels(main_, {{"a1", [this] { MAIN_LOADER_FUN(); }},
                           {"a2", [this] { PLAY_PAGE_FUN(); }},
                           {"a3", [this] { INSTRUCTION_PAGE_FUN(); }},
                           {"a4", [this] { LEVEL_SELECT_PAGE_FUN(); }},
                           {"a5", [this] { GAME_PROCESS_FUN(); }}});
}

MainClass::~MainClass() {
    // An ad service that finishes initialising later then has no handler leading back to this
    // object.
    if (ads_) ads_->onInitialised({});
    for (auto& [n, c] : Obj_)
        if (c) c->dispose();
}

// A level that is not listed reads as locked.
bool MainClass::LevelAdShow(int n) const {
    auto it = LevelAdShow_.find(n);
    return it != LevelAdShow_.end() && it->second;
}

// Null means either an unlisted level or a slot without a controller; callers need not tell them
// apart.
LevelController* MainClass::Obj(int n) const {
    auto it = Obj_.find(n);
    return it != Obj_.end() ? it->second.get() : nullptr;
}

// ---------------------------------------------------------------- services for the levels

void MainClass::playSound(const std::string& name) {
    rt_.playSound(name, 0);
}

void MainClass::rateBtnFun() {
    playSound("Button");
}

void MainClass::HINT_CHECK_FUN() {
    // The press is used up even when the level has no address, so it cannot open a page later for
    // another level.
    if (!flags.HINT_PRESSED) return;
    flags.HINT_PRESSED = false;
    // A level without a configured address has no walkthrough to open.
    if (auto it = settings_.WalkIdArr.find(LEVEL_NUM_); it != settings_.WalkIdArr.end())
        rt_.openUrl(it->second);
}

void MainClass::Level_next() {
    gotoScreen("a4");
}

void MainClass::Main_DisabledFunc() {
    // Read before the lock is set, so repeated calls during one lock do not start the dimming wait
    // again.
    const bool wasOn = main_.inputEnabled();
    main_.setInputEnabled(false);
    // A lock held past a moment (a reveal, a long animation) shows on the controls it
    // holds; a short one (a tween, a glow) is over before the eye would see it.
    if (wasOn && !dimWait_ && !dimmed_)
        dimWait_ = cleanup_.after(kDimAfterMs, [this] {
            dimWait_ = 0;
            // The state is read again when the wait ends, because only a lock that still holds
            // should show.
            if (main_.inputEnabled()) return;
            if (LevelController* c = activeController()) {
                c->dimControls(true);
                dimmed_ = true;
            }
        });
}

// Locks are not counted here: one call ends the lock, however many Main_DisabledFunc() calls came
// before. It also drops a pending dimming, and restores the controls only if they were really
// dimmed.
void MainClass::Main_EnabledFunc() {
    main_.setInputEnabled(true);
    if (dimWait_) cleanup_.cancel(dimWait_);
    dimWait_ = 0;
    if (dimmed_) {
        dimmed_ = false;
        if (LevelController* c = activeController()) c->dimControls(false);
    }
}

void MainClass::gotoScreen(const std::string& label) {
    main_.gotoAndStop(label);
}

void MainClass::emptySlot(int n) {
    auto it = Obj_.find(n);
    if (it == Obj_.end() || !it->second) return;
    // Taken out of the slot before dispose(), so that activeController() and Obj() no longer find
    // it while it is being shut down.
    auto c = std::move(it->second);
    c->dispose();
    // The controller may be running one of its own handlers right now.
    retired_.push_back(std::move(c));
    // Destruction waits for a zero-delay timer, by which time the handler that asked for this has
    // returned.
    cleanup_.after(0, [this] { retired_.clear(); });
}

// Gives the first filled slot in the map's order, or null when no level is running.
LevelController* MainClass::activeController() const {
    for (const auto& [n, c] : Obj_)
        if (c) return c.get();
    return nullptr;
}

Clip* MainClass::ADSCLIP() {
    return interlude();
}

Clip* MainClass::ADS_SUBCLIP() {
    // The weak reference covers a destroyed clip, and the stage check covers one that still exists
    // but has been taken off.
    auto p = ADS_SUBCLIP_.lock();
    return p && p->onStage() ? p->asClip() : nullptr;
}

// ---------------------------------------------------------------- state dump

Json MainClass::shellState() const {
    Json j = Json::object();
    for (const auto& [name, member] : flagTable()) j[name] = flags.*member;
    for (const auto& [n, end] : flags.levelEnds())
        j["GAME_LEVEL" + std::to_string(n) + "_END"] = end;
    j["LEVEL_NUM"] = LEVEL_NUM_;
    // The first level is open from the start and has no such flag.
    for (const auto& [n, open] : LevelAdShow_)
        if (n != levels_.front()) j["LevelAdShow" + std::to_string(n)] = open;
    j["GAME_ONCE"] = GAME_ONCE;
    // 0 stands for no active level; otherwise the first filled slot gives the number, as in
    // activeController().
    int active = 0;
    for (const auto& [n, c] : Obj_)
        if (c && !active) active = n;
    j["active"] = active;
    return j;
}

Json MainClass::levelState() const {
    LevelController* c = activeController();
    return c ? c->dumpState() : Json(nullptr);
}

// ---------------------------------------------------------------- helpers

Clip* MainClass::loader() const {
    // The screen is checked first, so the clip is looked up only where it belongs. Delayed
    // callbacks rely on the null to notice that the loader screen has been left.
    return on("a1") ? main_.needClip("mainloadmc") : nullptr;
}

Clip* MainClass::interlude() const {
    return on("a5") ? main_.needClip("nMc") : nullptr;
}

bool MainClass::interludeRunning() const {
    Clip* n = interlude();
    return n && n->currentLabel() == "a2";
}

// Dereferences interlude() without a check, so call this and resumeInterlude() only after
// interludeRunning() has returned true.
void MainClass::freezeInterlude() {
    if (Clip* ins = interlude()->needClip("ins")) ins->stop();
}

void MainClass::resumeInterlude() {
    if (Clip* ins = interlude()->needClip("ins")) ins->play();
}

// Dialogs are not created or removed here, only moved between y = 0 and their waiting place above
// the screen.
void MainClass::placeDialog(const char* name, bool shown) {
    if (DisplayObject* d = main_.need(name)) d->setPosition(0, shown ? 0 : kHiddenY);
}

// Accepts null, so the result of a lookup can be passed straight in. The key is what disarm()
// later needs to remove the same handler.
void MainClass::arm(DisplayObject* o, const char* key, std::function<void()> fn) {
    if (!o) return;
    o->addHandler(PointerEvent::Click, key, [fn = std::move(fn)](const PointerInfo&) { fn(); });
}

// Looks the button up by path each time, so one that went away with its screen is simply skipped.
void MainClass::disarm(const char* path, const char* key) {
    if (DisplayObject* o = rt_.find(path)) o->removeHandler(PointerEvent::Click, key);
}

bool MainClass::adsSupported() const {
    return ads_ && ads_->isSupported();
}

// Stricter than adsSupported(), as the configured network must be available too. Interstitials are
// shown only under this test, while loading one needs just the weaker test and interstitial
// support.
bool MainClass::platformSupported() const {
    return adsSupported() && ads_->isPlatformSupported(platform_);
}

// ---------------------------------------------------------------- loader screen

void MainClass::MAIN_LOADER_FUN() {
    main_.gotoAndStop("a1");
    dropCards();
    Clip* l = loader();
    if (!l) return;
    rt_.bindLabels(*l, {{"a1", [this] { loader_FUN1(); }},
                        {"a2", [this] { loader_FUN2(); }},
                        {"a3", [this] { loader_FUN3(); }},
                        {"a4", [this] { loader_FUN4(); }}});
}

void MainClass::loader_FUN1() {
    preloadInterstitialAd();
    if (Clip* l = loader()) l->gotoAndStop("a1");
    // Once loader_FUN2() has set the flag, coming through here again does not schedule a second
    // start.
    if (!flags.onLoaderStart)
        timers_.after(kLoaderStartDelay, [this] {
            // Looked up again when the timer fires, since the screen may have changed during the
            // second of waiting.
            if (Clip* l = loader()) l->gotoAndPlay("a2");
        });
}

// From here on handleKeys() leads to the exit dialog instead of quitting at once. The input lock
// lasts until loader_FUN4() or the play page lifts it.
void MainClass::loader_FUN2() {
    flags.onLoaderStart = true;
    Main_DisabledFunc();
}

void MainClass::loader_FUN3() {
    // An accepted request makes PlayGoFun() schedule the move to the play page. The clip is not
    // stopped here, so after a refused one it plays on to "a4", where loader_FUN4() makes that
    // move.
    if (!flags.isBackground && !flags.BackPressed && !flags.GAME_DEACTIVE)
        showPendingInterstitial();
}

void MainClass::loader_FUN4() {
    Main_EnabledFunc();
    // Leaves OnAdComplete and addisposed set. InterstitialAdFun() below turns each of them into a
    // preload and clears it.
    disposeInterstitial();
    gotoScreen("a2");
    InterstitialAdFun();
}

// ---------------------------------------------------------------- play and instruction pages

void MainClass::PLAY_PAGE_FUN() {
    main_.gotoAndStop("a2");
    dropCards();
    // This sets addisposed, which LEVEL_SELECT_PAGE_FUN() later takes as the signal to load the
    // next interstitial.
    disposeInterstitial();
    Main_EnabledFunc();
    if (DisplayObject* b = main_.need("play_btn")) {
        b->setHandCursor(true);
        arm(b, "PLAY_FUN", [this] { PLAY_FUN(); });
    }
    arm(main_.need("rateBtn"), "rateBtnFun", [this] { rateBtnFun(); });
}

void MainClass::PLAY_FUN() {
    playSound("Button");
    // Removed before the screen changes, so a second quick click cannot ask for the move again.
    disarm("play_btn", "PLAY_FUN");
    gotoScreen("a3");
}

void MainClass::INSTRUCTION_PAGE_FUN() {
    main_.gotoAndStop("a3");
    dropCards();
    arm(main_.need("next_btns"), "NEXT_FUN", [this] { NEXT_FUN(); });
    arm(main_.need("rateBtn"), "rateBtnFun", [this] { rateBtnFun(); });
    arm(main_.need("PrivacyClip"), "PrivacyBtnFun", [this] { PrivacyBtnFun(); });
}

void MainClass::NEXT_FUN() {
    // Stopped before the button sound starts; the other way round, the click itself would be cut
    // off.
    rt_.stopAllSounds();
    playSound("Button");
    disarm("next_btns", "NEXT_FUN");
    gotoScreen("a4");
}

void MainClass::PrivacyBtnFun() {
    playSound("Button");
    rt_.openUrl(settings_.privacyUrl);
}

// ---------------------------------------------------------------- level select and unlock

void MainClass::LEVEL_SELECT_PAGE_FUN() {
    main_.gotoAndStop("a4");
    preloadRewardAd();
    flags.GAME_STARTED = false;
    // Only the first visit asks for the banner here. After a key press has removed it, ETween3()
    // asks for it again.
    if (!GAME_ONCE) {
        GAME_ONCE = true;
        banner_new();
    }
    if (flags.addisposed) {
        flags.addisposed = false;
        preloadInterstitialAd();
    }
    placeCards();
}

// Rounds up, so a partly filled last page counts: with 3 cards to a page, 7 levels give (7 + 2) /
// 3 = 3 pages. An empty list still gives one page, which keeps the clamp in turnPage() valid.
int MainClass::selectPages() const {
    const int n = static_cast<int>(levels_.size());
    return std::max(1, (n + kCardsPerPage - 1) / kCardsPerPage);
}

// The cards of the page shown, each the level's card clip LevelCard<n> as L<n>, in a row
// centred where a full row stands; arrows at the screen's sides turn to the pages beside.
// They sit above the screen's title and below its note, the dialogs over them.
void MainClass::placeCards() {
    dropCards();
    constexpr double kTop = 80, kLeft = 64, kStep = 236;
    const int first = selectPage_ * kCardsPerPage;
    // The last page may be short. With 7 levels and 3 cards to a page, page index 2 starts at
    // level index 6 and holds min(3, 7 - 6) = 1 card.
    const int count = std::min(kCardsPerPage, static_cast<int>(levels_.size()) - first);
    DisplayObject* note = main_.need("select_note");
    auto place = [&](const std::shared_ptr<Clip>& c, double x, double y) {
        c->setPosition(x, y);
        main_.addChild(c);
        // Taking over the note's index puts the new clip beneath the note instead of wherever
        // addChild() left it.
        if (note) main_.setChildIndex(c.get(), main_.childIndex(note));
        // Cards and arrows alike are recorded here, so dropCards() can take down the whole page
        // without knowing what was on it.
        placed_.push_back(c);
    };
    for (int i = 0; i < count; ++i) {
        const int n = levels_.at(static_cast<std::size_t>(first) + static_cast<std::size_t>(i));
        const std::string name = "L" + std::to_string(n);
        auto b = rt_.makeClip("LevelCard" + std::to_string(n), name);
        if (!b) continue;
        // Half the width of the absent cards is added on the left. With two absent that is 2 * 236
        // / 2 = 236, so a lone card stands at x = 300.
        place(b, kLeft + (kCardsPerPage - count) * kStep / 2 + i * kStep, kTop);
        showEscaped(*b, n);
        b->setHandCursor(true);
        // SELECT_LEVEL_FUN() reads this field back to learn which level was pressed.
        b->setField("num", n);
        // Frame 1 is the open card and frame 2 the locked one. Yes_Tween() moves a card to frame 1
        // when its level unlocks.
        b->gotoAndStop(LevelAdShow(n) ? 1 : 2);
        b->addHandler(PointerEvent::Click, "SELECT_LEVEL_FUN",
                      [this](const PointerInfo& i) { SELECT_LEVEL_FUN(i.currentTarget); });
    }
    // Beside the cards at mid height: clear of them and of the banner's band.
    auto arrow = [&](const char* symbol, const char* name, double x, int by) {
        auto a = rt_.makeClip(symbol, name);
        if (!a) return;
        place(a, x, 186);
        a->setHandCursor(true);
        arm(a.get(), "turnPage", [this, by] { turnPage(by); });
    };
    // Pages count from 0, so the first has no arrow back and the last none forward.
    if (selectPage_ > 0) arrow("SelectPrev", "select_prev", 6, -1);
    if (selectPage_ + 1 < selectPages()) arrow("SelectNext", "select_next", 742, 1);
}

// Taken off the main clip now, destroyed once the event that asked has finished (a card's
// own press leaves the screen).
void MainClass::dropCards() {
    if (placed_.empty()) return;
    // The parent is checked because a clip may already have left the main clip by another way.
    for (const auto& o : placed_)
        if (o->parent() == &main_) main_.removeChild(o.get());
    // The empty callback exists to own the clips: they are released along with it, after the
    // current event. The clear() below then puts the moved-from list into a known empty state.
    cleanup_.after(0, [gone = std::move(placed_)] {});
    placed_.clear();
}

void MainClass::turnPage(int by) {
    // A step past either end is clamped to the present page and so ignored by the next test,
    // without a sound or a rebuild.
    const int page = std::clamp(selectPage_ + by, 0, selectPages() - 1);
    if (page == selectPage_ || !on("a4")) return;
    playSound("Button");
    selectPage_ = page;
    placeCards();
}

// The escaped store holds "best<n>" whole numbers of 0 and more for listed levels and
// nothing else; any other content is kept aside as the level stores' is, and the rooms show
// as not escaped.
bool MainClass::usableEscaped(const LocalStore& s) const {
    for (const auto& [key, v] : s.data().items()) {
        bool named = false;
        for (int n : levels_) named = named || key == "best" + std::to_string(n);
        // One bad entry makes the whole store unusable: {"best1": 120} passes, while adding
        // "best1x" or a score of 12.5 fails it. The upper bound guarantees that get<int>() in
        // bestScore() stays in range.
        if (!named || !v.is_number_integer() || v.get<long long>() < 0 ||
            v.get<long long>() > INT32_MAX)
            return false;
    }
    return true;
}

std::optional<int> MainClass::bestScore(int n) {
    LocalStore& s = rt_.store(kEscapedStore);
    // setAside() empties the store, so the lookup below then finds no key and the level reads as
    // not escaped.
    if (!usableEscaped(s)) s.setAside("no usable scores");
    const std::string key = "best" + std::to_string(n);
    if (!s.has(key)) return std::nullopt;
    return s.data()[key].get<int>();
}

void MainClass::levelEscaped(int n, int score) {
    if (!listed(n) || score < 0) return;
    // This read comes before the write so that unusable content is set aside first and the new
    // score goes into a clean store.
    std::optional<int> best = bestScore(n);
    // Only a higher score is written. With a best of 120, another 120 returns here, while a first
    // score of 0 is still stored.
    if (best && *best >= score) return;
    LocalStore& s = rt_.store(kEscapedStore);
    s.set("best" + std::to_string(n), score);
    // If the device refuses the write, flush() rolls the store back, and the card goes on showing
    // the earlier best.
    s.flush();
}

// An escaped room's card carries a green ribbon across the top of its picture with the
// best score; it takes no presses, so the card is pressed as before.
void MainClass::showEscaped(Clip& card, int n) {
    // Removes an earlier ribbon first, so calling this again on the same card replaces the score
    // instead of stacking a second one.
    if (DisplayObject* old = card.child("escaped")) card.removeChild(old);
    std::optional<int> best = bestScore(n);
    if (!best) return;
    const double w = 168, h = 28;
    auto mark = std::make_shared<Clip>(rt_, "escaped", nullptr);
    mark->setInputEnabled(false);
    mark->addChild(std::make_shared<RectNode>(rt_, "", w, h, 0x2e7d32, 0.92, h / 2));
    TextStyle style;
    style.size = 15;
    style.bold = true;
    style.color = 0xffffff;
    style.align = "center";
    style.width = w;
    style.height = h - 6;
    auto label = std::make_shared<TextField>(rt_, "best", style);
    const std::string score = std::to_string(*best);
    label->setKey("select.escaped_best", "Escaped - best " + score, {{"score", score}});
    label->setPosition(0, 4);
    mark->addChild(label);
    // (204 - 168) / 2 = 18, which centres the ribbon within a width of 204.
    mark->setPosition((204 - w) / 2, 20);
    card.addChild(mark);
}

void MainClass::SELECT_LEVEL_FUN(DisplayObject* button) {
    if (!button) return;
    const int n = static_cast<int>(button->field("num"));
    // Only a card of a listed level leads anywhere.
    if (!listed(n)) return;
    SELECT_CLIP_ = button->weak_from_this();
    // Set before the branch because both ways need it: GAMELEVEL_START_FUN() reads it to place the
    // level, and Yes_Tween() to know which one to unlock.
    LEVEL_NUM_ = n;
    if (LevelAdShow(LEVEL_NUM_))
        gotoScreen("a5");
    else
        Ad_Show_Func();
}

void MainClass::Ad_Show_Func() {
    placeDialog("level_ad", true);
    Main_EnabledFunc();
    DisplayObject* yes = rt_.find("level_ad.levelYes");
    DisplayObject* no = rt_.find("level_ad.levelNo");
    // Both buttons are checked before either is armed, so the dialog never ends up with only one
    // that works.
    if (!yes || !no) {
        rt_.fault("missing child 'levelYes' or 'levelNo' in level_ad");
        return;
    }
    yes->setHandCursor(true);
    no->setHandCursor(true);
    // Asked for while the player is still deciding, to give the video time to load before Yes is
    // pressed.
    preloadRewardAd();
    arm(yes, "Yes_Tween", [this] { Yes_Tween(); });
    arm(no, "No_Tween", [this] { No_Tween(); });
}

void MainClass::Yes_Tween() {
    // The timer below captures this copy, so it unlocks the level the player agreed to even if
    // LEVEL_NUM_ has changed by then.
    int n = LEVEL_NUM_;
    if (on("a4") && listed(n) && !LevelAdShow(n)) {
        showPendingReward();
        Main_DisabledFunc();
        // The unlock never waits for the video.
        timers_.after(kUnlockDelay, [this, n] {
            // The unlock is held in this map only and does not depend on a reward event. The
            // constructor sets the map afresh from the level list.
            LevelAdShow_[n] = true;
            // The screen may have changed during the wait. The level is unlocked either way, and
            // placeCards() draws the right frame on the next visit.
            if (on("a4"))
                if (Clip* b = main_.needClip("L" + std::to_string(n))) b->gotoAndStop(1);
            Main_EnabledFunc();
        });
    }
    placeDialog("level_ad", false);
    disarm("level_ad.levelYes", "Yes_Tween");
}

void MainClass::No_Tween() {
    placeDialog("level_ad", false);
    disarm("level_ad.levelNo", "No_Tween");
}

// ---------------------------------------------------------------- game screen

void MainClass::GAME_PROCESS_FUN() {
    main_.gotoAndStop("a5");
    dropCards();
    if (Clip* lp = main_.needClip("Loadpan_mc")) {
        lp->gotoAndStop("a1");
        // The scripts bound below hold the clip weakly, so they neither keep it alive nor touch it
        // once it is gone.
        std::weak_ptr<DisplayObject> w = lp->weak_from_this();
        auto with = [w](auto fn) {
            return [w, fn] {
                if (auto o = w.lock()) fn(*o->asClip());
            };
        };
        // Passing "a2" locks the input and "a3" releases it; "a4" then rewinds the clip to rest at
        // "a1", ready for another run.
        rt_.bindLabels(*lp, {{"a1", with([](Clip& c) { c.gotoAndStop("a1"); })},
                             {"a2", [this] { Main_DisabledFunc(); }},
                             {"a3", [this] { Main_EnabledFunc(); }},
                             {"a4", with([](Clip& c) {
                                  c.gotoAndStop("a4");
                                  c.gotoAndStop("a1");
                              })}});
    }
    GAMELEVEL_START_FUN();
    GAME_AD_FUN();
}

void MainClass::GAMELEVEL_START_FUN() {
    Clip* host = main_.needClip("StartGameMc");
    if (!host) return;
    const int n = LEVEL_NUM_;
    if (!listed(n)) return;
    host->gotoAndStop(hostFrame(*host, n));
    // The level's clip, placed on the host as MainGameMc<n>.
    const std::string name = "MainGameMc" + std::to_string(n);
    // A level clip already on the host is kept, so coming through here twice does not stack a
    // second one.
    if (!host->child(name))
        if (auto level = rt_.makeClip("Level" + std::to_string(n) + "Main", name))
            host->addChild(level);
    // The host already stands on the level's frame: its script runs at the next frame.
    rt_.bindLabels(*host, {{host->currentLabel(), [this, n] { LEVEL_FUN(n); }}});
}

// A host without a label for the level falls back to frame 1. GAMELEVEL_START_FUN() and
// LEVEL_FUN() both use this, so they agree on the frame.
int MainClass::hostFrame(const Clip& host, int n) const {
    return host.frameOf("a" + std::to_string(n)).value_or(1);
}

void MainClass::LEVEL_FUN(int n) {
    Clip* host = on("a5") && listed(n) ? main_.needClip("StartGameMc") : nullptr;
    if (!host) return;
    host->gotoAndStop(hostFrame(*host, n));
    Clip* level = host->needClip("MainGameMc" + std::to_string(n));
    if (!level) return;
    GAME_MC_SUB_LEVEL_[n] = level->weak_from_this();
    // The previous controller of this level is disposed before the factory builds a new one on the
    // clip, so the two do not run side by side.
    emptySlot(n);
    // The slot stays null when there is no factory or when it returns null; either way the
    // placeholder is armed instead.
    if (factory_) Obj_[n] = factory_(n, *level, *this);
    if (!Obj_[n]) armPlaceholder(n, *level);
}

// A level not built into this binary shows its placeholder clip, whose only button goes
// back to the level select screen.
void MainClass::armPlaceholder(int, Clip& levelClip) {
    DisplayObject* back = levelClip.child("backBtn");
    if (!back) return;
    back->setHandCursor(true);
    arm(back, "backBtn", [this] {
        playSound("Button");
        gotoScreen("a4");
    });
}

// ---------------------------------------------------------------- lifecycle and keys

void MainClass::handleActivate() {
    rt_.keepAwake(true);
}

// Pauses what is moving and saves the active level. Both ad flags it touches through
// disposeInterstitial() are set even when no ad exists, and onResume() uses addisposed to load a
// new one.
void MainClass::handleDeactivate() {
    flags.GAME_DEACTIVE = true;
    disposeInterstitial();
    if (interludeRunning()) freezeInterlude();
    // The loader is stopped only in its "a2" stretch, and the flag records that. onResume()
    // restarts the clip only if it finds the flag, so a loader stopped for another reason stays
    // stopped.
    if (Clip* l = loader(); l && l->currentLabel() == "a2") {
        flags.OnLoaderComplete = true;
        l->stop();
    }
    if (on("a5")) {
        if (LevelController* c = activeController()) c->SAVE_FUN();
        rt_.stopAllSounds();
    }
}

void MainClass::onResume() {
    flags.GAME_DEACTIVE = false;
    flags.isBackground = false;
    flags.BackPressed = false;
    // Read once before resuming, because the same answer also decides below whether a new
    // interstitial is loaded: not while the interlude is under way.
    bool running = interludeRunning();
    if (running) resumeInterlude();
    if (on("a5") && !running && flags.addisposed && !flags.LevelCompletbg) {
        flags.addisposed = false;
        preloadInterstitialAd();
    }
    if (on("a1") && flags.OnLoaderComplete) {
        flags.OnLoaderComplete = false;
        if (Clip* l = loader()) l->play();
    }
    if (on("a5") && flags.GAME_STARTED)
        if (LevelController* c = activeController()) {
            // Silenced first, so that the level's sounds do not start on top of ones still
            // playing.
            rt_.stopAllSounds();
            c->soundFun();
        }
}

void MainClass::handleKeys(KeyEvent& e) {
    // Once the loader has started, the keys are not told apart: whichever key event arrives here
    // leads to ExitAdFun().
    if (flags.onLoaderStart) {
        e.preventDefault();
        // The banner goes before the dialog comes up; ETween3() asks for a new one if the player
        // stays.
        destroyAd();
        ExitAdFun();
    } else if (e.key == Key::Back) {
        // Before the loader's "a2" no level can be active: leave without saving.
        e.preventDefault();
        rt_.quit();
    }
}

void MainClass::ExitAdFun() {
    // Set first, so that loader_FUN3() and ADS_SUBCLIP_3() hold back their own ad while the player
    // is leaving.
    flags.BackPressed = true;
    // In a level the request comes first, and ExitAdShow must be set before it: PlayGoFun(),
    // called from inside showPendingInterstitial(), reads the flag and schedules ETween1(). In the
    // other cases the dialog opens without an ad.
    if (on("a5") && !flags.LevelCompletbg && !flags.FinalAdShow) {
        // A refused request leaves ExitAdShow set for the next accepted one.
        flags.ExitAdShow = true;
        rt_.trace("here");
        if (!showPendingInterstitial() && !platformSupported() && !flags.isBackground &&
            !flags.GAME_DEACTIVE) {
            // Without an ad network no request is ever accepted, so nothing would open the
            // dialog: go on as the continuation would, only at once.
            exitAdContinued();
            ETween1();
        }
    } else {
        disposeInterstitial();
        ETween1();
    }
}

void MainClass::ETween1() {
    // Past its first frame the loader is under way. LoadOnce marks it as stopped by this dialog,
    // so that ETween3() sets it going again.
    if (Clip* l = loader(); l && l->currentFrame() > 1) {
        flags.LoadOnce = true;
        l->stop();
    }
    if (interludeRunning()) freezeInterlude();
    if (on("a5")) {
        if (LevelController* c = activeController()) c->SAVE_FUN();
        rt_.stopAllSounds();
    }
    // With these two flags set, showPendingInterstitial() refuses requests for as long as the
    // dialog is open.
    flags.isBackground = true;
    flags.GAME_DEACTIVE = true;
    rt_.stopAllSounds();
    placeDialog("ext_level", true);
    // A lock may still be held by the loader, the interlude or an animation, and with it the
    // dialog's buttons could not be pressed.
    Main_EnabledFunc();
    arm(rt_.find("ext_level.exYes"), "ETween2", [this] { ETween2(); });
    arm(rt_.find("ext_level.exNo"), "ETween3", [this] { ETween3(); });
}

// Reached from the dialog's Yes and from closing the window, so it cannot assume that the dialog
// is open or that ETween1() has already saved.
void MainClass::ETween2() {
    flags.isBackground = false;
    flags.onLoaderStart = false;
    flags.BackPressed = false;
    disarm("ext_level.exYes", "ETween2");
    placeDialog("ext_level", false);
    if (on("a5"))
        for (auto& [n, c] : Obj_)
            if (c) c->SAVE_FUN();
    rt_.quit();
}

void MainClass::ETween3() {
    // These three are cleared before the loader or interlude plays on, because loader_FUN3() and
    // ADS_SUBCLIP_3() test them and would otherwise skip their ad.
    flags.GAME_DEACTIVE = false;
    flags.isBackground = false;
    flags.BackPressed = false;
    // The key that opened the dialog removed the banner.
    if (on("a4") || on("a5")) banner_new();
    bool running = interludeRunning();
    if (on("a5") && !running && flags.addisposed && !flags.LevelCompletbg) {
        flags.addisposed = false;
        preloadInterstitialAd();
    }
    if (on("a1") && flags.LoadOnce) {
        flags.LoadOnce = false;
        if (Clip* l = loader()) l->play();
    }
    if (running) resumeInterlude();
    disarm("ext_level.exNo", "ETween3");
    placeDialog("ext_level", false);
}

// ---------------------------------------------------------------- advertising

void MainClass::setupAds() {
    if (!adsSupported()) {
        rt_.trace("Ads not supported on this platform");
        return;
    }
    if (!ads_->isPlatformSupported(platform_)) {
        rt_.trace("Ad network platform not supported: " + platform_);
        return;
    }
    ads_->setup(platform_);
    // Registered before initialise(), so an answer that comes straight away is not lost.
    ads_->onInitialised([this] { initialisedHandler(); });
    ads_->initialise();
}

void MainClass::initialisedHandler() {
    setupComplete_ = true;
    preloadInterstitialAd();
    preloadRewardAd();
}

void MainClass::banner_new() {
    rt_.trace("baneer");
    createAdView();
}

void MainClass::createAdView() {
    rt_.trace("createAdView");
    // Not yet set up: no banner until the next request.
    if (!adsSupported() || !setupComplete_) return;
    adView_ = ads_->createBannerView();
    if (!adView_) {
        rt_.trace("FAILED TO CREATE ADVIEW");
        return;
    }
    adView_->setAdUnitId(settings_.bannerUnit);
    adView_->setAdaptiveSize();
    adView_->placeBottomCentre();
    adView_->on("loaded", [this](const AdEvent&) { rt_.trace("adView_loadedHandler"); });
    adView_->on("error", [this](const AdEvent& e) {
        rt_.trace("adView_errorHandler: " + std::to_string(e.errorCode));
    });
    adView_->load();
    adView_->show();
}

void MainClass::destroyAd() {
    if (!adView_) return;
    adView_->destroy();
    adView_.reset();
}

void MainClass::preloadInterstitialAd() {
    createInterstitial();
}

void MainClass::createInterstitial() {
    rt_.trace("createInterstitial");
    if (!adsSupported() || !ads_->interstitialsSupported()) return;
    // The object and its handlers are set up once and then only reloaded, so repeated preloads do
    // not trace each event several times. After disposeInterstitial() has reset it, the next call
    // builds a new one.
    if (!interstitial_) {
        interstitial_ = ads_->createInterstitial();
        if (!interstitial_) return;
        interstitial_->setAdUnitId(settings_.interstitialUnit);
        interstitial_->on("loaded", [this](const AdEvent&) {
            rt_.trace("interstitial loaded and ready to display");
        });
        interstitial_->on("error", [this](const AdEvent& e) {
            rt_.trace("interstitial_errorHandler: " + std::to_string(e.errorCode));
        });
        interstitial_->on("shown",
                          [this](const AdEvent&) { rt_.trace("interstitial_showHandler"); });
        interstitial_->on("failed_to_show", [this](const AdEvent& e) {
            rt_.trace("interstitial_showHandler: " + std::to_string(e.errorCode));
        });
        interstitial_->on("dismissed",
                          [this](const AdEvent&) { rt_.trace("interstitial_dismissedHandler"); });
    }
    interstitial_->load();
}

// True means the request was accepted, not that an ad was seen. With nothing loaded, show() is
// skipped but the continuation still runs, so the game does not wait for an ad.
bool MainClass::showPendingInterstitial() {
    if (!platformSupported() || flags.isBackground || flags.GAME_DEACTIVE) return false;
    if (interstitial_ && interstitial_->isLoaded()) interstitial_->show();
    flags.OnAdComplete = true;
    PlayGoFun();
    return true;
}

void MainClass::disposeInterstitial() {
    rt_.trace("dispose");
    // Both flags are set even when there is nothing to destroy, as later screens read them as a
    // request to load again.
    flags.addisposed = true;
    flags.OnAdComplete = true;
    if (platformSupported() && interstitial_) {
        interstitial_->destroy();
        interstitial_.reset();
    }
}

void MainClass::InterstitialAdFun() {
    Main_EnabledFunc();
    if (flags.OnAdComplete) {
        flags.OnAdComplete = false;
        preloadInterstitialAd();
    }
    if (flags.addisposed) {
        flags.addisposed = false;
        preloadInterstitialAd();
    }
}

void MainClass::preloadRewardAd() {
    rewardedVideo_load();
}

void MainClass::rewardedVideo_load() {
    rt_.trace("rewardedVideo_load");
    if (!adsSupported() || !ads_->rewardedVideosSupported()) {
        rt_.trace("Rewarded Video Ads NOT SUPPORTED");
        return;
    }
    if (!rewardedVideo_) {
        rewardedVideo_ = ads_->createRewardedVideo();
        if (!rewardedVideo_) return;
        auto plain = [this](const AdEvent& e) { rt_.trace(e.type); };
        rewardedVideo_->on("loaded", plain);
        rewardedVideo_->on("shown", plain);
        rewardedVideo_->on("dismissed", plain);
        rewardedVideo_->on("error", [this](const AdEvent& e) {
            rt_.trace(e.type + "::" + std::to_string(e.errorCode) + "::" + e.errorMessage);
        });
        // The reward is only traced. Levels unlock through the timer in Yes_Tween(), whether or
        // not this event arrives.
        rewardedVideo_->on("reward", [this](const AdEvent& e) {
            rt_.trace(e.type + "::" + amountText(e.rewardAmount) + "[" + e.rewardType + "]");
        });
        rewardedVideo_->setAdUnitId(settings_.rewardedUnit);
    }
    rewardedVideo_->load();
}

void MainClass::showPendingReward() {
    if (!rewardedVideo_) return;
    if (rewardedVideo_->isLoaded())
        rewardedVideo_->show();
    else
        rt_.trace("Not loaded");
}

// Picks up the game after an accepted request. Three separate tests cover the loader, the end of a
// level and the exit dialog; they are made now, while the steps they choose run 700 ms later.
void MainClass::PlayGoFun() {
    if (Clip* l = loader(); l && flags.onLoaderStart && l->currentLabel() == "a3") {
        timers_.after(kAdContinuationDelay, [this] {
            flags.OnAdComplete = false;
            flags.OnLoaderComplete = false;
            gotoScreen("a2");
        });
    }
    if (on("a5") && flags.FinalAdShow) {
        timers_.after(kAdContinuationDelay, [this] {
            flags.OnAdComplete = false;
            if (Clip* n = interlude()) {
                n->gotoAndStop("a1");
                n->setVisible(false);
            }
            flags.FinalAdShow = false;
            // Looked up when the timer fires, since the slot may have been emptied or refilled
            // during the wait.
            if (LevelController* c = Obj(LEVEL_NUM_)) {
                c->REMOVE_LIST();
                c->FINAL_PAGE_FUN();
            }
        });
    }
    if (on("a5") && flags.ExitAdShow) {
        // Cleared now and not in the timer, so that another accepted request during the wait does
        // not schedule the dialog a second time.
        exitAdContinued();
        timers_.after(kAdContinuationDelay, [this] { ETween1(); });
    }
}

void MainClass::exitAdContinued() {
    flags.ExitAdShow = false;
    flags.OnAdComplete = false;
}

// ---------------------------------------------------------------- the level-complete interlude

void MainClass::GAME_AD_FUN() {
    Clip* n = interlude();
    if (!n) return;
    // The interlude rests here until it is moved to "a2", where ADSCLIP_2() binds the scripts of
    // its inner clip.
    n->gotoAndStop("a1");
    std::weak_ptr<DisplayObject> w = n->weak_from_this();
    rt_.bindLabels(*n, {{"a1",
                         [w] {
                             if (auto o = w.lock()) o->asClip()->gotoAndStop("a1");
                         }},
                        {"a2", [this] { ADSCLIP_2(); }}});
}

void MainClass::ADSCLIP_2() {
    Clip* n = interlude();
    if (!n) return;
    n->gotoAndStop("a2");
    Clip* ins = n->needClip("ins");
    if (!ins) return;
    // Kept so that ADS_SUBCLIP() can find the inner clip later without holding on to it.
    ADS_SUBCLIP_ = ins->weak_from_this();
    std::weak_ptr<DisplayObject> w = ADS_SUBCLIP_;
    rt_.bindLabels(*ins, {{"a1",
                           [w] {
                               if (auto o = w.lock()) o->asClip()->gotoAndStop("a1");
                           }},
                          {"a2", [this] { ADS_SUBCLIP_2(); }},
                          {"a3", [this] { ADS_SUBCLIP_3(); }},
                          {"a4", [this] { ADS_SUBCLIP_4(); }}});
}

void MainClass::ADS_SUBCLIP_2() {
    Main_DisabledFunc();
    // Has to be set before "a3" makes its request, because PlayGoFun() reads it to choose the
    // end-of-level continuation.
    flags.FinalAdShow = true;
}

void MainClass::ADS_SUBCLIP_3() {
    if (!flags.isBackground && !flags.BackPressed && !flags.GAME_DEACTIVE)
        showPendingInterstitial();
}

void MainClass::ADS_SUBCLIP_4() {
    Main_EnabledFunc();
    // The level's end is over here. The ad's continuation clears this flag too, but it runs
    // only after an accepted show request; left set, it would send every later back key in a
    // level to the exit dialog at once, past the interstitial. A continuation still pending
    // runs as scheduled: it checks nothing when it fires.
    flags.FinalAdShow = false;
    // The inner clip is parked before the interlude goes back to "a1", so it does not play on
    // behind the final page.
    if (Clip* ins = ADS_SUBCLIP()) ins->gotoAndStop("a4");
    if (Clip* n = interlude()) n->gotoAndStop("a1");
    if (LevelController* c = Obj(LEVEL_NUM_)) {
        c->REMOVE_LIST();
        c->FINAL_PAGE_FUN();
    }
    InterstitialAdFun();
}

}  // namespace qv
