// A recycling scroll list: a long list of entries shown through a viewport by a few item views.
// Only rows that are at least partly visible have a view; a view that scrolls out of sight goes
// back to a pool and is bound to the entry that scrolls in. Rows are `itemHeight` tall, entry 0
// at the top; the scroll position is how far the content has moved up.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vorrel {

class GameObject;

class ScrollList : public Component {
public:
    float itemHeight = 40;
    float viewportHeight = 400;
    /// Makes a new item view when the pool has none free (the list does not parent it).
    std::function<GameObject*()> createView;
    /// Tells a view which entry it shows now.
    std::function<void(GameObject& view, int index)> bindView;

    struct Row {
        int index;
        Weak<GameObject> view;
    };

    int TotalCount() const { return totalCount; }
    /// Sets the number of entries; rows past the end lose their views. New rows get views at the
    /// next refill or scroll.
    void SetTotalCount(int count);
    /// Scrolls so that `startIndex` is at the top and binds every visible row afresh.
    void RefillCells(int startIndex = 0);
    /// Binds every visible row afresh without scrolling.
    void RefreshCells();

    float ScrollPosition() const { return scrollPosition; }
    /// Scrolls (clamped to the content), recycling views that leave the viewport.
    void SetScrollPosition(float position);
    float MaxScroll() const;
    void JumpToEnd() { SetScrollPosition(MaxScroll()); }

    /// The rows that have views, by entry index.
    const std::vector<Row>& Rows() const { return rows; }
    GameObject* ViewFor(int index) const;
    /// Item views made so far (bound and pooled).
    int CreatedViewCount() const { return createdViews; }

    void OnDestroy() override;

private:
    void Sync(bool rebindAll);
    Weak<GameObject> TakeView();
    void Release(const Weak<GameObject>& view);
    void Place(GameObject& view, int index) const;

    int totalCount = 0;
    float scrollPosition = 0;
    int createdViews = 0;
    std::vector<Row> rows;
    std::vector<Weak<GameObject>> pool;
};

}  // namespace vorrel
