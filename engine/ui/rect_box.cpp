/*
 * Derives a box's rectangle from its anchors each time it is asked. Size and ParentSize call each
 * other up the hierarchy until a canvas or an object without a box ends the climb, so an
 * ancestor's change shows at the next call.
 */
#include "engine/ui/rect_box.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace vorrel {

Vector2 RectBox::ParentSize() const {
    Transform* parent = transform().Parent();
    if (!parent) {
        if (const Canvas* canvas = Get<Canvas>()) return canvas->size;
        return {};
    }
    if (const RectBox* box = parent->Owner().Get<RectBox>()) return box->Size();
    if (const Canvas* canvas = parent->Owner().Get<Canvas>()) return canvas->size;
    return {};
}

Vector2 RectBox::Size() const {
    Vector2 parent = ParentSize();
    return {(anchorMax.x - anchorMin.x) * parent.x + sizeDelta.x, (anchorMax.y - anchorMin.y) * parent.y + sizeDelta.y};
}

void RectBox::SetSize(Vector2 size) {
    // What remains without sizeDelta is the anchors' span. In a parent 400 wide, anchors 0.25 and
    // 0.75 span 200, so a width of 260 stores 60.
    Vector2 span = Size() - sizeDelta;
    sizeDelta = size - span;
}

Vector2 RectBox::OffsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vector2 RectBox::OffsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void RectBox::SetOffsetMin(Vector2 value) {
    // Moves the lower-left corner while OffsetMax stays put. With pivot 0.5, size 100 and position
    // 0, changing -50 to -30 gives size 80 and position 10; the upper edge remains 50.
    Vector2 shift = value - OffsetMin();
    sizeDelta = sizeDelta - shift;
    anchoredPosition = anchoredPosition + Vector2{shift.x * (1 - pivot.x), shift.y * (1 - pivot.y)};
}

void RectBox::SetOffsetMax(Vector2 value) {
    Vector2 shift = value - OffsetMax();
    sizeDelta = sizeDelta + shift;
    anchoredPosition = anchoredPosition + Vector2{shift.x * pivot.x, shift.y * pivot.y};
}

Vector3 RectBox::Scale() const { return transform().LocalScale(); }
void RectBox::SetScale(Vector3 scale) { transform().SetLocalScale(scale); }

}  // namespace vorrel
