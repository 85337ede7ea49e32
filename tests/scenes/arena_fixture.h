// A few clients in one room of an arena mode (run chase, catch hat, lightning bolt), as in every
// mode's room (mode_room_fixture.h), with what the arena tests add: the markers a client shows, a
// hand that puts a character where a test wants it facing a given way, and taps on the window's
// buttons.
#pragma once

#include <string>

#include "mode_room_fixture.h"

namespace Kavo::Scenes::testing {

class ArenaRoom : public ModeRoom {
public:
    /// Whether client `viewer` shows mode marker `id` on client `owner`'s character.
    bool Marker(int viewer, int owner, int id);
    /// Whether client `viewer` sees client `owner`'s character dead.
    bool Dead(int viewer, int owner);
    bool InRoom(int i) { return Net(i).InRoom(); }

    /// Puts client i's character at `position`, facing `yawDegrees` (0 faces +z).
    void Place(int i, vorrel::Vector3 position, float yawDegrees = 0);
    /// Taps the button `name` of client i's window; false when it could not be pressed.
    bool Tap(int i, const std::string& name);
};

}  // namespace Kavo::Scenes::testing
