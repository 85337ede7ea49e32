// The end condition of the races: the round is over early once nobody is still racing, that is
// every character of this client is dead or has passed the goal (an empty room too).
#pragma once

namespace Kavo::Game {

bool NobodyStillRacing();

}  // namespace Kavo::Game
