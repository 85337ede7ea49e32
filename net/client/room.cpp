/*
 * Answers queries about the players of a room and passes changes to the NetClient. Property
 * changes made in a room are only sent, whereas the open, visible and player limit setters also
 * change the local field at once. Lookups rely on two parallel arrays that SortPlayers rebuilds
 * together.
 */
#include "net/client/room.h"

#include <algorithm>

#include "engine/log/log.h"
#include "net/client/net_client.h"

namespace vorrel::net {

bool Player::IsMasterClient() const {
    return client && client->InRoom() && client->CurrentRoom()->MasterClientId() == actorNumber;
}

bool Player::SetCustomProperties(const Properties& changes) {
    if (!isLocal) {
        LogError("SetCustomProperties: only the local player's own properties can be set");
        return false;
    }
    if (!client->InRoom()) {
        MergeProperties(properties, changes);
        return true;
    }
    return client->SendPlayerProperties(changes);
}

void Room::SetIsOpen(bool value) {
    if (!client->InRoom()) return;
    isOpen = value;
    // Only the pointer of the changed setting is non-null; it points at this call's parameter and
    // is valid only until the setter returns.
    client->SendRoomFlags(&value, nullptr, nullptr);
}

void Room::SetIsVisible(bool value) {
    if (!client->InRoom()) return;
    isVisible = value;
    client->SendRoomFlags(nullptr, &value, nullptr);
}

void Room::SetMaxPlayers(int value) {
    if (!client->InRoom()) return;
    maxPlayers = value;
    client->SendRoomFlags(nullptr, nullptr, &value);
}

bool Room::SetCustomProperties(const Properties& changes, const Properties& expected) {
    if (!client->InRoom()) {
        LogError("SetCustomProperties: the client is not in a room");
        return false;
    }
    return client->SendRoomProperties(changes, expected);
}

// With actors {1, 3, 7}, looking up 3 gives index 1, while 4 stops at 7, fails the equality test
// and gives null.
Player* Room::GetPlayer(int actorNumber) const {
    Player& local = client->LocalPlayer();
    if (actorNumber != 0 && actorNumber == local.actorNumber) return &local;
    auto it = std::lower_bound(playerActors.begin(), playerActors.end(), actorNumber);
    return it != playerActors.end() && *it == actorNumber ? playerList[static_cast<size_t>(it - playerActors.begin())]
                                                          : nullptr;
}

// Must run after a player is added, removed or renumbered, because playerList holds raw pointers
// and GetPlayer's binary search needs ascending numbers. Local 4 with remotes 2 and 7 starts as 4,
// 2, 7 and ends as 2, 4, 7.
void Room::SortPlayers() {
    playerList.clear();
    playerList.push_back(&client->LocalPlayer());
    for (auto& [actor, player] : remotePlayers) playerList.push_back(player.get());
    std::sort(playerList.begin(), playerList.end(),
              [](const Player* a, const Player* b) { return a->actorNumber < b->actorNumber; });
    playerActors.clear();
    for (const Player* p : playerList) playerActors.push_back(p->actorNumber);
}

}  // namespace vorrel::net
