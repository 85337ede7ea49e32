// Scenes by name. A scene is a builder function registered once per process; loading one on a
// client happens at the end of its frame and destroys every object not kept across loads.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vorrel {

class ClientContext;

using SceneBuilder = std::function<void(ClientContext&)>;

class SceneRegistry {
public:
    static void Register(const std::string& name, SceneBuilder builder);
    static bool Has(const std::string& name);
    static const SceneBuilder* Find(const std::string& name);
};

class SceneManager {
public:
    explicit SceneManager(ClientContext& ctx) : context(ctx) {}

    /// Asks for a load at the end of this frame; false (and a log line) for an unknown scene.
    bool Load(const std::string& name);
    const std::string& ActiveScene() const { return active; }
    bool LoadPending() const { return !requested.empty(); }
    /// Every scene this client loaded, in order.
    const std::vector<std::string>& History() const { return history; }

    /// Called after each load, with the new scene's objects built.
    int AddLoadedListener(std::function<void(const std::string&)> listener);
    void RemoveLoadedListener(int id);

    /// Performs a requested load; step 6 of a frame.
    void PerformPendingLoad();

private:
    ClientContext& context;
    std::string active;
    std::string requested;
    std::vector<std::string> history;
    struct Listener {
        int id;
        std::function<void(const std::string&)> fn;
    };
    std::vector<Listener> listeners;
    int nextListenerId = 1;
};

}  // namespace vorrel
