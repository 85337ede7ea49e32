// Every scene object of one client, the lists the frame walks, and the queue of objects to
// destroy at the end of the frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace vorrel {

class ClientContext;

class ObjectWorld {
public:
    explicit ObjectWorld(ClientContext& ctx) : context(ctx) {}
    ~ObjectWorld();

    GameObject* Create(std::string name);
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    /// Destroys an object and its children now: OnDestroy runs at once and finders stop seeing
    /// it; the memory goes at the end of the frame.
    void DestroyImmediate(GameObject* object);

    /// While a build is open (a scene or a template being laid out), OnCreate waits until it
    /// closes, so the builder can set every value first. Builds nest.
    void BeginBuild() { ++buildDepth; }
    void EndBuild();
    bool Building() const { return buildDepth > 0; }

    // Frame steps.
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    /// Destroys what was destroyed during the frame.
    void FlushDestroyed();
    /// Destroys at once every object that is not kept across loads.
    void DestroyAllButKept();
    void DestroyEverything();

    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects; }
    /// Every live component in creation order (destroyed ones read as null until the frame ends).
    const std::vector<Component*>& AllComponents() const { return components; }

    template <class T>
    T* FindOfType(bool includeInactive = false) const {
        for (Component* c : components)
            if (c && (includeInactive || c->IsActiveAndEnabled()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindAllOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components)
            if (c && (includeInactive || c->IsActiveAndEnabled()))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }

    // Used by GameObject and Component.
    void Register(Component* component);
    void Activate(Component* component);
    void Deactivate(Component* component);

private:
    friend class Component;

    template <class Call>
    void RunPerFrame(std::vector<Component*>& list, bool Component::*wants, bool Component::*listed, const char* what,
                     Call call);
    /// Puts a component that has just become active into the per-frame lists it needs, in
    /// creation order.
    void ListForFrames(Component* component);
    void DestroyNow(GameObject* object);
    void DestroyNow(Component* component);
    void Compact();

    ClientContext& context;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Component*> components;
    // The active components that still have per-frame work, in creation order; one that goes
    // inactive leaves at the end of the next walk of the list.
    std::vector<Component*> updateList;
    std::vector<Component*> lateUpdateList;
    uint64_t nextFrameOrder = 0;
    // The per-frame walk in progress, which a component joining its list must not upset.
    struct Walk {
        std::vector<Component*>* list = nullptr;
        size_t index = 0;
        size_t count = 0;
    };
    Walk walk;
    std::vector<Component*> pendingStarts;
    std::vector<Component*> pendingCreates;
    std::vector<GameObject*> destroyQueue;
    std::vector<Component*> componentDestroyQueue;
    int buildDepth = 0;
    bool needsCompact = false;
};

/// The first active component of type T in the current context, or null.
template <class T>
T* FindOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindAllOfType(bool includeInactive = false);

}  // namespace vorrel
