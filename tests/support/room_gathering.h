// The first steps of almost every scenario test: clients connect to the in-process relay, the
// first creates a room and the others join it, until every client sees all of them in it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "net/client/net_client.h"
#include "net/sim/simulation.h"

namespace vorrel::net::testing {

/// Connects clients [0, count) of `sim` under `version` and gathers them in one room that client 0
/// creates with `options` (named `roomName`, or named by the relay when empty).
inline ::testing::AssertionResult GatherInRoom(Simulation& sim, int count, const std::string& version,
                                               const RoomOptions& options = {}, const std::string& roomName = "",
                                               double secondsPerStep = 5) {
    for (int i = 0; i < count; ++i)
        if (!sim.On(i, [&](NetClient& net) { return net.Connect(version); }))
            return ::testing::AssertionFailure() << "client " << i << " could not start connecting";
    const bool connected = sim.RunUntil(
        [&] {
            for (int i = 0; i < count; ++i)
                if (sim.Net(i).State() != ClientState::ConnectedToMaster) return false;
            return true;
        },
        secondsPerStep);
    if (!connected) return ::testing::AssertionFailure() << "not every client connected";
    if (!sim.On(0, [&](NetClient& net) { return net.CreateRoom(roomName, options); }) ||
        !sim.RunUntil([&] { return sim.Net(0).InRoom(); }, secondsPerStep))
        return ::testing::AssertionFailure() << "client 0 could not create the room";
    const std::string name = sim.Net(0).CurrentRoom()->Name();
    for (int i = 1; i < count; ++i)
        if (!sim.On(i, [&](NetClient& net) { return net.JoinRoom(name); }) ||
            !sim.RunUntil([&] { return sim.Net(i).InRoom(); }, secondsPerStep))
            return ::testing::AssertionFailure() << "client " << i << " could not join the room";
    const bool together = sim.RunUntil(
        [&] {
            for (int i = 0; i < count; ++i)
                if (!sim.Net(i).InRoom() || sim.Net(i).CurrentRoom()->PlayerCount() != count) return false;
            return true;
        },
        secondsPerStep);
    if (!together) return ::testing::AssertionFailure() << "the clients do not all see each other in the room";
    return ::testing::AssertionSuccess();
}

}  // namespace vorrel::net::testing
