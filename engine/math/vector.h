// Small value types for positions, directions, rotations and colours.
#pragma once

#include <algorithm>
#include <cmath>

namespace vorrel {

constexpr float kPi = 3.14159265358979323846f;
// The standard trigonometric functions work in radians while the angles passed around here are in
// degrees.
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

// The upper bound is applied last, so it wins if lo is above hi.
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// t is limited to 0..1, so Lerp(10, 20, 1.5) gives 20 and not 25.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Lands exactly on the target instead of stepping past it: from 0 to 10 by 3 the values run 3, 6,
// 9, 10. A negative maxDelta moves away from the target.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    // Exact comparison of the components, with no tolerance for rounding.
    bool operator==(const Vector2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

// Axes are x right, y up and z forward, so Cross(Up(), Forward()) is Right(). Code that derives a
// side or a turning direction from a cross product relies on this.
struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }

    Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // The divisor must not be zero; callers in this header test the length first.
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const Vector3&) const = default;

    // Saves the square root when only a threshold matters, but the threshold must be squared too:
    // 1e-12 here stands for a length of 1e-6.
    float SqrLength() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(SqrLength()); }
    // A vector too short to have a direction gives zero instead of a division by almost nothing,
    // so callers must expect a zero result and can test for it.
    Vector3 Normalized() const {
        float len = Length();
        return len > 1e-6f ? *this / len : Vector3{};
    }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order matters: swapping the arguments flips the result. Parallel inputs give zero.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = Clamp01(t);
        return a + (b - a) * t;
    }
    // t outside 0..1 extrapolates: from 0 to 10 at 1.5 a component becomes 15.
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
        Vector3 d = target - current;
        float len = d.Length();
        // The second test matters for a negative maxDelta, where coinciding points would otherwise
        // reach the division by len.
        if (len <= maxDelta || len < 1e-6f) return target;
        return current + d / len * maxDelta;
    }
    /// Angle between two directions in degrees.
    static float Angle(Vector3 a, Vector3 b) {
        // Dividing by both lengths means the inputs need not be normalized. If either is close to
        // zero the angle is reported as 0.
        float denom = std::sqrt(a.SqrLength() * b.SqrLength());
        if (denom < 1e-12f) return 0;
        // Rounding can put the cosine slightly outside -1..1, where acos has no result.
        return std::acos(Clamp(Dot(a, b) / denom, -1.f, 1.f)) * kRadToDeg;
    }
    // Removes the part of v along the normal, which may have any length because the dot product is
    // divided by its square. For v (3,4,0) and normal (0,2,0) the factor is 8 / 4 = 2, leaving
    // (3,0,0). A normal near zero leaves v unchanged.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 normal) {
        float sq = normal.SqrLength();
        if (sq < 1e-12f) return v;
        return v - normal * (Dot(v, normal) / sq);
    }
};
inline Vector3 operator*(float s, Vector3 v) { return v * s; }

// A rotation, identity by default. The operators do not normalize, so rotating a vector and
// Inverse() give true results only at unit length.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    // Compares components, so q and -q differ here although they rotate alike; Angle() reports 0
    // for them.
    bool operator==(const Quaternion&) const = default;

    // The axis may have any length but must not be zero, or the result is not a unit quaternion.
    // 90 degrees about Up gives about (0, 0.707, 0, 0.707).
    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        Vector3 n = axis.Normalized();
        float half = degrees * kDegToRad * 0.5f;
        float s = std::sin(half);
        return {n.x * s, n.y * s, n.z * s, std::cos(half)};
    }
    /// Rotation by Euler angles in degrees, applied z, then x, then y.
    static Quaternion Euler(float ex, float ey, float ez) {
        // In a product the rightmost factor acts first, so this order is what makes z apply before
        // x and x before y.
        return AngleAxis(ey, Vector3::Up()) * AngleAxis(ex, Vector3::Right()) * AngleAxis(ez, Vector3::Forward());
    }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    /// Rotation whose forward is `forward` and whose up is as near `up` as possible.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    static float Angle(Quaternion a, Quaternion b);
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    // a * b turns by b first and then by a; the order cannot be swapped in general.
    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    // Equals q * v * Inverse(q), done with two cross products. For 90 degrees about Up and v =
    // Forward(), t is (1.414,0,0); the t * w term adds (1,0,0), the last cross product adds
    // (0,0,-1), and the result is Right().
    Vector3 operator*(Vector3 v) const {
        Vector3 q{x, y, z};
        Vector3 t = Vector3::Cross(q, v) * 2.0f;
        return v + t * w + Vector3::Cross(q, t);
    }
    // Flipping the vector part inverts a unit quaternion only.
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    Quaternion Normalized() const {
        float len = std::sqrt(x * x + y * y + z * z + w * w);
        // A length near zero holds no rotation, so identity is returned instead of dividing by it.
        return len > 1e-9f ? Quaternion{x / len, y / len, z / len, w / len} : Identity();
    }
    /// Euler angles in degrees, each in [0, 360), matching Euler().
    Vector3 EulerAngles() const;
};

// Opaque white by default. Channels are stored as given, without being limited to 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // Alpha is blended like the other channels: White() to Clear() at 0.5 gives 0.5 in all four.
    static Color Lerp(Color a, Color b, float t) {
        t = Clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

}  // namespace vorrel
