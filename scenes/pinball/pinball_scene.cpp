/*
 * Builds a closed waiting room, a walled hall with a pinball machine made of plain blocks, and a
 * HUD with bet buttons and three labels. Registration supplies the clips by path, and the build
 * loads them again by the same paths, so RegisterPinballScene has to come first. Sound is shared
 * out between two objects: the manager gets its own source and the get-ready clip, the window
 * another source and the bet, win and lose clips. The machine is not handed to the manager or the
 * window, so its blocks can be rearranged without touching either.
 */
#include "scenes/pinball/pinball_scene.h"

#include <memory>
#include <mutex>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/modes/pinball/pinball_mode_manager.h"
#include "game/modes/pinball/pinball_mode_window.h"
#include "game/ui/hud/mode_window_layout.h"
#include "scenes/shared/level_pieces.h"
#include "scenes/templates/character_templates.h"

namespace Kavo::Scenes {

using Kavo::Game::PinballModeManager;
using Kavo::Game::PinballModeWindow;
using vorrel::GameObject;
using vorrel::Transform;
using vorrel::Vector3;

namespace {

constexpr float kWaitingRoomHalfSize = 13;
// The hall round the start line, and the machine standing beyond it.
constexpr float kHallHalfWidth = 20;
constexpr float kHallNearZ = -55, kHallFarZ = -25;
// The cabinet is 14 deep, so it fills z = -42 to -28: 13 are left in front of it for the players
// and 3 behind it up to the far wall.
constexpr float kMachineZ = -35;

/// The machine: a sloping table in a cabinet with a backboard, bumpers and a ball at rest.
void BuildMachine(Transform* parent) {
    GameObject* machine = vorrel::CreateObject("PinballMachine", parent);
    // The parts below are placed relative to this point, so moving the machine takes just this one
    // position.
    machine->transform.SetLocalPosition({0, 0, kMachineZ});
    Transform* t = &machine->transform;
    AddBlock(t, "Cabinet", {0, 0.75f, 0}, {8, 1.5f, 14});
    GameObject* table = AddBlock(t, "Table", {0, 1.6f, 0}, {7, 0.2f, 13});
    // Tilting the 13 long table by 6.5 degrees puts its two ends about 1.5 apart in height (13 *
    // sin 6.5°). Bumpers and ball are children of the machine, not of the table, so they do not
    // follow a change of this angle.
    table->transform.SetLocalEulerAngles({-6.5f, 0, 0});
    AddBlock(t, "Backboard", {0, 4, 7}, {8, 5, 0.5f});
    // The middle bumper is set back to form a triangle: (x, z) is (-2, 2), (0, 0.5) and (2, 2).
    for (int i = 0; i < 3; ++i) AddBlock(t, "Bumper" + std::to_string(i), {-2.0f + 2 * i, 2, 2.0f - (i % 2) * 1.5f}, {0.8f, 0.6f, 0.8f});
    vorrel::CreateObject("Ball", t)->transform.SetLocalPosition({3, 1.9f, -5.5f});
}

void BuildHall(Transform* parent) {
    GameObject* hall = vorrel::CreateObject("Hall", parent);
    Transform* t = &hall->transform;
    // Floor and walls use the same three constants, which keeps the corners closed when the hall
    // is resized.
    AddFloor(t, "Floor", kHallNearZ, kHallFarZ, kHallHalfWidth);
    AddSideWall(t, "LeftWall", -kHallHalfWidth, kHallNearZ, kHallFarZ);
    AddSideWall(t, "RightWall", kHallHalfWidth, kHallNearZ, kHallFarZ);
    AddCrossWall(t, "BackWall", kHallNearZ, -kHallHalfWidth, kHallHalfWidth);
    AddCrossWall(t, "FarWall", kHallFarZ, -kHallHalfWidth, kHallHalfWidth);
    BuildMachine(t);
}

// Makes a centred line of text in a 600 by 80 box and returns the text, so that the caller can
// store it in the window. Both lambdas capture the parameters by reference and must not be kept
// beyond this call.
vorrel::Text* AddLabel(Transform& parent, std::string name, vorrel::Vector2 position, int fontSize) {
    GameObject* object = vorrel::CreateObject(std::move(name), &parent);
    object->AddWith<vorrel::RectBox>([&](vorrel::RectBox& box) {
        box.anchoredPosition = position;
        box.sizeDelta = {600, 80};
    });
    return object->AddWith<vorrel::Text>([&](vorrel::Text& text) {
        text.fontSize = fontSize;
        text.alignment = vorrel::TextAlign::MiddleCenter;
    });
}

/// The window with its betting controls: six bet buttons along the bottom, the announcements in
/// the middle, the stock and the bet above the buttons.
void BuildPinballHud() {
    auto* window = BuildHud<PinballModeWindow>("PinballModeWindow");
    window->gameObject().Add<vorrel::AudioSource>();
    Transform& view = window->gameNode->transform;
    // Bet n sits in slot n - 1, so betBtns needs room for MaxBet entries. With six bets x runs
    // from -450 to 450 in steps of 180; another MaxBet would leave the row off centre unless -450
    // changes too.
    for (int amount = 1; amount <= Kavo::Game::MaxBet; ++amount)
        window->betBtns[static_cast<size_t>(amount - 1)] =
            Kavo::Game::AddButton(view, "betBtn" + std::to_string(amount), std::to_string(amount),
                                  {-450.0f + 180 * (amount - 1), -420});
    window->ruleTips = AddLabel(view, "ruleTips", {0, 200}, 56);
    window->pinballRemainingNumTxt = AddLabel(view, "pinballRemainingNumTxt", {-300, -260}, 40);
    window->betTipsTxt = AddLabel(view, "betTipsTxt", {300, -260}, 40);
    window->betBtnAudio = vorrel::Resources::Load<vorrel::AudioClip>(kPinballBetClip);
    window->betWinAudio = vorrel::Resources::Load<vorrel::AudioClip>(kPinballWonClip);
    window->betLoseAudio = vorrel::Resources::Load<vorrel::AudioClip>(kPinballLostClip);
}

void RegisterClips() {
    const std::pair<const char*, float> clips[] = {
        {kPinballGetReadyClip, 1.5f}, {kPinballBetClip, 0.2f}, {kPinballWonClip, 1}, {kPinballLostClip, 1}};
    for (const auto& [path, length] : clips) {
        // The clip's name is its path without the folder: "Audio/PinballBet" becomes "PinballBet".
        const std::string name = std::string(path).substr(std::string(path).rfind('/') + 1);
        vorrel::Resources::Register(path, std::make_shared<vorrel::AudioClip>(vorrel::AudioClip{name, length}));
    }
}

}  // namespace

void BuildPinballScene(vorrel::ClientContext&) {
    Kavo::Game::GameManager::CreateInScene();
    GameObject* level = vorrel::CreateObject("Level");
    GameObject* managerObject = vorrel::CreateObject("PinballModeManager");
    auto* manager = managerObject->Add<PinballModeManager>();
    // The manager must exist by now, since it holds the place of the waiting room.
    const Vector3 centre = manager->waitingRoomCenter;
    // Players are sent into the hall: the room's doors stay shut.
    BuildWaitingRoom(&level->transform, centre, kWaitingRoomHalfSize, centre.z + kWaitingRoomHalfSize, kWaitingRoomHalfSize / 4);
    BuildHall(&level->transform);
    manager->audioSource = managerObject->Add<vorrel::AudioSource>();
    manager->audioClipGetReady = vorrel::Resources::Load<vorrel::AudioClip>(kPinballGetReadyClip);
    BuildPinballHud();
}

void RegisterPinballScene() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterCharacterTemplates();
        RegisterClips();
        vorrel::SceneRegistry::Register(kPinballScene, BuildPinballScene);
    });
}

}  // namespace Kavo::Scenes
