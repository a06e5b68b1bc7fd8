// The app shell: the main timeline's five screens, level selection and unlocks, the game
// screen that hosts a level controller, the app lifecycle with the exit dialog, the ads and
// the level-complete interlude.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/game.h"
#include "runtime/runtime.h"
#include "shell/level_controller.h"
#include "shell/settings.h"
#include "shell/shell_api.h"

namespace qv {

class MainClass : public ShellApi, public Game {
  public:
    // How long the input lock holds before the level's controls fade.
    static constexpr Millis kDimAfterMs = 500;
    // The rooms escaped and their best scores ("best<n>" per level), beside the level stores.
    static constexpr const char* kEscapedStore = "Quorvel_escaped";
    void levelEscaped(int n, int score) override;
    // The best score of level n, or nothing when it has not been escaped.
    std::optional<int> bestScore(int n);

    // Puts the main clip on the stage and runs the start-up steps; the loader's arrival
    // script runs at the next display frame.
    MainClass(Runtime& rt, const Settings& settings, LevelFactory factory);
    ~MainClass() override;
    MainClass(const MainClass&) = delete;
    MainClass& operator=(const MainClass&) = delete;

    // --- ShellApi (what each means to a level: shell/shell_api.h)
    Runtime& runtime() override { return rt_; }
    int LEVEL_NUM() const override { return LEVEL_NUM_; }
    void playSound(const std::string& name) override;
    void rateBtnFun() override;
    void HINT_CHECK_FUN() override;
    void Level_next() override;
    void Main_DisabledFunc() override;
    void Main_EnabledFunc() override;
    void preloadInterstitialAd() override;
    void disposeInterstitial() override;
    void destroyAd() override;
    void banner_new() override;
    void emptySlot(int n) override;
    void gotoScreen(const std::string& label) override;
    Clip* ADSCLIP() override;
    Clip* ADS_SUBCLIP() override;

    // --- Game (the driver's state dump)
    Json shellState() const override;
    Json levelState() const override;

    // --- screens
    // The loader screen (a1) arrives: its bar's stretches are bound to the four below.
    void MAIN_LOADER_FUN();
    // The bar stands at its start: the interstitial is preloaded, the run starts a second on.
    void loader_FUN1();
    // The bar runs: the back key now leads to the exit path; input is held.
    void loader_FUN2();
    // Mid-bar: the start-up interstitial is asked for, unless the app is away.
    void loader_FUN3();
    // The bar is full: on to the play page.
    void loader_FUN4();
    // The play page (a2) arrives: its play and rate buttons take presses.
    void PLAY_PAGE_FUN();
    // Play pressed: on to the instruction page.
    void PLAY_FUN();
    // The instruction page (a3) arrives: next, rate and the privacy link take presses.
    void INSTRUCTION_PAGE_FUN();
    // Next pressed: on to the level select screen.
    void NEXT_FUN();
    // The privacy link pressed: the configured address opens in the browser.
    void PrivacyBtnFun();
    // The level select screen (a4) arrives: the cards of the page shown are placed, each open
    // or locked; the banner is asked for on its first showing.
    void LEVEL_SELECT_PAGE_FUN();
    // A card pressed: an open level is entered, a locked one offers its video.
    void SELECT_LEVEL_FUN(DisplayObject* button);
    // The unlock dialog (level_ad) shows, its Yes and No armed.
    void Ad_Show_Func();
    // Yes: the video plays and the level opens 300 ms later, whatever the video does.
    void Yes_Tween();
    // No: the dialog goes and the level stays locked.
    void No_Tween();
    // The game screen (a5) arrives: the load panel and the interlude are bound, the level starts.
    void GAME_PROCESS_FUN();
    // Level LEVEL_NUM's clip goes on the host; its controller is made at the next frame.
    void GAMELEVEL_START_FUN();
    // LEVEL_<n>_FUN: level n's clip is on the game screen; its controller takes over.
    void LEVEL_FUN(int n);

    // --- lifecycle, keys and the exit dialog
    // The app came to the front: the screen is kept awake.
    void handleActivate();
    // The app went to the background: the running level saves, the loader and the interlude
    // hold where they are.
    void handleDeactivate();
    // The stage is active again: what the background held runs on, the level's music again.
    void onResume();
    // A hardware key: once the loader has run, any key leads to the exit path; before, back
    // quits.
    void handleKeys(KeyEvent& e);
    // The exit path: on a level, an exit interstitial first; then the exit dialog.
    void ExitAdFun();
    // The exit dialog (ext_level) shows; the level saves and everything holds.
    void ETween1();
    // Exit Yes: every running level saves and the app quits.
    void ETween2();
    // Exit No: the dialog goes and what it held runs on.
    void ETween3();

