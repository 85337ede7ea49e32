/*
 * Turns raw input flags into one character state and shows a state as animator flags. The control
 * step reads the flags in order of priority and passes its result to SetCharacterState; the
 * animator step then needs only a state's name, because Show() rewrites the whole set of flags.
 */
#include "game/character/processors.h"

#include "engine/animation/animator.h"
#include "game/character/character.h"

namespace Kavo::Game {

void InputProcessor::SetIsJump(bool value) {
    isJump = value;
}

void InputProcessor::SetIsMove(bool value) {
    isMove = value;
}

void InputProcessor::SetIsDead(bool value) {
    if (value && !isDead) isDead = true;
}

void ControlProcessor::UpdateCharacterState() {
    const InputProcessor& input = *character->inputProcessor;
    if (input.IsDead()) {
        character->SetCharacterState(CharacterState::Dead);
        return;
    }
    if (input.IsJump()) {
        character->SetCharacterState(CharacterState::Jump);
        // Jump and then Move both pass through SetCharacterState in this frame; Move is set last.
        if (input.IsMove()) character->SetCharacterState(CharacterState::Move);
        return;
    }
    if (input.IsMove()) {
        character->SetCharacterState(CharacterState::Move);
        return;
    }
    // No flag produces PullRope here, so it must survive an idle frame; moving, jumping or dying
    // replaces it.
    if (character->characterState() != CharacterState::PullRope) character->SetCharacterState(CharacterState::Idle);
}

void AnimatorProcessor::Show(const char* onlyFlag) {
    vorrel::Animator* animator = character->animator.Get();
    if (!animator) return;
    // A null name switches all four off, which is how Idle is shown.
    for (const char* flag : {"Move", "Jump", "Dead", "PullRope"})
        animator->SetBool(flag, onlyFlag && std::string_view(flag) == onlyFlag);
}

void AnimatorProcessor::Idle() { Show(nullptr); }
void AnimatorProcessor::Move() { Show("Move"); }
void AnimatorProcessor::Jump() { Show("Jump"); }
void AnimatorProcessor::Dead() { Show("Dead"); }
void AnimatorProcessor::PullRope() { Show("PullRope"); }

void AnimatorProcessor::Attack() {
    if (vorrel::Animator* animator = character->animator.Get()) animator->SetTrigger("Punch");
}

}  // namespace Kavo::Game
