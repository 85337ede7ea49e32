// Everything the game keeps between runs on the device, over the client's preference store:
// nickname, equipped and unlocked skins, coins, finished games, privacy consent, the review flag
// and the interface language. Every value is written at once.
#pragma once

#include <string>

#include "engine/core/context_static.h"
#include "game/ui/localization/localize.h"

namespace Kavo::Game {

class MGUserDataController {
public:
    MGUserDataController() = delete;

    /// Skins are numbered 1 to MAX_SKIN_COUNT.
    static constexpr int MAX_SKIN_COUNT = 25;
    /// The application's version; the review flag is kept per version.
    static vorrel::ContextStatic<std::string> ApplicationVersion;

    /// The saved nickname; on the first call "Player" and a number from 1 to 999, saved for good.
    static std::string GetNickName();
    static void SetNickName(const std::string& nickName);

    static int GetEquipedSkinID();
    static void SetEquipedSkinID(int Arg);

    /// Skins below 10 are unlocked from the start.
    static bool SkinUnlock(int skinIndex);
    static void SetUnlockSkin(int skinIndex);

    static int GetLocalCoin();
    static void AddCoin(int addCoin);
    /// Spends coins; asking for more than the balance empties it.
    static void ExpendCoin(int expendCoin);

    static int GetGameFinishCount();
    static void AddGameFinishCount();

    /// True once the store review prompt was asked for in this application version.
    static bool HasInAppReviews();
    static void SetInAppReviews();

    static void SetAcceptGDPRStatus(bool isAccept);
    static bool GetAcceptGDPRStatus();

    static void SetLocalLanguage(Localize localize);
    /// The saved language; before one is saved, the device's language, which is then saved.
    static Localize GetLocalLanguage();
    /// The language a device language name stands for; English when none is recognised.
    static Localize LanguageOfDevice(const std::string& systemLanguage);
};

}  // namespace Kavo::Game
