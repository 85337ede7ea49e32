// The character's state pipeline: raw flags (InputProcessor) become a state (ControlProcessor),
// and a state becomes animator parameters (AnimatorProcessor). Each holds a back reference to
// its character, which owns it.
#pragma once

#include "game/character/character_fwd.h"

namespace Kavo::Game {

/// Flags the movement package and the modes write. Each setter writes only a change; the dead
/// flag, once set, stays set for the life of the character.
class InputProcessor {
public:
    explicit InputProcessor(Character& owner) : character(&owner) {}

    bool IsJump() const { return isJump; }
    void SetIsJump(bool value);
    bool IsMove() const { return isMove; }
    void SetIsMove(bool value);
    bool IsDead() const { return isDead; }
    /// Only true sticks: a character that died stays dead until its scene ends.
    void SetIsDead(bool value);

    Character* character;

private:
    bool isJump = false;
    bool isMove = false;
    bool isDead = false;
};

/// Derives the owner's state from its flags once a frame.
class ControlProcessor {
public:
    explicit ControlProcessor(Character& owner) : character(&owner) {}

    /// Dead wins; a jump while moving ends the frame in Move; PullRope holds while idle.
    void UpdateCharacterState();

    Character* character;
};

/// Shows a state through the animator's "Move", "Jump", "Dead" and "PullRope" flags and fires
/// the "Punch" trigger.
class AnimatorProcessor {
public:
    explicit AnimatorProcessor(Character& owner) : character(&owner) {}

    void Idle();
    void Move();
    void Jump();
    void Dead();
    void PullRope();
    void Attack();

    Character* character;

private:
    /// Sets the four flags so that at most the named one is on.
    void Show(const char* onlyFlag);
};

}  // namespace Kavo::Game
