/*
 * Checks values shared across the game: room sizes, the random generator, stored player data and
 * the binary form of a chat message. Room sizes and random draws depend on the current client, so
 * those tests create a context and make it current first. The player data tests clear the
 * preferences before each run, then write through the controller and read the raw keys back, which
 * fixes the names under which players' data is stored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs.h"
#include "game/core/game_util.h"
#include "game/core/knockout_mode_manager.h"
#include "game/network/network_object_serialize.h"
#include "game/ui/player_data/mg_user_data_controller.h"

using namespace Kavo::Game;
using vorrel::ClientContext;
using vorrel::ContextScope;

namespace {

TEST(GameUtilTest, RoomSizesFollowTheTournamentManager) {
    ClientContext ctx("util", 1);
    ContextScope scope(ctx);
    EXPECT_EQ(GameUtil::MaxPlayersPerRoom(), 24);
    EXPECT_EQ(GameUtil::StartPlayersPerRoom(), 2);
    vorrel::GameObject* tournament = vorrel::CreateObject("KnockoutModeManager");
    tournament->Add<KnockoutModeManager>();
    EXPECT_EQ(GameUtil::MaxPlayersPerRoom(), 32);
    EXPECT_EQ(GameUtil::StartPlayersPerRoom(), 16);
    {
        // The inner scope makes the second client current until the block ends; after that the
        // lookups concern the first client again.
        ClientContext other("other", 2);
        ContextScope otherScope(other);
        EXPECT_EQ(GameUtil::MaxPlayersPerRoom(), 24) << "a tournament on one client is not on another";
    }
    vorrel::Destroy(tournament);
    // Destroying only takes effect in a tick, so the sizes are checked after one.
    ctx.Tick(0.1f);
    EXPECT_EQ(GameUtil::MaxPlayersPerRoom(), 24);
    EXPECT_EQ(GameUtil::StartPlayersPerRoom(), 2);
}

TEST(GameUtilTest, TheDollsThresholdsEndWithZero) {
    ASSERT_EQ(GameUtil::NextPartTime.size(), 6u);
    EXPECT_EQ(GameUtil::NextPartTime.back(), 0);
}

TEST(GameUtilTest, TheSharedGeneratorFollowsTheClientsSeed) {
    // Each call builds a new client from the seed and draws five numbers from it. Equal seeds must
    // repeat the whole sequence, so no draw may depend on an earlier client.
    auto draws = [](uint64_t seed) {
        ClientContext ctx("random", seed);
        ContextScope scope(ctx);
        std::vector<int> out;
        for (int i = 0; i < 5; ++i) out.push_back(GameUtil::random->Range(1, 1000));
        return out;
    };
    EXPECT_EQ(draws(11), draws(11));
    EXPECT_NE(draws(11), draws(12));
}

class PlayerDataTest : public ::testing::Test {
protected:
    ClientContext ctx{"player-data", 5};
    ContextScope scope{ctx};
    // Stored values would otherwise pass from one test to the next, and the defaults could not be
    // seen.
    void SetUp() override { vorrel::Prefs::Current().DeleteAll(); }
};

TEST_F(PlayerDataTest, AFreshInstallHasTheDefaults) {
    std::string nickname = MGUserDataController::GetNickName();
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    ASSERT_EQ(nickname.rfind("Player", 0), 0u);
    // Skips the six letters of "Player", so "Player42" gives 42.
    int number = std::stoi(nickname.substr(6));
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 999);
    // The number is random, so a second call returns the same name only because the first one
    // stored it.
    EXPECT_EQ(MGUserDataController::GetNickName(), nickname) << "the first draw is kept";
    EXPECT_EQ(vorrel::Prefs::Current().GetString("MG_NickName"), nickname);

    // Skins 1 to 9 are open from the start; 10 and above have to be unlocked.
    for (int skin = 1; skin <= MGUserDataController::MAX_SKIN_COUNT; ++skin)
        EXPECT_EQ(MGUserDataController::SkinUnlock(skin), skin < 10) << "skin " << skin;
    EXPECT_EQ(MGUserDataController::GetEquipedSkinID(), 1);
    EXPECT_EQ(MGUserDataController::GetLocalCoin(), 0);
    EXPECT_EQ(MGUserDataController::GetGameFinishCount(), 0);
    EXPECT_FALSE(MGUserDataController::GetAcceptGDPRStatus());
    EXPECT_FALSE(MGUserDataController::HasInAppReviews());
}

TEST_F(PlayerDataTest, ValuesAreStoredUnderTheirKeys) {
    MGUserDataController::SetUnlockSkin(12);
    MGUserDataController::SetEquipedSkinID(12);
    MGUserDataController::AddGameFinishCount();
    MGUserDataController::AddGameFinishCount();
    MGUserDataController::SetAcceptGDPRStatus(true);
    MGUserDataController::SetNickName("Ann");
    auto& store = vorrel::Prefs::Current();
    // These keys and numbers are what installed games already hold. Renaming a key would make the
    // stored value appear lost.
    EXPECT_EQ(store.GetInt("Skin_12"), 1);
    EXPECT_EQ(store.GetInt("MG_EquipedSkinID"), 12);
    EXPECT_EQ(store.GetInt("GameFinishCount"), 2);
    EXPECT_EQ(store.GetInt("MG_AcceptGDPRStatus"), 1);
    EXPECT_EQ(MGUserDataController::GetNickName(), "Ann");
    EXPECT_TRUE(MGUserDataController::SkinUnlock(12));
    MGUserDataController::SetAcceptGDPRStatus(false);
    EXPECT_FALSE(MGUserDataController::GetAcceptGDPRStatus());
}

TEST_F(PlayerDataTest, SpendingMoreThanTheBalanceEmptiesIt) {
    MGUserDataController::AddCoin(60);
    MGUserDataController::ExpendCoin(100);
    // 60 - 100 stops at 0 rather than going to -40, and the call does not refuse the purchase.
    EXPECT_EQ(MGUserDataController::GetLocalCoin(), 0);
    MGUserDataController::AddCoin(125);
    MGUserDataController::ExpendCoin(100);
    EXPECT_EQ(MGUserDataController::GetLocalCoin(), 25);
}

TEST_F(PlayerDataTest, TheReviewFlagBelongsToOneApplicationVersion) {
    MGUserDataController::SetInAppReviews();
    EXPECT_TRUE(MGUserDataController::HasInAppReviews());
    // The version is part of the key, so a new version looks under a key that does not exist yet
    // and the flag reads as false.
    EXPECT_EQ(vorrel::Prefs::Current().GetInt("HasInAppReviews1.11"), 1);
    MGUserDataController::ApplicationVersion = std::string("1.12");
    EXPECT_FALSE(MGUserDataController::HasInAppReviews());
}

TEST_F(PlayerDataTest, TheFirstLanguageComesFromTheDeviceAndIsKept) {
    struct Case {
        const char* device;
        Localize expected;
    };
    // Several device names may lead to one language, as with the two for Chinese. Finnish stands
    // for a language the game does not have, which falls back to English.
    const Case cases[] = {
        {"ChineseTraditional", Localize::Traditional}, {"ChineseSimplified", Localize::Chinese},
        {"Chinese", Localize::Chinese},                {"English", Localize::English},
        {"Japanese", Localize::Japanese},              {"Spanish", Localize::Spain},
        {"Portuguese", Localize::Portugal},            {"Korean", Localize::Korean},
        {"French", Localize::French},                  {"German", Localize::German},
        {"Russian", Localize::Russian},                {"Italian", Localize::Italian},
        {"Finnish", Localize::English},
    };
    for (const Case& c : cases) {
        // Without clearing, the language stored by the previous case would win and the device
        // would not be asked.
        vorrel::Prefs::Current().DeleteAll();
        vorrel::Device::Current().SetSystemLanguage(c.device);
        EXPECT_EQ(MGUserDataController::GetLocalLanguage(), c.expected) << c.device;
        // The default of -1 tells a missing entry from Chinese, which is stored as 0.
        EXPECT_EQ(vorrel::Prefs::Current().GetInt("MG_LocalLanguage", -1), static_cast<int>(c.expected)) << c.device;
    }
    vorrel::Device::Current().SetSystemLanguage("German");
    // The last case above stored English, so changing the device to German has no effect.
    EXPECT_EQ(MGUserDataController::GetLocalLanguage(), Localize::English) << "the stored language wins";
    MGUserDataController::SetLocalLanguage(Localize::Chinese);
    EXPECT_EQ(MGUserDataController::GetLocalLanguage(), Localize::Chinese) << "Chinese is 0, a value like any other";
}

TEST(ChatRecordTest, EncodesRequiredFieldsInTagOrder) {
    const std::vector<uint8_t> expected = {0x0A, 0x06, 'P', 'l', 'a', 'y', 'e', 'r', 0x12, 0x02, 'h', 'i', 0x18, 0x01};
    // The constructor takes the number first, but the record carries it last, after the two texts.
    EXPECT_EQ(NetworkObjectSerialize::SerializeBinary(ChatMessageArgs(1, "Player", "hi")), expected);
    const std::vector<uint8_t> defaults = {0x0A, 0x00, 0x12, 0x00, 0x18, 0x00};
    EXPECT_EQ(NetworkObjectSerialize::SerializeBinary(ChatMessageArgs()), defaults) << "defaults are written";
}

TEST(ChatRecordTest, DecodesWhatItEncodesAndRefusesDamagedBytes) {
    // Picked to strain the encoding: a negative number, a letter outside ASCII and a text of 300
    // characters, whose length does not fit in one byte.
    ChatMessageArgs message(-7, "Ana \xC3\xB1", std::string(300, 'x'));
    EXPECT_EQ(NetworkObjectSerialize::DeserializeBinary<ChatMessageArgs>(NetworkObjectSerialize::SerializeBinary(message)),
              message);
    const std::vector<std::vector<uint8_t>> damaged = {
        {0x0A, 0x06, 'P', 'l'},           // cut short
        {0x0A, 0x00, 0x12, 0x00},         // a required field missing
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF},   // not a record
    };
    // Damaged input must give an empty result, not a message that is partly filled.
    for (const auto& bytes : damaged) EXPECT_FALSE(NetworkObjectSerialize::DeserializeBinary<ChatMessageArgs>(bytes));
}

}  // namespace
