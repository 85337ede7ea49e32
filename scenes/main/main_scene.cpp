/*
 * Builds the home scene in code: the lobby and ads objects, a row of hidden skin models, and a
 * canvas with the home screen and its pop-up panels. Small helpers make the nodes, labels and
 * buttons; each Build function for a part of the screen uses them and stores the results in the
 * fields of one shared UIController. No click handlers are attached here, so a button that is not
 * handed to that controller, or given a component of its own, has nothing in this code to tie it
 * to an action. Registration puts the templates and pictures in place before it registers the
 * scene.
 */
#include "scenes/main/main_scene.h"

#include <memory>
#include <mutex>
#include <string>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/network/lobby_manager.h"
#include "game/ui/ads/ads_controller.h"
#include "game/ui/home/player_show_ui_controller.h"
#include "game/ui/home/ui_controller.h"
#include "game/ui/localization/label_local.h"
#include "game/ui/localization/language_ui_item.h"
#include "game/ui/localization/text_keys.h"
#include "game/ui/player_data/mg_user_data_controller.h"
#include "game/ui/store/skin_ui_item.h"
#include "game/ui/store/store_ui_layout.h"
#include "scenes/templates/character_templates.h"
#include "scenes/templates/knockout_template.h"

namespace Kavo::Scenes {

using Kavo::Game::UIController;
using vorrel::CreateObject;
using vorrel::GameObject;
using vorrel::Vector2;
namespace Keys = Kavo::Game::TextKeys;

namespace {

/// Longest nickname the field takes; the relay carries it to every player of the room.
constexpr int kNicknameLimit = 16;
constexpr Vector2 kButtonSize{240, 80};
constexpr Vector2 kPanelSize{1200, 900};
// Serves both as the box of the mode picture and as the size given to each registered sprite, so
// changing it alters both.
constexpr Vector2 kPictureSize{512, 288};

GameObject* Node(const std::string& name, GameObject& parent, Vector2 position = {}, Vector2 size = {400, 100}) {
    GameObject* node = CreateObject(name, &parent.transform);
    auto* box = node->Add<vorrel::RectBox>();
    box->anchoredPosition = position;
    box->sizeDelta = size;
    return node;
}

// Switched off before the caller fills it, so the panel and the children added later stay out of
// sight until something activates it. The callers pass the canvas as parent, not the home node, so
// hiding the home node does not hide an open panel.
GameObject* HiddenPanel(const char* name, GameObject& parent) {
    GameObject* panel = Node(name, parent, {}, kPanelSize);
    panel->Add<vorrel::Image>();
    panel->SetActive(false);
    return panel;
}

/// A text that shows a text key in the current language, shrunk to fit its box.
Kavo::Game::LabelLocal* Label(const char* name, GameObject& parent, const std::string& key, Vector2 position,
                              Vector2 size = {400, 60}) {
    GameObject* node = Node(name, parent, position, size);
    node->Add<vorrel::Text>()->alignment = vorrel::TextAlign::MiddleCenter;
    auto* label = node->Add<Kavo::Game::LabelLocal>();
    label->key = key;
    label->sortLabel = true;
    return label;
}

// A null `key` makes a button without text, as for the left and right arrows. The check is needed
// because Label takes a std::string, which must not be built from a null pointer. The label gets
// the button's own size, so it covers the whole button.
vorrel::Button* ButtonNode(const std::string& name, GameObject& parent, const char* key, Vector2 position) {
    GameObject* node = Node(name, parent, position, kButtonSize);
    node->Add<vorrel::Image>();
    auto* button = node->Add<vorrel::Button>();
    if (key) Label("Text", *node, key, {}, kButtonSize);
    return button;
}

/// A hidden mark inside `parent`: the selection sign of a tab or a list entry.
GameObject* Mark(GameObject& parent) {
    GameObject* mark = Node("Choose", parent, {}, kButtonSize);
    mark->Add<vorrel::Image>();
    mark->SetActive(false);
    return mark;
}

// Skins are numbered from 1 but stored from 0, so skin 3 is element 2. Each model starts hidden
// under one root, and the list always ends up with MAX_SKIN_COUNT elements, some of which may be
// null; check an element before using it.
void BuildPlayerModel() {
    GameObject* root = CreateObject("PlayerShow");
    auto* show = root->Add<Kavo::Game::PlayerShowUIController>();
    for (int number = 1; number <= Kavo::Game::MGUserDataController::MAX_SKIN_COUNT; ++number) {
        GameObject* model = vorrel::Resources::Instantiate("Prefabs/PlayerSkin/" + SkinName(number), &root->transform);
        if (model) model->SetActive(false);
        // Skin number n stays at element n - 1 even if a model is missing.
        show->skins.emplace_back(model);
    }
}

// The two arrays run in step: entry `tab` gives a button's text and the controller field that
// receives it. Marks are appended in the same order, so modechooses[1] belongs to mode_2_btn. A
// new tab needs an entry in both arrays and a higher loop bound. The tabs stand at x = -300, 0 and
// 300, which leaves 60 between buttons 240 wide.
void BuildModeChoice(UIController& ui, GameObject& home) {
    const char* tabKeys[] = {Keys::HomeTabKnockout, Keys::RoomEscapeTitle, Keys::HomeTabPickMode};
    vorrel::Weak<vorrel::Button>* tabs[] = {&ui.mode_1_btn, &ui.mode_2_btn, &ui.mode_3_btn};
    for (int tab = 0; tab < 3; ++tab) {
        vorrel::Button* button = ButtonNode("Mode_" + std::to_string(tab + 1) + "_Btn", home, tabKeys[tab],
                                            {-300.0f + 300.0f * static_cast<float>(tab), 420});
        *tabs[tab] = button;
        ui.modechooses.emplace_back(Mark(button->gameObject()));
    }
    GameObject* picture = Node("ModeImage", home, {0, 160}, kPictureSize);
    ui.modeImage = picture->Add<vorrel::Image>();
    ui.modeIndex = Label("ModeTitle", home, "", {0, -20});
    ui.modeDetail = Label("ModeDetail", home, "", {0, -90}, {800, 80});
    ui.modeLeft = ButtonNode("ModeLeft", home, nullptr, {-360, 160});
    ui.modeRight = ButtonNode("ModeRight", home, nullptr, {360, 160});
}

void BuildMatching(UIController& ui, GameObject& home, GameObject& canvas) {
    ui.playBtn = ButtonNode("PlayBtn", home, Keys::HomePlay, {0, -300});
    GameObject* matching = HiddenPanel("MatchingNode", canvas);
    Label("Title", *matching, Keys::HomeMatching, {0, 60});
    GameObject* dots = Node("MatchPoint", *matching, {0, 0}, {120, 60});
    // A plain text without a LabelLocal, so no text key is tied to it and the controller can write
    // to it directly.
    ui.matchPointText = dots->Add<vorrel::Text>();
    ui.cancelBtn = ButtonNode("CancelBtn", *matching, Keys::CommonCancel, {0, -200});
    // Hidden separately from its panel: activating the matching panel alone does not bring the
    // button up, it has to be activated too.
    ui.cancelBtn->gameObject().SetActive(false);
    ui.matchingNode = matching;
}

void BuildLanguagePanel(UIController& ui, GameObject& home, GameObject& canvas) {
    ui.languageBtn = ButtonNode("LanguageBtn", home, Keys::HomeLanguage, {780, 460});
    GameObject* panel = HiddenPanel("LanguageNode", canvas);
    Label("Title", *panel, Keys::LanguageTitle, {0, 400});
    // Entries go down in steps of 60, and being 56 high they leave a gap of 4. Entry n, counted
    // from 0, is at 330 - 60n, so a thirteenth would be at -390, practically on top of the close
    // button at -400.
    float y = 330;
    for (Kavo::Game::Localize language : Kavo::Game::AllLocalizes) {
        GameObject* entry = Node("Language_" + std::string(Kavo::Game::LocalizeName(language)), *panel, {0, y}, {400, 56});
        entry->Add<vorrel::Button>();
        // Each entry names itself in its own language.
        entry->Add<vorrel::Text>()->SetText(Kavo::Game::LocalizeName(language));
        // The controller gets no list of the entries; each one carries its own language and
        // selection mark.
        auto* item = entry->Add<Kavo::Game::LanguageUIItem>();
        item->localizeIndex = language;
        item->chooseObj = Mark(*entry);
        y -= 60;
    }
    ui.closeLanguageBtn = ButtonNode("CloseLanguageBtn", *panel, Keys::CommonClose, {0, -400});
    ui.languageNode = panel;
}

// The three panels are siblings under the canvas, not nested, so each has to be shown and hidden
// by itself. Closing the first leaves the data panel as it was.
void BuildPrivacyPanels(UIController& ui, GameObject& home, GameObject& canvas) {
    ui.gdprBtn = ButtonNode("GdprBtn", home, Keys::HomePrivacy, {780, 360});

    GameObject* gdpr = HiddenPanel("GdprNode", canvas);
    Label("Title", *gdpr, Keys::GdprTitle, {0, 380});
    Label("Text", *gdpr, Keys::GdprText, {0, 200}, {1000, 300});
    GameObject* toggle = Node("ToggleAccept", *gdpr, {-200, -40}, {400, 60});
    ui.toggleAccept = toggle->Add<vorrel::Toggle>();
    Label("Label", *toggle, Keys::GdprAcceptToggle, {60, 0});
    ui.buttonPrivacy = ButtonNode("ButtonPrivacy", *gdpr, Keys::GdprPrivacyPolicy, {-300, -140});
    ui.buttonTermsOfUse = ButtonNode("ButtonTermsOfUse", *gdpr, Keys::GdprTermsOfUse, {0, -140});
    ui.buttonData = ButtonNode("ButtonData", *gdpr, Keys::GdprMyData, {300, -140});
    ui.buttonAccept = ButtonNode("ButtonAccept", *gdpr, Keys::GdprAccept, {0, -320});
    ui.gdprNode = gdpr;

    GameObject* data = HiddenPanel("GdprDataNode", canvas);
    ui.buttonCheckAnalyticsData = ButtonNode("ButtonCheckAnalyticsData", *data, Keys::GdprAnalyticsData, {0, 120});
    ui.buttonCheckGameData = ButtonNode("ButtonCheckGameData", *data, Keys::GdprGameData, {0, 0});
    ui.buttonCloseData = ButtonNode("ButtonCloseData", *data, Keys::CommonBack, {0, -320});
    ui.gdprDataNode = data;

    GameObject* gameData = HiddenPanel("GdprGameDataNode", canvas);
    Label("Text", *gameData, Keys::GdprDeleteConfirm, {0, 160}, {1000, 200});
    ui.buttonDeleteData = ButtonNode("ButtonDeleteData", *gameData, Keys::GdprDelete, {-200, -200});
    ui.buttonCancelDelete = ButtonNode("ButtonCancelDelete", *gameData, Keys::CommonCancel, {200, -200});
    ui.gdprGameDataNode = gameData;
}

void BuildHomeScreen() {
    GameObject* canvas = CreateObject("HomeCanvas");
    canvas->Add<vorrel::Canvas>();
    // The controller exists before the widgets it refers to. The lines and builders below fill in
    // its fields one after another, so code that needs them all has to wait until this function
    // has finished.
    auto* ui = canvas->Add<UIController>();
    GameObject* home = Node("HomeNode", *canvas, {}, {1920, 1080});
    ui->homeNode = home;

    GameObject* nickname = Node("NickNameInput", *home, {-600, 460}, {360, 60});
    nickname->Add<vorrel::Text>();
    auto* field = nickname->Add<vorrel::InputField>();
    field->characterLimit = kNicknameLimit;
    ui->nickNameInput = field;
    ui->leftSkinBtn = ButtonNode("LeftSkinBtn", *home, nullptr, {-760, -100});
    ui->rightSkinBtn = ButtonNode("RightSkinBtn", *home, nullptr, {-440, -100});

    BuildModeChoice(*ui, *home);
    BuildMatching(*ui, *home, *canvas);
    BuildLanguagePanel(*ui, *home, *canvas);
    BuildPrivacyPanels(*ui, *home, *canvas);
    Kavo::Game::AddStoreUI(canvas->transform, *home);
}

void BuildMainScene(vorrel::ClientContext&) {
    CreateObject("LobbyManager")->Add<NetworkLobby::LobbyManager>();
    // Lives for the whole run; a second copy from a later visit home removes itself.
    CreateObject("AdsController")->Add<Kavo::Game::AdsController>();
    BuildPlayerModel();
    BuildHomeScreen();
}

// The sprite is made from its path and a fixed size; no image data is read here. The path is also
// the key it is registered under, so a lookup has to use exactly the same string.
void RegisterPicture(const std::string& path) {
    vorrel::Resources::Register(path, std::make_shared<vorrel::Sprite>(vorrel::Sprite{path, kPictureSize}));
}

}  // namespace

void RegisterMainScene() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The lobby of the home scene creates the tournament manager from its template.
        RegisterKnockoutTemplate();
        RegisterCharacterTemplates();
        RegisterPicture("UITexture/Knockout_Level_1");
        for (int mode = Keys::FirstNumberedMode; mode <= Keys::LastNumberedMode; ++mode)
            RegisterPicture("UITexture/Level_" + std::to_string(mode));
        // Counts from 1 up to and including MAX_SKIN_COUNT, the same range as the models in
        // BuildPlayerModel, so a skin's picture and model share one number.
        for (int skin = 1; skin <= Kavo::Game::MGUserDataController::MAX_SKIN_COUNT; ++skin)
            RegisterPicture(Kavo::Game::SkinUIItem::SkinSpritePrefix + std::to_string(skin));
        RegisterPicture(Kavo::Game::SkinUIItem::SelectedBackground);
        RegisterPicture(Kavo::Game::SkinUIItem::NormalBackground);
        // Comes last, so the scene cannot be found by name before its templates and pictures are
        // in place. If an earlier step throws, the scene stays unregistered and a later call
        // starts over from the first step.
        vorrel::SceneRegistry::Register(kMainScene, BuildMainScene);
    });
}

}  // namespace Kavo::Scenes
