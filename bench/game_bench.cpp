// The game itself: a full redraw of each level's first scene painted afresh, a headless
// screenshot of it and its PNG alone, at device scales 1 to 3; the start-up to the first
// drawn frame, in this process and as a whole process, beside the same binary's --help.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "levels/levels.h"
#include "platform/common/pack_file.h"
#include "platform/render/art_check.h"
#include "platform/render/cairo_renderer.h"

extern char** environ;

namespace qv::bench {
namespace {

namespace fs = std::filesystem;

// Each level's first scene (the first argument) at a device scale (the second: the stage
// of 800 x 480 drawn at 1, 2 or 3 pixels a unit).
struct LevelScene {
    GameRun game;
    CairoRenderer renderer;
    bool ok;
    LevelScene(int level, int scale)
        : renderer(800 * scale, 480 * scale), ok(game.enterLevel(level)) {
        if (ok) renderer.renderAll(game.rt());
    }
};

void levelArgs(benchmark::internal::Benchmark* b) {
    for (int level = 1; level <= 3; ++level)
        for (int scale = 1; scale <= 3; ++scale) b->Args({level, scale});
}

void BM_LevelSceneRedraw(benchmark::State& state) {
    int scale = int(state.range(1));
    LevelScene s(int(state.range(0)), scale);
    if (!s.ok) {
        state.SkipWithError("the level could not be entered");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        // Painted afresh: with the damage taken away the kept frame is refused (unchanged,
        // the frame would be there already and a redraw cost nothing).
        bool all = false;
        s.game.rt().takeDamage(all);
        auto t0 = Clock::now();
        s.renderer.renderAll(s.game.rt());
        total += seconds(Clock::now() - t0);
    }
    state.counters["painted"] = s.renderer.lastPaintCount();
    reportVsPaint(state, total, 800 * scale, 480 * scale);
}
BENCHMARK(BM_LevelSceneRedraw)->Apply(levelArgs)->Unit(benchmark::kMicrosecond);

// What the driver's screenshot command does: draw everything, then write the PNG; and the
// PNG alone. The CPU column counts every thread of the process.
void screenshot(benchmark::State& state, bool draw) {
    LevelScene s(int(state.range(0)), int(state.range(1)));
    if (!s.ok) {
        state.SkipWithError("the level could not be entered");
        return;
    }
    std::string file =
        (fs::temp_directory_path() / ("qv-bench-shot-" + std::to_string(getpid()) + ".png"))
            .string();
    for (auto _ : state) {
        if (draw) s.renderer.renderAll(s.game.rt());
        if (!s.renderer.writePng(file)) state.SkipWithError("cannot write the screenshot");
    }
    std::error_code ec;
    state.counters["png_bytes"] = double(fs::file_size(file, ec));
    fs::remove(file, ec);
}

void BM_Screenshot(benchmark::State& state) {
    screenshot(state, true);
}
BENCHMARK(BM_Screenshot)
    ->Apply(levelArgs)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_PngAlone(benchmark::State& state) {
    screenshot(state, false);
}
BENCHMARK(BM_PngAlone)
    ->Apply(levelArgs)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Reading and checking the game's asset library and its level files alone.
void BM_LoadGameLibrary(benchmark::State& state) {
    for (auto _ : state) {
        auto loaded = loadLibrary(std::string(QV_ASSET_DIR) + "/game");
        if (!loaded.library) {
            state.SkipWithError(loaded.error.c_str());
            break;
        }
        auto levels = loadLevels(*loaded.library);
        if (!levels.levels) state.SkipWithError(levels.error.c_str());
        benchmark::DoNotOptimize(levels);
    }
}
BENCHMARK(BM_LoadGameLibrary)->Unit(benchmark::kMillisecond);

// What a start does with the installed game: its pack mapped, checked and read.
void BM_LoadGamePack(benchmark::State& state) {
    for (auto _ : state) {
        auto loaded = loadLibraryPackFile(std::string(QV_PACK_DIR) + "/game.pack");
        if (!loaded.library) {
            state.SkipWithError(loaded.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadGamePack)->Unit(benchmark::kMillisecond);

// The check of every picture of the game with librsvg: arg 0 on this thread alone, as the
// start once did before its first frame; 1 as the start does now, the first screen's
// before the first frame and the rest on the workers alongside (the time to all checked).
void BM_CheckGameArt(benchmark::State& state) {
    auto loaded = loadLibrary(std::string(QV_ASSET_DIR) + "/game");
    if (!loaded.library) {
        state.SkipWithError(loaded.error.c_str());
        return;
    }
    for (auto _ : state) {
        std::string why;
        if (state.range(0) == 0) {
            for (const auto& [name, art] : loaded.library->arts)
                if (why = checkArt(art); !why.empty()) break;
        } else {
            ArtChecks checks(loaded.library);
            why = checks.start();
            if (why.empty()) why = checks.finish();
        }
        if (!why.empty()) state.SkipWithError(why.c_str());
    }
    state.counters["arts"] = double(loaded.library->arts.size());
    state.counters["first_screen"] = double(firstScreenArts(*loaded.library).size());
}
BENCHMARK(BM_CheckGameArt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Loading the game's library, building the shell and drawing its first frame, in this
// process (the libraries are loaded already).
void BM_GameStartup(benchmark::State& state) {
    for (auto _ : state) {
        GameRun game;
        CairoRenderer renderer(800, 480);
        benchmark::DoNotOptimize(renderer.render(game.rt()));
        state.counters["painted"] = renderer.lastPaintCount();
    }
}
BENCHMARK(BM_GameStartup)->Unit(benchmark::kMillisecond);

// The whole binary, headless: from exec to the end of a script that quits at once (0) or
// draws the first frame into a screenshot first (1); and the same binary's --help (2), the
// least a start costs.
// The peak resident memory of one run of argv, in MiB, as the process's own accounting has it
// when it exits (VmHWM, read while it is held at its exit): a spawned child's rusage would
// count the memory of the process it was spawned from as well. -1 if it cannot be read.
double peakMiB(std::vector<char*>& argv) {
    pid_t pid = fork();
    if (pid == 0) {
        int out = open("/dev/null", O_WRONLY);
        dup2(out, 1);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        raise(SIGSTOP);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);  // at the SIGSTOP
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    double peak = -1;
    while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
        int signal = WSTOPSIG(status);
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            std::ifstream in("/proc/" + std::to_string(pid) + "/status");
            for (std::string line; std::getline(in, line);)
                if (line.rfind("VmHWM:", 0) == 0) peak = std::stod(line.substr(6)) / 1024;
            signal = 0;
        } else if (signal == SIGTRAP) {
            signal = 0;  // the exec
        }
        ptrace(PTRACE_CONT, pid, nullptr, signal);
    }
    return peak;
}

void BM_ProcessStartup(benchmark::State& state) {
    fs::path dir = fs::temp_directory_path() / ("qv-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string script = (dir / "first.script").string();
    std::ofstream(script) << (state.range(0) == 1 ? "screenshot /dev/null\n" : "") << "quit\n";
    std::string data = (dir / "data").string();
    std::vector<std::string> args{QV_QUORVEL, "--headless", "--script", script, "--data-dir", data};
    if (state.range(0) == 2) args = {QV_QUORVEL, "--help"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the binary");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the binary failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&fa);
    if (double peak = peakMiB(argv); peak > 0) state.counters["peak_mib"] = peak;
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_ProcessStartup)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qv::bench
