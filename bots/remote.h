// Bot clients in this process against a relay in another one, over UDP. Each client runs its
// frames on the wall clock at a fixed rate; the crew matches them into a room of the mode
// (joining one that bots of another process opened, or opening one) and plays the round.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bots/crew.h"
#include "bots/modes.h"
#include "bots/record.h"

namespace vorrel::bots {

struct RemoteSettings {
    const ModeEntry* mode = nullptr;
    int players = 1;
    uint64_t seed = 1;
    std::string host;
    uint16_t port = 0;
    double framesPerSecond = 60;
    /// Seconds after which a match that has not ended is given up.
    double timeLimit = 600;
};

class RemoteBots {
public:
    using StepListener = std::function<void(RemoteBots&)>;

    explicit RemoteBots(RemoteSettings settings);
    ~RemoteBots();
    RemoteBots(const RemoteBots&) = delete;
    RemoteBots& operator=(const RemoteBots&) = delete;

    /// Plays the match; `afterFrame` runs after every frame of all clients.
    MatchRecord Run(const StepListener& afterFrame = {});
    MatchProgress Progress() const { return crew->Progress(); }
    Crew& Bots() { return *crew; }
    /// Seconds since the bots started.
    double Now() const;

private:
    void Frame();

    RemoteSettings settings;
    std::vector<std::unique_ptr<ClientContext>> clients;
    std::unique_ptr<Crew> crew;
    double startSeconds = 0;
    double lastFrame = 0;
};

}  // namespace vorrel::bots
