/*
 * Walks to the nearest battery whose model shows while the shoot button is hidden, and turns the
 * camera on an opponent and taps the button while it is shown. Think chooses between GoForBattery
 * and Aim anew on each call, once the result screen and a character that cannot act are dealt
 * with. Aim keeps its target, aiming error and firing time between calls and renews them together.
 * Both move through WalkTo, which heads straight for the goal and sidesteps when progress stalls.
 */
#include "bots/lightning_bolt_brain.h"

#include <cmath>

#include "bots/bot.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "game/character/character.h"
#include "game/core/game_manager.h"
#include "game/core/round_state.h"
#include "game/modes/lightning_bolt/lightning_battery.h"
#include "game/modes/lightning_bolt/lightning_bolt_mode_manager.h"
#include "game/modes/lightning_bolt/lightning_bolt_mode_window.h"
#include "game/modes/shared/characters_in_play.h"
#include "scenes/lightning_bolt/lightning_bolt_scene.h"

namespace vorrel::bots {

using Kavo::Character::Character;
using Kavo::Game::LightningBattery;
using Kavo::Game::LightningBoltModeManager;

namespace {

constexpr float kDegrees = 57.29578f;
const Vector3 kChest{0, 1, 0};
// Degrees the camera turns per frame at a full push of the camera stick.
constexpr float kStickDegreesPerFrame = 2.5f;
// Share of the remaining turn a sharp and a clumsy player cover each frame.
constexpr float kSharpTurn = 0.6f, kClumsyTurn = 0.25f;
// The clumsiest player aims this far off the chest, in metres; the sharpest dead on.
constexpr float kWorstAimError = 0.7f;
// A careless shot goes off once the crosshair is this close, in degrees.
constexpr float kEarlyShotDegrees = 5;
// Opponents farther than this are not worth a shot.
constexpr float kSightDistance = 35;
// Arrived at a battery; stuck when moved less than this between checks.
constexpr float kArrived = 0.3f;
constexpr float kStuckDistance = 0.5f;
constexpr double kStuckCheck = 0.5, kSidestep = 0.7;
// Seconds a player stays off a battery that gave it nothing.
constexpr double kLeaveBattery = 3;
// Sight is blocked by the scenery shots do not pass.
constexpr LayerMask kSightBlockers = LayerBit(Layers::Default) | LayerBit(Layers::Wall);
// Unlike the sight mask, this one takes in characters, so whoever stands in front of the target
// stops the aiming cast.
constexpr LayerMask kShotLayers = kAllLayers & ~LayerBit(Layers::ShotThrough) & ~LayerBit(Layers::ShotThroughMore);
constexpr float kReadResultMin = 2, kReadResultMax = 5;

float Flat(Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// Brings an angle difference to the short way round: 340 becomes -20, so the camera turns 20
// degrees back instead of almost a full circle.
float SignedDegrees(float degrees) {
    while (degrees > 180) degrees -= 360;
    while (degrees < -180) degrees += 360;
    return degrees;
}

bool Standing(const Character& character) {
    return !Kavo::Game::IsOut(character) && character.gameObject().layer == Layers::Player;
}

}  // namespace

void LightningBoltBrain::Think(Bot& bot) {
    if (!screen) screen = std::make_unique<Screen>(bot.Client());
    Controls& hands = bot.Hands();
    const double now = bot.Now();
    if (screen->ResultShown() != Outcome::None) {
        hands.LetGo();
        if (quitAt < 0) quitAt = now + bot.Dice().Range(kReadResultMin, kReadResultMax);
        if (now >= quitAt) hands.Tap(screen->ResultQuitButton());
        return;
    }
    const Character* self = screen->OwnCharacter();
    const LightningBoltModeManager* manager = LightningBoltModeManager::Instance;
    // Out, knocked down, or not yet let into the arena.
    if (!self || !manager || !Standing(*self) || manager->s == LightningBoltModeManager::LightningState::None) {
        hands.LetGo();
        return;
    }
    const Vector3 position = self->transform().Position();
    const Kavo::Game::LightningBoltModeWindow* window = Kavo::Game::LightningBoltModeWindow::mInstance;
    if (window && IsShown(window->ShootButton))
        Aim(bot, position);
    else
        GoForBattery(bot, position);
}

void LightningBoltBrain::GoForBattery(Bot& bot, Vector3 position) {
    bot.Hands().CameraStick(0, 0);
    // Not checked for null here, since Think calls this only with a manager present.
    const LightningBoltModeManager* manager = LightningBoltModeManager::Instance;
    const LightningBattery* nearest = nullptr;
    float best = 1e9f;
    for (const LightningBattery* battery : manager->Batteries) {
        if (!IsShown(battery->Model) || (battery == passedBattery && bot.Now() < passedUntil)) continue;
        const float distance = Flat(battery->transform().Position() - position);
        if (distance < best) {
            best = distance;
            nearest = battery;
        }
    }
    if (!nearest) {
        bot.Hands().ReleaseStick();
        return;
    }
    // Standing on a battery that gave nothing (another got it first): off it for a while, so
    // that coming back in picks it up once it is lit again.
    if (Flat(nearest->transform().Position() - position) < kArrived) {
        // WalkTo lets go of the stick within this same distance, so without the mark the bot would
        // choose this battery again on each call and stand there.
        passedBattery = nearest;
        passedUntil = bot.Now() + kLeaveBattery;
    }
    WalkTo(bot, position, nearest->transform().Position());
}

const Character* LightningBoltBrain::NearestInSight(Vector3 position) const {
    const Character* nearest = nullptr;
    // Starting from the sight limit rules out anyone 35 m away or more and spares them the line
    // cast.
    float best = kSightDistance;
    PhysicsWorld& physics = CurrentPhysics();
    for (const Character* other : *Character::Characters) {
        if (other == screen->OwnCharacter() || !Standing(*other)) continue;
        const Vector3 at = other->transform().Position();
        const float distance = Flat(at - position);
        RaycastHit blocked;
        if (distance >= best || physics.Linecast(position + kChest, at + kChest, blocked, kSightBlockers)) continue;
        best = distance;
        nearest = other;
    }
    return nearest;
}

void LightningBoltBrain::Aim(Bot& bot, Vector3 position) {
    Controls& hands = bot.Hands();
    const Skill& skill = bot.SkillSetting();
    const double now = bot.Now();
    // With no target this runs on each call, so an opponent who steps into sight is noticed at
    // once. Otherwise a draw holds for up to three times a reaction delay, which keeps the error a
    // steady offset instead of a jitter.
    if (!target || !Standing(*target) || now >= nextAimDraw) {
        target = NearestInSight(position);
        nextAimDraw = now + skill.ReactionDelay(bot.Dice()) * 3;
        // At level 0.5 each axis is off by up to 0.35 m, at level 1 by nothing.
        const float spread = kWorstAimError * (1 - skill.level);
        aimError = {bot.Dice().Range(-spread, spread), bot.Dice().Range(-spread, spread), bot.Dice().Range(-spread, spread)};
        firesEarly = skill.Slips(bot.Dice());
        onTargetSince = -1;
    }
    Camera* camera = Camera::Main();
    if (!target || !camera) {
        // Nobody in sight: towards the nearest one, round whatever hides it.
        hands.CameraStick(0, 0);
        // No line cast here, unlike in NearestInSight: the opponent may be hidden or beyond 35 m,
        // and walking closer is how one comes into sight.
        const Character* nearest = nullptr;
        float best = 1e9f;
        for (const Character* other : *Character::Characters) {
            if (other == screen->OwnCharacter() || !Standing(*other)) continue;
            const float distance = Flat(other->transform().Position() - position);
            if (distance < best) {
                best = distance;
                nearest = other;
            }
        }
        if (nearest)
            WalkTo(bot, position, nearest->transform().Position());
        else
            hands.ReleaseStick();
        return;
    }
    hands.ReleaseStick();
    const Vector3 eye = camera->transform().Position();
    const Vector3 look = camera->transform().Forward();
    const Vector3 wanted = target->transform().Position() + kChest + aimError - eye;
    // The two yaws can differ by up to 360 degrees, hence the wrap; each pitch stays within 90
    // degrees either way and needs none.
    const float yawError = SignedDegrees((std::atan2(wanted.x, wanted.z) - std::atan2(look.x, look.z)) * kDegrees);
    const float pitchError = (std::atan2(wanted.y, Flat(wanted)) - std::atan2(look.y, Flat(look))) * kDegrees;
    // Covering only a share of the error slows the turn as it closes in. At level 1, 2 degrees off
    // gives 2 * 0.6 / 2.5 = 0.48 of a push, about 1.2 degrees this frame.
    const float turn = kClumsyTurn + (kSharpTurn - kClumsyTurn) * skill.level;
    // Pushing the camera stick up raises the view.
    hands.CameraStick(yawError * turn / kStickDegreesPerFrame, pitchError * turn / kStickDegreesPerFrame);

    RaycastHit under;
    // Cast along the actual view, not the wanted one, so it tells what the crosshair is on now.
    // The collider hit may sit on a child object, so the character is looked up through its
    // parents.
    const bool onTarget =
        CurrentPhysics().BoxCast(eye, {0.02f, 0.02f, 0.02f}, look, under, Quaternion::Identity(),
                                 LightningBoltModeManager::ShotDistance, kShotLayers) &&
        under.collider->gameObject().GetInParent<Character>() == target;
    // The two errors are added: 3 degrees of yaw and 1 of pitch pass, 3 and 2 do not.
    const bool closeEnough = firesEarly && std::fabs(yawError) + std::fabs(pitchError) < kEarlyShotDegrees;
    if (!onTarget && !closeEnough) {
        onTargetSince = -1;
        return;
    }
    // Holds the moment firing is allowed, one reaction after the aim came on, not the moment it
    // did. Losing the aim resets it, and the wait starts over.
    if (onTargetSince < 0) onTargetSince = now + skill.ReactionDelay(bot.Dice());
    if (now < onTargetSince) return;
    const Kavo::Game::LightningBoltModeWindow* window = Kavo::Game::LightningBoltModeWindow::mInstance;
    // A failed tap keeps the target and is tried again while the aim holds; a successful one
    // clears it, so the next aim draws a fresh target and error.
    if (window && window->ShootButton && hands.Tap(window->ShootButton->Get<Button>())) {
        hands.CameraStick(0, 0);
        target = nullptr;
    }
}

void LightningBoltBrain::WalkTo(Bot& bot, Vector3 position, Vector3 goal) {
    const double now = bot.Now();
    Vector3 direction{goal.x - position.x, 0, goal.z - position.z};
    if (Flat(direction) < kArrived) {
        bot.Hands().ReleaseStick();
        return;
    }
    if (now >= nextStuckCheck) {
        // The stick must be held, so a bot standing still to aim is not taken for stuck.
        if (Flat(position - lastCheckAt) < kStuckDistance && bot.Hands().StickHeld()) {
            sidestepUntil = now + kSidestep;
            // The sign picks the side: a direction of (0, 0, 5) becomes (5, 0, 0) with 1 and (-5,
            // 0, 0) with -1.
            sidestepSign = bot.Dice().Chance(0.5f) ? 1.0f : -1.0f;
        }
        lastCheckAt = position;
        nextStuckCheck = now + kStuckCheck;
    }
    // Held up by a wall or a pillar: sideways along it for a moment.
    if (now < sidestepUntil) direction = {direction.z * sidestepSign, 0, -direction.x * sidestepSign};
    const Vector2 stick = screen->StickTowards(position, position + direction);
    bot.Hands().Stick(stick.x, stick.y);
}

ModeEntry LightningBoltMode() {
    ModeEntry mode = EntryFromRow(static_cast<int>(Kavo::Game::GameMode::LightningBolt));
    mode.makeBrain = [] { return std::make_unique<LightningBoltBrain>(); };
    mode.describeElimination = [](int roundState, int) -> std::string {
        if (roundState == static_cast<int>(Kavo::Game::RoundState::RoundOver)) return "out at the end";
        const LightningBoltModeManager* manager = LightningBoltModeManager::Instance;
        const Kavo::Game::GameManager* game = Kavo::Game::GameManager::Instance;
        // A fall is told by the height of the bot's own character; whatever is left is put down to
        // lightning.
        if (manager && game && game->localCharacter &&
            game->localCharacter->transform().Position().y < manager->DeadHeight)
            return "fell off the arena";
        return "struck by lightning twice";
    };
    return mode;
}

}  // namespace vorrel::bots
