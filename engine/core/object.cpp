/*
 * Numbers objects across all contexts and clears their shared life flag on destruction.
 */
#include "engine/core/object.h"

#include <atomic>

namespace vorrel {

namespace {
std::atomic<uint64_t> nextInstanceId{1};
}

Object::Object() : instanceId(nextInstanceId++), life(std::make_shared<LifeFlag>()) {}

Object::~Object() { life->alive = false; }

}  // namespace vorrel
