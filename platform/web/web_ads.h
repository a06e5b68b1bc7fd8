// The advertising extension of the browser: the web ad network's placement calls (adBreak /
// adConfig) and its display unit, made by the page's ads.js. Without a publisher id, or once
// the network's script has failed to load, it reports ads unsupported and the game runs as
// on a device without ads.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "runtime/ads.h"

namespace qv::web {

struct WebAdsConfig {
    std::string publisher;  // "ca-pub-..."; empty: no ads
    std::string script;     // the address of the network's script
    bool test = false;      // the network's test mode
};

class WebAds : public AdExtension {
  public:
    static constexpr const char* kPlatform = "web";
    // `placement` names the break an interstitial shown now fills: "start", "next" or
    // "pause" (the page reads the shell's state for it).
    WebAds(WebAdsConfig config, std::function<std::string()> placement);
    ~WebAds() override;

    bool isSupported() const override { return !config_.publisher.empty() && !failed_; }
    bool isPlatformSupported(const std::string& platform) const override {
        return platform == kPlatform;
    }
    bool interstitialsSupported() const override { return isSupported(); }
    bool rewardedVideosSupported() const override { return isSupported(); }
    void setup(const std::string&) override {}
    void onInitialised(std::function<void()> fn) override { initialised_ = std::move(fn); }
    void initialise() override;
    std::shared_ptr<BannerView> createBannerView() override;
    std::shared_ptr<Ad> createInterstitial() override;
    std::shared_ptr<Ad> createRewardedVideo() override;

    // From the page: the network answered (ready) or its script did not load (failed); an
    // event of ad `id`.
    void ready();
    void failed();
    void event(int id, const AdEvent& e);

    class WebAd;

  private:
    friend class WebAd;
    int enrol(const std::shared_ptr<WebAd>& ad);
    WebAdsConfig config_;
    std::function<std::string()> placement_;
    std::function<void()> initialised_;
    bool started_ = false, ready_ = false, failed_ = false;
    int next_ = 1;
    std::map<int, std::weak_ptr<WebAd>> ads_;
};

// The extension the page's events go to (one per page), or null.
WebAds* currentWebAds();

}  // namespace qv::web
