// The client's view of the room it is in and of the players in it. Both are kept up to date by
// what the relay delivers; writes go to the relay, and the local tables change when the relay
// reports the change back (to every client at once, the writer included, in one order).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/core/property_value.h"

namespace vorrel::net {

class NetClient;

class Player {
public:
    int ActorNumber() const { return actorNumber; }
    const std::string& NickName() const { return nickName; }
    /// The relay's name for the player's connection, unique on that relay.
    const std::string& UserId() const { return userId; }
    bool IsLocal() const { return isLocal; }
    bool IsMasterClient() const;
    /// The player left as an inactive player and may still be listed for a while.
    bool IsInactive() const { return inactive; }
    const Properties& CustomProperties() const { return properties; }
    /// The value under `key`, or null.
    const PropertyValue* Property(std::string_view key) const { return FindProperty(properties, key); }

    /// Sends changes of this player's table (a null value removes the key). Only the local
    /// player's own table can be written; outside a room the change is kept locally and sent
    /// on joining. Returns false when refused.
    bool SetCustomProperties(const Properties& changes);

private:
    friend class NetClient;
    friend class Room;
    NetClient* client = nullptr;
    int actorNumber = 0;
    std::string nickName;
    std::string userId;
    bool isLocal = false;
    bool inactive = false;
    Properties properties;
    uint32_t lastStreamTick = 0;
};

class Room {
public:
    const std::string& Name() const { return name; }
    /// Players listed in the room, inactive ones included.
    int PlayerCount() const { return static_cast<int>(playerList.size()); }
    /// 0: no limit.
    int MaxPlayers() const { return maxPlayers; }
    bool IsOpen() const { return isOpen; }
    bool IsVisible() const { return isVisible; }
    /// Set locally at once and sent to the relay, which tells everyone.
    void SetIsOpen(bool value);
    void SetIsVisible(bool value);
    void SetMaxPlayers(int value);

    const Properties& CustomProperties() const { return properties; }
    const PropertyValue* Property(std::string_view key) const { return FindProperty(properties, key); }
    /// The keys matchmaking filters on.
    const std::vector<std::string>& PropertiesListedInLobby() const { return listedKeys; }
    /// Sends changes (a null value removes the key). With `expected`, the relay applies them only
    /// while those entries hold those values. The local table changes when the relay reports back.
    bool SetCustomProperties(const Properties& changes, const Properties& expected = {});

    int MasterClientId() const { return masterActor; }
    Player* GetPlayer(int actorNumber) const;
    /// Every listed player, by actor number.
    const std::vector<Player*>& Players() const { return playerList; }

private:
    friend class NetClient;
    void SortPlayers();

    NetClient* client = nullptr;
    std::string name;
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    Properties properties;
    std::vector<std::string> listedKeys;
    int masterActor = 0;
    std::map<int, std::unique_ptr<Player>> remotePlayers;
    std::vector<Player*> playerList;
    // The actor numbers of playerList, side by side: finding a sender searches these few
    // bytes rather than reading a scattered player at every step.
    std::vector<int> playerActors;
};

}  // namespace vorrel::net
