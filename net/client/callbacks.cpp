/*
 * Ties a listener's registration to its lifetime, and a component's to its being enabled.
 */
#include "net/client/callbacks.h"

#include "net/client/net_client.h"

namespace vorrel::net {

NetCallbacks::~NetCallbacks() {
    if (registeredWith) registeredWith->RemoveCallbackTarget(this);
}

void NetBehaviour::OnEnable() { Context().Service<NetClient>().AddCallbackTarget(this); }

void NetBehaviour::OnDisable() {
    // The client may already be gone; then nothing is left to unregister from.
    if (auto* client = Context().FindService<NetClient>()) client->RemoveCallbackTarget(this);
}

}  // namespace vorrel::net
