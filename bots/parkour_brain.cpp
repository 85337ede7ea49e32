/*
 * Supplies the parkour course to the general CourseBrain: the legs to run, whether the race is on
 * and where to gather before it. Both questions are answered from the mode manager's scene objects
 * and the player's position, with the start of the first course piece dividing the waiting room
 * from the course.
 */
#include "bots/parkour_brain.h"

#include <algorithm>

#include "bots/bot.h"
#include "game/core/round_state.h"
#include "game/modes/parkour/parkour_mode_manager.h"
#include "scenes/parkour/parkour_scene.h"

namespace vorrel::bots {

using Kavo::Game::ParkourModeManager;
using Kavo::Scenes::ParkourCourse;

namespace {
// Where a runner waits behind the start line, and how far from the middle.
constexpr float kBehindStartLine = 1.5f;
constexpr float kWaitingSpread = 9;

bool OnCourse(Vector3 position) { return position.z > ParkourCourse::Pieces().front().zMin; }
}  // namespace

ParkourRoute::ParkourRoute() { legs = LegsAlong(ParkourCourse::Pieces(), ParkourCourse::FinishLineZ); }

// The race is on once the start line object is switched off. A missing manager or line counts as
// not started, and so does a player still in the waiting room.
bool ParkourRoute::RaceOn(Bot&, Vector3 position) {
    const ParkourModeManager* manager = ParkourModeManager::Instance;
    return manager && OnCourse(position) && manager->startLine && !manager->startLine->ActiveSelf();
}

// Sets `target` just when it returns true. On the course the player keeps their own x within the
// spread, so 12 becomes 9 and -3 stays, which spares a crowd from heading for one point.
bool ParkourRoute::Gathering(Bot&, Vector3 position, Vector3& target) {
    const ParkourModeManager* manager = ParkourModeManager::Instance;
    if (!manager) return false;
    if (OnCourse(position)) {
        target = {std::clamp(position.x, -kWaitingSpread, kWaitingSpread), 0, ParkourCourse::StartLineZ - kBehindStartLine};
        return true;
    }
    // In the waiting room: into the nearer entry zone, once there is one.
    if (!manager->enterToArenaPoint || !manager->enterToArenaPoint->ActiveInHierarchy()) return false;
    target = {position.x < 0 ? -ParkourCourse::EntryZoneX : ParkourCourse::EntryZoneX, 0, ParkourCourse::EntryZoneZ};
    return true;
}

ModeEntry ParkourMode() {
    ModeEntry mode = EntryFromRow(static_cast<int>(Kavo::Game::GameMode::Parkour));
    mode.makeBrain = [] { return std::make_unique<CourseBrain>(std::make_unique<ParkourRoute>()); };
    // Dying once the round is over means the finish wasn't reached in time; at any other moment it
    // is put down to a fall.
    mode.describeElimination = [](int roundState, int) -> std::string {
        return roundState == static_cast<int>(Kavo::Game::RoundState::RoundOver) ? "short of the finish at the end" : "fell";
    };
    return mode;
}

}  // namespace vorrel::bots
