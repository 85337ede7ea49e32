// What the character's status calls and death effects reach in a mode's scene. The scene
// manager or window of the mode derives from its link and publishes itself in `Instance` while it
// exists (set on creation, cleared on destruction); while no mode publishes one, the call that
// needs it does nothing.
#pragma once

#include <vector>

#include "engine/core/context_static.h"
#include "engine/core/object.h"
#include "engine/resources/resources.h"

namespace vorrel {
class Image;
}

namespace Kavo::Game {

/// The move grid's scene manager: the colour calls its master sends on its own character.
class MoveGridManageLink {
public:
    static vorrel::ContextStatic<MoveGridManageLink*> Instance;
    virtual ~MoveGridManageLink() = default;

    /// Tile indexes of each colour.
    virtual void RPC_AssignColor(std::vector<int> red, std::vector<int> blue, std::vector<int> green,
                                 std::vector<int> yellow) = 0;
    virtual void RPC_SetColor(int color) = 0;
    virtual void RPC_ChangeColor(int ColorName) = 0;
};

/// The change-body scene manager: the bodies a changer can take and the end of the team split.
class ChangeBodyManageLink {
public:
    static vorrel::ContextStatic<ChangeBodyManageLink*> Instance;
    virtual ~ChangeBodyManageLink() = default;

    /// The disguises, indexed by the body number of "RPC_ChangeBody".
    std::vector<vorrel::ObjectTemplate> transformObj;

    /// Runs after "RPC_Grouping" has given every listed character its team.
    virtual void EndGrouping() = 0;
};

/// The hide-and-seek window: the red mask that flashes when the local player dies.
class HideAndSeekModeWindowLink {
public:
    static vorrel::ContextStatic<HideAndSeekModeWindowLink*> Instance;
    virtual ~HideAndSeekModeWindowLink() = default;

    vorrel::Weak<vorrel::Image> RedMask;
};

}  // namespace Kavo::Game
