// One client of the game: its scene objects, clock, routines, scenes, random generator, log,
// services (physics world, input, audio, network client, ...) and the storage of game statics.
// Many contexts live in one process; code reaches the one being stepped through Current().
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"

namespace vorrel {

/// The parts of a frame where services hook their own work (design: the frame).
enum class FrameStage {
    NetworkReceive,  // 2: dispatch what the relay delivered
    Physics,         // 3: fixed physics steps and trigger callbacks
    AfterUpdate,     // 4: after per-frame callbacks, before delayed calls (tweens)
    LateUpdate,      // 4: after late per-frame callbacks (name tags, cameras that follow)
    NetworkSend,     // 5: state streams and flushing
    EndOfFrame,      // 6: before destruction and scene loads
};

/// A service owned by a context, created on first use and destroyed after its scene objects.
class ContextService {
public:
    virtual ~ContextService() = default;
};

class ClientContext {
public:
    explicit ClientContext(std::string name = "client", uint64_t seed = 1);
    ~ClientContext();
    ClientContext(const ClientContext&) = delete;
    ClientContext& operator=(const ClientContext&) = delete;

    /// The context being stepped on this thread, or null.
    static ClientContext* Current();

    /// Runs one frame of `dt` real seconds (design: the frame).
    void Tick(float dt);

    /// Adds work to a stage of every frame; returns an id for RemoveStageHook.
    int AddStageHook(FrameStage stage, std::function<void()> fn);
    void RemoveStageHook(int id);

    /// The service of type T, created on first use with T(ClientContext&).
    template <class T>
    T& Service() {
        if (T* existing = FindService<T>()) return *existing;
        return CreateService<T>();
    }
    /// Makes the service of type T as T(ClientContext&, args...), before anything asks for it.
    /// Throws if it exists already: the arguments would otherwise be silently unused.
    template <class T, class... Args>
    T& CreateService(Args&&... args) {
        if (FindService<T>()) throw std::logic_error("the service exists already");
        auto created = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *created;
        const size_t id = ServiceId<T>();
        if (id >= servicesById.size()) servicesById.resize(id + 1, nullptr);
        servicesById[id] = created.get();
        services.push_back(std::move(created));
        return ref;
    }
    /// Looked up by a number per service type, not by comparing type names: services are
    /// reached many times a frame.
    template <class T>
    T* FindService() const {
        const size_t id = ServiceId<T>();
        return id < servicesById.size() ? static_cast<T*>(servicesById[id]) : nullptr;
    }

    /// Storage of the game statics (see ContextStatic).
    struct StaticSlot {
        virtual ~StaticSlot() = default;
    };
    std::unique_ptr<StaticSlot>& Static(int id);

    /// Reports a failure inside a scene callback: written to the log and always to stderr, counted.
    static void ReportCallbackError(const std::string& what);

    std::string name;
    uint64_t seed;
    Clock clock;
    Log log;
    Random random;
    Scheduler scheduler;
    ObjectWorld world;
    SceneManager scenes;
    /// Failures caught inside callbacks of this client (tests expect none).
    int callbackErrors = 0;

private:
    void RunStage(FrameStage stage);

    struct Hook {
        int id;
        FrameStage stage;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks;
    int nextHookId = 1;
    static size_t AllocateServiceId();
    template <class T>
    static size_t ServiceId() {
        static const size_t id = AllocateServiceId();
        return id;
    }
    /// In order of creation, which is the reverse of the order of destruction.
    std::vector<std::unique_ptr<ContextService>> services;
    std::vector<ContextService*> servicesById;
    std::vector<std::unique_ptr<StaticSlot>> statics;
};

/// Runs a scene callback; an exception it throws is reported as a callback error, not passed on.
template <class F>
void RunGuarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ClientContext::ReportCallbackError(std::string(what) + " failed: " + e.what());
    }
}

/// Makes a context current for a block: `ContextScope s(client); client.Tick(dt);`.
class ContextScope {
public:
    explicit ContextScope(ClientContext& ctx);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ClientContext* previous;
};

}  // namespace vorrel

namespace vorrel {

template <class T>
T* FindOfType(bool includeInactive) {
    return ClientContext::Current()->world.FindOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindAllOfType(bool includeInactive) {
    return ClientContext::Current()->world.FindAllOfType<T>(includeInactive);
}

}  // namespace vorrel
