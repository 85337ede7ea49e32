// The lobby takes a player from the home screen into a room and into the chosen mode's scene.
#pragma once

#include "engine/core/context_static.h"

namespace NetworkLobby {

class LobbyManager {
public:
    /// The player count that the round's waiting step last recorded; 0 when matching starts.
    static vorrel::ContextStatic<int> prePlayerCount;
};

}  // namespace NetworkLobby
