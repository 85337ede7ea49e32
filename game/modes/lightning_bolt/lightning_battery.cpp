/*
 * Handles one battery through three messages, with Occupy as the state they share. Occupy starts
 * true, so nothing can be picked up until a reset arrives. A touch on the picker's own client
 * sends a request, the master checks it and answers to all, and the delivery then reaches the mode
 * manager, which records the charge.
 */
#include "game/modes/lightning_bolt/lightning_battery.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/character/character.h"
#include "game/modes/lightning_bolt/lightning_bolt_mode_manager.h"
#include "game/modes/shared/characters_in_play.h"
#include "net/client/net_client.h"
#include "net/client/net_view.h"

namespace Kavo::Game {

using vorrel::net::NetMessageInfo;
using vorrel::net::RpcTarget;

namespace {
// A message without a known sender is refused too.
bool FromMaster(const NetMessageInfo& info) { return info.Sender && info.Sender->IsMasterClient(); }
}  // namespace

void LightningBattery::OnCreate() {
    view = Get<vorrel::net::NetView>();
    if (!view) return;
    view->RegisterRpc("RPC_Reset", [this](const NetMessageInfo& info) {
        if (FromMaster(info)) RPC_Reset();
    });
    view->RegisterRpc("RPC_Pick", [this](int id, const NetMessageInfo& info) { RPC_Pick(id, info); });
    view->RegisterRpc("RPC_deliverEnergy", [this](int id, const NetMessageInfo& info) {
        if (FromMaster(info)) RPC_deliverEnergy(id);
    });
}

void LightningBattery::Light() {
    // Receivers drop this message unless the master sent it, so a call on another client lights
    // nothing.
    if (view) view->RPC("RPC_Reset", RpcTarget::All);
}

void LightningBattery::RPC_Reset() {
    Occupy = false;
    if (Model) Model->SetActive(true);
}

void LightningBattery::RPC_Pick(int id, const NetMessageInfo& info) {
    LightningBoltModeManager* manager = LightningBoltModeManager::Instance;
    // Occupy is what settles a race: of two requests for one battery, the second finds it set and
    // ends here.
    if (!vorrel::net::Net().IsMasterClient() || Occupy || !manager || !view) return;
    // Only a player for itself, alive and without a charge.
    const Character* picker = FindCharacter(id);
    // Comparing the sender with `id` keeps a client from asking in another player's name; the
    // ledger keeps a holder from taking a second charge.
    if (info.SenderActor != id || !picker || IsOut(*picker) || manager->Charges().Holds(id)) return;
    // Set before the message goes out, so the battery is taken whenever the delivery comes back.
    Occupy = true;
    view->RPC("RPC_deliverEnergy", RpcTarget::All, id);
}

void LightningBattery::RPC_deliverEnergy(int id) {
    // Clients other than the master learn here that the battery is taken, which stops their own
    // touches from asking for it.
    Occupy = true;
    if (Model) Model->SetActive(false);
    if (LightningBoltModeManager* manager = LightningBoltModeManager::Instance) manager->ChargeDelivered(id);
}

void LightningBattery::OnTriggerEnter(vorrel::Collider& other) {
    LightningBoltModeManager* manager = LightningBoltModeManager::Instance;
    if (Occupy || !manager || manager->IOwnLightning || !view || !other.gameObject().CompareTag("Player")) return;
    Character* character = other.gameObject().GetInParent<Character>();
    // Other players' characters touch the battery on this client as well; their own clients do the
    // asking.
    if (!character || !character->IsMine()) return;
    // Gone from this screen at once; the master decides who gets it.
    if (Model) Model->SetActive(false);
    view->RPC("RPC_Pick", RpcTarget::MasterClient, character->ID());
}

}  // namespace Kavo::Game
