// Running the game binary headless as a separate process, the way a QA script does.
#pragma once

#include <string>
#include <vector>

namespace qv::acceptance {

// A folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

struct GameRun {
    int status = -1;  // exit status, or -1 when the process did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs `quorvel --headless --data-dir DATA_DIR ARGS...` with the file `script` on its standard
// input. The process sees XDG config and data homes inside `home`, so that no settings file
// or save of the machine's user reaches it.
GameRun runGame(const std::string& quorvel, const std::vector<std::string>& args,
                const std::string& script, const std::string& dataDir, const std::string& home);

std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
// The lines of a text; a final line break ends the last line rather than starting another.
std::vector<std::string> splitLines(const std::string& text);

}  // namespace qv::acceptance
