// The client's screen: its size in pixels (a phone held in landscape unless told otherwise) and
// whether anyone looks at it.
#pragma once

#include "engine/core/context.h"

namespace vorrel {

class Display : public ContextService {
public:
    explicit Display(ClientContext&) {}
    int width = 1920;
    int height = 1080;
    /// Someone looks at this screen (a viewer, a test of what it shows). A headless client leaves
    /// it off, and work that only keeps the picture up to date, such as placing name tags, waits.
    bool shown = false;
};

}  // namespace vorrel
