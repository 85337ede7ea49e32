/*
 * Drives one client's tug of war mostly by polling each frame, so steps that wait on the network
 * are retried until their data is there. The split arrives through RPC_TugofWarTeams and fills
 * `teams`; TakeTeamPlace then sets `team`, which selects the yaw, the camera and the total that
 * counts as this player's own. Tap results gather in `_curPonit` and leave as batches through
 * GameManager. The platform, labels, early end and result are all read from the shared totals
 * Team1Hp and Team2Hp, not from the local count.
 */
#include "game/modes/tug_of_war/tug_of_war_mode_manager.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/log/log.h"
#include "engine/movement/camera_controller.h"
#include "engine/movement/walker_controller.h"
#include "engine/render/camera.h"
#include "engine/time/clock.h"
#include "game/character/character.h"
#include "game/core/game_manager.h"
#include "game/modes/tug_of_war/forward_walk_input.h"
#include "game/modes/tug_of_war/tug_of_war_mode.h"
#include "game/ui/localization/language_setting.h"
#include "net/client/net_client.h"

namespace Kavo::Game {

using vorrel::Vector3;
using vorrel::net::Net;

namespace {

/// How quickly the platform closes on where the score puts it, per second.
constexpr float kPlatformFollowRate = 5;
/// Where the arena's camera stands for each side, from the origin.
const Vector3 kCameraPosition[2] = {{-18, 22, 3}, {18, 22, -3}};
// Indexed by `team - 1`, like the positions and yaws beside it. The two yaws, 120 and -60, lie 180
// degrees apart, so both sides get the same view mirrored through the origin.
const Vector3 kCameraAngles[2] = {{30, 120, 0}, {30, -60, 0}};
/// Each side faces the other along x.
constexpr float kModelYaw[2] = {90, -90};

bool Running() { return TugofWarMode::ModeState() == RoundState::RoundRunning; }

}  // namespace

vorrel::ContextStatic<TugofWarModeManager*> TugofWarModeManager::Instance;
// Static, so its value outlasts a manager; OnCreate puts it back to 1 for the next round.
vorrel::ContextStatic<int> TugofWarModeManager::pointFactor{1};

TugofWarModeManager::TugofWarModeManager() : ModeManager(GameMode::TugofWar) {}

void TugofWarModeManager::OnCreate() {
    RoundLifecycle::OnCreate();
    Instance = this;
    _curPonit = 0;
    pointFactor = 1;
    if (scoreRect) scoreRect->SetActive(false);
    ShowShares(50);
    if (auto* view = Get<vorrel::net::NetView>())
        view->RegisterRpc("RPC_TugofWarTeams", [this](vorrel::net::IntArray team1, vorrel::net::IntArray team2,
                                                      const vorrel::net::NetMessageInfo& info) {
            RPC_TugofWarTeams(team1, team2, info);
        });
}

// Clears the instance only if it is still this manager, so one that has since taken the slot keeps
// it.
void TugofWarModeManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    RoundLifecycle::OnDestroy();
}

void TugofWarModeManager::OnEveryFrame() {
    PublishTeams();
    const RoundState state = CurState();
    if (state == RoundState::RoundStartCountdown || state == RoundState::RoundRunning) TakeTeamPlace();
    UpdatePointFactor();
    GenarateCircle();
    UpdatePlatformPos();
}

// Sends the split once the countdown or the round has begun. A client that becomes master later
// has its own `teamsPublished` still false, but the split it already holds in `teams` stops it
// from dividing the room again.
void TugofWarModeManager::PublishTeams() {
    if (teamsPublished || !teams.Empty() || !Net().IsMasterClient()) return;
    const RoundState state = CurState();
    auto* view = Get<vorrel::net::NetView>();
    if (!view || (state != RoundState::RoundStartCountdown && state != RoundState::RoundRunning)) return;
    teamsPublished = true;
    std::vector<int> actors;
    for (const vorrel::net::Player* player : Net().PlayerList()) {
        vorrel::LogError(std::to_string(player->ActorNumber()));
        actors.push_back(player->ActorNumber());
    }
    const TugofWarTeams split = SplitTugofWarTeams(std::move(actors));
    view->RPC("RPC_TugofWarTeams", vorrel::net::RpcTarget::All, vorrel::net::IntArray(split.team1.begin(), split.team1.end()),
              vorrel::net::IntArray(split.team2.begin(), split.team2.end()));
}

