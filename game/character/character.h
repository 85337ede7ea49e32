// Every player's avatar in a mode scene. Each client instantiates one for its local player from
// "Prefabs/Character" through the relay; the relay creates the copies on the other clients. The
// owner's copy is driven by the local controls and the movement package and streams its state;
// the other copies mirror that state, so the animator and the death effect follow the owner.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/context_static.h"
#include "engine/core/object.h"
#include "game/character/character_state.h"
#include "engine/movement/movement_hooks.h"
#include "game/character/player_hud.h"
#include "game/character/processors.h"
#include "game/character/status_processor.h"
#include "net/client/net_view.h"

namespace vorrel {
class Animator;
class AudioSource;
class GameObject;
class Transform;
}  // namespace vorrel

namespace Kavo::Character {

using Kavo::Game::AnimatorProcessor;
using Kavo::Game::CharacterState;
using Kavo::Game::ControlProcessor;
using Kavo::Game::InputProcessor;
using Kavo::Game::PlayerHud;
using Kavo::Game::StatusProcessor;

class Character : public vorrel::Component,
                  public vorrel::MovementListener,
                  public vorrel::net::NetObserver,
                  public vorrel::net::NetInstantiateListener {
public:
    /// Every live character of this client, local and remote, in the order they were set up.
    static vorrel::ContextStatic<std::vector<Character*>> Characters;

    /// Seconds between the footsteps of another player's walking copy.
    float StepCycle = 0.15f;
    float StepCounter = 0;
    /// The name tag made for this character (it lives under the scene's "Hud" canvas).
    vorrel::Weak<PlayerHud> Hud;
    /// Parent of the skin model.
    vorrel::Transform* SkinRoot = nullptr;
    std::unique_ptr<InputProcessor> inputProcessor;
    std::unique_ptr<ControlProcessor> controlProcessor;
    std::unique_ptr<AnimatorProcessor> animatorProcessor;
    StatusProcessor* statusProcessor = nullptr;
    vorrel::net::NetView* netViewProcessor = nullptr;
    /// Passed the goal of the current mode (set by "Rpc_Pass").
    bool isPass = false;
    vorrel::AudioSource* walkSource = nullptr;
    /// Change-body team: 0 none, 1 or 2 (written by "RPC_Grouping").
    int team = 0;
    /// The first animator below the character; replaced when a skin is equipped.
    vorrel::Weak<vorrel::Animator> animator;
    /// The local player's camera rig.
    vorrel::GameObject* CameraRoot = nullptr;
    /// Origin of the forward detection rays of the modes.
    vorrel::Transform* ModelRoot = nullptr;
    /// The head light of hide and seek.
    vorrel::GameObject* FlashLight = nullptr;
    /// Alternative death effects; one is chosen at random.
    std::vector<vorrel::Weak<vorrel::GameObject>> deadEffect;
    /// Mode death extras: 0 Puppets, 1 hide and seek.
    std::vector<vorrel::Weak<vorrel::GameObject>> extraEffect;
    /// Shows death extra `index`, when there is one and it is hidden, on the ground below it.
    void ShowExtraEffectOnGround(size_t index);
    /// Mode markers: 0 carries the bomb, 1 its explosion, 2 wears the hat.
    std::vector<vorrel::Weak<vorrel::GameObject>> gameEffect;

    CharacterState characterState() const { return _characterState; }
    /// A new value is stored and shown; Dead also shows the death effect.
    void SetCharacterState(CharacterState value);

    /// The nickname of the owner as the relay holds it.
    std::string NickName() const;
    /// The owner's actor number.
    int ID() const { return _ID; }
    void SetID(int value) { _ID = value; }
    /// True when this client's player owns the character.
    bool IsMine() const;

    /// Hides the name tag, where the mode hides them.
    void CloseName();
    /// Shows a death effect; `NotDeath` marks a temporary death that a rebirth undoes.
    void DeadEffect(bool NotDeath);
    /// Undoes the death effects: the skin shows again and the character is on the "Player" layer.
    void ReBorn();
    /// "RPC_LogicLifeChange": true reborn, false a temporary death.
    void RPC_LogicLifeChange(bool Live);
    /// Switches the character's joystick input source on or off.
    void ChangeActiveState(bool State);
    /// "Rpc_Pass": marks the character whose ID is `id` as having passed the goal.
    void Rpc_Pass(int id);
    /// True when a remote call on this character was sent by its owner, as the relay stamped the
    /// sender; otherwise the refusal naming `call` is logged, once per sender.
    bool SentByOwner(const vorrel::net::NetMessageInfo& info, const char* call) const;
    /// The same for a call only the master client may send.
    bool SentByMasterClient(const vorrel::net::NetMessageInfo& info, const char* call) const;

    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnSerializeView(vorrel::net::NetStream& stream, const vorrel::net::NetMessageInfo& info) override;
    void OnNetInstantiate(const vorrel::net::NetMessageInfo& info) override;

    // The walker's reports: the only writers of the move and jump flags.
    void OnMoveComputed(bool moving) override;
    void OnJumpStart() override;
    void OnLand() override;

private:
    void Setup();
    void SetupOwnCopy();
    void SetupRemoteCopy();
    void RegisterRemoteCalls();
    /// The footsteps of another player's character, whose OnUpdate has found it not ours.
    void FootstepStep();
    void LogRefusal(const char* call, int sender, const char* reason) const;

    CharacterState _characterState = CharacterState::None;
    int _ID = 0;
    bool IsDead = false;
    /// The calls and senders whose refusal has been logged.
    mutable std::vector<std::pair<std::string, int>> loggedRefusals;
};

}  // namespace Kavo::Character
