// A person playing catch hat: tag with hats (bots/tag_brain.h). Without a hat they chase the
// nearest wearer and tap attack in reach; with one they run from the hatless.
#pragma once

#include "bots/modes.h"

namespace vorrel::bots {

/// The catch hat entry of the mode table (its scene registered).
ModeEntry CatchHatMode();

}  // namespace vorrel::bots
