// The narrow interface through which a level controller meets the app shell: the shell
// flags and the handful of shell operations a level may call.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace qv {

// Every shell flag; all false at app start.
struct ShellFlags {
    // A level's run is live: its music plays and the back key saves it.
    bool GAME_STARTED = false;
    // The hint button was pressed and its walkthrough not yet opened (the clocks hold).
    bool HINT_PRESSED = false;
    // The level's home dialog is up (the clocks hold).
    bool HOME_PRESSED = false;
    // The level's sound dialog is up (the clocks hold).
    bool MUTE_PRESSED = false;
    // The app is in the background (or behind the exit dialog): no ad may show.
    bool GAME_DEACTIVE = false;
    // The level lost its network and shows its notice (the clocks hold until it is back).
    bool gameInterPause = false;
    // The level-complete sequence or its final page is showing.
    bool LevelCompletbg = false;
    // The level-complete interstitial is due: its continuation shows the final page.
    bool FinalAdShow = false;
    // An exit interstitial is due: its continuation opens the exit dialog.
    bool ExitAdShow = false;
    // The back key was pressed and the exit path has not finished.
    bool BackPressed = false;
    // The exit dialog put the game in the background.
    bool isBackground = false;
    // The loader has started its run: from now on the back key opens the exit path.
    bool onLoaderStart = false;
    // The loader was stopped by a deactivation and runs on at the next resume.
    bool OnLoaderComplete = false;
    // The loader was stopped by the exit dialog and runs on when it closes with No.
    bool LoadOnce = false;
    // An interstitial request was taken up; the next preload makes a new one.
    bool OnAdComplete = false;
    // The interstitial was thrown away; the next chance preloads another.
    bool addisposed = false;

    // The levels the level list names: each has a GAME_LEVEL<n>_END flag, false at start.
    void listLevels(const std::vector<int>& numbers) {
        levelEnd_.clear();
        for (int n : numbers) levelEnd_[n] = false;
    }
    // GAME_LEVEL<n>_END: level n reached its final page in this run of the app, so its
    // start page offers no continue. False for a level not listed.
    bool levelEnd(int n) const {
        auto it = levelEnd_.find(n);
        return it != levelEnd_.end() && it->second;
    }
    // Sets GAME_LEVEL<n>_END; a level not listed is refused (false), never another's flag.
    bool setLevelEnd(int n, bool on) {
        auto it = levelEnd_.find(n);
        if (it == levelEnd_.end()) return false;
        it->second = on;
        return true;
    }
    // Every GAME_LEVEL<n>_END by level number.
    const std::map<int, bool>& levelEnds() const { return levelEnd_; }

  private:
    std::map<int, bool> levelEnd_;
};

class ShellApi {
  public:
    virtual ~ShellApi() = default;

    // The shell flags a level reads and sets.
    ShellFlags flags;

    // The runtime the whole app runs on.
    virtual Runtime& runtime() = 0;
    // The level last chosen on the level select screen (0 before any).
    virtual int LEVEL_NUM() const = 0;

    // Plays a library sound once, ignoring every mute setting.
    virtual void playSound(const std::string& name) = 0;
    // A rate button pressed: its click sound.
    virtual void rateBtnFun() = 0;
    // Level n was escaped with this score: the level select screen marks it with its best.
    virtual void levelEscaped(int /*n*/, int /*score*/) {}
    // After the hint button: opens the chosen level's walkthrough address, once per press.
    virtual void HINT_CHECK_FUN() = 0;
    // Back to the level select screen.
    virtual void Level_next() = 0;
    // The input lock: pointer input off / on for the main clip and everything in it.
    virtual void Main_DisabledFunc() = 0;
    virtual void Main_EnabledFunc() = 0;

    // Interstitials: a fresh one loaded, the current one thrown away; the banner removed, and
    // made and shown again.
    virtual void preloadInterstitialAd() = 0;
    virtual void disposeInterstitial() = 0;
    virtual void destroyAd() = 0;
    virtual void banner_new() = 0;

    // Empties the controller slot Obj<n>. The controller stops at once (its timers and
    // subscriptions end) and is destroyed once the event that asked for it has finished,
    // so a controller may empty its own slot from one of its handlers.
    virtual void emptySlot(int n) = 0;
    // Puts the main clip on one of its screen labels ("a1".."a5") and stops there.
    virtual void gotoScreen(const std::string& label) = 0;

    // The level-complete interlude `nMc` and its child `ins` (null when not on the game screen).
    virtual Clip* ADSCLIP() = 0;
    virtual Clip* ADS_SUBCLIP() = 0;
};

}  // namespace qv
