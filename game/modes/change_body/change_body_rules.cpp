/*
 * Splits players by random draws without replacement and picks the winner from the survivors.
 */
#include "game/modes/change_body/change_body_rules.h"

namespace Kavo::Game {

ChangeBodyTeams GroupChangersAndFinders(std::vector<int> actors, vorrel::Random& random) {
    ChangeBodyTeams teams;
    while (!actors.empty()) {
        const auto drawn = actors.begin() + random.Range(0, static_cast<int>(actors.size()));
        // The draws go changer, finder, then three changers before each further finder: 6 players
        // give 4 and 2.
        if (teams.changers.size() > 3 * teams.finders.size())
            teams.finders.push_back(*drawn);
        else
            teams.changers.push_back(*drawn);
        // Erasing invalidates the iterator, so the actor is copied out first.
        actors.erase(drawn);
    }
    return teams;
}

int WinningTeam(int livingChangers, int livingFinders) {
    if (livingChangers > 0) return kChangerTeam;
    return livingFinders > 0 ? kFinderTeam : kNoWinner;
}

}  // namespace Kavo::Game
