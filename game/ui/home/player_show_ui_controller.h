// The player model on the home screen: one model per skin, of which only the chosen skin's shows.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/context_static.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace Kavo::Game {

class PlayerShowUIController : public vorrel::Component {
public:
    static vorrel::ContextStatic<PlayerShowUIController*> mInstance;

    /// One model per skin: skin number n is element n - 1.
    std::vector<vorrel::Weak<vorrel::GameObject>> skins;
    /// The skin number shown.
    int skinIndex = 1;

    /// Shows the equipped skin.
    void SkinInit();
    /// Shows the given skin without reading the store (the skin store's preview).
    void ChooseSkin(int chooseSkinIndex);

    void OnCreate() override;
    void OnDestroy() override;

private:
    void Show(int skinNumber);
};

}  // namespace Kavo::Game
