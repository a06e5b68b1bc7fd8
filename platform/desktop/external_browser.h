// Opens web addresses in the user's browser through xdg-open.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "runtime/services.h"

namespace qv::desktop {

// Whether `url` is an http or https address with something after the scheme and no
// spaces or control characters.
bool isWebAddress(const std::string& url);

class ExternalBrowser : public BrowserService {
  public:
    // `program` is looked up on PATH like a command, but run with an argument vector: the
    // address reaches it as one argument and no shell ever sees it.
    explicit ExternalBrowser(TraceSink* trace, std::string program = "xdg-open");
    // Children still running are left to the system (the launcher may wait for the
    // browser to close).
    ~ExternalBrowser() override = default;

    void open(const std::string& url) override;
    // Collects children that have ended; with `wait`, waits for all of them. Returns how
    // many are still running.
    int reap(bool wait = false);

  private:
    TraceSink* trace_;
    std::string program_;
    std::vector<pid_t> children_;
};

}  // namespace qv::desktop
