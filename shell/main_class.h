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

    // --- ShellApi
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
    void MAIN_LOADER_FUN();
    void loader_FUN1();
    void loader_FUN2();
    void loader_FUN3();
    void loader_FUN4();
    void PLAY_PAGE_FUN();
    void PLAY_FUN();
    void INSTRUCTION_PAGE_FUN();
    void NEXT_FUN();
    void PrivacyBtnFun();
    void LEVEL_SELECT_PAGE_FUN();
    void SELECT_LEVEL_FUN(DisplayObject* button);
    void Ad_Show_Func();
    void Yes_Tween();
    void No_Tween();
    void GAME_PROCESS_FUN();
    void GAMELEVEL_START_FUN();
    // LEVEL_<n>_FUN: level n's clip is on the game screen; its controller takes over.
    void LEVEL_FUN(int n);

    // --- lifecycle, keys and the exit dialog
    void handleActivate();
    void handleDeactivate();
    void onResume();
    void handleKeys(KeyEvent& e);
    void ExitAdFun();
    void ETween1();
    void ETween2();
    void ETween3();

    // --- advertising
    void setupAds();
    void initialisedHandler();
    void createAdView();
    void createInterstitial();
    // Answers whether the request was accepted (it is refused while the exit dialog is
    // up, in the background, or without a supported ad network platform).
    bool showPendingInterstitial();
    void InterstitialAdFun();
    void preloadRewardAd();
    void rewardedVideo_load();
    void showPendingReward();
    void PlayGoFun();
    void GAME_AD_FUN();
    void ADSCLIP_2();
    void ADS_SUBCLIP_2();
    void ADS_SUBCLIP_3();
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
