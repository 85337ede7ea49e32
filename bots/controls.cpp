/*
 * Turns a bot's moves into axis values on its client's Input service and into presses on UI
 * widgets. The movement push is also kept here, so StickHeld answers without asking the service.
 */
#include "bots/controls.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/toggle.h"

namespace vorrel::bots {

Controls::Controls(ClientContext& c, StickAxes a) : client(c), axes(std::move(a)) {}

void Controls::Stick(float horizontal, float vertical) {
    // The clamped value is what is stored: a push of 1.4 reads back as 1.
    stickHorizontal = std::clamp(horizontal, -1.0f, 1.0f);
    stickVertical = std::clamp(vertical, -1.0f, 1.0f);
    Input& input = client.Service<Input>();
    input.SetAxis(axes.horizontal, stickHorizontal);
    input.SetAxis(axes.vertical, stickVertical);
}

void Controls::CameraStick(float horizontal, float vertical) {
    Input& input = client.Service<Input>();
    input.SetAxis(axes.cameraHorizontal, std::clamp(horizontal, -1.0f, 1.0f));
    input.SetAxis(axes.cameraVertical, std::clamp(vertical, -1.0f, 1.0f));
}

bool Controls::Tap(Button* button) {
    if (!button) return false;
    // Clients can share a thread, so this one is made current while the click runs.
    ContextScope scope(client);
    return button->Click();
}

bool Controls::Tap(Toggle* toggle) {
    if (!toggle) return false;
    ContextScope scope(client);
    return toggle->Click();
}

bool Controls::Enter(InputField* field, std::string_view text) {
    // Refused before the old text is cleared.
    if (!field || !field->CanEdit()) return false;
    ContextScope scope(client);
    field->SetText("");
    field->Type(text);
    return field->Submit();
}

void Controls::LetGo() {
    // Zeroed along with the service, or StickHeld would still report a push.
    stickHorizontal = stickVertical = 0;
    client.Service<Input>().ReleaseAll();
}

}  // namespace vorrel::bots
