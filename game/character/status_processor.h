// What changes a character's look and standing on every client at once: its skin, its head
// light, the mode markers, death by remote order, and the change-body teams and disguises and
// move-grid colours that it forwards to those modes. Its remote calls travel on the character's
// network view, so every client runs them on its own copy of the character.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "game/character/character_fwd.h"
#include "net/core/property_value.h"

namespace vorrel::net {
struct NetMessageInfo;
}

namespace Kavo::Game {

class StatusProcessor : public vorrel::Component {
public:
    /// The owning character; set before the component is created.
    Character* character = nullptr;

    /// Puts the model "Prefabs/PlayerSkin/<Path>" under the skin root and rebinds the animator to
    /// it; a name without a model changes nothing.
    void EquipSkin(const std::string& Path);
    /// Shows or hides the head light.
    void SwitchFlashLight(bool Target);

    // Remote calls.
    /// Sets the character's dead flag; its owner turns that into death.
    void RPC_PlayerDead();
    /// Shows or hides mode marker `Id`; ids outside the markers do nothing.
    void RPC_EffectSwitch(int Id, bool Switch);
    void RPC_AssignColor(const vorrel::net::IntArray& red, const vorrel::net::IntArray& blue,
                         const vorrel::net::IntArray& green, const vorrel::net::IntArray& yellow);
    void RPC_SetColor(int color);
    void RPC_ChangeColor(int ColorName);
    /// Disguises the character as body `k` of the change-body mode.
    void RPC_ChangeBody(int k);
    /// Gives the listed characters their change-body teams.
    void RPC_Grouping(const vorrel::net::IntArray& team1, const vorrel::net::IntArray& team2);

    void OnCreate() override;

private:
    void RegisterRemoteCalls();
    /// True when the sender owns this character and is the master client; logs a refusal otherwise.
    bool SentByMaster(const vorrel::net::NetMessageInfo& info, const char* call) const;
};

}  // namespace Kavo::Game
