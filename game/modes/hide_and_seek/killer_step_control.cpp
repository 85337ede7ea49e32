/*
 * Repeats the footstep clip while the animator's "Move" flag is set, spaced by more than
 * StepInterval.
 */
#include "game/modes/hide_and_seek/killer_step_control.h"

#include "engine/animation/animator.h"
#include "engine/audio/audio.h"
#include "engine/time/clock.h"

namespace Kavo::Game {

void KillerStepControl::OnCreate() {
    Audio = Get<vorrel::AudioSource>();
    animator = Get<vorrel::Animator>();
}

void KillerStepControl::OnUpdate() {
    isOn = animator && animator->GetBool("Move");
    // Standing still keeps Timer as it is, so the next walk continues the interrupted interval.
    if (!isOn) return;
    Timer += vorrel::DeltaTime();
    if (Timer <= StepInterval) return;
    Timer = 0;
    if (vorrel::AudioSource* source = Audio.Get()) source->PlayOneShot(source->clip);
}

}  // namespace Kavo::Game
