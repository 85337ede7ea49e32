// The typed publish/subscribe bus of one client. Each event id holds one multicast listener whose
// signature is fixed by the first listener added; adding, removing or broadcasting with another
// signature is a programming error and raises ListenerException or BroadcastException. Nothing of
// it crosses the network, and every client has its own table.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/context_static.h"
#include "game/common/c_event.h"
#include "game/common/delegate.h"
#include "game/common/game_event.h"

namespace Kavolune::Client::Game::Common {

class EventCenter {
public:
    class ListenerException : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    class BroadcastException : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    /// The listeners of each id; an id is present only while it has listeners (or while one is added).
    static vorrel::ContextStatic<std::map<EGameEvent, std::shared_ptr<const Delegate>>> mEventTable;
    /// Ids that Cleanup keeps.
    static vorrel::ContextStatic<std::vector<EGameEvent>> mPermanentMessages;

    template <class... Args>
        requires(sizeof...(Args) <= 6)
    static void AddListener(EGameEvent eventType, const Callback<Args...>& handler) {
        Add(eventType, handler);
    }
    template <class... Args>
        requires(sizeof...(Args) <= 6)
    static void RemoveListener(EGameEvent eventType, const Callback<Args...>& handler) {
        Remove(eventType, handler);
    }
    /// RemoveListener for a component going away: the table may have been cleaned up since it
    /// subscribed, and then there is nothing left to remove.
    template <class... Args>
        requires(sizeof...(Args) <= 6)
    static void RemoveListenerIfListed(EGameEvent eventType, const Callback<Args...>& handler) {
        if (mEventTable->contains(eventType)) Remove(eventType, handler);
    }
    /// Calls the listeners of the id with the arguments; silent when the id has none.
    template <class... Args>
        requires(sizeof...(Args) <= 6)
    static void Broadcast(EGameEvent eventType, Args... args) {
        auto held = Listeners<Callback<Args...>>(eventType);
        if (held) (*static_cast<const Callback<Args...>*>(held.get()))(args...);
    }

    template <class OutType, class... Args>
        requires(sizeof...(Args) <= 4)
    static void AddListenerOutValue(EGameEvent eventType, const MulticastDelegate<OutType(Args...)>& handler) {
        Add(eventType, handler);
    }
    template <class OutType, class... Args>
        requires(sizeof...(Args) <= 4)
    static void RemoveListenerOutValue(EGameEvent eventType, const MulticastDelegate<OutType(Args...)>& handler) {
        Remove(eventType, handler);
    }
    /// The last listener's result, or OutType's default when the id has no listeners:
    /// BroadcastReturnValue<bool>(id, 5) calls CallbackReturnValue<int, bool> listeners.
    template <class OutType, class... Args>
        requires(sizeof...(Args) <= 4)
    static OutType BroadcastReturnValue(EGameEvent eventType, Args... args) {
        using D = MulticastDelegate<OutType(Args...)>;
        auto held = Listeners<D>(eventType);
        return held ? (*static_cast<const D*>(held.get()))(args...) : OutType{};
    }

    /// Broadcasts the event object to the Callback<CEvent> listeners of its id.
    static void SendEvent(CEvent evt) { Broadcast<CEvent>(evt.GetEventId(), std::move(evt)); }

    static void RemoveAllListener(EGameEvent eventType);
    static void MarkAsPermanent(EGameEvent eventType);
    /// Drops the listeners of every id that is not permanent.
    static void Cleanup();
    /// Writes the table to the log.
    static void PrEGameEventEventTable();

    // The checks, public so that other buses can share them.
    static void OnListenerAdding(EGameEvent eventType, const Delegate& listenerBeingAdded);
    static void OnListenerRemoving(EGameEvent eventType, const Delegate& listenerBeingRemoved);
    static void OnListenerRemoved(EGameEvent eventType);
    static void OnBroadcasting(EGameEvent eventType);
    static BroadcastException CreateBroadcastSignatureException(EGameEvent eventType);

private:
    template <class D>
    static void Add(EGameEvent eventType, const D& handler) {
        OnListenerAdding(eventType, handler);
        auto& entry = (*mEventTable)[eventType];
        D combined = entry ? *static_cast<const D*>(entry.get()) + handler : handler;
        entry = combined ? std::make_shared<const D>(std::move(combined)) : nullptr;
    }
    template <class D>
    static void Remove(EGameEvent eventType, const D& handler) {
        OnListenerRemoving(eventType, handler);
        auto& entry = mEventTable->at(eventType);
        D rest = *static_cast<const D*>(entry.get()) - handler;
        entry = rest ? std::make_shared<const D>(std::move(rest)) : nullptr;
        OnListenerRemoved(eventType);
    }
    /// The id's listeners, which are exactly a D; null when the id has none. The caller holds
    /// them while they run, so a listener may change the table meanwhile.
    template <class D>
    static std::shared_ptr<const Delegate> Listeners(EGameEvent eventType) {
        OnBroadcasting(eventType);
        auto it = mEventTable->find(eventType);
        if (it == mEventTable->end()) return nullptr;
        if (!it->second || it->second->Type() != std::type_index(typeid(D)))
            throw CreateBroadcastSignatureException(eventType);
        return it->second;
    }
};

}  // namespace Kavolune::Client::Game::Common
