#include "bots/course_brain.h"

#include <algorithm>
#include <cmath>

#include "bots/bot.h"
#include "engine/movement/walker_controller.h"
#include "game/character/character.h"
#include "net/client/net_client.h"

namespace vorrel::bots {

using Kavo::Game::CharacterState;

namespace {

// Stick pushes: full speed, and the careful steps of the sharpest player on a beam.
constexpr float kFullSpeed = 1;
constexpr float kCarefulSpeed = 0.6f;
// The jump goes this far either way of where the runner meant it, at the clumsiest.
constexpr float kJumpTimingSpread = 0.35f;
// Of the moments a player gets careless, the share that spoil a jump.
constexpr float kJumpSlipShare = 0.4f;
// A late jump comes this much nearer the landing than planned.
constexpr float kLateJumpMin = 0.9f, kLateJumpMax = 1.8f;
// Sideways wobble on a beam: a steady player's, and the careless wobble that loses the beam.
constexpr float kSteadyWobble = 0.15f;
constexpr float kCarelessWobbleMin = 0.5f, kCarelessWobbleMax = 0.8f;
constexpr double kWobbleChangeSeconds = 0.5;
// How far the wobble moves each frame, as a share of what is left to its next value.
constexpr float kWobbleFollow = 0.1f;
// A look before the next stretch, beyond the reaction.
constexpr float kLookMin = 0.3f, kLookMax = 0.6f;
// Stuck: not this much nearer within this long, so the runner jumps.
constexpr float kStuckProgress = 0.25f;
constexpr double kStuckSeconds = 1.2;
// Dropped this far below where the stretch began: fallen to a lower part of the course.
constexpr float kFallenDrop = 1.0f;
// Heights within this of the point's count as at it.
constexpr float kArriveHeight = 1.0f;
// Reading a course of pieces: a seam narrower than this is no gap, a rise up to this is walked.
constexpr float kSeamTolerance = 0.05f;
constexpr float kWalkableRise = 0.3f;
// A runner walks to this short of a piece's end, takes off this far before the edge of a gap
// and lands this far into the next piece (farther up a ledge); a piece narrower than this is a beam.
constexpr float kStopBeforeEdge = 0.7f;
constexpr float kTakeOffBeforeEdge = 0.6f;
constexpr float kLandingIntoPiece = 1.0f;
constexpr float kLandingOnLedge = 1.5f;
constexpr float kNarrowHalfWidth = 1.0f;
constexpr float kBeyondFinish = 2;
// When a runner finds its way back after a fall, a metre up or down weighs like this many across.
constexpr float kHeightWeight = 3;
// Seconds a player looks at the result before going home.
constexpr float kReadResultMin = 2, kReadResultMax = 5;

float Across(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

struct CourseBrain::Look {
    Kavo::Character::Character* self = nullptr;
    Vector3 position;
    bool out = false;
    bool airborne = false;
    Outcome result = Outcome::None;
    bool clockShown = false;
};

CourseBrain::Look CourseBrain::LookAround(Bot& bot) {
    Look look;
    if (!screen) screen = std::make_unique<Screen>(bot.Client());
    look.self = screen->OwnCharacter();
    if (look.self) {
        look.position = look.self->transform().Position();
        const CharacterState state = look.self->characterState();
        look.out = state == CharacterState::Dead || look.self->isPass;
        const WalkerController* walker = look.self->Get<WalkerController>();
        look.airborne = walker && !walker->IsGrounded();
    }
    look.result = screen->ResultShown();
    look.clockShown = screen->ClockShown();
    return look;
}

void CourseBrain::Think(Bot& bot) {
    const Look look = LookAround(bot);
    Controls& hands = bot.Hands();
    if (look.result != Outcome::None) {
        hands.ReleaseStick();
        WatchResult(bot, look);
        return;
    }
    if (!look.self || look.out) {
        hands.ReleaseStick();
        return;
    }
    if (!course->RaceOn(bot, look.position)) {
        Vector3 target;
        if (course->Gathering(bot, look.position, target) && Across(look.position, target) > leg.arrive)
            Steer(bot, look, target, kFullSpeed);
        else
            hands.ReleaseStick();
        return;
    }
    course->Watch(bot);
    // The barrier drops: off after a moment's reaction.
    if (setOffAt < 0) setOffAt = bot.Now() + bot.SkillSetting().ReactionDelay(bot.Dice());
    if (bot.Now() < setOffAt) {
        hands.ReleaseStick();
        return;
    }
    Run(bot, look);
}

void CourseBrain::WatchResult(Bot& bot, const Look& look) {
    // Out or through, the player watches the round to its end (the clock goes off the screen),
    // looks at the result a while and goes home. A player taken out of the room (a tournament's
    // loser) has no more round to watch.
    if (look.clockShown && bot.Client().Service<net::NetClient>().InRoom()) return;
    const double now = bot.Now();
    if (quitAt < 0) quitAt = now + bot.Dice().Range(kReadResultMin, kReadResultMax);
    if (now >= quitAt) bot.Hands().Tap(screen->ResultQuitButton());
}

void CourseBrain::Run(Bot& bot, const Look& look) {
    Controls& hands = bot.Hands();
    const double now = bot.Now();
    if (!onLeg) {
        if (now < readyAt) {
            hands.ReleaseStick();
            return;
        }
        const Course::Answer answer = course->Leg(bot, legIndex, look.position, leg);
        if (answer != Course::Answer::Go) {
            hands.ReleaseStick();
            return;
        }
        BeginLeg(bot, look);
    }
    if (!look.airborne) {
        jumped = false;
        const float distance = Across(look.position, leg.point);
        if (distance <= leg.arrive && std::fabs(look.position.y - leg.point.y) < kArriveHeight) {
            FinishLeg(bot);
            hands.ReleaseStick();
            return;
        }
        if (look.position.y < std::min(legStartHeight, leg.point.y) - kFallenDrop) {
            // Down on a lower part of the course: back to the stretch that climbs from there.
            legIndex = course->Resume(look.position, legIndex);
            onLeg = false;
            readyAt = now + bot.SkillSetting().ReactionDelay(bot.Dice());
            hands.ReleaseStick();
            return;
        }
        bool jumpNow = leg.jump && slip != Slip::MissedJump && distance <= jumpAt;
        if (distance < nearest - kStuckProgress) {
            nearest = distance;
            nearerBy = now + kStuckSeconds;
        } else if (now >= nearerBy) {
            // Against a ledge or a wall: a person tries a jump.
            jumpNow = true;
            nearest = distance;
            nearerBy = now + kStuckSeconds;
        }
        if (jumpNow) {
            jumped = true;
            leg.jump = false;
            hands.Tap(screen->JumpButton());
        }
    }
    const float speed = leg.narrow ? kCarefulSpeed + (kFullSpeed - kCarefulSpeed) * (1 - bot.SkillSetting().level) : kFullSpeed;
    Steer(bot, look, Aim(bot, look), leg.jump || jumped ? kFullSpeed : speed);
}

void CourseBrain::BeginLeg(Bot& bot, const Look& look) {
    onLeg = true;
    legStartHeight = look.position.y;
    nearest = Across(look.position, leg.point);
    nearerBy = bot.Now() + kStuckSeconds;
    const Skill& skill = bot.SkillSetting();
    Random& dice = bot.Dice();
    const float clumsiness = 1 - skill.level;
    slip = Slip::None;
    jumpAt = leg.jumpAt + dice.Range(-1.0f, 1.0f) * kJumpTimingSpread * clumsiness;
    wobbleReach = kSteadyWobble * clumsiness;
    wobble = wobbleTarget = 0;
    nextWobbleAt = 0;
    // A jump goes wrong less often than a beam.
    if ((leg.narrow && skill.Slips(dice)) || (leg.jump && dice.Chance(skill.carelessness * kJumpSlipShare))) {
        if (leg.narrow) {
            slip = Slip::Wobble;
            wobbleReach = dice.Range(kCarelessWobbleMin, kCarelessWobbleMax);
        } else if (dice.Chance(0.5f)) {
            slip = Slip::LateJump;
            jumpAt -= dice.Range(kLateJumpMin, kLateJumpMax);
        } else {
            slip = Slip::MissedJump;
        }
    }
}

void CourseBrain::FinishLeg(Bot& bot) {
    onLeg = false;
    ++legIndex;
    readyAt = leg.look ? bot.Now() + bot.SkillSetting().ReactionDelay(bot.Dice()) + bot.Dice().Range(kLookMin, kLookMax) : 0;
}

Course::Answer FixedCourse::Leg(Bot&, size_t index, Vector3, CourseLeg& leg) {
    if (index >= legs.size()) return Answer::Done;
    leg = legs[index];
    return Answer::Go;
}

size_t FixedCourse::Resume(Vector3 position, size_t index) {
    // Stretch i starts where stretch i - 1 ends; heights count for more than ground, as a runner
    // below a ledge is not on it however near.
    float best = -1;
    for (size_t i = 1; i < legs.size(); ++i) {
        const Vector3 start = legs[i - 1].point;
        const float across = Across(position, start), up = std::fabs(position.y - start.y) * kHeightWeight;
        const float score = across * across + up * up;
        if (best < 0 || score < best) {
            best = score;
            index = i;
        }
    }
    return index;
}

std::vector<CourseLeg> LegsAlong(std::span<const Kavo::Scenes::CoursePiece> pieces, float finishZ) {
    std::vector<CourseLeg> legs;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Kavo::Scenes::CoursePiece& piece = pieces[i];
        if (i > 0) {
            const Kavo::Scenes::CoursePiece& before = pieces[i - 1];
            const bool gap = piece.zMin > before.zMax + kSeamTolerance;
            const bool ledge = piece.top > before.top + kWalkableRise;
            if (gap || ledge) {
                CourseLeg jump;
                const float into = std::min(gap ? kLandingIntoPiece : kLandingOnLedge, (piece.zMax - piece.zMin) / 2);
                jump.point = {piece.x, piece.top, piece.zMin + into};
                jump.jump = true;
                jump.jumpAt = kTakeOffBeforeEdge + (piece.zMin - before.zMax) + into;
                legs.push_back(jump);
            }
        }
        const bool last = i + 1 == pieces.size();
        CourseLeg walk;
        walk.point = {piece.x, piece.top, last ? finishZ + kBeyondFinish : piece.zMax - kStopBeforeEdge};
        walk.narrow = piece.halfWidth < kNarrowHalfWidth;
        legs.push_back(walk);
    }
    return legs;
}

Vector3 CourseBrain::Aim(Bot& bot, const Look& look) {
    if (!leg.narrow) return leg.point;
    if (bot.Now() >= nextWobbleAt) {
        nextWobbleAt = bot.Now() + kWobbleChangeSeconds;
        wobbleTarget = slip == Slip::Wobble ? (bot.Dice().Chance(0.5f) ? wobbleReach : -wobbleReach)
                                            : bot.Dice().Range(-wobbleReach, wobbleReach);
    }
    wobble += (wobbleTarget - wobble) * kWobbleFollow;
    const Vector3 along{leg.point.x - look.position.x, 0, leg.point.z - look.position.z};
    const float length = std::sqrt(along.x * along.x + along.z * along.z);
    if (length < 1e-3f) return leg.point;
    const Vector3 side{along.z / length, 0, -along.x / length};
    return leg.point + side * wobble;
}

void CourseBrain::Steer(Bot& bot, const Look& look, Vector3 target, float speed) {
    const Vector2 stick = screen->StickTowards(look.position, target);
    bot.Hands().Stick(stick.x * speed, stick.y * speed);
}

}  // namespace vorrel::bots
