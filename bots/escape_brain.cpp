/*
 * Supplies the escape climb's route and its entry in the mode table. The stretches are worked out
 * once, when the route is built, and CourseBrain then runs them through FixedCourse. RaceOn and
 * Gathering read the live EscapeManage instance, so both answer false while there is none.
 */
#include "bots/escape_brain.h"

#include <algorithm>

#include "bots/bot.h"
#include "game/core/round_state.h"
#include "game/modes/escape/escape_manage.h"
#include "scenes/escape/escape_scene.h"

namespace vorrel::bots {

using Kavo::Game::EscapeManage;
using Kavo::Scenes::EscapeCourse;

namespace {
// Where a climber waits at the wall, and how far from the middle.
constexpr float kBeforeWall = 1.5f;
constexpr float kWaitingSpread = 3;
// Where the finish room is reached: its stretch ends two metres further on.
constexpr float kBeyondFinish = 2;

// Only the start of the first piece is tested, so positions beyond the finish count as on the
// course too.
bool OnCourse(Vector3 position) { return position.z > EscapeCourse::Pieces().front().zMin; }
}  // namespace

EscapeRoute::EscapeRoute() { legs = LegsAlong(EscapeCourse::Pieces(), EscapeCourse::FinishRoomZ - kBeyondFinish); }

bool EscapeRoute::RaceOn(Bot&, Vector3 position) {
    const EscapeManage* manager = EscapeManage::mInstance;
    // A wall that is not there yet is no open wall: the race is on only once it exists and has
    // been switched off.
    return manager && OnCourse(position) && manager->wall && !manager->wall->ActiveSelf();
}

bool EscapeRoute::Gathering(Bot&, Vector3 position, Vector3& target) {
    if (!EscapeManage::mInstance || !OnCourse(position)) return false;
    // Clamping keeps climbers spread out: one standing 1 to the side of the middle stays in that
    // line, one standing 5 to the side comes in to 3.
    target = {std::clamp(position.x, EscapeCourse::CourseX - kWaitingSpread, EscapeCourse::CourseX + kWaitingSpread), 0,
              EscapeCourse::WallZ - kBeforeWall};
    return true;
}

ModeEntry EscapeMode() {
    ModeEntry mode = EntryFromRow(static_cast<int>(Kavo::Game::GameMode::Escape));
    mode.makeBrain = [] { return std::make_unique<CourseBrain>(std::make_unique<EscapeRoute>()); };
    mode.describeElimination = [](int roundState, int) -> std::string {
        return roundState == static_cast<int>(Kavo::Game::RoundState::RoundOver) ? "short of the finish at the end"
                                                                                 : "caught by the magma";
    };
    return mode;
}

}  // namespace vorrel::bots
