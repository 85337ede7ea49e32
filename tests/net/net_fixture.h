// Shared pieces of the relay tests: a callback recorder, test templates and a fixture that
// runs a few clients on the in-process relay.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "net/client/net_client.h"
#include "net/sim/simulation.h"

namespace vorrel::net::testing {

/// Writes every callback as a line, so tests can compare what clients saw.
class Recorder : public NetCallbacks {
public:
    std::vector<std::string> lines;
    bool Saw(const std::string& line) const;
    int Count(const std::string& prefix) const;

    void OnConnectedToMaster() override { lines.push_back("connected"); }
    void OnDisconnected(DisconnectCause cause) override { lines.push_back(std::string("disconnected ") + DisconnectCauseName(cause)); }
    void OnCreatedRoom() override { lines.push_back("created"); }
    void OnJoinedRoom() override { lines.push_back("joined"); }
    void OnLeftRoom() override { lines.push_back("left"); }
    void OnCreateRoomFailed(int code, const std::string&) override { lines.push_back("create failed " + std::to_string(code)); }
    void OnJoinRoomFailed(int code, const std::string&) override { lines.push_back("join failed " + std::to_string(code)); }
    void OnJoinRandomFailed(int code, const std::string&) override { lines.push_back("random failed " + std::to_string(code)); }
    void OnPlayerEnteredRoom(Player& p) override { lines.push_back("entered " + std::to_string(p.ActorNumber())); }
    void OnPlayerLeftRoom(Player& p) override { lines.push_back("left " + std::to_string(p.ActorNumber())); }
    void OnRoomPropertiesUpdate(const Properties& changed) override;
    void OnPlayerPropertiesUpdate(Player& p, const Properties& changed) override;
    void OnMasterClientSwitched(Player& p) override { lines.push_back("master " + std::to_string(p.ActorNumber())); }
};

/// Streams one int and, on other clients, keeps the newest value it read.
class StreamedCounter : public Component, public NetObserver {
public:
    int value = 0;
    int reads = 0;
    void OnSerializeView(NetStream& stream, const NetMessageInfo&) override {
        if (stream.IsWriting()) {
            stream.SendNext(value);
        } else {
            value = stream.ReceiveNext<int>();
            ++reads;
        }
    }
};

/// Remembers what OnNetInstantiate reported.
class InstantiateProbe : public Component, public NetInstantiateListener {
public:
    int creator = -1;
    int ownerSeenAtCreate = -1;
    void OnCreate() override;
    void OnNetInstantiate(const NetMessageInfo& info) override { creator = info.SenderActor; }
};

/// Registers the templates "Test/Cube" (a view with a StreamedCounter), "Test/Mover" (a view
/// with a NetTransformSync) and "Test/Pair" (a root and a child, each with a view).
void RegisterTestTemplates();

class NetTest : public ::testing::Test {
protected:
    static constexpr const char* kVersion = "Test_1";

    void Start(int clients, SimulationSettings settings = {});
    Simulation& Sim() { return *sim; }
    NetClient& Net(int i) { return sim->Net(i); }
    Recorder& Seen(int i) { return *recorders.at(static_cast<size_t>(i)); }
    /// Connects clients [first, last) under `version` and waits for all of them.
    void Connect(int first, int last, const std::string& version = kVersion);
    /// Client `creator` creates a room listing "a" with the given value; the others join it.
    void GatherInRoom(int count, int mode = 1, int maxPlayers = 0);
    bool RunUntil(const std::function<bool()>& condition, double seconds = 5) { return sim->RunUntil(condition, seconds); }

    std::unique_ptr<Simulation> sim;
    std::vector<std::unique_ptr<Recorder>> recorders;
};

}  // namespace vorrel::net::testing
