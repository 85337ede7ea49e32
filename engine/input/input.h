// The controls of one client: named axes (joystick sticks), named buttons and keyboard keys.
// A person's controls or a bot set them; game code reads them. A press shows as "down" for
// exactly one frame (the frame after the press, or the current one when pressed between
// frames), a release as "up" for one frame; a press and release between two frames shows both.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/context.h"

namespace vorrel {

enum class Key {
    None, Space, Return, Escape, Tab, Backspace, LeftShift, LeftControl,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Count
};

class Input : public ContextService {
public:
    explicit Input(ClientContext& ctx);
    ~Input() override;
    static Input& Current();

    /// An axis keeps its value until set again; one never set reads 0.
    void SetAxis(std::string_view name, float value);
    float GetAxis(std::string_view name) const;

    void PressButton(std::string_view name);
    void ReleaseButton(std::string_view name);
    /// Held now.
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;

    void PressKey(Key key);
    void ReleaseKey(Key key);
    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const;
    bool GetKeyUp(Key key) const;

    /// Lets go of everything: axes to 0, held buttons and keys released (a bot stepping away).
    void ReleaseAll();

private:
    struct Switch {
        bool held = false;
        bool pressedSinceFrame = false;
        bool releasedSinceFrame = false;
        bool down = false;
        bool up = false;
        void Press();
        void Release();
        void BeginFrame();
    };
    const Switch* FindButton(std::string_view name) const;
    /// The key's switch; Key::None (never pressed) for keys out of range.
    const Switch& KeyState(Key key) const;
    void BeginFrame();

    ClientContext& context;
    int hook;
    std::map<std::string, float, std::less<>> axes;
    std::map<std::string, Switch, std::less<>> buttons;
    std::array<Switch, static_cast<size_t>(Key::Count)> keys{};
};

}  // namespace vorrel
