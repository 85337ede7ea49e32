// Players who arrive one after another: every client knows every character of its room, whenever
// it arrived, and a new master judges the round over all of them.
#include <memory>
#include <string>

#include "engine/core/context.h"
#include "game/character/character.h"
#include "game/core/game_manager.h"
#include "game/core/game_util.h"
#include "game/modes/puppets/puppets_mode.h"
#include "net/sim/simulation.h"
#include "room_gathering.h"
#include "scenes/puppets/puppets_scene.h"

namespace Kavo::Scenes::testing {
namespace {

using Kavo::Game::Character;
using Kavo::Game::RoundState;

/// Loads the Puppets scene as the room is joined, as the lobby does, so that nothing the room
/// holds is missed.
struct LoadsOnJoin : vorrel::net::NetCallbacks {
    vorrel::net::NetClient* net = nullptr;
    void OnJoinedRoom() override { net->LoadLevel(kPuppetsScene); }
};

class PuppetsLateJoinerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPuppetsScene();
        vorrel::net::SimulationSettings settings;
        settings.clients = kPlayers;
        settings.frameTime = 0.05;
        settings.appVersion = GameUtil::GameVersion;
        sim = std::make_unique<vorrel::net::Simulation>(settings);
        for (int i = 0; i < kPlayers; ++i) {
            loaders[i].net = &sim->Net(i);
            sim->Net(i).AddCallbackTarget(&loaders[i]);
        }
        ASSERT_TRUE(vorrel::net::testing::GatherInRoom(*sim, 1, GameUtil::GameVersion));
        // Each player joins and loads the scene only once the one before it plays there.
        for (int i = 0; i < kPlayers; ++i) {
            if (i > 0) Join(i);
            ASSERT_TRUE(sim->RunUntil([&] { return Local(i) != nullptr; }, 5));
            sim->RunFor(0.5);
        }
    }
    void Join(int i) {
        ASSERT_TRUE(sim->On(i, [](vorrel::net::NetClient& net) { return net.Connect(GameUtil::GameVersion); }));
        ASSERT_TRUE(sim->RunUntil([&] { return sim->Net(i).State() == vorrel::net::ClientState::ConnectedToMaster; }, 5));
        const std::string room = sim->Net(0).CurrentRoom()->Name();
        ASSERT_TRUE(sim->On(i, [&](vorrel::net::NetClient& net) { return net.JoinRoom(room); }));
        ASSERT_TRUE(sim->RunUntil([&] { return sim->Net(i).InRoom(); }, 5));
    }
    Character* Local(int i) {
        return sim->On(i, [](vorrel::net::NetClient&) {
            return Kavo::Game::GameManager::Instance ? Kavo::Game::GameManager::Instance->localCharacter : nullptr;
        });
    }
    size_t Known(int i) {
        return sim->On(i, [](vorrel::net::NetClient&) { return Character::Characters->size(); });
    }
    RoundState StateOf(int i) {
        return sim->On(i, [](vorrel::net::NetClient&) { return Kavo::Game::PuppetsMode::ModeState(); });
    }

    static constexpr int kPlayers = 3;
    LoadsOnJoin loaders[kPlayers];
    std::unique_ptr<vorrel::net::Simulation> sim;
};

TEST_F(PuppetsLateJoinerTest, EveryClientKnowsEveryCharacterAndANewMasterWaitsForAllOfThem) {
    for (int i = 0; i < kPlayers; ++i) EXPECT_EQ(Known(i), size_t{kPlayers}) << "client " << i;
    ASSERT_TRUE(sim->RunUntil([&] { return StateOf(kPlayers - 1) == RoundState::RoundRunning; }, 40));
    // The last to arrive passes and becomes master; the others still run.
    const int last = kPlayers - 1;
    sim->On(last, [&](vorrel::net::NetClient&) {
        Local(last)->netViewProcessor->RPC("Rpc_Pass", vorrel::net::RpcTarget::All, Local(last)->ID());
    });
    sim->On(0, [&](vorrel::net::NetClient& net) {
        for (vorrel::net::Player* player : net.PlayerList())
            if (player->ActorNumber() == sim->Net(last).LocalPlayer().ActorNumber()) net.SetMasterClient(*player);
    });
    ASSERT_TRUE(sim->RunUntil([&] { return sim->Net(last).IsMasterClient(); }, 5));
    sim->RunFor(3);
    for (int i = 0; i < kPlayers; ++i) EXPECT_EQ(StateOf(i), RoundState::RoundRunning) << "client " << i;
}

}  // namespace
}  // namespace Kavo::Scenes::testing
