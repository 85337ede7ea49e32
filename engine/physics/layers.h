// Physics layers: 32 numbered layers, the names the game gives them, and masks of layers.
// A layer's name is written once, in the table of layers.cpp; code uses the constants below.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace vorrel {

/// A set of layers, one bit per layer number.
using LayerMask = uint32_t;

constexpr int kLayerCount = 32;

namespace Layers {
constexpr int Default = 0;
constexpr int TransparentFX = 1;
/// Left out of queries that use the default layer selection.
constexpr int IgnoreRaycast = 2;
constexpr int Water = 4;
constexpr int UI = 5;
/// Living player characters.
constexpr int Player = 10;
/// Dead player characters.
constexpr int PlayerIgnore = 11;
/// Scenery that shots pass through.
constexpr int ShotThrough = 12;
/// Sight blockers besides Default.
constexpr int Wall = 16;
/// More scenery that shots pass through.
constexpr int ShotThroughMore = 18;
/// Pieces of broken things, which touch only the scenery.
constexpr int Debris = 20;
/// Hiding spots of the killers' level, and the spheres that find them.
constexpr int HideSpot = 21;
}  // namespace Layers

constexpr LayerMask LayerBit(int layer) { return layer >= 0 && layer < kLayerCount ? LayerMask{1} << layer : 0; }
constexpr LayerMask kAllLayers = ~LayerMask{0};
/// What a query tests when no mask is given: every layer but IgnoreRaycast.
constexpr LayerMask kDefaultRaycastLayers = ~LayerBit(Layers::IgnoreRaycast);

/// The name of a layer ("Default", "Player", ...), or "" for an unnamed or invalid layer.
std::string_view LayerToName(int layer);
/// The number of a named layer, or -1.
int NameToLayer(std::string_view name);
/// The mask of the named layers; unknown names add nothing.
LayerMask GetLayerMask(std::initializer_list<std::string_view> names);

}  // namespace vorrel
