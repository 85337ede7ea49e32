#include "game/character/status_processor.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/resources/resources.h"
#include "game/character/character.h"
#include "game/character/mode_links.h"
#include "net/client/net_view.h"
#include "net/client/room.h"

namespace Kavo::Game {

using vorrel::net::IntArray;
using vorrel::net::NetMessageInfo;

void StatusProcessor::OnCreate() { RegisterRemoteCalls(); }

void StatusProcessor::RegisterRemoteCalls() {
    auto* view = Get<vorrel::net::NetView>();
    if (!view) return;
    // Death and the markers are sent by whoever decides them (the killer's owner, a catcher, the
    // bomb's carrier, the master), so any sender is taken. A disguise is sent by the changer on its
    // own character; the colours and the team split by the master on its own character.
    view->RegisterRpc("RPC_PlayerDead", this, &StatusProcessor::RPC_PlayerDead);
    view->RegisterRpc("RPC_EffectSwitch", this, &StatusProcessor::RPC_EffectSwitch);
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
    if (!character->SentByOwner(info, call)) return false;
    if (info.Sender && info.Sender->IsMasterClient()) return true;
    vorrel::LogWarning(std::string(call) + " refused: actor " + std::to_string(info.SenderActor) +
                       " is not the master client");
    return false;
}

void StatusProcessor::EquipSkin(const std::string& Path) {
    vorrel::ObjectTemplate skin = vorrel::Resources::LoadTemplate("Prefabs/PlayerSkin/" + Path);
    if (!skin || !character->SkinRoot) return;
    vorrel::Animator* animator = character->animator.Get();
    if (animator) {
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

void StatusProcessor::RPC_PlayerDead() { character->inputProcessor->SetIsDead(true); }

void StatusProcessor::RPC_EffectSwitch(int Id, bool Switch) {
    if (Id < 0 || Id >= static_cast<int>(character->gameEffect.size())) return;
    if (const auto& marker = character->gameEffect[static_cast<size_t>(Id)]) marker->SetActive(Switch);
}

void StatusProcessor::RPC_AssignColor(const IntArray& red, const IntArray& blue, const IntArray& green,
                                      const IntArray& yellow) {
    if (MoveGridManageLink* grid = MoveGridManageLink::Instance)
        grid->RPC_AssignColor({red.begin(), red.end()}, {blue.begin(), blue.end()}, {green.begin(), green.end()},
                              {yellow.begin(), yellow.end()});
}

void StatusProcessor::RPC_SetColor(int color) {
    if (MoveGridManageLink* grid = MoveGridManageLink::Instance) grid->RPC_SetColor(color);
}

void StatusProcessor::RPC_ChangeColor(int ColorName) {
    if (MoveGridManageLink* grid = MoveGridManageLink::Instance) grid->RPC_ChangeColor(ColorName);
}

void StatusProcessor::RPC_ChangeBody(int k) {
    ChangeBodyManageLink* bodies = ChangeBodyManageLink::Instance;
    vorrel::Transform* skinRoot = character->SkinRoot;
    if (!bodies || !skinRoot || k < 0 || k >= static_cast<int>(bodies->transformObj.size())) return;
    if (skinRoot->ChildCount() > 0) skinRoot->Child(0)->Owner().SetActive(false);
    vorrel::GameObject* body = bodies->transformObj[static_cast<size_t>(k)].Instantiate(skinRoot);
    if (!body) return;
    if (auto* box = body->GetInChildren<vorrel::BoxCollider>(true)) {
        // Others bump into the disguise; its owner walks inside it.
        const bool own = character->IsMine();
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
    assign(team1, 1);
    assign(team2, 2);
    if (ChangeBodyManageLink* bodies = ChangeBodyManageLink::Instance) bodies->EndGrouping();
}

}  // namespace Kavo::Game
