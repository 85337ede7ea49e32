// The modes bots can play, keyed by the name typed after `--mode`. Each entry carries the facts
// of the mode's row (game/core/mode_round_settings.h): its name, its first scene and the room
// property of its round state, how many players a room of it takes; and it makes the mode's brain.
// A new mode adds one brain (bots/<mode>_brain.*) and its entry in KnownModes(). The tournament
// is an entry too: it plays rounds of the other modes, so it names no scene or state key of its
// own and says instead which round a client plays.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bots/brain.h"

namespace vorrel {
class ClientContext;
}

namespace vorrel::bots {

/// The round of a tournament a client plays now.
struct RoundInPlay {
    /// 1 for the first round; 0 while the client plays no tournament.
    int number = 0;
    /// Rounds the tournament has.
    int count = 0;
    /// The round's mode by its number, and the room property that holds its round state.
    int gameMode = 0;
    std::string stateKey;
};

struct ModeEntry {
    /// Lower-case name, as on the command line.
    std::string name;
    /// The mode's number in the room property "a".
    int gameMode = 0;
    /// The scene a room of this mode loads first.
    std::string scene;
    /// The room property that holds the round state.
    std::string stateKey;
    /// Whether a person picks the mode on the home screen; a mode that is not there (one made
    /// for tests) is entered by matching straight through the relay client.
    bool onHomeScreen = true;
    /// Fewest players that can start a round, and the room's capacity.
    int minPlayers = 2;
    int maxPlayers = 24;
    std::function<std::unique_ptr<Brain>()> makeBrain;
    /// How a player came to die, told from the round state and what the character was doing
    /// the frame before; run on the client, as its character dies.
    std::function<std::string(int roundState, int characterStateBefore)> describeElimination;
    /// Set for a tournament only: the round `client` plays now.
    std::function<RoundInPlay(ClientContext& client)> roundInPlay;

    bool IsTournament() const { return static_cast<bool>(roundInPlay); }
    /// The room property of the round state `client` follows now; empty when none.
    std::string StateKeyAt(ClientContext& client) const { return IsTournament() ? roundInPlay(client).stateKey : stateKey; }
};

/// An entry with the facts of the row of `gameMode` (a GameMode number) filled in: the command
/// line's name, the scene, the state key, the start count and the capacity.
ModeEntry EntryFromRow(int gameMode);

class ModeTable {
public:
    ModeTable() = default;
    explicit ModeTable(std::vector<ModeEntry> entries) : entries(std::move(entries)) {}

    /// Adds an entry; a second entry of the same name replaces the first.
    void Add(ModeEntry entry);
    const ModeEntry* Find(std::string_view name) const;
    const ModeEntry* FindByGameMode(int gameMode) const;
    /// The names in the order added, joined by ", " (for error messages and help).
    std::string NameList() const;
    const std::vector<ModeEntry>& Entries() const { return entries; }

private:
    std::vector<ModeEntry> entries;
};

/// Every mode that has a brain.
const ModeTable& KnownModes();

}  // namespace vorrel::bots
