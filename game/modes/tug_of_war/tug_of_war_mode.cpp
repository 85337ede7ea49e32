#include "game/modes/tug_of_war/tug_of_war_mode.h"

#include <string>

#include "engine/log/log.h"

namespace Kavo::Game {

namespace {

std::vector<int> ActorsUnder(const char* key) {
    const vorrel::net::IntArray actors = CurrentRoomProperty<vorrel::net::IntArray>::Get(key);
    return {actors.begin(), actors.end()};
}

}  // namespace

TugofWarTeams TugofWarMode::Teams() { return {ActorsUnder(Team1ActorsKey), ActorsUnder(Team2ActorsKey)}; }

void TugofWarMode::PublishTeams(const TugofWarTeams& teams) {
    vorrel::net::Room* room = vorrel::net::Net().CurrentRoom();
    if (!room) return;
    room->SetCustomProperties({{Team1ActorsKey, vorrel::net::IntArray(teams.team1.begin(), teams.team1.end())},
                               {Team2ActorsKey, vorrel::net::IntArray(teams.team2.begin(), teams.team2.end())}});
}

bool TugofWarMode::AcceptsPointBatch(int team, int point, const vorrel::net::NetMessageInfo& info) {
    const char* refusal = nullptr;
    if (ModeState() != RoundState::RoundRunning)
        refusal = "the round is not running";
    else if (const int own = Teams().TeamOf(info.SenderActor); own == 0)
        refusal = "the sender is on no side";
    else if (own != team)
        refusal = "the batch is for the other side";
    else if (!TapPoints::FitsOneBatch(point))
        refusal = "one batch cannot hold that many points";
    if (!refusal) return true;
    vorrel::LogError("OnTugogWarModePointChange: " + std::string(refusal) + " (" + std::to_string(point) +
                     " points from actor " + std::to_string(info.SenderActor) + ")");
    return false;
}

}  // namespace Kavo::Game
