/*
 * Fits interface nodes to the screen once, at start. OnCreate adds the tagged objects to two of
 * the node lists, which OnStart then works through: on a narrow landscape screen it shrinks and
 * shifts the side columns, and with isNeedAdapt it moves nodes in from the edges. Both steps add
 * to the current positions, so running them again would move the nodes further.
 */
#include "game/ui/screen/ui_adapter.h"

#include <fmt/format.h>

#include "engine/core/context.h"
#include "engine/log/log.h"
#include "engine/render/display.h"
#include "engine/ui/rect_box.h"

namespace Kavo::Game {

using vorrel::GameObject;
using vorrel::RectBox;
using vorrel::Vector2;

namespace {

constexpr std::string_view kLogMark = "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@";

/// Every listed object that carries a rectangle.
template <class Fn>
void ForEachBox(const UIAdapter::NodeList& list, Fn&& fn) {
    // Null entries and objects without a rectangle are skipped, so a list may have gaps.
    for (const auto& node : list)
        if (node)
            if (RectBox* box = node->Get<RectBox>()) fn(*node, *box);
}

void Offset(const UIAdapter::NodeList& list, Vector2 offset) {
    ForEachBox(list, [offset](GameObject&, RectBox& box) { box.anchoredPosition = box.anchoredPosition + offset; });
}

void AddTagged(UIAdapter::NodeList& list, const char* tag) {
    // Appends without looking for duplicates: an object that is both listed and tagged has two
    // entries and is shifted twice.
    for (GameObject* object : vorrel::FindAllWithTag(tag)) list.push_back(object);
}

}  // namespace

void UIAdapter::OnCreate() {
    AddTagged(topRightNodeObjList, TopRightTag);
    AddTagged(bottomRightNodeObjList, BottomRightTag);
}

void UIAdapter::OnStart() {
    const auto& display = Context().Service<vorrel::Display>();
    vorrel::LogError(fmt::format("{}{}", kLogMark, isPortrait ? "True" : "False"));
    vorrel::LogError(fmt::format("{}{}    {}", kLogMark, display.width, display.height));
    // Asks whether width / height is below WideScreenRatio, multiplied out so that there is no
    // integer division to truncate the ratio.
    if (!isPortrait && static_cast<float>(display.height) * WideScreenRatio > static_cast<float>(display.width))
        NarrowColumns();
    if (isNeedAdapt) MoveInFromEdges();
}

void UIAdapter::NarrowColumns() {
    auto narrow = [](const NodeList& list, Vector2 offset) {
        ForEachBox(list, [offset](GameObject& node, RectBox& box) {
            const vorrel::Vector3 scale = node.transform.LocalScale();
            vorrel::LogError(fmt::format("({}, {}, {})", scale.x, scale.y, scale.z));
            // Multiplies the node's own scale, so differences in scale between nodes survive.
            node.transform.SetLocalScale(scale * NarrowColumnScale);
            box.anchoredPosition = box.anchoredPosition + offset;
        });
    };
    // Adds up with MoveInFromEdges in landscape: a left node ends at -70 + 50 = -20 on x, a right
    // node at 100 - 50 = 50, or at 100 in the home scene.
    narrow(leftNodeObjList, {-70, 0});
    narrow(rightNodeObjList, {100, 0});
}

void UIAdapter::MoveInFromEdges() {
    // Portrait moves nodes only vertically and leaves the left and right columns alone.
    if (isPortrait) {
        Offset(topLeftNodeObjList, {0, -50});
        Offset(topRightNodeObjList, {0, -50});
        Offset(bottomLeftNodeObjList, {0, 21});
        Offset(bottomRightNodeObjList, {0, 21});
        Offset(bottomNodeObjList, {0, 21});
        Offset(topNodeObjList, {0, -50});
        return;
    }
    Offset(topLeftNodeObjList, {50, 0});
    Offset(topRightNodeObjList, {-50, 0});
    Offset(bottomLeftNodeObjList, {50, 21});
    Offset(bottomRightNodeObjList, {-50, 21});
    Offset(bottomNodeObjList, {0, 21});
    Offset(leftNodeObjList, {50, 0});
    if (Context().scenes.ActiveScene() != HomeSceneName) Offset(rightNodeObjList, {-50, 0});
}

}  // namespace Kavo::Game
