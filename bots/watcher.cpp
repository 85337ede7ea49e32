#include "bots/watcher.h"

#include "game/character/character.h"
#include "game/core/round_state.h"
#include "net/client/net_client.h"
#include "scenes/main/main_scene.h"

namespace vorrel::bots {

using Kavo::Game::CharacterState;
using Kavo::Game::RoundState;

namespace {
// Seconds a client that saw the round end may take to show its result, and to go home.
constexpr double kResultGrace = 1;
constexpr double kHomeGrace = 10;
}  // namespace

ClientWatcher::ClientWatcher(ClientContext& c, const ModeEntry& m, std::function<double()> clock)
    : client(c), mode(m), gameSeconds(std::move(clock)), screen(c) {
    client.Service<net::NetClient>().AddCallbackTarget(this);
    hook = client.AddStageHook(FrameStage::EndOfFrame, [this] { AfterFrame(); });
}

ClientWatcher::~ClientWatcher() { client.RemoveStageHook(hook); }

ClientRecord ClientWatcher::Record() const {
    ClientRecord out = record;
    out.nickname = client.Service<net::NetClient>().NickName();
    out.scenes = client.scenes.History();
    return out;
}

bool ClientWatcher::Done() const {
    if (backHome) return true;
    if (!SawRoundOver()) return false;
    const double since = gameSeconds() - roundOverAt;
    if (record.result == Outcome::None) return since >= kResultGrace;
    return !mode.onHomeScreen || since >= kHomeGrace;
}

void ClientWatcher::OnJoinedRoom() {
    net::NetClient& net = client.Service<net::NetClient>();
    record.actor = net.LocalPlayer().ActorNumber();
    if (net::Room* room = net.CurrentRoom()) Saw(room->Property(mode.stateKey));
}

void ClientWatcher::OnRoomPropertiesUpdate(const net::Properties& changed) {
    Saw(net::FindProperty(changed, mode.stateKey));
}

void ClientWatcher::Saw(const net::PropertyValue* state) {
    if (!state || !state->Is<int>()) return;
    const int value = state->As<int>();
    if (!record.states.empty() && record.states.back() == value) return;
    record.states.push_back(value);
    if (value == static_cast<int>(RoundState::RoundOver) && roundOverAt < 0) roundOverAt = gameSeconds();
}

void ClientWatcher::AfterFrame() {
    const std::string& scene = client.scenes.ActiveScene();
    if (scene == mode.scene) playedMode = true;
    if (playedMode && scene == Kavo::Scenes::kMainScene) backHome = true;
    if (const Outcome shown = screen.ResultShown(); shown != Outcome::None) record.result = shown;
    const Kavo::Character::Character* own = screen.OwnCharacter();
    if (!own) return;
    hasCharacter = true;
    record.passed = own->isPass;
    const int state = static_cast<int>(own->characterState());
    const bool dead = state == static_cast<int>(CharacterState::Dead);
    if (dead && !record.dead) {
        record.eliminatedAt = gameSeconds();
        if (mode.describeElimination) record.eliminatedHow = mode.describeElimination(State(), lastCharacterState);
    }
    record.dead = dead;
    lastCharacterState = state;
}

}  // namespace vorrel::bots
