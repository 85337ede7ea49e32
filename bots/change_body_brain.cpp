#include "bots/change_body_brain.h"

#include <algorithm>
#include <cmath>

#include "bots/bot.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "game/character/character.h"
#include "game/core/game_manager.h"
#include "game/core/game_mode.h"
#include "game/modes/change_body/change_body_mode_manager.h"
#include "net/client/net_client.h"
#include "scenes/change_body/change_body_scene.h"

namespace vorrel::bots {

using Kavo::Game::ChangeBodyManage;
using Kavo::Scenes::ChangeBodyArena;

namespace {

// How close counts as there, and how far a prop stands from the changer hiding by it.
constexpr float kArrived = 0.4f;
constexpr float kBesideProp = 1.1f;
// A finder this close alarms a changer; one this far away lets it calm down.
constexpr float kAlarmDistance = 4;
constexpr float kCalmDistance = 7;
// The steadiest nerve, and the shakiest: the chance of standing still as a finder comes close.
constexpr float kSteadiestNerve = 0.9f, kShakiestNerve = 0.3f;
// A clumsy changer's fidget: a short step aside, looked at once a second.
constexpr float kFidgetSeconds = 0.5f;
constexpr float kFidgetReach = 1.5f;
// What a finder watches: how far it sees, what counts as moving, for how long it suspects a
// prop that moved.
constexpr float kSightDistance = 14;
constexpr float kMoved = 0.25f;
constexpr double kSuspectSeconds = 8;
// A strike: from this close, turned this well towards the prop; a prop struck at is left alone
// for a while.
constexpr float kStrikeDistance = 1.5f;
constexpr float kFacingDegrees = 25;
constexpr double kStrikeAgain = ChangeBodyManage::AttackCD + 0.1;
constexpr double kLeaveAlone = 30;
// The chance a finder strikes a prop it passes: a sharp one guesses more.
constexpr float kLeastProbing = 0.15f, kMostProbing = 0.35f;
// Seconds a player looks at the result before going home.
constexpr float kReadResultMin = 2, kReadResultMax = 5;

float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// The prop shape a character has taken, and its body; -1 and null for one in its own skin.
int Disguise(const Kavo::Character::Character& character, GameObject** body = nullptr) {
    Transform* skin = character.SkinRoot;
    for (int i = 0; skin && i < skin->ChildCount(); ++i) {
        GameObject& child = skin->Child(i)->Owner();
        const int shape = child.ActiveSelf() ? ChangeBodyArena::ShapeOf(child.name) : -1;
        if (shape < 0) continue;
        if (body) *body = &child;
        return shape;
    }
    return -1;
}

bool InArena(Vector3 at) { return at.z >= ChangeBodyArena::MinZ - 1; }

}  // namespace

struct ChangeBodyBrain::Look {
    Kavo::Character::Character* self = nullptr;
    Vector3 position;
    bool dead = false;
    /// The changer's own shape; -1 for a finder (or before the split).
    int disguise = -1;
    /// The attack button shows: a finder in the arena.
    bool armed = false;
    Outcome result = Outcome::None;
    bool clockShown = false;
    Transform* props = nullptr;
    /// The nearest finder a changer sees, when it sees one.
    bool finderSeen = false;
    Vector3 nearestFinder;
};

ChangeBodyBrain::Look ChangeBodyBrain::LookAround(Bot& bot) {
    Look look;
    if (!screen) screen = std::make_unique<Screen>(bot.Client());
    look.result = screen->ResultShown();
    look.clockShown = screen->ClockShown();
    look.self = screen->OwnCharacter();
    if (!look.self) return look;
    look.position = look.self->transform().Position();
    look.dead = look.self->characterState() == Kavo::Game::CharacterState::Dead;
    look.disguise = Disguise(*look.self);
    if (ChangeBodyManage* manager = ChangeBodyManage::mInstance) {
        look.armed = IsShown(manager->attackButton);
        if (!attack && manager->attackButton) attack = manager->attackButton->Get<Button>();
    }
    if (!props) props = FindByName("Props");
    if (props) look.props = &props->transform;
    float nearest = kCalmDistance;
    for (Kavo::Character::Character* other : *Kavo::Character::Character::Characters) {
        const Vector3 at = other->transform().Position();
        if (other == look.self || !InArena(at) || Disguise(*other) >= 0 ||
            other->characterState() == Kavo::Game::CharacterState::Dead)
            continue;
        const float distance = Flat(at, look.position);
        if (distance < nearest) {
            nearest = distance;
            look.finderSeen = true;
            look.nearestFinder = at;
        }
    }
    return look;
}

void ChangeBodyBrain::Think(Bot& bot) {
    Controls& hands = bot.Hands();
    const Look look = LookAround(bot);
    if (look.result != Outcome::None) {
        hands.ReleaseStick();
        // Out or not, the player watches the round to its end, reads the result and goes home.
        if (look.clockShown && bot.Client().Service<net::NetClient>().InRoom()) return;
        if (quitAt < 0) quitAt = bot.Now() + bot.Dice().Range(kReadResultMin, kReadResultMax);
        if (bot.Now() >= quitAt) hands.Tap(screen->ResultQuitButton());
        return;
    }
    if (!look.self || look.dead) {
        hands.ReleaseStick();
        return;
    }
    if (look.disguise >= 0)
        PlayChanger(bot, look);
    else if (look.armed)
        PlayFinder(bot, look);
    else
        hands.ReleaseStick();
}

void ChangeBodyBrain::PickHidingPlace(Bot& bot, const Look& look, int shape, const Vector3* farFrom) {
    if (!look.props) return;
    Transform* chosen = nullptr;
    float best = 0;
    for (int i = 0; i < look.props->ChildCount(); ++i) {
        Transform* prop = look.props->Child(i);
        if (ChangeBodyArena::ShapeOf(prop->Owner().name) != shape) continue;
        // The nearest prop, or the one farthest from the finder.
        const float score = farFrom ? Flat(prop->Position(), *farFrom) : -Flat(prop->Position(), look.position);
        if (!chosen || score > best) {
            chosen = prop;
            best = score;
        }
    }
    if (!chosen) return;
    const float angle = bot.Dice().Range(0.0f, 6.2832f);
    hidingPlace = chosen->Position() + Vector3{std::cos(angle) * kBesideProp, 0, std::sin(angle) * kBesideProp};
    hasHidingPlace = true;
}

void ChangeBodyBrain::PlayChanger(Bot& bot, const Look& look) {
    Controls& hands = bot.Hands();
    const double now = bot.Now();
    const Skill& skill = bot.SkillSetting();
    if (!hasHidingPlace) PickHidingPlace(bot, look, look.disguise, nullptr);
    if (look.finderSeen && Flat(look.nearestFinder, look.position) < kAlarmDistance && !alarmed) {
        // A finder close by: hold still, or lose one's nerve and run for another prop.
        alarmed = true;
        const float nerve = kShakiestNerve + (kSteadiestNerve - kShakiestNerve) * skill.level;
        if (!bot.Dice().Chance(nerve)) PickHidingPlace(bot, look, look.disguise, &look.nearestFinder);
    } else if (!look.finderSeen) {
        alarmed = false;
    }
    if (now < fidgetUntil) {
        WalkTo(bot, look, fidgetTo);
        return;
    }
    if (hasHidingPlace && Flat(look.position, hidingPlace) > kArrived) {
        WalkTo(bot, look, hidingPlace);
        return;
    }
    hands.ReleaseStick();
    if (now < nextFidgetCheck) return;
    nextFidgetCheck = now + 1;
    if (!skill.Slips(bot.Dice())) return;
    const float angle = bot.Dice().Range(0.0f, 6.2832f);
    fidgetUntil = now + kFidgetSeconds;
    fidgetTo = look.position + Vector3{std::cos(angle) * kFidgetReach, 0, std::sin(angle) * kFidgetReach};
}

void ChangeBodyBrain::WatchProps(const Look& look, double now) {
    auto see = [&](GameObject& body) {
        const Vector3 at = body.transform.Position();
        if (Flat(at, look.position) > kSightDistance) return;
        auto known = std::find_if(sightings.begin(), sightings.end(), [&](const Sighting& s) { return s.body.Get() == &body; });
        if (known == sightings.end()) {
            sightings.push_back({&body, at});
            return;
        }
        if (Flat(at, known->last) > kMoved) known->movedAt = now;
        known->last = at;
    };
    if (look.props)
        for (int i = 0; i < look.props->ChildCount(); ++i) see(look.props->Child(i)->Owner());
    for (Kavo::Character::Character* other : *Kavo::Character::Character::Characters) {
        GameObject* body = nullptr;
        if (other != look.self && Disguise(*other, &body) >= 0 && body->ActiveInHierarchy() &&
            other->characterState() != Kavo::Game::CharacterState::Dead)
            see(*body);
    }
}

void ChangeBodyBrain::PlayFinder(Bot& bot, const Look& look) {
    const double now = bot.Now();
    WatchProps(look, now);
    // The prop seen moving last, if lately; else the nearest prop within a strike not left alone.
    Sighting* suspect = nullptr;
    Sighting* passing = nullptr;
    for (Sighting& s : sightings) {
        if (!s.body) continue;
        if (s.movedAt >= 0 && now - s.movedAt < kSuspectSeconds && (!suspect || s.movedAt > suspect->movedAt)) suspect = &s;
        if (Flat(s.last, look.position) < kStrikeDistance && (s.struckAt < 0 || now - s.struckAt > kLeaveAlone) &&
            (!passing || Flat(s.last, look.position) < Flat(passing->last, look.position)))
            passing = &s;
    }
    if (suspect) {
        Strike(bot, look, *suspect);
        return;
    }
    if (passing && passing->struckAt < 0) {
        // A guess: strike this one, or leave it and walk on.
        const float probing = kLeastProbing + (kMostProbing - kLeastProbing) * bot.SkillSetting().level;
        if (!bot.Dice().Chance(probing)) passing->struckAt = now;
    }
    if (passing && (passing->struckAt < 0 || now - passing->struckAt < kStrikeAgain)) {
        Strike(bot, look, *passing);
        return;
    }
    if (!hasWaypoint || Flat(look.position, waypoint) < 1) {
        Random& dice = bot.Dice();
        waypoint = {dice.Range(ChangeBodyArena::MinX + 1, ChangeBodyArena::MaxX - 1), 0,
                    dice.Range(ChangeBodyArena::MinZ + 4, ChangeBodyArena::MaxZ - 1)};
        hasWaypoint = true;
    }
    WalkTo(bot, look, waypoint);
}

void ChangeBodyBrain::Strike(Bot& bot, const Look& self, Sighting& sighting) {
    Controls& hands = bot.Hands();
    const Vector3 to{sighting.last.x - self.position.x, 0, sighting.last.z - self.position.z};
    if (to.Length() > kStrikeDistance) {
        WalkTo(bot, self, sighting.last);
        return;
    }
    const Vector3 facing = self.self->ModelRoot ? self.self->ModelRoot->Forward() : Vector3::Forward();
    if (Vector3::Angle({facing.x, 0, facing.z}, to) > kFacingDegrees) {
        // Turning on the spot: a small push towards the prop.
        const Vector2 stick = screen->StickTowards(self.position, sighting.last);
        hands.Stick(stick.x * 0.3f, stick.y * 0.3f);
        return;
    }
    hands.ReleaseStick();
    const double now = bot.Now();
    if (sighting.struckAt >= 0 && now - sighting.struckAt < kStrikeAgain) return;
    if (hands.Tap(attack.Get())) sighting.struckAt = now;
}

void ChangeBodyBrain::WalkTo(Bot& bot, const Look& look, Vector3 target) {
    if (Flat(look.position, target) < kArrived) {
        bot.Hands().ReleaseStick();
        return;
    }
    const Vector2 stick = screen->StickTowards(look.position, target);
    bot.Hands().Stick(stick.x, stick.y);
}

ModeEntry ChangeBodyMode() {
    ModeEntry mode = EntryFromRow(static_cast<int>(Kavo::Game::GameMode::ChangeBody));
    mode.makeBrain = [] { return std::make_unique<ChangeBodyBrain>(); };
    mode.describeElimination = [](int, int) -> std::string {
        const ChangeBodyManage* manager = ChangeBodyManage::mInstance;
        const Kavo::Game::GameManager* game = Kavo::Game::GameManager::Instance;
        const bool fell = manager && game && game->localCharacter &&
                          game->localCharacter->transform().Position().y < manager->deathHeight;
        return fell ? "fell out of the arena" : "found by a finder";
    };
    return mode;
}

}  // namespace vorrel::bots
