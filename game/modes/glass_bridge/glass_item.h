// One pane of the glass bridge: a networked object of the room, made by the master when the
// bridge is built. The pane carries whoever stands on it until it breaks; only the master decides
// that an ordinary pane breaks (a character has come onto it), and the pane's state stream, which
// only the pane's controller may write, carries the break to every client. A break is for good:
// a broken pane never mends, whatever a stream says later.
#pragma once

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "game/modes/glass_bridge/bridge_layout.h"
#include "net/client/net_view.h"

namespace Kavo::Game {

class GlassDebris;

class GlassItem final : public vorrel::Component, public vorrel::net::NetObserver {
public:
    /// The resources the two kinds of pane are made from.
    static constexpr const char* NormalTemplate = "NormalGlassItem";
    static constexpr const char* TemperingTemplate = "TemperingGlassItem";
    static const char* TemplateOf(GlassType type) { return type == GlassType::Normal ? NormalTemplate : TemperingTemplate; }

    GlassType type = GlassType::Normal;
    vorrel::Weak<vorrel::Renderer> meshRenderer;
    /// The solid surface that carries characters; the pane's trigger volume reports who comes on.
    vorrel::Weak<vorrel::BoxCollider> mBoxCollider;
    vorrel::Weak<vorrel::AudioSource> mAudioSource;
    /// This client's debris under an ordinary pane.
    vorrel::Weak<GlassDebris> mGlassDebris;

    bool isBroken() const { return _isBroken; }
    /// Breaking shows everywhere once: the pane vanishes, stops carrying anyone, shatters its
    /// debris and sounds. A broken pane stays broken.
    void SetIsBroken(bool value);

    /// Joins the bridge under the scene's manager; an ordinary pane makes its debris.
    void OnStart() override;
    void OnDestroy() override;
    /// On the master: a character coming onto an ordinary pane breaks it.
    void OnTriggerEnter(vorrel::Collider& other) override;
    void OnSerializeView(vorrel::net::NetStream& stream, const vorrel::net::NetMessageInfo& info) override;

private:
    bool _isBroken = false;
};

}  // namespace Kavo::Game
