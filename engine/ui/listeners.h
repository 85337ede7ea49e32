// A list of callbacks that a widget calls when something happens to it (a click, a new value).
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/context.h"

namespace vorrel {

template <class... Args>
class Listeners {
public:
    using Fn = std::function<void(Args...)>;

    /// Adds a callback; the id removes it again.
    int Add(Fn fn) {
        entries.push_back({nextId, std::move(fn)});
        return nextId++;
    }
    void Remove(int id) { std::erase_if(entries, [id](const Entry& e) { return e.id == id; }); }
    void Clear() { entries.clear(); }
    int Count() const { return static_cast<int>(entries.size()); }

    /// Calls every callback in the order added. A callback may add or remove callbacks; the
    /// ones present when the call began are called.
    void Invoke(Args... args) const {
        auto snapshot = entries;
        for (const Entry& e : snapshot) RunGuarded("widget listener", [&] { e.fn(args...); });
    }

private:
    struct Entry {
        int id;
        Fn fn;
    };
    std::vector<Entry> entries;
    int nextId = 1;
};

}  // namespace vorrel
