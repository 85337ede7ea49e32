// A person in the escape climb. They wait at the wall, and when it opens climb as fast as they
// can: up the stairs, a jump at every ledge and gap, carefully over the beam, through the finish
// and the gate into the finish room. A fall puts them back on the ground, from where they climb
// again if the magma lets them.
#pragma once

#include "bots/course_brain.h"
#include "bots/modes.h"

namespace vorrel::bots {

class EscapeRoute final : public FixedCourse {
public:
    EscapeRoute();
    bool RaceOn(Bot& bot, Vector3 position) override;
    bool Gathering(Bot& bot, Vector3 position, Vector3& target) override;
};

/// The escape entry of the mode table.
ModeEntry EscapeMode();

}  // namespace vorrel::bots
