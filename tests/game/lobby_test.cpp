/*
 * Plays matchmaking through the lobby: clients choose a mode, look for a room, create one when
 * none fits and end up in the scene of the mode. The tests follow this through the client state,
 * the active scene and the log of connection events. To reach the waits of 10 and 15 seconds they
 * cut or drop the simulated network and then check the time at which the lobby gave up or tried
 * again. The later tests call the lobby's static functions for room options and tournament lists
 * directly, with only a client context in place.
 */
#include <set>
#include <sstream>

#include "engine/core/game_object.h"
#include "game/core/game_util.h"
#include "game/core/knockout_mode_manager.h"
#include "game/core/property_keys.h"
#include "lobby_fixture.h"

namespace Kavo::Game::testing {
namespace {

using NetworkLobby::LobbyManager;
using vorrel::net::ClientState;
using vorrel::net::PropertyValue;

// A missing property gives -1, which no test expects as a value, so absence fails a comparison
// instead of crashing it.
int IntProperty(const vorrel::net::Properties& table, const char* key) {
    const PropertyValue* value = vorrel::net::FindProperty(table, key);
    return value ? value->As<int>() : -1;
}

class LobbyMatching : public LobbyScenario {};

TEST_F(LobbyMatching, FirstClientFindsNoRoomCreatesOneAndIsAloneInItsModeScene) {
    Start(1);
    Match(0, GameMode::Puppets);
    ASSERT_TRUE(RunUntil([&] { return SceneOf(0) == "PuppetsScene"; }));
    vorrel::net::Room* room = Net(0).CurrentRoom();
    ASSERT_TRUE(room);
    EXPECT_EQ(room->PlayerCount(), 1);
    EXPECT_EQ(room->MaxPlayers(), 24);
    // "a" carries the number of the mode and is the one property listed in the lobby, where other
    // clients can be matched by it.
    EXPECT_EQ(IntProperty(room->CustomProperties(), "a"), 1);
    EXPECT_EQ(IntProperty(room->CustomProperties(), "a1"), 1);
    EXPECT_EQ(room->PropertiesListedInLobby(), std::vector<std::string>{"a"});
    EXPECT_EQ(Net(0).settings.appVersion, GameUtil::GameVersion);
    EXPECT_EQ(Log(0).Count("created"), 1);
    // The nickname and the ping are published.
    ASSERT_TRUE(RunUntil([&] { return Net(0).LocalPlayer().Property("c") != nullptr; }));
    EXPECT_TRUE(Net(0).LocalPlayer().Property("c")->Is<int>());
    EXPECT_EQ(Net(0).NickName().rfind("Player", 0), 0u);
    // The home scene and its lobby are gone with the load.
    EXPECT_EQ(Lobby(0), nullptr);
}

TEST_F(LobbyMatching, TwoClientsMatchingAtOnceEachCreateARoomAndWaitThere) {
    Start(2);
    Match(0, GameMode::Parkour);
    Match(1, GameMode::Parkour);
    // Neither room exists yet when both clients ask for one, so both searches fail and each
    // creates its own.
    ASSERT_TRUE(RunUntil([&] { return SceneOf(0) == "ParkourScene" && SceneOf(1) == "ParkourScene"; }));
    EXPECT_NE(Net(0).CurrentRoom()->Name(), Net(1).CurrentRoom()->Name());
    // Longer than both the 10 and the 15 second wait, so a retry timer left running after the join
    // would show up as a second connection.
    Sim().RunFor(30);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Net(i).InRoom());
        EXPECT_EQ(Net(i).CurrentRoom()->PlayerCount(), 1);
        EXPECT_EQ(Log(i).Count("connected"), 1) << "no retry once a room is joined";
    }
}

