// The ids of the events that parts of one client send each other through the event center.
#pragma once

#include <cstdint>
#include <string>

namespace Kavolune::Client::Game::Common {

// Ids that nobody broadcasts are kept for their numbers.
enum class EGameEvent : int32_t {
    eGameEvent_RewardVideoSuccess = 0,
    eGameEvent_AdsWatchFail = 1,
    eGameEvent_AdsWatchFinishGetReward = 2,
    eGameEvent_OnCoinChange = 3,
    eGameEvent_UnlockNewItem = 4,
    eGameEvent_RefreshStoreItem = 5,
    eGameEvent_ChangeEquipItem = 6,
    /// One ChatMessageArgs: a chat message arrived.
    eGameEvent_ReceiveNewChatMsg = 7,
    eGameEvent_ShowResult = 8,
    /// One int: the skin index a list item chose.
    eGameEvent_ChooseSkinUIItem = 9,
    eGameEvent_UpdateSkinUIItem = 10,
    eGameEvent_ChangeLanguage = 11,
};

/// The id's name ("eGameEvent_ChangeLanguage"), or its number when it has none.
std::string EGameEventName(EGameEvent id);

}  // namespace Kavolune::Client::Game::Common
