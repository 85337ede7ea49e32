// The screen helpers of the interface: moving the anchored elements in from the edges, and
// scrolling a texture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/render/display.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_box.h"
#include "game/ui/screen/common_uv_animation.h"
#include "game/ui/screen/ui_adapter.h"

namespace Kavo::Game {
namespace {

using vorrel::GameObject;
using vorrel::Vector2;

// Gives each test a client of its own and makes it current for the whole test, so objects, display
// and ticks belong to that client. Adapt builds the elements and runs the adapter, and Moved then
// tells how far an element was shifted.
class ScreenHelpers : public ::testing::Test {
protected:
    vorrel::ClientContext client{"screen", 1};
    // Declared after the client it refers to, so it is built later and released first.
    vorrel::ContextScope scope{client};

    GameObject* Node(std::string name, std::string tag = "Untagged") {
        GameObject* node = vorrel::CreateObject(std::move(name));
        node->tag = std::move(tag);
        // All nodes start at (100, 100). Moved subtracts the same point, so both places must
        // change together.
        node->Add<vorrel::RectBox>()->anchoredPosition = {100, 100};
        return node;
    }
    static Vector2 Moved(GameObject* node) { return node->Get<vorrel::RectBox>()->anchoredPosition - Vector2{100, 100}; }

    struct Layout {
        GameObject *topLeft, *topRight, *bottomLeft, *bottomRight, *bottom, *top, *left, *right;
    };
    /// One element in each list (the top-right and bottom-right ones by their tags), and the
    /// adapter over them, on a screen of `width` by `height`.
    Layout Adapt(int width, int height, bool isNeedAdapt, bool isPortrait) {
        // The screen size is set before the adapter exists, so the adapter never meets another
        // size.
        client.Service<vorrel::Display>().width = width;
        client.Service<vorrel::Display>().height = height;
        Layout l{Node("topLeft"), Node("topRight", UIAdapter::TopRightTag), Node("bottomLeft"),
                 Node("bottomRight", UIAdapter::BottomRightTag), Node("bottom"), Node("top"), Node("left"),
                 Node("right")};
        auto* adapter = vorrel::CreateObject("Adapter")->Add<UIAdapter>(isNeedAdapt, isPortrait);
        // The lists are filled before the first tick, so the adapter's frames find them complete.
        // The two tagged nodes are left out on purpose: the adapter has to find them itself.
        adapter->topLeftNodeObjList = {l.topLeft};
        adapter->bottomLeftNodeObjList = {l.bottomLeft};
        adapter->bottomNodeObjList = {l.bottom};
        adapter->topNodeObjList = {l.top};
        adapter->leftNodeObjList = {l.left};
        adapter->rightNodeObjList = {l.right};
        client.Tick(0.02f);
        client.Tick(0.02f);
        return l;
    }
};

void ExpectMoved(Vector2 moved, Vector2 expected, const char* what) {
    EXPECT_FLOAT_EQ(moved.x, expected.x) << what;
    EXPECT_FLOAT_EQ(moved.y, expected.y) << what;
}

TEST_F(ScreenHelpers, APortraitSceneMovesTopElementsDownAndBottomElementsUpButNotTheColumns) {
    const Layout l = Adapt(1080, 1920, true, true);
    // Positive y points up, so -50 moves an element down from the top edge and 21 lifts one from
    // the bottom edge.
    ExpectMoved(Moved(l.topLeft), {0, -50}, "top left");
    ExpectMoved(Moved(l.topRight), {0, -50}, "top right");
    ExpectMoved(Moved(l.top), {0, -50}, "top");
    ExpectMoved(Moved(l.bottomLeft), {0, 21}, "bottom left");
    ExpectMoved(Moved(l.bottomRight), {0, 21}, "bottom right");
    ExpectMoved(Moved(l.bottom), {0, 21}, "bottom");
    ExpectMoved(Moved(l.left), {0, 0}, "left");
    ExpectMoved(Moved(l.right), {0, 0}, "right");
    // Portrait leaves the columns at full size as well as in place.
    EXPECT_FLOAT_EQ(l.left->transform.LocalScale().x, 1);
}

TEST_F(ScreenHelpers, AFourByThreeLandscapeShrinksAndMovesTheColumnsThenTheEdges) {
    const Layout l = Adapt(1024, 768, true, false);
    // 1024 by 768 is 4:3, the shape for which the side columns are made smaller.
    for (GameObject* column : {l.left, l.right}) {
        EXPECT_FLOAT_EQ(column->transform.LocalScale().x, 0.85f);
        EXPECT_FLOAT_EQ(column->transform.LocalScale().y, 0.85f);
    }
    // Two shifts add up on the columns. The left one goes -70 and then 50 inwards, ending at -20;
    // the right one goes 100 and then -50, ending at 50.
    ExpectMoved(Moved(l.left), {-70 + 50, 0}, "left");
    ExpectMoved(Moved(l.right), {100 - 50, 0}, "right");
    ExpectMoved(Moved(l.topLeft), {50, 0}, "top left");
    ExpectMoved(Moved(l.topRight), {-50, 0}, "top right");
    // A bottom corner takes both edge shifts: 50 inwards from the side and 21 up.
    ExpectMoved(Moved(l.bottomLeft), {50, 21}, "bottom left");
    ExpectMoved(Moved(l.bottomRight), {-50, 21}, "bottom right");
    ExpectMoved(Moved(l.bottom), {0, 21}, "bottom");
    // In landscape the top edge has no shift of its own, so the top element stays and the top
    // corners move sideways only.
    ExpectMoved(Moved(l.top), {0, 0}, "top");
}

TEST_F(ScreenHelpers, AWideScreenWithoutAdaptationLeavesEverythingWhereItIs) {
    const Layout l = Adapt(1920, 1080, false, false);
    for (GameObject* node : {l.topLeft, l.topRight, l.bottomLeft, l.bottomRight, l.bottom, l.top, l.left, l.right})
        ExpectMoved(Moved(node), {0, 0}, node->name.c_str());
    EXPECT_FLOAT_EQ(l.right->transform.LocalScale().x, 1);
}

TEST_F(ScreenHelpers, AScrollingImageMovesItsTextureBySpeedTimesTime) {
    GameObject* object = vorrel::CreateObject("Scroll");
    auto material = std::make_shared<vorrel::Material>("Stripe");
    // The test keeps its own reference to the material, so it can read the offset that the
    // scrolling component writes through the image.
    object->Add<vorrel::Image>()->material = material;
    auto* scroll = object->Add<CommonUVAnimation>();
    scroll->SpeedX = 0.5f;
    scroll->SpeedY = -2;
    // Ten ticks of 0.1 s make one second, so the offset should equal the speed itself: 0.5 and -2.
    // The small tolerance absorbs the rounding of ten float additions.
    for (int i = 0; i < 10; ++i) client.Tick(0.1f);
    // The offsets keep growing past whole textures.
    const Vector2 offset = material->TextureOffset(vorrel::Material::kMainTexture);
    EXPECT_NEAR(offset.x, 0.5f, 1e-4f);
    EXPECT_NEAR(offset.y, -2.0f, 1e-4f);
}

}  // namespace
}  // namespace Kavo::Game
