/*
 * Moves the local player's character from an entry zone to a start position, chosen from the
 * zone's index, the room's number and the actor number.
 */
#include "game/modes/parkour/parkour_mode_enter_arena_trigger.h"

#include "engine/core/context.h"
#include "engine/physics/collider.h"
#include "game/character/character.h"
#include "game/modes/parkour/parkour_mode.h"
#include "game/modes/parkour/parkour_mode_manager.h"
#include "game/modes/parkour/start_slot.h"

namespace Kavo::Game {

namespace {
/// How far either way of its start position a player lands.
constexpr float kStartSpread = 2;
}  // namespace

void ParkourModeEnterArenaTrigger::OnTriggerStay(vorrel::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    Character* character = other.gameObject().Get<Character>();
    ParkourModeManager* manager = ParkourModeManager::Instance;
    // The empty check matters: NextEntryIndex returns 0 for a count of 0, which would index past
    // the end.
    if (!character || !character->IsMine() || !manager || manager->arenaStartPositions.empty()) return;
    const int count = static_cast<int>(manager->arenaStartPositions.size());
    index = NextEntryIndex(index, ParkourMode::RandomNum(), count);
    // With 4 positions, index 1 and room number 6, the index becomes 7 % 4 = 3; actor 2 then takes
    // (3 + 2) % 4 = 1.
    const vorrel::Transform* start = manager->arenaStartPositions[static_cast<size_t>(StartSlot(index, character->ID(), count))];
    manager->EnterToArena();
    character->transform().SetPosition(start->Position() +
                                       vorrel::Vector3{Context().random.Range(-kStartSpread, kStartSpread), 0, 0});
}

}  // namespace Kavo::Game
