// What an attacker hits in front of it: a ray or a box cast from its ModelRoot along the model's
// forward direction, every character met, nearest first, the attacker left out. The attack
// buttons of the tag and shoot modes ask this; the shape and the reach are theirs.
#pragma once

#include <vector>

#include "engine/math/vector.h"
#include "engine/physics/layers.h"
#include "game/character/character_fwd.h"

namespace Kavo::Game {

struct FrontProbe {
    enum class Shape { Ray, Box };
    Shape shape = Shape::Ray;
    /// How far in front the probe reaches.
    float reach = 1.5f;
    /// Half the box's size (for a box cast).
    vorrel::Vector3 halfExtents{0.5f, 0.5f, 0.5f};
    /// Where the probe starts, in the ModelRoot's space.
    vorrel::Vector3 offset{0, 1, 0};
    /// The layers it meets; living players by default.
    vorrel::LayerMask layers = vorrel::LayerBit(vorrel::Layers::Player);
};

/// Fills `hits` (cleared first) with the characters the probe meets in front of `attacker`,
/// nearest first, each once; the attacker and a character without a ModelRoot meet nothing.
void FrontHits(const Character& attacker, const FrontProbe& probe, std::vector<Character*>& hits);

}  // namespace Kavo::Game
