/*
 * Connects a component to its client's world and scheduler, both reached through the owning
 * object, so owner must be set before anything is scheduled. Flags record what the component
 * wants, and the world is told only when the component is in a state to act on it. Delayed calls
 * and routines are filed under the component's pointer, which lets them be cancelled together.
 */
#include "engine/core/component.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace vorrel {

Component::~Component() = default;

Transform& Component::transform() const { return owner->transform; }
ClientContext& Component::Context() const { return owner->Context(); }

void Component::Resume(bool& wants) {
    if (wants) return;
    wants = true;
    // Without enableDelivered only the wish is recorded, and the frame lists are left alone.
    if (enableDelivered) Context().world.ListForFrames(this);
}

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    // On an inactive object only the flag changes; GameObject::RefreshActive hands the component
    // to the world once the object becomes active.
    if (!created || destroying || !owner->ActiveInHierarchy()) return;
    if (value)
        Context().world.Activate(this);
    else
        Context().world.Deactivate(this);
}

void Component::BindCall(std::string name, std::function<void()> fn) {
    for (auto& [bound, call] : boundCalls)
        if (bound == name) {
            call = std::move(fn);
            return;
        }
    boundCalls.emplace_back(std::move(name), std::move(fn));
}

void Component::CallLater(std::string_view name, float delay) { CallRepeating(name, delay, 0); }

void Component::CallRepeating(std::string_view name, float delay, float rate) {
    // The name must have been bound before; an unbound one is logged and schedules nothing.
    for (const auto& [bound, call] : boundCalls)
        if (bound == name) {
            Context().scheduler.CallLater(this, std::string(name), delay, rate, call);
            return;
        }
    LogError("no method named " + std::string(name) + " to call later");
}

void Component::CancelCall(std::string_view name) { Context().scheduler.Cancel(this, name); }
void Component::CancelAllCalls() { Context().scheduler.CancelAll(this); }
bool Component::IsCallPending(std::string_view name) const { return Context().scheduler.IsPending(this, name); }

RoutineId Component::StartRoutine(Routine routine) {
    // The enabled flag is not checked, so a disabled component on an active object can still start
    // a routine.
    if (destroying || !owner->ActiveInHierarchy()) {
        LogError("a routine cannot start on an inactive object: " + owner->name);
        return {};
    }
    return Context().scheduler.Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { Context().scheduler.Stop(id); }
void Component::StopAllRoutines() { Context().scheduler.StopAll(this); }

}  // namespace vorrel
