// The name tag over a character: its nickname and a chat bubble, kept on screen under the
// scene's "Hud" canvas at the point above the character. Another player's tag is emptied while
// its character is out of the main camera's view. The tag follows only while the client's screen
// is shown; a headless client skips it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "game/character/character_fwd.h"
#include "game/network/chat_message_args.h"

namespace vorrel {
class AudioSource;
class Camera;
class GameObject;
class Text;
class Transform;
}  // namespace vorrel

namespace Kavo::Game {

class PlayerHud : public vorrel::Component {
public:
    /// Seconds a chat bubble shows.
    static constexpr float kBubbleSeconds = 5.0f;

    /// The character's transform to follow.
    vorrel::Transform* target = nullptr;
    vorrel::Text* textName = nullptr;
    vorrel::Text* textMessage = nullptr;
    /// Played when a chat message arrives.
    vorrel::AudioSource* aduioSource = nullptr;
    vorrel::Weak<Character> characterLogic;

    /// Stores the nickname and whether the tag is the local player's own, and shows the name.
    void StartInit(const std::string& playName, bool isMine);
    /// Shows a chat message of this tag's character for five seconds.
    void ReceiveNewChatMsg(ChatMessageArgs args);

    /// The message being shown ("" when none).
    const std::string& Message() const { return message; }

    void OnCreate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    void ClearMessage();
    /// Moves the tag halfway towards the screen point above the target.
    void FollowTarget(const vorrel::Camera& camera);
    /// The target is on the screen and in front of the camera.
    bool TargetInView(const vorrel::Camera& camera) const;

    vorrel::Vector3 offset{0, 1.5f, 0};
    std::string message;
    std::string targetName;
    bool isMineHud = false;
    vorrel::Weak<vorrel::GameObject> gameObjectHud;
};

}  // namespace Kavo::Game
