// `vorrel relay --cluster`: joining the cluster, refusing to start without it, and leaving it
// with the node's rooms when stopped.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/relay.h"
#include "net/client/net_client.h"
#include "net/cluster/redis_directory.h"
#include "net/transport/udp.h"
#include "redis_server.h"

using namespace vorrel;
using namespace vorrel::app;

namespace {

// The port is left at zero for bind, which makes the system choose a free one; getsockname then
// tells which. The socket is closed so that the relay can bind the number itself.
uint16_t FreeUdpPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Rewinding first gives the whole text on every call, so a check and its failure message can both
// read the same file. It is also what allows reading from a stream that was just written to.
std::string Read(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
    return text;
}

// Each call takes a fresh port, so two nodes given the same name still differ in address. The
// advertised address is made from that port and must be set after it.
RelayOptions NodeOptions(uint16_t redisPort, const std::string& name) {
    RelayOptions options;
    options.port = FreeUdpPort();
    options.cluster = std::make_pair(std::string("127.0.0.1"), redisPort);
    options.advertise = "127.0.0.1:" + std::to_string(options.port);
    options.nodeName = name;
    return options;
}

/// `vorrel relay` running in a thread until the object goes.
class RelayRun {
public:
    // The thread starts while the object is being constructed and uses the other members at once.
    // They are declared before it and so are ready by then; keep the thread last.
    explicit RelayRun(const RelayOptions& options)
        : options(options), out(std::tmpfile()), err(std::tmpfile()),
          thread([this] { status = RunRelay(this->options, stop, out, err); }) {}
    ~RelayRun() {
        Stop();
        std::fclose(out);
        std::fclose(err);
    }
    // May be called more than once: the second call finds nothing to join and returns the same
    // status. The files are closed only after the join, when the relay can no longer write to
    // them.
    int Stop() {
        stop = true;
        if (thread.joinable()) thread.join();
        return status;
    }
    RelayOptions options;
    std::atomic<bool> stop{false};
    // Stays -1 until RunRelay returns, which is how a test sees that a node has ended by itself.
    std::atomic<int> status{-1};
    std::FILE* out;
    std::FILE* err;
    std::thread thread;
};

TEST(ClusterRelayTest, ANodeThatCannotReachRedisDoesNotStart) {
    std::atomic<bool> stop{false};
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // Started and stopped again only to get a port on which no Redis answers.
    vorrel::testing::RedisServer gone;
    const uint16_t nobody = gone.Port();
    gone.Stop();
    EXPECT_EQ(RunRelay(NodeOptions(nobody, "lonely"), stop, out, err), 1);
    EXPECT_NE(Read(err).find("cannot join the cluster"), std::string::npos) << Read(err);
    std::fclose(out);
    std::fclose(err);
}

TEST(ClusterRelayTest, ANodeListsItsRoomsAndTakesThemAlongWhenStopped) {
    vorrel::testing::RedisServer redis;
    RelayRun node(NodeOptions(redis.Port(), "relay-a"));

    // A second member of the cluster, under a name of its own, sees the node's rooms from outside.
    net::ClusterSettings watching;
    watching.redisPort = redis.Port();
    watching.nodeName = "watcher";
    watching.address = "127.0.0.1:1";
    net::RedisDirectory directory(watching);
    std::string error;
    ASSERT_TRUE(directory.Start(error)) << error;

    ClientContext context("player", 1);
    net::NetClient& client = context.Service<net::NetClient>();
    client.settings.connector = net::UdpConnector("127.0.0.1", static_cast<uint16_t>(node.options.port));
    client.settings.appVersion = "Cluster_1";
    // Gives up after 2000 frames: about 33 seconds of game time, but little more than 4 of real
    // time. The short sleep lets the relay's thread answer between frames.
    auto runUntil = [&](auto condition) {
        for (int frame = 0; frame < 2000 && !condition(); ++frame) {
            context.Tick(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    };
    ASSERT_TRUE(client.ConnectUsingSettings());
    ASSERT_TRUE(runUntil([&] { return client.State() == net::ClientState::ConnectedToMaster; }));
    ASSERT_TRUE(client.CreateRoom("", net::RoomOptions{}));
    ASSERT_TRUE(runUntil([&] { return client.InRoom(); }));
    // The listing is asked for with the same version string the client connected with.
    const auto rooms = directory.Rooms("Cluster_1");
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].node, "relay-a");
    EXPECT_EQ(rooms[0].name, client.CurrentRoom()->Name());

    // A second node of the same name is refused while the first lives.
    {
        RelayRun twin(NodeOptions(redis.Port(), "relay-a"));
        // Waits up to 5 seconds for the twin to give up on its own. Stopping it at once could end
        // it by request, and the status would then say nothing about the refusal.
        for (int wait = 0; wait < 500 && twin.status < 0; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(twin.Stop(), 1);
        EXPECT_NE(Read(twin.err).find("a live node named 'relay-a'"), std::string::npos) << Read(twin.err);
    }

    EXPECT_EQ(node.Stop(), 0);
    EXPECT_TRUE(directory.Rooms("Cluster_1").empty()) << "a node that stops leaves at once";
}

}  // namespace
