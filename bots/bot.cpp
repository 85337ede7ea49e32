#include "bots/bot.h"

#include "engine/input/input.h"

namespace vorrel::bots {

Bot::Bot(ClientContext& c, std::unique_ptr<Brain> b, uint64_t seed)
    : client(c), brain(std::move(b)), dice(seed), skill(Skill::Draw(dice)), hands(c), ears(c) {
    Attach();
}

Bot::Bot(ClientContext& c, std::unique_ptr<Brain> b, Skill s, uint64_t seed)
    : client(c), brain(std::move(b)), dice(seed), skill(s), hands(c), ears(c) {
    Attach();
}

void Bot::Attach() {
    // The input service first, so this frame's edges are made before the bot touches anything.
    client.Service<Input>();
    hook = client.AddStageHook(FrameStage::NetworkReceive, [this] { Think(); });
}

Bot::~Bot() { client.RemoveStageHook(hook); }

void Bot::Pause() {
    paused = true;
    hands.LetGo();
}

void Bot::Think() {
    if (paused || !brain) return;
    brain->Think(*this);
    if (!brain->Hears()) ears.Ignore();
}

}  // namespace vorrel::bots
