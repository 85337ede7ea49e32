/*
 * Takes one client through a tournament, following a list of modes that the room holds as text.
 * Parsing fills gameModes, and modeIndex then marks the round being played; until the list is
 * parsed, loading the first level or advancing does nothing. A winner goes through a banner delay
 * to the next scene, while a loser leaves the room after a delay of its own.
 */
#include "game/core/knockout_mode_manager.h"

#include <charconv>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "game/core/game_manager.h"
#include "game/core/game_util.h"
#include "game/core/property_keys.h"
#include "game/network/lobby_manager.h"
#include "net/client/net_client.h"

namespace Kavo::Game {

vorrel::ContextStatic<KnockoutModeManager*> KnockoutModeManager::Instance;
vorrel::ContextStatic<std::string> KnockoutModeManager::StopReason;

namespace {

constexpr const char* kHomeScene = "Main";

void SetShown(const vorrel::Weak<vorrel::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

/// An integer piece of the mode list; a piece that is no integer reads as 0, which is no mode.
int ParseModeNumber(std::string_view piece) {
    int value = 0;
    std::from_chars(piece.data(), piece.data() + piece.size(), value);
    return value;
}

}  // namespace

void KnockoutModeManager::OnCreate() {
    Instance = this;
    // The scene load of each round would otherwise destroy this object, and the list and index
    // with it.
    KeepAcrossLoads(&gameObject());
    StopReason = std::string();
    kncokoutMode = std::make_unique<KnockoutMode>();
    kncokoutMode->Initialize();
    modeIndex = 0;
}

void KnockoutModeManager::OnDestroy() {
    // Clears only its own pointer, so a manager created later stays registered.
    if (Instance == this) Instance = nullptr;
    if (kncokoutMode) kncokoutMode->UnInitialize();
    StopAllRoutines();
}

void KnockoutModeManager::ParseModesFromRoomInfo() {
    gameModes.clear();
    roundCount = 0;
    vorrel::net::Room* room = vorrel::net::Net().CurrentRoom();
    if (!room) return;
    const vorrel::net::PropertyValue* listed = room->Property(Client::Net::Extension::RoomPropertyType::KnockoutModesInRoom);
    const std::string modes = listed ? listed->As<std::string>("m1_3") : std::string();
    std::string_view rest(modes);
    // "1_6_3" gives modes 1, 6 and 3 and a roundCount of 3. A missing key still gives one entry,
    // None, which LoadLevel ignores.
    for (;;) {
        const size_t cut = rest.find('_');
        gameModes.push_back(static_cast<GameMode>(ParseModeNumber(rest.substr(0, cut))));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    roundCount = static_cast<int>(gameModes.size());
}

void KnockoutModeManager::LoadFirstLevel() {
    if (gameModes.empty()) return;
    LoadLevel(gameModes.front());
}

void KnockoutModeManager::LoadLevel(GameMode gameMode) {
    const int number = static_cast<int>(gameMode);
    if (number < 1 || number > GameUtil::ModeNum) return;
    const char* scene = NetworkLobby::LobbyManager::SceneNameOf(gameMode);
    if (vorrel::SceneRegistry::Has(scene)) {
        vorrel::net::Net().LoadLevel(scene);
        return;
    }
    // The text is static, so it can still be read once this manager is gone.
    StopReason = fmt::format("the tournament's round {} plays mode {}, which has no scene \"{}\": leaving the tournament",
                             modeIndex + 1, number, scene);
    vorrel::LogError(*StopReason);
    // Home again: the lobby there disconnects from the room and removes this manager.
    Context().scenes.Load(kHomeScene);
}

void KnockoutModeManager::EnterNextRound() {
    vorrel::LogError("EnterNextRound");
    // With three modes the last index is 2, and a call there does nothing. The cast to int makes
    // an empty list compare against -1 rather than a huge unsigned value.
    if (modeIndex >= static_cast<int>(gameModes.size()) - 1) return;
    // Read before the index moves, because the game manager has to close the round being left.
    const GameMode previous = gameModes[static_cast<size_t>(modeIndex)];
    ++modeIndex;
    if (GameManager::Instance) GameManager::Instance->UnInitinalize(previous);
    ShowUINDelayLoadLevel(gameModes[static_cast<size_t>(modeIndex)]);
}

void KnockoutModeManager::ShowUINDelayLoadLevel(GameMode gameMode) {
    // The values are passed as parameters because a coroutine copies those into its frame, while
    // captures would die with the lambda object at the first wait.
    StartRoutine([](KnockoutModeManager* self, GameMode mode) -> vorrel::Routine {
        SetShown(self->nextRoundUINode, true);
        co_await vorrel::WaitSeconds(NextRoundDelay);
        SetShown(self->nextRoundUINode, false);
        self->LoadLevel(mode);
    }(this, gameMode));
}

// Returns at once; destroying the manager during the delay stops the routine.
void KnockoutModeManager::ExitRound() {
    StartRoutine([]() -> vorrel::Routine {
        co_await vorrel::WaitSeconds(ExitRoundDelay);
        vorrel::net::NetClient& net = vorrel::net::Net();
        net.LeaveRoom(true);
        // The leave goes out before the connection closes.
        net.SendOutgoingCommands();
        net.Disconnect();
    }());
}

}  // namespace Kavo::Game
