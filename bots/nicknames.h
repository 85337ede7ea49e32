// Nicknames for bots, as people pick them: a short made-up name, sometimes with a number.
#pragma once

#include <string>
#include <vector>

#include "engine/core/random.h"

namespace vorrel::bots {

/// A name of two or three syllables, sometimes followed by two digits.
std::string MakeNickname(Random& random);

/// `count` different nicknames.
std::vector<std::string> MakeNicknames(Random& random, int count);

}  // namespace vorrel::bots
