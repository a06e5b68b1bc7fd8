// A small stage for golden-trace tests: a fixture library, a runtime on it, and an
// interpreter for one-line steps whose effects are written to a log in the order they
// happen. Runtime trace lines join the log as "trace ...".
#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace qv::test {

std::string fixturePath(const std::string& name);
// Loads fixtures/<name> as a one-document library; fails the test when it does not load.
std::shared_ptr<const Library> loadFixture(const std::string& name);

class Recorder : public TraceSink {
  public:
    explicit Recorder(std::vector<std::string>& out) : out_(out) {}
    void line(const std::string& text) override { out_.push_back("trace " + text); }

  private:
    std::vector<std::string>& out_;
};

// Steps (PATH is a path below the main clip, "." the main clip itself):
//   bind PATH LABEL[=SCRIPT]...  bind labels; a script logs "run SCRIPT" (default
//                                PATH@LABEL), then runs its steps from `scripts`
//   goto PATH LABEL|FRAME        gotoAndStop        gotoplay PATH LABEL|FRAME  gotoAndPlay
//   stop PATH / play PATH
//   frame [N]                    N display frames (40 ms each); logs "@T" before each
//   wait MS                      advance the clock
//   log TEXT...                  writes TEXT
//   state PATH                   "PATH: frame F, label 'L', playing|stopped"
//   kids PATH                    "PATH: a b* c" (children bottom first; * = marked)
//   mark PATH                    marks an object, so a rebuilt one shows unmarked
//   pos PATH                     "PATH at (x, y)"
//   move PATH X Y / remove PATH / index PATH N / hide PATH / show PATH
//   input PATH on|off            the input switch
//   on PATH press|click KEY [TEXT...]  adds a handler logging "TEXT <- TARGET"
//                                (default TEXT "EVENT PATH KEY")
//   off PATH press|click KEY
//   down X Y / up X Y / tap X Y  pointer input at stage coordinates
//   hit X Y                      "hit X Y: PATH" or "hit X Y: none"
//   need PATH NAME               Clip::need (a content fault when missing)
class Stage {
  public:
    explicit Stage(const std::string& fixture);
    Runtime& rt() { return *rt_; }
    void run(const std::string& step);
    void runAll(const std::vector<std::string>& steps);
    DisplayObject* object(const std::string& path);
    Clip* clip(const std::string& path);

    std::vector<std::string> log;
    std::map<std::string, std::vector<std::string>> scripts;

  private:
    std::string name(const DisplayObject* o) const;
    Recorder recorder_{log};
    std::unique_ptr<Runtime> rt_;
};

// One golden-trace case: a fixture, scripts by name, steps, and the log they must give.
struct GoldenCase {
    std::string name;  // a test name: letters, digits and underscores
    std::string fixture;
    std::map<std::string, std::vector<std::string>> scripts;
    std::vector<std::string> steps;
    std::vector<std::string> expected;
};

// Failure messages name the case instead of dumping its bytes.
inline void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs the case and compares the log line by line. Every content fault must be one of
// the expected "trace ..." lines.
void checkGolden(const GoldenCase& c);

}  // namespace qv::test
