#include "arena_fixture.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "game/modes/shared/characters_in_play.h"

namespace Kavo::Scenes::testing {

using Game::Character;

bool ArenaRoom::Marker(int viewer, int owner, int id) {
    Character* copy = CopyOf(viewer, owner);
    return copy && Game::ShowsMarker(*copy, id);
}

bool ArenaRoom::Dead(int viewer, int owner) {
    Character* copy = CopyOf(viewer, owner);
    return copy && copy->characterState() == Game::CharacterState::Dead;
}

void ArenaRoom::Place(int i, vorrel::Vector3 position, float yawDegrees) {
    Character* character = Local(i);
    On(i, [&] {
        character->transform().SetPosition(position);
        if (character->ModelRoot) character->ModelRoot->SetRotation(vorrel::Quaternion::Euler(0, yawDegrees, 0));
    });
}

bool ArenaRoom::Tap(int i, const std::string& name) {
    return On(i, [&] {
        vorrel::GameObject* button = vorrel::FindByName(name);
        return button && button->Get<vorrel::Button>() && button->Get<vorrel::Button>()->Click();
    });
}

}  // namespace Kavo::Scenes::testing
