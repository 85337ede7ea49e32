/*
 * Keeps named parameters in a list and uses up set triggers in the late update. Setters go through
 * Find, which adds a missing entry; getters go through Lookup, which does not. setTriggers counts
 * the entries with triggerSet on. At 0, or during playback, OnLateUpdate leaves the walk, so
 * SetTrigger and StopPlayback have to bring it back.
 */
#include "engine/animation/animator.h"

#include "engine/core/game_object.h"

namespace vorrel {

namespace {

// Walks depth first and leaves out t itself: children A (holding A1) and B give A, A1, B. An
// inactive child hides its whole subtree.
void CollectActive(const Transform& t, std::vector<std::string>& out) {
    for (const Transform* child : t.Children()) {
        if (!child->Owner().ActiveSelf()) continue;
        out.push_back(child->Owner().name);
        CollectActive(*child, out);
    }
}

}  // namespace

Animator::Parameter& Animator::Find(std::string_view name) {
    for (Parameter& p : parameters)
        if (p.name == name) return p;
    // Growing the vector can move its entries, so a reference from Find must not be kept across
    // another Find.
    parameters.push_back({std::string(name)});
    return parameters.back();
}

const Animator::Parameter* Animator::Lookup(std::string_view name) const {
    for (const Parameter& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = Lookup(name);
    return p && p->boolValue;
}

float Animator::GetFloat(std::string_view name) const {
    const Parameter* p = Lookup(name);
    return p ? p->floatValue : 0;
}

int Animator::GetInteger(std::string_view name) const {
    const Parameter* p = Lookup(name);
    return p ? p->intValue : 0;
}

void Animator::SetTrigger(std::string_view name) {
    Parameter& p = Find(name);
    // Adds 1 only if the trigger was off, so setting it twice before it is consumed counts once.
    setTriggers += !p.triggerSet;
    p.triggerSet = true;
    if (!playback) ResumeLateUpdates();
}

void Animator::StopPlayback() {
    playback = false;
    // Triggers set during playback did not resume the walk, so any still waiting need it now.
    if (setTriggers > 0) ResumeLateUpdates();
}

void Animator::ResetTrigger(std::string_view name) {
    Parameter& p = Find(name);
    setTriggers -= p.triggerSet;
    p.triggerSet = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const Parameter* p = Lookup(name);
    return p && p->triggerSet;
}

int Animator::TriggerFiredCount(std::string_view name) const {
    const Parameter* p = Lookup(name);
    return p ? p->fired : 0;
}

void Animator::Rebind() {
    ++bindCount;
    boundModel.clear();
    CollectActive(transform(), boundModel);
}

void Animator::OnLateUpdate() {
    // Nothing to consume: the animator waits for a trigger or the end of playback outside the
    // frame's walk.
    if (playback || setTriggers == 0) return PauseLateUpdates();
    for (Parameter& p : parameters)
        if (p.triggerSet) {
            p.triggerSet = false;
            ++p.fired;
        }
    setTriggers = 0;
}

}  // namespace vorrel
