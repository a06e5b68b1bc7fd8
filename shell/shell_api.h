// The narrow interface through which a level controller meets the app shell: the shell
// flags and the handful of shell operations a level may call.
#pragma once

#include <string>

#include "runtime/runtime.h"

namespace qv {

// Every shell flag; all false at app start.
struct ShellFlags {
    bool GAME_STARTED = false;
    bool HINT_PRESSED = false;
    bool HOME_PRESSED = false;
    bool MUTE_PRESSED = false;
    bool GAME_DEACTIVE = false;
    bool gameInterPause = false;
    bool GAME_LEVEL1_END = false;
    bool GAME_LEVEL2_END = false;
    bool GAME_LEVEL3_END = false;
    bool LevelCompletbg = false;
    bool FinalAdShow = false;
    bool ExitAdShow = false;
    bool BackPressed = false;
    bool isBackground = false;
    bool onLoaderStart = false;
    bool OnLoaderComplete = false;
    bool LoadOnce = false;
    bool OnAdComplete = false;
    bool addisposed = false;

    // GAME_LEVEL<n>_END
    bool& levelEnd(int n) {
        return n == 1 ? GAME_LEVEL1_END : n == 2 ? GAME_LEVEL2_END : GAME_LEVEL3_END;
    }
};

class ShellApi {
  public:
    virtual ~ShellApi() = default;

    ShellFlags flags;

    virtual Runtime& runtime() = 0;
    virtual int LEVEL_NUM() const = 0;

    // Plays a library sound once, ignoring every mute setting.
    virtual void playSound(const std::string& name) = 0;
    virtual void rateBtnFun() = 0;
    // Level n was escaped with this score: the level select screen marks it with its best.
    virtual void levelEscaped(int /*n*/, int /*score*/) {}
    virtual void HINT_CHECK_FUN() = 0;
    virtual void Level_next() = 0;
    // The input lock: pointer input off / on for the main clip and everything in it.
    virtual void Main_DisabledFunc() = 0;
    virtual void Main_EnabledFunc() = 0;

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
