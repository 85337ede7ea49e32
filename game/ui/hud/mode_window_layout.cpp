/*
 * Builds the window's widgets in one pass and stores each one the window needs in its field.
 * Everything hangs below gameNode, so hiding that one object hides the texts, the buttons and the
 * panels together. ModeWindow::OnStart later hooks its handlers to the stored buttons, so the
 * layout has to run before it. The jump button has no field in ModeWindow, and its click is bound
 * here instead.
 */
#include "game/ui/hud/mode_window_layout.h"

#include "engine/ui/rect_box.h"
#include "engine/ui/text.h"

namespace Kavo::Game {

using vorrel::Button;
using vorrel::GameObject;
using vorrel::RectBox;
using vorrel::Text;
using vorrel::Transform;
using vorrel::Vector2;

namespace {

GameObject* AddBox(Transform& parent, std::string name, Vector2 position, Vector2 size) {
    GameObject* object = vorrel::CreateObject(std::move(name), &parent);
    object->AddWith<RectBox>([&](RectBox& box) {
        box.anchoredPosition = position;
        box.sizeDelta = size;
    });
    return object;
}

/// A box that fills its parent.
GameObject* AddPanel(Transform& parent, std::string name, bool shown) {
    GameObject* panel = vorrel::CreateObject(std::move(name), &parent);
    panel->AddWith<RectBox>([](RectBox& box) {
        // The anchors sit on opposite corners of the parent, so a zero sizeDelta adds nothing to
        // the parent's size.
        box.anchorMin = {0, 0};
        box.anchorMax = {1, 1};
        box.sizeDelta = {0, 0};
    });
    panel->SetActive(shown);
    return panel;
}

// Returns the component, for texts that are rewritten; callers that only show or hide the text
// take its gameObject().
Text* AddText(Transform& parent, std::string name, Vector2 position, int fontSize, std::string content = {}) {
    GameObject* object = AddBox(parent, std::move(name), position, {400, 80});
    return object->AddWith<Text>([&](Text& text) {
        text.text = std::move(content);
        text.fontSize = fontSize;
        text.alignment = vorrel::TextAlign::MiddleCenter;
    });
}

}  // namespace

Button* AddButton(Transform& parent, std::string name, std::string label, Vector2 position) {
    GameObject* object = AddBox(parent, std::move(name), position, {160, 160});
    // The label is a child of the button's object, so it moves and hides with it.
    AddText(object->transform, "Text", {}, 32, std::move(label));
    return object->Add<Button>();
}

void LayOutModeWindow(ModeWindow& window, GameObject& root) {
    // The root already exists, so it is stretched here and not through AddPanel; gameNode then
    // fills the same area.
    root.AddWith<RectBox>([](RectBox& box) {
        box.anchorMin = {0, 0};
        box.anchorMax = {1, 1};
        box.sizeDelta = {0, 0};
    });
    GameObject* game = AddPanel(root.transform, "gameNode", true);
    Transform& view = game->transform;
    window.gameNode = game;

    window.waitRoomTips = &AddText(view, "waitRoomTips", {0, 300}, 40, "Waiting for players")->gameObject();
    window.countDownTime = AddText(view, "countDownTime", {0, 100}, 120);
    window.survivorNum = AddText(view, "survivorNum", {-760, 480}, 40);
    GameObject* timePanel = AddBox(view, "leftTimeNode", {0, 480}, {300, 80});
    // Stays hidden until the round runs, and for good in a mode whose view is
    // RunningTimeView::Nothing. The time text is its child and follows it.
    timePanel->SetActive(false);
    window.leftTimeNode = timePanel;
    window.leftTime = AddText(timePanel->transform, "leftTime", {}, 48);

    window.backHomeBtn = AddButton(view, "backHomeBtn", "Home", {860, 440});
    Button* jump = AddButton(view, kJumpButtonName, "Jump", {760, -340});
    // The handler keeps a plain reference, so the window must live as long as the button can be
    // clicked. Both belong to the tree under `root`.
    jump->onClick.Add([&window] { window.OnJumpPressed(); });

    GameObject* confirm = AddPanel(view, "comfirmBackNode", false);
    window.comfirmBackNode = confirm;
    AddText(confirm->transform, "Question", {0, 120}, 48, "Leave the game?");
    window.yesBackBtn = AddButton(confirm->transform, "yesBackBtn", "Yes", {-150, -60});
    window.noBackBtn = AddButton(confirm->transform, "noBackBtn", "No", {150, -60});

    GameObject* result = AddPanel(view, "resultNode", false);
    window.resultNode = result;
    // Both outcome texts share one position and start active inside the hidden panel. ShowResult
    // switches one on and the other off when it opens the panel, so they do not overlap on screen.
    window.winNode = &AddText(result->transform, "winNode", {0, 120}, 96, "You win!")->gameObject();
    window.failNode = &AddText(result->transform, "failNode", {0, 120}, 96, "Eliminated")->gameObject();
    window.resultQuitBtn = AddButton(result->transform, "resultQuitBtn", "Home", {0, -120});

    // A sibling of resultNode, not its child, so it can show while no result is open.
    GameObject* disconnect = AddPanel(view, "disconnectNode", false);
    window.disconnectNode = disconnect;
    AddText(disconnect->transform, "Message", {0, 120}, 48, "Connection lost");
    window.disconnectBackBtn = AddButton(disconnect->transform, "disconnectBackBtn", "Home", {0, -120});
}

}  // namespace Kavo::Game
