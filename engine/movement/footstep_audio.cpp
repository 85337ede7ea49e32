/*
 * Adds up the distance walked from speed and frame time and plays a random clip whenever a full
 * stride is reached. Standing, leaving the ground or a disabled walker resets the count.
 */
#include "engine/movement/footstep_audio.h"

#include "engine/audio/audio.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/movement/walker_controller.h"
#include "engine/time/clock.h"

namespace vorrel {

void FootstepAudio::OnCreate() {
    if (!audioSource) audioSource = Get<AudioSource>();
    if (!controller) controller = Get<WalkerController>();
}

void FootstepAudio::OnUpdate() {
    AudioSource* source = audioSource.Get();
    WalkerController* walker = controller.Get();
    if (!source || !walker || footstepClips.empty()) return;
    float speed = walker->MovementVelocity().Length();
    if (!walker->IsActiveAndEnabled() || !walker->IsGrounded() || speed < minimumSpeed) {
        // The next walk starts with a step after a full stride.
        walked = 0;
        return;
    }
    walked += speed * DeltaTime();
    if (walked < stepDistance) return;
    // Keeps the remainder so the rhythm does not drift: 1.3 walked at a stride of 1.2 leaves 0.1.
    // One update plays at most one step.
    walked -= stepDistance;
    int pick = Context().random.Range(0, static_cast<int>(footstepClips.size()));
    source->PlayOneShot(footstepClips[static_cast<size_t>(pick)], volume);
}

}  // namespace vorrel
