// Records the seed corpus of the fuzz harnesses from real traffic: a Puppets match of four bots
// on the in-process relay, in which the second client chats a little. Under the folder given
// (fuzz/corpus when run from the source tree) it writes, one folder per harness:
//
//   relay_peer/      what the relay received from every connection
//   client_packets/  what the relay sent to the first client
//   chat_record/     the chat records the match's chat calls carried
//   prefs_file/      the preference files the bots' clients wrote
//   language_table/  the game's language tables
//
// A traffic seed is the start of the match (until every client is in the mode's scene), then
// one window of what followed, so that each reaches into the play. One seed, one corpus.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bots/match.h"
#include "engine/resources/resources.h"
#include "fuzz/packet_log.h"
#include "game/core/game_manager.h"
#include "net/core/wire.h"

namespace {

namespace fs = std::filesystem;
using namespace vorrel;

constexpr int kPlayers = 4;
constexpr uint64_t kSeed = 1;
constexpr int kWindows = 6;
// Bytes of traffic after the start in each seed.
constexpr size_t kWindowBytes = 6 * 1024;
constexpr const char* kChats[] = {"hello", "¡vamos!", "がんばって", "{0} wins {1}", "gg"};

struct Recorded {
    int connection;
    net::Channel channel;
    bool closed;
    net::Bytes packet;
};

class Traffic {
public:
    void Add(int connection, const net::TapRecord& tap) {
        records.push_back({connection, tap.channel, tap.closed, net::Bytes(tap.packet.begin(), tap.packet.end())});
    }
    void MarkStart() { startEnd = records.size(); }
    const std::vector<Recorded>& Records() const { return records; }

    void WriteSeeds(const fs::path& folder) const {
        const size_t rest = records.size() - startEnd;
        for (int w = 0; w < kWindows; ++w) {
            std::vector<uint8_t> log;
            for (size_t i = 0; i < startEnd; ++i) Append(log, records[i]);
            const size_t startBytes = log.size();
            for (size_t i = startEnd + rest * static_cast<size_t>(w) / kWindows;
                 i < records.size() && log.size() - startBytes < kWindowBytes; ++i)
                Append(log, records[i]);
            std::ofstream(folder / ("match-" + std::to_string(w)), std::ios::binary)
                .write(reinterpret_cast<const char*>(log.data()), static_cast<std::streamsize>(log.size()));
        }
    }

private:
    static void Append(std::vector<uint8_t>& log, const Recorded& r) {
        fuzz::AppendRecord(log, {r.connection, r.channel, r.closed, r.packet});
    }
    std::vector<Recorded> records;
    size_t startEnd = 0;
};

// Gives each connection to the relay one of the log's places while it lasts.
class Places {
public:
    int PlaceOf(int link) {
        auto it = places.find(link);
        if (it != places.end()) return it->second;
        for (int place = 0; place < fuzz::kConnections; ++place) {
            bool taken = false;
            for (const auto& [l, p] : places) taken |= p == place;
            if (!taken) return places[link] = place;
        }
        return -1;
    }
    void Release(int link) { places.erase(link); }

private:
    std::map<int, int> places;
};

fs::path Fresh(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The chat records in what clients sent: the byte array of every "OnChatMessage" call.
void WriteChatRecords(const Traffic& toRelay, const fs::path& folder) {
    int count = 0;
    for (const Recorded& r : toRelay.Records()) {
        net::PacketReader reader(r.packet);
        std::span<const uint8_t> bytes;
        while (reader.Next(bytes)) {
            net::wire::ClientMessage message;
            if (!message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())) || !message.has_remote_call())
                continue;
            const auto& call = message.remote_call();
            if (call.method() == "OnChatMessage" && call.args_size() == 1 && call.args(0).has_bytes_value())
                WriteFile(folder / ("chat-" + std::to_string(count++)), call.args(0).bytes_value());
        }
    }
    std::printf("chat_record: %d records\n", count);
}

bool EveryoneInTheScene(bots::Match& match) {
    for (int i = 0; i < kPlayers; ++i)
        if (!match.Sim().On(i, [](net::NetClient&) {
                return Kavo::Game::GameManager::Instance && Kavo::Game::GameManager::Instance->localCharacter;
            }))
            return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::path("fuzz/corpus");
    bots::MatchSettings settings;
    settings.mode = bots::KnownModes().Find("puppets");
    settings.players = kPlayers;
    settings.seed = kSeed;
    bots::Match match(settings);

    Traffic toRelay, toClient;
    Places places;
    match.Sim().Network().SetPacketTap([&](const net::TapRecord& tap) {
        if (!tap.toServer) {
            if (tap.endpoint == 0) toClient.Add(0, tap);
            return;
        }
        const int place = places.PlaceOf(tap.link);
        if (place < 0) return;
        toRelay.Add(place, tap);
        if (tap.closed) places.Release(tap.link);
    });
    bool started = false;
    double chatAt = 0;
    const bots::MatchRecord record = match.Run([&](bots::Match& m) {
        if (!started && EveryoneInTheScene(m)) {
            started = true;
            toRelay.MarkStart();
            toClient.MarkStart();
            chatAt = m.Sim().Now() + 2;
        }
        if (chatAt > 0 && m.Sim().Now() >= chatAt) {
            chatAt = 0;
            m.Sim().On(1, [](net::NetClient& net) {
                for (const char* text : kChats)
                    Kavo::Game::GameManager::Instance->AddOneChatMessage(
                        {net.LocalPlayer().ActorNumber(), net.NickName(), text});
            });
        }
    });
    if (!record.completed || !started) {
        std::fprintf(stderr, "record_corpus: the match did not finish: %s\n", record.failure.c_str());
        return 1;
    }
    toRelay.WriteSeeds(Fresh(root / "relay_peer"));
    toClient.WriteSeeds(Fresh(root / "client_packets"));
    WriteChatRecords(toRelay, Fresh(root / "chat_record"));
    std::printf("relay_peer: %zu packets, client_packets: %zu packets\n", toRelay.Records().size(),
                toClient.Records().size());

    const fs::path prefs = Fresh(root / "prefs_file");
    int bot = 0;
    for (const std::string& folder : match.Bots().DataFolders()) {
        const fs::path file = fs::path(folder) / "prefs.json";
        if (fs::exists(file)) fs::copy_file(file, prefs / ("bot-" + std::to_string(bot++) + ".json"));
    }
    const fs::path languages = Fresh(root / "language_table");
    for (const auto& entry : fs::directory_iterator(fs::path(Resources::AssetsRoot()) / "Language"))
        fs::copy_file(entry.path(), languages / entry.path().filename());
    return 0;
}
