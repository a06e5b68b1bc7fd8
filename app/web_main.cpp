// The browser build's main(): says what the page's start functions build (the game or the
// runtime demo, with the settings); the page then drives everything (platform/web/).
#include "app/config.h"
#include "app/content.h"
#include "levels/levels.h"
#include "platform/web/web.h"

int main() {
    qv::setWebContent([](const qv::Library& library, const std::string& settingsFile, bool demo,
                         bool driver, const std::vector<std::string>& languages,
                         std::string& error) -> std::optional<qv::WebContent> {
        // A page a player opens speaks the web ad network (no ads until the site's settings
        // name a publisher); the driver's runs keep the simulated one, as headless.
        qv::Settings defaults;
        defaults.adNetwork = driver ? "simulated" : "web";
        auto config = qv::loadConfig(settingsFile, error, defaults);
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
            c.factory = qv::gameFactory(*config, levels.levels, languages);
        }
        c.adNetwork = config->adNetwork;
        c.adPublisher = config->adPublisher;
        c.adScript = config->adScript;
        c.adTest = config->adTest;
        return c;
    });
    return 0;
}
