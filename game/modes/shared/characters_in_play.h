// Whether anybody is still in the round: the end condition of the modes whose round ends early
// once every player is out or through.
#pragma once

namespace Kavo::Game {

/// No character of this client's list is both alive and short of the goal (an empty list too).
bool NoCharacterInPlay();

}  // namespace Kavo::Game
