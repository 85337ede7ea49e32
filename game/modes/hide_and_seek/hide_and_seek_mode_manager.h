// The scene manager of hide and seek in the dark: the shared round lifecycle, played against the
// level's killers. Players enter the arena at key points in the fog, the killers are let out when
// the round runs, and whoever is alive when the 180 s are up wins; the round never ends early.
// Every client judges its own player: whether it has seen a killer (the killer is told), whether
// it looked a close killer in the eye too long (it dies), and its head light's charge.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/context_static.h"
#include "engine/core/object.h"
#include "engine/physics/layers.h"
#include "game/modes/hide_and_seek/hide_and_seek_mode_window.h"
#include "game/modes/hide_and_seek/killer_rules.h"
#include "game/modes/shared/mode_manager.h"

namespace vorrel {
class Transform;
}

namespace Kavo::Game {

class Killer;
class RatPartol;

class HideAndSeekModeManager final : public ModeManager<HideAndSeekModeWindow> {
public:
    /// Fog distances in the arena.
    static constexpr float FogStart = 5.0f;
    static constexpr float FogEnd = 20.0f;
    /// How far from its key point a player enters the arena, either way along x and z.
    static constexpr float ArenaSpawnSpread = 4.0f;
    /// The local player's look test: its view cone is this wide and reaches this far.
    static constexpr float LookAngle = 120.0f;
    static constexpr float LookRadius = 200.0f;
    /// The layers of what the killers sense with their spheres: the spheres that track players
    /// meet only players, those that find hiding spots only the spots, so that a sphere reaching
    /// over the walls costs nothing for them.
    static constexpr int PlayerSenseLayer = vorrel::Layers::IgnoreRaycast;
    static constexpr int HideSpotLayer = vorrel::Layers::HideSpot;
    /// Alarm clips: the local player came near a killer; a killer calls red light.
    static constexpr int NearAlarmClip = 0;
    static constexpr int RedlightAlarmClip = 2;

    static vorrel::ContextStatic<HideAndSeekModeManager*> Instance;

    HideAndSeekModeManager();

    /// The being-chased sound, started and stopped by the killers.
    vorrel::Weak<vorrel::AudioSource> BeenChase;
    /// The killers' alarms, by index.
    std::vector<std::shared_ptr<vorrel::AudioClip>> Clips;
    /// Every killer and rat of the scene; each adds itself.
    std::vector<Killer*> Killers;
    std::vector<RatPartol*> Rats;
    /// Arena spawn places and patrol targets, as the level lays them out.
    std::vector<vorrel::Transform*> KeyPoints;
    /// Seconds of head light left.
    float FlashLightEnergy = HeadLight::FullCharge;
    bool FlashLightOn = false;
    /// Seconds the local player has looked a close killer in the eye.
    float Danger = 0;

    /// Switches the local head light; switching on is refused unless the charge is above 1 s.
    void SwitchFlashLight(bool Target);
    /// Plays alarm `Index` on the manager's own source (`source` is not used).
    void PlayAShot(vorrel::AudioSource* source, int Index);
    /// Lets the killers out (the master) and the rats (every client).
    void ReleastHound();
    /// Whether the local player has looked a killer in the eye, and tells the killers it has seen.
    void CheckBeenSeen();
    /// Every client, every frame: a dead local player sees its loss.
    void CheckLocalDeath();
    /// One frame of the head light's charge.
    void UpdateFlashLight();

    void OnCreate() override;
    void OnDestroy() override;

    /// The killers.
    void ListVisibleObjects(std::vector<VisibleObject>& out) const override;

protected:
    void OnEveryFrame() override;
    void OnModeStateChanged(RoundState state) override;
    /// The fog comes down and the local player is put at a key point.
    void EnterToArena() override;
    /// The level's own sound starts with the get-ready clip.
    void PlayAudio(RoundState state) override;
    /// Whoever is alive wins.
    void GameOver() override;

private:
    /// Makes the sense layers meet only what they sense, or undoes that.
    void KeepSensesApart(bool apart);

    bool localDeathShown = false;
};

}  // namespace Kavo::Game
