// quorvel: parses the command line and the settings, loads the asset library and runs the
// game (or the runtime demo) in a window or headless. Built twice: `quorvel`, without the
// window front end and its libraries, hands a window start over to `quorvel-window` beside
// it, which runs both; so a headless run never loads them.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <optional>

#include "app/config.h"
#include "app/content.h"
#include "app/data_paths.h"
#include "platform/common/pack_file.h"
#include "platform/headless/headless.h"
#include "platform/render/art_check.h"
#include "platform/render/font_config.h"
#include "runtime/text.h"
#ifdef QV_WITH_DESKTOP
#include "platform/desktop/desktop.h"
#endif

#ifndef QV_SOURCE_DIR
#define QV_SOURCE_DIR ""
#endif
#ifndef QV_VERSION
#define QV_VERSION "0"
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
    const std::string self = qv::ownPath(argv[0]);
    const std::vector<std::string> roots = qv::assetRoots(self, QV_SOURCE_DIR);
    std::vector<std::string> tried;
    const std::string gameAssets = qv::findAssets("", "game", roots, tried);

    CLI::App cli{"Quorvel, a point-and-click escape-room game"};
    cli.set_version_flag("--version", std::string("quorvel ") + QV_VERSION);
    bool headless = false, demo = false, strict = false, verbose = false;
    std::string script, dataDir = defaultDataDir(), configFile, assets, record;
    std::string ads, network = "up";
    cli.add_flag("--headless", headless, "run without a window, driven by commands");
    cli.add_flag("--demo", demo, "show the runtime demo instead of the game");
    cli.add_option("--script", script,
                   "read driver commands from FILE (in a window: play them in real time)")
        ->check(CLI::ExistingFile);
    cli.add_option("--data-dir", dataDir, "folder of the save stores")->capture_default_str();
    cli.add_option("--config", configFile, "settings file (TOML)")->check(CLI::ExistingFile);
    cli.add_option("--assets", assets, "asset folder or pack (the demo's beside it with --demo)")
        ->default_str(gameAssets.empty() ? "none found" : gameAssets);
    cli.add_option("--ads", ads,
                   "simulated ad platform: unsupported, nofill or fill (headless; without it "
                   "an installed game has no ads)")
        ->check(CLI::IsMember({"unsupported", "nofill", "fill"}))
        ->default_str("fill");
    cli.add_option("--network", network,
                   "whether a network interface is active at start (headless)")
        ->check(CLI::IsMember({"up", "down"}))
        ->capture_default_str();
    cli.add_flag("--strict", strict, "end the run at the first error (headless)");
    cli.add_flag("--verbose", verbose, "write the trace lines to standard error (window)");
    cli.add_option("--record", record,
                   "write the window session to FILE as a driver script for --headless --script");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return cli.exit(e);  // --help, --version
    } catch (const CLI::ParseError& e) {
        // A bad command line is refused with one line and status 2.
        std::cerr << "quorvel: " << e.what() << " (see --help)\n";
        return 2;
    }

#ifdef QV_WINDOW_BINARY
    if (!headless) {
        // The same command line, to the binary that has the window (it refuses alike).
        const std::filesystem::path window =
            std::filesystem::path(qv::ownPath(argv[0])).parent_path() / QV_WINDOW_BINARY;
        std::vector<std::string> args(argv, argv + argc);
        args[0] = window.string();
        std::vector<char*> next;
        for (std::string& a : args) next.push_back(a.data());
        next.push_back(nullptr);
        execv(next[0], next.data());
        std::cerr << "quorvel: cannot start the window (" << window.string() << ": "
                  << std::strerror(errno) << "); use --headless\n";
        return 2;
    }
