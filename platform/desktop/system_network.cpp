/*
 * Reads the interface list through getifaddrs and learns of changes from a netlink socket. A
 * watcher thread blocks on that socket and on a stop pipe; on a kernel message it only calls the
 * wake function. The list is compared and the callbacks run in check(), on the caller's thread, so
 * the callback list and the last seen list need no lock. The atomic flag is what both threads
 * write.
 */
#include "platform/desktop/system_network.h"

#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

namespace qv::desktop {

std::vector<NetInterface> listInterfaces(const ifaddrs* list) {
    // getifaddrs gives one entry per address; fold them to one per name.
    std::map<std::string, bool> byName;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name || (a->ifa_flags & IFF_LOOPBACK)) continue;
        bool active = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        // A new name starts as false, so one active entry is enough: an interface with an IPv4 and
        // an IPv6 address gives one result. The map also sorts by name, which same() relies on
        // when it compares by position.
        byName[a->ifa_name] = byName[a->ifa_name] || active;
    }
    std::vector<NetInterface> out;
    for (const auto& [name, active] : byName) out.push_back({name, active});
    return out;
}

std::vector<NetInterface> systemInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {};
    auto out = listInterfaces(list);
    freeifaddrs(list);
    return out;
}

namespace {

bool same(const std::vector<NetInterface>& a, const std::vector<NetInterface>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const NetInterface& x, const NetInterface& y) {
                          return x.name == y.name && x.active == y.active;
                      });
}

int openNetlink() {
    int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return -1;
    sockaddr_nl addr{};
    addr.nl_family = AF_NETLINK;
    addr.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

SystemNetwork::SystemNetwork(std::function<void()> wake, Lister lister)
    : lister_(std::move(lister)), wake_(std::move(wake)) {
    // The starting list is what the first check() compares with, so callbacks run only for a later
    // difference.
    last_ = lister_();
    if (!wake_) return;
    netlink_ = openNetlink();
    if (netlink_ < 0) return;
    if (pipe2(stopPipe_, O_CLOEXEC) != 0) {
        // Closed and reset to -1 so that the destructor does not close the same descriptor again.
        close(netlink_);
        netlink_ = -1;
        return;
    }
    watcher_ = std::thread([this] { watch(); });
}

SystemNetwork::~SystemNetwork() {
    if (watcher_.joinable()) {
        char c = 0;
        // The watcher blocks in poll(); a byte on the pipe ends it.
        while (write(stopPipe_[1], &c, 1) < 0 && errno == EINTR) {
        }
        watcher_.join();
    }
    // Closed only after the join, since the watcher polls these descriptors until it ends.
    for (int fd : {netlink_, stopPipe_[0], stopPipe_[1]})
        if (fd >= 0) close(fd);
}

void SystemNetwork::watch() {
    char buf[8192];
    pollfd fds[2] = {{netlink_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return;
        if (!(fds[0].revents & POLLIN)) continue;
        // The content of the message does not matter: the app lists the interfaces again.
        ssize_t n = recv(netlink_, buf, sizeof buf, 0);
        // ENOBUFS means that messages were lost because the socket's buffer was full; something
        // did change, so the app is still woken.
        if (n < 0 && errno != EINTR && errno != ENOBUFS) return;
        if (!wakePending_.exchange(true)) wake_();
    }
}

std::vector<NetInterface> SystemNetwork::interfaces() {
    return lister_();
}

void SystemNetwork::onChange(std::function<void()> fn) {
    callbacks_.push_back(std::move(fn));
}

void SystemNetwork::check() {
    // Cleared before listing: a change that arrives during the listing then sends a new wake.
    // Cleared afterwards, that wake would be swallowed.
    wakePending_ = false;
    auto now = lister_();
    if (same(now, last_)) return;
    last_ = std::move(now);
    // A callback may call onChange(), which can move the vector's storage, so the loop runs over a
    // copy.
    auto fns = callbacks_;
    for (auto& fn : fns) fn();
}

}  // namespace qv::desktop
