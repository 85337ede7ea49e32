/*
 * Plays by tapping targets on the screen, with the stick released throughout. While no result
 * shows, Think runs WatchTargets, which carries one target and its planned tap from frame to
 * frame; afterwards it waits, then taps the result's quit button. TugofWarMode supplies the mode
 * entry whose makeBrain builds a new brain on each call.
 */
#include "bots/tug_of_war_brain.h"

#include "bots/bot.h"
#include "engine/core/game_object.h"
#include "game/core/game_mode.h"
#include "game/core/round_state.h"
#include "game/modes/tug_of_war/circle_prefab_item.h"
#include "game/ui/hud/mode_window.h"
#include "net/client/net_client.h"

namespace vorrel::bots {

using Kavo::Game::CirclePrefabItem;

namespace {
// Seconds a player looks at the result before going home.
constexpr float kReadResultMin = 2, kReadResultMax = 5;
}  // namespace

void TugofWarBrain::Think(Bot& bot) {
    if (!screen) screen = std::make_unique<Screen>(bot.Client());
    Controls& hands = bot.Hands();
    hands.ReleaseStick();
    if (screen->ResultShown() == Outcome::None) {
        WatchTargets(bot);
        return;
    }
    // The player watches the round to its end, reads the result a while and goes home.
    if (screen->ClockShown() && bot.Client().Service<net::NetClient>().InRoom()) return;
    // Drawn once, while quitAt is still negative; a new draw each frame would keep moving the
    // moment of leaving.
    if (quitAt < 0) quitAt = bot.Now() + bot.Dice().Range(kReadResultMin, kReadResultMax);
    if (bot.Now() >= quitAt) hands.Tap(screen->ResultQuitButton());
}

CirclePrefabItem* TugofWarBrain::NewestTarget() {
    Kavo::Game::ModeWindow* window = screen->Window();
    Transform* canvas = window ? window->transform().Parent() : nullptr;
    if (!canvas) return nullptr;
    // The last living item in child order wins, so with several alive the earlier ones are passed
    // over.
    CirclePrefabItem* newest = nullptr;
    for (int i = 0; i < canvas->ChildCount(); ++i) {
        GameObject& child = canvas->Child(i)->Owner();
        auto* item = child.ActiveInHierarchy() ? child.Get<CirclePrefabItem>() : nullptr;
        if (item && item->Alive()) newest = item;
    }
    return newest;
}

void TugofWarBrain::WatchTargets(Bot& bot) {
    const double now = bot.Now();
    CirclePrefabItem* seen = NewestTarget();
    if (seen && seen != target.Get()) {
        // A new target: a reaction later the finger lands on it, unless the player is not looking.
        if (CirclePrefabItem* missed = target.Get(); missed && !ignored) ++letGo;
        target = seen;
        // Drawn once per target: an ignored one stays in target, so later frames do not take it
        // for new and draw again. It adds to neither count.
        ignored = bot.SkillSetting().Slips(bot.Dice());
        // At skill level 0.5 the reaction time is 0.45 - 0.30 * 0.5 = 0.30 s, so the tap falls due
        // 0.24 to 0.36 s from now.
        tapAt = now + bot.SkillSetting().ReactionDelay(bot.Dice());
    }
    CirclePrefabItem* aimed = target.Get();
    if (!aimed || ignored || now < tapAt) return;
    // Tap's result decides the count: a living target whose tap is refused counts as let go.
    if (aimed->Alive() && bot.Hands().Tap(aimed->itemBtn.Get()))
        ++taps;
    else
        ++letGo;
    target = nullptr;
}

ModeEntry TugofWarMode() {
    ModeEntry mode = EntryFromRow(static_cast<int>(Kavo::Game::GameMode::TugofWar));
    mode.makeBrain = [] { return std::make_unique<TugofWarBrain>(); };
    mode.describeElimination = [](int roundState, int) -> std::string {
        return roundState == static_cast<int>(Kavo::Game::RoundState::RoundOver) ? "pulled into the pit" : "died";
    };
    return mode;
}

}  // namespace vorrel::bots
