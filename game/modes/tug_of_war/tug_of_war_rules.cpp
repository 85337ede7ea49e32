/*
 * Computes sides, places, points and positions from its arguments alone, with no shared state.
 * SplitTugofWarTeams fixes the order of each vector, which PlaceInLine and then LineOffset turn
 * into standing positions.
 */
#include "game/modes/tug_of_war/tug_of_war_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace Kavo::Game {

namespace {

/// The first place of each side's line, counted from the centre of the pulling line.
constexpr float kLineStart = 11;

int IndexIn(const std::vector<int>& team, int actor) {
    auto found = std::find(team.begin(), team.end(), actor);
    return found == team.end() ? -1 : static_cast<int>(found - team.begin());
}

}  // namespace

int TugofWarTeams::TeamOf(int actor) const {
    if (IndexIn(team1, actor) >= 0) return 1;
    if (IndexIn(team2, actor) >= 0) return 2;
    return 0;
}

// Side 1 counts from its end and side 2 from its start. Actors 9, 7, 5, 2 split into {9, 7} and
// {5, 2}: 7 and 5 get place 0, and 9 gets place 1, x = -12.
int TugofWarTeams::PlaceInLine(int actor) const {
    const int inTeam1 = IndexIn(team1, actor);
    if (inTeam1 >= 0) return static_cast<int>(team1.size()) - 1 - inTeam1;
    return IndexIn(team2, actor);
}

vorrel::Vector3 TugofWarTeams::LineOffset(int actor) const {
    switch (TeamOf(actor)) {
        case 1: return {-kLineStart - static_cast<float>(PlaceInLine(actor)), 0, 0.3f};
        case 2: return {kLineStart + static_cast<float>(PlaceInLine(actor)), 0, -0.3f};
        default: return {};
    }
}

TugofWarTeams SplitTugofWarTeams(std::vector<int> actors) {
    std::sort(actors.begin(), actors.end(), std::greater<>());
    const auto half = static_cast<std::ptrdiff_t>(actors.size() / 2);
    return {{actors.begin(), actors.begin() + half}, {actors.begin() + half, actors.end()}};
}

int TapPoints::ForTap(float itemScale) {
    // From scale 1 upwards, each started quarter costs a point: 1.3 gives ceil(1.2) = 2, so 6
    // points.
    if (itemScale + 2 <= 1) return Hit;
    return Hit - static_cast<int>(std::ceil((itemScale - 1) * 4));
}

float PlatformTargetX(int team1Hp, int team2Hp) {
    return static_cast<float>(int64_t{team1Hp} - team2Hp) * 0.01f;
}

int RopeShare(int mine, int opponent) {
    // Subtracting in 64 bits cannot overflow. Division truncates towards zero, so leads of -9 to 9
    // read 50, while 255 reads 75.
    const int64_t lead = (int64_t{mine} - opponent) / 10;
    return static_cast<int>(std::clamp<int64_t>(lead, -50, 50)) + 50;
}

}  // namespace Kavo::Game
