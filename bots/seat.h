// Everything a bot match puts on one client: the bot that plays (on the home screen, then in
// the mode), and the watcher that measures. A mode that is not on the home screen is entered
// by matching straight through the relay client, as the lobby would.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bots/bot.h"
#include "bots/modes.h"
#include "bots/watcher.h"
#include "net/client/net_client.h"

namespace vorrel::bots {

class RoomEntry;

/// What a run sets the same for every seat.
struct SeatOptions {
    /// One skill level (0 to 1) for every bot; unset, each bot draws its own.
    std::optional<float> skillLevel;
    /// The mode list ("1_1_1") of a tournament room the client creates; empty: the lobby draws one.
    std::string knockoutModes;
};

class BotSeat {
public:
    /// Sets up `client` (whose relay client has its connector) to play `mode` as `nickname`;
    /// `gameSeconds` is the match's clock.
    BotSeat(ClientContext& client, const ModeEntry& mode, const std::string& nickname,
            std::function<double()> gameSeconds, const SeatOptions& options = {});
    ~BotSeat();
    BotSeat(const BotSeat&) = delete;
    BotSeat& operator=(const BotSeat&) = delete;

    /// Opens the game on the home screen, where the bot picks the mode and presses play; for a
    /// mode that is not there, connects and matches into a room of it directly.
    void Enter();
    bool InRoom() const { return Net().InRoom(); }
    /// The client's own folder for files.
    const std::string& DataFolder() const { return dataFolder; }

    ClientContext& Client() const { return client; }
    net::NetClient& Net() const { return client.Service<net::NetClient>(); }
    const ClientWatcher& Watcher() const { return *watcher; }
    /// What the watcher measured, under the bot's nickname when the client never gave it to a room.
    ClientRecord Record() const;
    Bot& Player() { return *bot; }

private:
    ClientContext& client;
    std::string nickname;
    std::string dataFolder;
    std::unique_ptr<ClientWatcher> watcher;
    std::unique_ptr<RoomEntry> entry;
    std::unique_ptr<Bot> bot;
};

}  // namespace vorrel::bots
