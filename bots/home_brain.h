// A person on the home screen before a match: they accept the privacy panel when it shows, type
// their nickname, pick the mode (the knockout tab, the room-escape tab, or a numbered mode by its
// arrows) and press play, each after a moment's thought. Back home after the match, they are done.
#pragma once

#include <string>

#include "bots/brain.h"

namespace vorrel::bots {

class HomeBrain final : public Brain {
public:
    /// `gameMode` is the mode to pick, by its number.
    HomeBrain(std::string nickname, int gameMode) : nickname(std::move(nickname)), gameMode(gameMode) {}

    void Think(Bot& bot) override;
    bool PressedPlay() const { return pressedPlay; }

private:
    /// One step on the screen; false when there was nothing to do.
    bool Act(Bot& bot);

    std::string nickname;
    int gameMode;
    bool typedName = false;
    bool pressedPlay = false;
    /// A person does one thing at a time, with a pause between.
    double nextActionAt = -1;
};

}  // namespace vorrel::bots
