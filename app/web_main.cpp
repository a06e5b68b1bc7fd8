// The browser build's main(): says what the page's start functions build (the game or the
// runtime demo, with the settings); the page then drives everything (platform/web/).
#include "app/config.h"
#include "app/content.h"
#include "levels/levels.h"
#include "platform/web/web.h"

int main() {
    qv::setWebContent([](const qv::Library& library, const std::string& settingsFile, bool demo,
                         std::string& error) -> std::optional<qv::WebContent> {
        auto config = qv::loadConfig(settingsFile, error);
        if (!config) return std::nullopt;
        qv::WebContent c;
        if (demo) {
            c.factory = qv::demoFactory();
        } else {
            // As on the desktop: a bad level file stops the start like a bad library.
            auto levels = qv::loadLevels(library);
            if (!levels.levels) {
                error = levels.error;
                return std::nullopt;
            }
            c.factory = qv::gameFactory(*config, levels.levels);
        }
        c.simulatedAds = config->adNetwork == "simulated";
        return c;
    });
    return 0;
}
