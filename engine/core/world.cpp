#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/core/game_object.h"

namespace vorrel {

ObjectWorld::~ObjectWorld() = default;

GameObject* ObjectWorld::Create(std::string name) {
    objects.push_back(std::make_unique<GameObject>(context, std::move(name)));
    return objects.back().get();
}

void ObjectWorld::Destroy(GameObject* object) {
    // An object may be queued twice before the flush; DestroyNow returns early on the second.
    if (object && !object->destroying) destroyQueue.push_back(object);
}

void ObjectWorld::Destroy(Component* component) {
    if (component && !component->destroying) componentDestroyQueue.push_back(component);
}

void ObjectWorld::DestroyImmediate(GameObject* object) {
    if (object && !object->destroying) DestroyNow(object);
}

void ObjectWorld::Register(Component* component) {
    component->frameOrder = nextFrameOrder++;
    components.push_back(component);
}

void ObjectWorld::ListForFrames(Component* c) {
    auto list = [&](std::vector<Component*>& into, bool Component::*wants, bool Component::*listed) {
        if (!(c->*wants) || c->*listed) return;
        c->*listed = true;
        auto at = std::upper_bound(into.begin(), into.end(), c->frameOrder,
                                   [](uint64_t order, const Component* x) { return order < x->frameOrder; });
        const size_t index = static_cast<size_t>(at - into.begin());
        into.insert(at, c);
        // Joining the list being walked: one placed ahead of the walk is visited this frame,
        // as it would have been had it never left.
        if (&into == walk.list) {
            ++walk.count;
            if (index <= walk.index) ++walk.index;
        }
    };
    list(updateList, &Component::wantsUpdate, &Component::listedForUpdate);
    list(lateUpdateList, &Component::wantsLateUpdate, &Component::listedForLateUpdate);
}

void ObjectWorld::Activate(Component* c) {
    if (!c->created) {
        if (buildDepth > 0) {
            if (!c->createQueued) {
                c->createQueued = true;
                pendingCreates.push_back(c);
            }
            return;
        }
        c->created = true;
        RunGuarded("OnCreate", [&] { c->OnCreate(); });
    }
    if (c->destroying || !c->enabled || !c->owner->ActiveInHierarchy() || c->enableDelivered) return;
    c->enableDelivered = true;
    ListForFrames(c);
    RunGuarded("OnEnable", [&] { c->OnEnable(); });
    if (!c->started && !c->startQueued) {
        c->startQueued = true;
        pendingStarts.push_back(c);
    }
}

void ObjectWorld::Deactivate(Component* c) {
    // OnDisable answers only an OnEnable that was delivered, so the two alternate.
    if (c->enableDelivered) {
        c->enableDelivered = false;
        RunGuarded("OnDisable", [&] { c->OnDisable(); });
    }
    // Routines stop with their object, not with a disabled component.
    if (!c->owner->ActiveInHierarchy()) context.scheduler.StopAll(c);
}

void ObjectWorld::EndBuild() {
    // Only the outermost close goes on: from depth 2 the count drops to 1 and returns, from 1 it
    // reaches 0 and creates. An unmatched call at 0 does nothing.
    if (buildDepth == 0 || --buildDepth > 0) return;
    while (!pendingCreates.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingCreates);
        for (Component* c : batch) {
            c->createQueued = false;
            // A component on an inactive object is passed over without OnCreate. Its queue flag is
            // already cleared, so a later Activate can still create it.
            if (!c->destroying && c->owner->ActiveInHierarchy()) Activate(c);
        }
    }
}

void ObjectWorld::RunStarts() {
    if (pendingStarts.empty()) return;
    std::vector<Component*> batch;
    // Swapped out first, so a component activated by an OnStart waits for the next RunStarts.
    batch.swap(pendingStarts);
    for (Component* c : batch) {
        c->startQueued = false;
        // One that went inactive before its first frame is queued again when it comes back.
        if (c->destroying || c->started || !c->IsActiveAndEnabled()) continue;
        c->started = true;
        RunGuarded("OnStart", [&] { c->OnStart(); });
    }
}

