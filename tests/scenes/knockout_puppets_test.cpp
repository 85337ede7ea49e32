// A whole tournament of three Puppets rounds ("1_1_1") played from the home screen.
#include "engine/core/context.h"
#include "engine/input/input.h"
#include "game/character/character.h"
#include "game/core/game_manager.h"
#include "game/core/game_util.h"
#include "game/core/knockout_mode.h"
#include "game/modes/puppets/puppets_mode.h"
#include "game/modes/puppets/puppets_mode_window.h"
#include "game/ui/player_data/mg_user_data_controller.h"
#include "knockout_fixture.h"
#include "scenes/main/main_scene.h"
#include "scenes/puppets/puppets_scene.h"

namespace Kavo::Scenes::testing {
namespace {

using Game::Character;
using Game::MGUserDataController;
using Game::PuppetsMode;
using Game::PuppetsModeWindow;
using Game::RoundState;

// An empty handle counts as not shown, so EXPECT_FALSE(Shown(...)) also holds once the object has
// been destroyed.
bool Shown(const vorrel::Weak<vorrel::GameObject>& object) { return object && object->ActiveInHierarchy(); }

class PuppetsTournament : public TournamentScenario {
protected:
    // On returns nothing in this fixture, so the value leaves the lambda through a captured local.
    // The instance is read with client i current because each client has its own; the getters
    // below work the same way.
    PuppetsModeWindow* Window(int i) {
        PuppetsModeWindow* window = nullptr;
        On(i, [&] { window = PuppetsModeWindow::mInstance; });
        return window;
    }
    // Gives null while the client has no GameManager, which the test uses to see that the loser's
    // character is gone. Callers that dereference the result must first wait for
    // EveryoneHasACharacter.
    Character* Local(int i) {
        Character* local = nullptr;
        On(i, [&] { local = Game::GameManager::Instance ? Game::GameManager::Instance->localCharacter : nullptr; });
        return local;
    }
    RoundState StateOf(int i) {
        RoundState state = RoundState::None;
        On(i, [&] { state = PuppetsMode::ModeState(); });
        return state;
    }
    int FinishedGames(int i) {
        int count = 0;
        On(i, [&] { count = MGUserDataController::GetGameFinishCount(); });
        return count;
    }
    // Counts how often a scene was entered. With "1_1_1" every round has the same scene name, so
    // SceneOf cannot tell round 2 from round 1, but this count goes 1, 2, 3.
    int Loads(int i, const std::string& scene) {
        const auto& history = sim->Client(i).scenes.History();
        return static_cast<int>(std::count(history.begin(), history.end(), scene));
    }
    // The clients must all be in the state in the same check; one that has already moved on to the
    // next state makes it fail again. Gives false when the time runs out.
    bool AllIn(const std::vector<int>& clients, RoundState state, double seconds) {
        return RunUntil(
            [&] {
                for (int i : clients)
                    if (StateOf(i) != state) return false;
                return true;
            },
            seconds);
    }
    // Ready means that each client is in the Puppets scene, has its own character and knows
    // exactly as many characters as there are clients in the list. For {0, 1} in round 2 that is
    // two, so a leftover character of client 2 would keep this false.
    bool EveryoneHasACharacter(const std::vector<int>& clients) {
        for (int i : clients) {
            size_t known = 0;
            On(i, [&] { known = Character::Characters->size(); });
            if (SceneOf(i) != kPuppetsScene || !Local(i) || known != clients.size()) return false;
        }
        return true;
    }
    // Looks for the master among the given clients and gives -1 if none of them is. PlayRound
    // hands the result straight to On, so the list has to include whoever is master in that round.
    int Master(const std::vector<int>& clients) {
        for (int i : clients)
            if (Net(i).IsMasterClient()) return i;
        return -1;
    }
    /// Walks client i over the finish line and waits until everyone in `clients` saw it pass.
    void Finish(int i, const std::vector<int>& clients) {
        // The character is put 2 units before the line and walks the rest with the stick pushed
        // forward, so the pass comes from real movement and not from setting isPass.
        Character* character = Local(i);
        On(i, [&] {
            character->transform().SetPosition({0, 0.2f, PuppetsCourse::FinishLineZ - 2});
            vorrel::Input::Current().SetAxis("Vertical", 1);
        });
        // Every client holds its own copy of the character, and the actor number is what
        // identifies the same player on all of them.
        const int actor = Net(i).LocalPlayer().ActorNumber();
        ASSERT_TRUE(RunUntil(
            [&] {
                for (int viewer : clients) {
                    bool passed = false;
                    On(viewer, [&] {
                        for (Character* copy : *Character::Characters)
                            if (copy->ID() == actor) passed = copy->isPass;
                    });
                    if (!passed) return false;
                }
                return true;
            },
            3));
        // The axis keeps its value until it is set again, so the stick is released here or the
        // character would walk on.
        On(i, [] { vorrel::Input::Current().SetAxis("Vertical", 0); });
    }
    /// Plays a round in which `winners` cross the finish line and the others do not; returns when
    /// every client of the round has its result.
    void PlayRound(const std::vector<int>& clients, const std::vector<int>& winners) {
        ASSERT_TRUE(AllIn(clients, RoundState::RoundRunning, 20));
        for (int i : winners) Finish(i, clients);
        // The time is set on the master, once the winners are through. Round over must then reach
        // every client within 5 s, which spares the test the full length of a round.
        On(Master(clients), [] { PuppetsMode::SetGameRunningTime(2); });
        ASSERT_TRUE(AllIn(clients, RoundState::RoundOver, 5));
        // Two more frames of kFrameTime for the result to be handled. The delays checked after a
        // round therefore start about 0.1 s in.
        Sim().RunFor(0.1);
    }
};

TEST_F(PuppetsTournament, WinnersGoOnLosersLeaveAndTheLastRoundShowsEveryoneTheResult) {
    RegisterPuppetsScene();
    Start(3);
    EnterTournament("1_1_1");
    // Finish uses each client's character and the copies on the others, so the round must not
    // begin before all of them exist.
    ASSERT_TRUE(RunUntil([&] { return EveryoneHasACharacter({0, 1, 2}); }, 10));
    // Sixteen players start a tournament's first round; these three are all it gets.
    On(Master({0, 1, 2}), [] {
        PuppetsMode::SetModeState(RoundState::EnterArenaCountdown);
        PuppetsMode::SetEnterArenaCountdown(GameUtil::EnterArenaCountdown);
    });

    // Round 1: clients 0 and 1 win, client 2 loses.
    PlayRound({0, 1, 2}, {0, 1});
    // Winning a round that is not the last counts as no finished game and opens no result panel;
    // the winner gets the next-round banner instead. The loser's tournament ends here, so it has
    // the fail picture and a count of 1.
    for (int winner : {0, 1}) {
        EXPECT_FALSE(Shown(Window(winner)->resultNode)) << winner;
        EXPECT_EQ(FinishedGames(winner), 0) << winner;
        EXPECT_TRUE(Shown(Manager(winner)->nextRoundUINode)) << winner;
    }
    EXPECT_TRUE(Shown(Window(2)->failNode));
    EXPECT_EQ(FinishedGames(2), 1);
    // With the 0.1 s from PlayRound this is about 1.8 s after the result, just before the 2 s
    // exit; the next 0.3 s lead to 2.1 s, just past it. Another 0.8 s make 2.9 s, still short of
    // the 3 s banner.
    Sim().RunFor(1.7);
    EXPECT_TRUE(Net(2).InRoom());
    EXPECT_EQ(Loads(0, kPuppetsScene), 1);
    Sim().RunFor(0.3);
    EXPECT_FALSE(Net(2).InRoom()) << "the loser is out 2 s after the result";
    EXPECT_EQ(Local(2), nullptr) << "its character went with the room";
    EXPECT_FALSE(Shown(Window(2)->disconnectNode)) << "leaving the tournament is no lost connection";
    Sim().RunFor(0.8);
    EXPECT_EQ(Loads(0, kPuppetsScene), 1) << "the banner shows for 3 s";
    ASSERT_TRUE(RunUntil([&] { return Loads(0, kPuppetsScene) == 2 && Loads(1, kPuppetsScene) == 2; }, 0.5));

    // Round 2: the countdown starts once both are there, without waiting for more players.
    ASSERT_TRUE(RunUntil([&] { return EveryoneHasACharacter({0, 1}); }, 5));
    EXPECT_FALSE(Shown(Manager(0)->nextRoundUINode));
    ASSERT_TRUE(AllIn({0, 1}, RoundState::EnterArenaCountdown, 2));
    // Nobody loses this round, so both clients go on and neither has a finished game yet.
    PlayRound({0, 1}, {0, 1});
    EXPECT_EQ(FinishedGames(0) + FinishedGames(1), 0);
    ASSERT_TRUE(RunUntil([&] { return Loads(0, kPuppetsScene) == 3 && Loads(1, kPuppetsScene) == 3; }, 3.5));

    // Round 3, the last: client 0 wins, client 1 loses, and both see the result panel.
    ASSERT_TRUE(RunUntil([&] { return EveryoneHasACharacter({0, 1}); }, 5));
    // Third of three rounds: from here a win also ends the tournament and counts as a finished
    // game.
    EXPECT_TRUE(Manager(0)->IsLastRound());
    PlayRound({0, 1}, {0});
    EXPECT_TRUE(Shown(Window(0)->winNode));
    EXPECT_TRUE(Shown(Window(1)->failNode));
    EXPECT_EQ(FinishedGames(0), 1);
    EXPECT_EQ(FinishedGames(1), 1);
    // Longer than the loser's 2 s exit and, with PlayRound's 0.1 s, than the 3 s banner, so a
    // departure or a fourth load would have shown by now.
    Sim().RunFor(3);
    EXPECT_TRUE(Net(1).InRoom()) << "nobody is sent away after the last round";
    EXPECT_EQ(Loads(0, kPuppetsScene), 3);

    // Home again: the tournament is over there.
    On(0, [&] { Window(0)->resultQuitBtn->Click(); });
    ASSERT_TRUE(RunUntil([&] { return SceneOf(0) == kMainScene && !Net(0).IsConnected(); }, 2));
    // With the manager gone, the room limits are back to 24 and 2 players from the tournament's 32
    // and 16.
    EXPECT_EQ(Manager(0), nullptr);
    On(0, [] {
        EXPECT_EQ(GameUtil::MaxPlayersPerRoom(), 24);
        EXPECT_EQ(GameUtil::StartPlayersPerRoom(), 2);
    });
    // The whole path in order: one load per round between the two visits home, with no extra
    // reload.
    EXPECT_EQ(sim->Client(0).scenes.History(),
              (std::vector<std::string>{kMainScene, kPuppetsScene, kPuppetsScene, kPuppetsScene, kMainScene}));
}

}  // namespace
}  // namespace Kavo::Scenes::testing
