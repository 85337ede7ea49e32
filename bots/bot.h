// A computer player at one client. It holds the brain, the hands, the ears, the skill and a
// generator of its own, and lets the brain think at the start of every frame of its client,
// before the scene's objects run, as a person's touches land between two frames.
//
//     Bot bot(client, std::make_unique<PuppetsBrain>(), client.random.Next());
//
#pragma once

#include <cstdint>
#include <memory>

#include "bots/brain.h"
#include "bots/controls.h"
#include "bots/ears.h"
#include "bots/skill.h"
#include "engine/core/context.h"
#include "engine/core/random.h"

namespace vorrel::bots {

class Bot {
public:
    /// The skill is drawn from a generator seeded with `seed`, which then serves the brain.
    Bot(ClientContext& client, std::unique_ptr<Brain> brain, uint64_t seed);
    Bot(ClientContext& client, std::unique_ptr<Brain> brain, Skill skill, uint64_t seed);
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    ClientContext& Client() const { return client; }
    Controls& Hands() { return hands; }
    Ears& Hearing() { return ears; }
    const Skill& SkillSetting() const { return skill; }
    Random& Dice() { return dice; }
    /// The client's clock: the time the person lives in.
    double Now() const { return client.clock.time; }

    /// Stops thinking and takes the hands off the screen (the brain is kept).
    void Pause();
    void Resume() { paused = false; }
    bool Paused() const { return paused; }

private:
    void Attach();
    void Think();

    ClientContext& client;
    std::unique_ptr<Brain> brain;
    Random dice;
    Skill skill;
    Controls hands;
    Ears ears;
    int hook = 0;
    bool paused = false;
};

}  // namespace vorrel::bots
