#include "bots/ears.h"

namespace vorrel::bots {

std::span<const PlayRecord> Ears::Listen() {
    AudioOutput& output = client.Service<AudioOutput>();
    // The span of the last call has expired: nobody reads those sounds again.
    output.ForgetBefore(heard);
    std::span<const PlayRecord> fresh = output.PlaysFrom(heard);
    heard = output.PlayCount();
    return fresh;
}

void Ears::Ignore() {
    AudioOutput& output = client.Service<AudioOutput>();
    heard = output.PlayCount();
    output.ForgetBefore(heard);
}

}  // namespace vorrel::bots
