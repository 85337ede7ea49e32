// How many hats a round of catch hat keeps in play, and how many the master hands out to get
// back there.
#pragma once

namespace Kavo::Game {

/// The hats a round of `players` keeps among the living: one for up to four players, a quarter
/// of them above that, at most four.
int HatCount(int players);
/// Hats to hand out when `wearers` living players wear one.
int HatsToHandOut(int hatCount, int wearers);

}  // namespace Kavo::Game
