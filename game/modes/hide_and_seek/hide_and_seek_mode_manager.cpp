/*
 * Checks the local player's death, its look at the killers and its head light every frame,
 * whatever the round state. Entering the arena sets the fog distances and places the player; the
 * change to the running round releases killers and rats from the lists they joined. A death seen
 * here and the end of the round both lead to GameOver, which settles the result for the local
 * player alone. The layer collisions changed on creation are switched back on destruction.
 */
#include "game/modes/hide_and_seek/hide_and_seek_mode_manager.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_settings.h"
#include "engine/time/clock.h"
#include "game/character/character.h"
#include "game/core/game_manager.h"
#include "game/modes/hide_and_seek/killer.h"
#include "game/modes/hide_and_seek/killer_rules.h"
#include "game/modes/hide_and_seek/rat_partol.h"
#include "game/modes/shared/characters_in_play.h"
#include "net/client/net_client.h"
#include "net/client/room.h"

namespace Kavo::Game {

vorrel::ContextStatic<HideAndSeekModeManager*> HideAndSeekModeManager::Instance;

HideAndSeekModeManager::HideAndSeekModeManager() : ModeManager(GameMode::HideAndSeek) {}

void HideAndSeekModeManager::OnCreate() {
    RoundLifecycle::OnCreate();
    Instance = this;
    KeepSensesApart(true);
}

void HideAndSeekModeManager::OnDestroy() {
    // Only the registered manager clears the pointer, so a successor that has already taken it
    // over keeps it.
    if (Instance == this) Instance = nullptr;
    // The dark and the senses stay with this level.
    Context().Service<vorrel::RenderSettings>().fog = false;
    KeepSensesApart(false);
    RoundLifecycle::OnDestroy();
}

// Cuts the player-sense layer off from every layer but the two player layers, itself included, so
// these spheres do not meet each other. The hide-spot layer keeps only itself, as the spots and
// the spheres that look for them share it. Passing false makes all these pairs collide, whatever
// they did before the level.
void HideAndSeekModeManager::KeepSensesApart(bool apart) {
    vorrel::PhysicsWorld& physics = vorrel::CurrentPhysics();
    for (int layer = 0; layer < vorrel::kLayerCount; ++layer) {
        if (layer != vorrel::Layers::Player && layer != vorrel::Layers::PlayerIgnore)
            physics.IgnoreLayerCollision(PlayerSenseLayer, layer, apart);
        if (layer != HideSpotLayer) physics.IgnoreLayerCollision(HideSpotLayer, layer, apart);
    }
}

void HideAndSeekModeManager::OnEveryFrame() {
    CheckLocalDeath();
    CheckBeenSeen();
    UpdateFlashLight();
}

void HideAndSeekModeManager::OnModeStateChanged(RoundState state) {
    RoundLifecycle::OnModeStateChanged(state);
    if (state == RoundState::RoundRunning) ReleastHound();
}

void HideAndSeekModeManager::EnterToArena() {
    Character* local = LocalCharacter();
    if (!local) return;
    vorrel::LogError("Fog");
    auto& fog = Context().Service<vorrel::RenderSettings>();
    fog.fogStartDistance = FogStart;
    fog.fogEndDistance = FogEnd;
    vorrel::Random& random = Context().random;
    const int point = ArenaSpawnPoint(static_cast<int>(KeyPoints.size()), random);
    // The fog distances are set by now, so a client without a usable key point still has them; its
    // player just stays where it is.
    if (point < 0 || !KeyPoints[static_cast<size_t>(point)]) return;
    // A key point at x = 10 gives an x from 6 to 14; the height is the key point's own.
    const vorrel::Vector3 spread(random.Range(-ArenaSpawnSpread, ArenaSpawnSpread), 0,
                                 random.Range(-ArenaSpawnSpread, ArenaSpawnSpread));
    local->transform().SetPosition(KeyPoints[static_cast<size_t>(point)]->Position() + spread);
}

void HideAndSeekModeManager::PlayAudio(RoundState state) {
    if (state == RoundState::RoundStartCountdown && audioSource) audioSource->Play();
    RoundLifecycle::PlayAudio(state);
}

void HideAndSeekModeManager::ReleastHound() {
    if (vorrel::net::Net().IsMasterClient()) {
        vorrel::net::Room* room = vorrel::net::Net().CurrentRoom();
        // The count picks killers from the front of the list, so it must not exceed the size
        // passed in. With no room it is worked out for one player.
        const int inPlay = KillersInPlay(room ? room->PlayerCount() : 1, static_cast<int>(Killers.size()));
        for (int i = 0; i < inPlay; ++i) Killers[static_cast<size_t>(i)]->Release();
    }
    for (RatPartol* rat : Rats) rat->Release();
}

void HideAndSeekModeManager::CheckLocalDeath() {
    Character* local = LocalCharacter();
    // The flag limits this path to one GameOver call, although the character stays dead in the
    // frames that follow.
    if (localDeathShown || !local || local->characterState() != CharacterState::Dead) return;
    localDeathShown = true;
    GameOver();
}

void HideAndSeekModeManager::CheckBeenSeen() {
    Character* local = LocalCharacter();
    // A dead player looks at nothing; the time it looked stays as it was when it died.
    if (!local || !local->ModelRoot || local->characterState() == CharacterState::Dead ||
        local->inputProcessor->IsDead())
        return;
    Killer* deadly = nullptr;
    bool looking = false;
    for (Killer* killer : Killers) {
        // The player's own view comes first: a killer outside its cone is neither told nor able to
        // add danger.
        if (!Killer::UmbrellaDetect(*local->ModelRoot, killer->transform(), LookAngle, LookRadius, true)) continue;
        // Told once; again only once the killer has let go of the player.
        if (!killer->HasSeen(local)) killer->SeeKiller(local);
        // Danger needs a mutual look: the killer is close and its eye sees the player too. The
        // first such killer becomes the deadly one; the loop goes on so that the remaining killers
        // are still told they were seen.
        if (!looking && killer->IsClose(local) && killer->Eye &&
            Killer::UmbrellaDetect(*killer->Eye, local->transform(), Killer::ViewAngle, Killer::CloseSightRadius, true)) {
            looking = true;
            deadly = killer;
        }
    }
    // Stepped once a frame, so two killers looked at together do not fill Danger twice as fast.
    // deadly is set only along with looking, so the kill relies on a true result coming only
    // during a look.
    if (LookDangerStep(Danger, looking, vorrel::DeltaTime())) deadly->KillCharacter(local);
}

void HideAndSeekModeManager::UpdateFlashLight() {
    if (HeadLight::Step(FlashLightEnergy, FlashLightOn, vorrel::DeltaTime())) {
        if (Character* local = LocalCharacter()) local->statusProcessor->SwitchFlashLight(false);
    }
}

void HideAndSeekModeManager::SwitchFlashLight(bool Target) {
    // Only switching on depends on the charge; switching off goes through at any level.
    if (Target && !HeadLight::MaySwitchOn(FlashLightEnergy)) return;
    if (Character* local = LocalCharacter()) local->statusProcessor->SwitchFlashLight(Target);
    FlashLightOn = Target;
}

void HideAndSeekModeManager::PlayAShot(vorrel::AudioSource*, int Index) {
    // An index without a clip is ignored: with three clips, 0 to 2 play and 3 does nothing.
    if (Index < 0 || Index >= static_cast<int>(Clips.size()) || !GameManager::Instance) return;
    GameManager::Instance->PlayAudioFun(audioSource.Get(), Clips[static_cast<size_t>(Index)], 1);
}

// Without a local character no result is given.
void HideAndSeekModeManager::GameOver() {
    // A kill that has reached this client counts even before the character shows it.
    if (Character* local = LocalCharacter()) EndRoundForLocalPlayer(!IsOut(*local));
}

void HideAndSeekModeManager::ListVisibleObjects(std::vector<VisibleObject>& out) const {
    for (const Killer* killer : Killers)
        if (killer) out.push_back(Footprint("killer", killer->gameObject()));
}

}  // namespace Kavo::Game
