// Interface listing from getifaddrs entries, change reports, and the watcher's lifetime.
#include "platform/desktop/system_network.h"

#include <gtest/gtest.h>
#include <net/if.h>

#include <deque>

namespace qv::desktop {
namespace {

// A getifaddrs list built by hand: one node per (name, flags).
class IfList {
  public:
    IfList& add(const char* name, unsigned flags) {
        nodes_.push_back({});
        ifaddrs& n = nodes_.back();
        n.ifa_name = const_cast<char*>(name);
        n.ifa_flags = flags;
        if (nodes_.size() > 1) nodes_[nodes_.size() - 2].ifa_next = &n;
        return *this;
    }
    const ifaddrs* head() const { return nodes_.empty() ? nullptr : &nodes_.front(); }

  private:
    std::deque<ifaddrs> nodes_;  // stable addresses
};

using Pairs = std::vector<std::pair<std::string, bool>>;
Pairs pairs(const std::vector<NetInterface>& list) {
    Pairs out;
    for (const NetInterface& i : list) out.push_back({i.name, i.active});
    return out;
}

constexpr unsigned kUp = IFF_UP | IFF_RUNNING;

TEST(NetworkList, OneEntryPerNameLoopbackLeftOutActiveWhenUpAndRunning) {
    IfList l;
    l.add("lo", kUp | IFF_LOOPBACK)
        .add("eth0", kUp)          // its IPv4 address
        .add("wlan0", IFF_UP)      // up but no carrier
        .add("eth0", kUp)          // its IPv6 address
        .add("usb0", IFF_RUNNING)  // administratively down
        .add("lo", kUp | IFF_LOOPBACK)
        .add(nullptr, kUp);
    EXPECT_EQ(pairs(listInterfaces(l.head())),
              (Pairs{{"eth0", true}, {"usb0", false}, {"wlan0", false}}));
}

TEST(NetworkList, AnInterfaceIsActiveIfAnyOfItsEntriesIs) {
    IfList l;
    l.add("eth0", IFF_UP).add("eth0", kUp);
    EXPECT_EQ(pairs(listInterfaces(l.head())), (Pairs{{"eth0", true}}));
}

TEST(NetworkList, NothingListedGivesNoInterfaces) {
    EXPECT_TRUE(listInterfaces(nullptr).empty());
    IfList l;
    l.add("lo", kUp | IFF_LOOPBACK);
    EXPECT_TRUE(listInterfaces(l.head()).empty());
}

TEST(NetworkList, TheSystemListNeverShowsLoopback) {
    for (const NetInterface& i : systemInterfaces()) EXPECT_NE(i.name, "lo");
}

TEST(NetworkChange, CallbacksRunOnlyWhenTheListChanges) {
    std::vector<NetInterface> now{{"eth0", true}};
    SystemNetwork net({}, [&] { return now; });
    EXPECT_FALSE(net.watching());
    int calls = 0;
    net.onChange([&] { ++calls; });
    net.onChange([&] { calls += 10; });

    net.check();  // the same as at start
    EXPECT_EQ(calls, 0);
    now[0].active = false;
    net.check();
    EXPECT_EQ(calls, 11);
    net.check();
    EXPECT_EQ(calls, 11);
    now.push_back({"wlan0", true});
    net.check();
    EXPECT_EQ(calls, 22);
    now.erase(now.begin());
    net.check();
    EXPECT_EQ(calls, 33);
    EXPECT_EQ(pairs(net.interfaces()), (Pairs{{"wlan0", true}}));
}

TEST(NetworkChange, TheWatcherStartsAndStopsWithTheService) {
    for (int round = 0; round < 3; ++round) {
        SystemNetwork net([] {});
        if (!net.watching()) GTEST_SKIP() << "no netlink socket here";
        // The destructor must end the blocked watcher thread; a hang fails the run.
    }
}

}  // namespace
}  // namespace qv::desktop
