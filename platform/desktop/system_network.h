// The operating system's network interfaces, and a watcher that reports their changes
// without polling.
#pragma once

#include <ifaddrs.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "runtime/services.h"

namespace qv::desktop {

// One entry per interface name, loopback left out; an interface is active when it is up
// and running.
std::vector<NetInterface> listInterfaces(const ifaddrs* list);
// The same for the system's current interfaces (empty if they cannot be read).
std::vector<NetInterface> systemInterfaces();

class SystemNetwork : public NetworkService {
  public:
    using Lister = std::function<std::vector<NetInterface>()>;

    // `wake` is called on the watcher thread when the kernel reports a change; it must only
    // hand the news to the app thread, which then calls check(). Without a watcher (no
    // netlink, or an empty `wake`) the app calls check() when it is activated instead.
    explicit SystemNetwork(std::function<void()> wake, Lister lister = systemInterfaces);
    ~SystemNetwork() override;
    SystemNetwork(const SystemNetwork&) = delete;
    SystemNetwork& operator=(const SystemNetwork&) = delete;

    std::vector<NetInterface> interfaces() override;
    void onChange(std::function<void()> fn) override;

    // On the app thread: lists the interfaces again and calls the change callbacks if the
    // list differs from the one seen last.
    void check();
    bool watching() const { return watcher_.joinable(); }

  private:
    void watch();

    Lister lister_;
    std::function<void()> wake_;
    std::vector<std::function<void()>> callbacks_;
    std::vector<NetInterface> last_;
    int netlink_ = -1;
    int stopPipe_[2] = {-1, -1};
    // Set while a wake is on its way, so a burst of kernel messages wakes the app once.
    std::atomic<bool> wakePending_{false};
    std::thread watcher_;
};

}  // namespace qv::desktop
