// Relay nodes of one cluster on loopback UDP ports, sharing a Redis server of the test's own,
// serviced from the test's own loop. Heartbeats are short, so a node that dies is gone soon.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/cluster/redis_directory.h"
#include "net/transport/udp.h"
#include "redis_server.h"

namespace vorrel::testing {

class ClusterNodes {
public:
    static net::ClusterSettings QuickSettings() {
        net::ClusterSettings settings;
        settings.heartbeatTtlMs = 2000;
        settings.heartbeatIntervalUs = 250'000;
        settings.retryIntervalUs = 250'000;
        return settings;
    }

    explicit ClusterNodes(int count, net::ClusterSettings base = QuickSettings()) : base(std::move(base)) {
        EXPECT_TRUE(redis.Running()) << "redis-server did not start";
        for (int i = 0; i < count; ++i) AddNode();
    }
    ~ClusterNodes() {
        for (int i = 0; i < Count(); ++i) Kill(i);
    }
    ClusterNodes(const ClusterNodes&) = delete;
    ClusterNodes& operator=(const ClusterNodes&) = delete;

    int AddNode() {
        auto node = std::make_unique<Node>();
        node->relay = std::make_unique<net::UdpRelay>(0, net::RelaySettings{}, "127.0.0.1");
        EXPECT_TRUE(node->relay->Ok());
        net::ClusterSettings settings = base;
        settings.redisPort = redis.Port();
        settings.nodeName = "node" + std::to_string(nodes.size());
        settings.address = "127.0.0.1:" + std::to_string(node->relay->Port());
        settings.report = [this](const std::string& line) { reports.push_back(line); };
        node->directory = std::make_unique<net::RedisDirectory>(settings);
        std::string error;
        EXPECT_TRUE(node->directory->Start(error)) << error;
        node->relay->Relay().SetDirectory(node->directory.get());
        nodes.push_back(std::move(node));
        return Count() - 1;
    }

    int Count() const { return static_cast<int>(nodes.size()); }
    bool Alive(int i) const { return nodes.at(static_cast<size_t>(i))->relay != nullptr; }
    net::UdpRelay& Relay(int i) { return *nodes.at(static_cast<size_t>(i))->relay; }
    net::RedisDirectory& Directory(int i) { return *nodes.at(static_cast<size_t>(i))->directory; }
    const std::string& NodeName(int i) { return Directory(i).NodeName(); }
    net::Connector ConnectorTo(int i) { return net::UdpConnector("127.0.0.1", Relay(i).Port()); }
    RedisServer& Redis() { return redis; }
    /// What the nodes told of the directory (lost, back, refused).
    const std::vector<std::string>& Reports() const { return reports; }

    /// Services every live node once, without waiting.
    void Service() {
        for (auto& node : nodes)
            if (node->relay) node->relay->Service(0);
    }

    /// The node stops as a killed process does: no goodbye to its clients or the directory.
    void Kill(int i) {
        Node& node = *nodes.at(static_cast<size_t>(i));
        node.relay.reset();
        node.directory.reset();
    }

private:
    struct Node {
        std::unique_ptr<net::RedisDirectory> directory;
        std::unique_ptr<net::UdpRelay> relay;
    };

    RedisServer redis;
    net::ClusterSettings base;
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<std::string> reports;
};

}  // namespace vorrel::testing