// Runs one per-frame callback over a list in creation order, then drops the components that
// turned out to have none or have gone inactive, so later frames do not visit them; they come
// back in their place when enabled again.
template <class Call>
void ObjectWorld::RunPerFrame(std::vector<Component*>& list, bool Component::*wants, bool Component::*listed,
                              const char* what, Call call) {
    // Components and their objects lie all over the heap, and most visits only read two flags:
    // asking for the memory of those a few places ahead hides most of the wait for it.
    constexpr size_t kComponentsAhead = 8, kOwnersAhead = 4;
    walk = {&list, 0, list.size()};
    bool dropped = false;
    for (; walk.index < walk.count; ++walk.index) {
        const size_t i = walk.index;
        if (i + kComponentsAhead < walk.count) __builtin_prefetch(list[i + kComponentsAhead]);
        if (i + kOwnersAhead < walk.count) __builtin_prefetch(&list[i + kOwnersAhead]->owner->activeInHierarchy);
        Component* c = list[i];
        if (!(c->*wants) || !c->enableDelivered) {
            dropped = true;
            continue;
        }
        if (c->started && c->IsActiveAndEnabled()) {
            RunGuarded(what, [&] { call(c); });
            dropped |= !(c->*wants) || !c->enableDelivered;
        }
    }
    walk = {};
    if (!dropped) return;
    std::erase_if(list, [wants, listed](Component* c) {
        if (c->*wants && c->enableDelivered) return false;
        c->*listed = false;
        return true;
    });
}

void ObjectWorld::RunUpdates() {
    RunPerFrame(updateList, &Component::wantsUpdate, &Component::listedForUpdate, "OnUpdate",
                [](Component* c) { c->OnUpdate(); });
}

void ObjectWorld::RunLateUpdates() {
    RunPerFrame(lateUpdateList, &Component::wantsLateUpdate, &Component::listedForLateUpdate, "OnLateUpdate",
                [](Component* c) { c->OnLateUpdate(); });
}

void ObjectWorld::DestroyNow(Component* c) {
    if (c->destroying) return;
    // Set before any callback, so destroying the component again from its own OnDisable or
    // OnDestroy returns at once.
    c->destroying = true;
    if (c->enableDelivered) {
        c->enableDelivered = false;
        RunGuarded("OnDisable", [&] { c->OnDisable(); });
    }
    // A component that never had OnCreate gets no OnDestroy.
    if (c->created) RunGuarded("OnDestroy", [&] { c->OnDestroy(); });
    context.scheduler.DropOwner(c);
    c->MarkDead();
    needsCompact = true;
}

void ObjectWorld::DestroyNow(GameObject* object) {
    if (object->destroying) return;
    object->destroying = true;
    // Children go first so that a parent's OnDestroy still finds its parent alive.
    auto children = object->transform.Children();
    // Walks a copy, since callbacks may change the object's child list.
    for (Transform* child : children) DestroyNow(&child->Owner());
    // The size is read anew each time, so a component added by a callback during the loop is
    // destroyed too.
    for (size_t i = 0; i < object->components.size(); ++i) DestroyNow(object->components[i].get());
    context.scheduler.DropOwner(object);
    object->MarkDead();
    needsCompact = true;
}

void ObjectWorld::FlushDestroyed() {
    // Callbacks may queue further destruction, so this repeats until both queues are empty and
    // only then frees.
    while (!destroyQueue.empty() || !componentDestroyQueue.empty()) {
        std::vector<Component*> componentBatch;
        componentBatch.swap(componentDestroyQueue);
        for (Component* c : componentBatch) DestroyNow(c);
        std::vector<GameObject*> batch;
        batch.swap(destroyQueue);
        for (GameObject* o : batch) DestroyNow(o);
    }
    Compact();
}

void ObjectWorld::DestroyAllButKept() {
    // Collects roots only, as children go with their parent; a child's own keptAcrossLoads
    // therefore has no effect. The search repeats because a callback may create new objects.
    for (;;) {
        std::vector<GameObject*> doomed;
        for (const auto& o : objects)
            if (!o->destroying && !o->transform.Parent() && !o->keptAcrossLoads) doomed.push_back(o.get());
        if (doomed.empty()) break;
        for (GameObject* o : doomed) DestroyNow(o);
    }
    destroyQueue.clear();
    componentDestroyQueue.clear();
    FlushDestroyed();
}

void ObjectWorld::DestroyEverything() {
    for (auto& o : objects) o->keptAcrossLoads = false;
    DestroyAllButKept();
}

void ObjectWorld::Compact() {
    if (!needsCompact) return;
    needsCompact = false;
    auto dead = [](Component* c) { return c == nullptr || c->destroying; };
    std::erase_if(components, dead);
    std::erase_if(updateList, dead);
    std::erase_if(lateUpdateList, dead);
    std::erase_if(pendingStarts, dead);
    std::erase_if(pendingCreates, dead);
    std::erase_if(destroyQueue, [](GameObject* o) { return o->destroying; });
    // Detach destroyed objects from living parents, then free destroyed components and objects.
    for (auto& o : objects) {
        if (!o->destroying) {
            std::erase_if(o->components, [](const auto& c) { return c->destroying; });
            continue;
        }
        Transform* parent = o->transform.Parent();
        if (parent && !parent->Owner().destroying) std::erase(parent->children, &o->transform);
    }
    // Freed last, because the steps above read the destroying flags through raw pointers to these
    // objects and their components.
    std::erase_if(objects, [](const auto& o) { return o->destroying; });
}

}  // namespace vorrel
