// The whole person at a client: the home-screen brain while the home scene shows, the mode's
// brain in the mode's scenes.
#pragma once

#include <memory>

#include "bots/brain.h"
#include "bots/home_brain.h"

namespace vorrel::bots {

class PlayerBrain final : public Brain {
public:
    PlayerBrain(std::unique_ptr<HomeBrain> home, std::unique_ptr<Brain> mode)
        : home(std::move(home)), mode(std::move(mode)) {}

    void Think(Bot& bot) override;
    bool Hears() const override { return mode && mode->Hears(); }
    const HomeBrain& Home() const { return *home; }

private:
    std::unique_ptr<HomeBrain> home;
    std::unique_ptr<Brain> mode;
};

}  // namespace vorrel::bots
