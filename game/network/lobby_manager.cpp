#include "game/network/lobby_manager.h"

namespace NetworkLobby {

vorrel::ContextStatic<int> LobbyManager::prePlayerCount;

}  // namespace NetworkLobby
