// The values that travel through the relay: in room and player properties, remote call
// arguments, instantiation data and state streams. A value holds one of int32, bool, float,
// string, int array, 3-vector or byte array, or nothing.
//
// Reading a value as another type than it holds never fails: it gives the type's default and
// writes an error to the log, because a value from the network must never crash a client.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/math/vector.h"

namespace vorrel::net {

using IntArray = std::vector<int32_t>;
using ByteArray = std::vector<uint8_t>;

enum class ValueType : uint8_t { Null, Int, Bool, Float, String, IntArray, Vector3, Bytes };

const char* ValueTypeName(ValueType type);

class PropertyValue;

namespace detail {
template <class T>
struct ValueTraits;
// Logs that a value of `actual` was read as `wanted`; `context` names what was read.
void LogTypeMismatch(std::string_view context, ValueType wanted, ValueType actual);
}  // namespace detail

class PropertyValue {
public:
    using Storage = std::variant<std::monostate, int32_t, bool, float, std::string, IntArray, Vector3, ByteArray>;

    PropertyValue() = default;
    PropertyValue(bool v) : value(v) {}
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    PropertyValue(T v) : value(static_cast<int32_t>(v)) {}
    template <class T>
        requires std::is_enum_v<T>
    PropertyValue(T v) : value(static_cast<int32_t>(v)) {}
    template <class T>
        requires std::is_floating_point_v<T>
    PropertyValue(T v) : value(static_cast<float>(v)) {}
    PropertyValue(const char* v) : value(std::string(v)) {}
    PropertyValue(std::string_view v) : value(std::string(v)) {}
    PropertyValue(std::string v) : value(std::move(v)) {}
    PropertyValue(IntArray v) : value(std::move(v)) {}
    PropertyValue(Vector3 v) : value(v) {}
    PropertyValue(ByteArray v) : value(std::move(v)) {}

    ValueType Type() const { return static_cast<ValueType>(value.index()); }
    bool IsNull() const { return value.index() == 0; }

    /// True when the value holds T (enums and other integer types count as int).
    template <class T>
    bool Is() const {
        return Type() == detail::ValueTraits<T>::type;
    }

    /// The value as T, or T's default (logged, naming `context`) when it holds another type.
    /// Null reads as the default without a log line: a missing key is not an error.
    template <class T>
    T As(std::string_view context = "value") const {
        using Traits = detail::ValueTraits<T>;
        if (const auto* held = std::get_if<typename Traits::Stored>(&value)) return Traits::From(*held);
        if (!IsNull()) detail::LogTypeMismatch(context, Traits::type, Type());
        return T{};
    }

    /// The held value of type T, or null.
    template <class T>
    const T* If() const {
        return std::get_if<T>(&value);
    }

    const Storage& Raw() const { return value; }
    Storage& Raw() { return value; }

    bool operator==(const PropertyValue& other) const = default;

    /// A short readable form for logs: 5, true, 1.5, "text", [1,2], (1,2,3), bytes[4], null.
    std::string ToString() const;

private:
    Storage value;
};

/// A property table: key to value, ordered by key.
using Properties = std::map<std::string, PropertyValue, std::less<>>;

/// The value under `key`, or null when the table has none.
const PropertyValue* FindProperty(const Properties& table, std::string_view key);
/// A unit rotation as a 3-vector, the form rotations travel in: x, y, z with w made
/// non-negative (w follows from the others).
Vector3 PackRotation(Quaternion rotation);
Quaternion UnpackRotation(Vector3 packed);

/// Writes `changes` into `table`; a null value removes its key.
void MergeProperties(Properties& table, const Properties& changes);

namespace detail {
template <class T, class S, ValueType V>
struct SameTraits {
    using Stored = S;
    static constexpr ValueType type = V;
    static T From(const S& s) { return static_cast<T>(s); }
};
template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct ValueTraits<T> : SameTraits<T, int32_t, ValueType::Int> {};
template <class T>
    requires std::is_enum_v<T>
struct ValueTraits<T> : SameTraits<T, int32_t, ValueType::Int> {};
template <>
struct ValueTraits<bool> : SameTraits<bool, bool, ValueType::Bool> {};
template <>
struct ValueTraits<float> : SameTraits<float, float, ValueType::Float> {};
template <>
struct ValueTraits<double> : SameTraits<double, float, ValueType::Float> {};
template <>
struct ValueTraits<std::string> : SameTraits<std::string, std::string, ValueType::String> {};
template <>
struct ValueTraits<IntArray> : SameTraits<IntArray, IntArray, ValueType::IntArray> {};
template <>
struct ValueTraits<Vector3> : SameTraits<Vector3, Vector3, ValueType::Vector3> {};
template <>
struct ValueTraits<ByteArray> : SameTraits<ByteArray, ByteArray, ValueType::Bytes> {};
}  // namespace detail

}  // namespace vorrel::net