    // --- advertising
    // Sets up the ad network at start, when the device and the platform support it.
    void setupAds();
    // The network is ready: an interstitial and a rewarded video are preloaded.
    void initialisedHandler();
    // The bottom-centre banner, made, loaded and shown (once set up).
    void createAdView();
    // The full-screen interstitial, made once and loaded again on every call.
    void createInterstitial();
    // Answers whether the request was accepted (it is refused while the exit dialog is
    // up, in the background, or without a supported ad network platform).
    bool showPendingInterstitial();
    // After the start-up interstitial: input back on, a fresh interstitial preloaded.
    void InterstitialAdFun();
    // The unlock video, preloaded (rewardedVideo_load).
    void preloadRewardAd();
    // Makes the rewarded video once and loads it; its events are traced.
    void rewardedVideo_load();
    // Shows the unlock video if it has loaded.
    void showPendingReward();
    // An accepted interstitial's continuation: the play page, the final page or the exit
    // dialog, 700 ms on, by what asked for it.
    void PlayGoFun();
    // Binds the level-complete interlude (nMc) on the game screen.
    void GAME_AD_FUN();
    // The interlude starts: its animation (ins) is bound to the three below.
    void ADSCLIP_2();
    // The interlude runs: input is held and the final interstitial is due.
    void ADS_SUBCLIP_2();
    // Mid-interlude: the final interstitial is asked for, unless the app is away.
    void ADS_SUBCLIP_3();
    // The interlude ends: the level shows its final page.
    void ADS_SUBCLIP_4();

    // --- state other than the flags
    // The level numbers the level list names, in order; the first is open from the start.
    const std::vector<int>& levels() const { return levels_; }
    bool listed(int n) const { return LevelAdShow_.count(n) > 0; }
    // LevelAdShow<n>: level n's card is open (its video was watched in this run of the app;
    // the first level needs none). False for a level not listed.
    bool LevelAdShow(int n) const;
    // The banner was asked for once on the level select screen (its first showing).
    bool GAME_ONCE = false;
    bool setupComplete() const { return setupComplete_; }
    // Obj<n>: the controller of level n while it runs, else null (also for a level not
    // listed).
    LevelController* Obj(int n) const;
    // The first non-empty controller slot.
    LevelController* activeController() const;
    // The level card last pressed on the level select screen.
    DisplayObject* SELECT_CLIP() const { return SELECT_CLIP_.lock().get(); }
    // The main clip's current screen label.
    std::string screen() const { return main_.currentLabel(); }
    // The level select screen shows its cards a page at a time; page 0 first.
    static constexpr int kCardsPerPage = 3;
    // A notice's top edge on the level select: over the note at 368..398, below the cards.
    static constexpr double kSelectNoticeTop = 354;
    int selectPage() const { return selectPage_; }
    int selectPages() const;

  private:
    bool on(const char* label) const { return screen() == label; }
    bool adsSupported() const;       // the extension is supported on this device
    bool platformSupported() const;  // ... and so is the chosen ad network platform
    Clip* loader() const;            // mainloadmc, only while the loader screen shows
    Clip* interlude() const;         // nMc, only while the game screen shows
    bool interludeRunning() const;   // nMc is in its "a2" stretch
    void freezeInterlude();
    void resumeInterlude();
    // The flags an accepted exit interstitial request leaves once it has been taken up.
    void exitAdContinued();
    void placeDialog(const char* name, bool shown);
    void showEscaped(Clip& card, int n);
    bool usableEscaped(const LocalStore& s) const;
    void arm(DisplayObject* o, const char* key, std::function<void()> fn);
    void disarm(const char* path, const char* key);
    void armPlaceholder(int n, Clip& levelClip);
    // The level select screen's cards and page arrows, placed by code for the page shown.
    void placeCards();
    void dropCards();
    void turnPage(int by);
    // The host's frame that names level n: its own, where the host has one, else its first.
    int hostFrame(const Clip& host, int n) const;

    Runtime& rt_;
    Settings settings_;
    LevelFactory factory_;
    Clip& main_;
    TimerGroup timers_;
    // Housekeeping that is not a step of the game (it stays out of the driver's delay count).
    TimerGroup cleanup_;
    // The input lock's wait before the level's controls fade (cleanup_'s), and whether
    // they are faded.
    TimerId dimWait_ = 0;
    bool dimmed_ = false;
    AdExtension* ads_ = nullptr;
    std::string platform_;

    int LEVEL_NUM_ = 0;
    std::vector<int> levels_;
    // Per level number, one entry for each level listed.
    std::map<int, bool> LevelAdShow_;
    std::map<int, std::unique_ptr<LevelController>> Obj_;
    std::map<int, std::weak_ptr<DisplayObject>> GAME_MC_SUB_LEVEL_;
    std::weak_ptr<DisplayObject> SELECT_CLIP_;
    int selectPage_ = 0;
    // What placeCards put on the main clip (cards and arrows), taken off when it leaves.
    std::vector<std::shared_ptr<DisplayObject>> placed_;
    std::weak_ptr<DisplayObject> ADS_SUBCLIP_;
    // Controllers taken out of their slot, destroyed once the current event has finished.
    std::vector<std::unique_ptr<LevelController>> retired_;

    bool setupComplete_ = false;
    std::shared_ptr<BannerView> adView_;
    std::shared_ptr<Ad> interstitial_;
    std::shared_ptr<Ad> rewardedVideo_;
};

}  // namespace qv
