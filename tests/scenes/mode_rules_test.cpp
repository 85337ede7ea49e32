// The rules every mode shares, through whole clients: the fall check and its one result per
// round, and the hit test in front of an attacker.
#include <vector>

#include "character_fixture.h"
#include "game/core/game_manager.h"
#include "game/core/round_lifecycle.h"
#include "game/modes/shared/front_hit_test.h"

namespace Kavo::Scenes::testing {
namespace {

using Kavo::Game::CharacterState;

/// A round that checks the local player's fall every frame and records the results it shows.
class FallingRound : public Kavo::Game::RoundLifecycle {
public:
    FallingRound() : RoundLifecycle(Kavo::Game::GameMode::Parkour) {}
    static constexpr float DeathHeight = -5;
    std::vector<bool> results;

protected:
    void OnEveryFrame() override { CheckLocalFall(DeathHeight); }
    void ShowResult(bool isWin) override { results.push_back(isWin); }
};

class ModeRulesTest : public CharacterScenario {
protected:
    /// Client 0's round and its own character, standing on the floor.
    FallingRound* StartRound(int clients) {
        StartRoom(clients);
        FallingRound* round = On(0, [] { return vorrel::CreateObject("Round")->Add<FallingRound>(); });
        EXPECT_TRUE(RunUntil([&] { return Own() != nullptr; }));
        return round;
    }
    Character* Own() {
        return On(0, [] { return Kavo::Game::GameManager::Instance ? Kavo::Game::GameManager::Instance->localCharacter : nullptr; });
    }
    void Drop() {
        // Below the floor's edge nothing holds it.
        On(0, [&] { Own()->transform().SetPosition({150, FallingRound::DeathHeight - 1, 150}); });
    }
};

TEST_F(ModeRulesTest, AFallIsOneLossHoweverLongThePlayerStaysBelow) {
    FallingRound* round = StartRound(2);
    RunFor(0.5);
    EXPECT_TRUE(round->results.empty()) << "standing on the floor";
    Drop();
    RunFor(1.0);
    EXPECT_EQ(round->results, std::vector<bool>{false});
    ASSERT_TRUE(RunUntil([&] { return CopyOf(1, 0)->characterState() == CharacterState::Dead; }));
}

TEST_F(ModeRulesTest, APlayerWhoHasPassedIsNeverJudgedFallen) {
    FallingRound* round = StartRound(1);
    On(0, [&] { Own()->isPass = true; });
    Drop();
    On(0, [&] { round->LocalPlayerFell(); });
    RunFor(1.0);
    EXPECT_TRUE(round->results.empty());
    EXPECT_NE(Own()->characterState(), CharacterState::Dead);
}

TEST_F(ModeRulesTest, TheFrontHitTestMeetsCharactersAheadNearestFirst) {
    StartRoom(1);
    // The attacker at the origin faces +z; others stand ahead, behind, beside and too far.
    struct Placed {
        vorrel::Vector3 at;
        bool ray, box;
    };
    const std::vector<Placed> placed = {{{0, 0, 2.5f}, true, true},  {{0, 0, 1.2f}, true, true},
                                        {{0, 0, -1.5f}, false, false}, {{0.9f, 0, 1.5f}, false, true},
                                        {{0, 0, 6}, false, false}};
    Character* attacker = SpawnCharacter(0, {0, 0, 0});
    std::vector<Character*> others;
    for (const Placed& p : placed) others.push_back(SpawnCharacter(0, p.at));
    RunFor(0.2);
    for (const auto shape : {Kavo::Game::FrontProbe::Shape::Ray, Kavo::Game::FrontProbe::Shape::Box}) {
        const bool ray = shape == Kavo::Game::FrontProbe::Shape::Ray;
        SCOPED_TRACE(ray ? "ray" : "box");
        Kavo::Game::FrontProbe probe;
        probe.shape = shape;
        probe.reach = 3;
        std::vector<Character*> hits;
        On(0, [&] { Kavo::Game::FrontHits(*attacker, probe, hits); });
        std::vector<Character*> expected;
        for (size_t i : {size_t{1}, size_t{3}, size_t{0}})
            if (ray ? placed[i].ray : placed[i].box) expected.push_back(others[i]);
        EXPECT_EQ(hits, expected);
    }
}

}  // namespace
}  // namespace Kavo::Scenes::testing
