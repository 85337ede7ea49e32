// A person playing run chase: tag with a bomb (bots/tag_brain.h). With the bomb they chase the
// nearest player without one and tap attack in reach; without it they run from the carriers.
#pragma once

#include "bots/modes.h"

namespace vorrel::bots {

/// The run chase entry of the mode table (its scene registered).
ModeEntry RunChaseMode();

}  // namespace vorrel::bots
