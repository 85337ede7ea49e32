/*
 * Builds one avatar per player on each client, then runs it as either the owner's copy or a mirror
 * of it. Setup creates the processors, skin and name tag, and IsMine picks the branch there and
 * again in each update. The owner's control processor drives its copy, and OnSerializeView streams
 * the resulting state as one integer. Mirrors pass the received value to SetCharacterState, so
 * both sides reach the animator and the death effect through the same switch. Life and goal
 * changes arrive as remote calls, which are obeyed only when the owner sent them.
 */
#include "game/character/character.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/movement/footstep_audio.h"
#include "engine/movement/mover.h"
#include "engine/movement/walker_controller.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"
#include "engine/resources/resources.h"
#include "game/character/character_mode_link.h"
#include "game/character/joystick_input.h"
#include "game/character/player_hud.h"
#include "game/character/status_processor.h"
#include "game/core/game_manager.h"
#include "net/client/room.h"

namespace Kavo::Character {

using Kavo::Game::CharacterModeLink;
using Kavo::Game::GameManager;
using vorrel::GameObject;
using vorrel::net::NetMessageInfo;

vorrel::ContextStatic<std::vector<Character*>> Character::Characters;

void Character::OnCreate() { Setup(); }

// The order matters: the net view must be found before the remote calls are registered, the skin
// number is read and IsMine is asked, since all three go through netViewProcessor.
void Character::Setup() {
    inputProcessor = std::make_unique<InputProcessor>(*this);
    controlProcessor = std::make_unique<ControlProcessor>(*this);
    animatorProcessor = std::make_unique<AnimatorProcessor>(*this);
    statusProcessor = gameObject().AddWith<StatusProcessor>([this](StatusProcessor& s) { s.character = this; });

    netViewProcessor = Get<vorrel::net::NetView>();
    Characters->push_back(this);
    animator = gameObject().GetInChildren<vorrel::Animator>(true);
    RegisterRemoteCalls();

    int skin = 0;
    // The skin number is the second instantiation value, so at least two are needed. A 3 there
    // equips "Skin_3"; with no view or a shorter list the character wears "Skin_0".
    if (netViewProcessor && netViewProcessor->InstantiationData().size() > 1)
        skin = netViewProcessor->InstantiationData()[1].As<int>("character skin");
    statusProcessor->EquipSkin("Skin_" + std::to_string(skin));

    if (GameObject* tag = vorrel::Resources::Instantiate("Prefabs/StatusBar")) {
        if (PlayerHud* hud = tag->Get<PlayerHud>()) {
            hud->target = &transform();
            hud->characterLogic = this;
            hud->StartInit(NickName(), IsMine());
            Hud = hud;
        }
    }

    if (IsMine())
        SetupOwnCopy();
    else
        SetupRemoteCopy();
}

void Character::SetupOwnCopy() {
    if (auto* footsteps = Get<vorrel::FootstepAudio>()) footsteps->SetEnabled(true);
    CharacterModeLink::Current().OnOwnCopySetUp(*this);
}

// A mirror must not simulate its own movement, so the body, mover and walker are switched off, and
// the camera rig too, leaving the view to the local player's character.
void Character::SetupRemoteCopy() {
    if (auto* body = Get<vorrel::RigidBody>()) {
        // Disabled now so the copy stops falling this frame; removed at the end of the frame.
        body->SetEnabled(false);
        vorrel::Destroy(body);
    }
    if (auto* mover = Get<vorrel::Mover>()) mover->SetEnabled(false);
    if (auto* walker = Get<vorrel::WalkerController>()) walker->SetEnabled(false);
    if (CameraRoot) CameraRoot->SetActive(false);
}

void Character::RegisterRemoteCalls() {
    if (!netViewProcessor) return;
    netViewProcessor->RegisterRpc("RPC_LogicLifeChange", [this](bool Live, const NetMessageInfo& info) {
        if (SentByOwner(info, "RPC_LogicLifeChange")) RPC_LogicLifeChange(Live);
    });
    netViewProcessor->RegisterRpc("Rpc_Pass", [this](int id, const NetMessageInfo& info) {
        if (SentByOwner(info, "Rpc_Pass")) Rpc_Pass(id);
    });
}

bool Character::SentByOwner(const NetMessageInfo& info, const char* call) const {
    // Compares the actor number the relay stamped, not anything in the call's arguments. Without a
    // net view there is no owner to compare with, so the call is refused.
    if (netViewProcessor && info.SenderActor == netViewProcessor->OwnerActorNr()) return true;
    LogRefusal(call, info.SenderActor, "not by the character's owner");
    return false;
}

bool Character::SentByMasterClient(const NetMessageInfo& info, const char* call) const {
    // Sender may be null, for which the call is refused as well.
    if (info.Sender && info.Sender->IsMasterClient()) return true;
    LogRefusal(call, info.SenderActor, "not by the master client");
    return false;
}

void Character::LogRefusal(const char* call, int sender, const char* reason) const {
    // The key is the call name plus the sender, without the reason. A peer repeating "Rpc_Pass" is
    // logged once, but its first refused "RPC_LogicLifeChange" still gets a line.
    auto refusal = std::make_pair(std::string(call), sender);
    if (std::find(loggedRefusals.begin(), loggedRefusals.end(), refusal) != loggedRefusals.end()) return;
    loggedRefusals.push_back(std::move(refusal));
    vorrel::LogWarning(std::string(call) + " refused: sent by actor " + std::to_string(sender) + ", " + reason);
}

void Character::OnUpdate() {
    if (IsMine())
        controlProcessor->UpdateCharacterState();
    else
        FootstepStep();
}

void Character::FootstepStep() {
    if (_characterState != CharacterState::Move) return;
    StepCounter += vorrel::DeltaTime();
    // The counter restarts from zero and drops the excess. With a cycle of 0.15 and frames of 0.04
    // s, the sum passes the limit at 0.16, so a step sounds on every fourth frame.
    if (StepCounter <= StepCycle) return;
    StepCounter = 0;
    if (walkSource) walkSource->Play();
}

void Character::OnDisable() {
    // The tag hangs under the scene's canvas, not under the character, so it would stay on screen
    // unless destroyed here.
    if (Hud) vorrel::Destroy(&Hud->gameObject());
}

void Character::OnDestroy() {
    // The list holds raw pointers, so a destroyed character has to leave it at once.
    std::erase(*Characters, this);
    // Leaving the room takes the own character away while the scene stays; nobody may reach it after.
    if (GameManager::Instance && GameManager::Instance->localCharacter == this) GameManager::Instance->localCharacter = nullptr;
}

void Character::SetCharacterState(CharacterState value) {
    // Mirrors get the state over and over from the stream; without this return each repeat would
    // start the animation again and rerun the death effect.
    if (value == _characterState) return;
    _characterState = value;
    switch (value) {
        case CharacterState::Idle: animatorProcessor->Idle(); break;
        case CharacterState::Move: animatorProcessor->Move(); break;
        case CharacterState::Jump: animatorProcessor->Jump(); break;
        case CharacterState::PullRope: animatorProcessor->PullRope(); break;
        case CharacterState::Dead:
            animatorProcessor->Dead();
            DeadEffect(false);
            break;
        case CharacterState::None: break;
    }
}

std::string Character::NickName() const {
    vorrel::net::Player* owner = netViewProcessor ? netViewProcessor->Owner() : nullptr;
    return owner ? owner->NickName() : std::string();
}

bool Character::IsMine() const { return netViewProcessor && netViewProcessor->IsMine(); }

void Character::CloseName() {
    if (CharacterModeLink::Current().HidesNameTags() && Hud) Hud->gameObject().SetActive(false);
}

void Character::DeadEffect(bool NotDeath) {
    CharacterModeLink& mode = CharacterModeLink::Current();
    // Runs before IsDead can change below, so the mode sees false on a first death and true once a
    // permanent one has been recorded.
    mode.OnDeadEffect(*this, IsDead);
    const bool ownHidden = IsMine() && mode.HidesOwnDeathModel();
    if (!deadEffect.empty()) {
        const int i = Context().random.Range(0, static_cast<int>(deadEffect.size()));
        const vorrel::Weak<GameObject>& effect = deadEffect[static_cast<size_t>(i)];
        if (!ownHidden && effect && !effect->ActiveSelf() && !IsDead) {
            effect->SetActive(true);
            if (SkinRoot) SkinRoot->Owner().SetActive(false);
            // Only a permanent death is recorded. A temporary one leaves the flag alone, so a
            // later death can show an effect again.
            if (!NotDeath) IsDead = true;
        }
    }
    // Applies even when no effect was shown; ReBorn puts the layer back.
    gameObject().layer = vorrel::Layers::PlayerIgnore;
}

void Character::ShowExtraEffectOnGround(size_t index) {
    if (index >= extraEffect.size()) return;
    const vorrel::Weak<GameObject>& effect = extraEffect[index];
    if (!effect || effect->ActiveSelf()) return;
    effect->SetActive(true);
    vorrel::Vector3 p = effect->transform.Position();
    // Keeps x and z and sets the height to zero: an effect at (2, 3.5, -1) moves to (2, 0, -1).
    effect->transform.SetPosition({p.x, 0, p.z});
}

void Character::ReBorn() {
    // The effect picked at random is not remembered, so all of them are hidden.
    for (const auto& effect : deadEffect)
        if (effect) effect->SetActive(false);
    if (SkinRoot) SkinRoot->Owner().SetActive(true);
    gameObject().layer = vorrel::Layers::Player;
}

void Character::RPC_LogicLifeChange(bool Live) {
    vorrel::LogError(std::string("RPC_LogicLifeChange: ") + (Live ? "true" : "false"));
    if (Live)
        ReBorn();
    else
        DeadEffect(true);
}

void Character::ChangeActiveState(bool State) {
    if (auto* joystick = Get<Kavo::Game::JoystickInput>()) joystick->SetEnabled(State);
}

void Character::Rpc_Pass(int id) {
    // ID is the owner's actor number, set in OnNetInstantiate, so a call carrying another number
    // changes nothing.
    if (id == ID()) isPass = true;
}

// Writer and reader must agree on exactly one int32 per update.
void Character::OnSerializeView(vorrel::net::NetStream& stream, const NetMessageInfo&) {
    if (stream.IsWriting()) {
        stream.SendNext(static_cast<int32_t>(_characterState));
        return;
    }
    const int32_t value = stream.ReceiveNext<int32_t>();
    // Checked before the cast, so a number outside the enum never reaches the switch; the mirror
    // keeps its previous state.
    if (!Kavo::Game::IsKnownCharacterState(value)) {
        vorrel::LogError("this.characterState: unknown value " + std::to_string(value) + " ignored");
        return;
    }
    SetCharacterState(static_cast<CharacterState>(value));
    // Asking the log level first avoids building the text for a line that would not be written.
    if (vorrel::CurrentLog().Writes(vorrel::LogLevel::Warning))
        vorrel::LogWarning("this.characterState: " + Kavo::Game::CharacterStateName(_characterState));
}

void Character::OnMoveComputed(bool moving) {
    // The processor is null until Setup has made it, so an earlier report is dropped.
    if (inputProcessor) inputProcessor->SetIsMove(moving);
}

void Character::OnJumpStart() {
    if (inputProcessor) inputProcessor->SetIsJump(true);
}

void Character::OnLand() {
    if (inputProcessor) inputProcessor->SetIsJump(false);
}

void Character::OnNetInstantiate(const NetMessageInfo&) {
    if (netViewProcessor) SetID(netViewProcessor->OwnerActorNr());
}

}  // namespace Kavo::Character
