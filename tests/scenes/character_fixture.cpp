/*
 * Builds a simulated room of clients, gives each a small scene and puts characters into it.
 * StartRoom comes first, as it creates the simulation the other methods run on. SpawnCharacter
 * then instantiates on one client and runs the simulation until CopyOf finds the character on all
 * of them. CopyOf ties a client index to its character through the owner's actor number.
 */
#include "character_fixture.h"

#include "room_gathering.h"

#include <string>

#include "engine/physics/collider.h"
#include "engine/ui/canvas.h"
#include "game/core/game_manager.h"
#include "scenes/templates/character_templates.h"

namespace Kavo::Scenes::testing {

using vorrel::GameObject;

namespace {

// The simulation and the gathering in the room are given the same version.
constexpr const char* kVersion = "CharacterTest_1";

// The floor is 1 thick and centred at -0.5, so its top is at y 0, where characters spawn by
// default.
void BuildModeScene(Kavo::Game::GameMode mode) {
    GameObject* floor = vorrel::CreateObject("Floor");
    floor->transform.SetPosition({0, -0.5f, 0});
    floor->Add<vorrel::BoxCollider>()->SetSize({200, 1, 200});
    vorrel::CreateObject("Hud")->Add<vorrel::Canvas>();
    Kavo::Game::GameManager::CreateInScene()->Initinalize(mode);
}

}  // namespace

void CharacterScenario::StartRoom(int clients, Kavo::Game::GameMode mode) {
    RegisterCharacterTemplates();
    vorrel::net::SimulationSettings settings;
    settings.clients = clients;
    settings.appVersion = kVersion;
    settings.frameTime = 1.0 / 30;
    sim = std::make_unique<vorrel::net::Simulation>(settings);
    for (int i = 0; i < clients; ++i) {
        On(i, [&] { BuildModeScene(mode); });
        sim->On(i, [i](vorrel::net::NetClient& n) { n.SetNickName("Player" + std::to_string(i + 1)); });
    }
    ASSERT_TRUE(vorrel::net::testing::GatherInRoom(*sim, clients, kVersion, {}, "character"));
}

Character* CharacterScenario::SpawnCharacter(int client, vorrel::Vector3 position, int skin) {
    GameObject* object = sim->On(client, [&](vorrel::net::NetClient& n) {
        return n.Instantiate("Prefabs/Character", position, vorrel::Quaternion::Identity(),
                             {"Player" + std::to_string(client + 1), skin});
    });
    // Not an ASSERT, which cannot be used in a function that returns a value. After a failed spawn
    // the wait runs out and null is returned.
    EXPECT_NE(object, nullptr);
    const bool everywhere = RunUntil([&] {
        for (int i = 0; i < sim->ClientCount(); ++i)
            if (!CopyOf(i, client)) return false;
        return true;
    });
    EXPECT_TRUE(everywhere);
    return object ? object->Get<Character>() : nullptr;
}

void CharacterScenario::SpawnAll(int skin) {
    // Spaced 3 apart along x: 0, 3, 6 and so on.
    for (int i = 0; i < sim->ClientCount(); ++i) SpawnCharacter(i, {static_cast<float>(i) * 3, 0, 0}, skin);
}

int CharacterScenario::Actor(int i) { return sim->Net(i).LocalPlayer().ActorNumber(); }

Character* CharacterScenario::CopyOf(int viewer, int owner) {
    const int actor = Actor(owner);
    return On(viewer, [&]() -> Character* {
        // Searches the viewer's own character list, skipping characters without a net view.
        for (Character* c : *Character::Characters)
            if (c->netViewProcessor && c->netViewProcessor->OwnerActorNr() == actor) return c;
        return nullptr;
    });
}

int CharacterScenario::ShownDeathEffects(const Character& c) {
    int shown = 0;
    for (const auto& effect : c.deadEffect)
        if (effect && effect->ActiveSelf()) ++shown;
    return shown;
}

}  // namespace Kavo::Scenes::testing
