// The killer's footsteps: while its animator's "Move" flag is set, a step every half second on
// the audio source of the same object.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vorrel {
class Animator;
class AudioSource;
}  // namespace vorrel

namespace Kavo::Game {

class KillerStepControl final : public vorrel::Component {
public:
    /// Seconds between two steps.
    static constexpr float StepInterval = 0.5f;

    vorrel::Weak<vorrel::AudioSource> Audio;
    vorrel::Weak<vorrel::Animator> animator;
    /// The "Move" flag as last seen.
    bool isOn = false;
    /// Seconds since the last step.
    float Timer = 0;

    void OnCreate() override;
    void OnUpdate() override;
};

}  // namespace Kavo::Game
