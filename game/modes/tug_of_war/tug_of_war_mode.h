// The network logic of the mode of two teams pulling a rope over a pit: its round's room
// properties, the sides the master split the room into, and the master's test of each batch of
// points a player sends.
#pragma once

#include <vector>

#include "game/core/round_network_mode.h"
#include "game/modes/tug_of_war/tug_of_war_rules.h"

namespace Kavo::Game {

class TugofWarMode : public RoundNetworkMode<GameMode::TugofWar> {
public:
    /// int arrays: the actor numbers of each side, written once by the master as the players
    /// enter the arena, so every client places everybody alike.
    static constexpr const char* Team1ActorsKey = "u1";
    static constexpr const char* Team2ActorsKey = "v1";

    static int Team1Hp() { return CurrentRoomProperty<int>::Get(Keys::TugofWarTeam1Hp); }
    static void SetTeam1Hp(int value) { CurrentRoomProperty<int>::Set(Keys::TugofWarTeam1Hp, value); }
    static int Team2Hp() { return CurrentRoomProperty<int>::Get(Keys::TugofWarTeam2Hp); }
    static void SetTeam2Hp(int value) { CurrentRoomProperty<int>::Set(Keys::TugofWarTeam2Hp, value); }
    /// The published split; empty until the master has written it.
    static TugofWarTeams Teams();
    /// Writes both sides in one message.
    static void PublishTeams(const TugofWarTeams& teams);

    /// A batch counts only while the round runs, for the sender's own side, and no larger than
    /// one batch can be.
    bool AcceptsPointBatch(int team, int point, const vorrel::net::NetMessageInfo& info) override;
};

}  // namespace Kavo::Game
