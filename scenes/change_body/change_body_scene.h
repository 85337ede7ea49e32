// The scene "ChangeBodyScene": a waiting room, and far from it a walled arena scattered with
// props of the six shapes a changer can take, so that a changer who stands still among props of
// its own shape looks like one more of them; the finders' attack button on the HUD.
#pragma once

#include <string_view>

#include "engine/core/context.h"
#include "engine/math/vector.h"

namespace Kavo::Scenes {

constexpr const char* kChangeBodyScene = "ChangeBodyScene";

/// Where things are, for tests and bots.
struct ChangeBodyArena {
    /// The prop shapes, in the order of the disguise numbers; props and disguises are named so.
    static constexpr const char* Shapes[6] = {"Crate", "Barrel", "Bush", "Rock", "Lamp", "Chair"};
    /// The walls' inner faces.
    static constexpr float MinX = -15.5f, MaxX = 18.5f, MinZ = 1730, MaxZ = 1762;
    /// Props of each shape scattered about.
    static constexpr int PropsPerShape = 5;

    /// The disguise number of a shape's name, or -1 for a name that is no shape.
    static int ShapeOf(std::string_view name);
};

/// Registers the scene (and the templates it needs); calling it again does nothing new.
void RegisterChangeBodyScene();
/// Lays the scene out in the client being built.
void BuildChangeBodyScene(vorrel::ClientContext& client);

}  // namespace Kavo::Scenes
