// Keeps a third-person camera in front of walls: casts a ray from the rig to the camera target
// (a child transform marking where the camera should be) and places the camera there, or just
// short of the first obstacle on the way.
#pragma once

#include "engine/core/component.h"
#include "engine/movement/transform_ref.h"
#include "engine/physics/layers.h"

namespace vorrel {

class CameraDistanceRaycaster : public Component {
public:
    /// The camera to place.
    TransformRef cameraTransform;
    /// Where the camera should be when nothing is in the way.
    TransformRef cameraTargetTransform;
    /// What stops the camera; characters do not.
    LayerMask layerMask = kDefaultRaycastLayers & ~LayerBit(Layers::Player) & ~LayerBit(Layers::PlayerIgnore);
    /// Gap kept between the camera and an obstacle.
    float minimumDistanceFromObstacles = 0.1f;
    /// How quickly the camera follows a changed distance (0 follows at once).
    float smoothingFactor = 25.0f;

    /// The camera's distance from the rig after the last placement.
    float CurrentDistance() const { return currentDistance; }

    void OnCreate() override;
    void OnLateUpdate() override;

private:
    float currentDistance = -1;
};

}  // namespace vorrel
