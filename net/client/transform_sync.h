// Streams an object's position and rotation from its controller, and on every other client
// moves the copy towards the newest values so that it arrives in about one stream interval:
// smooth motion at the stream rate instead of jumps. A copy that falls far behind (a teleport,
// a late joiner) jumps to the newest values.
#pragma once

#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "net/client/net_view.h"

namespace vorrel::net {

class NetTransformSync : public Component, public NetObserver {
public:
    bool syncPosition = true;
    bool syncRotation = true;
    /// Farther than this from the newest position, a copy jumps there.
    float teleportDistance = 10;

    void OnCreate() override;
    void OnSerializeView(NetStream& stream, const NetMessageInfo& info) override;
    void OnUpdate() override;

    Vector3 NetworkPosition() const { return networkPosition; }
    Quaternion NetworkRotation() const { return networkRotation; }

private:
    Weak<NetView> view;
    // The copy moves from where it stood when the newest values came to those values, linearly
    // over one stream interval (progress 0 to 1).
    Vector3 fromPosition, networkPosition;
    Quaternion fromRotation, networkRotation;
    float progress = 1;
    bool received = false;
};

}  // namespace vorrel::net
