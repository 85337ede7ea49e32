/*
 * Seeds the shared generator on first use and picks room limits by whether a tournament manager
 * exists on this client.
 */
#include "game/core/game_util.h"

#include "engine/core/context.h"
#include "game/core/knockout_mode_manager.h"

vorrel::ContextStatic<SharedRandom> GameUtil::random;

vorrel::Random& SharedRandom::Generator() {
    if (!generator) {
        // Without a current client, the seed comes from the process-wide generator instead.
        vorrel::ClientContext* ctx = vorrel::ClientContext::Current();
        generator.emplace(ctx ? ctx->random.Next() : vorrel::ProcessContext().random.Next());
    }
    return *generator;
}

uint8_t GameUtil::MaxPlayersPerRoom() {
    return Kavo::Game::KnockoutModeManager::Instance ? MaxPlayersPerRoomKnockout : 24;
}

uint8_t GameUtil::StartPlayersPerRoom() { return Kavo::Game::KnockoutModeManager::Instance ? StartPlayersPerRoomKnockout : 2; }
