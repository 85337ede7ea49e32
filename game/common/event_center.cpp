/*
 * Keeps the listener table consistent for the header's templates, which store each multicast
 * listener as a plain Delegate and cast it back to its concrete type. Add and Remove run the
 * checks here before they cast, and a type that differs from the stored one throws. After a
 * removal OnListenerRemoved takes an emptied id out of the table, because Listeners treats a
 * missing id as nobody listening but a null entry as a signature error.
 */
#include "game/common/event_center.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/log.h"

namespace Kavolune::Client::Game::Common {

vorrel::ContextStatic<std::map<EGameEvent, std::shared_ptr<const Delegate>>> EventCenter::mEventTable;
vorrel::ContextStatic<std::vector<EGameEvent>> EventCenter::mPermanentMessages;

std::string EGameEventName(EGameEvent id) {
    // Indexed by the enum's number, so the order has to follow EGameEvent: 11 gives
    // "eGameEvent_ChangeLanguage", while 12 or a negative id comes back as its digits.
    static const char* const names[] = {
        "eGameEvent_RewardVideoSuccess",  "eGameEvent_AdsWatchFail",     "eGameEvent_AdsWatchFinishGetReward",
        "eGameEvent_OnCoinChange",        "eGameEvent_UnlockNewItem",    "eGameEvent_RefreshStoreItem",
        "eGameEvent_ChangeEquipItem",     "eGameEvent_ReceiveNewChatMsg", "eGameEvent_ShowResult",
        "eGameEvent_ChooseSkinUIItem",    "eGameEvent_UpdateSkinUIItem", "eGameEvent_ChangeLanguage",
    };
    auto index = static_cast<int32_t>(id);
    if (index >= 0 && index < static_cast<int32_t>(std::size(names))) return names[index];
    return std::to_string(index);
}

// Removes a permanent id's listeners too, since only Cleanup consults the marks; the mark itself
// stays.
void EventCenter::RemoveAllListener(EGameEvent eventType) { mEventTable->erase(eventType); }

void EventCenter::MarkAsPermanent(EGameEvent eventType) { mPermanentMessages->push_back(eventType); }

void EventCenter::Cleanup() {
    const auto& permanent = *mPermanentMessages;
    // The ids are gathered first because erasing the current element inside the loop would
    // invalidate the map iterator it advances.
    std::vector<EGameEvent> toRemove;
    for (const auto& [id, listeners] : *mEventTable)
        if (std::find(permanent.begin(), permanent.end(), id) == permanent.end()) toRemove.push_back(id);
    for (EGameEvent id : toRemove) mEventTable->erase(id);
}

void EventCenter::PrEGameEventEventTable() {
    vorrel::LogInfo("\t\t\t=== MESSENGER PrEGameEventEventTable ===");
    for (const auto& [id, listeners] : *mEventTable)
        vorrel::LogInfo("\t\t\t" + EGameEventName(id) + "\t\t" + (listeners ? listeners->ToString() : std::string()));
    vorrel::LogInfo("\n");
}

void EventCenter::OnListenerAdding(EGameEvent eventType, const Delegate& listenerBeingAdded) {
    // A new id gets a null entry here, which accepts a listener of any type and which Add then
    // fills. A mismatch needs an existing listener, so a refused add leaves the table unchanged.
    auto& entry = (*mEventTable)[eventType];
    if (entry && entry->Type() != listenerBeingAdded.Type())
        throw ListenerException(fmt::format(
            "Attempting to add listener with inconsistent signature for event type {0}. Current listeners have type "
            "{1} and listener being added has type {2}",
            EGameEventName(eventType), entry->TypeName(), listenerBeingAdded.TypeName()));
}

void EventCenter::OnListenerRemoving(EGameEvent eventType, const Delegate& listenerBeingRemoved) {
    // Remove depends on these three checks: its at() needs the id present, and its cast needs a
    // non-null entry of the same type.
    auto it = mEventTable->find(eventType);
    if (it == mEventTable->end())
        throw ListenerException(fmt::format(
            "Attempting to remove listener for type \"{0}\" but Messenger doesn't know about this event type.",
            EGameEventName(eventType)));
    const auto& entry = it->second;
    if (!entry)
        throw ListenerException(fmt::format(
            "Attempting to remove listener with for event type \"{0}\" but current listener is null.",
            EGameEventName(eventType)));
    if (entry->Type() != listenerBeingRemoved.Type())
        throw ListenerException(fmt::format(
            "Attempting to remove listener with inconsistent signature for event type {0}. Current listeners have "
            "type {1} and listener being removed has type {2}",
            EGameEventName(eventType), entry->TypeName(), listenerBeingRemoved.TypeName()));
}

void EventCenter::OnListenerRemoved(EGameEvent eventType) {
    auto it = mEventTable->find(eventType);
    if (it != mEventTable->end() && !it->second) mEventTable->erase(it);
}

void EventCenter::OnBroadcasting(EGameEvent) {}

EventCenter::BroadcastException EventCenter::CreateBroadcastSignatureException(EGameEvent eventType) {
    return BroadcastException(fmt::format(
        "Broadcasting message \"{0}\" but listeners have a different signature than the broadcaster.",
        EGameEventName(eventType)));
}

}  // namespace Kavolune::Client::Game::Common
