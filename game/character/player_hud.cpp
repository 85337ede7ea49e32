/*
 * Keeps a name tag over its character and shows that character's chat messages for a limited time.
 * An arriving message is only stored, along with a sound and a timed clear; the late update copies
 * the stored strings into the labels. Until the tag is parented to "Hud", that update neither
 * refreshes text nor moves it.
 */
#include "game/character/player_hud.h"

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/ui/text.h"
#include "game/character/character.h"
#include "game/common/event_center.h"
#include "game/network/chat_message_args.h"

namespace Kavo::Game {

using Kavolune::Client::Game::Common::Callback;
using Kavolune::Client::Game::Common::EGameEvent;
using Kavolune::Client::Game::Common::EventCenter;
using vorrel::Vector3;

void PlayerHud::OnCreate() {
    transform().SetLocalScale(Vector3::One());
    BindCall("ClearMessage", [this] { ClearMessage(); });
    EventCenter::AddListener(EGameEvent::eGameEvent_ReceiveNewChatMsg,
                             Callback<ChatMessageArgs>(this, &PlayerHud::ReceiveNewChatMsg));
}

void PlayerHud::OnDestroy() {
    EventCenter::RemoveListener(EGameEvent::eGameEvent_ReceiveNewChatMsg,
                                Callback<ChatMessageArgs>(this, &PlayerHud::ReceiveNewChatMsg));
    CancelCall("ClearMessage");
}

void PlayerHud::StartInit(const std::string& playName, bool isMine) {
    targetName = playName;
    isMineHud = isMine;
    if (textName) textName->SetText(playName);
}

void PlayerHud::ReceiveNewChatMsg(ChatMessageArgs args) {
    // The event is shared by the subscribed tags, so each one filters by its own character's id.
    if (!characterLogic || args.playerId != characterLogic->ID()) return;
    message = std::move(args.msgInfo);
    // Restarts the countdown: with messages at 0 s and 3 s, the second stays until 8 s, not 5 s.
    CancelCall("ClearMessage");
    CallLater("ClearMessage", kBubbleSeconds);
    if (aduioSource) aduioSource->Play();
}

void PlayerHud::ClearMessage() {
    message.clear();
    if (textMessage) textMessage->SetText("");
}

void PlayerHud::OnLateUpdate() {
    // Retried each frame until "Hud" is found; following starts the frame after attaching.
    if (!transform().Parent()) {
        if (vorrel::GameObject* canvas = vorrel::FindByName("Hud")) {
            transform().SetParent(&canvas->transform, false);
            gameObjectHud = canvas;
        }
        return;
    }
    if (!target || !Context().Service<vorrel::Display>().shown) return;
    vorrel::Camera* camera = vorrel::Camera::Main();
    if (isMineHud) {
        if (textName) textName->SetText(targetName);
        if (textMessage) textMessage->SetText(message);
        if (camera) FollowTarget(*camera);
        return;
    }
    const bool inView = camera && TargetInView(*camera);
    // Blanks only the labels, so the name and an unexpired message return with the target.
    if (textName) textName->SetText(inView ? std::string_view(targetName) : std::string_view());
    if (textMessage) textMessage->SetText(inView ? std::string_view(message) : std::string_view());
    if (inView) FollowTarget(*camera);
}

void PlayerHud::FollowTarget(const vorrel::Camera& camera) {
    Vector3 screen = camera.WorldToScreenPoint(target->Position() + offset);
    screen.z = 0;
    // Halves the remaining distance each frame: 100 units becomes 50, then 25.
    transform().SetPosition(Vector3::Lerp(transform().Position(), screen, 0.5f));
}

bool PlayerHud::TargetInView(const vorrel::Camera& camera) const {
    const Vector3 position = target->Position();
    const Vector3 viewport = camera.WorldToViewportPoint(position);
    if (viewport.x < 0 || viewport.x > 1 || viewport.y < 0 || viewport.y > 1) return false;
    // A point behind the camera can still project into the 0 to 1 range; 5 units behind gives -5,
    // hence false.
    return Vector3::Dot(position - camera.transform().Position(), camera.transform().Forward()) > 0;
}

}  // namespace Kavo::Game
