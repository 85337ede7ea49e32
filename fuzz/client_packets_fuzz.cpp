// The client library's handling of what the relay sends, with a game client behind it: the input
// is a log of the relay's packets to one client (packet_log.h). The client connects, asks for a
// room as the lobby would and loads the Puppets scene once it is in one, so that the game's own
// callbacks, remote calls, instantiations and streams take the bytes. A connection's end in the
// log closes it; the client then connects again. Nothing the relay sends may bring it down.
#include <filesystem>
#include <memory>
#include <queue>
#include <vector>

#include "engine/core/context.h"
#include "engine/device/device.h"
#include "fuzz/packet_log.h"
#include "game/core/game_util.h"
#include "net/client/net_client.h"
#include "scenes/main/main_scene.h"
#include "scenes/puppets/puppets_scene.h"

namespace {

using namespace vorrel;

constexpr float kFrameSeconds = 1.0f / 30;
// In a room a frame takes a few packets, as it does from a busy relay; before, each packet gets a
// frame of its own, so that the lobby's requests come between the answers.
constexpr size_t kRecordsPerFrameInRoom = 4;
// Frames after the last record, for what the game does later (delayed calls, routines).
constexpr int kFramesAfterwards = 10;

// What the log hands to the client's current connection.
struct Feed {
    std::queue<std::pair<net::Channel, net::Bytes>> arrivals;
    bool closing = false;
    void Deliver(const fuzz::LogRecord& record) {
        if (record.closed)
            closing = true;
        else
            arrivals.push({record.channel, net::Bytes(record.packet.begin(), record.packet.end())});
    }
};

// The relay's side of the client's connection: hands over what the log says, in order.
class ReplayConnection final : public net::ClientConnection {
public:
    explicit ReplayConnection(std::shared_ptr<Feed> feed) : feed(std::move(feed)) {}
    void Send(net::Channel, std::span<const uint8_t>) override {}
    void Poll(net::ConnectionListener& listener) override {
        if (closed) return;
        if (!accepted) {
            accepted = true;
            listener.OnTransportConnected();
        }
        while (!feed->arrivals.empty()) {
            listener.OnTransportPacket(feed->arrivals.front().first, feed->arrivals.front().second);
            feed->arrivals.pop();
        }
        if (feed->closing) {
            closed = true;
            listener.OnTransportDisconnected(net::DisconnectCause::Timeout);
        }
    }
    void Close() override { closed = true; }

private:
    std::shared_ptr<Feed> feed;
    bool accepted = false, closed = false;
};

// What the lobby does with a connection: ask for a room, and load the mode's scene once in one.
void PlayTheLobby(net::NetClient& net, bool& sceneLoaded) {
    switch (net.State()) {
        case net::ClientState::Disconnected: net.ConnectUsingSettings(); break;
        case net::ClientState::ConnectedToMaster: net.JoinRandomRoom(); break;
        case net::ClientState::Joined:
            if (!sceneLoaded) {
                sceneLoaded = true;
                net.LoadLevel(Kavo::Scenes::kPuppetsScene);
            }
            break;
        default: break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Kavo::Scenes::RegisterMainScene();
    Kavo::Scenes::RegisterPuppetsScene();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<fuzz::LogRecord> records;
    fuzz::ReadLog({data, size}, [&](const fuzz::LogRecord& record) { records.push_back(record); });

    std::string dataPath;
    {
        ClientContext client("fuzz", 1);
        dataPath = client.Service<Device>().DataPath();
        std::shared_ptr<Feed> feed;
        net::NetClient& net = client.Service<net::NetClient>();
        net.settings.appVersion = GameUtil::GameVersion;
        net.settings.connector = [&feed]() -> std::unique_ptr<net::ClientConnection> {
            feed = std::make_shared<Feed>();
            return std::make_unique<ReplayConnection>(feed);
        };
        bool sceneLoaded = false;
        auto frame = [&] {
            {
                ContextScope scope(client);
                PlayTheLobby(net, sceneLoaded);
            }
            client.Tick(kFrameSeconds);
        };
        size_t sinceFrame = 0;
        for (const fuzz::LogRecord& record : records) {
            const bool inScene = sceneLoaded && net.InRoom() && !client.scenes.LoadPending();
            if (!inScene || ++sinceFrame >= kRecordsPerFrameInRoom) {
                frame();
                sinceFrame = 0;
            }
            if (feed) feed->Deliver(record);
        }
        for (int i = 0; i < kFramesAfterwards; ++i) frame();
    }
    std::error_code error;
    std::filesystem::remove_all(dataPath, error);
    return 0;
}
