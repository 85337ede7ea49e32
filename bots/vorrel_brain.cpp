#include "bots/vorrel_brain.h"

#include <cmath>
#include <numbers>

#include "bots/bot.h"
#include "engine/render/renderer.h"
#include "game/character/character.h"
#include "game/core/game_manager.h"
#include "game/core/round_state.h"
#include "game/modes/vorrel/vorrel_mode_manager.h"
#include "scenes/vorrel/vorrel_scene.h"

namespace vorrel::bots {

using Kavo::Game::VorrelModeManager;
using Kavo::Scenes::VorrelField;

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
// Out on the field the blade passes quickly enough to be jumped; nearer the hub it does not.
constexpr float kSafeRadius = 8;
// A jump clears the blade for about half a second; its middle comes this long after the press.
constexpr float kAirMiddle = 0.345f;
// The blade is past and the jump landed this long after its foreseen arrival.
constexpr float kBladeGone = 0.35f;
// A jump is planned this long before the blade arrives.
constexpr float kPlanAhead = 1.0f;
// How far off a jump's timing is, at best and at worst.
constexpr float kBestTiming = 0.04f, kWorstTiming = 0.16f;
// A careless jump comes this much too soon.
constexpr float kEarlyMin = 0.35f, kEarlyMax = 0.6f;
// A piece this faded is plainly fading.
constexpr float kFadeSeen = 0.9f;
// A careless player notices a fade this much later.
constexpr float kLateMin = 0.4f, kLateMax = 0.9f;
// How the blade's turning speed is smoothed from frame to frame.
constexpr float kSpeedSmoothing = 0.2f;

float Wrap(float angle) {
    angle = std::fmod(angle, kTwoPi);
    return angle < 0 ? angle + kTwoPi : angle;
}

float Heading(Vector3 direction) { return std::atan2(direction.z, direction.x); }

float Radius(Vector3 position) { return std::sqrt(position.x * position.x + position.z * position.z); }

bool OnField(Vector3 position) {
    return std::abs(position.x) < VorrelField::HalfWidth && std::abs(position.z) < VorrelField::HalfWidth &&
           position.y > -1;
}

}  // namespace

struct VorrelBrain::Look : OwnView {
    /// The piece under the player's feet, and whether it fades.
    int pieceUnder = -1;
    bool pieceFading = false;
};

VorrelBrain::Look VorrelBrain::LookAround(Bot& bot) {
    if (!screen) screen = std::make_unique<Screen>(bot.Client());
    Look look{LookAtSelf(*screen)};
    if (!look.self) return look;
    const VorrelModeManager* manager = VorrelModeManager::Instance;
    if (!manager) return look;
    const float half = VorrelField::PieceSize / 2;
    for (size_t i = 0; i < manager->terrains.size(); ++i) {
        const auto& piece = manager->terrains[i];
        if (!piece || !piece->ActiveSelf()) continue;
        const Vector3 centre = piece->transform.Position();
        if (std::abs(look.position.x - centre.x) > half || std::abs(look.position.z - centre.z) > half) continue;
        look.pieceUnder = static_cast<int>(i);
        const auto& material = manager->terrainMaterials[i];
        look.pieceFading = material && material->color.a < kFadeSeen;
    }
    return look;
}

void VorrelBrain::Think(Bot& bot) {
    const Look look = LookAround(bot);
    if (afterResult.Handle(bot, *screen)) return;
    if (!look.self || look.dead || !OnField(look.position)) {
        bot.Hands().ReleaseStick();
        return;
    }
    ChooseSpot(bot, look);
    if (look.running) WatchBlade(bot, look);
    // While the blade comes by the player stands, to jump it where it was foreseen, unless the
    // ground under them is going.
    const bool bladeNear = jumpPlanned || bot.Now() < plannedPass + kBladeGone;
    if (bladeNear && !look.pieceFading)
        bot.Hands().ReleaseStick();
    else
        WalkTowards(bot, *screen, look.position, spot);
}

