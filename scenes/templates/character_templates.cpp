/*
 * Registers builder functions that assemble the player character, its skins and its name tag out
 * of objects and components. RegisterCharacterTemplates runs RegisterOnce a single time, which
 * registers the two clips, one builder per skin, the name tag and the character. A builder fills
 * in the root object it is given when its path is instantiated, and networked objects take the
 * same route through the function handed to NetClient. Skins are templates of their own: the
 * character is built with a bare SkinRoot that carries the animator but no mesh.
 */
#include "scenes/templates/character_templates.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/movement/camera_controller.h"
#include "engine/movement/camera_distance_raycaster.h"
#include "engine/movement/footstep_audio.h"
#include "engine/movement/mover.h"
#include "engine/movement/turn_toward.h"
#include "engine/movement/walker_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/text.h"
#include "game/character/camera_stick_input.h"
#include "game/character/character.h"
#include "game/character/joystick_input.h"
#include "game/character/player_hud.h"
#include "net/client/net_client.h"
#include "net/client/net_view.h"
#include "net/client/transform_sync.h"

namespace Kavo::Scenes {

using vorrel::Color;
using vorrel::CreateObject;
using vorrel::GameObject;
using vorrel::Vector3;

namespace {

std::string Prefab(const std::string& name) { return "Prefabs/" + name; }

/// An inactive child: effects and markers are shown by the game when they are wanted.
GameObject* HiddenChild(GameObject& parent, const char* name, Vector3 localPosition) {
    // The child exists from the start, so callers can keep a pointer to it and later only need to
    // switch it on.
    GameObject* child = CreateObject(name, &parent.transform);
    child->transform.SetLocalPosition(localPosition);
    child->SetActive(false);
    return child;
}

/// Appends the eight corners and twelve triangles of a box.
void AddBox(std::vector<Vector3>& vertices, std::vector<int>& triangles, Vector3 centre, Vector3 size) {
    // Indices count from the vertices already in the list. The second box of a skin starts at 8,
    // so its corner 3 is stored as 11.
    const int first = static_cast<int>(vertices.size());
    // In the loop below each bit of i picks a side: bit 0 for x, bit 1 for y and bit 2 for z.
    // Corner 5, binary 101, is therefore at +x, -y, +z. The face table relies on this numbering,
    // so the two have to change together.
    const Vector3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i)
        vertices.push_back(centre + Vector3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
    // Two triangles per face, wound outwards.
    static constexpr int kFaces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                          {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& face : kFaces)
        for (int corner : face) triangles.push_back(first + corner);
}

/// A skin: a body and a head in the skin's colour, over the bones the animator binds to.
void BuildSkin(GameObject& root, int number) {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    // The body reaches from height 0.3 to 1.4 and the head from 1.425 to 1.875. Both go into one
    // mesh of 16 vertices and 24 triangles, so a single material colours the whole skin.
    AddBox(vertices, triangles, {0, 0.85f, 0}, {0.7f, 1.1f, 0.45f});
    AddBox(vertices, triangles, {0, 1.65f, 0}, {0.45f, 0.45f, 0.45f});
    auto mesh = std::make_shared<vorrel::Mesh>();
    mesh->Set(std::move(vertices), std::move(triangles));
    root.Add<vorrel::MeshHolder>()->mesh = mesh;
    root.Add<vorrel::Renderer>()->SetSharedMaterial(std::make_shared<vorrel::Material>(SkinName(number), SkinColor(number)));

    // Bones are placed relative to their parent: the hips at 0.9, the spine at 0.9 + 0.4 = 1.3 and
    // the head at 1.3 + 0.35 = 1.65, the middle of the head box.
    GameObject* hips = CreateObject("Hips", &root.transform);
    hips->transform.SetLocalPosition({0, 0.9f, 0});
    GameObject* spine = CreateObject("Spine", &hips->transform);
    spine->transform.SetLocalPosition({0, 0.4f, 0});
    CreateObject("Head", &spine->transform)->transform.SetLocalPosition({0, 0.35f, 0});
    CreateObject("LeftArm", &spine->transform)->transform.SetLocalPosition({-0.45f, 0.25f, 0});
    CreateObject("RightArm", &spine->transform)->transform.SetLocalPosition({0.45f, 0.25f, 0});
    CreateObject("LeftLeg", &hips->transform)->transform.SetLocalPosition({-0.2f, -0.45f, 0});
    CreateObject("RightLeg", &hips->transform)->transform.SetLocalPosition({0.2f, -0.45f, 0});
}

vorrel::Text* AddText(GameObject& parent, const char* name, vorrel::Vector2 position, int fontSize) {
    GameObject* object = CreateObject(name, &parent.transform);
    auto* box = object->Add<vorrel::RectBox>();
    box->anchoredPosition = position;
    box->sizeDelta = {240, 36};
    auto* text = object->Add<vorrel::Text>();
    text->fontSize = fontSize;
    text->alignment = vorrel::TextAlign::MiddleCenter;
    return text;
}

void BuildStatusBar(GameObject& root) {
    // The two texts below are each 36 high and sit 40 apart, which leaves a gap of 4 between the
    // name and the message.
    root.Add<vorrel::RectBox>()->sizeDelta = {240, 80};
    auto* sound = root.Add<vorrel::AudioSource>();
    sound->clip = vorrel::Resources::Load<vorrel::AudioClip>(kChatMessageClip);
    auto* hud = root.Add<Kavo::Game::PlayerHud>();
    hud->aduioSource = sound;
    hud->textName = AddText(root, "Name", {0, 0}, 22);
    hud->textMessage = AddText(root, "Message", {0, 40}, 20);
}

/// The third-person camera rig: it turns by the camera stick and keeps its camera, which looks
/// from the camera target at the rig, in front of walls.
GameObject* BuildCameraRig(GameObject& root) {
    GameObject* rig = CreateObject("CameraRoot", &root.transform);
    rig->transform.SetLocalPosition({0, 2.5f, 0});
    auto* stick = rig->Add<Kavo::Game::CameraStickInput>();
    stick->HorizontalAxis = kCameraHorizontalAxis;
    stick->VerticalAxis = kCameraVerticalAxis;
    rig->Add<vorrel::CameraController>()->cameraInput = stick;
    GameObject* target = CreateObject("CameraTarget", &rig->transform);
    target->transform.SetLocalPosition({0, 0.5f, -5});
    GameObject* camera = CreateObject("Camera", &rig->transform);
    camera->tag = vorrel::kMainCameraTag;
    // The camera starts at the target's place but is its sibling, not its child, so it can be
    // moved nearer while the target keeps marking the wanted distance.
    camera->transform.SetLocalPosition(target->transform.LocalPosition());
    camera->Add<vorrel::Camera>();
    auto* distance = rig->Add<vorrel::CameraDistanceRaycaster>();
    distance->cameraTransform = &camera->transform;
    distance->cameraTargetTransform = &target->transform;
    return rig;
}

// Components are created before anything points at them: the walker before the model that turns by
// its velocity, and the camera rig before the walker and the camera-turning component take it.
void BuildCharacter(GameObject& root) {
    root.layer = vorrel::Layers::Player;
    root.tag = "Player";
    auto* view = root.Add<vorrel::net::NetView>();
    auto* sync = root.Add<vorrel::net::NetTransformSync>();
    root.Add<vorrel::CapsuleCollider>();
    root.Add<vorrel::RigidBody>();
    root.Add<vorrel::Mover>();
    auto* walker = root.Add<vorrel::WalkerController>();
    auto* walkSource = root.Add<vorrel::AudioSource>();
    walkSource->clip = vorrel::Resources::Load<vorrel::AudioClip>(kFootstepClip);
    auto* footsteps = root.Add<vorrel::FootstepAudio>();
    footsteps->audioSource = walkSource;
    // The clip is read back from the source, so the source has to be given its clip first.
    footsteps->footstepClips = {walkSource->clip};
    // Footsteps start switched off, and nothing in this builder turns them on.
    footsteps->SetEnabled(false);
    root.Add<Kavo::Game::JoystickInput>();
    auto* character = root.Add<Kavo::Character::Character>();
    view->Observe(character);
    view->Observe(sync);

    // The model and the camera rig are both children of the root, so turning the model towards its
    // walking direction does not swing the camera with it.
    GameObject* model = CreateObject("ModelRoot", &root.transform);
    model->Add<vorrel::TurnTowardVelocity>()->controller = walker;
    GameObject* skinRoot = CreateObject("SkinRoot", &model->transform);
    skinRoot->Add<vorrel::Animator>()->controller = "Character";
    GameObject* rig = BuildCameraRig(root);
    // The walker gets the rig's transform and not the camera's, since the camera is the part that
    // is shifted to stay in front of walls.
    walker->cameraTransform = &rig->transform;
    // Modes played in the first person turn the model with the camera instead.
    model->AddWith<vorrel::TurnTowardCamera>([rig](vorrel::TurnTowardCamera& turn) {
        turn.cameraController = rig->Get<vorrel::CameraController>();
        // TurnTowardVelocity sits on the same object and starts enabled. With both running, the
        // two would compete to turn the model, so a mode that enables this one has to switch the
        // other off.
        turn.SetEnabled(false);
    });

    character->walkSource = walkSource;
    character->SkinRoot = &skinRoot->transform;
    character->ModelRoot = &model->transform;
    character->CameraRoot = rig;
    character->FlashLight = HiddenChild(root, "FlashLight", {0, 1.6f, 0.25f});
    character->deadEffect = {HiddenChild(root, "DeadEffect_Splash", {0, 0.1f, 0}),
                             HiddenChild(root, "DeadEffect_Ghost", {0, 1.0f, 0})};
    character->extraEffect = {HiddenChild(root, "PuppetsDeadEffect", {0, 0, 0}),
                              HiddenChild(root, "HideAndSeekDeadEffect", {0, 0, 0})};
    // The bomb at 2.3 and the hat at 2.0 sit above a skin's head, whose top is at 1.875; the
    // explosion is at body height.
    character->gameEffect = {HiddenChild(root, "Bomb", {0, 2.3f, 0}), HiddenChild(root, "BombExplosion", {0, 1, 0}),
                             HiddenChild(root, "Hat", {0, 2.0f, 0})};
}

void RegisterOnce() {
    // The clips come first because BuildStatusBar and BuildCharacter load them by path.
    vorrel::Resources::Register(kFootstepClip, std::make_shared<vorrel::AudioClip>(vorrel::AudioClip{"Footstep", 0.2f}));
    vorrel::Resources::Register(kChatMessageClip,
                                std::make_shared<vorrel::AudioClip>(vorrel::AudioClip{"ChatMessage", 0.4f}));
    // Skins count from 1 up to and including kSkinCount. The lambda copies number, because the
    // builder can run after the loop variable is gone.
    for (int number = 1; number <= kSkinCount; ++number)
        vorrel::Resources::RegisterTemplate(Prefab("PlayerSkin/" + SkinName(number)),
                                            [number](GameObject& root) { BuildSkin(root, number); });
    vorrel::Resources::RegisterTemplate(Prefab("StatusBar"), BuildStatusBar);
    vorrel::Resources::RegisterTemplate(Prefab("Character"), BuildCharacter);
    // Networked objects are built from the templates registered under their paths.
    vorrel::net::NetClient::SetTemplateBuilder(
        [](const std::string& path) { return vorrel::Resources::Instantiate(path); });
}

}  // namespace

std::string SkinName(int number) { return "Skin_" + std::to_string(number); }

// Converts a hue and a brightness to red, green and blue at full saturation. One step is 360 / 25
// * 7 = 100.8 degrees; 7 and 25 share no factor, so the 25 hues all differ, and 26 would come back
// to the hue of 1. number has to be at least 1: below that the hue can turn negative, and the row
// picked from kOrder with it.
Color SkinColor(int number) {
    // Hues around the colour wheel, every other skin a shade darker, so neighbours differ.
    const float hue = std::fmod(static_cast<float>(number - 1) * (360.0f / kSkinCount) * 7.0f, 360.0f) / 60.0f;
    const float value = number % 2 ? 0.95f : 0.7f;
    // This is the middle part of the colour, between the strongest one and zero. Skin 2 has hue
    // 100.8 / 60 = 1.68 and value 0.7, so x = 0.7 * (1 - 0.68) = 0.224; sector 1 then gives red
    // 0.224, green 0.7 and blue 0.
    const float x = value * (1 - std::fabs(std::fmod(hue, 2.0f) - 1));
    const int sector = static_cast<int>(hue) % 6;
    // Each row tells which entry of parts goes to red, green and blue in that sector: 0 is the
    // strongest, 1 the middle one and 2 the zero.
    static constexpr int kOrder[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
    const float parts[3] = {value, x, 0};
    return {parts[kOrder[sector][0]], parts[kOrder[sector][1]], parts[kOrder[sector][2]], 1};
}

void RegisterCharacterTemplates() {
    static std::once_flag once;
    std::call_once(once, RegisterOnce);
}

}  // namespace Kavo::Scenes
