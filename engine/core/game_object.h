// A scene object: a name, a tag, a physics layer, an active flag, a place in the hierarchy and
// the components that give it behaviour. Objects belong to their client's ObjectWorld.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace vorrel {

class ClientContext;

class GameObject final : public Object {
public:
    GameObject(ClientContext& ctx, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    Transform transform;

    ClientContext& Context() const { return *context; }
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool value);

    /// Adds a component constructed from `args`; `configure`-style set-up can follow before the
    /// first frame. OnCreate runs at once when the object is active and no build is in progress.
    template <class T, class... Args>
    T* Add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    /// Adds a component and sets it up before its OnCreate runs.
    template <class T, class Configure>
    T* AddWith(Configure&& configure) {
        auto component = std::make_unique<T>();
        T* raw = component.get();
        configure(*raw);
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* Get() const {
        for (const auto& c : components)
            if (!c->destroying)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetAll() const {
        std::vector<T*> out;
        for (const auto& c : components)
            if (!c->destroying)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// This object's component or the first in its descendants, depth first.
    template <class T>
    T* GetInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return nullptr;
        if (T* t = Get<T>()) return t;
        for (Transform* child : transform.Children())
            if (T* t = child->Owner().GetInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetAllInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetInParent() const {
        for (const Transform* t = &transform; t; t = t->Parent())
            if (T* found = t->Owner().Get<T>()) return found;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    /// False once every component here has shown that a trigger stay does nothing for it (until
    /// a component is added): a pair that stays inside a trigger is told every physics step.
    bool WantsTriggerStay() const { return wantsTriggerStay; }
    /// Looks again whether any component here still handles trigger stays.
    void RecheckTriggerStay();

    bool KeptAcrossLoads() const { return keptAcrossLoads; }
    bool IsDestroying() const { return destroying; }

private:
    friend class ObjectWorld;
    friend class Transform;
    friend void KeepAcrossLoads(GameObject* object);

    void Attach(std::unique_ptr<Component> component);
    void OnParentChanged();
    void RefreshActive();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy) return;
        for (T* t : GetAll<T>()) out.push_back(t);
        for (Transform* child : transform.Children()) child->Owner().CollectInChildren(out, includeInactive);
    }

    ClientContext* context;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool keptAcrossLoads = false;
    bool destroying = false;
    bool wantsTriggerStay = true;
    std::vector<std::unique_ptr<Component>> components;
};

bool Component::IsActiveAndEnabled() const {
    return enabled && created && !destroying && owner->ActiveInHierarchy();
}

template <class T>
T* Component::Get() const {
    return owner->Get<T>();
}

// Scene-object operations on the current client context.

/// A new, active object at the world origin, optionally under a parent.
GameObject* CreateObject(std::string name, Transform* parent = nullptr);
/// Destroys an object and its children at the end of the frame (or after `delay` seconds).
void Destroy(GameObject* object, float delay = 0);
void Destroy(Component* component);
/// Destroys an object and its children now, in the middle of the frame.
void DestroyImmediate(GameObject* object);
/// Keeps an object (it must be a root) through scene loads.
void KeepAcrossLoads(GameObject* object);
/// The first active object with this name, or null.
GameObject* FindByName(std::string_view name);
GameObject* FindWithTag(std::string_view tag);
std::vector<GameObject*> FindAllWithTag(std::string_view tag);

}  // namespace vorrel
