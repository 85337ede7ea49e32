// A mode in miniature for tests of the match machinery: its scene holds one object whose master
// copy moves the state key "t1" one step every half second, from nothing to round over.
#pragma once

#include "bots/modes.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "net/client/net_client.h"

namespace vorrel::bots::scripted {

struct HalfSecondRound : Component {
    float timer = 0;
    void OnUpdate() override {
        net::NetClient& net = net::Net();
        if (!net.IsMasterClient()) return;
        timer += DeltaTime();
        if (timer < 0.5f) return;
        timer = 0;
        const net::PropertyValue* state = net.CurrentRoom()->Property("t1");
        const int now = state ? state->As<int>() : 0;
        if (now < 5) net.CurrentRoom()->SetCustomProperties({{"t1", now + 1}});
    }
};

struct IdleBrain : Brain {
    void Think(Bot&) override {}
};

inline const ModeEntry& HalfSecondMode() {
    static const ModeEntry mode = [] {
        SceneRegistry::Register("HalfSecondScene", [](ClientContext&) { CreateObject("round")->Add<HalfSecondRound>(); });
        ModeEntry m;
        m.name = "half";
        m.gameMode = 99;
        m.scene = "HalfSecondScene";
        m.stateKey = "t1";
        m.onHomeScreen = false;
        m.makeBrain = [] { return std::make_unique<IdleBrain>(); };
        return m;
    }();
    return mode;
}

}  // namespace vorrel::bots::scripted
