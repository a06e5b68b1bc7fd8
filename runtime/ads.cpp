/*
 * Plays the part of an ad network on timers driven by the given clock. Content creates an ad,
 * calls load(), gets the answer by event, then calls show(), which sends its events one after
 * another within the call. Ads use the network's timers and callbacks by reference, so they check
 * a weak token to learn whether it still exists. Since a listener may free the ad that is calling
 * it, each ad also has a shared flag that outlives it.
 */
#include "runtime/ads.h"

#include <map>

namespace qv {

// One simulated ad. A load answers 100 ms later: "loaded" with fill, an "error" without.
class SimulatedAds::SimAd : public virtual Ad {
  public:
    SimAd(SimulatedAds& net, std::string kind)
        : net_(net), alive_(net.alive_), kind_(std::move(kind)) {}
    // The content may keep an ad after the network is gone (tear-down order).
    ~SimAd() override {
        *self_ = false;
        // The pending timer holds a raw pointer to this ad, so it must not fire after destruction.
        // With the network gone, net_ refers to nothing and is left alone.
        if (!alive_.expired()) net_.timers_.cancel(pending_);
    }
    void setAdUnitId(const std::string& id) override { unit_ = id; }
    void on(const std::string& type, AdListener fn) override { listeners_[type] = std::move(fn); }
    void load() override {
        if (destroyed_ || alive_.expired()) return;
        // Loading again restarts the wait: calls at 0 and 60 ms give one answer, at 160 ms.
        net_.timers_.cancel(pending_);
        pending_ = net_.timers_.after(100, [this] {
            pending_ = 0;
            if (net_.fill_) {
                loaded_ = true;
                // The local copy of the flag stays readable even if the "loaded" listener frees
                // this ad; onLoaded() then must not run.
                auto self = self_;
                emit({"loaded"});
                if (*self) onLoaded();
            } else {
                AdEvent e{"error"};
                e.errorCode = 3;
                e.errorMessage = "no fill";
                emit(e);
            }
        });
    }
    bool isLoaded() const override { return loaded_ && !destroyed_ && !alive_.expired(); }
    void show() override {
        if (!isLoaded()) {
            AdEvent e{"failed_to_show"};
            e.errorCode = 1;
            emit(e);
            return;
        }
        showing_ = true;
        // A listener may drop the last hold on this ad (e.g. replace it on "dismissed"):
        // nothing of it is touched after that.
        auto self = self_;
        if (net_.shown_) net_.shown_(kind_);
        if (!*self) return;
        emit({"shown"});
        // A banner stops here with showing_ and loaded_ still true: it stays on screen until
        // destroyed, and has no reward or dismissal.
        if (!*self || kind_ == "banner") return;
        // A full-screen ad is used up once shown; the simulated player closes it at once.
        loaded_ = false;
        // The reward comes before "dismissed", so content has granted it by the time it reacts to
        // the closing.
        if (kind_ == "rewarded") {
            AdEvent r{"reward"};
            r.rewardAmount = 1;
            r.rewardType = "unlock";
            emit(r);
            if (!*self) return;
        }
        showing_ = false;
        emit({"dismissed"});
    }
    void destroy() override {
        // Not reset anywhere, so a destroyed ad ignores load() and answers show() with
        // "failed_to_show".
        destroyed_ = true;
        loaded_ = false;
        if (!alive_.expired()) net_.timers_.cancel(pending_);
        pending_ = 0;
    }
    bool showing() const { return showing_ && !destroyed_ && !alive_.expired(); }

  protected:
    virtual void onLoaded() {}
    void emit(const AdEvent& e) {
        auto it = listeners_.find(e.type);
        if (it != listeners_.end()) {
            // Called through a copy, because the listener may replace its own entry or free the
            // ad, and with it the map, while running.
            auto fn = it->second;
            fn(e);
        }
    }
    SimulatedAds& net_;
    std::weak_ptr<int> alive_;
    std::string kind_, unit_;
    std::map<std::string, AdListener> listeners_;
    // Turned false by the destructor; code that emits holds its own copy and checks it before
    // touching a member again.
    std::shared_ptr<bool> self_ = std::make_shared<bool>(true);
    TimerId pending_ = 0;
    bool loaded_ = false, destroyed_ = false, showing_ = false;
};

class SimulatedAds::SimBanner : public BannerView, public SimAd {
  public:
    explicit SimBanner(SimulatedAds& net) : SimAd(net, "banner") {}
    void setAdaptiveSize() override {}
    void placeBottomCentre() override {}
    // A banner asked to show appears as soon as it has loaded.
    void show() override {
        // Remembered so that show() and load() work in either order: the wish is met at once if
        // the ad is loaded, otherwise by onLoaded().
        wantShow_ = true;
        if (isLoaded()) appear();
    }
    void destroy() override {
        // Read first, because the base destroy() makes showing() false and the notice of hiding
        // would be lost.
        bool was = showing();
        SimAd::destroy();
        if (was && net_.bannerVisible_) net_.bannerVisible_(false);
    }

  private:
    void onLoaded() override {
        if (wantShow_) appear();
    }
    void appear() {
        // Keeps a second request from repeating the events, as when a "loaded" listener calls
        // show() and onLoaded() follows.
        if (showing()) return;
        SimAd::show();
        if (showing() && net_.bannerVisible_) net_.bannerVisible_(true);
    }
    bool wantShow_ = false;
};

SimulatedAds::SimulatedAds(Clock& clock, Mode mode)
    : mode_(mode), fill_(mode == Mode::Fill), timers_(clock, true) {}

bool SimulatedAds::isPlatformSupported(const std::string& platform) const {
    return isSupported() && platform == kPlatform;
}

void SimulatedAds::setup(const std::string&) {}

void SimulatedAds::initialise() {
    if (!isSupported()) return;
    // The callback is looked up when the timer fires, so it may still be set during the 50 ms
    // after this call.
    timers_.after(50, [this] {
        if (initialised_) initialised_();
    });
}

std::shared_ptr<BannerView> SimulatedAds::createBannerView() {
    if (!isSupported()) return nullptr;
    auto b = std::make_shared<SimBanner>(*this);
    // Only a weak hold is kept for bannerShowing(); the banner lives as long as the content keeps
    // it.
    banners_.push_back(b);
    return b;
}

std::shared_ptr<Ad> SimulatedAds::createInterstitial() {
    if (!isSupported()) return nullptr;
    return std::make_shared<SimAd>(*this, "interstitial");
}

std::shared_ptr<Ad> SimulatedAds::createRewardedVideo() {
    if (!isSupported()) return nullptr;
    return std::make_shared<SimAd>(*this, "rewarded");
}

bool SimulatedAds::bannerShowing() const {
    for (const auto& w : banners_)
        if (auto b = w.lock(); b && b->showing()) return true;
    return false;
}

}  // namespace qv
