#include "game/modes/shared/finish_line.h"

#include "engine/physics/collider.h"
#include "game/character/character.h"

namespace Kavo::Game {

void FinishLine::OnTriggerEnter(vorrel::Collider& other) {
    Character* character = other.gameObject().GetInParent<Character>();
    if (!character || !character->IsMine() || character->isPass || !character->netViewProcessor) return;
    // An eliminated player carried over the line by its momentum has not finished.
    if (character->inputProcessor && character->inputProcessor->IsDead()) return;
    character->netViewProcessor->RPC("Rpc_Pass", vorrel::net::RpcTarget::All, character->ID());
}

}  // namespace Kavo::Game
