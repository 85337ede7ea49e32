/*
 * Runs bot clients in real time. The constructor builds each client, points it at the relay over
 * UDP, and then gives them all to one crew; Run passes the crew a step that paces and ticks a
 * single frame. Timing comes from a steady clock, so setting the system time does not upset it.
 */
#include "bots/remote.h"

#include <chrono>
#include <thread>

#include "game/core/game_util.h"
#include "net/client/net_client.h"
#include "net/transport/udp.h"

namespace vorrel::bots {

namespace {
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

RemoteBots::RemoteBots(RemoteSettings s) : settings(std::move(s)) {
    Random seeds(settings.seed);
    std::vector<ClientContext*> contexts;
    for (int i = 0; i < settings.players; ++i) {
        clients.push_back(std::make_unique<ClientContext>("bot" + std::to_string(i), seeds.Next()));
        net::NetClient& net = clients.back()->Service<net::NetClient>();
        net.settings.connector = net::UdpConnector(settings.host, settings.port);
        net.settings.nodeConnector = net::UdpNodeConnector();
        net.settings.appVersion = GameUtil::GameVersion;
        contexts.push_back(clients.back().get());
    }
    startSeconds = lastFrame = SteadySeconds();
    crew = std::make_unique<Crew>(contexts, *settings.mode, seeds.Next(), [this] { return Now(); });
}

// The folder list is read while the crew still exists. The crew goes before the clients it was
// given, and the folders last, when no client is left.
RemoteBots::~RemoteBots() {
    const std::vector<std::string> folders = crew->DataFolders();
    crew.reset();
    clients.clear();
    RemoveFolders(folders);
}

double RemoteBots::Now() const { return SteadySeconds() - startSeconds; }

void RemoteBots::Frame() {
    const double frameTime = 1.0 / settings.framesPerSecond;
    const double due = lastFrame + frameTime;
    const double now = SteadySeconds();
    // A late frame starts at once. At 60 frames a second, one begun at 2.000 s is followed at
    // about 2.017 s.
    if (due > now) std::this_thread::sleep_for(std::chrono::duration<double>(due - now));
    const double frameStart = SteadySeconds();
    // Measured, not nominal, so oversleeping lengthens the step instead of slowing the game.
    const float dt = static_cast<float>(frameStart - lastFrame);
    lastFrame = frameStart;
    for (auto& client : clients) client->Tick(dt);
}

MatchRecord RemoteBots::Run(const StepListener& afterFrame) {
    return crew->Run(
        [&] {
            Frame();
            if (afterFrame) afterFrame(*this);
        },
        settings.timeLimit, settings.seed);
}

}  // namespace vorrel::bots
