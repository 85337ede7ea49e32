/*
 * Turns trigger contacts into a list without duplicates, and raises an event only when an object
 * joins or leaves that list.
 */
#include "game/modes/hide_and_seek/killer_radar.h"

#include <algorithm>

#include "engine/physics/collider.h"

namespace Kavo::Game {

void KillerRadar::OnCreate() {
    if (auto* sphere = Get<vorrel::SphereCollider>()) sphere->SetRadius(Rad);
}

void KillerRadar::ReOrder() {
    // The sort below dereferences every entry, so destroyed objects have to go first.
    std::erase_if(Targets, [](const vorrel::Weak<vorrel::GameObject>& target) { return !target; });
    const vorrel::Vector3 centre = transform().Position();
    std::sort(Targets.begin(), Targets.end(), [&](const auto& a, const auto& b) {
        return (a->transform.Position() - centre).SqrLength() < (b->transform.Position() - centre).SqrLength();
    });
}

void KillerRadar::OnTriggerEnter(vorrel::Collider& other) {
    vorrel::GameObject& object = other.gameObject();
    if (!Tracks(object)) return;
    // A repeated contact of a listed object, say through a second collider, raises nothing.
    if (std::find(Targets.begin(), Targets.end(), &object) != Targets.end()) return;
    Targets.emplace_back(&object);
    ObjectEnter(&object.transform);
}

void KillerRadar::OnTriggerExit(vorrel::Collider& other) {
    vorrel::GameObject& object = other.gameObject();
    if (!Tracks(object)) return;
    const auto found = std::find(Targets.begin(), Targets.end(), &object);
    if (found == Targets.end()) return;
    // Erased before the event, so subscribers already find the list without it.
    Targets.erase(found);
    ObjectExit(&object.transform);
}

}  // namespace Kavo::Game
