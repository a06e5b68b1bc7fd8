/*
 * Starts the game as a child process on a script and gathers what it prints. The helpers that go
 * with it make throwaway folders, read files and split text into lines. A run writes the child's
 * standard output and error to files in the home folder, waits for the child to end and only then
 * reads them back. That home folder must therefore outlive the call.
 */
#include "game_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace qv::acceptance {

namespace fs = std::filesystem;

TempDir::TempDir() {
    // mkdtemp overwrites the X characters in place, so it needs a writable buffer; the finished
    // name is then in tmpl.
    std::string tmpl = (fs::temp_directory_path() / "qv-acceptance-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("cannot make a temporary folder: " +
                                 std::string(std::strerror(errno)));
    path_ = tmpl;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

// A file that cannot be opened reads as empty text.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool fileExists(const std::string& path) {
    return fs::is_regular_file(path);
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // Only an unfinished last line is left here: "a\n\nb" gives "a", "", "b", while "a\n" gives
    // just "a".
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

GameRun runGame(const std::string& quorvel, const std::vector<std::string>& args,
                const std::string& script, const std::string& dataDir, const std::string& home) {
    fs::create_directories(fs::path(home) / "config");
    fs::create_directories(fs::path(home) / "data");
    std::string outPath = (fs::path(home) / "stdout.txt").string();
    std::string errPath = (fs::path(home) / "stderr.txt").string();

    std::vector<std::string> argStore{quorvel, "--headless", "--data-dir", dataDir};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into argStore's strings, so argStore must not grow or change until the
    // spawn is done.
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The caller's environment, with the settings and data homes moved into `home`.
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("XDG_CONFIG_HOME=", 0) == 0 || v.rfind("XDG_DATA_HOME=", 0) == 0) continue;
        envStore.push_back(v);
    }
    envStore.push_back("XDG_CONFIG_HOME=" + (fs::path(home) / "config").string());
    envStore.push_back("XDG_DATA_HOME=" + (fs::path(home) / "data").string());
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, script.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno, hence strerror(rc) below.
    int rc = posix_spawn(&pid, quorvel.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);

    GameRun run;
    if (rc != 0) {
        run.err = "cannot start " + quorvel + ": " + std::strerror(rc);
        return run;
    }
    int wstatus = 0;
    // A signal can interrupt the wait; only that failure is retried.
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    if (WIFSIGNALED(wstatus))
        run.err += "\n(killed by signal " + std::to_string(WTERMSIG(wstatus)) + ")";
    return run;
}

}  // namespace qv::acceptance
