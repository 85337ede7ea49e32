// Storage for a game static that every client holds separately:
//     static ContextStatic<GameManager*> Instance;
//     if (GameManager::Instance) GameManager::Instance->...;
// reads and writes the slot of the current client context.
#pragma once

#include <type_traits>
#include <utility>

#include "engine/core/context.h"

namespace vorrel {

int AllocateContextStaticId();

template <class T>
class ContextStatic {
public:
    ContextStatic() : id(AllocateContextStaticId()) {}
    explicit ContextStatic(T initial) : id(AllocateContextStaticId()), initialValue(std::move(initial)) {}
    ContextStatic(const ContextStatic&) = delete;
    ContextStatic& operator=(const ContextStatic&) = delete;

    T& Ref() const {
        auto& slot = Slots().Static(id);
        if (!slot) slot = std::make_unique<Slot>(initialValue);
        return static_cast<Slot*>(slot.get())->value;
    }
    T& operator*() const { return Ref(); }
    auto operator->() const {
        if constexpr (std::is_pointer_v<T>)
            return Ref();
        else
            return &Ref();
    }
    operator T&() const { return Ref(); }
    explicit operator bool() const { return static_cast<bool>(Ref()); }
    ContextStatic& operator=(T value) {
        Ref() = std::move(value);
        return *this;
    }
    template <class U>
    bool operator==(const U& other) const { return Ref() == other; }

private:
    struct Slot : ClientContext::StaticSlot {
        explicit Slot(const T& v) : value(v) {}
        T value;
    };
    static ClientContext& Slots();
    int id;
    T initialValue{};
};

/// The context that statics use when no client is current (process start-up and shutdown).
ClientContext& ProcessContext();

template <class T>
ClientContext& ContextStatic<T>::Slots() {
    ClientContext* ctx = ClientContext::Current();
    return ctx ? *ctx : ProcessContext();
}

}  // namespace vorrel
