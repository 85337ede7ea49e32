/*
 * Passes the colour calls that arrive on a character to whichever manager `Instance` holds in the
 * current context. With no manager the call is dropped, not kept for one that appears later.
 */
#include "game/modes/move_grid/move_grid_mode.h"

#include <utility>

namespace Kavo::Game {

vorrel::ContextStatic<MoveGridManageLink*> MoveGridManageLink::Instance;

void MoveGridCharacterLink::RPC_AssignColor(std::vector<int> red, std::vector<int> blue, std::vector<int> green,
                                            std::vector<int> yellow) {
    // The lists arrive by value, so they are moved on instead of being copied again.
    if (MoveGridManageLink* grid = MoveGridManageLink::Instance)
        grid->RPC_AssignColor(std::move(red), std::move(blue), std::move(green), std::move(yellow));
}

void MoveGridCharacterLink::RPC_SetColor(int color) {
    if (MoveGridManageLink* grid = MoveGridManageLink::Instance) grid->RPC_SetColor(color);
}

void MoveGridCharacterLink::RPC_ChangeColor(int ColorName) {
    if (MoveGridManageLink* grid = MoveGridManageLink::Instance) grid->RPC_ChangeColor(ColorName);
}

}  // namespace Kavo::Game
