// One killer against scripted players on an open floor: where it heads, whom it notices and
// when, its three chase rules, what the other clients read from its stream, and the remote calls
// nobody may forge.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "game/modes/hide_and_seek/rat_partol.h"
#include "game/modes/hide_and_seek/spider_manager.h"
#include "hide_and_seek_fixture.h"
#include "net/client/net_client.h"
#include "scenes/hide_and_seek/hide_and_seek_scene.h"

namespace Kavo::Scenes::testing {
namespace {

using Game::Character;
using Game::ChaseState;
using Game::KillerTask;
using vorrel::Vector3;

/// Far from every place the tests use: where players who take no part stand.
const Vector3 kAside{0, 0, -46};
const Vector3 kAsideToo{46, 0, -46};

// Height is left out, so a body or point standing a little above the floor still compares equal to
// its flat target.
float FlatDistance(Vector3 a, Vector3 b) { return Vector3{a.x - b.x, 0, a.z - b.z}.Length(); }

// The killer's decisions are read from the master's copy of it. Tests hold it in Ready while they
// set the scene, then either put it in Portal, where it may notice players by itself, or start the
// chase with ChaseTarget.
class KillerTest : public KillerRoom {
protected:
    /// The other players stand aside with their backs to everything; the killer stands still.
    void StartWithOnePlayer() {
        Start(3);
        PutKiller({0, 0, 0}, 0, KillerTask::Ready);
        PutPlayer(Master, kAside, 180);
        PutPlayer(2, kAsideToo, 180);
        // The placements are made on different clients, so the copies on the others need time to
        // catch up before a test relies on them.
        RunFor(0.5);
    }
    Character* Seen(int viewer, int owner) { return CopyOf(viewer, owner); }
    /// The master makes client `i`'s player the target of the chase.
    void ChaseTarget(int i) {
        // The target has to be the master's own copy of the character, because the killer deciding
        // the chase lives in the master's world. Another client's pointer for the same player
        // would never match.
        Character* target = CopyOf(Master, i);
        On(Master, [&] {
            KillerOf(Master)->ChangeTask(KillerTask::Chase);
            ASSERT_TRUE(KillerOf(Master)->ChooseTarget(target));
        });
    }
    // Chase alone is not enough: the killer could be after a bystander, so its target must also be
    // the master's copy of client i's character.
    bool NoticedOnMaster(int i) {
        Game::Killer* killer = KillerOf(Master);
        return killer->Task == KillerTask::Chase && killer->TargetCharacter == CopyOf(Master, i);
    }
};

TEST_F(KillerTest, ItHeadsForTheMostCrowdedKeyPointAndTiesGoToTheNearer) {
    Start(3);
    // Nearer and farther are measured from the killer's place in each case, (-10, 0, 30): about
    // 31.6 m to the first point and 42.4 m to the second.
    const Vector3 nearer{-20, 0, 0}, farther{20, 0, 0}, elsewhere{0, 0, -30};
    On(Master, [&] {
        for (Vector3 at : {nearer, farther}) {
            vorrel::GameObject* point = vorrel::CreateObject("KeyPoint");
            point->transform.SetPosition(at);
            Manager(Master)->KeyPoints.push_back(&point->transform);
        }
    });
    struct Case {
        const char* what;
        Vector3 players[3];
        Vector3 heads;
    };
    // The players near each point count 0 to 0, 1 to 1 and 1 to 2, so only the last case lets the
    // crowd outweigh the distance.
    const Case cases[] = {
        {"nobody near either: the nearer", {elsewhere, elsewhere + Vector3{3, 0, 0}, elsewhere + Vector3{-3, 0, 0}}, nearer},
        {"one near each: the nearer", {nearer + Vector3{3, 0, 0}, farther, elsewhere}, nearer},
        {"more near the farther", {nearer, farther + Vector3{0, 0, 3}, farther + Vector3{0, 0, -3}}, farther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutKiller({-10, 0, 30}, 0, KillerTask::Ready);
        for (int i = 0; i < 3; ++i) PutPlayer(i, c.players[i], 0);
        RunFor(0.5);
        const Vector3 destination = On(Master, [&] {
            // The choice is asked for directly and read back in the same step, so no frame can
            // move the killer or pick again in between.
            KillerOf(Master)->AssignPathTarget();
            return KillerOf(Master)->agent->Destination();
        });
        EXPECT_LT(FlatDistance(destination, c.heads), 0.01f);
    }
}

TEST_F(KillerTest, ItNoticesInFrontAtOnceAndBehindAfterThreeSecondsUnlessAWallIsBetween) {
    StartWithOnePlayer();
    struct Case {
        const char* what;
        float along;  // + in front of the killer, - behind it
        bool wall;
        // Both times are in seconds from the moment the player is placed. A notQuiteYet of 0
        // switches the early check off; 2.6 and 3.6 mean unnoticed for 2.6 s, then noticed within
        // one more second.
        double notQuiteYet, noticedBy;  // -1: never within 4 s
    };
    const Case cases[] = {
        {"in front, 15 m", 15, false, 0, 0.3},
        {"in front behind a wall", 15, true, 4, -1},
        {"in front beyond its reach", 24, false, 4, -1},
        {"behind, 25 m", -25, false, 2.6, 3.6},
        {"behind, behind a wall", -25, true, 4, -1},
    };
    // Each case gets its own lane, at x = -40, -20, 0, 20 and 40. The walls stay up, but they
    // reach only 3 m to either side of their lane and so cannot hide the player in a later one.
    float lane = -40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 killerAt{lane, 0, 0};
        const Vector3 playerAt = killerAt + Vector3{0, 0, c.along};
        if (c.wall) AddWall(killerAt + Vector3{0, 0, c.along / 2}, {6, 4, 0.5f});
        // The player leaves before the killer is moved and set to Portal, so the time to notice
        // starts only once the player is put in the new lane.
        PutPlayer(1, kAside + Vector3{-6, 0, 0}, 180);
        RunFor(0.5);
        PutKiller(killerAt, 0, KillerTask::Portal);
        // The player keeps its back to the killer.
        PutPlayer(1, playerAt, c.along > 0 ? 0 : 180);
        const double since = Client(Master).clock.time;
        // The result is dropped on purpose: the wait stops early if the killer notices, and the
        // next check reports that as too soon.
        RunUntil([&] { return NoticedOnMaster(1); }, c.notQuiteYet);
        EXPECT_FALSE(NoticedOnMaster(1) && c.notQuiteYet > 0) << "noticed after " << Client(Master).clock.time - since;
        if (c.noticedBy >= 0) {
            EXPECT_TRUE(RunUntil([&] { return NoticedOnMaster(1); }, c.noticedBy - c.notQuiteYet));
        }
        lane += 20;
    }
}

TEST_F(KillerTest, OfThePlayersInFrontItTakesTheNearest) {
    Start(3);
    PutKiller({0, 0, 0}, 0, KillerTask::Ready);
    PutPlayer(Master, kAside, 180);
    PutPlayer(2, {2, 0, 16}, 0);
    PutPlayer(1, {-2, 0, 9}, 0);
    RunFor(0.5);
    // Released only now, with both players in place at about 9.2 m and 16.1 m. Had it been
    // watching earlier, it could have taken whoever appeared first.
    PutKiller({0, 0, 0}, 0, KillerTask::Portal);
    ASSERT_TRUE(RunUntil([&] { return KillerOf(Master)->Task == KillerTask::Chase; }, 1));
    EXPECT_EQ(KillerOf(Master)->TargetCharacter, CopyOf(Master, 1));
}

TEST_F(KillerTest, AKillerWatchingFromAHidingSpotWalksOnceItSpotsAPlayer) {
    StartWithOnePlayer();
    PutPlayer(1, kAside + Vector3{-6, 0, 0}, 180);
    On(Master, [] { AddHidePoint(nullptr, {5, 0, 0}, Vector3::Forward()); });
    PutKiller({2, 0, 0}, 90, KillerTask::Portal);
    ASSERT_TRUE(RunUntil([&] { return KillerOf(Master)->IsWatching; }, 3));
    const Vector3 watchingAt = KillerOf(Master)->transform().Position();
    // The player comes only after the killer has settled into watching, 14 m off and with its back
    // turned, so the chase must begin from the hiding spot.
    PutPlayer(1, watchingAt + Vector3{0, 0, 14}, 0);
    ASSERT_TRUE(RunUntil([&] { return NoticedOnMaster(1); }, 1));
    RunFor(1.5);
    // The distance shows that the body really moves: a killer that changed its task but stayed in
    // watching would pass the check before this one.
    EXPECT_GT(FlatDistance(KillerOf(Master)->transform().Position(), watchingAt), 3) << "it went after the player";
}

TEST_F(KillerTest, RedlightSparesWhoStandsStillAndKillsWhoMoves) {
    StartWithOnePlayer();
    // The target has seen the killer from afar before it came close.
    PutPlayer(1, {0, 0, 12}, 180);
    // This sighting decides the rule. A target that has seen the killer gets Redlight at close
    // range; in the silent kill test, a target at the same distance that has not seen it gets
    // SilenceKill.
    ASSERT_TRUE(RunUntil([&] { return KillerOf(Master)->HasSeen(CopyOf(Master, 1)); }, 1));
    // Both with their backs to the killer, within its small sphere.
    PutPlayer(1, {1, 0, 3.4f}, 0);
    PutPlayer(2, {-1.5f, 0, 3.2f}, 0);
    RunFor(0.3);
    ChaseTarget(1);
    ASSERT_TRUE(RunUntil([&] { return KillerOf(Master)->chasestate == ChaseState::Redlight; }, 2));
    // The bystander walks on, into the killer's way.
    Stick(2, -1);
    // The bystander walks backwards, so it dies for moving and not for looking. The target, whose
    // stick is never pushed, must outlive the whole Redlight.
    EXPECT_TRUE(RunUntil([&] { return Dead(2); }, 1));
    ASSERT_TRUE(RunUntil([&] { return KillerOf(Master)->chasestate != ChaseState::Redlight; }, 3.5));
    RunFor(0.5);
    EXPECT_FALSE(Dead(1));
    EXPECT_TRUE(On(Master, [&] {
        const auto& ignored = KillerOf(Master)->IgnoreCharacters;
        return std::find(ignored.begin(), ignored.end(), CopyOf(Master, 1)) != ignored.end();
    })) << "who stood still is left alone for a while";
}

TEST_F(KillerTest, ASilentKillTakesThreeSecondsCloseOrNoneOnceTheTargetLooks) {
    struct Case {
        const char* what;
        bool looks;
    };
    // Each case needs a fresh room, so the loop tears down by hand. The framework calls TearDown
    // again after the test, so it has to bear a second call with nothing started in between.
    for (const Case& c : {Case{"the target never turns", false}, Case{"the target turns and looks", true}}) {
        SCOPED_TRACE(c.what);
        StartWithOnePlayer();
        PutPlayer(1, {0, 0, 3.5f}, 0);
        RunFor(0.3);
        ChaseTarget(1);
        ASSERT_TRUE(RunUntil([&] { return KillerOf(Master)->chasestate == ChaseState::SilenceKill; }, 2));
        if (c.looks) {
            Turn(1, 180);
            // The limit is 0.4 s because a look of that length does not kill by itself, as the
            // eye-contact test shows; a death this early must come from the silent kill.
            EXPECT_TRUE(RunUntil([&] { return Dead(1); }, 0.4)) << "at once: sooner than a look that kills";
        } else {
            // Alive after 2.6 s and dead within another 0.9 s brackets the three seconds without
            // depending on the exact frame.
            RunFor(2.6);
            EXPECT_FALSE(Dead(1));
            EXPECT_TRUE(RunUntil([&] { return Dead(1); }, 0.9));
        }
        TearDown();
    }
}

TEST_F(KillerTest, EveryClientReadsTheChaseFromTheStreamAndTheTargetHearsItOnce) {
    StartWithOnePlayer();
    PutPlayer(1, {0, 0, 12}, 0);
    PutKiller({0, 0, 0}, 0, KillerTask::Portal);
    ASSERT_TRUE(RunUntil([&] { return NoticedOnMaster(1); }, 1));
    RunFor(2);
    // The actor number is the same on every client, while each client has its own character
    // objects, so targets are compared by ID across clients.
    const int target = Net(1).LocalPlayer().ActorNumber();
    for (int viewer = 0; viewer < Clients(); ++viewer) {
        SCOPED_TRACE("client " + std::to_string(viewer));
        Game::Killer* killer = KillerOf(viewer);
        EXPECT_EQ(killer->Task, KillerTask::Chase);
        EXPECT_EQ(killer->chasestate, KillerOf(Master)->chasestate);
        ASSERT_TRUE(killer->TargetCharacter);
        EXPECT_EQ(killer->TargetCharacter->ID(), target);
        // A copy follows the moving killer from the stream and may trail it, hence the wide
        // tolerance.
        EXPECT_LT(FlatDistance(killer->transform().Position(), KillerOf(Master)->transform().Position()), 1.5f);
    }
    EXPECT_EQ(Client(1).Service<vorrel::AudioOutput>().CountPlays("BeenChase"), 1);
    EXPECT_EQ(Client(2).Service<vorrel::AudioOutput>().CountPlays("BeenChase"), 0);
}

TEST_F(KillerTest, ForgedSightingsAndDeathsChangeNothing) {
    StartWithOnePlayer();
    PutPlayer(1, {20, 0, 20}, 0);
    RunFor(0.5);
    const int victim = Net(1).LocalPlayer().ActorNumber();
    // Client 2 is neither the player named in the call nor the master, so no client may record the
    // sighting. The real player is about 28 m away with its back to the killer and cannot cause
    // one itself.
    On(2, [&] { KillerOf(2)->view->RPC("RPC_Seekiller", vorrel::net::RpcTarget::All, victim); });
    On(2, [&] { CopyOf(2, 1)->netViewProcessor->RPC("RPC_PlayerDead", vorrel::net::RpcTarget::All); });
    RunFor(1);
    EXPECT_FALSE(Dead(1));
    for (int viewer = 0; viewer < Clients(); ++viewer)
        EXPECT_FALSE(KillerOf(viewer)->HasSeen(CopyOf(viewer, 1))) << "client " << viewer;

    // The same calls from the player itself and from the master count.
    On(1, [&] { KillerOf(1)->view->RPC("RPC_Seekiller", vorrel::net::RpcTarget::All, victim); });
    RunFor(0.5);
    EXPECT_TRUE(KillerOf(Master)->HasSeen(CopyOf(Master, 1)));
    On(Master, [&] { CopyOf(Master, 1)->netViewProcessor->RPC("RPC_PlayerDead", vorrel::net::RpcTarget::All); });
    EXPECT_TRUE(RunUntil([&] { return Dead(1); }, 1));
}

TEST_F(KillerTest, LookingAKillerInTheEyeKillsWithTwoKillersInTheLevelAndTheSightIsToldOnce) {
    StartWithOnePlayer();
    // Killer 1 waits in its lair: it fails the look test in every frame.
    PutPlayer(1, {0, 0, 3}, 0);
    RunFor(0.5);
    // Client 2 takes no part, so its count of remote calls run shows what is broadcast. Any other
    // call reaching it during the 0.7 s measured would also break the expected count of one.
    const auto callsOnBystander = [&] { return Net(2).Stats().remoteCallsRun; };
    const uint64_t before = callsOnBystander();
    Turn(1, 180);
    RunFor(0.4);
    Turn(1, 0);
    RunFor(0.3);
    EXPECT_FALSE(Dead(1)) << "looking away in time starts the time again";
    EXPECT_EQ(callsOnBystander() - before, 1u) << "the sighting is told once";
    // The first look lasted 0.4 s and was cut off, so this one has to reach the killing time from
    // zero.
    Turn(1, 180);
    EXPECT_TRUE(RunUntil([&] { return Dead(1); }, 0.8));
}

TEST_F(KillerTest, TooFewKeyPointsOrTemplatesMoveNothing) {
    StartWithOnePlayer();
    const Vector3 spawned = Local(1)->transform().Position();
    EXPECT_LT(spawned.z, -20) << "with no key points nobody left the waiting room";
    vorrel::Transform* onlyPoint = On(Master, [&] {
        vorrel::GameObject* point = vorrel::CreateObject("KeyPoint");
        point->transform.SetPosition({30, 0, 30});
        Manager(Master)->KeyPoints = {&point->transform};
        return &point->transform;
    });
    PutKiller({-30, 0, 30}, 0, KillerTask::Ready);
    RunFor(0.2);
    Game::RatPartol* rat = nullptr;
    On(Master, [&] {
        // With a single key point, 60 m away, there is no teleport to make. Ready follows at once
        // so that the killer does not walk off and blur the position check.
        KillerOf(Master)->TeleportToTeleportPoint();
        KillerOf(Master)->ChangeTask(KillerTask::Ready);
        vorrel::GameObject* body = vorrel::CreateObject("Rat");
        body->transform.SetPosition({-30, 0, -30});
        body->Add<vorrel::NavMeshAgent>();
        rat = body->Add<Game::RatPartol>();
        rat->Release();
        vorrel::GameObject* loop = vorrel::CreateObject("Spiders");
        auto* spiders = loop->Add<Game::SpiderManager>();
        // The loop has a point but is given no template here, so no SpiderNavigation may appear in
        // the master's world.
        spiders->point = {onlyPoint};
    });
    RunFor(2);
    EXPECT_LT(FlatDistance(KillerOf(Master)->transform().Position(), {-30, 0, 30}), 0.1f) << "no teleport";
    EXPECT_LT(FlatDistance(rat->transform().Position(), {-30, 0, -30}), 0.1f) << "the rat stays";
    EXPECT_EQ(On(Master, [] { return vorrel::ClientContext::Current()->world.FindOfType<Game::SpiderNavigation>(true); }),
              nullptr);
}

}  // namespace
}  // namespace Kavo::Scenes::testing
