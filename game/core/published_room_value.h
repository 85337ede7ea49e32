// An int room property this client writes and reads back, such as the master's round state and
// countdowns or a team's total. Until the relay has brought back every write, a read gives the
// value last written instead of the room's older copy: a step that runs again before the echo
// writes nothing new, and additions made between a write and its echo build on each other.
#pragma once

#include "game/core/net_property_extensions.h"
#include "net/client/room.h"
#include "net/core/property_value.h"

namespace Kavo::Game {

class PublishedRoomValue {
public:
    explicit PublishedRoomValue(const char* key) : key(key) {}

    const char* Key() const { return key; }
    /// The value as this client last wrote it while a write is on its way; the room's otherwise.
    int Read(const vorrel::net::Room* room) const {
        return unanswered > 0 ? sent
                              : Client::Net::Extension::NetPropertyExtensions::GetRoomProperty<int>(room, key);
    }
    /// Adds `value` to `batch` unless a read gives it already; the caller sends the batch.
    void Stage(vorrel::net::Properties& batch, const vorrel::net::Room* room, int value) {
        if (Read(room) == value) return;
        batch[key] = value;
        sent = value;
        ++unanswered;
    }
    /// The relay reported changed room entries; one of them may be the echo of a write.
    void Heard(const vorrel::net::Properties& changed) {
        if (unanswered > 0 && vorrel::net::FindProperty(changed, key)) --unanswered;
    }
    /// Forgets the writes still on their way: a new master starts from the room's values.
    void Forget() { unanswered = 0; }

private:
    const char* key;
    int sent = 0;
    /// Writes sent and not yet brought back.
    int unanswered = 0;
};

/// Sends what was staged as one message, so every client reads the values together.
inline void SendStaged(vorrel::net::Room* room, const vorrel::net::Properties& batch) {
    if (room && !batch.empty()) room->SetCustomProperties(batch);
}

}  // namespace Kavo::Game
