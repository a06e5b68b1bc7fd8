// quorvel: parses the command line and the settings, loads the asset library and runs the
// game (or the runtime demo) in a window or headless.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "app/config.h"
#include "app/content.h"
#include "platform/headless/headless.h"
#include "platform/render/art_check.h"
#ifdef QV_WITH_DESKTOP
#include "platform/desktop/desktop.h"
#endif

#ifndef QV_ASSET_DIR
#define QV_ASSET_DIR "assets"
#endif

namespace {

std::string defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/quorvel";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/quorvel";
    return ".quorvel";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Quorvel, a point-and-click escape-room game"};
    bool headless = false, demo = false, strict = false;
    std::string script, dataDir = defaultDataDir(), configFile, assets;
    std::string ads, network = "up";
    cli.add_flag("--headless", headless, "run without a window, driven by commands");
    cli.add_flag("--demo", demo, "show the runtime demo instead of the game");
    cli.add_option("--script", script, "read driver commands from FILE (headless)")
        ->check(CLI::ExistingFile);
    cli.add_option("--data-dir", dataDir, "folder of the save stores");
    cli.add_option("--config", configFile, "settings file (TOML)")->check(CLI::ExistingFile);
    cli.add_option("--assets", assets, "asset folder (default: the built-in one)");
    cli.add_option("--ads", ads, "simulated ad platform: unsupported, nofill or fill (headless)")
        ->check(CLI::IsMember({"unsupported", "nofill", "fill"}));
    cli.add_option("--network", network,
                   "whether a network interface is active at start (headless)")
        ->check(CLI::IsMember({"up", "down"}));
    cli.add_flag("--strict", strict, "end the run at the first error (headless)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        // A bad command line is refused with one line and status 2.
        std::cerr << "quorvel: " << e.what() << " (see --help)\n";
        return 2;
    }

    std::string configError;
    auto config = qv::loadConfig(configFile, configError);
    if (!config) {
        std::cerr << "quorvel: " << configError << "\n";
        return 2;
    }

    if (assets.empty()) assets = std::string(QV_ASSET_DIR) + (demo ? "/demo" : "/game");
    // The pictures are checked by the renderer that will draw them.
    auto loaded = qv::loadLibrary(assets, qv::checkArt);
    if (!loaded.library) {
        std::cerr << "quorvel: " << loaded.error << "\n";
        return 2;
    }
    qv::GameFactory factory;
    if (demo) {
        factory = qv::demoFactory();
    } else {
        // The level files the library names are read and checked now, not when a level
        // is entered: a bad one stops the start like a bad library.
        auto levels = qv::loadLevels(*loaded.library);
        if (!levels.levels) {
            std::cerr << "quorvel: " << levels.error << "\n";
            return 2;
        }
        factory = qv::gameFactory(*config, levels.levels);
    }

    if (headless) {
        qv::HeadlessOptions o;
        o.dataDir = dataDir;
        o.ads = ads.empty() ? "fill" : ads;
        o.network = network;
        o.strict = strict;
        if (!script.empty()) {
            std::ifstream in(script);
            return qv::runHeadless(loaded.library, o, factory, in, std::cout);
        }
        return qv::runHeadless(loaded.library, o, factory, std::cin, std::cout);
    }
#ifdef QV_WITH_DESKTOP
    qv::DesktopOptions o;
    o.dataDir = dataDir;
    o.ads = config->adNetwork;
    return qv::runDesktop(loaded.library, o, factory);
#else
    std::cerr << "quorvel: this build has no window; use --headless\n";
    return 2;
#endif
}
