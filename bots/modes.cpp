/*
 * Builds mode entries from the game's own table of mode rows and finds them again by name or
 * number. Mode functions such as PinballMode start from EntryFromRow and add what a row can't
 * hold, like the brain factory; KnownModes gathers the results into one table. Lookups are linear
 * and hand out pointers into that table's storage.
 */
#include "bots/modes.h"

#include <algorithm>
#include <cctype>

#include "bots/catch_hat_brain.h"
#include "bots/change_body_brain.h"
#include "bots/escape_brain.h"
#include "bots/glass_bridge_brain.h"
#include "bots/hide_and_seek_brain.h"
#include "bots/knockout_brain.h"
#include "bots/lightning_bolt_brain.h"
#include "bots/move_grid_brain.h"
#include "bots/parkour_brain.h"
#include "bots/pinball_brain.h"
#include "bots/puppets_brain.h"
#include "bots/run_chase_brain.h"
#include "bots/tug_of_war_brain.h"
#include "bots/vorrel_brain.h"
#include "game/core/mode_round_settings.h"

namespace vorrel::bots {

// A number without a row gives an entry with just gameMode set and the defaults elsewhere, so its
// name is empty.
ModeEntry EntryFromRow(int gameMode) {
    ModeEntry entry;
    entry.gameMode = gameMode;
    const Kavo::Game::ModeRoundSettings* row = Kavo::Game::FindModeSettings(static_cast<Kavo::Game::GameMode>(gameMode));
    if (!row) return entry;
    // A row's command name wins; otherwise its display name is lower-cased, so "Pinball" would
    // become "pinball". The cast to unsigned char is needed because tolower is undefined for
    // negative values.
    if (row->commandName)
        entry.name = row->commandName;
    else
        for (const char* c = row->name; *c; ++c) entry.name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    if (row->sceneName) entry.scene = row->sceneName;
    if (row->stateKey) entry.stateKey = row->stateKey;
    entry.minPlayers = row->StartCount();
    entry.maxPlayers = row->Capacity();
    return entry;
}

// A replaced entry keeps its place in the order. Adding a new one can move the storage, which
// leaves pointers from earlier lookups dangling.
void ModeTable::Add(ModeEntry entry) {
    auto same = std::find_if(entries.begin(), entries.end(), [&](const ModeEntry& e) { return e.name == entry.name; });
    if (same != entries.end())
        *same = std::move(entry);
    else
        entries.push_back(std::move(entry));
}

const ModeEntry* ModeTable::Find(std::string_view name) const {
    for (const ModeEntry& e : entries)
        if (e.name == name) return &e;
    return nullptr;
}

const ModeEntry* ModeTable::FindByGameMode(int gameMode) const {
    for (const ModeEntry& e : entries)
        if (e.gameMode == gameMode) return &e;
    return nullptr;
}

std::string ModeTable::NameList() const {
    std::string out;
    for (const ModeEntry& e : entries) {
        if (!out.empty()) out += ", ";
        out += e.name;
    }
    return out;
}

// The table is built on the first call and lives until the program ends, so pointers found in it
// can be kept, as MatchSettings does.
const ModeTable& KnownModes() {
    // In the order of the modes' numbers; the tournament last.
    static const ModeTable modes({
        PuppetsMode(),
        ParkourMode(),
        TugofWarMode(),
        PinballMode(),
        GlassBridgeMode(),
        VorrelMode(),
        RunChaseMode(),
        MoveGridMode(),
        EscapeMode(),
        CatchHatMode(),
        ChangeBodyMode(),
        LightningBoltMode(),
        HideAndSeekMode(),
        KnockoutMode(),
    });
    return modes;
}

}  // namespace vorrel::bots
