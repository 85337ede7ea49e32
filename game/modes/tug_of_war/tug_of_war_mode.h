// The network logic of the mode of two teams pulling a rope over a pit: its round's room
// properties, and the master's test of each batch of points a player sends.
#pragma once

#include "game/core/round_network_mode.h"

namespace Kavo::Game {

class TugofWarMode : public RoundNetworkMode<GameMode::TugofWar> {
public:
    static int Team1Hp() { return CurrentRoomProperty<int>::Get(Keys::TugofWarTeam1Hp); }
    static void SetTeam1Hp(int value) { CurrentRoomProperty<int>::Set(Keys::TugofWarTeam1Hp, value); }
    static int Team2Hp() { return CurrentRoomProperty<int>::Get(Keys::TugofWarTeam2Hp); }
    static void SetTeam2Hp(int value) { CurrentRoomProperty<int>::Set(Keys::TugofWarTeam2Hp, value); }
    /// A batch counts only while the round runs, for the sender's own side in the master's
    /// split, and no larger than one batch can be.
    bool AcceptsPointBatch(int team, int point, const vorrel::net::NetMessageInfo& info) override;
};

}  // namespace Kavo::Game
