/*
 * Translates between layer numbers, names and masks by means of one table built at compile time,
 * which both lookups read.
 */
#include "engine/physics/layers.h"

#include <array>

namespace vorrel {

namespace {
// The one table of layer names. The game extends it here when it gives a layer a name.
constexpr std::array<std::string_view, kLayerCount> kLayerNames = [] {
    // Slots that get no name stay empty, which marks the layer as unnamed.
    std::array<std::string_view, kLayerCount> names{};
    names[Layers::Default] = "Default";
    names[Layers::TransparentFX] = "TransparentFX";
    names[Layers::IgnoreRaycast] = "Ignore Raycast";
    names[Layers::Water] = "Water";
    names[Layers::UI] = "UI";
    names[Layers::Player] = "Player";
    names[Layers::PlayerIgnore] = "PlayerIgnore";
    names[Layers::ShotThrough] = "ShotThrough";
    names[Layers::Wall] = "Wall";
    names[Layers::ShotThroughMore] = "ShotThroughMore";
    names[Layers::Debris] = "Debris";
    names[Layers::HideSpot] = "HideSpot";
    return names;
}();
}  // namespace

std::string_view LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return kLayerNames[static_cast<size_t>(layer)];
}

int NameToLayer(std::string_view name) {
    // Without this, an empty name would match the first unnamed slot, layer 3.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (kLayerNames[static_cast<size_t>(i)] == name) return i;
    return -1;
}

LayerMask GetLayerMask(std::initializer_list<std::string_view> names) {
    LayerMask mask = 0;
    // An unknown name gives -1, for which LayerBit is 0. "Water" and "UI" are layers 4 and 5, so
    // together they give 16 + 32 = 48.
    for (std::string_view name : names) mask |= LayerBit(NameToLayer(name));
    return mask;
}

}  // namespace vorrel
