/*
 * Links a scene object's components to the NetClient for remote calls and state streams, and works
 * out which actor controls the object. Registration follows the object's life: an id set before
 * creation is only stored, OnCreate registers a non-zero one, and OnDestroy unregisters the view.
 * Incoming calls are found by name in rpcs, while state streams in both directions pass through
 * RunObservers. Exceptions derived from std::exception that handlers or observers throw are
 * reported here and do not reach the caller.
 */
#include "net/client/net_view.h"

#include <fmt/format.h>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "net/client/net_client.h"

namespace vorrel::net {

namespace detail {
void ReportMissingArgument(std::string_view method, size_t index) {
    LogError(fmt::format("{}: argument {} is missing; using the default", method, index));
}
}  // namespace detail

void NetStream::ReportExhausted() const { LogError("state stream: read past the last value; using the default"); }

NetView::NetView() = default;
NetView::~NetView() = default;

NetClient* NetView::Client() const { return client ? client : Context().FindService<NetClient>(); }

void NetView::SetViewId(int id) {
    if (!created) {
        viewId = id;  // registered when the object is created
        return;
    }
    // Must run while viewId still holds the old id, so that UnregisterView sees the view under it.
    // Changing a registered view from 5 to 0 unregisters it and stops there, as 0 is never
    // registered.
    if (registered) Client()->UnregisterView(*this);
    viewId = id;
    if (viewId != 0 && IsAlive()) Context().Service<NetClient>().RegisterView(*this);
}

Player* NetView::Owner() const {
    NetClient* net = Client();
    if (ownerActor == kRoomOwner || !net || !net->InRoom()) return nullptr;
    return net->CurrentRoom()->GetPlayer(ownerActor);
}

int NetView::ControllerActorNr() const {
    NetClient* net = Client();
    if (!net || !net->InRoom()) return ownerActor;
    // With master 1 and owner 3, the result is 3 while actor 3 is listed and active, and 1 once it
    // is inactive or gone.
    if (ownerActor != kRoomOwner) {
        if (ownerActor == net->LocalPlayer().ActorNumber()) return ownerActor;
        Player* owner = net->CurrentRoom()->GetPlayer(ownerActor);
        if (owner && !owner->IsInactive()) return ownerActor;
    }
    // The room's objects, and those of an owner who left as inactive, follow the master.
    return net->CurrentRoom()->MasterClientId();
}

// Outside a room this is false even for the owner, although ControllerActorNr then still returns
// ownerActor. A client that is neither owner nor master fails the first comparison below, which
// spares it the owner lookup.
bool NetView::IsMine() const {
    NetClient* net = Client();
    if (!net || !net->InRoom()) return false;
    const int me = net->LocalPlayer().ActorNumber();
    if (ownerActor == me) return true;
    // Only the master controls what it does not own.
    return net->CurrentRoom()->MasterClientId() == me && ControllerActorNr() == me;
}

void NetView::Observe(Component* component) {
    auto* observer = dynamic_cast<NetObserver*>(component);
    if (!observer) {
        LogError("NetView can only observe components that implement NetObserver");
        return;
    }
    observersExplicit = true;
    observed.push_back({component, component->Life(), observer});
}

// Fills the list on first need and only once, so a component added to the object later is not
// picked up here.
void NetView::CollectObservers() {
    if (observersExplicit || observersCollected) return;
    observersCollected = true;
    for (const auto& c : gameObject().Components())
        if (auto* observer = dynamic_cast<NetObserver*>(c.get())) observed.push_back({c.get(), c->Life(), observer});
}

bool NetView::HasObservers() {
    CollectObservers();
    // The life flag is shared and outlives its component, so it can be read when the raw pointers
    // beside it no longer can.
    std::erase_if(observed, [](const Observed& o) { return !o.life->alive; });
    return !observed.empty();
}

// A name already present gets the new handler in place, which keeps names unique, so Invoke can
// stop at its first match.
void NetView::RegisterRawRpc(std::string name, RpcHandler handler) {
    for (auto& rpc : rpcs)
        if (rpc.name == name) {
            rpc.handler = std::move(handler);
            return;
        }
    rpcs.push_back({std::move(name), std::move(handler)});
}

bool NetView::HasRpc(std::string_view name) const {
    for (const auto& rpc : rpcs)
        if (rpc.name == name) return true;
    return false;
}

void NetView::SendRpc(std::string_view method, RpcTarget target, std::vector<PropertyValue> args) {
    Context().Service<NetClient>().SendRpc(*this, method, target, std::move(args));
}

void NetView::TransferOwnership(int newOwnerActor) { Context().Service<NetClient>().SendTransfer(*this, newOwnerActor); }

void NetView::OnCreate() {
    created = true;
    if (viewId != 0) Context().Service<NetClient>().RegisterView(*this);
}

void NetView::OnDestroy() {
    if (NetClient* net = Client()) net->UnregisterView(*this);
}

void NetView::Invoke(std::string_view method, RpcArgs args, const NetMessageInfo& info) {
    for (auto& rpc : rpcs) {
        if (rpc.name != method) continue;
        try {
            rpc.handler(args, info);
        } catch (const std::exception& e) {
            ClientContext::ReportCallbackError(fmt::format("remote call {} failed: {}", method, e.what()));
        }
        return;
    }
    LogError(fmt::format("remote call {} is not registered on view {} ({})", method, viewId, gameObject().name));
}

// Does not collect observers itself: HasObservers must have run first, or an automatically filled
// list is still empty and nothing is written. Passing the vector selects the writing NetStream
// constructor, while the span in ReadStream selects the reading one.
void NetView::WriteStream(std::vector<PropertyValue>& values) {
    NetStream stream(values);
    NetClient* net = Client();
    NetMessageInfo info;
    info.Sender = net ? &net->LocalPlayer() : nullptr;
    info.SenderActor = net ? net->LocalPlayer().ActorNumber() : 0;
    info.View = this;
    RunObservers(stream, info);
}

void NetView::ReadStream(std::span<const PropertyValue> values, const NetMessageInfo& info) {
    CollectObservers();
    NetStream stream(values);
    RunObservers(stream, info);
}

// All observers share one stream, so values are matched by position alone. If the first observer
// writes two values, the second one's first read is index 2, and both ends need the same observer
// order.
void NetView::RunObservers(NetStream& stream, const NetMessageInfo& info) {
    for (const Observed& o : observed) {
        if (!o.life->alive) continue;
        try {
            o.observer->OnSerializeView(stream, info);
        } catch (const std::exception& e) {
            ClientContext::ReportCallbackError(std::string("OnSerializeView failed: ") + e.what());
        }
    }
}

}  // namespace vorrel::net
