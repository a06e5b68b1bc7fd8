#include "platform/headless/headless.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <istream>
#include <ostream>

#include "platform/common/file_store.h"
#include "platform/driver/driver.h"
#include "platform/render/cairo_renderer.h"

namespace qv {

namespace {

// The protocol's output, watched for a failed write: the error is taken when it happens,
// before anything else can overwrite errno.
class Output {
  public:
    explicit Output(std::ostream& out) : out_(out) {}
    void line(const std::string& text) {
        out_ << text << '\n';
        check();
    }
    bool failing() const { return error_ != 0; }
    // False once a write has failed.
    bool flush() {
        out_.flush();
        return check();
    }
    // A reader that went away (a closed pipe) ends the run quietly, as other tools do;
    // any other failure is said once on stderr. Either way the run ends with status 2.
    int failed() const {
        if (error_ != EPIPE)
            std::cerr << "quorvel: cannot write the output: " << std::strerror(error_) << "\n";
        return 2;
    }

  private:
    bool check() {
        if (!out_ && error_ == 0) error_ = errno != 0 ? errno : EIO;
        return !out_.fail();
    }
    std::ostream& out_;
    int error_ = 0;
};

}  // namespace

int runHeadless(std::shared_ptr<const Library> library, const HeadlessOptions& options,
                const GameFactory& factory, std::istream& in, std::ostream& out) {
    DriverOptions d{options.ads, options.network};
    if (std::string why = checkDriverOptions(d); !why.empty()) {
        out << "error " << why << "\n" << std::flush;
        return 2;
    }
    if (!library) {
        out << "error no asset library\n" << std::flush;
        return 2;
    }
    // Made after the driver (they trace through it) and gone after it (its game uses them).
    std::unique_ptr<FileStores> files;
    std::unique_ptr<CairoRenderer> renderer;
    Output output(out);
    Driver driver([&output](const std::string& line) { output.line(line); });
    DriverHooks hooks;
    if (!options.dataDir.empty()) {
        files = std::make_unique<FileStores>(options.dataDir, &driver.trace());
        hooks.stores = &*files;
        hooks.peek = [&files](const std::string& name) { return files->peek(name); };
    }
    hooks.screenshot = [&renderer](Runtime& rt, const std::string& file) {
        if (!renderer)
            renderer = std::make_unique<CairoRenderer>(rt.stageWidth(), rt.stageHeight());
        renderer->renderAll(rt);
        return renderer->writePng(file);
    };
    hooks.beforePlay = options.beforePlay;
    // Whatever the status, all that was written reaches the reader first.
    auto end = [&](int status) {
        if (!output.failing() && !output.flush()) status = output.failed();
        if (options.ended) options.ended(status);
        return status;
    };
    driver.start(std::move(library), d, factory, std::move(hooks));
    if (!output.flush()) return end(output.failed());
    if (driver.ended()) return end(0);
    std::string line;
    while (std::getline(in, line)) {
        Driver::Outcome r = driver.command(line);
        if (driver.stopped()) return end(2);
        if (!r.ran) continue;
        if (!output.flush()) return end(output.failed());
        if (!r.ok && options.strict) return end(2);
        if (driver.ended()) return end(0);
    }
    return end(0);
}

}  // namespace qv
