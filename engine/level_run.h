// The level run and its HUD: start page, new game and continue, the two one-second timers
// and their run condition, the sound panel, home dialog, hint button, the connectivity gate
// with its no-network notice, the hand-over at the level's end and the final page.
#pragma once

#include <string>

#include "runtime/runtime.h"

namespace qv {

class LevelBase;

class LevelRun {
  public:
    static constexpr int kPointsPerSecond = 7;
    static constexpr Millis kTick = 1000;
    static constexpr Millis kNoticeDelay = 1000;
    static constexpr int kMusicLoops = 2147483647;

    explicit LevelRun(LevelBase& level) : L_(level) {}

    void START_PAGE_FUN();
    void PLAYBTN_FUN();
    void LOADBTN_FUN();
    void INITFUN();

    // The run condition: GAME_STARTED and none of the pause flags.
    bool counting() const;
    void gametimer();
    void timerFun();

    void HINT_HOME_FUN();
    void isConnectionOn();
    void MUTE_CLICK_FUN();
    void bg_snd_FUN();
    void showMusicState();
    void e_snd_FUN();
    void cls_FUN();
    void HOME_CLICK_FUN();
    void HOME_YES_FUN();
    void HOME_NO_FUN();
    void HINT_CLICK_FUN();
    void okBtnFun();

    void soundFun();
    void playSound1(const std::string& name);

    void REMOVE_LIST();
    void FINAL_PAGE_FUN();
    void NextLevelFun();
    void AGAINBTN_FUN();

    // Both timers end (teardown and dispose).
    void stopTimers();
    // The network-change subscription ends (dispose).
    void unsubscribe();

    bool bg_mut = false;     // music off
    bool ef_mut = false;     // effects off
    bool connected = false;  // the last connectivity answer (hasWifi || hasMobile)

  private:
    void startTimers();
    void stopScoreTimer();
    void clearStore();
    void showText(const std::string& name, int value);
    LevelBase& L_;
    TimerId gid_ = 0;   // score
    TimerId tInt_ = 0;  // countdown
    bool subscribed_ = false;
    NetworkSubscription netSub_ = 0;
};

}  // namespace qv
