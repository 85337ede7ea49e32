/*
 * Plays one scripted session on the simulated network and compares the packet traces of repeated
 * runs for exact equality. RunScenario attaches the trace before anyone connects, drives the
 * clients from a before-frame hook, then cuts one link for a second and drops another client. The
 * tests repeat it with another seed, more threads or a frame timer; of these, only the seed may
 * alter the trace.
 */
#include "net_fixture.h"

#include <atomic>

namespace vorrel::net::testing {
namespace {

/// Six clients on jittery, lossy links, their frames jittered by `frameJitter` and stepped on
/// `threads` threads: they match, stream and write properties; one stalls and one drops. Returns
/// every packet delivered. With `timing`, every frame is also timed, and counted there.
struct FrameCounts {
    // Atomic because the hooks of several clients may run at once when the scenario has more than
    // one thread.
    std::atomic<int> run{0}, timed{0};
    std::atomic<bool> negative{false};
};
std::vector<TraceEntry> RunScenario(uint64_t seed, int threads = 1, double frameJitter = 0.3, int* gathered = nullptr,
                                    FrameCounts* timing = nullptr) {
    RegisterTestTemplates();
    SimulationSettings settings;
    settings.clients = 6;
    settings.seed = seed;
    settings.frameJitter = frameJitter;
    settings.link = {30, 40, 0.1f};
    settings.appVersion = "Trace_1";
    settings.threads = threads;
    Simulation sim(settings);
    std::vector<TraceEntry> trace;
    sim.Network().SetTrace(&trace);
    for (int i = 0; i < 6; ++i) sim.Net(i).ConnectUsingSettings();
    if (timing)
        sim.SetFrameTimer([timing](int, double seconds) {
            ++timing->timed;
            if (seconds < 0) timing->negative = true;
        });
    sim.SetBeforeFrame([&](int i, ClientContext& ctx) {
        // Since this can run for several clients at the same time, it draws its random numbers
        // from the ctx it is given and counts only in atomics.
        if (timing) ++timing->run;
        NetClient& net = ctx.Service<NetClient>();
        if (net.State() == ClientState::ConnectedToMaster) {
            // Asked again on each frame that finds the client still on the master. The others hold
            // back for half a second, so that client 0 can first make the room they search for by
            // "a" = 1.
            if (i == 0) {
                RoomOptions options;
                options.customRoomProperties = {{"a", 1}};
                options.customRoomPropertiesForLobby = {"a"};
                net.CreateRoom("", options);
            } else if (sim.Now() > 0.5) {
                net.JoinRandomRoom({{"a", 1}});
            }
        }
        if (!net.InRoom()) return;
        // The view id doubles as the sign that this client's cube exists; without the test each
        // frame would create another.
        if (!net.GetView(net.LocalPlayer().ActorNumber() * kViewIdsPerActor + 1))
            net.Instantiate("Test/Cube", {ctx.random.Range(-5.f, 5.f), 0, 0}, Quaternion::Identity());
        if (NetView* mine = net.GetView(net.LocalPlayer().ActorNumber() * kViewIdsPerActor + 1))
            mine->gameObject().Get<StreamedCounter>()->value = ctx.random.Range(0, 1000);
        if (net.IsMasterClient() && ctx.random.Chance(0.05f))
            net.CurrentRoom()->SetCustomProperties({{"d", ctx.random.Range(0, 100)}});
    });
    sim.RunFor(3);
    if (gathered) *gathered = sim.Net(0).InRoom() ? sim.Net(0).CurrentRoom()->PlayerCount() : 0;
    sim.Network().Cut(3, true);
    sim.RunFor(1);
    sim.Network().Cut(3, false);
    sim.Network().Drop(4);
    sim.RunFor(2);
    return trace;
}

TEST(Determinism, OneSeedGivesOneMessageTrace) {
    int gathered = 0;
    const std::vector<TraceEntry> first = RunScenario(11, 1, 0.3, &gathered);
    const std::vector<TraceEntry> second = RunScenario(11);
    EXPECT_EQ(gathered, 6);
    // Two empty traces would be equal too, so the run must have carried real traffic.
    ASSERT_GT(first.size(), 1000u);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, RunScenario(12));
}

TEST(Determinism, ClientsSteppedOnSeveralThreadsGiveTheSameTrace) {
    // Without jitter every client's frame is due at once, so the frames do run side by side.
    for (double frameJitter : {0.0, 0.3}) {
        const std::vector<TraceEntry> alone = RunScenario(11, 1, frameJitter);
        ASSERT_GT(alone.size(), 1000u);
        for (int threads : {2, 4})
            EXPECT_EQ(alone, RunScenario(11, threads, frameJitter)) << threads << " threads, jitter " << frameJitter;
    }
}

TEST(Determinism, TimingTheFramesTimesEachOnceAndChangesNothing) {
    const std::vector<TraceEntry> untimed = RunScenario(11, 4, 0.0);
    FrameCounts counts;
    EXPECT_EQ(untimed, RunScenario(11, 4, 0.0, nullptr, &counts));
    // That is 1800 frames, or 300 per client over the 3 + 1 + 2 simulated seconds, so two zeros
    // cannot satisfy the equality below.
    EXPECT_GT(counts.run.load(), 6 * 60 * 5);
    EXPECT_EQ(counts.timed.load(), counts.run.load());
    EXPECT_FALSE(counts.negative.load());
}

}  // namespace
}  // namespace vorrel::net::testing
