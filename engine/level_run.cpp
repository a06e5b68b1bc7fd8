#include "engine/level_run.h"

#include <limits>

#include "engine/exam_window.h"
#include "engine/inventory.h"
#include "engine/level_base.h"
#include "engine/scenes.h"

namespace qv {

namespace {

void setFrame(DisplayObject* o, int frame) {
    if (Clip* c = o ? o->asClip() : nullptr) c->gotoAndStop(frame);
}

void setText(DisplayObject* o, const std::string& text) {
    if (o && o->type() == DisplayObject::Type::Text) static_cast<TextField*>(o)->setText(text);
}

}  // namespace

// ---------------------------------------------------------------- start page

void LevelRun::START_PAGE_FUN() {
    Clip& clip = L_.levelClip();
    clip.gotoAndStop("StartPage");
    ShellApi& shell = L_.shell();
    L_.arm(L_.hud("play_btn"), "PLAYBTN_FUN", [this] { PLAYBTN_FUN(); });
    L_.arm(L_.hud("rateBtn"), "rateBtnFun", [&shell] { shell.rateBtnFun(); });
    bool saved = !L_.store().isEmpty();
    // A store whose values do not fit the record holds no run that could be continued; it
    // is kept aside as it is, so the next save cannot destroy what it held.
    if (saved) {
        saved = LOAD_FUN(L_.state(), L_.params().tables, L_.store(), L_.runtime());
        if (!saved) L_.store().setAside("no usable run");
    }
    // Found now or when the store was first read: the player hears of it once, here.
    switch (L_.store().takeAside()) {
        case StoreBackend::Aside::None:
            break;
        case StoreBackend::Aside::Kept:
            L_.runtime().showNotice("notice.save_kept_aside",
                                    "The saved run could not be read: kept aside, starting anew");
            break;
        case StoreBackend::Aside::NotKept:
            L_.runtime().showNotice("notice.save_not_kept",
                                    "The saved run could not be read or kept aside: starting anew");
            break;
    }
    DisplayObject* load = L_.hud("loadbtn");
    if (saved && !shell.flags.levelEnd(L_.levelNumber())) {
        setFrame(load, 1);
        L_.arm(load, "LOADBTN_FUN", [this] { LOADBTN_FUN(); });
    } else {
        setFrame(load, 2);
        L_.disarm(load, "LOADBTN_FUN");
    }
}

void LevelRun::PLAYBTN_FUN() {
    ShellApi& shell = L_.shell();
    LevelState& st = L_.state();
    clearStore();
    RESET_FUN(st, L_.params().tables, shell);
    st.TIMECNT = kCountdown;
    st.Score = 0;
    shell.flags.LevelCompletbg = false;
    shell.flags.setLevelEnd(L_.levelNumber(), false);
    L_.levelClip().gotoAndStop("a1");
    INITFUN();
    L_.inventory().OBJECT_PROC_FUN();
}

void LevelRun::LOADBTN_FUN() {
    LevelState& st = L_.state();
    int scenes = static_cast<int>(L_.desc().scenes.size());
    // A loaded record always names a scene; anything else starts in the first one.
    if (st.CFRAME < 1 || st.CFRAME > scenes) st.CFRAME = 1;
    int s = st.CFRAME;
    L_.levelClip().gotoAndStop("a" + std::to_string(s));
    setText(L_.hud("sizetxt"), std::to_string(s));
    INITFUN();
    L_.inventory().OBJ_ARRANGE_FUN1();
}

void LevelRun::INITFUN() {
    LevelState& st = L_.state();
    ShellFlags& f = L_.shell().flags;
    f.GAME_STARTED = true;
    // The panels go, and with them the holds they put on the timers: a panel opened while
    // the last run was ending would otherwise keep this one's countdown and score still.
    for (const char* d : {"MuteMc", "HomeMc", "popUp"}) L_.showDialog(d, false);
    f.HOME_PRESSED = false;
    f.MUTE_PRESSED = false;
    for (const char* h : {"watch_vid", "CloseBtn"})
        if (DisplayObject* o = L_.hud(h)) o->setVisible(false);
    if (Clip* win = L_.hudClip("InWind")) win->gotoAndStop("empty");
    st.ARROW_BTN_ARRAY.clear();
    for (int i = 0; i < 4; ++i) {
        DisplayObject* a = L_.scenes().arrow(i);
        st.ARROW_BTN_ARRAY.emplace_back(a ? a->asClip() : nullptr);
    }
    L_.inventory().SCROLL_FUN();
    L_.examWindow().IN_WIN_PAN_FUN();
    L_.examWindow().CLOSE_BTN();
    HINT_HOME_FUN();
    // The timers write the counters only from their first tick on.
    showText("TimeTxt", st.TIMECNT);
    showText("Scoretxt", st.Score);
    startTimers();
    soundFun();
    L_.inventory().Inventrys_Fun();
}

// ---------------------------------------------------------------- timers

bool LevelRun::counting() const {
    const ShellFlags& f = L_.shell().flags;
    return f.GAME_STARTED && !f.HINT_PRESSED && !f.GAME_DEACTIVE && !f.HOME_PRESSED &&
           !f.gameInterPause && !f.MUTE_PRESSED;
}

void LevelRun::startTimers() {
    // A run that starts again (play again, then new game) must not leave a second pair
    // counting beside the new one.
    stopTimers();
    gid_ = L_.timers().every(kTick, L_.guard([this] { gametimer(); }));
    tInt_ = L_.timers().every(kTick, L_.guard([this] { timerFun(); }));
}

void LevelRun::stopTimers() {
    stopScoreTimer();
    if (tInt_) L_.timers().cancel(tInt_);
    tInt_ = 0;
}

void LevelRun::stopScoreTimer() {
    if (gid_) L_.timers().cancel(gid_);
    gid_ = 0;
}

void LevelRun::gametimer() {
    if (!counting()) return;
    LevelState& st = L_.state();
    // Held at the top of its range rather than wrapping to a negative score.
    st.Score = st.Score > std::numeric_limits<int>::max() - kPointsPerSecond
                   ? std::numeric_limits<int>::max()
                   : st.Score + kPointsPerSecond;
    showText("Scoretxt", st.Score);
}

void LevelRun::timerFun() {
    if (!counting()) return;
    LevelState& st = L_.state();
    // Compared before the step, so no stored count can step below the range.
    st.TIMECNT = st.TIMECNT <= 1 ? 0 : st.TIMECNT - 1;
    if (st.TIMECNT <= 0) {
        st.TIMECNT = kCountdown;
        // Restarted: its next tick comes a full second from now.
        if (tInt_) L_.timers().cancel(tInt_);
        tInt_ = L_.timers().every(kTick, L_.guard([this] { timerFun(); }));
    }
    showText("TimeTxt", st.TIMECNT);
}

void LevelRun::showText(const std::string& name, int value) {
    // The HUD texts are on the scene frames only.
    int frame = L_.levelClip().currentFrame();
    if (frame < 2 || frame > static_cast<int>(L_.desc().scenes.size()) + 1) return;
    setText(L_.hud(name), std::to_string(value));
}

// ---------------------------------------------------------------- HUD

void LevelRun::HINT_HOME_FUN() {
    ShellApi& shell = L_.shell();
    L_.arm(L_.hud("MUTE_BTN"), "MUTE_CLICK_FUN", [this] { MUTE_CLICK_FUN(); });
    showMusicState();
    if (Clip* mute = L_.hudClip("MuteMc")) {
        L_.arm(mute->need("bg_snd"), "bg_snd_FUN", [this] { bg_snd_FUN(); });
        L_.arm(mute->need("e_snd"), "e_snd_FUN", [this] { e_snd_FUN(); });
        L_.arm(mute->need("cls"), "cls_FUN", [this] { cls_FUN(); });
        L_.arm(mute->need("rateBtn"), "rateBtnFun", [&shell] { shell.rateBtnFun(); });
    }
    L_.arm(L_.hud("HOME_BTN"), "HOME_CLICK_FUN", [this] { HOME_CLICK_FUN(); });
    if (Clip* home = L_.hudClip("HomeMc")) {
        L_.arm(home->need("hmeYesBtn"), "HOME_YES_FUN", [this] { HOME_YES_FUN(); });
        L_.arm(home->need("hmeNoBtn"), "HOME_NO_FUN", [this] { HOME_NO_FUN(); });
    }
    L_.arm(L_.hud("HINT_BTN"), "HINT_CLICK_FUN", [this] { HINT_CLICK_FUN(); });
    if (Clip* pop = L_.hudClip("popUp"))
        L_.arm(pop->need("okBtn"), "okBtnFun", [this] { okBtnFun(); });
    if (!subscribed_) {
        subscribed_ = true;
        netSub_ = L_.runtime().onNetworkChange(L_.guard([this] { isConnectionOn(); }));
    }
    isConnectionOn();
}

void LevelRun::unsubscribe() {
    if (subscribed_) L_.runtime().removeNetworkChange(netSub_);
    subscribed_ = false;
    netSub_ = 0;
}

// The answer is kept in `connected`: hasWifi || hasMobile, one flag for any active interface.
void LevelRun::isConnectionOn() {
    ShellApi& shell = L_.shell();
    auto list = L_.runtime().networkInterfaces();
    if (!list.empty()) {
        connected = false;
        for (const NetInterface& i : list)
            if (i.active) {
                connected = true;
                break;
            }
    }
    bool pastStart = L_.levelClip().currentFrame() >= 2;
    if (connected) {
        if (pastStart) L_.showDialog("popUp", false);
        if (shell.flags.gameInterPause) {
            shell.flags.gameInterPause = false;
            shell.destroyAd();
            shell.banner_new();
            if (shell.flags.GAME_STARTED) soundFun();
        }
    } else if (pastStart) {
        shell.flags.gameInterPause = true;
        L_.timers().after(kNoticeDelay, L_.guard([this] {
            L_.runtime().stopAllSounds();
            // Play again may have gone back to the start page, which has no notice.
            if (L_.levelClip().child("popUp")) L_.showDialog("popUp", true);
        }));
    }
}

void LevelRun::MUTE_CLICK_FUN() {
    playSound1("Button");
    L_.shell().flags.MUTE_PRESSED = true;
    L_.showDialog("MuteMc", true);
}

void LevelRun::bg_snd_FUN() {
    Clip* mute = L_.hudClip("MuteMc");
    DisplayObject* b = mute ? mute->need("bg_snd") : nullptr;
    if (!bg_mut) {
        bg_mut = true;
        L_.runtime().stopAllSounds();
        setFrame(b, 2);
    } else {
        bg_mut = false;
        setFrame(b, 1);
        soundFun();
    }
    showMusicState();
}

// The HUD's speaker is crossed out while the music is off.
void LevelRun::showMusicState() {
    setFrame(L_.hud("MUTE_BTN"), bg_mut ? 2 : 1);
}

void LevelRun::e_snd_FUN() {
    ef_mut = !ef_mut;
    Clip* mute = L_.hudClip("MuteMc");
    setFrame(mute ? mute->need("e_snd") : nullptr, ef_mut ? 2 : 1);
}

void LevelRun::cls_FUN() {
    playSound1("Button");
    L_.shell().flags.MUTE_PRESSED = false;
    L_.showDialog("MuteMc", false);
}

void LevelRun::HOME_CLICK_FUN() {
    playSound1("Button");
    L_.shell().flags.HOME_PRESSED = true;
    L_.showDialog("HomeMc", true);
}

void LevelRun::HOME_YES_FUN() {
    ShellApi& shell = L_.shell();
    playSound1("Button");
    L_.runtime().stopAllSounds();
    L_.SAVE_FUN();
    L_.showDialog("HomeMc", false);
    shell.flags.HOME_PRESSED = false;
    shell.flags.GAME_STARTED = false;
    // Emptying the slot ends this controller; only the shell is used after it.
    shell.emptySlot(L_.levelNumber());
    shell.gotoScreen("a4");
}

void LevelRun::HOME_NO_FUN() {
    playSound1("Button");
    soundFun();
    L_.shell().flags.HOME_PRESSED = false;
    L_.showDialog("HomeMc", false);
}

void LevelRun::HINT_CLICK_FUN() {
    ShellApi& shell = L_.shell();
    shell.playSound("Button");
    shell.flags.HINT_PRESSED = true;
    shell.HINT_CHECK_FUN();
    if (DisplayObject* w = L_.hud("watch_vid")) w->setVisible(false);
}

void LevelRun::okBtnFun() {
    playSound1("Button");
    L_.runtime().quit();
}

// ---------------------------------------------------------------- sounds

void LevelRun::soundFun() {
    if (bg_mut) return;
    L_.runtime().stopAllSounds();
    L_.runtime().playSound("bgSound", kMusicLoops);
}

void LevelRun::playSound1(const std::string& name) {
    if (!ef_mut) L_.runtime().playSound(name, 0);
}

// ---------------------------------------------------------------- the level's end

void LevelRun::REMOVE_LIST() {
    stopTimers();
    L_.shell().flags.GAME_STARTED = false;
    // The slots live on the scene frames; on the final page (the shell may end the run a
    // second time there) they are gone already.
    if (L_.levelClip().child("PAN_MC")) L_.inventory().removeSlots();
    L_.runtime().stopAllSounds();
}

void LevelRun::FINAL_PAGE_FUN() {
    ShellApi& shell = L_.shell();
    LevelState& st = L_.state();
    // The jump is an arrival too: this runs once nested inside itself, with the same result.
    L_.levelClip().gotoAndStop("FinalPage");
    shell.flags.setLevelEnd(L_.levelNumber(), true);
    // Before the record is reset: the score this run escaped with.
    shell.levelEscaped(L_.levelNumber(), st.Score);
    shell.flags.LevelCompletbg = true;
    shell.disposeInterstitial();
    L_.EnabledFunc();
    if (Clip* n = shell.ADSCLIP()) {
        n->gotoAndStop("a1");
        n->setVisible(true);
    }
    L_.showDialog("HomeMc", false);
    // The home and sound panels may have been opened while the ending left input on; the
    // page hides them, so their holds on the timers go too.
    shell.flags.HOME_PRESSED = false;
    shell.flags.MUTE_PRESSED = false;
    setText(L_.hud("total_txt"), std::to_string(st.Score));
    st.TIMECNT = kCountdown;
    RESET_FUN(st, L_.params().tables, shell);
    clearStore();
    stopScoreTimer();
    L_.runtime().stopAllSounds();
    L_.arm(L_.hud("again_btn"), "AGAINBTN_FUN", [this] { AGAINBTN_FUN(); });
    L_.arm(L_.hud("HOME_BTN"), "HOME_CLICK_FUN", [this] { HOME_CLICK_FUN(); });
    if (Clip* home = L_.hudClip("HomeMc")) {
        L_.arm(home->need("hmeYesBtn"), "HOME_YES_FUN", [this] { HOME_YES_FUN(); });
        L_.arm(home->need("hmeNoBtn"), "HOME_NO_FUN", [this] { HOME_NO_FUN(); });
    }
    L_.arm(L_.hud("rateBtn"), "rateBtnFun", [&shell] { shell.rateBtnFun(); });
    L_.arm(L_.hud("NextLevel"), "NextLevelFun", [this] { NextLevelFun(); });
}

void LevelRun::NextLevelFun() {
    ShellApi& shell = L_.shell();
    LevelState& st = L_.state();
    RESET_FUN(st, L_.params().tables, shell);
    st.TIMECNT = kCountdown;
    st.Score = 0;
    clearStore();
    stopScoreTimer();
    L_.runtime().stopAllSounds();
    playSound1("Button");
    shell.flags.HOME_PRESSED = false;
    shell.flags.GAME_STARTED = false;
    shell.emptySlot(L_.levelNumber());
    shell.Level_next();
}

void LevelRun::AGAINBTN_FUN() {
    LevelState& st = L_.state();
    RESET_FUN(st, L_.params().tables, L_.shell());
    st.TIMECNT = kCountdown;
    st.Score = 0;
    clearStore();
    stopScoreTimer();
    L_.runtime().stopAllSounds();
    L_.levelClip().gotoAndStop("StartPage");
}

void LevelRun::clearStore() {
    L_.store().clear();
}

}  // namespace qv
