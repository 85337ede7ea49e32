/*
 * Sends the pose from the controlling side and plays received ones out on the copies.
 * OnSerializeView stores the copy's present pose as the start, the received one as the target, and
 * resets progress; OnUpdate then advances progress until it reaches 1 and leaves the transform
 * alone until the next read.
 */
#include "net/client/transform_sync.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/time/clock.h"
#include "net/client/net_client.h"

namespace vorrel::net {

void NetTransformSync::OnSerializeView(NetStream& stream, const NetMessageInfo&) {
    Transform& t = transform();
    if (stream.IsWriting()) {
        // Nothing in the stream marks a skipped value, so sender and receiver need the same two
        // flags.
        if (syncPosition) stream.SendNext(t.Position());
        if (syncRotation) stream.SendNext(PackRotation(t.Rotation()));
        return;
    }
    if (syncPosition) networkPosition = stream.ReceiveNext<Vector3>();
    if (syncRotation) networkRotation = UnpackRotation(stream.ReceiveNext<Vector3>());
    fromPosition = t.Position();
    fromRotation = t.Rotation();
    progress = 0;
    if (!received || (syncPosition && Vector3::Distance(fromPosition, networkPosition) > teleportDistance)) {
        received = true;
        // Finished progress keeps OnUpdate from blending after a jump.
        progress = 1;
        if (syncPosition) t.SetPosition(networkPosition);
        if (syncRotation) t.SetRotation(networkRotation);
    }
}

void NetTransformSync::OnCreate() { view = gameObject().Get<NetView>(); }

void NetTransformSync::OnUpdate() {
    if (progress >= 1) return;
    NetView* netView = view.Get();
    if (!netView || netView->IsMine()) return;
    const NetClient* client = netView->Client();
    const float rate = client ? static_cast<float>(client->SerializationRate()) : 10.0f;
    // At 10 views a second, a frame of 0.02 s adds 0.2, so the copy arrives in five frames.
    progress = std::min(1.0f, progress + Context().clock.deltaTime * rate);
    Transform& t = transform();
    if (syncPosition) t.SetPosition(progress >= 1 ? networkPosition : Vector3::LerpUnclamped(fromPosition, networkPosition, progress));
    if (syncRotation) {
        // A normalised blend: as smooth as a spherical one over the small turns of one interval.
        Quaternion to = networkRotation;
        const float dot = fromRotation.x * to.x + fromRotation.y * to.y + fromRotation.z * to.z + fromRotation.w * to.w;
        // A quaternion and its negation are the same rotation; flipping the sign makes the blend
        // take the shorter way.
        if (dot < 0) to = {-to.x, -to.y, -to.z, -to.w};
        const float k = progress;
        Quaternion blended{fromRotation.x + (to.x - fromRotation.x) * k, fromRotation.y + (to.y - fromRotation.y) * k,
                           fromRotation.z + (to.z - fromRotation.z) * k, fromRotation.w + (to.w - fromRotation.w) * k};
        t.SetRotation(progress >= 1 ? networkRotation : blended.Normalized());
    }
}

}  // namespace vorrel::net