// Any client could send this call, so the sender is compared with the room's current master. A
// later split is ignored because players may already stand in line by the first one.
void TugofWarModeManager::RPC_TugofWarTeams(const vorrel::net::IntArray& team1, const vorrel::net::IntArray& team2,
                                            const vorrel::net::NetMessageInfo& info) {
    const vorrel::net::Room* room = Net().CurrentRoom();
    if (!room || info.SenderActor != room->MasterClientId()) {
        vorrel::LogError("RPC_TugofWarTeams: refused from actor " + std::to_string(info.SenderActor) + ", who is not the master");
        return;
    }
    if (!teams.Empty()) return;
    teams = {{team1.begin(), team1.end()}, {team2.begin(), team2.end()}};
}

// The factor stays raised once set. A running time of 0 doesn't count as the last minute.
void TugofWarModeManager::UpdatePointFactor() {
    // Every client doubles its own taps, so both sides gain alike in the last minute.
    if (pointFactor == 1 && Running() && TugofWarMode::GameRunningTime() <= TapPoints::LastMinuteSeconds &&
        TugofWarMode::GameRunningTime() > 0)
        pointFactor = TapPoints::LastMinuteFactor;
}

// The whole gathered value goes out as one batch and the count restarts at 0; a value that makes
// no batch yet simply stays for the next target.
void TugofWarModeManager::SetCurPonit(int value) {
    if (value == _curPonit) return;
    _curPonit = value;
    if (!TapPoints::MakesBatch(value)) return;
    if (GameManager::Instance) GameManager::Instance->SendTugogWarModePointChange(team, value);
    _curPonit = 0;
}

// The factor applies to gains and losses alike. With 4 points gathered and a factor of 2, a tap
// worth 3 passes 4 + 3 * 2 = 10 to SetCurPonit.
void TugofWarModeManager::TargetEnded(bool tapped, int tapPoints) {
    const int factor = *pointFactor;
    SetCurPonit(curPonit() + (tapped ? tapPoints * factor : -TapPoints::Miss * factor));
    PlaySound(tapped ? HitSound : MissSound);
}

void TugofWarModeManager::PlaySound(const char* path) {
    if (!LocalCharacter() || !GameManager::Instance) return;
    GameManager::Instance->PlayAudioFun(audioSource.Get(), vorrel::Resources::Load<vorrel::AudioClip>(path), 1);
}

void TugofWarModeManager::GenarateCircle() {
    if (!Running() || vorrel::EngineTime() <= circleGenerateTime) return;
    // The next time is drawn from now, not from the missed deadline, so a long frame yields one
    // target and no burst. It moves on even when there is no window to hold a target.
    circleGenerateTime = vorrel::EngineTime() + Context().random.Range(CircleIntervalMin, CircleIntervalMax);
    TugofWarModeWindow* window = TugofWarModeWindow::mInstance;
    if (window && circlePrefab) circlePrefab.Instantiate(Vector3::Zero(), vorrel::Quaternion::Identity(), &window->transform());
}

void TugofWarModeManager::EnterToArena() {
    Character* local = LocalCharacter();
    if (!local) return;
    ChangeActiveState(false);
    if (TugofWarModeWindow* window = TugofWarModeWindow::mInstance) {
        SetShown(window->touchPad, false);
        SetShown(window->jumpBtn, false);
        SetShown(window->moveBtn, false);
    }
    if (scoreRect) scoreRect->SetActive(true);
}

// Called every frame because the split and the local character may arrive in either order; nothing
// changes until both are there and the split names this actor.
void TugofWarModeManager::TakeTeamPlace() {
    if (placed) return;
    Character* local = LocalCharacter();
    const int actor = Net().LocalPlayer().ActorNumber();
    if (placed || !local || teams.TeamOf(actor) == 0) return;
    placed = true;
    team = teams.TeamOf(actor);
    vorrel::LogError("index__" + std::to_string(teams.PlaceInLine(actor)) + "ActorNumber__" + std::to_string(actor));
    // Side 1 becomes index 0: yaw 90 and the camera at x = -18.
    const size_t side = static_cast<size_t>(team - 1);
    if (local->ModelRoot) local->ModelRoot->SetLocalRotation(vorrel::Quaternion::Euler(0, kModelYaw[side], 0));
    auto* rig = local->CameraRoot ? local->CameraRoot->GetInChildren<vorrel::CameraController>(true) : nullptr;
    if (rig) {
        // The rig's yaw matters beyond the view: ForwardWalkInput walks along it at round over, so
        // it must face the other side.
        rig->SetRotationAngles(0, kModelYaw[side]);
        // The main camera is looked up and switched off before the arena's camera exists, so the
        // lookup can't return the new one.
        if (vorrel::Camera* main = vorrel::Camera::Main()) main->gameObject().SetActive(false);
        if (vorrel::GameObject* camera = vorrel::Resources::Instantiate(CameraTemplate)) {
            camera->transform.SetLocalPosition(kCameraPosition[side]);
            camera->transform.SetLocalRotation(vorrel::Quaternion::Euler(kCameraAngles[side]));
        }
    }
    local->transform().SetPosition(CenterPos + teams.LineOffset(actor));
}