TEST_F(LobbyMatching, HideAndSeekPlayerNeverMeetsARoomOfTheOtherVersion) {
    Start(3);
    // A player of the main pool opens a room that even says "a" = 22.
    Sim().On(2, [](vorrel::net::NetClient& net) { net.Connect(GameUtil::GameVersion); });
    ASSERT_TRUE(RunUntil([&] { return Net(2).State() == ClientState::ConnectedToMaster; }));
    vorrel::net::RoomOptions options;
    options.customRoomProperties = {{"a", 22}};
    options.customRoomPropertiesForLobby = {"a"};
    Sim().On(2, [&](vorrel::net::NetClient& net) { net.CreateRoom("", options); });
    ASSERT_TRUE(RunUntil([&] { return Net(2).InRoom(); }));

    Match(0, GameMode::HideAndSeek);
    ASSERT_TRUE(RunUntil([&] { return SceneOf(0) == "HideAndSeekScene"; }));
    EXPECT_EQ(Net(0).settings.appVersion, GameUtil::TindelHuntVersion);
    EXPECT_EQ(Log(0).Count("created"), 1);
    EXPECT_EQ(Net(0).CurrentRoom()->PlayerCount(), 1);
    // The room of the first player is a new one with the "a7" entry, which the room made by hand
    // above does not have.
    EXPECT_EQ(IntProperty(Net(0).CurrentRoom()->CustomProperties(), "a7"), 1);
    EXPECT_EQ(Net(2).CurrentRoom()->PlayerCount(), 1);

    // A second hide-and-seek player meets the first one.
    Match(1, GameMode::HideAndSeek);
    ASSERT_TRUE(RunUntil([&] { return Net(1).InRoom(); }));
    EXPECT_EQ(Net(1).CurrentRoom()->Name(), Net(0).CurrentRoom()->Name());
    EXPECT_EQ(Log(1).Count("created"), 0);
    EXPECT_EQ(Net(2).CurrentRoom()->PlayerCount(), 1);
}

TEST_F(LobbyMatching, RandomJoinWithoutAnswerIsRetriedAfterFifteenSeconds) {
    Start(1);
    // Well above the waits under test, so that the disconnect seen later comes from the lobby and
    // not from the network's own timeout.
    Sim().Network().SetTimeout(120);
    Match(0, GameMode::Puppets);
    ASSERT_TRUE(RunUntil([&] { return Net(0).State() == ClientState::Joining; }));
    // The relay never hears of the request.
    Sim().Network().Cut(0, true);
    const double asked = Sim().Now();
    // The two runs bracket the limit: nothing may have happened at 14.8 seconds, and the
    // disconnect must be there at 15.3.
    Sim().RunFor(14.8);
    EXPECT_EQ(Log(0).Count("disconnected"), 0);
    EXPECT_EQ(Net(0).State(), ClientState::Joining);
    Sim().RunFor(0.5);
    ASSERT_EQ(Log(0).Count("disconnected"), 1);
    EXPECT_NEAR(Log(0).TimeOf("disconnected") - asked, 15, 0.2);
    Sim().Network().Cut(0, false);
    ASSERT_TRUE(RunUntil([&] { return SceneOf(0) == "PuppetsScene"; }));
    // One connection before the cut and one for the retry.
    EXPECT_EQ(Log(0).Count("connected"), 2);
    EXPECT_EQ(Net(0).CurrentRoom()->PlayerCount(), 1);
}

// The same stall with and without a cancel by the player, and the number of connections expected
// afterwards.
struct CreationStall {
    const char* name;
    bool cancel;
    /// Connections made during the 40 seconds after the stall.
    int reconnections;
};

class LobbyCreationStall : public LobbyScenario, public ::testing::WithParamInterface<CreationStall> {};

TEST_P(LobbyCreationStall, CreationWaitRetriesAfterTenSecondsUnlessCancelled) {
    Start(1);
    Sim().Network().SetTimeout(120);
    Match(0, GameMode::GlassBridge);
    ASSERT_TRUE(RunUntil([&] { return Log(0).Count("connected") == 1; }));
    // Random join fails, then the creation request goes unanswered.
    ASSERT_TRUE(RunUntil([&] { return Lobby(0)->IsCallPending("CreateRoomTimeOut"); }));
    Sim().Network().Cut(0, true);
    const double asked = Sim().Now();
    Sim().RunFor(5);
    // Halfway through the wait. The cancelled case also disconnects once, but at this moment and
    // not after 10 seconds, which is why the time is checked only for the other case.
    if (GetParam().cancel) Sim().On(0, [](vorrel::net::NetClient&) { LobbyManager::mInstance->CancelDisconnect(); });
    // Brings the total to 10.5 seconds, just past the limit.
    Sim().RunFor(5.5);
    EXPECT_EQ(Log(0).Count("disconnected"), 1);
    if (!GetParam().cancel) {
        EXPECT_NEAR(Log(0).TimeOf("disconnected") - asked, 10, 0.2);
    }
    Sim().Network().Cut(0, false);
    Sim().RunFor(30);
    // The first connection was made before the stall, so it is taken off.
    EXPECT_EQ(Log(0).Count("connected") - 1, GetParam().reconnections);
    EXPECT_EQ(Net(0).InRoom(), !GetParam().cancel);
    EXPECT_EQ(SceneOf(0), GetParam().cancel ? "Main" : "GlassBridgeScene");
}

