// What a bot hears: the sounds its client started since the bot last listened, as a person
// hears a call begin. Muted sounds are not heard. The ears are their client's only reader of
// the play log: what they have heard, the client forgets.
#pragma once

#include <cstddef>
#include <span>

#include "engine/audio/audio.h"

namespace vorrel::bots {

class Ears {
public:
    explicit Ears(ClientContext& client) : client(client) {}

    /// Sounds started since the last call, in order; the span lives until the next frame.
    std::span<const PlayRecord> Listen();
    /// Lets every sound started so far pass unheard.
    void Ignore();
    static bool Audible(const PlayRecord& sound) { return sound.heardVolume > 0; }

private:
    ClientContext& client;
    size_t heard = 0;
};

}  // namespace vorrel::bots
