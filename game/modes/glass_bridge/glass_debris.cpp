/*
 * Hides the debris at start, then on Break shatters it, pushes the pieces apart and schedules the
 * clean-up.
 */
#include "game/modes/glass_bridge/glass_debris.h"

#include "engine/core/game_object.h"

namespace Kavo::Game {

void GlassDebris::OnCreate() {
    BindCall("DelayDestroy", [this] { DelayDestroy(); });
}

void GlassDebris::OnStart() {
    if (mMeshRenderer) mMeshRenderer->visible = false;
}

void GlassDebris::Break() {
    vorrel::BoxShatter* shatter = mShatter.Get();
    if (!shatter) return;
    shatter->Shatter();
    shatter->AddExplosionForce(ExplosionForce, transform().Position() + vorrel::Vector3{0, ExplosionLift, 0}, ExplosionRadius);
    if (mMeshRenderer) mMeshRenderer->visible = false;
    // Relies on the name bound in OnCreate; the early return above skips this, so debris that
    // cannot shatter is not scheduled for removal.
    CallLater("DelayDestroy", PiecesLifetime);
}

void GlassDebris::DelayDestroy() {
    if (mShatter) mShatter->DeleteFragments();
    vorrel::Destroy(&gameObject());
}

}  // namespace Kavo::Game
