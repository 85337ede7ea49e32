/*
 * Keeps a small set of item views matched to the rows in the viewport. Scrolling and refilling set
 * a clamped position and then call Sync, which releases rows that left, takes views for rows that
 * came in, and places and binds them. Views are held weakly, so one destroyed elsewhere is dropped
 * and replaced at the next Sync.
 */
#include "engine/ui/scroll_list.h"

#include <algorithm>
#include <cmath>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_box.h"

namespace vorrel {

float ScrollList::MaxScroll() const {
    return std::max(0.0f, static_cast<float>(totalCount) * itemHeight - viewportHeight);
}

void ScrollList::SetTotalCount(int count) {
    totalCount = std::max(0, count);
    scrollPosition = Clamp(scrollPosition, 0, MaxScroll());
    std::erase_if(rows, [&](const Row& r) {
        if (r.view && r.index < totalCount) return false;
        Release(r.view);
        return true;
    });
}

void ScrollList::RefillCells(int startIndex) {
    scrollPosition = Clamp(static_cast<float>(std::max(0, startIndex)) * itemHeight, 0, MaxScroll());
    Sync(true);
}

void ScrollList::RefreshCells() { Sync(true); }

void ScrollList::SetScrollPosition(float position) {
    scrollPosition = Clamp(position, 0, MaxScroll());
    Sync(false);
}

GameObject* ScrollList::ViewFor(int index) const {
    for (const Row& r : rows)
        if (r.index == index) return r.view.Get();
    return nullptr;
}

Weak<GameObject> ScrollList::TakeView() {
    while (!pool.empty()) {
        Weak<GameObject> view = pool.back();
        pool.pop_back();
        // A pooled view may have been destroyed meanwhile; such entries are discarded until a live
        // one turns up.
        if (view) {
            view->SetActive(true);
            return view;
        }
    }
    if (!createView) return {};
    GameObject* made = createView();
    if (made) ++createdViews;
    return Weak<GameObject>(made);
}

void ScrollList::Release(const Weak<GameObject>& view) {
    if (!view) return;
    view->SetActive(false);
    pool.push_back(view);
}

void ScrollList::Place(GameObject& view, int index) const {
    // Moving content up raises y: at scroll 100 with rows 40 tall, row 2 sits at 20 and row 3 at
    // -20.
    if (RectBox* box = view.Get<RectBox>())
        box->anchoredPosition.y = scrollPosition - static_cast<float>(index) * itemHeight;
}

void ScrollList::Sync(bool rebindAll) {
    int first = 0, end = 0;
    if (itemHeight > 0 && totalCount > 0) {
        // Floor and ceil include partly visible rows. Scroll 100, viewport 400 and height 40 give
        // first 2 and end 13, so rows 2 to 12 have views.
        first = std::clamp(static_cast<int>(std::floor(scrollPosition / itemHeight)), 0, totalCount);
        end = std::clamp(static_cast<int>(std::ceil((scrollPosition + viewportHeight) / itemHeight)), first, totalCount);
    }
    // Views of rows that left the viewport (or were destroyed) go back to the pool.
    std::erase_if(rows, [&](const Row& r) {
        // Releasing comes before the loop below takes views, so a row scrolling in can reuse one
        // that just scrolled out.
        if (r.view && r.index >= first && r.index < end) return false;
        Release(r.view);
        return true;
    });
    for (int index = first; index < end; ++index) {
        auto bound = std::find_if(rows.begin(), rows.end(), [index](const Row& r) { return r.index == index; });
        bool fresh = bound == rows.end();
        if (fresh) {
            Weak<GameObject> view = TakeView();
            // Without a view the remaining rows stay empty; rows already filled are kept, and the
            // next Sync tries again.
            if (!view) break;
            rows.push_back({index, view});
            bound = rows.end() - 1;
        }
        GameObject& view = *bound->view;
        Place(view, index);
        // A row that stayed in view is moved but not bound again unless the caller asked for it.
        if ((fresh || rebindAll) && bindView) RunGuarded("scroll list binding", [&] { bindView(view, index); });
    }
    // New rows were appended at the end, so scrolling up leaves them out of order until this sort.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.index < b.index; });
}

void ScrollList::OnDestroy() {
    rows.clear();
    pool.clear();
}

}  // namespace vorrel
