// A piece of behaviour attached to a scene object, called by the frame at fixed points.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/time/routine.h"

namespace vorrel {

class ClientContext;
class Collider;
class GameObject;
class Transform;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;
    ClientContext& Context() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    /// Created, enabled, and its object active with all its parents.
    inline bool IsActiveAndEnabled() const;

    template <class T>
    T* Get() const;

    // Callbacks, in the order a component meets them.
    /// Once, when the component exists on an active object (after a template or scene is built).
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    /// Once, in the first frame in which the component is active, before its first OnUpdate.
    virtual void OnStart() {}
    virtual void OnUpdate() { wantsUpdate = false; }
    virtual void OnLateUpdate() { wantsLateUpdate = false; }
    virtual void OnDisable() {}
    /// Once, when the component or its object is destroyed (only if OnCreate ran).
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) { wantsTriggerEnter = false; }
    virtual void OnTriggerStay(Collider&) { wantsTriggerStay = false; }
    virtual void OnTriggerExit(Collider&) { wantsTriggerExit = false; }
    virtual void OnCollisionEnter(Collider&) { wantsCollisionEnter = false; }
    virtual void OnCollisionExit(Collider&) { wantsCollisionExit = false; }

    // Delayed calls by name. A call runs on scaled time, also while the component is disabled,
    // and is dropped when the component is destroyed.
    /// Makes a method callable by name: BindCall("CheckDetect", [this] { CheckDetect(); }).
    void BindCall(std::string name, std::function<void()> fn);
    void CallLater(std::string_view name, float delay);
    void CallRepeating(std::string_view name, float delay, float rate);
    void CancelCall(std::string_view name);
    void CancelAllCalls();
    bool IsCallPending(std::string_view name) const;

    // Waiting routines. They stop when the component is destroyed or its object is deactivated.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

protected:
    Component() = default;
    /// Takes the component out of the frame's OnUpdate walk while it has nothing to do, until
    /// ResumeUpdates(); it comes back in its place, as if it had never left. The same for
    /// OnLateUpdate.
    void PauseUpdates() { wantsUpdate = false; }
    void ResumeUpdates() { Resume(wantsUpdate); }
    void PauseLateUpdates() { wantsLateUpdate = false; }
    void ResumeLateUpdates() { Resume(wantsLateUpdate); }

private:
    friend class GameObject;
    friend class ObjectWorld;
    friend class PhysicsWorld;

    void Resume(bool& wants);

    GameObject* owner = nullptr;
    bool enabled = true;
    bool created = false;
    bool started = false;
    bool enableDelivered = false;
    bool destroying = false;
    bool createQueued = false;
    bool startQueued = false;
    // Cleared the first time the base callback runs, which drops the component from that list.
    bool wantsUpdate = true;
    bool wantsLateUpdate = true;
    bool wantsTriggerStay = true;
    // Cleared the same way: the physics world stops calling a contact callback that does nothing.
    bool wantsTriggerEnter = true;
    bool wantsTriggerExit = true;
    bool wantsCollisionEnter = true;
    bool wantsCollisionExit = true;
    // In the per-frame lists now, and its place in them.
    bool listedForUpdate = false;
    bool listedForLateUpdate = false;
    uint64_t frameOrder = 0;
    std::vector<std::pair<std::string, std::function<void()>>> boundCalls;
};

}  // namespace vorrel
