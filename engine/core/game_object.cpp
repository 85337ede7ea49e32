/*
 * Ties objects to their components, their place in the hierarchy and their client's world. An
 * object counts as active when its own flag is set and its parent is active; RefreshActive works
 * this out, tells the components and passes the change down. The free functions at the end act on
 * the current context when they create or search, so one must be current, while the destroy
 * functions use the object's own context.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/context.h"

namespace vorrel {

// Members are built in declaration order, so transform gets this object before context is set, and
// its constructor must not ask for Context().
GameObject::GameObject(ClientContext& ctx, std::string n) : name(std::move(n)), transform(*this), context(&ctx) {}

// Components are declared last and therefore destroyed first, while the name and transform still
// exist.
GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner comes first because a component reaches its context through it. The component is
    // also in the list before Activate, so callbacks run from there can find it with Get.
    raw->owner = this;
    components.push_back(std::move(component));
    // The new component may handle trigger stays, so an earlier false no longer holds.
    wantsTriggerStay = true;
    context->world.Register(raw);
    if (activeInHierarchy && !destroying) context->world.Activate(raw);
}

void GameObject::RecheckTriggerStay() {
    wantsTriggerStay = std::any_of(components.begin(), components.end(),
                                   [](const std::unique_ptr<Component>& c) { return c->wantsTriggerStay; });
}

void GameObject::SetActive(bool value) {
    if (activeSelf == value) return;
    activeSelf = value;
    RefreshActive();
}

void GameObject::OnParentChanged() { RefreshActive(); }

void GameObject::RefreshActive() {
    Transform* parent = transform.Parent();
    bool now = activeSelf && (!parent || parent->Owner().activeInHierarchy);
    // Descendants depend on this object only through activeInHierarchy, so if it stays the same
    // the walk can end here. Switching on a child of an inactive parent stops at this point.
    if (now == activeInHierarchy) return;
    activeInHierarchy = now;
    // Components may add components while being told, so walk by index.
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->destroying) continue;
        // Disabled components are passed on too; enabled is not looked at here.
        if (now)
            context->world.Activate(c);
        else
            context->world.Deactivate(c);
    }
    auto children = transform.Children();
    for (Transform* child : children) child->Owner().RefreshActive();
}

GameObject* CreateObject(std::string name, Transform* parent) {
    GameObject* object = ClientContext::Current()->world.Create(std::move(name));
    if (parent) object->transform.SetParent(parent, false);
    return object;
}

void Destroy(GameObject* object, float delay) {
    if (!object || !object->IsAlive()) return;
    ClientContext& ctx = object->Context();
    if (delay <= 0) {
        ctx.world.Destroy(object);
        return;
    }
    ctx.scheduler.CallLater(object, "destroy", delay, 0, [object] { object->Context().world.Destroy(object); });
}

void Destroy(Component* component) {
    if (!component || !component->IsAlive()) return;
    component->Context().world.Destroy(component);
}

void DestroyImmediate(GameObject* object) {
    if (object && object->IsAlive()) object->Context().world.DestroyImmediate(object);
}

void KeepAcrossLoads(GameObject* object) {
    if (!object) return;
    // The flag goes on the root of the hierarchy. A child passed in does not get the flag itself.
    object->transform.Root().Owner().keptAcrossLoads = true;
}

GameObject* FindByName(std::string_view name) {
    // Objects being destroyed are skipped, so a replacement with the same name can be found in the
    // same frame. Among duplicates, the first in the world's list wins.
    for (const auto& o : ClientContext::Current()->world.Objects())
        if (!o->IsDestroying() && o->ActiveInHierarchy() && o->name == name) return o.get();
    return nullptr;
}

GameObject* FindWithTag(std::string_view tag) {
    for (const auto& o : ClientContext::Current()->world.Objects())
        if (!o->IsDestroying() && o->ActiveInHierarchy() && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> FindAllWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (const auto& o : ClientContext::Current()->world.Objects())
        if (!o->IsDestroying() && o->ActiveInHierarchy() && o->tag == tag) out.push_back(o.get());
    return out;
}

}  // namespace vorrel
