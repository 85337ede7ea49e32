// What a person sees on the screen of a mode scene: their own character, the HUD window with
// its panels and buttons, and the camera the view is taken from. Found once per scene and kept
// by weak reference, so a look costs little every frame.
#pragma once

#include "bots/record.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace vorrel {
class Button;
}
namespace Kavo::Character {
class Character;
}
namespace Kavo::Game {
class ModeWindow;
}

namespace vorrel::bots {

/// Whether an object that may be absent is on the screen.
bool IsShown(const Weak<GameObject>& object);

class Screen {
public:
    explicit Screen(ClientContext& client) : client(client) {}

    /// The player's own character, once the scene has made it.
    Kavo::Character::Character* OwnCharacter() const;
    /// The mode's HUD window, or null outside a mode scene.
    Kavo::Game::ModeWindow* Window();

    Button* JumpButton();
    Button* ResultQuitButton();
    /// The result panel the window shows: none yet, the win picture or the fail picture.
    Outcome ResultShown();
    /// The window shows the remaining time (while the round runs).
    bool ClockShown();
    /// The remaining time the clock reads, in seconds; -1 while it shows none.
    int SecondsLeft();
    /// The window shows its panel for a lost connection.
    bool DisconnectShown();

    /// Stick values that walk the character from `from` towards `to`, as the view's camera
    /// turns them (a push away from the camera walks into the screen).
    Vector2 StickTowards(Vector3 from, Vector3 to) const;

private:
    ClientContext& client;
    Weak<Kavo::Game::ModeWindow> window;
    Weak<Button> jumpButton;
    double nextWindowSearch = 0;
};

}  // namespace vorrel::bots
