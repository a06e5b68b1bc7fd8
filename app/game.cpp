/*
 * Wraps content factories so that each game starts with its language already chosen, the settings'
 * language ahead of the device's, and builds the real game that way.
 */
#include <utility>

#include "app/content.h"
#include "levels/levels.h"
#include "runtime/text.h"
#include "shell/main_class.h"

namespace qv {

GameFactory speaking(const Settings& settings, std::vector<std::string> deviceLanguages,
                     GameFactory content) {
    std::vector<std::string> wanted;
    if (!settings.language.empty()) wanted.push_back(settings.language);
    wanted.insert(wanted.end(), deviceLanguages.begin(), deviceLanguages.end());
    return [wanted, content](Runtime& rt) {
        rt.setLanguage(pickLanguage(rt.library(), wanted));
        return content(rt);
    };
}

GameFactory gameFactory(const Settings& settings, std::shared_ptr<const Levels> levels,
                        std::vector<std::string> deviceLanguages) {
    return speaking(settings, std::move(deviceLanguages),
                    [settings, levels](Runtime& rt) -> std::unique_ptr<Game> {
                        // levels is shared, not copied: when the level files are read on a thread,
                        // main fills the same object after making this factory.
                        return std::make_unique<MainClass>(rt, settings, levelFactory(levels));
                    });
}

}  // namespace qv
