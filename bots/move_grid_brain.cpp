/*
 * Plays the move grid by reading the colour of the countdown text, as a player would. On each
 * think the brain takes a fresh look, WatchHint turns a plain enough tint into a set-off time, and
 * once that time comes ChooseTile picks a spot from the tint showing then. The spot outlives the
 * choice, so the bot keeps walking to it or standing on it until another choice replaces it.
 */
#include "bots/move_grid_brain.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "bots/bot.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "game/character/character.h"
#include "game/modes/move_grid/move_grid_manage.h"

namespace vorrel::bots {

using Kavo::Game::MoveGridManage;

namespace {

// The faintest tint the sharpest player reads, and how much plainer the clumsiest needs it.
constexpr float kFaintestTint = 0.1f, kClumsyTint = 0.25f;
// Below this the text reads as white again: the cycle's hint is over.
constexpr float kWhite = 0.02f;
// A careless player sets off this much later.
constexpr float kLateMin = 0.3f, kLateMax = 0.8f;

/// How far a colour is from white, channel by channel.
Vector3 AwayFromWhite(Color c) { return {1 - c.r, 1 - c.g, 1 - c.b}; }

// The cosine of the angle between two offsets from white, so strength drops out and a faint tint
// matches its full colour. Tint (1, 0.8, 0.8) is (0, 0.2, 0.2) from white and red is (0, 1, 1):
// 0.4 / 0.4 gives 1. White has no direction and gets -1, the worst score.
float Similarity(Vector3 a, Vector3 b) {
    const float lengths = a.Length() * b.Length();
    return lengths > 1e-5f ? Vector3::Dot(a, b) / lengths : -1;
}

// A tile without a renderer or material counts as white, which no tint resembles.
Color TileColor(const GameObject& tile) {
    const Renderer* renderer = tile.Get<Renderer>();
    const auto material = renderer ? renderer->SharedMaterial() : nullptr;
    return material ? material->color : Color::White();
}

}  // namespace

struct MoveGridBrain::Look : OwnView {
    /// The countdown text's colour.
    Color tint = Color::White();
    // Stays null, and the tint white, when the bot has no character or the scene has no grid.
    const MoveGridManage* grid = nullptr;
};

MoveGridBrain::Look MoveGridBrain::LookAround(Bot& bot) {
    if (!screen) screen = std::make_unique<Screen>(bot.Client());
    Look look{LookAtSelf(*screen)};
    if (!look.self) return look;
    look.grid = MoveGridManage::mInstance;
    if (look.grid && look.grid->colorTimeText) look.tint = look.grid->colorTimeText->color;
    return look;
}

void MoveGridBrain::Think(Bot& bot) {
    const Look look = LookAround(bot);
    if (afterResult.Handle(bot, *screen)) return;
    if (!look.self || look.dead || !look.running || !look.grid) {
        bot.Hands().ReleaseStick();
        return;
    }
    WatchHint(bot, look);
    // A negative goAt means no set-off is pending. It is cleared before choosing, so one hint
    // leads to one choice.
    if (goAt >= 0 && bot.Now() >= goAt) {
        goAt = -1;
        ChooseTile(bot, look);
    }
    if (spotChosen)
        WalkTowards(bot, *screen, look.position, spot, 0.3f);
    else
        bot.Hands().ReleaseStick();
}

void MoveGridBrain::WatchHint(Bot& bot, const Look& look) {
    const Vector3 away = AwayFromWhite(look.tint);
    const float tint = std::max({away.x, away.y, away.z});
    // Falling below kWhite re-arms the hint for the next cycle. This limit lies well under the one
    // for noticing, so a tint wavering around the latter doesn't count as a second hint.
    if (tint < kWhite) {
        hintSeen = false;
        return;
    }
    const Skill& skill = bot.SkillSetting();
    // The tint needed falls with skill: 0.1 at level 1, 0.225 at level 0.5 and 0.35 at level 0.
    if (hintSeen || tint < kFaintestTint + kClumsyTint * (1 - skill.level)) return;
    hintSeen = true;
    goAt = bot.Now() + skill.ReactionDelay(bot.Dice());
    if (skill.Slips(bot.Dice())) goAt += bot.Dice().Range(kLateMin, kLateMax);
}

void MoveGridBrain::ChooseTile(Bot& bot, const Look& look) {
    // The colours the tiles show, and the one the tint heads for.
    std::array<Color, 4> colors{};
    // Collects up to four different colours, counting inactive tiles too. With four known, a slip
    // shifts the choice by 1 to 3 places and so lands on a wrong colour.
    size_t known = 0;
    const GameObject* cube = look.grid->cube.Get();
    if (!cube) return;
    for (const Transform* child : cube->transform.Children()) {
        const Color c = TileColor(child->Owner());
        if (known < colors.size() && std::find(colors.begin(), colors.begin() + known, c) == colors.begin() + known)
            colors[known++] = c;
    }
    if (known == 0) return;
    const Vector3 tint = AwayFromWhite(look.tint);
    size_t best = 0;
    for (size_t i = 1; i < known; ++i)
        if (Similarity(tint, AwayFromWhite(colors[i])) > Similarity(tint, AwayFromWhite(colors[best]))) best = i;
    // A careless player mistakes the colour.
    if (bot.SkillSetting().Slips(bot.Dice())) best = (best + 1 + static_cast<size_t>(bot.Dice().Range(0, 3))) % known;
    float nearest = 1e9f;
    for (const Transform* child : cube->transform.Children()) {
        // Tiles that are switched off can't be stood on. If no active tile has the colour, the
        // earlier spot stays as it was.
        if (!child->Owner().ActiveSelf() || TileColor(child->Owner()) != colors[best]) continue;
        const Vector3 centre = child->Position();
        // Height is left out, so the distance is the one to be walked.
        const float distance = Vector3::Distance({centre.x, 0, centre.z}, {look.position.x, 0, look.position.z});
        if (distance >= nearest) continue;
        nearest = distance;
        spot = centre;
        spotChosen = true;
    }
}

ModeEntry MoveGridMode() {
    ModeEntry mode = EntryFromRow(static_cast<int>(Kavo::Game::GameMode::MoveGrid));
    mode.makeBrain = [] { return std::make_unique<MoveGridBrain>(); };
    mode.describeElimination = [](int, int) -> std::string { return "off the colour as the tiles dropped"; };
    return mode;
}

}  // namespace vorrel::bots
