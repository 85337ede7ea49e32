/*
 * Clamps image fill and fits boxes to their text.
 */
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/text.h"

namespace vorrel {

void Image::SetFillAmount(float amount) { fillAmount = Clamp01(amount); }

void RebuildLayout(RectBox& box) {
    for (Transform* child : box.transform().Children())
        if (RectBox* inner = child->Owner().Get<RectBox>()) RebuildLayout(*inner);
    // Tested after the recursion, so an unmarked box still has its child boxes laid out. A child
    // object without a box ends the descent there.
    if (!box.Get<FitHeightToText>()) return;
    if (const Text* text = box.Get<Text>()) box.SetSize({box.Width(), text->PreferredHeight(box.Width())});
}

}  // namespace vorrel
