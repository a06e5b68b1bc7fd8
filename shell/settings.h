// The shell's configuration values.
#pragma once

#include <map>
#include <string>

namespace qv {

struct Settings {
    // The walkthrough address of each level by its number; a level without one has no
    // walkthrough to open.
    std::map<int, std::string> WalkIdArr{{1, "https://quorvel.example/walkthrough/level1"},
                                         {2, "https://quorvel.example/walkthrough/level2"},
                                         {3, "https://quorvel.example/walkthrough/level3"}};
    std::string privacyUrl = "https://quorvel.example/privacy";
    std::string bannerUnit = "test-banner";
    std::string interstitialUnit = "test-interstitial";
    std::string rewardedUnit = "test-rewarded";
    // "simulated" (test ads, clearly marked), "web" (the browser's ad network, set up by
    // the three below) or "none" (ads off).
    std::string adNetwork = "simulated";
    // The web network: the publisher's client id ("ca-pub-" and digits; none: no ads), the
    // address of the network's script, and its test mode (test ads, nothing earned).
    std::string adPublisher;
    std::string adScript = "https://pagead2.googlesyndication.com/pagead/js/adsbygoogle.js";
    bool adTest = false;
    // The language of the player's texts ("de", "en", "qps"); "" follows the device.
    std::string language;

    // The desktop window, read by the app: how it opens (it is left as it was last time)
    // and whether SDL may draw it through GL.
    struct Window {
        int width = 800, height = 480;
        bool fullscreen = false;
        bool accelerated = false;
        bool operator==(const Window&) const = default;
    } window;

    bool operator==(const Settings&) const = default;
};

}  // namespace qv
