// The walker: turns a character's input into movement every physics step. It walks relative to
// the camera's yaw, jumps, falls under its own gravity, keeps its momentum in the air and tells
// its MovementListener what it did. It drives the Mover on the same object.
//
// Ground is what the mover's probe finds, no steeper than slopeLimit; on steeper ground the
// character slides. A jump needs ground and a fresh press of jump (holding the key does not
// jump again on landing).
//
// Disabled, the walker stops driving the body, which then falls under the world's gravity.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/movement/movement_hooks.h"
#include "engine/movement/mover.h"
#include "engine/movement/transform_ref.h"
#include "engine/physics/physics_world.h"

namespace vorrel {

class WalkerController : public Component, public FixedStepListener {
public:
    // Settings, with values that suit a phone party game.
    /// Metres per second on the ground.
    float movementSpeed = 6.0f;
    /// Metres a jump rises.
    float jumpHeight = 1.2f;
    /// Metres per second squared, pulling down while in the air.
    float gravity = 20.0f;
    /// How fast the input changes the horizontal velocity in the air, in metres per second squared.
    float airControl = 15.0f;
    /// Steepest walkable ground, in degrees.
    float slopeLimit = 50.0f;
    float maxFallSpeed = 40.0f;

    /// Movement is relative to this transform's yaw (the camera); world axes when null.
    TransformRef cameraTransform;
    /// Found on the object when the walker is created; may be set instead.
    Weak<CharacterInput> characterInput;

    /// The component told of moves and jumps; one of the object's components that derives from
    /// MovementListener is taken when the walker is created. Null or a component that is no
    /// listener stops the reports.
    void SetListener(Component* component);

    /// Speed that gives a jump of jumpHeight under gravity.
    float JumpSpeed() const;
    bool IsGrounded() const { return grounded; }
    /// The velocity asked of the mover in the last step.
    Vector3 Velocity() const { return velocity; }
    /// Its horizontal part.
    Vector3 MovementVelocity() const { return {velocity.x, 0, velocity.z}; }
    /// The input direction of the last step: horizontal, at most one long.
    Vector3 MovementDirection() const { return direction; }

    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFixedStep(float dt) override;

private:
    void FindHooks();
    Vector3 ReadDirection() const;
    bool ReadJump() const;

    Weak<Mover> ownMover;
    Weak<Component> listenerComponent;
    MovementListener* listener = nullptr;
    bool grounded = false;
    bool jumpLocked = false;
    Vector3 velocity;
    Vector3 direction;
};

}  // namespace vorrel
