#include "net/client/transform_sync.h"

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/time/clock.h"
#include "net/client/net_client.h"

namespace vorrel::net {

void NetTransformSync::OnSerializeView(NetStream& stream, const NetMessageInfo&) {
    Transform& t = transform();
    if (stream.IsWriting()) {
        if (syncPosition) stream.SendNext(t.Position());
        if (syncRotation) stream.SendNext(PackRotation(t.Rotation()));
        return;
    }
    if (syncPosition) {
        networkPosition = stream.ReceiveNext<Vector3>();
        distance = Vector3::Distance(t.Position(), networkPosition);
    }
    if (syncRotation) {
        networkRotation = UnpackRotation(stream.ReceiveNext<Vector3>());
        angle = Quaternion::Angle(t.Rotation(), networkRotation);
    }
    if (!received || (syncPosition && distance > teleportDistance)) {
        received = true;
        if (syncPosition) t.SetPosition(networkPosition);
        if (syncRotation) t.SetRotation(networkRotation);
        distance = angle = 0;
    }
}

void NetTransformSync::OnUpdate() {
    if (!received) return;
    NetView* view = gameObject().Get<NetView>();
    if (!view || view->IsMine()) return;
    const NetClient* client = Context().FindService<NetClient>();
    const float rate = client ? static_cast<float>(client->SerializationRate()) : 10.0f;
    const float step = DeltaTime() * rate;
    Transform& t = transform();
    if (syncPosition) t.SetPosition(Vector3::MoveTowards(t.Position(), networkPosition, distance * step));
    if (syncRotation) t.SetRotation(Quaternion::RotateTowards(t.Rotation(), networkRotation, angle * step));
}

}  // namespace vorrel::net
