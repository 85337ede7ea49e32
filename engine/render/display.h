// The size of the client's screen in pixels (a phone held in landscape unless told otherwise).
#pragma once

#include "engine/core/context.h"

namespace vorrel {

class Display : public ContextService {
public:
    explicit Display(ClientContext&) {}
    int width = 1920;
    int height = 1080;
};

}  // namespace vorrel
