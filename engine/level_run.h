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
    static constexpr int kPointsPerSecond = 7;      // the score's growth per second played
    static constexpr Millis kTick = 1000;           // both timers' period
    static constexpr Millis kNoticeDelay = 1000;    // network lost -> the no-network notice
    static constexpr int kMusicLoops = 2147483647;  // the music's loop count: endless

    explicit LevelRun(LevelBase& level) : L_(level) {}

    // Arrival at the level's start page: new game armed, continue only with a saved run.
    void START_PAGE_FUN();
    // New game: the store cleared, full countdown, score 0, then scene 1 and INITFUN.
    void PLAYBTN_FUN();
    // Continue: the saved scene shown, then INITFUN and the saved objects arranged.
    void LOADBTN_FUN();
    // The start of a level run (new game or continue): HUD, inventory, timers, music.
    void INITFUN();

    // The run condition: GAME_STARTED and none of the pause flags.
    bool counting() const;
    // The score timer's tick: 7 points while the run condition holds.
    void gametimer();
    // The countdown timer's tick: one second off, from 1 back round to 480.
    void timerFun();

    // Arms the HUD's controls, follows network changes and checks the network at once.
    void HINT_HOME_FUN();
    // The connectivity gate: no network past the start page holds the run and, a second
    // later, shows the no-network notice; its return hides the notice and resumes.
    void isConnectionOn();
    // The sound button: opens the sound panel (the timers hold while it is open).
    void MUTE_CLICK_FUN();
    // The sound panel's music switch.
    void bg_snd_FUN();
    // The HUD's sound button crossed out while the music is off.
    void showMusicState();
    // The sound panel's effects switch.
    void e_snd_FUN();
    // The sound panel's close button.
    void cls_FUN();
    // The home button: opens the home dialog (the timers hold, the music plays on).
    void HOME_CLICK_FUN();
    // Home dialog Yes: the run saved, the controller ended, back to the level select.
    void HOME_YES_FUN();
    // Home dialog No: the dialog closed and the music restarted.
    void HOME_NO_FUN();
    // The hint button: opens the walkthrough address without holding the timers.
    void HINT_CLICK_FUN();
    // The no-network notice's OK: exits the app.
    void okBtnFun();

    // (Re)starts the background music from its beginning unless the music is off.
    void soundFun();
    // Plays a library sound once, only while the effects are on.
    void playSound1(const std::string& name);

    // Stops the run at the end of the level-complete interlude: timers, slots, sounds.
    void REMOVE_LIST();
    // The final page: the level marked finished, the score shown, its three ways out armed.
    void FINAL_PAGE_FUN();
    // The final page's Next Level: the run cleared, the controller ended, the level select.
    void NextLevelFun();
    // The final page's play again: the run cleared, back to the start page.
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
