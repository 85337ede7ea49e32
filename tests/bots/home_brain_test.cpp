/*
 * Runs a home-screen brain on a one-client simulation and checks what it leaves behind: the
 * accepted terms, the typed name, the chosen mode and the matching panel. The scene is registered
 * and loaded first, then a bot takes over the brain and the simulation is stepped until the brain
 * reports that it pressed play. Game state is read through the current client, so a context scope
 * is opened before it is looked at.
 */
#include "bots/home_brain.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "bots/bot.h"
#include "engine/device/device.h"
#include "game/core/game_mode.h"
#include "game/network/lobby_manager.h"
#include "game/ui/home/ui_controller.h"
#include "game/ui/player_data/mg_user_data_controller.h"
#include "net/sim/simulation.h"
#include "scenes/main/main_scene.h"

using namespace vorrel;
using namespace vorrel::bots;
using Kavo::Game::GameMode;
using Kavo::Game::MGUserDataController;
using Kavo::Game::UIController;

namespace {

class HomeBrainTest : public ::testing::Test {
protected:
    // The simulation is a member and still alive here, so the data paths can be asked of its
    // clients. The error code overload keeps a failed removal from throwing out of the teardown.
    void TearDown() override {
        std::error_code ignored;
        for (int i = 0; i < sim.ClientCount(); ++i)
            std::filesystem::remove_all(sim.Client(i).Service<Device>().DataPath(), ignored);
    }
    net::Simulation sim{[] {
        net::SimulationSettings s;
        s.clients = 1;
        s.seed = 4;
        return s;
    }()};
};

TEST_F(HomeBrainTest, AcceptsTypesTheNamePicksTheModeAndPressesPlay) {
    Kavo::Scenes::RegisterMainScene();
    ClientContext& client = sim.Client(0);
    client.scenes.Load(Kavo::Scenes::kMainScene);
    auto brain = std::make_unique<HomeBrain>("Tavo", static_cast<int>(GameMode::Vorrel));
    // The plain pointer is taken before the brain is moved into the bot. Moving the unique_ptr
    // leaves the object where it is, so the pointer can still be asked about play afterwards, but
    // it owns nothing.
    HomeBrain* home = brain.get();
    Bot bot(client, std::move(brain), 8);
    sim.RunUntil([&] { return home->PressedPlay(); }, 30);
    ASSERT_TRUE(home->PressedPlay());
    ContextScope scope(client);
    EXPECT_TRUE(MGUserDataController::GetAcceptGDPRStatus());
    EXPECT_EQ(MGUserDataController::GetNickName(), "Tavo");
    EXPECT_EQ(NetworkLobby::LobbyManager::mInstance->gameMode, GameMode::Vorrel);
    EXPECT_TRUE((*UIController::mInstance)->matchingNode->ActiveSelf()) << "matching shows after play";
    // The lobby matches: with no room of the mode open, it makes one.
    sim.RunUntil([&] { return sim.Net(0).InRoom(); }, 20);
    EXPECT_TRUE(sim.Net(0).InRoom());
}

TEST_F(HomeBrainTest, PressesPlayOnlyOnce) {
    Kavo::Scenes::RegisterMainScene();
    ClientContext& client = sim.Client(0);
    client.scenes.Load(Kavo::Scenes::kMainScene);
    auto brain = std::make_unique<HomeBrain>("Tavo", static_cast<int>(GameMode::Puppets));
    HomeBrain* home = brain.get();
    Bot bot(client, std::move(brain), 8);
    sim.RunUntil([&] { return home->PressedPlay(); }, 30);
    ASSERT_TRUE(home->PressedPlay());
    // Back on a fresh home screen (the same brain): it stays there.
    {
        ContextScope scope(client);
        (*UIController::mInstance)->OnCancel();
    }
    // The bot and its brain are kept while the scene is loaded anew. Pressing play again would
    // show the matching panel, as the first test checks, so a panel still hidden after 10 s means
    // that the brain held back.
    client.scenes.Load(Kavo::Scenes::kMainScene);
    sim.RunFor(10);
    ContextScope scope(client);
    EXPECT_FALSE((*UIController::mInstance)->matchingNode->ActiveSelf());
}

}  // namespace
