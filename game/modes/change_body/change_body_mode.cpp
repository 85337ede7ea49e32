#include "game/modes/change_body/change_body_mode.h"

namespace Kavo::Game {

vorrel::ContextStatic<ChangeBodyManageLink*> ChangeBodyManageLink::Instance;

vorrel::ObjectTemplate ChangeBodyCharacterLink::BodyTemplate(int k) const {
    ChangeBodyManageLink* bodies = ChangeBodyManageLink::Instance;
    if (!bodies || k < 0 || k >= static_cast<int>(bodies->transformObj.size())) return {};
    return bodies->transformObj[static_cast<size_t>(k)];
}

void ChangeBodyCharacterLink::EndGrouping() {
    if (ChangeBodyManageLink* bodies = ChangeBodyManageLink::Instance) bodies->EndGrouping();
}

}  // namespace Kavo::Game
