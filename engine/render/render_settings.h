// Scene-wide rendering settings of a client: linear distance fog.
#pragma once

#include "engine/core/context.h"
#include "engine/math/vector.h"

namespace vorrel {

class RenderSettings : public ContextService {
public:
    explicit RenderSettings(ClientContext&) {}

    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStartDistance = 0;
    float fogEndDistance = 300;

    /// How much of the fog colour covers a point `distance` away: 0 before the start, 1 past the end.
    float FogAmount(float distance) const;
};

}  // namespace vorrel
