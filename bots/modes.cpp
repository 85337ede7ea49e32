#include "bots/modes.h"

#include <algorithm>

#include "bots/knockout_brain.h"
#include "bots/puppets_brain.h"

namespace vorrel::bots {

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

const ModeTable& KnownModes() {
    static const ModeTable modes({PuppetsMode(), KnockoutMode()});
    return modes;
}

}  // namespace vorrel::bots
