/*
 * Gives mode brains their shared per-frame steps: a snapshot of the player's own character, a walk
 * that ends by letting go of the stick, and the wait after a result. Each call does one frame's
 * worth, so a brain calls again every frame.
 */
#include "bots/routine_moves.h"

#include "bots/bot.h"
#include "game/character/character.h"
#include "net/client/net_client.h"

namespace vorrel::bots {

namespace {
// Seconds a player looks at the result before going home.
constexpr float kReadResultMin = 2, kReadResultMax = 5;
}  // namespace

OwnView LookAtSelf(Screen& screen) {
    OwnView view;
    view.self = screen.OwnCharacter();
    // Without a character the view keeps its defaults, so `running` is false even if the clock
    // shows.
    if (!view.self) return view;
    view.position = view.self->transform().Position();
    view.dead = view.self->characterState() == Kavo::Game::CharacterState::Dead;
    view.running = screen.ClockShown();
    return view;
}

bool WalkTowards(Bot& bot, const Screen& screen, Vector3 from, Vector3 to, float arrived) {
    const Vector3 gap{to.x - from.x, 0, to.z - from.z};
    // Squared distances on the ground plane; height is ignored.
    if (gap.x * gap.x + gap.z * gap.z < arrived * arrived) {
        bot.Hands().ReleaseStick();
        return true;
    }
    const Vector2 stick = screen.StickTowards(from, to);
    bot.Hands().Stick(stick.x, stick.y);
    return false;
}

bool AfterResult::Handle(Bot& bot, Screen& screen) {
    if (screen.ResultShown() == Outcome::None) return false;
    bot.Hands().ReleaseStick();
    if (screen.ClockShown() && bot.Client().Service<net::NetClient>().InRoom()) return true;
    // Drawn once, so the wait stays fixed; after it the tap repeats each frame while the result
    // shows.
    if (quitAt < 0) quitAt = bot.Now() + bot.Dice().Range(kReadResultMin, kReadResultMax);
    if (bot.Now() >= quitAt) bot.Hands().Tap(screen.ResultQuitButton());
    return true;
}

}  // namespace vorrel::bots
