// Conversions between the engine's value types and Bullet's, for the physics sources only.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "engine/math/vector.h"

namespace vorrel {

inline btVector3 ToBullet(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBullet(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion FromBullet(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBullet(Vector3 position, Quaternion rotation) {
    return btTransform(ToBullet(rotation.Normalized()), ToBullet(position));
}

}  // namespace vorrel
