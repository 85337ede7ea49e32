// The change-body scene manager: the shared round lifecycle with a hunt for disguised players.
// As the round-start countdown begins, the master splits the room into changers and finders and
// sends the split; every changer takes the body of one of six props and goes into the arena at
// once, among props of the same shapes, while the finders wait 20 seconds in the waiting room and
// then come in with the attack button. A finder's strike hits the first changer in a short box
// ahead of it; the changer's own client judges it. The master ends the round when every changer
// or every finder is out, or at the end of the time, and publishes which side won.
#pragma once

#include <vector>

#include "engine/core/context_static.h"
#include "engine/core/game_object.h"
#include "game/modes/change_body/change_body_mode.h"
#include "game/modes/change_body/change_body_mode_window.h"
#include "game/modes/shared/attack_timers.h"
#include "game/modes/shared/mode_manager.h"

namespace vorrel::net {
class NetView;
}

namespace Kavo::Game {

class ChangeBodyManage final : public ModeManager<ChangeBodyModeWindow>, public ChangeBodyManageLink {
public:
    static vorrel::ContextStatic<ChangeBodyManage*> mInstance;
    /// Seconds between two strikes.
    static constexpr float AttackCD = 1.0f;
    /// Seconds the finders wait in the waiting room after the split.
    static constexpr float FinderDelay = 20;
    /// Seconds after a strike at which the box ahead is searched.
    static constexpr float DetectDelays[3] = {0.1f, 0.2f, 0.3f};
    /// The number of disguises a changer draws from.
    static constexpr int BodyCount = 6;

    ChangeBodyManage();

    // Scene values, set by the scene builder.
    /// A local player lower than this is out.
    float deathHeight = -5;
    /// Where players enter the arena.
    vorrel::Vector3 arenaStartLine{1.5f, 3, 1732.9f};
    /// The finders' strike button; shown once a finder is in the arena.
    vorrel::Weak<vorrel::GameObject> attackButton;

    /// The local character's network view, once it is in the arena.
    vorrel::net::NetView* netview = nullptr;
    /// The master has made the split.
    bool IsGrouping = false;
    /// The master's split, by actor number.
    std::vector<int> changeTeamId;
    std::vector<int> findTeamId;
    /// Living changers and finders, rebuilt by the master as it checks the round.
    std::vector<Character*> liveTeam1;
    std::vector<Character*> liveTeam2;

    bool CanAttack() const { return attackTimers.Ready(); }
    /// The strike button: the cooldown starts, the character strikes, and a finder searches the
    /// box ahead three times.
    void TryAttack();
    /// One search: the first living changer ahead is told it has been found.
    void CheckDetect();
    /// The characters in the box ahead of the local character, nearest first.
    const std::vector<Character*>& DetectFrontEmeny();

    /// The master splits the room, once, and sends the split.
    void Grouping();
    /// Every client, once the split has arrived: a changer disguises and enters the arena, a
    /// finder waits.
    void EndGrouping() override;
    /// A finder's entry into the arena.
    void FindPlayerEnter();
    /// Every client at round over: the local player's result follows the master's verdict.
    void CheckGameOver();

    void OnCreate() override;
    void OnDestroy() override;

protected:
    /// The strike cooldown and, while the round runs, the fall and death check and hidden names.
    void OnEveryFrame() override;
    /// The split replaces the arena entry.
    void EnterToArena() override;
    void GameOver() override;
    /// Every changer or every finder is out.
    bool RoundEndsEarly() override;
    /// Publishes the winning side before the end of the round.
    void OnRoundEnding() override;
    vorrel::Component* JoystickInputComponent() override;

private:
    void RebuildLivingTeams();
    /// The local player's death: its loss, once, and its controls off.
    void CheckLocalCharacterIsDead();
    /// Puts the local character at a random spot of the arena's start line.
    void EnterArena();

    AttackTimers attackTimers;
    std::vector<Character*> frontHits;
    bool grouped = false;
    bool lossShown = false;
};

}  // namespace Kavo::Game
