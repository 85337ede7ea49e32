// NetView: the network identity of a scene object. The same view id names the object on every
// client of a room. A view has an owner (a player, or the room, whose objects the master client
// controls), carries the data it was instantiated with, runs remote calls registered by name,
// and streams the state of its observed components at each stream tick.
//
// Views come from two places: NetClient::Instantiate (the ids are assigned by the client
// library) and scene builders, which place a view with a fixed id below kFirstRoomObjectViewId
// (SetViewId before the object is created) so that it is the same view on every client.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "net/core/property_value.h"
#include "net/core/types.h"

namespace vorrel::net {

class NetClient;
class NetView;
class Player;

/// Who sent what is being delivered, as the relay stamped it.
struct NetMessageInfo {
    /// The sending player, or null when it is not (or no longer) in the room.
    Player* Sender = nullptr;
    int SenderActor = 0;
    NetView* View = nullptr;
};

/// The values of one view at one stream tick. The owner writes with SendNext; every other
/// client reads them back in the same order with ReceiveNext.
class NetStream {
public:
    /// Writes into `values`.
    explicit NetStream(std::vector<PropertyValue>& values) : written(&values), values(values) {}
    /// Reads `values`, which must outlive the stream.
    explicit NetStream(std::span<const PropertyValue> values) : values(values) {}

    bool IsWriting() const { return written != nullptr; }
    bool IsReading() const { return written == nullptr; }
    /// Appends a value (anything a PropertyValue is made from); a stream being read takes none.
    template <class T>
    void SendNext(T&& value) {
        if (!written) return;
        written->emplace_back(std::forward<T>(value));
        values = *written;
    }
    /// The next value as T; T's default (logged) when the stream holds another type or runs out.
    template <class T>
    T ReceiveNext() {
        if (readIndex >= values.size()) {
            ReportExhausted();
            return T{};
        }
        return values[readIndex++].As<T>("state stream");
    }
    /// Writes `value` when writing, reads it when reading.
    template <class T>
    void Serialize(T& value) {
        if (IsWriting())
            SendNext(value);
        else
            value = ReceiveNext<T>();
    }
    size_t Count() const { return values.size(); }

private:
    void ReportExhausted() const;
    std::vector<PropertyValue>* written = nullptr;
    std::span<const PropertyValue> values;
    size_t readIndex = 0;
};

/// A component whose state a view streams (the view observes it).
class NetObserver {
public:
    virtual ~NetObserver() = default;
    virtual void OnSerializeView(NetStream& stream, const NetMessageInfo& info) = 0;
};

/// A component of an instantiated object's root that wants to know when it was instantiated
/// (after every component of the object has been created).
class NetInstantiateListener {
public:
    virtual ~NetInstantiateListener() = default;
    virtual void OnNetInstantiate(const NetMessageInfo& info) = 0;
};

using RpcArgs = std::span<const PropertyValue>;
using RpcHandler = std::function<void(RpcArgs args, const NetMessageInfo& info)>;

namespace detail {
template <class T>
struct CallableTraits : CallableTraits<decltype(&T::operator())> {};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...) const> {
    using Args = std::tuple<A...>;
};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...)> {
    using Args = std::tuple<A...>;
};
template <class R, class... A>
struct CallableTraits<R (*)(A...)> {
    using Args = std::tuple<A...>;
};

template <class T>
constexpr bool IsInfo = std::is_same_v<std::decay_t<T>, NetMessageInfo>;

void ReportMissingArgument(std::string_view method, size_t index);

template <class T>
std::decay_t<T> DecodeArgument(std::string_view method, RpcArgs args, size_t index, const NetMessageInfo& info) {
    using V = std::decay_t<T>;
    if constexpr (IsInfo<T>) {
        return info;
    } else {
        if (index >= args.size()) {
            ReportMissingArgument(method, index);
            return V{};
        }
        return args[index].template As<V>(method);
    }
}

/// Where parameter I's argument sits in the call: a NetMessageInfo parameter takes no slot.
template <class Tuple, size_t I>
constexpr size_t ArgumentSlot() {
    size_t slot = 0;
    [&]<size_t... J>(std::index_sequence<J...>) {
        ((slot += IsInfo<std::tuple_element_t<J, Tuple>> ? 0 : 1), ...);
    }(std::make_index_sequence<I>{});
    return slot;
}

