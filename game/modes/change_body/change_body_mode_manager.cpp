/*
 * Runs the hunt on each client, from the split to the result. The master draws the teams and sends
 * them by RPC; their arrival leads to EndGrouping, which sends changers in at once and schedules
 * the finders' entry. A strike schedules searches, and a hit is only reported to the changer,
 * whose client decides on the death. The living-team lists are rebuilt from all characters
 * whenever the round is checked or ended, and the verdict reaches clients through a room property
 * that CheckGameOver reads.
 */
#include "game/modes/change_body/change_body_mode_manager.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/physics/layers.h"
#include "engine/time/clock.h"
#include "game/character/character.h"
#include "game/character/joystick_input.h"
#include "game/modes/shared/front_hit_test.h"
#include "net/client/net_client.h"
#include "net/client/net_view.h"

namespace Kavo::Game {

using vorrel::net::Net;
using vorrel::net::RpcTarget;

namespace {

/// The box a strike searches: small, starting just behind the model's centre, along its facing.
FrontProbe StrikeProbe() {
    FrontProbe probe;
    probe.shape = FrontProbe::Shape::Box;
    probe.reach = kAttackReach;
    probe.halfExtents = {0.2f, 0.2f, 0.2f};
    probe.offset = {0, 1, -0.5f};
    probe.layers = vorrel::kDefaultRaycastLayers;
    return probe;
}

// Either sign of death is enough, so a character counts as out as soon as one of the two reports
// it.
bool IsOut(const Character& character) {
    return character.characterState() == CharacterState::Dead || character.inputProcessor->IsDead();
}

}  // namespace

vorrel::ContextStatic<ChangeBodyManage*> ChangeBodyManage::mInstance;

ChangeBodyManage::ChangeBodyManage() : ModeManager(GameMode::ChangeBody) {}

void ChangeBodyManage::OnCreate() {
    RoundLifecycle::OnCreate();
    mInstance = this;
    ChangeBodyManageLink::Instance = this;
    // The delayed calls are found by these names, so they must match the strings given to
    // CallLater.
    BindCall("CheckDetect", [this] { CheckDetect(); });
    BindCall("FindPlayerEnter", [this] { FindPlayerEnter(); });
    SetShown(attackButton, false);
}

void ChangeBodyManage::OnDestroy() {
    // Each instance is cleared only while it still points here, so a manager that has registered
    // since keeps its place.
    if (mInstance == this) mInstance = nullptr;
    if (ChangeBodyManageLink::Instance == this) ChangeBodyManageLink::Instance = nullptr;
    RoundLifecycle::OnDestroy();
}

void ChangeBodyManage::OnEveryFrame() {
    // Ticks before the state check, so a cooldown also runs down outside the running round.
    attackTimers.Tick(vorrel::DeltaTime());
    if (ChangeBodyMode::ModeState() != RoundState::RoundRunning) return;
    CheckLocalCharacterIsDead();
    for (Character* character : *Character::Characters) character->CloseName();
}

void ChangeBodyManage::CheckLocalCharacterIsDead() {
    Character* local = LocalCharacter();
    // lossShown latches the first fall or death, so later frames do not report the same loss
    // again.
    if (!local || local->isPass || lossShown) return;
    if (CheckLocalFall(deathHeight)) {
        lossShown = true;
    } else if (IsOut(*local)) {
        lossShown = true;
        ChangeActiveState(false);
        ShowResult(false);
    }
}

void ChangeBodyManage::EnterToArena() { Grouping(); }

void ChangeBodyManage::Grouping() {
    Character* local = LocalCharacter();
    // IsGrouping turns away a repeated arena entry, which would otherwise draw new teams.
    if (!Net().IsMasterClient() || IsGrouping || !local || !local->netViewProcessor) return;
    std::vector<int> ids;
    for (const Character* character : *Character::Characters) ids.push_back(character->ID());
    const ChangeBodyTeams teams = GroupChangersAndFinders(std::move(ids), Context().random);
    changeTeamId = teams.changers;
    findTeamId = teams.finders;
    IsGrouping = true;
    local->netViewProcessor->RPC("RPC_Grouping", RpcTarget::All,
                                 vorrel::net::IntArray(changeTeamId.begin(), changeTeamId.end()),
                                 vorrel::net::IntArray(findTeamId.begin(), findTeamId.end()));
}

void ChangeBodyManage::EndGrouping() {
    Character* local = LocalCharacter();
    // A second arrival of the split is ignored, so a changer is not moved again or given another
    // body.
    if (grouped || !local) return;
    grouped = true;
    if (local->team == kChangerTeam) {
        // EnterArena must come first: it sets netview, which the disguise RPC uses.
        EnterArena();
        netview->RPC("RPC_ChangeBody", RpcTarget::All, Context().random.Range(0, BodyCount));
        SetShown(attackButton, false);
    } else if (local->team == kFinderTeam) {
        CallLater("FindPlayerEnter", FinderDelay);
    }
}

void ChangeBodyManage::FindPlayerEnter() {
    // The local character is looked up again because it may have gone during the 20-second wait.
    if (!LocalCharacter()) return;
    EnterArena();
    SetShown(attackButton, true);
}

// Callers must have checked that a local character exists. The spot varies by up to 3 along x and
// 1.5 along z; the height is fixed.
void ChangeBodyManage::EnterArena() {
    Character* local = LocalCharacter();
    netview = local->netViewProcessor;
    vorrel::Random& random = Context().random;
    local->transform().SetPosition(arenaStartLine + vorrel::Vector3(random.Range(-3.0f, 3.0f), 0, random.Range(-1.5f, 1.5f)));
}

void ChangeBodyManage::TryAttack() {
    Character* local = LocalCharacter();
    if (!CanAttack() || !local) return;
    // The cooldown starts for either team, but a changer's attack ends with the animation.
    attackTimers.Attacked(AttackCD);
    local->animatorProcessor->Attack();
    if (local->team != kFinderTeam) return;
    // Three searches catch a changer who steps into the box during the swing. The last comes at
    // 0.3 seconds, well within the one-second cooldown.
    for (float delay : DetectDelays) CallLater("CheckDetect", delay);
}

void ChangeBodyManage::CheckDetect() {
    Character* local = LocalCharacter();
    // Checked again because the finder may have died between the button press and this delayed
    // search.
    if (!local || local->team != kFinderTeam || IsOut(*local)) return;
    for (Character* found : DetectFrontEmeny()) {
        // The box starts behind the model's centre, so the finder itself can be among the hits.
        // Skipped characters do not stop the search for one further away.
        if (found == local || IsOut(*found) || found->team != kChangerTeam || !found->netViewProcessor) continue;
        // The changer's own client judges the strike and dies of it.
        found->netViewProcessor->RPC("RPC_PlayerDead", RpcTarget::All);
        return;
    }
}

// The returned list is a reused member; the next call overwrites it.
const std::vector<Character*>& ChangeBodyManage::DetectFrontEmeny() {
    frontHits.clear();
    if (Character* local = LocalCharacter()) FrontHits(*local, StrikeProbe(), frontHits);
    return frontHits;
}

// Characters without a team go into neither list.
void ChangeBodyManage::RebuildLivingTeams() {
    liveTeam1.clear();
    liveTeam2.clear();
    for (Character* character : *Character::Characters) {
        if (IsOut(*character)) continue;
        if (character->team == kChangerTeam) liveTeam1.push_back(character);
        if (character->team == kFinderTeam) liveTeam2.push_back(character);
    }
}

// Teams must be assigned before this is asked, since two empty lists also count as an early end. A
// lone player becomes a changer without a finder, which ends the round too.
bool ChangeBodyManage::RoundEndsEarly() {
    RebuildLivingTeams();
    return liveTeam1.empty() || liveTeam2.empty();
}

void ChangeBodyManage::OnRoundEnding() {
    // Players may have died since the last check, so the lists are counted afresh. With 2 changers
    // and 1 finder left, the changers win.
    RebuildLivingTeams();
    ChangeBodyMode::SetWinningTeam(WinningTeam(static_cast<int>(liveTeam1.size()), static_cast<int>(liveTeam2.size())));
}

void ChangeBodyManage::GameOver() { CheckGameOver(); }

void ChangeBodyManage::CheckGameOver() {
    // The test for team 0 is needed because kNoWinner is also 0: a player without a team would
    // otherwise win a round nobody won.
    if (Character* local = LocalCharacter()) {
        // Whoever was found or fell has lost already; the others follow the master's verdict.
        const bool isWin = !IsOut(*local) && local->team != 0 && local->team == ChangeBodyMode::WinningTeam();
        local->isPass = isWin;
        ShowResult(isWin);
    }
    ChangeActiveState(false);
    if (ChangeBodyModeWindow* window = ChangeBodyModeWindow::mInstance) SetShown(window->moveBtn, false);
}

vorrel::Component* ChangeBodyManage::JoystickInputComponent() {
    Character* local = LocalCharacter();
    return local ? local->Get<JoystickInput>() : nullptr;
}

}  // namespace Kavo::Game
