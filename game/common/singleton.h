// Singleton bases. Each client has its own instance: the instance lives in the client context.
#pragma once

#include <memory>
#include <mutex>
#include <typeinfo>

#include "engine/core/context_static.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/common/delegate.h"

namespace Kavolune::Client::Game::Common {

/// A plain object created once per client on first use with T's default constructor. Creation is
/// guarded by a lock, so threads that ask at the same time get the same instance.
template <class T>
class Singleton {
public:
    static T* Instance() {
        if (T* existing = _instance->get()) return existing;
        std::lock_guard<std::mutex> guard(_lock);
        if (!*_instance) *_instance = std::make_shared<T>();
        return _instance->get();
    }

protected:
    Singleton() = default;

private:
    static inline vorrel::ContextStatic<std::shared_ptr<T>> _instance;
    static inline std::mutex _lock;
};

/// A scene-object singleton: T derives from BehaviourSingleton<T>. Instance finds the existing T
/// or creates one on an object of its own that survives scene loads; a second T that is created
/// while one exists destroys its own scene object.
template <class T>
class BehaviourSingleton : public vorrel::Component {
public:
    static T* Instance() {
        if (T* existing = _instance->Get()) return existing;
        if (T* found = vorrel::FindOfType<T>()) {
            *_instance = found;
            return found;
        }
        vorrel::GameObject* holder = vorrel::CreateObject(ReadableTypeName(typeid(T)));
        vorrel::KeepAcrossLoads(holder);
        holder->Add<T>();
        return _instance->Get();
    }

    /// The creation hook; an override calls it first.
    void OnCreate() override {
        vorrel::KeepAcrossLoads(&gameObject());
        if (_instance->Get() && _instance->Get() != this) {
            vorrel::Destroy(&gameObject());
            return;
        }
        *_instance = static_cast<T*>(this);
    }

private:
    static inline vorrel::ContextStatic<vorrel::Weak<T>> _instance;
};

}  // namespace Kavolune::Client::Game::Common
