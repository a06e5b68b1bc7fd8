// The browser front end. The page (platform/web/site/) owns the loop: it calls the functions
// exported here from its animation frames and input events, and the game never blocks.
// With `?driver` the page runs the driver protocol on the virtual clock instead.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/game.h"
#include "runtime/library.h"

namespace qv {

struct WebContent {
    GameFactory factory;
    // "simulated" (the test cards), "web" (the web ad network, below) or "none".
    std::string adNetwork = "simulated";
    std::string adPublisher, adScript;
    bool adTest = false;
};

// Builds the content on the loaded library from a settings file ("" for none) in the first
// of the page's languages (best first) that has a catalogue, or refuses with a one-line
// reason. `driver`: for the driver protocol (?driver), whose ads are always the simulated
// network's.
using WebContentMaker = std::function<std::optional<WebContent>(
    const Library& library, const std::string& settingsFile, bool demo, bool driver,
    const std::vector<std::string>& languages, std::string& error)>;

// Called once from main(): what the page's start functions build.
void setWebContent(WebContentMaker maker);

}  // namespace qv
