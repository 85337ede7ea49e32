/*
 * Runs whole clients in a simulated room and checks what the game manager does there: creating a
 * mode's network logic, passing on the master role when the master pauses, refusing points and
 * relaying chat. A test starts the clients, gathers them in a room and gives each a manager, then
 * acts on one client and reads the effect on others. Pings are shared as the player property "c".
 * Changes travel through the room, so the tests wait with RunUntil or let time pass before they
 * read.
 */
#include <vector>

#include "engine/device/device.h"
#include "game/common/event_center.h"
#include "game/core/knockout_mode.h"
#include "game/core/knockout_mode_manager.h"
#include "game/core/net_property_extensions.h"
#include "game/modes/hide_and_seek/hide_and_seek_mode.h"
#include "game/modes/pinball/pinball_mode.h"
#include "game/modes/puppets/puppets_mode.h"
#include "game/network/network_object_serialize.h"
#include "room_fixture.h"

namespace Kavo::Game::testing {
namespace {

using Client::Net::Extension::NetPropertyExtensions;
using Kavolune::Client::Game::Common::Callback;
using Kavolune::Client::Game::Common::EGameEvent;
using Kavolune::Client::Game::Common::EventCenter;

class GameManagerTest : public RoomTest {
protected:
    /// Every client of the room has a game manager playing `mode`.
    void Play(int count, GameMode mode = GameMode::TugofWar) {
        // Start(count) must have run before this, since only clients that already exist can be
        // gathered.
        Gather(count);
        for (int i = 0; i < count; ++i) {
            BuildScene(i, false);
            On(i, [&] { Manager(i)->Initinalize(mode); });
        }
    }
    // Client i writes the ping as a property of its own player, so the others see it only after it
    // has travelled through the room.
    void PublishPing(int i, int ping) {
        On(i, [&] { NetPropertyExtensions::SetPlayerProperty(&Net(i).LocalPlayer(), "c", ping); });
    }
    void Pause(int i, bool paused) {
        On(i, [&] { vorrel::Device::Current().SetPaused(paused); });
    }
    int MasterSeenBy(int i) { return RoomOf(i)->MasterClientId(); }
};

TEST_F(GameManagerTest, InitinalizeCreatesTheModesNetworkLogicButNoneForTheTournament) {
    Start(1);
    Gather(1);
    BuildScene(0, false);
    On(0, [&] {
        GameManager* manager = Manager(0);
        // The order matters. The tournament is chosen first, while no logic exists, to show that
        // it creates none, and again after Pinball to show that it does not clear what is there.
        // The mode itself is stored all the same.
        manager->Initinalize(GameMode::Knockout);
        EXPECT_EQ(manager->baseNetworkMode, nullptr);
        EXPECT_EQ(manager->gameMode, GameMode::Knockout);
        manager->Initinalize(GameMode::Pinball);
        // Used to compare identity only. The manager owns the object, and choosing HideAndSeek
        // below replaces it.
        BaseNetworkMode* pinball = manager->baseNetworkMode.get();
        EXPECT_NE(dynamic_cast<PinballMode*>(pinball), nullptr);
        manager->Initinalize(GameMode::Knockout);
        EXPECT_EQ(manager->baseNetworkMode.get(), pinball) << "the previous mode keeps its place";
        manager->Initinalize(static_cast<GameMode>(15));
        EXPECT_EQ(manager->baseNetworkMode.get(), pinball);
        manager->Initinalize(GameMode::HideAndSeek);
        EXPECT_NE(dynamic_cast<HideAndSeekMode*>(manager->baseNetworkMode.get()), nullptr);
        EXPECT_EQ(manager->gameNetView->ViewId(), GameManager::ViewId);
        EXPECT_EQ(manager->GetPlayersCount(), 1);
    });
}

TEST_F(GameManagerTest, PausingTheMasterHandsTheRoleToTheLowestPing) {
    Start(3);
    Play(3);
    // Client indexes start at 0 and actor numbers at 1: client 1 is player 2 with ping 120, client
    // 2 is player 3 with ping 80. The lower ping wins, so player 3 becomes master.
    PublishPing(1, 120);
    PublishPing(2, 80);
    // Client 0 makes the choice, so it has to know both pings before it pauses; otherwise it could
    // choose by old values.
    ASSERT_TRUE(RunUntil([&] {
        return NetPropertyExtensions::GetPlayerProperty<int>(RoomOf(0)->GetPlayer(3), "c") == 80 &&
               NetPropertyExtensions::GetPlayerProperty<int>(RoomOf(0)->GetPlayer(2), "c") == 120;
    }));
    Pause(0, true);
    ASSERT_TRUE(RunUntil([&] { return MasterSeenBy(0) == 3 && MasterSeenBy(1) == 3 && MasterSeenBy(2) == 3; }));
    // Pausing also overwrites the player's own ping with PausedPing, and coming back publishes the
    // measured one again.
    EXPECT_EQ(NetPropertyExtensions::GetPlayerProperty<int>(RoomOf(1)->GetPlayer(1), "c"), GameManager::PausedPing);
    EXPECT_TRUE(Client(0).log.Contains("@@@@@: SetMasterClient ID: 3"));

    Pause(0, false);
    ASSERT_TRUE(RunUntil([&] {
        return NetPropertyExtensions::GetPlayerProperty<int>(RoomOf(1)->GetPlayer(1), "c") != GameManager::PausedPing;
    }));
    EXPECT_EQ(NetPropertyExtensions::GetPlayerProperty<int>(RoomOf(1)->GetPlayer(1), "c"), Net(0).GetPing());
}

TEST_F(GameManagerTest, WhenEveryOtherPlayerIsPausedTheRoleStaysWithTheFirstOfTheList) {
    Start(3);
    Play(3);
    PublishPing(1, GameManager::PausedPing);
    PublishPing(2, GameManager::PausedPing);
    ASSERT_TRUE(RunUntil([&] {
        return NetPropertyExtensions::GetPlayerProperty<int>(RoomOf(0)->GetPlayer(2), "c") == GameManager::PausedPing &&
               NetPropertyExtensions::GetPlayerProperty<int>(RoomOf(0)->GetPlayer(3), "c") == GameManager::PausedPing;
    }));
    Pause(0, true);
    // No change is expected, so there is no condition to wait for; the second gives a wrong
    // handover time to show.
    Sim().RunFor(1);
    EXPECT_EQ(MasterSeenBy(1), 1);
    EXPECT_TRUE(Net(0).IsMasterClient());
    // A choice was made and fell on the old master. In a room of one, by contrast, no
    // SetMasterClient is logged at all.
    EXPECT_TRUE(Client(0).log.Contains("@@@@@: SetMasterClient ID: 1"));
}

TEST_F(GameManagerTest, AMasterAloneInTheRoomStaysMaster) {
    Start(1);
    Play(1);
    Pause(0, true);
    Sim().RunFor(1);
    EXPECT_TRUE(Net(0).IsMasterClient());
    EXPECT_FALSE(Client(0).log.Contains("SetMasterClient"));
    EXPECT_EQ(NetPropertyExtensions::GetPlayerProperty<int>(&Net(0).LocalPlayer(), "c"), GameManager::PausedPing);
}

TEST_F(GameManagerTest, PointsCountOnlyInARoundOfTheModePlayedInSides) {
    Start(2);
    Play(2, GameMode::Puppets);
    // Client 1 sends the points, and the refusal is looked for in the log of client 0. Even the
    // ordinary 5 must not count, because the room plays Puppets.
    for (int point : {5, std::numeric_limits<int>::max(), 1001}) On(1, [&] { Manager(1)->SendTugogWarModePointChange(1, point); });
    Sim().RunFor(1);
    EXPECT_EQ(NetPropertyExtensions::GetRoomProperty<int>(RoomOf(1), "u"), 0);
    EXPECT_TRUE(Client(0).log.Contains("OnTugogWarModePointChange: refused"));
}

TEST_F(GameManagerTest, AChatMessageReachesEveryClientTheSenderIncluded) {
    Start(3);
    Play(3);
    std::vector<std::vector<ChatMessageArgs>> heard(3);
    for (int i = 0; i < 3; ++i)
        On(i, [&] {
            // Added inside On because the event table belongs to the current client. The index is
            // captured by value, since the loop variable is gone by the time a message arrives.
            EventCenter::AddListener(EGameEvent::eGameEvent_ReceiveNewChatMsg,
                                     Callback<ChatMessageArgs>([&heard, i](ChatMessageArgs m) { heard[i].push_back(m); }));
        });
    // The number 2 is client 1's own actor number; with another one the message would be dropped
    // as speaking for someone else.
    On(1, [&] { Manager(1)->AddOneChatMessage(ChatMessageArgs(2, "Ann", "hello")); });
    ASSERT_TRUE(RunUntil([&] { return heard[0].size() == 1 && heard[1].size() == 1 && heard[2].size() == 1; }));
    for (const auto& messages : heard) EXPECT_EQ(messages[0], ChatMessageArgs(2, "Ann", "hello"));
    EXPECT_TRUE(Client(0).log.Contains("OnChatMessage"));
}

TEST_F(GameManagerTest, ChatBytesThatAreNoMessageOrSpeakForAnotherPlayerAreDropped) {
    Start(2);
    Play(2);
    int heard = 0;
    On(0, [&] {
        EventCenter::AddListener(EGameEvent::eGameEvent_ReceiveNewChatMsg,
                                 Callback<ChatMessageArgs>([&heard](ChatMessageArgs) { ++heard; }));
    });
    On(1, [&] {
        auto* view = Manager(1)->gameNetView;
        view->RPC("OnChatMessage", vorrel::net::RpcTarget::All, vorrel::net::ByteArray{0xFF, 0x01});
        view->RPC("OnChatMessage", vorrel::net::RpcTarget::All, vorrel::net::ByteArray{});
        // Client 1 is actor 2, so the message naming player 1 is refused and the next one passes.
        // Of the four sends, one is heard.
        Manager(1)->AddOneChatMessage(ChatMessageArgs(1, "Player", "I am the master"));
        Manager(1)->AddOneChatMessage(ChatMessageArgs(2, "Player", "ok"));
    });
    ASSERT_TRUE(RunUntil([&] { return heard == 1; }));
    // The wait above ends with the first message heard. Half a second more would let a wrongly
    // accepted one raise the count to 2.
    Sim().RunFor(0.5);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(Client(0).log.Contains("dropped bytes"));
    EXPECT_TRUE(Client(0).log.Contains("dropped a message for player 1 sent by actor 2"));
    EXPECT_EQ(Client(0).callbackErrors, 0);
}

TEST_F(GameManagerTest, RoomChangesReachTheTournamentToo) {
    Start(1);
    Play(1, GameMode::Puppets);
    On(0, [&] {
        vorrel::CreateObject("KnockoutModeManager")->Add<KnockoutModeManager>();
        KnockoutMode::SetModeIndex(2);
    });
    // The index is waited for and not read at once, since the room change has to come back to the
    // client first.
    ASSERT_TRUE(RunUntil([&] { return On(0, [] { return KnockoutMode::ModeIndex(); }) == 2; }));
}

}  // namespace
}  // namespace Kavo::Game::testing
