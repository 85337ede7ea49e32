// Multicast delegates: a value that holds an ordered list of target functions. Invoking it calls
// every target in the order they were added; a returning delegate gives the last target's result.
// Values are immutable (combining or removing makes a new value), so a listener that changes a
// delegate while it is being invoked does not disturb the invocation in progress.
//
// Targets are identified so that removal finds the one that was added: a free function by its
// address, a member function by its object and method, any other callable by the delegate value it
// was wrapped in (keep that value to remove it later).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace Kavolune::Client::Game::Common {

/// A readable name of a type for messages: "int", "string", "Kavo::Game::ChatMessageArgs".
std::string ReadableTypeName(const std::type_info& type);

/// What the event table holds: any delegate, known by its exact type.
class Delegate {
public:
    virtual ~Delegate() = default;
    virtual std::type_index Type() const = 0;
    /// "Callback", "Callback<int>", "CallbackReturnValue<int, bool>" (the result type last).
    virtual std::string TypeName() const = 0;
    virtual size_t TargetCount() const = 0;
    bool Empty() const { return TargetCount() == 0; }
    std::string ToString() const { return TypeName(); }
};

namespace detail {

/// Who a target is, for removal by identity.
struct TargetId {
    enum class Kind : uint8_t { Function, Method, Callable } kind = Kind::Callable;
    const void* object = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> code{};
    bool operator==(const TargetId&) const = default;

    template <class F>
    static TargetId Of(Kind kind, const void* object, F code) {
        static_assert(sizeof(F) <= sizeof(TargetId::code));
        TargetId id;
        id.kind = kind;
        id.object = object;
        std::memcpy(id.code.data(), &code, sizeof(F));
        return id;
    }
    static TargetId Unique() {
        static std::atomic<uint64_t> serial{0};
        return Of(Kind::Callable, nullptr, ++serial);
    }
};

template <class T>
std::shared_ptr<vorrel::LifeFlag> LifeOf(const T* object) {
    if constexpr (std::is_base_of_v<vorrel::Object, T>)
        return object ? object->Life() : nullptr;
    else
        return nullptr;
}

template <class... Ts>
std::string TypeList() {
    std::string out;
    ((out += (out.empty() ? "" : ", ") + ReadableTypeName(typeid(Ts))), ...);
    return out;
}

}  // namespace detail

template <class Signature>
class MulticastDelegate;

template <class R, class... Args>
class MulticastDelegate<R(Args...)> final : public Delegate {
public:
    using Function = std::function<R(Args...)>;

    /// An empty delegate (no targets).
    MulticastDelegate() = default;
    MulticastDelegate(R (*function)(Args...)) {
        if (function) Append({function, detail::TargetId::Of(detail::TargetId::Kind::Function, nullptr, function), nullptr});
    }
    template <class C>
    MulticastDelegate(C* object, R (C::*method)(Args...)) {
        Append({[object, method](Args... args) -> R { return (object->*method)(std::forward<Args>(args)...); },
                detail::TargetId::Of(detail::TargetId::Kind::Method, object, method), detail::LifeOf(object)});
    }
    template <class C>
    MulticastDelegate(const C* object, R (C::*method)(Args...) const) {
        Append({[object, method](Args... args) -> R { return (object->*method)(std::forward<Args>(args)...); },
                detail::TargetId::Of(detail::TargetId::Kind::Method, object, method), detail::LifeOf(object)});
    }
    /// Any other callable (a lambda); this value and its copies identify it.
    template <class F>
        requires(std::is_invocable_r_v<R, F&, Args...> && !std::is_same_v<std::decay_t<F>, MulticastDelegate> &&
                 !std::is_convertible_v<F, R (*)(Args...)>)
    explicit MulticastDelegate(F&& callable) {
        Append({Function(std::forward<F>(callable)), detail::TargetId::Unique(), nullptr});
    }

    std::type_index Type() const override { return typeid(MulticastDelegate); }
    std::string TypeName() const override { return Name(); }
    size_t TargetCount() const override { return targets ? targets->size() : 0; }
    explicit operator bool() const { return TargetCount() != 0; }

