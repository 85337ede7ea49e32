#include "game/modes/escape/endline9_logic.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/character/character.h"

namespace Kavo::Game {

namespace {
// Only characters come and go through the gate; the gate's own collider, back in the world when
// it shuts, is no visitor.
bool IsCharacter(const vorrel::Collider& collider) { return collider.gameObject().GetInParent<Character>() != nullptr; }
}  // namespace

void Endline9Logic::OnStart() {
    if (wall) wall->SetActive(false);
}

void Endline9Logic::OnTriggerEnter(vorrel::Collider& other) {
    FinishLine::OnTriggerEnter(other);
    if (!IsCharacter(other)) return;
    ++inside;
    if (wall) wall->SetActive(false);
}

void Endline9Logic::OnTriggerExit(vorrel::Collider& other) {
    if (!IsCharacter(other) || inside == 0) return;
    if (--inside == 0 && wall) wall->SetActive(true);
}

}  // namespace Kavo::Game
