// The arithmetic of the tug of war, apart from any scene: who is on which side and where they
// stand, what a tap is worth, when the points a player earned go to the master and how much one
// batch can hold, where the platform slides and what the score labels read.
#pragma once

#include <vector>

#include "engine/math/vector.h"

namespace Kavo::Game {

/// The two sides of a round, by actor number, each ordered from the highest number down.
struct TugofWarTeams {
    std::vector<int> team1;
    std::vector<int> team2;

    bool Empty() const { return team1.empty() && team2.empty(); }
    /// 1 or 2 for a player on a side, 0 for anybody else.
    int TeamOf(int actor) const;
    /// The player's place in its own side's line, from the centre outwards; -1 when on neither.
    int PlaceInLine(int actor) const;
    /// Where the player stands, relative to the centre of the pulling line: side 1 from x = -11
    /// and side 2 from x = +11 outwards, one unit apart; zero when on neither side.
    vorrel::Vector3 LineOffset(int actor) const;
};

/// The split of the players in the room: sorted from the highest actor number to the lowest,
/// the first half (rounded down) pull for side 1, the others for side 2.
TugofWarTeams SplitTugofWarTeams(std::vector<int> actors);

/// Points of one tap target.
struct TapPoints {
    /// A tap on a target of scale 1.
    static constexpr int Hit = 8;
    /// A target whose ring ran out.
    static constexpr int Miss = 5;
    /// The factor of the last minute of a round.
    static constexpr int LastMinuteFactor = 2;
    /// The last minute starts when this many seconds remain.
    static constexpr int LastMinuteSeconds = 60;
    /// Points a player gathers before they go to the master as one batch.
    static constexpr int SendAtGain = 100;
    static constexpr int SendAtLoss = -50;
    /// The most one batch can hold: just short of a send, and the largest tap or miss on top.
    static constexpr int MostInBatch = SendAtGain - 1 + Hit * LastMinuteFactor;
    static constexpr int LeastInBatch = SendAtLoss + 1 - Miss * LastMinuteFactor;

    /// What a tap is worth on a target whose own horizontal scale is `itemScale`.
    static int ForTap(float itemScale);
    /// Whether the points gathered are sent.
    static bool MakesBatch(int gathered) { return gathered >= SendAtGain || gathered <= SendAtLoss; }
    static bool FitsOneBatch(int point) { return point >= LeastInBatch && point <= MostInBatch; }
};

/// The lead that ends a round early.
constexpr int kTugofWarWinningLead = 500;

/// Where the platform heads along its local x axis for the totals of side 1 and side 2.
float PlatformTargetX(int team1Hp, int team2Hp);
/// The share of the rope a side's label shows, 0 to 100, from its total and the other side's.
int RopeShare(int mine, int opponent);

}  // namespace Kavo::Game
