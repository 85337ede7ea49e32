// The character class by name, for headers that only point at it. The class lives in
// Kavo::Character; game code elsewhere names it Kavo::Game::Character.
#pragma once

namespace Kavo::Character {
class Character;
}

namespace Kavo::Game {
using Character = Kavo::Character::Character;
}