INSTANTIATE_TEST_SUITE_P(Stalls, LobbyCreationStall,
                         ::testing::Values(CreationStall{"Waited", false, 1}, CreationStall{"Cancelled", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LobbyMatching, DisconnectWhileMatchingReconnectsAfterFifteenSeconds) {
    Start(1);
    Match(0, GameMode::Vorrel);
    ASSERT_TRUE(RunUntil([&] { return Net(0).State() == ClientState::Connecting; }));
    // Lost while still connecting, so no room or scene is involved. The lobby has to start again
    // by itself.
    Sim().Network().Drop(0);
    ASSERT_TRUE(RunUntil([&] { return Log(0).Count("disconnected") == 1; }));
    const double lost = Log(0).TimeOf("disconnected");
    // Half a second before the retry is due the client must still be disconnected; the 3 seconds
    // given next cover the retry and the whole way into the mode scene.
    Sim().RunFor(14.5);
    EXPECT_EQ(Net(0).State(), ClientState::Disconnected);
    ASSERT_TRUE(RunUntil([&] { return SceneOf(0) == "VorrelScene"; }, 3));
    EXPECT_NEAR(Log(0).TimeOf("connected") - lost, 15, 0.2);
}

TEST_F(LobbyMatching, DisconnectWhileNotMatchingIsNotRetried) {
    Start(1);
    Match(0, GameMode::Puppets);
    ASSERT_TRUE(RunUntil([&] { return Net(0).State() == ClientState::Connecting; }));
    Sim().On(0, [](vorrel::net::NetClient&) { LobbyManager::mInstance->CancelDisconnect(); });
    // Longer than either wait, so a retry that survived the cancel would have connected by now.
    Sim().RunFor(40);
    EXPECT_EQ(Log(0).Count("connected"), 0);
    EXPECT_EQ(Net(0).State(), ClientState::Disconnected);
}

TEST(LobbyRooms, CreationOptionsFollowTheModeTable) {
    struct Case {
        GameMode mode;
        int capacity;
        vorrel::net::Properties properties;
    };
    // The number in "a" differs from row to row, but the other key does not: RunChase and
    // LightningBolt share "a1" with Puppets. TugofWar alone in this table carries two more values.
    const Case cases[] = {
        {GameMode::TugofWar, 24, {{"a3", 1}, {"a", 3}, {"u", 1000}, {"v", 1000}}},
        {GameMode::Pinball, 24, {{"a4", 1}, {"a", 4}}},
        {GameMode::GlassBridge, 24, {{"a5", 1}, {"a", 5}}},
        {GameMode::Vorrel, 24, {{"a6", 1}, {"a", 6}}},
        {GameMode::HideAndSeek, 24, {{"a7", 1}, {"a", 22}}},
        {GameMode::Puppets, 24, {{"a1", 1}, {"a", 1}}},
        {GameMode::RunChase, 24, {{"a1", 1}, {"a", 7}}},
        {GameMode::LightningBolt, 24, {{"a1", 1}, {"a", 12}}},
    };
    // The room options draw random numbers, so a client with a fixed seed has to be current.
    vorrel::ClientContext client("rooms", 7);
    vorrel::ContextScope scope(client);
    for (const Case& c : cases) {
        const vorrel::net::RoomOptions options = LobbyManager::CreateRoomOptions(c.mode);
        EXPECT_EQ(options.maxPlayers, c.capacity) << static_cast<int>(c.mode);
        EXPECT_EQ(options.customRoomProperties, c.properties) << static_cast<int>(c.mode);
        EXPECT_EQ(options.customRoomPropertiesForLobby, std::vector<std::string>{"a"});
    }
    const vorrel::net::RoomOptions parkour = LobbyManager::CreateRoomOptions(GameMode::Parkour);
    EXPECT_EQ(IntProperty(parkour.customRoomProperties, "a"), 2);
    EXPECT_EQ(IntProperty(parkour.customRoomProperties, "a2"), 1);
    // This value is random, so only its range is checked. A missing property would read as -1 and
    // fail as well.
    const int draw = IntProperty(parkour.customRoomProperties, "w");
    EXPECT_TRUE(draw >= 1 && draw <= 999) << draw;
    const vorrel::net::RoomOptions knockout = LobbyManager::CreateRoomOptions(GameMode::Knockout);
    EXPECT_EQ(knockout.maxPlayers, 32);
    EXPECT_EQ(IntProperty(knockout.customRoomProperties, "a"), 21);
    EXPECT_EQ(IntProperty(knockout.customRoomProperties, "a6"), 1);
    EXPECT_TRUE(vorrel::net::FindProperty(knockout.customRoomProperties, "m1_3")->Is<std::string>());
    // A random list has three different modes, so "1_1_1" can only come from this setting and
    // proves that it takes precedence.
    LobbyManager::fixedKnockoutModes = std::string("1_1_1");
    const vorrel::net::RoomOptions fixed = LobbyManager::CreateRoomOptions(GameMode::Knockout);
    EXPECT_EQ(vorrel::net::FindProperty(fixed.customRoomProperties, "m1_3")->As<std::string>(), "1_1_1");
}

TEST(LobbyRooms, TournamentListIsThreeDifferentModesOpeningWithPuppetsOrGlassBridge) {
    std::set<int> openers;
    // A new client for each seed gives 300 independent draws, enough to expect both openers among
    // them.
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        vorrel::ClientContext client("draw", seed);
        vorrel::ContextScope scope(client);
        std::istringstream list(LobbyManager::RandomKnockoutModes());
        std::vector<int> modes;
        // Splits at the underscores, so "5_2_6" becomes 5, 2 and 6. A piece that is not a number
        // would throw and fail the test.
        for (std::string piece; std::getline(list, piece, '_');) modes.push_back(std::stoi(piece));
        ASSERT_EQ(modes.size(), 3u) << seed;
        EXPECT_TRUE(modes[0] == 1 || modes[0] == 5) << seed;
        // A set drops duplicates, so three entries mean three different modes.
        EXPECT_EQ(std::set<int>(modes.begin(), modes.end()).size(), 3u) << seed;
        for (int mode : modes) EXPECT_TRUE(mode >= 1 && mode <= GameUtil::ModeNum) << seed;
        openers.insert(modes[0]);
    }
    // Both openers must occur, so a draw that always picked the same one would fail here.
    EXPECT_EQ(openers, (std::set<int>{1, 5}));
}

TEST_F(LobbyMatching, ComingHomeAfterATournamentRemovesItsManagerAtOnce) {
    Start(1);
    Sim().On(0, [](vorrel::net::NetClient&) {
        vorrel::GameObject* object = vorrel::CreateObject(KnockoutModeManager::ObjectName);
        object->Add<KnockoutModeManager>();
        // The mere presence of the manager raises the limits, from 24 to 32 players and from 2 to
        // 16 for the start. One left behind after a tournament would therefore change ordinary
        // games too.
        EXPECT_EQ(GameUtil::MaxPlayersPerRoom(), 32);
        EXPECT_EQ(GameUtil::StartPlayersPerRoom(), 16);
        vorrel::ClientContext::Current()->scenes.Load("Main");
    });
    // One frame: the home scene is built again and its lobby has removed the manager.
    Sim().Step();
    Sim().On(0, [](vorrel::net::NetClient&) {
        EXPECT_FALSE(KnockoutModeManager::Instance);
        EXPECT_EQ(vorrel::FindByName(KnockoutModeManager::ObjectName), nullptr);
        EXPECT_EQ(GameUtil::MaxPlayersPerRoom(), 24);
        EXPECT_EQ(GameUtil::StartPlayersPerRoom(), 2);
    });
    // Confirms it on a real room, which would hold 32 players if the tournament limits were still
    // in force.
    Match(0, GameMode::Puppets);
    ASSERT_TRUE(RunUntil([&] { return Net(0).InRoom(); }));
    EXPECT_EQ(Net(0).CurrentRoom()->MaxPlayers(), 24);
}

}  // namespace
}  // namespace Kavo::Game::testing
