// Footsteps of a walking character: plays one of its clips each time the character has walked
// stepDistance on the ground, through the audio source on its object.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/movement/walker_controller.h"

namespace vorrel {

class FootstepAudio : public Component {
public:
    /// Found on the object when created; may be set instead.
    Weak<AudioSource> audioSource;
    Weak<WalkerController> controller;
    /// One is drawn from the client's random generator for each step.
    std::vector<std::shared_ptr<AudioClip>> footstepClips;
    /// Metres walked between two steps.
    float stepDistance = 1.2f;
    /// Below this speed the character is standing, not walking.
    float minimumSpeed = 0.5f;
    float volume = 0.5f;

    void OnCreate() override;
    void OnUpdate() override;

private:
    float walked = 0;
};

}  // namespace vorrel
