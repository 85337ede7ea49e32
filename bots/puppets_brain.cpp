#include "bots/puppets_brain.h"

#include "bots/bot.h"
#include "bots/screen.h"
#include "engine/resources/resources.h"
#include "game/character/character.h"
#include "game/core/game_util.h"
#include "game/core/property_keys.h"
#include "game/core/round_state.h"
#include "game/modes/puppets/ghost_doll.h"
#include "game/modes/puppets/puppets_mode_manager.h"
#include "game/ui/hud/mode_window.h"
#include "net/client/net_client.h"
#include "scenes/puppets/puppets_scene.h"

namespace vorrel::bots {

using Kavo::Game::GhostDoll;
using Kavo::Game::PuppetsModeManager;
using Kavo::Scenes::PuppetsCourse;

namespace {

// Where the bot aims: through the middle of the doors, up to the barrier, over the finish.
constexpr float kDoorHalfGap = 2.5f;
constexpr float kBeforeBarrier = 1.5f;
constexpr float kBeyondFinish = 3;
// How close counts as there.
constexpr float kArrived = 0.5f;
// A careful player means to stop this long before the call ends, give or take their timing,
// which is worse the clumsier they are.
constexpr float kStopMargin = 0.3f;
constexpr float kTimingSpread = 0.15f;
// A slip: running on past the end of the call, a jump at its very end, or setting off while
// the doll may still be watching.
constexpr float kRunOnMin = 0.35f, kRunOnMax = 0.8f;
constexpr float kLastJumpMin = -0.5f, kLastJumpMax = 0.1f;
constexpr float kWatchGuessMin = 2.3f, kWatchGuessMax = 3.2f;
// Seconds a player looks at the result before going home.
constexpr float kReadResultMin = 2, kReadResultMax = 5;

bool AnyShown(const std::vector<Weak<GameObject>>& lamps) {
    for (const auto& lamp : lamps)
        if (IsShown(lamp)) return true;
    return false;
}

}  // namespace

struct PuppetsBrain::Look {
    Kavo::Character::Character* self = nullptr;
    Vector3 position;
    bool dead = false;
    /// The doors stand open: the players may go into the arena.
    bool doorsOpen = false;
    /// The barrier at the start line is gone: the race is on.
    bool raceOn = false;
    /// The doll's red lamps are lit.
    bool watching = false;
    Outcome result = Outcome::None;
    /// The remaining time shows: the round is still running.
    bool clockShown = false;
};

PuppetsBrain::Look PuppetsBrain::LookAround(Bot& bot) {
    Look look;
    if (!screen) screen = std::make_unique<Screen>(bot.Client());
    look.self = screen->OwnCharacter();
    if (look.self) {
        look.position = look.self->transform().Position();
        look.dead = look.self->characterState() == Kavo::Game::CharacterState::Dead;
    }
    look.result = screen->ResultShown();
    look.clockShown = screen->ClockShown();
    if (PuppetsModeManager* manager = PuppetsModeManager::Instance) {
        if (const GameObject* door = manager->LeftDoor.Get()) {
            const uint64_t stamp = door->transform.ChangeStamp();
            if (door->InstanceId() != doorId || stamp != doorStamp) {
                doorId = door->InstanceId();
                doorStamp = stamp;
                doorTurned = door->transform.EulerAngles().y != 0;
            }
            look.doorsOpen = doorTurned;
        }
        look.raceOn = manager->startLine && !manager->startLine->ActiveSelf();
    }
    if (GhostDoll* doll = GhostDoll::Instance) look.watching = AnyShown(doll->RedLight);
    return look;
}

void PuppetsBrain::Listen(Bot& bot) {
    if (!call) call = Resources::Load<AudioClip>(Kavo::Scenes::kPuppetsShoutClip);
    for (const PlayRecord& sound : bot.Hearing().Listen()) {
        if (!call || !Ears::Audible(sound) || sound.clip != call->name || sound.pitch <= 0) continue;
        PlanStop(bot, sound.time + call->length / sound.pitch);
    }
}

void PuppetsBrain::PlanStop(Bot& bot, double callEnd) {
    const Skill& skill = bot.SkillSetting();
    Random& dice = bot.Dice();
    const float spread = kTimingSpread * (1 + 2 * (1 - skill.level));
    stopAt = callEnd - kStopMargin + dice.Range(-spread, spread);
    jumpAt = -1;
    lastSlip = Slip::None;
    if (!skill.Slips(dice)) return;
    switch (dice.Range(0, 3)) {
        case 0:
            lastSlip = Slip::RanOn;
            stopAt = callEnd + dice.Range(kRunOnMin, kRunOnMax);
            break;
        case 1:
            lastSlip = Slip::JumpedLast;
            jumpAt = callEnd + dice.Range(kLastJumpMin, kLastJumpMax);
            stopAt = std::max(stopAt, jumpAt);
            break;
        default: lastSlip = Slip::WentEarly; break;
    }
}

void PuppetsBrain::Think(Bot& bot) {
    Controls& hands = bot.Hands();
    const Look look = LookAround(bot);
    Listen(bot);
    const double now = bot.Now();

    if (look.result != Outcome::None) {
        hands.ReleaseStick();
        // Out or through, the player watches the round to its end (the clock goes off the
        // screen), looks at the result a while and goes home. A player taken out of the room
        // (a tournament's loser) has no more round to watch.
        if (look.clockShown && bot.Client().Service<net::NetClient>().InRoom()) return;
        if (quitAt < 0) quitAt = now + bot.Dice().Range(kReadResultMin, kReadResultMax);
        if (now >= quitAt) hands.Tap(screen->ResultQuitButton());
        return;
    }
    if (!look.self || look.dead || !look.doorsOpen) {
        hands.ReleaseStick();
        return;
    }
    const float doorZ = PuppetsCourse::DoorZ;
    if (!look.raceOn) {
        // The countdown: through the doors and up to the barrier.
        if (look.position.z < doorZ)
            WalkTo(bot, look, {std::clamp(look.position.x, -kDoorHalfGap, kDoorHalfGap), 0, doorZ + 1});
        else
            WalkTo(bot, look, {look.position.x, 0, PuppetsCourse::StartLineZ - kBeforeBarrier});
        return;
    }
    Run(bot, look);
}

void PuppetsBrain::Run(Bot& bot, const Look& look) {
    Controls& hands = bot.Hands();
    const double now = bot.Now();
    if (!raceSeen) {
        // The barrier drops: off after a moment's reaction.
        raceSeen = true;
        holding = true;
        goAt = now + bot.SkillSetting().ReactionDelay(bot.Dice());
    }
    if (look.position.z > PuppetsCourse::FinishLineZ + kBeyondFinish) {
        hands.ReleaseStick();
        return;
    }
    if (look.watching != wasWatching) {
        wasWatching = look.watching;
        if (look.watching) {
            // The doll looks: freeze. An impatient player guesses when it will look away.
            holding = true;
            goAt = lastSlip == Slip::WentEarly ? now + bot.Dice().Range(kWatchGuessMin, kWatchGuessMax) : -1;
        } else if (holding && goAt < 0) {
            goAt = now + bot.SkillSetting().ReactionDelay(bot.Dice());
        }
    }
    if (jumpAt >= 0 && now >= jumpAt) {
        jumpAt = -1;
        hands.Tap(screen->JumpButton());
    }
    if (!holding && stopAt >= 0 && now >= stopAt) holding = true;
    if (holding && goAt >= 0 && now >= goAt) {
        holding = false;
        goAt = stopAt = -1;
    }
    if (holding) {
        hands.ReleaseStick();
        return;
    }
    if (look.position.z < PuppetsCourse::DoorZ)
        WalkTo(bot, look, {std::clamp(look.position.x, -kDoorHalfGap, kDoorHalfGap), 0, PuppetsCourse::DoorZ + 1});
    else
        WalkTo(bot, look,
               {std::clamp(look.position.x, -PuppetsCourse::HalfWidth + 2, PuppetsCourse::HalfWidth - 2), 0,
                PuppetsCourse::FinishLineZ + kBeyondFinish + 1});
}

ModeEntry PuppetsMode() {
    ModeEntry mode = EntryFromRow(static_cast<int>(Kavo::Game::GameMode::Puppets));
    mode.makeBrain = [] { return std::make_unique<PuppetsBrain>(); };
    mode.describeElimination = [](int roundState, int before) -> std::string {
        using Kavo::Game::CharacterState;
        if (roundState == static_cast<int>(Kavo::Game::RoundState::RoundOver)) return "short of the finish at the end";
        const PuppetsModeManager* manager = PuppetsModeManager::Instance;
        if (manager && manager->judgeState == Kavo::Game::JudgeState::Monitor)
            return before == static_cast<int>(CharacterState::Jump) ? "jumped while the doll watched"
                                                                      : "moved while the doll watched";
        return "died";
    };
    return mode;
}

void PuppetsBrain::WalkTo(Bot& bot, const Look& look, Vector3 target) {
    const Vector3 gap{target.x - look.position.x, 0, target.z - look.position.z};
    if (gap.x * gap.x + gap.z * gap.z < kArrived * kArrived) {
        bot.Hands().ReleaseStick();
        return;
    }
    const Vector2 stick = screen->StickTowards(look.position, target);
    bot.Hands().Stick(stick.x, stick.y);
}

}  // namespace vorrel::bots
