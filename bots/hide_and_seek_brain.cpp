#include "bots/hide_and_seek_brain.h"

#include <algorithm>
#include <cmath>

#include "bots/bot.h"
#include "engine/audio/audio.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "game/character/character.h"
#include "game/modes/hide_and_seek/hide_and_seek_mode_manager.h"
#include "game/modes/hide_and_seek/hide_and_seek_mode_window.h"
#include "game/modes/hide_and_seek/killer.h"
#include "game/modes/hide_and_seek/killer_rules.h"
#include "game/ui/hud/mode_window.h"
#include "net/client/net_client.h"
#include "scenes/hide_and_seek/hide_and_seek_scene.h"

namespace vorrel::bots {

using Kavo::Game::HideAndSeekModeManager;
using Kavo::Scenes::HideAndSeekLevel;

namespace {

// What a person makes out in the dark: within this half angle of the view, this far without the
// head light and this far with it, where no wall is in between; and, from the corner of the eye,
// anything big this near.
constexpr float kViewHalfAngle = 45;
constexpr float kSightInTheDark = 14;
constexpr float kSightWithLight = 20;
constexpr float kSideHalfAngle = 85;
constexpr float kSideSight = 8;
constexpr LayerMask kSightBlockers = LayerBit(Layers::Default) | LayerBit(Layers::Wall);
/// A killer seen this recently is where the bot last saw it.
constexpr double kSightingMemory = 1.5;
// A killer closer than this is stood still for (sharper players judge it from farther); one
// closer than the flight distance is walked away from; a killer that has gone beyond the
// release distance may be walked away from again.
constexpr float kFreezeDistanceSharp = 9;
constexpr float kFreezeDistanceClumsy = 5;
constexpr float kFleeDistance = 16;
constexpr float kReleaseDistance = 7.5f;
/// Standing still, the bot keeps a close killer this far off the middle of its view: out of its
/// eye, in the corner of it.
constexpr float kSideGlance = 72;
/// A red light heard is the bot's concern when a killer was seen this near this recently.
constexpr float kRedlightConcern = 12;
constexpr double kRedlightConcernMemory = 6;
/// A red light lasts 3 s; the bot stands a little longer.
constexpr double kRedlightStand = Kavo::Game::Killer::RuleTime + 0.6;
/// A killer unseen for this long while the bot stands has gone.
constexpr double kGoneAfter = 3;
constexpr double kFleeSeconds = 6;
// Looking round: a full turn of the camera, every few seconds for a sharp player and seldom for
// a careless one.
constexpr double kScanSeconds = 2.6;
constexpr double kScanEverySharp = 4;
constexpr double kScanEveryClumsy = 14;
/// Degrees the camera turns in one frame at a full camera stick.
constexpr float kTurnPerFrame = 2.5f;
// Walking the floor: a corner is passed this near, the path is planned again this often, and a
// goal is reached this near.
constexpr float kCornerReached = 0.6f;
constexpr double kReplanSeconds = 1;
constexpr float kGoalReached = 1.5f;
constexpr double kLightSeconds = 2;
constexpr double kLightRetry = 1;
/// Seconds a player looks at the result before going home.
constexpr float kReadResultMin = 2, kReadResultMax = 5;

float Yaw(Vector3 direction) { return std::atan2(direction.x, direction.z) / kDegToRad; }

float SignedDegrees(float degrees) {
    float a = std::fmod(degrees + 180.0f, 360.0f);
    if (a < 0) a += 360.0f;
    return a - 180.0f;
}

float FlatDistance(Vector3 a, Vector3 b) { return Vector3{a.x - b.x, 0, a.z - b.z}.Length(); }

Vector3 TurnedBy(Vector3 flat, float degrees) {
    return Quaternion::AngleAxis(degrees, Vector3::Up()) * flat;
}

const std::string& ClipName(const char* path) {
    static const std::string none;
    const auto clip = Resources::Load<AudioClip>(path);
    return clip ? clip->name : none;
}

}  // namespace

struct HideAndSeekBrain::Look {
    Kavo::Character::Character* self = nullptr;
    Vector3 position;
    bool dead = false;
    bool inArena = false;
    Outcome result = Outcome::None;
    bool clockShown = false;
    /// Where the camera looks, laid flat.
    Vector3 facing = Vector3::Forward();
    bool lightOn = false;
    /// The being-chased sound plays.
    bool chased = false;
};

HideAndSeekBrain::Look HideAndSeekBrain::LookAround(Bot& bot) {
    Look look;
    if (!screen) screen = std::make_unique<Screen>(bot.Client());
    look.self = screen->OwnCharacter();
    look.result = screen->ResultShown();
    look.clockShown = screen->ClockShown();
    HideAndSeekModeManager* manager = HideAndSeekModeManager::Instance;
    if (!look.self || !manager) return look;
    look.position = look.self->transform().Position();
    look.dead = look.self->characterState() == Kavo::Game::CharacterState::Dead;
    look.inArena = std::abs(look.position.x) < HideAndSeekLevel::HalfSize &&
                   std::abs(look.position.z) < HideAndSeekLevel::HalfSize;
    look.lightOn = manager->FlashLightOn;
    look.chased = manager->BeenChase && manager->BeenChase->IsPlaying();
    Camera* camera = Camera::Main();
    if (!camera) return look;
    const Vector3 eye = camera->transform().Position();
    const Vector3 forward = camera->transform().Forward();
    if (Vector3{forward.x, 0, forward.z}.SqrLength() > 1e-6f) look.facing = Vector3{forward.x, 0, forward.z}.Normalized();
    const float reach = look.lightOn ? kSightWithLight : kSightInTheDark;
    PhysicsWorld& physics = CurrentPhysics();
    const double now = bot.Now();
    for (const Kavo::Game::Killer* killer : manager->Killers) {
        const Vector3 at = killer->transform().Position();
        const Vector3 toward{at.x - eye.x, 0, at.z - eye.z};
        const float distance = toward.Length();
        const float off = distance > 1e-3f ? Vector3::Angle(toward, look.facing) : 0;
        const bool inView = distance <= reach && off <= kViewHalfAngle;
        const bool aside = distance <= kSideSight && off <= kSideHalfAngle;
        if (!inView && !aside) continue;
        RaycastHit hit;
        if (physics.Linecast(eye, at + Vector3{0, 1.2f, 0}, hit, kSightBlockers) && hit.transform() != &killer->transform())
            continue;
        // The nearest killer in sight is the one that matters.
        if (threat.time < now || distance < FlatDistance(threat.position, look.position)) threat = {at, now};
    }
    return look;
}

void HideAndSeekBrain::Listen(Bot& bot, const Look& look) {
    const std::string& redlight = ClipName(Kavo::Scenes::kKillerRedlightClip);
    const std::string& near = ClipName(Kavo::Scenes::kKillerNearClip);
    for (const PlayRecord& sound : bot.Hearing().Listen()) {
        if (!Ears::Audible(sound)) continue;
        if (sound.clip == redlight) redlightHeardAt = sound.time;
        if (sound.clip == near) {
            nearAlarmAt = sound.time;
            if (!bot.SkillSetting().Slips(bot.Dice())) scanUntil = bot.Now() + kScanSeconds;
        }
    }
    // The chase music starts: the bot looks round for what is after it.
    if (look.chased && !chasedBefore) {
        chasedSince = bot.Now();
        if (!bot.SkillSetting().Slips(bot.Dice())) scanUntil = bot.Now() + kScanSeconds;
    }
    chasedBefore = look.chased;
}

void HideAndSeekBrain::Think(Bot& bot) {
    Controls& hands = bot.Hands();
    const Look look = LookAround(bot);
    Listen(bot, look);
    const double now = bot.Now();

    if (look.result != Outcome::None) {
        hands.ReleaseStick();
        hands.CameraStick(0, 0);
        // Out or alive, the player watches the round to its end, looks at the result a while
        // and goes home.
        if (look.clockShown && bot.Client().Service<net::NetClient>().InRoom()) return;
        if (quitAt < 0) quitAt = now + bot.Dice().Range(kReadResultMin, kReadResultMax);
        if (now >= quitAt) hands.Tap(screen->ResultQuitButton());
        return;
    }
    if (!look.self || look.dead || !look.inArena) {
        hands.ReleaseStick();
        hands.CameraStick(0, 0);
        return;
    }
    Play(bot, look);
}

void HideAndSeekBrain::Play(Bot& bot, const Look& look) {
    const double now = bot.Now();
    const Skill& skill = bot.SkillSetting();
    const bool threatFresh = threat.time >= 0 && now - threat.time < kSightingMemory;
    const float threatDistance = threat.time >= 0 ? FlatDistance(threat.position, look.position) : 1e9f;
    const float freezeDistance = kFreezeDistanceClumsy + (kFreezeDistanceSharp - kFreezeDistanceClumsy) * skill.level;
    // A red light called while a killer was seen near, or by the killer after the bot, is the
    // bot's to stand through: that killer may be nearer than it looks. One that came after the
    // bot unseen means to kill it silently, and standing would be the end of it.
    const bool killerAround = threat.time >= 0 && now - threat.time < kRedlightConcernMemory &&
                              threatDistance < kRedlightConcern;
    const bool seenChaser = look.chased && threat.time >= chasedSince;
    const bool redlightOn =
        redlightHeardAt >= 0 && now - redlightHeardAt < kRedlightStand && (killerAround || seenChaser);
    UseLight(bot, look);

    if (doing == Doing::Freezing) {
        // Stand until the red light is over and the killer has gone off or out of sight.
        const bool gone = now - threat.time > kGoneAfter || (threatFresh && threatDistance > kReleaseDistance);
        if (!redlightOn && gone && now - doingSince > kSightingMemory) StartFleeing(bot, look);
    } else if ((threatFresh && threatDistance < freezeDistance) || redlightOn) {
        if (freezeAt < 0) freezeAt = now + skill.ReactionDelay(bot.Dice());
        if (now >= freezeAt) Freeze(bot);
    } else {
        freezeAt = -1;
        if (threatFresh && threatDistance < kFleeDistance && doing != Doing::Fleeing) StartFleeing(bot, look);
    }
    if (doing == Doing::Fleeing && now - doingSince > kFleeSeconds) doing = Doing::Wandering;

    switch (doing) {
        case Doing::Freezing:
            if (lastSlip == Slip::WalkedOn) {
                Wander(bot, look);
                break;
            }
            bot.Hands().ReleaseStick();
            if (threat.time < 0) {
                bot.Hands().CameraStick(0, 0);
            } else if (lastSlip == Slip::Stared) {
                TurnCamera(bot, look, threat.position - look.position);
            } else {
                // The killer in the corner of the eye, on whichever side is nearer.
                const Vector3 toward = threat.position - look.position;
                const float side = SignedDegrees(Yaw(toward) - Yaw(look.facing)) > 0 ? -kSideGlance : kSideGlance;
                TurnCamera(bot, look, TurnedBy(Vector3{toward.x, 0, toward.z}, side));
            }
            break;
        case Doing::Fleeing: Flee(bot, look); break;
        case Doing::Wandering: Wander(bot, look); break;
    }
}

void HideAndSeekBrain::Freeze(Bot& bot) {
    doing = Doing::Freezing;
    doingSince = bot.Now();
    freezeAt = -1;
    lastSlip = Slip::None;
    if (bot.SkillSetting().Slips(bot.Dice())) lastSlip = bot.Dice().Chance(0.5f) ? Slip::Stared : Slip::WalkedOn;
}

void HideAndSeekBrain::StartFleeing(Bot& bot, const Look& look) {
    doing = Doing::Fleeing;
    doingSince = bot.Now();
    goal = FarthestPointFrom(bot, look.position, threat.position);
    hasGoal = true;
    replanAt = 0;
}

void HideAndSeekBrain::Flee(Bot& bot, const Look& look) {
    if (FlatDistance(goal, look.position) < kGoalReached) doing = Doing::Wandering;
    WalkTo(bot, look, goal);
}

void HideAndSeekBrain::Wander(Bot& bot, const Look& look) {
    const double now = bot.Now();
    if (!hasGoal || FlatDistance(goal, look.position) < kGoalReached) {
        // Another room, away from the killer last seen; the last key point is where the killers
        // come in.
        goal = threat.time >= 0 ? FarthestPointFrom(bot, look.position, threat.position)
                                : HideAndSeekLevel::KeyPoint(bot.Dice().Range(0, HideAndSeekLevel::KeyPointCount - 1));
        hasGoal = true;
        replanAt = 0;
    }
    if (now >= nextScanAt) {
        const float level = bot.SkillSetting().level;
        nextScanAt = now + kScanEveryClumsy + (kScanEverySharp - kScanEveryClumsy) * level;
        scanUntil = now + kScanSeconds;
    }
    WalkTo(bot, look, goal);
}

void HideAndSeekBrain::UseLight(Bot& bot, const Look& look) {
    const double now = bot.Now();
    if (!lightButton)
        if (Kavo::Game::ModeWindow* window = screen->Window(); window && window->gameNode)
            if (Transform* found = window->gameNode->transform.Find(Kavo::Game::kFlashButtonName))
                lightButton = found->Owner().Get<vorrel::Button>();
    vorrel::Button* button = lightButton.Get();
    if (!button) return;
    const bool wasteful = bot.SkillSetting().level < 0.5f;
    if (look.lightOn) {
        // A careless player leaves it on until it goes out.
        if (!wasteful && lightOffAt >= 0 && now >= lightOffAt) {
            bot.Hands().Tap(button);
            lightOffAt = -1;
        }
        return;
    }
    const bool alarmed = nearAlarmAt >= 0 && now - nearAlarmAt < kLightRetry;
    if ((alarmed || wasteful) && now >= lightOffAt) {
        bot.Hands().Tap(button);
        lightOffAt = now + (wasteful ? kLightRetry : kLightSeconds);
    }
}

void HideAndSeekBrain::WalkTo(Bot& bot, const Look& look, Vector3 target) {
    const double now = bot.Now();
    if (now >= replanAt) {
        replanAt = now + kReplanSeconds;
        path.clear();
        NavMesh* mesh = CurrentNavigation().ActiveMesh();
        if (!mesh || mesh->CalculatePath(look.position, target, path) == NavPathStatus::Invalid) path = {look.position, target};
        nextCorner = 1;
    }
    while (nextCorner < path.size() && FlatDistance(path[nextCorner], look.position) < kCornerReached) ++nextCorner;
    const bool scanning = now < scanUntil;
    if (nextCorner >= path.size()) {
        bot.Hands().ReleaseStick();
        bot.Hands().CameraStick(scanning ? 1 : 0, 0);
        return;
    }
    const Vector3 corner = path[nextCorner];
    const Vector2 stick = screen->StickTowards(look.position, corner);
    bot.Hands().Stick(stick.x, stick.y);
    if (scanning)
        bot.Hands().CameraStick(1, 0);
    else
        TurnCamera(bot, look, corner - look.position);
}

void HideAndSeekBrain::TurnCamera(Bot& bot, const Look& look, Vector3 toward) {
    const Vector3 flat{toward.x, 0, toward.z};
    if (flat.SqrLength() < 1e-6f) {
        bot.Hands().CameraStick(0, 0);
        return;
    }
    const float turn = SignedDegrees(Yaw(flat) - Yaw(look.facing));
    bot.Hands().CameraStick(std::clamp(turn / kTurnPerFrame, -1.0f, 1.0f), 0);
}

Vector3 HideAndSeekBrain::FarthestPointFrom(Bot& bot, Vector3 from, Vector3 danger) {
    // One of the three key points farthest from the danger, not past it.
    std::array<std::pair<float, int>, HideAndSeekLevel::KeyPointCount> points;
    for (int i = 0; i < HideAndSeekLevel::KeyPointCount; ++i) {
        const Vector3 point = HideAndSeekLevel::KeyPoint(i);
        const float away = FlatDistance(point, danger);
        const bool pastDanger = FlatDistance(point, from) > away && FlatDistance(from, danger) < away;
        points[static_cast<size_t>(i)] = {pastDanger ? away * 0.5f : away, i};
    }
    std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    return HideAndSeekLevel::KeyPoint(points[static_cast<size_t>(bot.Dice().Range(0, 3))].second);
}

ModeEntry HideAndSeekMode() {
    ModeEntry mode = EntryFromRow(static_cast<int>(Kavo::Game::GameMode::HideAndSeek));
    mode.makeBrain = [] { return std::make_unique<HideAndSeekBrain>(); };
    mode.describeElimination = [](int roundState, int before) -> std::string {
        using Kavo::Game::CharacterState;
        if (roundState == static_cast<int>(Kavo::Game::RoundState::RoundOver)) return "dead at the end";
        const HideAndSeekModeManager* manager = HideAndSeekModeManager::Instance;
        if (!manager) return "died";
        if (manager->Danger > Kavo::Game::DeadlyLookTime) return "looked a killer in the eye";
        const bool moving = before == static_cast<int>(CharacterState::Move) || before == static_cast<int>(CharacterState::Jump);
        for (const Kavo::Game::Killer* killer : manager->Killers)
            if (moving && killer->chasestate == Kavo::Game::ChaseState::Redlight) return "moved in a killer's red light";
        return "caught by a killer";
    };
    return mode;
}

}  // namespace vorrel::bots
