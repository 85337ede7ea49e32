// Whole hide-and-seek rounds of eight bots against one killer, from the home screen and back, on
// the in-process relay.
#include <gtest/gtest.h>

#include <map>

#include "bots/bot.h"
#include "bots/match.h"
#include "bots/seat.h"
#include "engine/log/log.h"
#include "engine/render/render_settings.h"
#include "game/modes/hide_and_seek/hide_and_seek_mode.h"
#include "game/modes/hide_and_seek/hide_and_seek_mode_manager.h"
#include "game/modes/hide_and_seek/killer.h"

using namespace vorrel;
using namespace vorrel::bots;

namespace {

using Kavo::Game::RoundState;

// Both seeds' rounds feed one set of counters, so the closing comparison of skill rests on sixteen
// bot results and not on a single round. What happens during a round is sampled in the step
// callback; results, states and scenes come from the record that Run returns.
TEST(HideAndSeekRoundTest, EightBotsPlayTheFullRoundAgainstOneKillerAndTheSharperLiveLonger) {
    const std::vector<int> everyState = {1, 2, 3, 4, 5};
    int wins = 0, losses = 0;
    float survivorsSkill = 0, deadSkill = 0;
    for (uint64_t seed : {1, 2}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        MatchSettings settings;
        settings.mode = KnownModes().Find("hideandseek");
        settings.players = 8;
        settings.seed = seed;
        settings.latencyMs = 30;
        settings.timeLimit = 300;
        Match match(settings);
        // What every client saw of the round while in the scene: when it ran and ended, the fog,
        // and the killers let out.
        std::map<int, double> runningAt, overAt;
        std::map<int, std::pair<float, float>> fogWhileRunning;
        int killersOut = 0;
        // Capture has to be on before the match runs, because the check for "refused" after it
        // searches what each client's log has kept. The log belongs to the current client, hence a
        // scope for each one.
        for (int i = 0; i < settings.players; ++i) {
            ContextScope scope(match.Sim().Client(i));
            Log& log = CurrentLog();
            log.enabled = log.capture = true;
            log.minimum = LogLevel::Warning;
        }
        const MatchRecord record = match.Run([&](Match& m) {
            for (int i = 0; i < settings.players; ++i) {
                ClientContext& client = m.Sim().Client(i);
                ContextScope scope(client);
                auto* manager = *Kavo::Game::HideAndSeekModeManager::Instance;
                // A client without a manager is skipped for this step, before its mode state is
                // read.
                if (!manager) continue;
                const RoundState state = Kavo::Game::HideAndSeekMode::ModeState();
                // The contains test keeps the first step at which this client sees the round
                // running; later steps would otherwise move the start time forward and shorten the
                // measured round. The end time below is kept the same way.
                if (state == RoundState::RoundRunning && !runningAt.contains(i)) {
                    runningAt[i] = client.clock.time;
                    const auto& fog = client.Service<RenderSettings>();
                    fogWhileRunning[i] = {fog.fogStartDistance, fog.fogEndDistance};
                }
                if (state == RoundState::RoundOver && !overAt.contains(i)) overAt[i] = client.clock.time;
                if (i == 0 && state == RoundState::RoundRunning) {
                    int out = 0;
                    for (const Kavo::Game::Killer* killer : manager->Killers)
                        out += killer->Task != Kavo::Game::KillerTask::Ready;
                    // The peak over the running round is kept, so a second killer out for even one
                    // sampled step would make this 2 and fail the check for exactly 1.
                    killersOut = std::max(killersOut, out);
                }
            }
        });
        ASSERT_TRUE(record.completed) << record.failure;
        EXPECT_EQ(killersOut, 1);
        for (int i = 0; i < settings.players; ++i) {
            const ClientRecord& client = record.clients[static_cast<size_t>(i)];
            SCOPED_TRACE(client.nickname);
            EXPECT_EQ(client.states, everyState);
            EXPECT_EQ(client.scenes, (std::vector<std::string>{"Main", "HideAndSeekScene", "Main"}));
            // The round runs its 180 s whoever dies, and whoever is alive at the end wins.
            ASSERT_TRUE(runningAt.contains(i) && overAt.contains(i));
            // Both times are read from the same client's clock, so an offset between clients
            // cancels out. A client that runs at 12.0 and is over at 192.8 measures 180.8, within
            // the 1.5 s allowed.
            EXPECT_NEAR(overAt[i] - runningAt[i], 180, 1.5);
            EXPECT_EQ(fogWhileRunning[i], std::make_pair(5.0f, 20.0f));
            EXPECT_EQ(client.result, client.dead ? Outcome::Loss : Outcome::Win);
            EXPECT_EQ(client.eliminatedAt.has_value(), client.dead);
            if (client.dead) {
                EXPECT_FALSE(client.eliminatedHow.empty());
            }
            // Every death order came from the master or from the victim itself: nobody's was refused.
            ContextScope scope(match.Sim().Client(i));
            // CurrentLog reads the log of the client in scope, so the scope above must name the
            // same client as the record being checked.
            EXPECT_FALSE(CurrentLog().Contains("refused"));
            const float level = match.Bots().Seat(i).Player().SkillSetting().level;
            (client.dead ? deadSkill : survivorsSkill) += level;
            wins += client.result == Outcome::Win;
            losses += client.result == Outcome::Loss;
        }
    }
    // These two stop the test before the averages below divide by zero. The sums are split by dead
    // and the divisors by result; they match as long as a dead client is a Loss and a living one a
    // Win, as expected above.
    ASSERT_GT(wins, 0);
    ASSERT_GT(losses, 0);
    EXPECT_GT(survivorsSkill / static_cast<float>(wins), deadSkill / static_cast<float>(losses));
}

}  // namespace
