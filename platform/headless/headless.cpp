#include "platform/headless/headless.h"

#include <istream>
#include <ostream>

#include "platform/common/file_store.h"
#include "platform/headless/driver.h"
#include "platform/render/cairo_renderer.h"

namespace qv {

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
    Driver driver([&out](const std::string& line) { out << line << '\n'; });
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
    driver.start(std::move(library), d, factory, std::move(hooks));
    out.flush();
    if (driver.ended()) return 0;
    std::string line;
    while (std::getline(in, line)) {
        Driver::Outcome r = driver.command(line);
        if (driver.stopped()) return 2;
        if (!r.ran) continue;
        out.flush();
        if (!r.ok && options.strict) return 2;
        if (driver.ended()) return 0;
    }
    return 0;
}

}  // namespace qv
