/*
 * Checks the drawing side: point projection, choice of main camera, materials, mesh clean-up, fog,
 * and a software-rendered picture saved as PNG. Tests build cameras and quads in the fixture's
 * context and then call the projection, the renderer or the fog settings directly; ticks serve
 * only to run a fade and to let a destroyed object go. The picture test follows the data the whole
 * way, from a quad to a render texture, to pixels, to a file that libpng reads back for a
 * byte-for-byte comparison.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/png.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/software_render.h"
#include "engine/tween/material_tweens.h"
#include "engine/tween/tween.h"

using namespace vorrel;

namespace {

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder carries the test's name, so tests running at the same time in separate
        // processes do not share files or delete each other's.
        folder = std::filesystem::temp_directory_path() /
                 ("vorrel-render-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    Camera* MakeCamera(Vector3 at, Vector3 euler = {}) {
        GameObject* object = CreateObject("Main Camera");
        object->tag = kMainCameraTag;
        object->transform.SetPosition(at);
        object->transform.SetEulerAngles(euler);
        return object->Add<Camera>();
    }

    GameObject* MakeQuad(Vector3 at, float half, Color color) {
        GameObject* quad = CreateObject("quad");
        quad->transform.SetPosition(at);
        auto mesh = std::make_shared<Mesh>();
        // The index order makes the quad face -z: for 0, 2, 1 the cross product of the edges 0-2
        // and 0-1 points that way, towards a camera at negative z that looks along +z.
        mesh->Set({{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}}, {0, 2, 1, 0, 3, 2});
        quad->Add<MeshHolder>()->mesh = mesh;
        quad->Add<Renderer>()->SetSharedMaterial(std::make_shared<Material>("quad", color));
        return quad;
    }

    ClientContext ctx{"render", 9};
    ContextScope scope{ctx};
    std::filesystem::path folder;
};

struct LoadedPng {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// A failure to open or decode gives a picture of zero size, which the caller's size checks catch.
LoadedPng ReadPng(const std::string& path) {
    LoadedPng out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    // Set between the two calls: libpng then converts to 8-bit RGBA, and PNG_IMAGE_SIZE below
    // depends on this format.
    image.format = PNG_FORMAT_RGBA;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) return {};
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return out;
}

TEST_F(RenderTest, ProjectsPointsInFrontAndBehind) {
    ctx.Service<Display>().width = 800;
    ctx.Service<Display>().height = 400;
    Camera* camera = MakeCamera({0, 0, -10});
    EXPECT_EQ(Camera::Main(), camera);

    // The z result is the depth along the view, 10 from a camera at z = -10. Half of 800 by 400
    // gives the screen point (400, 200) below.
    Vector3 centre = camera->WorldToViewportPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    Vector3 screen = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(screen.x, 400, 1e-3f);
    EXPECT_NEAR(screen.y, 200, 1e-3f);

    // The top edge of a 60 degree view at depth 10 is 10 tan 30 above the axis.
    float top = 10 * std::tan(30 * kDegToRad);
    EXPECT_NEAR(camera->WorldToViewportPoint({0, top, 0}).y, 1, 1e-4f);
    EXPECT_NEAR(camera->WorldToViewportPoint({2 * top, 0, 0}).x, 1, 1e-4f) << "twice as wide as high";

    Vector3 behind = camera->WorldToViewportPoint({0, 0, -20});
    EXPECT_LT(behind.z, 0);

    // Turned round, the camera sees the point behind it and loses the one it saw.
    camera->transform().SetEulerAngles({0, 180, 0});
    EXPECT_GT(camera->WorldToViewportPoint({0, 0, -20}).z, 0);
    EXPECT_LT(camera->WorldToViewportPoint({0, 0, 0}).z, 0);
    // At depth 10 the view is 2 * 2 * 10 * tan 30 = 23.09 wide, so one unit is 0.0433 of it and
    // the point lands at 0.4567.
    EXPECT_NEAR(camera->WorldToViewportPoint({1, 0, -20}).x, 0.5f - 1 / (2 * 2 * 10 * std::tan(30 * kDegToRad)), 1e-4f)
        << "right of the world is left of a camera facing back";
}

TEST_F(RenderTest, MainCameraNeedsTheTagAndAnActiveCamera) {
    Camera* other = CreateObject("other")->Add<Camera>();
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* main = MakeCamera({});
    EXPECT_EQ(Camera::Main(), main);
    main->gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    other->gameObject().tag = kMainCameraTag;
    EXPECT_EQ(Camera::Main(), other);
    Destroy(&other->gameObject());
    ctx.Tick(0.016f);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(RenderTest, InstanceCopyLeavesTheSharedMaterialAlone) {
    auto shared = std::make_shared<Material>("Terrain", Color::Green());
    Renderer* a = CreateObject("a")->Add<Renderer>();
    Renderer* b = CreateObject("b")->Add<Renderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    // The first call gives this renderer a copy, while b keeps the shared material, so edits
    // through own must not reach b.
    std::shared_ptr<Material> own = a->OwnMaterial();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->OwnMaterial(), own) << "the copy is made once";
    own->color = Color::Red();
    own->SetTextureOffset(Material::kMainTexture, {0.5f, 0.25f});
    EXPECT_EQ(shared->color, Color::Green());
    EXPECT_EQ(shared->mainTextureOffset, (Vector2{0, 0}));
    EXPECT_EQ(b->SharedMaterial(), shared);
    EXPECT_EQ(own->mainTextureOffset, (Vector2{0.5f, 0.25f}));

    // A fade of one piece's own material leaves the others as they are.
    ColorTo(own, {1, 1, 1, 0.2f}, 1.0f);
    // Twelve ticks of 0.1 s run past the one-second fade, so rounding in the sum cannot leave it
    // short.
    for (int i = 0; i < 12; ++i) ctx.Tick(0.1f);
    EXPECT_NEAR(own->color.a, 0.2f, 1e-5f);
    EXPECT_EQ(shared->color, Color::Green());
}

TEST_F(RenderTest, MeshDropsBadTrianglesAndComputesNormalsAndBounds) {
    Mesh mesh;
    // The group 0, 1, 2 is kept, 0, 1, 7 names a vertex beyond the three given, and the last 2 has
    // no partners to form a triangle.
    mesh.Set({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 1, 7, 2});
    EXPECT_EQ(mesh.TriangleCount(), 1);
    ASSERT_EQ(mesh.normals.size(), 3u);
    EXPECT_EQ(mesh.normals[0], (Vector3{0, 0, 1}));
    EXPECT_EQ(mesh.GetBounds().center, (Vector3{0.5f, 0.5f, 0}));
    EXPECT_EQ(mesh.GetBounds().size, (Vector3{1, 1, 0}));
}

TEST_F(RenderTest, FogCoversByDistance) {
    RenderSettings& settings = ctx.Service<RenderSettings>();
    EXPECT_EQ(settings.FogAmount(100), 0) << "no fog until switched on";
    settings.fog = true;
    settings.fogStartDistance = 5;
    settings.fogEndDistance = 20;
    EXPECT_EQ(settings.FogAmount(4), 0);
    // Halfway between the two distances: (12.5 - 5) / (20 - 5) = 0.5. Nearer than 5 or farther
    // than 20 the amount is held at 0 or 1.
    EXPECT_NEAR(settings.FogAmount(12.5f), 0.5f, 1e-6f);
    EXPECT_EQ(settings.FogAmount(30), 1);
}

TEST_F(RenderTest, RendersAMeshAndWritesAReadablePng) {
    Camera* camera = MakeCamera({0, 0, -5});
    camera->backgroundColor = Color::Black();
    MakeQuad({0, 0, 0}, 1, Color::Red());
    GameObject* hidden = MakeQuad({0, 0, -1}, 1, Color::Blue());
    hidden->Get<Renderer>()->visible = false;

    RenderTexture texture(64, 48);
    // The two triangles are those of the red quad; drawing the hidden one as well would have made
    // four.
    EXPECT_EQ(RenderScene(*camera, texture), 2);
    PixelImage picture = texture.ReadPixels();
    Color middle = picture.GetPixel(32, 24);
    EXPECT_GT(middle.r, 0.3f);
    EXPECT_EQ(middle.b, 0) << "the hidden quad in front is not drawn";
    // With a 60 degree view the half height at depth 5 is 2.89, so the quad covers about 8 pixels
    // each way from the centre and leaves this corner to the background.
    EXPECT_EQ(picture.GetPixel(1, 1), Color::Black());

    std::string path = (folder / "1.png").string();
    ASSERT_TRUE(SavePng(path, picture));
    LoadedPng loaded = ReadPng(path);
    ASSERT_EQ(loaded.width, 64);
    ASSERT_EQ(loaded.height, 48);
    EXPECT_EQ(std::vector<uint8_t>(loaded.rgba.begin(), loaded.rgba.end()), picture.Bytes());
}

TEST_F(RenderTest, SavePngRefusesBadPathsAndImages) {
    PixelImage image(4, 4, Color::White());
    // The parent folder exists, so a write there could succeed; the path has to be refused for its
    // ".." part.
    EXPECT_FALSE(SavePng((folder / ".." / "escaped.png").string(), image));
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "escaped.png"));
    EXPECT_FALSE(SavePng("", image));
    EXPECT_FALSE(SavePng((folder / "missing" / "1.png").string(), image)) << "the folder must exist";
    EXPECT_FALSE(SavePng((folder / "empty.png").string(), PixelImage()));
    EXPECT_FALSE(std::filesystem::exists(folder / "empty.png"));
}

}  // namespace
