/*
 * Feeds CourseBrain the glass bridge as numbered stretches: for each row a step to a take-off spot
 * and then the jump, the same pair for the finish platform, and one last run over the line.
 * SeeBridge and Watch gather what shows about each pane, and ChooseSide turns that into a side or
 * a wait. The even stretch stores its target in `landing` and the odd one jumps there, so the even
 * one must be answered first. Panes are kept at index 2 * row + side, with side 0 at the smaller
 * x.
 */
#include "bots/glass_bridge_brain.h"

#include <algorithm>
#include <cmath>

#include "bots/bot.h"
#include "game/character/character.h"
#include "game/core/game_manager.h"
#include "game/core/round_state.h"
#include "game/modes/glass_bridge/bridge_layout.h"
#include "game/modes/glass_bridge/glass_bridge_manage.h"
#include "game/modes/glass_bridge/glass_item.h"
#include "scenes/glass_bridge/glass_bridge_scene.h"

namespace vorrel::bots {

using Kavo::Game::CharacterState;
using Kavo::Game::GlassBridgeManage;
using Kavo::Game::GlassItem;
using Kavo::Scenes::GlassBridgeCourse;

namespace {

// Where the runner waits behind the start box, and how far from the middle.
constexpr float kBehindStartBox = 1.2f;
constexpr float kWaitingSpread = 2.5f;
// A pane is jumped onto from this far before its centre, a little short of a full jump, from
// within this of that spot; a landing this near its centre will do.
constexpr float kJumpReach = 4;
constexpr float kAtTakeOff = 0.25f;
constexpr float kOnPane = 1.2f;
// Beyond the bridge: the landing on the finish platform, then over the line.
constexpr float kFinishLanding = 2;
constexpr float kBeyondFinishLine = 2;
// Standing this long on a pane shows that it holds.
constexpr double kCarriedSeconds = 1.0;
constexpr float kStandingHeight = 0.3f;
// How long a sharp player waits at most for someone else to try an unknown row.
constexpr float kPatienceMin = 3, kPatienceMax = 12;
// With less time than this per row left, nobody waits.
constexpr int kSecondsPerRowLeft = 4;
constexpr int kSecondsSpare = 6;

}  // namespace

// A start box that does not exist yet counts as still standing, so the race cannot begin before
// the bridge has been set up.
bool GlassBridgeRoute::RaceOn(Bot&, Vector3) {
    const GlassBridgeManage* manager = GlassBridgeManage::mInstance;
    return manager && manager->startBoxObj && !manager->startBoxObj->ActiveSelf();
}

bool GlassBridgeRoute::Gathering(Bot&, Vector3 position, Vector3& target) {
    const GlassBridgeManage* manager = GlassBridgeManage::mInstance;
    // Still in the waiting room: nowhere to go yet.
    if (!manager || position.z < manager->arenaStartLine.z - 5) return false;
    // Only runners far out are drawn inwards, the others keep their own x: from x = 4 the target
    // is 2.5, from x = 1 it stays 1.
    target = {std::clamp(position.x, -kWaitingSpread, kWaitingSpread), GlassBridgeCourse::SurfaceY,
              GlassBridgeCourse::StartBoxZ - kBehindStartBox};
    return true;
}

bool GlassBridgeRoute::SeeBridge(Bot& bot) {
    const GlassBridgeManage* manager = GlassBridgeManage::mInstance;
    if (!manager) return false;
    const size_t count = static_cast<size_t>(std::max(manager->glassNum, 0));
    // The list is kept while its size fits and each pane object is alive. Otherwise it is built
    // anew, and the standing times, the proven panes and the waiting times of the rows start over.
    if (panes.size() == count && std::all_of(panes.begin(), panes.end(), [](const PaneSeen& p) { return bool(p.pane); }))
        return true;
    panes.assign(count, {});
    choices.assign((count + 1) / 2, {});
    const float pitch = manager->glassScale + manager->glassDuration;
    size_t found = 0;
    for (GlassItem* pane : bot.Client().world.FindAllOfType<GlassItem>()) {
        const Vector3 at = pane->transform().Position();
        // `glassDuration` serves as a length here, the gap between rows. With a scale of 2 and a
        // gap of 1 the pitch is 3: a pane 7 beyond the origin is in row floor(7 / 3) = 2, and on
        // the right its index is 2 * 2 + 1 = 5.
        const int row = static_cast<int>(std::floor((at.z - manager->originPos.z) / pitch));
        const int index = 2 * row + (at.x < manager->originPos.x ? 0 : 1);
        if (index < 0 || index >= static_cast<int>(count)) continue;
        panes[static_cast<size_t>(index)].pane = pane;
        ++found;
    }
    return found == count;
}

// A pane is proven by one unbroken second of somebody standing on it. It need not be the same
// person throughout, as only the pane's own clock is kept.
void GlassBridgeRoute::Watch(Bot& bot) {
    if (!SeeBridge(bot)) return;
    const GlassBridgeManage* manager = GlassBridgeManage::mInstance;
    const float halfLength = manager->glassScale / 2, halfWidth = GlassBridgeCourse::PaneWidth / 2;
    // Where the others stand at the height of the panes, read once for every pane.
    others.clear();
    for (const Kavo::Character::Character* other : *Kavo::Character::Character::Characters) {
        if (other->IsMine() || other->characterState() == CharacterState::Dead) continue;
        const Vector3 p = other->transform().Position();
        // The height test leaves out players high in a jump or already falling, who say nothing
        // about the pane holding.
        if (std::fabs(p.y - GlassBridgeCourse::SurfaceY) < kStandingHeight) others.push_back(p);
    }
    for (PaneSeen& seen : panes) {
        if (seen.carried || !seen.pane || seen.pane->isBroken()) continue;
        bool standing = false;
        if (!others.empty()) {
            const Vector3 at = seen.pane->transform().Position();
            standing = std::any_of(others.begin(), others.end(), [&](Vector3 p) {
                return std::fabs(p.x - at.x) < halfWidth && std::fabs(p.z - at.z) < halfLength;
            });
        }
        if (!standing) {
            // One look that finds nobody restarts the clock: 0.6 s, a hop and another 0.6 s prove
            // nothing.
            seen.standingSince = -1;
        } else if (seen.standingSince < 0) {
            seen.standingSince = bot.Now();
        } else if (bot.Now() - seen.standingSince >= kCarriedSeconds) {
            seen.carried = true;
        }
    }
}

// One pane of each row holds, so a broken one gives away its neighbour: left broken (0) yields 1 -
// 0 = 1, the right.
int GlassBridgeRoute::KnownSide(int row) const {
    for (int s = 0; s < 2; ++s) {
        const PaneSeen& seen = panes[static_cast<size_t>(2 * row + s)];
        if (seen.carried) return s;
        if (seen.pane && seen.pane->isBroken()) return 1 - s;
    }
    return -1;
}

bool GlassBridgeRoute::SomeoneTrying(int row) const {
    // Anyone over the row, on a pane or in the air towards one, is about to show which one holds.
    const GlassBridgeManage* manager = GlassBridgeManage::mInstance;
    const float pitch = manager->glassScale + manager->glassDuration;
    // The strip begins with the gap before the row, so a jumper is counted before landing. With a
    // pitch of 3 and a gap of 1, row 2 reaches from 5 to 8 beyond the origin, and row 3 takes over
    // there.
    const float start = manager->originPos.z + static_cast<float>(row) * pitch - manager->glassDuration;
    for (const Kavo::Character::Character* other : *Kavo::Character::Character::Characters) {
        if (other->IsMine() || other->characterState() == CharacterState::Dead) continue;
        const Vector3 p = other->transform().Position();
        if (p.z > start && p.z < start + pitch && p.y > GlassBridgeCourse::SurfaceY - kStandingHeight) return true;
    }
    return false;
}

int GlassBridgeRoute::ChooseSide(Bot& bot, int row) {
    RowChoice& choice = choices[static_cast<size_t>(row)];
    const Skill& skill = bot.SkillSetting();
    Random& dice = bot.Dice();
    // Heedlessness is drawn once, at the first row, and holds for the whole crossing.
    if (!sizedUp) {
        sizedUp = true;
        heedless = skill.Slips(dice);
    }
    // Set on the first call for the row only, so asking again while waiting does not push it back.
    // A level of 0 goes at once; a level of 0.5 with a draw of 8 waits 4 s.
    if (choice.goAt < 0) choice.goAt = bot.Now() + skill.level * dice.Range(kPatienceMin, kPatienceMax);
    if (!heedless) {
        const int known = KnownSide(row);
        if (known >= 0) return known;
    }
    const int rowsLeft = static_cast<int>(choices.size()) - row;
    if (!screen) screen = std::make_unique<Screen>(bot.Client());
    const int secondsLeft = screen->SecondsLeft();
    // With 5 rows left, hurry starts below 5 * 4 + 6 = 26 seconds. A negative reading never causes
    // hurry.
    const bool hurry = secondsLeft >= 0 && secondsLeft < rowsLeft * kSecondsPerRowLeft + kSecondsSpare;
    if (!heedless && !hurry && (bot.Now() < choice.goAt || SomeoneTrying(row))) return -1;
    return dice.Range(0, 2);
}

// With 10 rows, stretches 0 to 19 cross the panes, 20 and 21 reach the finish platform, 22 crosses
// the line and 23 answers Done.
Course::Answer GlassBridgeRoute::Leg(Bot& bot, size_t index, Vector3 position, CourseLeg& leg) {
    if (!SeeBridge(bot)) return Answer::Wait;
    const GlassBridgeManage* manager = GlassBridgeManage::mInstance;
    const size_t rows = choices.size();
    const size_t stretch = index / 2;
    // Clears what an earlier stretch may have left in `leg`, such as its jump or look.
    leg = {};
    if (stretch > rows) {
        if (index != 2 * rows + 2) return Answer::Done;
        leg.point = {position.x, GlassBridgeCourse::SurfaceY, GlassBridgeCourse::FinishLineZ + kBeyondFinishLine};
        return Answer::Go;
    }
    if (index % 2 == 0) {
        // Choose where to land, then step to where a standing jump carries the runner there.
        if (stretch < rows) {
            const int chosen = ChooseSide(bot, static_cast<int>(stretch));
            if (chosen < 0) return Answer::Wait;
            landing = panes[2 * stretch + static_cast<size_t>(chosen)].pane->transform().Position();
        } else {
            const float pitch = manager->glassScale + manager->glassDuration;
            const float finishEdge = manager->originPos.z + static_cast<float>(rows) * pitch;
            landing = {std::clamp(position.x, -kWaitingSpread, kWaitingSpread), 0, finishEdge + kFinishLanding};
        }
        landing.y = GlassBridgeCourse::SurfaceY;
        Vector3 towards{landing.x - position.x, 0, landing.z - position.z};
        const float length = std::sqrt(towards.x * towards.x + towards.z * towards.z);
        towards = length > 1e-3f ? towards * (1 / length) : Vector3::Forward();
        // From 5.5 away the runner first steps 1.5 forward. From 3 away the minimum makes the
        // point its own position, so it never backs away from the landing to gain distance.
        leg.point = landing - towards * std::min(kJumpReach, length);
        leg.arrive = kAtTakeOff;
        return Answer::Go;
    }
    leg.point = landing;
    leg.arrive = kOnPane;
    leg.jump = true;
    // The step before ends within 0.25 of a spot at most 4 from the landing, so the runner is
    // already inside 4.25 and jumps without another step.
    leg.jumpAt = kJumpReach + kAtTakeOff;
    leg.look = stretch < rows;
    return Answer::Go;
}

ModeEntry GlassBridgeMode() {
    ModeEntry mode = EntryFromRow(static_cast<int>(Kavo::Game::GameMode::GlassBridge));
    mode.makeBrain = [] { return std::make_unique<CourseBrain>(std::make_unique<GlassBridgeRoute>()); };
    mode.describeElimination = [](int roundState, int) -> std::string {
        if (roundState == static_cast<int>(Kavo::Game::RoundState::RoundOver)) return "still on the bridge at the end";
        const GlassBridgeManage* manager = GlassBridgeManage::mInstance;
        const Kavo::Game::GameManager* game = Kavo::Game::GameManager::Instance;
        const Kavo::Character::Character* own = game ? game->localCharacter : nullptr;
        if (!manager || !own) return "fell";
        const Vector3 at = own->transform().Position();
        for (const GlassItem* pane : ClientContext::Current()->world.FindAllOfType<GlassItem>()) {
            const Vector3 p = pane->transform().Position();
            // Height is left out of the comparison, so a body already far below the broken pane
            // still matches it.
            if (pane->isBroken() && std::fabs(at.x - p.x) < GlassBridgeCourse::PaneWidth / 2 &&
                std::fabs(at.z - p.z) < manager->glassScale / 2)
                return "fell through the glass";
        }
        return "fell off the bridge";
    };
    return mode;
}

}  // namespace vorrel::bots
