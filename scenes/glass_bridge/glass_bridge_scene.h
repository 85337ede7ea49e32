// The scene "GlassBridgeScene": a waiting room, a start platform behind the start box, the bridge
// of eight rows of two panes that the master builds when the round-start countdown begins, and a
// finish platform with the finish line. Everything stands high above a valley floor; the bridge
// runs along +z, and a 1-metre gap before, between and after its rows has to be jumped.
#pragma once

#include "engine/core/context.h"

namespace Kavo::Scenes {

constexpr const char* kGlassBridgeScene = "GlassBridgeScene";
constexpr const char* kGlassBreakClip = "Audio/GlassBreak";

/// Where things are, for tests and bots that want to know the course (the bridge itself is the
/// manager's: GlassBridgeManage's originPos, glassScale and glassDuration).
struct GlassBridgeCourse {
    /// Height of the walking surface of the platforms and the panes.
    static constexpr float SurfaceY = 10.35f;
    /// A pane's width across the bridge and its thickness; along the bridge it is glassScale long.
    static constexpr float PaneWidth = 2;
    static constexpr float PaneThickness = 0.2f;
    /// Half the width of the platforms.
    static constexpr float PlatformHalfWidth = 4;
    static constexpr float StartBoxZ = -17.3f;
    /// The finish line, a little way onto the finish platform.
    static constexpr float FinishLineZ = 19;
};

/// Registers the scene (and the templates it needs); calling it again does nothing new.
void RegisterGlassBridgeScene();
/// Lays the scene out in the client being built.
void BuildGlassBridgeScene(vorrel::ClientContext& client);

}  // namespace Kavo::Scenes
