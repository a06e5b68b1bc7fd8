// A driver script played in the window in real time (`quorvel --script FILE` without
// --headless): watch a recorded session or a bug report happen, or give a window session a
// fixed course. Input goes in as window events, so it travels the window's own path.
#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/services.h"

namespace qv::desktop {

class WindowScript {
  public:
    struct Actions {
        std::function<void(double, double)> press, release;  // stage coordinates
        std::function<void(Key)> key;
        std::function<void()> background, foreground, dump, quit;
        std::function<void(const std::string&)> error;  // a line it cannot play
    };

    explicit WindowScript(std::istream& in);

    // Plays the commands due by `now` (runtime time). Returns when the next one is due;
    // nullopt when the script has ended.
    std::optional<Millis> run(Millis now, const Actions& a);

  private:
    void play(const std::string& line, const Actions& a);

    std::vector<std::string> lines_;
    size_t next_ = 0;
    Millis due_ = 0;
};

}  // namespace qv::desktop
