/*
 * Turns the game's ad calls into calls on the page's script and brings the page's answers back to
 * each ad's listeners. The create methods give an ad an id; load() and show() send that id to the
 * page, and the exported C functions at the end pass events to the current extension, which finds
 * the ad by id. A load() made before the network has answered is remembered, then sent on by
 * ready() or answered with an error by failed(). After a failure the extension counts as
 * unsupported and makes no more ads.
 */
#include "platform/web/web_ads.h"

#include <emscripten.h>

#include "runtime/services.h"

// The page's side is platform/web/site/ads.js (Module.webAds); its answers come back through
// the qv_web_ads_* functions below, always from a later task than the call that asked, so no
// listener runs inside the shell's own call.
// clang-format off
EM_JS(void, qv_js_ads_start, (const char* config), { Module.webAds.start(JSON.parse(UTF8ToString(config))); });
// Sends an outcome already known here round through the page, so it reaches the listeners by the
// same path as one from the network.
EM_JS(void, qv_js_ads_answer, (int id, const char* type), { Module.webAds.answer(id, UTF8ToString(type)); });
EM_JS(void, qv_js_ads_break, (int id, const char* type, const char* name), {
  Module.webAds.interstitial(id, UTF8ToString(type), UTF8ToString(name));
});
EM_JS(void, qv_js_ads_reward, (int id, const char* name), { Module.webAds.reward(id, UTF8ToString(name)); });
EM_JS(void, qv_js_ads_show_reward, (int id), { Module.webAds.showReward(id); });
EM_JS(void, qv_js_ads_banner, (int id, const char* slot), { Module.webAds.banner(id, UTF8ToString(slot)); });
EM_JS(void, qv_js_ads_forget, (int id), { Module.webAds.forget(id); });
// clang-format on

namespace qv::web {

namespace {
// The exported functions receive no object from the page, so they find the extension here.
WebAds* current = nullptr;
}

WebAds* currentWebAds() {
    return current;
}

// One class serves all three kinds of ad. It keeps a reference to its owner and reads the owner's
// ready and failed flags, so it must not be used after the WebAds is gone.
class WebAds::WebAd : public BannerView {
  public:
    enum class Kind { Banner, Interstitial, Rewarded };
    WebAd(WebAds& owner, Kind kind) : owner_(owner), kind_(kind) {}

    void setAdUnitId(const std::string& id) override { unit_ = id; }
    void on(const std::string& type, AdListener fn) override { listeners_[type] = std::move(fn); }
    void setAdaptiveSize() override {}    // the display unit is 320 x 50 CSS px
    void placeBottomCentre() override {}  // over the stage's banner band, always

    void load() override {
        if (destroyed_) return;
        if (owner_.failed_) return qv_js_ads_answer(id_, "error");
        // Stays set while the network has not answered; ready() and failed() act only on ads that
        // have it.
        requested_ = true;
        if (owner_.ready_) request();
    }
    bool isLoaded() const override { return !destroyed_ && loaded_; }
    void show() override {
        if (destroyed_ || !owner_.ready_) return;
        switch (kind_) {
            case Kind::Banner:
                // showing_ is not cleared again, so the page is asked for the banner once and
                // later calls do nothing.
                if (!showing_) qv_js_ads_banner(id_, unit_.c_str());
                showing_ = true;
                break;
            case Kind::Interstitial:
                if (!loaded_) return;
                // One load pays for one show: a second show() returns above until another "loaded"
                // arrives.
                loaded_ = false;
                // The placement is asked for at the moment of showing, because it depends on where
                // the game is then.
                qv_js_ads_break(id_, owner_.placement_().c_str(), unit_.c_str());
                break;
            case Kind::Rewarded:
                if (!loaded_) return;
                loaded_ = false;
                qv_js_ads_show_reward(id_);
                break;
        }
    }
    void destroy() override {
        if (destroyed_) return;
        // Set first, so that events still on their way from the page are dropped in event().
        destroyed_ = true;
        loaded_ = false;
        qv_js_ads_forget(id_);
    }

    // The network answered: what was asked for before is asked for now.
    void ready() {
        if (requested_ && !destroyed_) request();
    }
    void failed() {
        if (requested_ && !destroyed_) qv_js_ads_answer(id_, "error");
    }
    void event(const AdEvent& e) {
        if (destroyed_) return;
        // Set before the listener runs, so a listener may call show() at once. A banner's
        // isLoaded() stays false, though its "loaded" listener is still called.
        if (e.type == "loaded") loaded_ = kind_ != Kind::Banner;
        if (e.type == "done") {  // the break is over, whatever it showed
            pending_ = false;
            loaded_ = false;
            return;
        }
        if (auto it = listeners_.find(e.type); it != listeners_.end() && it->second) it->second(e);
    }

