/*
 * Picks the navigation mesh once per scene load and hands out the same pointer until the load
 * count changes.
 */
#include "engine/navigation/navigation.h"

#include "engine/navigation/nav_mesh_sources.h"

namespace vorrel {

NavMesh* Navigation::ActiveMesh() {
    const size_t loads = context.scenes.History().size();
    if (chosenAtLoad == loads) return active;
    chosenAtLoad = loads;
    NavMeshGeometry geometry = CollectNavMeshGeometry(context.world);
    CachedMesh& cached = byScene[context.scenes.ActiveScene()];
    // A new entry has empty geometry and a null mesh, so an empty scene with default settings
    // yields null without a build.
    if (cached.geometry != geometry || cached.settings != buildSettings) {
        cached.mesh = NavMesh::Build(geometry, buildSettings);
        cached.geometry = std::move(geometry);
        cached.settings = buildSettings;
        ++builds;
    }
    active = cached.mesh.get();
    return active;
}

Navigation& CurrentNavigation() { return ClientContext::Current()->Service<Navigation>(); }

}  // namespace vorrel
