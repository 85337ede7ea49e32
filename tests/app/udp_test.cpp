/*
 * Runs bots and relay through real UDP sockets and checks that both entry points return 0. In the
 * first test a second thread services the relay while the bots play on the test's own thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "../bots/scripted_round.h"
#include "app/play.h"
#include "app/relay.h"
#include "net/transport/udp.h"

using namespace vorrel;
using namespace vorrel::app;

namespace {

TEST(UdpTest, BotsPlayARoundAgainstARelayInAnotherThread) {
    // Port 0 lets the system pick a free port, which relay.Port() then gives to the bots.
    net::UdpRelay relay(0, {}, "127.0.0.1");
    ASSERT_TRUE(relay.Ok());
    std::atomic<bool> stop{false};
    std::thread server([&] {
        while (!stop.load()) relay.Service(5);
    });

    bots::ModeTable modes;
    modes.Add(bots::scripted::HalfSecondMode());
    BotsOptions options;
    options.host = "127.0.0.1";
    options.port = relay.Port();
    options.mode = "half";
    options.players = 2;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = RunBots(options, modes, out, err);
    // The thread uses stop and relay by reference, so it must be joined before either goes away.
    stop = true;
    server.join();
    EXPECT_EQ(status, 0);
    std::fclose(out);
    std::fclose(err);
}

TEST(UdpTest, RelayStopsWhenAsked) {
    // Already set, so RunRelay has to return by itself.
    std::atomic<bool> stop{true};
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    RelayOptions options;
    options.port = 0;
    EXPECT_EQ(RunRelay(options, stop, out, err), 0);
    std::fclose(out);
    std::fclose(err);
}

}  // namespace