    static std::string Name() {
        if constexpr (std::is_void_v<R>)
            return sizeof...(Args) == 0 ? "Callback" : "Callback<" + detail::TypeList<Args...>() + ">";
        else
            return "CallbackReturnValue<" + detail::TypeList<Args..., R>() + ">";
    }

    /// Calls every target in order; the result is the last target's (the default when empty).
    /// A target whose scene object has been destroyed is skipped.
    R operator()(Args... args) const {
        auto held = targets;  // keeps this invocation list alive while targets change the delegate
        if constexpr (std::is_void_v<R>) {
            if (held)
                for (const Target& t : *held)
                    if (t.Alive()) t.function(args...);
        } else {
            R result{};
            if (held)
                for (const Target& t : *held)
                    if (t.Alive()) result = t.function(args...);
            return result;
        }
    }

    /// This delegate's targets followed by the other's.
    MulticastDelegate operator+(const MulticastDelegate& other) const {
        if (!other) return *this;
        if (!*this) return other;
        auto list = std::make_shared<std::vector<Target>>(*targets);
        list->insert(list->end(), other.targets->begin(), other.targets->end());
        return MulticastDelegate(std::move(list));
    }
    /// This delegate without the last occurrence of the other's target list (unchanged when absent).
    MulticastDelegate operator-(const MulticastDelegate& other) const {
        if (!*this || !other || other.TargetCount() > TargetCount()) return *this;
        const auto& mine = *targets;
        const auto& theirs = *other.targets;
        for (size_t start = mine.size() - theirs.size() + 1; start-- > 0;) {
            bool match = true;
            for (size_t i = 0; i < theirs.size() && match; ++i) match = mine[start + i].id == theirs[i].id;
            if (!match) continue;
            auto list = std::make_shared<std::vector<Target>>(mine.begin(), mine.begin() + static_cast<long>(start));
            list->insert(list->end(), mine.begin() + static_cast<long>(start + theirs.size()), mine.end());
            if (list->empty()) return MulticastDelegate();
            return MulticastDelegate(std::move(list));
        }
        return *this;
    }
    MulticastDelegate& operator+=(const MulticastDelegate& other) { return *this = *this + other; }
    MulticastDelegate& operator-=(const MulticastDelegate& other) { return *this = *this - other; }

    /// Same targets in the same order.
    bool operator==(const MulticastDelegate& other) const {
        if (TargetCount() != other.TargetCount()) return false;
        for (size_t i = 0; i < TargetCount(); ++i)
            if (!((*targets)[i].id == (*other.targets)[i].id)) return false;
        return true;
    }

private:
    struct Target {
        Function function;
        detail::TargetId id;
        std::shared_ptr<vorrel::LifeFlag> life;
        bool Alive() const { return !life || life->alive; }
    };
    explicit MulticastDelegate(std::shared_ptr<const std::vector<Target>> list) : targets(std::move(list)) {}
    void Append(Target target) { targets = std::make_shared<const std::vector<Target>>(1, std::move(target)); }

    std::shared_ptr<const std::vector<Target>> targets;
};

/// A listener with no result: Callback<> takes nothing, Callback<int> one int, up to six arguments.
template <class... Args>
    requires(sizeof...(Args) <= 6)
using Callback = MulticastDelegate<void(Args...)>;

namespace detail {
template <class Done, class... Rest>
struct SplitLast;
template <class... Done, class Last>
struct SplitLast<void(Done...), Last> {
    using type = MulticastDelegate<Last(Done...)>;
};
template <class... Done, class Next, class... Rest>
    requires(sizeof...(Rest) > 0)
struct SplitLast<void(Done...), Next, Rest...> : SplitLast<void(Done..., Next), Rest...> {};
}  // namespace detail

/// A listener with a result: the arguments (up to six) come first, the result type last,
/// as in CallbackReturnValue<int, bool> (takes an int, gives a bool).
template <class... ArgsThenOut>
    requires(sizeof...(ArgsThenOut) >= 1 && sizeof...(ArgsThenOut) <= 7)
using CallbackReturnValue = typename detail::SplitLast<void(), ArgsThenOut...>::type;

}  // namespace Kavolune::Client::Game::Common
