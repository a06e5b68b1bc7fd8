/*
 * Starts a launcher program with a web address as its argument and returns without waiting for it.
 * Each started child's pid is kept until reap collects it; open reaps before every start, so ended
 * launchers don't pile up as zombies.
 */
#include "platform/desktop/external_browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace qv::desktop {

bool isWebAddress(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    bool web = (starts("https://") && url.size() > 8) || (starts("http://") && url.size() > 7);
    return web && std::none_of(url.begin(), url.end(), [](char ch) {
               // As a signed char, a UTF-8 byte above 0x7f would be negative and pass for a
               // control character.
               auto c = static_cast<unsigned char>(ch);
               return c <= 0x20 || c == 0x7f;
           });
}

ExternalBrowser::ExternalBrowser(TraceSink* trace, std::string program)
    : trace_(trace), program_(std::move(program)) {}

void ExternalBrowser::open(const std::string& url) {
    if (!isWebAddress(url)) {
        if (trace_) trace_->line("refused to open a non-web address: " + url);
        return;
    }
    reap();
    // The launcher reads nothing and has nothing to tell the app: stdin and stdout go to
    // /dev/null, stderr stays for its error messages.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);

    // The argument vector takes non-const pointers, hence the copies.
    std::string prog = program_, arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // The error number is the return value here, not errno.
    int err = posix_spawnp(&pid, prog.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        if (trace_) trace_->line("cannot start " + program_ + ": " + std::strerror(err));
        return;
    }
    children_.push_back(pid);
}

int ExternalBrowser::reap(bool wait) {
    for (auto it = children_.begin(); it != children_.end();) {
        int status = 0;
        pid_t r = waitpid(*it, &status, wait ? 0 : WNOHANG);
        // A signal cut the wait short; the same child is tried again.
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) {
            ++it;
            continue;
        }
        // Ended (or not ours any more): either way nothing is left to collect.
        it = children_.erase(it);
    }
    return int(children_.size());
}

}  // namespace qv::desktop
