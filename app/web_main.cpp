// The browser build's main(): says what the page's start functions build (the game or the
// runtime demo, with the settings); the page then drives everything (platform/web/).
#include "app/config.h"
#include "app/content.h"
#include "platform/web/web.h"

int main() {
    qv::setWebContent([](const std::string& settingsFile, bool demo,
                         std::string& error) -> std::optional<qv::WebContent> {
        auto config = qv::loadConfig(settingsFile, error);
        if (!config) return std::nullopt;
        qv::WebContent c;
        c.factory = demo ? qv::demoFactory() : qv::gameFactory(*config);
        c.simulatedAds = config->adNetwork == "simulated";
        return c;
    });
    return 0;
}
