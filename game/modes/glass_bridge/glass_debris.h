// The shards of an ordinary pane. Each client makes one debris object of its own under every
// ordinary pane, hidden until the pane breaks; then it shatters into pieces that a burst throws
// apart, and a few seconds later the pieces and the debris object are gone.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/box_shatter.h"
#include "engine/render/renderer.h"

namespace Kavo::Game {

class GlassDebris final : public vorrel::Component {
public:
    static constexpr const char* Template = "Prefabs/GlassDebrisItem";
    /// The burst that throws the pieces apart: its strength, its centre above the debris and its reach.
    static constexpr float ExplosionForce = 300;
    static constexpr float ExplosionLift = 0.5f;
    static constexpr float ExplosionRadius = 2;
    /// Seconds the pieces lie about after the break.
    static constexpr float PiecesLifetime = 5;

    vorrel::Weak<vorrel::BoxShatter> mShatter;
    vorrel::Weak<vorrel::Renderer> mMeshRenderer;

    /// Shatters the debris; without a shattering component nothing happens.
    void Break();
    /// Deletes the pieces and the debris object.
    void DelayDestroy();

    void OnCreate() override;
    /// The debris stays out of sight until its pane breaks.
    void OnStart() override;
};

}  // namespace Kavo::Game
