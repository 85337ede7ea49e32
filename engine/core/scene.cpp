/*
 * Keeps one process-wide table of scene builders and, per client, carries out a load in two
 * stages. Load only checks and notes the name; PerformPendingLoad later destroys the old objects,
 * runs the builder inside a build and tells the listeners. A second Load before then replaces the
 * first name.
 */
#include "engine/core/scene.h"

#include <map>

#include "engine/core/context.h"
#include "engine/log/log.h"

namespace vorrel {

namespace {
// Built on first use, so a Register call made during static initialisation finds the map
// constructed.
std::map<std::string, SceneBuilder>& Builders() {
    static std::map<std::string, SceneBuilder> builders;
    return builders;
}
}  // namespace

void SceneRegistry::Register(const std::string& name, SceneBuilder builder) { Builders()[name] = std::move(builder); }
bool SceneRegistry::Has(const std::string& name) { return Builders().count(name) != 0; }
const SceneBuilder* SceneRegistry::Find(const std::string& name) {
    auto it = Builders().find(name);
    return it == Builders().end() ? nullptr : &it->second;
}

bool SceneManager::Load(const std::string& name) {
    if (!SceneRegistry::Has(name)) {
        LogError("Scene '" + name + "' couldn't be loaded because it is not registered");
        return false;
    }
    requested = name;
    return true;
}

int SceneManager::AddLoadedListener(std::function<void(const std::string&)> listener) {
    listeners.push_back({nextListenerId, std::move(listener)});
    return nextListenerId++;
}

void SceneManager::RemoveLoadedListener(int id) {
    std::erase_if(listeners, [id](const Listener& l) { return l.id == id; });
}

void SceneManager::PerformPendingLoad() {
    if (requested.empty()) return;
    // Taken out before the builder runs, so a Load made by the builder or a listener stays pending
    // for the next call.
    std::string name = std::move(requested);
    requested.clear();
    const SceneBuilder* builder = SceneRegistry::Find(name);
    if (!builder) return;
    context.world.DestroyAllButKept();
    active = name;
    history.push_back(name);
    context.world.BeginBuild();
    (*builder)(context);
    context.world.EndBuild();
    // Listeners may add or remove listeners while this copy is walked; one removed meanwhile is
    // still called this time.
    auto snapshot = listeners;
    for (const auto& l : snapshot) l.fn(name);
}

}  // namespace vorrel
