#include <gtest/gtest.h>

#include <chrono>

#include "net/client/net_client.h"
#include "net/transport/udp.h"

namespace vorrel::net {
namespace {

// Two clients reach each other through a relay on a local UDP port.
TEST(Udp, ClientsMeetAndShareRoomStateThroughTheUdpRelay) {
    UdpRelay relay(0, {}, "127.0.0.1");
    ASSERT_TRUE(relay.Ok());
    ASSERT_NE(relay.Port(), 0);
    ClientContext a("a", 1), b("b", 2);
    for (ClientContext* c : {&a, &b}) {
        NetClient& net = c->Service<NetClient>();
        net.settings.connector = UdpConnector("127.0.0.1", relay.Port());
        net.settings.appVersion = "Udp_1";
        ASSERT_TRUE(net.ConnectUsingSettings());
    }
    NetClient& na = a.Service<NetClient>();
    NetClient& nb = b.Service<NetClient>();
    // Waits in real time (ENet's own clock), up to a generous bound.
    auto runUntil = [&](const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) return true;
            relay.Service(1);
            a.Tick(1.0f / 60);
            b.Tick(1.0f / 60);
        }
        return condition();
    };
    ASSERT_TRUE(runUntil([&] { return na.State() == ClientState::ConnectedToMaster && nb.State() == ClientState::ConnectedToMaster; }));
    RoomOptions options;
    options.customRoomProperties = {{"a", 4}};
    options.customRoomPropertiesForLobby = {"a"};
    ASSERT_TRUE(na.CreateRoom("", options));
    ASSERT_TRUE(runUntil([&] { return na.InRoom(); }));
    ASSERT_TRUE(nb.JoinRandomRoom({{"a", 4}}));
    ASSERT_TRUE(runUntil([&] { return nb.InRoom(); }));
    ASSERT_TRUE(nb.CurrentRoom()->SetCustomProperties({{"d", 90}}));
    ASSERT_TRUE(runUntil([&] { return na.CurrentRoom()->Property("d") != nullptr; }));
    EXPECT_EQ(na.CurrentRoom()->Property("d")->As<int>(), 90);
    EXPECT_EQ(nb.LocalPlayer().ActorNumber(), 2);
    EXPECT_TRUE(na.IsMasterClient());
    nb.Disconnect();
    ASSERT_TRUE(runUntil([&] { return na.CurrentRoom()->PlayerCount() == 1; }));
}

}  // namespace
}  // namespace vorrel::net
