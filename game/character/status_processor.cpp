/*
 * Applies status changes to this client's copy of a character. Each remote call enters through a
 * handler that checks the sender and then runs the matching RPC_ method; those methods check no
 * sender themselves, so a direct call bypasses the rule and acts on this client alone. Results go
 * to the character's flags, markers and models, or on to the current mode's link.
 */
#include "game/character/status_processor.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/resources/resources.h"
#include "game/character/character.h"
#include "game/character/character_mode_link.h"
#include "net/client/net_view.h"
#include "net/client/room.h"

namespace Kavo::Game {

using vorrel::net::IntArray;
using vorrel::net::NetMessageInfo;

void StatusProcessor::OnCreate() { RegisterRemoteCalls(); }

void StatusProcessor::RegisterRemoteCalls() {
    // Without a network view no handler is registered, and the component serves local calls only.
    auto* view = Get<vorrel::net::NetView>();
    if (!view) return;
    // Death and the markers are sent by whoever the mode lets decide them (its link checks the
    // sender). A disguise is sent by the changer on its own character; the colours and the team
    // split by the master on its own character.
    view->RegisterRpc("RPC_PlayerDead", [this](const NetMessageInfo& info) {
        // The link is fetched when the call arrives, not at registration, so the rules of the mode
        // then running decide.
        if (CharacterModeLink::Current().MaySendPlayerDead(*character, info)) RPC_PlayerDead();
    });
    view->RegisterRpc("RPC_EffectSwitch", [this](int Id, bool Switch, const NetMessageInfo& info) {
        if (CharacterModeLink::Current().MaySwitchEffect(*character, info)) RPC_EffectSwitch(Id, Switch);
    });
    view->RegisterRpc("RPC_ChangeBody", [this](int k, const NetMessageInfo& info) {
        if (character->SentByOwner(info, "RPC_ChangeBody")) RPC_ChangeBody(k);
    });
    view->RegisterRpc("RPC_AssignColor", [this](IntArray red, IntArray blue, IntArray green, IntArray yellow,
                                                const NetMessageInfo& info) {
        if (SentByMaster(info, "RPC_AssignColor")) RPC_AssignColor(red, blue, green, yellow);
    });
    view->RegisterRpc("RPC_SetColor", [this](int color, const NetMessageInfo& info) {
        if (SentByMaster(info, "RPC_SetColor")) RPC_SetColor(color);
    });
    view->RegisterRpc("RPC_ChangeColor", [this](int ColorName, const NetMessageInfo& info) {
        if (SentByMaster(info, "RPC_ChangeColor")) RPC_ChangeColor(ColorName);
    });
    view->RegisterRpc("RPC_Grouping", [this](IntArray team1, IntArray team2, const NetMessageInfo& info) {
        if (SentByMaster(info, "RPC_Grouping")) RPC_Grouping(team1, team2);
    });
}

bool StatusProcessor::SentByMaster(const NetMessageInfo& info, const char* call) const {
    // Both must hold: the master sending on another player's character fails the first check, and
    // an ordinary player sending on its own fails the second.
    return character->SentByOwner(info, call) && character->SentByMasterClient(info, call);
}

void StatusProcessor::EquipSkin(const std::string& Path) {
    vorrel::ObjectTemplate skin = vorrel::Resources::LoadTemplate("Prefabs/PlayerSkin/" + Path);
    // Checked before the animator is touched, so an unknown skin cannot leave it switched off.
    if (!skin || !character->SkinRoot) return;
    vorrel::Animator* animator = character->animator.Get();
    if (animator) {
        // The animator is taken out of action while the model is attached; the steps after
        // Instantiate undo these three in reverse order.
        animator->gameObject().SetActive(false);
        animator->SetEnabled(false);
        animator->StartPlayback();
    }
    skin.Instantiate(character->SkinRoot);
    if (animator) {
        // Leaving playback as well, so that triggers such as "Punch" run again.
        animator->StopPlayback();
        animator->SetEnabled(true);
        animator->gameObject().SetActive(true);
    }
}

void StatusProcessor::SwitchFlashLight(bool Target) {
    if (character->FlashLight) character->FlashLight->SetActive(Target);
}

// Only raises the flag; the state becomes Dead when ControlProcessor next reads it. A repeated
// call changes nothing.
void StatusProcessor::RPC_PlayerDead() { character->inputProcessor->SetIsDead(true); }

void StatusProcessor::RPC_EffectSwitch(int Id, bool Switch) {
    // With three markers, ids 0 to 2 pass while -1 and 3 are ignored. The negative test comes
    // first because the cast to size_t would turn -1 into a huge index.
    if (Id < 0 || Id >= static_cast<int>(character->gameEffect.size())) return;
    if (const auto& marker = character->gameEffect[static_cast<size_t>(Id)]) marker->SetActive(Switch);
}

void StatusProcessor::RPC_AssignColor(const IntArray& red, const IntArray& blue, const IntArray& green,
                                      const IntArray& yellow) {
    // The link takes vectors, so each network array is copied element by element, keeping the
    // order red, blue, green, yellow.
    CharacterModeLink::Current().RPC_AssignColor({red.begin(), red.end()}, {blue.begin(), blue.end()},
                                                 {green.begin(), green.end()}, {yellow.begin(), yellow.end()});
}

void StatusProcessor::RPC_SetColor(int color) {
    CharacterModeLink::Current().RPC_SetColor(color);
}

void StatusProcessor::RPC_ChangeColor(int ColorName) {
    CharacterModeLink::Current().RPC_ChangeColor(ColorName);
}

void StatusProcessor::RPC_ChangeBody(int k) {
    vorrel::Transform* skinRoot = character->SkinRoot;
    vorrel::ObjectTemplate disguise = CharacterModeLink::Current().BodyTemplate(k);
    // Tested before anything is hidden, so a body number the mode has no template for leaves the
    // current look in place.
    if (!skinRoot || !disguise) return;
    // Must come before Instantiate: under an empty skin root, child 0 would otherwise be the new
    // disguise, and it would be hidden.
    if (skinRoot->ChildCount() > 0) skinRoot->Child(0)->Owner().SetActive(false);
    vorrel::GameObject* body = disguise.Instantiate(skinRoot);
    if (!body) return;
    if (auto* box = body->GetInChildren<vorrel::BoxCollider>(true)) {
        // Others bump into the disguise; its owner walks inside it.
        const bool own = character->IsMine();
        // On the owner's client the box is off; on the others it is on and solid, not a trigger.
        box->SetEnabled(!own);
        if (!own) box->SetIsTrigger(false);
    }
}

void StatusProcessor::RPC_Grouping(const IntArray& team1, const IntArray& team2) {
    // A player who left after the split has no character here; that number is skipped.
    auto assign = [](const IntArray& actors, int team) {
        for (int actor : actors) {
            const auto& all = *Character::Characters;
            auto found = std::find_if(all.begin(), all.end(), [actor](Character* c) { return c->ID() == actor; });
            if (found != all.end()) (*found)->team = team;
        }
    };
    // Team 2 is assigned second, so a number in both lists ends in team 2. Characters in neither
    // list keep their team.
    assign(team1, 1);
    assign(team2, 2);
    // Runs last because the mode may count on the teams being final.
    CharacterModeLink::Current().EndGrouping();
}

}  // namespace Kavo::Game
