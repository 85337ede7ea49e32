/*
 * Draws a client's meshes into an image with a depth buffer. RenderScene clears the target and
 * takes each visible renderer down the same path: vertices go to world and screen space, Shade
 * picks one colour per triangle from the world positions, and Rasterizer fills the covered pixels.
 * One Rasterizer serves the whole call, so its depth buffer settles which surface is in front
 * across different meshes too.
 */
#include "engine/render/software_render.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"

namespace vorrel {

namespace {

// Light falls from above, slightly from the front left; faces away from it keep an ambient share.
const Vector3 kLightDirection = Vector3{-0.3f, -1.0f, 0.45f}.Normalized();
constexpr float kAmbient = 0.35f;

struct ScreenVertex {
    float x, y, depth;
};

// Twice the signed area of the triangle a, b, p. The sign tells on which side of the edge from a
// to b the point lies.
float EdgeFunction(const ScreenVertex& a, const ScreenVertex& b, float px, float py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

class Rasterizer {
public:
    // Depth starts at infinity so that the first surface to reach a pixel passes the depth test.
    Rasterizer(PixelImage& target) : image(target), depth(static_cast<size_t>(target.Width() * target.Height()),
                                                         std::numeric_limits<float>::infinity()) {}

    void Triangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, Color color) {
        float area = EdgeFunction(a, b, c.x, c.y);
        // A triangle seen edge-on covers no area, and the weights below divide by it.
        if (std::fabs(area) < 1e-9f) return;
        // The bounding box is cut to the image, which keeps the pixel and depth indices in range
        // for triangles partly or wholly outside.
        int minX = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        int maxX = std::min(image.Width() - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        int minY = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        int maxY = std::min(image.Height() - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = minY; y <= maxY; ++y)
            for (int x = minX; x <= maxX; ++x) {
                float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                // Dividing by the signed area makes the weights positive inside for either
                // winding, so both sides of a face are drawn. For a(0,0), b(4,0), c(0,4) the area
                // term is 16, and the pixel centre (0.5, 0.5) gives 12/16, 2/16 and 2/16, which
                // add up to 1.
                float w0 = EdgeFunction(b, c, px, py) / area;
                float w1 = EdgeFunction(c, a, px, py) / area;
                float w2 = EdgeFunction(a, b, px, py) / area;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                float z = w0 * a.depth + w1 * b.depth + w2 * c.depth;
                float& stored = depth[static_cast<size_t>(y * image.Width() + x)];
                // At equal depth the surface drawn first stays.
                if (z >= stored) continue;
                stored = z;
                image.SetPixel(x, y, color);
            }
    }

private:
    PixelImage& image;
    std::vector<float> depth;
};

Color Shade(Color base, Vector3 faceNormal, float distance, const RenderSettings& settings) {
    // The absolute value lights both sides of a face alike. A dot product of 0 leaves the ambient
    // 0.35, 0.5 or -0.5 gives 0.675, and 1 gives full light.
    float light = kAmbient + (1 - kAmbient) * std::fabs(Vector3::Dot(faceNormal, kLightDirection));
    Color lit{base.r * light, base.g * light, base.b * light, base.a};
    Color fogged = Color::Lerp(lit, settings.fogColor, settings.FogAmount(distance));
    // Fog blends the colour channels only; the interpolated alpha is replaced by the material's
    // own.
    fogged.a = base.a;
    return fogged;
}

}  // namespace

int RenderScene(const Camera& camera, PixelImage& target) {
    target.Fill(camera.backgroundColor);
    // Returning here also keeps the aspect ratio from dividing by a zero height.
    if (target.Empty()) return 0;
    ClientContext& ctx = camera.Context();
    const RenderSettings& settings = ctx.Service<RenderSettings>();
    const float aspect = static_cast<float>(target.Width()) / static_cast<float>(target.Height());
    const Vector3 eye = camera.transform().Position();
    Rasterizer raster(target);
    std::vector<ScreenVertex> projected;
    std::vector<Vector3> world;
    int drawn = 0;
    for (Renderer* renderer : ctx.world.FindAllOfType<Renderer>()) {
        const MeshHolder* holder = renderer->Get<MeshHolder>();
        if (!renderer->visible || !holder || !holder->mesh) continue;
        const Mesh& mesh = *holder->mesh;
        // Reads the shared material, since asking for an own one would copy it merely by drawing.
        auto material = renderer->SharedMaterial();
        Color base = material ? material->color : Color::White();
        const Transform& placement = renderer->transform();
        // Both lists are refilled per mesh in vertex order, so one triangle index addresses the
        // world and the screen position of the same vertex.
        world.clear();
        projected.clear();
        for (const Vector3& v : mesh.vertices) {
            Vector3 w = placement.TransformPoint(v);
            Vector3 vp = camera.ViewportPoint(w, aspect);
            world.push_back(w);
            // Image rows run from the top, the viewport from the bottom.
            projected.push_back({vp.x * static_cast<float>(target.Width()),
                                 (1 - vp.y) * static_cast<float>(target.Height()), vp.z});
        }
        for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
            const auto ia = static_cast<size_t>(mesh.triangles[t]), ib = static_cast<size_t>(mesh.triangles[t + 1]),
                       ic = static_cast<size_t>(mesh.triangles[t + 2]);
            // The mesh's lists are public and can be changed without Set, so indices are checked
            // again here.
            if (ia >= world.size() || ib >= world.size() || ic >= world.size()) continue;
            const ScreenVertex &a = projected[ia], &b = projected[ib], &c = projected[ic];
            // Triangles are not clipped: one corner nearer than the near plane or beyond the far
            // plane drops the whole triangle.
            if (std::min({a.depth, b.depth, c.depth}) < camera.nearClip ||
                std::max({a.depth, b.depth, c.depth}) > camera.farClip)
                continue;
            Vector3 normal = Vector3::Cross(world[ib] - world[ia], world[ic] - world[ia]).Normalized();
            Vector3 centre = (world[ia] + world[ib] + world[ic]) / 3;
            raster.Triangle(a, b, c, Shade(base, normal, Vector3::Distance(centre, eye), settings));
            // Counts triangles handed to the rasterizer, including those that end up covering no
            // pixel or hidden behind others.
            ++drawn;
        }
    }
    return drawn;
}

}  // namespace vorrel
