#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/load.h"
#include "net/transport/udp.h"

using namespace vorrel;
using namespace vorrel::app;

namespace {

/// A relay on a loopback port, serviced from its own thread; `pause` between services makes it
/// one that cannot keep up with its traffic.
class RelayThread {
public:
    explicit RelayThread(net::RelaySettings settings = {}, net::UdpLimits limits = {},
                         std::chrono::milliseconds pause = std::chrono::milliseconds(0))
        : relay(0, settings, "127.0.0.1", limits), thread([this, pause] {
              while (!stop.load()) {
                  relay.Service(pause.count() > 0 ? 0 : 5);
                  std::this_thread::sleep_for(pause);
              }
          }) {}
    ~RelayThread() {
        stop = true;
        thread.join();
    }

    net::UdpRelay relay;
    std::atomic<bool> stop{false};
    std::thread thread;
};

LoadOptions SmallLoad(uint16_t port, int rate) {
    LoadOptions options;
    options.host = "127.0.0.1";
    options.port = port;
    options.rooms = 2;
    options.clientsPerRoom = 4;
    options.rate = rate;
    options.seconds = 1;
    options.threads = 2;
    return options;
}

TEST(LoadTest, EveryUpdateReachesTheOthersOfItsRoom) {
    // However long a busy test machine keeps the relay's thread from running.
    net::RelaySettings keepAll;
    keepAll.staleUpdateUs = 0;
    RelayThread server(keepAll);
    ASSERT_TRUE(server.relay.Ok());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    LoadSummary summary;
    ASSERT_EQ(RunLoad(SmallLoad(server.relay.Port(), 30), out, err, &summary), 0);
    EXPECT_EQ(summary.clients, 8);
    EXPECT_EQ(summary.clientsLost, 0);
    EXPECT_GT(summary.offered, 0u);
    EXPECT_EQ(summary.expected, summary.offered * 3);
    EXPECT_EQ(summary.delivered, summary.expected);
    EXPECT_NEAR(summary.offeredPerSecond, 8 * 30, 8 * 3);
    EXPECT_GT(summary.latencyMedianMs, 0);
    EXPECT_GE(summary.latencyP99Ms, summary.latencyMedianMs);
    std::fclose(out);
    std::fclose(err);
}

// A relay far behind its traffic, whose small receive buffer overflows between its turns, loses
// updates but none of its clients: a client that is heard from stays connected however many of
// its packets (the acknowledgements of pings among them) the kernel drops.
TEST(LoadTest, AnOverloadedRelayDropsUpdatesButKeepsItsClients) {
    net::UdpLimits limits;
    limits.socketBufferBytes = 16 * 1024;
    RelayThread server({}, limits, std::chrono::milliseconds(150));
    ASSERT_TRUE(server.relay.Ok());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    LoadOptions options = SmallLoad(server.relay.Port(), 200);
    options.seconds = 4;
    LoadSummary summary;
    ASSERT_EQ(RunLoad(options, out, err, &summary), 0);
    EXPECT_EQ(summary.clientsLost, 0);
    EXPECT_GT(summary.delivered, 0u);
    EXPECT_LT(summary.delivered, summary.expected);
    EXPECT_EQ(server.relay.Relay().Stats().peersDropped, 0u);
    std::fclose(out);
    std::fclose(err);
}

}  // namespace
