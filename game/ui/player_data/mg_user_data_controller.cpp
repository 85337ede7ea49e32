/*
 * Reads and writes the player's values in the current preference store, each under its own key,
 * and supplies a default where nothing is saved. No value is cached here, so a getter sees the
 * latest write. GetNickName and GetLocalLanguage also write: their first call saves the value it
 * picked, so that later calls return the same one.
 */
#include "game/ui/player_data/mg_user_data_controller.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/core/context.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs.h"

namespace Kavo::Game {

namespace {

constexpr const char* kNickName = "MG_NickName";
constexpr const char* kEquipedSkinID = "MG_EquipedSkinID";
constexpr const char* kSkinPrefix = "Skin_";
constexpr const char* kLocalCoin = "LocalCoin";
constexpr const char* kGameFinishCount = "GameFinishCount";
constexpr const char* kInAppReviewsPrefix = "HasInAppReviews";
constexpr const char* kAcceptGDPRStatus = "MG_AcceptGDPRStatus";
constexpr const char* kLocalLanguage = "MG_LocalLanguage";
// Lies outside the Localize values, 0 to 10, so it can stand for a missing entry.
constexpr int kNoLanguage = -1;

vorrel::Prefs& Store() { return vorrel::Prefs::Current(); }

std::string SkinKey(int skinIndex) { return kSkinPrefix + std::to_string(skinIndex); }
// The version is part of the key: 1.11 gives "HasInAppReviews1.11", and another version starts
// with no flag saved.
std::string ReviewKey() { return kInAppReviewsPrefix + *MGUserDataController::ApplicationVersion; }

}  // namespace

vorrel::ContextStatic<std::string> MGUserDataController::ApplicationVersion{std::string("1.11")};

std::string MGUserDataController::GetNickName() {
    // Tests for the key and not for empty text, so a nickname saved as empty is kept and not
    // replaced.
    if (!Store().HasKey(kNickName))
        SetNickName("Player" + std::to_string(vorrel::ClientContext::Current()->random.Range(1, 1000)));
    return Store().GetString(kNickName);
}

void MGUserDataController::SetNickName(const std::string& nickName) { Store().SetString(kNickName, nickName); }

int MGUserDataController::GetEquipedSkinID() { return Store().GetInt(kEquipedSkinID, 1); }

void MGUserDataController::SetEquipedSkinID(int Arg) { Store().SetInt(kEquipedSkinID, Arg); }

bool MGUserDataController::SkinUnlock(int skinIndex) {
    // The default counts only while the skin has no entry: skin 9 then reads 1 and is unlocked,
    // skin 10 reads 0 until SetUnlockSkin writes 1.
    return Store().GetInt(SkinKey(skinIndex), skinIndex < 10 ? 1 : 0) == 1;
}

void MGUserDataController::SetUnlockSkin(int skinIndex) { Store().SetInt(SkinKey(skinIndex), 1); }

int MGUserDataController::GetLocalCoin() { return Store().GetInt(kLocalCoin, 0); }

void MGUserDataController::AddCoin(int addCoin) { Store().SetInt(kLocalCoin, GetLocalCoin() + addCoin); }

void MGUserDataController::ExpendCoin(int expendCoin) {
    int balance = GetLocalCoin();
    // A balance of 30 less 20 leaves 10, and less 50 leaves 0. The caller is not told of a
    // shortfall, so one that cares must compare with GetLocalCoin first.
    Store().SetInt(kLocalCoin, balance < expendCoin ? 0 : balance - expendCoin);
}

int MGUserDataController::GetGameFinishCount() { return Store().GetInt(kGameFinishCount, 0); }

void MGUserDataController::AddGameFinishCount() { Store().SetInt(kGameFinishCount, GetGameFinishCount() + 1); }

bool MGUserDataController::HasInAppReviews() { return Store().GetInt(ReviewKey(), 0) == 1; }

void MGUserDataController::SetInAppReviews() { Store().SetInt(ReviewKey(), 1); }

void MGUserDataController::SetAcceptGDPRStatus(bool isAccept) { Store().SetInt(kAcceptGDPRStatus, isAccept ? 1 : 0); }

bool MGUserDataController::GetAcceptGDPRStatus() { return Store().GetInt(kAcceptGDPRStatus, 0) == 1; }

void MGUserDataController::SetLocalLanguage(Localize localize) {
    Store().SetInt(kLocalLanguage, static_cast<int>(localize));
}

Localize MGUserDataController::GetLocalLanguage() {
    int stored = Store().GetInt(kLocalLanguage, kNoLanguage);
    // The cast does not check the range; LanguageSetting::ReadTable handles a number that is no
    // language by showing English.
    if (stored != kNoLanguage) return static_cast<Localize>(stored);
    Localize fromDevice = LanguageOfDevice(vorrel::Device::Current().SystemLanguage());
    // Once saved, a later change of the device's language no longer affects the game.
    SetLocalLanguage(fromDevice);
    return fromDevice;
}

Localize MGUserDataController::LanguageOfDevice(const std::string& systemLanguage) {
    // Order matters, as the first fragment found wins: "chinesetraditional" contains "chinese", so
    // with the two swapped it would give Chinese.
    static const std::pair<const char*, Localize> byName[] = {
        {"chinesetraditional", Localize::Traditional},
        {"chinese", Localize::Chinese},
        {"english", Localize::English},
        {"japanese", Localize::Japanese},
        {"spanish", Localize::Spain},
        {"portuguese", Localize::Portugal},
        {"korean", Localize::Korean},
        {"french", Localize::French},
        {"german", Localize::German},
        {"russian", Localize::Russian},
        {"italian", Localize::Italian},
    };
    std::string name = systemLanguage;
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // A fragment may sit anywhere in the name: "ChineseSimplified" becomes "chinesesimplified",
    // contains "chinese" and gives Chinese.
    for (const auto& [fragment, language] : byName)
        if (name.find(fragment) != std::string::npos) return language;
    return Localize::English;
}

}  // namespace Kavo::Game
