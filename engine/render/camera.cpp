/*
 * Projects world points through a perspective camera, finds a client's main camera and works out
 * fog strength. A point is moved into camera space with the cached view, divided by its depth to
 * give viewport coordinates, and then scaled to pixels. Cameras join the client's CameraList when
 * enabled and must leave it when disabled, since the list holds plain pointers.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/display.h"
#include "engine/render/render_settings.h"

namespace vorrel {

float RenderSettings::FogAmount(float distance) const {
    if (!fog) return 0;
    // An empty or reversed range would divide by zero or less, so fog becomes a hard step at the
    // end distance.
    if (fogEndDistance <= fogStartDistance) return distance >= fogEndDistance ? 1.0f : 0.0f;
    // With fog from 10 to 30, a distance of 15 gives 5 / 20 = 0.25.
    return Clamp01((distance - fogStartDistance) / (fogEndDistance - fogStartDistance));
}

int Camera::PixelWidth() const { return pixelWidth > 0 ? pixelWidth : Context().Service<Display>().width; }
int Camera::PixelHeight() const { return pixelHeight > 0 ? pixelHeight : Context().Service<Display>().height; }

float Camera::Aspect() const {
    if (aspect > 0) return aspect;
    int h = PixelHeight();
    return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.0f;
}

const Camera::View& Camera::CurrentView() const {
    uint64_t stamp = transform().ChangeStamp();
    // The public fieldOfView can change without touching the transform's stamp, so both are
    // compared.
    if (stamp != view.stamp || fieldOfView != view.fieldOfView) {
        view.stamp = stamp;
        view.fieldOfView = fieldOfView;
        view.position = transform().Position();
        view.inverseRotation = transform().Rotation().Inverse();
        view.tanHalf = std::tan(fieldOfView * kDegToRad * 0.5f);
    }
    return view;
}

Vector3 Camera::ViewportPoint(Vector3 world, float pictureAspect) const {
    const View& v = CurrentView();
    Vector3 local = v.inverseRotation * (world - v.position);
    float depth = local.z;
    // A point in the camera's own plane has no projection; keep it far off screen.
    float divisor = std::fabs(depth) >= 1e-6f ? depth : depth < 0 ? -1e-6f : 1e-6f;
    float tanHalf = v.tanHalf;
    // With a 90 degree field of view, aspect 1 and depth 10, a local x of 5 gives 0.5, hence 0.75
    // in the viewport. Behind the camera the negative divisor mirrors x and y, so callers must
    // check z.
    float ndcX = local.x / (divisor * tanHalf * pictureAspect);
    float ndcY = local.y / (divisor * tanHalf);
    return {(ndcX + 1) * 0.5f, (ndcY + 1) * 0.5f, depth};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const { return ViewportPoint(world, Aspect()); }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z};
}

void Camera::OnEnable() { Context().Service<CameraList>().cameras.push_back(this); }

void Camera::OnDisable() { std::erase(Context().Service<CameraList>().cameras, this); }

Camera* CameraList::Main() const {
    for (Camera* c : cameras)
        if (c->IsActiveAndEnabled() && c->gameObject().CompareTag(kMainCameraTag)) return c;
    return nullptr;
}

Camera* Camera::Main() {
    ClientContext* ctx = ClientContext::Current();
    if (!ctx) return nullptr;
    CameraList* list = ctx->FindService<CameraList>();
    return list ? list->Main() : nullptr;
}

}  // namespace vorrel
