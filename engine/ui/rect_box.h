// The layout rectangle of an interface element: anchors inside the parent's rectangle, a pivot,
// a position of the pivot relative to the anchors and a size beyond the anchors' span. Scale is
// the object's local scale. Units are interface units of the canvas.
#pragma once

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace vorrel {

class RectBox : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    /// Pivot position relative to the anchor reference point.
    Vector2 anchoredPosition;
    /// Size added to the span between the anchors.
    Vector2 sizeDelta{100, 100};

    /// Lower-left corner relative to the lower-left anchor.
    Vector2 OffsetMin() const;
    /// Upper-right corner relative to the upper-right anchor.
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);

    /// Width and height, from the parent's rectangle (or the canvas) and the anchors.
    Vector2 Size() const;
    float Width() const { return Size().x; }
    float Height() const { return Size().y; }
    void SetSize(Vector2 size);

    Vector3 Scale() const;
    void SetScale(Vector3 scale);

    /// The rectangle this one is anchored in: the parent's box, else the canvas, else the screen.
    Vector2 ParentSize() const;
};

}  // namespace vorrel
