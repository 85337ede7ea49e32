#include "bots/watcher.h"

#include "game/core/round_state.h"
#include "net/client/net_client.h"

namespace vorrel::bots {

using Kavo::Game::RoundState;

ClientWatcher::ClientWatcher(ClientContext& c, const ModeEntry& m, std::function<double()> clock)
    : client(c), mode(m), gameSeconds(std::move(clock)) {
    client.Service<net::NetClient>().AddCallbackTarget(this);
}

ClientWatcher::~ClientWatcher() = default;

ClientRecord ClientWatcher::Record() const {
    ClientRecord out = record;
    out.nickname = client.Service<net::NetClient>().NickName();
    out.scenes = client.scenes.History();
    return out;
}

bool ClientWatcher::SawRoundOver() const { return State() == static_cast<int>(RoundState::RoundOver); }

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
    if (record.states.empty() || record.states.back() != value) record.states.push_back(value);
}

}  // namespace vorrel::bots
