// The network logic of the move grid: its round's room properties, and the colour calls its
// master sends on its own character, which reach the scene manager through MoveGridManageLink.
#pragma once

#include <vector>

#include "engine/core/context_static.h"
#include "game/character/character_mode_link.h"
#include "game/core/round_network_mode.h"

namespace Kavo::Game {

/// The move grid's scene manager, as the colour calls see it; it publishes itself in
/// `Instance` while it exists.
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

/// Hands the colour calls to the manager while there is one.
class MoveGridCharacterLink final : public CharacterModeLink {
public:
    void RPC_AssignColor(std::vector<int> red, std::vector<int> blue, std::vector<int> green,
                         std::vector<int> yellow) override;
    void RPC_SetColor(int color) override;
    void RPC_ChangeColor(int ColorName) override;
};

class MoveGridMode : public RoundNetworkMode<GameMode::MoveGrid> {
public:
    /// The countdown digit of the coming colour (3, 2, 1); 0 while there is none.
    static int MoveGridRoundTime() { return CurrentRoomProperty<int>::Get(Keys::MoveGridRoundTime); }
    static void SetMoveGridRoundTime(int value) { CurrentRoomProperty<int>::Set(Keys::MoveGridRoundTime, value); }

    CharacterModeLink* CharacterLink() override { return &characters; }

private:
    MoveGridCharacterLink characters;
};

}  // namespace Kavo::Game
