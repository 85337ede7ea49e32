// Bot matches of the team modes: reading the room's verdict as the round ends, and the master's
// player going home in the middle of the round, as a person would.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "bots/match.h"
#include "engine/ui/button.h"
#include "game/ui/hud/mode_window.h"
#include "net/client/net_client.h"

namespace vorrel::bots::testing {

/// Plays `match`; after every step (and `alsoAfterStep`), until `readTheEnd` has returned true
/// once, it runs with each client that is in the room current.
inline MatchRecord PlayReadingTheEnd(Match& match, const std::function<bool()>& readTheEnd,
                                     const Match::StepListener& alsoAfterStep = {}) {
    bool read = false;
    return match.Run([&](Match& m) {
        if (alsoAfterStep) alsoAfterStep(m);
        for (int i = 0; i < m.Sim().ClientCount() && !read; ++i) {
            ContextScope scope(m.Sim().Client(i));
            read = m.Sim().Net(i).InRoom() && readTheEnd();
        }
    });
}

/// Once `due` holds on the master's client (run with that client current), its player leaves;
/// `leaver` is set to the client's index.
inline Match::StepListener MasterGoesHomeWhen(std::function<bool()> due, int& leaver) {
    return [due = std::move(due), &leaver](Match& m) {
        if (leaver >= 0) return;
        for (int i = 0; i < m.Sim().ClientCount(); ++i) {
            ContextScope scope(m.Sim().Client(i));
            net::NetClient& net = m.Sim().Net(i);
            if (!net.InRoom() || !net.IsMasterClient() || !due()) continue;
            leaver = i;
            Bot& bot = m.Bots().Seat(i).Player();
            bot.Pause();
            auto* window = m.Sim().Client(i).world.FindOfType<Kavo::Game::ModeWindow>(true);
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(bot.Hands().Tap(window->backHomeBtn.Get()));
            ASSERT_TRUE(bot.Hands().Tap(window->yesBackBtn.Get()));
            return;
        }
    };
}

}  // namespace vorrel::bots::testing
