/*
 * Two feeds build one ClientRecord: room callbacks and scene loads pass round states to Saw, while
 * a hook at the end of the frame reads the result window and the client's own character. The room
 * property to follow is looked up again on joining a room and on loading a mode scene, before a
 * state is read. Done weighs the collected flags against the match clock.
 */
#include "bots/watcher.h"

#include "game/character/character.h"
#include "game/core/knockout_mode_manager.h"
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
constexpr int kRoundOver = static_cast<int>(RoundState::RoundOver);

// Repeats in a row collapse, but a return to an earlier state is kept: 1, 1, 2, 1 becomes 1, 2, 1.
void Append(std::vector<int>& states, int value) {
    if (states.empty() || states.back() != value) states.push_back(value);
}
}  // namespace

ClientWatcher::ClientWatcher(ClientContext& c, const ModeEntry& m, std::function<double()> clock)
    : client(c), mode(m), gameSeconds(std::move(clock)), screen(c), stateKey(m.StateKeyAt(c)) {
    client.Service<net::NetClient>().AddCallbackTarget(this);
    hook = client.AddStageHook(FrameStage::EndOfFrame, [this] { AfterFrame(); });
    loadListener = client.scenes.AddLoadedListener([this](const std::string& scene) { OnSceneLoaded(scene); });
}

ClientWatcher::~ClientWatcher() {
    // The hook and the listener captured this object, so neither may outlive it.
    client.RemoveStageHook(hook);
    client.scenes.RemoveLoadedListener(loadListener);
}

ClientRecord ClientWatcher::Record() const {
    ClientRecord out = record;
    out.nickname = client.Service<net::NetClient>().NickName();
    out.scenes = client.scenes.History();
    return out;
}

bool ClientWatcher::Done() const {
    if (backHome || record.disconnected) return true;
    // A tournament round that ends is not the end of the match, so only the checks above can
    // finish it.
    if (mode.IsTournament() || !SawRoundOver()) return false;
    // Both graces count from the round's end, not from the moment the result appeared. With the
    // end at 50, a client without a result is done at 51, and one with a result in a home-screen
    // mode at 60.
    const double since = gameSeconds() - roundOverAt;
    if (record.result == Outcome::None) return since >= kResultGrace;
    return !mode.onHomeScreen || since >= kHomeGrace;
}

void ClientWatcher::OnJoinedRoom() {
    net::NetClient& net = client.Service<net::NetClient>();
    record.actor = net.LocalPlayer().ActorNumber();
    leftHome = true;
    stateKey = mode.StateKeyAt(client);
    // Updates carry only changes, so the state the room already has is read here.
    if (net::Room* room = net.CurrentRoom()) Saw(room->Property(stateKey));
}

void ClientWatcher::OnRoomPropertiesUpdate(const net::Properties& changed) {
    Saw(net::FindProperty(changed, stateKey));
}

void ClientWatcher::OnSceneLoaded(const std::string& scene) {
    if (scene == Kavo::Scenes::kMainScene) {
        // The home screen loaded before any room or mode scene is the start of the run, not a
        // return.
        if (!leftHome) return;
        backHome = true;
        roundOpen = false;
        ContextScope scope(client);
        record.stopReason = *Kavo::Game::KnockoutModeManager::StopReason;
        return;
    }
    leftHome = true;
    record.rounds.push_back({scene, {}, false, false});
    roundOpen = true;
    // A tournament's manager has moved on to this round before its scene loads.
    stateKey = mode.StateKeyAt(client);
    net::Room* room = client.Service<net::NetClient>().CurrentRoom();
    const net::PropertyValue* state = room ? room->Property(stateKey) : nullptr;
    // A round over before this scene existed was an earlier round's (the same mode again).
    if (state && state->Is<int>() && state->As<int>() != kRoundOver) Saw(state);
}

void ClientWatcher::Saw(const net::PropertyValue* state) {
    if (!state || !state->Is<int>()) return;
    const int value = state->As<int>();
    if (roundOpen) {
        // This comes before the duplicate check below: a new round's list starts empty and needs
        // its first state even when the match list already ends with it.
        Append(record.rounds.back().states, value);
        if (value == kRoundOver) roundOpen = false;
    }
    if (!record.states.empty() && record.states.back() == value) return;
    record.states.push_back(value);
    // Negative means not seen yet, so later rounds do not move the time.
    if (value == kRoundOver && roundOverAt < 0) roundOverAt = gameSeconds();
}

void ClientWatcher::AfterFrame() {
    // None never overwrites a result, so it survives the window closing.
    if (const Outcome shown = screen.ResultShown(); shown != Outcome::None) record.result = shown;
    if (screen.DisconnectShown()) record.disconnected = true;
    const Kavo::Character::Character* own = screen.OwnCharacter();
    if (!own) return;
    hasCharacter = true;
    record.passed = own->isPass;
    const int state = static_cast<int>(own->characterState());
    const bool dead = state == static_cast<int>(CharacterState::Dead);
    // Only the change to dead is recorded. lastCharacterState still holds the state of the
    // previous reading here, because it is updated further down.
    if (dead && !record.dead) {
        record.eliminatedAt = gameSeconds();
        if (mode.describeElimination) record.eliminatedHow = mode.describeElimination(State(), lastCharacterState);
    }
    record.dead = dead;
    lastCharacterState = state;
    if (!record.rounds.empty() && !backHome) {
        record.rounds.back().passed = record.passed;
        record.rounds.back().dead = dead;
    }
}

}  // namespace vorrel::bots
