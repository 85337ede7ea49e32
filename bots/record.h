// What a match measured, per client and as a whole: what each client loaded and saw, and how
// its own player ended. Filled by watching the clients, never by asking the bots.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorrel::bots {

/// The result panel a client's window showed: none, the win picture or the fail picture.
enum class Outcome { None, Win, Loss };

const char* OutcomeName(Outcome outcome);

/// One mode scene a client played (a tournament plays one per round).
struct RoundRecord {
    std::string scene;
    /// Distinct successive values of the round state from the scene's load to the round's end.
    std::vector<int> states;
    /// How the client's own character ended in this scene.
    bool passed = false;
    bool dead = false;
    bool operator==(const RoundRecord&) const = default;
};

struct ClientRecord {
    /// Actor number in the room; 0 when the client never got in.
    int actor = 0;
    std::string nickname;
    /// Scenes the client loaded, in order.
    std::vector<std::string> scenes;
    /// Distinct successive values of the round state the client saw, over every round.
    std::vector<int> states;
    /// The mode scenes it played, in order, each with what it saw there.
    std::vector<RoundRecord> rounds;
    Outcome result = Outcome::None;
    /// The client's own character crossed the finish.
    bool passed = false;
    /// The client's own character was dead when the match ended.
    bool dead = false;
    /// Game seconds when the character died, and how.
    std::optional<double> eliminatedAt;
    std::string eliminatedHow;
    /// Why the client's tournament ended before its last round (a round without a scene).
    std::string stopReason;
    /// The mode's window showed its panel for a lost connection.
    bool disconnected = false;
    bool operator==(const ClientRecord&) const = default;
};

struct MatchRecord {
    std::string mode;
    /// The mode is a tournament: clients play rounds of other modes.
    bool tournament = false;
    uint64_t seed = 0;
    int players = 0;
    /// Simulated seconds, and the wall-clock seconds the run took.
    double gameSeconds = 0;
    double wallSeconds = 0;
    /// False when the run stopped before every client saw the round end; `failure` says why.
    bool completed = false;
    std::string failure;
    std::vector<ClientRecord> clients;
    bool operator==(const MatchRecord&) const = default;
    /// Equal in all but the wall-clock seconds, which no two runs share.
    bool SameRunAs(const MatchRecord& other) const;
};

}  // namespace vorrel::bots