#endif

    // Before anything lays out text (the art checks' librsvg too). Without the game's faces
    // the system's configuration serves, as slowly as ever.
    qv::useGameFonts();

    // Started from a desktop menu nobody reads standard error: a window shows it too.
    auto refuse = [&](const std::string& why) {
        std::cerr << "quorvel: " << why << "\n";
#ifdef QV_WITH_DESKTOP
        if (!headless) qv::showStartError("quorvel: " + why);
#endif
        return 2;
    };

    // Test ads are for developers: an installed game has none unless its settings ask for
    // the simulated network (there is no real ad network on the desktop).
    qv::Settings defaults;
    defaults.adNetwork = qv::inBuildTree(self) ? "simulated" : "none";
    std::string configError;
    auto config = qv::loadConfig(configFile, configError, defaults);
    if (!config) return refuse(configError);
    // --ads picks the simulated network for tests and scripts, whatever the settings say.
    if (headless && !ads.empty()) config->adNetwork = "simulated";

    if (assets.empty()) {
        assets = qv::findAssets("", demo ? "demo" : "game", roots, tried);
        if (assets.empty()) {
            std::string where;
            for (const std::string& t : tried) where += (where.empty() ? "" : ", ") + t;
            return refuse("no asset folder found (looked in " + where + "); use --assets DIR");
        }
    }
    // A pack's pictures were checked by this renderer when it was built; a folder's are
    // checked now, the first screen's at once and the others on worker threads while it
    // shows, all before play begins.
    std::error_code ec;
    const bool packed = std::filesystem::is_regular_file(assets, ec);
    // A pack's files are held to their checksums before they are used: the first screen's
    // pictures now, the rest before play.
    std::function<std::string()> packRest;
    auto loaded = packed ? qv::loadLibraryPackFile(assets, &packRest) : qv::loadLibrary(assets);
    if (!loaded.library) return refuse(loaded.error);
    std::optional<qv::ArtChecks> art;
    if (!packed) {
        art.emplace(loaded.library);
        if (std::string why = art->start(); !why.empty()) return refuse(why);
    }
    qv::GameFactory factory;
    // A folder's level files are read and checked on a thread of their own while the first
    // screen shows: no level can be entered before play begins. A pack's passed those checks
    // when it was built, and the checksums say they are the same bytes: each is read when its
    // level is first entered. Should one fail even so, the run ends there with its line.
    auto levels = std::make_shared<qv::Levels>();
    std::future<qv::LevelsResult> levelsRead;
    // The device's languages, for a game whose settings name none: a pack's game as a
    // folder's.
    auto languages = qv::environmentLanguages([](const char* v) {
        const char* s = std::getenv(v);
        return std::string(s ? s : "");
    });
    if (demo) {
        factory = qv::speaking(*config, languages, qv::demoFactory());
    } else if (packed) {
        factory = qv::gameFactory(*config,
                                  qv::deferLevels(loaded.library,
                                                  [&](const std::string& why) {
                                                      refuse(why);
                                                      std::exit(2);
                                                  }),
                                  languages);
    } else {
        levelsRead =
            std::async(std::launch::async, [lib = loaded.library] { return qv::loadLevels(*lib); });
        factory = qv::gameFactory(*config, levels, languages);
    }
    // Before play begins: every picture checked and the levels in place, else what stops
    // the game (a bad picture first, as the library is read before the levels).
    std::optional<std::string> late;
    auto beforePlay = [&]() -> const std::string& {
        if (late) return *late;
        late = art ? art->finish() : packRest ? packRest() : "";
        if (late->empty() && levelsRead.valid()) {
            qv::LevelsResult r = levelsRead.get();
            if (r.levels)
                *levels = *r.levels;
            else
                late = r.error;
        }
        return *late;
    };

    if (headless) {
        qv::HeadlessOptions o;
        o.dataDir = dataDir;
        o.ads = ads.empty() ? "fill" : ads;
        o.network = network;
        o.strict = strict;
        o.beforePlay = [&] {
            const std::string& why = beforePlay();
            if (why.empty()) return true;
            refuse(why);
            return false;
        };
        // The run's output is flushed by then and the stores write as they go: nothing is
        // lost by leaving the game, the library and the renderer to the system to free.
        o.ended = [](int status) {
            std::fflush(nullptr);
            std::_Exit(status);
        };
        if (!script.empty()) {
            std::ifstream in(script);
            return qv::runHeadless(loaded.library, o, factory, in, std::cout);
        }
        return qv::runHeadless(loaded.library, o, factory, std::cin, std::cout);
    }
#ifdef QV_WITH_DESKTOP
    if (!beforePlay().empty()) return refuse(beforePlay());
    qv::DesktopOptions o;
    o.dataDir = dataDir;
    o.ads = config->adNetwork;
    o.verbose = verbose;
    o.record = record;
    o.script = script;
    if (!configFile.empty()) o.replayArgs = " --config " + configFile;
    o.window = {config->window.width, config->window.height, config->window.fullscreen};
    o.accelerated = config->window.accelerated;
    o.remember = [opened = o.window, window = config->window](const qv::WindowState& w) {
        if (w == opened) return;
        qv::Settings::Window next = window;
        next.width = w.width;
        next.height = w.height;
        next.fullscreen = w.fullscreen;
        std::string error;
        if (!qv::rememberWindow(next, error))
            std::cerr << "quorvel: the window's size is not remembered: " << error << "\n";
    };
    return qv::runDesktop(loaded.library, o, factory);
#else
    std::cerr << "quorvel: this build has no window; use --headless\n";
    return 2;
#endif
}