    int id_ = 0;

  private:
    void request() {
        requested_ = false;
        switch (kind_) {
            // The network preloads interstitials itself (preloadAdBreaks): one is there to
            // be asked for once it has answered; whether it fills shows only at the break.
            case Kind::Interstitial:
            case Kind::Banner:
                qv_js_ads_answer(id_, "loaded");
                break;
            // A rewarded break is asked for now; "loaded" is its beforeReward.
            case Kind::Rewarded:
                // A rewarded break stays pending from this request until its "done", through
                // "loaded" and the show; a load() in between sends nothing.
                if (pending_) return;
                pending_ = true;
                qv_js_ads_reward(id_, unit_.c_str());
                break;
        }
    }

    WebAds& owner_;
    Kind kind_;
    std::string unit_;
    std::map<std::string, AdListener> listeners_;
    bool requested_ = false, loaded_ = false, pending_ = false, showing_ = false,
         destroyed_ = false;
};

WebAds::WebAds(WebAdsConfig config, std::function<std::string()> placement)
    : config_(std::move(config)), placement_(std::move(placement)) {
    current = this;
}

WebAds::~WebAds() {
    // If a newer extension has already taken the place, it keeps it.
    if (current == this) current = nullptr;
}

void WebAds::initialise() {
    if (started_ || !isSupported()) return;
    started_ = true;
    Json c{{"publisher", config_.publisher}, {"script", config_.script}, {"test", config_.test}};
    qv_js_ads_start(c.dump().c_str());
}

// Ids count up from 1 and are not reused, so a late event cannot reach a different ad. The map
// holds weak pointers: the game's own pointer keeps the ad alive.
int WebAds::enrol(const std::shared_ptr<WebAd>& ad) {
    ad->id_ = next_++;
    ads_[ad->id_] = ad;
    return ad->id_;
}

std::shared_ptr<BannerView> WebAds::createBannerView() {
    if (!isSupported()) return nullptr;
    auto ad = std::make_shared<WebAd>(*this, WebAd::Kind::Banner);
    enrol(ad);
    return ad;
}

std::shared_ptr<Ad> WebAds::createInterstitial() {
    if (!isSupported()) return nullptr;
    auto ad = std::make_shared<WebAd>(*this, WebAd::Kind::Interstitial);
    enrol(ad);
    return ad;
}

std::shared_ptr<Ad> WebAds::createRewardedVideo() {
    if (!isSupported()) return nullptr;
    auto ad = std::make_shared<WebAd>(*this, WebAd::Kind::Rewarded);
    enrol(ad);
    return ad;
}

void WebAds::ready() {
    if (ready_ || failed_) return;
    // Set before the callback, so a load() made inside it is requested at once. That clears
    // requested_, and the loop below does not ask a second time.
    ready_ = true;
    if (initialised_) initialised_();
    for (auto& [id, weak] : ads_)
        if (auto ad = weak.lock()) ad->ready();
}

void WebAds::failed() {
    if (failed_) return;
    failed_ = true;
    // Stops show() on ads that already exist; failed_ makes ready() ignore a late answer.
    ready_ = false;
    for (auto& [id, weak] : ads_)
        if (auto ad = weak.lock()) ad->failed();
}

// The locked pointer keeps the ad alive while its listener runs, even if the listener drops the
// game's last reference. An entry whose ad is gone is removed when an event arrives for it.
void WebAds::event(int id, const AdEvent& e) {
    auto it = ads_.find(id);
    if (it == ads_.end()) return;
    if (auto ad = it->second.lock())
        ad->event(e);
    else
        ads_.erase(it);
}

}  // namespace qv::web

using qv::web::currentWebAds;

extern "C" {

EMSCRIPTEN_KEEPALIVE void qv_web_ads_ready() {
    if (auto* a = currentWebAds()) a->ready();
}

EMSCRIPTEN_KEEPALIVE void qv_web_ads_failed() {
    if (auto* a = currentWebAds()) a->failed();
}

EMSCRIPTEN_KEEPALIVE void qv_web_ad_event(int id, const char* type, int code, const char* message) {
    qv::AdEvent e;
    e.type = type ? type : "";
    e.errorCode = code;
    e.errorMessage = message ? message : "";
    // The reward is fixed here: an amount of 1 of type "unlock", whatever the page sends.
    if (e.type == "reward") {
        e.rewardAmount = 1;
        e.rewardType = "unlock";
    }
    if (auto* a = currentWebAds()) a->event(id, e);
}

}  // extern "C"
