/*
 * Stages one skin model in front of a camera, draws it into a texture and stores the pixels as a
 * numbered PNG. CreateSkinPictureTool builds the objects and hands the tool its texture, camera
 * and skin number. SaveUGCSkin then draws a fresh picture and passes the texture on to
 * SaveRenderTextureToPNG, which reads the pixels back and writes the file.
 */
#include "game/ui/store/save_to_png.h"

#include <filesystem>
#include <system_error>

#include "engine/core/game_object.h"
#include "engine/device/device.h"
#include "engine/log/log.h"
#include "engine/render/display.h"
#include "engine/render/png.h"
#include "engine/render/software_render.h"
#include "engine/resources/resources.h"

namespace Kavo::Game {

namespace {

/// Where the picture camera stands: in front of a standing skin, level with its chest.
constexpr vorrel::Vector3 kCameraPosition{0, 1.1f, -3.2f};
constexpr vorrel::Vector3 kLookAt{0, 1.0f, 0};

}  // namespace

vorrel::ContextStatic<SaveToPng*> SaveToPng::mInstance;

void SaveToPng::OnCreate() { mInstance = this; }

void SaveToPng::OnDestroy() {
    // A tool created later has replaced this one in mInstance; the check keeps its entry when the
    // older tool goes.
    if (mInstance == this) mInstance = nullptr;
}

SaveToPng::ScreenRect SaveToPng::ButtonRect() const {
    const auto& display = Context().Service<vorrel::Display>();
    const float width = static_cast<float>(display.width);
    const float height = static_cast<float>(display.height);
    // The height comes from the width, so the button stays twice as wide as high: 1920 by 1080
    // gives 96, 21.6, 153.6 and 76.8.
    return {width * 0.05f, height * 0.02f, width * 0.08f, width * 0.04f};
}

bool SaveToPng::SaveUGCSkin() {
    if (!inputTex) return false;
    if (renderCamera) vorrel::RenderScene(*renderCamera, *inputTex);
    return SaveRenderTextureToPNG(*inputTex, vorrel::Device::Current().DataPath() + OutputFolder, "");
}

bool SaveToPng::SaveRenderTextureToPNG(const vorrel::RenderTexture& texture, const std::string& contents,
                                       const std::string& /*pngName*/) {
    const vorrel::PixelImage picture = texture.ReadPixels();
    std::error_code error;
    // With an error code this does not throw, and a folder that already exists is no error.
    std::filesystem::create_directories(contents, error);
    const std::string path = contents + "/" + std::to_string(skinIndex) + ".png";
    if (error || !vorrel::SavePng(path, picture)) {
        vorrel::LogError("SaveToPng: could not write " + path);
        return false;
    }
    return true;
}

SaveToPng* SaveToPng::CreateSkinPictureTool(int skin, int width, int height) {
    auto& world = vorrel::ClientContext::Current()->world;
    world.BeginBuild();
    vorrel::GameObject* root = vorrel::CreateObject("SaveToPng");
    vorrel::GameObject* eye = vorrel::CreateObject("SkinCamera", &root->transform);
    eye->transform.SetPosition(kCameraPosition);
    eye->transform.LookAt(kLookAt);
    auto* camera = eye->Add<vorrel::Camera>();
    camera->pixelWidth = width;
    camera->pixelHeight = height;
    vorrel::Resources::Instantiate("Prefabs/PlayerSkin/Skin_" + std::to_string(skin), &root->transform);
    auto* tool = root->Add<SaveToPng>();
    tool->inputTex = std::make_shared<vorrel::RenderTexture>(width, height);
    tool->skinIndex = skin;
    tool->renderCamera = camera;
    // The fields are filled before the build closes, so they are set when OnCreate publishes the
    // tool.
    world.EndBuild();
    return tool;
}

}  // namespace Kavo::Game
