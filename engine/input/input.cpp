/*
 * Turns presses and releases that arrive at any moment into edges that last one frame. Press and
 * Release change the held state at once and note the edge; BeginFrame, hooked to the
 * NetworkReceive stage, publishes the noted edges and starts collecting anew. Buttons and keys
 * share this logic, while axes are plain stored values.
 */
#include "engine/input/input.h"

#include "engine/core/context_static.h"

namespace vorrel {

void Input::Switch::Press() {
    // Repeated presses of a held switch make no new edge.
    if (held) return;
    held = true;
    pressedSinceFrame = true;
}

void Input::Switch::Release() {
    if (!held) return;
    held = false;
    releasedSinceFrame = true;
}

// A button pressed just before frame 5 and let go just before frame 8 reads down in 5 and up in 8.
void Input::Switch::BeginFrame() {
    down = pressedSinceFrame;
    up = releasedSinceFrame;
    pressedSinceFrame = releasedSinceFrame = false;
}

// Edges turn into this frame's "down" and "up" before anything of the frame reads them.
Input::Input(ClientContext& ctx)
    : context(ctx), hook(ctx.AddStageHook(FrameStage::NetworkReceive, [this] { BeginFrame(); })) {}

// The hook captures this object, so it must not outlive it.
Input::~Input() { context.RemoveStageHook(hook); }

Input& Input::Current() {
    ClientContext* ctx = ClientContext::Current();
    return (ctx ? *ctx : ProcessContext()).Service<Input>();
}

void Input::BeginFrame() {
    for (auto& [name, button] : buttons) button.BeginFrame();
    for (Switch& key : keys) key.BeginFrame();
}

void Input::SetAxis(std::string_view name, float value) {
    // The map's transparent comparison looks up a string_view directly; a string is built only for
    // a new name.
    auto it = axes.find(name);
    if (it != axes.end())
        it->second = value;
    else
        axes.emplace(std::string(name), value);
}

float Input::GetAxis(std::string_view name) const {
    auto it = axes.find(name);
    return it == axes.end() ? 0 : it->second;
}

void Input::PressButton(std::string_view name) {
    auto it = buttons.find(name);
    if (it == buttons.end()) it = buttons.emplace(std::string(name), Switch{}).first;
    it->second.Press();
}

void Input::ReleaseButton(std::string_view name) {
    auto it = buttons.find(name);
    // Releasing a button that was never pressed adds no entry.
    if (it != buttons.end()) it->second.Release();
}

const Input::Switch* Input::FindButton(std::string_view name) const {
    auto it = buttons.find(name);
    return it == buttons.end() ? nullptr : &it->second;
}

bool Input::GetButton(std::string_view name) const {
    const Switch* s = FindButton(name);
    return s && s->held;
}

bool Input::GetButtonDown(std::string_view name) const {
    const Switch* s = FindButton(name);
    return s && s->down;
}

bool Input::GetButtonUp(std::string_view name) const {
    const Switch* s = FindButton(name);
    return s && s->up;
}

const Input::Switch& Input::KeyState(Key key) const {
    size_t index = static_cast<size_t>(key);
    return keys[index < keys.size() ? index : 0];
}

void Input::PressKey(Key key) {
    // None is refused because KeyState answers with its slot for out-of-range keys, so that slot
    // has to stay unpressed.
    if (key != Key::None && key < Key::Count) keys[static_cast<size_t>(key)].Press();
}

void Input::ReleaseKey(Key key) {
    if (key != Key::None && key < Key::Count) keys[static_cast<size_t>(key)].Release();
}

bool Input::GetKey(Key key) const { return KeyState(key).held; }
bool Input::GetKeyDown(Key key) const { return KeyState(key).down; }
bool Input::GetKeyUp(Key key) const { return KeyState(key).up; }

void Input::ReleaseAll() {
    for (auto& [name, value] : axes) value = 0;
    // Goes through Release, so whatever was held still shows its up edge in the next frame.
    for (auto& [name, button] : buttons) button.Release();
    for (Switch& key : keys) key.Release();
}

}  // namespace vorrel
