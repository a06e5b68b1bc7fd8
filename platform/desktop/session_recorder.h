// Writes a window session as a driver script (docs/driver.md) that `quorvel --headless
// --script FILE` replays to the same state: every input the runtime received, in stage
// coordinates, with the `wait` between them on the game's own clock. The file is written as
// the session goes (a crash keeps everything up to it); at the end the window's final state
// is added as a `dump` command with the window's own answer beside it as a comment.
#pragma once

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/services.h"

namespace qv::desktop {

class SessionRecorder {
  public:
    // `header`: comment lines that say how to replay (without the leading "# ").
    SessionRecorder(std::string path, const std::vector<std::string>& header);
    bool ok() const { return ok_; }
    const std::string& path() const { return path_; }

    // Each input as the runtime receives it, at the runtime's time `now`. `before` is the
    // state dump line just before it ("dump {...}"), kept in case the input ends the app.
    void press(Millis now, double x, double y, std::string before);
    void release(Millis now, double x, double y, std::string before);
    void key(Millis now, Key k, std::string before);
    void background(Millis now, std::string before);
    void foreground(Millis now, std::string before);
    void network(Millis now, bool up, std::string before);

    // The session ended at `now`. When the app quit through the last input, the final state
    // is the one just before that input; otherwise (the window was closed) `dumpNow`.
    void finish(Millis now, bool quitByLastInput, const std::string& dumpNow);

    // Shortest text that reads back as the same number, so a replayed tap lands exactly.
    static std::string number(double v);

  private:
    void event(Millis now, const std::string& command, std::string before);
    void flushPress();
    void write(const std::string& line);
    void rewrite();

    std::string path_;
    std::ofstream out_;
    bool ok_ = false;
    std::vector<std::string> lines_;  // everything written, for the final rewrite
    Millis written_ = 0;              // the time the script has waited up to
    // A press waits for its release: one `tap` when both come at the same time and place.
    struct Press {
        Millis t;
        double x, y;
        std::string before;
    };
    std::optional<Press> press_;
    size_t lastInput_ = 0;  // index in lines_ of the last input's command (0: none yet)
    std::string lastBefore_;
};

}  // namespace qv::desktop
