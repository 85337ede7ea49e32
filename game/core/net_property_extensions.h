// Typed reads and set-if-changed writes of room and player properties. Every property access of
// the game goes through these helpers. An absent room or player reads as the default and makes a
// write do nothing, so callers may poll before the room exists. A stored value of another type
// than the reader expects (it came from the network) reads as the default and is logged.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "net/client/room.h"
#include "net/core/property_value.h"

namespace Client::Net::Extension {

class NetPropertyExtensions {
public:
    NetPropertyExtensions() = delete;

    using Room = vorrel::net::Room;
    using Player = vorrel::net::Player;

    /// The value under `key` as T; T's default when there is no room or no such key.
    template <class T>
    static T GetRoomProperty(const Room* room, std::string_view key) {
        return room ? Read<T>(room->Property(key), key) : T{};
    }
    /// Sends {key: value} unless the room already holds exactly that value.
    template <class T>
    static void SetRoomProperty(Room* room, std::string_view key, const T& value) {
        if (room && !Holds(room->Property(key), value)) room->SetCustomProperties({{std::string(key), value}});
    }
    static void SetRoomProperty(Room* room, std::string_view key, const char* value) {
        SetRoomProperty(room, key, std::string(value));
    }

    template <class T>
    static T GetPlayerProperty(const Player* player, std::string_view key) {
        return player ? Read<T>(player->Property(key), key) : T{};
    }
    template <class T>
    static void SetPlayerProperty(Player* player, std::string_view key, const T& value) {
        if (player && !Holds(player->Property(key), value)) player->SetCustomProperties({{std::string(key), value}});
    }
    /// Always sends the stored int (0 when missing) plus `amount`.
    static void AddPlayerProperty(Player* player, std::string_view key, int amount) {
        if (player) player->SetCustomProperties({{std::string(key), GetPlayerProperty<int>(player, key) + amount}});
    }

private:
    template <class T>
    static T Read(const vorrel::net::PropertyValue* stored, std::string_view key) {
        return stored ? stored->As<T>(key) : T{};
    }
    /// Whether writing `value` would change nothing. A missing key holds the default of a value
    /// type (so writing 0 there sends nothing) but no text; a value of another type is replaced.
    template <class T>
    static bool Holds(const vorrel::net::PropertyValue* stored, const T& value) {
        if (!stored || stored->IsNull()) {
            if constexpr (std::is_same_v<T, std::string>)
                return false;
            else
                return value == T{};
        }
        return stored->Is<T>() && stored->As<T>() == value;
    }
};

}  // namespace Client::Net::Extension
