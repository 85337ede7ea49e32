/*
 * Drives the store screen and the skin picture tool through their real objects and checks what a
 * player would see or find on disk. StoreTest builds a model and a store under a canvas, enters
 * the store and presses its buttons, then reads the results back from the widgets, the model and
 * the saved user data. Open has to come first, since it fills the pointers that the helpers use,
 * and tests that open the store repeatedly call Close between rounds. SaveToPngTest renders a
 * one-quad skin from a registered template and inspects the bytes written to a folder of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/ads_sdk.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs.h"
#include "engine/render/display.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/png.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "engine/ui/canvas.h"
#include "game/ui/ads/ads_controller.h"
#include "game/ui/home/player_show_ui_controller.h"
#include "game/ui/player_data/mg_user_data_controller.h"
#include "game/ui/store/save_to_png.h"
#include "game/ui/store/skin_ui_item.h"
#include "game/ui/store/store_ui_controller.h"
#include "game/ui/store/store_ui_layout.h"

using namespace Kavo::Game;
using vorrel::GameObject;

namespace {

class StoreTest : public ::testing::Test {
protected:
    // Leaves the fixture inside the store, not on the home screen: the last step clicks the enter
    // button. Anything the store reads while opening, such as sprites, screen size or saved data,
    // must be set up before this call.
    void Open() {
        model = vorrel::CreateObject("PlayerShow")->Add<PlayerShowUIController>();
        for (int skin = 1; skin <= MGUserDataController::MAX_SKIN_COUNT; ++skin)
            model->skins.emplace_back(vorrel::CreateObject("Skin_" + std::to_string(skin), &model->transform()));
        // Called once the skins list is complete; the list position plus one is the skin number
        // that ModelSkin reports.
        model->SkinInit();
        GameObject* canvas = vorrel::CreateObject("Canvas");
        canvas->Add<vorrel::Canvas>();
        mainNode = vorrel::CreateObject("mainNode", &canvas->transform);
        store = AddStoreUI(canvas->transform, *mainNode);
        Run(0.1f);
        // A failed ASSERT returns from this helper alone, not from the test, and it compiles here
        // because the helper returns void.
        ASSERT_TRUE(store->enterStoreBtn->Click());
    }
    // Advances in steps of a tenth of a second: Run(0.1f) is one tick, Run(0) is none.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) ctx.Tick(0.1f);
    }
    // Keeps the order of the children and skips those without a SkinUIItem, so other objects under
    // the node do not shift the numbering.
    std::vector<SkinUIItem*> Tiles() const {
        std::vector<SkinUIItem*> tiles;
        for (vorrel::Transform* child : store->skinItemNode->Children())
            if (auto* tile = child->Owner().Get<SkinUIItem>()) tiles.push_back(tile);
        return tiles;
    }
    // Skins count from 1 and the vector from 0, so skin 12 is element 11. This relies on the tiles
    // standing in skin order, and at() throws when the tile does not exist.
    SkinUIItem& Tile(int skin) const { return *Tiles().at(static_cast<size_t>(skin - 1)); }
    void Tap(int skin) { ASSERT_TRUE(Tile(skin).chooseBtn->Click()); }
    // Looks at the parents as well as the widget itself, so a button inside a hidden node counts
    // as not shown. The ActiveSelf checks elsewhere ask about the object's own flag alone.
    static bool Shown(const vorrel::Component* widget) { return widget->gameObject().ActiveInHierarchy(); }
    std::string CoinText() const { return store->coinText->text; }
    /// The skin the home screen's player model wears.
    int ModelSkin() const {
        // Gives 0 when no skin is active and -1 when several are. With skins 1 and 12 both active,
        // the first sets 1 and the second turns it into -1, so a preview that leaves the old skin
        // on fails the comparison.
        int wearing = 0;
        for (size_t i = 0; i < model->skins.size(); ++i)
            if (model->skins[i]->ActiveSelf()) wearing = wearing ? -1 : static_cast<int>(i) + 1;
        return wearing;
    }
    // Lets a test open the store again under other conditions. The pointers keep their old values
    // afterwards and must not be used until the next Open replaces them.
    void Close() {
        vorrel::Destroy(&store->gameObject());
        vorrel::Destroy(&model->gameObject());
        Run(0.1f);
    }

    // The scope refers to ctx, so ctx must be declared before it: members are built in this order
    // and destroyed in reverse.
    vorrel::ClientContext ctx{"store", 5};
    vorrel::ContextScope scope{ctx};
    GameObject* mainNode = nullptr;
    PlayerShowUIController* model = nullptr;
    StoreUIController* store = nullptr;
};

TEST_F(StoreTest, EnteringMakesOneTilePerSkinOnceAndSelectsNothing) {
    // Registered before Open because the tiles are made, and their pictures looked up, on that
    // first entry. The number in the path is the skin number.
    vorrel::Resources::Register("UITexture/5", std::make_shared<vorrel::Sprite>(vorrel::Sprite{"skin five", {160, 180}}));
    Open();
    ASSERT_TRUE(Tile(5).skinImage->sprite);
    EXPECT_EQ(Tile(5).skinImage->sprite->name, "skin five");
    EXPECT_FALSE(mainNode->ActiveSelf());
    EXPECT_TRUE(store->storeNode->ActiveSelf());
    EXPECT_FALSE(Shown(store->equipBtn));
    EXPECT_FALSE(Shown(store->unlockBtn));
    std::vector<SkinUIItem*> tiles = Tiles();
    // The literal 25 does not follow MAX_SKIN_COUNT, from which Open builds the model's skins, so
    // a change of that constant must be matched here.
    ASSERT_EQ(tiles.size(), 25u);
    for (int skin = 1; skin <= 25; ++skin) {
        const SkinUIItem& tile = *tiles[static_cast<size_t>(skin - 1)];
        EXPECT_EQ(tile.skinIndex, skin);
        // An active unlockObj marks a skin the player owns. A fresh player owns 1 to 9 and wears
        // 1, so tile 9 has the mark and tile 10 has not.
        EXPECT_EQ(tile.unlockObj->ActiveSelf(), skin < 10) << skin;
        EXPECT_EQ(tile.equipObj->ActiveSelf(), skin == 1) << skin;
    }

    ASSERT_TRUE(store->backMainBtn->Click());
    ASSERT_TRUE(store->enterStoreBtn->Click());
    EXPECT_EQ(Tiles().size(), 25u) << "tiles are made on the first entry only";
}

TEST_F(StoreTest, SelectingASkinPreviewsItAndShowsTheButtonThatApplies) {
    vorrel::Resources::Register("UITexture/NewUI/Shop_sheet_hero_s",
                                std::make_shared<vorrel::Sprite>(vorrel::Sprite{"selected", {180, 220}}));
    vorrel::Resources::Register("UITexture/NewUI/Shop_sheet_hero_n",
                                std::make_shared<vorrel::Sprite>(vorrel::Sprite{"normal", {180, 220}}));
    Open();
    struct Case {
        int skin;
        bool equip, unlock;
    };
    // One store serves all three cases, so each tap must also undo the one before. Skin 12 is
    // locked and offers unlock, skin 3 is owned but not worn and offers equip, and skin 1 is
    // already worn and offers neither.
    for (Case c : {Case{12, false, true}, Case{3, true, false}, Case{1, false, false}}) {
        Tap(c.skin);
        EXPECT_EQ(ModelSkin(), c.skin);
        EXPECT_EQ(store->ChooseIndex(), c.skin);
        EXPECT_EQ(Shown(store->equipBtn), c.equip) << c.skin;
        EXPECT_EQ(Shown(store->unlockBtn), c.unlock) << c.skin;
        for (SkinUIItem* tile : Tiles()) {
            const bool selected = tile->skinIndex == c.skin;
            EXPECT_EQ(tile->chooseObj->ActiveSelf(), selected);
            ASSERT_TRUE(tile->bgImage->sprite);
            EXPECT_EQ(tile->bgImage->sprite->name, selected ? "selected" : "normal");
        }
    }
}

TEST_F(StoreTest, EquippingMovesTheEquippedMarkAndHidesTheEquipButton) {
    Open();
    // Skin 4 is one of the skins owned from the start, so equipping it needs no coins.
    Tap(4);
    ASSERT_TRUE(store->equipBtn->Click());
    EXPECT_EQ(MGUserDataController::GetEquipedSkinID(), 4);
    EXPECT_TRUE(Tile(4).equipObj->ActiveSelf());
    EXPECT_FALSE(Tile(1).equipObj->ActiveSelf());
    EXPECT_FALSE(Shown(store->equipBtn));
    EXPECT_FALSE(Shown(store->unlockBtn));
}

TEST_F(StoreTest, UnlockingNeedsAHundredCoins) {
    struct Case {
        int coins;
        bool unlocks;
    };
    for (Case c : {Case{99, false}, Case{100, true}}) {
        SCOPED_TRACE(c.coins);
        // Both rounds share one ctx, so saved data is wiped before the store opens. The second
        // round counts on starting with a balance of 0, skin 12 locked and skin 1 equipped.
        ctx.Service<vorrel::Prefs>().DeleteAll();
        Open();
        Tap(12);
        // Coins that arrive while the store is open show at the next refresh of the balance.
        MGUserDataController::AddCoin(c.coins);
        ASSERT_EQ(CoinText(), "0");
        ASSERT_TRUE(store->unlockBtn->Click());
        EXPECT_EQ(MGUserDataController::GetLocalCoin(), c.unlocks ? 0 : c.coins);
        // The click refreshes the label whether or not the purchase succeeds: it goes from "0" to
        // "99" after the refusal, and shows "0" again after 100 coins are spent.
        EXPECT_EQ(CoinText(), std::to_string(MGUserDataController::GetLocalCoin()));
        EXPECT_EQ(MGUserDataController::SkinUnlock(12), c.unlocks);
        // Unlocking also equips the skin, which is why the equip button stays hidden in both
        // rounds.
        EXPECT_EQ(MGUserDataController::GetEquipedSkinID(), c.unlocks ? 12 : 1);
        EXPECT_EQ(Tile(12).unlockObj->ActiveSelf(), c.unlocks);
        EXPECT_EQ(Tile(12).equipObj->ActiveSelf(), c.unlocks);
        EXPECT_FALSE(Shown(store->equipBtn));
        EXPECT_EQ(Shown(store->unlockBtn), !c.unlocks);
        Close();
    }
}

TEST_F(StoreTest, LeavingAfterAPreviewShowsTheEquippedSkinAgain) {
    Open();
    // Skin 20 is locked, so this also shows that a preview needs no ownership and that nothing of
    // it is saved.
    Tap(20);
    ASSERT_EQ(ModelSkin(), 20);
    ASSERT_TRUE(store->backMainBtn->Click());
    EXPECT_EQ(ModelSkin(), 1);
    EXPECT_EQ(MGUserDataController::GetEquipedSkinID(), 1);
    EXPECT_TRUE(mainNode->ActiveSelf());
    EXPECT_FALSE(store->storeNode->ActiveSelf());
}

TEST_F(StoreTest, AWatchedVideoPaysWhenItsPanelIsClosed) {
    auto& sdk = ctx.Service<vorrel::AdsSdk>();
    // With no loading time, the short runs below are long enough to have the next video ready.
    sdk.settings.loadSeconds = 0;
    vorrel::CreateObject("AdsController")->Add<AdsController>();
    Open();
    Run(0.5f);  // the first rewarded video loads
    struct Case {
        float completionRate;
        bool rewarded;
    };
    // Running total over the cases: it stays 0 after the unfinished video and grows by RewardCoins
    // once the finished one's panel is closed.
    int paid = 0;
    for (Case c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.completionRate);
        sdk.settings.completionRate = c.completionRate;
        ASSERT_TRUE((*AdsController::mInstance)->isRewardVideoReadyForPlay);
        ASSERT_TRUE(store->rewardBtn->Click());
        Run(0.5f);  // shown, closed, the next one loaded
        EXPECT_EQ(store->videoSuccessObj->ActiveSelf(), c.rewarded);
        EXPECT_EQ(MGUserDataController::GetLocalCoin(), paid) << "nothing is paid before the panel closes";
        // Without a reward no panel opens, so there is nothing to close in this round.
        if (!c.rewarded) continue;
        ASSERT_TRUE(store->closeRewardBtn->Click());
        paid += StoreUIController::RewardCoins;
        EXPECT_FALSE(store->videoSuccessObj->ActiveSelf());
        EXPECT_EQ(MGUserDataController::GetLocalCoin(), paid);
        EXPECT_EQ(CoinText(), std::to_string(paid));
        // The panel is already hidden, so the handler is called directly to stand for a second
        // close; it must find no payment left to make.
        store->CloseReward();
        EXPECT_EQ(MGUserDataController::GetLocalCoin(), paid) << "one panel pays once";
    }
    // The unfinished video counts as opened too.
    EXPECT_EQ(sdk.Stats(vorrel::AdFormat::Rewarded).opened, 2);
}

TEST_F(StoreTest, TheRightColumnShrinksOnVeryWideAndOnNarrowScreens) {
    struct Case {
        int width, height;
        bool adjusted;
    };
    // The cases bracket both limits by width over height. 2160x1080 is 2.0 and adjusts while
    // 1920x1080, about 1.78, does not; at the narrow end 1620x1080 is 1.5 and adjusts while
    // 1640x1080, about 1.52, does not.
    for (Case c : {Case{1920, 1080, false}, Case{2160, 1080, true}, Case{2340, 1080, true}, Case{1640, 1080, false},
                   Case{1620, 1080, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ctx.Service<vorrel::Display>().width = c.width;
        ctx.Service<vorrel::Display>().height = c.height;
        Open();
        const vorrel::RectBox& column = *store->storeRightNode;
        EXPECT_FLOAT_EQ(column.Scale().x, c.adjusted ? 0.8f : 1);
        EXPECT_FLOAT_EQ(column.Scale().z, c.adjusted ? 0.8f : 1);
        const float shift = c.adjusted ? 85 : 0;
        EXPECT_FLOAT_EQ(column.OffsetMin().x, shift);
        EXPECT_FLOAT_EQ(column.OffsetMax().x, shift);
        EXPECT_FLOAT_EQ(column.OffsetMin().y, 0);
        // Moving both horizontal offsets by the same 85 slides the column sideways and leaves its
        // width alone; the 0.8 scale is not part of this width.
        EXPECT_FLOAT_EQ(column.Width(), 1920) << "shifted, not resized";
        Close();
    }
}

// The picture tool.

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes unconverted. A file that cannot be opened gives an empty vector,
    // which the caller's size check catches.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// PNG stores its integers with the highest byte first, so 0, 0, 0, 96 reads as 96. The caller must
// make sure that four bytes exist at the position.
uint32_t BigEndianAt(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

class SaveToPngTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the context is already in scope when the
    // device and the resources are used.
    SaveToPngTest() {
        // Named after the running test, so tests of this fixture do not find one another's files;
        // leftovers of an earlier run are removed before use.
        folder = std::filesystem::temp_directory_path() /
                 ("vorrel-save-to-png-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        vorrel::Device::Current().SetDataPath(folder.string());
        vorrel::Resources::RegisterTemplate("Prefabs/PlayerSkin/Skin_7", [](GameObject& root) {
            auto mesh = std::make_shared<vorrel::Mesh>();
            // A flat figure standing on the origin, facing the camera.
            mesh->Set({{-0.4f, 0, 0}, {0.4f, 0, 0}, {0.4f, 1.9f, 0}, {-0.4f, 1.9f, 0}}, {0, 2, 1, 0, 3, 2});
            // The four corners form two triangles that share the edge from corner 0 to corner 2.
            root.Add<vorrel::MeshHolder>()->mesh = mesh;
            root.Add<vorrel::Renderer>()->SetSharedMaterial(std::make_shared<vorrel::Material>("Skin_7", vorrel::Color{1, 0, 0, 1}));
        });
    }
    ~SaveToPngTest() override { std::filesystem::remove_all(folder); }

    vorrel::ClientContext ctx{"png", 3};
    vorrel::ContextScope scope{ctx};
    std::filesystem::path folder;
};

TEST_F(SaveToPngTest, WritesTheRenderedSkinAsAPngOfTheTextureSize) {
    SaveToPng* tool = SaveToPng::CreateSkinPictureTool(7, 96, 128);
    EXPECT_EQ(*SaveToPng::mInstance, tool);
    ASSERT_TRUE(tool->SaveUGCSkin());
    const std::vector<uint8_t> file = ReadFile(folder / "temp" / "7.png");
    // The signature takes 8 bytes and the IHDR chunk 25, so a larger file makes the fixed
    // positions read below valid.
    ASSERT_GT(file.size(), 33u);
    const std::vector<uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), file.begin()));
    EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "IHDR");
    // The width follows the signature, the chunk length and the chunk type: 8 + 4 + 4 = 16. The
    // height comes four bytes later.
    EXPECT_EQ(BigEndianAt(file, 16), 96u);
    EXPECT_EQ(BigEndianAt(file, 20), 128u);
    const vorrel::PixelImage picture = tool->inputTex->ReadPixels();
    EXPECT_EQ(file, vorrel::EncodePng(picture)) << "the file holds the rendered picture";
    // The middle of a 96 by 128 picture, where the figure is expected. Red need only pass 0.4,
    // while green must be exactly 0 because the material has none.
    const vorrel::Color centre = picture.GetPixel(48, 64);
    EXPECT_GT(centre.r, 0.4f) << "the skin is drawn in its colour";
    EXPECT_EQ(centre.g, 0);
    EXPECT_EQ(centre.a, 1);
    EXPECT_LT(picture.GetPixel(0, 0).r, 0.4f) << "around it the camera's background";
}

TEST_F(SaveToPngTest, AFolderThatCannotBeMadeIsReportedAsAFailure) {
    SaveToPng* tool = SaveToPng::CreateSkinPictureTool(7, 8, 8);
    std::filesystem::create_directories(folder);
    // A plain file already holds the name of the folder the tool needs, so the folder cannot be
    // created.
    std::ofstream(folder / "temp") << "a file where the folder should be";
    EXPECT_FALSE(tool->SaveUGCSkin());
    vorrel::RenderTexture empty(0, 0);
    // Nothing blocks the folder "other", so this failure comes from the texture without pixels.
    EXPECT_FALSE(tool->SaveRenderTextureToPNG(empty, (folder / "other").string(), ""));
}

TEST_F(SaveToPngTest, TheToolButtonFollowsTheScreenSize) {
    ctx.Service<vorrel::Display>().width = 2000;
    ctx.Service<vorrel::Display>().height = 1000;
    SaveToPng* tool = SaveToPng::CreateSkinPictureTool(7, 8, 8);
    const SaveToPng::ScreenRect rect = tool->ButtonRect();
    // Pixel values for a 2000 by 1000 screen; another size in this test needs its own numbers.
    EXPECT_FLOAT_EQ(rect.x, 100);
    EXPECT_FLOAT_EQ(rect.y, 20);
    EXPECT_FLOAT_EQ(rect.width, 160);
    EXPECT_FLOAT_EQ(rect.height, 80);
}

}  // namespace
