// The navigation of one client: the navigation mesh of its active scene, built from the scene's
// scenery (nav_mesh_sources.h) the first time something asks for it after a load, and kept by
// scene name for the next load of the same scene.
//
//     NavMesh* mesh = CurrentNavigation().ActiveMesh();
//
// A cached mesh serves a later load of its scene only if the scenery and the build settings are
// exactly what it was built from; otherwise it is built anew. Changes to the scenery during a
// load are not seen: scenery stands still. Ask from a frame (an update, a routine), not while a
// scene is being built, when its colliders do not exist yet.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/context.h"
#include "engine/navigation/nav_mesh.h"

namespace vorrel {

class Navigation final : public ContextService {
public:
    explicit Navigation(ClientContext& ctx) : context(ctx) {}

    /// What the next mesh is built with; set it before the scene's first request.
    NavMeshBuildSettings buildSettings;

    /// The mesh of the active scene, or null when its scenery has no walkable floor.
    NavMesh* ActiveMesh();
    /// Builds this client has run; a reload of an unchanged scene runs none.
    int BuildCount() const { return builds; }

private:
    struct CachedMesh {
        NavMeshBuildSettings settings;
        NavMeshGeometry geometry;
        std::unique_ptr<NavMesh> mesh;
    };

    ClientContext& context;
    std::map<std::string, CachedMesh> byScene;
    NavMesh* active = nullptr;
    /// The number of scene loads when the active mesh was chosen.
    std::optional<size_t> chosenAtLoad;
    int builds = 0;
};

/// The navigation of the current client context.
Navigation& CurrentNavigation();

}  // namespace vorrel
