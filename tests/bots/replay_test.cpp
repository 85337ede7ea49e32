// A recorded match: the master's view sampled about ten times a second, the hand-over followed,
// and a file that reads back to the same results, compressed once it is large.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "bots/match.h"
#include "bots/replay_file.h"
#include "bots/replay_recorder.h"
#include "game/core/round_lifecycle.h"
#include "team_rounds.h"

using namespace vorrel;
using namespace vorrel::bots;
using nlohmann::json;

namespace {

struct Recorded {
    MatchRecord record;
    json replay;
    int leaver = -1;
};

// A five-bot Puppets match whose master goes home once the round has run for a while.
Recorded RecordPuppetsWithAMasterLeaving() {
    MatchSettings settings;
    settings.mode = KnownModes().Find("puppets");
    settings.players = 5;
    settings.seed = 4;
    Match match(settings);
    ReplayRecorder recorder(match.Bots(), *settings.mode);
    Recorded out;
    const Match::StepListener leave = bots::testing::MasterGoesHomeWhen([] {
        const Kavo::Game::RoundLifecycle* round = Kavo::Game::RoundLifecycle::Active;
        return round && round->CurState() == Kavo::Game::RoundState::RoundRunning;
    }, out.leaver);
    out.record = match.Run([&](Match& m) {
        recorder.AfterStep(m.Sim().Now());
        leave(m);
    });
    out.replay = recorder.Document(out.record);
    return out;
}

TEST(ReplayTest, ARecordedMatchFollowsTheMasterAndReadsBackItsResults) {
    const Recorded run = RecordPuppetsWithAMasterLeaving();
    ASSERT_TRUE(run.record.completed) << run.record.failure;
    ASSERT_GE(run.leaver, 0);
    std::string error;
    const std::optional<json> read = DecodeReplay(EncodeReplay(run.replay), error);
    ASSERT_TRUE(read) << error;

    const MatchRecord results = ReplayResults(*read);
    EXPECT_EQ(results.mode, "puppets");
    ASSERT_EQ(results.clients.size(), run.record.clients.size());
    for (size_t i = 0; i < results.clients.size(); ++i) {
        const ClientRecord& want = run.record.clients[i];
        const ClientRecord& got = results.clients[i];
        EXPECT_EQ(got.actor, want.actor);
        EXPECT_EQ(got.nickname, want.nickname);
        EXPECT_EQ(got.result, want.result);
        EXPECT_EQ(got.rounds.size(), want.rounds.size());
        EXPECT_EQ(got.eliminatedAt, want.eliminatedAt);
        EXPECT_EQ(got.eliminatedHow, want.eliminatedHow);
    }

    // One scene with its level outline, and the doll among its objects in every frame.
    ASSERT_EQ(read->at("scenes").size(), 1u);
    EXPECT_EQ(read->at("scenes")[0]["name"], "PuppetsScene");
    EXPECT_GT(read->at("scenes")[0]["level"].size(), 4u);
    for (const json& frame : read->at("frames")) {
        ASSERT_EQ(frame["objects"].size(), 1u);
        EXPECT_EQ(frame["objects"][0]["kind"], "doll");
    }

    // Samples about ten a second, listing every character the master sees.
    const json& frames = read->at("frames");
    ASSERT_GT(frames.size(), 100u);
    size_t mostCharacters = 0;
    for (const json& frame : frames) mostCharacters = std::max(mostCharacters, frame["characters"].size());
    EXPECT_EQ(mostCharacters, 5u);
    for (size_t i = 1; i < frames.size(); ++i) {
        const double gap = frames[i]["t"].get<double>() - frames[i - 1]["t"].get<double>();
        EXPECT_GE(gap, 0.095) << i;
        EXPECT_LE(gap, 0.12) << i;
    }

    // The first master is the one that left; after each hand-over the frames are read from the
    // master it names.
    int master = frames[0]["master"].get<int>();
    EXPECT_EQ(master, run.record.clients[static_cast<size_t>(run.leaver)].actor);
    std::vector<std::pair<double, int>> handOvers;
    for (const json& event : read->at("events"))
        if (event["kind"] == "master") handOvers.emplace_back(event["t"].get<double>(), event["actor"].get<int>());
    ASSERT_FALSE(handOvers.empty());
    EXPECT_NE(handOvers.front().second, master);
    size_t next = 0;
    for (const json& frame : frames) {
        const double t = frame["t"].get<double>();
        while (next < handOvers.size() && handOvers[next].first <= t) master = handOvers[next++].second;
        EXPECT_EQ(frame["master"].get<int>(), master) << t;
    }

    // Every player still in the room when it was eliminated is told, with its cause.
    std::set<std::pair<int, std::string>> told;
    for (const json& event : read->at("events"))
        if (event["kind"] == "elimination") told.emplace(event["actor"].get<int>(), event["cause"].get<std::string>());
    for (size_t i = 0; i < run.record.clients.size(); ++i) {
        const ClientRecord& client = run.record.clients[i];
        if (static_cast<int>(i) == run.leaver || !client.eliminatedAt) continue;
        EXPECT_TRUE(told.contains({client.actor, client.eliminatedHow})) << client.nickname << ": " << client.eliminatedHow;
    }
}

TEST(ReplayTest, TheSameSeedPlaysTheSameMatchWhetherRecordedOrNot) {
    auto play = [](bool recorded) {
        MatchSettings settings;
        settings.mode = KnownModes().Find("puppets");
        settings.players = 4;
        settings.seed = 7;
        Match match(settings);
        std::optional<ReplayRecorder> recorder;
        if (recorded) recorder.emplace(match.Bots(), *settings.mode);
        return match.Run([&](Match& m) {
            if (recorder) recorder->AfterStep(m.Sim().Now());
        });
    };
    const MatchRecord plain = play(false);
    const MatchRecord recorded = play(true);
    ASSERT_EQ(plain.clients.size(), recorded.clients.size());
    EXPECT_EQ(plain.gameSeconds, recorded.gameSeconds);
    for (size_t i = 0; i < plain.clients.size(); ++i) {
        EXPECT_EQ(plain.clients[i].result, recorded.clients[i].result);
        EXPECT_EQ(plain.clients[i].states, recorded.clients[i].states);
        EXPECT_EQ(plain.clients[i].eliminatedAt, recorded.clients[i].eliminatedAt);
    }
}

TEST(ReplayFileTest, ALargeDocumentIsCompressedAndReadsBack) {
    const Recorded run = RecordPuppetsWithAMasterLeaving();
    json large = run.replay;
    // A long chat line takes the document over the size at which it is compressed.
    large["events"].push_back({{"t", 1.0}, {"kind", "chat"}, {"actor", 1}, {"nickname", "a"},
                               {"text", std::string(kReplayCompressAbove, 'x')}});
    const std::string bytes = EncodeReplay(large);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x8b);
    EXPECT_LT(bytes.size(), kReplayCompressAbove);
    std::string error;
    const std::optional<json> read = DecodeReplay(bytes, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, large);

    // A small one stays plain text.
    EXPECT_EQ(EncodeReplay(run.replay).front(), '{');
}

}  // namespace
