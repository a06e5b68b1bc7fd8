/*
 * Wires a Runtime, its game and the optional simulated ads together, and steps them: step runs the
 * runtime to a given time and returns when to wake next, while the render callback raises a flag
 * that takeRenderWanted reads and clears.
 */
#include "platform/common/host.h"

namespace qv {

Host::Host(std::shared_ptr<const Library> library, Services services,
           std::optional<SimulatedAds::Mode> ads) {
    rt_ = std::make_unique<Runtime>(std::move(library), services);
    if (ads) {
        // The simulated network runs on the runtime's clock.
        ads_ = std::make_unique<SimulatedAds>(rt_->clock(), *ads);
        rt_->setAds(ads_.get());
    }
    rt_->onRender([this] { renderWanted_ = true; });
}

Host::~Host() {
    // The content goes before the runtime it lives on.
    game_.reset();
    rt_.reset();
}

void Host::start(const GameFactory& factory) {
    if (factory) game_ = factory(*rt_);
    if (!game_) game_ = std::make_unique<Game>();
    if (!rt_->mainClip()) rt_->start();
}

std::optional<Millis> Host::step(Millis now) {
    // Must come before advanceTo, or the idle frames would be run instead of counted.
    if (!rt_->busy()) rt_->skipIdleFrames(now);
    rt_->advanceTo(now);
    return nextDue();
}

std::optional<Millis> Host::nextDue() {
    return rt_->busy() ? rt_->clock().nextDue() : rt_->nextWorkDue();
}

bool Host::takeRenderWanted() {
    bool w = renderWanted_;
    renderWanted_ = false;
    return w;
}

}  // namespace qv
