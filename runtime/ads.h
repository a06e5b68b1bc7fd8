// The advertising extension: banner views, interstitials and rewarded videos. The game
// asks through these interfaces and never waits for an answer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/clock.h"

namespace qv {

struct AdEvent {
    std::string type;  // e.g. "loaded", "error", "shown", "dismissed", "reward"
    int errorCode = 0;
    std::string errorMessage;
    double rewardAmount = 0;
    std::string rewardType;
};

using AdListener = std::function<void(const AdEvent&)>;

class Ad {
  public:
    virtual ~Ad() = default;
    virtual void setAdUnitId(const std::string& id) = 0;
    // Subscribes to one event type; a second listener for the same type replaces the first.
    virtual void on(const std::string& type, AdListener fn) = 0;
    virtual void load() = 0;  // with a default request
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
};

class BannerView : public virtual Ad {
  public:
    virtual void setAdaptiveSize() = 0;
    virtual void placeBottomCentre() = 0;
};

class AdExtension {
  public:
    virtual ~AdExtension() = default;
    virtual bool isSupported() const = 0;
    virtual bool isPlatformSupported(const std::string& platform) const = 0;
    virtual bool interstitialsSupported() const = 0;
    virtual bool rewardedVideosSupported() const = 0;
    virtual void setup(const std::string& platform) = 0;
    virtual void onInitialised(std::function<void()> fn) = 0;
    virtual void initialise() = 0;
    virtual std::shared_ptr<BannerView> createBannerView() = 0;  // may return null
    virtual std::shared_ptr<Ad> createInterstitial() = 0;
    virtual std::shared_ptr<Ad> createRewardedVideo() = 0;
};

// A simulated ad network on the clock, for tests, headless runs and development builds.
// unsupported: the extension reports it is not supported. nofill: set-up completes, no ad
// ever loads (each load answers an error). fill: every requested ad loads 100 ms after it
// is requested. The initialised event arrives 50 ms after initialise().
class SimulatedAds : public AdExtension {
  public:
    enum class Mode { Unsupported, NoFill, Fill };
    static constexpr const char* kPlatform = "simulated";

    SimulatedAds(Clock& clock, Mode mode);
    void setFill(bool fill) { fill_ = fill; }
    // Called when an ad is shown ("banner", "interstitial", "rewarded").
    void onShown(std::function<void(const std::string&)> fn) { shown_ = std::move(fn); }
    // Called when the visible banner appears (true) or goes (false).
    void onBannerVisible(std::function<void(bool)> fn) { bannerVisible_ = std::move(fn); }
    bool bannerShowing() const;

    bool isSupported() const override { return mode_ != Mode::Unsupported; }
    bool isPlatformSupported(const std::string& platform) const override;
    bool interstitialsSupported() const override { return isSupported(); }
    bool rewardedVideosSupported() const override { return isSupported(); }
    void setup(const std::string& platform) override;
    void onInitialised(std::function<void()> fn) override { initialised_ = std::move(fn); }
    void initialise() override;
    std::shared_ptr<BannerView> createBannerView() override;
    std::shared_ptr<Ad> createInterstitial() override;
    std::shared_ptr<Ad> createRewardedVideo() override;

  private:
    class SimAd;
    class SimBanner;
    friend class SimAd;
    Mode mode_;
    bool fill_;
    TimerGroup timers_;
    std::function<void()> initialised_;
    std::function<void(const std::string&)> shown_;
    std::function<void(bool)> bannerVisible_;
    std::vector<std::weak_ptr<SimBanner>> banners_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace qv
