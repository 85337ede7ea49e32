// Base of everything that lives in a client's scene: an id and a life flag that weak references read.
#pragma once

#include <cstdint>
#include <memory>

namespace vorrel {

struct LifeFlag {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t InstanceId() const { return instanceId; }
    /// False once the object has been destroyed (it may still be in memory until the frame ends).
    bool IsAlive() const { return life->alive; }
    const std::shared_ptr<LifeFlag>& Life() const { return life; }

protected:
    void MarkDead() { life->alive = false; }

private:
    uint64_t instanceId;
    std::shared_ptr<LifeFlag> life;
};

/// A reference that reads as empty once its object is destroyed.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* object) : ptr(object), life(object ? object->Life() : nullptr) {}

    T* Get() const { return life && life->alive ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Weak& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }

private:
    T* ptr = nullptr;
    std::shared_ptr<LifeFlag> life;
};

}  // namespace vorrel
