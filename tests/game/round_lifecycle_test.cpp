/*
 * Runs the round lifecycle on simulated clients and checks the order, timing and origin of its
 * states while players arrive, leave or load slowly. Client 0 acts as the master: it publishes the
 * state and the countdowns as room properties, and a ProbeRound on each client records when they
 * arrive. The tests advance simulated time until a state is reached, then compare differences
 * between recorded times with the GameUtil constants. A client has to be in the room before its
 * scene is built.
 */
#include <map>
#include <string>
#include <vector>

#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "game/core/game_util.h"
#include "game/core/knockout_mode_manager.h"
#include "game/core/net_property_extensions.h"
#include "game/modes/puppets/puppets_mode.h"
#include "game/ui/player_data/mg_user_data_controller.h"
#include "room_fixture.h"

namespace Kavo::Game::testing {
namespace {

using Client::Net::Extension::NetPropertyExtensions;

constexpr double kFrame = 0.05;

class RoundLifecycleTest : public RoomTest {
protected:
    double ClockOf(int i) { return Client(i).clock.time; }
    // ModeState takes no client, so the context set by On decides whose view of the room is read.
    RoundState StateSeenBy(int i) { return On(i, [] { return PuppetsMode::ModeState(); }); }
    int Countdown(int i, const char* key) { return NetPropertyExtensions::GetRoomProperty<int>(RoomOf(i), key); }
    // TimeOf gives -1 for a state never seen, so a time of 0 already counts as reached.
    bool Reached(int i, RoundState state) { return Round(i)->TimeOf(state) >= 0; }
    /// Master and one more player in the room, each with the Puppets scene; the moment the
    /// master saw the second player arrive.
    double TwoPlayersWaiting(int clients, float latencyMs = 0) {
        // A third of the usual frame, about 0.017 s, keeps the rounding to whole frames well
        // inside the 0.2 s tolerances of the timing checks.
        Start(clients, kFrame / 3, latencyMs);
        Gather(1);
        BuildScene(0);
        // The master must already be waiting, or the second arrival would not fall inside the
        // waiting state that the callers measure.
        EXPECT_TRUE(RunUntil([&] { return StateSeenBy(0) == RoundState::WaitForPersons; }));
        return Arrive(1);
    }
    /// Client i joins and builds its scene; the master's clock when it saw the arrival.
    double Arrive(int i) {
        // Taken before the join, so the condition below waits for exactly this arrival whatever
        // the room held before.
        const int before = RoomOf(0)->PlayerCount();
        Join(i);
        EXPECT_TRUE(RunUntil([&] { return RoomOf(0)->PlayerCount() == before + 1; }));
        // Read as soon as the master's own player count has risen, and before the scene is built.
        // Both ends of a measured wait therefore lie on the master's clock.
        const double arrival = ClockOf(0);
        BuildScene(i);
        return arrival;
    }
    /// Seconds between the arrival and the master publishing the enter-arena countdown.
    double WaitAfter(double arrival) {
        // TimeOf finds the first countdown only. A test in which the round falls back to waiting
        // has to read the later one from seenAt instead.
        EXPECT_TRUE(RunUntil([&] { return Reached(0, RoundState::EnterArenaCountdown); }, 30));
        return Round(0)->TimeOf(RoundState::EnterArenaCountdown) - arrival;
    }
};

TEST_F(RoundLifecycleTest, ARoundRunsThroughEveryStateOnEveryClient) {
    const double arrival = TwoPlayersWaiting(2);
    EXPECT_NEAR(WaitAfter(arrival), GameUtil::WaitForMorePlayersTime, 0.2);
    ASSERT_TRUE(RunUntil([&] { return Reached(0, RoundState::RoundOver) && Reached(1, RoundState::RoundOver); }, 120));
    const std::vector<RoundState> played = {RoundState::EnterArenaCountdown, RoundState::RoundStartCountdown,
                                            RoundState::RoundRunning, RoundState::RoundOver};
    for (int i = 0; i < 2; ++i) {
        ProbeRound* round = Round(i);
        ASSERT_GE(round->seen.size(), played.size()) << "client " << i;
        // Waiting states may come before these, so only the last four entries are compared. The
        // size check above keeps end() - 4 inside the vector.
        EXPECT_EQ(std::vector<RoundState>(round->seen.end() - 4, round->seen.end()), played) << "client " << i;
        EXPECT_EQ(round->arenaEntries, 1) << "client " << i;
        EXPECT_EQ(round->gameOvers, 1) << "client " << i;
        EXPECT_EQ(round->charactersCreated, 1) << "client " << i;
        const double enter = round->TimeOf(RoundState::EnterArenaCountdown);
        const double start = round->TimeOf(RoundState::RoundStartCountdown);
        const double run = round->TimeOf(RoundState::RoundRunning);
        const double over = round->TimeOf(RoundState::RoundOver);
        // Each difference is taken on one client's own clock, so the delay between the master and
        // that client cancels out.
        EXPECT_NEAR(start - enter, GameUtil::EnterArenaCountdown, 0.2) << "client " << i;
        EXPECT_NEAR(run - start, GameUtil::RoundStartCountdown, 0.2) << "client " << i;
        EXPECT_NEAR(over - run, GameUtil::GameRunningTimePuppetMode, 0.2) << "client " << i;
    }
    EXPECT_FALSE(RoomOf(1)->IsOpen());
    EXPECT_EQ(Countdown(1, "d"), 0);
    // These are the master's log lines for the waiting, arena and remaining-time countdowns, and
    // each of them has to run all the way down to 0.
    EXPECT_TRUE(Client(0).log.Contains("等待倒计时: 0"));
    EXPECT_TRUE(Client(0).log.Contains("竞技场倒计时: 0"));
    EXPECT_TRUE(Client(0).log.Contains("剩余时间：0"));
    EXPECT_FALSE(Client(1).log.Contains("剩余时间：")) << "only the master counts";
}

TEST_F(RoundLifecycleTest, EveryClientSeesTheRoundRunningWithItsOwnPlayTime) {
    // A stale "d" (the last value of a tournament's previous mode) and a link that spreads
    // messages out: the play time travels with the state, so no client reads the old one.
    Start(3, kFrame, 60, 50);
    Gather(3);
    On(0, [&] { RoomOf(0)->SetCustomProperties({{Client::Net::Extension::RoomPropertyType::GameRunningTime, 7}}); });
    // Client 2 must hold the old 7 before any scene exists. Otherwise the round could start
    // without a stale value to confuse it with, and the test would prove nothing.
    ASSERT_TRUE(RunUntil([&] { return Countdown(2, Client::Net::Extension::RoomPropertyType::GameRunningTime) == 7; }));
    for (int i = 0; i < 3; ++i) BuildScene(i);
    ASSERT_TRUE(RunUntil([&] { return Reached(2, RoundState::RoundRunning) && Reached(1, RoundState::RoundRunning); }, 30));
    // playTimeAtRunning starts at -1, so a client that never saw the running state fails here too.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Round(i)->playTimeAtRunning, int{GameUtil::GameRunningTimePuppetMode}) << "client " << i;
}

TEST_F(RoundLifecycleTest, TheMasterPublishesEachStateOnceEvenWhileItsWritesAreOnTheWay) {
    // Half a second before a write comes back: the master's steps must not write it again.
    Start(2, kFrame, 250);
    Gather(2);
    // Counts the updates that carry the state key, as client 1 receives them. Counting per state
    // value shows which state was written twice.
    struct StateWrites : vorrel::net::NetCallbacks {
        std::map<int, int> times;
        void OnRoomPropertiesUpdate(const vorrel::net::Properties& changed) override {
            if (const vorrel::net::PropertyValue* state = vorrel::net::FindProperty(changed, "a1")) ++times[state->As<int>()];
        }
    } writes;
    Net(1).AddCallbackTarget(&writes);
    BuildScene(0);
    BuildScene(1);
    ASSERT_TRUE(RunUntil([&] { return Reached(1, RoundState::RoundRunning); }, 30));
    // Set on the master's round alone, which is enough to end the round for both clients.
    Round(0)->endEarly = true;
    ASSERT_TRUE(RunUntil([&] { return Reached(1, RoundState::RoundOver); }, 5));
    // One more second, four times the 250 ms latency setting, gives a repeated write time to
    // arrive before the counts are read.
    RunFor(1);
    for (RoundState state : {RoundState::EnterArenaCountdown, RoundState::RoundStartCountdown, RoundState::RoundRunning,
                             RoundState::RoundOver})
        EXPECT_EQ(writes.times[static_cast<int>(state)], 1) << "state " << static_cast<int>(state);
    Net(1).RemoveCallbackTarget(&writes);
}

TEST_F(RoundLifecycleTest, AThirdArrivalRestartsTheWait) {
    const double second = TwoPlayersWaiting(3);
    Sim().RunFor(5);
    const double third = Arrive(2);
    EXPECT_NEAR(third - second, 5, 0.3);
    // Measured from the third arrival. Had the wait kept running from the second, the countdown
    // would come about 5 s sooner and miss the 0.2 s tolerance by far.
    EXPECT_NEAR(WaitAfter(third), GameUtil::WaitForMorePlayersTime, 0.2);
}

TEST_F(RoundLifecycleTest, ADepartureDoesNotCancelTheWait) {
    TwoPlayersWaiting(3);
    const double third = Arrive(2);
    Sim().RunFor(3);
    ASSERT_TRUE(On(2, [&] { return Net(2).LeaveRoom(); }));
    ASSERT_TRUE(RunUntil([&] { return RoomOf(0)->PlayerCount() == 2; }));
    // The wait still runs from the third arrival. If the departure 3 s later had restarted it,
    // this difference would be at least 3 s too long.
    EXPECT_NEAR(WaitAfter(third), GameUtil::WaitForMorePlayersTime, 0.2);
}

TEST_F(RoundLifecycleTest, AFullRoomStartsAtOnce) {
    // 24 is the room size GameUtil gives when there is no tournament manager, so nobody else can
    // be expected.
    const int full = 24;
    Start(full, kFrame);
    Gather(full);
    for (int i = 0; i < full; ++i) BuildScene(i);
    const double built = ClockOf(0);
    ASSERT_TRUE(RunUntil([&] { return Reached(0, RoundState::EnterArenaCountdown); }, 2));
    EXPECT_LT(Round(0)->TimeOf(RoundState::EnterArenaCountdown) - built, 0.5);
    // The missing log line shows that the wait was never entered, not just that it was short.
    EXPECT_FALSE(Client(0).log.Contains("WaitForMorePlayers"));
}

TEST_F(RoundLifecycleTest, TheRoomReopensWhenTooFewAreLeftToStart) {
    TwoPlayersWaiting(2);
    // Closed by hand while two players are present, which is just enough to start. The room may
    // therefore open again only once one of them has left.
    On(0, [&] { RoomOf(0)->SetIsOpen(false); });
    Sim().RunFor(1);
    EXPECT_FALSE(RoomOf(0)->IsOpen()) << "enough players: the waiting step leaves the room as it is";
    ASSERT_TRUE(On(1, [&] { return Net(1).LeaveRoom(); }));
    ASSERT_TRUE(RunUntil([&] { return RoomOf(0)->PlayerCount() == 1; }));
    // 0.1 s is six of the short frames this test runs with, enough for the master's waiting step
    // to notice the lone player.
    Sim().RunFor(kFrame * 2);
    EXPECT_TRUE(RoomOf(0)->IsOpen());
}

TEST_F(RoundLifecycleTest, AFrameLongerThanASecondTicksOnce) {
    TwoPlayersWaiting(2);
    // Catches the countdown at its full value, before the first tick has lowered it.
    ASSERT_TRUE(RunUntil([&] { return Countdown(0, "b") == GameUtil::EnterArenaCountdown; }, 10));
    On(0, [&] {
        // The step is called directly with a made-up frame of 2.5 s. Were the excess kept, that
        // would be worth two ticks and the value would drop by 2 instead of 1.
        Client(0).clock.deltaTime = 2.5f;
        Round(0)->UpdateEnterArenaCountdown();
    });
    // Long enough for the write to reach client 1, yet too short for the regular frames to add a
    // tick of their own.
    Sim().RunFor(0.3);
    EXPECT_EQ(Countdown(1, "b"), GameUtil::EnterArenaCountdown - 1);
    EXPECT_EQ(Round(0)->enterArenaCountdownTimer < 0.5f, true) << "the excess is dropped";
}

TEST_F(RoundLifecycleTest, TheModesEndConditionEndsTheRoundOnceWithTimeLeft) {
    TwoPlayersWaiting(2, 80);
    ASSERT_TRUE(RunUntil([&] { return Reached(1, RoundState::RoundRunning); }, 30));
    Sim().RunFor(3);
    Round(0)->endEarly = true;
    ASSERT_TRUE(RunUntil([&] { return Reached(1, RoundState::RoundOver); }, 2));
    // About 3 s have been played, so the remaining time is roughly 3 below its full value. Staying
    // above full minus 5 proves that the end condition, not the clock, ended the round.
    EXPECT_GT(Countdown(1, "d"), GameUtil::GameRunningTimePuppetMode - 5);
    Sim().RunFor(1);
    // The master wrote round over again until its first write came back; each client ends once.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Round(i)->gameOvers, 1) << "client " << i;
}

TEST_F(RoundLifecycleTest, ALateStarterPutsTheRoundBackToWaiting) {
    const double second = TwoPlayersWaiting(3);
    ASSERT_TRUE(RunUntil([&] { return Reached(0, RoundState::EnterArenaCountdown); }, 10));
    // The late player can join only while the room is still open, which it is during this
    // countdown.
    ASSERT_TRUE(RoomOf(0)->IsOpen());
    const double third = Arrive(2);
    // The first two entries are the waiting state and the first countdown. Entry 2 is thus the
    // fall back to waiting and entry 3 the second countdown, which TimeOf could not tell from the
    // first.
    ASSERT_TRUE(RunUntil([&] { return Round(0)->seen.size() >= 3; }, 2));
    EXPECT_EQ(Round(0)->seen[2], RoundState::WaitForPersons);
    ASSERT_TRUE(RunUntil([&] { return Round(0)->seen.size() >= 4; }, 10));
    EXPECT_EQ(Round(0)->seen[3], RoundState::EnterArenaCountdown);
    EXPECT_NEAR(Round(0)->seenAt[3] - third, GameUtil::WaitForMorePlayersTime, 0.3);
    // Confirms that the third player really came after the first wait had run out. An earlier
    // arrival would only have restarted that wait.
    EXPECT_GT(third - second, GameUtil::WaitForMorePlayersTime - 0.1);
}

TEST_F(RoundLifecycleTest, ALaterTournamentRoundSkipsTheWait) {
    Start(3, kFrame);
    Gather(2);
    // The manager is created in the master's context alone, with a modeIndex above 0 to stand for
    // a later round.
    On(0, [&] { vorrel::CreateObject("KnockoutModeManager")->Add<KnockoutModeManager>()->modeIndex = 1; });
    // A tournament normally asks for 16 players to start. The round below begins with two, so this
    // number does not hold back a later round.
    EXPECT_EQ(On(0, [] { return GameUtil::StartPlayersPerRoom(); }), 16);
    BuildScene(0);
    BuildScene(1);
    ASSERT_TRUE(RunUntil([&] { return Reached(0, RoundState::EnterArenaCountdown); }, 1));
    EXPECT_FALSE(Client(0).log.Contains("WaitForMorePlayers"));
    // A slow loader puts the round back to waiting; the master starts the countdown again at once.
    Arrive(2);
    ASSERT_TRUE(RunUntil([&] { return Round(0)->seen.size() >= 4; }, 2));
    EXPECT_EQ(std::vector<RoundState>(Round(0)->seen.begin() + 2, Round(0)->seen.begin() + 4),
              (std::vector<RoundState>{RoundState::WaitForPersons, RoundState::EnterArenaCountdown}));
    // Entry 2 is the return to waiting and entry 3 the new countdown. A gap under half a second
    // leaves no room for a full wait.
    EXPECT_LT(Round(0)->seenAt[3] - Round(0)->seenAt[2], 0.5);
}

TEST_F(RoundLifecycleTest, PlayersAppearInTheWaitingRoomAndPassThroughOneAnother) {
    struct Case {
        GameMode mode;
        vorrel::Vector3 center;
        float rangeX, rangeZ;
        bool passThrough;
    };
    const Case cases[] = {
        {GameMode::Puppets, {0, 1.5f, -85}, 10, 10, true},
        {GameMode::GlassBridge, {0, 12, -37.5f}, 8, 6, true},
        {GameMode::HideAndSeek, {30, 1, -120}, 10, 10, false},
    };
    for (const Case& c : cases) {
        // Each case gets its own client context, outside the simulation, so no room or earlier
        // object can affect the spawn point or the collision setting.
        vorrel::ClientContext ctx("spawn", 9);
        vorrel::ContextScope scope(ctx);
        auto* round = vorrel::CreateObject("Round")->Add<ProbeRound>(c.mode);
        ctx.Tick(0.02f);
        ASSERT_EQ(round->charactersCreated, 1);
        // Characters appear 2 above the centre, so Puppets gives 1.5 + 2 = 3.5. The ranges below
        // are distances to either side: HideAndSeek allows x from 20 to 40.
        EXPECT_NEAR(round->spawn.y, c.center.y + 2, 1e-4);
        EXPECT_LE(std::abs(round->spawn.x - c.center.x), c.rangeX);
        EXPECT_LE(std::abs(round->spawn.z - c.center.z), c.rangeZ);
        auto& physics = vorrel::CurrentPhysics();
        EXPECT_EQ(physics.GetIgnoreLayerCollision(vorrel::Layers::Player, vorrel::Layers::Player), c.passThrough);
        vorrel::Destroy(&round->gameObject());
        // The object's removal takes effect in this tick. The pass-through setting has to be gone
        // afterwards, or it would carry over into whatever uses the physics next.
        ctx.Tick(0.02f);
        EXPECT_FALSE(physics.GetIgnoreLayerCollision(vorrel::Layers::Player, vorrel::Layers::Player));
    }
}

TEST_F(RoundLifecycleTest, TheLocalCharacterIsCreatedForEveryoneWithNicknameAndSkin) {
    vorrel::net::NetClient::SetTemplateBuilder([](const std::string& path) -> vorrel::GameObject* {
        // Only the character's path gets an object here; other paths get null.
        if (path != RoundLifecycle::CharacterTemplate) return nullptr;
        vorrel::GameObject* object = vorrel::CreateObject("Character");
        object->Add<vorrel::net::NetView>();
        return object;
    });
    Start(2, kFrame);
    Gather(2);
    On(1, [] {
        MGUserDataController::SetNickName("Ann");
        MGUserDataController::SetEquipedSkinID(7);
    });
    // A plain RoundLifecycle, because ProbeRound replaces CreateLocalCharacter and would create no
    // networked object.
    On(1, [&] { vorrel::CreateObject("Round")->Add<RoundLifecycle>(GameMode::Puppets); });
    // Looks among client 0's views for one owned by actor 2, which is client 1, the second to
    // enter the room. Finding it shows that the character travelled over the network.
    auto remoteCharacter = [&]() -> vorrel::net::NetView* {
        for (auto* view : On(0, [] { return vorrel::FindAllOfType<vorrel::net::NetView>(); }))
            if (view->OwnerActorNr() == 2) return view;
        return nullptr;
    };
    ASSERT_TRUE(RunUntil([&] { return remoteCharacter() != nullptr; }));
    const auto& data = remoteCharacter()->InstantiationData();
    // The order is part of the contract between sender and receiver: nickname first, then skin.
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].As<std::string>(), "Ann");
    EXPECT_EQ(data[1].As<int>(), 7);
    // The builder is static and would otherwise stay in place for the tests that follow.
    vorrel::net::NetClient::SetTemplateBuilder(nullptr);
}

}  // namespace
}  // namespace Kavo::Game::testing
