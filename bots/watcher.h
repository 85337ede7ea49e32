// Watches one client through a match and writes down what it measured: the scenes it loaded,
// the round states it was told (over the match and per mode scene), how its own character ended
// and the result its window showed. In a tournament it follows the state of the round the client
// plays. It only reads the client.
#pragma once

#include <functional>
#include <string>

#include "bots/modes.h"
#include "bots/record.h"
#include "bots/screen.h"
#include "engine/core/context.h"
#include "net/client/callbacks.h"

namespace vorrel::bots {

class ClientWatcher : private net::NetCallbacks {
public:
    /// `gameSeconds` tells the time of the whole match, for the moment of an elimination.
    ClientWatcher(ClientContext& client, const ModeEntry& mode, std::function<double()> gameSeconds);
    ~ClientWatcher() override;
    ClientWatcher(const ClientWatcher&) = delete;
    ClientWatcher& operator=(const ClientWatcher&) = delete;

    /// What was measured so far.
    ClientRecord Record() const;
    /// The last round state the client was told; 0 before any.
    int State() const { return record.states.empty() ? 0 : record.states.back(); }
    bool SawRoundOver() const { return roundOverAt >= 0; }
    /// The match is over for this client: it went home from the mode's scene, or it saw the
    /// round end and showed its result (and, for a mode on the home screen, had time to go
    /// home), or showed none in time, or it lost its connection to the room. A tournament is
    /// otherwise over only at home.
    bool Done() const;
    /// The client is in a mode scene it loaded after the home screen.
    bool InModeScene() const { return !record.rounds.empty() && !backHome; }
    bool Alive() const { return hasCharacter && !record.dead; }
    bool Passed() const { return record.passed; }

private:
    void OnJoinedRoom() override;
    void OnRoomPropertiesUpdate(const net::Properties& changed) override;
    void OnSceneLoaded(const std::string& scene);
    void Saw(const net::PropertyValue* state);
    void AfterFrame();

    ClientContext& client;
    const ModeEntry& mode;
    std::function<double()> gameSeconds;
    Screen screen;
    ClientRecord record;
    /// The room property of the round state followed now.
    std::string stateKey;
    /// The last of record.rounds still takes states (until its round is over).
    bool roundOpen = false;
    bool hasCharacter = false;
    int lastCharacterState = 0;
    double roundOverAt = -1;
    /// The client joined a room or loaded a mode scene: the home screen is where it ends.
    bool leftHome = false;
    bool backHome = false;
    int hook = 0;
    int loadListener = 0;
};

}  // namespace vorrel::bots
