// A perspective camera looking along its object's forward direction. It maps world points to
// the viewport (0 to 1 from the lower-left corner) and to screen pixels, with the depth in front
// of the camera as z: points behind it have a negative depth.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/context.h"
#include "engine/math/vector.h"

namespace vorrel {

class Camera : public Component {
public:
    /// Vertical field of view in degrees.
    float fieldOfView = 60;
    float nearClip = 0.3f;
    float farClip = 1000;
    /// Width over height; 0 follows the pixel size.
    float aspect = 0;
    /// Size of the picture in pixels; 0 follows the client's display.
    int pixelWidth = 0;
    int pixelHeight = 0;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    /// Pixels from the lower-left corner of the screen; z is the depth.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// The viewport point for a picture of the given aspect.
    Vector3 ViewportPoint(Vector3 world, float pictureAspect) const;

    /// The camera that game code means by "the main camera": the first active, enabled camera
    /// tagged "MainCamera" of the current client, or null.
    static Camera* Main();

    void OnEnable() override;
    void OnDisable() override;

private:
    // Name tags project many points a frame through one camera; its placement and lens are
    // worked out again only when they change.
    struct View {
        uint64_t stamp = 0;
        float fieldOfView = -1;
        Vector3 position;
        Quaternion inverseRotation;
        float tanHalf = 0;
    };
    const View& CurrentView() const;
    mutable View view;
};

constexpr const char* kMainCameraTag = "MainCamera";

/// The enabled cameras of a client, in the order they were enabled.
class CameraList : public ContextService {
public:
    explicit CameraList(ClientContext&) {}
    std::vector<Camera*> cameras;
    Camera* Main() const;
};

}  // namespace vorrel
