// One of a killer's trigger spheres: it keeps what is inside it (only objects with its tag, when
// it has one) and tells its subscribers of each object that comes in or goes out.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "game/common/delegate.h"

namespace Kavo::Game {

class KillerRadar final : public vorrel::Component {
public:
    using Subscribers = Kavolune::Client::Game::Common::Callback<vorrel::Transform*>;

    /// The sphere's radius, given to the sphere trigger on the same object when it is created.
    float Rad = 1;
    /// When not empty, only objects with this tag are tracked.
    std::string TagLimit;
    /// The tracked objects inside now, nearest first after ReOrder.
    std::vector<vorrel::Weak<vorrel::GameObject>> Targets;

    /// Raised with the transform of each tracked object that enters or leaves.
    Subscribers ObjectEnter;
    Subscribers ObjectExit;

    /// Drops destroyed objects and sorts the rest by distance from the radar.
    void ReOrder();

    void OnCreate() override;
    void OnTriggerEnter(vorrel::Collider& other) override;
    void OnTriggerExit(vorrel::Collider& other) override;

private:
    bool Tracks(const vorrel::GameObject& object) const { return TagLimit.empty() || object.tag == TagLimit; }
};

}  // namespace Kavo::Game