void VorrelBrain::ChooseSpot(Bot& bot, const Look& look) {
    if (!spotChosen) {
        // Where the player arrived, moved out from the hub if it is too close.
        spotChosen = true;
        spot = look.position;
        const float r = Radius(spot);
        if (r < kSafeRadius) spot = r > 0.1f ? spot * (kSafeRadius / r) : Vector3{kSafeRadius, 0, 0};
    }
    if (!look.pieceFading || look.pieceUnder == leaving) return;
    if (leaveAt < 0) {
        const Skill& skill = bot.SkillSetting();
        leaveAt = bot.Now() + skill.ReactionDelay(bot.Dice());
        if (skill.Slips(bot.Dice())) leaveAt += bot.Dice().Range(kLateMin, kLateMax);
    }
    if (bot.Now() < leaveAt) return;
    const VorrelModeManager* manager = VorrelModeManager::Instance;
    float nearest = 1e9f;
    for (size_t i = 0; manager && i < manager->terrains.size(); ++i) {
        const auto& piece = manager->terrains[i];
        const auto& material = manager->terrainMaterials[i];
        if (static_cast<int>(i) == look.pieceUnder || !piece || !piece->ActiveSelf()) continue;
        if (material && material->color.a < kFadeSeen) continue;
        const Vector3 centre = piece->transform.Position();
        const float distance = Vector3::Distance({centre.x, 0, centre.z}, {look.position.x, 0, look.position.z});
        if (Radius(centre) < kSafeRadius || distance >= nearest) continue;
        nearest = distance;
        spot = {centre.x, 0, centre.z};
    }
    leaving = look.pieceUnder;
    leaveAt = -1;
}

void VorrelBrain::WatchBlade(Bot& bot, const Look& look) {
    if (!knife) knife = FindByName("Knife");
    if (!knife) return;
    const float heading = Heading(knife->transform.Rotation() * Vector3::Right());
    const float dt = bot.Client().clock.deltaTime;
    if (bladeSeen && dt > 0) {
        float turned = Wrap(heading - bladeHeading);
        if (turned > std::numbers::pi_v<float>) turned -= kTwoPi;
        bladeSpeed += (turned / dt - bladeSpeed) * kSpeedSmoothing;
    }
    bladeHeading = heading;
    bladeSeen = true;
    if (std::abs(bladeSpeed) < 0.05f) return;
    const float own = Heading(look.position);
    const float ahead = bladeSpeed > 0 ? Wrap(own - heading) : Wrap(heading - own);
    const double arrives = bot.Now() + ahead / std::abs(bladeSpeed);
    if (!jumpPlanned && arrives - bot.Now() < kPlanAhead && arrives > plannedPass + 1) {
        plannedPass = arrives;
        PlanJump(bot);
    }
    if (!jumpPlanned) return;
    // The arrival is read afresh every frame: walking on moves it.
    plannedPass = arrives;
    if (bot.Now() >= arrives - kAirMiddle + jumpOffset) {
        jumpPlanned = false;
        bot.Hands().Tap(screen->JumpButton());
    }
}

void VorrelBrain::PlanJump(Bot& bot) {
    const Skill& skill = bot.SkillSetting();
    Random& dice = bot.Dice();
    const float spread = kBestTiming + (kWorstTiming - kBestTiming) * (1 - skill.level);
    jumpOffset = dice.Range(-spread, spread);
    jumpPlanned = true;
    if (!skill.Slips(dice)) return;
    // Either the jump comes far too soon, or the player does not jump at all.
    if (dice.Chance(0.5f))
        jumpOffset -= dice.Range(kEarlyMin, kEarlyMax);
    else
        jumpPlanned = false;
}

ModeEntry VorrelMode() {
    ModeEntry mode = EntryFromRow(static_cast<int>(Kavo::Game::GameMode::Vorrel));
    mode.makeBrain = [] { return std::make_unique<VorrelBrain>(); };
    mode.describeElimination = [](int, int) -> std::string {
        const Kavo::Game::GameManager* manager = Kavo::Game::GameManager::Instance;
        const Kavo::Character::Character* self = manager ? manager->localCharacter : nullptr;
        if (self && self->transform().Position().y < -1) return "fell into the pit";
        return "caught by the knife";
    };
    return mode;
}

}  // namespace vorrel::bots
