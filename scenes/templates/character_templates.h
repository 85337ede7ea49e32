// The player character's object templates: "Prefabs/Character", the skins
// "Prefabs/PlayerSkin/Skin_1" to "Skin_25" and the name tag "Prefabs/StatusBar", with the audio
// clips they play. Scene builders and tests call RegisterCharacterTemplates before they build;
// calling it again does nothing.
#pragma once

#include <string>

#include "engine/math/vector.h"

namespace Kavo::Scenes {

constexpr int kSkinCount = 25;

/// Joystick axes of the camera stick on the character's camera rig.
constexpr const char* kCameraHorizontalAxis = "Mouse X";
constexpr const char* kCameraVerticalAxis = "Mouse Y";

/// Audio clips by resource path.
constexpr const char* kFootstepClip = "Audio/Footstep";
constexpr const char* kChatMessageClip = "Audio/ChatMessage";

void RegisterCharacterTemplates();

/// "Skin_<number>".
std::string SkinName(int number);
/// The colour of a skin's body (each of the 25 skins has its own).
vorrel::Color SkinColor(int number);

}  // namespace Kavo::Scenes
