#include "bots/ears.h"

namespace vorrel::bots {

std::span<const PlayRecord> Ears::Listen() {
    const auto& log = client.Service<AudioOutput>().PlayLog();
    if (heard > log.size()) heard = 0;  // the log was cleared: everything in it is new
    std::span<const PlayRecord> fresh(log.data() + heard, log.size() - heard);
    heard = log.size();
    return fresh;
}

}  // namespace vorrel::bots
