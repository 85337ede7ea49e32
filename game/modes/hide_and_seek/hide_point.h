// A hiding spot of the killers' level. A killer that ends a patrol walk near one goes there and
// watches the way the spot faces for a while; the spot's trigger makes killers' hide-point radars
// notice it.
#pragma once

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace Kavo::Game {

class HidePoint final : public vorrel::Component {
public:
    /// The tag that hide-point radars track.
    static constexpr const char* Tag = "HidePoint";

    /// The direction a killer faces while it watches from here.
    vorrel::Vector3 WaitOriginDirection = vorrel::Vector3::Forward();
};

}  // namespace Kavo::Game
