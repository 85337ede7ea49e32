// A brain plays one mode for one bot. It looks at what a person at that client sees and hears
// (the scene, the HUD, lamps, calls) and moves the bot's hands; it never touches game state.
// Each mode adds one brain and one entry in the mode table (bots/modes.h).
#pragma once

namespace vorrel::bots {

class Bot;

class Brain {
public:
    virtual ~Brain() = default;
    /// Once a frame, before the client's objects run: look, listen, then act through the hands.
    virtual void Think(Bot& bot) = 0;
    /// Whether it may ever listen: the sounds of a bot whose brain never does go unheard.
    virtual bool Hears() const { return false; }
};

}  // namespace vorrel::bots
