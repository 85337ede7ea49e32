// A small software rasterizer: draws meshes with flat colours, lit from one direction and fogged
// as the client's render settings say, into a picture. It is for pictures of a few objects
// (a skin preview, a check of a scene), not for frame rates.
#pragma once

#include "engine/render/camera.h"
#include "engine/render/pixel_image.h"

namespace vorrel {

/// Clears the picture to the camera's background colour and draws every visible renderer of the
/// camera's client that has a mesh, with the colour of its first material. Triangles reaching
/// behind the near plane are left out. Returns the number of triangles drawn.
int RenderScene(const Camera& camera, PixelImage& target);
inline int RenderScene(const Camera& camera, RenderTexture& target) { return RenderScene(camera, target.Target()); }

}  // namespace vorrel