template <class F, class Tuple, size_t... I>
RpcHandler MakeHandler(std::string method, F fn, std::index_sequence<I...>) {
    return [method = std::move(method), fn = std::move(fn)](RpcArgs args, const NetMessageInfo& info) mutable {
        (void)args, (void)info;
        std::tuple<std::decay_t<std::tuple_element_t<I, Tuple>>...> decoded{
            DecodeArgument<std::tuple_element_t<I, Tuple>>(method, args, ArgumentSlot<Tuple, I>(), info)...};
        std::apply(fn, std::move(decoded));
    };
}
}  // namespace detail

class NetView : public Component {
public:
    NetView();
    ~NetView() override;

    int ViewId() const { return viewId; }
    /// Gives a scene view its fixed id; call before the object is created (or the view is re-registered).
    void SetViewId(int id);

    /// The owner's actor number; 0 (kRoomOwner) for scene views and room objects.
    int OwnerActorNr() const { return ownerActor; }
    /// The owner, or null for the room's objects or an owner who is not in the room.
    Player* Owner() const;
    /// The actor that streams and decides for the object: the owner, or the master for the room's objects.
    int ControllerActorNr() const;
    /// True when this client controls the object.
    bool IsMine() const;
    bool IsRoomView() const { return ownerActor == kRoomOwner; }
    bool IsSceneView() const { return IsSceneViewId(viewId); }
    /// The data the object was instantiated with (empty for scene views).
    const std::vector<PropertyValue>& InstantiationData() const { return instantiationData; }

    /// Streams `component`'s state (it must implement NetObserver). Without any call, the view
    /// streams every NetObserver component of its own object.
    void Observe(Component* component);

    /// Registers a remote call by name. The handler's parameters are the call's typed arguments
    /// in order (int, bool, float, double, std::string, IntArray, Vector3, ByteArray, enums),
    /// optionally with a `const NetMessageInfo&` among them. An argument of another type, or one
    /// that is missing, reads as the parameter type's default and is logged.
    template <class F>
    void RegisterRpc(std::string name, F handler) {
        using Args = typename detail::CallableTraits<std::decay_t<F>>::Args;
        auto invoke = detail::MakeHandler<std::decay_t<F>, Args>(name, std::move(handler),
                                                                 std::make_index_sequence<std::tuple_size_v<Args>>{});
        RegisterRawRpc(std::move(name), std::move(invoke));
    }
    /// Registers a member function: RegisterRpc("RPC_Pass", this, &Character::Rpc_Pass).
    template <class C, class R, class... A>
    void RegisterRpc(std::string name, C* target, R (C::*method)(A...)) {
        RegisterRpc(std::move(name), [target, method](A... args) { (target->*method)(std::forward<A>(args)...); });
    }
    /// Registers a handler that reads the raw argument list itself.
    void RegisterRawRpc(std::string name, RpcHandler handler);
    bool HasRpc(std::string_view name) const;

    /// Sends a remote call on this view. Does nothing (and logs) outside a room.
    template <class... A>
    void RPC(std::string_view method, RpcTarget target, A&&... args) {
        std::vector<PropertyValue> values;
        values.reserve(sizeof...(A));
        (values.emplace_back(std::forward<A>(args)), ...);
        SendRpc(method, target, std::move(values));
    }
    void SendRpc(std::string_view method, RpcTarget target, std::vector<PropertyValue> args);

    /// Hands the object to another player (or to the room with kRoomOwner). Only the client
    /// that controls the object may; the relay refuses anyone else.
    void TransferOwnership(int newOwnerActor);

    /// The relay client of this view's context, or null when it has none.
    NetClient* Client() const;

    void OnCreate() override;
    void OnDestroy() override;

    // Used by the client library.
    void Invoke(std::string_view method, RpcArgs args, const NetMessageInfo& info);
    void WriteStream(std::vector<PropertyValue>& values);
    void ReadStream(std::span<const PropertyValue> values, const NetMessageInfo& info);
    bool HasObservers();

private:
    friend class NetClient;
    void CollectObservers();
    void RunObservers(NetStream& stream, const NetMessageInfo& info);

    int viewId = 0;
    int ownerActor = kRoomOwner;
    bool created = false;
    bool registered = false;
    /// The client this view is registered with.
    NetClient* client = nullptr;
    std::vector<PropertyValue> instantiationData;
    struct Observed {
        Component* component;
        std::shared_ptr<LifeFlag> life;
        NetObserver* observer;
    };
    std::vector<Observed> observed;
    bool observersExplicit = false;
    bool observersCollected = false;
    struct Rpc {
        std::string name;
        RpcHandler handler;
    };
    std::vector<Rpc> rpcs;
};

}  // namespace vorrel::net
