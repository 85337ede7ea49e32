// A picture tool: renders the skin in front of its camera into a render texture and writes it as
// a PNG file named after the skin number, to make the store's tile pictures.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/context_static.h"
#include "engine/render/camera.h"
#include "engine/render/pixel_image.h"

namespace Kavo::Game {

class SaveToPng : public vorrel::Component {
public:
    /// The tool's on-screen button.
    static constexpr const char* ButtonLabel = "ModifyRuleBlockNPC";
    /// Folder under the data path the pictures go to.
    static constexpr const char* OutputFolder = "/temp";

    struct ScreenRect {
        float x, y, width, height;
    };

    static vorrel::ContextStatic<SaveToPng*> mInstance;

    /// The render texture that shows the skin.
    std::shared_ptr<vorrel::RenderTexture> inputTex;
    /// Names the file: "<skinIndex>.png".
    int skinIndex = 1;
    /// The camera that draws the skin into inputTex before a save; none saves the texture as it is.
    vorrel::Camera* renderCamera = nullptr;

    void OnCreate() override;
    void OnDestroy() override;

    /// Where the tool's button sits, in screen pixels: at 5 % of the width and 2 % of the height,
    /// 8 % of the width wide and 4 % of the width high. Pressing it runs SaveUGCSkin.
    ScreenRect ButtonRect() const;

    /// Renders and saves inputTex into the data path's "/temp" folder. False when nothing was written.
    bool SaveUGCSkin();
    /// Writes the texture as `contents` + "/" + skinIndex + ".png", creating the folder when it is
    /// missing; `pngName` is not used. False when the texture is empty or the file cannot be written.
    bool SaveRenderTextureToPNG(const vorrel::RenderTexture& texture, const std::string& contents,
                                const std::string& pngName);

    /// A tool for skin `skin`: a camera looking at the skin model "Prefabs/PlayerSkin/Skin_<skin>"
    /// at the origin, and a render texture of `width` by `height` pixels.
    static SaveToPng* CreateSkinPictureTool(int skin, int width, int height);
};

}  // namespace Kavo::Game
