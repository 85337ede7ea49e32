/*
 * Keeps the selection marks of the language entries in step through one event. A tap stores and
 * loads the entry's language and then broadcasts the change, and each listening entry compares its
 * own language with the stored one.
 */
#include "game/ui/localization/language_ui_item.h"

#include "game/common/event_center.h"
#include "game/ui/localization/language_setting.h"
#include "game/ui/player_data/mg_user_data_controller.h"

namespace Kavo::Game {

using Kavolune::Client::Game::Common::Callback;
using Kavolune::Client::Game::Common::EGameEvent;
using Kavolune::Client::Game::Common::EventCenter;

namespace {
constexpr EGameEvent kChangeLanguage = EGameEvent::eGameEvent_ChangeLanguage;
}

void LanguageUIItem::OnCreate() {
    EventCenter::AddListener(kChangeLanguage, Callback<>(this, &LanguageUIItem::RefreshMark));
    chooseBtn = Get<vorrel::Button>();
    if (chooseBtn) clickListener = chooseBtn->onClick.Add([this] { OnChoose(); });
    // The event reports only changes, so the first state of the mark is set here.
    RefreshMark();
}

void LanguageUIItem::OnDestroy() {
    EventCenter::RemoveListenerIfListed(kChangeLanguage, Callback<>(this, &LanguageUIItem::RefreshMark));
    if (vorrel::Button* button = chooseBtn.Get()) button->onClick.Remove(clickListener);
}

void LanguageUIItem::RefreshMark() {
    if (chooseObj) chooseObj->SetActive(localizeIndex == MGUserDataController::GetLocalLanguage());
}

void LanguageUIItem::OnChoose() {
    if (localizeIndex == MGUserDataController::GetLocalLanguage()) return;
    LanguageSetting::SetLanguageAndRefresh(localizeIndex);
    // Comes after the language is stored: RefreshMark reads the stored value and would otherwise
    // keep the old mark.
    EventCenter::Broadcast(kChangeLanguage);
}

}  // namespace Kavo::Game
