#include "bots/tag_brain.h"

#include <algorithm>
#include <cmath>

#include "bots/bot.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "game/character/character.h"
#include "game/modes/shared/characters_in_play.h"
#include "game/ui/hud/mode_window.h"

namespace vorrel::bots {

using Kavo::Character::Character;

namespace {

// How far a hunted player looks out for hunters: the clumsiest this far, the sharpest twice as far.
constexpr float kAlarmDistance = 5;
// Within this distance of an edge a player slows down towards it, and within the margin it
// steps back.
constexpr float kEdgeCare = 4;
constexpr float kEdgeMargin = 1;
// Of a player's slips, the share that forget the edge for a moment.
constexpr float kEdgeSlipShare = 0.1f;
// The widest heading error of the clumsiest hunter, in degrees; the sharpest steers straight.
constexpr float kWorstSteerError = 30;
// Closer than this a hunter steers straight at its prey.
constexpr float kStraightDistance = 3;
// How far off straight ahead the prey may be for a tap (cosine of the angle).
constexpr float kFacingCosine = 0.85f;
// A careless hunter taps while the prey is still this much beyond reach.
constexpr float kEarlyTapMargin = 1.5f;
// A tap a moment after the button is ready, so a person's tap does not land early.
constexpr float kTapMargin = 0.05f;
// A sharp hunter aims this many seconds ahead of where its prey runs; the clumsiest at it.
constexpr float kBestLead = 0.6f;
// A player without business walks back towards the middle once it is this far out.
constexpr float kWanderShare = 0.4f;
constexpr float kWanderPush = 0.5f;
// Seconds a player who has just tagged runs from the one it tagged before seeing the tag land.
constexpr float kTagTurnaround = 0.8f;
// Seconds a player looks at the result before going home.
constexpr float kReadResultMin = 2, kReadResultMax = 5;

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

float Length(Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

Vector3 Normalised(Vector3 v) {
    const float length = Length(v);
    return length > 1e-4f ? Vector3{v.x / length, 0, v.z / length} : Vector3{};
}

Vector3 Turned(Vector3 v, float degrees) {
    const float r = degrees * 3.14159265f / 180;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c + v.z * s, 0, -v.x * s + v.z * c};
}

}  // namespace

struct TagBrain::Look {
    Character* self = nullptr;
    Vector3 position;
    Vector3 facing;
    bool dead = false;
    bool marked = false;
    Outcome result = Outcome::None;
};

TagBrain::Look TagBrain::LookAround(Bot& bot) {
    Look look;
    if (!screen) screen = std::make_unique<Screen>(bot.Client());
    look.result = screen->ResultShown();
    look.self = screen->OwnCharacter();
    if (!look.self) return look;
    look.position = look.self->transform().Position();
    look.facing = look.self->ModelRoot ? Normalised(look.self->ModelRoot->Forward()) : Vector3::Forward();
    look.dead = look.self->characterState() == Kavo::Game::CharacterState::Dead;
    look.marked = Kavo::Game::ShowsMarker(*look.self, rules.marker);
    return look;
}

void TagBrain::Think(Bot& bot) {
    Controls& hands = bot.Hands();
    const Look look = LookAround(bot);
    const double now = bot.Now();
    if (look.result != Outcome::None) {
        hands.ReleaseStick();
        if (quitAt < 0) quitAt = now + bot.Dice().Range(kReadResultMin, kReadResultMax);
        if (now >= quitAt) hands.Tap(screen->ResultQuitButton());
        return;
    }
    if (!look.self || look.dead || !OnArena(look.position, 1)) {
        hands.ReleaseStick();
        return;
    }
    if (look.marked != wasMarked) {
        // The marker changed hands: a moment to take it in.
        wasMarked = look.marked;
        markedAt = now;
        reactAt = now + bot.SkillSetting().ReactionDelay(bot.Dice());
        replanAt = reactAt;
    }
    if (now < reactAt) {
        // Still taking in the change: on as before, though not over the edge.
        Push(bot, heldDirection, heldStrength);
        return;
    }
    if (look.marked == rules.markedHunts && now < fleeUntil && fleeFrom) {
        // The tag is on its way: off before the other can turn round.
        Flee(bot, look, fleeFrom);
    } else if (look.marked == rules.markedHunts) {
        Hunt(bot, look);
    } else {
        Flee(bot, look, nullptr);
    }
}

void TagBrain::Hunt(Bot& bot, const Look& look) {
    const Skill& skill = bot.SkillSetting();
    const double now = bot.Now();
    const Character* prey = nullptr;
    float nearest = 1e9f;
    for (const Character* other : *Character::Characters) {
        if (other == look.self || Kavo::Game::IsOut(*other)) continue;
        if (Kavo::Game::ShowsMarker(*other, rules.marker) == look.marked) continue;
        const float distance = Length(Flat(other->transform().Position() - look.position));
        if (distance < nearest) {
            nearest = distance;
            prey = other;
        }
    }
    if (!prey) {
        Push(bot, Vector3{}, 0);
        return;
    }
    const Vector3 preyAt = prey->transform().Position();
    const Vector3 toPrey = Normalised(Flat(preyAt - look.position));
    // Where the prey runs, from how it moved since the last look.
    Vector3 preyVelocity;
    if (prey == lastPrey && now > lastPreyTime) preyVelocity = Flat(preyAt - lastPreyAt) * static_cast<float>(1 / (now - lastPreyTime));
    lastPrey = prey;
    lastPreyAt = preyAt;
    lastPreyTime = now;
    if (now >= replanAt) {
        replanAt = now + skill.ReactionDelay(bot.Dice());
        steerError = bot.Dice().Range(-1.0f, 1.0f) * kWorstSteerError * (1 - skill.level);
        tapsEarly = skill.Slips(bot.Dice());
        ignoresEdges = bot.Dice().Chance(skill.carelessness * kEdgeSlipShare);
    }
    const Vector3 aimAt = preyAt + preyVelocity * (kBestLead * skill.level);
    Push(bot, nearest > kStraightDistance ? Turned(Normalised(Flat(aimAt - look.position)), steerError) : toPrey, 1);

    const bool ready = now - lastTap >= rules.cooldown + kTapMargin && now - markedAt >= rules.lock + kTapMargin;
    const bool ahead = Vector3::Dot(look.facing, toPrey) > kFacingCosine;
    // A careless hunter taps before the prey is in reach.
    const float reach = tapsEarly ? rules.reach + kEarlyTapMargin : rules.reach;
    if (!ready || !ahead || nearest > reach) return;
    Button* attack = nullptr;
    if (Kavo::Game::ModeWindow* window = screen->Window(); window && window->gameNode)
        if (Transform* button = window->gameNode->transform.Find(rules.attackButton)) attack = button->Owner().Get<Button>();
    if (!bot.Hands().Tap(attack)) return;
    lastTap = now;
    // A sharp player, sure of the tag, turns to run at once.
    if (nearest <= rules.reach && bot.Dice().Chance(skill.level)) {
        fleeFrom = prey;
        fleeUntil = now + kTagTurnaround;
        replanAt = now;
    }
}

void TagBrain::Flee(Bot& bot, const Look& look, const Character* onlyThreat) {
    const Skill& skill = bot.SkillSetting();
    const double now = bot.Now();
    if (now >= replanAt) {
        replanAt = now + skill.ReactionDelay(bot.Dice());
        ignoresEdges = bot.Dice().Chance(skill.carelessness * kEdgeSlipShare);
        const float alarm = kAlarmDistance * (1 + skill.level);
        Vector3 away;
        for (const Character* other : *Character::Characters) {
            if (other == look.self || Kavo::Game::IsOut(*other)) continue;
            if (onlyThreat ? other != onlyThreat : Kavo::Game::ShowsMarker(*other, rules.marker) == look.marked) continue;
            const Vector3 gap = Flat(look.position - other->transform().Position());
            const float distance = Length(gap);
            if (distance < alarm && distance > 1e-3f) away = away + gap * (1 / (distance * distance));
        }
        fleeDirection = Normalised(away);
    }
    Push(bot, fleeDirection, 1);
}

Vector3 TagBrain::KeptOnArena(Vector3 direction, Vector3 position) const {
    if (Length(direction) == 0) return direction;
    const Vector3 offset = Flat(position - rules.arenaCentre);
    // The way towards each edge slows down as it comes near, and turns back within the margin.
    auto limit = [](float& towards, float room) { towards = std::min(towards, (room - kEdgeMargin) / kEdgeCare); };
    Vector3 steered = direction;
    limit(steered.x, rules.arenaHalfWidth - offset.x);
    steered.x = -steered.x;
    limit(steered.x, rules.arenaHalfWidth + offset.x);
    steered.x = -steered.x;
    limit(steered.z, rules.arenaHalfDepth - offset.z);
    steered.z = -steered.z;
    limit(steered.z, rules.arenaHalfDepth + offset.z);
    steered.z = -steered.z;
    // Driven straight at the edge: along it, towards the middle.
    if (Length(steered) < 0.2f) {
        const Vector3 side{direction.z, 0, -direction.x};
        steered = Vector3::Dot(side, offset) > 0 ? side * -1 : side;
    }
    return steered;
}

void TagBrain::Push(Bot& bot, Vector3 direction, float strength) {
    heldDirection = direction;
    heldStrength = strength;
    const Vector3 position = screen->OwnCharacter()->transform().Position();
    if (strength <= 0 || Length(direction) == 0) {
        // Nothing to run from or after: back towards the middle, or stand.
        const Vector3 offset = Flat(position - rules.arenaCentre);
        if (std::fabs(offset.x) < rules.arenaHalfWidth * kWanderShare &&
            std::fabs(offset.z) < rules.arenaHalfDepth * kWanderShare) {
            bot.Hands().ReleaseStick();
            return;
        }
        direction = Normalised(offset * -1);
        strength = kWanderPush;
    } else if (!ignoresEdges) {
        // The edge is in sight all the time, whatever the player runs from or after.
        direction = KeptOnArena(direction, position);
    }
    const Vector2 stick = screen->StickTowards(position, position + direction);
    bot.Hands().Stick(stick.x * strength, stick.y * strength);
}

bool TagBrain::OnArena(Vector3 position, float margin) const {
    const Vector3 offset = position - rules.arenaCentre;
    return std::fabs(offset.x) <= rules.arenaHalfWidth + margin && std::fabs(offset.z) <= rules.arenaHalfDepth + margin &&
           offset.y > -1;
}

}  // namespace vorrel::bots