// While `team` is still 0 this reads side 2's total, so callers that decide an outcome test `team`
// as well.
int TugofWarModeManager::MineTotal() const { return team == 1 ? TugofWarMode::Team1Hp() : TugofWarMode::Team2Hp(); }

int TugofWarModeManager::OpponentTotal() const {
    return team == 1 ? TugofWarMode::Team2Hp() : TugofWarMode::Team1Hp();
}

// Takes this side's percentage and derives the other, so the labels add up to 100: a share of 64
// shows 64 and 36.
void TugofWarModeManager::ShowShares(int mineShare) {
    SetTextIfChanged(mineTeamScore, LanguageSetting::Format("TugofWar_You", mineShare));
    SetTextIfChanged(opponentTeamScore, LanguageSetting::Format("TugofWar_Opponent", 100 - mineShare));
}

void TugofWarModeManager::UpdatePlatformPos() {
    const RoundState state = CurState();
    if (state == RoundState::RoundRunning) {
        Character* local = LocalCharacter();
        if (local && local->characterState() != CharacterState::PullRope) local->SetCharacterState(CharacterState::PullRope);
        if (platform) {
            const Vector3 at = platform->LocalPosition();
            const float target = PlatformTargetX(TugofWarMode::Team1Hp(), TugofWarMode::Team2Hp());
            // Covers a fraction of the remaining gap each frame: at 0.02 seconds the factor is
            // 0.02 * 5 = 0.1, so a gap of 2 shrinks by 0.2. The platform eases in and slows as it
            // nears the target.
            platform->SetLocalPosition(
                {vorrel::Lerp(at.x, target, vorrel::DeltaTime() * kPlatformFollowRate), at.y, 0});
        }
        ShowShares(RopeShare(MineTotal(), OpponentTotal()));
    } else if (state == RoundState::RoundOver) {
        FollowRoundOver(MineTotal(), OpponentTotal());
    }
}

// Runs every frame of round over. On a tie the label shows 0 for this side, but `isAutoMove` stays
// false and nobody walks.
void TugofWarModeManager::FollowRoundOver(int mine, int opponent) {
    ShowShares(mine > opponent ? 100 : 0);
    isAutoMove = opponent > mine;
    Character* local = LocalCharacter();
    if (!local || team == 0) return;
    // Tested before the walk, so a fallen player is stopped and not sent on. `isAutoMove` was just
    // recomputed from the totals and has to be cleared again here. The height test applies to the
    // winning side too.
    if (local->transform().Position().y <= PitHeight) {
        isAutoMove = false;
        // `walkingForward` is set only as the component is added, so it guards the lookup against
        // null.
        if (walkingForward) local->Get<ForwardWalkInput>()->SetEnabled(false);
        EliminateLocalPlayer();
    } else if (isAutoMove) {
        WalkLocalPlayerForward();
    } else if (local->characterState() == CharacterState::PullRope) {
        local->SetCharacterState(CharacterState::Idle);
    }
}

// Replaces the walker's input source once. The flag is set only when a walker was found, so a
// missing one is looked for again next frame; it also keeps a second input component from being
// added.
void TugofWarModeManager::WalkLocalPlayerForward() {
    Character* local = LocalCharacter();
    auto* walker = local ? local->Get<vorrel::WalkerController>() : nullptr;
    if (walkingForward || !walker) return;
    walkingForward = true;
    walker->characterInput = local->gameObject().Add<ForwardWalkInput>();
}

void TugofWarModeManager::GameOver() {
    ChangeActiveState(false);
    // A player the split missed pulled for nobody.
    ShowResult(team != 0 && MineTotal() > OpponentTotal());
}

// The subtraction is widened to long long so that totals far apart can't overflow an int. Totals
// of 700 and 200 differ by exactly 500, and since the test is >=, that lead is enough.
bool TugofWarModeManager::RoundEndsEarly() {
    return std::abs(static_cast<long long>(TugofWarMode::Team1Hp()) - TugofWarMode::Team2Hp()) >= kTugofWarWinningLead;
}

void TugofWarModeManager::ListVisibleObjects(std::vector<VisibleObject>& out) const {
    if (platform) out.push_back(Footprint("platform", platform->Owner()));
}

}  // namespace Kavo::Game
