/*
 * Drives clients and network on one virtual clock of whole microseconds. Step picks the earliest
 * frame due, advances the network to that moment so that its deliveries are waiting, then runs the
 * due frames through the workers while client traffic is held, and releases that traffic once they
 * have finished. RunFor and RunUntil just repeat Step. Each slot keeps its own frame times and
 * generator, so frames running side by side share nothing they write here.
 */
#include "net/sim/simulation.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vorrel::net {

namespace {
// Derives separate generator seeds from the one seed: salt 0 goes to the network, 1000 + index to
// a client's context, 2000 + index to its frame times. Changing a salt changes every run of a
// given seed.
uint64_t Mix(uint64_t seed, uint64_t salt) {
    uint64_t z = seed + 0x9e3779b97f4a7c15ULL * (salt + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
}  // namespace

Simulation::Simulation(SimulationSettings s)
    : settings(std::move(s)), network(Mix(settings.seed, 0), settings.relay), workers(std::max(1, settings.threads)) {
    for (int i = 0; i < settings.clients; ++i) AddClient(settings.link);
}

Simulation::~Simulation() {
    // Clients go first: their connections close into a network that still exists.
    while (!slots.empty()) slots.pop_back();
}

int Simulation::AddClient(LinkSettings link) {
    const int index = static_cast<int>(slots.size());
    const int endpoint = network.AddEndpoint(link);
    Slot slot;
    slot.endpoint = endpoint;
    slot.context = std::make_unique<ClientContext>(settings.namePrefix + std::to_string(index),
                                                   Mix(settings.seed, 1000 + static_cast<uint64_t>(index)));
    slot.frames.Seed(Mix(settings.seed, 2000 + static_cast<uint64_t>(index)));
    slot.lastFrameUs = nowUs;
    slot.nextFrameUs = nowUs + FrameLength(slot);
    NetClient& client = slot.context->Service<NetClient>();
    client.settings.connector = network.ConnectorFor(endpoint);
    if (!settings.appVersion.empty()) client.settings.appVersion = settings.appVersion;
    slots.push_back(std::move(slot));
    return index;
}

void Simulation::SetLinkSettings(int index, LinkSettings link) {
    network.SetLinkSettings(slots.at(static_cast<size_t>(index)).endpoint, link);
}

int64_t Simulation::FrameLength(Slot& slot) {
    double length = settings.frameTime;
    // Spreads the length evenly around the frame time: a draw of 0.75 with jitter 0.1 gives a
    // factor of 1.05, so 1/60 s becomes 17500 us.
    if (settings.frameJitter > 0) length *= 1.0 + settings.frameJitter * (2.0 * slot.frames.Value() - 1.0);
    // The floor of 100 us keeps a client's next frame later than this one, so that the loops over
    // Step come to an end.
    return std::max<int64_t>(100, std::llround(length * 1e6));
}

void Simulation::Step() {
    if (slots.empty()) {
        nowUs += std::llround(settings.frameTime * 1e6);
        network.AdvanceTo(nowUs);
        return;
    }
    int64_t due = slots.front().nextFrameUs;
    for (const Slot& s : slots) due = std::min(due, s.nextFrameUs);
    nowUs = due;
    network.AdvanceTo(due);
    dueNow.clear();
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].nextFrameUs == due) dueNow.push_back(static_cast<int>(i));
    network.HoldClientTraffic();
    try {
        workers.Run(static_cast<int>(dueNow.size()), [&](int job) {
            const int index = dueNow[static_cast<size_t>(job)];
            RunFrame(slots[static_cast<size_t>(index)], index, due);
        });
    } catch (...) {
        // Also after a failed frame: otherwise the network would go on queueing what clients do.
        network.ReleaseClientTraffic();
        throw;
    }
    network.ReleaseClientTraffic();
}

void Simulation::RunFrame(Slot& slot, int index, int64_t due) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = frameTimer ? Clock::now() : Clock::time_point{};
    const float dt = static_cast<float>(static_cast<double>(due - slot.lastFrameUs) * 1e-6);
    {
        ContextScope scope(*slot.context);
        if (beforeFrame) beforeFrame(index, *slot.context);
    }
    slot.context->Tick(dt);
    slot.lastFrameUs = due;
    slot.nextFrameUs = due + FrameLength(slot);
    if (frameTimer) frameTimer(index, std::chrono::duration<double>(Clock::now() - start).count());
}

void Simulation::RunFor(double seconds) {
    // The last step may pass the end: with unjittered 16667 us frames from time 0, RunFor(0.05)
    // stops at 50001, not 50000.
    const int64_t end = nowUs + std::llround(seconds * 1e6);
    while (nowUs < end) Step();
}

bool Simulation::RunUntil(const std::function<bool()>& condition, double timeLimit) {
    const int64_t end = nowUs + std::llround(timeLimit * 1e6);
    while (nowUs < end) {
        if (condition()) return true;
        Step();
    }
    return condition();
}

}  // namespace vorrel::net
