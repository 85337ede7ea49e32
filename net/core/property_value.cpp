/*
 * Gives property values their type names and log text, looks up and merges property tables, and
 * packs rotations into three floats. PackRotation and UnpackRotation belong together: the second
 * can rebuild w only because the first makes it non-negative.
 */
#include "net/core/property_value.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/log/log.h"

namespace vorrel::net {

const char* ValueTypeName(ValueType type) {
    // Indexed by the enum value, which Type() takes from the variant's index, so this list,
    // ValueType and Storage must keep the same order.
    static const char* const names[] = {"null", "int", "bool", "float", "string", "int array", "vector", "bytes"};
    return names[static_cast<int>(type)];
}

namespace detail {
void LogTypeMismatch(std::string_view context, ValueType wanted, ValueType actual) {
    LogError(fmt::format("{}: expected {}, received {}; using the default", context, ValueTypeName(wanted),
                         ValueTypeName(actual)));
}
}  // namespace detail

std::string PropertyValue::ToString() const {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(int32_t v) const { return std::to_string(v); }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(float v) const { return fmt::format("{}", v); }
        std::string operator()(const std::string& v) const { return "\"" + v + "\""; }
        std::string operator()(const IntArray& v) const { return fmt::format("[{}]", fmt::join(v, ",")); }
        std::string operator()(const Vector3& v) const { return fmt::format("({},{},{})", v.x, v.y, v.z); }
        std::string operator()(const ByteArray& v) const { return fmt::format("bytes[{}]", v.size()); }
    };
    return std::visit(Visitor{}, value);
}

const PropertyValue* FindProperty(const Properties& table, std::string_view key) {
    auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}

Vector3 PackRotation(Quaternion rotation) {
    const Quaternion q = rotation.Normalized();
    // q and -q are the same rotation, so all signs may be flipped: (0.6, 0, 0, -0.8) travels as
    // (-0.6, 0, 0) and unpacks with w = sqrt(1 - 0.36) = 0.8.
    const float sign = q.w < 0 ? -1.0f : 1.0f;
    return {q.x * sign, q.y * sign, q.z * sign};
}

Quaternion UnpackRotation(Vector3 v) {
    const float w2 = 1.0f - (v.x * v.x + v.y * v.y + v.z * v.z);
    // Rounding or a vector longer than 1 can make w2 negative; w is then 0 rather than NaN, and
    // normalizing restores the unit length.
    return Quaternion(v.x, v.y, v.z, w2 > 0 ? std::sqrt(w2) : 0.0f).Normalized();
}

void MergeProperties(Properties& table, const Properties& changes) {
    for (const auto& [key, value] : changes) {
        if (value.IsNull())
            table.erase(key);
        else
            table[key] = value;
    }
}

}  // namespace vorrel::net
